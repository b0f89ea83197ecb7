-- The demo hospital's patient data: registration fees, the patient master
-- of every registered or admitted patient with contacts, the admissions' further columns, ward
-- diagnoses, visit diagnoses and onset dates, drug orders, medical-technology orders and the
-- loose prescriptions of the patients in hospital. Figures come from md5 of the row's own key,
-- as in the business rows.

UPDATE BM_GHLBB0 SET GHF000 = CASE LBBH00 WHEN 1 THEN 5 WHEN 2 THEN 10 WHEN 3 THEN 15 WHEN 4 THEN 20
                                          WHEN 5 THEN 2 ELSE 0 END;

-- The patient master: every patient a registration or an admission names.
CREATE FUNCTION pg_temp.qv_pick(list text, m text, k int) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
SELECT (string_to_array(list, ','))[1 + floor(('x' || substr(m, 8 * k + 1, 8))::bit(32)::bigint / 4294967296.0
                                              * cardinality(string_to_array(list, ',')))::int]
$$;

INSERT INTO BM_BRXXB0 (BRID00, BRBLH0, BRXM00, BRXB00, BRCSRQ)
SELECT DISTINCT ON (BRID00) BRID00, BRBLH0, XM0000, XB0000, CSRQ00
  FROM (SELECT BRID00, BRBLH0, XM0000, XB0000, CSRQ00 FROM SF_BRXXB0
        UNION ALL
        SELECT BRID00, MRN000, XM0000, XB0000, CSRQ00 FROM ZY_BRXXB0) p
 WHERE BRID00 IS NOT NULL
ON CONFLICT (BRID00) DO NOTHING;

UPDATE BM_BRXXB0 p
   SET BRMZ00 = CASE WHEN ('x' || substr(h.m, 1, 2))::bit(8)::int < 240 THEN '汉族'
                     ELSE pg_temp.qv_pick('回族,满族,蒙古族,朝鲜族', h.m, 1) END,
       BRHYZK = CASE WHEN p.BRCSRQ > to_char(current_date - 365 * 24, 'YYYYMMDD') THEN '未婚'
                     ELSE pg_temp.qv_pick('已婚,已婚,已婚,离异,丧偶', h.m, 1) END,
       BRDH00 = '13' || lpad((p.BRID00 * 7919 % 1000000000)::text, 9, '0'),
       TYDWMC = pg_temp.qv_pick('青岚市第二中学,青岚港务集团,青岚纺织厂,市供电公司,个体,无', h.m, 2),
       BRJTDZ = '青岚市' || pg_temp.qv_pick('东城区,西城区,港湾区,北山区,青河县', h.m, 3)
                || pg_temp.qv_pick('人民路,建设路,海滨路,解放路,文化路,长江路', h.m, 0) || (p.BRID00 % 300 + 1) || '号',
       BRLXXM = pg_temp.qv_name(p.BRID00 + 7),
       BRLXDZ = '青岚市' || pg_temp.qv_pick('东城区,西城区,港湾区,北山区', h.m, 2)
                || pg_temp.qv_pick('和平路,新华路,胜利路,中山路', h.m, 3) || (p.BRID00 % 200 + 1) || '号',
       BRLXDH = '15' || lpad((p.BRID00 * 104729 % 1000000000)::text, 9, '0'),
       MRN000 = coalesce(p.MRN000, lpad(p.BRID00::text, 10, '0')),
       BRZJLX = '居民身份证',
       BRZJBH = '3702' || lpad((p.BRID00 % 100)::text, 2, '0') || coalesce(p.BRCSRQ, '19700101')
                || lpad((p.BRID00 % 10000)::text, 4, '0'),
       BRZY00 = pg_temp.qv_pick('工人,职员,农民,学生,退休,自由职业', h.m, 1),
       CYQKJE = 0
  FROM (SELECT BRID00, md5('br:' || BRID00) AS m FROM BM_BRXXB0) h
 WHERE h.BRID00 = p.BRID00;

