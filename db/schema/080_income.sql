-- Income statistics: the item dictionaries that income is split by (invoice items, and the two
-- levels of accounting items), insurance classes, settlement of vouchers, doctors' work groups,
-- the medical-technology ledger with its treatment dictionary, and the tables the statistics
-- procedures write: results by result number (BM_YYSFTJ), the column map of the workload
-- statistics and the doctor-group selections.

-- Invoice items: BH0000 is the two-digit number that names the result column (SFXMnn).
CREATE TABLE BM_FPXM00 (
    FPXMID integer      NOT NULL PRIMARY KEY,
    BH0000 varchar(2)   NOT NULL UNIQUE CHECK (BH0000 ~ '^[0-9][0-9]$' AND BH0000 BETWEEN '01' AND '30'),
    XMMC00 varchar(40)  NOT NULL,
    MZZYBZ char(1)      DEFAULT '0',  -- '0' both invoices, '1' outpatient, '2' inpatient
    FLAG00 char(1)      DEFAULT '1'
);

-- Accounting items in two levels: JB0000 '1' a first-level group, '2' an item under SJHSID.
-- XSXLH0 is the two-digit display number of a second-level item (SFXMnn of the accounting
-- scheme); "80" is the rest, captioned "其它" whatever its name here.
CREATE TABLE bm_yyhsxm (
    HSXMID integer      NOT NULL PRIMARY KEY,
    HSXMBH varchar(10)  NOT NULL UNIQUE,
    HSXMMC varchar(40)  NOT NULL,
    JB0000 char(1)      NOT NULL CHECK (JB0000 IN ('1', '2')),
    SJHSID integer      REFERENCES bm_yyhsxm (HSXMID),
    XSXLH0 varchar(2)   UNIQUE CHECK (XSXLH0 ~ '^[0-9][0-9]$' AND XSXLH0 BETWEEN '01' AND '98'),
    FLAG00 char(1)      DEFAULT '1',
    CHECK ((JB0000 = '1') = (SJHSID IS NULL))
);

CREATE VIEW VW_BM_YJHSXM AS
SELECT HSXMID AS YJHSID, HSXMBH AS YJHSBH, HSXMMC, XSXLH0, FLAG00
  FROM bm_yyhsxm WHERE JB0000 = '1';

CREATE VIEW VW_BM_EJHSXM AS
SELECT e.HSXMID AS EJHSID, e.HSXMBH AS EJHSBH, e.HSXMMC, e.XSXLH0, e.FLAG00,
       y.HSXMID AS YJHSID, y.HSXMBH AS YJHSBH
  FROM bm_yyhsxm e JOIN bm_yyhsxm y ON y.HSXMID = e.SJHSID
 WHERE e.JB0000 = '2';

-- Where a charge item's and a drug's income is booked: the second-level accounting item and
-- the invoice items of the outpatient and the inpatient invoice.
ALTER TABLE BM_YYSFXM ADD COLUMN HSXMID integer, ADD COLUMN MZFPID integer, ADD COLUMN ZYFPID integer;
ALTER TABLE BM_YD0000 ADD COLUMN HSXMID integer, ADD COLUMN MZFPID integer, ADD COLUMN ZYFPID integer;

-- Insurance classes ("投保类别"); each registration and admission carries the patient's class.
CREATE TABLE ic_ybbrlb (
    YBLB00 varchar(4)   NOT NULL PRIMARY KEY,
    YBMC00 varchar(40)  NOT NULL UNIQUE,
    FBBH00 varchar(4)               -- fee category the class bills under
);
ALTER TABLE SF_BRXXB0 ADD COLUMN YBLB00 varchar(4);
ALTER TABLE ZY_BRXXB0 ADD COLUMN YBLB00 varchar(4);

-- Settlement of a voucher: the settlement number, 0 while unsettled. Inpatient vouchers also
-- keep the time of charging, as outpatient vouchers do.
ALTER TABLE SF_BRFY00 ADD COLUMN JSID00 bigint NOT NULL DEFAULT 0;
ALTER TABLE ZY_BRFY00 ADD COLUMN JSID00 bigint NOT NULL DEFAULT 0, ADD COLUMN CZSJ00 varchar(8);

