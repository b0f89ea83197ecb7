-- *** Finance: the hub's registration categories, the charge-item analysis, the charge lines
-- with their offsets, the payments with their receipts, and the receipt books ***

-- The registration categories of the hub's outpatient fee analysis, in the positions of
-- SP_ZH_MZXXCX: "合计" first (FLAG00 '0'), the valid categories by number, as many as the
-- procedure counts apart (24), then "其它" (FLAG00 '2'). Read with LBBH00 >= 0 ordered by FLAG00,
-- LBBH00.
CREATE VIEW VW_ZH_MZGHHJ AS
SELECT 0 AS LBBH00, '合计'::varchar(20) AS LBMC00, '0'::char(1) AS FLAG00
UNION ALL
SELECT c.LBBH00, c.LBMC00, '1'
  FROM (SELECT LBBH00, LBMC00 FROM BM_GHLBB0 WHERE SFYX00 = 'Y' AND LBBH00 >= 0 ORDER BY LBBH00 LIMIT 24) c
UNION ALL
SELECT 9999, '其它', '2';

-- Charge-item analysis. Reads the session's parameter row "SUMSR" (the booking dates), deletes
-- the rows of trim(V_FLAG00) and writes one row per total line under V_FLAG00: TEMP01 the id,
-- TEMP02 the name, TEMP03 the note, TEMP04 the unit, TEMP05 the current price, TEMP06 the
-- amount. The charge-item lines (XMLB00 '0') of the vouchers booked in the range count:
--   V_SFXMBZ '0' by charge item, '1' by its accounting item (HSXMID; no unit or price);
--   V_SFXMID > 0 only that item; V_HSXMID > 0 only the items of that accounting item;
--   V_DJ0000 > 0 only items priced at least that much, and those without a price;
--   V_FBBH00 > 0 only vouchers of that fee category;
--   V_SFZJE0 > 0 only total lines of at least that amount;
--   V_MZZY00 '0' outpatient lines, '1' inpatient lines, 'Z' and 'X' both.
CREATE FUNCTION SP_ZH_SFXMCX(V_FLAG00 text, V_SFXMID numeric, V_DJ0000 numeric, V_SFXMBZ text,
                             V_SFZJE0 numeric, V_FBBH00 integer, V_HSXMID integer, V_MZZY00 text)
RETURNS void
LANGUAGE plpgsql SET jit = off
-- Plans for the values given: a filter left at "all" then costs nothing, and a session that runs
-- the analysis again and again never falls back to a generic plan, which aggregates the charge
-- lines once per charge item.
SET plan_cache_mode = force_custom_plan AS $$
DECLARE
    flag text := trim(V_FLAG00);
    kind text := upper(coalesce(trim(V_MZZY00), ''));
    by_item boolean := coalesce(trim(V_SFXMBZ), '1') = '0';
    p record;
BEGIN
    IF coalesce(flag, '') = '' THEN
        RAISE EXCEPTION '统计标志不能为空';
    END IF;
    IF kind NOT IN ('Z', 'X', '0', '1') THEN
        RAISE EXCEPTION '门诊住院标志无效：“%”', V_MZZY00;
    END IF;
    p := ZH_SR_SUMSR();
    DELETE FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = flag;

    WITH items AS (
        SELECT i.SFXMID, i.XMMC00, i.BZ0000, i.DW0000, i.SFJE00, i.HSXMID
          FROM BM_YYSFXM i
         WHERE (coalesce(V_SFXMID, 0) = 0 OR i.SFXMID = V_SFXMID)
           AND (coalesce(V_HSXMID, 0) = 0 OR i.HSXMID = V_HSXMID)
           AND (coalesce(V_DJ0000, 0) <= 0 OR coalesce(i.SFJE00, 0) = 0 OR i.SFJE00 >= V_DJ0000)),
    lines AS (
        SELECT f.XMBH00, sum(f.HJJE00) AS je
          FROM SF_BRFY00 b JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000
         WHERE kind <> '1' AND b.CZRQ00 BETWEEN p.ksrq AND p.jsrq AND f.XMLB00 = '0'
           AND (coalesce(V_FBBH00, 0) = 0 OR CASE WHEN b.FBBH00 ~ '^[0-9]+$' THEN b.FBBH00::integer END = V_FBBH00)
         GROUP BY f.XMBH00
        UNION ALL
        SELECT f.XMBH00, sum(f.HJJE00)
          FROM ZY_BRFY00 b JOIN ZY_FYMX00 f ON f.DJH000 = b.DJH000
          JOIN ZY_BRXXB0 z ON z.ZYID00 = b.ZYID00
         WHERE kind <> '0' AND b.CZRQ00 BETWEEN p.ksrq AND p.jsrq AND f.XMLB00 = '0'
           AND (coalesce(V_FBBH00, 0) = 0 OR CASE WHEN z.FBBH00 ~ '^[0-9]+$' THEN z.FBBH00::integer END = V_FBBH00)
         GROUP BY f.XMBH00),
    totals AS (
        SELECT CASE WHEN by_item THEN i.SFXMID ELSE coalesce(i.HSXMID, 0) END AS id, sum(l.je) AS je
          FROM lines l JOIN items i ON i.SFXMID = l.XMBH00
         GROUP BY 1)
    INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00, TEMP01, TEMP02, TEMP03, TEMP04, TEMP05, TEMP06)
    SELECT flag, t.id::text,
           CASE WHEN by_item THEN i.XMMC00 ELSE coalesce(h.HSXMMC, '其它') END,
           CASE WHEN by_item THEN i.BZ0000 ELSE h.HSXMBH END,
           CASE WHEN by_item THEN i.DW0000 END,
           CASE WHEN by_item THEN to_char(i.SFJE00, 'FM999999990.00') END,
           ZH_SR_TXT(t.je)
      FROM totals t
      LEFT JOIN BM_YYSFXM i ON by_item AND i.SFXMID = t.id
      LEFT JOIN bm_yyhsxm h ON NOT by_item AND h.HSXMID = t.id
     WHERE coalesce(V_SFZJE0, 0) <= 0 OR t.je >= V_SFZJE0;
