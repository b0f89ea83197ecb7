-- Income statistics: the hospital income statistics and the daily fee report (result numbers
-- in BM_YYSFTJ), the doctor workload, and the daily report's department income runs. Every
-- figure comes from one computation over the charge lines, ZH_SR_LINES, so the screens agree
-- with each other. Money is summed in numeric.
--
-- Procedures with a result number return one row (AD_ID0000, AS_YHMSG0, AS_SYSMSG): on success
-- the new number and two empty texts; on any error nothing is written, AD_ID0000 is 0,
-- AS_YHMSG0 a user message ending in the database message and AS_SYSMSG the database message
-- with its SQLSTATE. They leave their rows for the caller to read and delete.

-- A statistics time "HH:MM:SS"; empty takes p_default.
CREATE FUNCTION ZH_SR_TIME(p_time text, p_default text, p_what text) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF coalesce(trim(p_time), '') = '' THEN
        RETURN p_default;
    END IF;
    IF trim(p_time) !~ '^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$' THEN
        RAISE EXCEPTION '统计时间无效：%“%”不是时分秒(HH:MM:SS)', p_what, p_time;
    END IF;
    RETURN trim(p_time);
END $$;

-- An amount as the result texts hold it: two decimals, NULL for none. STABLE as to_char is:
-- an IMMUTABLE wrapper would not be inlined, and a run's hundreds of calls each went through
-- the function executor.
CREATE FUNCTION ZH_SR_TXT(p_amount numeric) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT to_char(p_amount, 'FM999999999999990.00')
$$;

-- The column code of every charge item (XMLB00 '0', BM_YYSFXM) and drug ('1', BM_YD0000) on
-- the outpatient and the inpatient invoice, by scheme: 'PJ' the invoice item's BH0000, 'HS'
-- the accounting item's XSXLH0, 'EJ' its code, 'YJ' the code of its first-level group.
CREATE FUNCTION ZH_SR_ITEMS(p_scheme text) RETURNS TABLE (xmlb char(1), xmbh integer, mz text, zy text)
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    WITH i AS (
        SELECT '0'::char(1) AS xmlb, SFXMID AS xmbh, HSXMID, MZFPID, ZYFPID FROM BM_YYSFXM
        UNION ALL
        SELECT '1', YPNM00, HSXMID, MZFPID, ZYFPID FROM BM_YD0000)
    SELECT i.xmlb, i.xmbh,
           CASE p_scheme WHEN 'PJ' THEN pm.BH0000 WHEN 'HS' THEN h.XSXLH0 WHEN 'EJ' THEN h.HSXMBH WHEN 'YJ' THEN y.HSXMBH END,
           CASE p_scheme WHEN 'PJ' THEN pz.BH0000 WHEN 'HS' THEN h.XSXLH0 WHEN 'EJ' THEN h.HSXMBH WHEN 'YJ' THEN y.HSXMBH END
      FROM i
      LEFT JOIN BM_FPXM00 pm ON pm.FPXMID = i.MZFPID
      LEFT JOIN BM_FPXM00 pz ON pz.FPXMID = i.ZYFPID
      LEFT JOIN bm_yyhsxm h ON h.HSXMID = i.HSXMID AND h.JB0000 = '2'
      LEFT JOIN bm_yyhsxm y ON y.HSXMID = h.SJHSID
$$;

-- The grouping expression of ZH_SR_LINES for lines of kind k (1 outpatient, 2 inpatient);
-- NULL for no grouping.
CREATE FUNCTION ZH_SR_GROUP(p_by text, k integer) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE p_by
        WHEN 'KDKS' THEN 'f.KDKS00'
        WHEN 'ZXKS' THEN 'f.ZXKS00'
        WHEN 'BQ' THEN CASE k WHEN 2 THEN 'z.DQBQ00' ELSE 'NULL::integer' END
        WHEN 'RQ' THEN 'b.CZRQ00::integer'
        WHEN 'KDYS' THEN 'f.KDYS00'
        WHEN 'ZXYS' THEN 'f.ZXYS00'
        WHEN 'ALL' THEN '0' END
$$;

