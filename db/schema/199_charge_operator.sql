-- The clerk who booked an inpatient charge voucher, by name, as the charge-item analysis lists
-- it under "记账人" (the outpatient vouchers name theirs through SFY000).
ALTER TABLE ZY_BRFY00 ADD COLUMN IF NOT EXISTS CZYXM0 varchar(20);
