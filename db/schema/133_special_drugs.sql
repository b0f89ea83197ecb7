-- Special drugs and the drug rankings' dictionaries: the special attributes of drugs, the
-- insurance centres of the fee categories, the doctors' title categories, the drug's generic
-- name and catalogue remark, and the inpatient's insurance centre.

-- Special attributes of drugs (BM_YD0000.TSSX00): '0' none, '1' narcotic, '2' first-class
-- psychotropic, '3' second-class psychotropic, '4' toxic, '5' radioactive, '6' precious.
CREATE TABLE BM_YPSX00 (
    SXBH00 varchar(4)   NOT NULL PRIMARY KEY,
    SXMC00 varchar(40)  NOT NULL,
    PYSM00 varchar(20),
    WBSM00 varchar(20),
    BZ0000 varchar(100)
);

-- Insurance centres (YBZXLB of registrations and admissions) by the fee category they serve.
-- A site may keep a row named "全部" under a fee category: picking it filters nothing.
CREATE TABLE BM_YBZX00 (
    FBBH00 varchar(4)   NOT NULL,
    YBZXLB varchar(10)  NOT NULL,
    YBMC00 varchar(40)  NOT NULL,
    PRIMARY KEY (FBBH00, YBZXLB)
);

-- Doctors' title categories (BM_YGBM00.YSLB00).
CREATE TABLE BM_YSLB00 (
    YSLB00 varchar(10)  NOT NULL PRIMARY KEY,
    YSLBMC varchar(40)  NOT NULL
);

-- The generic name the rankings show (the trade name YPMC00 when empty) and the remark of the
-- drug catalogue the drug is listed in.
ALTER TABLE BM_YD0000
    ADD COLUMN IF NOT EXISTS YPTYM0 varchar(60),
    ADD COLUMN IF NOT EXISTS YPMLBZ varchar(40);

-- The inpatient's insurance centre, as on registrations; empty for self-paying patients.
ALTER TABLE ZY_BRXXB0
    ADD COLUMN IF NOT EXISTS YBZXLB varchar(10);

-- The doctor samples and the special-drug detail read one drug's lines of a range; the top-ten
-- doctors' totals and samples read a doctor's prescriptions of a range.
CREATE INDEX IF NOT EXISTS YF_YZYPSQ_YPNM00 ON YF_YZYPSQ (YPNM00, JZRQ00);
CREATE INDEX IF NOT EXISTS YF_MZCF00_YSGZH0 ON YF_MZCF00 (YSGZH0, JZRQ00);
CREATE INDEX IF NOT EXISTS YF_ZYCF00_YSGZH0 ON YF_ZYCF00 (YSGZH0, JZRQ00);
CREATE INDEX IF NOT EXISTS YF_YZYPSQ_YSGZH0 ON YF_YZYPSQ (YSGZH0, JZRQ00);
