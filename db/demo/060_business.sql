-- The demo hospital's business rows: registrations, outpatient fees and prescriptions,
-- inpatients with their daily charges and payments, beds, outpatient deposits and
-- operations, up to today. At scale 10 (the demo) about two years; at a smaller scale a few
-- weeks per unit of scale, so the tests' template loads in seconds.
--
-- Every "random" figure is taken from md5 of a key made of the row's own identity (the
-- calendar day, the registration, the admission), never from random(): a load on the same
-- day gives the same rows, and a given calendar day keeps its rows from one load to the next.

-- No report day is stored yet, so nothing needs forgetting while the rows arrive.
ALTER TABLE SF_BRXXB0 DISABLE TRIGGER USER;
ALTER TABLE SF_BRFY00 DISABLE TRIGGER USER;
ALTER TABLE SF_FYMX00 DISABLE TRIGGER USER;
ALTER TABLE ZY_BRXXB0 DISABLE TRIGGER USER;
ALTER TABLE ZY_BRFY00 DISABLE TRIGGER USER;
ALTER TABLE ZY_FYMX00 DISABLE TRIGGER USER;
ALTER TABLE ZY_BRJFB0 DISABLE TRIGGER USER;
ALTER TABLE YF_MZCF00 DISABLE TRIGGER USER;
ALTER TABLE SS_YW0000 DISABLE TRIGGER USER;
ALTER TABLE SF_YJJYE0 DISABLE TRIGGER USER;
ALTER TABLE BM_CWBM00 DISABLE TRIGGER USER;
ALTER TABLE BM_BMBM00 DISABLE TRIGGER USER;
ALTER TABLE BM_YD0000 DISABLE TRIGGER USER;
ALTER TABLE BM_YYSFXM DISABLE TRIGGER USER;
ALTER TABLE BM_GHLBB0 DISABLE TRIGGER USER;

-- k-th (0..3) uniform number in [0,1) of a 32-hex-digit md5 text
CREATE FUNCTION pg_temp.qv_u(m text, k int) RETURNS float8
LANGUAGE sql IMMUTABLE AS $$ SELECT ('x' || substr(m, 8 * k + 1, 8))::bit(32)::bigint / 4294967296.0::float8 $$;

-- A patient's name from his number.
CREATE FUNCTION pg_temp.qv_name(id bigint) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
SELECT (string_to_array('王,李,张,刘,陈,杨,赵,黄,周,吴,徐,孙,胡,朱,高,林,何,郭,马,罗', ','))[1 + (id % 20)::int]
    || (string_to_array('伟,芳,娜,秀英,敏,静,丽,强,磊,军,洋,勇,艳,杰,娟,涛,明,超,秀兰,霞', ','))[1 + (id / 20 % 20)::int]
    || CASE WHEN id % 3 = 0 THEN '' ELSE (string_to_array('华,平,刚,桂英,玉兰,萍,鹏,辉', ','))[1 + (id / 400 % 8)::int] END
$$;

-- Weekday factor of the outpatient load (ISO weekday 1 = Monday).
CREATE FUNCTION pg_temp.qv_weekday(d date) RETURNS float8
LANGUAGE sql IMMUTABLE AS $$
SELECT CASE extract(isodow FROM d) WHEN 1 THEN 1.20 WHEN 6 THEN 0.80 WHEN 7 THEN 0.65 ELSE 1.05 END::float8
$$;

-- Period and size: about two years at the demo scale, three weeks per unit below it.
CREATE TEMP TABLE qv_period AS
SELECT s AS scale,
       current_date AS today,
       current_date - (CASE WHEN s >= 10 THEN 730 ELSE 21 * s END - 1) AS first_day
  FROM (SELECT greatest(1, current_setting('quorvane.scale')::int) AS s) p;

-- Dictionaries -------------------------------------------------------------------------------

INSERT INTO BM_GHLBB0 (LBBH00, LBMC00, SFYX00, JZBZ00) VALUES
    (1, '普通门诊', 'Y', 'N'),
    (2, '急诊',     'Y', 'Y'),
    (3, '专家门诊', 'Y', 'N'),
    (4, '主任门诊', 'Y', 'N'),
    (5, '便民门诊', 'Y', 'N'),
    (6, '义诊',     'N', 'N');   -- no longer offered: counts under "其它"

-- Consumables used by operations and examinations.
INSERT INTO BM_YYSFXM (SFXMID, BH0000, XMMC00, DW0000, SFJE00, PYSM00, WBSM00, BZ0000, FLAG00) VALUES
    (36, '0704', '一次性活检针',     '支', 380.00,  'ycxhjz',  'gunise',  NULL, '1'),
    (37, '0705', '人工髋关节假体',   '套', 12800.00, 'rgkgjjt', 'waeuwwl', NULL, '1'),
    (38, '0706', '一次性吻合器',     '把', 1650.00, 'ycxwhq',  'gunkwk',  NULL, '1'),
    (39, '0707', '医用可吸收缝合线', '根', 18.00,   'yykxsfhx', 'aeskexwx', NULL, '1');

