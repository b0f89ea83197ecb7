-- Drug consumption rankings: the daily ranking SP_ZH_YPXSCX, the monthly one SP_ZH_YPXSCX_YS
-- and their shared core, which the special-drug statistics reuse with their two extra filters.
-- The rankings count what was given out and charged: outpatient prescription lines by their
-- booking date (not the drugs patients brought, SFZBY0 'Y'), inpatient prescription lines, and
-- the wards' drug requests of inpatient orders once billed; void prescriptions do not count,
-- returns count with their negative quantities. One pass over each source for a range.

-- The drug pick list of the rankings: the drug master with the columns its cascading filter
-- names (second-level pharmacology as CYLLSH).
CREATE VIEW VW_ZH_YPSRF0 AS
SELECT d.YPMC00, d.YPNM00, d.YPGG00, d.KCDW00, d.PYSM00, d.YPBM00, d.WBSM00,
       d.LBBH00, d.YLBH00, d.EJYL00 AS CYLLSH, d.JXBH00
  FROM BM_YD0000 d
 WHERE coalesce(d.FLAG00, '1') = '1';

-- The insurance centres of the rural cooperative and of the employees' insurance, which the
-- "农合在职" choice (1, 2) keeps among the insured patients' lines.
CREATE FUNCTION ZH_YPXS_CENTRE(p_sfnhzz integer) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE p_sfnhzz WHEN 1 THEN '370202' WHEN 2 THEN '370201' END
$$;

-- The drug store's lock key ("YPDY"), see ZH_DAYSTORE_LOCK (063_finance.sql).
CREATE FUNCTION ZH_YPDAY_KEY() RETURNS bigint LANGUAGE sql IMMUTABLE AS $$ SELECT 1498432601::bigint $$;

-- Stores the closed days from p_first to p_last that ZH_YPDAY_DAY lacks: the drug lines booked
-- on them (JZRQ00) as the rankings count them over all patients, summed by day, source, drug,
-- doctor, department, pharmacy, fee category and insurance centre.
CREATE FUNCTION ZH_YPDAY_STORE(p_first text, p_last text) RETURNS void
LANGUAGE plpgsql SET jit = off SET search_path FROM CURRENT AS $$
DECLARE
    days text[] := ZH_DAYSTORE_MISSING('yp', p_first, ZH_DAYSTORE_CLOSED(p_first, p_last));
BEGIN
    IF cardinality(days) = 0 THEN
        RETURN;
    END IF;
    INSERT INTO ZH_YPDAY_SUM (JZRQ00, LY0000, YPNM00, YSGZH0, KSBH00, YFBMBH, FBBH00, YBZXLB, YPZSL0, YPJE00, HS0000)
    SELECT h.JZRQ00, '0', l.YPNM00, h.YSGZH0, h.GHKS00, h.YFBMBH, r.FBBH00, r.YBZXLB,
           sum(l.YPZSL0), sum(round(l.LSDJ00 * l.YPZSL0, 2)), count(*)
      FROM YF_MZCF00 h
      JOIN YF_MZCFMX l ON l.CFLSH0 = h.CFLSH0
      LEFT JOIN SF_BRXXB0 r ON r.GHID00 = h.GHID00
     WHERE h.JZRQ00 BETWEEN days[1] AND days[cardinality(days)] AND h.JZRQ00 = ANY (days)
       AND coalesce(h.CFZT00, '0') <> '9' AND l.SFZBY0 = 'N'
     GROUP BY 1, 2, 3, 4, 5, 6, 7, 8
    UNION ALL
    SELECT h.JZRQ00, '1', l.YPNM00, h.YSGZH0, h.DQKS00, h.YFBMBH, z.FBBH00, z.YBZXLB,
           sum(l.YPZSL0), sum(round(l.LSDJ00 * l.YPZSL0, 2)), count(*)
      FROM YF_ZYCF00 h
      JOIN YF_ZYCFMX l ON l.CFLSH0 = h.CFLSH0
      LEFT JOIN ZY_BRXXB0 z ON z.ZYID00 = h.ZYID00
     WHERE h.JZRQ00 BETWEEN days[1] AND days[cardinality(days)] AND h.JZRQ00 = ANY (days)
       AND coalesce(h.CFZT00, '0') <> '9' AND l.SFZBY0 = 'N'
     GROUP BY 1, 2, 3, 4, 5, 6, 7, 8
    UNION ALL
    SELECT a.JZRQ00, '2', a.YPNM00, a.YSGZH0, a.DQKS00, a.YFBMBH, z.FBBH00, z.YBZXLB,
           sum(a.YPZSL0), sum(round(a.LSDJ00 * a.YPZSL0, 2)), count(*)
      FROM YF_YZYPSQ a
      LEFT JOIN ZY_BRXXB0 z ON z.ZYID00 = a.ZYID00
     WHERE a.JZRQ00 BETWEEN days[1] AND days[cardinality(days)] AND a.JZRQ00 = ANY (days)
     GROUP BY 1, 2, 3, 4, 5, 6, 7, 8;
    INSERT INTO ZH_YPDAY_DOC (JZRQ00, LY0000, YPNM00, YSGZH0, KSBH00, YFBMBH, YPZSL0, YPJE00, HS0000)
    SELECT JZRQ00, LY0000, YPNM00, YSGZH0, KSBH00, YFBMBH, sum(YPZSL0), sum(YPJE00), sum(HS0000)
      FROM ZH_YPDAY_SUM WHERE JZRQ00 = ANY (days) GROUP BY 1, 2, 3, 4, 5, 6;
    INSERT INTO ZH_YPDAY_DRUG (JZRQ00, LY0000, YPNM00, YPZSL0, YPJE00, HS0000)
    SELECT JZRQ00, LY0000, YPNM00, sum(YPZSL0), sum(YPJE00), sum(HS0000)
      FROM ZH_YPDAY_DOC WHERE JZRQ00 = ANY (days) GROUP BY 1, 2, 3;
    INSERT INTO ZH_YPDAY_DAY (JZRQ00) SELECT unnest(days) ON CONFLICT DO NOTHING;