-- The window and settlement conditions of the scanning statements below, whose parameters
-- $1..$4 are the start date and time and the stop date and time. Whole days need no time test,
-- which would hide the date's selectivity from the planner.
CREATE FUNCTION ZH_SR_WINDOW(p_day text, p_time text, p_kssj text, p_jssj text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN p_kssj = '00:00:00' AND p_jssj = '23:59:59' THEN ''
                ELSE format(' AND %s || '' '' || coalesce(%s, ''00:00:00'') BETWEEN $1 || '' '' || $2 AND $3 || '' '' || $4',
                            p_day, p_time) END
$$;

CREATE FUNCTION ZH_SR_SETTLED(p_sfjs text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE coalesce(trim(p_sfjs), '') WHEN '1' THEN ' AND b.JSID00 <> 0' WHEN '2' THEN ' AND b.JSID00 = 0' ELSE '' END
$$;

-- The grouping expression over the day stores (ZH_SRDAY_SUM, ZH_SRMONTH_SUM, ZH_SRDAY_ITEM s), as
-- ZH_SR_GROUP over the lines.
CREATE FUNCTION ZH_SRDAY_GROUP(p_by text, k integer) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE p_by
        WHEN 'KDKS' THEN 's.KDKS'
        WHEN 'ZXKS' THEN 's.ZXKS'
        WHEN 'BQ' THEN CASE k WHEN 2 THEN 's.BQ' ELSE 'NULL::integer' END
        WHEN 'RQ' THEN 's.RQ::integer'
        WHEN 'KDYS' THEN 's.KDYS'
        WHEN 'ZXYS' THEN 's.ZXYS'
        WHEN 'ALL' THEN '0' END
$$;

-- The income core: the charge lines of outpatients (SF_BRFY00/SF_FYMX00) and inpatients
-- (ZY_BRFY00/ZY_FYMX00) whose voucher was booked from p_ksrq p_kssj to p_jsrq p_jssj, summed by
--   mzzy   1 outpatient, 2 inpatient (p_mzzy '0' both, '1', '2');
--   grp    p_by: 'KDKS' ordering or 'ZXKS' executing department, 'BQ' the inpatient's ward
--          (outpatients: NULL), 'RQ' the voucher's day as a number YYYYMMDD, 'KDYS' ordering or
--          'ZXYS' executing doctor, 'ALL' 0;
--   grp2   p_by2, one of the same or NULL;
--   item   the column code of the line's item by p_scheme (ZH_SR_ITEMS); 'HS' puts lines of
--          no accounting item under '80', the other schemes leave them NULL;
--   yp     a drug line.
-- Filters: p_hosp a LIKE pattern of the campus ('%' all) against the YYID00 of the grouping
-- department (the ordering department when grp is no department); p_yblb an insurance class
-- (ic_ybbrlb.YBLB00) of the registration or admission, NULL all; p_sfjs '1' settled vouchers,
-- '2' unsettled, '0' or empty all.
-- The whole closed days of the window are read from the day store (198_income_day_store.sql;
-- missing days are stored first), the rest (a partial first or last day, days not closed yet)
-- from the lines. Both are summed by what the groups need and the raw item, and only the sums
-- are mapped to columns. The statement is planned for each call's dates (EXECUTE). Not
-- STABLE: it may store days.
CREATE FUNCTION ZH_SR_LINES(p_ksrq text, p_kssj text, p_jsrq text, p_jssj text, p_mzzy text, p_by text,
                            p_by2 text, p_scheme text, p_hosp text, p_yblb text, p_sfjs text)
RETURNS TABLE (mzzy integer, grp integer, grp2 integer, item text, yp boolean, je numeric)
LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    sfjs text := coalesce(trim(p_sfjs), '');
    hosp text := coalesce(nullif(trim(p_hosp), ''), '%');
    scans text[] := '{}';
    grp_expr text;
    grp2_expr text;
    span record;
    months record;
    needs_z boolean;
    -- the stores keep no insurance class, ward or settlement: with one of those the rows are read
    narrow boolean := p_yblb IS NULL AND NOT 'BQ' IN (p_by, coalesce(p_by2, '')) AND coalesce(trim(p_sfjs), '') NOT IN ('1', '2');
    by_day boolean := 'RQ' IN (p_by, coalesce(p_by2, ''));
    -- by day alone (or all together) on every campus: the days' amounts by item do
    by_item boolean := p_by IN ('RQ', 'ALL') AND coalesce(p_by2, 'ALL') IN ('RQ', 'ALL')
                       AND coalesce(nullif(trim(p_hosp), ''), '%') = '%';
    day_rows text;
    workers text := current_setting('max_parallel_workers_per_gather');
BEGIN
    IF p_mzzy IS NULL OR p_mzzy NOT IN ('0', '1', '2') THEN
        RAISE EXCEPTION '查询范围有误：“%”', p_mzzy;
    END IF;
    IF p_by IS NULL OR p_by NOT IN ('KDKS', 'ZXKS', 'BQ', 'RQ', 'KDYS', 'ZXYS', 'ALL')
       OR p_by2 NOT IN ('KDKS', 'ZXKS', 'BQ', 'RQ', 'KDYS', 'ZXYS', 'ALL')
       OR p_scheme IS NULL OR p_scheme NOT IN ('PJ', 'HS', 'EJ', 'YJ')
       OR sfjs NOT IN ('', '0', '1', '2') THEN
        RAISE EXCEPTION '收入统计的分组参数无效：%/%/%/%', p_by, p_by2, p_scheme, p_sfjs;
    END IF;
    IF narrow THEN
        span := ZH_SRDAY_SPAN(p_ksrq, p_kssj, p_jsrq, p_jssj, CASE WHEN by_item THEN 'FI' ELSE 'F' END);
    ELSE
        SELECT NULL::text AS s1, NULL::text AS s2 INTO span;
    END IF;
    -- whole months from the month store, unless the rows are grouped by day
    IF narrow AND NOT by_day AND span.s1 IS NOT NULL THEN
        months := ZH_SRMONTH_SPAN(span.s1, span.s2);
    ELSE
        SELECT NULL::text AS m1, NULL::text AS m2, NULL::text AS d1, NULL::text AS d2 INTO months;
    END IF;
    day_rows := CASE WHEN months.m1 IS NULL THEN 's.RQ BETWEEN $8 AND $9'
                     ELSE '(s.RQ >= $8 AND s.RQ < $10 OR s.RQ >= $11 AND s.RQ <= $9)' END;
    FOR k IN 1 .. 2 LOOP
        CONTINUE WHEN p_mzzy NOT IN ('0', k::text);
        grp_expr := ZH_SR_GROUP(p_by, k);
        grp2_expr := coalesce(ZH_SR_GROUP(p_by2, k), 'NULL::integer');
        -- the registration or admission, for the insurance class and the ward
        needs_z := p_yblb IS NOT NULL OR (k = 2 AND 'BQ' IN (p_by, p_by2));
        scans := scans || format(
            'SELECT %s AS mzzy, %s AS grp, %s AS grp2, f.XMLB00, f.XMBH00, sum(f.HJJE00) AS je'
            '  FROM %s b JOIN %s f ON f.DJH000 = b.DJH000%s'
            ' WHERE %s%s%s%s%s'
            ' GROUP BY 1, 2, 3, 4, 5',
            k, grp_expr, grp2_expr,
            CASE k WHEN 1 THEN 'SF_BRFY00' ELSE 'ZY_BRFY00' END,
            CASE k WHEN 1 THEN 'SF_FYMX00' ELSE 'ZY_FYMX00' END,
            CASE WHEN needs_z
                 THEN CASE k WHEN 1 THEN ' JOIN SF_BRXXB0 z ON z.GHID00 = b.MZID00'
                             ELSE ' JOIN ZY_BRXXB0 z ON z.ZYID00 = b.ZYID00' END
                 ELSE '' END,
            ZH_SRDAY_REST('b.CZRQ00', '$1', '$3', span.s1, span.s2),
            ZH_SR_WINDOW('b.CZRQ00', 'b.CZSJ00', p_kssj, p_jssj),
            CASE WHEN p_yblb IS NOT NULL THEN ' AND z.YBLB00 = $6' ELSE '' END,
            ZH_SR_SETTLED(sfjs),
            CASE WHEN hosp = '%' THEN ''
                 ELSE format(' AND %s IN (SELECT BMBH00 FROM BM_BMBM00 WHERE YYID00 LIKE $5)',
                             CASE p_by WHEN 'ZXKS' THEN 'f.ZXKS00' WHEN 'BQ' THEN grp_expr ELSE 'f.KDKS00' END) END);
        CONTINUE WHEN span.s1 IS NULL;
        grp_expr := ZH_SRDAY_GROUP(p_by, k);
        IF by_item THEN
            scans := scans || format(
                'SELECT %s, %s, %s, s.XMLB, s.XMBH, sum(s.JE) FROM ZH_SRDAY_ITEM s'
                ' WHERE s.RQ BETWEEN $8 AND $9 AND s.MZZY = %s GROUP BY 1, 2, 3, 4, 5',
                k, grp_expr, coalesce(ZH_SRDAY_GROUP(p_by2, k), 'NULL::integer'), k);
            CONTINUE;
        END IF;
        IF months.m1 IS NOT NULL THEN
            scans := scans || format(
                'SELECT %s, %s, %s, s.XMLB, s.XMBH, sum(s.JE) FROM ZH_SRMONTH_SUM s'
                ' WHERE s.YM BETWEEN $12 AND $13 AND s.MZZY = %s%s GROUP BY 1, 2, 3, 4, 5',
                k, grp_expr, coalesce(ZH_SRDAY_GROUP(p_by2, k), 'NULL::integer'), k,
                CASE WHEN hosp = '%' THEN ''
                     ELSE format(' AND %s IN (SELECT BMBH00 FROM BM_BMBM00 WHERE YYID00 LIKE $5)',
                                 CASE p_by WHEN 'ZXKS' THEN 's.ZXKS' ELSE 's.KDKS' END) END);
        END IF;
        scans := scans || format(
            'SELECT %s, %s, %s, s.XMLB, s.XMBH, sum(s.JE) FROM ZH_SRDAY_SUM s'
            ' WHERE %s AND s.MZZY = %s%s GROUP BY 1, 2, 3, 4, 5',
            k, grp_expr, coalesce(ZH_SRDAY_GROUP(p_by2, k), 'NULL::integer'), day_rows, k,
            CASE WHEN hosp = '%' THEN ''
                 ELSE format(' AND %s IN (SELECT BMBH00 FROM BM_BMBM00 WHERE YYID00 LIKE $5)',
                             CASE p_by WHEN 'ZXKS' THEN 's.ZXKS' ELSE 's.KDKS' END) END);
    END LOOP;
    -- With the stored days the rows left to read are a day or two: parallel workers would take
    -- longer to start than the reading takes. A range read from the rows keeps them.
    IF span.s1 IS NOT NULL THEN
        PERFORM set_config('max_parallel_workers_per_gather', '0', true);
    END IF;
    RETURN QUERY EXECUTE format(
        'SELECT l.mzzy, l.grp, l.grp2, %s AS item, l.XMLB00 = ''1'' AS yp, sum(l.je)::numeric'
        '  FROM (%s) l'
        '  LEFT JOIN ZH_SR_ITEMS($7) m ON m.xmlb = l.XMLB00 AND m.xmbh = l.XMBH00'
        ' GROUP BY 1, 2, 3, 4, 5',
        CASE WHEN p_scheme = 'HS' THEN 'coalesce(CASE l.mzzy WHEN 1 THEN m.mz ELSE m.zy END, ''80'')'
             ELSE 'CASE l.mzzy WHEN 1 THEN m.mz ELSE m.zy END' END,
        array_to_string(scans, ' UNION ALL '))
    USING p_ksrq, p_kssj, p_jsrq, p_jssj, hosp, p_yblb, p_scheme, span.s1, span.s2, months.d1, months.d2, months.m1, months.m2;
    PERFORM set_config('max_parallel_workers_per_gather', workers, true);
END $$;

-- Patients counted beside the amounts, from p_ksrq p_kssj to p_jsrq p_jssj: p_kind 'GH' the
-- outpatient registrations (not cancelled) by clinic (p_by 'KDKS'), by day as a number YYYYMMDD
-- ('RQ') or all together ('ALL'), the campus against the clinic's; 'ZY' the inpatients charged
-- on each day (distinct admissions with a voucher booked in the window, p_sfjs as in
-- ZH_SR_LINES), by day, the campus against the inpatient's department. p_yblb as in ZH_SR_LINES.
-- Whole closed days come from the day store, as in ZH_SR_LINES.
CREATE FUNCTION ZH_SR_PATIENTS(p_kind text, p_ksrq text, p_kssj text, p_jsrq text, p_jssj text, p_by text,
                               p_hosp text, p_yblb text, p_sfjs text)
RETURNS TABLE (grp integer, rs numeric)
LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    hosp text := coalesce(nullif(trim(p_hosp), ''), '%');
    gh boolean := p_kind = 'GH';
    span record := ZH_SRDAY_SPAN(p_ksrq, p_kssj, p_jsrq, p_jssj, CASE WHEN p_kind = 'GH' THEN 'G' ELSE 'Z' END);
    stored text := '';
BEGIN
    IF span.s1 IS NOT NULL THEN
        stored := format(
            -- (a day of no such inpatient has no row, as in the rows)
            ' UNION ALL SELECT %1$s, sum(%2$s) FROM %3$s s WHERE s.RQ BETWEEN $7 AND $8 AND %2$s > 0%4$s%5$s GROUP BY 1',
            CASE WHEN NOT gh THEN 's.RQ::integer' WHEN p_by = 'KDKS' THEN 's.GHKS'
                 WHEN p_by = 'RQ' THEN 's.RQ::integer' ELSE '0' END,
            CASE WHEN gh THEN 's.N' WHEN coalesce(trim(p_sfjs), '') = '1' THEN 's.NJS'
                 WHEN coalesce(trim(p_sfjs), '') = '2' THEN 's.NWJS' ELSE 's.N' END,
            CASE WHEN gh THEN 'ZH_SRDAY_GH' ELSE 'ZH_SRDAY_ZY' END,
            CASE WHEN p_yblb IS NOT NULL THEN ' AND s.YBLB = $6' ELSE '' END,
            CASE WHEN hosp = '%' THEN '' ELSE format(' AND %s IN (SELECT BMBH00 FROM BM_BMBM00 WHERE YYID00 LIKE $5)',
                                                     CASE WHEN gh THEN 's.GHKS' ELSE 's.DQKS' END) END);
    END IF;
    RETURN QUERY EXECUTE format(
        'SELECT x.grp, sum(x.n)::numeric FROM ('
        'SELECT %s AS grp, %s AS n FROM %s WHERE %s%s%s%s GROUP BY 1%s) x GROUP BY 1',
        CASE WHEN NOT gh THEN 'b.CZRQ00::integer' WHEN p_by = 'KDKS' THEN 'z.GHKS00'
             WHEN p_by = 'RQ' THEN 'z.GHRQ00::integer' ELSE '0' END,
        CASE WHEN gh THEN 'count(*)' ELSE 'count(DISTINCT b.ZYID00)' END,
        CASE WHEN gh THEN 'SF_BRXXB0 z' ELSE 'ZY_BRFY00 b JOIN ZY_BRXXB0 z ON z.ZYID00 = b.ZYID00' END,
        ZH_SRDAY_REST(CASE WHEN gh THEN 'z.GHRQ00' ELSE 'b.CZRQ00' END, '$1', '$3', span.s1, span.s2),
        CASE WHEN gh THEN ZH_SR_WINDOW('z.GHRQ00', 'z.GHSJ00', p_kssj, p_jssj) || ' AND coalesce(z.THBZ00, ''0'') <> ''1'''
             ELSE ZH_SR_WINDOW('b.CZRQ00', 'b.CZSJ00', p_kssj, p_jssj) || ZH_SR_SETTLED(p_sfjs) END,
        CASE WHEN p_yblb IS NOT NULL THEN ' AND z.YBLB00 = $6' ELSE '' END,
        CASE WHEN hosp = '%' THEN '' ELSE format(' AND %s IN (SELECT BMBH00 FROM BM_BMBM00 WHERE YYID00 LIKE $5)',
                                                 CASE WHEN gh THEN 'z.GHKS00' ELSE 'z.DQKS00' END) END,
        stored)
    USING p_ksrq, p_kssj, p_jsrq, p_jssj, hosp, p_yblb, span.s1, span.s2;
END $$;

-- The window and filters of the income statistics' inputs, checked: dates "YYYYMMDD" in order,
-- times "HH:MM:SS" (empty: the whole day), the insurance class by name ("所有病人" or empty:
-- all), the campus ("0" or empty: all) as a LIKE pattern, the range "0", "1" or "2", and the
-- settlement "0", "1", "2" or empty.
CREATE FUNCTION ZH_SR_INPUTS(AS_KSRQ00 text, AS_KSSJ00 text, AS_JSRQ00 text, AS_JSSJ00 text, AS_YBMC00 text,
                             AS_YYID00 text, as_MZZYBZ text, as_SFJS00 text,
                             OUT ksrq text, OUT kssj text, OUT jsrq text, OUT jssj text, OUT hosp text,
                             OUT yblb text, OUT mzzy text, OUT sfjs text)
LANGUAGE plpgsql STABLE AS $$
BEGIN
    ksrq := to_char(ZH_RB_DATE(trim(AS_KSRQ00), '开始日期'), 'YYYYMMDD');
    jsrq := to_char(ZH_RB_DATE(trim(AS_JSRQ00), '结束日期'), 'YYYYMMDD');
    kssj := ZH_SR_TIME(AS_KSSJ00, '00:00:00', '开始时间');
    jssj := ZH_SR_TIME(AS_JSSJ00, '23:59:59', '结束时间');
    IF ksrq || kssj > jsrq || jssj THEN
        RAISE EXCEPTION '统计时间无效：开始%晚于结束%', ksrq || ' ' || kssj, jsrq || ' ' || jssj;
    END IF;
    hosp := CASE WHEN coalesce(trim(AS_YYID00), '') IN ('', '0') THEN '%' ELSE trim(AS_YYID00) || '%' END;
    IF coalesce(trim(AS_YBMC00), '') NOT IN ('', '所有病人') THEN
        SELECT YBLB00 INTO yblb FROM ic_ybbrlb WHERE YBMC00 = trim(AS_YBMC00);
        IF NOT FOUND THEN
            RAISE EXCEPTION '投保类别“%”不存在', trim(AS_YBMC00);
        END IF;
    END IF;
    mzzy := coalesce(trim(as_MZZYBZ), '');
    IF mzzy NOT IN ('0', '1', '2') THEN
        RAISE EXCEPTION '查询范围有误：“%”', as_MZZYBZ;
    END IF;
    sfjs := coalesce(trim(as_SFJS00), '');
    IF sfjs NOT IN ('', '0', '1', '2') THEN
        RAISE EXCEPTION '结算状态无效：“%”', as_SFJS00;
    END IF;
END $$;

-- The session's parameter row "SUMSR" of the income runs: found by the tag that
-- package_zhcx.set_var holds, so no caller's key decides whose row is read.
CREATE FUNCTION ZH_SR_SUMSR(OUT ksrq text, OUT kssj text, OUT jsrq text, OUT jssj text, OUT hosp text)
LANGUAGE plpgsql STABLE AS $$
DECLARE
    tag text := package_zhcx.get_var();
    p record;
BEGIN
    IF tag IS NULL THEN
        RAISE EXCEPTION '本次会话没有统计标识(package_zhcx.set_var)，不能统计';
    END IF;
    SELECT STARTD, STARTT, STOPDA, STOPTI, TEMP90 INTO p
      FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = 'SUMSR' || tag
     LIMIT 1;
    IF NOT FOUND THEN
        RAISE EXCEPTION '没有本次统计的日期参数(SUMSR%)', tag;
    END IF;
    SELECT i.ksrq, i.kssj, i.jsrq, i.jssj INTO ksrq, kssj, jsrq, jssj
      FROM ZH_SR_INPUTS(p.STARTD, p.STARTT, p.STOPDA, p.STOPTI, NULL, NULL, '0', NULL) i;
    hosp := coalesce(nullif(trim(p.TEMP90), ''), '%');
END $$;

-- "SFXMnn" for a column number.
CREATE FUNCTION ZH_SR_COL(n integer) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT 'SFXM' || CASE WHEN n < 10 THEN '0' || n ELSE n::text END
$$;

-- The item columns first..last of an insert (SFXMnn, ...) and the sums that fill them: of the
-- rows of c whose item code is nn.
CREATE FUNCTION ZH_SR_PIVOT(p_first integer, p_last integer, OUT cols text, OUT vals text)
LANGUAGE sql IMMUTABLE AS $$
    SELECT string_agg(ZH_SR_COL(n), ', ' ORDER BY n),
           string_agg(format('sum(c.je) FILTER (WHERE c.item = %L) AS %s', substr(ZH_SR_COL(n), 5), ZH_SR_COL(n)),
                      ', ' ORDER BY n)
      FROM generate_series(p_first, p_last) n
$$;

-- The hospital income statistics and the daily fee report into BM_YYSFTJ under a new result
-- number, which it returns. p_kind 'DEPT' (Tfrm_sltj), 'DAY' (daily fee report) or 'DOCTOR'
-- (its workload variant); p_scheme 'PJ' or 'HS'. Inputs as the procedures take them.
CREATE FUNCTION ZH_SR_QYSLTJ(p_kind text, p_scheme text, AS_KSRQ00 text, AS_KSSJ00 text, AS_JSRQ00 text,
                             AS_JSSJ00 text, AS_KSMC00 text, AS_TJLB00 text, AS_YBMC00 text, AS_YYID00 text,
                             as_MZZYBZ text, as_SFJS00 text)
RETURNS bigint
LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    a record;
    id bigint;
    piv record;
    ksmc text := nullif(trim(AS_KSMC00), '');
BEGIN
    a := ZH_SR_INPUTS(AS_KSRQ00, AS_KSSJ00, AS_JSRQ00, AS_JSSJ00, AS_YBMC00, AS_YYID00, as_MZZYBZ, as_SFJS00);
    piv := ZH_SR_PIVOT(1, CASE p_scheme WHEN 'PJ' THEN 30 ELSE 98 END);
    id := nextval('SQ_BM_YYSFTJ_ID0000');
    IF p_kind = 'DEPT' THEN
        IF coalesce(trim(AS_TJLB00), '') NOT IN ('0', '1') THEN
            RAISE EXCEPTION '统计类别无效：“%”', AS_TJLB00;
        END IF;
        IF ksmc = '所有科室' THEN
            ksmc := NULL;
        END IF;
        -- A department row per department with income; lines of no known department count in
        -- the total only. SFXM99 holds the registrations.
        EXECUTE format($q$
            WITH k AS (SELECT BMBH00, BMMC00 FROM BM_BMBM00 WHERE $11::text IS NULL OR BMMC00 = $11),
            c AS (SELECT l.grp AS dept, l.item, l.je
                    FROM ZH_SR_LINES($1, $2, $3, $4, $5, $6, NULL, $7, $8, $9, '') l
                   WHERE $11::text IS NULL OR l.grp IN (SELECT BMBH00 FROM k)),
            g AS (SELECT r.grp AS dept, r.rs
                    FROM ZH_SR_PATIENTS('GH', $1, $2, $3, $4, 'KDKS', $8, $9, '') r
                   WHERE $5 IN ('0', '1') AND ($11::text IS NULL OR r.grp IN (SELECT BMBH00 FROM k))),
            s AS (SELECT CASE WHEN grouping(c.dept) = 1 THEN -9999 ELSE c.dept END AS dept,
                         sum(c.je) AS total, %s
                    FROM c
                   GROUP BY GROUPING SETS ((c.dept), ())
                  HAVING grouping(c.dept) = 1 OR c.dept IN (SELECT BMBH00 FROM BM_BMBM00))
            INSERT INTO BM_YYSFTJ (ID0000, BMBH00, BMMC00, YPHJ00, XMHJ00, SFXM99, %s)
            SELECT $10, s.dept, CASE s.dept WHEN -9999 THEN '合计' ELSE d.BMMC00 END, 0, s.total,
                   CASE WHEN $5 IN ('0', '1') THEN
                        coalesce(CASE s.dept WHEN -9999 THEN (SELECT sum(rs) FROM g)
                                             ELSE (SELECT g.rs FROM g WHERE g.dept = s.dept) END, 0) END,
                   %s
              FROM s LEFT JOIN BM_BMBM00 d ON d.BMBH00 = s.dept
            $q$, piv.vals, piv.cols, replace(piv.cols, 'SFXM', 's.SFXM'))
        USING a.ksrq, a.kssj, a.jsrq, a.jssj, a.mzzy,
              CASE trim(AS_TJLB00) WHEN '1' THEN 'ZXKS' ELSE 'KDKS' END, p_scheme, a.hosp, a.yblb, id, ksmc;
    ELSIF p_kind = 'DAY' THEN
        EXECUTE format($q$
            WITH c AS (SELECT l.grp AS day, l.item, l.yp, l.je
                         FROM ZH_SR_LINES($1, $2, $3, $4, $5, 'RQ', NULL, $6, $7, $8, $9) l),
            g AS (SELECT * FROM ZH_SR_PATIENTS('GH', $1, $2, $3, $4, 'RQ', $7, $8, '') WHERE $5 IN ('0', '1')),
            z AS (SELECT * FROM ZH_SR_PATIENTS('ZY', $1, $2, $3, $4, 'RQ', $7, $8, $9) WHERE $5 IN ('0', '2')),
            s AS (SELECT c.day, grouping(c.day) = 1 AS total_row, sum(c.je) AS total,
                         sum(c.je) FILTER (WHERE c.yp) AS drugs, %s
                    FROM c GROUP BY GROUPING SETS ((c.day), ()))
            INSERT INTO BM_YYSFTJ (ID0000, BMBH00, BMMC00, YPHJ00, XMHJ00, SFXM99, BZSM01, BZSM02, %s)
            SELECT $10, NULL, CASE WHEN s.total_row THEN '合计' ELSE s.day::text END, 0, s.total, coalesce(s.drugs, 0),
                   CASE WHEN $5 IN ('0', '1') THEN
                        coalesce(CASE WHEN s.total_row THEN (SELECT sum(rs) FROM g)
                                      ELSE (SELECT g.rs FROM g WHERE g.grp = s.day) END, 0) END,
                   CASE WHEN $5 IN ('0', '2') THEN
                        coalesce(CASE WHEN s.total_row THEN (SELECT sum(rs) FROM z)
                                      ELSE (SELECT z.rs FROM z WHERE z.grp = s.day) END, 0) END,
                   %s
              FROM s
            $q$, piv.vals, piv.cols, replace(piv.cols, 'SFXM', 's.SFXM'))
        USING a.ksrq, a.kssj, a.jsrq, a.jssj, a.mzzy, p_scheme, a.hosp, a.yblb, a.sfjs, id;
    ELSIF p_kind = 'DOCTOR' THEN
        -- Each doctor's total (YPHJ00 0) with his outpatient (1) and inpatient (2) amounts; lines
        -- of no known doctor under 0 "其它"; the grand total 999999999.
        EXECUTE format($q$
            WITH c AS (SELECT coalesce(e.YGBH00, 0) AS ys, l.mzzy, l.item, l.yp, l.je
                         FROM ZH_SR_LINES($1, $2, $3, $4, $5, 'KDYS', NULL, $6, $7, $8, $9) l
                         LEFT JOIN BM_YGBM00 e ON e.YGBH00 = l.grp),
            s AS (SELECT CASE WHEN grouping(c.ys) = 1 THEN 999999999 ELSE c.ys END AS ys,
                         CASE WHEN grouping(c.mzzy) = 1 THEN 0 ELSE c.mzzy END AS kind,
                         sum(c.je) AS total, sum(c.je) FILTER (WHERE c.yp) AS drugs, %s
                    FROM c GROUP BY GROUPING SETS ((c.ys, c.mzzy), (c.ys), ()))
            INSERT INTO BM_YYSFTJ (ID0000, BMBH00, BMMC00, YPHJ00, XMHJ00, SFXM99, %s)
            SELECT $10, s.ys, CASE s.ys WHEN 999999999 THEN '总计' WHEN 0 THEN '其它' ELSE e.ZWXM00 END,
                   s.kind, s.total, coalesce(s.drugs, 0), %s
              FROM s LEFT JOIN BM_YGBM00 e ON e.YGBH00 = s.ys
            $q$, piv.vals, piv.cols, replace(piv.cols, 'SFXM', 's.SFXM'))
        USING a.ksrq, a.kssj, a.jsrq, a.jssj, a.mzzy, p_scheme, a.hosp, a.yblb, a.sfjs, id;
    ELSE
        RAISE EXCEPTION '收入统计的种类无效：%', p_kind;
    END IF;
    RETURN id;
END $$;

-- "TEMPnn" for a column number.
CREATE FUNCTION ZH_SR_TEMP(n integer) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT 'TEMP' || CASE WHEN n < 10 THEN '0' || n ELSE n::text END
$$;

-- An accounting item's name by its display number; "80" is the rest.
CREATE FUNCTION ZH_SR_HSMC(p_xsxlh text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN p_xsxlh = '80' THEN '其它'
                ELSE coalesce((SELECT HSXMMC FROM bm_yyhsxm WHERE XSXLH0 = p_xsxlh LIMIT 1), p_xsxlh) END
$$;

-- The inpatient income by ward and ordering department into BM_YYSFTJ under a new result
-- number, which it returns (see SP_ZH_SRRB_BQKS).
CREATE FUNCTION ZH_SR_BQKS() RETURNS bigint
LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    p record := ZH_SR_SUMSR();
    piv record := ZH_SR_PIVOT(1, 98);
    id bigint := nextval('SQ_BM_YYSFTJ_ID0000');
BEGIN
    EXECUTE format($q$
        WITH c AS (SELECT coalesce(l.grp, 9999) AS bq, coalesce(l.grp2, 0) AS ks, l.item, l.yp, l.je
                     FROM ZH_SR_LINES($1, $2, $3, $4, '2', 'BQ', 'KDKS', 'HS', $5, NULL, '') l),
        s AS (SELECT CASE WHEN grouping(c.bq) = 1 THEN NULL ELSE c.bq END AS bq,
                     CASE WHEN grouping(c.bq) = 1 THEN 999999999 WHEN grouping(c.ks) = 1 THEN -9999 ELSE c.ks END AS ks,
                     sum(c.je) AS total, sum(c.je) FILTER (WHERE c.yp) AS drugs, %s
                FROM c GROUP BY GROUPING SETS ((c.bq, c.ks), (c.bq), ()))
        INSERT INTO BM_YYSFTJ (ID0000, BMBH00, YPHJ00, XMHJ00, SFXM99, %s)
        SELECT $6, s.ks, s.bq, s.total, coalesce(s.drugs, 0), %s FROM s
        $q$, piv.vals, piv.cols, replace(piv.cols, 'SFXM', 's.SFXM'))
    USING p.ksrq, p.kssj, p.jsrq, p.jssj, p.hosp, id;
    RETURN id;
END $$;

-- The doctor workload into BM_YYSFTJ and its column map into BM_GHKSTJ_KSDY00 under a new
-- result number, which it returns (see SP_ZH_GZLTJ0).
CREATE FUNCTION ZH_SR_GZLTJ(AS_KSRQ00 text, AS_KSSJ00 text, AS_JSRQ00 text, AS_JSSJ00 text, AS_TJLB00 text,
                            AS_YSLB00 text, AS_YSBH00 text, AS_MZZY00 text, AS_TJID00 text)
RETURNS bigint
LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    a record := ZH_SR_INPUTS(AS_KSRQ00, AS_KSSJ00, AS_JSRQ00, AS_JSSJ00, NULL, NULL,
                             coalesce(nullif(trim(AS_MZZY00), ''), '0'), NULL);
    scheme text := CASE trim(AS_TJLB00) WHEN '0' THEN 'PJ' WHEN '1' THEN 'YJ' WHEN '2' THEN 'EJ' END;
    role text := CASE trim(AS_YSLB00) WHEN '0' THEN 'KDYS' WHEN '1' THEN 'ZXYS' END;
    doctor integer;
    groups text[];
    id bigint;
    piv1 record := ZH_SR_PIVOT(1, 75);
    piv2 record := ZH_SR_PIVOT(87, 98);
BEGIN
    IF scheme IS NULL THEN
        RAISE EXCEPTION '统计类别无效：“%”', AS_TJLB00;
    END IF;
    IF role IS NULL THEN
        RAISE EXCEPTION '医生类别无效：“%”', AS_YSLB00;
    END IF;
    IF coalesce(trim(AS_YSBH00), '') NOT IN ('', '-1') THEN
        IF trim(AS_YSBH00) !~ '^[0-9]{1,9}$' THEN
            RAISE EXCEPTION '医生编号无效：“%”', AS_YSBH00;
        END IF;
        doctor := trim(AS_YSBH00)::integer;
    END IF;
    IF coalesce(trim(AS_TJID00), '') NOT IN ('', '-1') THEN
        IF trim(AS_TJID00) !~ '^[0-9]{1,18}$' THEN
            RAISE EXCEPTION '医生组选择号无效：“%”', AS_TJID00;
        END IF;
        SELECT ARRAY(SELECT trim(g) FROM unnest(string_to_array(YSZBH0, ',')) g WHERE trim(g) <> '')
          INTO groups FROM ZH_YSZTJB WHERE TJID00 = trim(AS_TJID00)::bigint;
        IF NOT FOUND THEN
            RAISE EXCEPTION '没有医生组选择%', trim(AS_TJID00);
        END IF;
    END IF;
    id := nextval('SQ_BM_YYSFTJ_ID0000');

    -- The class's items in code order on the columns 1..75 and 87..98.
    INSERT INTO BM_GHKSTJ_KSDY00 (ID0000, GHKSBH, GHKSMC)
    SELECT id, (CASE WHEN n <= 75 THEN n ELSE n + 11 END)::text, code
      FROM (SELECT code, row_number() OVER (ORDER BY code) AS n
              FROM (SELECT BH0000 AS code FROM BM_FPXM00 WHERE scheme = 'PJ'
                    UNION ALL SELECT YJHSBH FROM VW_BM_YJHSXM WHERE scheme = 'YJ'
                    UNION ALL SELECT EJHSBH FROM VW_BM_EJHSXM WHERE scheme = 'EJ') i) o
     WHERE n <= 87;

    EXECUTE format($q$
        WITH m AS (SELECT GHKSMC AS code, GHKSBH::integer AS col FROM BM_GHKSTJ_KSDY00 WHERE ID0000 = $9),
        c AS (SELECT coalesce(e.YGBH00, 0) AS ys, substr(ZH_SR_COL(m.col), 5) AS item, l.je
                FROM ZH_SR_LINES($1, $2, $3, $4, $5, $6, NULL, $7, '%%', NULL, '') l
                LEFT JOIN BM_YGBM00 e ON e.YGBH00 = l.grp
                LEFT JOIN m ON m.code = l.item
               WHERE ($8::integer IS NULL OR l.grp = $8)
                 AND ($10::text[] IS NULL OR trim(e.YNGZFZ) = ANY ($10))),
        s AS (SELECT CASE WHEN grouping(c.ys) = 1 THEN 999999999 ELSE c.ys END AS ys, sum(c.je) AS total, %s, %s
                FROM c GROUP BY GROUPING SETS ((c.ys), ()))
        INSERT INTO BM_YYSFTJ (ID0000, BMBH00, BMMC00, YPHJ00, XMHJ00, %s, %s)
        SELECT $9, s.ys, CASE s.ys WHEN 999999999 THEN '总计' WHEN 0 THEN '其它' ELSE e.ZWXM00 END, 0, s.total, %s, %s
          FROM s LEFT JOIN BM_YGBM00 e ON e.YGBH00 = s.ys
        $q$, piv1.vals, piv2.vals, piv1.cols, piv2.cols,
        replace(piv1.cols, 'SFXM', 's.SFXM'), replace(piv2.cols, 'SFXM', 's.SFXM'))
    USING a.ksrq, a.kssj, a.jsrq, a.jssj, a.mzzy, role, scheme, doctor, id, groups;
    RETURN id;
END $$;

-- *** Hospital income statistics (Tfrm_sltj): SP_ZH_QYSLTJ_PJ0000, SP_ZH_QYSLTJ_HS0000 ***
-- Inputs, all text: AS_KSRQ00/AS_JSRQ00 "YYYYMMDD", AS_KSSJ00/AS_JSSJ00 "HH:MM:SS" (the
-- window is the date and time joined); AS_KSMC00 "所有科室" (or a department name: only that
-- department); AS_SFYB00, AS_FYFSLB "0" (no other value is used); AS_TJLB00 "0" by ordering
-- department, "1" by executing department; AS_YBMC00 "所有病人" or an ic_ybbrlb.YBMC00;
-- AS_YYID00 "0" all campuses, else the campus's YYID00 (of the row's department); as_MZZYBZ
-- "0" whole hospital, "1" outpatients, "2" inpatients.
-- Rows under AD_ID0000, all with YPHJ00 0:
--   the total row: BMBH00 -9999 (no department), BMMC00 '合计';
--   one row per department with income: BMBH00 the department, BMMC00 its name.
--   XMHJ00 the total; SFXMnn the amount of invoice item BH0000 nn (PJ0000: 01..30) or of the
--   accounting item with XSXLH0 nn (HS0000: 01..98; lines of no accounting item under 80);
--   SFXM99 the registrations (not cancelled) of the department's clinics in the window, the
--   total row their sum (NULL for inpatients only).
-- Lines whose department is not in BM_BMBM00 count in the total row only.

-- *** Daily fee report (Tfrm_sltj_hz): SP_ZH_QYSLTJ_PJHZ00, SP_ZH_QYSLTJ_HSHZ00 ***
-- Inputs as above (AS_TJLB00 is not used: always by ordering department), and as_SFJS00:
-- "0" or empty every voucher, "1" settled vouchers (JSID00 <> 0), "2" unsettled (JSID00 = 0).
-- Rows under AD_ID0000, one per day with income and a total row:
--   BMMC00 the day "YYYYMMDD", the total row '合计' (sorts after the days); BMBH00 NULL;
--   XMHJ00 the total; SFXMnn as for Tfrm_sltj by scheme (PJHZ00 invoice, HSHZ00 accounting);
--   SFXM99 the drug amount (XMLB00 '1'); BZSM01 the registrations of the day (not cancelled;
--   NULL for inpatients only), BZSM02 the inpatients charged that day (NULL for outpatients
--   only); the total row sums them.

-- *** Daily fee report, doctor workload variant: SP_ZH_QYSLTJ_PJHZYS, SP_ZH_QYSLTJ_HSHZYS ***
-- Inputs as the daily fee report. By ordering doctor (KDYS00). Rows under AD_ID0000:
--   per doctor BMBH00 the employee number (0 for lines without a known doctor, BMMC00 '其它'),
--   BMMC00 the doctor's name, YPHJ00 0 the doctor's total, 1 outpatient, 2 inpatient (each
--   only when it has lines); the grand total BMBH00 999999999, BMMC00 '总计', YPHJ00 0.
--   XMHJ00, SFXMnn (PJHZYS invoice, HSHZYS accounting) and SFXM99 (drug amount) as above.

-- *** Doctor workload statistics (TfrmZH_GZLTJ0) ***
-- Inputs, all text: AS_KSRQ00, AS_KSSJ00, AS_JSRQ00, AS_JSSJ00 as above; AS_TJLB00 the item
-- class "0" invoice items (BM_FPXM00.BH0000), "1" first-level accounting items
-- (VW_BM_YJHSXM.YJHSBH), "2" second-level (VW_BM_EJHSXM.EJHSBH); AS_YSLB00 "0" ordering doctor,
-- "1" executing doctor; AS_YSBH00 "-1" every doctor, else one YGBH00; AS_MZZY00 "0" both, "1"
-- outpatients, "2" inpatients; AS_TJID00 "-1" every doctor, else a ZH_YSZTJB.TJID00 whose
-- YSZBH0 lists the work groups (BM_YGBM00.YNGZFZ) whose doctors count.
-- Writes under AD_ID0000:
--   BM_GHKSTJ_KSDY00: one row per item of the class, in code order, on the columns 1..75 and
--   87..98 (GHKSBH the column number without leading zero, GHKSMC the item's code); items
--   beyond the 87 columns count in XMHJ00 only;
--   BM_YYSFTJ: one row per doctor with lines (BMBH00 the YGBH00, BMMC00 the name), the rest row
--   BMBH00 0 (lines without a doctor in BM_YGBM00; only when no doctor or group is chosen) and
--   the grand total BMBH00 999999999; XMHJ00 the total and SFXMnn the amount of the column's item.

-- *** Daily report: inpatient income by ward and department (N4) ***
-- No inputs: reads the session's parameter row "SUMSR" + the tag that package_zhcx.set_var
-- holds (dates STARTD/STOPDA, times STARTT/STOPTI, campus pattern TEMP90 against the ward's
-- YYID00). A missing row is a user message. Inpatient lines by the patient's ward (ZY_BRXXB0.
-- DQBQ00) and ordering department. Rows under AD_ID0000:
--   BMBH00 the department, YPHJ00 the ward; per ward a total row BMBH00 -9999; the grand
--   total BMBH00 999999999 with YPHJ00 NULL. XMHJ00 the total, SFXM01..SFXM98 by accounting
--   item XSXLH0 (80 the lines of no item), SFXM99 the drug amount.

-- The eight procedures above return their result number the same way, so one text makes
-- them: the inputs (all text), the computation that writes the rows, and the user message.
DO $$
DECLARE
    p record;
    sltj constant text := 'AS_KSRQ00 text, AS_KSSJ00 text, AS_JSRQ00 text, AS_JSSJ00 text, AS_KSMC00 text, AS_SFYB00 text,'
                          ' AS_TJLB00 text, AS_FYFSLB text, AS_YBMC00 text, AS_YYID00 text, as_MZZYBZ text, ';
    sltj_args constant text := 'AS_KSRQ00, AS_KSSJ00, AS_JSRQ00, AS_JSSJ00, AS_KSMC00, AS_TJLB00, AS_YBMC00, AS_YYID00, as_MZZYBZ';
BEGIN
    FOR p IN SELECT * FROM (VALUES
            ('sp_zh_qysltj_pj0000', sltj, format('ZH_SR_QYSLTJ(''DEPT'', ''PJ'', %s, NULL)', sltj_args), '全院收入统计出错：'),
            ('sp_zh_qysltj_hs0000', sltj, format('ZH_SR_QYSLTJ(''DEPT'', ''HS'', %s, NULL)', sltj_args), '全院收入统计出错：'),
            ('sp_zh_qysltj_pjhz00', sltj || 'as_SFJS00 text, ', format('ZH_SR_QYSLTJ(''DAY'', ''PJ'', %s, as_SFJS00)', sltj_args),
             '全院费用日报统计出错：'),
            ('sp_zh_qysltj_hshz00', sltj || 'as_SFJS00 text, ', format('ZH_SR_QYSLTJ(''DAY'', ''HS'', %s, as_SFJS00)', sltj_args),
             '全院费用日报统计出错：'),
            ('sp_zh_qysltj_pjhzys', sltj || 'as_SFJS00 text, ', format('ZH_SR_QYSLTJ(''DOCTOR'', ''PJ'', %s, as_SFJS00)', sltj_args),
             '医生工作量统计出错：'),
            ('sp_zh_qysltj_hshzys', sltj || 'as_SFJS00 text, ', format('ZH_SR_QYSLTJ(''DOCTOR'', ''HS'', %s, as_SFJS00)', sltj_args),
             '医生工作量统计出错：'),
            ('sp_zh_gzltj0',
             'AS_KSRQ00 text, AS_KSSJ00 text, AS_JSRQ00 text, AS_JSSJ00 text, AS_TJLB00 text, AS_YSLB00 text, AS_YSBH00 text,'
             ' AS_MZZY00 text, AS_TJID00 text, ',
             'ZH_SR_GZLTJ(AS_KSRQ00, AS_KSSJ00, AS_JSRQ00, AS_JSSJ00, AS_TJLB00, AS_YSLB00, AS_YSBH00, AS_MZZY00, AS_TJID00)',
             '医生工作量统计出错：'),
            ('sp_zh_srrb_bqks', '', 'ZH_SR_BQKS()', '住院收入日报(病区-科室)统计出错：')) v (name, inputs, computation, what)
    LOOP
        EXECUTE format($f$
            CREATE FUNCTION %I(%sOUT AD_ID0000 numeric, OUT AS_YHMSG0 text, OUT AS_SYSMSG text)
            LANGUAGE plpgsql AS $body$
            BEGIN
                AD_ID0000 := %s;
                AS_YHMSG0 := '';
                AS_SYSMSG := '';
            EXCEPTION WHEN OTHERS THEN
                AD_ID0000 := 0;
                AS_YHMSG0 := %L || SQLERRM;
                AS_SYSMSG := 'SQLSTATE ' || SQLSTATE || ': ' || SQLERRM;
            END $body$
            $f$, p.name, p.inputs, p.computation, p.what);
    END LOOP;
END $$;

-- *** Department income run (daily report page 3, finance hub) ***
-- Reads the session's parameter row "SUMSR" + the tag that package_zhcx.set_var holds (dates,
-- times, campus pattern TEMP90 against the column department's YYID00). Raises on any error
-- (the caller shows "插入临时表错误" + the message). Deletes the rows of trim(V_FLAG00), then
-- writes under V_FLAG00, by accounting item (second level; lines of no item under "其它"):
--   V_MZORZY "MZ" outpatient lines by ordering department, departments BMXZ00 '1';
--            "ZY" inpatient lines by the patient's ward, BMXZ00 '9';
--            "ZYKS" inpatient lines by ordering department, BMXZ00 '0';
--            "QYKS" all lines by ordering department, BMXZ00 in ('0','1').
--   The department list is the client's: FLAG00 '1', CZBZ00 <> '2', that kind, ordered by
--   PXXH00, BH0000 (QYKS: PXXH00, BMXZ00, BH0000). Department k of the list is TEMP(3+k)
--   (TEMP04 on), then one column "其它" for the lines of every other department. Amounts are
--   texts with two decimals, NULL where there is none.
--   V_ORDER0 "0" (default): TEMP01 the item, TEMP02 the executing department; per item a
--     total row with TEMP02 NULL, then its executing departments; last the grand total
--     TEMP01 '合计', TEMP02 NULL. Sort: TEMP199 the item's XSXLH0 ('99' the grand total),
--     BMBH01 -9999 on total rows else the department's PXXH00 (8888 none), BMBH00 -9999 on
--     total rows else the executing department (9999 none).
--   V_ORDER0 "1": TEMP01 the executing department, TEMP02 the item; per department a total
--     row with TEMP02 NULL, then its items; last the grand total TEMP01 '合计'. Sort: BMBH01
--     the department's PXXH00 (8888 none, 99999 the grand total), BMBH00 the department
--     (9999 none), TEMP199 '00' on the department's total row else the item's XSXLH0.
--   TEMP03 the row's total; TEMP98 is NULL unless it is a department column, so ordering by
--   TEMP98, TEMP199, BMBH01, BMBH00 gives the "0" order.
CREATE FUNCTION SP_ZH_SRTJ00(V_FLAG00 text, V_MZORZY text, V_ORDER0 text DEFAULT '0') RETURNS void
LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    flag text := trim(V_FLAG00);
    code text := upper(trim(V_MZORZY));
    by_item boolean := coalesce(nullif(trim(V_ORDER0), ''), '0') = '0';
    kinds text;
    list_order text;
    p record;
    n integer;
    m integer;
    cols text;
    sums text;
    vals text;
BEGIN
    IF coalesce(flag, '') = '' THEN
        RAISE EXCEPTION '统计标志不能为空';
    END IF;
    IF coalesce(trim(V_ORDER0), '0') NOT IN ('', '0', '1') THEN
        RAISE EXCEPTION '显示方式无效：“%”', V_ORDER0;
    END IF;
    -- The client's department lists, word for word in their conditions and order.
    kinds := CASE code WHEN 'MZ' THEN 'BMXZ00 = ''1''' WHEN 'ZY' THEN 'BMXZ00 = ''9''' WHEN 'ZYKS' THEN 'BMXZ00 = ''0'''
                       WHEN 'QYKS' THEN 'BMXZ00 IN (''0'', ''1'')' END;
    IF kinds IS NULL THEN
        RAISE EXCEPTION '门诊住院标志无效：“%”', V_MZORZY;
    END IF;
    list_order := CASE code WHEN 'QYKS' THEN 'PXXH00, BMXZ00, BH0000' ELSE 'PXXH00, BH0000' END;
    p := ZH_SR_SUMSR();

    DELETE FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = flag;

    EXECUTE format('SELECT count(*) FROM BM_BMBM00 WHERE FLAG00 = ''1'' AND %s AND CZBZ00 <> ''2''', kinds) INTO n;
    -- Department k is TEMP(3+k), "其它" the one after the last; TEMP199 sorts, so TEMP198 is
    -- the last column (departments beyond it count in the row's total only).
    m := least(n + 1, 195);
    SELECT string_agg(ZH_SR_TEMP(3 + k), ', ' ORDER BY k),
           string_agg(format('sum(c.je) FILTER (WHERE c.pos = %s) AS p%s', k, k), ', ' ORDER BY k),
           string_agg(format('ZH_SR_TXT(r.p%s)', k), ', ' ORDER BY k)
      INTO cols, sums, vals
      FROM generate_series(1, m) k;

    EXECUTE format($q$
        WITH d AS (SELECT BMBH00, row_number() OVER (ORDER BY %s) AS pos
                     FROM BM_BMBM00 WHERE FLAG00 = '1' AND %s AND CZBZ00 <> '2'),
        c AS (SELECT l.item, l.grp2 AS zx, coalesce(d.pos, $8 + 1) AS pos, sum(l.je) AS je
                FROM ZH_SR_LINES($1, $2, $3, $4, $5, $6, 'ZXKS', 'HS', $7, NULL, '') l
                LEFT JOIN d ON d.BMBH00 = l.grp
               GROUP BY 1, 2, 3),
        s AS (SELECT c.item, c.zx, grouping(c.item) = 1 AS no_item, grouping(c.zx) = 1 AS no_zx,
                     sum(c.je) AS total, %s
                FROM c GROUP BY GROUPING SETS ((c.item, c.zx), (%s), ())),
        r AS (SELECT s.*, CASE WHEN s.item = '80' THEN '其它' ELSE coalesce(h.HSXMMC, s.item) END AS item_name,
                     coalesce(k.BMMC00, '其它') AS zx_name, coalesce(k.PXXH00, 8888) AS zx_order
                FROM s LEFT JOIN BM_BMBM00 k ON k.BMBH00 = s.zx
                -- ZH_SR_HSMC joined in: as a call per row it is not inlined
                LEFT JOIN LATERAL (SELECT HSXMMC FROM bm_yyhsxm WHERE XSXLH0 = s.item LIMIT 1) h ON true)
        INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00, TEMP01, TEMP02, TEMP03, TEMP199, BMBH01, BMBH00, %s)
        SELECT $9,
               CASE WHEN r.no_item AND r.no_zx THEN '合计' WHEN $10 THEN r.item_name ELSE r.zx_name END,
               CASE WHEN r.no_item OR r.no_zx THEN NULL WHEN $10 THEN r.zx_name ELSE r.item_name END,
               ZH_SR_TXT(r.total),
               CASE WHEN r.no_item AND r.no_zx THEN '99' WHEN r.no_item THEN '00' ELSE r.item END,
               CASE WHEN $10 THEN CASE WHEN r.no_zx THEN -9999 ELSE r.zx_order END
                    WHEN r.no_zx THEN 99999 ELSE r.zx_order END,
               CASE WHEN r.no_zx THEN CASE WHEN $10 THEN -9999 ELSE 999999999 END ELSE coalesce(r.zx, 9999) END,
               %s
          FROM r
        $q$, list_order, kinds, sums, CASE WHEN by_item THEN 'c.item' ELSE 'c.zx' END, cols, vals)
    USING p.ksrq, p.kssj, p.jsrq, p.jssj,
          CASE code WHEN 'MZ' THEN '1' WHEN 'QYKS' THEN '0' ELSE '2' END,
          CASE code WHEN 'ZY' THEN 'BQ' ELSE 'KDKS' END,
          p.hosp, n, flag, by_item;
END $$;
