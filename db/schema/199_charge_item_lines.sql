-- The charge-item analysis lists the lines of a few charge items (XMLB00 '0') of a booking range.
-- The same numbers also number drugs (XMLB00 '1'), whose lines are many more: these indexes hold
-- the charge lines alone, and the statistics tell the planner how many lines each item has of
-- each kind, so that it reads a small item's lines by the item and a large one's by the days.
CREATE INDEX IF NOT EXISTS SF_FYMX00_CHARGE_ITEM ON SF_FYMX00 (XMBH00) WHERE XMLB00 = '0';
CREATE INDEX IF NOT EXISTS ZY_FYMX00_CHARGE_ITEM ON ZY_FYMX00 (XMBH00) WHERE XMLB00 = '0';
CREATE STATISTICS IF NOT EXISTS SF_FYMX00_KIND_ITEM (mcv) ON XMLB00, XMBH00 FROM SF_FYMX00;
CREATE STATISTICS IF NOT EXISTS ZY_FYMX00_KIND_ITEM (mcv) ON XMLB00, XMBH00 FROM ZY_FYMX00;
