-- The director's daily report: the comprehensive indicators of a day or a date range
-- (SP_ZH_ZHRBXX, and SP_ZH_ZHRBXX_FY for one campus) and the new-high views (the outpatient
-- statistics run, SP_ZH_MZXXCX, is in 031_outpatient_run.sql). All figures come from one per-day calculation,
-- ZH_RB_DAYS, which also fills the trend tables, so the panel and the trend chart agree.
-- Money is summed and divided in numeric, so halves round away from zero. Days are dates
-- ("YYYYMMDD" texts), never points in time, so no time zone can move or drop one.

-- Departments of a campus: a blank, null or "0" campus is the whole hospital.
CREATE FUNCTION ZH_RB_KS(p_yyid text) RETURNS TABLE (bmbh00 integer)
LANGUAGE sql STABLE AS $$
    SELECT BMBH00 FROM BM_BMBM00
     WHERE coalesce(trim(p_yyid), '') IN ('', '0') OR trim(YYID00) = trim(p_yyid)
$$;

-- A ratio as the panel shows it: "12.34%", "0.00%" when there is nothing to divide by.
-- STABLE like the to_char it calls: so it is inlined into its callers' plans instead of
-- being planned again at every call site (an IMMUTABLE label is refused for inlining).
CREATE FUNCTION ZH_BL(p_part numeric, p_whole numeric) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN coalesce(p_whole, 0) = 0 THEN '0.00%'
                ELSE to_char(round(coalesce(p_part, 0) * 100 / p_whole, 2), 'FM9999999990.00') || '%' END
$$;

-- An average as a text with two decimals, "0.00" when there is nothing to divide by.
CREATE FUNCTION ZH_PJ(p_sum numeric, p_count numeric) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN coalesce(p_count, 0) = 0 THEN '0.00'
                ELSE to_char(round(coalesce(p_sum, 0) / p_count, 2), 'FM9999999990.00') END
$$;

-- A system parameter as the statistics read it: the trimmed value of the most specific row
-- (the campus's own before the one for every hospital, the query system's before the one for
-- every system), p_default when there is none or it is blank.
CREATE FUNCTION ZH_CS(p_name text, p_default text, p_yyid text DEFAULT '0') RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT coalesce((SELECT nullif(trim(VALUE0), '') FROM XT_XTCS00
                      WHERE NAME00 = p_name
                        AND (coalesce(trim(YYID00), '') IN ('', '0') OR trim(YYID00) = trim(p_yyid))
                        AND (SYXT00 = '999' OR strpos(',' || SYXT00 || ',', ',B,') > 0)
                      ORDER BY coalesce(trim(YYID00), '') IN ('', '0'), SYXT00 = '999', VALUE0
                      LIMIT 1), p_default)
$$;

-- The hospital's wall clock (ZH_YYSQ), whatever the time zone of the asking session. A session
-- may set "quorvane.clock" (a time of the hospital's zone) to stand earlier than the clock, never
-- later: an earlier clock only stores fewer days and takes more care, so no session can make an
-- open day count as closed for the others.
CREATE FUNCTION ZH_NOW() RETURNS timestamp
LANGUAGE sql AS $$
    SELECT least(CAST(nullif(current_setting('quorvane.clock', true), '') AS timestamp),
                 clock_timestamp() AT TIME ZONE ZH_CS('ZH_YYSQ', 'Asia/Shanghai'))
$$;

-- Today in the hospital's time zone.
CREATE FUNCTION ZH_TODAY() RETURNS date
LANGUAGE sql AS $$
    SELECT ZH_NOW()::date
$$;

-- The last closed day, whose figures may be stored: a day is closed half an hour after it
-- ends. A transaction still open that wrote rows of that day while it was today is waited for
-- by the storer (ZH_RB_LOCK), however late it commits.
CREATE FUNCTION ZH_RB_LAST_CLOSED() RETURNS date
LANGUAGE sql AS $$
    SELECT (ZH_NOW() - interval '30 minutes')::date - 1
$$;

-- A report date: the "YYYYMMDD" text of a real day, anything else refused with the message
-- the report shows (p_what names the date).
CREATE FUNCTION ZH_RB_DATE(p_date text, p_what text) RETURNS date
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF coalesce(trim(p_date), '') = '' THEN
        RAISE EXCEPTION '统计日期无效：%为空', p_what;
    END IF;
    IF p_date ~ '^[0-9]{8}$' THEN
        BEGIN
            RETURN make_date(substr(p_date, 1, 4)::integer, substr(p_date, 5, 2)::integer, substr(p_date, 7, 2)::integer);
        EXCEPTION WHEN datetime_field_overflow THEN
            NULL;
        END;
    END IF;
    RAISE EXCEPTION '统计日期无效：%“%”不是年月日(YYYYMMDD)', p_what, p_date;
END $$;

-- The days from p_first to p_last.
CREATE FUNCTION ZH_RB_DATES(p_first date, p_last date) RETURNS SETOF date
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT p_first + n FROM generate_series(0, p_last - p_first) n
$$;

-- One row per day from p_start to p_stop ("YYYYMMDD"): the day's own figures (counts and
-- amounts of the day) and the state at the end of the day (inpatients, beds, balances).
-- The inpatients' balances (zyysk, zywjfy) are the costly part; without p_daily_balances they
-- are computed for the last day only, which is all a range report shows.
-- gg_* are the parts of senior-cadre patients (fee category '05'), which the "扣除高干"
-- figures leave out. The whole hospital counts every row, also those without a department or
-- a registration; a campus counts the rows of its departments. A charge counts on its
-- voucher's day, so its income and its insurance payment fall on the same day. Admissions
-- are the patients the wards received (BQJSRQ), discharges those whose discharge the wards
-- registered (CYDJRQ); the figures of those who left follow the discharges. Prescriptions
-- count by their entry (开方) when ZH_YZRB_CFZBTJBZ is "Y", else by their booking (记账); the
-- patent-drug prescriptions and amounts go by the prescriptions' lines. 预收款 (zyysk) holds
-- the deposits of both categories less the refunds.
-- The fee lines of the days p_s1..p_s2 (days the income statistics' store holds, ZH_SRDAY_SUM;
-- none when null) are read from that store, by day and item.
CREATE FUNCTION ZH_RB_DAYS(p_start text, p_stop text, p_yyid text DEFAULT '0', p_daily_balances boolean DEFAULT true,
                           p_s1 text DEFAULT NULL, p_s2 text DEFAULT NULL)
RETURNS TABLE (
    tjrq00 text,
    zrs numeric, jzrs numeric, ybgh numeric, ggrs numeric,
    mz_ze numeric, mz_yp numeric, mz_xy numeric, mz_cy numeric, mz_zy numeric, mz_jy numeric,
    mz_gz numeric, mz_dz numeric, mz_jh numeric, mz_yb numeric,
    mz_gg_ze numeric, mz_gg_yp numeric, mz_gg_jy numeric, mz_gg_hc numeric, mz_gg_jh numeric,
    zy_ze numeric, zy_yp numeric, zy_zy numeric, zy_jy numeric, zy_gz numeric, zy_dz numeric, zy_jh numeric,
    zy_gg_ze numeric, zy_gg_yp numeric, zy_gg_jy numeric, zy_gg_hc numeric, zy_gg_jh numeric,
    cfsl numeric, cfje numeric, cfmax numeric, cfmin numeric, zysl numeric, zyje numeric, cysl numeric, cyje numeric,
    ry numeric, cy numeric, zk numeric, cyzycr numeric, cy_fy numeric, cy_gg numeric, cy_gg_fy numeric,
    lclj numeric, lclj_gg numeric,
    ss_mz numeric, ss_zy numeric,
    syjz numeric, yjye numeric,
    zyrs numeric, bqrs numeric, gcrs numeric, bqms numeric, ycy numeric, lgrs numeric, bcws numeric,
    zyysk numeric, zywjfy numeric,
    edcs numeric, kfcr numeric, sjcw numeric
)
-- The plans are cheap to run but look expensive to the planner, whose JIT compilation would
-- cost seconds on every call. The statement is planned for the dates of each call (EXECUTE):
-- planned for unknown dates, as a plain SQL function would be, a year took thirty times as long.
-- (RETURN QUERY takes the declared types exactly, hence the casts of the counts.)
LANGUAGE plpgsql STABLE SET jit = off AS $$
DECLARE
    -- Known before the statement runs, so they reach it as plain values, which parallel
    -- workers may share: the whole hospital or a campus's departments, and how prescriptions count.
    whole boolean := coalesce(trim(p_yyid), '') IN ('', '0');
    ks integer[] := ARRAY(SELECT bmbh00 FROM ZH_RB_KS(p_yyid));
    rx_by_entry boolean := left(ZH_CS('ZH_YZRB_CFZBTJBZ', 'Y', p_yyid), 1) = 'Y';
    patent integer[] := ARRAY(SELECT YPNM00 FROM BM_YD0000 WHERE LBBH00 = '1');
