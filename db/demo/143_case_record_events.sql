-- The value a pick from the general dictionary writes (VALUE0) is the item's name where the
-- dictionary has none of its own.
UPDATE XT_ZD0000 SET VALUE0 = ZDMC00 WHERE VALUE0 IS NULL;
