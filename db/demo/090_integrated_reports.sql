-- Demo integrated reports: two types (one numbered 0), an SQL report with a date range, a
-- drop-down and a coded-value input grouped by department with sums, one with pre-processing,
-- a procedure-kind report, one without parameters, one with a system value only, and one not
-- in use. Layouts are the program's JSON band layout, built here from a column list.

-- A table layout: title, a subtitle of parameter texts, a column header, the rows (grouped by
-- group_field when given, with sums of the columns marked 'Y' in the group footer and the
-- summary) and a page footer with the page numbers. cols: field, caption, width (0.1 mm),
-- display format, 'Y' to sum; five texts per column.
CREATE FUNCTION pg_temp.bb_layout(title text, subtitle text, group_field text, cols text[])
RETURNS bytea LANGUAGE plpgsql AS $$
DECLARE
    head jsonb := '[]';
    row_objects jsonb := '[]';
    sums jsonb := '[]';
    total jsonb := '[]';
    x int := 0;
    i int;
    w int;
    cell jsonb;
    bands jsonb;
BEGIN
    FOR i IN 0 .. array_length(cols, 1) / 5 - 1 LOOP
        w := cols[i * 5 + 3]::int;
        cell := jsonb_build_object('type', 'text', 'left', x, 'top', 0, 'width', w, 'height', 50,
                                   'frame', 'ltrb', 'font', jsonb_build_object('name', '宋体', 'size', 9));
        head := head || (cell || jsonb_build_object('text', cols[i * 5 + 2], 'align', 'center',
                                                    'height', 60, 'fill', '#E0E0E0',
                                                    'font', jsonb_build_object('name', '宋体', 'size', 9, 'bold', true)));
        row_objects := row_objects || (cell || jsonb_build_object(
            'name', cols[i * 5 + 1], 'text', '[主数据Dataset."' || cols[i * 5 + 1] || '"]',
            'format', cols[i * 5 + 4], 'wrap', true,
            'align', CASE WHEN cols[i * 5 + 4] <> '' THEN 'right' ELSE 'left' END));
        IF cols[i * 5 + 5] = 'Y' THEN
            sums := sums || (cell || jsonb_build_object('text', '[SUM(主数据Dataset."' || cols[i * 5 + 1] || '")]',
                                                        'format', cols[i * 5 + 4], 'align', 'right'));
            total := total || (cell || jsonb_build_object('text', '[SUM(主数据Dataset."' || cols[i * 5 + 1] || '")]',
                                                          'format', cols[i * 5 + 4], 'align', 'right',
                                                          'font', jsonb_build_object('name', '宋体', 'size', 9, 'bold', true)));
        END IF;
        x := x + w;
    END LOOP;
    sums := sums || jsonb_build_array(jsonb_build_object('type', 'text', 'left', 0, 'top', 0, 'width', cols[3]::int,
                                                         'height', 50, 'frame', 'ltrb',
                                                         'text', '小计（[COUNT()]行）', 'align', 'center'));
    total := total || jsonb_build_array(jsonb_build_object('type', 'text', 'left', 0, 'top', 0, 'width', cols[3]::int,
                                                           'height', 50, 'frame', 'ltrb',
                                                           'text', '合计', 'align', 'center',
                                                           'font', jsonb_build_object('name', '宋体', 'size', 9, 'bold', true)));
    bands := jsonb_build_array(
        jsonb_build_object('type', 'title', 'height', 180, 'objects', jsonb_build_array(
            jsonb_build_object('type', 'text', 'name', 'Title', 'left', 0, 'top', 0, 'width', x, 'height', 100,
                               'text', title, 'align', 'center',
                               'font', jsonb_build_object('name', '黑体', 'size', 16, 'bold', true)),
            jsonb_build_object('type', 'text', 'name', 'SubTitle', 'left', 0, 'top', 110, 'width', x, 'height', 50,
                               'text', subtitle, 'align', 'left'))),
        jsonb_build_object('type', 'columnHeader', 'height', 60, 'objects', head));
    IF group_field <> '' THEN
        bands := bands || jsonb_build_array(jsonb_build_object(
            'type', 'groupHeader', 'height', 60, 'key', '[主数据Dataset."' || group_field || '"]',
            'objects', jsonb_build_array(jsonb_build_object(
                'type', 'text', 'left', 0, 'top', 10, 'width', x, 'height', 50,
                'text', '[主数据Dataset."' || group_field || '"]',
                'font', jsonb_build_object('name', '宋体', 'size', 10, 'bold', true)))));
    END IF;
    bands := bands || jsonb_build_array(jsonb_build_object('type', 'masterData', 'dataset', '主数据Dataset',
                                                           'height', 50, 'stretch', true, 'objects', row_objects));
    IF group_field <> '' THEN
        bands := bands || jsonb_build_array(jsonb_build_object('type', 'groupFooter', 'height', 50, 'objects', sums));
    END IF;
    bands := bands || jsonb_build_array(
        jsonb_build_object('type', 'pageFooter', 'height', 60, 'objects', jsonb_build_array(
            jsonb_build_object('type', 'line', 'left', 0, 'top', 5, 'width', x, 'height', 0),
            jsonb_build_object('type', 'text', 'name', 'PageNo', 'left', 0, 'top', 10, 'width', x, 'height', 45,
                               'text', '第[Page#]页 共[TotalPages#]页', 'align', 'center'))),
        jsonb_build_object('type', 'summary', 'height', 110, 'objects', total || jsonb_build_array(
            jsonb_build_object('type', 'text', 'left', 0, 'top', 60, 'width', x, 'height', 45, 'align', 'right',
                               'text', '制表：[参数dataset."员工姓名"]  [Date] [Time]'))));
    RETURN convert_to(jsonb_build_object(
        'format', 'quorvane-band-report', 'version', 1,
        'page', jsonb_build_object('width', 210, 'height', 297, 'orientation', 'portrait',
                                   'margins', jsonb_build_array(10, 10, 10, 10)),
        'bands', bands)::text, 'UTF8');
