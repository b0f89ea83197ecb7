-- Views and functions of the patient hub, as the hospital's clinical programs provide them:
-- the inpatient list with its names and balances, the dictionaries of its pickers, the detail
-- pages of a registration and of an admission, and the registrations with their fee ledger.
-- Date-time columns ending in SJ join the date and time texts with one blank.

-- The available balance of a patient: the payments of his current admission (the latest one
-- still in hospital, else the latest) less its charges. The flag is kept for the callers.
CREATE FUNCTION sf_bq_kyje00(flag integer, patient bigint) RETURNS numeric
LANGUAGE sql STABLE AS $$
SELECT coalesce((SELECT sum(j.JFJE00) FROM ZY_BRJFB0 j WHERE j.ZYID00 = z.ZYID00), 0)
     - coalesce((SELECT sum(f.HJJE00) FROM ZY_BRFY00 f WHERE f.ZYID00 = z.ZYID00), 0)
  FROM (SELECT ZYID00 FROM ZY_BRXXB0 WHERE BRID00 = patient
         ORDER BY (BRZT00 < '4') DESC, ZYID00 DESC LIMIT 1) z
$$;

-- Age in whole years on a day, from a "YYYYMMDD" birth date; empty for a date that is none.
CREATE FUNCTION qv_age_text(birth varchar, on_day date) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN birth ~ '^[0-9]{8}$'
            THEN extract(year FROM age(on_day, to_date(birth, 'YYYYMMDD')))::int::text || '岁' END
$$;

-- Inpatients, one row per admission, with names of the people, the fee category, the
-- admission diagnosis and the patient's contacts. The names are looked up row by row, so the
-- planner has one join to order, whatever the list asks of the view.
CREATE VIEW VW_BM_ZY_BRXXB0_QVRN00 AS
SELECT greatest(1, coalesce(to_date(z.CYRQ00, 'YYYYMMDD'), current_date) - to_date(z.RYRQ00, 'YYYYMMDD'))::integer AS ZYTS00,
       z.ZYID00, z.BRID00, z.MRN000, z.ZYH000, z.YBZYH0, z.XM0000, z.XB0000,
       qv_age_text(z.CSRQ00, coalesce(to_date(z.CYRQ00, 'YYYYMMDD'), current_date)) AS BRNL00,
       z.CSRQ00, z.FBBH00, z.YBLB00 AS LBBH00, z.RYRQ00, z.RYSJ00, z.RYCZY0,
       (SELECT e.ZWXM00 FROM BM_YGBM00 e WHERE e.YGBH00 = z.RYCZY0) AS CZYXM0,
       z.RYZD00, z.RYSQK0, z.RYLB00, z.RYBQ00, z.RZKS00, z.RYCWH0, z.DQBQ00, z.DQKS00, z.RCYFH0,
       z.CYRQ00, z.CYSJ00, z.CYCZY0, (SELECT e.ZWXM00 FROM BM_YGBM00 e WHERE e.YGBH00 = z.CYCZY0) AS CYYGXM,
       z.ZZYS00, (SELECT e.ZWXM00 FROM BM_YGBM00 e WHERE e.YGBH00 = z.ZZYS00) AS ZZYSXM,
       z.ZRYS00, (SELECT e.ZWXM00 FROM BM_YGBM00 e WHERE e.YGBH00 = z.ZRYS00) AS ZRYSXM,
       z.SXYS00, (SELECT e.ZWXM00 FROM BM_YGBM00 e WHERE e.YGBH00 = z.SXYS00) AS SXYSXM,
       z.HLJBID, z.BRRYCS, z.BRZT00,
       (SELECT fb.FBMC00 FROM BM_BRFBB0 fb WHERE fb.FBBH00 = z.FBBH00) AS FBMC00,
       (SELECT icd.JBMC00 FROM XT_ICD900 icd WHERE icd.ICD900 = z.RYZD00) AS ZDMC00,
       z.CYDJRQ, p.BRDH00, p.BRJTDZ, p.BRLXDZ
  FROM ZY_BRXXB0 z
  LEFT JOIN BM_BRXXB0 p ON p.BRID00 = z.BRID00;

