-- The demo hospital's master rows: the hospital and its two campuses, departments,
-- staff, the systems row and database version, system parameters, modules, groups and
-- rights. Fixed values only, so every load gives the same rows; the business data that
-- follows scales with quorvane.scale, these rows do not.
--
-- The director, 赵建国, is employee 1001 with login number QL001; his groups hold every
-- module. Password columns stay empty here: the demo login is set by a later step.

-- The hospital (main campus, flag '1') and its east campus (flag '2').
INSERT INTO XT_YYXX00 (YYID00, YYQC00, YYJC00, FLAG00) VALUES
    ('100001', '青岚市第一人民医院',     '青岚一院', '1'),
    ('100002', '青岚市第一人民医院东院', '东院',     '2');

-- This program's system row: password sign-on, digest passwords in force, the client
-- version it must match, and the department kinds offered at sign-on.
INSERT INTO XT_YYXT00 (XTDM00, XTMC00, DLFS00, MMXSF0, XTBB00, BBXH00, BMXZ00) VALUES
    ('B', 'Quorvane', '0', '1', '05.00.180216', '05.00.180216', '012356789');

-- The schema user's row; its passwords are filled in by the step that sets up logins.
INSERT INTO XT_DBMS00 (SJKYH0, SJKMM0, SJKKL0, SYZT00, DBBB00) VALUES
    (upper(:'schema_user'), NULL, NULL, '1', '05.00.180216');

-- Departments: (number, code, name, pinyin, wubi, kind, flag, state, order, campus).
INSERT INTO BM_BMBM00 (BMBH00, BH0000, BMMC00, PYSM00, WBSM00, BMXZ00, FLAG00, CZBZ00, PXXH00, YYID00) VALUES
    (101, '0101', '院长办公室',   'YZBGS',  'BTLWP',  '7', '1', '1',  1, '100001'),
    (102, '0102', '医务科',       'YWK',    'ATT',    '7', '1', '1',  2, '100001'),
    (103, '0103', '财务科',       'CWK',    'MTT',    '8', '1', '1',  3, '100001'),
    (104, '0104', '信息科',       'XXK',    'WTT',    '7', '1', '1',  4, '100001'),
    (105, '0105', '门诊收费处',   'MZSFC',  'UYNXT',  '8', '1', '1',  5, '100001'),
    (106, '0106', '住院收费处',   'ZYSFC',  'WBNXT',  '8', '1', '1',  6, '100001'),
    (111, '0111', '内科门诊',     'NKMZ',   'MTUY',   '1', '1', '1',  7, '100001'),
    (112, '0112', '外科门诊',     'WKMZ',   'QTUY',   '1', '1', '1',  8, '100001'),
    (113, '0113', '妇产科门诊',   'FCKMZ',  'VUTUY',  '1', '1', '1',  9, '100001'),
    (114, '0114', '儿科门诊',     'EKMZ',   'QTUY',   '1', '1', '1', 10, '100001'),
    (115, '0115', '急诊科',       'JZK',    'QYT',    '1', '1', '1', 11, '100001'),
    (121, '0121', '内科',         'NK',     'MT',     '0', '1', '1', 12, '100001'),
    (122, '0122', '外科',         'WK',     'QT',     '0', '1', '1', 13, '100001'),
    (123, '0123', '妇产科',       'FCK',    'VUT',    '0', '1', '1', 14, '100001'),
    (131, '0131', '内科病区',     'NKBQ',   'MTUA',   '9', '1', '1', 15, '100001'),
    (132, '0132', '外科病区',     'WKBQ',   'QTUA',   '9', '1', '1', 16, '100001'),
    (133, '0133', '妇产科病区',   'FCKBQ',  'VUTUA',  '9', '1', '1', 17, '100001'),
    (141, '0141', '检验科',       'JYK',    'SCT',    '5', '1', '1', 18, '100001'),
    (142, '0142', '放射科',       'FSK',    'YTT',    '5', '1', '1', 19, '100001'),
    (151, '0151', '门诊药房',     'MZYF',   'UYAY',   '2', '1', '1', 20, '100001'),
    (152, '0152', '住院药房',     'ZYYF',   'WBAY',   '3', '1', '1', 21, '100001'),
    (153, '0153', '药库',         'YK',     'AY',     '6', '1', '1', 22, '100001'),
    (201, '0201', '东院内科门诊', 'DYNKMZ', 'ABMTUY', '1', '1', '1', 23, '100002'),
    (202, '0202', '东院急诊科',   'DYJZK',  'ABQYT',  '1', '1', '1', 24, '100002'),
    (203, '0203', '东院内科',     'DYNK',   'ABMT',   '0', '1', '1', 25, '100002'),
    (204, '0204', '东院内科病区', 'DYNKBQ', 'ABMTUA', '9', '1', '1', 26, '100002'),
    (205, '0205', '东院门诊药房', 'DYMZYF', 'ABUYAY', '2', '1', '1', 27, '100002'),
    (206, '0206', '东院收费处',   'DYSFC',  'ABNXT',  '8', '1', '1', 28, '100002'),
    (207, '0207', '东院检验科',   'DYJYK',  'ABSCT',  '5', '1', '1', 29, '100002'),
    -- a department given up years ago: filters must leave it out
    (160, '0160', '中西医结合科', 'ZXYJHK', 'KSAXWT', '0', '0', '2', 30, '100001');

