-- Payments and the cashiers' hand-ins.
--
-- Payment rows (inpatient ZY_BRJFB0, outpatient SF_BRJFB0) carry
--   JFLBID the payment category: 0 cash payment (fees paid at the counter or at settlement),
--          1 and 2 deposit (预交金);
--   ZFFS00 the payment method (BM_ZFFS00): 1 cash, 2 bank card, 3 cheque, 4 transfer; the
--          inpatient deposits also know 8 (account transfer);
--   JFBZ00 the flag: '0' paid, '1' refunded (a negative amount), '2' voided;
--   JKBID0 the hand-in that took it over from the cashier, 0 until it was handed in.

-- Payment methods and their names.
CREATE TABLE BM_ZFFS00 (
    ZFFS00 char(1)      NOT NULL PRIMARY KEY,
    ZFFSMC varchar(20)  NOT NULL
);

ALTER TABLE ZY_BRJFB0 ADD COLUMN DJH000 varchar(20);   -- receipt number
ALTER TABLE ZY_BRJFB0 ALTER COLUMN JKBID0 SET DEFAULT 0;
CREATE INDEX ZY_BRJFB0_JKBID0 ON ZY_BRJFB0 (JKBID0);

-- Outpatient payments: prepaid-account deposits and refunds and payments at the counter.
CREATE TABLE SF_BRJFB0 (
    JFID00 bigint       NOT NULL PRIMARY KEY,
    BRID00 bigint,                -- patient (BM_BRXXB0)
    GHID00 bigint,                -- registration it belongs to, if any
    DJH000 varchar(20),           -- receipt number
    JFRQ00 varchar(8)   NOT NULL,
    JFSJ00 varchar(8),
    JFLBID integer      NOT NULL DEFAULT 0,
    ZFFS00 char(1)      NOT NULL DEFAULT '1',
    JFBZ00 char(1)      NOT NULL DEFAULT '0',
    JFJE00 numeric(12,2) NOT NULL,
    JFCZY0 integer,               -- cashier
    JKBID0 bigint       NOT NULL DEFAULT 0
);
CREATE INDEX SF_BRJFB0_JFRQ00 ON SF_BRJFB0 (JFRQ00);
CREATE INDEX SF_BRJFB0_BRID00 ON SF_BRJFB0 (BRID00);
CREATE INDEX SF_BRJFB0_JKBID0 ON SF_BRJFB0 (JKBID0);

-- Hand-in records: what a cashier (SFY000) paid over to the operator (CZY000) who took it,
-- one line per receipt kind used: the receipt range, the voided receipts among them, cash and
-- transfer amounts and the insurance parts (personal account, pooled fund). Inpatient and
-- outpatient hand-ins are numbered apart, so a number names one hand-in of either kind.
CREATE TABLE ZY_JKB000 (
    JKDH00 bigint       NOT NULL,
    XH0000 integer      NOT NULL DEFAULT 1,
    SFY000 integer      NOT NULL,
    CZY000 integer,
    JKRQ00 varchar(8)   NOT NULL,
    JKSJ00 varchar(8),
    PJMC00 varchar(40),
    PJQSH0 varchar(20),
    PJZZH0 varchar(20),
    PJZFH0 integer      DEFAULT 0,
    XJJE00 numeric(14,2) DEFAULT 0,
    ZZJE00 numeric(14,2) DEFAULT 0,
    GRZHZF numeric(14,2) DEFAULT 0,
    TJJJZF numeric(14,2) DEFAULT 0,
    PRIMARY KEY (JKDH00, XH0000)
);
CREATE INDEX ZY_JKB000_JKRQ00 ON ZY_JKB000 (JKRQ00);

CREATE TABLE SF_JKB000 (LIKE ZY_JKB000 INCLUDING DEFAULTS INCLUDING CONSTRAINTS);
ALTER TABLE SF_JKB000 ADD PRIMARY KEY (JKDH00, XH0000);
CREATE INDEX SF_JKB000_JKRQ00 ON SF_JKB000 (JKRQ00);

-- Income items of a hand-in (the cashier sheet's item slots): BZ0000 '1' an item of the
-- sheet, '0' a line kept for the books only.
CREATE TABLE BM_JKMXB0 (
    JKDH00 bigint       NOT NULL,
    XH0000 integer      NOT NULL,
    BZ0000 char(1)      NOT NULL DEFAULT '1',
    XMMC00 varchar(40)  NOT NULL,
    XMJE00 numeric(14,2) NOT NULL DEFAULT 0,
    PRIMARY KEY (JKDH00, XH0000)
);