-- The pickers of the inpatient list: wards in use, fee categories, diseases.
CREATE VIEW VW_BM_BMBM00_QVRN00 AS
SELECT BMMC00, BMBH00, lower(PYSM00) AS PYSM00, lower(WBSM00) AS WBSM00
  FROM BM_BMBM00 WHERE BMXZ00 = '9' AND FLAG00 = '1';
CREATE VIEW VW_BM_BRFBB0 AS
SELECT FBMC00, FBBH00, lower(PY0000) AS PY0000, lower(WB0000) AS WB0000 FROM BM_BRFBB0 WHERE coalesce(SFYX00, 'Y') = 'Y';
CREATE VIEW vw_zs_icd900 AS
SELECT JBMC00, ICD900, PYSM00, WBSM00 FROM XT_ICD900;

-- Basic information of a patient (by BRID00) and of an admission (by ZYID00, with its
-- payments, charges and their balance).
CREATE VIEW VW_BM_BRXXB_MZBR00 AS
SELECT p.BRID00, p.BRXM00, p.BRXB00, p.BRCSRQ, p.BRMZ00, p.BRHYZK, p.BRDH00, p.TYDWMC, p.BRJTDZ,
       p.CYQKJE, p.BRLXXM, p.BRLXDZ, p.BRBLH0, p.MRN000, p.SHR000, p.SHRQ00, p.BRZJLX, p.BRZJBH, p.BRZY00
  FROM BM_BRXXB0 p;

CREATE VIEW VW_BM_BRXXB_ZYBR00 AS
SELECT z.ZYID00, z.BRID00, coalesce(p.BRXM00, z.XM0000) AS BRXM00, coalesce(p.BRXB00, z.XB0000) AS BRXB00,
       coalesce(p.BRCSRQ, z.CSRQ00) AS BRCSRQ, p.BRMZ00, p.BRHYZK, p.BRDH00, p.TYDWMC, p.BRJTDZ,
       p.BRLXXM, p.BRLXDZ, p.BRBLH0, coalesce(z.MRN000, p.MRN000) AS MRN000, p.BRZJLX, p.BRZJBH, p.BRZY00,
       t.YJJ000, t.FYZE00, t.YJJ000 - t.FYZE00 AS ZYE000
  FROM ZY_BRXXB0 z
  LEFT JOIN BM_BRXXB0 p ON p.BRID00 = z.BRID00
 CROSS JOIN LATERAL (SELECT coalesce((SELECT sum(JFJE00) FROM ZY_BRJFB0 j WHERE j.ZYID00 = z.ZYID00), 0) AS YJJ000,
                            coalesce((SELECT sum(HJJE00) FROM ZY_BRFY00 f WHERE f.ZYID00 = z.ZYID00), 0) AS FYZE00) t;

-- Payments of an admission. JFBZ00: '0' paid, '1' refunded, '2' voided.
CREATE VIEW VW_ZY_BRJFB0_DGXXB0 AS
SELECT j.ZYID00, coalesce(to_jsonb(j)->>'djh000', j.JFID00::text) AS DJH000, j.JFJE00, j.JFBZ00,
       e.ZWXM00 AS CZYXM0, j.JFRQ00, j.JFSJ00, concat(j.JFRQ00, ' ', j.JFSJ00) AS JFRQSJ,
       NULL::varchar(20) AS JZYXM0, NULL::varchar(8) AS JZRQ00, j.JKBID0
  FROM ZY_BRJFB0 j
  LEFT JOIN BM_YGBM00 e ON e.YGBH00 = j.JFCZY0;

-- Outpatient payments of a patient, read from whatever columns the payment table has
-- (JFBZ00 as for inpatients).
DO $$
BEGIN
    IF to_regclass('sf_brjfb0') IS NOT NULL THEN
        EXECUTE $v$
