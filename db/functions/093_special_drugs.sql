-- Drug rankings over the charged prescription lines: the lines themselves (VW_ZH_QYYPXXST), the
-- insurance centres of the fee categories, a doctor's order samples of one drug, and the
-- special-drug ranking.

-- The insurance centres with the fee category they belong to. FBBH00 is the category's number,
-- as the pick lists' filter "FBBH00=" compares it.
CREATE VIEW VW_ZH_YBZXLB AS
SELECT z.YBMC00, z.YBZXLB, f.FBMC00,
       CASE WHEN z.FBBH00 ~ '^[0-9]+$' THEN z.FBBH00::integer END AS FBBH00
  FROM BM_YBZX00 z
  JOIN BM_BRFBB0 f ON f.FBBH00 = z.FBBH00;

-- A drug with the names the rankings show: class, dosage form, pharmacology, supplier and
-- maker; the generic name is the trade name when the drug has none. Prices per stock unit.
-- Each name is looked up by its key (at most one row), so a statement that reads no name
-- plans no lookup: the ranking views join this once per charged line.
CREATE VIEW VW_ZH_YPMCXX AS
SELECT d.YPNM00, d.YPBM00, d.YPMC00, coalesce(nullif(trim(d.YPTYM0), ''), d.YPMC00)::varchar(60) AS YPTYM0,
       d.YPGG00, d.KCDW00, d.DDD000, d.YPMLBZ, d.LBBH00,
       (SELECT c.LBMC00 FROM BM_YPLB00 c WHERE c.LBBH00 = d.LBBH00) AS LBMC00, d.JXBH00,
       (SELECT j.JXMC00 FROM BM_YPJX00 j WHERE j.LBBH00 = d.LBBH00 AND j.JXBH00 = d.JXBH00) AS JXMC00, d.YLBH00,
       (SELECT y.YLMC00 FROM BM_YPYL00 y WHERE y.LBBH00 = d.LBBH00 AND y.YLBH00 = d.YLBH00) AS YLMC00,
       (SELECT g.GHDWMC FROM BM_YPGHDW g WHERE g.GHDWNM = d.GHDWNM) AS GHDWMC,
       (SELECT s.SCCJZW FROM BM_YPSCCJ s WHERE s.SCCJBH = d.SCCJBH) AS SCCJZW,
       d.LSJ000 AS LSDJKC, d.JJ0000 AS GJDJKC, d.KSSJB0, d.ZDJKDJ, d.TSSX00
  FROM BM_YD0000 d;