UPDATE BM_YYSFXM SET XMFL00 = CASE
    WHEN BH0000 IN ('0101', '0102', '0103', '0104') THEN 'GH'
    WHEN BH0000 = '0201' THEN 'CW'
    WHEN BH0000 LIKE '02%' THEN 'HL'
    WHEN BH0000 LIKE '03%' THEN 'ZL'
    WHEN BH0000 LIKE '04%' THEN 'HY'
    WHEN BH0000 LIKE '05%' THEN 'JC'
    WHEN BH0000 LIKE '06%' THEN 'SS'
    WHEN BH0000 LIKE '07%' AND SFJE00 >= 200 THEN 'GZ'
    WHEN BH0000 LIKE '07%' THEN 'DZ'
    ELSE 'QT' END;

-- Retail prices of the drugs: per box, or per gram of an herbal drug.
CREATE TEMP TABLE qv_drug AS
SELECT YPNM00, YPMC00, YPGG00, KCDW00, LBBH00,
       CASE WHEN LBBH00 = '2'
            THEN round((0.04 + 0.40 * pg_temp.qv_u(md5('yp:' || YPNM00), 0) ^ 2)::numeric, 4)
            ELSE round((6 + 85 * pg_temp.qv_u(md5('yp:' || YPNM00), 0) ^ 2)::numeric, 2) END AS price
  FROM BM_YD0000;
CREATE TEMP TABLE qv_item AS SELECT SFXMID, XMMC00, DW0000, SFJE00 FROM BM_YYSFXM;

-- Beds ----------------------------------------------------------------------------------------
-- Wards with their department, beds of the establishment per unit of scale, mean stay in
-- days and share of patients operated on.
CREATE TEMP TABLE qv_ward (ward int, dept int, beds int, stay float8, surgery float8, other_dept int);
INSERT INTO qv_ward
SELECT w.ward, w.dept, w.beds * p.scale, w.stay, w.surgery, w.other_dept
  FROM qv_period p,
       (VALUES (131, 121, 14, 9.0, 0.08, 122),
               (132, 122, 12, 8.0, 0.60, 121),
               (133, 123,  8, 5.0, 0.65, 122),
               (204, 203, 10, 9.5, 0.05, NULL)) AS w (ward, dept, beds, stay, surgery, other_dept);

-- Beds of the establishment, then added beds (a tenth more, one in three of them closed).
INSERT INTO BM_CWBM00 (CWBH00, BQBH00, KSBH00, CWLX00, SYBZ00, CWFY00)
SELECT lpad(n::text, 3, '0'), w.ward, w.dept, '0', 'Y', 25.00
  FROM qv_ward w CROSS JOIN LATERAL generate_series(1, w.beds) n
UNION ALL
SELECT '+' || lpad(n::text, 2, '0'), w.ward, w.dept, '1', CASE WHEN n % 3 = 0 THEN 'N' ELSE 'Y' END, 25.00
  FROM qv_ward w CROSS JOIN LATERAL generate_series(1, greatest(1, w.beds / 10)) n;

-- Outpatient registrations --------------------------------------------------------------------
-- Clinics with their share of the visits and their doctors.
CREATE TEMP TABLE qv_clinic (clinic int, lo float8, hi float8, doctors int[], emergency bool, surgical bool);
INSERT INTO qv_clinic VALUES
    (111, 0.00, 0.28, '{1009,1010}', false, false),
    (112, 0.28, 0.44, '{1011}',      false, true),
    (113, 0.44, 0.54, '{1012}',      false, false),
    (114, 0.54, 0.68, '{1013}',      false, false),
    (115, 0.68, 0.78, '{1014}',      true,  true),
    (201, 0.78, 0.92, '{1029}',      false, false),
    (202, 0.92, 1.00, '{1030}',      true,  true);

-- About 100 visits a day per unit of scale, more on Mondays and in winter, fewer at weekends.
CREATE TEMP TABLE qv_visit AS
SELECT (d - date '2000-01-01')::bigint * 100000 + v AS ghid,
       d, m, c.clinic, c.emergency, c.surgical,
       c.doctors[1 + (floor(pg_temp.qv_u(m, 3) * 1000)::int % cardinality(c.doctors))] AS doctor,
       CASE WHEN c.emergency THEN 2
            WHEN pg_temp.qv_u(m, 1) < 0.60 THEN 1
            WHEN pg_temp.qv_u(m, 1) < 0.80 THEN 3
            WHEN pg_temp.qv_u(m, 1) < 0.88 THEN 4
            WHEN pg_temp.qv_u(m, 1) < 0.95 THEN 5
            ELSE 6 END AS category,
       CASE WHEN pg_temp.qv_u(m, 2) < 0.45 THEN '01'
            WHEN pg_temp.qv_u(m, 2) < 0.75 THEN '02'
            WHEN pg_temp.qv_u(m, 2) < 0.95 THEN '03'
            ELSE '05' END AS feecat,
       CASE WHEN c.emergency THEN floor(pg_temp.qv_u(m, 3) * 86399)::int
            ELSE 27000 + floor(pg_temp.qv_u(m, 3) * 36000)::int END AS t_sec,
       pg_temp.qv_u(md5('t:' || ((d - date '2000-01-01')::bigint * 100000 + v)), 0) < 0.02 AS cancelled,
       1 + floor(400000 * pg_temp.qv_u(md5('p:' || ((d - date '2000-01-01')::bigint * 100000 + v)), 0))::bigint AS patient
  FROM (SELECT d::date AS d FROM qv_period p, generate_series(p.first_day, p.today, interval '1 day') d) days
 CROSS JOIN qv_period p
 CROSS JOIN LATERAL generate_series(1, round(100 * p.scale * pg_temp.qv_weekday(days.d)
              * (1 + 0.10 * cos(2 * pi() * (extract(doy FROM days.d) - 15) / 365.0))
              * (0.9 + 0.2 * pg_temp.qv_u(md5('d:' || days.d), 0)))::int) v
 CROSS JOIN LATERAL (SELECT md5('g:' || ((days.d - date '2000-01-01')::bigint * 100000 + v))) mm(m)
 JOIN qv_clinic c ON pg_temp.qv_u(mm.m, 0) >= c.lo AND pg_temp.qv_u(mm.m, 0) < c.hi;

