-- Per-day sums of the income statistics and of the outpatient run, so that a range reads a few
-- rows per day instead of every fee line again. Each store keeps its rows by the raw keys the
-- statistics group by (departments, doctors, items, and for the counts insurance class and fee
-- category), so dictionary changes need not forget anything: items, campuses and names are
-- joined when a range is read. The fee lines are stored without the keys of the rarer filters
-- (insurance class, ward, settlement, fee category): a run with one of those reads the rows, as
-- before. A day is stored in a store when ZH_SRDAY_DONE has it for that store; the triggers below
-- forget every day that a change of the business rows can reach, in every store, and a run stores
-- the missing days of the stores it reads (closed days only; later days are always summed afresh),
-- each store's missing days in one statement over the range.
--
-- A day's rows are the rows whose date text lies from that day up to the next (so a date text
-- that is no real day still belongs to exactly one stored day).

-- Fee lines of outpatients (MZZY 1) and inpatients (2) on their voucher's day, summed.
CREATE TABLE ZH_SRDAY_SUM (
    RQ      varchar(8)  NOT NULL,   -- the voucher's CZRQ00
    MZZY    smallint    NOT NULL,
    KDKS    integer,
    ZXKS    integer,
    KDYS    integer,
    ZXYS    integer,
    XMLB    char(1)     NOT NULL,
    XMBH    integer     NOT NULL,
    JE      numeric     NOT NULL,
    GG      numeric             -- the senior cadres' part of JE (fee category '05': the voucher's
                                -- for outpatients, the admission's for inpatients), for the daily report
);
CREATE INDEX ZH_SRDAY_SUM_RQ ON ZH_SRDAY_SUM (RQ);

-- ZH_SRDAY_SUM's rows summed by month, for the months all of whose days are stored
-- (ZH_SRMONTH_DONE): a year reads twelve months' rows instead of 365 days'.
CREATE TABLE ZH_SRMONTH_SUM (
    YM      varchar(6)  NOT NULL,   -- the month "YYYYMM" of the day texts summed
    MZZY    smallint    NOT NULL,
    KDKS    integer,
    ZXKS    integer,
    KDYS    integer,
    ZXYS    integer,
    XMLB    char(1)     NOT NULL,
    XMBH    integer     NOT NULL,
    JE      numeric     NOT NULL
);
CREATE INDEX ZH_SRMONTH_SUM_YM ON ZH_SRMONTH_SUM (YM);
CREATE TABLE ZH_SRMONTH_DONE (
    YM      varchar(6)  NOT NULL PRIMARY KEY
);

-- The day's amounts by item alone, for the runs by day without a campus or filter.
CREATE TABLE ZH_SRDAY_ITEM (
    RQ      varchar(8)  NOT NULL,
    MZZY    smallint    NOT NULL,
    XMLB    char(1)     NOT NULL,
    XMBH    integer     NOT NULL,
    JE      numeric     NOT NULL
);
CREATE INDEX ZH_SRDAY_ITEM_RQ ON ZH_SRDAY_ITEM (RQ);

-- Registrations that were not cancelled, counted, with those seen by a doctor.
CREATE TABLE ZH_SRDAY_GH (
    RQ      varchar(8)  NOT NULL,   -- GHRQ00
    GHKS    integer,
    JZYS    integer,
    GHLB    integer,
    FBBH    varchar(4),
    YBLB    varchar(4),
    N       bigint      NOT NULL,
    SJ      bigint      NOT NULL    -- JZRQ00 set
);
CREATE INDEX ZH_SRDAY_GH_RQ ON ZH_SRDAY_GH (RQ);

-- Outpatient prescriptions that are not void, counted by drug category.
CREATE TABLE ZH_SRDAY_CF (
    RQ      varchar(8)  NOT NULL,   -- SRRQ00
    GHKS    integer,
    YSGZH   integer,
    YPDLBH  char(1),
    N       bigint      NOT NULL
);
CREATE INDEX ZH_SRDAY_CF_RQ ON ZH_SRDAY_CF (RQ);