CREATE VIEW VW_SF_BRJFB0_DGXXBA AS
SELECT (r->>'brid00')::bigint AS BRID00,
       coalesce(r->>'djh000', r->>'jfid00') AS DJH000,
       (r->>'jfje00')::numeric(12,2) AS JFJE00,
       (r->>'jfbz00')::char(1) AS JFBZ00,
       e.ZWXM00 AS CZYXM0,
       concat(r->>'jfrq00', ' ', r->>'jfsj00') AS JFRQSJ,
       z.ZWXM00 AS JZYXM0,
       (r->>'jzrq00')::varchar(8) AS JZRQ00,
       (r->>'jkbid0') AS JKBID0
  FROM SF_BRJFB0 t
 CROSS JOIN LATERAL to_jsonb(t) r
  LEFT JOIN BM_YGBM00 e ON e.YGBH00::text = coalesce(r->>'jfczy0', r->>'czy000', r->>'sfy000')
  LEFT JOIN BM_YGBM00 z ON z.YGBH00::text = coalesce(r->>'jzy000', r->>'jzczy0')$v$;
    ELSE
        EXECUTE $v$
CREATE VIEW VW_SF_BRJFB0_DGXXBA AS
SELECT NULL::bigint AS BRID00, NULL::text AS DJH000, NULL::numeric(12,2) AS JFJE00, NULL::char(1) AS JFBZ00,
       NULL::varchar(20) AS CZYXM0, NULL::text AS JFRQSJ, NULL::varchar(20) AS JZYXM0,
       NULL::varchar(8) AS JZRQ00, NULL::text AS JKBID0
 WHERE false$v$;
    END IF;
END $$;

-- Outpatient charge lines with their voucher. The offset voucher of a line: the voucher an
-- offsetting line takes back, else the voucher that offset this line's voucher (0 is none).
CREATE VIEW VW_SF_BRFYAD_FYMX00 AS
SELECT f.MZH000, m.CZRQ00, m.DJH000, m.XMMC00, fb.FBMC00, m.HJJE00, e.ZWXM00 AS CZYXM0,
       concat(f.CZRQ00, ' ', f.CZSJ00) AS CZRQSJ, NULL::text AS JZRQSJ,
       coalesce(nullif(m.CXDJH0, 0), nullif(f.CXDJH0, 0)) AS CXDJH0
  FROM SF_BRFY00 f
  JOIN SF_FYMX00 m ON m.DJH000 = f.DJH000
  LEFT JOIN BM_BRFBB0 fb ON fb.FBBH00 = f.FBBH00
  LEFT JOIN BM_YGBM00 e ON e.YGBH00 = f.SFY000;

-- Outpatient prescription lines by registration number. CXBZ00 'Z' is an ordinary
-- prescription; the pharmacy's return marks keep their own letters.
CREATE VIEW VW_SF_MZCF00_LS0000 AS
SELECT g.GHH000, coalesce(nullif(trim(to_jsonb(c)->>'cxbz00'), ''), 'Z')::varchar(1) AS CXBZ00,
       c.CFLSH0, l.CFID00, l.YPMC00, l.YPGG00, l.YPZSL0, l.CFDW00, l.LSDJ00,
       ys.ZWXM00 AS YSXM00, sr.ZWXM00 AS SRRXM0, concat(c.SRRQ00, ' ', c.SRSJ00) AS SRRQSJ,
       fy.ZWXM00 AS FYRXM0, NULL::varchar(20) AS LYRXM0, yf.BMMC00, c.FYRQ00 AS FYRQSJ,
       c.YSGZH0, c.SRRQ00, c.FYRQ00, g.XM0000 AS BRXM00
  FROM SF_BRXXB0 g
  JOIN YF_MZCF00 c ON c.GHID00 = g.GHID00
  JOIN YF_MZCFMX l ON l.CFLSH0 = c.CFLSH0
  LEFT JOIN BM_YGBM00 ys ON ys.YGBH00 = c.YSGZH0
  LEFT JOIN BM_YGBM00 sr ON sr.YGBH00::text = to_jsonb(c)->>'srry00'
  LEFT JOIN BM_YGBM00 fy ON fy.YGBH00::text = to_jsonb(c)->>'fyry00'
  LEFT JOIN BM_BMBM00 yf ON yf.BMBH00 = c.YFBMBH;