-- Staff: (number, login number, name, sex, pinyin, wubi, department, kinds, state).
-- 1038 and 1039 have left (state '2'); 1040 is not yet allowed to sign on (state '0').
INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, XB0000, PYSM00, WBSM00, BMBH00, YGXZ00, CZBZ00) VALUES
    (1001, 'QL001', '赵建国', '男', 'ZJG', 'FVL', 101, '9', '1'),
    (1002, 'QL002', '钱丽华', '女', 'QLH', 'QGW', 101, '9', '1'),
    (1003, 'QL003', '孙明',   '男', 'SM',  'BJ',  102, '9', '1'),
    (1004, 'QL004', '李秀英', '女', 'LXY', 'STA', 103, '9', '1'),
    (1005, 'QL005', '周涛',   '男', 'ZT',  'MI',  104, '9', '1'),
    (1006, 'QL006', '吴芳',   '女', 'WF',  'KA',  105, '3', '1'),
    (1007, 'QL007', '郑伟',   '男', 'ZW',  'UW',  105, '3', '1'),
    (1008, 'QL008', '王娜',   '女', 'WN',  'GV',  106, '3', '1'),
    (1009, 'QL009', '冯磊',   '男', 'FL',  'UD',  111, '1', '1'),
    (1010, 'QL010', '陈静',   '女', 'CJ',  'BG',  111, '1', '1'),
    (1011, 'QL011', '杨志强', '男', 'YZQ', 'SFX', 112, '1', '1'),
    (1012, 'QL012', '许敏',   '女', 'XM',  'YT',  113, '1', '1'),
    (1013, 'QL013', '蒋红',   '女', 'JH',  'AX',  114, '1', '1'),
    (1014, 'QL014', '沈洋',   '男', 'SY',  'II',  115, '1', '1'),
    (1015, 'QL015', '韩刚',   '男', 'HG',  'FM',  121, '1', '1'),
    (1016, 'QL016', '杨丽',   '女', 'YL',  'SG',  121, '1', '1'),
    (1017, 'QL017', '朱军',   '男', 'ZJ',  'RP',  122, '1', '1'),
    (1018, 'QL018', '秦海燕', '女', 'QHY', 'DIA', 123, '1', '1'),
    (1019, 'QL019', '尤勇',   '男', 'YY',  'DC',  122, '1', '1'),
    (1020, 'QL020', '何娟',   '女', 'HJ',  'WV',  131, '2', '1'),
    (1021, 'QL021', '吕婷',   '女', 'LT',  'KV',  132, '2', '1'),
    (1022, 'QL022', '施慧',   '女', 'SH',  'YD',  133, '2', '1'),
    (1023, 'QL023', '张超',   '男', 'ZC',  'XF',  141, '5', '1'),
    (1024, 'QL024', '孔磊',   '男', 'KL',  'BD',  142, '5', '1'),
    (1025, 'QL025', '曹雪',   '女', 'CX',  'GF',  151, '4', '1'),
    (1026, 'QL026', '严斌',   '男', 'YB',  'GY',  152, '4', '1'),
    (1027, 'QL027', '华梅',   '女', 'HM',  'WS',  153, '4', '1'),
    (1028, 'QL028', '金鹏',   '男', 'JP',  'QE',  153, '4', '1'),
    (1029, 'QL029', '魏东',   '男', 'WD',  'TA',  201, '1', '1'),
    (1030, 'QL030', '陶宁',   '女', 'TN',  'BP',  202, '1', '1'),
    (1031, 'QL031', '姜辉',   '男', 'JH',  'UI',  203, '1', '1'),
    (1032, 'QL032', '戚琳',   '女', 'QL',  'DG',  204, '2', '1'),
    (1033, 'QL033', '谢云',   '女', 'XY',  'YF',  205, '4', '1'),
    (1034, 'QL034', '邹平',   '男', 'ZP',  'QG',  206, '3', '1'),
    (1035, 'QL035', '喻晨',   '女', 'YC',  'KJ',  207, '5', '1'),
    (1036, 'QL036', '柏峰',   '男', 'BF',  'SM',  102, '9', '1'),
    (1037, 'QL037', '水亮',   '男', 'SL',  'IY',  121, '1', '1'),
    (1038, 'QL038', '窦波',   '男', 'DB',  'PI',  111, '1', '2'),
    (1039, 'QL039', '章颖',   '女', 'ZY',  'UX',  112, '1', '2'),
    (1040, 'QL040', '云欣',   '女', 'YX',  'FR',  105, '3', '0');

