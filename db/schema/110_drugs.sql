-- Drug data: the drug master's further columns, the drug dictionaries (classes, dosage forms,
-- pharmacology, the ministry's use classes, suppliers and makers), inpatient prescriptions,
-- returned-drug lines and the wards' drug requests of inpatient orders.
-- Dates are "YYYYMMDD" texts and times "HH24:MI:SS" texts, as the pharmacy programs store them.

-- Drug classes. SFDM00 is the charge item (BM_YYSFXM.SFXMID) a class's drugs are billed under.
CREATE TABLE BM_YPLB00 (
    LBBH00 char(1)      NOT NULL PRIMARY KEY,  -- '0' western, '1' patent Chinese, '2' herbal
    LBMC00 varchar(20)  NOT NULL,
    SFDM00 integer,
    PYSM00 varchar(20),
    WBSM00 varchar(20)
);

-- Dosage forms, numbered within a drug class. ZSJBZ0 'Y' marks an injection.
CREATE TABLE BM_YPJX00 (
    LBBH00 char(1)      NOT NULL,
    JXBH00 varchar(10)  NOT NULL,
    JXMC00 varchar(30)  NOT NULL,
    PYSM00 varchar(20),
    WBSM00 varchar(20),
    ZSJBZ0 char(1)      DEFAULT 'N',
    PRIMARY KEY (LBBH00, JXBH00)
);

-- Pharmacological groups, numbered within a drug class.
CREATE TABLE BM_YPYL00 (
    LBBH00 char(1)      NOT NULL,
    YLBH00 varchar(10)  NOT NULL,
    YLMC00 varchar(40)  NOT NULL,
    PYSM00 varchar(20),
    WBSM00 varchar(20),
    PRIMARY KEY (LBBH00, YLBH00)
);

-- Second-level pharmacological groups (within a class and a group), by serial number.
CREATE TABLE BM_CJYLBM (
    LSH000 integer      NOT NULL PRIMARY KEY,
    LBBH00 char(1)      NOT NULL,
    YLBH00 varchar(10)  NOT NULL,
    CJYLMC varchar(60)  NOT NULL,
    PYSM00 varchar(20),
    WBSM00 varchar(20)
);

-- Suppliers and makers.
CREATE TABLE BM_YPGHDW (
    GHDWNM integer      NOT NULL PRIMARY KEY,
    GHDWMC varchar(60)  NOT NULL,
    PYSM00 varchar(20)
);
CREATE TABLE BM_YPSCCJ (
    SCCJBH integer      NOT NULL PRIMARY KEY,
    SCCJZW varchar(60)  NOT NULL,
    PYSM00 varchar(20)
);

-- The drug master's further columns (its essential mark YPXZ00, key-monitoring grade ZDJKDJ and
-- antibiotic grade KSSJB0 are there already). ZBYP00 'Y' bought by tender; TSSX00 the special
-- attribute: '1' narcotic, '2' first-class psychotropic, '3' second-class psychotropic,
-- '4' toxic, '5' radioactive, '0' none.
-- DDD000 is the defined daily dose in DDDDW0 units per dose unit of the drug; drugs without a
-- DDD keep it NULL.
ALTER TABLE BM_YD0000
    ADD COLUMN JXBH00 varchar(10),
    ADD COLUMN YLBH00 varchar(10),
    ADD COLUMN EJYL00 integer,         -- second-level group (BM_CJYLBM.LSH000)
    ADD COLUMN GHDWNM integer,
    ADD COLUMN SCCJBH integer,
    ADD COLUMN ZBYP00 char(1)      DEFAULT 'N',
    ADD COLUMN TSSX00 char(1)      DEFAULT '0',
    ADD COLUMN DDD000 numeric(12,4),
    ADD COLUMN DDDDW0 varchar(10),
    ADD COLUMN JJ0000 numeric(12,4),   -- purchase price
    ADD COLUMN LSJ000 numeric(12,4),   -- retail price
    ADD COLUMN FLAG00 char(1)      DEFAULT '1';

-- The fee voucher an outpatient prescription was charged on, its return marks (as on the
-- inpatient prescriptions below), and whether it holds an antibiotic (KSSCF0 'Y') or an
-- injection (ZSJCF0 'Y'): marked from its lines, as the drugs stood when it was written.
ALTER TABLE YF_MZCF00
    ADD COLUMN DJH000 bigint,
    ADD COLUMN KSSCF0 char(1)      DEFAULT 'N',
    ADD COLUMN ZSJCF0 char(1)      DEFAULT 'N',
    ADD COLUMN FYSJ00 varchar(8),
    ADD COLUMN JZSJ00 varchar(8),
    ADD COLUMN SRRY00 integer,         -- operator who entered it
    ADD COLUMN FYRY00 integer,         -- dispenser
    ADD COLUMN CXBZ00 char(1),
    ADD COLUMN CXCFID bigint,
    ADD COLUMN ZYTS00 integer;
CREATE INDEX YF_MZCF00_DJH000 ON YF_MZCF00 (DJH000);