-- Who admitted and discharged, the doctors, the condition at admission.
UPDATE ZY_BRXXB0 z
   SET YBZYH0 = CASE WHEN z.FBBH00 IN ('02', '03') THEN 'YB' || z.ZYH000 END,
       RYCZY0 = coalesce(z.RYCZY0, CASE WHEN z.RYBQ00 = 204 THEN 1034 ELSE 1008 END),
       RYSQK0 = CASE WHEN ('x' || substr(h.m, 1, 2))::bit(8)::int < 200 THEN '一般'
                     WHEN ('x' || substr(h.m, 1, 2))::bit(8)::int < 245 THEN '急' ELSE '危' END,
       RYLB00 = CASE WHEN ('x' || substr(h.m, 3, 2))::bit(8)::int < 190 THEN '门诊' ELSE '急诊' END,
       CYCZY0 = CASE WHEN z.BRZT00 = '4' THEN CASE WHEN z.RYBQ00 = 204 THEN 1034 ELSE 1008 END END,
       ZRYS00 = CASE z.RZKS00 WHEN 121 THEN 1016 WHEN 122 THEN 1019 WHEN 123 THEN 1018 ELSE 1031 END,
       SXYS00 = CASE z.RZKS00 WHEN 121 THEN 1015 WHEN 122 THEN 1017 WHEN 123 THEN 1018 ELSE 1031 END,
       HLJBID = 1 + ('x' || substr(h.m, 5, 2))::bit(8)::int % 3
  FROM (SELECT ZYID00, md5('zb:' || ZYID00) AS m FROM ZY_BRXXB0) h
 WHERE h.ZYID00 = z.ZYID00;

UPDATE ZY_BRXXB0 z SET BRRYCS = n.k
  FROM (SELECT ZYID00, row_number() OVER (PARTITION BY BRID00 ORDER BY ZYID00) AS k FROM ZY_BRXXB0) n
 WHERE n.ZYID00 = z.ZYID00 AND n.k > 1;

-- Ward diagnoses: the admission diagnosis with a second one after it, and the discharge
-- diagnoses once the discharge is registered. The second one goes in first, so the order
-- column, not the order of the rows, says which is the main one.
CREATE TEMP TABLE qv_second (ward int, icd varchar(20));
INSERT INTO qv_second VALUES (131, 'E14.9'), (132, 'K80.2'), (133, 'D25.9'), (204, 'J44.9');

INSERT INTO BQ_BRZDXX (ZYID00, ZDLB00, ZDXH00, ICD900, ZDMC00, ZDRQ00, ZDYS00)
SELECT z.ZYID00, k.kind, 2, s.icd, i.JBMC00, CASE k.kind WHEN '2' THEN z.RYRQ00 ELSE z.CYDJRQ END, z.ZZYS00
  FROM ZY_BRXXB0 z
  JOIN qv_second s ON s.ward = z.RYBQ00
  JOIN XT_ICD900 i ON i.ICD900 = s.icd
 CROSS JOIN (VALUES ('2'), ('3')) k(kind)
 WHERE k.kind = '2' OR z.BRZT00 IN ('3', '4');

INSERT INTO BQ_BRZDXX (ZYID00, ZDLB00, ZDXH00, ICD900, ZDMC00, ZDRQ00, ZDYS00)
SELECT z.ZYID00, k.kind, 1, z.RYZD00, i.JBMC00, CASE k.kind WHEN '2' THEN z.RYRQ00 ELSE z.CYDJRQ END, z.ZZYS00
  FROM ZY_BRXXB0 z
  JOIN XT_ICD900 i ON i.ICD900 = z.RYZD00
 CROSS JOIN (VALUES ('2'), ('3')) k(kind)
 WHERE k.kind = '2' OR z.BRZT00 IN ('3', '4');

-- Visit diagnoses and onset dates of the last three months' registrations.
INSERT INTO YS_BRZDXX (GHID00, ZDXH00, ICD900, ZDMC00)
SELECT g.GHID00, n, i.ICD900, i.JBMC00
  FROM SF_BRXXB0 g
 CROSS JOIN LATERAL (SELECT md5('zd:' || g.GHID00) AS m) h
 CROSS JOIN LATERAL generate_series(1, 1 + ('x' || substr(h.m, 1, 2))::bit(8)::int % 2) n
 CROSS JOIN LATERAL (SELECT ICD900, JBMC00 FROM XT_ICD900 ORDER BY ICD900
                      OFFSET (('x' || substr(h.m, 2 * n + 1, 2))::bit(8)::int % 38) LIMIT 1) i
 WHERE g.GHRQ00 >= to_char(current_date - 90, 'YYYYMMDD') AND g.THBZ00 = '0';