-- Service windows, all signed off.
INSERT INTO BM_CKBM00 (CKBH00, CKMC00, BMBH00, JQBH00, FLAG00, ZT0000, CZY000) VALUES
    (1, '收费一号窗口',     105, NULL, '1', '2', NULL),
    (2, '收费二号窗口',     105, NULL, '1', '2', NULL),
    (3, '住院结算窗口',     106, NULL, '1', '2', NULL),
    (4, '门诊药房发药窗口', 151, NULL, '1', '2', NULL),
    (5, '东院收费窗口',     206, NULL, '1', '2', NULL);

-- Dictionary rows read at sign-on and by the notice window. The workstation binding
-- list holds only its '-1' placeholder, so every workstation is admitted.
INSERT INTO BM_TYZD00 (ZDMC00, BH0000, MC0000, BZ0000, YXBZ00, XSXH00) VALUES
    ('Quorvane与电脑IP绑定', '001', '-1', '在此登记允许登录的电脑IP，每个IP一行；没有登记时不限制', '1', 1),
    ('消息系统字体颜色配置', '001', 'clBlack', '宋体,11pt', '1', 1);

-- System parameters: the shell's own switches, then the statistics settings that the
-- main window reads when it is shown (their usual values).
INSERT INTO XT_XTCS00 (NAME00, VALUE0, SYXT00, YYID00, BZ0000) VALUES
    ('HT_SFQYXTXXTSGN', 'N',          '999', NULL, '是否启用系统消息提示功能'),
    ('HT_XTXXTSSJJG',   '10000',      '999', NULL, '系统消息提示时间间隔(毫秒)'),
    ('XTXXSFJXPX',      'Y',          '999', NULL, '系统消息是否按发布倒序排列'),
    ('XT_SFTPTSXXGN',   'N',          '999', NULL, '是否同时提示普通消息'),
    ('JY_XTXXSFZDTC',   'N',          '999', NULL, '系统消息是否自动弹出'),
    ('XT_SFKQXZDLCS',   '0',          '999', NULL, '同一用户同时登录子系统的最大次数，0不限制'),
    ('XT_SFKQMMQDYZ',   'N|20180216', '999', NULL, '是否开启密码强度验证|开始日期'),
    ('XT_SFQYDEGMM',    'N',          '999', NULL, '是否启用第二个密码'),
    ('DLXTMMXQ',        '0',          '999', NULL, '登录密码有效天数，0不限制'),
    ('XT_SQIPDZ',       'N',          '999', NULL, '是否只允许登记过的电脑登录'),
    ('YF_CKJRZTXG',     'Y',          '999', NULL, '进入窗口时是否修改窗口状态'),
    ('XT_SRFSLXSCT',    'Y',          '999', NULL, '输入法提示列表首列是否粗体'),
    ('SF_BRWJKSFQYXTS', 'N',          '999', NULL, '外院卡是否提示到收费处建卡'),
    ('ZH_YPXHPMSFXYSH', 'Y',          'B',   NULL, '药品消耗排名是否需要审核'),
    ('ZH_ZDYDY_WXCFMX',     '0', 'B', NULL, '无效处方明细打印模板编号'),
    ('ZH_ZYSLSFXSZXKS',     'N', 'B', NULL, '住院收入是否显示执行科室'),
    ('ZH_XSYSZ',            'N', 'B', NULL, '是否显示医生组'),
    ('ZH_XSKS',             'N', 'B', NULL, '是否显示科室'),
    ('BRCX_MZBRZHXXXSJTDZ', 'N', 'B', NULL, '门诊病人综合信息显示就诊地址'),
    ('ZH_YZRB_CFZBTJBZ',    'Y', 'B', NULL, '院长日报处方指标统计'),
    ('ZH_YZRB_CXXZRQ',      'N', 'B', NULL, '院长日报查询选择日期范围'),
    ('ZHCX_YLXXCXXSUBLB',   'N', 'B', NULL, '医疗信息查询显示病历'),
    ('ZH_SSTJ00',           'N', 'B', NULL, '手术统计'),
    ('ZH_CWXX_SBKSZJ',      'Y', 'B', NULL, '财务信息收入按科室合计'),
    ('ZH_QYTJ',             '0', 'B', NULL, '全院收入统计方式'),
    ('ZH_YPXSGS',           '0', 'B', NULL, '药品销售统计方式'),
    ('ZH_YPXSPM_EXECL',     'N', 'B', NULL, '药品销售排名导出Excel'),
    ('ZH_YPGL_MZCFFX_KSS',  'N', 'B', NULL, '门诊处方分析抗生素'),
    ('ZH_YPGL_MZCFFX_ZSJ',  'N', 'B', NULL, '门诊处方分析注射剂'),
    ('ZH_YZRB_SFMRDR',      'N', 'B', NULL, '院长日报是否默认当日'),
    ('ZH_MJZDYFS',          '0', 'B', NULL, '门急诊打印方式'),
    ('ZH_ZYLGSFTJ',         'Y', 'B', NULL, '住院留观是否统计'),
    ('ZH_ZYCWSF',           '0', 'B', NULL, '住院床位算法'),
    ('ZH_BRFYSFBKMZF',      'Y', 'B', NULL, '病人费用是否包括门诊费'),
    ('ZH_SSLSCYJQ',         'N', 'B', NULL, '手术历史查询'),
    ('ZH_CWRB_XZRQ',        'N', 'B', NULL, '床位日报选择日期'),
    ('ZH_MZFXTCTJBMBH',     '0', 'B', NULL, '门诊分析剔除统计部门编号'),
    ('ZH_SFSYDXFZWH',       'Y', 'B', NULL, '是否使用院长日报短信分组维护'),
    -- the demo's days are those of the server that loads it
    ('ZH_YYSQ',             current_setting('TimeZone'), 'B', NULL, '医院所在时区');