INSERT INTO SF_BRXXB0 (GHID00, GHH000, BRID00, BRBLH0, XM0000, XB0000, CSRQ00, FBBH00, GHLB00, SFCZ00,
                       GHRQ00, GHSJ00, GHY000, GHKS00, JZRQ00, JZSJ00, JZKS00, JZYS00, THBZ00, THRQ00, THSJ00, YBZXLB)
SELECT ghid, 'MZ' || ghid, patient, lpad(patient::text, 10, '0'), pg_temp.qv_name(patient),
       CASE WHEN patient % 2 = 0 THEN '女' ELSE '男' END,
       to_char(date '1940-01-01' + (patient % 29000)::int, 'YYYYMMDD'),
       feecat, category, CASE WHEN patient % 3 = 0 THEN '1' ELSE '0' END,
       to_char(d, 'YYYYMMDD'), to_char(time '00:00' + make_interval(secs => t_sec), 'HH24:MI:SS'),
       CASE WHEN clinic >= 200 THEN 1034 WHEN ghid % 2 = 0 THEN 1006 ELSE 1007 END,
       clinic,
       CASE WHEN cancelled THEN NULL ELSE to_char(d, 'YYYYMMDD') END,
       CASE WHEN cancelled THEN NULL ELSE to_char(time '00:00' + make_interval(secs => least(86399, t_sec + 900)), 'HH24:MI:SS') END,
       CASE WHEN cancelled THEN NULL ELSE clinic END,
       CASE WHEN cancelled THEN NULL ELSE doctor END,
       CASE WHEN cancelled THEN '1' ELSE '0' END,
       CASE WHEN cancelled THEN to_char(d, 'YYYYMMDD') END,
       CASE WHEN cancelled THEN to_char(time '00:00' + make_interval(secs => least(86399, t_sec + 600)), 'HH24:MI:SS') END,
       CASE feecat WHEN '02' THEN '370201' WHEN '03' THEN '370202' END
  FROM qv_visit;

DELETE FROM qv_visit WHERE cancelled;

-- Outpatient prescriptions: seven visits in ten get one; its drugs are of one category.
CREATE TEMP TABLE qv_rx AS
SELECT ghid AS cflsh0, v.d, v.clinic, v.doctor, v.patient, v.t_sec, v.feecat, r.m AS rm,
       CASE WHEN pg_temp.qv_u(r.m, 0) < 0.62 THEN '0' WHEN pg_temp.qv_u(r.m, 0) < 0.87 THEN '1' ELSE '2' END AS cat
  FROM qv_visit v
 CROSS JOIN LATERAL (SELECT md5('r:' || v.ghid)) r(m)
 WHERE pg_temp.qv_u(md5('f:' || v.ghid), 0) < 0.70;

CREATE TEMP TABLE qv_rxline AS
SELECT x.cflsh0, k AS cfid, x.d, x.clinic, x.doctor, g.YPNM00, g.YPMC00, g.YPGG00, g.KCDW00, g.price, q.qty,
       round(g.price * q.qty, 2) AS amount
  FROM qv_rx x
 CROSS JOIN LATERAL generate_series(1, CASE WHEN x.cat = '2' THEN 6 + floor(5 * pg_temp.qv_u(x.rm, 1))::int
                                            ELSE 1 + floor(3.6 * pg_temp.qv_u(x.rm, 1) ^ 1.5)::int END) k
 CROSS JOIN LATERAL (SELECT md5('rl:' || x.cflsh0 || ':' || k)) ml(m)
 JOIN qv_drug g ON g.YPNM00 = CASE x.cat
        WHEN '0' THEN 1 + floor(24 * pg_temp.qv_u(ml.m, 0) ^ 1.3)::int
        WHEN '1' THEN 25 + floor(7 * pg_temp.qv_u(ml.m, 0))::int
        ELSE 32 + (floor(8 * pg_temp.qv_u(x.rm, 2))::int + k) % 8 END
 CROSS JOIN LATERAL (SELECT (CASE WHEN x.cat = '2' THEN (10 + 5 * floor(4 * pg_temp.qv_u(ml.m, 1))) * 7
                                  ELSE 1 + floor(3 * pg_temp.qv_u(ml.m, 1) ^ 2) END)::numeric(10,2)) q(qty);

INSERT INTO YF_MZCFMX (CFLSH0, CFID00, YPNM00, YPMC00, YPGG00, YPZSL0, CFDW00, LSDJ00, YPJE00, SFZBY0)
SELECT cflsh0, cfid, YPNM00, YPMC00, YPGG00, qty, KCDW00, price, amount, 'N' FROM qv_rxline;