BEGIN
    RETURN QUERY EXECUTE format($days$
    WITH days AS (
        SELECT to_char(d, 'YYYYMMDD') AS tjrq00
          FROM ZH_RB_DATES(to_date($1, 'YYYYMMDD'), to_date($2, 'YYYYMMDD')) d),
    reg AS (
        SELECT r.GHRQ00 AS tjrq00, count(*) AS zrs,
               count(*) FILTER (WHERE l.JZBZ00 = 'Y') AS jzrs,
               count(*) FILTER (WHERE r.FBBH00 IN ('02', '03')) AS ybgh,
               count(*) FILTER (WHERE r.FBBH00 = '05') AS ggrs
          FROM SF_BRXXB0 r LEFT JOIN BM_GHLBB0 l ON l.LBBH00 = r.GHLB00
         WHERE r.GHRQ00 BETWEEN $1 AND $2 AND coalesce(r.THBZ00, '0') <> '1'
           AND ($5 OR r.GHKS00 = ANY ($7))
         GROUP BY r.GHRQ00),
    -- Fee lines are first summed by day and item, with the senior cadres' part (gg) beside
    -- (the join of a year's vouchers and lines runs in parallel), so the classification and the
    -- wide sums below run over a few hundred groups a day instead of every line. The stored
    -- days come from the store, which keeps the senior cadres' part beside each sum.
    mzl AS (
        SELECT b.CZRQ00 AS tjrq00, f.XMLB00, f.XMBH00, sum(f.HJJE00) AS je,
               sum(f.HJJE00) FILTER (WHERE b.FBBH00 = '05') AS gg
          FROM SF_BRFY00 b
          JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000
         WHERE %1$s AND ($5 OR f.KDKS00 = ANY ($7))
         GROUP BY 1, 2, 3
        UNION ALL
        SELECT s.RQ, s.XMLB, s.XMBH, sum(s.JE), sum(s.GG)
          FROM ZH_SRDAY_SUM s
         WHERE s.RQ BETWEEN $9 AND $10 AND s.MZZY = 1 AND ($5 OR s.KDKS = ANY ($7))
         GROUP BY 1, 2, 3),
    mzf AS (
        SELECT l.tjrq00, l.XMLB00 = '1' AS yp, y.LBBH00 AS yplb, y.YPXZ00 = 1 AS jy, i.XMFL00 AS fl, l.gg, l.je
          FROM mzl l
          LEFT JOIN BM_YD0000 y ON l.XMLB00 = '1' AND y.YPNM00 = l.XMBH00
          LEFT JOIN BM_YYSFXM i ON l.XMLB00 = '0' AND i.SFXMID = l.XMBH00),
    mz AS (
        SELECT tjrq00, sum(je) AS ze,
               coalesce(sum(je) FILTER (WHERE yp), 0) AS yp,
               coalesce(sum(je) FILTER (WHERE yplb = '0'), 0) AS xy,
               coalesce(sum(je) FILTER (WHERE yplb = '1'), 0) AS cy,
               coalesce(sum(je) FILTER (WHERE yplb = '2'), 0) AS zy,
               coalesce(sum(je) FILTER (WHERE jy), 0) AS jy,
               coalesce(sum(je) FILTER (WHERE fl = 'GZ'), 0) AS gz,
               coalesce(sum(je) FILTER (WHERE fl = 'DZ'), 0) AS dz,
               coalesce(sum(je) FILTER (WHERE fl IN ('JC', 'HY')), 0) AS jh,
               coalesce(sum(gg), 0) AS gg_ze,
               coalesce(sum(gg) FILTER (WHERE yp), 0) AS gg_yp,
               coalesce(sum(gg) FILTER (WHERE jy), 0) AS gg_jy,
               coalesce(sum(gg) FILTER (WHERE fl IN ('GZ', 'DZ')), 0) AS gg_hc,
               coalesce(sum(gg) FILTER (WHERE fl IN ('JC', 'HY')), 0) AS gg_jh
          FROM mzf GROUP BY tjrq00),
    -- a campus's insurance payments are those of its clinics' registrations
    mzyb AS (
        SELECT b.CZRQ00 AS tjrq00, sum(coalesce(b.TCJJZF, 0) + coalesce(b.GRZHZF, 0)) AS yb
          FROM SF_BRFY00 b
         WHERE b.CZRQ00 BETWEEN $1 AND $2
           AND ($5 OR EXISTS (SELECT 1 FROM SF_BRXXB0 r WHERE r.GHID00 = b.MZID00 AND r.GHKS00 = ANY ($7)))
         GROUP BY b.CZRQ00),
    zyl AS (
        SELECT b.CZRQ00 AS tjrq00, f.XMLB00, f.XMBH00, sum(f.HJJE00) AS je,
               sum(f.HJJE00) FILTER (WHERE z.FBBH00 = '05') AS gg
          FROM ZY_BRFY00 b
          JOIN ZY_FYMX00 f ON f.DJH000 = b.DJH000
          LEFT JOIN ZY_BRXXB0 z ON z.ZYID00 = b.ZYID00
         WHERE %2$s AND ($5 OR f.KDKS00 = ANY ($7))
         GROUP BY 1, 2, 3
        UNION ALL
        SELECT s.RQ, s.XMLB, s.XMBH, sum(s.JE), sum(s.GG)
          FROM ZH_SRDAY_SUM s
         WHERE s.RQ BETWEEN $9 AND $10 AND s.MZZY = 2 AND ($5 OR s.KDKS = ANY ($7))
         GROUP BY 1, 2, 3),
    zyf AS (
        SELECT l.tjrq00, l.XMLB00 = '1' AS yp, y.LBBH00 AS yplb, y.YPXZ00 = 1 AS jy, i.XMFL00 AS fl, l.gg, l.je
          FROM zyl l
          LEFT JOIN BM_YD0000 y ON l.XMLB00 = '1' AND y.YPNM00 = l.XMBH00
          LEFT JOIN BM_YYSFXM i ON l.XMLB00 = '0' AND i.SFXMID = l.XMBH00),
    zy AS (
        SELECT tjrq00, sum(je) AS ze,
               coalesce(sum(je) FILTER (WHERE yp), 0) AS yp,
               coalesce(sum(je) FILTER (WHERE yplb = '2'), 0) AS zy,
               coalesce(sum(je) FILTER (WHERE jy), 0) AS jy,
               coalesce(sum(je) FILTER (WHERE fl = 'GZ'), 0) AS gz,
               coalesce(sum(je) FILTER (WHERE fl = 'DZ'), 0) AS dz,
               coalesce(sum(je) FILTER (WHERE fl IN ('JC', 'HY')), 0) AS jh,
               coalesce(sum(gg), 0) AS gg_ze,
               coalesce(sum(gg) FILTER (WHERE yp), 0) AS gg_yp,
               coalesce(sum(gg) FILTER (WHERE jy), 0) AS gg_jy,
               coalesce(sum(gg) FILTER (WHERE fl IN ('GZ', 'DZ')), 0) AS gg_hc,
               coalesce(sum(gg) FILTER (WHERE fl IN ('JC', 'HY')), 0) AS gg_jh
          FROM zyf GROUP BY tjrq00),
    -- a return ('-' one line, '*' the whole prescription) is a record of its own, not a prescription
    -- (read twice, by cf and cy, rather than kept: each reading runs in parallel)
    rx AS NOT MATERIALIZED (
        SELECT CFLSH0, SRRQ00 AS tjrq00, CFZJE0, YPDLBH FROM YF_MZCF00
         WHERE $6 AND SRRQ00 BETWEEN $1 AND $2 AND coalesce(CFZT00, '0') <> '9'
           AND coalesce(CXBZ00, '+') NOT IN ('-', '*') AND ($5 OR GHKS00 = ANY ($7))
        UNION ALL
        SELECT CFLSH0, JZRQ00, CFZJE0, YPDLBH FROM YF_MZCF00
         WHERE NOT $6 AND JZRQ00 BETWEEN $1 AND $2 AND coalesce(CFZT00, '0') <> '9'
           AND coalesce(CXBZ00, '+') NOT IN ('-', '*') AND ($5 OR GHKS00 = ANY ($7))),
    cf AS (
        SELECT tjrq00, count(*) AS cfsl, sum(CFZJE0) AS cfje, max(CFZJE0) AS cfmax, min(CFZJE0) AS cfmin,
               count(*) FILTER (WHERE YPDLBH = '2') AS zysl, coalesce(sum(CFZJE0) FILTER (WHERE YPDLBH = '2'), 0) AS zyje
          FROM rx
         GROUP BY tjrq00),
    -- Herbal prescriptions go by the prescription's class, patent drugs by the lines: a
    -- prescription with a patent drug among its lines is a patent prescription (so is a mixed
    -- western one), and the patent amount is what those lines come to.
    cy AS (
        SELECT tjrq00, count(*) AS cysl, coalesce(sum(je), 0) AS cyje
          FROM (SELECT r.tjrq00, r.CFLSH0, sum(l.YPJE00) AS je
                  FROM rx r
                  JOIN YF_MZCFMX l ON l.CFLSH0 = r.CFLSH0 AND l.YPNM00 = ANY ($8)
                 GROUP BY 1, 2) p
         GROUP BY tjrq00),
    adm AS (
        SELECT BQJSRQ AS tjrq00, count(*) AS ry FROM ZY_BRXXB0
         WHERE BQJSRQ BETWEEN $1 AND $2 AND ($5 OR RZKS00 = ANY ($7))
         GROUP BY BQJSRQ),
    trf AS (
        SELECT ZKRQ00 AS tjrq00, count(*) AS zk FROM ZY_BRXXB0
         WHERE ZKRQ00 BETWEEN $1 AND $2 AND ($5 OR DQKS00 = ANY ($7))
         GROUP BY ZKRQ00),
    -- a stay lasts from admission to the registered discharge, at least a day
    dis AS (
        SELECT z.CYDJRQ AS tjrq00, count(*) AS cy,
               sum(greatest(1, to_date(z.CYDJRQ, 'YYYYMMDD') - to_date(z.RYRQ00, 'YYYYMMDD'))) AS cyzycr,
               coalesce(sum(fy.je), 0) AS cy_fy,
               count(*) FILTER (WHERE z.FBBH00 = '05') AS cy_gg,
               coalesce(sum(fy.je) FILTER (WHERE z.FBBH00 = '05'), 0) AS cy_gg_fy,
               count(*) FILTER (WHERE z.LCLJBZ = '1') AS lclj,
               count(*) FILTER (WHERE z.LCLJBZ = '1' AND z.FBBH00 = '05') AS lclj_gg
          FROM ZY_BRXXB0 z
          LEFT JOIN LATERAL (SELECT sum(b.HJJE00) AS je FROM ZY_BRFY00 b WHERE b.ZYID00 = z.ZYID00) fy ON true
         WHERE z.CYDJRQ BETWEEN $1 AND $2 AND ($5 OR z.DQKS00 = ANY ($7))
         GROUP BY z.CYDJRQ),
    ops AS (
        SELECT SSQSRQ AS tjrq00, count(*) FILTER (WHERE MZZYBZ = '0') AS ss_mz, count(*) FILTER (WHERE MZZYBZ = '1') AS ss_zy
          FROM SS_YW0000
         WHERE SSQSRQ BETWEEN $1 AND $2 AND coalesce(YYBZ00, 'Y') = 'Y'
           AND ($5 OR SSKS00 = ANY ($7))
         GROUP BY SSQSRQ),
    dep AS (
        SELECT CZRQ00 AS tjrq00, coalesce(BRZJ00, 0) - coalesce(GRZHZF, 0) - coalesce(TCJJZF, 0) AS syjz, BQJC00 AS yjye
          FROM SF_YJJYE0
         WHERE BRID00 = 0 AND CZRQ00 BETWEEN $1 AND $2 AND $5),
    -- Each day an admission spans, with where it stood at the end of that day.
    stay AS (
        SELECT s.tjrq00, z.ZYID00,
               z.BQJSRQ IS NOT NULL AND z.BQJSRQ <= s.tjrq00 AS received,
               z.CYDJRQ IS NOT NULL AND z.CYDJRQ <= s.tjrq00 AS registered,
               z.QJKSRQ IS NOT NULL AND z.QJKSRQ <= s.tjrq00 AND (z.QJJSRQ IS NULL OR z.QJJSRQ > s.tjrq00) AS on_leave,
               z.LGBZ00 = '1' AS observation, z.BCBZ00 = '1' AS two_beds
          FROM ZY_BRXXB0 z
         CROSS JOIN LATERAL (
               SELECT to_char(d, 'YYYYMMDD') AS tjrq00
                 FROM ZH_RB_DATES(greatest(to_date(z.RYRQ00, 'YYYYMMDD'), to_date($1, 'YYYYMMDD')),
                                  least(coalesce(to_date(z.CYRQ00, 'YYYYMMDD') - 1, to_date($2, 'YYYYMMDD')),
                                        to_date($2, 'YYYYMMDD'))) d) s
         WHERE z.RYRQ00 <= $2 AND (z.CYRQ00 IS NULL OR z.CYRQ00 > $1)
           AND ($5 OR z.DQKS00 = ANY ($7))),
    inh AS (
        SELECT s.tjrq00, count(*) AS zyrs,
               count(*) FILTER (WHERE s.received AND NOT s.registered AND NOT s.on_leave) AS bqrs,
               count(*) FILTER (WHERE s.received AND NOT s.registered AND s.on_leave) AS gcrs,
               count(*) FILTER (WHERE NOT s.received) AS bqms,
               count(*) FILTER (WHERE s.registered) AS ycy,
               count(*) FILTER (WHERE s.received AND NOT s.registered AND NOT s.on_leave AND s.observation) AS lgrs,
               count(*) FILTER (WHERE s.received AND NOT s.registered AND NOT s.on_leave AND s.two_beds) AS bcws
          FROM stay s GROUP BY s.tjrq00),
    -- The inpatients' balances at the end of each day: the deposits (both deposit categories,
    -- less what was refunded; voided ones not) and charges, up to that day, of the admissions
    -- still in hospital then. Each row counts from its own day (or the first
    -- day of the range) to the last day of its admission's stay: it is added on the first of
    -- those days and taken off the day after the last, and a running sum over the days gives
    -- the balances without summing a patient's rows again for every day of the stay.
    span AS (
        SELECT z.ZYID00, greatest(z.RYRQ00, $1) AS first,
               to_char(least(coalesce(to_date(z.CYRQ00, 'YYYYMMDD') - 1, to_date($2, 'YYYYMMDD')),
                             to_date($2, 'YYYYMMDD')), 'YYYYMMDD') AS last
          FROM ZY_BRXXB0 z
         WHERE z.RYRQ00 <= $2 AND (z.CYRQ00 IS NULL OR z.CYRQ00 > $1)
           AND ($5 OR z.DQKS00 = ANY ($7))),
    balance_rows AS (
        SELECT greatest(j.JFRQ00, a.first) AS from_day, a.last, j.JFJE00 AS ysk, NULL::numeric AS wjfy
          FROM span a JOIN ZY_BRJFB0 j ON j.ZYID00 = a.ZYID00
         WHERE j.JFLBID IN (1, 2) AND j.JFBZ00 IN ('0', '1') AND j.JFRQ00 <= a.last AND a.first <= a.last
        UNION ALL
        SELECT greatest(b.CZRQ00, a.first), a.last, NULL, b.HJJE00
          FROM span a JOIN ZY_BRFY00 b ON b.ZYID00 = a.ZYID00
         WHERE b.CZRQ00 <= a.last AND a.first <= a.last),
    balance_steps AS (
        SELECT from_day AS step_day, sum(ysk) AS ysk, sum(wjfy) AS wjfy FROM balance_rows GROUP BY from_day
        UNION ALL
        SELECT to_char(to_date(last, 'YYYYMMDD') + 1, 'YYYYMMDD'), -sum(ysk), -sum(wjfy) FROM balance_rows GROUP BY last),
    -- a step on a day counts in that day's balance: steps sort before the day itself
    balance AS (
        SELECT step_day AS tjrq00, is_day,
               sum(ysk) OVER w AS zyysk, sum(wjfy) OVER w AS zywjfy
          FROM (SELECT step_day, false AS is_day, ysk, wjfy FROM balance_steps
                UNION ALL
                SELECT tjrq00, true, NULL, NULL FROM days) x
        WINDOW w AS (ORDER BY step_day, is_day ROWS UNBOUNDED PRECEDING)),
    beds AS (
        SELECT count(*) FILTER (WHERE CWLX00 = '0') AS edcs,
               count(*) FILTER (WHERE SYBZ00 = 'Y') AS kfcr,
               count(*) AS sjcw
          FROM BM_CWBM00 WHERE $5 OR KSBH00 = ANY ($7))
    SELECT d.tjrq00,
           CAST(coalesce(reg.zrs, 0) AS numeric), CAST(coalesce(reg.jzrs, 0) AS numeric),
           CAST(coalesce(reg.ybgh, 0) AS numeric), CAST(coalesce(reg.ggrs, 0) AS numeric),
           CAST(coalesce(mz.ze, 0) AS numeric), CAST(coalesce(mz.yp, 0) AS numeric),
           CAST(coalesce(mz.xy, 0) AS numeric), CAST(coalesce(mz.cy, 0) AS numeric),
           CAST(coalesce(mz.zy, 0) AS numeric), CAST(coalesce(mz.jy, 0) AS numeric),
           CAST(coalesce(mz.gz, 0) AS numeric), CAST(coalesce(mz.dz, 0) AS numeric),
           CAST(coalesce(mz.jh, 0) AS numeric), CAST(coalesce(mzyb.yb, 0) AS numeric),
           CAST(coalesce(mz.gg_ze, 0) AS numeric), CAST(coalesce(mz.gg_yp, 0) AS numeric),
           CAST(coalesce(mz.gg_jy, 0) AS numeric), CAST(coalesce(mz.gg_hc, 0) AS numeric),
           CAST(coalesce(mz.gg_jh, 0) AS numeric),
           CAST(coalesce(zy.ze, 0) AS numeric), CAST(coalesce(zy.yp, 0) AS numeric),
           CAST(coalesce(zy.zy, 0) AS numeric), CAST(coalesce(zy.jy, 0) AS numeric),
           CAST(coalesce(zy.gz, 0) AS numeric), CAST(coalesce(zy.dz, 0) AS numeric),
           CAST(coalesce(zy.jh, 0) AS numeric),
           CAST(coalesce(zy.gg_ze, 0) AS numeric), CAST(coalesce(zy.gg_yp, 0) AS numeric),
           CAST(coalesce(zy.gg_jy, 0) AS numeric), CAST(coalesce(zy.gg_hc, 0) AS numeric),
           CAST(coalesce(zy.gg_jh, 0) AS numeric),
           CAST(coalesce(cf.cfsl, 0) AS numeric), CAST(coalesce(cf.cfje, 0) AS numeric),
           CAST(cf.cfmax AS numeric), CAST(cf.cfmin AS numeric), CAST(coalesce(cf.zysl, 0) AS numeric),
           CAST(coalesce(cf.zyje, 0) AS numeric),
           CAST(coalesce(cy.cysl, 0) AS numeric), CAST(coalesce(cy.cyje, 0) AS numeric),
           CAST(coalesce(adm.ry, 0) AS numeric), CAST(coalesce(dis.cy, 0) AS numeric),
           CAST(coalesce(trf.zk, 0) AS numeric), CAST(coalesce(dis.cyzycr, 0) AS numeric),
           CAST(coalesce(dis.cy_fy, 0) AS numeric),
           CAST(coalesce(dis.cy_gg, 0) AS numeric), CAST(coalesce(dis.cy_gg_fy, 0) AS numeric),
           CAST(coalesce(dis.lclj, 0) AS numeric), CAST(coalesce(dis.lclj_gg, 0) AS numeric),
           CAST(coalesce(ops.ss_mz, 0) AS numeric), CAST(coalesce(ops.ss_zy, 0) AS numeric),
           CAST(coalesce(dep.syjz, 0) AS numeric), CAST(coalesce(dep.yjye, 0) AS numeric),
           CAST(coalesce(inh.zyrs, 0) AS numeric), CAST(coalesce(inh.bqrs, 0) AS numeric),
           CAST(coalesce(inh.gcrs, 0) AS numeric), CAST(coalesce(inh.bqms, 0) AS numeric),
           CAST(coalesce(inh.ycy, 0) AS numeric),
           CAST(coalesce(inh.lgrs, 0) AS numeric), CAST(coalesce(inh.bcws, 0) AS numeric),
           CAST(CASE WHEN inh.tjrq00 IS NOT NULL AND ($4 OR d.tjrq00 = $2) THEN coalesce(bal.zyysk, 0) ELSE 0 END AS numeric),
           CAST(CASE WHEN inh.tjrq00 IS NOT NULL AND ($4 OR d.tjrq00 = $2) THEN coalesce(bal.zywjfy, 0) ELSE 0 END AS numeric),
           CAST(beds.edcs AS numeric), CAST(beds.kfcr AS numeric), CAST(beds.sjcw AS numeric)
      FROM days d
      CROSS JOIN beds
      LEFT JOIN reg USING (tjrq00) LEFT JOIN mz USING (tjrq00) LEFT JOIN mzyb USING (tjrq00)
      LEFT JOIN zy USING (tjrq00) LEFT JOIN cf USING (tjrq00) LEFT JOIN cy USING (tjrq00) LEFT JOIN adm USING (tjrq00)
      LEFT JOIN trf USING (tjrq00) LEFT JOIN dis USING (tjrq00) LEFT JOIN ops USING (tjrq00)
      LEFT JOIN dep USING (tjrq00) LEFT JOIN inh USING (tjrq00)
      LEFT JOIN balance bal ON bal.is_day AND bal.tjrq00 = d.tjrq00
     ORDER BY d.tjrq00
    $days$, ZH_SRDAY_REST('b.CZRQ00', '$1', '$2', p_s1, p_s2), ZH_SRDAY_REST('b.CZRQ00', '$1', '$2', p_s1, p_s2))
    USING p_start, p_stop, p_yyid, p_daily_balances, whole, rx_by_entry, ks, patent, p_s1, p_s2;
