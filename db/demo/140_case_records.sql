-- The demo hospital's case records: the home-page dictionaries, and a case record for every
-- discharged inpatient (serial = the admission's ZYID00) with its diagnoses, doctors of every
-- role, operations, the births of the women delivered in obstetrics, the fee summary and the
-- archive index. Choices come from md5 of the case's serial, as in the business rows.

INSERT INTO XT_ZD0000 (ZDBM00, DM0000, ZDMC00, PYSM00, MRBZ00) VALUES
    ('XB0000', '1', '男性', 'nx', '1'), ('XB0000', '2', '女性', 'nx', '0'), ('XB0000', '9', '未说明', 'wsm', '0'),
    ('HYZK00', '1', '未婚', 'wh', '0'), ('HYZK00', '2', '已婚', 'yh', '1'), ('HYZK00', '3', '丧偶', 'so', '0'),
    ('HYZK00', '4', '离婚', 'lh', '0'), ('HYZK00', '9', '其他', 'qt', '0'),
    ('ZY0000', '11', '国家公务员', 'gjgwy', '0'), ('ZY0000', '13', '专业技术人员', 'zyjsry', '0'),
    ('ZY0000', '17', '职员', 'zy', '1'), ('ZY0000', '21', '企业管理人员', 'qyglry', '0'),
    ('ZY0000', '24', '工人', 'gr', '0'), ('ZY0000', '27', '农民', 'nm', '0'), ('ZY0000', '31', '学生', 'xs', '0'),
    ('ZY0000', '70', '退(离)休人员', 'tlxry', '0'), ('ZY0000', '90', '其他', 'qt', '0'),
    ('BRLY00', '1', '本市', 'bs', '1'), ('BRLY00', '2', '外市', 'ws', '0'), ('BRLY00', '3', '外省', 'ws', '0'),
    ('LXRGX0', '1', '配偶', 'po', '1'), ('LXRGX0', '2', '子', 'z', '0'), ('LXRGX0', '3', '女', 'n', '0'),
    ('LXRGX0', '4', '父母', 'fm', '0'), ('LXRGX0', '9', '其他', 'qt', '0'),
    ('RYQK00', '1', '危', 'w', '0'), ('RYQK00', '2', '急', 'j', '0'), ('RYQK00', '3', '一般', 'yb', '1'),
    ('ZDLB00', '1', '门诊诊断', 'mzzd', '0'), ('ZDLB00', '2', '入院诊断', 'ryzd', '0'),
    ('ZDLB00', '3', '出院主要诊断', 'cyzyzd', '1'), ('ZDLB00', '4', '出院其他诊断', 'cyqtzd', '0'),
    ('SSLB00', '1', '择期手术', 'zqss', '1'), ('SSLB00', '2', '急诊手术', 'jzss', '0'),
    ('QKYHDJ', '1', 'Ⅰ/甲', 'yj', '1'), ('QKYHDJ', '2', 'Ⅱ/乙', 'ey', '0'), ('QKYHDJ', '3', 'Ⅲ/丙', 'sb', '0'),
    ('FH0000', '0', '未做', 'wz', '0'), ('FH0000', '1', '符合', 'fh', '1'), ('FH0000', '2', '不符合', 'bfh', '0'),
    ('FH0000', '3', '不肯定', 'bkd', '0'),
    ('SSZL00', '1', '治疗性手术', 'zlxss', '1'), ('SSZL00', '2', '诊断性手术', 'zdxss', '0'),
    ('SF0000', '1', '是', 's', '0'), ('SF0000', '2', '否', 'f', '1'),
    ('TS0000', '1', '单胎', 'dt', '1'), ('TS0000', '2', '双胎', 'st', '0'), ('TS0000', '3', '多胎', 'dt', '0'),
    ('YEQK00', '1', '活产', 'hc', '1'), ('YEQK00', '2', '死产', 'sc', '0'), ('YEQK00', '3', '死胎', 'st', '0'),
    ('FMFS00', '1', '顺产', 'sc', '1'), ('FMFS00', '2', '剖宫产', 'pgc', '0'), ('FMFS00', '3', '产钳', 'cq', '0'),
    ('HYPL00', '0', '无', 'w', '1'), ('HYPL00', '1', 'Ⅰ度', 'yd', '0'), ('HYPL00', '2', 'Ⅱ度', 'ed', '0'),
    ('HYPL00', '3', 'Ⅲ度', 'sd', '0'),
    ('MZFS00', '1', '全身麻醉', 'qsmz', '1'), ('MZFS00', '2', '椎管内麻醉', 'zgnmz', '0'),
    ('MZFS00', '3', '局部麻醉', 'jbmz', '0'), ('MZFS00', '4', '神经阻滞', 'sjzz', '0'),
    ('YY0000', '0', '未做', 'wz', '1'), ('YY0000', '1', '阴性', 'yx', '0'), ('YY0000', '2', '阳性', 'yx', '0'),
    ('SFSJ00', '1', '是', 's', '0'), ('SFSJ00', '2', '否', 'f', '1'),
    ('SZQX00', '1', '一月', 'yy', '0'), ('SZQX00', '2', '三月', 'sy', '0'), ('SZQX00', '3', '半年', 'bn', '1'),
    ('SZQX00', '4', '一年', 'yn', '0'),
    ('XX0000', '1', 'A', 'a', '0'), ('XX0000', '2', 'B', 'b', '0'), ('XX0000', '3', 'O', 'o', '0'),
    ('XX0000', '4', 'AB', 'ab', '0'), ('XX0000', '5', '不详', 'bx', '1'), ('XX0000', '6', '未查', 'wc', '0'),
    ('SXFY00', '1', '有', 'y', '0'), ('SXFY00', '2', '无', 'w', '1');

INSERT INTO XT_SF0000 (SF0000, SFMC00, PYSM00) VALUES
    ('370000', '山东省', 'sds'), ('110000', '北京市', 'bjs'), ('320000', '江苏省', 'jss'),
    ('410000', '河南省', 'hns'), ('210000', '辽宁省', 'lns');
INSERT INTO XT_XS0000 (XSBM00, SF0000, XSMC00, PYSM00) VALUES
    ('370100', '370000', '济南市', 'jns'), ('370200', '370000', '青岛市', 'qds'), ('370600', '370000', '烟台市', 'yts'),
    ('370700', '370000', '潍坊市', 'wfs'), ('110100', '110000', '北京市辖区', 'bjsxq'),
    ('320100', '320000', '南京市', 'njs'), ('410100', '410000', '郑州市', 'zzs'), ('210200', '210000', '大连市', 'dls');
INSERT INTO XT_MZ0000 (MZBM00, MZMC00, PYSM00) VALUES
    ('01', '汉族', 'hz'), ('02', '蒙古族', 'mgz'), ('03', '回族', 'hz'), ('08', '壮族', 'zz'),
    ('10', '朝鲜族', 'cxz'), ('11', '满族', 'mz');
INSERT INTO XT_GJ0000 (GJBM00, GJMC00, PYSM00) VALUES
    ('156', '中国', 'zg'), ('410', '韩国', 'hg'), ('392', '日本', 'rb'), ('840', '美国', 'mg');
INSERT INTO XT_GMYW00 (GMBM00, GMMC00, PYSM00) VALUES
    ('01', '青霉素', 'qms'), ('02', '头孢类', 'tbl'), ('03', '磺胺类', 'hal'), ('04', '链霉素', 'lms'),
    ('05', '阿司匹林', 'aspl'), ('06', '碘造影剂', 'dzyj');
INSERT INTO XT_CM3000 (SSBM00, SSMC00, PYSM00, SSJB00) VALUES
    ('47.0901', '阑尾切除术', 'lwqcs', '2'), ('51.2301', '腹腔镜下胆囊切除术', 'fqjxdnqcs', '3'),
    ('53.0001', '腹股沟疝修补术', 'fgsxbs', '2'), ('68.4901', '子宫全切除术', 'zgqqcs', '3'),
    ('74.1001', '子宫下段剖宫产术', 'zgxdpgcs', '2'), ('79.3501', '股骨骨折切开复位内固定术', 'gggzqkfwngds', '3'),
    ('81.5101', '全髋关节置换术', 'qkgjzhs', '4');
INSERT INTO XT_GZDW00 (DWBM00, DWMC00, PYSM00) VALUES
    ('001', '青岚市第二中学', 'qlsdezx'), ('002', '青岚港务集团', 'qlgwjt'), ('003', '青岚纺织厂', 'qlfzc'),
    ('004', '市供电公司', 'sgdgs'), ('005', '个体', 'gt'), ('006', '无', 'w');
INSERT INTO XT_ZLXG00 (DM0000, MC0000, PYSM00) VALUES
    ('1', '治愈', 'zy'), ('2', '好转', 'hz'), ('3', '未愈', 'wy'), ('4', '死亡', 'sw'), ('5', '其他', 'qt');
INSERT INTO XT_SFYZ00 (DM0000, MC0000, PYSM00) VALUES
    ('0', '确诊', 'qz'), ('1', '疑诊', 'yz');
INSERT INTO XT_QKDJ00 (DM0000, MC0000, PYSM00) VALUES
    ('0', '0类切口', 'lqk'), ('1', 'Ⅰ类切口', 'ylqk'), ('2', 'Ⅱ类切口', 'elqk'), ('3', 'Ⅲ类切口', 'slqk');
INSERT INTO BM_YHDJ00 (YHDJBH, YHDJMC) VALUES ('1', '甲'), ('2', '乙'), ('3', '丙'), ('9', '其他');
INSERT INTO XT_JFFS00 (JFFSBM, JFFSMC, PYSM00, SFYZ00) VALUES
    ('1', '城镇职工医保', 'czzgyb', '0'), ('2', '城乡居民医保', 'cxjmyb', '0'), ('3', '新农合', 'xnh', '1'),
    ('4', '自费', 'zf', '0'), ('5', '公费', 'gf', '0');
INSERT INTO XT_EJKS00 (EJKSBH, EJKSMC, PYSM00, SFYZ00) VALUES
    (12101, '心内科', 'xnk', '0'), (12102, '呼吸内科', 'hxnk', '0'), (12201, '普外科', 'pwk', '0'),
    (12202, '骨科', 'gk', '0'), (12301, '产科', 'ck', '0'), (12302, '妇科', 'fk', '0');
INSERT INTO XT_ZLXTM0 (ICD100, JBMC00, PYSM00) VALUES
    ('M8000/0', '良性肿瘤', 'lxzl'), ('M8010/3', '癌', 'a'), ('M8140/3', '腺癌', 'xa'), ('M8890/0', '平滑肌瘤', 'phjl');

INSERT INTO XT_FYDM00 (FYDM00, FYMC00, BZFH00, XSSX00, SYBZ00) VALUES
    ('01', '床费', '', 1, '1'), ('02', '护理费', '', 2, '1'), ('03', '西药', '', 3, '1'), ('04', '中成药', '', 4, '1'),
    ('05', '中草药', '', 5, '1'), ('06', '放射', '', 6, '1'), ('07', '化验', '', 7, '1'), ('08', '输氧', '', 8, '1'),
    ('09', '输血', '', 9, '1'), ('10', '诊疗', '', 10, '1'), ('11', '手术', '', 11, '1'), ('12', '接生', '', 12, '1'),
    ('13', '检查', '', 13, '1'), ('14', '麻醉费', '', 14, '1'), ('15', '婴儿费', '', 15, '1'),
    ('16', '陪床费', '', 16, '1'), ('17', '其它', '', 17, '1');
INSERT INTO BA_FYXX00 (BAXMID, XMMC00, FYDM00) VALUES
    (1, '西药', '03'), (2, '中成药', '04'), (3, '中草药', '05'), (5, '床费', '01'), (6, '诊疗', '10'),
    (7, '护理费', '02'), (8, '检查', '13'), (9, '化验', '07'), (10, '治疗', '10'), (11, '手术', '11'),
    (13, '其它', '17'), (14, '放射', '06'), (15, '输氧', '08'), (16, '输血', '09'), (17, '接生', '12'),
    (18, '麻醉费', '14'), (19, '婴儿费', '15'), (20, '陪床费', '16');
UPDATE BM_YYSFXM SET BAXMID = CASE XMFL00
    WHEN 'CW' THEN 5 WHEN 'HL' THEN 7 WHEN 'ZL' THEN 6 WHEN 'HY' THEN 9 WHEN 'JC' THEN 8
    WHEN 'SS' THEN 11 WHEN 'GH' THEN 0 ELSE 13 END;

-- A case record for every discharged admission. The case number is the patient's MRN, the
-- admission count the patient's how-many-th admission.
INSERT INTO BA_BRZYXX (LSH000, BAH000, ZYCS00, ZYH000, BRXM00, BRXB00, BRCSRQ, HYZK00, ZY0000, BRLY00, CSSF00,
                       CSXS00, MZ0000, GJ0000, SFZH00, GZDW00, JTDZ00, JTDH00, LXRXM0, LXRDZ0, LXRDH0, LXRGX0,
                       RYQK00, RYRQ00, RYSJ00, RYKB00, RYKBMC, CYRQ00, CYSJ00, CYKB00, CYKBMC, ZYTS00, QZRQ00,
                       XX0000, BAZT00, SRRK00, LRRY00, LRRYMC, LRRQ00)
SELECT z.ZYID00, coalesce(z.MRN000, lpad(z.BRID00::text, 10, '0')),
       row_number() OVER (PARTITION BY coalesce(z.MRN000, lpad(z.BRID00::text, 10, '0')) ORDER BY z.RYRQ00, z.ZYID00),
       z.ZYH000, z.XM0000, CASE z.XB0000 WHEN '女' THEN '女性' WHEN '男' THEN '男性' END, z.CSRQ00,
       p.BRHYZK, p.BRZY00, '本市', '山东省', '青岛市', coalesce(p.BRMZ00, '汉族'), '中国', p.BRZJBH, p.TYDWMC,
       p.BRJTDZ, p.BRDH00, p.BRLXXM, p.BRLXDZ, p.BRLXDH, '配偶',
       coalesce(z.RYSQK0, '一般'), z.RYRQ00, z.RYSJ00, z.RZKS00, d.BMMC00, z.CYRQ00, z.CYSJ00, z.DQKS00, c.BMMC00,
       (to_date(z.CYRQ00, 'YYYYMMDD') - to_date(z.RYRQ00, 'YYYYMMDD')),
       to_char(to_date(z.RYRQ00, 'YYYYMMDD') + 1, 'YYYYMMDD'),
       pg_temp_x.bt, CASE WHEN z.ZYID00 % 7 = 0 THEN '1' ELSE '0' END, '1', 1008, '王娜', z.CYRQ00
  FROM ZY_BRXXB0 z
  LEFT JOIN BM_BRXXB0 p ON p.BRID00 = z.BRID00
  LEFT JOIN BM_BMBM00 d ON d.BMBH00 = z.RZKS00
  LEFT JOIN BM_BMBM00 c ON c.BMBH00 = z.DQKS00
 CROSS JOIN LATERAL (SELECT (ARRAY['A', 'B', 'O', 'AB', '不详'])[1 + z.ZYID00 % 5] AS bt) pg_temp_x
 WHERE z.BRZT00 = '4' AND z.CYRQ00 IS NOT NULL;

-- Diagnoses as the ward recorded them: the first discharge diagnosis is the main one; about one
-- case in 64 ends in death.
INSERT INTO BA_BRZDXX (LSH000, ZDXH00, ZDLB00, ICD900, ZDMC00, ZLXG00, SFYZ00)
SELECT b.ZYID00, row_number() OVER (PARTITION BY b.ZYID00 ORDER BY b.ZDLB00, b.ZDXH00),
       CASE WHEN b.ZDLB00 = '3' AND b.ZDXH00 > 1 THEN '4' ELSE b.ZDLB00 END, b.ICD900, b.ZDMC00,
       CASE WHEN b.ZDLB00 <> '3' THEN NULL
            WHEN ('x' || substr(md5('death:' || b.ZYID00), 1, 2))::bit(8)::int < 4 THEN '死亡'
            ELSE (ARRAY['治愈', '好转', '好转', '未愈'])[1 + b.ZYID00 % 4] END,
       '确诊'
  FROM BQ_BRZDXX b JOIN BA_BRZYXX a ON a.LSH000 = b.ZYID00;

-- The case's doctors: the department's doctors by role, the nurses of its ward as quality-control
-- nurse. Doctors of one department take the roles in turn.
CREATE TEMP TABLE qv_case_doctor AS
SELECT a.LSH000, e.YGBH00, e.ZWXM00,
       row_number() OVER (PARTITION BY a.LSH000 ORDER BY (e.YGBH00 * 31 + a.LSH000) % 97) AS n,
       count(*) OVER (PARTITION BY a.LSH000) AS cnt
  FROM BA_BRZYXX a JOIN BM_YGBM00 e ON e.BMBH00 = a.CYKB00 AND e.YGXZ00 LIKE '%1%' AND e.CZBZ00 = '1';

-- Departments without doctors of their own take the internal-medicine doctors.
INSERT INTO qv_case_doctor
SELECT a.LSH000, e.YGBH00, e.ZWXM00, row_number() OVER (PARTITION BY a.LSH000 ORDER BY e.YGBH00), 3
  FROM BA_BRZYXX a JOIN BM_YGBM00 e ON e.YGBH00 IN (1015, 1016, 1037)
 WHERE NOT EXISTS (SELECT 1 FROM qv_case_doctor c WHERE c.LSH000 = a.LSH000);

CREATE TEMP TABLE qv_case_role AS
SELECT c.LSH000, r.role, c.YGBH00, c.ZWXM00
  FROM (VALUES ('0', 0), ('1', 1), ('2', 2), ('3', 3), ('4', 4), ('5', 5), ('6', 6), ('9', 7)) r(role, k)
  JOIN qv_case_doctor c ON c.n = 1 + r.k % c.cnt
UNION ALL
SELECT a.LSH000, 'A', 1020, '何娟' FROM BA_BRZYXX a;

INSERT INTO BA_BAYSXX (LSH000, YSLB00, XH0000, YGBH00, ZWXM00)
SELECT LSH000, role, 0, YGBH00, ZWXM00 FROM qv_case_role;

INSERT INTO BA_YSXX00 (LSH000, KZR000, KZRMC0, FZR000, FZRMC0, ZZYS00, ZZYSMC, ZYYS00, ZYYSMC, JXYS00, JXYSMC,
                       YJYS00, YJYSMC, SXYS00, SXYSMC, ZKYS00, ZKYSMC, ZKHS00, ZKHSMC)
SELECT LSH000,
       max(YGBH00) FILTER (WHERE role = '0'), max(ZWXM00) FILTER (WHERE role = '0'),
       max(YGBH00) FILTER (WHERE role = '1'), max(ZWXM00) FILTER (WHERE role = '1'),
       max(YGBH00) FILTER (WHERE role = '2'), max(ZWXM00) FILTER (WHERE role = '2'),
       max(YGBH00) FILTER (WHERE role = '3'), max(ZWXM00) FILTER (WHERE role = '3'),
       max(YGBH00::text) FILTER (WHERE role = '4'), max(ZWXM00) FILTER (WHERE role = '4'),
       max(YGBH00::text) FILTER (WHERE role = '5'), max(ZWXM00) FILTER (WHERE role = '5'),
       max(YGBH00::text) FILTER (WHERE role = '6'), max(ZWXM00) FILTER (WHERE role = '6'),
       max(YGBH00) FILTER (WHERE role = '9'), max(ZWXM00) FILTER (WHERE role = '9'),
       max(YGBH00) FILTER (WHERE role = 'A'), max(ZWXM00) FILTER (WHERE role = 'A')
  FROM qv_case_role GROUP BY LSH000;

-- Operations of the cases, with surgeon, assistants and anaesthetist by row.
INSERT INTO BA_BRSSXX (LSH000, SSXH00, SSRQ00, SSBM00, SSMC00, SSYS00, SSYSMC, IYS000, IYSMC0, IIYS00, IIYSMC,
                       MZFS00, MZYS00, MZYSMC, QKDJ00, YHDJ00)
SELECT s.ZYGHID, row_number() OVER (PARTITION BY s.ZYGHID ORDER BY s.SSQSRQ, s.SSDH00), s.SSQSRQ,
       NULL, s.SSMC00, d1.YGBH00::text, d1.ZWXM00, d2.YGBH00::text, d2.ZWXM00, '1037', '水亮',
       '全身麻醉', '1019', '尤勇', 'Ⅰ类切口', '甲'
  FROM SS_YW0000 s
  JOIN BA_BRZYXX a ON a.LSH000 = s.ZYGHID
  JOIN qv_case_doctor d1 ON d1.LSH000 = a.LSH000 AND d1.n = 1
  JOIN qv_case_doctor d2 ON d2.LSH000 = a.LSH000 AND d2.n = 1 + 1 % d2.cnt
 WHERE s.MZZYBZ = '1';

INSERT INTO BA_BAYSXX (LSH000, YSLB00, XH0000, YGBH00, ZWXM00)
SELECT LSH000, 'B', SSXH00, SSYS00::int, SSYSMC FROM BA_BRSSXX
UNION ALL
SELECT LSH000, 'C', SSXH00, IYS000::int, IYSMC0 FROM BA_BRSSXX
UNION ALL
SELECT LSH000, 'D', SSXH00, IIYS00::int, IIYSMC FROM BA_BRSSXX
UNION ALL
SELECT LSH000, 'E', SSXH00, MZYS00::int, MZYSMC FROM BA_BRSSXX;

-- Births: every woman discharged from the obstetrics ward between 18 and 45 years of age
-- delivered one child; about one in twenty twins.
INSERT INTO BA_BRJSXX (LSH000, JSXH00, CSRQ00, CSSJ00, JSTS00, YEQK00, YETZ00, FMFS00, HYPL00, YEXB00, JSYS00, JSYSMC)
SELECT a.LSH000, n.k, a.RYRQ00, '10:30:00', CASE WHEN a.LSH000 % 20 = 3 THEN '双胎' ELSE '单胎' END, '活产',
       2800 + (a.LSH000 * 37 % 1200), CASE WHEN a.LSH000 % 3 = 0 THEN '剖宫产' ELSE '顺产' END, '无',
       CASE WHEN (a.LSH000 + n.k) % 2 = 0 THEN '女性' ELSE '男性' END, '1018', '秦海燕'
  FROM BA_BRZYXX a
  JOIN ZY_BRXXB0 z ON z.ZYID00 = a.LSH000
 CROSS JOIN (VALUES (1), (2)) n(k)
 WHERE z.RYBQ00 = 133 AND a.BRXB00 = '女性'
   AND a.BRCSRQ BETWEEN to_char(to_date(a.RYRQ00, 'YYYYMMDD') - interval '45 years', 'YYYYMMDD')
                    AND to_char(to_date(a.RYRQ00, 'YYYYMMDD') - interval '18 years', 'YYYYMMDD')
   AND (n.k = 1 OR a.LSH000 % 20 = 3);

INSERT INTO BA_BAYSXX (LSH000, YSLB00, XH0000, YGBH00, ZWXM00)
SELECT LSH000, 'F', JSXH00, 1018, '秦海燕' FROM BA_BRJSXX;
UPDATE BA_YSXX00 y SET JSYS00 = '1018', JSYSMC = '秦海燕'
 WHERE EXISTS (SELECT 1 FROM BA_BRJSXX j WHERE j.LSH000 = y.LSH000);

-- The fee summary by fee code from the case's charges.
INSERT INTO BA_BRFYXX (LSH000, FYDM00, FYJE00)
SELECT f.ZYID00, x.FYDM00, sum(m.HJJE00)
  FROM ZY_BRFY00 f
  JOIN BA_BRZYXX a ON a.LSH000 = f.ZYID00
  JOIN ZY_FYMX00 m ON m.DJH000 = f.DJH000
  JOIN BM_YYSFXM i ON m.XMLB00 = '0' AND i.SFXMID = m.XMBH00
  JOIN BA_FYXX00 x ON x.BAXMID = i.BAXMID
 GROUP BY f.ZYID00, x.FYDM00;

-- Other clinical data of the cases: virus tests, diagnosis agreement, follow-up; an allergy for
-- one case in seven and a pathology diagnosis for the operated ones.
UPDATE BA_BRZYXX a SET HBSAG0 = '阴性', HCVAB0 = '阴性', HIVAB0 = '阴性', MZCYFH = '符合', RYCYFH = '符合',
       QJCS00 = 0, CGCS00 = 0, SFSJ00 = '否', SFSZ00 = CASE WHEN a.LSH000 % 4 = 0 THEN '是' ELSE '否' END,
       GMYW00 = CASE WHEN a.LSH000 % 7 = 0 THEN '青霉素' END,
       BLZD00 = CASE WHEN EXISTS (SELECT 1 FROM BA_BRSSXX s WHERE s.LSH000 = a.LSH000) THEN '炎性病变' END;

INSERT INTO BA_BAGD00 (BAH000, ZYCS00, ZYH000, BMBH00, BMMC00, BRXM00, CYRQ00)
SELECT BAH000, ZYCS00, ZYH000, CYKB00, CYKBMC, BRXM00, CYRQ00 FROM BA_BRZYXX;

DROP TABLE qv_case_doctor, qv_case_role;
ANALYZE BA_BRZYXX, BA_BRZDXX, BA_BAYSXX, BA_YSXX00, BA_BRJSXX, BA_BRSSXX, BA_BRFYXX, BA_BAGD00, XT_ZD0000;

-- The birth province the home page shows for a case without one; empty shows none.
INSERT INTO XT_XTCS00 (NAME00, VALUE0, SYXT00, YYID00, BZ0000) VALUES
    ('BA_MRCSSF', '', 'B', NULL, '病案首页出生地省为空时显示的省份');