INSERT INTO YF_MZCF00 (CFLSH0, GHID00, BRID00, XM0000, GHKS00, YSGZH0, YFBMBH, YPDLBH, CFZT00,
                       SRRQ00, SRSJ00, JZRQ00, FYRQ00, CFZJE0, CFDGS0)
SELECT x.cflsh0, x.cflsh0, x.patient, pg_temp.qv_name(x.patient), x.clinic, x.doctor,
       CASE WHEN x.clinic >= 200 THEN 205 ELSE 151 END, x.cat, '3',
       to_char(x.d, 'YYYYMMDD'),
       to_char(time '00:00' + make_interval(secs => least(86399, x.t_sec + 1500)), 'HH24:MI:SS'),
       to_char(x.d, 'YYYYMMDD'), to_char(x.d, 'YYYYMMDD'),
       s.total, CASE WHEN x.cat = '2' THEN 7 END
  FROM qv_rx x
  JOIN (SELECT cflsh0, sum(amount) AS total FROM qv_rxline GROUP BY cflsh0) s USING (cflsh0);

-- Outpatient fee lines: registration and consultation, laboratory, examination, treatment with
-- its consumables, minor surgery on surgical and emergency clinics, then the prescription's drugs.
CREATE TEMP TABLE qv_mzline AS
SELECT v.ghid, v.d, v.clinic, v.doctor, slot, it.SFXMID AS item, it.SFJE00 AS price, 1::numeric(10,2) AS qty
  FROM qv_visit v
 CROSS JOIN LATERAL (SELECT md5('f:' || v.ghid) AS m, md5('o:' || v.ghid) AS o) h
 CROSS JOIN LATERAL (VALUES
        (1, 1),
        (2, CASE WHEN v.category = 2 THEN 4 WHEN v.category IN (3, 4) THEN 3 ELSE 2 END),
        (3, CASE WHEN pg_temp.qv_u(h.m, 1) < 0.35 THEN 18 END),
        (4, CASE WHEN pg_temp.qv_u(h.m, 1) < 0.12 THEN 20 END),
        (5, CASE WHEN pg_temp.qv_u(h.m, 1) >= 0.90 THEN 22 END),
        (6, CASE WHEN pg_temp.qv_u(h.m, 2) < 0.18 THEN
                 CASE WHEN pg_temp.qv_u(h.m, 3) < 0.35 THEN 23 WHEN pg_temp.qv_u(h.m, 3) < 0.60 THEN 24
                      WHEN pg_temp.qv_u(h.m, 3) < 0.82 THEN 25 WHEN pg_temp.qv_u(h.m, 3) < 0.96 THEN 26 ELSE 27 END END),
        (7, CASE WHEN pg_temp.qv_u(h.o, 0) < 0.12 THEN 9 END),
        (8, CASE WHEN pg_temp.qv_u(h.o, 0) < 0.12 THEN 30 END),
        (9, CASE WHEN v.surgical AND pg_temp.qv_u(h.o, 1) < 0.05 THEN 13 END),
        (10, CASE WHEN v.surgical AND pg_temp.qv_u(h.o, 1) < 0.05 THEN 39 END),
        (11, CASE WHEN pg_temp.qv_u(h.o, 2) < 0.008 THEN 36 END)) sl(slot, item_no)
  JOIN qv_item it ON it.SFXMID = sl.item_no;

INSERT INTO SF_FYMX00 (DJH000, XMXH00, XMLB00, XMBH00, XMMC00, XMGG00, XMDW00, XMDJ00, XMSL00, HJJE00, ZFJE00,
                       CZRQ00, KDKS00, KDYS00, ZXKS00, ZXYS00)
SELECT l.ghid, l.slot, '0', l.item, it.XMMC00, NULL, it.DW0000, l.price, l.qty, round(l.price * l.qty, 2), NULL::numeric,
       to_char(l.d, 'YYYYMMDD'), l.clinic, l.doctor,
       CASE WHEN it.XMFL00 = 'HY' THEN CASE WHEN l.clinic >= 200 THEN 207 ELSE 141 END
            WHEN it.XMFL00 = 'JC' THEN 142 ELSE l.clinic END, NULL::integer
  FROM qv_mzline l JOIN BM_YYSFXM it ON it.SFXMID = l.item
UNION ALL
SELECT r.cflsh0, 20 + r.cfid, '1', r.YPNM00, r.YPMC00, r.YPGG00, r.KCDW00, r.price, r.qty, r.amount, NULL::numeric,
       to_char(r.d, 'YYYYMMDD'), r.clinic, r.doctor, CASE WHEN r.clinic >= 200 THEN 205 ELSE 151 END, NULL
  FROM qv_rxline r;