END $$;

-- Closed days of the per-day calculation, kept per campus ("0" the whole hospital), so that a
-- range reads one stored row per day instead of summing a year of fee lines again. Days are
-- stored when first asked for (the whole hospital's also rewrite their trend values); the
-- triggers below forget every stored day that a change of the business rows can reach, and
-- the days after the last closed one are always computed afresh.
CREATE TABLE ZH_RB_DAY AS
SELECT CAST('0' AS varchar(6)) AS yyid00, d.* FROM ZH_RB_DAYS('19000101', '19000101') d WITH NO DATA;
ALTER TABLE ZH_RB_DAY ADD PRIMARY KEY (yyid00, tjrq00);
-- the forgetting deletes by day across the campuses
CREATE INDEX ZH_RB_DAY_TJRQ00 ON ZH_RB_DAY (tjrq00);

-- Days whose trend values a change forgot. The whole hospital's next storing computes them
-- again, so the trend keeps every day it had, with the new values.
CREATE TABLE ZH_TJZB_FORGOTTEN (
    TJRQ00 varchar(8) NOT NULL PRIMARY KEY
);

-- Storing days and forgetting them take turns. A storer holds this lock exclusively and a
-- forgetting trigger shared, each until its transaction ends: a change still in flight when a
-- day is computed makes the storer wait for its commit (and then see it), and a trigger that
-- comes while a storer is at work waits for the stored rows to be committed (and then deletes
-- them).
-- Changes of today's rows (and later ones) do not wait for a storer, which never stores today;
-- they take a lock of their own day instead (ZH_RB_LOCK_TODAY), shared. Today closes while such
-- a transaction may still be open: before a storer takes its lock it waits for every writer of
-- a day that has closed since, by taking that day's lock exclusively. It does so before the
-- storers' lock, so a writer that goes on to change a closed day's rows never waits for a
-- storer that waits for it.
CREATE FUNCTION ZH_RB_LOCK(p_store boolean) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF p_store THEN
        PERFORM ZH_RB_WAIT_CLOSED();
        PERFORM pg_advisory_xact_lock(1514689090);   -- "ZHRB"
    ELSE
        PERFORM pg_advisory_xact_lock_shared(1514689090);
    END IF;
END $$;

-- A storer's wait for the writers of every day that has closed since they wrote (the income
-- day stores wait so too): each such day's lock, taken exclusively until the storer ends.
CREATE FUNCTION ZH_RB_WAIT_CLOSED() RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    closed integer := to_char(ZH_RB_LAST_CLOSED(), 'YYYYMMDD')::integer;
    w record;
