-- Finance: fee categories, the offset marks of the charge lines, receipt types and the receipt
-- details of the payments, receipt books issued to cashiers and the receipts used from them.

-- Fee categories of patients (FBBH00 as on registrations and admissions: '01' self-paying …).
CREATE TABLE IF NOT EXISTS BM_BRFBB0 (
    FBBH00 varchar(4)   NOT NULL PRIMARY KEY,
    FBMC00 varchar(40)  NOT NULL
);
ALTER TABLE BM_BRFBB0
    ADD COLUMN IF NOT EXISTS PY0000 varchar(20),
    ADD COLUMN IF NOT EXISTS WB0000 varchar(20),
    ADD COLUMN IF NOT EXISTS SFYX00 char(1) DEFAULT 'Y';

-- Offsets of charge lines. A line that takes back (part of) an earlier voucher has a negative
-- amount and names that voucher in CXDJH0, with the approver and the reason. CXBZ00: 'Z' may
-- be offset, '+' offset, '%' partly offset, '-' a correction, '*' a refund.
ALTER TABLE SF_FYMX00
    ADD COLUMN IF NOT EXISTS CXBZ00 char(1),
    ADD COLUMN IF NOT EXISTS CXDJH0 bigint,
    ADD COLUMN IF NOT EXISTS CXPJR0 varchar(20),
    ADD COLUMN IF NOT EXISTS CXYY00 varchar(100);
ALTER TABLE ZY_FYMX00
    ADD COLUMN IF NOT EXISTS CXBZ00 char(1),
    ADD COLUMN IF NOT EXISTS CXDJH0 bigint,
    ADD COLUMN IF NOT EXISTS CXPJR0 varchar(20),
    ADD COLUMN IF NOT EXISTS CXYY00 varchar(100);
-- The offset list reads the negative lines of a date range: few among many.
CREATE INDEX IF NOT EXISTS SF_FYMX00_CX ON SF_FYMX00 (CZRQ00) WHERE HJJE00 < 0;
CREATE INDEX IF NOT EXISTS ZY_FYMX00_CX ON ZY_FYMX00 (CZRQ00) WHERE HJJE00 < 0;

-- Receipt types. SFYX00 'Y' a type in use. A code may have sub-types that begin with it.
CREATE TABLE IF NOT EXISTS BM_PJLXB0 (
    PLBH00 varchar(10)  NOT NULL PRIMARY KEY,
    PLMC00 varchar(40)  NOT NULL,
    SFYX00 char(1)      DEFAULT 'Y'
);

-- The receipt of a payment: its type, and the cheque's number, account, bank and contact.
ALTER TABLE ZY_BRJFB0
    ADD COLUMN IF NOT EXISTS PLBH00 varchar(10),
    ADD COLUMN IF NOT EXISTS ZPH000 varchar(30),
    ADD COLUMN IF NOT EXISTS ZPZH00 varchar(40),
    ADD COLUMN IF NOT EXISTS ZPKHYH varchar(60),
    ADD COLUMN IF NOT EXISTS ZPLXR0 varchar(20);
DO $$
BEGIN
    -- The outpatient payments live beside the inpatient ones where the hospital keeps them.
    IF to_regclass('sf_brjfb0') IS NOT NULL THEN
        ALTER TABLE SF_BRJFB0
            ADD COLUMN IF NOT EXISTS PLBH00 varchar(10),
            ADD COLUMN IF NOT EXISTS ZPH000 varchar(30),
            ADD COLUMN IF NOT EXISTS ZPZH00 varchar(40),
            ADD COLUMN IF NOT EXISTS ZPKHYH varchar(60),
            ADD COLUMN IF NOT EXISTS ZPLXR0 varchar(20);
    END IF;
END $$;

-- Receipt books issued to a cashier (PJSYR0) by a keeper (CZY000): the type, the prefix, the
-- first and last serial number, the date issued and the date it was stopped (NULL while in
-- use), and the number in use now.
CREATE TABLE BM_PJLYQK (
    PJLYID bigint       NOT NULL PRIMARY KEY,
    PJLXBM varchar(10)  NOT NULL,
    PJQZMC varchar(10),
    PJQSH0 bigint       NOT NULL,
    PJZZH0 bigint       NOT NULL,
    PJFFRQ varchar(8)   NOT NULL,
    PJTZRQ varchar(8),
    PJSYR0 integer      NOT NULL,
    CZY000 integer,
    PJDQH0 bigint,
    CHECK (PJQSH0 <= PJZZH0)
);
CREATE INDEX BM_PJLYQK_PJSYR0 ON BM_PJLYQK (PJSYR0);

-- Receipts used, inpatient (zy_pjsyqk) and outpatient (sf_pjsyqk): the type's name, the serial
-- number, the cashier (number and name), when it was printed, the patient, the cash and
-- transfer amounts and the hand-in that took it (NULL before).
CREATE TABLE zy_pjsyqk (
    PLMC00 varchar(40)  NOT NULL,
    PJXH00 bigint       NOT NULL,
    CZY000 integer      NOT NULL,
    CZYXM0 varchar(20),
    DYRQ00 varchar(8),
    DYSJ00 varchar(8),
    XM0000 varchar(40),
    XB0000 varchar(4),
    XJJE00 numeric(12,2),
    ZZJE00 numeric(12,2),
    JKDID0 bigint,
    PRIMARY KEY (PLMC00, PJXH00)
);
CREATE INDEX zy_pjsyqk_CZY000 ON zy_pjsyqk (CZY000, PJXH00);
CREATE TABLE sf_pjsyqk (LIKE zy_pjsyqk INCLUDING DEFAULTS INCLUDING CONSTRAINTS);
ALTER TABLE sf_pjsyqk ADD PRIMARY KEY (PLMC00, PJXH00);
CREATE INDEX sf_pjsyqk_CZY000 ON sf_pjsyqk (CZY000, PJXH00);