INSERT INTO YS_BRBQB0 (GHID00, FBRQ00, BQMS00)
SELECT g.GHID00, to_char(to_date(g.GHRQ00, 'YYYYMMDD') - 1 - ('x' || substr(h.m, 1, 2))::bit(8)::int % 10, 'YYYYMMDD'),
       pg_temp.qv_pick('发热,咳嗽,腹痛,头痛,乏力,胸闷', h.m, 1)
  FROM SF_BRXXB0 g
 CROSS JOIN LATERAL (SELECT md5('bq:' || g.GHID00) AS m) h
 WHERE g.GHRQ00 >= to_char(current_date - 90, 'YYYYMMDD') AND g.THBZ00 = '0'
   AND ('x' || substr(h.m, 3, 2))::bit(8)::int < 160;

-- Drug orders of the admissions of the last two months: three long-term orders (one of them
-- stopped) and two short-term ones.
CREATE TEMP TABLE qv_recent AS
SELECT z.ZYID00, z.RYRQ00, z.RYSJ00, z.ZZYS00, z.CYRQ00, z.BRZT00, z.DQBQ00, md5('yz:' || z.ZYID00) AS m
  FROM ZY_BRXXB0 z
 WHERE z.RYRQ00 >= to_char(current_date - 60, 'YYYYMMDD') OR z.BRZT00 IN ('1', '2', '3');

INSERT INTO BQ_YPYZ00 (YZID00, YZMXID, ZYID00, CLBZ00, YZZT00, YZNR00, YZNR01, YPNM00, YPMC00, YPGG00, LYL000,
                       ZYFYDW, PCMC00, YPYFMC, YZMXSM, ZQS000, ZQDW00, ZQCYTS, XMYFMC, PSMC00, KZYS00,
                       LRRQ00, LRSJ00, ZXRQ00, TZYS00, TZR000, TZRQ00, TZSJ00)
SELECT r.ZYID00 * 10 + n, 1, r.ZYID00, CASE WHEN n <= 3 THEN '0' ELSE '1' END,
       CASE WHEN n = 3 AND r.RYRQ00 < to_char(current_date, 'YYYYMMDD') THEN '3'
            WHEN n <= 3 THEN '2' ELSE '1' END,
       d.YPMC00 || ' ' || d.YPGG00, CASE WHEN n <= 3 THEN '口服 每日三次' ELSE '静滴 once' END,
       d.YPNM00, d.YPMC00, d.YPGG00, (1 + n % 3)::numeric(10,2), d.KCDW00,
       CASE WHEN n <= 3 THEN 'tid' ELSE 'st' END, CASE WHEN n <= 3 THEN '口服' ELSE '静滴' END,
       NULL, 1, '天', NULL, NULL, CASE WHEN n = 1 THEN '阴性' END, r.ZZYS00,
       r.RYRQ00, r.RYSJ00, r.RYRQ00,
       CASE WHEN n = 3 AND r.RYRQ00 < to_char(current_date, 'YYYYMMDD') THEN r.ZZYS00 END,
       CASE WHEN n = 3 AND r.RYRQ00 < to_char(current_date, 'YYYYMMDD') THEN 1008 END,
       CASE WHEN n = 3 AND r.RYRQ00 < to_char(current_date, 'YYYYMMDD')
            THEN to_char(to_date(r.RYRQ00, 'YYYYMMDD') + 1, 'YYYYMMDD') END,
       CASE WHEN n = 3 AND r.RYRQ00 < to_char(current_date, 'YYYYMMDD') THEN '08:00:00' END
  FROM qv_recent r
 CROSS JOIN generate_series(1, 5) n
  JOIN BM_YD0000 d ON d.YPNM00 = 1 + (('x' || substr(r.m, 2 * n + 1, 2))::bit(8)::int % 24);

-- Medical-technology orders: one or two of each recent admission, and one of every
-- tenth registration of the last month.
INSERT INTO BQ_YJYZ00 (YZID00, ZYID00, YJBZ00, CLBZ00, YZZT00, ZLXMJC, MCSL00, DW0000, KZYS00, LRR000, HDR000,
                       LRRQ00, LRSJ00, QYRQ00, QYSJ00, ZXKS00, TZYS00, TZR000, TZRQ00, TZSJ00)
