-- Materials: the general-supplies store (its goods, receipts and issues, the request approvals,
-- its suppliers) and the drug store's ledger, where every booking in or out of a drug store is
-- one row; medical materials are drug class 3 in it. The charge items of materials billed to
-- patients carry a standard purchase amount and a mark.
-- Dates are "YYYYMMDD" texts and times "HH24:MI:SS" texts, as the store programs keep them.

-- General-supplies goods.
CREATE TABLE BM_WZDM00 (
    WZDMID integer      NOT NULL PRIMARY KEY,
    WZDMBM varchar(20)  NOT NULL,
    WZMC00 varchar(60)  NOT NULL,
    GG0000 varchar(40),           -- specification
    WZXH00 varchar(40),           -- model
    WZDW00 varchar(10),           -- unit
    WZEJFL varchar(20),           -- second-level category
    PYSM00 varchar(30)  CHECK (PYSM00 = lower(PYSM00)),
    WBSM00 varchar(30)  CHECK (WBSM00 = lower(WBSM00))
);

-- Suppliers of the general-supplies store. Their numbers lie above every department number, so
-- one number names a supplier or a department (VW_WZ_CJBM00).
CREATE TABLE WZ_GHDW00 (
    GHDWID integer      NOT NULL PRIMARY KEY CHECK (GHDWID >= 90000),
    GHDWMC varchar(60)  NOT NULL,
    PYSM00 varchar(30)  CHECK (PYSM00 = lower(PYSM00)),
    WBSM00 varchar(30)  CHECK (WBSM00 = lower(WBSM00))
);

-- Receipts (RCKLB0 '1') and issues (RCKLB0 '2') of the general-supplies store. RCKLX0 the
-- movement type (RCKBMC its name; '35' a transfer in, '27' and '36' returns of issues);
-- ZTBZ00 '1' entered, '2' confirmed, '3' audited, '4' void, '5' corrected. FHBMBH/FHBMMC the
-- sender (the supplier of a receipt), SHBMBH/SHBMMC the receiver (the department of an issue).
CREATE TABLE WZ_RCK000 (
    RCKID0 bigint       NOT NULL PRIMARY KEY,
    RCKDH0 varchar(20)  NOT NULL,
    RCKLB0 char(1)      NOT NULL,
    RCKLX0 varchar(4)   NOT NULL,
    RCKBMC varchar(20),
    ZTBZ00 char(1)      NOT NULL,
    QRRQ00 varchar(8),            -- confirmed on
    FHBMBH integer,
    FHBMMC varchar(60),
    SHBMBH integer,
    SHBMMC varchar(60),
    CGYGXM varchar(20),           -- who took the goods
    RKYGXM varchar(20),           -- operator
    SHYGXM varchar(20),           -- auditor
    QRYGXM varchar(20)            -- confirmer
);
CREATE INDEX WZ_RCK000_QRRQ00 ON WZ_RCK000 (RCKLB0, QRRQ00);

-- Their lines. BZSL00 the quantity in packing units (BZDW00), CRKSL0 in the goods' unit.
CREATE TABLE WZ_RCKMX0 (
    RCKID0 bigint       NOT NULL,
    RCKMXH integer      NOT NULL,
    WZDMID integer      NOT NULL,
    WZMC00 varchar(60),
    GGXH00 varchar(80),
    GG0000 varchar(40),
    WZXH00 varchar(40),
    WZEJFL varchar(20),
    WZSXMC varchar(20),
    BZDW00 varchar(10),
    WZDW00 varchar(10),
    BZSL00 numeric(12,2),
    CRKSL0 numeric(12,2),
    CGJBZ0 numeric(12,4),         -- purchase price per packing unit
    CGJ000 numeric(12,4),
    CKPFJ0 numeric(12,4),         -- issue price
    ZJE000 numeric(14,2),
    LSJ000 numeric(12,4),
    LSJE00 numeric(14,2),
    WZJCL0 numeric(8,4),          -- mark-up rate
    JCS000 numeric(12,2),         -- stock after the booking
    PH0000 varchar(30),
    YXQ000 varchar(8),
    SXRQ00 varchar(8),
    MJRQ00 varchar(8),
    CJMC00 varchar(60),
    FPH000 varchar(30),
    FPDWQK char(1),
    FPRQ00 varchar(8),
    QGKSMC varchar(40),
    BZ0000 varchar(100),
    CXBZ00 char(1),
    XZZD01 varchar(40),
    XZZD02 varchar(40),
    XZZD03 varchar(40),
    XZZD04 varchar(40),
    TXM000 varchar(40),
    MJPH00 varchar(30),
    PZWH00 varchar(40),
    ZBXH00 varchar(20),
    ZBDW00 varchar(60),
    ZBDJ00 numeric(12,4),
    PRIMARY KEY (RCKID0, RCKMXH)
);

