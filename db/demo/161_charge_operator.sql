-- The clerk of every inpatient charge voucher: one of the cashiers (staff of kind '3'), chosen
-- by the voucher's number, so every load gives the same names.
ALTER TABLE ZY_BRFY00 DISABLE TRIGGER USER;
WITH clerks AS (
    SELECT ZWXM00, row_number() OVER (ORDER BY YGBH00) - 1 AS n, count(*) OVER () AS k
      FROM BM_YGBM00 WHERE YGXZ00 LIKE '%3%' AND coalesce(CZBZ00, '1') <> '2')
UPDATE ZY_BRFY00 b SET CZYXM0 = c.ZWXM00
  FROM clerks c
 WHERE c.n = b.DJH000 % c.k;
ALTER TABLE ZY_BRFY00 ENABLE TRIGGER USER;
ANALYZE ZY_BRFY00;
