-- Drug information: the outpatient prescription analysis, the returned-drug lines and the drugs
-- issued to the wards.

-- Antibiotic and injection marks of the outpatient prescriptions, kept as their lines change:
-- the analysis then reads the prescriptions alone, one pass over a range. A prescription
-- entered after its lines takes the marks of those lines.
CREATE FUNCTION YF_MZCF_MARKS(p_cflsh0 bigint[]) RETURNS void
LANGUAGE sql AS $$
    UPDATE YF_MZCF00 h
       SET (KSSCF0, ZSJCF0) = (
               SELECT CASE WHEN bool_or(d.KSSJB0 > 0) THEN 'Y' ELSE 'N' END,
                      CASE WHEN bool_or(j.ZSJBZ0 = 'Y') THEN 'Y' ELSE 'N' END
                 FROM YF_MZCFMX l
                 JOIN BM_YD0000 d ON d.YPNM00 = l.YPNM00
                 LEFT JOIN BM_YPJX00 j ON j.LBBH00 = d.LBBH00 AND j.JXBH00 = d.JXBH00
                WHERE l.CFLSH0 = h.CFLSH0)
     WHERE h.CFLSH0 = ANY (p_cflsh0)
$$;

CREATE FUNCTION YF_MZCFMX_MARK() RETURNS trigger
LANGUAGE plpgsql SET search_path FROM CURRENT AS $$
BEGIN
    IF TG_OP = 'INSERT' THEN
        PERFORM YF_MZCF_MARKS(ARRAY(SELECT DISTINCT CFLSH0 FROM new_rows));
    ELSIF TG_OP = 'DELETE' THEN
        PERFORM YF_MZCF_MARKS(ARRAY(SELECT DISTINCT CFLSH0 FROM old_rows));
    ELSE
        PERFORM YF_MZCF_MARKS(ARRAY(SELECT CFLSH0 FROM new_rows UNION SELECT CFLSH0 FROM old_rows));
    END IF;
    RETURN NULL;
END $$;

CREATE TRIGGER yf_mzcfmx_mark_ins AFTER INSERT ON YF_MZCFMX REFERENCING NEW TABLE AS new_rows
    FOR EACH STATEMENT EXECUTE FUNCTION YF_MZCFMX_MARK();
CREATE TRIGGER yf_mzcfmx_mark_upd AFTER UPDATE ON YF_MZCFMX REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows
    FOR EACH STATEMENT EXECUTE FUNCTION YF_MZCFMX_MARK();
CREATE TRIGGER yf_mzcfmx_mark_del AFTER DELETE ON YF_MZCFMX REFERENCING OLD TABLE AS old_rows
    FOR EACH STATEMENT EXECUTE FUNCTION YF_MZCFMX_MARK();

CREATE FUNCTION YF_MZCF00_MARK() RETURNS trigger
LANGUAGE plpgsql SET search_path FROM CURRENT AS $$
BEGIN
    SELECT CASE WHEN bool_or(d.KSSJB0 > 0) THEN 'Y' ELSE 'N' END,
           CASE WHEN bool_or(j.ZSJBZ0 = 'Y') THEN 'Y' ELSE 'N' END
      INTO NEW.KSSCF0, NEW.ZSJCF0
      FROM YF_MZCFMX l
      JOIN BM_YD0000 d ON d.YPNM00 = l.YPNM00
      LEFT JOIN BM_YPJX00 j ON j.LBBH00 = d.LBBH00 AND j.JXBH00 = d.JXBH00
     WHERE l.CFLSH0 = NEW.CFLSH0;
    NEW.KSSCF0 := coalesce(NEW.KSSCF0, 'N');
    NEW.ZSJCF0 := coalesce(NEW.ZSJCF0, 'N');
    RETURN NEW;
END $$;

CREATE TRIGGER yf_mzcf00_mark BEFORE INSERT ON YF_MZCF00
    FOR EACH ROW EXECUTE FUNCTION YF_MZCF00_MARK();

-- An average as the analysis shows it: two decimals, "0.00" without prescriptions.
CREATE FUNCTION ZH_MZCFFX_AVG(p_amount numeric, p_count numeric) RETURNS varchar
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN coalesce(p_count, 0) = 0 THEN '0.00'
                ELSE to_char(round(p_amount / p_count, 2), 'FM999999999990.00') END::varchar(40)
$$;

-- The outpatient prescription analysis of a booking-date range: per ordering department and for
-- the whole hospital (number "0", first), the count, amount, largest and smallest prescription
-- of each class and of all, the averages, and the prescriptions holding an antibiotic or an
-- injection. Void prescriptions and the returns' own offset prescriptions do not count. A
-- range without prescriptions gives no row.
CREATE FUNCTION ZH_MZCFFX_JG(p_start text, p_stop text)
RETURNS TABLE (BMBH00 varchar(10), BMMC00 varchar(40),
               XYCFSL numeric, XYCFJE numeric, XYZDCF numeric, XYZXCF numeric,
               CYCFSL numeric, CYCFJE numeric, CYZDCF numeric, CYZXCF numeric,
               ZYCFSL numeric, ZYCFJE numeric, ZYZDCF numeric, ZYZXCF numeric,
               ALLCFS numeric, ALLCFJ numeric, ALLZDC numeric, ALLZXC numeric,
               XYPJJE varchar(40), CYPJJE varchar(40), ZYPJJE varchar(40), ALLPJJ varchar(40),
               MXCFS0 numeric, MXJE00 numeric, MXCFS1 numeric, MXJE01 numeric)
