-- The trend tables' weeks and months (written by ZH_TJZB_FILL with the day values) and the
-- diagnoses of an outpatient registration, which the prescription lists show.

-- Keeps ZH_TJZB_DAYROW (195_trend_store.sql) with the day values: every day a statement on
-- ZH_TJZB00 touched is read again from ZH_TJZB00 whole, whoever wrote or forgot it.
CREATE FUNCTION ZH_TJZB_DAYROW_TRACK() RETURNS trigger
LANGUAGE plpgsql SET search_path FROM CURRENT AS $$
DECLARE
    days text[];
BEGIN
    IF TG_OP = 'TRUNCATE' THEN
        DELETE FROM ZH_TJZB_DAYROW;
        RETURN NULL;
    ELSIF TG_OP = 'INSERT' THEN
        SELECT array_agg(DISTINCT TJRQ00) INTO days FROM new_rows;
    ELSIF TG_OP = 'DELETE' THEN
        SELECT array_agg(DISTINCT TJRQ00) INTO days FROM old_rows;
    ELSE
        SELECT array_agg(DISTINCT TJRQ00) INTO days
          FROM (SELECT TJRQ00 FROM new_rows UNION ALL SELECT TJRQ00 FROM old_rows) x;
    END IF;
    IF days IS NULL THEN
        RETURN NULL;
    END IF;
    DELETE FROM ZH_TJZB_DAYROW WHERE TJRQ00 = ANY (days);
    INSERT INTO ZH_TJZB_DAYROW
    SELECT TJRQ00,
           max(v) FILTER (WHERE TJBH00 = '0001'), max(v) FILTER (WHERE TJBH00 = '0002'), max(v) FILTER (WHERE TJBH00 = '0003'),
           max(v) FILTER (WHERE TJBH00 = '0004'), max(v) FILTER (WHERE TJBH00 = '0005'), max(v) FILTER (WHERE TJBH00 = '0007'),
           max(v) FILTER (WHERE TJBH00 = '0008'), max(v) FILTER (WHERE TJBH00 = '0010'), max(v) FILTER (WHERE TJBH00 = '0011'),
           max(v) FILTER (WHERE TJBH00 = '0012'), max(v) FILTER (WHERE TJBH00 = '0013'), max(v) FILTER (WHERE TJBH00 = '0015'),
           max(v) FILTER (WHERE TJBH00 = '0016'), max(v) FILTER (WHERE TJBH00 = '0017'), max(v) FILTER (WHERE TJBH00 = '0018'),
           max(v) FILTER (WHERE TJBH00 = '0019'), max(v) FILTER (WHERE TJBH00 = '0020'), max(v) FILTER (WHERE TJBH00 = '0021'),
           max(v) FILTER (WHERE TJBH00 = '0022'), max(v) FILTER (WHERE TJBH00 = '0023'), max(v) FILTER (WHERE TJBH00 = '0024'),
           max(v) FILTER (WHERE TJBH00 = '0025'), max(v) FILTER (WHERE TJBH00 = '0026'), max(v) FILTER (WHERE TJBH00 = '0027'),
           max(v) FILTER (WHERE TJBH00 = '0028'), max(v) FILTER (WHERE TJBH00 = '0029'), max(v) FILTER (WHERE TJBH00 = '0030'),
           max(v) FILTER (WHERE TJBH00 = '0031'), max(v) FILTER (WHERE TJBH00 = '0033'), max(v) FILTER (WHERE TJBH00 = '0034'),
           max(v) FILTER (WHERE TJBH00 = '0035'), max(v) FILTER (WHERE TJBH00 = '0037'), max(v) FILTER (WHERE TJBH00 = '0038'),
           max(v) FILTER (WHERE TJBH00 = '0039'),
           bool_or(TJBH00 < '1000'),
           bool_or(TJBH00 < '1000' AND NOT known),
           count(*) = 34 AND count(*) FILTER (WHERE known AND TJJG00 IS NOT NULL) = 34
      FROM (SELECT TJRQ00, TJBH00, TJJG00, coalesce(TJJG00, 0) AS v,
                   TJBH00 IN ('0001', '0002', '0003', '0004', '0005', '0007', '0008', '0010', '0011', '0012', '0013', '0015',
                              '0016', '0017', '0018', '0019', '0020', '0021', '0022', '0023', '0024', '0025', '0026', '0027',
                              '0028', '0029', '0030', '0031', '0033', '0034', '0035', '0037', '0038', '0039') AS known
              FROM ZH_TJZB00 WHERE TJRQ00 = ANY (days)) t
     GROUP BY TJRQ00;
    RETURN NULL;
