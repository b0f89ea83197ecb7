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

-- The day texts from p_first to p_last (nothing when either is not a "YYYYMMDD" date).
CREATE FUNCTION ZH_DAYSTORE_DAYS(p_first text, p_last text) RETURNS SETOF text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    first_day date;
    last_day date;
BEGIN
    IF p_first IS NULL OR p_last IS NULL OR p_first !~ '^[0-9]{8}$' OR p_last !~ '^[0-9]{8}$' THEN
        RETURN;
    END IF;
    BEGIN
        first_day := to_date(p_first, 'YYYYMMDD');
        last_day := to_date(p_last, 'YYYYMMDD');
    EXCEPTION WHEN OTHERS THEN
        RETURN;
    END;
    -- to_date accepts the 31st of a short month: only texts that name their own day count
    IF to_char(first_day, 'YYYYMMDD') <> p_first OR to_char(last_day, 'YYYYMMDD') <> p_last THEN
        RETURN;
    END IF;
    RETURN QUERY SELECT to_char(d, 'YYYYMMDD') FROM generate_series(first_day, last_day, interval '1 day') d;
END $$;

-- The last day of p_first..p_last that a day store may hold: the range's end, or the last
-- closed day when that comes first; null unless both ends are real "YYYYMMDD" days, and then
-- the whole range is read from the lines. Days after the last closed one are never stored.
CREATE FUNCTION ZH_DAYSTORE_CLOSED(p_first text, p_last text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT least(p_last, to_char(ZH_RB_LAST_CLOSED(), 'YYYYMMDD'))
     WHERE EXISTS (SELECT 1 FROM ZH_DAYSTORE_DAYS(p_first, p_first))
       AND EXISTS (SELECT 1 FROM ZH_DAYSTORE_DAYS(p_last, p_last))
$$;

-- Storing days and forgetting them take turns, as for the daily report (ZH_RB_LOCK): a storer
-- holds the store's lock exclusively, a forgetting trigger shared, each until its transaction
-- ends. A change still in flight makes the storer wait for its commit (and then see it); a
-- trigger that comes while a storer is at work waits for the stored rows and then deletes them.
-- Changes of today's rows hold their day's lock instead (ZH_DAYSTORE_TODAY), and a storer first
-- waits for the writers of every day closed since (ZH_RB_WAIT_CLOSED): a change made before
-- midnight and committed after its day closed is in the stored day.
CREATE FUNCTION ZH_DAYSTORE_LOCK(p_key bigint, p_store boolean) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF p_store THEN
        PERFORM ZH_RB_WAIT_CLOSED();
        PERFORM pg_advisory_xact_lock(p_key);
    ELSE
        PERFORM pg_advisory_xact_lock_shared(p_key);
    END IF;
END $$;

-- The charge-item store's lock key ("XMDY").
CREATE FUNCTION ZH_XMDAY_KEY() RETURNS bigint LANGUAGE sql IMMUTABLE AS $$ SELECT 1481458009::bigint $$;

-- The lock key, the day column and the tables of a store that triggers forget days of: 'xm' the
-- charge-item store, 'yp' the drug store (092). The day table, which marks the stored days, comes
-- first. Any other name is refused, since the names go into the statements.
CREATE FUNCTION ZH_DAYSTORE_TABLES(p_store text, OUT key bigint, OUT col text, OUT tabs text[])
LANGUAGE plpgsql SET search_path FROM CURRENT AS $$
BEGIN
    CASE p_store
    WHEN 'xm' THEN
        key := ZH_XMDAY_KEY();
        col := 'czrq00';
        tabs := ARRAY['zh_xmday_day', 'zh_xmday_sum'];
    WHEN 'yp' THEN
        key := ZH_YPDAY_KEY();
        col := 'jzrq00';
        tabs := ARRAY['zh_ypday_day', 'zh_ypday_sum', 'zh_ypday_doc', 'zh_ypday_drug'];
    ELSE
        RAISE EXCEPTION 'unknown day store %', p_store;
    END CASE;
END $$;

-- A change's hold on today: the lock of its day, shared, which storers wait for once the day
-- has closed; "YYYYMMDD" of today. Rows of today and later are never stored, so a change forgets
-- only the days before today, under the store's shared lock. Taken by every change, before it
-- knows its days, since the days are not looked up when the store is empty.
CREATE FUNCTION ZH_DAYSTORE_HOLD_TODAY() RETURNS text
LANGUAGE plpgsql AS $$
DECLARE
    today date := ZH_TODAY();
BEGIN
    PERFORM ZH_RB_LOCK_TODAY(today);
    RETURN to_char(today, 'YYYYMMDD');
END $$;

-- Whether a store holds no day, as bulk loads find it: a forgetting trigger then has nothing to
-- do. Checked again under the lock, since a storer may be at work.
CREATE FUNCTION ZH_DAYSTORE_EMPTY(p_store text) RETURNS boolean
LANGUAGE plpgsql SET search_path FROM CURRENT AS $$
DECLARE
    s record := ZH_DAYSTORE_TABLES(p_store);
    empty boolean;
BEGIN
    EXECUTE format('SELECT NOT EXISTS (SELECT 1 FROM %I)', s.tabs[1]) INTO empty;
    IF empty THEN
        PERFORM ZH_DAYSTORE_LOCK(s.key, false);
        EXECUTE format('SELECT NOT EXISTS (SELECT 1 FROM %I)', s.tabs[1]) INTO empty;
    END IF;
    RETURN empty;
END $$;

-- The closed days from p_first to p_closed that a store still lacks, found again under its
-- storers' lock once there are any (another storer may have stored them meanwhile); none
-- without taking the lock when every day is stored. The lock is held to the transaction's end.
CREATE FUNCTION ZH_DAYSTORE_MISSING(p_store text, p_first text, p_closed text) RETURNS text[]
LANGUAGE plpgsql SET search_path FROM CURRENT AS $$
DECLARE
    s record := ZH_DAYSTORE_TABLES(p_store);
    missing constant text := format('SELECT ARRAY(SELECT d FROM ZH_DAYSTORE_DAYS($1, $2) d'
                                    ' WHERE NOT EXISTS (SELECT 1 FROM %I s WHERE s.%I = d))', s.tabs[1], s.col);
    days text[];
BEGIN
    IF p_closed IS NULL OR p_first > p_closed THEN
        RETURN '{}';
    END IF;
    EXECUTE missing INTO days USING p_first, p_closed;
    IF cardinality(days) = 0 THEN
        RETURN days;
    END IF;
    PERFORM ZH_DAYSTORE_LOCK(s.key, true);
    EXECUTE missing INTO days USING p_first, p_closed;
    RETURN days;
END $$;

-- Forgets the stored days p_days of a store under its shared lock (nothing when there are none),
-- or every day when p_days is NULL, as for a TRUNCATE: then the day table goes last.
CREATE FUNCTION ZH_DAYSTORE_DROP(p_store text, p_days text[]) RETURNS void
LANGUAGE plpgsql SET search_path FROM CURRENT AS $$
DECLARE
    s record := ZH_DAYSTORE_TABLES(p_store);
    tab text;
BEGIN
    IF p_days IS NULL THEN
        PERFORM ZH_DAYSTORE_LOCK(s.key, false);
        FOREACH tab IN ARRAY (s.tabs)[2:] || (s.tabs)[1] LOOP
            EXECUTE format('DELETE FROM %I', tab);
        END LOOP;
    ELSIF cardinality(p_days) > 0 THEN
        PERFORM ZH_DAYSTORE_LOCK(s.key, false);
        FOREACH tab IN ARRAY s.tabs LOOP
            EXECUTE format('DELETE FROM %I WHERE %I = ANY ($1)', tab, s.col) USING p_days;
        END LOOP;
    END IF;
END $$;

-- Stores the closed days from p_first to p_last that ZH_XMDAY_DAY lacks: the charge-item lines
-- of the vouchers booked on them, summed by day, kind, fee category and item.
CREATE FUNCTION ZH_XMDAY_STORE(p_first text, p_last text) RETURNS void
LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    days text[] := ZH_DAYSTORE_MISSING('xm', p_first, ZH_DAYSTORE_CLOSED(p_first, p_last));
BEGIN
    IF cardinality(days) = 0 THEN
        RETURN;
    END IF;
    INSERT INTO ZH_XMDAY_SUM (CZRQ00, MZZY00, FBBH00, XMBH00, HJJE00)
    SELECT b.CZRQ00, '0', CASE WHEN b.FBBH00 ~ '^[0-9]+$' THEN b.FBBH00::integer END, f.XMBH00, sum(f.HJJE00)
      FROM SF_BRFY00 b JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000
     WHERE b.CZRQ00 BETWEEN days[1] AND days[cardinality(days)] AND b.CZRQ00 = ANY (days) AND f.XMLB00 = '0'
     GROUP BY 1, 2, 3, 4
    UNION ALL
    SELECT b.CZRQ00, '1', CASE WHEN z.FBBH00 ~ '^[0-9]+$' THEN z.FBBH00::integer END, f.XMBH00, sum(f.HJJE00)
      FROM ZY_BRFY00 b JOIN ZY_FYMX00 f ON f.DJH000 = b.DJH000
      JOIN ZY_BRXXB0 z ON z.ZYID00 = b.ZYID00
     WHERE b.CZRQ00 BETWEEN days[1] AND days[cardinality(days)] AND b.CZRQ00 = ANY (days) AND f.XMLB00 = '0'
     GROUP BY 1, 2, 3, 4;
    INSERT INTO ZH_XMDAY_DAY (CZRQ00) SELECT unnest(days) ON CONFLICT DO NOTHING;
END $$;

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
-- The closed days of the range are read from the day store (stored first when missing), the
-- others from the lines, all in one statement: a day that a concurrent change forgot after the
-- storing is read from the lines.
CREATE FUNCTION SP_ZH_SFXMCX(V_FLAG00 text, V_SFXMID numeric, V_DJ0000 numeric, V_SFXMBZ text,
                             V_SFZJE0 numeric, V_FBBH00 integer, V_HSXMID integer, V_MZZY00 text)
RETURNS void
LANGUAGE plpgsql SET jit = off
-- Plans for the values given: a filter left at "all" then costs nothing, and the store's bounds
-- narrow the scans of the lines.
SET plan_cache_mode = force_custom_plan AS $$
DECLARE
    flag text := trim(V_FLAG00);
    kind text := upper(coalesce(trim(V_MZZY00), ''));
    by_item boolean := coalesce(trim(V_SFXMBZ), '1') = '0';
    p record;
    closed text;
    after_closed text;
BEGIN
    IF coalesce(flag, '') = '' THEN
        RAISE EXCEPTION '统计标志不能为空';
    END IF;
    IF kind NOT IN ('Z', 'X', '0', '1') THEN
        RAISE EXCEPTION '门诊住院标志无效：“%”', V_MZZY00;
    END IF;
    p := ZH_SR_SUMSR();
    DELETE FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = flag;
    closed := ZH_DAYSTORE_CLOSED(p.ksrq, p.jsrq);
    IF closed IS NOT NULL THEN
        PERFORM ZH_XMDAY_STORE(p.ksrq, closed);
    END IF;
    after_closed := coalesce(closed, '');

    WITH items AS (
        SELECT i.SFXMID, i.XMMC00, i.BZ0000, i.DW0000, i.SFJE00, i.HSXMID
          FROM BM_YYSFXM i
         WHERE (coalesce(V_SFXMID, 0) = 0 OR i.SFXMID = V_SFXMID)
           AND (coalesce(V_HSXMID, 0) = 0 OR i.HSXMID = V_HSXMID)
           AND (coalesce(V_DJ0000, 0) <= 0 OR coalesce(i.SFJE00, 0) = 0 OR i.SFJE00 >= V_DJ0000)),
    -- closed days the store has not (a change forgot them after the storing above)
    gaps AS MATERIALIZED (
        SELECT coalesce(array_agg(d), '{}') AS days
          FROM ZH_DAYSTORE_DAYS(p.ksrq, closed) d
         WHERE NOT EXISTS (SELECT 1 FROM ZH_XMDAY_DAY s WHERE s.CZRQ00 = d)),
    lines AS (
        SELECT s.XMBH00, sum(s.HJJE00) AS je
          FROM ZH_XMDAY_SUM s
         WHERE s.CZRQ00 BETWEEN p.ksrq AND closed
           AND (s.MZZY00 = '0' AND kind <> '1' OR s.MZZY00 = '1' AND kind <> '0')
           AND (coalesce(V_FBBH00, 0) = 0 OR s.FBBH00 = V_FBBH00)
         GROUP BY s.XMBH00
        UNION ALL
        SELECT f.XMBH00, sum(f.HJJE00)
          FROM SF_BRFY00 b JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000
         WHERE kind <> '1' AND f.XMLB00 = '0'
           AND (b.CZRQ00 BETWEEN p.ksrq AND p.jsrq AND b.CZRQ00 > after_closed
                OR b.CZRQ00 = ANY ((SELECT days FROM gaps)::varchar[]))
           AND (coalesce(V_FBBH00, 0) = 0 OR CASE WHEN b.FBBH00 ~ '^[0-9]+$' THEN b.FBBH00::integer END = V_FBBH00)
         GROUP BY f.XMBH00
        UNION ALL
        SELECT f.XMBH00, sum(f.HJJE00)
          FROM ZY_BRFY00 b JOIN ZY_FYMX00 f ON f.DJH000 = b.DJH000
          JOIN ZY_BRXXB0 z ON z.ZYID00 = b.ZYID00
         WHERE kind <> '0' AND f.XMLB00 = '0'
           AND (b.CZRQ00 BETWEEN p.ksrq AND p.jsrq AND b.CZRQ00 > after_closed
                OR b.CZRQ00 = ANY ((SELECT days FROM gaps)::varchar[]))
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

-- Forgets the stored days of a store (TG_ARGV[0], as ZH_DAYSTORE_TABLES) that the changed rows
-- reach: TG_ARGV[1] the booking day of a changed row t (a subquery for the lines, which count on
-- their voucher's or prescription's day); every stored day for a TRUNCATE. A change of today's
-- rows alone waits for no storer: it holds its day instead (ZH_DAYSTORE_HOLD_TODAY). Triggers
-- fire in any session, whatever its path.
CREATE FUNCTION ZH_DAYSTORE_FORGET() RETURNS trigger
LANGUAGE plpgsql SET search_path FROM CURRENT AS $$
DECLARE
    today text;
    days text[] := '{}';
    more text[];
BEGIN
    IF TG_OP = 'TRUNCATE' THEN
        PERFORM ZH_DAYSTORE_DROP(TG_ARGV[0], NULL);
        RETURN NULL;
    END IF;
    today := ZH_DAYSTORE_HOLD_TODAY();
    IF ZH_DAYSTORE_EMPTY(TG_ARGV[0]) THEN
        RETURN NULL;
    END IF;
    IF TG_OP IN ('UPDATE', 'DELETE') THEN
        EXECUTE format('SELECT array_agg(DISTINCT d) FROM (SELECT %s AS d FROM old_rows t) x WHERE d < $1', TG_ARGV[1])
           INTO more USING today;
        days := days || coalesce(more, '{}');
    END IF;
    IF TG_OP IN ('UPDATE', 'INSERT') THEN
        EXECUTE format('SELECT array_agg(DISTINCT d) FROM (SELECT %s AS d FROM new_rows t) x WHERE d < $1', TG_ARGV[1])
           INTO more USING today;
        days := days || coalesce(more, '{}');
    END IF;
    PERFORM ZH_DAYSTORE_DROP(TG_ARGV[0], days);
    RETURN NULL;
END $$;

SELECT ZH_FORGET_TRIGGERS(v.tab, 'zh_xmday', format('ZH_DAYSTORE_FORGET(%L, %L)', 'xm', v.day))
  FROM (VALUES
        ('sf_brfy00', 't.CZRQ00'),
        ('sf_fymx00', '(SELECT b.CZRQ00 FROM SF_BRFY00 b WHERE b.DJH000 = t.DJH000)'),
        ('zy_brfy00', 't.CZRQ00'),
        ('zy_fymx00', '(SELECT b.CZRQ00 FROM ZY_BRFY00 b WHERE b.DJH000 = t.DJH000)')) v (tab, day);

-- An inpatient's charge lines count under the fee category of the admission: a change of it
-- (or an admission that comes or goes) forgets the stored days of the admission's vouchers.
CREATE FUNCTION ZH_XMDAY_FORGET_ADMISSIONS() RETURNS trigger
LANGUAGE plpgsql SET search_path FROM CURRENT AS $$
DECLARE
    today text;
    changed bigint[];
    days text[];
BEGIN
    IF TG_OP = 'TRUNCATE' THEN
        PERFORM ZH_DAYSTORE_DROP('xm', NULL);
        RETURN NULL;
    END IF;
    today := ZH_DAYSTORE_HOLD_TODAY();
    IF ZH_DAYSTORE_EMPTY('xm') THEN
        RETURN NULL;
    END IF;
    IF TG_OP = 'INSERT' THEN
        SELECT array_agg(ZYID00) INTO changed FROM new_rows;
    ELSIF TG_OP = 'DELETE' THEN
        SELECT array_agg(ZYID00) INTO changed FROM old_rows;
    ELSE
        SELECT array_agg(DISTINCT ZYID00) INTO changed
          FROM ((SELECT ZYID00, FBBH00 FROM old_rows EXCEPT SELECT ZYID00, FBBH00 FROM new_rows)
                UNION ALL
                (SELECT ZYID00, FBBH00 FROM new_rows EXCEPT SELECT ZYID00, FBBH00 FROM old_rows)) x;
    END IF;
    IF changed IS NULL THEN
        RETURN NULL;
    END IF;
    days := ARRAY(SELECT DISTINCT b.CZRQ00 FROM ZY_BRFY00 b WHERE b.ZYID00 = ANY (changed) AND b.CZRQ00 < today);
    PERFORM ZH_DAYSTORE_DROP('xm', days);
    RETURN NULL;
END $$;

SELECT ZH_FORGET_TRIGGERS('zy_brxxb0', 'zh_xmday', 'ZH_XMDAY_FORGET_ADMISSIONS()');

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
