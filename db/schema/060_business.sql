-- Business rows of the hospital's other programs that the statistics read: outpatient
-- registrations, fee vouchers and fee lines, prescriptions, inpatients and their payments,
-- beds, outpatient deposits and operations. Dates are "YYYYMMDD" texts and times "HH24:MI:SS"
-- texts, as those programs store them; the statistics select by the date columns, so each
-- has an index.

-- Charge-item class, for the statistics that split income by kind: 'GH' registration,
-- 'CW' bed, 'HL' nursing, 'ZL' treatment, 'HY' laboratory, 'JC' examination, 'SS' operation,
-- 'GZ' high-value and 'DZ' low-value consumables, 'QT' other.
ALTER TABLE BM_YYSFXM ADD COLUMN XMFL00 varchar(2);

-- Registration categories. SFYX00 'Y' is a category in use; registrations of other
-- categories count under "其它" in the outpatient statistics.
CREATE TABLE BM_GHLBB0 (
    LBBH00 integer      NOT NULL PRIMARY KEY,
    LBMC00 varchar(20)  NOT NULL,
    SFYX00 char(1),
    JZBZ00 char(1)      DEFAULT 'N'   -- 'Y' emergency category
);

-- Outpatient registrations. FBBH00 is the fee category: '01' self-paying, '02' employees'
-- insurance, '03' residents' insurance, '05' senior-cadre care (left out of the "扣除高干"
-- figures). THBZ00 '1' marks a cancelled registration, which no statistics counts.
CREATE TABLE SF_BRXXB0 (
    GHID00 bigint       NOT NULL PRIMARY KEY,
    GHH000 varchar(20),           -- registration number
    BRID00 bigint,
    BRBLH0 varchar(20),
    XM0000 varchar(40),
    XB0000 varchar(4),
    CSRQ00 varchar(8),
    FBBH00 varchar(4),
    GHLB00 integer,               -- category (BM_GHLBB0)
    SFCZ00 char(1),               -- '0' first visit, '1' return visit
    GHRQ00 varchar(8)   NOT NULL,
    GHSJ00 varchar(8),
    GHY000 integer,               -- registering cashier
    GHKS00 integer      NOT NULL, -- clinic
    JZRQ00 varchar(8),
    JZSJ00 varchar(8),
    JZKS00 integer,
    JZYS00 integer,               -- doctor who saw the patient
    THBZ00 char(1)      DEFAULT '0',
    THRQ00 varchar(8),
    THSJ00 varchar(8),
    YBZXLB varchar(10)            -- insurance centre, empty for self-paying patients
);
CREATE INDEX SF_BRXXB0_GHRQ00 ON SF_BRXXB0 (GHRQ00);
CREATE INDEX SF_BRXXB0_BRID00 ON SF_BRXXB0 (BRID00);

-- Outpatient fee vouchers (one per charge at the cashier) and their lines. XMLB00 tells the
-- line's kind: '1' a drug (XMBH00 is BM_YD0000.YPNM00), '0' a charge item (XMBH00 is
-- BM_YYSFXM.SFXMID). The insurance fund's part is TCJJZF, the personal account's GRZHZF.
CREATE TABLE SF_BRFY00 (
    DJH000 bigint       NOT NULL PRIMARY KEY,
    MZID00 bigint,                -- registration (SF_BRXXB0.GHID00)
    MZH000 varchar(20),
    BRID00 bigint,
    XM0000 varchar(40),
    FBBH00 varchar(4),
    CZRQ00 varchar(8)   NOT NULL,
    CZSJ00 varchar(8),
    SFY000 integer,               -- cashier
    HJJE00 numeric(12,2) NOT NULL,
    ZFJE00 numeric(12,2),         -- paid by the patient
    TCJJZF numeric(12,2),
    GRZHZF numeric(12,2)
);
CREATE INDEX SF_BRFY00_CZRQ00 ON SF_BRFY00 (CZRQ00);
CREATE INDEX SF_BRFY00_MZID00 ON SF_BRFY00 (MZID00);

