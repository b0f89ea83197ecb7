-- Stand-ins for the integrated reports' functions: a pre-processing function (IN values in
-- the order of BB_YCLPCS, the output as one row) and a procedure-kind report (a set-returning
-- function called with named arguments). Both compute from the outpatient charge lines.

-- Total outpatient income of a date range ("YYYYMMDD"), which the share report divides by.
CREATE FUNCTION bb_ycl_mzsr(ksrq varchar, jsrq varchar, OUT zje numeric)
LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF ksrq IS NULL OR jsrq IS NULL OR ksrq > jsrq THEN
        RAISE EXCEPTION '统计日期不正确：%至%', coalesce(ksrq, ''), coalesce(jsrq, '');
    END IF;
    SELECT coalesce(sum(f.HJJE00), 0) INTO zje
      FROM SF_FYMX00 f
     WHERE f.CZRQ00 BETWEEN ksrq AND jsrq;
END $$;

-- Doctors' outpatient workload of a date range: visits (charge vouchers) and amounts per
-- ordering doctor, those with at least zdrc vouchers.
CREATE FUNCTION bb_gc_ysgzl(ksrq varchar, jsrq varchar, zdrc numeric DEFAULT 0)
RETURNS TABLE (ksmc varchar, ysxm varchar, rc bigint, je numeric)
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN QUERY
    SELECT d.BMMC00, e.ZWXM00, count(DISTINCT f.DJH000), sum(f.HJJE00)
      FROM SF_FYMX00 f
      JOIN BM_YGBM00 e ON e.YGBH00 = f.KDYS00
      LEFT JOIN BM_BMBM00 d ON d.BMBH00 = f.KDKS00
     WHERE f.CZRQ00 BETWEEN ksrq AND jsrq
     GROUP BY d.BMMC00, d.PXXH00, e.ZWXM00, e.YGBH00
    HAVING count(DISTINCT f.DJH000) >= coalesce(zdrc, 0)
     ORDER BY d.PXXH00, d.BMMC00, e.YGBH00;
END $$;
