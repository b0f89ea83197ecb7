-- The demo hospital's drug data: the drug dictionaries and the drug master's further columns,
-- the outpatient prescriptions' vouchers, times, staff and antibiotic and injection marks, the
-- inpatients' drugs (the daily orders as ward drug requests issued by the pharmacies, the
-- herbal drugs as inpatient prescriptions) and returned drugs. Derived set-wise from the
-- business rows, with md5 of a row's key where a choice is made, so a load of the same day
-- gives the same rows.

-- Only the returns below change amounts the daily report's stored days count; everything
-- else is filled in with the triggers that forget those days off.
ALTER TABLE BM_YD0000 DISABLE TRIGGER USER;
ALTER TABLE BM_YYSFXM DISABLE TRIGGER USER;
ALTER TABLE YF_MZCF00 DISABLE TRIGGER USER;
ALTER TABLE YF_MZCFMX DISABLE TRIGGER USER;

CREATE OR REPLACE FUNCTION pg_temp.qv_u(m text, k int) RETURNS float8
LANGUAGE sql IMMUTABLE AS $$ SELECT ('x' || substr(m, 8 * k + 1, 8))::bit(32)::bigint / 4294967296.0::float8 $$;

-- Dictionaries ------------------------------------------------------------------------------

-- The charge items the drug classes are billed under, on the drug invoice items.
INSERT INTO BM_YYSFXM (SFXMID, BH0000, XMMC00, DW0000, SFJE00, PYSM00, WBSM00, BZ0000, FLAG00, HSXMID, MZFPID, ZYFPID) VALUES
    (91, '0901', '西药费',   '元', NULL, 'xyf',  'sax',  NULL, '1', 101, 1, 1),
    (92, '0902', '中成药费', '元', NULL, 'zcyf', 'kdax', NULL, '1', 102, 2, 2),
    (93, '0903', '中草药费', '元', NULL, 'zcyf', 'kaax', NULL, '1', 103, 3, 3);

INSERT INTO BM_YPLB00 (LBBH00, LBMC00, SFDM00, PYSM00, WBSM00) VALUES
    ('0', '西药',   91, 'xy',  'sa'),
    ('1', '中成药', 92, 'zcy', 'kda'),
    ('2', '中草药', 93, 'zcy', 'kaa');

INSERT INTO BM_YPJX00 (LBBH00, JXBH00, JXMC00, PYSM00, WBSM00, ZSJBZ0) VALUES
    ('0', '01', '片剂',   'pj',  'tj',  'N'),
    ('0', '02', '胶囊剂', 'jnj', 'egj', 'N'),
    ('0', '03', '注射剂', 'zsj', 'itj', 'Y'),
    ('0', '04', '粉针剂', 'fzj', 'oqj', 'Y'),
    ('0', '05', '输液',   'sy',  'li',  'Y'),
    ('1', '01', '丸剂',   'wj',  'vj',  'N'),
    ('1', '02', '颗粒剂', 'klj', 'woj', 'N'),
    ('1', '03', '合剂',   'hj',  'wj',  'N'),
    ('2', '01', '饮片',   'yp',  'qt',  'N');

INSERT INTO BM_YPYL00 (LBBH00, YLBH00, YLMC00, PYSM00, WBSM00) VALUES
    ('0', '01', '抗微生物药',     'kwswy',  'rtttt'),
    ('0', '02', '解热镇痛药',     'jrztyy', 'qrqua'),
    ('0', '03', '心血管系统用药', 'xxgxtyy', 'ntttt'),
    ('0', '04', '内分泌系统用药', 'nfmxtyy', 'mwittt'),
    ('0', '05', '消化系统用药',   'xhxtyy', 'iwtttt'),
    ('0', '06', '水电解质平衡药', 'sdjzphy', 'ijqrga'),
    ('0', '07', '激素类药',       'jslyy',  'igoa'),
    ('0', '08', '维生素类',       'wssl',   'xtgo'),
    ('0', '09', '抗过敏药',       'kgmy',   'rfta'),
    ('1', '01', '中成药',         'zcy',    'kda'),
    ('2', '01', '中药饮片',       'zyyp',   'kaqt');

