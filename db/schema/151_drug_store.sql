-- Drug-store and pharmacy stock reports: the movement types of the drug stores (BM_YKRKLX in,
-- BM_YKCKLX out) and of the pharmacies (BM_YFRKLX, BM_YFCKLX), the pharmacies' ledger, and the
-- parameter rows through which the stock views learn a report's range (XT_GYBBCS, one row per
-- report and database session, keyed by the report's code followed by the session tag).
-- Dates are "YYYYMMDD" texts and times "HH24:MI:SS" texts, as the store programs keep them.

CREATE TABLE BM_YKRKLX (
    RKLXBH char(2)      NOT NULL PRIMARY KEY,
    RKLXMC varchar(10)  NOT NULL
);
CREATE TABLE BM_YKCKLX (
    CKLXBH char(2)      NOT NULL PRIMARY KEY,
    CKLXMC varchar(10)  NOT NULL
);
CREATE TABLE BM_YFRKLX (
    RKLXBH char(2)      NOT NULL PRIMARY KEY,
    RKLXMC varchar(10)  NOT NULL
);
CREATE TABLE BM_YFCKLX (
    CKLXBH char(2)      NOT NULL PRIMARY KEY,
    CKLXMC varchar(10)  NOT NULL
);

-- The pharmacies' ledger has the drug stores' shape; YFBMBH is the pharmacy.
CREATE TABLE YF_YPMXZ0 (LIKE YK_YPMXZ0 INCLUDING DEFAULTS INCLUDING CONSTRAINTS);
ALTER TABLE YF_YPMXZ0 RENAME COLUMN YKBMBH TO YFBMBH;
ALTER TABLE YF_YPMXZ0 ADD PRIMARY KEY (MXZLSH);

-- The stock views read a store's bookings before and within a range.
CREATE INDEX YK_YPMXZ0_YKBMBH ON YK_YPMXZ0 (YKBMBH, JZRQ00);
CREATE INDEX YF_YPMXZ0_YFBMBH ON YF_YPMXZ0 (YFBMBH, JZRQ00);

CREATE TABLE XT_GYBBCS (
    BBDH00 varchar(40)  NOT NULL PRIMARY KEY,
    KSRQ00 varchar(8),
    KSSJ00 varchar(8),
    JSRQ00 varchar(8),
    JSSJ00 varchar(8)
);