CREATE TABLE SF_FYMX00 (
    DJH000 bigint       NOT NULL,
    XMXH00 integer      NOT NULL,
    XMLB00 char(1)      NOT NULL,
    XMBH00 integer      NOT NULL,
    XMMC00 varchar(60),
    XMGG00 varchar(40),
    XMDW00 varchar(10),
    XMDJ00 numeric(12,4),
    XMSL00 numeric(10,2),
    HJJE00 numeric(12,2) NOT NULL,
    ZFJE00 numeric(12,2),
    CZRQ00 varchar(8)   NOT NULL,
    KDKS00 integer,               -- ordering department
    KDYS00 integer,               -- ordering doctor
    ZXKS00 integer,               -- executing department
    ZXYS00 integer,
    PRIMARY KEY (DJH000, XMXH00)
);
CREATE INDEX SF_FYMX00_CZRQ00 ON SF_FYMX00 (CZRQ00);
CREATE INDEX SF_FYMX00_XMBH00 ON SF_FYMX00 (XMBH00);

-- Outpatient prescriptions and their lines. YPDLBH is the prescription's drug category:
-- '0' western, '1' patent Chinese, '2' herbal. CFZT00 '0' entered, '3' dispensed, '9' void.
CREATE TABLE YF_MZCF00 (
    CFLSH0 bigint       NOT NULL PRIMARY KEY,
    GHID00 bigint,
    BRID00 bigint,
    XM0000 varchar(40),
    GHKS00 integer,
    YSGZH0 integer,               -- prescribing doctor
    YFBMBH integer,               -- pharmacy
    YPDLBH char(1),
    CFZT00 char(1),
    SRRQ00 varchar(8)   NOT NULL, -- entry date
    SRSJ00 varchar(8),
    JZRQ00 varchar(8),            -- booking date
    FYRQ00 varchar(8),            -- dispensing date
    CFZJE0 numeric(12,2) NOT NULL,
    CFDGS0 integer                -- doses of an herbal prescription
);
CREATE INDEX YF_MZCF00_SRRQ00 ON YF_MZCF00 (SRRQ00);
CREATE INDEX YF_MZCF00_JZRQ00 ON YF_MZCF00 (JZRQ00);
CREATE INDEX YF_MZCF00_GHID00 ON YF_MZCF00 (GHID00);

CREATE TABLE YF_MZCFMX (
    CFLSH0 bigint       NOT NULL,
    CFID00 integer      NOT NULL,
    YPNM00 integer      NOT NULL,
    YPMC00 varchar(60),
    YPGG00 varchar(40),
    YPZSL0 numeric(10,2),
    CFDW00 varchar(10),
    LSDJ00 numeric(12,4),
    YPJE00 numeric(12,2),
    SFZBY0 char(1)      DEFAULT 'N',  -- 'Y' brought by the patient
    PRIMARY KEY (CFLSH0, CFID00)
);
CREATE INDEX YF_MZCFMX_YPNM00 ON YF_MZCFMX (YPNM00);

-- Beds of the wards. CWLX00 '0' a bed of the establishment, '1' an added bed; SYBZ00 'Y' a bed
-- open for use.
CREATE TABLE BM_CWBM00 (
    CWBH00 varchar(10)  NOT NULL,
    BQBH00 integer      NOT NULL,     -- ward
    KSBH00 integer,                   -- department the bed belongs to
    CWLX00 char(1)      NOT NULL,
    SYBZ00 char(1)      NOT NULL,
    CWFY00 numeric(10,2),             -- daily bed fee
    PRIMARY KEY (BQBH00, CWBH00)
);

