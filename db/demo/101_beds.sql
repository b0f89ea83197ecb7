-- The demo hospital's beds as the bed report reads them: bed charges by ward, day-care beds,
-- the beds of a stopped department, the clerk of each admission, a bed of its own for every
-- patient in a ward, and the patient master of the operated patients.
--
-- The stored report days and trend tables were filled before these rows: none of the changes
-- below moves a figure they hold except the stopped department's beds, so the triggers that
-- would forget every stored figure stay off and only the stored days are dropped (they are
-- computed again when asked for).
ALTER TABLE BM_CWBM00 DISABLE TRIGGER USER;
ALTER TABLE ZY_BRXXB0 DISABLE TRIGGER USER;

-- Bed charges: obstetric and surgical beds cost more; added beds less.
UPDATE BM_CWBM00 SET CWFY00 = CASE WHEN CWLX00 = '1' THEN 20.00
                                   WHEN BQBH00 = 133 THEN 40.00
                                   WHEN BQBH00 = 132 THEN 30.00
                                   ELSE 25.00 END;

-- The surgical ward's added beds take day-care patients.
UPDATE BM_CWBM00 SET RJBZ00 = '1' WHERE BQBH00 = 132 AND CWLX00 = '1';

-- The stopped 中西医结合科 kept its four beds on the books, closed.
INSERT INTO BM_CWBM00 (CWBH00, BQBH00, KSBH00, CWLX00, SYBZ00, CWFY00, RJBZ00)
SELECT lpad(n::text, 3, '0'), 160, 160, '0', 'N', 25.00, '0' FROM generate_series(1, 4) n;

-- The inpatient cashiers admit: the east campus its own.
UPDATE ZY_BRXXB0 SET RYCZY0 = CASE WHEN RYBQ00 = 204 THEN 1034 ELSE 1008 END;

-- Patients now in a ward lie in beds of their own, the ward's beds in order; patients beyond
-- the ward's beds keep the number they were admitted with.
UPDATE ZY_BRXXB0 z SET RYCWH0 = b.CWBH00
  FROM (SELECT ZYID00, DQBQ00, row_number() OVER (PARTITION BY DQBQ00 ORDER BY ZYID00) AS n
          FROM ZY_BRXXB0 WHERE BRZT00 = '2') p
  JOIN (SELECT BQBH00, CWBH00, row_number() OVER (PARTITION BY BQBH00 ORDER BY CWLX00, CWBH00) AS n
          FROM BM_CWBM00 WHERE SYBZ00 = 'Y') b ON b.BQBH00 = p.DQBQ00 AND b.n = p.n
 WHERE z.ZYID00 = p.ZYID00;

ALTER TABLE BM_CWBM00 ENABLE TRIGGER USER;
ALTER TABLE ZY_BRXXB0 ENABLE TRIGGER USER;
DELETE FROM ZH_RB_DAY;

-- The operation list joins the patient master.
INSERT INTO BM_BRXXB0 (BRID00, BRBLH0, BRXM00, BRXB00, BRCSRQ)
SELECT DISTINCT ON (BRID00) BRID00, BRBLH0, XM0000, XB0000, CSRQ00
  FROM (SELECT r.BRID00, r.BRBLH0, r.XM0000, r.XB0000, r.CSRQ00
          FROM SS_YW0000 s JOIN SF_BRXXB0 r ON r.GHID00 = s.ZYGHID WHERE s.MZZYBZ = '0'
        UNION ALL
        SELECT z.BRID00, z.MRN000, z.XM0000, z.XB0000, z.CSRQ00
          FROM SS_YW0000 s JOIN ZY_BRXXB0 z ON z.ZYID00 = s.ZYGHID WHERE s.MZZYBZ = '1') p
 WHERE BRID00 IS NOT NULL
 ORDER BY BRID00
ON CONFLICT (BRID00) DO NOTHING;

ANALYZE BM_CWBM00, ZY_BRXXB0, BM_BRXXB0;