-- The approval of a department's request behind an issue: one row per issue.
CREATE TABLE WZ_QLD000 (
    QLDID0 bigint       NOT NULL PRIMARY KEY,
    RCKID0 bigint       NOT NULL UNIQUE,
    QRRXM0 varchar(20)
);

-- The drug stores' ledger: one row per booking, JZXZ00 'R' in (SLSL00, SLDJ00, SLJE00) or 'C'
-- out (FCSL00, FCDJ00, FCJE00), in the ledger's own sequence MXZLSH. YKBMBH the store,
-- CRBMBH/CRBMMC the counterpart (a supplier or a returning department in, the receiving
-- department out), RCLXBH/RCLXMC the movement type, DJH000 the voucher and LSDJH0 its
-- printed number. GJDJ00 the purchase price, PFDJ00 the wholesale price, retail prices in
-- SLDJ00 and FCDJ00. LBBH00 the drug class (BM_YPLB00; '3' medical materials).
CREATE TABLE YK_YPMXZ0 (
    MXZLSH bigint       NOT NULL PRIMARY KEY,
    YKBMBH integer      NOT NULL,
    JZXZ00 char(1)      NOT NULL CHECK (JZXZ00 IN ('R', 'C')),
    RCLXBH varchar(4),
    RCLXMC varchar(20),
    DJH000 bigint       NOT NULL,
    LSDJH0 varchar(20),
    CRBMBH integer,
    CRBMMC varchar(60),
    YPNM00 integer      NOT NULL,
    YPBM00 varchar(20),
    YPMC00 varchar(60),
    YPGG00 varchar(40),
    JZDW00 varchar(10),
    ZHL000 numeric(10,2),         -- units per packing
    LBBH00 char(1)      NOT NULL,
    JXMC00 varchar(30),
    YLMC00 varchar(40),
    PYSM00 varchar(30),
    SCCJZW varchar(60),
    SCPH00 varchar(30),
    YPSXRQ varchar(8),
    PZWH00 varchar(40),
    YPMLBZ varchar(40),
    FPH000 varchar(30),
    ZY0000 varchar(100),
    JZRQ00 varchar(8)   NOT NULL,
    JZSJ00 varchar(8)   NOT NULL,
    SHRQ00 varchar(8),
    SFSH00 char(1),
    GJDJ00 numeric(12,4),
    PFDJ00 numeric(12,4),
    GJJE00 numeric(14,2),
    SLSL00 numeric(12,2),
    SLDJ00 numeric(12,4),
    SLJE00 numeric(14,2),
    FCSL00 numeric(12,2),
    FCDJ00 numeric(12,4),
    FCJE00 numeric(14,2)
);
CREATE INDEX YK_YPMXZ0_JZRQ00 ON YK_YPMXZ0 (JZXZ00, JZRQ00, LBBH00);
CREATE INDEX YK_YPMXZ0_CRBMBH ON YK_YPMXZ0 (CRBMBH, JZRQ00);

-- Charge items billed as materials: BMGZID '1' marks them, BZJE00 the standard purchase amount
-- per unit.
ALTER TABLE BM_YYSFXM
    ADD COLUMN IF NOT EXISTS BMGZID char(1),
    ADD COLUMN IF NOT EXISTS BZJE00 numeric(12,4);

-- The day and time a fee line was carried out (materials: used on the patient).
ALTER TABLE SF_FYMX00
    ADD COLUMN IF NOT EXISTS ZXRQ00 varchar(8),
    ADD COLUMN IF NOT EXISTS ZXSJ00 varchar(8);
ALTER TABLE ZY_FYMX00
    ADD COLUMN IF NOT EXISTS ZXRQ00 varchar(8),
    ADD COLUMN IF NOT EXISTS ZXSJ00 varchar(8);
CREATE INDEX IF NOT EXISTS SF_FYMX00_ZXRQ00 ON SF_FYMX00 (ZXRQ00) WHERE ZXRQ00 IS NOT NULL;
CREATE INDEX IF NOT EXISTS ZY_FYMX00_ZXRQ00 ON ZY_FYMX00 (ZXRQ00) WHERE ZXRQ00 IS NOT NULL;
