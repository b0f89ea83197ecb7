-- What the page events of a case's home page write beside the columns the pages read: the date
-- of a diagnosis, and of an operation its category, pre/post-operative agreement, kind, whether
-- the anaesthesia led to death and its incision/healing grade code (the lookups of those grid
-- columns write them).
ALTER TABLE BA_BRZDXX ADD COLUMN IF NOT EXISTS ZDRQ00 varchar(8);
ALTER TABLE BA_BRSSXX ADD COLUMN IF NOT EXISTS SSLB00 varchar(20);
ALTER TABLE BA_BRSSXX ADD COLUMN IF NOT EXISTS SQSHFH varchar(20);
ALTER TABLE BA_BRSSXX ADD COLUMN IF NOT EXISTS SSZL00 varchar(20);
ALTER TABLE BA_BRSSXX ADD COLUMN IF NOT EXISTS SFMZSW varchar(20);
ALTER TABLE BA_BRSSXX ADD COLUMN IF NOT EXISTS QKYHDJ varchar(20);