END $$;

CREATE TRIGGER ZH_TJZB00_DAYROW_I AFTER INSERT ON ZH_TJZB00 REFERENCING NEW TABLE AS new_rows
    FOR EACH STATEMENT EXECUTE FUNCTION ZH_TJZB_DAYROW_TRACK();
CREATE TRIGGER ZH_TJZB00_DAYROW_U AFTER UPDATE ON ZH_TJZB00 REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows
    FOR EACH STATEMENT EXECUTE FUNCTION ZH_TJZB_DAYROW_TRACK();
CREATE TRIGGER ZH_TJZB00_DAYROW_D AFTER DELETE ON ZH_TJZB00 REFERENCING OLD TABLE AS old_rows
    FOR EACH STATEMENT EXECUTE FUNCTION ZH_TJZB_DAYROW_TRACK();
CREATE TRIGGER ZH_TJZB00_DAYROW_T AFTER TRUNCATE ON ZH_TJZB00
    FOR EACH STATEMENT EXECUTE FUNCTION ZH_TJZB_DAYROW_TRACK();

-- The period values of one kind of period from the day values (one row a day in
-- ZH_TJZB_DAYROW) and the whole-hospital deposit rows: every day number, then the derived
-- numbers 1001–1022 the trend chart reads for its weeks and months. p_weeks: Monday to Sunday,
-- otherwise months. A number counts in a period when one of its days has it. Counts and
-- amounts add up; the states at the end of a day (inpatients, beds, balances) are the
-- period's average day; the largest prescription (0005) is the period's largest; the
-- discharged patients' average fee (0028) is weighted by the discharges (0008) of its days;
-- numbers without a column add up. A ratio or average without a denominator is 0. ZH_ZYCWSF
-- "0" counts occupied beds as the patients in the wards and their second beds, otherwise as
-- the inpatients, less the observation stays.
CREATE FUNCTION ZH_TJZB_PERIOD_VALUES(p_first text, p_last text, p_weeks boolean)
RETURNS TABLE (period text, tjbh00 text, tjjg00 numeric)
LANGUAGE sql STABLE AS $$
    WITH d AS (
        SELECT CASE WHEN p_weeks
                    THEN to_char(to_date(r.TJRQ00, 'YYYYMMDD') - (extract(isodow FROM to_date(r.TJRQ00, 'YYYYMMDD'))::integer - 1), 'YYYYMMDD')
                    ELSE substr(r.TJRQ00, 1, 6) END AS period, r.*
          FROM ZH_TJZB_DAYROW r
         WHERE r.TJRQ00 BETWEEN p_first AND p_last AND r.LOW),
    g AS (
        SELECT period, count(*) AS days,
               -- counts and amounts
               sum(N0001) AS N0001, sum(N0002) AS N0002, sum(N0003) AS N0003, sum(N0004) AS N0004, sum(N0007) AS N0007,
               sum(N0008) AS N0008, sum(N0010) AS N0010, sum(N0016) AS N0016, sum(N0017) AS N0017, sum(N0018) AS N0018,
               sum(N0019) AS N0019, sum(N0020) AS N0020, sum(N0021) AS N0021, sum(N0022) AS N0022, sum(N0023) AS N0023,
               sum(N0024) AS N0024, sum(N0025) AS N0025, sum(N0027) AS N0027, sum(N0031) AS N0031, sum(N0034) AS N0034,
               sum(N0038) AS N0038, sum(N0039) AS N0039,
               -- states at the end of a day, with the sums the derived numbers take
               round(avg(N0011), 2) AS A0011, round(avg(N0012), 2) AS A0012, round(avg(N0013), 2) AS A0013,
               round(avg(N0015), 2) AS A0015, round(avg(N0026), 2) AS A0026, round(avg(N0029), 2) AS A0029,
               round(avg(N0030), 2) AS A0030, round(avg(N0033), 2) AS A0033, round(avg(N0035), 2) AS A0035,
               round(avg(N0037), 2) AS A0037,
               sum(N0012) AS N0012, sum(N0013) AS N0013, sum(N0015) AS N0015, sum(N0026) AS N0026, sum(N0033) AS N0033,
               sum(N0035) AS N0035,
               max(N0005) AS N0005,
               CASE WHEN count(N0028) > 0
                    THEN coalesce(round(sum(N0028 * N0008) / nullif(sum(N0008) FILTER (WHERE N0028 IS NOT NULL), 0), 2), 0) END AS N0028
          FROM d GROUP BY period),
    -- the setting read once, not once per period and formula
    setting AS MATERIALIZED (
        SELECT left(ZH_CS('ZH_ZYCWSF', '0'), 1) = '0' AS by_beds),
    o AS (
        SELECT g.period, c.by_beds, g.days,
               coalesce(g.N0001, 0) AS n0001, coalesce(g.N0002, 0) AS n0002, coalesce(g.N0003, 0) AS n0003,
               coalesce(g.N0004, 0) AS n0004, coalesce(g.N0008, 0) AS n0008, coalesce(g.N0012, 0) AS n0012,
               coalesce(g.N0013, 0) AS n0013, coalesce(g.N0015, 0) AS n0015, coalesce(g.N0016, 0) AS n0016,
               coalesce(g.N0017, 0) AS n0017, coalesce(g.N0018, 0) AS n0018, coalesce(g.N0019, 0) AS n0019,
               coalesce(g.N0020, 0) AS n0020, coalesce(g.N0025, 0) AS n0025, coalesce(g.N0026, 0) AS n0026,
               coalesce(g.N0027, 0) AS n0027, coalesce(g.N0033, 0) AS n0033, coalesce(g.N0035, 0) AS n0035
          FROM g CROSS JOIN setting c),
    o2 AS (
        SELECT o.*, o.n0016 + o.n0018 AS qy, o.n0017 + o.n0019 AS qy_yp,
               CASE WHEN o.by_beds THEN o.n0013 + o.n0015 ELSE o.n0033 END - o.n0035 AS occupied
          FROM o),
    deposits AS (
        SELECT CASE WHEN p_weeks
                    THEN to_char(to_date(CZRQ00, 'YYYYMMDD') - (extract(isodow FROM to_date(CZRQ00, 'YYYYMMDD'))::integer - 1), 'YYYYMMDD')
                    ELSE substr(CZRQ00, 1, 6) END AS period,
               CZRQ00, coalesce(BRZJ00, 0) - coalesce(GRZHZF, 0) - coalesce(TCJJZF, 0) AS syjz, coalesce(BQJC00, 0) AS yjye
          FROM SF_YJJYE0
         WHERE BRID00 = 0 AND CZRQ00 BETWEEN p_first AND p_last),
    dep AS (
        SELECT period, sum(syjz) AS syjz, (array_agg(yjye ORDER BY CZRQ00 DESC))[1] AS yjye FROM deposits GROUP BY period)
    SELECT g.period, x.tjbh00, x.v
      FROM g CROSS JOIN LATERAL (VALUES
        ('0001', g.N0001), ('0002', g.N0002), ('0003', g.N0003), ('0004', g.N0004), ('0005', g.N0005), ('0007', g.N0007),
        ('0008', g.N0008), ('0010', g.N0010), ('0011', g.A0011), ('0012', g.A0012), ('0013', g.A0013), ('0015', g.A0015),
        ('0016', g.N0016), ('0017', g.N0017), ('0018', g.N0018), ('0019', g.N0019), ('0020', g.N0020), ('0021', g.N0021),
        ('0022', g.N0022), ('0023', g.N0023), ('0024', g.N0024), ('0025', g.N0025), ('0026', g.A0026), ('0027', g.N0027),
        ('0028', g.N0028), ('0029', g.A0029), ('0030', g.A0030), ('0031', g.N0031), ('0033', g.A0033), ('0034', g.N0034),
        ('0035', g.A0035), ('0037', g.A0037), ('0038', g.N0038), ('0039', g.N0039)
      ) x(tjbh00, v)
     WHERE x.v IS NOT NULL
    UNION ALL
    -- numbers without a column, read by the days that have them
    SELECT d.period, t.TJBH00, sum(coalesce(t.TJJG00, 0))
      FROM d JOIN ZH_TJZB00 t ON t.TJRQ00 = d.TJRQ00
     WHERE d.OTHER AND t.TJBH00 < '1000'
       AND t.TJBH00 NOT IN ('0001', '0002', '0003', '0004', '0005', '0007', '0008', '0010', '0011', '0012', '0013', '0015',
                            '0016', '0017', '0018', '0019', '0020', '0021', '0022', '0023', '0024', '0025', '0026', '0027',
                            '0028', '0029', '0030', '0031', '0033', '0034', '0035', '0037', '0038', '0039')
     GROUP BY d.period, t.TJBH00
    UNION ALL
    SELECT o.period, x.tjbh00, x.v
      FROM o2 o CROSS JOIN LATERAL (VALUES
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
