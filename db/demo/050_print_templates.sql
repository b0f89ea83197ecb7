-- Demo print templates of system 'B', offered on the report menu under their types: a
-- personnel slip per department, one document per master row with its employees as detail
-- rows; a charge-item price list with two caption levels, page subtotals and totals; and a
-- staff list asking a parameter of every input kind, with an alternative grid SQL. Their
-- stored SQL is PostgreSQL. Parameters are named in Chinese: the parameter dialog labels each
-- input with its parameter's name.

INSERT INTO T_TEMPTYPE (F_SYSID, F_TYPEID, F_TYPENAME) VALUES
    ('B', 11, '人事报表'),
    ('B', 12, '收费报表');

INSERT INTO T_CTLTEMP (F_SYSID, F_TEMPID, F_TEMPTYPE, F_NAMECN, F_SQL, F_WIDTH, F_HEIGHT, F_ORIENTATION, F_DATASRC, F_MODEL, F_MENUSHOW) VALUES
    ('B', 901, 11, '科室人员单',
     'select b.BMBH00, b.BMMC00, :XT_YGMC as CZY from BM_BMBM00 b'
     || ' where b.BMMC00 like ''%'' || :科室名称 || ''%'''
     || ' and exists (select 1 from BM_YGBM00 y where y.BMBH00 = b.BMBH00) -- one slip per department'
     || ' order by b.BMBH00',
     210, 148, 1, 0, 0, 0),
    ('B', 902, 12, '收费项目价格表',
     'select 1 as ZT', 210, 297, 0, 0, 0, 1),
    ('B', 903, 11, '职工名册',
     'select :开始日期 as KSRQ, :截止日期 as JSSJ, :XT_YGMC as CZY', 210, 297, 0, 0, 0, 1);

INSERT INTO T_CTLTEMP1 (F_SYSID, F_TEMPID, F_SEQUENCE) VALUES ('B', 901, 1), ('B', 902, 1), ('B', 903, 1);

INSERT INTO T_SQLPARAMS (F_SYSID, F_TEMPID, F_SEQUENCE, F_PARAMID, F_PARAMNAME, F_VALUETYPE, F_EDITTYPE) VALUES
    ('B', 901, 1, 1, '科室名称', 0, 0),
    ('B', 901, 2, 2, 'XT_YGMC', 0, 0),
    ('B', 902, 1, 1, '状态', 0, 3),
    ('B', 902, 2, 2, 'XT_DATE', 0, 0);
UPDATE T_SQLPARAMS SET F_COMBOSTR = '1|0||在用|停用' WHERE F_TEMPID = 902 AND F_PARAMNAME = '状态';

-- The staff list: one parameter of each input kind, 0 text to 6 coded value.
INSERT INTO T_SQLPARAMS (F_SYSID, F_TEMPID, F_SEQUENCE, F_PARAMID, F_PARAMNAME, F_VALUETYPE, F_EDITTYPE, F_COMBOSTR) VALUES
    ('B', 903, 1, 1, '姓名',    0, 0, NULL),
    ('B', 903, 2, 2, '工号',    1, 1, NULL),
    ('B', 903, 3, 3, '院区',    0, 2, 'select YYID00, YYJC00 from XT_YYXX00 order by YYID00'),
    ('B', 903, 4, 4, '性别',    0, 3, '%|男|女||全部|男|女'),
    ('B', 903, 5, 5, '开始日期', 0, 4, NULL),
    ('B', 903, 6, 6, '截止日期', 0, 5, NULL),
    ('B', 903, 7, 7, '科室',    1, 6, 'select BMMC00, BMBH00, PYSM00, WBSM00 from BM_BMBM00 where FLAG00 = ''1'' order by PXXH00'),
    ('B', 903, 8, 8, 'XT_YGMC', 0, 0, NULL);