-- One row per charged prescription line: outpatient prescriptions (MZZYBZ 0), inpatient
-- prescriptions and the drug requests of inpatient orders (MZZYBZ 1), with the drug's names.
-- Void and uncharged prescriptions and requests not billed yet are left out; returns are
-- charged lines with negative quantities. The hospital is the campus of the ordering
-- department. Quantities are in the drug's stock unit (the pharmacies charge in it); the
-- purchase amount is the quantity at the drug's purchase price. CFLSH0 is the prescription,
-- for requests the issue they went out on; BRXM00 the patient and YFSM00 the usage as written
-- (put together here, outside the branches, so that a ranking that does not read it pays nothing).
CREATE VIEW VW_ZH_QYYPXXST AS
SELECT d.*, l.MZZYBZ, l.CFLSH0, l.YSGZH0, l.KSBH00, k.YYID00, l.JZRQ00, l.FYRQ00,
       l.KCDWSL, l.LSJE00, round(l.KCDWSL * coalesce(d.GJDJKC, 0), 2) AS GJJE00, l.BRXM00,
       concat_ws(' ', trim_scale(l.CSL000) || l.JLDW00, l.PCMC00, l.YPYFMC) AS YFSM00
  FROM (SELECT 0 AS MZZYBZ, b.CFLSH0, b.YSGZH0, b.GHKS00 AS KSBH00, b.JZRQ00, b.FYRQ00, a.YPNM00,
               a.YPZSL0 AS KCDWSL, coalesce(a.YPJE00, round(a.LSDJ00 * a.YPZSL0, 2)) AS LSJE00, b.XM0000 AS BRXM00,
               a.CSL000, a.JLDW00, a.PCMC00, a.YPYFMC
          FROM YF_MZCFMX a
          JOIN YF_MZCF00 b ON b.CFLSH0 = a.CFLSH0
         WHERE b.JZRQ00 IS NOT NULL AND b.CFZT00 NOT IN ('0', '9')
        UNION ALL
        SELECT 1, b.CFLSH0, b.YSGZH0, b.DQKS00, b.JZRQ00, b.FYRQ00, a.YPNM00,
               a.YPZSL0, coalesce(a.YPJE00, round(a.LSDJ00 * a.YPZSL0, 2)), b.BRXM00,
               a.CSL000, a.JLDW00, a.PCMC00, a.YPYFMC
          FROM YF_ZYCFMX a
          JOIN YF_ZYCF00 b ON b.CFLSH0 = a.CFLSH0
         WHERE b.JZRQ00 IS NOT NULL AND b.CFZT00 NOT IN ('0', '9')
        UNION ALL
        SELECT 1, a.CKDH00, a.YSGZH0, a.DQKS00, a.JZRQ00, a.FYRQ00, a.YPNM00,
               a.YPZSL0, round(a.LSDJ00 * a.YPZSL0, 2), a.BRXM00,
               a.CSL000, a.JLDW00, a.PCMC00, a.YPYFMC
          FROM YF_YZYPSQ a
         WHERE a.QLZT00 = '2' AND a.JZRQ00 IS NOT NULL) l
  JOIN VW_ZH_YPMCXX d ON d.YPNM00 = l.YPNM00
  JOIN BM_BMBM00 k ON k.BMBH00 = l.KSBH00;

-- A doctor's order samples of one drug: the lines charged from p_start to p_stop ("YYYYMMDD")
-- in the hospitals p_hospitals ("100001" or "100001,100002"; quotes around it are ignored) of
-- the kind p_kind (0 outpatient, 1 inpatient), oldest first (then by prescription and line),
-- each as patient "(" date ") " quantity, unit and usage, joined by "；"; at most 840
-- characters, NULL without lines. The lines of VW_ZH_QYYPXXST, read from the tables of the
-- kind by the doctor's and the drug's keys.
-- VOLATILE: a caller's lateral subquery that slices the text is then kept as one call per row
-- instead of being folded into every slice, each calling it again.
CREATE FUNCTION SF_ZH_MZZYYZSJCQ(p_start text, p_stop text, p_hospitals text, p_kind integer, p_ypnm00 integer,
                                 p_ysgzh0 integer)
