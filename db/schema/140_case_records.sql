-- Case records (病案): the home page of an inpatient's case record, kept by the records office
-- apart from the inpatient register. A case's serial LSH000 is the admission's ZYID00. Dates
-- are "YYYYMMDD" texts, as the records office's programs store them. Beside the case tables:
-- the dictionaries and views of the home page's lookups.

-- The home page: the patient's basic data and the clinical data of one admission.
-- BAZT00 '0' in the archive, any other value lent out; SRRK00 '1' the home page was entered.
CREATE TABLE BA_BRZYXX (
    LSH000 bigint       NOT NULL PRIMARY KEY,
    BAH000 varchar(20)  NOT NULL,         -- case number
    ZYCS00 integer      NOT NULL,         -- admission count of the case number
    ZYH000 varchar(12),
    BRXM00 varchar(40),
    BRXB00 varchar(10),                   -- sex text of the dictionary XB0000 (男性, 女性)
    BRCSRQ varchar(8),
    BRNL00 numeric(8,3),                  -- age at discharge
    HYZK00 varchar(10),
    ZY0000 varchar(30),
    BRLY00 varchar(20),
    CSSF00 varchar(20),
    CSXS00 varchar(30),
    MZ0000 varchar(20),
    GJ0000 varchar(30),
    SFZH00 varchar(30),
    GZDW00 varchar(60),
    GZDH00 varchar(30),
    GZYB00 varchar(10),
    JTDZ00 varchar(100),
    JTDH00 varchar(30),
    JTYB00 varchar(10),
    LXRXM0 varchar(40),
    LXRDZ0 varchar(100),
    LXRDH0 varchar(30),
    LXRGX0 varchar(20),
    ZDFS00 varchar(10),
    RYQK00 varchar(10),
    RYRQ00 varchar(8),
    RYSJ00 varchar(8),
    RYKB00 integer,
    RYKBMC varchar(40),
    RYBF00 varchar(20),
    ZKKB00 varchar(100),                  -- transfer departments, ";"-separated numbers
    ZKKBMC varchar(200),                  -- and their names
    CYRQ00 varchar(8),
    CYSJ00 varchar(8),
    CYKB00 integer,
    CYKBMC varchar(40),
    CYBF00 varchar(20),
    ZYTS00 integer,
    QZRQ00 varchar(8),
    XX0000 varchar(10),
    BAZT00 char(1)      DEFAULT '0',
    SRRK00 char(1)      DEFAULT '0',
    LRRY00 integer,
    LRRYMC varchar(20),
    LRRQ00 varchar(8),
    CARDNO varchar(30),
    ZYLSH0 varchar(30),
    EJKS00 integer,
    EJKSMC varchar(40),
    BLZD00 varchar(100),                  -- pathology diagnosis
    GMYW00 varchar(100),                  -- allergy drugs
    HBSAG0 varchar(10),
    HCVAB0 varchar(10),
    HIVAB0 varchar(10),
    MZCYFH varchar(10),                   -- agreement of the diagnoses: outpatient-discharge,
    RYCYFH varchar(10),                   -- admission-discharge, before-after operation,
    SQSHFH varchar(10),                   -- clinical-pathology, radiology-pathology
    LCBLFH varchar(10),
    FSBLFH varchar(10),
    QJCS00 integer,                       -- rescues
    CGCS00 integer,                       -- successful rescues
    BAZL00 varchar(10),
    SFSJ00 varchar(10),                   -- autopsy
    DYBL00 varchar(10),                   -- first case
    SFSZ00 varchar(10),                   -- follow-up
    SZQX00 varchar(10),
    SJBL00 varchar(10),                   -- teaching case
    RH0000 varchar(10),
    SXFY00 varchar(10),                   -- transfusion reaction
    HXB000 numeric(10,2),                 -- red cells, platelets, plasma, whole blood, other
    XXB000 numeric(10,2),
    XJ0000 numeric(10,2),
    QX0000 numeric(10,2),
    SXQT00 numeric(10,2),
    ZKRQ00 varchar(8),
    SSZDWY varchar(100)                   -- external cause of injury or poisoning
);
CREATE INDEX BA_BRZYXX_BAH000 ON BA_BRZYXX (BAH000, ZYCS00);
CREATE INDEX BA_BRZYXX_BRXM00 ON BA_BRZYXX (BRXM00);

