-- Dictionaries that the coded-value input edits look up by code, name, pinyin initials or
-- wubi initials: drugs, charge items and diseases (departments and employees live in
-- bm_master). The edits lower-case what the user types and match it with LIKE, which tells
-- cases apart, so every dictionary keeps its pinyin (PYSM00) and wubi (WBSM00) initials in
-- lower case: one letter per Chinese character (the first key of its full wubi code), and
-- letters and digits of the name as they are.

-- Drugs. YPNM00 is the key that stock, prescription and fee rows carry; YPBM00 the code
-- that users type. LBBH00 is the class: '0' western, '1' patent Chinese, '2' herbal.
CREATE TABLE BM_YD0000 (
    YPNM00 integer      NOT NULL PRIMARY KEY,
    YPBM00 varchar(20)  NOT NULL,
    YPMC00 varchar(60)  NOT NULL,
    YPGG00 varchar(40),           -- specification
    KCDW00 varchar(10),           -- stock unit
    LBBH00 char(1),
    KSSJB0 integer      DEFAULT 0, -- antibiotic grade, 0 none
    ZDJKDJ integer      DEFAULT 0, -- grade of the key-monitored drugs, 0 none
    YPXZ00 integer      DEFAULT 0, -- 1 essential drug
    PYSM00 varchar(30)  CHECK (PYSM00 = lower(PYSM00)),
    WBSM00 varchar(30)  CHECK (WBSM00 = lower(WBSM00))
);
CREATE UNIQUE INDEX BM_YD0000_YPBM00 ON BM_YD0000 (YPBM00);

-- Charge items. FLAG00 '1' is an item in use; BZ0000 the note shown beside the list.
CREATE TABLE BM_YYSFXM (
    SFXMID integer      NOT NULL PRIMARY KEY,
    BH0000 varchar(20),
    XMMC00 varchar(60)  NOT NULL,
    DW0000 varchar(10),           -- unit
    SFJE00 numeric(12,2),         -- price
    PYSM00 varchar(30)  CHECK (PYSM00 = lower(PYSM00)),
    WBSM00 varchar(30)  CHECK (WBSM00 = lower(WBSM00)),
    BZ0000 varchar(200),
    FLAG00 char(1)
);

-- Diseases by their ICD code (ICD-10 codes, in the column the hospital named for ICD-9).
CREATE TABLE XT_ICD900 (
    ICD900 varchar(20)  NOT NULL PRIMARY KEY,
    JBMC00 varchar(100) NOT NULL,
    PYSM00 varchar(30)  CHECK (PYSM00 = lower(PYSM00)),
    WBSM00 varchar(30)  CHECK (WBSM00 = lower(WBSM00))
);