RETURNS text
LANGUAGE plpgsql VOLATILE SET search_path FROM CURRENT AS $$
DECLARE
    hospitals text[] := ARRAY(SELECT trim(h) FROM unnest(string_to_array(replace(p_hospitals, '''', ''), ',')) h);
    unit text;
BEGIN
    SELECT d.KCDW00 INTO unit FROM BM_YD0000 d WHERE d.YPNM00 = p_ypnm00;
    IF NOT FOUND THEN
        RETURN NULL;
    END IF;
    -- 120 lines fill the 840 characters whatever their length.
    IF p_kind = 0 THEN
        RETURN (SELECT left(string_agg(s.t, '；' ORDER BY s.JZRQ00, s.CFLSH0, s.n), 840)
                  FROM (SELECT concat_ws(' ', concat(b.XM0000, '(', b.JZRQ00, ')'), trim_scale(a.YPZSL0) || unit,
                                         nullif(concat_ws(' ', trim_scale(a.CSL000) || a.JLDW00, a.PCMC00, a.YPYFMC), ''))
                                   AS t, b.JZRQ00, b.CFLSH0, a.CFID00 AS n
                          FROM YF_MZCF00 b
                          JOIN YF_MZCFMX a ON a.CFLSH0 = b.CFLSH0
                          JOIN BM_BMBM00 k ON k.BMBH00 = b.GHKS00
                         WHERE b.YSGZH0 = p_ysgzh0 AND b.JZRQ00 BETWEEN p_start AND p_stop
                           AND b.CFZT00 NOT IN ('0', '9') AND a.YPNM00 = p_ypnm00
                           AND k.YYID00::text = ANY (hospitals)
                         ORDER BY b.JZRQ00, b.CFLSH0, a.CFID00
                         LIMIT 120) s);
    ELSIF p_kind = 1 THEN
        RETURN (SELECT left(string_agg(s.t, '；' ORDER BY s.JZRQ00, s.CFLSH0, s.n), 840)
                  FROM (SELECT concat_ws(' ', concat(l.BRXM00, '(', l.JZRQ00, ')'), trim_scale(l.YPZSL0) || unit,
                                         nullif(concat_ws(' ', trim_scale(l.CSL000) || l.JLDW00, l.PCMC00, l.YPYFMC), ''))
                                   AS t, l.JZRQ00, l.CFLSH0, l.n
                          FROM (SELECT b.BRXM00, b.JZRQ00, b.CFLSH0, a.CFID00 AS n, b.DQKS00, a.YPZSL0, a.CSL000,
                                       a.JLDW00, a.PCMC00, a.YPYFMC
                                  FROM YF_ZYCF00 b
                                  JOIN YF_ZYCFMX a ON a.CFLSH0 = b.CFLSH0
                                 WHERE b.YSGZH0 = p_ysgzh0 AND b.JZRQ00 BETWEEN p_start AND p_stop
                                   AND b.CFZT00 NOT IN ('0', '9') AND a.YPNM00 = p_ypnm00
                                UNION ALL
                                SELECT a.BRXM00, a.JZRQ00, a.CKDH00, a.YPQLPC, a.DQKS00, a.YPZSL0, a.CSL000,
                                       a.JLDW00, a.PCMC00, a.YPYFMC
                                  FROM YF_YZYPSQ a
                                 WHERE a.YSGZH0 = p_ysgzh0 AND a.JZRQ00 BETWEEN p_start AND p_stop
                                   AND a.QLZT00 = '2' AND a.YPNM00 = p_ypnm00) l
                          JOIN BM_BMBM00 k ON k.BMBH00 = l.DQKS00
                         WHERE k.YYID00::text = ANY (hospitals)
                         ORDER BY l.JZRQ00, l.CFLSH0, l.n
                         LIMIT 120) s);
    END IF;
    RETURN NULL;
END $$;

-- The special-drug ranking (SP_ZH_TSYPXLCX): the daily ranking of the session's "SUMSR" range
-- over every hospital, kept to the drugs with a special attribute, the attribute V_SXBH00 and
-- the insurance centre V_YBZXLB ("-1" all) narrowing it further.
CREATE FUNCTION SP_ZH_TSYPXLCX(V_FLAG00 text, V_GHORJZ numeric, V_YFBMBH numeric, V_KDKS00 numeric, V_KDYS00 numeric,
                               V_YPNM00 numeric, V_YPZSL0 numeric, V_YSPX00 text, V_YPZJE0 numeric, V_SFZBYP text,
                               V_FBBH00 integer, V_LBBH00 text, V_YLBH00 text, V_EJYL00 text, V_JXBH00 text,
                               V_MZZY00 text, V_YPLSJ0 numeric, V_SXBH00 text, V_YBZXLB text)
RETURNS integer
LANGUAGE plpgsql SET search_path FROM CURRENT AS $$
DECLARE
    r record := ZH_YPXS_RANGE(V_FLAG00);
BEGIN
    RETURN ZH_YPXS_WRITE(V_FLAG00, ARRAY(
        SELECT c FROM ZH_YPXS_CORE(r.startd, r.stopda, V_GHORJZ::integer, V_YFBMBH::integer, '0',
                                   V_KDKS00::integer, V_KDYS00::integer, V_YPNM00::integer, V_YSPX00, V_SFZBYP,
                                   V_FBBH00, V_LBBH00, V_YLBH00, V_EJYL00, V_JXBH00, V_MZZY00, 0,
                                   V_SXBH00, V_YBZXLB) c
          JOIN BM_YD0000 d ON d.YPNM00 = c.YPNM00
         WHERE coalesce(d.TSSX00, '0') <> '0'),
        V_YPZSL0, V_YPZJE0, V_YPLSJ0);
END $$;