-- Diagnoses of a case. ZDLB00 '1' outpatient, '2' admission, '3' main discharge diagnosis,
-- '4' other discharge diagnosis; ZLXG00 the outcome text (治愈, 好转, 未愈, 死亡, 其他).
CREATE TABLE BA_BRZDXX (
    LSH000 bigint       NOT NULL,
    ZDXH00 integer      NOT NULL,
    ZDLB00 char(1)      NOT NULL,
    ICD900 varchar(20),
    ZDMC00 varchar(100),
    ZLXG00 varchar(10),
    SFYZ00 varchar(10),
    PRIMARY KEY (LSH000, ZDXH00)
);

-- The case's doctors, one row per case: each role's number and name.
CREATE TABLE BA_YSXX00 (
    LSH000 bigint       NOT NULL PRIMARY KEY,
    KZR000 integer,  KZRMC0 varchar(20),   -- director
    FZR000 integer,  FZRMC0 varchar(20),   -- deputy director
    ZZYS00 integer,  ZZYSMC varchar(20),   -- attending
    ZYYS00 integer,  ZYYSMC varchar(20),   -- resident
    JXYS00 varchar(60),  JXYSMC varchar(100), -- visiting doctors (lists)
    YJYS00 varchar(60),  YJYSMC varchar(100), -- graduate doctors
    SXYS00 varchar(60),  SXYSMC varchar(100), -- interns
    ZKYS00 integer,  ZKYSMC varchar(20),   -- quality-control doctor
    ZKHS00 integer,  ZKHSMC varchar(20),   -- quality-control nurse
    JSYS00 varchar(60),  JSYSMC varchar(100)  -- midwives
);

-- Every doctor of a case by role (YSLB00 '0' director … 'A' quality-control nurse; 'B' to 'E'
-- surgeon, first and second assistant, anaesthetist of operation row XH0000; 'F' midwife of
-- birth row XH0000; XH0000 0 for the roles of the whole case).
CREATE TABLE BA_BAYSXX (
    LSH000 bigint       NOT NULL,
    YSLB00 char(1)      NOT NULL,
    XH0000 integer      NOT NULL DEFAULT 0,
    YGBH00 integer,
    ZWXM00 varchar(20)
);
CREATE INDEX BA_BAYSXX_LSH000 ON BA_BAYSXX (LSH000, YSLB00, XH0000);

-- Births of a case (key LSH000 + JSXH00).
CREATE TABLE BA_BRJSXX (
    LSH000 bigint       NOT NULL,
    JSXH00 integer      NOT NULL,
    CSRQ00 varchar(8),
    CSSJ00 varchar(8),
    JSTS00 varchar(10),                   -- pregnancy count
    YEQK00 varchar(20),                   -- infant's condition
    YETZ00 numeric(8,1),                  -- weight, grams
    FMFS00 varchar(20),                   -- delivery
    HYPL00 varchar(20),                   -- perineal tear
    YEXB00 varchar(10),                   -- infant's sex
    JSYS00 varchar(60),                   -- midwives: numbers and names
    JSYSMC varchar(100),
    PRIMARY KEY (LSH000, JSXH00)
);

-- Fee summary of a case by fee code (XT_FYDM00).
CREATE TABLE BA_BRFYXX (
    LSH000 bigint       NOT NULL,
    FYDM00 varchar(4)   NOT NULL,
    FYJE00 numeric(12,2),
    PRIMARY KEY (LSH000, FYDM00)
);