-- Doctors' work groups are BM_TYZD00 rows of the dictionary "院内工作分组" (BM_YGBM00.YNGZFZ
-- holds the group's BH0000).
CREATE VIEW VW_HT_YNGZFZ AS
SELECT BH0000, MC0000, BZ0000, XSXH00
  FROM BM_TYZD00 WHERE ZDMC00 = '院内工作分组' AND YXBZ00 = '1';

-- Treatment items of the medical-technology departments and their ledger of requests and
-- executions: SL0000 requested, ZXSL00 executed, ZJE000 the amount (a cancelled request keeps
-- its row with count 0).
CREATE TABLE bm_zlzd00 (
    ZLXMID integer      NOT NULL PRIMARY KEY,
    ZLXMJC varchar(60)  NOT NULL,
    DW0000 varchar(10),
    DJ0000 numeric(12,2),
    SFXMID integer,                 -- the charge item billed for it
    ZXKS00 integer,                 -- executing department
    PYSM00 varchar(30)  CHECK (PYSM00 = lower(PYSM00)),
    WBSM00 varchar(30)  CHECK (WBSM00 = lower(WBSM00)),
    FLAG00 char(1)      DEFAULT '1'
);

CREATE TABLE yj_yw0000 (
    YWID00 bigint       NOT NULL PRIMARY KEY,
    MZZYBZ char(1)      NOT NULL,   -- '0' outpatient, '1' inpatient
    ZYGHID bigint,                  -- the registration or admission
    BRXM00 varchar(40),
    ZLXMID integer      NOT NULL,
    ZLXMJC varchar(60),
    SL0000 numeric(10,2),
    ZXSL00 numeric(10,2),
    ZJE000 numeric(12,2),
    KDRQ00 varchar(8),
    KDKS00 integer,
    KDYS00 integer,
    KDYSXM varchar(20),
    ZXKS00 integer,
    ZXR000 integer,
    ZXRXM0 varchar(20),
    ZXRQ00 varchar(8)
);
CREATE INDEX yj_yw0000_ZLXMID ON yj_yw0000 (ZLXMID, ZXRQ00);

-- The pickers of the charge-item summary.
CREATE VIEW vw_yz_yysfxm AS
SELECT XMMC00, SFXMID, PYSM00, WBSM00, DW0000, SFJE00 FROM BM_YYSFXM WHERE FLAG00 = '1';
CREATE VIEW vw_bm_zlzd00 AS
SELECT ZLXMJC, ZLXMID, PYSM00, WBSM00, DW0000, DJ0000 FROM bm_zlzd00 WHERE FLAG00 = '1';

-- Results of the statistics procedures by result number (ID0000). What a column holds depends
-- on the procedure: BMBH00 a department, ward or doctor, YPHJ00 the row kind or ward, XMHJ00 the
-- total, SFXMnn the amount of item nn, BZSM01/BZSM02 counts beside the amounts.
CREATE SEQUENCE SQ_BM_YYSFTJ_ID0000;
CREATE TABLE BM_YYSFTJ (
    ID0000 bigint       NOT NULL,
    BMBH00 integer,
    BMMC00 varchar(60),
    YPHJ00 numeric(16,2),
    XMHJ00 numeric(16,2)
);
DO $$
BEGIN
    FOR k IN 1 .. 166 LOOP
        EXECUTE format('ALTER TABLE BM_YYSFTJ ADD COLUMN SFXM%s numeric(16,2)', CASE WHEN k < 10 THEN '0' || k ELSE k::text END);
    END LOOP;
END $$;
ALTER TABLE BM_YYSFTJ ADD COLUMN BZSM01 numeric(16,2), ADD COLUMN BZSM02 numeric(16,2), ADD COLUMN SJYSXM varchar(20);
CREATE INDEX BM_YYSFTJ_ID0000 ON BM_YYSFTJ (ID0000);

-- Column map of the workload statistics: column GHKSBH (the two digits as a number, as text)
-- of result ID0000 counts the item with code GHKSMC.
CREATE TABLE BM_GHKSTJ_KSDY00 (
    ID0000 bigint       NOT NULL,
    GHKSBH varchar(10)  NOT NULL,
    GHKSMC varchar(60),
    PRIMARY KEY (ID0000, GHKSBH)
);

-- Doctor-group selections of the workload statistics: the checked groups' BH0000, joined by ",".
CREATE SEQUENCE SQ_ZH_YSZTJB_TJID00;
CREATE TABLE ZH_YSZTJB (
    TJID00 bigint       NOT NULL PRIMARY KEY,
    YSZBH0 varchar(4000)
);