SELECT r.ZYID00 * 10 + n, r.ZYID00, '1', '1', CASE WHEN n = 2 THEN '4' ELSE '2' END,
       pg_temp.qv_pick('血常规,尿常规,肝功能,胸部X线,腹部B超,心电图', r.m, n), CASE WHEN n = 2 THEN 0 ELSE 1 END,
       '次', r.ZZYS00, 1008, 1008, r.RYRQ00, '10:00:00', r.RYRQ00, '11:00:00', CASE WHEN n = 1 THEN 141 ELSE 142 END,
       CASE WHEN n = 2 THEN r.ZZYS00 END, CASE WHEN n = 2 THEN 1008 END,
       CASE WHEN n = 2 THEN r.RYRQ00 END, CASE WHEN n = 2 THEN '12:00:00' END
  FROM qv_recent r
 CROSS JOIN generate_series(1, 2) n;

INSERT INTO BQ_YJYZ00 (YZID00, ZYID00, YJBZ00, CLBZ00, YZZT00, ZLXMJC, MCSL00, DW0000, KZYS00, LRR000, HDR000,
                       LRRQ00, LRSJ00, QYRQ00, QYSJ00, ZXKS00)
SELECT g.GHID00 * 10, g.GHID00, '0', '1', '2',
       pg_temp.qv_pick('血常规,尿常规,胸部X线,心电图', md5('mj:' || g.GHID00), 0), 1, '次', g.JZYS00, g.JZYS00, g.JZYS00,
       g.GHRQ00, g.JZSJ00, g.GHRQ00, g.JZSJ00, 141
  FROM SF_BRXXB0 g
 WHERE g.GHRQ00 >= to_char(current_date - 30, 'YYYYMMDD') AND g.THBZ00 = '0' AND g.GHID00 % 10 = 3;

-- A loose prescription for every patient in hospital that the pharmacy's rows leave without one.
INSERT INTO YF_ZYCF00 (CFLSH0, ZYID00, YSGZH0, YFBMBH, YPDLBH, CFZT00, SRRQ00, SRSJ00, JZRQ00, JZSJ00, CFZJE0)
SELECT 7000000000000 + r.ZYID00, r.ZYID00, r.ZZYS00, CASE WHEN r.DQBQ00 = 204 THEN 205 ELSE 152 END, '0', '1',
       r.RYRQ00, '15:00:00', r.RYRQ00, '15:30:00',
       round(d1.price * 2 + d2.price * 3, 2)
  FROM qv_recent r
 CROSS JOIN LATERAL (SELECT round((6 + 85 * pg_temp.qv_u(md5('yp:' || 3), 0) ^ 2)::numeric, 2) AS price) d1
 CROSS JOIN LATERAL (SELECT round((6 + 85 * pg_temp.qv_u(md5('yp:' || 7), 0) ^ 2)::numeric, 2) AS price) d2
 WHERE r.BRZT00 IN ('2', '3')
   AND NOT EXISTS (SELECT 1 FROM YF_ZYCF00 c WHERE c.ZYID00 = r.ZYID00)
ON CONFLICT (CFLSH0) DO NOTHING;

INSERT INTO YF_ZYCFMX (CFLSH0, CFID00, YPNM00, YPMC00, YPGG00, YPZSL0, CFDW00, LSDJ00, YPJE00)
SELECT c.CFLSH0, k.n, d.YPNM00, d.YPMC00, d.YPGG00, k.qty, d.KCDW00, p.price, round(p.price * k.qty, 2)
  FROM YF_ZYCF00 c
 CROSS JOIN (VALUES (1, 3, 2::numeric(10,2)), (2, 7, 3::numeric(10,2))) k(n, drug, qty)
  JOIN BM_YD0000 d ON d.YPNM00 = k.drug
 CROSS JOIN LATERAL (SELECT round((6 + 85 * pg_temp.qv_u(md5('yp:' || k.drug), 0) ^ 2)::numeric, 2) AS price) p
 WHERE c.CFLSH0 > 7000000000000
ON CONFLICT (CFLSH0, CFID00) DO NOTHING;

ANALYZE BM_BRXXB0, BM_BRFBB0, BQ_BRZDXX, YS_BRZDXX, YS_BRBQB0, BQ_YPYZ00, BQ_YJYZ00, ZY_BRXXB0;

DROP TABLE qv_second, qv_recent;