-- Medical-technology orders with the names of the people and the executing department.
CREATE VIEW VW_BQ_YJYZ00_CDQYZ0 AS
SELECT o.YZID00, o.ZYID00, o.YJBZ00, o.ZLXMJC, o.MCSL00, o.DW0000, kz.ZWXM00 AS KZYSXM, lr.ZWXM00 AS LRRXM0,
       hd.ZWXM00 AS HDRXM0, concat(o.LRRQ00, ' ', o.LRSJ00) AS LRRQSJ, concat(o.QYRQ00, ' ', o.QYSJ00) AS QYRQSJ,
       zx.BMMC00 AS ZXKSMC, tz.ZWXM00 AS TZYSXM, tr.ZWXM00 AS TZRXM0,
       CASE WHEN o.TZRQ00 IS NOT NULL THEN concat(o.TZRQ00, ' ', o.TZSJ00) END AS TZRQSJ, o.CLBZ00, o.YZZT00
  FROM BQ_YJYZ00 o
  LEFT JOIN BM_YGBM00 kz ON kz.YGBH00 = o.KZYS00
  LEFT JOIN BM_YGBM00 lr ON lr.YGBH00 = o.LRR000
  LEFT JOIN BM_YGBM00 hd ON hd.YGBH00 = o.HDR000
  LEFT JOIN BM_YGBM00 tz ON tz.YGBH00 = o.TZYS00
  LEFT JOIN BM_YGBM00 tr ON tr.YGBH00 = o.TZR000
  LEFT JOIN BM_BMBM00 zx ON zx.BMBH00 = o.ZXKS00;

-- Inpatient charge lines with their voucher and the ordering and executing doctors.
CREATE VIEW VW_ZY_BRJZMX_JHKD01 AS
SELECT f.ZYID00, m.DJH000, m.XMXH00, m.XMMC00, m.HJJE00, kd.ZWXM00 AS KDZWXM, NULL::varchar(20) AS CZYXM0,
       m.CZRQ00, concat(f.CZRQ00, ' ', f.CZSJ00) AS CZRQSJ, NULL::varchar(20) AS JZYXM0, NULL::text AS JZRQSJ,
       zx.ZWXM00 AS ZXZWXM,
       CASE WHEN nullif(m.ZXRQ00, '') IS NOT NULL THEN concat(m.ZXRQ00, ' ', m.ZXSJ00) END AS ZXRQSJ
  FROM ZY_BRFY00 f
  JOIN ZY_FYMX00 m ON m.DJH000 = f.DJH000
  LEFT JOIN BM_YGBM00 kd ON kd.YGBH00 = m.KDYS00
  LEFT JOIN BM_YGBM00 zx ON zx.YGBH00 = m.ZXYS00;

-- Drug orders with the names of the people.
CREATE VIEW VW_BQ_YPYZ00_CDQY22 AS
SELECT o.YZID00, o.YZMXID, o.ZYID00, o.CLBZ00, o.YZZT00, o.YZNR00, o.YZNR01, o.YPMC00, o.YPGG00, o.LYL000,
       o.ZYFYDW, o.PCMC00, o.YPYFMC, o.YZMXSM, concat(o.ZQS000, o.ZQDW00) AS ZQSDW0, o.ZQCYTS, o.XMYFMC,
       concat(o.LRRQ00, ' ', o.LRSJ00) AS LRRQSJ, kz.ZWXM00, o.ZXRQ00, tz.ZWXM00 AS TZYSXM, tr.ZWXM00 AS TZRXM0,
       CASE WHEN o.TZRQ00 IS NOT NULL THEN concat(o.TZRQ00, ' ', o.TZSJ00) END AS TZRQSJ, o.PSMC00,
       o.KZYS00, o.LRRQ00, o.QYRQ00, o.YYZF00, lr.ZWXM00 AS LRRXM0, hd.ZWXM00 AS HDRXM0, o.TZRQ00,
       (SELECT z.ZYH000 FROM ZY_BRXXB0 z WHERE z.ZYID00 = o.ZYID00) AS ZYH000
  FROM BQ_YPYZ00 o
  LEFT JOIN BM_YGBM00 kz ON kz.YGBH00 = o.KZYS00
  LEFT JOIN BM_YGBM00 tz ON tz.YGBH00 = o.TZYS00
  LEFT JOIN BM_YGBM00 tr ON tr.YGBH00 = o.TZR000
  LEFT JOIN BM_YGBM00 lr ON lr.YGBH00 = o.LRR000
  LEFT JOIN BM_YGBM00 hd ON hd.YGBH00 = o.HDR000;

