-- The outpatient statistics run (the finance hub's outpatient fee analysis, the daily
-- report's outpatient section, the medical hub).

-- Outpatient statistics run. Reads the parameter row "SUMDATE" + the session tag (the digits
-- at the end of V_FLAG00): dates and times, the campus pattern (TEMP90, against the
-- department's YYID00), the fee-category pattern (TEMP91) and the department (TEMP92, "0" all).
-- Leaves one row per clinic (V_KSYSBZ 0) or per clinic and doctor (1, 2) under V_FLAG00, the
-- whole hospital as BMBH00 -9999 and departments that are not clinics as 9999, after deleting
-- its own earlier rows. With n = the valid categories + 2, positions 0..n-1 (GHHJ00, TEMP01..)
-- hold the registrations: all, each valid category by number, the rest; positions n..n+4 the
-- medical and drug fees, the drug ratio, the average fee and the average drug fee, n+5..n+9
-- the shares of the herbal and of the patent-medicine prescriptions (YF_MZCF00 entered in the
-- range, not void), of herbal and of patent medicine in the drug fees, and the drug ratio
-- without herbal medicine. TEMP40 and TEMP42 hold the consumables (charge classes GZ, DZ) and
-- their share, TEMP104 the registrations seen by a doctor, and, while ZH_MZRBSFJSSJGHS is not
-- "N", TEMP105..TEMP107 the differences to the same range a year before of the drug ratio (in
-- points), the average fee and the average drug fee. V_MAXLB is how many valid categories
-- count apart (at most 28, as the fixed TEMP40 comes after them).
-- The whole closed days of the range (and of the year before) are read from the day stores
-- (198_income_day_store.sql), the rest (a partial first or last day, days not closed yet) from
-- the rows.
CREATE FUNCTION SP_ZH_MZXXCX(V_FLAG00 text, V_KSYSBZ integer DEFAULT 0, V_MAXLB integer DEFAULT 24) RETURNS void
LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    flag text := trim(V_FLAG00);
    tag text;
    p record;
    cats integer[];
    n integer;
    cols text := 'GHHJ00';
    vals text := 'v[1]';
    span record;
    last_span record;
    fee_span record;
    last_fee_span record;
    last_year boolean;
BEGIN
    IF coalesce(flag, '') = '' THEN
        RAISE EXCEPTION '统计标志不能为空';
    END IF;
    tag := coalesce(substring(flag FROM '([0-9]+)$'), package_zhcx.get_var(), lpad(pg_backend_pid()::text, 4, '0'));
    SELECT STARTD AS startd, STOPDA AS stopda,
           coalesce(nullif(trim(STARTT), ''), '00:00:00') AS startt,
           coalesce(nullif(trim(STOPTI), ''), '23:59:59') AS stopti,
           coalesce(nullif(trim(TEMP90), ''), '%') AS hosp,
           coalesce(nullif(trim(TEMP91), ''), '%') AS ins,
           coalesce(nullif(trim(TEMP92), ''), '0') AS dept
      INTO p
      FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = 'SUMDATE' || tag
     LIMIT 1;
    IF NOT FOUND OR p.startd IS NULL OR p.stopda IS NULL THEN
        RAISE EXCEPTION '没有本次统计的日期参数(SUMDATE%)', tag;
    END IF;

    DELETE FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = flag;
    -- the fee lines are stored without the fee category: with one chosen they are read from the
    -- rows, and their days need not be stored
    span := ZH_SRDAY_SPAN(p.startd, p.startt, p.stopda, p.stopti, CASE WHEN p.ins = '%' THEN 'GCF' ELSE 'GC' END);
    last_year := left(ZH_CS('ZH_MZRBSFJSSJGHS', 'N'), 1) <> 'N';
    IF last_year THEN
        last_span := ZH_SRDAY_SPAN(to_char(to_date(p.startd, 'YYYYMMDD') - interval '1 year', 'YYYYMMDD'), '00:00:00',
                                   to_char(to_date(p.stopda, 'YYYYMMDD') - interval '1 year', 'YYYYMMDD'), '23:59:59',
                                   CASE WHEN p.ins = '%' THEN 'GF' ELSE 'G' END);
    ELSE
        SELECT NULL::text AS s1, NULL::text AS s2 INTO last_span;
    END IF;
    IF p.ins = '%' THEN
        fee_span := span;
        last_fee_span := last_span;
    ELSE
        SELECT NULL::text AS s1, NULL::text AS s2 INTO fee_span;
        last_fee_span := fee_span;
    END IF;

    -- The grid has room for 24 categories (the hub's for 28); any further ones count with the rest.
    SELECT array_agg(LBBH00 ORDER BY LBBH00) INTO cats
      FROM (SELECT LBBH00 FROM BM_GHLBB0 WHERE SFYX00 = 'Y' AND LBBH00 >= 0 ORDER BY LBBH00
             LIMIT greatest(0, least(coalesce(V_MAXLB, 24), 28))) c;
    n := coalesce(cardinality(cats), 0) + 2;
    FOR k IN 1 .. n + 9 LOOP
        cols := cols || ', TEMP' || lpad(k::text, 2, '0');
        vals := vals || ', v[' || (k + 1) || ']';
    END LOOP;

    -- Whole days, all campuses and all fee categories need no filter; leaving those out (the
    -- planner folds the tests) keeps its row estimates, and so its plans, sound.
    EXECUTE format($q$
        WITH ks AS (
            SELECT BMBH00, BMXZ00 FROM BM_BMBM00
             WHERE ($1 = '%%' OR coalesce(YYID00, '') LIKE $1) AND ($2 = '0' OR BMBH00::text = $2)),
        r0 AS (
            SELECT ks, ys, pos, sum(c)::bigint AS c, sum(sj)::bigint AS sj FROM (
            SELECT CASE WHEN k.BMXZ00 = '1' THEN r.GHKS00 ELSE 9999 END AS ks,
                   CASE WHEN $3 > 0 THEN coalesce(r.JZYS00, 0) ELSE 0 END AS ys,
                   coalesce(array_position($4, r.GHLB00), $5 - 1) AS pos, count(*) AS c,
                   count(*) FILTER (WHERE r.JZRQ00 IS NOT NULL) AS sj
              FROM SF_BRXXB0 r JOIN ks k ON k.BMBH00 = r.GHKS00
             WHERE %3$s
               AND ($8 = '00:00:00' AND $9 = '23:59:59'
                    OR r.GHRQ00 || ' ' || coalesce(r.GHSJ00, '00:00:00') BETWEEN $6 || ' ' || $8 AND $7 || ' ' || $9)
               AND coalesce(r.THBZ00, '0') <> '1' AND ($10 = '%%' OR coalesce(r.FBBH00, '') LIKE $10)
             GROUP BY 1, 2, 3
            UNION ALL
            SELECT CASE WHEN k.BMXZ00 = '1' THEN s.GHKS ELSE 9999 END,
                   CASE WHEN $3 > 0 THEN coalesce(s.JZYS, 0) ELSE 0 END,
                   coalesce(array_position($4, s.GHLB), $5 - 1), sum(s.N), sum(s.SJ)
              FROM ZH_SRDAY_GH s JOIN ks k ON k.BMBH00 = s.GHKS
             WHERE s.RQ BETWEEN $15 AND $16 AND ($10 = '%%' OR coalesce(s.FBBH, '') LIKE $10)
             GROUP BY 1, 2, 3) x
             GROUP BY 1, 2, 3),
        -- fee lines on the day and time of their voucher; without a campus or department chosen,
        -- lines of no known department count under 9999
        f0 AS (
            SELECT ks, ys, sum(l.je) AS ze, coalesce(sum(l.je) FILTER (WHERE l.xmlb = '1'), 0) AS yp,
                   coalesce(sum(l.je) FILTER (WHERE y.LBBH00 = '0'), 0) AS xy,
                   coalesce(sum(l.je) FILTER (WHERE y.LBBH00 = '2'), 0) AS zy,
                   coalesce(sum(l.je) FILTER (WHERE y.LBBH00 = '1'), 0) AS cy,
                   coalesce(sum(l.je) FILTER (WHERE y.YPXZ00 = 1), 0) AS jy,
                   coalesce(sum(l.je) FILTER (WHERE i.XMFL00 IN ('JC', 'HY')), 0) AS zd,
                   coalesce(sum(l.je) FILTER (WHERE i.XMFL00 IN ('GZ', 'DZ')), 0) AS hc
              FROM (
            SELECT CASE WHEN k.BMXZ00 = '1' THEN f.KDKS00 ELSE 9999 END AS ks,
                   CASE WHEN $3 > 0 THEN coalesce(f.KDYS00, 0) ELSE 0 END AS ys,
                   f.XMLB00 AS xmlb, f.XMBH00 AS xmbh, sum(f.HJJE00) AS je
              FROM SF_BRFY00 b
              JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000
              LEFT JOIN ks k ON k.BMBH00 = f.KDKS00
             WHERE %4$s AND (k.BMBH00 IS NOT NULL OR $1 = '%%' AND $2 = '0')
               AND ($8 = '00:00:00' AND $9 = '23:59:59'
                    OR b.CZRQ00 || ' ' || coalesce(b.CZSJ00, '00:00:00') BETWEEN $6 || ' ' || $8 AND $7 || ' ' || $9)
               AND ($10 = '%%' OR coalesce(b.FBBH00, '') LIKE $10)
             GROUP BY 1, 2, 3, 4
            UNION ALL
            SELECT CASE WHEN k.BMXZ00 = '1' THEN s.KDKS ELSE 9999 END,
                   CASE WHEN $3 > 0 THEN coalesce(s.KDYS, 0) ELSE 0 END,
                   s.XMLB, s.XMBH, sum(s.JE)
              FROM ZH_SRDAY_SUM s
              LEFT JOIN ks k ON k.BMBH00 = s.KDKS
             WHERE s.RQ BETWEEN $19 AND $20 AND s.MZZY = 1 AND (k.BMBH00 IS NOT NULL OR $1 = '%%' AND $2 = '0')
             GROUP BY 1, 2, 3, 4) l
              LEFT JOIN BM_YD0000 y ON l.xmlb = '1' AND y.YPNM00 = l.xmbh
              LEFT JOIN BM_YYSFXM i ON l.xmlb = '0' AND i.SFXMID = l.xmbh
             GROUP BY 1, 2),
        -- prescriptions by their drug category
        c0 AS (
            SELECT ks, ys, sum(cf)::bigint AS cf, sum(cfzy)::bigint AS cfzy, sum(cfcy)::bigint AS cfcy FROM (
            SELECT CASE WHEN k.BMXZ00 = '1' THEN c.GHKS00 ELSE 9999 END AS ks,
                   CASE WHEN $3 > 0 THEN coalesce(c.YSGZH0, 0) ELSE 0 END AS ys,
                   count(*) AS cf, count(*) FILTER (WHERE c.YPDLBH = '2') AS cfzy,
                   count(*) FILTER (WHERE c.YPDLBH = '1') AS cfcy
              FROM YF_MZCF00 c JOIN ks k ON k.BMBH00 = c.GHKS00
             WHERE %5$s AND coalesce(c.CFZT00, '0') <> '9'
               AND ($8 = '00:00:00' AND $9 = '23:59:59'
                    OR c.SRRQ00 || ' ' || coalesce(c.SRSJ00, '00:00:00') BETWEEN $6 || ' ' || $8 AND $7 || ' ' || $9)
             GROUP BY 1, 2
            UNION ALL
            SELECT CASE WHEN k.BMXZ00 = '1' THEN s.GHKS ELSE 9999 END,
                   CASE WHEN $3 > 0 THEN coalesce(s.YSGZH, 0) ELSE 0 END,
                   sum(s.N), coalesce(sum(s.N) FILTER (WHERE s.YPDLBH = '2'), 0),
                   coalesce(sum(s.N) FILTER (WHERE s.YPDLBH = '1'), 0)
              FROM ZH_SRDAY_CF s JOIN ks k ON k.BMBH00 = s.GHKS
             WHERE s.RQ BETWEEN $15 AND $16
             GROUP BY 1, 2) x
             GROUP BY 1, 2),
        c1 AS (SELECT * FROM c0 UNION ALL SELECT -9999, 0, sum(cf), sum(cfzy), sum(cfcy) FROM c0 HAVING count(*) > 0),
        -- the same range a year before, whole days, only while the differences are shown
        l0 AS (
            SELECT CASE WHEN k.BMXZ00 = '1' THEN f.KDKS00 ELSE 9999 END AS ks,
                   CASE WHEN $3 > 0 THEN coalesce(f.KDYS00, 0) ELSE 0 END AS ys,
                   sum(f.HJJE00) AS ze, coalesce(sum(f.HJJE00) FILTER (WHERE f.XMLB00 = '1'), 0) AS yp, 0 AS gh
              FROM SF_BRFY00 b
              JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000
              LEFT JOIN ks k ON k.BMBH00 = f.KDKS00
             WHERE $12 AND %6$s AND (k.BMBH00 IS NOT NULL OR $1 = '%%' AND $2 = '0')
               AND ($10 = '%%' OR coalesce(b.FBBH00, '') LIKE $10)
             GROUP BY 1, 2
            UNION ALL
            SELECT CASE WHEN k.BMXZ00 = '1' THEN s.KDKS ELSE 9999 END,
                   CASE WHEN $3 > 0 THEN coalesce(s.KDYS, 0) ELSE 0 END,
                   sum(s.JE), coalesce(sum(s.JE) FILTER (WHERE s.XMLB = '1'), 0), 0
              FROM ZH_SRDAY_SUM s
              LEFT JOIN ks k ON k.BMBH00 = s.KDKS
             WHERE $12 AND s.RQ BETWEEN $21 AND $22 AND s.MZZY = 1 AND (k.BMBH00 IS NOT NULL OR $1 = '%%' AND $2 = '0')
             GROUP BY 1, 2
            UNION ALL
            SELECT CASE WHEN k.BMXZ00 = '1' THEN r.GHKS00 ELSE 9999 END,
                   CASE WHEN $3 > 0 THEN coalesce(r.JZYS00, 0) ELSE 0 END, 0, 0, count(*)
              FROM SF_BRXXB0 r JOIN ks k ON k.BMBH00 = r.GHKS00
             WHERE $12 AND %7$s AND coalesce(r.THBZ00, '0') <> '1'
               AND ($10 = '%%' OR coalesce(r.FBBH00, '') LIKE $10)
             GROUP BY 1, 2
            UNION ALL
            SELECT CASE WHEN k.BMXZ00 = '1' THEN s.GHKS ELSE 9999 END,
                   CASE WHEN $3 > 0 THEN coalesce(s.JZYS, 0) ELSE 0 END, 0, 0, sum(s.N)
              FROM ZH_SRDAY_GH s JOIN ks k ON k.BMBH00 = s.GHKS
             WHERE $12 AND s.RQ BETWEEN $17 AND $18 AND ($10 = '%%' OR coalesce(s.FBBH, '') LIKE $10)
             GROUP BY 1, 2),
        l1 AS (SELECT ks, ys, sum(ze) AS ze, sum(yp) AS yp, sum(gh) AS gh FROM l0 GROUP BY ks, ys
               UNION ALL
               SELECT -9999, 0, sum(ze), sum(yp), sum(gh) FROM l0 HAVING count(*) > 0),
        r1 AS (SELECT ks, ys, pos, c, sj FROM r0 UNION ALL SELECT -9999, 0, pos, sum(c), sum(sj) FROM r0 GROUP BY pos),
        -- a row's registrations in all and by position, as one array: one grouping pass instead
        -- of a look-up per row and position
        r2 AS (SELECT k.ks, k.ys, sum(r1.c) AS ghhj, sum(r1.sj) AS sj,
                      array_agg(coalesce(r1.c, 0)::text ORDER BY p.pos) AS cnt
                 FROM (SELECT DISTINCT ks, ys FROM r1) k
                CROSS JOIN generate_series(1, $5 - 1) p(pos)
                 LEFT JOIN r1 ON r1.ks = k.ks AND r1.ys = k.ys AND r1.pos = p.pos
                GROUP BY k.ks, k.ys),
        f1 AS (SELECT * FROM f0
               UNION ALL
               SELECT -9999, 0, sum(ze), sum(yp), sum(xy), sum(zy), sum(cy), sum(jy), sum(zd), sum(hc)
                 FROM f0 HAVING count(*) > 0),
        g AS (SELECT ks, ys FROM r1 UNION SELECT ks, ys FROM f1 UNION SELECT -9999, 0),
        rows AS (
            SELECT g.ks, g.ys, coalesce(f1.ze, 0) AS ze, coalesce(f1.yp, 0) AS yp, f1.xy, f1.zy, f1.cy,
                   coalesce(f1.jy, 0) AS jy, f1.zd, coalesce(f1.hc, 0) AS hc,
                   coalesce(r2.ghhj, 0) AS ghhj, coalesce(r2.sj, 0) AS sj,
                   coalesce(r2.cnt, array_fill('0'::text, ARRAY[$5 - 1])) AS cnt,
                   coalesce(c1.cf, 0) AS cf, coalesce(c1.cfzy, 0) AS cfzy, coalesce(c1.cfcy, 0) AS cfcy,
                   l1.ze AS lze, l1.yp AS lyp, l1.gh AS lgh
              FROM g LEFT JOIN f1 ON f1.ks = g.ks AND f1.ys = g.ys
              LEFT JOIN r2 ON r2.ks = g.ks AND r2.ys = g.ys
              LEFT JOIN c1 ON c1.ks = g.ks AND c1.ys = g.ys
              LEFT JOIN l1 ON l1.ks = g.ks AND l1.ys = g.ys)
        INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00, BMBH00, BMMC00, TEMP99, TEMP98, FYHJ00, TEMP100, TEMP101, TEMP102,
                                      TEMP103, TEMP111, TEMP112, TEMP40, TEMP42, TEMP104, TEMP105, TEMP106,
                                      TEMP107, %1$s)
        SELECT $11, x.ks,
               CASE x.ks WHEN -9999 THEN '合计' WHEN 9999 THEN '其它' ELSE d.BMMC00 END,
               CASE WHEN $3 = 0 THEN NULL WHEN x.ks = -9999 THEN '全院' ELSE e.ZWXM00 END,
               CASE WHEN $3 = 0 THEN NULL ELSE lpad(x.ys::text, 10, '0') END,
               to_char(x.ze, 'FM9999999990.00'), to_char(coalesce(x.zd, 0), 'FM9999999990.00'),
               to_char(coalesce(x.xy, 0), 'FM9999999990.00'), to_char(coalesce(x.zy, 0), 'FM9999999990.00'),
               to_char(coalesce(x.cy, 0), 'FM9999999990.00'), to_char(x.jy, 'FM9999999990.00'),
               ZH_BL(x.jy, x.yp), to_char(x.hc, 'FM9999999990.00'), ZH_BL(x.hc, x.ze), x.sj::text,
               CASE WHEN $12 THEN to_char(CASE WHEN x.ze = 0 THEN 0 ELSE round(x.yp * 100 / x.ze, 2) END
                                          - CASE WHEN coalesce(x.lze, 0) = 0 THEN 0 ELSE round(x.lyp * 100 / x.lze, 2) END,
                                          'FM9999999990.00') || '%%' END,
               CASE WHEN $12 THEN to_char(CASE WHEN x.ghhj = 0 THEN 0 ELSE round(x.ze / x.ghhj, 2) END
                                          - CASE WHEN coalesce(x.lgh, 0) = 0 THEN 0 ELSE round(x.lze / x.lgh, 2) END,
                                          'FM9999999990.00') END,
               CASE WHEN $12 THEN to_char(CASE WHEN x.ghhj = 0 THEN 0 ELSE round(x.yp / x.ghhj, 2) END
                                          - CASE WHEN coalesce(x.lgh, 0) = 0 THEN 0 ELSE round(x.lyp / x.lgh, 2) END,
                                          'FM9999999990.00') END,
               %2$s
          FROM (SELECT rows.*,
                       ARRAY[rows.ghhj::text] || rows.cnt
                       || ARRAY[to_char(rows.ze - rows.yp, 'FM9999999990.00'), to_char(rows.yp, 'FM9999999990.00'),
                                ZH_BL(rows.yp, rows.ze), ZH_PJ(rows.ze, rows.ghhj), ZH_PJ(rows.yp, rows.ghhj),
                                ZH_BL(rows.cfzy, rows.cf), ZH_BL(rows.cfcy, rows.cf),
                                ZH_BL(coalesce(rows.zy, 0), rows.yp), ZH_BL(coalesce(rows.cy, 0), rows.yp),
                                ZH_BL(rows.yp - coalesce(rows.zy, 0), rows.ze)] AS v
                  -- OFFSET 0 keeps v one value per row: flattened, each v[k] below would copy
                  -- the whole array expression into the plan and compute it again
                  FROM rows OFFSET 0) x
          LEFT JOIN BM_BMBM00 d ON d.BMBH00 = x.ks
          LEFT JOIN BM_YGBM00 e ON e.YGBH00 = x.ys
        $q$, cols, vals,
        ZH_SRDAY_REST('r.GHRQ00', '$6', '$7', span.s1, span.s2),
        ZH_SRDAY_REST('b.CZRQ00', '$6', '$7', fee_span.s1, fee_span.s2),
        ZH_SRDAY_REST('c.SRRQ00', '$6', '$7', span.s1, span.s2),
        ZH_SRDAY_REST('b.CZRQ00', '$13', '$14', last_fee_span.s1, last_fee_span.s2),
        ZH_SRDAY_REST('r.GHRQ00', '$13', '$14', last_span.s1, last_span.s2))
    USING p.hosp, p.dept, coalesce(V_KSYSBZ, 0), coalesce(cats, '{}'::integer[]), n,
          p.startd, p.stopda, p.startt, p.stopti, p.ins, flag,
          last_year,
          to_char(to_date(p.startd, 'YYYYMMDD') - interval '1 year', 'YYYYMMDD'),
          to_char(to_date(p.stopda, 'YYYYMMDD') - interval '1 year', 'YYYYMMDD'),
          span.s1, span.s2, last_span.s1, last_span.s2, fee_span.s1, fee_span.s2, last_fee_span.s1, last_fee_span.s2;
END $$;
