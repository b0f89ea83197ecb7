-- What the editing of a case's home page writes beside the columns it reads: the payment method
-- and total of the fee summary on the case, and the fee rows' names and payment method.
ALTER TABLE BA_BRZYXX ADD COLUMN IF NOT EXISTS JFFS00 varchar(4);
ALTER TABLE BA_BRZYXX ADD COLUMN IF NOT EXISTS ZJE000 numeric(14,2);
ALTER TABLE BA_BRFYXX ADD COLUMN IF NOT EXISTS FYMC00 varchar(20);
ALTER TABLE BA_BRFYXX ADD COLUMN IF NOT EXISTS JFFS00 varchar(4);
-- The newborn's Apgar score of a birth (0 to 10).
ALTER TABLE BA_BRJSXX ADD COLUMN IF NOT EXISTS APGAR0 integer;