END $$;

-- One ranked row before its thresholds.
CREATE TYPE ZH_YPXS_ROW AS (YPNM00 integer, YPMC00 text, YPGG00 text, KCDW00 text, DQDJ00 numeric, YPZSL0 numeric,
                            YPJE00 numeric, GHID00 bigint, JJJE00 numeric);

-- The ranking of a range before its thresholds: one row per drug, and per registration
-- (p_ghorjz 0: outpatient lines only, by registration date) or per doctor (p_yspx00 '1'), or
-- one row per doctor with his fee income (p_yspx00 '2'): then YPGG00 holds the total income,
-- DQDJ00 the medical (non-drug) income, YPJE00 the drug income and YPZSL0 the drug share in
-- percent. Filters: 0, 'Z', '0' (second-level pharmacology), '0     ' (hospital) or '-1'
-- (attribute, insurance centre) for all; p_mzzy00 'Z' both, '0' outpatient, '1' inpatient,
-- 'X' neither; p_sfzbyp '1' bid drugs, '0' the others, '2' all.
CREATE FUNCTION ZH_YPXS_CORE(p_start text, p_stop text, p_ghorjz integer, p_yfbmbh integer, p_yyid00 text,
                             p_kdks00 integer, p_kdys00 integer, p_ypnm00 integer, p_yspx00 text, p_sfzbyp text,
                             p_fbbh00 integer, p_lbbh00 text, p_ylbh00 text, p_ejyl00 text, p_jxbh00 text,
                             p_mzzy00 text, p_sfnhzz integer, p_sxbh00 text DEFAULT '-1', p_ybzxlb text DEFAULT '-1')
