-- What the audit-log viewers need besides the log tables of 010 and 020: the byte-width cut
-- of their long texts. The other programs showed the first 255 (or 252) bytes of a content in
-- the workstations' code page (GB18030: ASCII one byte, Chinese two, a few rare characters
-- four). left_bytes keeps the longest beginning of at most n such bytes that ends on a
-- character, never half of one.
CREATE FUNCTION left_bytes(t text, n integer) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
    used integer := 0;
    k integer := 0;
    ch text;
BEGIN
    -- No character takes more than four bytes: a short text needs no count.
    IF length(t) <= greatest(n, 0) / 4 THEN
        RETURN t;
    END IF;
    FOREACH ch IN ARRAY regexp_split_to_array(t, '') LOOP
        used := used + CASE WHEN ascii(ch) < 128 THEN 1 ELSE octet_length(convert_to(ch, 'GB18030')) END;
        EXIT WHEN used > n;
        k := k + 1;
    END LOOP;
    RETURN left(t, k);
END;
$$;