END $$;

-- Outpatient and inpatient charge lines with their offsets, for the fee-offset list: the
-- voucher, patient, item and amount, the booking date, time and clerk, the ordering and
-- executing doctors and departments, the ward, the offset state, the voucher offset, the
-- approver and the reason.
CREATE VIEW VW_BM_YYFY00_MZZYCX AS
SELECT f.DJH000, b.XM0000, f.XMMC00, f.HJJE00, f.CZRQ00, b.CZSJ00, c.ZWXM00 AS CZYXM0,
       kd.ZWXM00 AS KDYSXM, yk.BMMC00 AS YSKSMC, kk.BMMC00 AS KDKSMC, zx.ZWXM00 AS ZXYSXM, zk.BMMC00 AS ZXKSMC,
       NULL::varchar(40) AS BQBMMC, f.CXBZ00, f.CXDJH0, f.CXPJR0, f.CXYY00, '门诊'::varchar(4) AS MZZYBZ,
       nullif(b.JSID00, 0) AS JZDH00, f.CZRQ00 AS ZXRQ00, f.KDKS00, kd.BMBH00 AS YSKS00, f.KDYS00,
       NULL::integer AS KDBQ00, f.ZXKS00, f.ZXYS00
  FROM SF_BRFY00 b
  JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000
  LEFT JOIN BM_YGBM00 c ON c.YGBH00 = b.SFY000
  LEFT JOIN BM_YGBM00 kd ON kd.YGBH00 = f.KDYS00
  LEFT JOIN BM_BMBM00 yk ON yk.BMBH00 = kd.BMBH00
  LEFT JOIN BM_BMBM00 kk ON kk.BMBH00 = f.KDKS00
  LEFT JOIN BM_YGBM00 zx ON zx.YGBH00 = f.ZXYS00
  LEFT JOIN BM_BMBM00 zk ON zk.BMBH00 = f.ZXKS00
UNION ALL
SELECT f.DJH000, z.XM0000, f.XMMC00, f.HJJE00, f.CZRQ00, b.CZSJ00, NULL,
       kd.ZWXM00, yk.BMMC00, kk.BMMC00, zx.ZWXM00, zk.BMMC00,
       bq.BMMC00, f.CXBZ00, f.CXDJH0, f.CXPJR0, f.CXYY00, '住院',
       nullif(b.JSID00, 0), f.CZRQ00, f.KDKS00, kd.BMBH00, f.KDYS00,
       z.DQBQ00, f.ZXKS00, f.ZXYS00
  FROM ZY_BRFY00 b
  JOIN ZY_FYMX00 f ON f.DJH000 = b.DJH000
  JOIN ZY_BRXXB0 z ON z.ZYID00 = b.ZYID00
  LEFT JOIN BM_YGBM00 kd ON kd.YGBH00 = f.KDYS00
  LEFT JOIN BM_BMBM00 yk ON yk.BMBH00 = kd.BMBH00
  LEFT JOIN BM_BMBM00 kk ON kk.BMBH00 = f.KDKS00
  LEFT JOIN BM_YGBM00 zx ON zx.YGBH00 = f.ZXYS00
  LEFT JOIN BM_BMBM00 zk ON zk.BMBH00 = f.ZXKS00
  LEFT JOIN BM_BMBM00 bq ON bq.BMBH00 = z.DQBQ00;

-- Receipt types in use.
CREATE VIEW VW_BM_PJLXB0 AS
SELECT PLBH00, PLMC00 FROM BM_PJLXB0 WHERE SFYX00 = 'Y';