BEGIN
    FOR w IN SELECT DISTINCT l.objid FROM pg_locks l
              WHERE l.locktype = 'advisory' AND l.classid = 1514689090 AND l.objsubid = 2
                AND l.mode = 'ShareLock' AND l.pid <> pg_backend_pid() AND l.objid <= closed LOOP
        PERFORM pg_advisory_xact_lock(1514689090, CAST(w.objid AS bigint)::integer);
    END LOOP;
END $$;

-- A writer of rows of today or later: the lock of its day (today), shared until it ends.
CREATE FUNCTION ZH_RB_LOCK_TODAY(p_today date) RETURNS void
LANGUAGE sql AS $$
    SELECT pg_advisory_xact_lock_shared(1514689090, to_char(p_today, 'YYYYMMDD')::integer)
$$;

-- The span of the days p_first..p_last of campus k that are not stored (nulls when all are).
CREATE FUNCTION ZH_RB_UNSTORED(p_first text, p_last text, k varchar, OUT first text, OUT last text)
LANGUAGE sql STABLE AS $$
    SELECT min(x.d), max(x.d)
      FROM (SELECT to_char(g, 'YYYYMMDD') AS d
              FROM ZH_RB_DATES(to_date(p_first, 'YYYYMMDD'), to_date(p_last, 'YYYYMMDD')) g) x
     WHERE NOT EXISTS (SELECT 1 FROM ZH_RB_DAY s WHERE s.yyid00 = k AND s.tjrq00 = x.d)
$$;

-- Stores the days p_first..p_last of campus k that are not stored yet; the whole hospital's
-- also rewrite their trend values (the session that stores them writes them), so the trend
-- and the new-high notices know every closed day. The days' fee lines are read from the income
-- statistics' day store when it holds at least half of them (its missing days are stored
-- first, all in one statement): a change forgets the days from its own on here, but only its
-- own day there. A range that store mostly lacks is read from the lines: storing its days
-- there costs more than reading them. The caller holds ZH_RB_LOCK.
CREATE FUNCTION ZH_RB_STORE(p_first text, p_last text, k varchar) RETURNS void
LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    todo record;
    fees record;
    stored integer := 0;
BEGIN
    todo := ZH_RB_UNSTORED(p_first, p_last, k);
    IF todo.first IS NOT NULL THEN
        IF 2 * (SELECT count(*) FROM ZH_SRDAY_DONE WHERE KIND = 'F' AND RQ BETWEEN todo.first AND todo.last)
           >= to_date(todo.last, 'YYYYMMDD') - to_date(todo.first, 'YYYYMMDD') + 1 THEN
            fees := ZH_SRDAY_SPAN(todo.first, '00:00:00', todo.last, '23:59:59', 'F');
        ELSE
            SELECT NULL::text AS s1, NULL::text AS s2 INTO fees;
        END IF;
        INSERT INTO ZH_RB_DAY SELECT k, d.* FROM ZH_RB_DAYS(todo.first, todo.last, k, true, fees.s1, fees.s2) d
        ON CONFLICT DO NOTHING;
        GET DIAGNOSTICS stored = ROW_COUNT;
    END IF;
    IF k = '0' THEN
        DELETE FROM ZH_TJZB_FORGOTTEN WHERE TJRQ00 BETWEEN p_first AND p_last;
        IF stored > 0 OR FOUND THEN
            PERFORM ZH_TJZB_FILL(p_first, p_last);
        END IF;
    END IF;
END $$;

-- The per-day rows from p_start to p_stop of one campus: stored rows for closed days (storing
-- the missing ones first), computed rows after them. For the whole hospital, the days whose
-- trend values were forgotten are stored again first.
CREATE FUNCTION ZH_RB_STORED_DAYS(p_start text, p_stop text, p_yyid text DEFAULT '0')
RETURNS SETOF ZH_RB_DAY
LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    k varchar(6) := CASE WHEN coalesce(trim(p_yyid), '') IN ('', '0') THEN '0' ELSE trim(p_yyid) END;
    first_day date := ZH_RB_DATE(p_start, '开始日期');
    last_day date := ZH_RB_DATE(p_stop, '结束日期');
    last_closed date := ZH_RB_LAST_CLOSED();
    closed text := to_char(least(last_day, last_closed), 'YYYYMMDD');
    forgotten record;
BEGIN
    IF first_day > last_day THEN
        RAISE EXCEPTION '统计日期无效：开始日期%晚于结束日期%', p_start, p_stop;
    END IF;
    IF first_day <= last_closed THEN
        -- A range that is all stored, the usual case, is read without waiting for the lock.
        IF (ZH_RB_UNSTORED(p_start, closed, k)).first IS NOT NULL
           OR k = '0' AND EXISTS (SELECT 1 FROM ZH_TJZB_FORGOTTEN WHERE TJRQ00 <= to_char(last_closed, 'YYYYMMDD')) THEN
            PERFORM ZH_RB_LOCK(true);
            IF k = '0' THEN
                SELECT min(TJRQ00) AS first, max(TJRQ00) AS last INTO forgotten
                  FROM ZH_TJZB_FORGOTTEN WHERE TJRQ00 <= to_char(last_closed, 'YYYYMMDD');
                IF forgotten.first IS NOT NULL THEN
                    PERFORM ZH_RB_STORE(forgotten.first, forgotten.last, k);
                END IF;
            END IF;
            PERFORM ZH_RB_STORE(p_start, closed, k);
        END IF;
        RETURN QUERY SELECT * FROM ZH_RB_DAY s WHERE s.yyid00 = k AND s.tjrq00 BETWEEN p_start AND closed ORDER BY s.tjrq00;
    END IF;
    IF last_day > last_closed THEN
        RETURN QUERY SELECT k, d.* FROM ZH_RB_DAYS(to_char(greatest(first_day, last_closed + 1), 'YYYYMMDD'), p_stop, k, true) d;
    END IF;
END $$;

