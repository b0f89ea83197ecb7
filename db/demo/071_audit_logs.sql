-- Rows of the three audit logs around today: the operation log of master-data changes (every
-- table the viewer names and every kind of change, a content holding a quote, one longer than
-- the viewer shows), outpatient fee-category changes of a few recent patients, and
-- statistics-use rows of this program and of another system.

-- The operation log: one change of each table, the kinds in turn, over the last three days.
INSERT INTO XT_XTCZRZ (CZTABLE, CZLX00, CZRQ00, CZSJ00, CZRYBM, CZNR00, DATAID)
SELECT t.tbl, (t.n - 1) % 4,
       to_char(current_date - (t.n % 3), 'YYYYMMDD'),
       to_char(time '08:00' + make_interval(mins => 37 * t.n), 'HH24:MI:SS'),
       1001 + t.n % 5, t.content, 1000 + t.n
  FROM (VALUES
        (1,  'BM_BRXXB0', '病人基本信息：王小明 联系电话 13800000001 改为 13800000002'),
        (2,  'SF_YSPBB0', '医生排班：内科 孙明 周一上午'),
        (3,  'SF_YSGHHB', '号表：内科专家号 20 个'),
        (4,  'BM_YBSFDY', '医保对应：一般诊疗费 → 370201001'),
        (5,  'ZY_BASYXX', '病案首页传送：住院号 Z0001'),
        (6,  'XT_MRJKSJ', '缴款截至时间：17:30:00'),
        (7,  'BM_CWJM00', '床位价目：普通病房 每日 40.00 元'),
        (8,  'BM_ZLZD00', '诊疗项目：静脉输液 名称改为 "静脉输液(首组)"'),
        (9,  'XT_YHBMQX', '用户部门权限：QL006 门诊收费处'),
        (10, 'XT_YHZB00', '用户组别：QL007 收费员组'),
        (11, 'XT_XTZB00', '系统组别：收费员组 新增模块'),
        (12, 'SF_BRZHXX', '帐户状态：冻结'),
        (13, 'IC_YHXX00', '换卡：旧卡 00012345 新卡 00012399'),
        (14, 'BM_BRXXB0', '病人基本信息：姓名 O''Brien 改为 O''Neil'),
        (15, 'BM_ZLZD00', repeat('诊疗项目字典维护说明', 12))
       ) AS t(n, tbl, content);

-- Patients whose fee category changed: a few of the last week's outpatients.
INSERT INTO BM_BRXXB0 (BRID00, BRBLH0, BRXM00, BRXB00, BRCSRQ)
SELECT DISTINCT ON (BRID00) BRID00, BRBLH0, XM0000, XB0000, CSRQ00
  FROM SF_BRXXB0
 WHERE BRID00 IN (SELECT BRID00 FROM SF_BRXXB0 WHERE GHRQ00 >= to_char(current_date - 7, 'YYYYMMDD')
                   ORDER BY GHID00 LIMIT 6)
 ORDER BY BRID00
ON CONFLICT (BRID00) DO NOTHING;

-- Their fee-category changes over the last three days; one other change of the patient log
-- that the viewer leaves out.
INSERT INTO BM_BRCZRZ (BRID00, BZ0000, CZRQ00, CZSJ00, CZYBH0, CZYXM0, OLDXX0, NEWXX0)
SELECT p.BRID00, '门诊费别修改', to_char(current_date - (p.n % 3)::int, 'YYYYMMDD'),
       to_char(time '09:00' + make_interval(mins => 23 * p.n::int), 'HH24:MI:SS'),
       CASE WHEN p.n % 2 = 0 THEN 1006 ELSE 1007 END, CASE WHEN p.n % 2 = 0 THEN '吴芳' ELSE '郑伟' END,
       CASE WHEN p.n % 2 = 0 THEN '自费' ELSE '职工医保' END, CASE WHEN p.n % 2 = 0 THEN '职工医保' ELSE '居民医保' END
  FROM (SELECT BRID00, row_number() OVER (ORDER BY BRID00) AS n FROM BM_BRXXB0) p
UNION ALL
SELECT min(BRID00), '修改姓名', to_char(current_date, 'YYYYMMDD'), '10:00:00', 1006, '吴芳', '王小明', '王晓明'
  FROM BM_BRXXB0;

-- Statistics-use rows: this program's over yesterday and today, and one of another system.
INSERT INTO XT_XTTJRZ (CDMC00, CZRYXX, TJTJ00, XTDM00, TJYY00, TJRQ00, TJSJ00) VALUES
    ('院长日报', '赵建国', '统计日期:' || to_char(current_date - 1, 'YYYY.MM.DD'), 'B', '日常查看',
     to_char(current_date - 1, 'YYYYMMDD'), '07:30:00'),
    ('医生工作量统计', '钱丽华 审核人:孙明', '科室:内科 医生:全部', 'B', '月度考核',
     to_char(current_date - 1, 'YYYYMMDD'), '08:00:00'),
    ('收费项目汇总', '李秀英', repeat('收费项目:静脉输液,', 20), 'B', '财务核对',
     to_char(current_date - 1, 'YYYYMMDD'), '12:15:00'),
    ('院长日报', '赵建国', '统计日期:' || to_char(current_date, 'YYYY.MM.DD'), 'B', '日常查看',
     to_char(current_date, 'YYYYMMDD'), '08:05:00'),
    ('就诊统计', '周涛', '日期范围:本月', 'B', '上报',
     to_char(current_date, 'YYYYMMDD'), '17:00:00'),
    ('科室收入同比分析', '李秀英', '年度:本年', 'B', '院办会议',
     to_char(current_date, 'YYYYMMDD'), '18:30:00'),
    ('药品进销存', '孙明', '药库:全部', 'Y', '盘点',
     to_char(current_date, 'YYYYMMDD'), '09:00:00');