INSERT INTO BM_CJYLBM (LSH000, LBBH00, YLBH00, CJYLMC, PYSM00, WBSM00) VALUES
    (1, '0', '01', 'β-内酰胺类',     'bnxal', 'bmsqo'),
    (2, '0', '01', '喹诺酮类',       'knll',  'krso'),
    (3, '0', '01', '大环内酯类',     'dhnzl', 'dgmo'),
    (4, '0', '01', '硝基咪唑类',     'xjmzl', 'dfko'),
    (5, '0', '03', '钙通道阻滞剂',   'gtdzzj', 'qcub'),
    (6, '0', '03', '调脂药',         'tzy',   'yea'),
    (7, '0', '04', '降糖药',         'jty',   'boa');

INSERT INTO BM_YPGHDW (GHDWNM, GHDWMC, PYSM00) VALUES
    (1, '青岚医药有限公司',     'qlyyyxgs'),
    (2, '华东医药股份有限公司', 'hdyygfyxgs'),
    (3, '国药控股青岚有限公司', 'gykgqlyxgs');

INSERT INTO BM_YPSCCJ (SCCJBH, SCCJZW, PYSM00) VALUES
    (1, '华北制药股份有限公司', 'hbzygfyxgs'),
    (2, '石药集团有限公司',     'syjtyxgs'),
    (3, '扬子江药业集团',       'yzjyyjt'),
    (4, '天士力医药集团',       'tslyyjt'),
    (5, '同仁堂股份有限公司',   'trtgfyxgs'),
    (6, '康美药业股份有限公司', 'kmyygfyxgs');

-- The drug master: dosage form and pharmacology by the drug, a DDD for the western tablets,
-- capsules and injections of the antibiotics and the chronic treatments (the rest have none),
-- prices as the prescriptions charge them. Special attributes and tender marks on a few.
UPDATE BM_YD0000 d SET
    JXBH00 = CASE
        WHEN d.LBBH00 = '2' THEN '01'
        WHEN d.LBBH00 = '1' THEN CASE WHEN d.YPMC00 LIKE '%颗粒%' THEN '02' WHEN d.YPMC00 LIKE '%水%' THEN '03' ELSE '01' END
        WHEN d.YPMC00 LIKE '注射用%' THEN '04'
        WHEN d.YPMC00 LIKE '%注射液' AND d.YPGG00 LIKE '%ml%' THEN '05'
        WHEN d.YPMC00 LIKE '%注射液' THEN '03'
        WHEN d.YPMC00 LIKE '%胶囊' THEN '02'
        ELSE '01' END,
    YLBH00 = CASE
        WHEN d.LBBH00 <> '0' THEN '01'
        WHEN d.KSSJB0 > 0 THEN '01'
        WHEN d.YPNM00 IN (7, 8, 9) THEN '02'
        WHEN d.YPNM00 IN (10, 11, 21, 22) THEN '03'
        WHEN d.YPNM00 IN (12, 13, 14) THEN '04'
        WHEN d.YPNM00 IN (15, 16) THEN '05'
        WHEN d.YPNM00 IN (17, 18) THEN '06'
        WHEN d.YPNM00 = 20 THEN '07'
        WHEN d.YPNM00 = 19 THEN '08'
        ELSE '09' END,
    EJYL00 = CASE
        WHEN d.YPNM00 IN (1, 2, 3, 6) THEN 1
        WHEN d.YPNM00 = 4 THEN 2
        WHEN d.YPNM00 = 5 THEN 3
        WHEN d.YPNM00 = 24 THEN 4
        WHEN d.YPNM00 IN (10, 11) THEN 5
        WHEN d.YPNM00 = 22 THEN 6
        WHEN d.YPNM00 IN (12, 13, 14) THEN 7 END,
    GHDWNM = 1 + d.YPNM00 % 3,
    SCCJBH = CASE WHEN d.LBBH00 = '0' THEN 1 + d.YPNM00 % 3 WHEN d.LBBH00 = '1' THEN 4 + d.YPNM00 % 2 ELSE 6 END,
    ZBYP00 = CASE WHEN d.LBBH00 <> '2' AND d.YPNM00 % 3 <> 0 THEN 'Y' ELSE 'N' END,
    TSSX00 = CASE WHEN d.YPNM00 = 20 THEN '4' ELSE '0' END,
    DDD000 = CASE
        WHEN d.YPNM00 IN (1, 2, 4, 5) THEN 4
        WHEN d.YPNM00 IN (3, 6) THEN 2
        WHEN d.YPNM00 IN (10, 11, 12, 13, 22) THEN 1
        WHEN d.YPNM00 = 24 THEN 3 END,
    DDDDW0 = CASE WHEN d.YPNM00 IN (1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 22, 24) THEN '粒' END,
    LSJ000 = g.price,
    JJ0000 = round(g.price * 0.85, 4)
  FROM (SELECT YPNM00,
               CASE WHEN LBBH00 = '2'
                    THEN round((0.04 + 0.40 * pg_temp.qv_u(md5('yp:' || YPNM00), 0) ^ 2)::numeric, 4)
                    ELSE round((6 + 85 * pg_temp.qv_u(md5('yp:' || YPNM00), 0) ^ 2)::numeric, 2) END AS price
          FROM BM_YD0000) g
 WHERE g.YPNM00 = d.YPNM00;