INSERT INTO T_CTLLABEL (F_SYSID, F_TEMPID, F_SEQUENCE, F_NAMEEG, F_CAPTION, F_FIELD, F_FONTNAME, F_FONTSIZE, F_FONTSTYLE, F_HALIGN, F_VALIGN, F_LEFT, F_TOP, F_WIDTH, F_HEIGHT) VALUES
    ('B', 901, 1, 'Title',  '科室人员单', NULL,           '黑体', 16, '10', '2', '2', 0,    60, 2100, 90),
    ('B', 901, 2, 'Dept',   '科室：',     'BMMC00',       '宋体', 10, '00', '0', '2', 100, 170,  800, 50),
    ('B', 901, 3, 'Date',   '',           'XT_DATE',      '宋体', 10, '00', '1', '2', 1200, 170, 800, 50),
    ('B', 901, 4, 'Page',   '',           'XT_PAGE',      '宋体',  9, '00', '0', '2', 100, 1380, 400, 50),
    ('B', 901, 5, 'Pages',  '',           'XT_TOTALPAGE', '宋体',  9, '00', '0', '2', 500, 1380, 400, 50),
    ('B', 902, 1, 'Title',  '收费项目价格表', NULL,       '宋体', 16, '10', '2', '2', 0,    80, 2100, 90),
    ('B', 902, 2, 'Date',   '',           'XT_DAY',       '宋体', 10, '00', '1', '2', 1100, 190, 900, 50),
    ('B', 902, 3, 'Page',   '',           'XT_PAGE',      '宋体',  9, '00', '2', '2', 0,  2850, 2100, 50),
    ('B', 903, 1, 'Title',  '职工名册',   NULL,           '宋体', 16, '10', '2', '2', 0,    80, 2100, 90),
    ('B', 903, 2, 'From',   '日期：',     'KSRQ',         '宋体', 10, '00', '0', '2', 150, 190,  700, 50),
    ('B', 903, 3, 'Till',   '截止：',     'JSSJ',         '宋体', 10, '00', '0', '2', 900, 190,  700, 50),
    ('B', 903, 4, 'Page',   '',           'XT_PAGE',      '宋体',  9, '00', '2', '2', 0,  2850, 2100, 50);

INSERT INTO T_CTLEDIT (F_SYSID, F_TEMPID, F_SEQUENCE, F_NAMEEG, F_FIELD, F_FONTNAME, F_FONTSIZE, F_LEFT, F_TOP, F_WIDTH, F_HEIGHT) VALUES
    ('B', 901, 1, 'Operator', 'CZY', '宋体', 10, 1200, 1300, 800, 50);

INSERT INTO T_CTLLINE (F_SYSID, F_TEMPID, F_SEQUENCE, F_NAMEEG, F_LEFT, F_TOP, F_LENGTH, F_DIRECTION) VALUES
    ('B', 901, 1, 'Rule', 100, 1280, 1900, 1),
    ('B', 902, 1, 'Rule', 150, 270, 1800, 1);

INSERT INTO T_CTLGRID (F_SYSID, F_TEMPID, F_SEQUENCE, F_NAMEEG, F_SQL, F_MASTERFIELD, F_FIXROWS, F_LEFT, F_TOP, F_WIDTH, F_HEIGHT, F_FIXHEIGHT, F_DETAILHEIGHT) VALUES
    ('B', 901, 1, 'Staff',
     'select YGBH00, XKH000, ZWXM00, XB0000, BMBH00 from BM_YGBM00 order by BMBH00, YGBH00',
     'BMBH00', 1, 100, 240, 1900, 1020, 60, 60),
    ('B', 902, 1, 'Items',
     'select BH0000, XMMC00, DW0000, SFJE00, BZ0000 from BM_YYSFXM where FLAG00 = :状态 order by SFXMID',
     NULL, 2, 150, 300, 1800, 840, 60, 60),
    ('B', 903, 1, 'Staff',
     'select y.XKH000, y.ZWXM00, y.XB0000, b.BMMC00, y.YGBH00'
     || ' from BM_YGBM00 y join BM_BMBM00 b on b.BMBH00 = y.BMBH00'
     || ' where y.ZWXM00 like concat(''%'', :姓名, ''%'') and y.YGBH00 >= coalesce(:工号, 0)'
     || ' and b.YYID00 = coalesce(:院区, b.YYID00) and (coalesce(:性别, ''%'') = ''%'' or y.XB0000 = :性别)'
     || ' and (coalesce(:科室, 0) = 0 or y.BMBH00 = :科室)'
     || ' order by y.BMBH00, y.YGBH00',
     NULL, 1, 150, 300, 1800, 2400, 60, 60);