-- One voucher per visit. Insured patients: the fund pays part, the personal account a little.
INSERT INTO SF_BRFY00 (DJH000, MZID00, MZH000, BRID00, XM0000, FBBH00, CZRQ00, CZSJ00, SFY000, HJJE00, ZFJE00, TCJJZF, GRZHZF)
SELECT r.GHID00, r.GHID00, r.GHH000, r.BRID00, r.XM0000, r.FBBH00, f.CZRQ00, r.JZSJ00, r.GHY000, f.total,
       f.total - f.fund - f.account, f.fund, f.account
  FROM (SELECT DJH000, min(CZRQ00) AS CZRQ00, sum(HJJE00) AS total, 0::numeric AS fund, 0::numeric AS account
          FROM SF_FYMX00 GROUP BY DJH000) f0
  JOIN SF_BRXXB0 r ON r.GHID00 = f0.DJH000
 CROSS JOIN LATERAL (SELECT f0.CZRQ00, f0.total,
                            CASE r.FBBH00 WHEN '02' THEN round(f0.total * 0.60, 2) WHEN '03' THEN round(f0.total * 0.45, 2)
                                          WHEN '05' THEN round(f0.total * 0.90, 2) ELSE 0 END AS fund,
                            CASE r.FBBH00 WHEN '02' THEN round(f0.total * 0.10, 2) ELSE 0 END AS account) f;

-- Outpatient operations: the minor surgery of slot 9.
INSERT INTO SS_YW0000 (SSDH00, MZZYBZ, ZYID00, ZYGHID, BRID00, XM0000, SSKS00, SQKS00, SSQSRQ, SSQSSJ, SSMC00, SSJB00, ZDYS00, YYBZ00)
SELECT l.ghid * 10, '0', NULL, l.ghid, v.patient, pg_temp.qv_name(v.patient), l.clinic, l.clinic,
       to_char(l.d, 'YYYYMMDD'), '10:00:00', '清创缝合术', '1', l.doctor, 'Y'
  FROM qv_mzline l JOIN qv_visit v ON v.ghid = l.ghid
 WHERE l.slot = 9;

-- Inpatients ----------------------------------------------------------------------------------
-- Admissions start forty days before the first day, so the wards are full from its start.
CREATE TEMP TABLE qv_adm AS
SELECT (d - date '2000-01-01')::bigint * 100000 + w.ward * 100 + k AS zyid,
       d AS adm, w.ward, w.dept, w.beds, w.other_dept, m,
       CASE WHEN pg_temp.qv_u(m, 0) < 0.05 THEN 1 + floor(2 * pg_temp.qv_u(m, 1))::int
            ELSE 1 + floor(2 * w.stay * pg_temp.qv_u(m, 1) ^ 1.6)::int END AS stay,
       pg_temp.qv_u(m, 0) < 0.05 AS observation,
       pg_temp.qv_u(m, 2) < w.surgery AS operated,
       1 + floor(400000 * pg_temp.qv_u(m, 3))::bigint AS patient
  FROM qv_period p
 CROSS JOIN LATERAL generate_series(p.first_day - 40, p.today, interval '1 day') dd
 CROSS JOIN LATERAL (SELECT dd::date AS d) day1
 CROSS JOIN qv_ward w
 CROSS JOIN LATERAL generate_series(1, floor(w.beds * 0.88 / (w.stay * 0.75)
              * CASE extract(isodow FROM d) WHEN 1 THEN 1.25 WHEN 6 THEN 0.70 WHEN 7 THEN 0.55 ELSE 1.10 END
              * (0.8 + 0.4 * pg_temp.qv_u(md5('a:' || d || ':' || w.ward), 0))
              + pg_temp.qv_u(md5('a:' || d || ':' || w.ward), 1))::int) k
 CROSS JOIN LATERAL (SELECT md5('z:' || ((d - date '2000-01-01')::bigint * 100000 + w.ward * 100 + k))) mm(m);

CREATE TEMP TABLE qv_stay AS
SELECT a.*,
       a.adm + a.stay AS planned,
       CASE WHEN a.adm + a.stay <= p.today THEN a.adm + a.stay END AS discharged,
       p.today,
       md5('y:' || a.zyid) AS m2
  FROM qv_adm a CROSS JOIN qv_period p;

INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, MRN000, XM0000, XB0000, CSRQ00, FBBH00, RYRQ00, RYSJ00, RYBQ00, RZKS00,
                       RYCWH0, DQBQ00, DQKS00, BRZT00, BQJSRQ, CYDJRQ, CYRQ00, CYSJ00, ZKRQ00, QJKSRQ, QJJSRQ,
                       LGBZ00, BCBZ00, LCLJBZ, ZZYS00, RYZD00)
