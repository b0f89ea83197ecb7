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