-- Inpatients charged on the day (distinct admissions with a voucher of the day): all, with a
-- settled voucher, with an unsettled one; by the admission's current department and class.
CREATE TABLE ZH_SRDAY_ZY (
    RQ      varchar(8)  NOT NULL,   -- the voucher's CZRQ00
    DQKS    integer,
    YBLB    varchar(4),
    N       bigint      NOT NULL,
    NJS     bigint      NOT NULL,
    NWJS    bigint      NOT NULL
);
CREATE INDEX ZH_SRDAY_ZY_RQ ON ZH_SRDAY_ZY (RQ);

-- The stored days, per store: 'F' the fee lines (ZH_SRDAY_SUM), 'I' their amounts by item
-- (ZH_SRDAY_ITEM, summed from ZH_SRDAY_SUM: asked for with 'F' before it), 'G' the
-- registrations, 'C' the prescriptions, 'Z' the inpatients charged. A run stores only the
-- stores it reads; a change forgets a day in all of them.
CREATE TABLE ZH_SRDAY_DONE (
    RQ      varchar(8)  NOT NULL,
    KIND    char(1)     NOT NULL,
    PRIMARY KEY (RQ, KIND)
);

-- Storing and forgetting take turns, as the daily report's days do: a storer holds this lock
-- exclusively, a forgetting trigger shared, each until its transaction ends. A change still in
-- flight when a day is summed makes the storer wait for its commit (and then see it); a
-- trigger that comes while a storer is at work waits for the stored day to be committed (and
-- then forgets it). Changes of today's rows take their day's lock instead (ZH_RB_LOCK_TODAY),
-- and a storer first waits for the writers of every day closed since, as the daily report's
-- storer does (ZH_RB_WAIT_CLOSED): a change made before midnight and committed after its day
-- closed is in the stored day.
CREATE FUNCTION ZH_SRDAY_LOCK(p_store boolean) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF p_store THEN
        PERFORM ZH_RB_WAIT_CLOSED();
        PERFORM pg_advisory_xact_lock(1397900353);   -- "SRDA"
    ELSE
        PERFORM pg_advisory_xact_lock_shared(1397900353);
    END IF;
END $$;

-- Whether a date text is a real day "YYYYMMDD".
CREATE FUNCTION ZH_SRDAY_IS_DAY(p text) RETURNS boolean
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    RETURN p ~ '^[0-9]{8}$' AND to_char(to_date(p, 'YYYYMMDD'), 'YYYYMMDD') = p;
EXCEPTION WHEN others THEN
    RETURN false;
END $$;

-- A department's items of a day are few against its fee lines, which the planner cannot tell
-- from the columns one by one: without these it takes every line of a year to be its own group
-- and hands them all to one process to sum.
CREATE STATISTICS SF_FYMX00_DAY_GROUPS (ndistinct) ON KDKS00, ZXKS00, KDYS00, ZXYS00, XMLB00, XMBH00 FROM SF_FYMX00;
CREATE STATISTICS ZY_FYMX00_DAY_GROUPS (ndistinct) ON KDKS00, ZXKS00, KDYS00, ZXYS00, XMLB00, XMBH00 FROM ZY_FYMX00;

-- Sums the days p_first..p_last (real days) of store p_kind into it, replacing whatever rows it
-- had, in one statement over the range. The sums are first gathered into a scratch table: a
-- query that fills a table may run in parallel, one that inserts may not, and a year of fee
-- lines read by one process took several times what the statistics' own parallel reading takes.
-- The outpatient and inpatient lines are read by one parallel statement, so the workers share
-- both instead of reading them one after the other; more workers than a statistic's own run
-- takes, as the storing is done once for every later run.
-- The caller holds the lock exclusively.
CREATE FUNCTION ZH_SRDAY_COMPUTE(p_first text, p_last text, p_kind text) RETURNS void
LANGUAGE plpgsql SET jit = off SET work_mem = '64MB' SET enable_sort = off SET parallel_setup_cost = 0
    SET parallel_tuple_cost = 0 SET max_parallel_workers_per_gather = 4 AS $$