SELECT s.zyid, s.patient, lpad((s.zyid % 1000000000)::text, 12, '0'), lpad(s.patient::text, 10, '0'),
       pg_temp.qv_name(s.patient), CASE WHEN s.ward = 133 OR s.patient % 2 = 0 THEN '女' ELSE '男' END,
       to_char(date '1935-01-01' + (s.patient % 30000)::int, 'YYYYMMDD'),
       CASE WHEN pg_temp.qv_u(s.m2, 0) < 0.25 THEN '01' WHEN pg_temp.qv_u(s.m2, 0) < 0.65 THEN '02'
            WHEN pg_temp.qv_u(s.m2, 0) < 0.94 THEN '03' ELSE '05' END,
       to_char(s.adm, 'YYYYMMDD'), to_char(time '08:00' + make_interval(secs => floor(pg_temp.qv_u(s.m2, 1) * 43200)::int), 'HH24:MI:SS'),
       s.ward, s.dept, lpad((1 + s.zyid % s.beds)::text, 3, '0'), s.ward,
       CASE WHEN t.transfer IS NOT NULL AND t.transfer <= s.today THEN s.other_dept ELSE s.dept END,
       CASE WHEN s.discharged IS NOT NULL THEN '4'
            WHEN r.registered IS NOT NULL THEN '3'
            WHEN r.received IS NULL THEN '1'
            ELSE '2' END,
       to_char(r.received, 'YYYYMMDD'), to_char(r.registered, 'YYYYMMDD'),
       to_char(s.discharged, 'YYYYMMDD'), CASE WHEN s.discharged IS NOT NULL THEN '10:30:00' END,
       to_char(t.transfer, 'YYYYMMDD'), to_char(l.leave_from, 'YYYYMMDD'), to_char(l.leave_to, 'YYYYMMDD'),
       CASE WHEN s.observation THEN '1' ELSE '0' END,
       CASE WHEN pg_temp.qv_u(s.m2, 3) < 0.015 THEN '1' ELSE '0' END,
       CASE WHEN pg_temp.qv_u(s.m2, 2) < 0.35 THEN '1' ELSE '0' END,
       CASE s.dept WHEN 121 THEN 1015 WHEN 122 THEN 1017 WHEN 123 THEN 1018 ELSE 1031 END,
       CASE s.ward WHEN 131 THEN 'I10' WHEN 132 THEN 'K35.9' WHEN 133 THEN 'O80.0' ELSE 'J18.9' END
  FROM qv_stay s
 CROSS JOIN LATERAL (SELECT
        -- one patient in twenty reaches the ward only the next day
        CASE WHEN pg_temp.qv_u(md5('rc:' || s.zyid), 0) < 0.05 THEN CASE WHEN s.adm + 1 <= s.today THEN s.adm + 1 END
             ELSE s.adm END AS received,
        -- the ward registers the discharge on its day, or the day before
        CASE WHEN s.discharged IS NOT NULL THEN greatest(s.adm, s.discharged - CASE WHEN pg_temp.qv_u(s.m2, 1) < 0.3 THEN 1 ELSE 0 END)
             WHEN s.planned = s.today + 1 AND pg_temp.qv_u(s.m2, 1) < 0.5 THEN s.today END AS registered) r
 CROSS JOIN LATERAL (SELECT CASE WHEN s.other_dept IS NOT NULL AND s.stay >= 3 AND pg_temp.qv_u(md5('rc:' || s.zyid), 1) < 0.04
                                 THEN s.adm + 1 END AS transfer) t
 CROSS JOIN LATERAL (SELECT CASE WHEN s.stay >= 6 AND pg_temp.qv_u(md5('rc:' || s.zyid), 2) < 0.06 AND s.adm + 2 <= s.today
                                 THEN s.adm + 2 END AS leave_from,
                            CASE WHEN s.stay >= 6 AND pg_temp.qv_u(md5('rc:' || s.zyid), 2) < 0.06 AND s.adm + 4 <= s.today
                                 THEN s.adm + 4 END AS leave_to) l;

-- Daily charges: each day from admission to the day before discharge (or today).
CREATE TEMP TABLE qv_zyday AS
SELECT s.zyid, s.adm, s.ward, s.dept, s.operated, n AS dayno, (s.adm + n) AS d, md5('c:' || s.zyid || ':' || n) AS m
  FROM qv_stay s
 CROSS JOIN LATERAL generate_series(0, greatest(0, coalesce(s.discharged - 1, s.today) - s.adm)) n
 WHERE s.adm <= s.today;
DELETE FROM qv_zyday z USING qv_period p WHERE z.d > p.today;

CREATE TEMP TABLE qv_zyline AS
SELECT z.zyid, z.d, z.dayno, z.ward, z.dept, sl.slot, sl.kind, sl.no, sl.qty
  FROM qv_zyday z
 CROSS JOIN LATERAL (VALUES
        (1, '0', 5, 1),
        (2, '0', CASE WHEN pg_temp.qv_u(z.m, 0) < 0.3 THEN 6 ELSE 7 END, 1),
        (3, '0', CASE WHEN pg_temp.qv_u(z.m, 1) < 0.40 THEN 18 + floor(5 * pg_temp.qv_u(z.m, 2))::int END, 1),
        (4, '0', CASE WHEN pg_temp.qv_u(z.m, 2) < 0.12 THEN 23 + floor(5 * pg_temp.qv_u(z.m, 3) ^ 2)::int END, 1),
        (5, '0', CASE WHEN pg_temp.qv_u(z.m, 3) < 0.70 THEN 9 END, 1 + floor(2 * pg_temp.qv_u(z.m, 0))::int),
        (6, '0', CASE WHEN pg_temp.qv_u(z.m, 3) < 0.70 THEN 30 END, 1 + floor(2 * pg_temp.qv_u(z.m, 0))::int),
        (7, '0', CASE WHEN z.operated AND z.dayno = 1 THEN CASE WHEN z.ward = 133 THEN 29 ELSE 28 END END, 1),
        (8, '0', CASE WHEN z.operated AND z.dayno = 1 THEN
                      CASE WHEN z.ward = 132 AND pg_temp.qv_u(z.m, 1) < 0.08 THEN 37
                           WHEN pg_temp.qv_u(z.m, 1) < 0.5 THEN 38 ELSE 39 END END, 1),
        (11, '1', 1 + floor(24 * pg_temp.qv_u(md5('d1:' || z.zyid || ':' || z.dayno), 0) ^ 1.2)::int,
                  1 + floor(3 * pg_temp.qv_u(md5('d1:' || z.zyid || ':' || z.dayno), 1))::int),
        (12, '1', CASE WHEN pg_temp.qv_u(md5('d1:' || z.zyid || ':' || z.dayno), 2) < 0.6 THEN 17 END, 2),
        (13, '1', CASE WHEN pg_temp.qv_u(md5('d1:' || z.zyid || ':' || z.dayno), 2) < 0.35 THEN 25 + floor(7 * pg_temp.qv_u(md5('d1:' || z.zyid || ':' || z.dayno), 3))::int END, 1),
        (14, '1', CASE WHEN pg_temp.qv_u(md5('d1:' || z.zyid || ':' || z.dayno), 3) < 0.06 THEN 32 + z.dayno % 8 END, 150)
      ) sl(slot, kind, no, qty)
 WHERE sl.no IS NOT NULL;