-- Operations of a case as the records office keeps them.
CREATE TABLE BA_BRSSXX (
    LSH000 bigint       NOT NULL,
    SSXH00 integer      NOT NULL,
    SSRQ00 varchar(8),
    SSBM00 varchar(20),                   -- operation code (XT_CM3000)
    SSMC00 varchar(100),
    SSYS00 varchar(60),  SSYSMC varchar(100),  -- surgeons
    IYS000 varchar(60),  IYSMC0 varchar(100),  -- first assistants
    IIYS00 varchar(60),  IIYSMC varchar(100),  -- second assistants
    MZFS00 varchar(20),                   -- anaesthesia method
    MZYS00 varchar(60),  MZYSMC varchar(100),  -- anaesthetists
    QKDJ00 varchar(10),                   -- incision and healing grade
    YHDJ00 varchar(10),
    PRIMARY KEY (LSH000, SSXH00)
);

-- The case-record fee items: what a charge item's BAXMID names.
CREATE TABLE BA_FYXX00 (
    BAXMID integer      NOT NULL PRIMARY KEY,
    XMMC00 varchar(20)  NOT NULL,
    FYDM00 varchar(4)
);
ALTER TABLE BM_YYSFXM ADD COLUMN IF NOT EXISTS BAXMID integer DEFAULT 0;

-- Fee codes of the home page's fee slots; SYBZ00 '1' in use.
CREATE TABLE XT_FYDM00 (
    FYDM00 varchar(4)   NOT NULL PRIMARY KEY,
    FYMC00 varchar(20)  NOT NULL,
    BZFH00 varchar(4),
    XSSX00 integer,
    SYBZ00 char(1)      DEFAULT '1'
);

-- The archive index: one row per case number and admission count handed to the records office.
CREATE TABLE BA_BAGD00 (
    BAH000 varchar(20)  NOT NULL,
    ZYCS00 integer      NOT NULL,
    ZYH000 varchar(12),
    BMBH00 integer,
    BMMC00 varchar(40),
    BRXM00 varchar(40),
    CYRQ00 varchar(8),
    PRIMARY KEY (BAH000, ZYCS00)
);

-- --- dictionaries of the home page's lookups ------------------------------------------------

-- The general dictionary: ZDBM00 names the dictionary (XB0000 sex, HYZK00 marital status, …),
-- DM0000 the code of an entry and ZDMC00 its text. MRBZ00 '1' the default entry.
CREATE TABLE XT_ZD0000 (
    ZDBM00 varchar(10)  NOT NULL,
    DM0000 varchar(10)  NOT NULL,
    ZDMC00 varchar(40)  NOT NULL,
    VALUE0 varchar(40),
    PYSM00 varchar(20),
    WBSM00 varchar(20),
    MRBZ00 char(1)      DEFAULT '0',
    WHBZ00 char(1)      DEFAULT '1',
    PRIMARY KEY (ZDBM00, DM0000)
);

