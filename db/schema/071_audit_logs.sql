-- What the audit-log viewers need besides the log tables of 010 and 020: the byte-width cut
-- of their long texts. The other programs showed the first 255 (or 252) bytes of a content; cut
-- by bytes alone, a Chinese text would end in half a character, which the database cannot even
-- hold. left_bytes keeps the longest beginning of at most n bytes that ends on a character.
CREATE FUNCTION left_bytes(t text, n integer) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
    b bytea := convert_to(t, 'UTF8');
    k integer := greatest(n, 0);
BEGIN
    IF octet_length(b) <= k THEN
        RETURN t;
    END IF;
    -- The byte after the cut continues a character (10xxxxxx): cut before that character.
    WHILE k > 0 AND (get_byte(b, k) & 192) = 128 LOOP
        k := k - 1;
    END LOOP;
    RETURN convert_from(substring(b FROM 1 FOR k), 'UTF8');
END;
$$;