INSERT INTO ZY_FYMX00 (DJH000, XMXH00, XMLB00, XMBH00, XMMC00, XMGG00, XMDW00, XMDJ00, XMSL00, HJJE00, ZFJE00,
                       CZRQ00, KDKS00, KDYS00, ZXKS00, ZXYS00)
SELECT l.zyid * 1000 + l.dayno, l.slot, l.kind, l.no,
       coalesce(it.XMMC00, g.YPMC00), g.YPGG00, coalesce(it.DW0000, g.KCDW00),
       coalesce(it.SFJE00, g.price), l.qty, round(coalesce(it.SFJE00, g.price) * l.qty, 2), NULL,
       to_char(l.d, 'YYYYMMDD'), l.dept,
       CASE l.dept WHEN 121 THEN 1015 WHEN 122 THEN 1017 WHEN 123 THEN 1018 ELSE 1031 END,
       CASE WHEN l.kind = '1' THEN CASE WHEN l.ward = 204 THEN 205 ELSE 152 END
            WHEN it.XMFL00 = 'HY' THEN CASE WHEN l.ward = 204 THEN 207 ELSE 141 END
            WHEN it.XMFL00 = 'JC' THEN 142 ELSE l.ward END,
       NULL
  FROM qv_zyline l
  LEFT JOIN BM_YYSFXM it ON l.kind = '0' AND it.SFXMID = l.no
  LEFT JOIN qv_drug g ON l.kind = '1' AND g.YPNM00 = l.no;

INSERT INTO ZY_BRFY00 (DJH000, ZYID00, CZRQ00, HJJE00, ZFJE00)
SELECT DJH000, DJH000 / 1000, min(CZRQ00), sum(HJJE00), NULL FROM ZY_FYMX00 GROUP BY DJH000;

-- Payments: a deposit at admission and every fifth day after it, and the settlement at
-- discharge (the rest of the fees, or a refund).
INSERT INTO ZY_BRJFB0 (JFID00, ZYID00, JFRQ00, JFSJ00, JFLBID, ZFFS00, JFBZ00, JFJE00, JFCZY0, JKBID0)
SELECT s.zyid * 100 + n / 5, s.zyid, to_char(s.adm + n, 'YYYYMMDD'), '09:00:00', 1,
       CASE WHEN pg_temp.qv_u(md5('j:' || s.zyid || ':' || n), 0) < 0.5 THEN '1'
            WHEN pg_temp.qv_u(md5('j:' || s.zyid || ':' || n), 0) < 0.9 THEN '2' ELSE '8' END,
       '1', CASE WHEN n = 0 THEN 2000 + 500 * floor(8 * pg_temp.qv_u(md5('j:' || s.zyid), 1)) ELSE 2000 END,
       CASE WHEN s.ward = 204 THEN 1034 ELSE 1008 END, NULL
  FROM qv_stay s
 CROSS JOIN LATERAL generate_series(0, coalesce(s.discharged, s.today) - s.adm, 5) n
 WHERE s.adm <= s.today AND (s.discharged IS NULL OR s.adm + n < s.discharged OR n = 0);

INSERT INTO ZY_BRJFB0 (JFID00, ZYID00, JFRQ00, JFSJ00, JFLBID, ZFFS00, JFBZ00, JFJE00, JFCZY0, JKBID0)
SELECT s.zyid * 100 + 99, s.zyid, to_char(s.discharged, 'YYYYMMDD'), '10:30:00', 2, '1', '2',
       coalesce(f.total, 0) - coalesce(j.paid, 0), CASE WHEN s.ward = 204 THEN 1034 ELSE 1008 END, NULL
  FROM qv_stay s
  LEFT JOIN (SELECT ZYID00, sum(HJJE00) AS total FROM ZY_BRFY00 GROUP BY ZYID00) f ON f.ZYID00 = s.zyid
  LEFT JOIN (SELECT ZYID00, sum(JFJE00) AS paid FROM ZY_BRJFB0 GROUP BY ZYID00) j ON j.ZYID00 = s.zyid
 WHERE s.discharged IS NOT NULL;