-- Modules of this program: the main window's actions, the actions of the five hubs, the
-- modules that reviewers must hold, and the production/query database switch of the
-- common menu (system '+').
INSERT INTO XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC, BZ0000) VALUES
    ('B', 'B101', 'ZH_YZRB',         '院长日报',             '1'),
    ('B', 'B102', 'ZH_DXFZWH',       '短信分组维护',         '1'),
    ('B', 'B103', 'ZH_CWXX',         '财务信息管理',         '1'),
    ('B', 'B104', 'ZH_YPXX',         '药品信息管理',         '1'),
    ('B', 'B105', 'ZH_YLXX',         '医疗信息管理',         '1'),
    ('B', 'B106', 'ZH_BRXX',         '病人信息管理',         '1'),
    ('B', 'B107', 'ZH_WXCFTJ',       '无效门诊处方统计',     '1'),
    ('B', 'B108', 'ZH_ICDJBFL',      'ICD疾病分类维护',      '1'),
    ('B', 'B109', 'ZH_JBFLCX',       '科室疾病分类统计',     '1'),
    ('B', 'B110', 'ZH_XTCZRZ',       '操作日志查询',         '1'),
    ('B', 'B111', 'ZH_BRCZRZ',       '费别修改日志查询',     '1'),
    ('B', 'B112', 'ZH_KSSRTBFX',     '科室收入同比分析',     '1'),
    ('B', 'B113', 'ZH_GRSRTBFX',     '门诊个人收入同比分析', '1'),
    ('B', 'B114', 'ZH_GRSRTBFX_ZY',  '住院个人收入同比分析', '1'),
    ('B', 'B115', 'ZH_SFXMTJ',       '收费项目汇总',         '1'),
    ('B', 'B116', 'ZH_JZCXTJ',       '就诊统计',             '1'),
    ('B', 'B117', 'ZH_YSGZLTJ',      '医生工作量统计',       '1'),
    ('B', 'B118', 'ZH_TJRZCX',       '统计日志查询',         '1'),
    ('B', 'B201', 'ZH_ZHRB',         '综合日报',             '1'),
    ('B', 'B202', 'ZH_MZRB',         '门诊日报',             '1'),
    ('B', 'B203', 'ZH_ZYRB',         '住院日报',             '1'),
    ('B', 'B204', 'ZH_SRRB',         '收入日报',             '1'),
    ('B', 'B205', 'ZH_CWRB',         '床位日报',             '1'),
    ('B', 'B206', 'ZH_FYRB',         '分院日报',             '1'),
    ('B', 'B301', 'ZH_QYSRFX',       '全院收入分析',         '1'),
    ('B', 'B302', 'ZH_MZFYFX',       '门诊费用分析',         '1'),
    ('B', 'B303', 'ZH_YYJHGL',       '医院稽核管理',         '1'),
    ('B', 'B304', 'ZH_PJGLXX',       '票据管理信息',         '1'),
    ('B', 'B305', 'ZH_FYCXXX',       '费用冲销信息',         '1'),
    ('B', 'B306', 'ZH_SFXMFX',       '收费项目分析',         '1'),
    ('B', 'B401', 'ZH_MZCFFX',       '门诊处方分析',         '1'),
    ('B', 'B402', 'ZH_YKJXC',        '药库进销存统计',       '1'),
    ('B', 'B403', 'ZH_YFJXC',        '药房进销存统计',       '1'),
    ('B', 'B404', 'ZH_YFYPSR',       '药房药品收入统计',     '1'),
    ('B', 'B405', 'ZH_YPXHPM',       '药品消耗排名',         '1'),
    ('B', 'B406', 'ZH_TYXX',         '退药信息统计',         '1'),
    ('B', 'B407', 'ZH_TXYPXXTJ',     '特殊药品信息统计',     '1'),
    ('B', 'B408', 'ZH_YPXHMX',       '药品消耗明细',         '1'),
    ('B', 'B409', 'ZH_YPSSPMTJ',     '药品双十排名统计',     '1'),
    ('B', 'B410', 'ZH_YPXSPMSH',     '药品销售排名审核',     '1'),
    ('B', 'B411', 'ZH_YPMZCFFXSH',   '门诊处方明细审核',     '1'),
    ('B', 'B601', 'ZH_MZBRXX',       '门诊病人信息',         '1'),
    ('B', 'B602', 'ZH_ZYBRXX',       '住院病人信息',         '1'),
    ('B', 'B603', 'ZH_YSXX',         '医生信息',             '1'),
    ('B', 'B701', 'ZH_MJZFX',        '门急诊分析',           '1'),
    ('B', 'B702', 'ZH_ZYFX',         '住院分析',             '1'),
    ('B', 'B703', 'ZH_CYJBFX',       '出院病人疾病分析',     '1'),
    ('B', 'B704', 'ZH_BRBLXX',       '住院病人病历信息',     '1'),
    ('B', 'B705', 'ZH_ZYFXXW',       '住院分析(Merrow)',     '1'),
    ('B', 'B711', 'ZH_BRFYCX',       '病人费用信息查询',     '1'),
    ('B', 'B712', 'ZH_BRFYXXCXDY',   '病人费用打印审核',     '1'),
    ('B', 'B713', 'ZH_BRFYXXCXFYMC', '病人费用名称审核',     '1'),
    ('+', '+$1',  'GG_ZSKYCXKQH',    '正式库与查询库相互切换', '1');