-- Outpatient prescriptions --------------------------------------------------------------------
-- The voucher each was charged on (one per visit), the times of booking and dispensing, the
-- doctor who entered it and the pharmacist who dispensed it.
UPDATE YF_MZCF00 SET
    DJH000 = CFLSH0,
    JZSJ00 = SRSJ00,
    FYSJ00 = to_char(SRSJ00::time + make_interval(secs => 300 + floor(1200 * pg_temp.qv_u(md5('fy:' || CFLSH0), 0))::int), 'HH24:MI:SS'),
    SRRY00 = YSGZH0,
    FYRY00 = CASE WHEN YFBMBH = 205 THEN 1033 ELSE 1025 END,
    ZYTS00 = CASE WHEN YPDLBH = '2' THEN CFDGS0 END;

-- Antibiotic and injection marks, as the prescription's drugs had them when it was written.
UPDATE YF_MZCF00 h SET KSSCF0 = m.kss, ZSJCF0 = m.zsj
  FROM (SELECT l.CFLSH0,
               CASE WHEN bool_or(d.KSSJB0 > 0) THEN 'Y' ELSE 'N' END AS kss,
               CASE WHEN bool_or(coalesce(j.ZSJBZ0, 'N') = 'Y') THEN 'Y' ELSE 'N' END AS zsj
          FROM YF_MZCFMX l
          JOIN BM_YD0000 d ON d.YPNM00 = l.YPNM00
          LEFT JOIN BM_YPJX00 j ON j.LBBH00 = d.LBBH00 AND j.JXBH00 = d.JXBH00
         GROUP BY l.CFLSH0) m
 WHERE h.CFLSH0 = m.CFLSH0;

-- Usage of the lines: one dose three times a day, the herbs as a decoction.
UPDATE YF_MZCFMX l SET
    CSL000 = CASE WHEN h.YPDLBH = '2' THEN round(l.YPZSL0 / 7, 2) ELSE 1 END,
    JLDW00 = CASE WHEN h.YPDLBH = '2' THEN '克' ELSE l.CFDW00 END,
    PCMC00 = CASE WHEN h.YPDLBH = '2' THEN NULL ELSE '每日三次' END,
    YYSJ00 = CASE WHEN h.YPDLBH = '2' THEN NULL ELSE '3' END,
    YYSJDW = CASE WHEN h.YPDLBH = '2' THEN NULL ELSE '天' END,
    YPYFMC = CASE WHEN h.YPDLBH = '2' THEN '水煎服' ELSE '口服' END,
    ZJYFMC = CASE WHEN h.YPDLBH = '2' THEN '煎服' END
  FROM YF_MZCF00 h
 WHERE h.CFLSH0 = l.CFLSH0;

ALTER TABLE YF_MZCF00 ENABLE TRIGGER USER;
ALTER TABLE YF_MZCFMX ENABLE TRIGGER USER;
ALTER TABLE BM_YD0000 ENABLE TRIGGER USER;
ALTER TABLE BM_YYSFXM ENABLE TRIGGER USER;