INSERT INTO T_CTLGRIDCOL (F_SYSID, F_TEMPID, F_SEQUENCE, F_COLID, F_COLCAPTION, F_COLFIELD, F_COLALIGN, F_COLWIDTH, F_COLPAGETYPE, F_COLDATATYPE, F_COLDATANAME) VALUES
    ('B', 901, 1, 0, '工号',     'XKH000', 0, 400, 2, 0, '合计'),
    ('B', 901, 1, 1, '姓名',     'ZWXM00', 0, 600, 2, 1, NULL),
    ('B', 901, 1, 2, '性别',     'XB0000', 2, 300, 2, 0, NULL),
    ('B', 901, 1, 3, '编号',     'YGBH00', 1, 600, 2, 0, NULL),
    ('B', 902, 1, 0, '项目|编码', 'BH0000', 0, 150, 2, 0, '小计|合计'),
    ('B', 902, 1, 1, '项目|名称', 'XMMC00', 0, 800, 2, 1, NULL),
    ('B', 902, 1, 2, '项目|单位', 'DW0000', 2, 120, 2, 0, NULL),
    ('B', 902, 1, 3, '单价',      'SFJE00', 1, 230, 2, 2, NULL),
    ('B', 902, 1, 4, '备注',      'BZ0000', 0, 500, 2, 0, NULL),
    ('B', 903, 1, 0, '工号',     'XKH000', 0, 300, 1, 0, '人数'),
    ('B', 903, 1, 1, '姓名',     'ZWXM00', 0, 400, 1, 1, NULL),
    ('B', 903, 1, 2, '性别',     'XB0000', 2, 200, 1, 0, NULL),
    ('B', 903, 1, 3, '科室',     'BMMC00', 0, 600, 1, 0, NULL),
    ('B', 903, 1, 4, '编号',     'YGBH00', 1, 300, 1, 0, NULL);

INSERT INTO T_SQLLIST (F_SYSID, F_TEMPID, F_SEQUENCE, F_NAMECN, F_SQL) VALUES
    ('B', 902, 1, '停用项目',
     'select BH0000, XMMC00, DW0000, SFJE00, BZ0000 from BM_YYSFXM where FLAG00 <> :状态 order by SFXMID');
INSERT INTO T_SQLLIST (F_SYSID, F_TEMPID, F_SEQUENCE, F_NAMECN, F_SQL) VALUES
    ('B', 903, 1, '按姓名排序',
     'select y.XKH000, y.ZWXM00, y.XB0000, b.BMMC00, y.YGBH00'
     || ' from BM_YGBM00 y join BM_BMBM00 b on b.BMBH00 = y.BMBH00'
     || ' where y.ZWXM00 like concat(''%'', :姓名, ''%'') and y.YGBH00 >= coalesce(:工号, 0)'
     || ' and b.YYID00 = coalesce(:院区, b.YYID00) and (coalesce(:性别, ''%'') = ''%'' or y.XB0000 = :性别)'
     || ' and (coalesce(:科室, 0) = 0 or y.BMBH00 = :科室)'
     || ' order by y.ZWXM00');

-- The templates on the report menu: module "B$" + template number, named "REPORT" (the
-- menu offers the templates whose module the user holds). Administrators and leadership hold
-- all three, the finance office the price list, the medical office the staff lists.
INSERT INTO XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC, BZ0000) VALUES
    ('B', 'B$901', 'REPORT', '科室人员单',     '1'),
    ('B', 'B$902', 'REPORT', '收费项目价格表', '1'),
    ('B', 'B$903', 'REPORT', '职工名册',       '1');

INSERT INTO XT_ZBQX00 (ZBDM00, XTDM00, MKDM00) VALUES
    ('00', 'B', 'B$901'), ('00', 'B', 'B$902'), ('00', 'B', 'B$903'),
    ('01', 'B', 'B$901'), ('01', 'B', 'B$902'), ('01', 'B', 'B$903'),
    ('02', 'B', 'B$902'),
    ('04', 'B', 'B$901'), ('04', 'B', 'B$903');