-- Forgets the trend values from p_since on (every value for ''): the days, and the weeks and
-- months that summed them. The forgotten days are noted for the next storing.
CREATE FUNCTION ZH_TJZB_FORGET(p_since text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    first_gone text;
BEGIN
    WITH gone AS (DELETE FROM ZH_TJZB00 WHERE TJRQ00 >= p_since RETURNING TJRQ00),
    noted AS (INSERT INTO ZH_TJZB_FORGOTTEN SELECT DISTINCT TJRQ00 FROM gone ON CONFLICT DO NOTHING)
    SELECT min(TJRQ00) INTO first_gone FROM gone;
    IF first_gone IS NOT NULL THEN
        DELETE FROM ZH_ZTJZB0 WHERE TJJSRQ >= first_gone;
        DELETE FROM ZH_TJZB01 WHERE TJYF00 >= substr(first_gone, 1, 6);
    END IF;
END $$;

-- Forgets the stored days and trend values from the earliest date of the changed rows on
-- (TG_ARGV[0]: the date expressions over a changed row t), or everything for a TRUNCATE. Later
-- days can depend on a changed row too (balances, stays, discharge fees). A change of a
-- dictionary (no argument) forgets every stored day, but the trend keeps its values until
-- the days are stored again: recomputing the whole history on every new drug or charge item
-- would cost far more than the rare change of a past figure is worth.
-- Triggers fire in any session, whatever its search path.
CREATE FUNCTION ZH_RB_DAY_FORGET() RETURNS trigger
LANGUAGE plpgsql SET search_path FROM CURRENT AS $$
DECLARE
    since_old text;
    since_new text;
    since text;
    today date;
BEGIN
    IF TG_NARGS = 0 OR TG_OP = 'TRUNCATE' THEN
        PERFORM ZH_RB_LOCK(false);
        DELETE FROM ZH_RB_DAY;
        IF TG_NARGS > 0 THEN
            PERFORM ZH_TJZB_FORGET('');
        END IF;
        RETURN NULL;
    END IF;
    IF TG_OP IN ('UPDATE', 'DELETE') THEN
        EXECUTE format('SELECT min(least(%s)) FROM old_rows t', TG_ARGV[0]) INTO since_old;
    END IF;
    IF TG_OP IN ('UPDATE', 'INSERT') THEN
        EXECUTE format('SELECT min(least(%s)) FROM new_rows t', TG_ARGV[0]) INTO since_new;
    END IF;
    since := least(since_old, since_new);
    IF since IS NULL THEN
        RETURN NULL;
    END IF;
    today := ZH_TODAY();
    IF since < to_char(today, 'YYYYMMDD') THEN
        PERFORM ZH_RB_LOCK(false);
    ELSE
        PERFORM ZH_RB_LOCK_TODAY(today);
    END IF;
    DELETE FROM ZH_RB_DAY WHERE tjrq00 >= since;
    PERFORM ZH_TJZB_FORGET(since);
    RETURN NULL;
END $$;

-- The settings that the stored figures follow: a change of ZH_YZRB_CFZBTJBZ forgets them all,
-- trend included. ZH_ZYCWSF shapes only the weeks' and months' occupied beds and bed use
-- (1018, 1019; the days keep their parts and the panel applies it when it reads): a change
-- computes the stored weeks and months again from the day values, so the chart never shows
-- periods computed under the old setting.
CREATE FUNCTION ZH_RB_SETTING_FORGET() RETURNS trigger
LANGUAGE plpgsql SET search_path FROM CURRENT AS $$
DECLARE
    changed boolean := TG_OP = 'TRUNCATE';
    beds boolean := false;
    span record;
BEGIN
    IF TG_OP IN ('UPDATE', 'DELETE') THEN
        changed := changed OR EXISTS (SELECT 1 FROM old_rows WHERE trim(NAME00) = 'ZH_YZRB_CFZBTJBZ');
        beds := EXISTS (SELECT 1 FROM old_rows WHERE trim(NAME00) = 'ZH_ZYCWSF');
    END IF;
    IF TG_OP IN ('UPDATE', 'INSERT') THEN
        changed := changed OR EXISTS (SELECT 1 FROM new_rows WHERE trim(NAME00) = 'ZH_YZRB_CFZBTJBZ');
        beds := beds OR EXISTS (SELECT 1 FROM new_rows WHERE trim(NAME00) = 'ZH_ZYCWSF');
    END IF;
    IF changed THEN
        PERFORM ZH_RB_LOCK(false);
        DELETE FROM ZH_RB_DAY;
        PERFORM ZH_TJZB_FORGET('');
    ELSIF beds THEN
        -- exclusively, as a storer: two rewrites of the same periods must not interleave
        PERFORM ZH_RB_LOCK(true);
        SELECT min(TJRQ00) AS first, max(TJRQ00) AS last INTO span FROM ZH_TJZB00;
        IF span.first IS NOT NULL THEN
            PERFORM ZH_TJZB_PERIODS(
                to_char(to_date(span.first, 'YYYYMMDD') - (extract(isodow FROM to_date(span.first, 'YYYYMMDD'))::integer - 1), 'YYYYMMDD'),
                substr(span.first, 1, 6), span.last);
        END IF;
    END IF;
    RETURN NULL;
END $$;

-- The date expressions of each table's changed rows. A fee line counts on its voucher's day;
-- an inpatient voucher also counts in the discharge figures of its admission.
DO $$
DECLARE
    t record;
BEGIN
    FOR t IN SELECT * FROM (VALUES
            ('sf_brxxb0', 'GHRQ00'), ('sf_brfy00', 'CZRQ00'),
            ('sf_fymx00', 'CZRQ00, (SELECT b.CZRQ00 FROM SF_BRFY00 b WHERE b.DJH000 = t.DJH000)'),
            ('zy_brxxb0', 'RYRQ00, ZKRQ00, CYRQ00, BQJSRQ, CYDJRQ, QJKSRQ, QJJSRQ'),
            ('zy_brfy00', 'CZRQ00, (SELECT least(z.CYDJRQ, z.CYRQ00) FROM ZY_BRXXB0 z WHERE z.ZYID00 = t.ZYID00)'),
            ('zy_fymx00', 'CZRQ00, (SELECT b.CZRQ00 FROM ZY_BRFY00 b WHERE b.DJH000 = t.DJH000)'),
            ('zy_brjfb0', 'JFRQ00'), ('yf_mzcf00', 'SRRQ00, JZRQ00'), ('ss_yw0000', 'SSQSRQ'),
            ('sf_yjjye0', 'CZRQ00')) v (tab, dates)
    LOOP
        PERFORM ZH_FORGET_TRIGGERS(t.tab, 'zh_rb_day', format('ZH_RB_DAY_FORGET(%L)', t.dates));
    END LOOP;
    FOR t IN SELECT * FROM (VALUES ('bm_cwbm00'), ('bm_bmbm00'), ('bm_yd0000'), ('bm_yysfxm'), ('bm_ghlbb0')) v (tab)
    LOOP
        EXECUTE format('CREATE TRIGGER zh_rb_day_dict AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %I'
                       ' FOR EACH STATEMENT EXECUTE FUNCTION ZH_RB_DAY_FORGET()', t.tab);
    END LOOP;
END $$;

SELECT ZH_FORGET_TRIGGERS('xt_xtcs00', 'zh_rb_day', 'ZH_RB_SETTING_FORGET()');

-- The 110 values of the comprehensive indicators, in the order the report reads them. Texts
-- are the ratios and averages ready for display.
CREATE TYPE ZH_ZHRBXX_JG AS (
    V_MZRS00 numeric,
    V_JZRS00 numeric,
    V_ZRS000 numeric,
    V_MZPJFY numeric,
    V_MZCFSL numeric,
    V_CFZJE0 numeric,
    V_ZDCF00 numeric,
    V_ZXCF00 numeric,
    V_CFPJJE numeric,
    V_RYRS00 numeric,
    V_CYRS00 numeric,
    V_ZYRS00 numeric,
    V_ZKRS00 numeric,
    V_YCYRS0 numeric,
    V_GCRS00 numeric,
    V_RJFY00 numeric,
    V_EDCS00 numeric,
    V_SYCS00 numeric,
    V_BCWS00 numeric,
    V_CSYL00 text,
    V_MZYLSR numeric,
    V_MZYLBL text,
    V_MZYPSR numeric,
    V_MZYPBL text,
    V_ZYYLSR numeric,
    V_ZYYLBL text,
    V_ZYYPSR numeric,
    V_ZYYPBL text,
    V_QYYLSR numeric,
    V_QYYLBL text,
    V_QYYPSR numeric,
    V_QYYPBL text,
    V_MZZE00 numeric,
    V_ZYZE00 numeric,
    V_ZSR000 numeric,
    V_ZSJCW0 numeric,
    V_BQRS00 numeric,
    V_BQMSRS numeric,
    V_MZSYJZ numeric,
    V_MYJZYE numeric,
    V_MZZYSL numeric,
    V_MZZYJE numeric,
    V_MZZYBL text,
    V_MZCYSL numeric,
    V_MZCYJE numeric,
    V_MZYBZF numeric,
    V_MZYBBL text,
    V_KFCR00 numeric,
    V_CYZYCR numeric,
    V_PZZYR0 numeric,
    V_ZYHZRZ numeric,
    V_ZYYSK0 numeric,
    V_ZYWJFY numeric,
    V_MZYBGH numeric,
    V_SSLS00 numeric,
    V_ZYLGRS numeric,
    V_MZLGRS numeric,
    V_SJCWZS numeric,
    V_CSJSYL text,
    V_MZCZYB text,
    V_ZYCZYB text,
    V_QYCZYB text,
    V_MZZYSR numeric,
    V_ZYZYSR numeric,
    V_MZSSLS numeric,
    V_ZYSSLS numeric,
    V_MZGZHC numeric,
    V_MZDZHC numeric,
    V_MZGZBL text,
    V_MZDZBL text,
    V_MZHCBL text,
    V_ZYGZHC numeric,
    V_ZYDZHC numeric,
    V_ZYGZBL text,
    V_ZYDZBL text,
    V_ZYHCBL text,
    V_QYGZHC numeric,
    V_QYDZHC numeric,
    V_QYGZBL text,
    V_QYDZBL text,
    V_QYHCBL text,
    V_GRTJJE numeric,
    V_TTTJJE numeric,
    V_TTSR00 numeric,
    V_YBDZJE numeric,
    V_QYJYJE numeric,
    V_QYJYBL text,
    V_MZJYJE numeric,
    V_MZJYBL text,
    V_ZYJYJE numeric,
    V_ZYJYBL text,
    V_QYYPBLGG text,
    V_QYJYBLGG text,
    V_QYHCZBGG text,
    V_QYJHZB text,
    V_QYJHZBGG text,
    V_MZYPBLGG text,
    V_MZJYBLGG text,
    V_MZHCZBGG text,
    V_MZJHZB text,
    V_MZJHZBGG text,
    V_MZMZCJGG text,
    V_ZYYPBLGG text,
    V_ZYJYBLGG text,
    V_ZYHCZBGG text,
    V_ZYJHZB text,
    V_ZYJHZBGG text,
    V_ZYZYCJGG text,
    V_ZYLCLJV text,
    V_ZYLCLJVGG text
);

-- The comprehensive indicators of one campus ("0" or blank: the whole hospital) from
-- V_STARTDATE to V_STOPDATE. Day figures are summed over the range; figures of a state
-- (inpatients, beds, balances) are those at the end of V_STOPDATE. Bed-day averages divide
-- by the patient-days of the range, so a single day gives income per inpatient.
CREATE FUNCTION SP_ZH_ZHRBXX_FY(V_STARTDATE text, V_STOPDATE text, V_YYID00 text)
RETURNS ZH_ZHRBXX_JG
LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    a record;
    r ZH_ZHRBXX_JG;
    qy_ze numeric; qy_yp numeric; qy_gg_ze numeric; qy_gg_yp numeric;
    sycs numeric;
    by_patients boolean := left(ZH_CS('ZH_ZYCWSF', '0', V_YYID00), 1) <> '0';
BEGIN
    SELECT sum(zrs) AS zrs, sum(jzrs) AS jzrs, sum(ybgh) AS ybgh, sum(ggrs) AS ggrs,
           sum(mz_ze) AS mz_ze, sum(mz_yp) AS mz_yp, sum(mz_zy) AS mz_zy, sum(mz_jy) AS mz_jy,
           sum(mz_gz) AS mz_gz, sum(mz_dz) AS mz_dz, sum(mz_jh) AS mz_jh, sum(mz_yb) AS mz_yb,
           sum(mz_gg_ze) AS mz_gg_ze, sum(mz_gg_yp) AS mz_gg_yp, sum(mz_gg_jy) AS mz_gg_jy,
           sum(mz_gg_hc) AS mz_gg_hc, sum(mz_gg_jh) AS mz_gg_jh,
           sum(zy_ze) AS zy_ze, sum(zy_yp) AS zy_yp, sum(zy_zy) AS zy_zy, sum(zy_jy) AS zy_jy,
           sum(zy_gz) AS zy_gz, sum(zy_dz) AS zy_dz, sum(zy_jh) AS zy_jh,
           sum(zy_gg_ze) AS zy_gg_ze, sum(zy_gg_yp) AS zy_gg_yp, sum(zy_gg_jy) AS zy_gg_jy,
           sum(zy_gg_hc) AS zy_gg_hc, sum(zy_gg_jh) AS zy_gg_jh,
           sum(cfsl) AS cfsl, sum(cfje) AS cfje, max(cfmax) AS cfmax, min(cfmin) AS cfmin,
           sum(zysl) AS zysl, sum(zyje) AS zyje, sum(cysl) AS cysl, sum(cyje) AS cyje,
           sum(ry) AS ry, sum(cy) AS cy, sum(zk) AS zk, sum(cyzycr) AS cyzycr, sum(cy_fy) AS cy_fy,
           sum(cy_gg) AS cy_gg, sum(cy_gg_fy) AS cy_gg_fy, sum(lclj) AS lclj, sum(lclj_gg) AS lclj_gg,
           sum(ss_mz) AS ss_mz, sum(ss_zy) AS ss_zy, sum(syjz) AS syjz,
           sum(bqrs + gcrs) AS patient_days,
           max(yjye) FILTER (WHERE d.tjrq00 = V_STOPDATE) AS yjye,
           max(zyrs) FILTER (WHERE d.tjrq00 = V_STOPDATE) AS zyrs,
           max(bqrs) FILTER (WHERE d.tjrq00 = V_STOPDATE) AS bqrs,
           max(gcrs) FILTER (WHERE d.tjrq00 = V_STOPDATE) AS gcrs,
           max(bqms) FILTER (WHERE d.tjrq00 = V_STOPDATE) AS bqms,
           max(ycy) FILTER (WHERE d.tjrq00 = V_STOPDATE) AS ycy,
           max(lgrs) FILTER (WHERE d.tjrq00 = V_STOPDATE) AS lgrs,
           max(bcws) FILTER (WHERE d.tjrq00 = V_STOPDATE) AS bcws,
           max(zyysk) FILTER (WHERE d.tjrq00 = V_STOPDATE) AS zyysk,
           max(zywjfy) FILTER (WHERE d.tjrq00 = V_STOPDATE) AS zywjfy,
           max(edcs) AS edcs, max(kfcr) AS kfcr, max(sjcw) AS sjcw
      INTO a
      FROM ZH_RB_STORED_DAYS(V_STARTDATE, V_STOPDATE, V_YYID00) d;

    -- Outpatients
    r.V_ZRS000 := coalesce(a.zrs, 0);
    r.V_JZRS00 := coalesce(a.jzrs, 0);
    r.V_MZRS00 := r.V_ZRS000 - r.V_JZRS00;
    r.V_MZZE00 := coalesce(a.mz_ze, 0);
    r.V_MZYPSR := coalesce(a.mz_yp, 0);
    r.V_MZYLSR := r.V_MZZE00 - r.V_MZYPSR;
    r.V_MZPJFY := round(r.V_MZZE00 / greatest(r.V_ZRS000, 1), 2);
    r.V_MZYLBL := ZH_BL(r.V_MZYLSR, r.V_MZZE00);
    r.V_MZYPBL := ZH_BL(r.V_MZYPSR, r.V_MZZE00);
    r.V_MZCFSL := coalesce(a.cfsl, 0);
    r.V_CFZJE0 := coalesce(a.cfje, 0);
    -- exactly the largest CFZJE0, which the prescription list looks up by equality
    r.V_ZDCF00 := coalesce(a.cfmax, 0);
    r.V_ZXCF00 := coalesce(a.cfmin, 0);
    r.V_CFPJJE := CASE WHEN r.V_MZCFSL = 0 THEN 0 ELSE round(r.V_CFZJE0 / r.V_MZCFSL, 2) END;
    r.V_MZZYSL := coalesce(a.zysl, 0);
    r.V_MZZYJE := coalesce(a.zyje, 0);
    r.V_MZZYBL := ZH_BL(r.V_MZZYSL, r.V_MZCFSL);
    r.V_MZCYSL := coalesce(a.cysl, 0);
    r.V_MZCYJE := coalesce(a.cyje, 0);
    r.V_MZYBZF := coalesce(a.mz_yb, 0);
    r.V_MZYBGH := coalesce(a.ybgh, 0);
    r.V_MZYBBL := ZH_BL(r.V_MZYBGH, r.V_ZRS000);
    r.V_MZSYJZ := coalesce(a.syjz, 0);
    r.V_MYJZYE := coalesce(a.yjye, 0);
    r.V_MZLGRS := 0;   -- the demo hospital keeps no outpatient observation beds
    r.V_MZZYSR := coalesce(a.mz_zy, 0);
    r.V_MZCZYB := ZH_BL(r.V_MZYPSR - r.V_MZZYSR, r.V_MZZE00);
    r.V_MZSSLS := coalesce(a.ss_mz, 0);
    r.V_MZGZHC := coalesce(a.mz_gz, 0);
    r.V_MZDZHC := coalesce(a.mz_dz, 0);
    r.V_MZGZBL := ZH_BL(r.V_MZGZHC, r.V_MZZE00);
    r.V_MZDZBL := ZH_BL(r.V_MZDZHC, r.V_MZZE00);
    r.V_MZHCBL := ZH_BL(r.V_MZGZHC + r.V_MZDZHC, r.V_MZZE00);
    r.V_MZJYJE := coalesce(a.mz_jy, 0);
    r.V_MZJYBL := ZH_BL(r.V_MZJYJE, r.V_MZYPSR);
    r.V_MZYPBLGG := ZH_BL(r.V_MZYPSR - a.mz_gg_yp, r.V_MZZE00 - a.mz_gg_ze);
    r.V_MZJYBLGG := ZH_BL(r.V_MZJYJE - a.mz_gg_jy, r.V_MZYPSR - a.mz_gg_yp);
    r.V_MZHCZBGG := ZH_BL(r.V_MZGZHC + r.V_MZDZHC - a.mz_gg_hc, r.V_MZZE00 - a.mz_gg_ze);
    r.V_MZJHZB := ZH_BL(a.mz_jh, r.V_MZZE00);
    r.V_MZJHZBGG := ZH_BL(a.mz_jh - a.mz_gg_jh, r.V_MZZE00 - a.mz_gg_ze);
    r.V_MZMZCJGG := ZH_PJ(r.V_MZZE00 - a.mz_gg_ze, r.V_ZRS000 - a.ggrs);

    -- Inpatients
    r.V_ZYZE00 := coalesce(a.zy_ze, 0);
    r.V_ZYYPSR := coalesce(a.zy_yp, 0);
    r.V_ZYYLSR := r.V_ZYZE00 - r.V_ZYYPSR;
    r.V_ZYYLBL := ZH_BL(r.V_ZYYLSR, r.V_ZYZE00);
    r.V_ZYYPBL := ZH_BL(r.V_ZYYPSR, r.V_ZYZE00);
    r.V_RYRS00 := coalesce(a.ry, 0);
    r.V_CYRS00 := coalesce(a.cy, 0);
    r.V_ZKRS00 := coalesce(a.zk, 0);
    r.V_ZYRS00 := coalesce(a.zyrs, 0);
    r.V_BQRS00 := coalesce(a.bqrs, 0);
    r.V_GCRS00 := coalesce(a.gcrs, 0);
    r.V_BQMSRS := coalesce(a.bqms, 0);
    r.V_YCYRS0 := coalesce(a.ycy, 0);
    r.V_ZYLGRS := coalesce(a.lgrs, 0);
    r.V_BCWS00 := coalesce(a.bcws, 0);
    r.V_RJFY00 := round(r.V_ZYZE00 / greatest(coalesce(a.patient_days, 0), 1), 2);
    r.V_EDCS00 := coalesce(a.edcs, 0);
    r.V_KFCR00 := coalesce(a.kfcr, 0);
    r.V_SJCWZS := coalesce(a.sjcw, 0);
    r.V_ZSJCW0 := r.V_SJCWZS;
    -- occupied beds, not counting observation stays: the patients in the wards and the second
    -- beds they keep, or with ZH_ZYCWSF other than "0" the inpatients (in the wards or on leave)
    sycs := CASE WHEN by_patients THEN r.V_BQRS00 + r.V_GCRS00 ELSE r.V_BQRS00 + r.V_BCWS00 END - r.V_ZYLGRS;
    r.V_SYCS00 := sycs;
    r.V_CSYL00 := ZH_BL(sycs, r.V_KFCR00);
    r.V_CSJSYL := ZH_BL(sycs, r.V_SJCWZS);
    r.V_CYZYCR := coalesce(a.cyzycr, 0);
    r.V_PZZYR0 := CASE WHEN r.V_CYRS00 = 0 THEN 0 ELSE round(r.V_CYZYCR / r.V_CYRS00, 2) END;
    r.V_ZYHZRZ := CASE WHEN r.V_CYRS00 = 0 THEN 0 ELSE round(a.cy_fy / r.V_CYRS00, 2) END;
    r.V_ZYYSK0 := coalesce(a.zyysk, 0);
    r.V_ZYWJFY := coalesce(a.zywjfy, 0);
    r.V_ZYZYSR := coalesce(a.zy_zy, 0);
    r.V_ZYCZYB := ZH_BL(r.V_ZYYPSR - r.V_ZYZYSR, r.V_ZYZE00);
    r.V_ZYSSLS := coalesce(a.ss_zy, 0);
    r.V_ZYGZHC := coalesce(a.zy_gz, 0);
    r.V_ZYDZHC := coalesce(a.zy_dz, 0);
    r.V_ZYGZBL := ZH_BL(r.V_ZYGZHC, r.V_ZYZE00);
    r.V_ZYDZBL := ZH_BL(r.V_ZYDZHC, r.V_ZYZE00);
    r.V_ZYHCBL := ZH_BL(r.V_ZYGZHC + r.V_ZYDZHC, r.V_ZYZE00);
    r.V_ZYJYJE := coalesce(a.zy_jy, 0);
    r.V_ZYJYBL := ZH_BL(r.V_ZYJYJE, r.V_ZYYPSR);
    r.V_ZYYPBLGG := ZH_BL(r.V_ZYYPSR - a.zy_gg_yp, r.V_ZYZE00 - a.zy_gg_ze);
    r.V_ZYJYBLGG := ZH_BL(r.V_ZYJYJE - a.zy_gg_jy, r.V_ZYYPSR - a.zy_gg_yp);
    r.V_ZYHCZBGG := ZH_BL(r.V_ZYGZHC + r.V_ZYDZHC - a.zy_gg_hc, r.V_ZYZE00 - a.zy_gg_ze);
    r.V_ZYJHZB := ZH_BL(a.zy_jh, r.V_ZYZE00);
    r.V_ZYJHZBGG := ZH_BL(a.zy_jh - a.zy_gg_jh, r.V_ZYZE00 - a.zy_gg_ze);
    r.V_ZYZYCJGG := ZH_PJ(a.cy_fy - a.cy_gg_fy, r.V_CYRS00 - a.cy_gg);
    r.V_ZYLCLJV := ZH_BL(a.lclj, r.V_CYRS00);
    r.V_ZYLCLJVGG := ZH_BL(a.lclj - a.lclj_gg, r.V_CYRS00 - a.cy_gg);

    -- Whole hospital
    qy_ze := r.V_MZZE00 + r.V_ZYZE00;
    qy_yp := r.V_MZYPSR + r.V_ZYYPSR;
    qy_gg_ze := a.mz_gg_ze + a.zy_gg_ze;
    qy_gg_yp := a.mz_gg_yp + a.zy_gg_yp;
    r.V_ZSR000 := qy_ze;
    r.V_QYYPSR := qy_yp;
    r.V_QYYLSR := qy_ze - qy_yp;
    r.V_QYYLBL := ZH_BL(r.V_QYYLSR, qy_ze);
    r.V_QYYPBL := ZH_BL(qy_yp, qy_ze);
    r.V_QYCZYB := ZH_BL(qy_yp - r.V_MZZYSR - r.V_ZYZYSR, qy_ze);
    r.V_SSLS00 := r.V_MZSSLS + r.V_ZYSSLS;
    r.V_QYGZHC := r.V_MZGZHC + r.V_ZYGZHC;
    r.V_QYDZHC := r.V_MZDZHC + r.V_ZYDZHC;
    r.V_QYGZBL := ZH_BL(r.V_QYGZHC, qy_ze);
    r.V_QYDZBL := ZH_BL(r.V_QYDZHC, qy_ze);
    r.V_QYHCBL := ZH_BL(r.V_QYGZHC + r.V_QYDZHC, qy_ze);
    r.V_QYJYJE := r.V_MZJYJE + r.V_ZYJYJE;
    r.V_QYJYBL := ZH_BL(r.V_QYJYJE, qy_yp);
    r.V_QYYPBLGG := ZH_BL(qy_yp - qy_gg_yp, qy_ze - qy_gg_ze);
    r.V_QYJYBLGG := ZH_BL(r.V_QYJYJE - a.mz_gg_jy - a.zy_gg_jy, qy_yp - qy_gg_yp);
    r.V_QYHCZBGG := ZH_BL(r.V_QYGZHC + r.V_QYDZHC - a.mz_gg_hc - a.zy_gg_hc, qy_ze - qy_gg_ze);
    r.V_QYJHZB := ZH_BL(a.mz_jh + a.zy_jh, qy_ze);
    r.V_QYJHZBGG := ZH_BL(a.mz_jh + a.zy_jh - a.mz_gg_jh - a.zy_gg_jh, qy_ze - qy_gg_ze);

    -- Physical examinations and insurance transfers: the demo hospital has no examination
    -- centre and books no insurance transfers.
    r.V_GRTJJE := 0;
    r.V_TTTJJE := 0;
    r.V_TTSR00 := 0;
    r.V_YBDZJE := 0;
    RETURN r;
END $$;

-- The whole hospital's indicators.
CREATE FUNCTION SP_ZH_ZHRBXX(V_STARTDATE text, V_STOPDATE text)
RETURNS ZH_ZHRBXX_JG
LANGUAGE sql AS $$
    SELECT SP_ZH_ZHRBXX_FY(V_STARTDATE, V_STOPDATE, '0')
$$;

-- Day values of the trend indicators from the per-day calculation, a row per day with a column
-- per indicator number (as ZH_TJZB_DAYROW keeps them): the whole hospital's stored days
-- p_start..p_stop (ZH_TJZB_FILL stores them first). Read from the stored rows rather than
-- through ZH_RB_STORED_DAYS, so it is inlined and the planner joins the rows it can count, not
-- a thousand guessed ones.
-- 0033 is 在院人数 (in the wards or on leave), from which the trend's 占用床数 takes the
-- observation stays when ZH_ZYCWSF is not "0", as the panel does.
CREATE FUNCTION ZH_TJZB_DAY_ROWS(p_start text, p_stop text)
RETURNS TABLE (
    tjrq00 text,
    n0001 numeric, n0002 numeric, n0003 numeric, n0004 numeric, n0005 numeric, n0007 numeric, n0008 numeric, n0010 numeric,
    n0011 numeric, n0012 numeric, n0013 numeric, n0015 numeric, n0016 numeric, n0017 numeric, n0018 numeric, n0019 numeric,
    n0020 numeric, n0021 numeric, n0022 numeric, n0023 numeric, n0024 numeric, n0025 numeric, n0026 numeric, n0027 numeric,
    n0028 numeric, n0029 numeric, n0030 numeric, n0031 numeric, n0033 numeric, n0034 numeric, n0035 numeric, n0037 numeric,
    n0038 numeric, n0039 numeric)
LANGUAGE sql STABLE AS $$
    SELECT d.tjrq00,
           d.zrs AS n0001, d.jzrs AS n0002, d.cfsl AS n0003, d.cfje AS n0004, coalesce(d.cfmax, 0) AS n0005, d.ry AS n0007,
           d.cy AS n0008, d.zk AS n0010, d.ycy AS n0011, d.gcrs AS n0012, d.bqrs AS n0013, d.bcws AS n0015,
           d.mz_ze AS n0016, d.mz_yp AS n0017, d.zy_ze AS n0018, d.zy_yp AS n0019, d.zysl AS n0020, d.zyje AS n0021,
           d.cysl AS n0022, d.cyje AS n0023, d.mz_yb AS n0024, d.ybgh AS n0025, d.kfcr AS n0026, d.cyzycr AS n0027,
           CASE WHEN d.cy = 0 THEN 0 ELSE round(d.cy_fy / d.cy, 2) END AS n0028, d.zyysk AS n0029, d.zywjfy AS n0030,
           d.ss_mz + d.ss_zy AS n0031, d.bqrs + d.gcrs AS n0033, d.mz_ze + d.zy_ze AS n0034, d.lgrs AS n0035, d.sjcw AS n0037, d.mz_zy AS n0038, d.zy_zy AS n0039
      FROM ZH_RB_DAY d
     WHERE d.yyid00 = '0' AND d.tjrq00 BETWEEN p_start AND p_stop
$$;

-- The same by indicator number, a row per number and day.
CREATE FUNCTION ZH_TJZB_DAYS(p_start text, p_stop text)
RETURNS TABLE (tjbh00 text, tjrq00 text, tjjg00 numeric)
LANGUAGE sql STABLE AS $$
    SELECT v.tjbh00, d.tjrq00, v.tjjg00
      FROM ZH_TJZB_DAY_ROWS(p_start, p_stop) d
     CROSS JOIN LATERAL (VALUES
        ('0001', d.n0001), ('0002', d.n0002), ('0003', d.n0003), ('0004', d.n0004), ('0005', d.n0005), ('0007', d.n0007), ('0008', d.n0008),
        ('0010', d.n0010), ('0011', d.n0011), ('0012', d.n0012), ('0013', d.n0013), ('0015', d.n0015), ('0016', d.n0016), ('0017', d.n0017),
        ('0018', d.n0018), ('0019', d.n0019), ('0020', d.n0020), ('0021', d.n0021), ('0022', d.n0022), ('0023', d.n0023), ('0024', d.n0024),
        ('0025', d.n0025), ('0026', d.n0026), ('0027', d.n0027), ('0028', d.n0028), ('0029', d.n0029), ('0030', d.n0030), ('0031', d.n0031),
        ('0033', d.n0033), ('0034', d.n0034), ('0035', d.n0035), ('0037', d.n0037), ('0038', d.n0038), ('0039', d.n0039)
     ) v(tjbh00, tjjg00)
$$;

-- Rewrites the trend tables for the closed days among p_start..p_stop: the day values, and
-- the weeks (Monday to Sunday) and months those days touch, with the derived numbers and the
-- year-on-year growth of each month (ZH_TJZB_PERIODS).
CREATE FUNCTION ZH_TJZB_FILL(p_start text, p_stop text) RETURNS void
LANGUAGE plpgsql SET jit = off SET plan_cache_mode = auto AS $$
DECLARE
    first_day date := ZH_RB_DATE(p_start, '开始日期');
    stop text := to_char(least(ZH_RB_DATE(p_stop, '结束日期'), ZH_RB_LAST_CLOSED()), 'YYYYMMDD');
    w_start text := to_char(first_day - (extract(isodow FROM first_day)::integer - 1), 'YYYYMMDD');
    m_start text := substr(p_start, 1, 6);
    todo text[];
    first_gone text;
BEGIN
    IF p_start > stop THEN
        RETURN;
    END IF;
    PERFORM ZH_RB_LOCK(true);
    -- Store the closed days first: storing them fills their trend values too, which must not
    -- happen in the middle of the rewrite below.
    PERFORM count(*) FROM ZH_RB_STORED_DAYS(p_start, stop, '0');
    -- The rewrite's statements keep one plan each for every range: planning them afresh cost
    -- more than a day's rewrite itself, and the kept plans serve a year as well. (Until this
    -- function returns; the storing above is planned as always.)
    PERFORM set_config('plan_cache_mode', 'force_generic_plan', true);
    -- Only what changed is written: equal values rewritten would cost a write each and make
    -- the new-high triggers search the whole history again for nothing. The days to rewrite
    -- are found a row a day (ZH_TJZB_DAYROW): those whose row does not hold exactly the new
    -- values (none null, no other number), and stored days no longer computed, whose values
    -- all go. A range rewritten unchanged reads no value one by one.
    SELECT array_agg(c.tjrq00) INTO todo
      FROM (SELECT n.tjrq00 FROM ZH_TJZB_DAY_ROWS(p_start, stop) n LEFT JOIN ZH_TJZB_DAYROW r ON r.TJRQ00 = n.tjrq00
         WHERE NOT coalesce(r.EXACT AND (r.N0001, r.N0002, r.N0003, r.N0004, r.N0005, r.N0007, r.N0008, r.N0010, r.N0011, r.N0012, r.N0013, r.N0015,
                                       r.N0016, r.N0017, r.N0018, r.N0019, r.N0020, r.N0021, r.N0022, r.N0023, r.N0024, r.N0025, r.N0026, r.N0027,
                                       r.N0028, r.N0029, r.N0030, r.N0031, r.N0033, r.N0034, r.N0035, r.N0037, r.N0038, r.N0039)
                                      = (n.n0001, n.n0002, n.n0003, n.n0004, n.n0005, n.n0007, n.n0008, n.n0010, n.n0011, n.n0012, n.n0013, n.n0015,
                                       n.n0016, n.n0017, n.n0018, n.n0019, n.n0020, n.n0021, n.n0022, n.n0023, n.n0024, n.n0025, n.n0026, n.n0027,
                                       n.n0028, n.n0029, n.n0030, n.n0031, n.n0033, n.n0034, n.n0035, n.n0037, n.n0038, n.n0039), false)
        UNION
        SELECT r.TJRQ00 FROM ZH_TJZB_DAYROW r
         WHERE r.TJRQ00 BETWEEN p_start AND stop
           AND NOT EXISTS (SELECT 1 FROM ZH_RB_DAY d WHERE d.yyid00 = '0' AND d.tjrq00 = r.TJRQ00)) c;
    IF todo IS NOT NULL THEN
        -- the new values and the stored ones of those days meet once, on both keys; what
        -- differs is deleted or written
        WITH x AS (
            SELECT n.tjbh00, n.tjrq00, n.tjjg00, o.TJBH00 AS old_tjbh00, o.TJRQ00 AS old_tjrq00
              FROM (SELECT * FROM ZH_TJZB_DAYS(p_start, stop) WHERE tjrq00 = ANY (todo)) n
              FULL JOIN (SELECT TJBH00, TJRQ00, TJJG00 FROM ZH_TJZB00 WHERE TJRQ00 = ANY (todo)) o
                ON o.TJBH00 = n.tjbh00 AND o.TJRQ00 = n.tjrq00
             WHERE n.tjbh00 IS NULL OR o.TJBH00 IS NULL OR o.TJJG00 IS DISTINCT FROM n.tjjg00),
        gone AS (
            DELETE FROM ZH_TJZB00 t USING x
             WHERE x.tjbh00 IS NULL AND t.TJBH00 = x.old_tjbh00 AND t.TJRQ00 = x.old_tjrq00
            RETURNING t.TJRQ00),
        put AS (
            INSERT INTO ZH_TJZB00 (TJBH00, TJRQ00, TJJG00)
            SELECT x.tjbh00, x.tjrq00, x.tjjg00 FROM x WHERE x.tjbh00 IS NOT NULL
            ON CONFLICT (TJBH00, TJRQ00) DO UPDATE SET TJJG00 = excluded.TJJG00)
        SELECT min(TJRQ00) INTO first_gone FROM gone;
        -- the deletion's trigger may fire after the writes' one: the highs from it on found again
        IF first_gone IS NOT NULL THEN
            PERFORM ZH_TJZB_XG_FILL('D', first_gone);
        END IF;
    END IF;

    -- the weeks and months those days touch, with the derived numbers (090_trends.sql)
    PERFORM ZH_TJZB_PERIODS(w_start, m_start, stop);