DECLARE
    hi text := to_char(to_date(p_last, 'YYYYMMDD') + 1, 'YYYYMMDD');
    store text := CASE p_kind WHEN 'F' THEN 'ZH_SRDAY_SUM' WHEN 'I' THEN 'ZH_SRDAY_ITEM' WHEN 'G' THEN 'ZH_SRDAY_GH'
                              WHEN 'C' THEN 'ZH_SRDAY_CF' WHEN 'Z' THEN 'ZH_SRDAY_ZY' END;
    sums text;
BEGIN
    IF store IS NULL THEN
        RAISE EXCEPTION 'unknown day store "%"', p_kind;
    END IF;
    sums := CASE p_kind
        WHEN 'F' THEN $q$
            SELECT RQ, MZZY, KDKS, ZXKS, KDYS, ZXYS, XMLB, XMBH, sum(JE) AS JE, sum(JE) FILTER (WHERE GG) AS GG
              FROM (SELECT b.CZRQ00 AS RQ, 1::smallint AS MZZY, f.KDKS00 AS KDKS, f.ZXKS00 AS ZXKS, f.KDYS00 AS KDYS,
                           f.ZXYS00 AS ZXYS, f.XMLB00 AS XMLB, f.XMBH00 AS XMBH, f.HJJE00 AS JE, b.FBBH00 = '05' AS GG
                      FROM SF_BRFY00 b JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000
                     WHERE b.CZRQ00 >= %1$L AND b.CZRQ00 < %2$L
                    UNION ALL
                    SELECT b.CZRQ00, 2::smallint, f.KDKS00, f.ZXKS00, f.KDYS00, f.ZXYS00, f.XMLB00, f.XMBH00, f.HJJE00,
                           z.FBBH00 = '05'
                      FROM ZY_BRFY00 b JOIN ZY_FYMX00 f ON f.DJH000 = b.DJH000
                      LEFT JOIN ZY_BRXXB0 z ON z.ZYID00 = b.ZYID00
                     WHERE b.CZRQ00 >= %1$L AND b.CZRQ00 < %2$L) l
             GROUP BY 1, 2, 3, 4, 5, 6, 7, 8 $q$
        WHEN 'I' THEN $q$
            SELECT RQ, MZZY, XMLB, XMBH, sum(JE) AS JE
              FROM ZH_SRDAY_SUM
             WHERE RQ >= %1$L AND RQ < %2$L
             GROUP BY 1, 2, 3, 4 $q$
        WHEN 'G' THEN $q$
            SELECT GHRQ00 AS RQ, GHKS00 AS GHKS, JZYS00 AS JZYS, GHLB00 AS GHLB, FBBH00 AS FBBH, YBLB00 AS YBLB,
                   count(*) AS N, count(*) FILTER (WHERE JZRQ00 IS NOT NULL) AS SJ
              FROM SF_BRXXB0
             WHERE GHRQ00 >= %1$L AND GHRQ00 < %2$L AND coalesce(THBZ00, '0') <> '1'
             GROUP BY 1, 2, 3, 4, 5, 6 $q$
        WHEN 'C' THEN $q$
            SELECT SRRQ00 AS RQ, GHKS00 AS GHKS, YSGZH0 AS YSGZH, YPDLBH, count(*) AS N
              FROM YF_MZCF00
             WHERE SRRQ00 >= %1$L AND SRRQ00 < %2$L AND coalesce(CFZT00, '0') <> '9'
             GROUP BY 1, 2, 3, 4 $q$
        -- each admission once a day (hashed, where three distinct counts sorted the year's
        -- vouchers three times); an admission has one department and class
        ELSE $q$
            SELECT d.RQ, z.DQKS00 AS DQKS, z.YBLB00 AS YBLB, count(*) AS N, count(*) FILTER (WHERE d.js) AS NJS,
                   count(*) FILTER (WHERE d.wjs) AS NWJS
              FROM (SELECT CZRQ00 AS RQ, ZYID00, bool_or(JSID00 <> 0) AS js, bool_or(JSID00 = 0) AS wjs
                      FROM ZY_BRFY00
                     WHERE CZRQ00 >= %1$L AND CZRQ00 < %2$L
                     GROUP BY 1, 2) d
              JOIN ZY_BRXXB0 z ON z.ZYID00 = d.ZYID00
             GROUP BY 1, 2, 3 $q$ END;
    EXECUTE format('CREATE TEMP TABLE zh_srday_new ON COMMIT DROP AS ' || sums, p_first, hi);
    EXECUTE format('DELETE FROM %s WHERE RQ >= %L AND RQ < %L', store, p_first, hi);
    -- as summed: sorting them into day order cost a third of the writing, and a range reads
    -- its days through the index all the same
    EXECUTE format('INSERT INTO %s SELECT * FROM zh_srday_new', store);
    DROP TABLE zh_srday_new;
    INSERT INTO ZH_SRDAY_DONE
    SELECT to_char(g, 'YYYYMMDD'), p_kind FROM ZH_RB_DATES(to_date(p_first, 'YYYYMMDD'), to_date(p_last, 'YYYYMMDD')) g
    ON CONFLICT DO NOTHING;