-- Groups: '00' system administrators (the only group that restricted reviewer modules
-- admit), '01' hospital leadership, then the finance, pharmacy and medical offices.
INSERT INTO XT_XTZB00 (ZBDM00, ZBMC00, BZ0000) VALUES
    ('00', '系统管理组', '所有模块'),
    ('01', '院领导组',   '所有模块'),
    ('02', '财务组',     '财务与收入统计'),
    ('03', '药剂组',     '药品信息'),
    ('04', '医务组',     '病人与医疗信息');

-- Administrators and leadership hold every module of every system listed above.
INSERT INTO XT_ZBQX00 (ZBDM00, XTDM00, MKDM00)
SELECT g.ZBDM00, m.XTDM00, m.MKDM00
  FROM XT_XTMK00 m
 CROSS JOIN (VALUES ('00'), ('01')) AS g (ZBDM00);

INSERT INTO XT_ZBQX00 (ZBDM00, XTDM00, MKDM00)
SELECT '02', XTDM00, MKDM00 FROM XT_XTMK00
 WHERE XTDM00 = 'B' AND MKDM00 IN ('B101', 'B103', 'B112', 'B113', 'B114', 'B115', 'B118',
                                   'B201', 'B204', 'B301', 'B302', 'B303', 'B304', 'B305', 'B306')