-- Inpatient prescription lines. CXBZ00 'Z' is an ordinary prescription; CFXZ00 the drug's
-- special class ('1' toxic, '2' narcotic, '3' psychotropic).
CREATE VIEW VW_YF_ZYCFH0_LSMZCF AS
SELECT c.ZYID00, coalesce(nullif(trim(c.CXBZ00), ''), 'Z')::varchar(1) AS CXBZ00, c.CFLSH0, l.CFID00,
       l.YPMC00, l.YPGG00, l.YPZSL0, l.CFDW00, l.LSDJ00, ys.ZWXM00 AS YSXM00,
       concat(c.SRRQ00, ' ', c.SRSJ00) AS SRRQSJ,
       CASE WHEN c.JZRQ00 IS NOT NULL THEN concat(c.JZRQ00, ' ', c.JZSJ00) END AS JZRQSJ, c.CFZT00,
       CASE to_jsonb(d)->>'tssx00' WHEN '4' THEN '1' WHEN '1' THEN '2' WHEN '2' THEN '3' WHEN '3' THEN '3' END::char(1) AS CFXZ00,
       c.ZYH000, c.YSGZH0, c.SRRQ00, c.FYRQ00, c.BRXM00, sr.ZWXM00 AS CZYXM0, fy.ZWXM00 AS FYRXM0,
       ly.ZWXM00 AS LYRXM0, yf.BMMC00
  FROM YF_ZYCF00 c
  JOIN YF_ZYCFMX l ON l.CFLSH0 = c.CFLSH0
  LEFT JOIN BM_YD0000 d ON d.YPNM00 = l.YPNM00
  LEFT JOIN BM_YGBM00 ys ON ys.YGBH00 = c.YSGZH0
  LEFT JOIN BM_YGBM00 sr ON sr.YGBH00 = c.SRRY00
  LEFT JOIN BM_YGBM00 fy ON fy.YGBH00 = c.FYRY00
  LEFT JOIN BM_YGBM00 ly ON ly.YGBH00 = c.LYRY00
  LEFT JOIN BM_BMBM00 yf ON yf.BMBH00 = c.YFBMBH;

-- Drugs charged to inpatients by day of dispensing, for a patient's drug summary over all his
-- admissions. ZFBL00 is the part the patient pays himself by fee category.
CREATE VIEW VW_ZH_ZYBRYPXX AS
SELECT m.CZRQ00 AS FYRQ00, z.BRID00, z.ZYID00, m.XMBH00 AS YPNM00, d.YPBM00,
       CASE d.LBBH00 WHEN '0' THEN '西药' WHEN '1' THEN '中成药' WHEN '2' THEN '中草药' END::varchar(10) AS YPLBMC,
       m.XMMC00 AS YPMC00, m.XMGG00 AS YPGG00, m.XMDW00 AS YPDW00, m.XMDJ00 AS LSJ000,
       CASE z.FBBH00 WHEN '01' THEN 1.00 WHEN '05' THEN 0.10 ELSE 0.20 END::numeric(4,2) AS ZFBL00,
       m.XMSL00 AS YPZSL0, m.HJJE00 AS YPJE00
  FROM ZY_BRXXB0 z
  JOIN ZY_BRFY00 f ON f.ZYID00 = z.ZYID00
  JOIN ZY_FYMX00 m ON m.DJH000 = f.DJH000 AND m.XMLB00 = '1'
  LEFT JOIN BM_YD0000 d ON d.YPNM00 = m.XMBH00;