END $$;

-- Makes sure the real days p_first..p_last are stored in the stores p_kinds (letters as in
-- ZH_SRDAY_DONE); a range that is all stored, the usual case, returns without waiting for the
-- lock. Only closed days may be asked for.
CREATE FUNCTION ZH_SRDAY_ENSURE(p_first text, p_last text, p_kinds text) RETURNS void
LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    kinds text[] := string_to_array(p_kinds, NULL);
    island record;
BEGIN
    IF p_first IS NULL OR p_last IS NULL OR p_first > p_last OR coalesce(p_kinds, '') = '' THEN
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM ZH_RB_DATES(to_date(p_first, 'YYYYMMDD'), to_date(p_last, 'YYYYMMDD')) g, unnest(kinds) k
                    WHERE NOT EXISTS (SELECT 1 FROM ZH_SRDAY_DONE d WHERE d.RQ = to_char(g, 'YYYYMMDD') AND d.KIND = k)) THEN
        RETURN;
    END IF;
    PERFORM ZH_SRDAY_LOCK(true);
    -- the missing days again, now that no change is in flight, in runs of consecutive days
    FOR island IN
        SELECT k AS kind, to_char(min(g), 'YYYYMMDD') AS first, to_char(max(g), 'YYYYMMDD') AS last
          FROM (SELECT k, g, g - (row_number() OVER (PARTITION BY k ORDER BY g))::integer AS run
                  FROM ZH_RB_DATES(to_date(p_first, 'YYYYMMDD'), to_date(p_last, 'YYYYMMDD')) g, unnest(kinds) k
                 WHERE NOT EXISTS (SELECT 1 FROM ZH_SRDAY_DONE d WHERE d.RQ = to_char(g, 'YYYYMMDD') AND d.KIND = k)) m
         GROUP BY k, run
         ORDER BY k   -- 'F' before 'I', which is summed from it
    LOOP
        PERFORM ZH_SRDAY_COMPUTE(island.first, island.last, island.kind);
    END LOOP;
END $$;

-- Makes sure the months p_first..p_last ("YYYYMM", whole closed months) are summed into
-- ZH_SRMONTH_SUM, storing their missing days first; all missing months in one statement.
CREATE FUNCTION ZH_SRMONTH_ENSURE(p_first text, p_last text) RETURNS void
LANGUAGE plpgsql SET jit = off SET work_mem = '64MB' SET parallel_setup_cost = 0 SET parallel_tuple_cost = 0 AS $$
DECLARE
    missing text[];