-- Inpatient operations, on the day after admission.
INSERT INTO SS_YW0000 (SSDH00, MZZYBZ, ZYID00, ZYGHID, BRID00, XM0000, SSKS00, SQKS00, SSQSRQ, SSQSSJ, SSMC00, SSJB00, ZDYS00, YYBZ00)
SELECT l.zyid * 10 + 1, '1', l.zyid, l.zyid, s.patient, pg_temp.qv_name(s.patient), l.dept, l.dept,
       to_char(l.d, 'YYYYMMDD'), '09:00:00', it.XMMC00, CASE WHEN l.no = 29 THEN '3' ELSE '2' END,
       CASE l.dept WHEN 122 THEN 1019 WHEN 123 THEN 1018 ELSE 1017 END, 'Y'
  FROM qv_zyline l JOIN qv_stay s ON s.zyid = l.zyid JOIN BM_YYSFXM it ON it.SFXMID = l.no
 WHERE l.slot = 7;

-- Outpatient deposits: the whole hospital's day, balances carried from day to day.
INSERT INTO SF_YJJYE0 (CZRQ00, BRID00, SQJC00, BRZJ00, BRJS00, GRZHZF, TCJJZF, BQJC00)
SELECT to_char(d, 'YYYYMMDD'), 0,
       base + sum(taken - spent) OVER w - (taken - spent), taken, spent,
       round(taken * 0.08, 2), round(taken * 0.04, 2),
       base + sum(taken - spent) OVER w
  FROM (SELECT d::date AS d, 150000 * p.scale AS base,
               round((12000 * p.scale * pg_temp.qv_weekday(d::date) * (0.8 + 0.4 * pg_temp.qv_u(md5('yj:' || d::date), 0)))::numeric, 2) AS taken,
               round((12000 * p.scale * pg_temp.qv_weekday(d::date) * (0.8 + 0.4 * pg_temp.qv_u(md5('yj:' || d::date), 1)))::numeric, 2) AS spent
          FROM qv_period p, generate_series(p.first_day, p.today, interval '1 day') d) x
WINDOW w AS (ORDER BY d);

-- Trend indicators and their values for the whole period. The new-high notices announce
-- visits, incomes, admissions and operations.
INSERT INTO ZH_TJZBMC (TJBH00, TJMC00, XGBZ00) VALUES
    ('0001', '门诊挂号数', 'Y'), ('0002', '急诊人数', 'N'), ('0003', '门诊处方数量', 'N'),
    ('0004', '门诊处方总额', 'N'), ('0007', '入院人数', 'Y'), ('0008', '出院人数', 'N'),
    ('0010', '转科人数', 'N'), ('0016', '门诊收入', 'Y'), ('0017', '门诊药品收入', 'N'),
    ('0018', '住院收入', 'Y'), ('0019', '住院药品收入', 'N'), ('0020', '门诊中药数量', 'N'),
    ('0021', '门诊中药金额', 'N'), ('0022', '门诊成药数量', 'N'), ('0023', '门诊成药金额', 'N'),
    ('0024', '门诊医保支付', 'N'), ('0025', '门诊医保挂号数', 'N'), ('0027', '出院者占用床日数', 'N'),
    ('0031', '手术例数', 'Y'), ('0034', '全院收入', 'Y'), ('0038', '门诊草药收入', 'N'),
    ('0039', '住院草药收入', 'N');

-- Fresh statistics first: the rows above are new to the planner.
ANALYZE SF_BRXXB0, SF_BRFY00, SF_FYMX00, YF_MZCF00, YF_MZCFMX, ZY_BRXXB0, ZY_BRFY00, ZY_FYMX00, ZY_BRJFB0,
        SF_YJJYE0, SS_YW0000, BM_CWBM00, BM_YYSFXM, BM_YD0000, BM_GHLBB0;

ALTER TABLE SF_BRXXB0 ENABLE TRIGGER USER;
ALTER TABLE SF_BRFY00 ENABLE TRIGGER USER;
ALTER TABLE SF_FYMX00 ENABLE TRIGGER USER;
ALTER TABLE ZY_BRXXB0 ENABLE TRIGGER USER;
ALTER TABLE ZY_BRFY00 ENABLE TRIGGER USER;
ALTER TABLE ZY_FYMX00 ENABLE TRIGGER USER;
ALTER TABLE ZY_BRJFB0 ENABLE TRIGGER USER;
ALTER TABLE YF_MZCF00 ENABLE TRIGGER USER;
ALTER TABLE SS_YW0000 ENABLE TRIGGER USER;
ALTER TABLE SF_YJJYE0 ENABLE TRIGGER USER;
ALTER TABLE BM_CWBM00 ENABLE TRIGGER USER;
ALTER TABLE BM_BMBM00 ENABLE TRIGGER USER;
ALTER TABLE BM_YD0000 ENABLE TRIGGER USER;
ALTER TABLE BM_YYSFXM ENABLE TRIGGER USER;
ALTER TABLE BM_GHLBB0 ENABLE TRIGGER USER;

SELECT ZH_TJZB_FILL(to_char(first_day, 'YYYYMMDD'), to_char(today, 'YYYYMMDD')) FROM qv_period;

DROP TABLE qv_period, qv_drug, qv_item, qv_ward, qv_clinic, qv_visit, qv_rx, qv_rxline, qv_mzline,
           qv_adm, qv_stay, qv_zyday, qv_zyline;