LANGUAGE plpgsql STABLE SET search_path FROM CURRENT AS $$
BEGIN
    RETURN QUERY
    -- One pass over the prescriptions into a few groups, then the figures from those.
    WITH p AS (
        SELECT h.GHKS00 AS dept, h.YPDLBH AS cls, h.KSSCF0 = 'Y' AS kss, h.ZSJCF0 = 'Y' AS zsj,
               count(*) AS n, sum(h.CFZJE0) AS amount, max(h.CFZJE0) AS top, min(h.CFZJE0) AS bottom
          FROM YF_MZCF00 h
         WHERE h.JZRQ00 BETWEEN p_start AND p_stop
           AND coalesce(h.CFZT00, '0') <> '9'
           AND coalesce(h.CXBZ00, ' ') NOT IN ('-', '*')
         GROUP BY 1, 2, 3, 4),
    g AS (
        SELECT GROUPING(p.dept) AS whole, p.dept,
               sum(p.n) FILTER (WHERE p.cls = '0') AS xs, sum(p.amount) FILTER (WHERE p.cls = '0') AS xj,
               max(p.top) FILTER (WHERE p.cls = '0') AS xmax, min(p.bottom) FILTER (WHERE p.cls = '0') AS xmin,
               sum(p.n) FILTER (WHERE p.cls = '1') AS cs, sum(p.amount) FILTER (WHERE p.cls = '1') AS cj,
               max(p.top) FILTER (WHERE p.cls = '1') AS cmax, min(p.bottom) FILTER (WHERE p.cls = '1') AS cmin,
               sum(p.n) FILTER (WHERE p.cls = '2') AS zs, sum(p.amount) FILTER (WHERE p.cls = '2') AS zj,
               max(p.top) FILTER (WHERE p.cls = '2') AS zmax, min(p.bottom) FILTER (WHERE p.cls = '2') AS zmin,
               sum(p.n) AS al, sum(p.amount) AS aj, max(p.top) AS amax, min(p.bottom) AS amin,
               sum(p.n) FILTER (WHERE p.kss) AS ks, sum(p.amount) FILTER (WHERE p.kss) AS kj,
               sum(p.n) FILTER (WHERE p.zsj) AS ss, sum(p.amount) FILTER (WHERE p.zsj) AS sj
          FROM p
         GROUP BY GROUPING SETS ((p.dept), ())
        HAVING sum(p.n) > 0)
    SELECT (CASE WHEN g.whole = 1 THEN '0' ELSE g.dept::text END)::varchar(10),
           (CASE WHEN g.whole = 1 THEN '全院合计' ELSE coalesce(d.BMMC00, g.dept::text) END)::varchar(40),
           coalesce(g.xs, 0)::numeric, coalesce(g.xj, 0), coalesce(g.xmax, 0), coalesce(g.xmin, 0),
           coalesce(g.cs, 0)::numeric, coalesce(g.cj, 0), coalesce(g.cmax, 0), coalesce(g.cmin, 0),
           coalesce(g.zs, 0)::numeric, coalesce(g.zj, 0), coalesce(g.zmax, 0), coalesce(g.zmin, 0),
           g.al::numeric, coalesce(g.aj, 0), coalesce(g.amax, 0), coalesce(g.amin, 0),
           ZH_MZCFFX_AVG(g.xj, g.xs), ZH_MZCFFX_AVG(g.cj, g.cs), ZH_MZCFFX_AVG(g.zj, g.zs), ZH_MZCFFX_AVG(g.aj, g.al),
           coalesce(g.ks, 0)::numeric, coalesce(g.kj, 0), coalesce(g.ss, 0)::numeric, coalesce(g.sj, 0)
      FROM g
      LEFT JOIN BM_BMBM00 d ON d.BMBH00 = g.dept
     ORDER BY g.whole DESC, d.PXXH00, g.dept;
END $$;

-- The analysis of the range that the scratch row of the session's run flag holds
-- (package_zhcx.setflag with "SUMZCFFX" and the session tag, after SetStatDateRange).
CREATE VIEW VW_ZH_MZCFFX_JG0000 AS
SELECT f.*
  FROM (SELECT min(t.STARTD) AS startd, min(t.STOPDA) AS stopda
          FROM BM_ZHTJ00_TEMP00 t
         WHERE trim(t.FLAG00) = package_zhcx.getflag()) r
 CROSS JOIN LATERAL ZH_MZCFFX_JG(r.startd, r.stopda) f
 WHERE r.startd IS NOT NULL;

