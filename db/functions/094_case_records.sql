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