-- Inpatients, one row per admission. BRZT00: '1' admitted, not yet received by the ward;
-- '2' in the ward; '3' discharge registered by the ward; '4' discharged and settled.
-- The statistics of a past day go by the dates: the ward's receiving (BQJSRQ), the discharge
-- registration (CYDJRQ), the settled discharge (CYRQ00), a leave (QJKSRQ to QJJSRQ) and a
-- transfer to another department (ZKRQ00).
CREATE TABLE ZY_BRXXB0 (
    ZYID00 bigint       NOT NULL PRIMARY KEY,
    BRID00 bigint,
    ZYH000 varchar(12),
    MRN000 varchar(20),
    XM0000 varchar(40),
    XB0000 varchar(4),
    CSRQ00 varchar(8),
    FBBH00 varchar(4),            -- fee category, as for registrations
    RYRQ00 varchar(8)   NOT NULL,
    RYSJ00 varchar(8),
    RYBQ00 integer,               -- admitting ward
    RZKS00 integer,               -- admitting department
    RYCWH0 varchar(10),           -- bed
    DQBQ00 integer,               -- current ward
    DQKS00 integer,               -- current department
    BRZT00 char(1)      NOT NULL,
    BQJSRQ varchar(8),
    CYDJRQ varchar(8),
    CYRQ00 varchar(8),
    CYSJ00 varchar(8),
    ZKRQ00 varchar(8),
    QJKSRQ varchar(8),
    QJJSRQ varchar(8),
    LGBZ00 char(1)      DEFAULT '0',  -- '1' observation stay
    BCBZ00 char(1)      DEFAULT '0',  -- '1' keeps a second bed (包床)
    LCLJBZ char(1)      DEFAULT '0',  -- '1' under a clinical pathway
    ZZYS00 integer,
    RYZD00 varchar(20)            -- admission diagnosis (ICD)
);
CREATE INDEX ZY_BRXXB0_RYRQ00 ON ZY_BRXXB0 (RYRQ00);
CREATE INDEX ZY_BRXXB0_CYRQ00 ON ZY_BRXXB0 (CYRQ00);
CREATE INDEX ZY_BRXXB0_ZKRQ00 ON ZY_BRXXB0 (ZKRQ00);
CREATE INDEX ZY_BRXXB0_BRZT00 ON ZY_BRXXB0 (BRZT00);
CREATE INDEX ZY_BRXXB0_BQJSRQ ON ZY_BRXXB0 (BQJSRQ);
CREATE INDEX ZY_BRXXB0_CYDJRQ ON ZY_BRXXB0 (CYDJRQ);

-- Inpatient fee vouchers (one per patient and day of charging) and their lines, as for
-- outpatients.
CREATE TABLE ZY_BRFY00 (
    DJH000 bigint       NOT NULL PRIMARY KEY,
    ZYID00 bigint       NOT NULL,
    CZRQ00 varchar(8)   NOT NULL,
    HJJE00 numeric(12,2) NOT NULL,
    ZFJE00 numeric(12,2)
);
CREATE INDEX ZY_BRFY00_CZRQ00 ON ZY_BRFY00 (CZRQ00);
CREATE INDEX ZY_BRFY00_ZYID00 ON ZY_BRFY00 (ZYID00);

CREATE TABLE ZY_FYMX00 (
    DJH000 bigint       NOT NULL,
    XMXH00 integer      NOT NULL,
    XMLB00 char(1)      NOT NULL,
    XMBH00 integer      NOT NULL,
    XMMC00 varchar(60),
    XMGG00 varchar(40),
    XMDW00 varchar(10),
    XMDJ00 numeric(12,4),
    XMSL00 numeric(10,2),
    HJJE00 numeric(12,2) NOT NULL,
    ZFJE00 numeric(12,2),
    CZRQ00 varchar(8)   NOT NULL,
    KDKS00 integer,
    KDYS00 integer,
    ZXKS00 integer,
    ZXYS00 integer,
    PRIMARY KEY (DJH000, XMXH00)
);
CREATE INDEX ZY_FYMX00_CZRQ00 ON ZY_FYMX00 (CZRQ00);
CREATE INDEX ZY_FYMX00_XMBH00 ON ZY_FYMX00 (XMBH00);