END $$;

-- Types: 0 first in the tree.
INSERT INTO BB_MBLX00 (MBLX00, MBMC00, MBBH00) VALUES
    (0,  '常用报表', 1),
    (10, '门诊报表', 2);

INSERT INTO BB_FR3BB0 (BBID00, BBNAME, MBLX00, ZT0000, BBBH00, SQLLX0, YCLPRO, bbdata) VALUES
    (101, '门诊科室收入', 10, '0', 1, 0, NULL,
     pg_temp.bb_layout('门诊科室收入统计',
                       '统计日期：[参数dataset."KSRQ"]至[参数dataset."JSRQ"]  费别：[参数dataset."FBBH"]  开单科室：[参数dataset."KSBH"]',
                       'KSMC', ARRAY['KSMC', '科室', '500', '', '',
                                     'FBMC', '费别', '400', '', '',
                                     'RC', '单据数', '300', '0', 'Y',
                                     'JE', '金额', '500', '#,##0.00', 'Y'])),
    (102, '门诊科室收入占比', 10, '0', 2, 0, 'bb_ycl_mzsr',
     pg_temp.bb_layout('门诊科室收入占比',
                       '统计日期：[参数dataset."KSRQ"]至[参数dataset."JSRQ"]  门诊总收入：[参数dataset."ZJE"]',
                       '', ARRAY['KSMC', '科室', '600', '', '',
                                 'JE', '金额', '500', '#,##0.00', 'Y',
                                 'ZB', '占比(%)', '400', '0.00', 'Y'])),
    (103, '医生门诊工作量', 10, '0', 3, 1, NULL,
     pg_temp.bb_layout('医生门诊工作量',
                       '统计日期：[参数dataset."KSRQ"]至[参数dataset."JSRQ"]  医院：[参数dataset."医院名称"]',
                       'KSMC', ARRAY['KSMC', '科室', '500', '', '',
                                     'YSXM', '医生', '400', '', '',
                                     'RC', '单据数', '300', '0', 'Y',
                                     'JE', '金额', '500', '#,##0.00', 'Y'])),
    (104, '在用科室一览', 0, '0', 1, 0, NULL,
     pg_temp.bb_layout('在用科室一览', '[参数dataset."医院名称"]', '',
                       ARRAY['BH0000', '编码', '300', '', '',
                             'BMMC00', '科室名称', '800', '', '',
                             'PYSM00', '拼音码', '400', '', ''])),
    (105, '本人信息', 0, '0', 2, 0, NULL,
     pg_temp.bb_layout('本人信息', '员工号：[参数dataset."USERID"]', '',
                       ARRAY['YGBH00', '员工号', '300', '', '',
                             'ZWXM00', '姓名', '400', '', '',
                             'BMMC00', '科室', '600', '', ''])),
    (106, '旧版收入报表', 10, '1', 4, 0, NULL, NULL);