-- Inpatients' drugs ---------------------------------------------------------------------------
-- The daily drug lines of the inpatient vouchers: western and patent drugs of the daily orders
-- went to the wards on drug requests, herbal drugs on prescriptions.
CREATE TEMP TABLE qv_zydrug AS
SELECT f.DJH000, f.XMXH00, f.XMBH00 AS ypnm, f.XMMC00, f.XMGG00, f.XMDW00, f.XMDJ00, f.XMSL00, f.CZRQ00,
       f.KDKS00, f.KDYS00, f.ZXKS00, b.ZYID00, z.ZYH000, z.XM0000, z.XB0000, z.CSRQ00, z.DQBQ00, d.LBBH00,
       md5('zq:' || f.DJH000 || ':' || f.XMXH00) AS m
  FROM ZY_FYMX00 f
  JOIN ZY_BRFY00 b ON b.DJH000 = f.DJH000
  JOIN ZY_BRXXB0 z ON z.ZYID00 = b.ZYID00
  JOIN BM_YD0000 d ON d.YPNM00 = f.XMBH00
 WHERE f.XMLB00 = '1';

-- The requests: issued during the day by the inpatient pharmacy of the ward and billed a little
-- later, one in twenty issued late in the evening and billed the next morning; today's last
-- requests are not issued yet.
INSERT INTO YF_YZYPSQ (CKDH00, YPQLPC, ZYID00, ZYH000, BRXM00, BQBMBH, DQKS00, YSGZH0, YFBMBH, YPNM00, YPMC00, YPGG00,
                       YPDLBH, YPZSL0, QLDW00, LSDJ00, CSL000, JLDW00, PCMC00, YPYFMC, QLZT00, SQRQ00, SQSJ00,
                       JZRQ00, JZSJ00, FYRQ00, FYSJ00, CZY000, DJH000)
SELECT q.DJH000, q.XMXH00, q.ZYID00, q.ZYH000, q.XM0000, q.DQBQ00, q.KDKS00, q.KDYS00, q.ZXKS00, q.ypnm, q.XMMC00,
       q.XMGG00, q.LBBH00, q.XMSL00, q.XMDW00, q.XMDJ00, 1, q.XMDW00, '每日一次',
       CASE WHEN q.XMXH00 = 12 THEN '静脉滴注' ELSE '口服' END,
       CASE WHEN t.waiting THEN '0' ELSE '2' END,
       q.CZRQ00, to_char(t.issued - interval '40 minutes', 'HH24:MI:SS'),
       CASE WHEN NOT t.waiting THEN to_char(t.billed, 'YYYYMMDD') END,
       CASE WHEN NOT t.waiting THEN to_char(t.billed, 'HH24:MI:SS') END,
       CASE WHEN NOT t.waiting THEN to_char(t.issued, 'YYYYMMDD') END,
       CASE WHEN NOT t.waiting THEN to_char(t.issued, 'HH24:MI:SS') END,
       CASE WHEN NOT t.waiting THEN CASE WHEN q.ZXKS00 = 205 THEN 1033 ELSE 1026 END END,
       q.DJH000
  FROM qv_zydrug q
 CROSS JOIN LATERAL (SELECT
        CASE WHEN pg_temp.qv_u(q.m, 0) < 0.05
             THEN to_date(q.CZRQ00, 'YYYYMMDD') + time '21:30' + make_interval(secs => floor(5400 * pg_temp.qv_u(q.m, 1))::int)
             ELSE to_date(q.CZRQ00, 'YYYYMMDD') + time '08:30' + make_interval(secs => floor(32400 * pg_temp.qv_u(q.m, 1))::int)
             END AS issued,
        q.CZRQ00 = to_char(current_date, 'YYYYMMDD') AND pg_temp.qv_u(q.m, 2) < 0.25 AS waiting) t0
 CROSS JOIN LATERAL (SELECT t0.issued, t0.waiting,
        CASE WHEN pg_temp.qv_u(q.m, 0) < 0.05 THEN date_trunc('day', t0.issued) + interval '1 day 7 hours 30 minutes'
             ELSE t0.issued + interval '45 minutes' END AS billed) t
 WHERE q.LBBH00 <> '2';