-- Outpatient clinics (and the other departments, told apart by BMXZ00).
CREATE VIEW VW_BM_BMBH00_MZKS00 AS
SELECT BMBH00, BH0000, FLAG00, BMMC00, lower(PYSM00) AS PYSM00, lower(WBSM00) AS WBSM00, BMXZ00,
       NULL::char(1) AS FYBZ00, NULL::char(1) AS SYCW00, NULL::char(1) AS YJXX00, NULL::char(1) AS CKXX00,
       NULL::char(1) AS JZXX00, CZBZ00
  FROM BM_BMBM00;

-- Registrations with the names of their category, fee category, people and the first
-- diagnosis of the visit.
CREATE VIEW VW_SF_BRXXB0_MZGHAA AS
SELECT g.GHID00, g.BRBLH0, g.GHH000, g.GHLB00, lb.LBMC00, g.BRID00, g.SFCZ00, g.XM0000, g.XB0000, g.CSRQ00,
       g.FBBH00, fb.FBMC00, g.YBLB00 AS LBBH00,
       CASE WHEN g.YBZXLB IS NULL THEN '自费' ELSE '医保' END::varchar(10) AS JFLBMC, g.YBZXLB AS GFZH00,
       g.GHRQ00, g.GHSJ00, concat(g.GHRQ00, '  ', g.GHSJ00) AS GHRQSJ, g.GHY000, gy.ZWXM00 AS GHYXM0,
       g.GHKS00, g.JZRQ00, g.JZSJ00, g.JZKS00, g.JZYS00, ys.ZWXM00 AS JZYSXM, g.THRQ00, g.THSJ00,
       CASE WHEN g.THRQ00 IS NOT NULL THEN concat(g.THRQ00, ' ', g.THSJ00) END AS THRQSJ,
       CASE WHEN g.THBZ00 = '1' THEN g.GHY000 END AS THY000, CASE WHEN g.THBZ00 = '1' THEN gy.ZWXM00 END AS THYXM0,
       NULL::varchar(20) AS PJH000, NULL::varchar(40) AS SFYY00, g.THBZ00,
       (SELECT d.ZDMC00 FROM YS_BRZDXX d WHERE d.GHID00 = g.GHID00 ORDER BY d.ZDXH00 LIMIT 1) AS BRZD00,
       p.BRJTDZ
  FROM SF_BRXXB0 g
  LEFT JOIN BM_GHLBB0 lb ON lb.LBBH00 = g.GHLB00
  LEFT JOIN BM_BRFBB0 fb ON fb.FBBH00 = g.FBBH00
  LEFT JOIN BM_YGBM00 gy ON gy.YGBH00 = g.GHY000
  LEFT JOIN BM_YGBM00 ys ON ys.YGBH00 = g.JZYS00
  LEFT JOIN BM_BRXXB0 p ON p.BRID00 = g.BRID00;

-- The registration-fee ledger: a registration books its category's fee on its day, a
-- cancellation takes it back on the day of cancelling.
CREATE VIEW VW_SF_GHLSXX AS
SELECT '挂号'::varchar(10) AS BZ0000, 1 AS GHCS00, coalesce(lb.GHF000, 0) AS GHF000, g.GHRQ00 AS CZRQ00,
       g.GHKS00, g.GHID00
  FROM SF_BRXXB0 g LEFT JOIN BM_GHLBB0 lb ON lb.LBBH00 = g.GHLB00
UNION ALL
SELECT '退号'::varchar(10), -1, -coalesce(lb.GHF000, 0), g.THRQ00, g.GHKS00, g.GHID00
  FROM SF_BRXXB0 g LEFT JOIN BM_GHLBB0 lb ON lb.LBBH00 = g.GHLB00
 WHERE g.THBZ00 = '1' AND g.THRQ00 IS NOT NULL;

-- Registrations by clinic for the registration chart; cancelled ones are not counted.
CREATE VIEW VW_MZ_GHKS00_GHXX00 AS
SELECT g.GHID00, g.GHKS00, k.BMMC00 AS GHKSMC, g.GHRQ00, g.GHSJ00
  FROM SF_BRXXB0 g
  LEFT JOIN BM_BMBM00 k ON k.BMBH00 = g.GHKS00
 WHERE g.THBZ00 IS DISTINCT FROM '1';
