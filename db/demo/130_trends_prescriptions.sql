-- The demo hospital's outpatient prescriptions get their registration's copy, the doctor's
-- name, nature and entry point; the main campus gets its full name.

-- Filling in these columns changes no figure a stored day counts.
ALTER TABLE YF_MZCF00 DISABLE TRIGGER USER;

UPDATE YF_MZCF00 h SET
    GHH000 = g.GHH000,
    XB0000 = g.XB0000,
    CSRQ00 = g.CSRQ00,
    FBBH00 = g.FBBH00,
    YSXM00 = y.ZWXM00,
    SSKS00 = y.BMBH00,
    BRDZ00 = b.BRJTDZ,
    CFSRBZ = CASE WHEN h.CFLSH0 % 50 = 0 THEN '1' ELSE '0' END
  FROM SF_BRXXB0 g
  LEFT JOIN BM_BRXXB0 b ON b.BRID00 = g.BRID00,
       BM_YGBM00 y
 WHERE g.GHID00 = h.GHID00 AND y.YGBH00 = h.YSGZH0;

-- A prescription holding a special drug takes its nature: toxic, narcotic, psychotropic.
UPDATE YF_MZCF00 h SET CFXZ00 = m.xz
  FROM (SELECT l.CFLSH0,
               CASE min(CASE d.TSSX00 WHEN '4' THEN 1 WHEN '1' THEN 2 WHEN '2' THEN 3 WHEN '3' THEN 3 END)
                    WHEN 1 THEN '1' WHEN 2 THEN '2' ELSE '3' END AS xz
          FROM YF_MZCFMX l JOIN BM_YD0000 d ON d.YPNM00 = l.YPNM00
         WHERE d.TSSX00 IN ('1', '2', '3', '4')
         GROUP BY l.CFLSH0) m
 WHERE h.CFLSH0 = m.CFLSH0;

ALTER TABLE YF_MZCF00 ENABLE TRIGGER USER;

ANALYZE YF_MZCF00;

-- The main campus's full name, shown as "院本部" on the comprehensive panel.
INSERT INTO XT_XTCS00 (NAME00, VALUE0, SYXT00, YYID00, BZ0000) VALUES
    ('ZH_YBBQC', '青岚市第一人民医院', 'B', NULL, '院本部全称');

-- The business rows' later changes forgot trend days: the trend stands complete up to
-- yesterday when the load ends.
SELECT ZH_TJZB_CURRENT();