RETURNS SETOF ZH_YPXS_ROW
LANGUAGE plpgsql STABLE SET search_path FROM CURRENT
-- Plans for the values given: a filter left at "all" then costs nothing.
SET plan_cache_mode = force_custom_plan AS $$
DECLARE
    v_hosp text := nullif(nullif(trim(coalesce(p_yyid00, '')), ''), '0');
    v_mz boolean := p_mzzy00 IN ('Z', '0');
    v_zy boolean := p_mzzy00 IN ('Z', '1') AND p_ghorjz <> 0;
    v_centre text := CASE WHEN coalesce(p_sfnhzz, 0) <> 0 THEN ZH_YPXS_CENTRE(p_sfnhzz) END;
    v_attr text := nullif(nullif(trim(coalesce(p_sxbh00, '-1')), '-1'), '');
    v_ybzx text := nullif(nullif(trim(coalesce(p_ybzxlb, '-1')), '-1'), '');
    -- Over all patients the closed days come from the day store (ZH_YPDAY_STORE stores them),
    -- the others from the lines; per registration every line is read (its day is the
    -- registration's).
    v_closed text := CASE WHEN p_ghorjz <> 0 THEN ZH_DAYSTORE_CLOSED(p_start, p_stop) END;
    v_after text := coalesce(v_closed, '');
    -- the narrowest stored rows the filters allow: 2 by drug, 1 by drug, doctor, department
    -- and pharmacy, 0 also by fee category and insurance centre
    v_level integer := CASE WHEN p_fbbh00 <> 0 OR v_centre IS NOT NULL OR v_ybzx IS NOT NULL THEN 0
                            WHEN p_yspx00 = '0' AND p_kdys00 = 0 AND p_kdks00 = 0 AND p_yfbmbh = 0 AND v_hosp IS NULL THEN 2
                            ELSE 1 END;
BEGIN
    IF p_yspx00 = '2' AND p_ghorjz <> 0 THEN
        -- The doctors' income from the fee lines of the range.
        RETURN QUERY
        WITH f AS (
            SELECT l.KDYS00 AS doctor, l.HJJE00 AS amount, l.XMLB00 = '1' AS drug
              FROM SF_FYMX00 l
              JOIN SF_BRFY00 v ON v.DJH000 = l.DJH000
              LEFT JOIN SF_BRXXB0 r ON r.GHID00 = v.MZID00
              LEFT JOIN BM_BMBM00 k ON k.BMBH00 = l.KDKS00
             WHERE v_mz AND l.CZRQ00 BETWEEN p_start AND p_stop AND l.KDYS00 IS NOT NULL
               AND (p_kdks00 = 0 OR l.KDKS00 = p_kdks00) AND (p_kdys00 = 0 OR l.KDYS00 = p_kdys00)
               AND (p_fbbh00 = 0 OR r.FBBH00 ~ '^[0-9]+$' AND r.FBBH00::integer = p_fbbh00)
               AND (v_centre IS NULL OR r.YBZXLB = v_centre) AND (v_ybzx IS NULL OR r.YBZXLB = v_ybzx)
               AND (v_hosp IS NULL OR trim(k.YYID00) = v_hosp)
            UNION ALL
            SELECT l.KDYS00, l.HJJE00, l.XMLB00 = '1'
              FROM ZY_FYMX00 l
              JOIN ZY_BRFY00 v ON v.DJH000 = l.DJH000
              LEFT JOIN ZY_BRXXB0 z ON z.ZYID00 = v.ZYID00
              LEFT JOIN BM_BMBM00 k ON k.BMBH00 = l.KDKS00
             WHERE v_zy AND l.CZRQ00 BETWEEN p_start AND p_stop AND l.KDYS00 IS NOT NULL
               AND (p_kdks00 = 0 OR l.KDKS00 = p_kdks00) AND (p_kdys00 = 0 OR l.KDYS00 = p_kdys00)
               AND (p_fbbh00 = 0 OR z.FBBH00 ~ '^[0-9]+$' AND z.FBBH00::integer = p_fbbh00)
               AND (v_hosp IS NULL OR trim(k.YYID00) = v_hosp))
        SELECT 0, e.ZWXM00::text, sum(f.amount)::text, ''::text,
               sum(f.amount) FILTER (WHERE NOT f.drug),
               CASE WHEN sum(f.amount) = 0 THEN 0
                    ELSE round(coalesce(sum(f.amount) FILTER (WHERE f.drug), 0) * 100 / sum(f.amount), 2) END,
               coalesce(sum(f.amount) FILTER (WHERE f.drug), 0), f.doctor::bigint, 0::numeric
          FROM f
          LEFT JOIN BM_YGBM00 e ON e.YGBH00 = f.doctor
         GROUP BY f.doctor, e.ZWXM00;
        RETURN;
    END IF;

    RETURN QUERY
    -- The three sources in one shape, each filter written once: the server pushes the
    -- conditions into every branch. The stored days and the days read from the lines are
    -- told apart in this one statement, so a day that a concurrent change forgot after the
    -- storing is read from the lines.
    WITH gaps AS MATERIALIZED (
        SELECT coalesce(array_agg(d), '{}')::varchar[] AS days
          FROM ZH_DAYSTORE_DAYS(p_start, v_closed) d
         WHERE NOT EXISTS (SELECT 1 FROM ZH_YPDAY_DAY s WHERE s.JZRQ00 = d)),
    l AS (
        SELECT s.YPNM00 AS ypnm, s.YPZSL0 AS qty, s.YPJE00 AS amount,
               CASE WHEN p_yspx00 <> '0' THEN s.YSGZH0 ELSE 0 END::bigint AS ghid,
               s.JZRQ00 AS day, true AS booked,
               s.YFBMBH AS pharmacy, s.KSBH00 AS dept, s.YSGZH0 AS doctor, s.FBBH00 AS fee, s.YBZXLB AS centre
          FROM ZH_YPDAY_SUM s
         WHERE v_level = 0 AND s.JZRQ00 BETWEEN p_start AND v_closed AND (s.LY0000 = '0' AND v_mz OR s.LY0000 <> '0' AND v_zy)
        UNION ALL
        SELECT s.YPNM00, s.YPZSL0, s.YPJE00, CASE WHEN p_yspx00 <> '0' THEN s.YSGZH0 ELSE 0 END::bigint,
               s.JZRQ00, true, s.YFBMBH, s.KSBH00, s.YSGZH0, NULL, NULL
          FROM ZH_YPDAY_DOC s
         WHERE v_level = 1 AND s.JZRQ00 BETWEEN p_start AND v_closed AND (s.LY0000 = '0' AND v_mz OR s.LY0000 <> '0' AND v_zy)
        UNION ALL
        SELECT s.YPNM00, s.YPZSL0, s.YPJE00, 0::bigint, s.JZRQ00, true, NULL, NULL, NULL, NULL, NULL
          FROM ZH_YPDAY_DRUG s
         WHERE v_level = 2 AND s.JZRQ00 BETWEEN p_start AND v_closed AND (s.LY0000 = '0' AND v_mz OR s.LY0000 <> '0' AND v_zy)
        UNION ALL
        SELECT l.YPNM00, l.YPZSL0, round(l.LSDJ00 * l.YPZSL0, 2),
               CASE WHEN p_ghorjz = 0 THEN h.GHID00 WHEN p_yspx00 <> '0' THEN h.YSGZH0 ELSE 0 END::bigint,
               CASE WHEN p_ghorjz = 0 THEN r.GHRQ00 ELSE h.JZRQ00 END, h.JZRQ00 IS NOT NULL,
               h.YFBMBH, h.GHKS00, h.YSGZH0, r.FBBH00, r.YBZXLB
          FROM YF_MZCF00 h
          JOIN YF_MZCFMX l ON l.CFLSH0 = h.CFLSH0
          LEFT JOIN SF_BRXXB0 r ON r.GHID00 = h.GHID00
         WHERE v_mz AND coalesce(h.CFZT00, '0') <> '9' AND l.SFZBY0 = 'N'
           AND (p_ghorjz = 0 OR h.JZRQ00 BETWEEN p_start AND p_stop AND h.JZRQ00 > v_after
                OR h.JZRQ00 = ANY ((SELECT days FROM gaps)::varchar[]))
        UNION ALL
        SELECT l.YPNM00, l.YPZSL0, round(l.LSDJ00 * l.YPZSL0, 2),
               CASE WHEN p_yspx00 <> '0' THEN h.YSGZH0 ELSE 0 END::bigint,
               h.JZRQ00, true, h.YFBMBH, h.DQKS00, h.YSGZH0, z.FBBH00, z.YBZXLB
          FROM YF_ZYCF00 h
          JOIN YF_ZYCFMX l ON l.CFLSH0 = h.CFLSH0
          LEFT JOIN ZY_BRXXB0 z ON z.ZYID00 = h.ZYID00
         WHERE v_zy AND coalesce(h.CFZT00, '0') <> '9' AND l.SFZBY0 = 'N'
           AND (h.JZRQ00 BETWEEN p_start AND p_stop AND h.JZRQ00 > v_after OR h.JZRQ00 = ANY ((SELECT days FROM gaps)::varchar[]))
        UNION ALL
        SELECT a.YPNM00, a.YPZSL0, round(a.LSDJ00 * a.YPZSL0, 2),
               CASE WHEN p_yspx00 <> '0' THEN a.YSGZH0 ELSE 0 END::bigint,
               a.JZRQ00, true, a.YFBMBH, a.DQKS00, a.YSGZH0, z.FBBH00, z.YBZXLB
          FROM YF_YZYPSQ a
          LEFT JOIN ZY_BRXXB0 z ON z.ZYID00 = a.ZYID00
         WHERE v_zy
           AND (a.JZRQ00 BETWEEN p_start AND p_stop AND a.JZRQ00 > v_after OR a.JZRQ00 = ANY ((SELECT days FROM gaps)::varchar[]))),
    lines AS (
        SELECT l.ypnm, l.qty, l.amount, l.ghid
          FROM l
          LEFT JOIN BM_BMBM00 k ON k.BMBH00 = l.dept
         WHERE l.day BETWEEN p_start AND p_stop AND l.booked
           AND (p_yfbmbh = 0 OR l.pharmacy = p_yfbmbh) AND (p_kdks00 = 0 OR l.dept = p_kdks00)
           AND (p_kdys00 = 0 OR l.doctor = p_kdys00) AND (p_ypnm00 = 0 OR l.ypnm = p_ypnm00)
           AND (p_fbbh00 = 0 OR l.fee ~ '^[0-9]+$' AND l.fee::integer = p_fbbh00)
           AND (v_centre IS NULL OR l.centre = v_centre) AND (v_ybzx IS NULL OR l.centre = v_ybzx)
           AND (v_hosp IS NULL OR trim(k.YYID00) = v_hosp)),
    g AS (SELECT ypnm, ghid, sum(qty) AS qty, sum(amount) AS amount FROM lines GROUP BY ypnm, ghid)
    SELECT d.YPNM00, d.YPMC00::text, coalesce(d.YPGG00, '')::text, coalesce(d.KCDW00, '')::text,
           coalesce(d.LSJ000, 0), g.qty, g.amount, g.ghid, round(g.qty * coalesce(d.JJ0000, 0), 2)
      FROM g
      JOIN BM_YD0000 d ON d.YPNM00 = g.ypnm
     WHERE (p_lbbh00 = 'Z' OR d.LBBH00 = p_lbbh00)
       AND (p_ylbh00 = 'Z' OR d.YLBH00 = p_ylbh00)
       AND (p_ejyl00 = '0' OR d.EJYL00::text = p_ejyl00)
       AND (p_jxbh00 = 'Z' OR d.JXBH00 = p_jxbh00)
       AND (p_sfzbyp = '2' OR p_sfzbyp = '1' AND d.ZBYP00 = 'Y' OR p_sfzbyp = '0' AND coalesce(d.ZBYP00, 'N') <> 'Y')
       AND (v_attr IS NULL OR d.TSSX00 = v_attr);
END $$;

-- The day a "YYYYMMDD" text names, NULL for any other text; without raising an error (and so
-- without a subtransaction), for use beside a parallel scan.
CREATE FUNCTION ZH_YPXS_DAY(p_day text) RETURNS date
LANGUAGE sql IMMUTABLE AS $$
    -- each arm only once the ones before it have not matched
    SELECT d FROM (SELECT CASE WHEN p_day !~ '^[0-9]{8}$' THEN NULL
                               WHEN substr(p_day, 1, 4)::integer < 1 OR substr(p_day, 5, 2)::integer NOT BETWEEN 1 AND 12
                                 OR substr(p_day, 7, 2)::integer NOT BETWEEN 1 AND 31 THEN NULL
                               ELSE make_date(substr(p_day, 1, 4)::integer, substr(p_day, 5, 2)::integer, 1)
                                    + (substr(p_day, 7, 2)::integer - 1) END AS d) x
     WHERE to_char(d, 'YYYYMMDD') = p_day
$$;

-- The number and amount of a ranking row's detail lines (the lines the detail statement shows,
-- under the same filters: the drug p_ypnm00 booked from p_start to p_stop, outpatient lines
-- when p_mz is 1, inpatient lines and drug requests when p_zy is 1, the row's doctor p_ghid
-- when p_rowdoctor is 1, the picked fee category, insurance centre, doctor, department and
-- pharmacy when not NULL), for the detail's footer before its rows have arrived: the stored
-- closed days from the day store, the other days from the lines, told apart in one statement
-- as the ranking does (ZH_DAYSTORE_CLOSED's days). It runs in the detail statement beside the
-- parallel scan of its lines, so it starts no subtransaction (ZH_YPXS_DAY) and writes nothing.
CREATE FUNCTION ZH_YPXS_DETAIL_TOTALS(p_start text, p_stop text, p_ypnm00 integer, p_mz integer, p_zy integer,
                                      p_rowdoctor integer, p_ghid bigint, p_fbbh text, p_ybzx text, p_ys integer,
                                      p_ks integer, p_yf integer, OUT lines bigint, OUT amount numeric)
LANGUAGE plpgsql STABLE PARALLEL RESTRICTED SET jit = off SET search_path FROM CURRENT
SET plan_cache_mode = force_custom_plan AS $$
DECLARE
    v_first date := ZH_YPXS_DAY(p_start);
    v_closed text := CASE WHEN v_first IS NOT NULL AND ZH_YPXS_DAY(p_stop) IS NOT NULL
                          THEN least(p_stop, to_char(ZH_RB_LAST_CLOSED(), 'YYYYMMDD')) END;
    v_after text := coalesce(v_closed, '');
    -- the narrowest stored rows the filters allow, as for the ranking
    v_level integer := CASE WHEN p_fbbh IS NOT NULL OR p_ybzx IS NOT NULL THEN 0
                            WHEN p_rowdoctor <> 0 OR p_ys IS NOT NULL OR p_ks IS NOT NULL OR p_yf IS NOT NULL THEN 1
                            ELSE 2 END;
BEGIN
    WITH gaps AS MATERIALIZED (
        SELECT coalesce(array_agg(d), '{}')::varchar[] AS days
          FROM (SELECT to_char(g, 'YYYYMMDD') AS d
                  FROM generate_series(v_first, to_date(v_closed, 'YYYYMMDD'), interval '1 day') g
                 WHERE v_closed IS NOT NULL) x
         WHERE NOT EXISTS (SELECT 1 FROM ZH_YPDAY_DAY s WHERE s.JZRQ00 = x.d)),
    l AS (
        SELECT s.HS0000 AS n, s.YPJE00 AS amount
          FROM ZH_YPDAY_SUM s
         WHERE v_level = 0 AND s.YPNM00 = p_ypnm00 AND s.JZRQ00 BETWEEN p_start AND v_closed
           AND (s.LY0000 = '0' AND p_mz = 1 OR s.LY0000 <> '0' AND p_zy = 1)
           AND (p_rowdoctor = 0 OR s.YSGZH0 = p_ghid)
           AND (p_fbbh IS NULL OR s.FBBH00 = p_fbbh) AND (p_ybzx IS NULL OR s.YBZXLB = p_ybzx)
           AND (p_ys IS NULL OR s.YSGZH0 = p_ys) AND (p_ks IS NULL OR s.KSBH00 = p_ks)
           AND (p_yf IS NULL OR s.YFBMBH = p_yf)
        UNION ALL
        SELECT s.HS0000, s.YPJE00
          FROM ZH_YPDAY_DOC s
         WHERE v_level = 1 AND s.YPNM00 = p_ypnm00 AND s.JZRQ00 BETWEEN p_start AND v_closed
           AND (s.LY0000 = '0' AND p_mz = 1 OR s.LY0000 <> '0' AND p_zy = 1)
           AND (p_rowdoctor = 0 OR s.YSGZH0 = p_ghid)
           AND (p_ys IS NULL OR s.YSGZH0 = p_ys) AND (p_ks IS NULL OR s.KSBH00 = p_ks)
           AND (p_yf IS NULL OR s.YFBMBH = p_yf)
        UNION ALL
        SELECT s.HS0000, s.YPJE00
          FROM ZH_YPDAY_DRUG s
         WHERE v_level = 2 AND s.YPNM00 = p_ypnm00 AND s.JZRQ00 BETWEEN p_start AND v_closed
           AND (s.LY0000 = '0' AND p_mz = 1 OR s.LY0000 <> '0' AND p_zy = 1)
        UNION ALL
        SELECT 1, round(a.LSDJ00 * a.YPZSL0, 2)
          FROM YF_MZCFMX a
          JOIN YF_MZCF00 b ON b.CFLSH0 = a.CFLSH0
          LEFT JOIN SF_BRXXB0 r ON r.GHID00 = b.GHID00
         WHERE p_mz = 1 AND a.YPNM00 = p_ypnm00 AND a.SFZBY0 = 'N' AND coalesce(b.CFZT00, '0') <> '9'
           AND b.JZRQ00 BETWEEN p_start AND p_stop
           AND (b.JZRQ00 > v_after OR b.JZRQ00 = ANY ((SELECT days FROM gaps)::varchar[]))
           AND (p_rowdoctor = 0 OR b.YSGZH0 = p_ghid)
           AND (p_fbbh IS NULL OR r.FBBH00 = p_fbbh) AND (p_ybzx IS NULL OR r.YBZXLB = p_ybzx)
           AND (p_ys IS NULL OR b.YSGZH0 = p_ys) AND (p_ks IS NULL OR b.GHKS00 = p_ks)
           AND (p_yf IS NULL OR b.YFBMBH = p_yf)
        UNION ALL
        SELECT 1, round(a.LSDJ00 * a.YPZSL0, 2)
          FROM YF_ZYCFMX a
          JOIN YF_ZYCF00 b ON b.CFLSH0 = a.CFLSH0
          LEFT JOIN ZY_BRXXB0 z ON z.ZYID00 = b.ZYID00
         WHERE p_zy = 1 AND a.YPNM00 = p_ypnm00 AND a.SFZBY0 = 'N' AND coalesce(b.CFZT00, '0') <> '9'
           AND b.JZRQ00 BETWEEN p_start AND p_stop
           AND (b.JZRQ00 > v_after OR b.JZRQ00 = ANY ((SELECT days FROM gaps)::varchar[]))
           AND (p_rowdoctor = 0 OR b.YSGZH0 = p_ghid)
           AND (p_fbbh IS NULL OR z.FBBH00 = p_fbbh) AND (p_ybzx IS NULL OR z.YBZXLB = p_ybzx)
           AND (p_ys IS NULL OR b.YSGZH0 = p_ys) AND (p_ks IS NULL OR b.DQKS00 = p_ks)
           AND (p_yf IS NULL OR b.YFBMBH = p_yf)
        UNION ALL
        SELECT 1, round(a.LSDJ00 * a.YPZSL0, 2)
          FROM YF_YZYPSQ a
          LEFT JOIN ZY_BRXXB0 z ON z.ZYID00 = a.ZYID00
         WHERE p_zy = 1 AND a.YPNM00 = p_ypnm00 AND a.JZRQ00 BETWEEN p_start AND p_stop
           AND (a.JZRQ00 > v_after OR a.JZRQ00 = ANY ((SELECT days FROM gaps)::varchar[]))
           AND (p_rowdoctor = 0 OR a.YSGZH0 = p_ghid)
           AND (p_fbbh IS NULL OR z.FBBH00 = p_fbbh) AND (p_ybzx IS NULL OR z.YBZXLB = p_ybzx)
           AND (p_ys IS NULL OR a.YSGZH0 = p_ys) AND (p_ks IS NULL OR a.DQKS00 = p_ks)
           AND (p_yf IS NULL OR a.YFBMBH = p_yf))
    SELECT coalesce(sum(l.n), 0), sum(l.amount) INTO lines, amount FROM l;
END $$;

-- The session's date range of a ranking: the "SUMSR" parameter row of the tag that ends the
-- flag (or the package's tag).
CREATE FUNCTION ZH_YPXS_RANGE(p_flag text, OUT startd text, OUT stopda text)
LANGUAGE plpgsql STABLE SET search_path FROM CURRENT AS $$
DECLARE
    tag text := coalesce(substring(trim(p_flag) FROM '([0-9]+)$'), package_zhcx.get_var());
BEGIN
    SELECT t.STARTD, t.STOPDA INTO startd, stopda
      FROM BM_ZHTJ00_TEMP00 t WHERE trim(t.FLAG00) = 'SUMSR' || tag LIMIT 1;
    IF NOT FOUND THEN
        RAISE EXCEPTION '没有本次统计的日期参数(SUMSR%)', tag;
    END IF;
END $$;

-- Writes ranking rows under the flag, the earlier rows of the flag deleted first; the
-- thresholds are applied to the grouped rows.
CREATE FUNCTION ZH_YPXS_WRITE(p_flag text, p_rows ZH_YPXS_ROW[], p_ypzsl0 numeric, p_ypzje0 numeric, p_yplsj0 numeric)
RETURNS integer
LANGUAGE plpgsql SET search_path FROM CURRENT AS $$
DECLARE
    n integer;
BEGIN
    DELETE FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = trim(p_flag);
    INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00, TEMP01, TEMP02, TEMP03, TEMP04, TEMP05, TEMP06, TEMP07, TEMP08, TEMP09)
    SELECT trim(p_flag), r.YPNM00::text, r.YPMC00, r.YPGG00, r.KCDW00, coalesce(r.DQDJ00, 0)::text, r.YPZSL0::text,
           r.YPJE00::text, r.GHID00::text, r.JJJE00::text
      FROM unnest(p_rows) r
     WHERE r.YPZSL0 >= coalesce(p_ypzsl0, 0) AND r.YPJE00 >= coalesce(p_ypzje0, 0)
       AND coalesce(r.DQDJ00, 0) >= coalesce(p_yplsj0, 0);
    GET DIAGNOSTICS n = ROW_COUNT;
    RETURN n;
END $$;

-- The daily ranking (SP_ZH_YPXSCX): the range of the session's "SUMSR" row as given.
CREATE FUNCTION SP_ZH_YPXSCX(V_FLAG00 text, V_GHORJZ numeric, V_YFBMBH numeric, V_YYID00 text, V_KDKS00 numeric,
                             V_KDYS00 numeric, V_YPNM00 numeric, V_YPZSL0 numeric, V_YSPX00 text, V_YPZJE0 numeric,
                             V_SFZBYP text, V_FBBH00 integer, V_LBBH00 text, V_YLBH00 text, V_EJYL00 text,
                             V_JXBH00 text, V_MZZY00 text, V_YPLSJ0 numeric, V_SFNHZZ numeric)
RETURNS integer
LANGUAGE plpgsql SET search_path FROM CURRENT AS $$
DECLARE
    r record := ZH_YPXS_RANGE(V_FLAG00);
BEGIN
    IF V_GHORJZ <> 0 AND V_YSPX00 IS DISTINCT FROM '2' THEN
        PERFORM ZH_YPDAY_STORE(r.startd, r.stopda);
    END IF;
    RETURN ZH_YPXS_WRITE(V_FLAG00, ARRAY(
        SELECT c FROM ZH_YPXS_CORE(r.startd, r.stopda, V_GHORJZ::integer, V_YFBMBH::integer, V_YYID00,
                                   V_KDKS00::integer, V_KDYS00::integer, V_YPNM00::integer, V_YSPX00, V_SFZBYP,
                                   V_FBBH00, V_LBBH00, V_YLBH00, V_EJYL00, V_JXBH00, V_MZZY00,
                                   V_SFNHZZ::integer) c),
        V_YPZSL0, V_YPZJE0, V_YPLSJ0);
END $$;

-- The monthly ranking (SP_ZH_YPXSCX_YS): whole months, from the first day of the start month
-- to the last day of the stop month, over all patients, without thresholds.
CREATE FUNCTION ZH_YPXS_MONTHS(p_start text, p_stop text, OUT startd text, OUT stopda text)
LANGUAGE sql IMMUTABLE AS $$
    SELECT left(p_start, 6) || '01',
           to_char((date_trunc('month', to_date(left(p_stop, 6) || '01', 'YYYYMMDD')) + interval '1 month - 1 day')::date,
                   'YYYYMMDD')
$$;

CREATE FUNCTION SP_ZH_YPXSCX_YS(V_FLAG00 text, V_KDYS00 numeric, V_YYID00 text, V_YPNM00 numeric, V_YSPX00 text,
                                V_SFZBYP text, V_LBBH00 text, V_YLBH00 text, V_EJYL00 text, V_JXBH00 text,
                                V_MZZY00 text)
RETURNS integer
LANGUAGE plpgsql SET search_path FROM CURRENT AS $$
DECLARE
    d record := ZH_YPXS_RANGE(V_FLAG00);
    m record := ZH_YPXS_MONTHS(d.startd, d.stopda);
BEGIN
    IF V_YSPX00 IS DISTINCT FROM '2' THEN
        PERFORM ZH_YPDAY_STORE(m.startd, m.stopda);
    END IF;
    RETURN ZH_YPXS_WRITE(V_FLAG00, ARRAY(
        SELECT c FROM ZH_YPXS_CORE(m.startd, m.stopda, 1, 0, V_YYID00, 0, V_KDYS00::integer, V_YPNM00::integer,
                                   V_YSPX00, V_SFZBYP, 0, V_LBBH00, V_YLBH00, V_EJYL00, V_JXBH00, V_MZZY00, 0) c),
        0, 0, 0);
END $$;

-- The lines count under the fee category and insurance centre of their registration
-- (TG_ARGV[0] 'mz', SF_BRXXB0 by GHID00) or admission ('zy', ZY_BRXXB0 by ZYID00): a change
-- of either, or a registration or admission that comes or goes, forgets the stored days of
-- its prescriptions and drug requests.
CREATE FUNCTION ZH_YPDAY_FORGET_PATIENTS() RETURNS trigger
LANGUAGE plpgsql SET search_path FROM CURRENT AS $$
DECLARE
    today text;
    key text := CASE TG_ARGV[0] WHEN 'mz' THEN 'ghid00' ELSE 'zyid00' END;
    changed bigint[];
    days text[];
BEGIN
    IF TG_OP = 'TRUNCATE' THEN
        PERFORM ZH_DAYSTORE_DROP('yp', NULL);
        RETURN NULL;
    END IF;
    today := ZH_DAYSTORE_HOLD_TODAY();
    IF ZH_DAYSTORE_EMPTY('yp') THEN
        RETURN NULL;
    END IF;
    IF TG_OP = 'INSERT' THEN
        EXECUTE format('SELECT array_agg(%I) FROM new_rows', key) INTO changed;
    ELSIF TG_OP = 'DELETE' THEN
        EXECUTE format('SELECT array_agg(%I) FROM old_rows', key) INTO changed;
    ELSE
        EXECUTE format('SELECT array_agg(DISTINCT k) FROM ('
                       '(SELECT %1$I, FBBH00, YBZXLB FROM old_rows EXCEPT SELECT %1$I, FBBH00, YBZXLB FROM new_rows)'
                       ' UNION ALL '
                       '(SELECT %1$I, FBBH00, YBZXLB FROM new_rows EXCEPT SELECT %1$I, FBBH00, YBZXLB FROM old_rows)) x (k)', key)
           INTO changed;
    END IF;
    IF changed IS NULL THEN
        RETURN NULL;
    END IF;
    IF TG_ARGV[0] = 'mz' THEN
        days := ARRAY(SELECT DISTINCT h.JZRQ00 FROM YF_MZCF00 h WHERE h.GHID00 = ANY (changed) AND h.JZRQ00 < today);
    ELSE
        days := ARRAY(SELECT h.JZRQ00 FROM YF_ZYCF00 h WHERE h.ZYID00 = ANY (changed) AND h.JZRQ00 < today
                      UNION
                      SELECT a.JZRQ00 FROM YF_YZYPSQ a WHERE a.ZYID00 = ANY (changed) AND a.JZRQ00 < today);
    END IF;
    PERFORM ZH_DAYSTORE_DROP('yp', days);
    RETURN NULL;
END $$;

-- The drug store's days forget as the charge-item store's (063).
SELECT ZH_FORGET_TRIGGERS(v.tab, 'zh_ypday', format('ZH_DAYSTORE_FORGET(%L, %L)', 'yp', v.day))
  FROM (VALUES
        ('yf_mzcf00', 't.JZRQ00'),
        ('yf_mzcfmx', '(SELECT h.JZRQ00 FROM YF_MZCF00 h WHERE h.CFLSH0 = t.CFLSH0)'),
        ('yf_zycf00', 't.JZRQ00'),
        ('yf_zycfmx', '(SELECT h.JZRQ00 FROM YF_ZYCF00 h WHERE h.CFLSH0 = t.CFLSH0)'),
        ('yf_yzypsq', 't.JZRQ00')) v (tab, day);
SELECT ZH_FORGET_TRIGGERS(v.tab, 'zh_ypday', format('ZH_YPDAY_FORGET_PATIENTS(%L)', v.kind))
  FROM (VALUES ('sf_brxxb0', 'mz'), ('zy_brxxb0', 'zy')) v (tab, kind);