-- Inpatient payments: deposits at and after admission, and the settlement at discharge
-- (a refund as a negative amount). Categories, methods and flags: see 102_payments.sql.
CREATE TABLE ZY_BRJFB0 (
    JFID00 bigint       NOT NULL PRIMARY KEY,
    ZYID00 bigint       NOT NULL,
    JFRQ00 varchar(8)   NOT NULL,
    JFSJ00 varchar(8),
    JFLBID integer,               -- payment category
    ZFFS00 char(1),
    JFBZ00 char(1),               -- payment flag
    JFJE00 numeric(12,2) NOT NULL,
    JFCZY0 integer,               -- cashier
    JKBID0 bigint                 -- hand-in that took it
);
CREATE INDEX ZY_BRJFB0_JFRQ00 ON ZY_BRJFB0 (JFRQ00);
CREATE INDEX ZY_BRJFB0_ZYID00 ON ZY_BRJFB0 (ZYID00);

-- Outpatient deposit accounts by day. The row with BRID00 0 is the whole hospital's day:
-- BRZJ00 the deposits taken, GRZHZF and TCJJZF the parts of them paid by the personal account
-- and the insurance fund, BQJC00 the balance at the end of the day.
CREATE TABLE SF_YJJYE0 (
    CZRQ00 varchar(8)   NOT NULL,
    BRID00 bigint       NOT NULL,
    SQJC00 numeric(14,2),         -- balance at the start of the day
    BRZJ00 numeric(14,2),
    BRJS00 numeric(14,2),         -- spent from deposits
    GRZHZF numeric(14,2),
    TCJJZF numeric(14,2),
    BQJC00 numeric(14,2),
    PRIMARY KEY (CZRQ00, BRID00)
);

-- Operation orders. MZZYBZ '0' outpatient, '1' inpatient; SSQSRQ the start date of the
-- operation.
CREATE TABLE SS_YW0000 (
    SSDH00 bigint       NOT NULL PRIMARY KEY,
    MZZYBZ char(1)      NOT NULL,
    ZYID00 bigint,
    ZYGHID bigint,                -- the admission or registration it belongs to
    BRID00 bigint,
    XM0000 varchar(40),
    SSKS00 integer,               -- operating department
    SQKS00 integer,               -- requesting department
    SSQSRQ varchar(8)   NOT NULL,
    SSQSSJ varchar(8),
    SSMC00 varchar(60),
    SSJB00 varchar(4),            -- operation grade
    ZDYS00 integer,               -- surgeon
    YYBZ00 char(1)      DEFAULT 'Y'
);
CREATE INDEX SS_YW0000_SSQSRQ ON SS_YW0000 (SSQSRQ);

-- Day, week and month values of the director's indicators, by four-digit indicator number
-- (the trend chart and the new-high notices read them). Filled from the same per-day
-- calculation as the daily report, so both show the same figures.
CREATE TABLE ZH_TJZB00 (
    TJBH00 varchar(4)   NOT NULL,
    TJRQ00 varchar(8)   NOT NULL,
    TJJG00 numeric(16,2),
    PRIMARY KEY (TJBH00, TJRQ00)
);
CREATE INDEX ZH_TJZB00_TJRQ00 ON ZH_TJZB00 (TJRQ00);

CREATE TABLE ZH_ZTJZB0 (
    TJBH00 varchar(4)   NOT NULL,
    TJKSRQ varchar(8)   NOT NULL,   -- Monday
    TJJSRQ varchar(8)   NOT NULL,   -- Sunday
    TJJG00 numeric(16,2),
    PRIMARY KEY (TJBH00, TJKSRQ)
);

CREATE TABLE ZH_TJZB01 (
    TJBH00 varchar(4)   NOT NULL,
    TJYF00 varchar(6)   NOT NULL,
    TJJG00 numeric(16,2),
    TBZZ00 numeric(16,2),           -- the same month a year before
    FLAG00 char(1)      DEFAULT '0',
    PRIMARY KEY (TJBH00, TJYF00)
);

-- Names of the indicators; XGBZ00 'Y' marks those whose new highs are announced.
CREATE TABLE ZH_TJZBMC (
    TJBH00 varchar(4)   NOT NULL PRIMARY KEY,
    TJMC00 varchar(40)  NOT NULL,
    XGBZ00 char(1)      DEFAULT 'N'
);