BEGIN
    IF p_first IS NULL OR p_last IS NULL OR p_first > p_last THEN
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM generate_series(to_date(p_first, 'YYYYMM'), to_date(p_last, 'YYYYMM'), interval '1 month') g
                    WHERE NOT EXISTS (SELECT 1 FROM ZH_SRMONTH_DONE d WHERE d.YM = to_char(g, 'YYYYMM'))) THEN
        RETURN;
    END IF;
    PERFORM ZH_SRDAY_LOCK(true);
    PERFORM ZH_SRDAY_ENSURE(p_first || '01', to_char((to_date(p_last, 'YYYYMM') + interval '1 month')::date - 1, 'YYYYMMDD'), 'F');
    SELECT array_agg(to_char(g, 'YYYYMM')) INTO missing
      FROM generate_series(to_date(p_first, 'YYYYMM'), to_date(p_last, 'YYYYMM'), interval '1 month') g
     WHERE NOT EXISTS (SELECT 1 FROM ZH_SRMONTH_DONE d WHERE d.YM = to_char(g, 'YYYYMM'));
    IF missing IS NULL THEN
        RETURN;
    END IF;
    DELETE FROM ZH_SRMONTH_SUM WHERE YM = ANY (missing);
    -- summed in parallel into a scratch table first, as the days are (ZH_SRDAY_COMPUTE); the
    -- day filter on the indexed day, the months' own test after it
    EXECUTE format($q$
        CREATE TEMP TABLE zh_srmonth_new ON COMMIT DROP AS
        SELECT left(RQ, 6) AS YM, MZZY, KDKS, ZXKS, KDYS, ZXYS, XMLB, XMBH, sum(JE) AS JE
          FROM ZH_SRDAY_SUM
         WHERE RQ >= %L AND RQ < %L AND left(RQ, 6) = ANY (%L::text[])
         GROUP BY 1, 2, 3, 4, 5, 6, 7, 8 $q$,
        (SELECT min(m) FROM unnest(missing) m) || '01',
        to_char(to_date((SELECT max(m) FROM unnest(missing) m), 'YYYYMM') + interval '1 month', 'YYYYMMDD'), missing);
    INSERT INTO ZH_SRMONTH_SUM SELECT * FROM zh_srmonth_new;
    DROP TABLE zh_srmonth_new;
    INSERT INTO ZH_SRMONTH_DONE SELECT unnest(missing);
END $$;

-- The whole months within the stored days s1..s2 ("YYYYMM", nulls when none), summed on
-- return; the days outside them are the days from s1 before d1 and from d2 to s2.
CREATE FUNCTION ZH_SRMONTH_SPAN(s1 text, s2 text, OUT m1 text, OUT m2 text, OUT d1 text, OUT d2 text)
LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    a date;
    b date;
BEGIN
    IF s1 IS NULL THEN
        RETURN;
    END IF;
    a := date_trunc('month', to_date(s1, 'YYYYMMDD') - 1) + interval '1 month';   -- first month starting on or after s1
    b := date_trunc('month', to_date(s2, 'YYYYMMDD') + 1) - interval '1 month';   -- last month ending on or before s2
    IF a > b THEN
        RETURN;
    END IF;
    m1 := to_char(a, 'YYYYMM');
    m2 := to_char(b, 'YYYYMM');
    d1 := to_char(a, 'YYYYMMDD');
    d2 := to_char(b + interval '1 month', 'YYYYMMDD');
    PERFORM ZH_SRMONTH_ENSURE(m1, m2);
END $$;

-- The span of stored days a window can read: the whole days of p_ksrq p_kssj .. p_jsrq p_jssj
-- (with a time of day given, the first and the last day are partial and read from the rows)
-- up to the last closed day; nulls when there are none. The days are stored in the stores
-- p_kinds (ZH_SRDAY_DONE) on return.
CREATE FUNCTION ZH_SRDAY_SPAN(p_ksrq text, p_kssj text, p_jsrq text, p_jssj text, p_kinds text,
                              OUT s1 text, OUT s2 text)
LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    whole boolean := p_kssj = '00:00:00' AND p_jssj = '23:59:59';
    a date;
    b date;
BEGIN
    IF NOT ZH_SRDAY_IS_DAY(p_ksrq) OR NOT ZH_SRDAY_IS_DAY(p_jsrq) THEN
        RETURN;
    END IF;
    a := to_date(p_ksrq, 'YYYYMMDD') + CASE WHEN whole THEN 0 ELSE 1 END;
    b := least(to_date(p_jsrq, 'YYYYMMDD') - CASE WHEN whole THEN 0 ELSE 1 END, ZH_RB_LAST_CLOSED());
    IF a > b THEN
        RETURN;
    END IF;
    s1 := to_char(a, 'YYYYMMDD');
    s2 := to_char(b, 'YYYYMMDD');
    PERFORM ZH_SRDAY_ENSURE(s1, s2, p_kinds);
END $$;

-- The date condition of the rows a stored span leaves to be read: dates from p_from to p_to
-- outside s1..s2 (the whole range when there is no span). p_col is the date column.
CREATE FUNCTION ZH_SRDAY_REST(p_col text, p_from text, p_to text, s1 text, s2 text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN s1 IS NULL THEN format('%s BETWEEN %s AND %s', p_col, p_from, p_to)
                ELSE format('(%1$s >= %2$s AND %1$s < %4$L OR %1$s > %5$L AND %1$s <= %3$s)', p_col, p_from, p_to, s1, s2) END
$$;

-- Forgets the stored days that a change can reach: TG_ARGV[0] is a query of the date texts
-- over the changed rows "t", TG_ARGV[1] the columns the stores depend on (an update that
-- changes none of them forgets nothing). A date text that is no real day, and a TRUNCATE,
-- forget every day. Triggers fire in any session, whatever its search path.
CREATE FUNCTION ZH_SRDAY_FORGET() RETURNS trigger
LANGUAGE plpgsql SET search_path FROM CURRENT AS $$
DECLARE
    rows_sql text;
    days text[];
    today text := to_char(ZH_TODAY(), 'YYYYMMDD');
BEGIN
    IF TG_OP = 'TRUNCATE' THEN
        PERFORM ZH_SRDAY_LOCK(false);
        DELETE FROM ZH_SRDAY_DONE;
        DELETE FROM ZH_SRMONTH_DONE;
        RETURN NULL;
    END IF;
    rows_sql := CASE TG_OP
        WHEN 'INSERT' THEN format('SELECT %s FROM new_rows', TG_ARGV[1])
        WHEN 'DELETE' THEN format('SELECT %s FROM old_rows', TG_ARGV[1])
        ELSE format('(SELECT %1$s FROM old_rows EXCEPT SELECT %1$s FROM new_rows)'
                    ' UNION (SELECT %1$s FROM new_rows EXCEPT SELECT %1$s FROM old_rows)', TG_ARGV[1]) END;
    EXECUTE format('SELECT array_agg(DISTINCT d) FROM (WITH t AS (%s) %s) x (d) WHERE d IS NOT NULL',
                   rows_sql, TG_ARGV[0])
       INTO days;
    IF days IS NULL THEN
        RETURN NULL;
    END IF;
    IF EXISTS (SELECT 1 FROM unnest(days) d WHERE NOT ZH_SRDAY_IS_DAY(d)) THEN
        PERFORM ZH_SRDAY_LOCK(false);
        DELETE FROM ZH_SRDAY_DONE;
        DELETE FROM ZH_SRMONTH_DONE;
        RETURN NULL;
    END IF;
    -- Changes of today's rows (or later ones) need not wait for a storer, which never stores
    -- today: they hold their day's lock, for which a storer waits once the day has closed. The
    -- days are forgotten all the same: a session whose clock stands earlier may see a day as
    -- open that another has stored.
    IF EXISTS (SELECT 1 FROM unnest(days) d WHERE d >= today) THEN
        PERFORM ZH_RB_LOCK_TODAY(ZH_TODAY());
    END IF;
    IF EXISTS (SELECT 1 FROM unnest(days) d WHERE d < today) THEN
        PERFORM ZH_SRDAY_LOCK(false);
    END IF;
    DELETE FROM ZH_SRDAY_DONE WHERE RQ = ANY (days);
    DELETE FROM ZH_SRMONTH_DONE WHERE YM IN (SELECT left(d, 6) FROM unnest(days) d);
    RETURN NULL;
END $$;

-- Creates the four statement triggers of a store that forgets days on a table: p_prefix_ins,
-- _upd and _del, which see the changed rows as new_rows and old_rows, call p_call (a trigger
-- function with its arguments); p_prefix_trunc calls p_trunc_call, by default the same. Used
-- while the database is loaded, for the day stores here and in db/functions.
CREATE FUNCTION ZH_FORGET_TRIGGERS(p_table text, p_prefix text, p_call text, p_trunc_call text DEFAULT NULL)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    EXECUTE format('CREATE TRIGGER %I AFTER INSERT ON %I REFERENCING NEW TABLE AS new_rows'
                   ' FOR EACH STATEMENT EXECUTE FUNCTION %s', p_prefix || '_ins', p_table, p_call);
    EXECUTE format('CREATE TRIGGER %I AFTER UPDATE ON %I REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows'
                   ' FOR EACH STATEMENT EXECUTE FUNCTION %s', p_prefix || '_upd', p_table, p_call);
    EXECUTE format('CREATE TRIGGER %I AFTER DELETE ON %I REFERENCING OLD TABLE AS old_rows'
                   ' FOR EACH STATEMENT EXECUTE FUNCTION %s', p_prefix || '_del', p_table, p_call);
    EXECUTE format('CREATE TRIGGER %I AFTER TRUNCATE ON %I'
                   ' FOR EACH STATEMENT EXECUTE FUNCTION %s', p_prefix || '_trunc', p_table,
                   coalesce(p_trunc_call, p_call));
END $$;

SELECT ZH_FORGET_TRIGGERS(v.tab, 'zh_srday', format('ZH_SRDAY_FORGET(%L, %L)', v.days, v.cols), 'ZH_SRDAY_FORGET()')
  FROM (VALUES
        ('sf_fymx00', 'SELECT b.CZRQ00 FROM t JOIN SF_BRFY00 b ON b.DJH000 = t.DJH000',
         'DJH000, XMLB00, XMBH00, HJJE00, KDKS00, KDYS00, ZXKS00, ZXYS00'),
        ('zy_fymx00', 'SELECT b.CZRQ00 FROM t JOIN ZY_BRFY00 b ON b.DJH000 = t.DJH000',
         'DJH000, XMLB00, XMBH00, HJJE00, KDKS00, KDYS00, ZXKS00, ZXYS00'),
        ('sf_brfy00', 'SELECT CZRQ00 FROM t', 'DJH000, CZRQ00, FBBH00'),
        ('zy_brfy00', 'SELECT CZRQ00 FROM t', 'DJH000, ZYID00, CZRQ00, JSID00'),
        ('sf_brxxb0', 'SELECT GHRQ00 FROM t', 'GHRQ00, GHKS00, JZYS00, GHLB00, FBBH00, YBLB00, THBZ00, JZRQ00 IS NULL'),
        ('zy_brxxb0', 'SELECT b.CZRQ00 FROM t JOIN ZY_BRFY00 b ON b.ZYID00 = t.ZYID00', 'ZYID00, DQKS00, YBLB00, FBBH00'),
        ('yf_mzcf00', 'SELECT SRRQ00 FROM t', 'SRRQ00, GHKS00, YSGZH0, YPDLBH, CFZT00')) v (tab, days, cols);
