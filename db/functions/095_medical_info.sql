-- The medical-information hub's inpatient runs. Both stand on the run of SP_ZH_ZYRB00
-- (ZH_ZYRB_RUN, 060_inpatient_report.sql), so the three analyses count the same patients.

-- The audited inpatient analysis: the range and patterns of the session's "SUMZYRB" row, the
-- doctors' groups in place of the doctors, the anaesthesia costs left out when Ptcmzf0 is "1"
-- and the operation costs when Ptcssf0 is "1", the summary row -99999 with all costs, and the
-- consumables and antibiotic doses (see SP_ZH_ZYRB00 for the figures).
CREATE FUNCTION SP_ZH_ZYRBXW(Ptcmzf0 text DEFAULT '1', Ptcssf0 text DEFAULT '1', OUT V_RETURN bigint)
LANGUAGE plpgsql SET jit = off AS $$
BEGIN
    V_RETURN := ZH_ZYRB_RUN(true, trim(coalesce(Ptcmzf0, '0')) = '1', trim(coalesce(Ptcssf0, '0')) = '1', true);
END $$;

-- The inpatient analysis by ward, department and doctor: for the days of the range (the times
-- narrow nothing: the movements are kept by day) and a ward and department ("-1" every one),
-- one row per doctor of a department in a ward under a new number (SFXM99 999): SFXM02 ward,
-- SFXM03 department, SFXM04 doctor, SFXM05 admissions, SFXM06 discharges, SFXM07 transfers
-- in, SFXM08 out, SFXM09 in hospital, SFXM10 medical costs, SFXM11 stay days, YPHJ00 drug and
-- XMHJ00 total costs of the discharged. Wrong input is answered with a user message (and the
-- system message beside it), not an error; AD_ID0000 is then null.
CREATE FUNCTION SP_ZH_ZYFX00(AS_KSRQ00 text, AS_JSRQ00 text, AS_KSSJ00 text, AS_JSSJ00 text,
                             AS_BQBH00 text, AS_KSBH00 text,
                             OUT AD_ID0000 bigint, OUT AS_YHMSG0 text, OUT AS_SYSMSG text)
LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    tag text := package_zhcx.get_var();
    start_day date;
    stop_day date;
    core bigint;
    ward integer;
    dept integer;
    saved BM_ZHTJ00_TEMP00[];
BEGIN
    AS_YHMSG0 := '';
    AS_SYSMSG := '';
    BEGIN
        start_day := to_date(AS_KSRQ00, 'YYYYMMDD');
        stop_day := to_date(AS_JSRQ00, 'YYYYMMDD');
        ward := nullif(trim(AS_BQBH00), '')::integer;
        dept := nullif(trim(AS_KSBH00), '')::integer;
    EXCEPTION WHEN others THEN
        AS_YHMSG0 := '统计条件不正确！';
        AS_SYSMSG := SQLERRM;
        RETURN;
    END;
    IF start_day IS NULL OR stop_day IS NULL OR to_char(start_day, 'YYYYMMDD') <> AS_KSRQ00
       OR to_char(stop_day, 'YYYYMMDD') <> AS_JSRQ00 THEN
        AS_YHMSG0 := '统计日期不正确！';
        AS_SYSMSG := format('开始日期 %s，结束日期 %s', AS_KSRQ00, AS_JSRQ00);
        RETURN;
    END IF;
    IF start_day > stop_day THEN
        AS_YHMSG0 := '开始日期不能大于结束日期！';
        AS_SYSMSG := format('开始日期 %s，结束日期 %s', AS_KSRQ00, AS_JSRQ00);
        RETURN;
    END IF;

    -- the run reads its range from the session's parameter row, which the caller's own row
    -- (if any) gets back afterwards
    SELECT array_agg(t) INTO saved FROM BM_ZHTJ00_TEMP00 t WHERE trim(t.FLAG00) = 'SUMZYRB' || tag;
    DELETE FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = 'SUMZYRB' || tag;
    INSERT INTO BM_ZHTJ00_TEMP00 (FLAG00, STARTD, STOPDA, STARTT, STOPTI)
    VALUES ('SUMZYRB' || tag, AS_KSRQ00, AS_JSRQ00, AS_KSSJ00, AS_JSSJ00);

    core := ZH_ZYRB_RUN(true, false, false, false);

    DELETE FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = 'SUMZYRB' || tag;
    INSERT INTO BM_ZHTJ00_TEMP00 SELECT * FROM unnest(coalesce(saved, '{}'::BM_ZHTJ00_TEMP00[]));

    AD_ID0000 := nextval('SQ_BM_YYSFTJ_ID0000');
    INSERT INTO BM_YYSFTJ (ID0000, SFXM99, SFXM02, SFXM03, SFXM04, SFXM05, SFXM06, SFXM07, SFXM08, SFXM09,
                           SFXM10, SFXM11, YPHJ00, XMHJ00)
    SELECT AD_ID0000, 999, t.BMBH00, t.SFXM15,
           (SELECT min(e.YGBH00) FROM BM_YGBM00 e WHERE e.ZWXM00 = t.SJYSXM),
           t.SFXM01, t.SFXM02, t.SFXM03, t.SFXM04, t.SFXM05, t.SFXM07, t.SFXM12, t.SFXM08, t.SFXM06
      FROM BM_YYSFTJ t
     WHERE t.ID0000 = core AND t.SFXM16 = 3
       AND (ward IS NULL OR ward = -1 OR t.BMBH00 = ward)
       AND (dept IS NULL OR dept = -1 OR t.SFXM15 = dept);
    DELETE FROM BM_YYSFTJ WHERE ID0000 = core;
END $$;
