-- The next case serial for a new case record: the highest LSH000 plus one. Two workstations
-- saving a new case at once must not get the same serial, so the step holds a lock on the
-- case serials until the caller's transaction ends; the maximum is read after the lock is
-- granted, so it sees a case the other workstation committed meanwhile.
CREATE FUNCTION ba_next_case_serial() RETURNS bigint
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
    serial bigint;
BEGIN
    PERFORM pg_advisory_xact_lock(hashtext('BA_BRZYXX.LSH000'));
    SELECT coalesce(max(LSH000), 0) + 1 INTO serial FROM BA_BRZYXX;
    RETURN serial;
END
$$;

-- After a case is deleted: the remaining admissions of its case number are numbered again
-- 1, 2, … in the order of their admission counts (ties by serial), so no count is skipped.
CREATE FUNCTION SP_SY_TIMES0(p_bah000 varchar) RETURNS integer
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
    changed integer;
BEGIN
    WITH numbered AS (
        SELECT LSH000, row_number() OVER (ORDER BY ZYCS00, LSH000) AS n
          FROM BA_BRZYXX WHERE BAH000 = p_bah000)
    UPDATE BA_BRZYXX b SET ZYCS00 = numbered.n
      FROM numbered
     WHERE b.LSH000 = numbered.LSH000 AND b.ZYCS00 IS DISTINCT FROM numbered.n;
    GET DIAGNOSTICS changed = ROW_COUNT;
    RETURN changed;
END
$$;

-- Every inpatient charge line with its admission and its case-record fee item. A charge item
-- line (XMLB00 '0') takes its item's BAXMID; a drug line ('1') the item of its drug class:
-- western 1, patent Chinese 2, herbal 3. Drug numbers and charge-item numbers are separate
-- series, so each line is looked up only in the dictionary of its own kind.
CREATE VIEW VW_BA_ZYFYMX AS
SELECT b.ZYID00, a.DJH000, a.XMXH00, a.XMLB00, a.XMBH00, a.HJJE00,
       CASE a.XMLB00
           WHEN '0' THEN coalesce(c.BAXMID, 0)
           WHEN '1' THEN CASE y.LBBH00 WHEN '0' THEN 1 WHEN '1' THEN 2 WHEN '2' THEN 3 ELSE 0 END
           ELSE 0
       END AS BAXMID
  FROM ZY_FYMX00 a
  JOIN ZY_BRFY00 b ON b.DJH000 = a.DJH000
  LEFT JOIN BM_YYSFXM c ON a.XMLB00 = '0' AND c.SFXMID = a.XMBH00
  LEFT JOIN BM_YD0000 y ON a.XMLB00 = '1' AND y.YPNM00 = a.XMBH00;