INSERT INTO BB_SQL000 (BBID00, XH0000, SQL000) VALUES
    (101, 1, 'select d.BMMC00 as KSMC, coalesce(c.FBMC, v.FBBH00) as FBMC,'
          || ' count(distinct v.DJH000) as RC, sum(f.HJJE00) as JE'
          || ' from SF_FYMX00 f join SF_BRFY00 v on v.DJH000 = f.DJH000'
          || ' join BM_BMBM00 d on d.BMBH00 = f.KDKS00'),
    (101, 2, ' left join (values (''01'', ''自费''), (''02'', ''职工医保''), (''03'', ''居民医保''), (''05'', ''干部保健''))'
          || ' as c (FBBH, FBMC) on c.FBBH = v.FBBH00'
          || ' where f.CZRQ00 between :KSRQ and :JSRQ'
          || ' and (:FBBH is null or v.FBBH00 = :FBBH) and (:KSBH is null or f.KDKS00 = :KSBH)'),
    (101, 3, ' group by d.PXXH00, d.BMMC00, v.FBBH00, c.FBMC order by d.PXXH00, d.BMMC00, v.FBBH00'),
    (102, 1, 'select d.BMMC00 as KSMC, sum(f.HJJE00) as JE,'
          || ' round(sum(f.HJJE00) * 100 / nullif(cast(:ZJE as numeric), 0), 2) as ZB'
          || ' from SF_FYMX00 f join BM_BMBM00 d on d.BMBH00 = f.KDKS00'
          || ' where f.CZRQ00 between :KSRQ and :JSRQ'
          || ' group by d.PXXH00, d.BMMC00 order by d.PXXH00, d.BMMC00'),
    (104, 1, 'select BH0000, BMMC00, PYSM00 from BM_BMBM00 where FLAG00 = ''1'' order by PXXH00, BH0000'),
    (105, 1, 'select e.YGBH00, e.ZWXM00, d.BMMC00 from BM_YGBM00 e left join BM_BMBM00 d on d.BMBH00 = e.BMBH00'
          || ' where e.YGBH00 = :USERID'),
    (106, 1, 'select 1 as X');

INSERT INTO BB_CSMX00 (BBID00, WBXH00, XH0000, CSMC00, CSWBMC, CSBJLX, CSZLX0, CSZSQL, SFXTCS, SFBT00, NAME00) VALUES
    (101, 1, 1, 'KSRQ', '开始日期', 3, 3, NULL, '0', 'Y', NULL),
    (101, 1, 2, 'JSRQ', '结束日期', 3, 3, NULL, '0', 'Y', NULL),
    (101, 2, 3, 'FBBH', '费别', 4, 1,
     'select FBBH, FBMC from (values (''0'', '''', ''全部''), (''1'', ''01'', ''自费''), (''2'', ''02'', ''职工医保''),'
     || ' (''3'', ''03'', ''居民医保'')) as c (XH, FBBH, FBMC) order by XH', '0', 'N', NULL),
    (101, 3, 4, 'KSBH', '门诊开单科室', 5, 2,
     'select BMMC00, BMBH00, PYSM00, WBSM00 from BM_BMBM00 where FLAG00 = ''1''', '0', 'N', NULL),
    (102, 1, 1, 'KSRQ', '开始日期', 3, 3, NULL, '0', 'Y', NULL),
    (102, 1, 2, 'JSRQ', '结束日期', 3, 3, NULL, '0', 'Y', NULL),
    (102, 2, 3, 'ZJE', '门诊总收入', NULL, 2, NULL, '2', 'N', NULL),
    (103, 1, 1, 'KSRQ', '开始日期', 3, 3, NULL, '0', 'Y', 'bb_gc_ysgzl'),
    (103, 1, 2, 'JSRQ', '结束日期', 3, 3, NULL, '0', 'Y', 'bb_gc_ysgzl'),
    (103, 2, 3, 'ZDRC', '最低单据数', 1, 2, NULL, '0', 'Y', 'bb_gc_ysgzl'),
    (105, 1, 1, 'USERID', '员工号', NULL, 2, 'userid', '1', 'N', NULL);

INSERT INTO BB_YCLPCS (BBID00, XH0000, CSMC00, CSLX00, OUTBZ0, CSZ000) VALUES
    (102, 1, 'ksrq', 'CHAR', 'IN', ':KSRQ'),
    (102, 2, 'jsrq', 'CHAR', 'IN', ':JSRQ'),
    (102, 3, 'zje', 'NUMBER', 'OUT', NULL);

-- The modules of the reports; 107 is in use but its module is switched off.
INSERT INTO BB_FR3BB0 (BBID00, BBNAME, MBLX00, ZT0000, BBBH00, SQLLX0, bbdata)
SELECT 107, '停用模块的报表', 0, '0', 3, 0, bbdata FROM BB_FR3BB0 WHERE BBID00 = 104;
INSERT INTO BB_SQL000 (BBID00, XH0000, SQL000)
SELECT 107, XH0000, SQL000 FROM BB_SQL000 WHERE BBID00 = 104;

INSERT INTO XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC, BZ0000)
SELECT '0', '0@' || BBID00, 'BB_' || BBID00, BBNAME, CASE WHEN BBID00 = 107 THEN '0' ELSE '1' END
  FROM BB_FR3BB0 WHERE BBID00 BETWEEN 101 AND 107;

-- Administrators and leadership hold every report; finance the outpatient income reports.
INSERT INTO XT_ZBQX00 (ZBDM00, XTDM00, MKDM00)
SELECT g.ZBDM00, '0', '0@' || r.BBID00
  FROM BB_FR3BB0 r CROSS JOIN (VALUES ('00'), ('01')) AS g (ZBDM00)
 WHERE r.BBID00 BETWEEN 101 AND 107
UNION ALL
SELECT '02', '0', '0@' || BBID00 FROM BB_FR3BB0 WHERE BBID00 IN (101, 102, 107);
