-- Day stores of the charge-item analysis and the drug consumption rankings: a range of closed
-- days sums a few rows per day and item (or drug) instead of every fee or prescription line
-- again. A day is stored when a run first asks for it (ZH_XMDAY_DAY / ZH_YPDAY_DAY list the
-- stored days, also those without a line); triggers forget every stored day that a change of the
-- lines, their vouchers or prescriptions or their patients' fee categories can reach
-- (063_finance.sql, 092_drug_rankings.sql). Days after the last closed one are never stored.

-- Charge-item lines (XMLB00 '0') by the voucher's booking day, kind ('0' outpatient, '1'
-- inpatient), fee category as a number (null when not a number) and item.
CREATE TABLE ZH_XMDAY_DAY (
    CZRQ00 varchar(8) NOT NULL PRIMARY KEY
);
CREATE TABLE ZH_XMDAY_SUM (
    CZRQ00 varchar(8)  NOT NULL,
    MZZY00 char(1)     NOT NULL,
    FBBH00 integer,
    XMBH00 integer     NOT NULL,
    HJJE00 numeric     NOT NULL
);
CREATE INDEX ZH_XMDAY_SUM_CZRQ00 ON ZH_XMDAY_SUM (CZRQ00);

-- Drug lines given out and charged, by booking day (JZRQ00) and source ('0' outpatient
-- prescriptions, '1' inpatient prescriptions, '2' drug requests of orders), drug, doctor,
-- department, pharmacy, and the patient's fee category and insurance centre: the quantity, the
-- amount (each line's retail price times quantity rounded to cents) and the number of lines.
CREATE TABLE ZH_YPDAY_DAY (
    JZRQ00 varchar(8) NOT NULL PRIMARY KEY
);
CREATE TABLE ZH_YPDAY_SUM (
    JZRQ00 varchar(8)  NOT NULL,
    LY0000 char(1)     NOT NULL,
    YPNM00 integer,
    YSGZH0 integer,
    KSBH00 integer,
    YFBMBH integer,
    FBBH00 varchar(4),
    YBZXLB varchar(10),
    YPZSL0 numeric,
    YPJE00 numeric,
    HS0000 integer NOT NULL
);
CREATE INDEX ZH_YPDAY_SUM_JZRQ00 ON ZH_YPDAY_SUM (JZRQ00);
-- one drug's days, for the totals of a ranking row's detail
CREATE INDEX ZH_YPDAY_SUM_YPNM00 ON ZH_YPDAY_SUM (YPNM00, JZRQ00);
-- The same rolled up for the usual runs: without the patient's fee category and insurance
-- centre (a run that filters neither), and by drug alone (a run by drug that filters no doctor,
-- department, pharmacy or hospital either). Written and forgotten with ZH_YPDAY_SUM.
CREATE TABLE ZH_YPDAY_DOC (
    JZRQ00 varchar(8)  NOT NULL,
    LY0000 char(1)     NOT NULL,
    YPNM00 integer,
    YSGZH0 integer,
    KSBH00 integer,
    YFBMBH integer,
    YPZSL0 numeric,
    YPJE00 numeric,
    HS0000 integer NOT NULL
);
CREATE INDEX ZH_YPDAY_DOC_JZRQ00 ON ZH_YPDAY_DOC (JZRQ00);
CREATE INDEX ZH_YPDAY_DOC_YPNM00 ON ZH_YPDAY_DOC (YPNM00, JZRQ00);
CREATE TABLE ZH_YPDAY_DRUG (
    JZRQ00 varchar(8)  NOT NULL,
    LY0000 char(1)     NOT NULL,
    YPNM00 integer,
    YPZSL0 numeric,
    YPJE00 numeric,
    HS0000 integer NOT NULL
);
CREATE INDEX ZH_YPDAY_DRUG_JZRQ00 ON ZH_YPDAY_DRUG (JZRQ00);
CREATE INDEX ZH_YPDAY_DRUG_YPNM00 ON ZH_YPDAY_DRUG (YPNM00, JZRQ00);
