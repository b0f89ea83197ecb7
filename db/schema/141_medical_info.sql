-- The medical-information hub: doctor groups, anaesthesia records, the antibiotics' defined
-- daily doses, and the views the hub's pickers and disease page read.

-- Doctor groups (医生组) of the inpatient departments and their members. A doctor belongs to
-- one group at most; a doctor in none counts under group -1.
CREATE TABLE zs_ysz000 (
    YSZID0 integer      NOT NULL PRIMARY KEY,
    YSZMC0 varchar(40)  NOT NULL,
    KSBH00 integer,               -- the department the group works for
    YXBZ00 char(1)      DEFAULT 'Y'
);
CREATE TABLE zs_yszcy0 (
    YGBH00 integer      NOT NULL PRIMARY KEY,
    YSZID0 integer      NOT NULL REFERENCES zs_ysz000 (YSZID0)
);

-- The doctor group of a doctor row of an inpatient statistics result (the audited analysis).
ALTER TABLE BM_YYSFTJ ADD COLUMN YSZID0 integer;

-- Anaesthesia of an operation: MZAPBZ 'Y' once anaesthesia is arranged, MZKS00 the arranging
-- department (255, the anaesthesia department), MZFS00 the method.
CREATE TABLE SS_MZJL00 (
    SSDH00 bigint       NOT NULL PRIMARY KEY,
    MZAPBZ char(1)      NOT NULL DEFAULT 'N',
    MZKS00 integer,
    MZFS00 varchar(20),
    MZYS00 integer
);

-- Defined daily dose of a drug, in its stock unit; only antibiotics carry one.
CREATE TABLE BM_YPDDD0 (
    YPNM00 integer      NOT NULL PRIMARY KEY,
    DDDZ00 numeric(12,4) NOT NULL CHECK (DDDZ00 > 0)
);

-- Operations with their anaesthesia.
CREATE VIEW vw_ss_yshsxx AS
SELECT s.SSDH00, s.MZZYBZ, s.ZYID00, s.ZYGHID, s.BRID00, s.XM0000, s.SSKS00, s.SSQSRQ, s.SSMC00,
       coalesce(m.MZAPBZ, 'N') AS mzapbz, m.MZKS00 AS mzks00, m.MZFS00, m.MZYS00
  FROM SS_YW0000 s
  LEFT JOIN SS_MZJL00 m ON m.SSDH00 = s.SSDH00;

-- Wards, and the departments that have inpatient income (the inpatient departments); BH0000
-- orders them.
CREATE VIEW VW_ZY_BQMC00 AS
SELECT BMBH00, BMMC00, BH0000 AS bh0000, BMXZ00, YYID00 FROM BM_BMBM00
 WHERE BMXZ00 = '9' AND FLAG00 = '1' AND coalesce(CZBZ00, '1') <> '2';
CREATE VIEW VW_ZY_KSSRMC AS
SELECT BMBH00, BMMC00, BH0000 AS bh0000, BMXZ00, YYID00 FROM BM_BMBM00
 WHERE BMXZ00 = '0' AND FLAG00 = '1' AND coalesce(CZBZ00, '1') <> '2';
-- Every department by number, for the names of result rows (given-up ones included).
CREATE VIEW VW_ZY_KSMC00 AS
SELECT BMBH00, BMMC00, BH0000 AS bh0000, BMXZ00, YYID00 FROM BM_BMBM00;

-- The discharged patients with their main discharge diagnosis and the fees of the whole stay;
-- YYID00 is the campus of the ward that admitted them.
CREATE VIEW VW_ZH_CYBRTJ_ALLDAT AS
SELECT z.ZYID00, z.BRID00, z.RYRQ00, z.CYRQ00, z.YBLB00, coalesce(w.YYID00, '') AS YYID00,
       d.ZDMC00, coalesce(f.HJJE00, 0) AS HJJE00
  FROM ZY_BRXXB0 z
  LEFT JOIN BM_BMBM00 w ON w.BMBH00 = z.RYBQ00
  LEFT JOIN LATERAL (SELECT x.ZDMC00 FROM BQ_BRZDXX x
                      WHERE x.ZYID00 = z.ZYID00 AND x.ZDLB00 = '3'
                      ORDER BY x.ZDXH00 LIMIT 1) d ON true
  LEFT JOIN LATERAL (SELECT sum(b.HJJE00) AS HJJE00 FROM ZY_BRFY00 b WHERE b.ZYID00 = z.ZYID00) f ON true
 WHERE z.CYRQ00 IS NOT NULL;
