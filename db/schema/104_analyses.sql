-- Analyses: the monthly income figures of departments and doctors behind the year-on-year
-- analyses, what the patient fee query reads beside the business rows (reduction marks,
-- offset vouchers, material items), and the SMS groups of the director's daily report.

-- Reductions of a fee line: JMBZ00 '4' marks a reduction whose amount JMJE00 was taken off
-- HJJE00. CXDJH0 of a voucher is the voucher that offsets it; NULL or 0 while it stands.
-- Other areas may add the same columns; a second ADD is skipped.
ALTER TABLE SF_FYMX00 ADD COLUMN IF NOT EXISTS JMBZ00 char(1), ADD COLUMN IF NOT EXISTS JMJE00 numeric(12,2);
ALTER TABLE ZY_FYMX00 ADD COLUMN IF NOT EXISTS JMBZ00 char(1), ADD COLUMN IF NOT EXISTS JMJE00 numeric(12,2);
ALTER TABLE SF_BRFY00 ADD COLUMN IF NOT EXISTS CXDJH0 bigint;
ALTER TABLE ZY_BRFY00 ADD COLUMN IF NOT EXISTS CXDJH0 bigint;
-- Charge items: JSXM00 '2' a disposable material, whose specification is GG0000.
ALTER TABLE BM_YYSFXM ADD COLUMN IF NOT EXISTS JSXM00 char(1), ADD COLUMN IF NOT EXISTS GG0000 varchar(100);
-- Earlier admissions of a patient (first or repeat stay of the visit statistics).
CREATE INDEX IF NOT EXISTS ZY_BRXXB0_BRID00 ON ZY_BRXXB0 (BRID00);

-- Monthly figures of a department (ZH_SRTB_FILL). MZZYBZ '0' outpatient: RC0000 the visits,
-- '1' inpatient: RC0000 the occupied bed days and CWRS00 the beds' days of the month. Incomes by
-- the ordering department: KDSR00 every line, YLSR00 the charge items, YPSR00 the drugs. The
-- discharges of the month: CYRS00 patients, CYFY00 their fees, CYYP00 their drug fees, CYTS00
-- their days in hospital.
CREATE TABLE ZH_KSSRYF (
    TJYF00 varchar(6)    NOT NULL,
    MZZYBZ char(1)       NOT NULL,
    KSBMBH integer       NOT NULL,
    RC0000 numeric(12,0) NOT NULL DEFAULT 0,
    KDSR00 numeric(16,2) NOT NULL DEFAULT 0,
    YLSR00 numeric(16,2) NOT NULL DEFAULT 0,
    YPSR00 numeric(16,2) NOT NULL DEFAULT 0,
    CWRS00 numeric(12,0) NOT NULL DEFAULT 0,
    CYRS00 numeric(12,0) NOT NULL DEFAULT 0,
    CYFY00 numeric(16,2) NOT NULL DEFAULT 0,
    CYYP00 numeric(16,2) NOT NULL DEFAULT 0,
    CYTS00 numeric(12,0) NOT NULL DEFAULT 0,
    PRIMARY KEY (TJYF00, MZZYBZ, KSBMBH)
);

-- Monthly figures of a doctor in a department. Outpatient: RC0000 the patients he saw;
-- inpatient: RC0000 the admissions under him and CYRS00/CYFY00 his discharged patients and
-- their fees. Incomes by the ordering doctor, as for departments.
CREATE TABLE ZH_GRSRYF (
    TJYF00 varchar(6)    NOT NULL,
    MZZYBZ char(1)       NOT NULL,
    KSBMBH integer       NOT NULL,
    YGBH00 integer       NOT NULL,
    RC0000 numeric(12,0) NOT NULL DEFAULT 0,
    KDSR00 numeric(16,2) NOT NULL DEFAULT 0,
    YLSR00 numeric(16,2) NOT NULL DEFAULT 0,
    YPSR00 numeric(16,2) NOT NULL DEFAULT 0,
    CYRS00 numeric(12,0) NOT NULL DEFAULT 0,
    CYFY00 numeric(16,2) NOT NULL DEFAULT 0,
    PRIMARY KEY (TJYF00, MZZYBZ, KSBMBH, YGBH00)
);

-- SMS groups: the groups are BM_TYZD00 rows of "短信分组列表", the statistics areas rows of
-- "短信统计区域" (BH0000 the comma list of their item numbers). The catalogue of the items a
-- message can carry:
CREATE TABLE ZH_DXTJXM (
    BH0000 varchar(10)  NOT NULL PRIMARY KEY,
    TJMC00 varchar(60)  NOT NULL,
    PYSM00 varchar(30)  CHECK (PYSM00 = lower(PYSM00)),
    WBSM00 varchar(30)  CHECK (WBSM00 = lower(WBSM00))
);

-- The items of a group.
CREATE SEQUENCE SQ_ZH_DXTJNR_ID0000;
CREATE TABLE ZH_DXTJNR (
    ID0000 bigint       NOT NULL PRIMARY KEY,
    NBBH00 bigint       NOT NULL,
    BH0000 varchar(10),
    TJMC00 varchar(60)
);
CREATE INDEX ZH_DXTJNR_NBBH00 ON ZH_DXTJNR (NBBH00);

-- The members of a group. SFFS00 'Y' receives the messages; YGBH00 '0' for a member who is
-- not an employee.
CREATE SEQUENCE SQ_ZH_FZDXCY_ID0000;
CREATE TABLE ZH_FZDXCY (
    ID0000 bigint       NOT NULL PRIMARY KEY,
    NBBH00 bigint       NOT NULL,
    XM0000 varchar(40),
    SJHM00 varchar(20),
    SFFS00 char(1)      DEFAULT 'Y',
    YGBH00 varchar(10)  DEFAULT '0'
);
CREATE INDEX ZH_FZDXCY_NBBH00 ON ZH_FZDXCY (NBBH00);