-- Returned-drug lines, outpatient and inpatient: the lines of the return prescriptions ('-' a
-- partial return, '*' a whole one) and of the prescriptions they offset ('+').
CREATE VIEW VW_MZ_ZYCF00_MZZYTF AS
SELECT h.CFLSH0, h.YFBMBH, yf.BMMC00, r.GHH000::varchar(20) AS GHH000, h.XM0000::varchar(40) AS BRXM00,
       h.YSGZH0, ys.ZWXM00 AS YSXM00, h.GHKS00 AS KSBH00, ks.BMMC00 AS KSMC00, h.YPDLBH,
       h.SRRY00, sr.ZWXM00 AS SRRXM0, h.FYRY00, fy.ZWXM00 AS FYRXM0, NULL::integer AS LYRY00, NULL::varchar(20) AS LYRXM0,
       h.SRRQ00, h.SRSJ00, h.FYRQ00, h.FYSJ00, h.JZRQ00, h.JZSJ00,
       l.YPMC00, l.YPGG00, l.CFDW00, l.LSDJ00, l.YPZSL0, h.CXBZ00, '门诊'::varchar(4) AS TYMZZY, h.CXCFID, l.CFID00
  FROM YF_MZCF00 h
  JOIN YF_MZCFMX l ON l.CFLSH0 = h.CFLSH0
  LEFT JOIN SF_BRXXB0 r ON r.GHID00 = h.GHID00
  LEFT JOIN BM_BMBM00 yf ON yf.BMBH00 = h.YFBMBH
  LEFT JOIN BM_BMBM00 ks ON ks.BMBH00 = h.GHKS00
  LEFT JOIN BM_YGBM00 ys ON ys.YGBH00 = h.YSGZH0
  LEFT JOIN BM_YGBM00 sr ON sr.YGBH00 = h.SRRY00
  LEFT JOIN BM_YGBM00 fy ON fy.YGBH00 = h.FYRY00
 WHERE h.CXBZ00 IN ('+', '-', '*')
UNION ALL
SELECT h.CFLSH0, h.YFBMBH, yf.BMMC00, h.ZYH000::varchar(20), h.BRXM00,
       h.YSGZH0, ys.ZWXM00, h.DQKS00, ks.BMMC00, h.YPDLBH,
       h.SRRY00, sr.ZWXM00, h.FYRY00, fy.ZWXM00, h.LYRY00, ly.ZWXM00,
       h.SRRQ00, h.SRSJ00, h.FYRQ00, h.FYSJ00, h.JZRQ00, h.JZSJ00,
       l.YPMC00, l.YPGG00, l.CFDW00, l.LSDJ00, l.YPZSL0, h.CXBZ00, '住院'::varchar(4), h.CXCFID, l.CFID00
  FROM YF_ZYCF00 h
  JOIN YF_ZYCFMX l ON l.CFLSH0 = h.CFLSH0
  LEFT JOIN BM_BMBM00 yf ON yf.BMBH00 = h.YFBMBH
  LEFT JOIN BM_BMBM00 ks ON ks.BMBH00 = h.DQKS00
  LEFT JOIN BM_YGBM00 ys ON ys.YGBH00 = h.YSGZH0
  LEFT JOIN BM_YGBM00 sr ON sr.YGBH00 = h.SRRY00
  LEFT JOIN BM_YGBM00 fy ON fy.YGBH00 = h.FYRY00
  LEFT JOIN BM_YGBM00 ly ON ly.YGBH00 = h.LYRY00
 WHERE h.CXBZ00 IN ('+', '-', '*');

-- Drugs the pharmacies issued for inpatients, by the ward they went to: the wards' drug
-- requests and the inpatient prescriptions (a dispensed prescription counts as issued,
-- QLZT00 '2'; one not yet dispensed as requested, '0'; void ones not at all).
CREATE VIEW VW_YF_ZYYPCK_MZZYYJ AS
SELECT q.BQBMBH, q.YFBMBH, q.DQKS00, q.ZYID00, q.YPNM00, q.YPDLBH, q.LSDJ00, q.YPZSL0, q.QLZT00,
       q.FYRQ00, q.FYSJ00, q.JZRQ00, q.JZSJ00
  FROM YF_YZYPSQ q
UNION ALL
SELECT h.DQBQ00, h.YFBMBH, h.DQKS00, h.ZYID00, l.YPNM00, h.YPDLBH, l.LSDJ00, l.YPZSL0,
       (CASE WHEN h.CFZT00 = '3' THEN '2' ELSE '0' END)::char(1),
       h.FYRQ00, h.FYSJ00, h.JZRQ00, h.JZSJ00
  FROM YF_ZYCF00 h
  JOIN YF_ZYCFMX l ON l.CFLSH0 = h.CFLSH0
 WHERE coalesce(h.CFZT00, '0') <> '9';