INSERT INTO YF_ZYCF00 (CFLSH0, ZYID00, ZYH000, BRXM00, XB0000, CSRQ00, DQBQ00, DQKS00, YSGZH0, YFBMBH, YPDLBH, CFZT00,
                       SRRQ00, SRSJ00, SRRY00, JZRQ00, JZSJ00, FYRQ00, FYSJ00, FYRY00, LYRY00, CFZJE0, CFDGS0, ZYTS00,
                       DJH000)
SELECT q.DJH000, q.ZYID00, q.ZYH000, q.XM0000, q.XB0000, q.CSRQ00, q.DQBQ00, q.KDKS00, q.KDYS00, q.ZXKS00, '2', '3',
       q.CZRQ00, '09:10:00', q.KDYS00, q.CZRQ00, '10:20:00', q.CZRQ00, '10:05:00',
       CASE WHEN q.ZXKS00 = 205 THEN 1033 ELSE 1026 END,
       CASE q.DQBQ00 WHEN 131 THEN 1020 WHEN 132 THEN 1021 WHEN 133 THEN 1022 ELSE 1032 END,
       round(q.XMDJ00 * q.XMSL00, 2), 7, 7, q.DJH000
  FROM qv_zydrug q
 WHERE q.LBBH00 = '2';

INSERT INTO YF_ZYCFMX (CFLSH0, CFID00, YPNM00, YPMC00, YPGG00, YPZSL0, CFDW00, LSDJ00, YPJE00, SFZBY0, CSL000, JLDW00,
                       YPYFMC, ZJYFMC)
SELECT q.DJH000, 1, q.ypnm, q.XMMC00, q.XMGG00, q.XMSL00, q.XMDW00, q.XMDJ00, round(q.XMDJ00 * q.XMSL00, 2), 'N',
       round(q.XMSL00 / 7, 2), '克', '水煎服', '煎服'
  FROM qv_zydrug q
 WHERE q.LBBH00 = '2';

-- Returned drugs ------------------------------------------------------------------------------
-- In the last weeks: one outpatient prescription in a hundred had drugs returned. Most returned
-- the whole prescription ('*'), the rest one line ('-'); the prescription offset is marked '+'.
-- A return is a prescription of its own with negative quantities, entered on a later visit to
-- the pharmacy the same day.
CREATE TEMP TABLE qv_return AS
SELECT h.*, h.CFLSH0 + 50000 AS back, pg_temp.qv_u(md5('ty:' || h.CFLSH0), 1) < 0.7 AS whole
  FROM YF_MZCF00 h
 WHERE h.SRRQ00 >= to_char(current_date - 27, 'YYYYMMDD')
   AND h.CXBZ00 IS NULL AND h.CFZJE0 > 0
   AND pg_temp.qv_u(md5('ty:' || h.CFLSH0), 0) < 0.01;

INSERT INTO YF_MZCFMX (CFLSH0, CFID00, YPNM00, YPMC00, YPGG00, YPZSL0, CFDW00, LSDJ00, YPJE00, SFZBY0)
SELECT r.back, l.CFID00, l.YPNM00, l.YPMC00, l.YPGG00, -l.YPZSL0, l.CFDW00, l.LSDJ00, -l.YPJE00, 'N'
  FROM qv_return r JOIN YF_MZCFMX l ON l.CFLSH0 = r.CFLSH0
 WHERE r.whole OR l.CFID00 = 1;

INSERT INTO YF_MZCF00 (CFLSH0, GHID00, BRID00, XM0000, GHKS00, YSGZH0, YFBMBH, YPDLBH, CFZT00, SRRQ00, SRSJ00, JZRQ00,
                       JZSJ00, FYRQ00, FYSJ00, CFZJE0, CFDGS0, DJH000, SRRY00, FYRY00, CXBZ00, CXCFID, KSSCF0, ZSJCF0)