-- Payments with their receipts, inpatient and (where the hospital keeps them) outpatient, for
-- the receipt audit. JFLBID '0' cash, '1'/'2' deposit; JFBZ00 '0' paid, '1' refunded, '2'
-- voided; JFCZY0 the cashier's number as text, which the audit matches by its beginning.
DO $$
DECLARE
    outpatient text := '';
BEGIN
    IF to_regclass('sf_brjfb0') IS NOT NULL THEN
        outpatient := $q$
UNION ALL
SELECT j.DJH000::varchar(20), j.BRID00, r.XM0000, NULL::varchar(20), r.BRBLH0,
       j.JFLBID::text, CASE WHEN j.JFLBID = 0 THEN '现金' ELSE '预交金' END, j.JFJE00,
       j.ZFFS00, m.ZFFSMC, j.ZPH000, j.ZPZH00, j.ZPKHYH, j.ZPLXR0,
       j.DJH000::varchar(20), j.PLBH00, t.PLMC00, j.JFRQ00, j.JFSJ00, j.JFCZY0::text, c.ZWXM00,
       NULL::numeric, j.JFBZ00, nullif(j.JKBID0, 0), nullif(j.JKBID0, 0), NULL::varchar(8), NULL::varchar(20), '门诊'
  FROM SF_BRJFB0 j
  LEFT JOIN SF_BRXXB0 r ON r.GHID00 = j.GHID00
  LEFT JOIN BM_ZFFS00 m ON m.ZFFS00 = j.ZFFS00
  LEFT JOIN BM_PJLXB0 t ON t.PLBH00 = j.PLBH00
  LEFT JOIN BM_YGBM00 c ON c.YGBH00 = j.JFCZY0$q$;
    END IF;
    EXECUTE $q$
CREATE VIEW VW_MZ_BRTFB0_MZZYTF AS
SELECT j.DJH000::varchar(20) AS DJH000, z.BRID00, z.XM0000 AS BRXM00, z.MRN000, z.ZYH000 AS BRBLH0,
       j.JFLBID::text AS JFLBID, CASE WHEN j.JFLBID = 0 THEN '现金' ELSE '预交金' END AS JFLBMC, j.JFJE00,
       j.ZFFS00, m.ZFFSMC, j.ZPH000, j.ZPZH00, j.ZPKHYH, j.ZPLXR0,
       j.DJH000::varchar(20) AS PJH000, j.PLBH00, t.PLMC00, j.JFRQ00, j.JFSJ00, j.JFCZY0::text AS JFCZY0,
       c.ZWXM00 AS CZYXM0, NULL::numeric AS BRYE00, j.JFBZ00, nullif(j.JKBID0, 0) AS JZDH00,
       nullif(j.JKBID0, 0) AS JKBID0, NULL::varchar(8) AS JZRQ00, NULL::varchar(20) AS JZYXM0,
       '住院'::varchar(4) AS MZZY00
  FROM ZY_BRJFB0 j
  JOIN ZY_BRXXB0 z ON z.ZYID00 = j.ZYID00
  LEFT JOIN BM_ZFFS00 m ON m.ZFFS00 = j.ZFFS00
  LEFT JOIN BM_PJLXB0 t ON t.PLBH00 = j.PLBH00
  LEFT JOIN BM_YGBM00 c ON c.YGBH00 = j.JFCZY0$q$ || outpatient;
END $$;

-- Cashiers and all employees, for the pick lists of the receipt-book issues.
CREATE VIEW VW_ZY_SFY000 AS
SELECT e.YGBH00, e.ZWXM00, e.XKH000, e.PYSM00, e.WBSM00, d.BMMC00
  FROM BM_YGBM00 e LEFT JOIN BM_BMBM00 d ON d.BMBH00 = e.BMBH00
 WHERE e.YGXZ00 LIKE '%3%' AND coalesce(e.CZBZ00, '1') <> '2';

CREATE VIEW VW_ZY_YGBM00 AS
SELECT e.YGBH00, e.ZWXM00, e.XKH000, e.PYSM00, e.WBSM00, d.BMMC00
  FROM BM_YGBM00 e LEFT JOIN BM_BMBM00 d ON d.BMBH00 = e.BMBH00
 WHERE coalesce(e.CZBZ00, '1') <> '2';

-- Receipt books with the names of their type, cashier and keeper; PJTZRQ NULL while in use.
CREATE VIEW VW_BM_PJLYQK AS
SELECT q.PJLYID, t.PLMC00 AS PJLXMC, q.PJQZMC, q.PJQSH0, q.PJZZH0, q.PJFFRQ, q.PJTZRQ,
       s.ZWXM00 AS SYRXM0, k.ZWXM00 AS CZYXM0, q.PJDQH0, q.PJSYR0, q.PJLXBM
  FROM BM_PJLYQK q
  LEFT JOIN BM_PJLXB0 t ON t.PLBH00 = q.PJLXBM
  LEFT JOIN BM_YGBM00 s ON s.YGBH00 = q.PJSYR0
  LEFT JOIN BM_YGBM00 k ON k.YGBH00 = q.CZY000;