END $$;

-- New highs: a value above every earlier value of its indicator, once four weeks of history
-- stand behind it (four weeks, three months). They are kept here (D days, W weeks by their
-- Monday, M months), found again whenever trend values are written, so the notices read a
-- few rows by period instead of the whole history of every indicator.
CREATE TABLE ZH_TJZB_XG (
    KIND   char(1)      NOT NULL,
    TJBH00 varchar(4)   NOT NULL,
    PERIOD varchar(8)   NOT NULL,
    TJJSRQ varchar(8),              -- a week's Sunday
    TJJG00 numeric(16,2),
    MAXVAL numeric(16,2),
    PRIMARY KEY (KIND, PERIOD, TJBH00)
);

-- Finds the new highs of one kind again from period p_since on; earlier ones depend only on
-- earlier values and stay as they were.
CREATE FUNCTION ZH_TJZB_XG_FILL(p_kind text, p_since text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM ZH_TJZB_XG WHERE KIND = p_kind AND PERIOD >= p_since;
    IF p_kind = 'D' THEN
        INSERT INTO ZH_TJZB_XG (KIND, TJBH00, PERIOD, TJJSRQ, TJJG00, MAXVAL)
        SELECT 'D', TJBH00, TJRQ00, NULL, TJJG00, MAXVAL
          FROM (SELECT TJBH00, TJRQ00, TJJG00, max(TJJG00) OVER w AS MAXVAL, count(*) OVER w AS history
                  FROM ZH_TJZB00
                WINDOW w AS (PARTITION BY TJBH00 ORDER BY TJRQ00 ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING)) t
         WHERE TJRQ00 >= p_since AND history >= 28 AND TJJG00 > MAXVAL;
    ELSIF p_kind = 'W' THEN
        INSERT INTO ZH_TJZB_XG (KIND, TJBH00, PERIOD, TJJSRQ, TJJG00, MAXVAL)
        SELECT 'W', TJBH00, TJKSRQ, TJJSRQ, TJJG00, MAXVAL
          FROM (SELECT TJBH00, TJKSRQ, TJJSRQ, TJJG00, max(TJJG00) OVER w AS MAXVAL, count(*) OVER w AS history
                  FROM ZH_ZTJZB0
                WINDOW w AS (PARTITION BY TJBH00 ORDER BY TJKSRQ ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING)) t
         WHERE TJKSRQ >= p_since AND history >= 4 AND TJJG00 > MAXVAL;
    ELSE
        INSERT INTO ZH_TJZB_XG (KIND, TJBH00, PERIOD, TJJSRQ, TJJG00, MAXVAL)
        SELECT 'M', TJBH00, TJYF00, NULL, TJJG00, MAXVAL
          FROM (SELECT TJBH00, TJYF00, TJJG00, max(TJJG00) OVER w AS MAXVAL, count(*) OVER w AS history
                  FROM ZH_TJZB01 WHERE FLAG00 = '0'
                WINDOW w AS (PARTITION BY TJBH00 ORDER BY TJYF00 ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING)) t
         WHERE TJYF00 >= p_since AND history >= 3 AND TJJG00 > MAXVAL;
    END IF;
END $$;

-- Keeps the new highs with the trend tables, whoever writes them (TG_ARGV: the kind and the
-- period column). A deletion only takes away the highs from its first period on; a new or
-- changed value finds them again from there.
CREATE FUNCTION ZH_TJZB_XG_TRACK() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    v_kind text := TG_ARGV[0];
    since text;
    changed text;
BEGIN
    IF TG_OP = 'TRUNCATE' THEN
        DELETE FROM ZH_TJZB_XG WHERE KIND = v_kind;
        RETURN NULL;
    END IF;
    IF TG_OP IN ('DELETE', 'UPDATE') THEN
        EXECUTE format('SELECT min(%I) FROM old_rows', TG_ARGV[1]) INTO since;
    END IF;
    IF TG_OP IN ('INSERT', 'UPDATE') THEN
        EXECUTE format('SELECT min(%I) FROM new_rows', TG_ARGV[1]) INTO changed;
        since := least(since, changed);
    END IF;
    IF since IS NULL THEN
        RETURN NULL;
    ELSIF TG_OP = 'DELETE' THEN
        DELETE FROM ZH_TJZB_XG WHERE KIND = v_kind AND PERIOD >= since;
    ELSE
        PERFORM ZH_TJZB_XG_FILL(v_kind, since);
    END IF;
    RETURN NULL;
END $$;

DO $$
DECLARE
    t record;
BEGIN
    FOR t IN SELECT * FROM (VALUES ('ZH_TJZB00', 'D', 'tjrq00'), ('ZH_ZTJZB0', 'W', 'tjksrq'),
                                   ('ZH_TJZB01', 'M', 'tjyf00')) v(tbl, kind, col) LOOP
        EXECUTE format('CREATE TRIGGER %1$s_XG_I AFTER INSERT ON %1$s REFERENCING NEW TABLE AS new_rows'
                       ' FOR EACH STATEMENT EXECUTE FUNCTION ZH_TJZB_XG_TRACK(%2$L, %3$L)', t.tbl, t.kind, t.col);
        EXECUTE format('CREATE TRIGGER %1$s_XG_U AFTER UPDATE ON %1$s'
                       ' REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows'
                       ' FOR EACH STATEMENT EXECUTE FUNCTION ZH_TJZB_XG_TRACK(%2$L, %3$L)', t.tbl, t.kind, t.col);
        EXECUTE format('CREATE TRIGGER %1$s_XG_D AFTER DELETE ON %1$s REFERENCING OLD TABLE AS old_rows'
                       ' FOR EACH STATEMENT EXECUTE FUNCTION ZH_TJZB_XG_TRACK(%2$L, %3$L)', t.tbl, t.kind, t.col);
        EXECUTE format('CREATE TRIGGER %1$s_XG_T AFTER TRUNCATE ON %1$s'
                       ' FOR EACH STATEMENT EXECUTE FUNCTION ZH_TJZB_XG_TRACK(%2$L)', t.tbl, t.kind);
    END LOOP;
END $$;

-- TJRQ01 is the period as the notice names it; only indicators marked for notices show.
CREATE VIEW VW_ZH_MAX000 AS
SELECT t.TJBH00, t.PERIOD AS TJRQ00,
       substr(t.PERIOD, 1, 4) || '年' || substr(t.PERIOD, 5, 2) || '月' || substr(t.PERIOD, 7, 2) || '日' AS TJRQ01,
       t.TJJG00, t.MAXVAL, n.TJMC00
  FROM ZH_TJZB_XG t JOIN ZH_TJZBMC n ON n.TJBH00 = t.TJBH00 AND n.XGBZ00 = 'Y'
 WHERE t.KIND = 'D';

CREATE VIEW VW_ZH_ZMAX00 AS
SELECT t.TJBH00, t.PERIOD AS TJKSRQ, t.TJJSRQ, t.PERIOD || '至' || t.TJJSRQ AS TJRQ01, t.TJJG00, t.MAXVAL, n.TJMC00
  FROM ZH_TJZB_XG t JOIN ZH_TJZBMC n ON n.TJBH00 = t.TJBH00 AND n.XGBZ00 = 'Y'
 WHERE t.KIND = 'W';

CREATE VIEW VW_ZH_YMAX00 AS
SELECT t.TJBH00, t.PERIOD AS TJRQ00, substr(t.PERIOD, 1, 4) || '年' || substr(t.PERIOD, 5, 2) || '月' AS TJRQ01,
       t.TJJG00, t.MAXVAL, n.TJMC00
  FROM ZH_TJZB_XG t JOIN ZH_TJZBMC n ON n.TJBH00 = t.TJBH00 AND n.XGBZ00 = 'Y'
 WHERE t.KIND = 'M';

-- The new highs of the days, weeks and months (by "YYYYMM") of a range as the panel's notice
-- reads them, for the same round trip as the figures: one JSON array of [kind ("D", "W",
-- "M"), period text, name, value, over] in each view's order. A failure comes back as its
-- message in failure: the figures it travels with stand. VOLATILE and given one of those
-- figures (p_after), so it runs after them and sees the trend values their storing wrote.
CREATE FUNCTION ZH_RB_NEW_HIGHS(p_start text, p_stop text, p_after numeric, OUT highs text, OUT failure text)
LANGUAGE plpgsql AS $$
BEGIN
    SELECT coalesce(json_agg(json_build_array(h.kind, h.tjrq01, h.tjmc00, h.tjjg00::text, h.oversl::text)), '[]')::text
      INTO highs
      FROM (SELECT 'D' AS kind, tjrq01, tjmc00, round(tjjg00, 2) AS tjjg00, round(tjjg00 - maxval, 2) AS oversl
              FROM vw_zh_max000 WHERE tjrq00 >= p_start AND tjrq00 <= p_stop
            UNION ALL
            SELECT 'W', tjrq01, tjmc00, round(tjjg00, 2), round(tjjg00 - maxval, 2)
              FROM vw_zh_zmax00 WHERE TJKSRQ >= p_start AND TJJSRQ <= p_stop
            UNION ALL
            SELECT 'M', tjrq01, tjmc00, round(tjjg00, 2), round(tjjg00 - maxval, 2)
              FROM vw_zh_ymax00 WHERE tjrq00 >= substr(p_start, 1, 6) AND tjrq00 <= substr(p_stop, 1, 6)) h;
EXCEPTION WHEN others THEN
    highs := NULL;
    failure := SQLERRM;
END $$;
