-- Statistical disease classifications of the clinical departments: each classification (a
-- department, its name and the name of the clinical basic skill that goes with it) owns the ICD
-- codes that count as the disease and the charge items that count as the skill's operations.
-- The ICD and charge-item rows carry copies of the classification's names, as the department
-- counts read them; the maintenance screen keeps the copies in step when a name changes.
CREATE SEQUENCE SQ_BM_TJJBMC_JBID00;

CREATE TABLE BM_TJJBMC (
    JBID00 integer      NOT NULL PRIMARY KEY,
    KSID00 integer      NOT NULL,      -- department (BM_BMBM00.BMBH00)
    JBFLMC varchar(60)  NOT NULL,      -- classification (disease) name
    JBJNMC varchar(60)                 -- clinical basic-skill name
);
CREATE INDEX BM_TJJBMC_KSID00 ON BM_TJJBMC (KSID00);

CREATE TABLE BM_ICDFL0 (
    JBID00 integer      NOT NULL REFERENCES BM_TJJBMC (JBID00),
    JBFLMC varchar(60),
    ICD900 varchar(20)  NOT NULL,
    ICDMC0 varchar(100),
    PRIMARY KEY (JBID00, ICD900)
);
CREATE INDEX BM_ICDFL0_ICD900 ON BM_ICDFL0 (ICD900);

CREATE TABLE BM_JBJNFL (
    JBID00 integer      NOT NULL REFERENCES BM_TJJBMC (JBID00),
    JBFLMC varchar(60),
    JBJNMC varchar(60),
    SFXMID integer      NOT NULL,      -- charge item (BM_YYSFXM.SFXMID)
    XMMC00 varchar(60),
    PRIMARY KEY (JBID00, SFXMID)
);
CREATE INDEX BM_JBJNFL_SFXMID ON BM_JBJNFL (SFXMID);

-- The inpatient counts read the ward diagnoses by their date.
CREATE INDEX IF NOT EXISTS BQ_BRZDXX_ZDRQ00 ON BQ_BRZDXX (ZDRQ00, ZDLB00);
-- The counts sum the charge items of each counted stay: its vouchers are found in the index.
CREATE INDEX IF NOT EXISTS ZY_BRFY00_ZYID00_DJH000 ON ZY_BRFY00 (ZYID00, DJH000);