SELECT r.back, r.GHID00, r.BRID00, r.XM0000, r.GHKS00, r.YSGZH0, r.YFBMBH, r.YPDLBH, '3', r.SRRQ00, '16:20:00', r.JZRQ00,
       '16:20:00', r.FYRQ00, '16:25:00', s.total, r.CFDGS0, NULL, r.FYRY00, r.FYRY00,
       CASE WHEN r.whole THEN '*' ELSE '-' END, r.CFLSH0, 'N', 'N'
  FROM qv_return r
  JOIN (SELECT CFLSH0, sum(YPJE00) AS total FROM YF_MZCFMX GROUP BY CFLSH0) s ON s.CFLSH0 = r.back;

ALTER TABLE YF_MZCF00 DISABLE TRIGGER USER;
UPDATE YF_MZCF00 h SET CXBZ00 = '+' FROM qv_return r WHERE h.CFLSH0 = r.CFLSH0;
ALTER TABLE YF_MZCF00 ENABLE TRIGGER USER;

-- One inpatient herbal prescription in ten was returned whole, the same day.
INSERT INTO YF_ZYCFMX (CFLSH0, CFID00, YPNM00, YPMC00, YPGG00, YPZSL0, CFDW00, LSDJ00, YPJE00, SFZBY0)
SELECT l.CFLSH0 + 500, l.CFID00, l.YPNM00, l.YPMC00, l.YPGG00, -l.YPZSL0, l.CFDW00, l.LSDJ00, -l.YPJE00, 'N'
  FROM YF_ZYCF00 h JOIN YF_ZYCFMX l ON l.CFLSH0 = h.CFLSH0
 WHERE h.SRRQ00 >= to_char(current_date - 27, 'YYYYMMDD') AND pg_temp.qv_u(md5('zt:' || h.CFLSH0), 0) < 0.10;

INSERT INTO YF_ZYCF00 (CFLSH0, ZYID00, ZYH000, BRXM00, XB0000, CSRQ00, DQBQ00, DQKS00, YSGZH0, YFBMBH, YPDLBH, CFZT00,
                       SRRQ00, SRSJ00, SRRY00, JZRQ00, JZSJ00, FYRQ00, FYSJ00, FYRY00, LYRY00, CFZJE0, CFDGS0, ZYTS00,
                       CXBZ00, CXCFID)
SELECT h.CFLSH0 + 500, h.ZYID00, h.ZYH000, h.BRXM00, h.XB0000, h.CSRQ00, h.DQBQ00, h.DQKS00, h.YSGZH0, h.YFBMBH, h.YPDLBH,
       '3', h.SRRQ00, '15:40:00', h.FYRY00, h.JZRQ00, '15:50:00', h.FYRQ00, '15:45:00', h.FYRY00, h.LYRY00, -h.CFZJE0,
       h.CFDGS0, h.ZYTS00, '*', h.CFLSH0
  FROM YF_ZYCF00 h
 WHERE h.SRRQ00 >= to_char(current_date - 27, 'YYYYMMDD') AND pg_temp.qv_u(md5('zt:' || h.CFLSH0), 0) < 0.10;

UPDATE YF_ZYCF00 h SET CXBZ00 = '+'
 WHERE h.CXBZ00 IS NULL AND EXISTS (SELECT 1 FROM YF_ZYCF00 r WHERE r.CXCFID = h.CFLSH0);

-- The outpatient returns changed the prescription figures of their days: the trend values of
-- those days are filled again, as the business rows' load filled them.
SELECT ZH_TJZB_FILL(to_char(greatest(first_day, current_date - 27), 'YYYYMMDD'), to_char(today, 'YYYYMMDD'))
  FROM (SELECT current_date AS today,
               current_date - (CASE WHEN s >= 10 THEN 730 ELSE 21 * s END - 1) AS first_day
          FROM (SELECT greatest(1, current_setting('quorvane.scale')::int) AS s) p) x;

ANALYZE BM_YD0000, BM_YPLB00, BM_YPJX00, BM_YPYL00, BM_CJYLBM, BM_YPGHDW, BM_YPSCCJ, YF_MZCF00, YF_MZCFMX,
        YF_ZYCF00, YF_ZYCFMX, YF_YZYPSQ;
