-- The trend tables' weeks and months (written by ZH_TJZB_FILL with the day values) and the
-- diagnoses of an outpatient registration, which the prescription lists show.

-- How a period sums the day values of an indicator: counts and amounts add up; the states at
-- the end of a day (inpatients, beds, balances) are the period's average day; the largest
-- prescription is the period's largest; the discharged patients' average fee is weighted by
-- the discharges of each day.
CREATE FUNCTION ZH_TJZB_PERIOD_KIND(p_tjbh00 text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE
        WHEN p_tjbh00 IN ('0011', '0012', '0013', '0015', '0026', '0029', '0030', '0033', '0035', '0037') THEN 'avg'
        WHEN p_tjbh00 = '0005' THEN 'max'
        WHEN p_tjbh00 = '0028' THEN 'per_discharge'
        ELSE 'sum' END
$$;

-- The period values of one kind of period from the day values in ZH_TJZB00 and the
-- whole-hospital deposit rows: every day number, then the derived numbers 1001–1022 the
-- trend chart reads for its weeks and months. p_period maps a day to its period key. A ratio
-- or average without a denominator is 0. ZH_ZYCWSF "0" counts occupied beds as the patients in
-- the wards and their second beds, otherwise as the inpatients, less the observation stays.
CREATE FUNCTION ZH_TJZB_PERIOD_VALUES(p_first text, p_last text, p_weeks boolean)
RETURNS TABLE (period text, tjbh00 text, tjjg00 numeric)
LANGUAGE sql STABLE AS $$
    -- each day's period worked out once per day, not once per indicator and day
    WITH cal AS (
        SELECT x.TJRQ00,
               CASE WHEN p_weeks
                    THEN to_char(to_date(x.TJRQ00, 'YYYYMMDD') - (extract(isodow FROM to_date(x.TJRQ00, 'YYYYMMDD'))::integer - 1), 'YYYYMMDD')
                    ELSE substr(x.TJRQ00, 1, 6) END AS period
          FROM (SELECT DISTINCT TJRQ00 FROM ZH_TJZB00 WHERE TJRQ00 BETWEEN p_first AND p_last AND TJBH00 < '1000') x),
    -- every day number summed up by its period in one pass over the day values, without
    -- keeping them in between; avg and sum share one running state, the largest is kept only
    -- for 0005
    base AS (
        SELECT c.period, t.TJBH00,
               CASE ZH_TJZB_PERIOD_KIND(t.TJBH00)
                    WHEN 'avg' THEN round(avg(coalesce(t.TJJG00, 0)), 2)
                    WHEN 'max' THEN max(coalesce(t.TJJG00, 0)) FILTER (WHERE t.TJBH00 = '0005')
                    ELSE sum(coalesce(t.TJJG00, 0)) END AS v,
               sum(coalesce(t.TJJG00, 0)) AS total
          FROM ZH_TJZB00 t JOIN cal c ON c.TJRQ00 = t.TJRQ00
         WHERE t.TJRQ00 BETWEEN p_first AND p_last AND t.TJBH00 < '1000'
         GROUP BY c.period, t.TJBH00),
    -- the discharged patients' average fee (0028) of a period, weighted by the discharges
    -- (0008) of its days: the two numbers side by side per day, then summed per period
    per_discharge AS (
        SELECT c.period, coalesce(round(sum(f.v * cy.v) / nullif(sum(cy.v), 0), 2), 0) AS v
          FROM (SELECT TJRQ00, coalesce(TJJG00, 0) AS v FROM ZH_TJZB00
                 WHERE TJBH00 = '0028' AND TJRQ00 BETWEEN p_first AND p_last) f
          JOIN cal c ON c.TJRQ00 = f.TJRQ00
          LEFT JOIN (SELECT TJRQ00, coalesce(TJJG00, 0) AS v FROM ZH_TJZB00
                      WHERE TJBH00 = '0008' AND TJRQ00 BETWEEN p_first AND p_last) cy ON cy.TJRQ00 = f.TJRQ00
         GROUP BY c.period),
    s AS (
        SELECT period,
               coalesce(sum(total) FILTER (WHERE TJBH00 = '0001'), 0) AS n0001,
               coalesce(sum(total) FILTER (WHERE TJBH00 = '0002'), 0) AS n0002,
               coalesce(sum(total) FILTER (WHERE TJBH00 = '0003'), 0) AS n0003,
               coalesce(sum(total) FILTER (WHERE TJBH00 = '0004'), 0) AS n0004,
               coalesce(sum(total) FILTER (WHERE TJBH00 = '0008'), 0) AS n0008,
               coalesce(sum(total) FILTER (WHERE TJBH00 = '0012'), 0) AS n0012,
               coalesce(sum(total) FILTER (WHERE TJBH00 = '0013'), 0) AS n0013,
               coalesce(sum(total) FILTER (WHERE TJBH00 = '0015'), 0) AS n0015,
               coalesce(sum(total) FILTER (WHERE TJBH00 = '0016'), 0) AS n0016,
               coalesce(sum(total) FILTER (WHERE TJBH00 = '0017'), 0) AS n0017,
               coalesce(sum(total) FILTER (WHERE TJBH00 = '0018'), 0) AS n0018,
               coalesce(sum(total) FILTER (WHERE TJBH00 = '0019'), 0) AS n0019,
               coalesce(sum(total) FILTER (WHERE TJBH00 = '0020'), 0) AS n0020,
               coalesce(sum(total) FILTER (WHERE TJBH00 = '0025'), 0) AS n0025,
               coalesce(sum(total) FILTER (WHERE TJBH00 = '0026'), 0) AS n0026,
               coalesce(sum(total) FILTER (WHERE TJBH00 = '0027'), 0) AS n0027,
               coalesce(sum(total) FILTER (WHERE TJBH00 = '0033'), 0) AS n0033,
               coalesce(sum(total) FILTER (WHERE TJBH00 = '0035'), 0) AS n0035
          FROM base GROUP BY period),
    -- the setting read once and the days counted from the calendar, not once per period
    days AS (
        SELECT period, count(*) AS days FROM cal GROUP BY period),
    o AS (
        SELECT s.*, s.n0016 + s.n0018 AS qy, s.n0017 + s.n0019 AS qy_yp,
               CASE WHEN c.by_beds THEN s.n0013 + s.n0015 ELSE s.n0033 END - s.n0035 AS occupied,
               coalesce(n.days, 0) AS days
          FROM s CROSS JOIN (SELECT left(ZH_CS('ZH_ZYCWSF', '0'), 1) = '0' AS by_beds) c
          LEFT JOIN days n ON n.period = s.period),
    deposits AS (
        SELECT CASE WHEN p_weeks
                    THEN to_char(to_date(CZRQ00, 'YYYYMMDD') - (extract(isodow FROM to_date(CZRQ00, 'YYYYMMDD'))::integer - 1), 'YYYYMMDD')
                    ELSE substr(CZRQ00, 1, 6) END AS period,
               CZRQ00, coalesce(BRZJ00, 0) - coalesce(GRZHZF, 0) - coalesce(TCJJZF, 0) AS syjz, coalesce(BQJC00, 0) AS yjye
          FROM SF_YJJYE0
         WHERE BRID00 = 0 AND CZRQ00 BETWEEN p_first AND p_last),
    dep AS (
        SELECT period, sum(syjz) AS syjz, (array_agg(yjye ORDER BY CZRQ00 DESC))[1] AS yjye FROM deposits GROUP BY period)
    SELECT b.period, b.TJBH00, CASE WHEN b.TJBH00 = '0028' THEN p.v ELSE b.v END
      FROM base b LEFT JOIN per_discharge p ON p.period = b.period AND b.TJBH00 = '0028'
    UNION ALL
    SELECT o.period, x.tjbh00, x.v
      FROM o CROSS JOIN LATERAL (VALUES
        ('1001', o.qy - o.qy_yp),
        ('1002', CASE WHEN o.qy = 0 THEN 0 ELSE round((o.qy - o.qy_yp) * 100 / o.qy, 2) END),
        ('1003', o.qy_yp),
        ('1004', CASE WHEN o.qy = 0 THEN 0 ELSE round(o.qy_yp * 100 / o.qy, 2) END),
        ('1005', CASE WHEN o.n0001 = 0 THEN 0 ELSE round(o.n0016 / o.n0001, 2) END),
        ('1006', o.n0016 - o.n0017),
        ('1007', CASE WHEN o.n0016 = 0 THEN 0 ELSE round((o.n0016 - o.n0017) * 100 / o.n0016, 2) END),
        ('1008', CASE WHEN o.n0016 = 0 THEN 0 ELSE round(o.n0017 * 100 / o.n0016, 2) END),
        ('1009', o.n0001 - o.n0002),
        ('1010', CASE WHEN o.n0003 = 0 THEN 0 ELSE round(o.n0004 / o.n0003, 2) END),
        ('1011', CASE WHEN o.n0003 = 0 THEN 0 ELSE round(o.n0020 * 100 / o.n0003, 2) END),
        ('1012', CASE WHEN o.n0001 = 0 THEN 0 ELSE round(o.n0025 * 100 / o.n0001, 2) END),
        ('1014', CASE WHEN o.n0012 + o.n0013 = 0 THEN 0 ELSE round(o.n0018 / (o.n0012 + o.n0013), 2) END),
        ('1015', o.n0018 - o.n0019),
        ('1016', CASE WHEN o.n0018 = 0 THEN 0 ELSE round((o.n0018 - o.n0019) * 100 / o.n0018, 2) END),
        ('1017', CASE WHEN o.n0018 = 0 THEN 0 ELSE round(o.n0019 * 100 / o.n0018, 2) END),
        ('1018', CASE WHEN o.days = 0 THEN 0 ELSE round(o.occupied / o.days, 2) END),
        ('1019', CASE WHEN o.n0026 = 0 THEN 0 ELSE round(o.occupied * 100 / o.n0026, 2) END),
        ('1020', CASE WHEN o.n0008 = 0 THEN 0 ELSE round(o.n0027 / o.n0008, 2) END)
      ) x(tjbh00, v)
    UNION ALL
    SELECT period, '1021', syjz FROM dep
    UNION ALL
    SELECT period, '1022', yjye FROM dep
$$;

-- Rewrites the weeks that start from p_week_start and the months from p_month_start, up to
-- the day p_stop, from the day values: every week (Monday to Sunday) and month (FLAG00 '0')
-- those days touch. A month keeps beside it its growth in percent against the same month a
-- year before (TBZZ00, 0 without that month or when it was 0).
CREATE FUNCTION ZH_TJZB_PERIODS(p_week_start text, p_month_start text, p_stop text) RETURNS void
LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    year_before text := to_char(to_date(p_month_start, 'YYYYMM') - interval '1 year', 'YYYYMM');
    last_before text := to_char(to_date(substr(p_stop, 1, 6), 'YYYYMM') - interval '1 year', 'YYYYMM');
    -- a week sums every day it has, also those after p_stop stored earlier
    week_end date := to_date(p_stop, 'YYYYMMDD') + (7 - extract(isodow FROM to_date(p_stop, 'YYYYMMDD'))::integer);
    first_gone text;
BEGIN
    -- Each rewrite writes only what changed (the rows of the span that are no longer computed
    -- go): equal values rewritten would cost a write each and make the new-high triggers
    -- search the whole history again.
    -- each week's Sunday worked out once per week, not once per indicator
    WITH weeks AS (
        SELECT to_char(m.monday + 7 * k, 'YYYYMMDD') AS period, to_char(m.monday + 7 * k + 6, 'YYYYMMDD') AS tjjsrq
          FROM (SELECT to_date(p_week_start, 'YYYYMMDD') - (extract(isodow FROM to_date(p_week_start, 'YYYYMMDD'))::integer - 1) AS monday) m
         CROSS JOIN generate_series(0, (week_end - m.monday) / 7) k),
    n AS (
        SELECT v.tjbh00, v.period AS tjksrq, w.tjjsrq, v.tjjg00
          FROM ZH_TJZB_PERIOD_VALUES(p_week_start, to_char(week_end, 'YYYYMMDD'), true) v
          JOIN weeks w ON w.period = v.period
         WHERE v.period <= p_stop),
    gone AS (
        DELETE FROM ZH_ZTJZB0 t
         WHERE t.TJKSRQ >= p_week_start AND t.TJKSRQ <= p_stop
           AND NOT EXISTS (SELECT 1 FROM n WHERE n.tjbh00 = t.TJBH00 AND n.tjksrq = t.TJKSRQ)
        RETURNING t.TJKSRQ),
    put AS (
        INSERT INTO ZH_ZTJZB0 (TJBH00, TJKSRQ, TJJSRQ, TJJG00)
        SELECT n.* FROM n LEFT JOIN ZH_ZTJZB0 o
            ON o.TJBH00 = n.tjbh00 AND o.TJKSRQ = n.tjksrq AND o.TJKSRQ BETWEEN p_week_start AND p_stop
         WHERE o.TJBH00 IS NULL OR (o.TJJSRQ, o.TJJG00) IS DISTINCT FROM (n.tjjsrq, n.tjjg00)
        ON CONFLICT (TJBH00, TJKSRQ) DO UPDATE SET TJJSRQ = excluded.TJJSRQ, TJJG00 = excluded.TJJG00)
    SELECT min(TJKSRQ) INTO first_gone FROM gone;
    -- the deletion's trigger may fire after the writes' one: the highs from it on found again
    IF first_gone IS NOT NULL THEN
        PERFORM ZH_TJZB_XG_FILL('W', first_gone);
    END IF;

    -- the months rewritten and the months a year before them, not the year between
    WITH m AS (
        SELECT * FROM ZH_TJZB_PERIOD_VALUES(year_before || '01', last_before || '31', false)
        UNION ALL
        SELECT * FROM ZH_TJZB_PERIOD_VALUES(greatest(p_month_start, to_char(to_date(last_before, 'YYYYMM') + interval '1 month', 'YYYYMM')) || '01',
                                            substr(p_stop, 1, 6) || '31', false)),
    n AS (
        SELECT m.tjbh00, m.period AS tjyf00, m.tjjg00,
               CASE WHEN coalesce(p.tjjg00, 0) = 0 THEN 0 ELSE round((m.tjjg00 - p.tjjg00) * 100 / abs(p.tjjg00), 2) END AS tbzz00
          FROM m LEFT JOIN m p ON p.tjbh00 = m.tjbh00
                              AND p.period = to_char(to_date(m.period, 'YYYYMM') - interval '1 year', 'YYYYMM')
         WHERE m.period >= p_month_start),
    gone AS (
        DELETE FROM ZH_TJZB01 t
         WHERE t.TJYF00 >= p_month_start AND t.TJYF00 <= substr(p_stop, 1, 6)
           AND NOT EXISTS (SELECT 1 FROM n WHERE n.tjbh00 = t.TJBH00 AND n.tjyf00 = t.TJYF00)
        RETURNING t.TJYF00),
    put AS (
        INSERT INTO ZH_TJZB01 (TJBH00, TJYF00, TJJG00, TBZZ00, FLAG00)
        SELECT n.*, '0' FROM n LEFT JOIN ZH_TJZB01 o
            ON o.TJBH00 = n.tjbh00 AND o.TJYF00 = n.tjyf00 AND o.TJYF00 BETWEEN p_month_start AND substr(p_stop, 1, 6)
         WHERE o.TJBH00 IS NULL OR (o.TJJG00, o.TBZZ00, o.FLAG00) IS DISTINCT FROM (n.tjjg00, n.tbzz00, '0')
        ON CONFLICT (TJBH00, TJYF00) DO UPDATE SET TJJG00 = excluded.TJJG00, TBZZ00 = excluded.TBZZ00, FLAG00 = '0')
    SELECT min(TJYF00) INTO first_gone FROM gone;
    IF first_gone IS NOT NULL THEN
        PERFORM ZH_TJZB_XG_FILL('M', first_gone);
    END IF;
END $$;

-- The diagnoses of the registration numbered p_ghh000, in their order, joined by ","; empty
-- when it has none.
CREATE FUNCTION SF_YF_GETZD0(p_ghh000 text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT coalesce(string_agg(trim(z.ZDMC00), ',' ORDER BY r.GHID00, z.ZDXH00), '')
      FROM SF_BRXXB0 r JOIN YS_BRZDXX z ON z.GHID00 = r.GHID00
     WHERE rtrim(r.GHH000) = rtrim(p_ghh000)
$$;

-- Brings the trend tables up to the last closed day before they are read: the days whose
-- values a change forgot are stored again (with their weeks and months), as the daily report's
-- next whole-hospital load would. Nothing is done when nothing was forgotten.
CREATE FUNCTION ZH_TJZB_CURRENT() RETURNS void
LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    closed text := to_char(ZH_RB_LAST_CLOSED(), 'YYYYMMDD');
BEGIN
    IF EXISTS (SELECT 1 FROM ZH_TJZB_FORGOTTEN WHERE TJRQ00 <= closed) THEN
        PERFORM count(*) FROM ZH_RB_STORED_DAYS(closed, closed, '0');
    END IF;
END $$;