-- Inpatient prescriptions and their lines. CFZT00 as for outpatients: '0' entered, '3'
-- dispensed, '9' void. DJH000 the inpatient fee voucher (ZY_BRFY00) it was
-- charged on. A return is a prescription of its own: CXBZ00 '-' the return lines of a partial
-- return, '*' a whole returned prescription, '+' the prescription that was offset; CXCFID
-- names the prescription a return offsets.
CREATE TABLE YF_ZYCF00 (
    CFLSH0 bigint       NOT NULL PRIMARY KEY,
    ZYID00 bigint       NOT NULL,
    ZYH000 varchar(12),
    BRXM00 varchar(40),
    XB0000 varchar(4),
    CSRQ00 varchar(8),
    DQBQ00 integer,               -- ward
    DQKS00 integer,               -- department
    YSGZH0 integer,               -- prescribing doctor
    YFBMBH integer,               -- pharmacy
    YPDLBH char(1),
    CFZT00 char(1),
    SRRQ00 varchar(8)   NOT NULL,
    SRSJ00 varchar(8),
    SRRY00 integer,
    JZRQ00 varchar(8),
    JZSJ00 varchar(8),
    FYRQ00 varchar(8),
    FYSJ00 varchar(8),
    FYRY00 integer,
    LYRY00 integer,               -- nurse who took the drugs to the ward
    CFZJE0 numeric(12,2) NOT NULL,
    CFDGS0 integer,
    ZYTS00 integer,               -- doses of an herbal prescription
    DJH000 bigint,
    CXBZ00 char(1),
    CXCFID bigint
);
CREATE INDEX YF_ZYCF00_SRRQ00 ON YF_ZYCF00 (SRRQ00);
CREATE INDEX YF_ZYCF00_JZRQ00 ON YF_ZYCF00 (JZRQ00);
CREATE INDEX YF_ZYCF00_ZYID00 ON YF_ZYCF00 (ZYID00);
CREATE INDEX YF_ZYCF00_DJH000 ON YF_ZYCF00 (DJH000);

CREATE TABLE YF_ZYCFMX (
    CFLSH0 bigint       NOT NULL,
    CFID00 integer      NOT NULL,
    YPNM00 integer      NOT NULL,
    YPMC00 varchar(60),
    YPGG00 varchar(40),
    YPZSL0 numeric(10,2),
    CFDW00 varchar(10),
    LSDJ00 numeric(12,4),
    YPJE00 numeric(12,2),
    SFZBY0 char(1)      DEFAULT 'N',
    CSL000 numeric(10,2),         -- dose
    JLDW00 varchar(10),           -- dose unit
    PCMC00 varchar(20),           -- frequency
    YYSJ00 varchar(10),           -- days of use
    YYSJDW varchar(10),
    YPYFMC varchar(20),           -- route
    YFSMMC varchar(40),           -- usage note
    ZJYFMC varchar(20),           -- herbal: decoction
    XMYFMC varchar(20),           -- herbal: special handling
    PRIMARY KEY (CFLSH0, CFID00)
);
CREATE INDEX YF_ZYCFMX_YPNM00 ON YF_ZYCFMX (YPNM00);

-- The outpatient lines' usage columns, as on the inpatient lines.
ALTER TABLE YF_MZCFMX
    ADD COLUMN CSL000 numeric(10,2),
    ADD COLUMN JLDW00 varchar(10),
    ADD COLUMN PCMC00 varchar(20),
    ADD COLUMN YYSJ00 varchar(10),
    ADD COLUMN YYSJDW varchar(10),
    ADD COLUMN YPYFMC varchar(20),
    ADD COLUMN YFSMMC varchar(40),
    ADD COLUMN ZJYFMC varchar(20),
    ADD COLUMN XMYFMC varchar(20);

-- Drug requests of inpatient orders, sent by the wards to the pharmacy. CKDH00 is the issue
-- (the pharmacy's out-of-stock note), YPQLPC the request batch. QLZT00 '0' requested, '1'
-- issued, '2' billed. BQBMBH the requesting ward; DJH000 the inpatient fee voucher.
CREATE TABLE YF_YZYPSQ (
    CKDH00 bigint       NOT NULL,
    YPQLPC integer      NOT NULL,
    ZYID00 bigint       NOT NULL,
    ZYH000 varchar(12),
    BRXM00 varchar(40),
    BQBMBH integer,
    DQKS00 integer,
    YSGZH0 integer,
    YFBMBH integer,
    YPNM00 integer      NOT NULL,
    YPMC00 varchar(60),
    YPGG00 varchar(40),
    YPDLBH char(1),
    YPZSL0 numeric(10,2),
    QLDW00 varchar(10),
    LSDJ00 numeric(12,4),
    CSL000 numeric(10,2),
    JLDW00 varchar(10),
    PCMC00 varchar(20),
    YPYFMC varchar(20),
    YFSMMC varchar(40),
    XMYFMC varchar(20),
    ZYTS00 integer,
    QLZT00 char(1)      NOT NULL DEFAULT '0',
    SQRQ00 varchar(8),
    SQSJ00 varchar(8),
    JZRQ00 varchar(8),
    JZSJ00 varchar(8),
    FYRQ00 varchar(8),
    FYSJ00 varchar(8),
    CZY000 integer,               -- pharmacist who issued it
    DJH000 bigint,
    PRIMARY KEY (CKDH00, YPQLPC)
);
CREATE INDEX YF_YZYPSQ_FYRQ00 ON YF_YZYPSQ (FYRQ00);
CREATE INDEX YF_YZYPSQ_JZRQ00 ON YF_YZYPSQ (JZRQ00);
CREATE INDEX YF_YZYPSQ_ZYID00 ON YF_YZYPSQ (ZYID00);
CREATE INDEX YF_YZYPSQ_DJH000 ON YF_YZYPSQ (DJH000);