UNION ALL
SELECT '03', XTDM00, MKDM00 FROM XT_XTMK00
 WHERE XTDM00 = 'B' AND (MKDM00 IN ('B104', 'B107') OR MKDM00 LIKE 'B4%')
UNION ALL
SELECT '04', XTDM00, MKDM00 FROM XT_XTMK00
 WHERE XTDM00 = 'B' AND (MKDM00 IN ('B101', 'B105', 'B106', 'B108', 'B109', 'B116', 'B117',
                                    'B201', 'B202', 'B203', 'B205')
                         OR MKDM00 LIKE 'B6%' OR MKDM00 LIKE 'B7%');

-- Members: the director and the head of the information office administer; the vice
-- director leads; the heads of finance, pharmacy and medical affairs hold their areas
-- (and serve as reviewers for each other).
INSERT INTO XT_YHZB00 (YGBH00, ZBDM00) VALUES
    (1001, '00'), (1001, '01'),
    (1002, '01'),
    (1005, '00'), (1005, '01'),
    (1004, '02'),
    (1028, '03'),
    (1003, '04'), (1036, '04');

-- Departments for sign-on: everyone with a group signs on for his own department; the
-- director and the information office for any department in use, their own first.
INSERT INTO XT_YHBMQX (YGBH00, XTDM00, BMBH00, PLXH00)
SELECT e.YGBH00, 'B', d.BMBH00,
       CASE WHEN d.BMBH00 = e.BMBH00 THEN 0 ELSE d.PXXH00 END
  FROM BM_YGBM00 e
  JOIN BM_BMBM00 d ON d.FLAG00 = '1' AND (d.BMBH00 = e.BMBH00 OR e.YGBH00 IN (1001, 1005))
 WHERE e.YGBH00 IN (SELECT YGBH00 FROM XT_YHZB00);

-- Card kinds, the hospitals whose cards are accepted, and employee cards of the two
-- hospital leaders (numbers: '1', the hospital id, the employee number).
INSERT INTO IC_KLDM00 (KLDH00, KLMC00, KLLB00, KHQZBH, SYBZ00) VALUES
    ('SLE4442', '院内接触式IC卡', '0', NULL,   '1'),
    ('YB-CPUK', '医保CPU卡',      '1', 'CPUK', '2');

INSERT INTO IC_YYID00 (YYID00, YYMC00) VALUES
    ('100001', '青岚市第一人民医院'),
    ('100002', '青岚市第一人民医院东院');

INSERT INTO IC_YHXX00 (ICKH00, ICKNBH, YGBH00, BRID00, KMH000, ZT0000, ICKMM0) VALUES
    ('1100001000001001', '1100001000001001', 1001, NULL, NULL, '1', NULL),
    ('1100001000001002', '1100001000001002', 1002, NULL, NULL, '1', NULL);