CREATE TABLE XT_SF0000 (                  -- provinces
    SF0000 varchar(6)   NOT NULL PRIMARY KEY,
    SFMC00 varchar(30)  NOT NULL,
    PYSM00 varchar(20)
);
CREATE TABLE XT_XS0000 (                  -- counties and cities of a province
    XSBM00 varchar(6)   NOT NULL PRIMARY KEY,
    SF0000 varchar(6)   NOT NULL,
    XSMC00 varchar(30)  NOT NULL,
    PYSM00 varchar(20)
);
CREATE TABLE XT_MZ0000 (                  -- nationality groups
    MZBM00 varchar(4)   NOT NULL PRIMARY KEY,
    MZMC00 varchar(20)  NOT NULL,
    PYSM00 varchar(20)
);
CREATE TABLE XT_GJ0000 (                  -- countries
    GJBM00 varchar(4)   NOT NULL PRIMARY KEY,
    GJMC00 varchar(30)  NOT NULL,
    PYSM00 varchar(20)
);
CREATE TABLE XT_GMYW00 (                  -- allergy drugs
    GMBM00 varchar(10)  NOT NULL PRIMARY KEY,
    GMMC00 varchar(40)  NOT NULL,
    PYSM00 varchar(20)
);
CREATE TABLE XT_CM3000 (                  -- operation codes
    SSBM00 varchar(20)  NOT NULL PRIMARY KEY,
    SSMC00 varchar(100) NOT NULL,
    PYSM00 varchar(30),
    SSJB00 varchar(4)                     -- operation grade
);
CREATE TABLE XT_GZDW00 (                  -- work units
    DWBM00 varchar(10)  NOT NULL PRIMARY KEY,
    DWMC00 varchar(60)  NOT NULL,
    PYSM00 varchar(20)
);
CREATE TABLE XT_ZLXG00 (                  -- treatment outcomes
    DM0000 varchar(4)   NOT NULL PRIMARY KEY,
    MC0000 varchar(10)  NOT NULL,
    PYSM00 varchar(10)
);
CREATE TABLE XT_SFYZ00 (                  -- suspicion of a diagnosis
    DM0000 varchar(4)   NOT NULL PRIMARY KEY,
    MC0000 varchar(10)  NOT NULL,
    PYSM00 varchar(10)
);
CREATE TABLE XT_QKDJ00 (                  -- incision grades
    DM0000 varchar(4)   NOT NULL PRIMARY KEY,
    MC0000 varchar(10)  NOT NULL,
    PYSM00 varchar(10)
);
CREATE TABLE BM_YHDJ00 (                  -- healing grades
    YHDJBH varchar(4)   NOT NULL PRIMARY KEY,
    YHDJMC varchar(10)  NOT NULL
);
CREATE TABLE XT_JFFS00 (                  -- payment methods; SFYZ00 '0' in use
    JFFSBM varchar(4)   NOT NULL PRIMARY KEY,
    JFFSMC varchar(20)  NOT NULL,
    PYSM00 varchar(10),
    SFYZ00 char(1)      DEFAULT '0'
);
CREATE TABLE XT_EJKS00 (                  -- second-level departments; SFYZ00 '0' in use
    EJKSBH integer      NOT NULL PRIMARY KEY,
    EJKSMC varchar(40)  NOT NULL,
    PYSM00 varchar(20),
    SFYZ00 char(1)      DEFAULT '0'
);
CREATE TABLE XT_ZLXTM0 (                  -- tumour morphology codes
    ICD100 varchar(20)  NOT NULL PRIMARY KEY,
    JBMC00 varchar(100) NOT NULL,
    PYSM00 varchar(30)
);

-- ICD-10 codes under the name the external-cause lookup reads them by.
CREATE VIEW XT_ICD100 AS
SELECT ICD900 AS ICD100, JBMC00, PYSM00, WBSM00 FROM XT_ICD900;
CREATE VIEW VW_XT_JFFS00 AS
SELECT JFFSBM, JFFSMC, PYSM00, SFYZ00 FROM XT_JFFS00;
-- Inpatient departments in use.
CREATE VIEW VW_BM_ZYBM00 AS
SELECT BMBH00, BH0000, BMMC00, PYSM00, WBSM00 FROM BM_BMBM00
 WHERE BMXZ00 = '0' AND FLAG00 = '1' AND coalesce(CZBZ00, '1') <> '2';
-- Doctors and nurses who may be named on a case.
CREATE VIEW VW_SS_YS0000 AS
SELECT e.YGBH00, e.XKH000, e.ZWXM00, e.PYSM00, e.WBSM00, e.BMBH00, d.BMMC00
  FROM BM_YGBM00 e LEFT JOIN BM_BMBM00 d ON d.BMBH00 = e.BMBH00
 WHERE (e.YGXZ00 LIKE '%1%' OR e.YGXZ00 LIKE '%2%') AND coalesce(e.CZBZ00, '1') <> '2';
-- The operation dictionary as the operation page looks it up.
CREATE VIEW VW_BM_SSZD00 AS
SELECT SSBM00, SSMC00, PYSM00, SSJB00 FROM XT_CM3000;
