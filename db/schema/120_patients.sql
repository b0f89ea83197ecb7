-- Patient data of the patient hub: the patient master's identity and contact columns, the
-- admission's further columns, ward diagnoses, outpatient visit diagnoses and onset dates,
-- drug orders (long-term and short-term), medical-technology orders and the registration fee
-- of a registration category. The fee categories (BM_BRFBB0) are the finance schema's.
-- Dates are "YYYYMMDD" texts and times "HH24:MI:SS" texts, as the clinical programs store them.

-- The patient master's identity and contacts. CYQKJE is what the patient still owes.
ALTER TABLE BM_BRXXB0
    ADD COLUMN IF NOT EXISTS BRMZ00 varchar(20),        -- nation
    ADD COLUMN IF NOT EXISTS BRHYZK varchar(10),        -- marital status
    ADD COLUMN IF NOT EXISTS BRDH00 varchar(30),        -- phone
    ADD COLUMN IF NOT EXISTS TYDWMC varchar(60),        -- work unit
    ADD COLUMN IF NOT EXISTS BRJTDZ varchar(100),       -- home address
    ADD COLUMN IF NOT EXISTS BRLXXM varchar(40),        -- contact person
    ADD COLUMN IF NOT EXISTS BRLXDZ varchar(100),       -- contact's address
    ADD COLUMN IF NOT EXISTS BRLXDH varchar(30),        -- contact's phone
    ADD COLUMN IF NOT EXISTS MRN000 varchar(20),        -- case-record number
    ADD COLUMN IF NOT EXISTS BRZJLX varchar(20),        -- identity document kind
    ADD COLUMN IF NOT EXISTS BRZJBH varchar(30),        -- identity document number
    ADD COLUMN IF NOT EXISTS BRZY00 varchar(30),        -- occupation
    ADD COLUMN IF NOT EXISTS CYQKJE numeric(12,2) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS SHR000 varchar(20),        -- who checked the record
    ADD COLUMN IF NOT EXISTS SHRQ00 varchar(8);

-- The admission's further columns: the insurance number, the admitting operator and condition,
-- the discharging operator, the resident and chief doctors and the number of the stay.
ALTER TABLE ZY_BRXXB0
    ADD COLUMN IF NOT EXISTS YBZYH0 varchar(20),
    ADD COLUMN IF NOT EXISTS RYCZY0 integer,
    ADD COLUMN IF NOT EXISTS RYSQK0 varchar(10),        -- condition at admission: 一般, 急, 危
    ADD COLUMN IF NOT EXISTS RYLB00 varchar(10),        -- admission kind: 门诊, 急诊, 转院
    ADD COLUMN IF NOT EXISTS RCYFH0 varchar(10),
    ADD COLUMN IF NOT EXISTS CYCZY0 integer,
    ADD COLUMN IF NOT EXISTS ZRYS00 integer,            -- chief doctor
    ADD COLUMN IF NOT EXISTS SXYS00 integer,            -- resident doctor
    ADD COLUMN IF NOT EXISTS HLJBID integer,            -- nursing grade
    ADD COLUMN IF NOT EXISTS BRRYCS integer DEFAULT 1;  -- the patient's how-many-th admission

-- The registration fee of a category, which the registration-fee ledger books.
ALTER TABLE BM_GHLBB0 ADD COLUMN IF NOT EXISTS GHF000 numeric(10,2) DEFAULT 0;

-- Ward diagnoses of an admission. ZDLB00 '1' outpatient, '2' admission, '3' discharge
-- diagnosis; ZDXH00 the order within its kind, 1 the main diagnosis.
CREATE SEQUENCE SQ_BQ_BRZDXX_ZDID00;
CREATE TABLE BQ_BRZDXX (
    ZDID00 bigint       NOT NULL PRIMARY KEY DEFAULT nextval('SQ_BQ_BRZDXX_ZDID00'),
    ZYID00 bigint       NOT NULL,
    ZDLB00 char(1)      NOT NULL,
    ZDXH00 integer      NOT NULL,
    ICD900 varchar(20),
    ZDMC00 varchar(100),
    ZDRQ00 varchar(8),
    ZDYS00 integer
);
CREATE INDEX BQ_BRZDXX_ZYID00 ON BQ_BRZDXX (ZYID00, ZDLB00, ZDXH00);

-- Diagnoses of an outpatient visit, and the onset date the doctor noted for it.
CREATE TABLE YS_BRZDXX (
    GHID00 bigint       NOT NULL,
    ZDXH00 integer      NOT NULL,
    ICD900 varchar(20),
    ZDMC00 varchar(100),
    PRIMARY KEY (GHID00, ZDXH00)
);
CREATE TABLE YS_BRBQB0 (
    GHID00 bigint       NOT NULL PRIMARY KEY,
    FBRQ00 varchar(8),
    BQMS00 varchar(200)                    -- complaint
);

-- Drug orders of inpatients, one row per order line. CLBZ00 '0' long-term, '1' short-term;
-- YZZT00 '0' new, '1' checked, '2' drawn, '3' stopped, '4' cancelled, '5' paused, '6' queried.
CREATE TABLE BQ_YPYZ00 (
    YZID00 bigint       NOT NULL,
    YZMXID integer      NOT NULL,
    ZYID00 bigint       NOT NULL,
    CLBZ00 char(1)      NOT NULL,
    YZZT00 char(1)      NOT NULL,
    YZNR00 varchar(100),                   -- order text
    YZNR01 varchar(60),                    -- usage
    YPNM00 integer,
    YPMC00 varchar(60),
    YPGG00 varchar(40),
    LYL000 numeric(10,2),                  -- quantity drawn
    ZYFYDW varchar(10),
    PCMC00 varchar(20),                    -- frequency
    YPYFMC varchar(20),                    -- route
    YZMXSM varchar(20),                    -- group mark
    ZQS000 integer,                        -- cycle
    ZQDW00 varchar(4),
    ZQCYTS integer,                        -- herbal doses
    XMYFMC varchar(20),
    PSMC00 varchar(20),                    -- skin test
    KZYS00 integer,                        -- ordering doctor
    LRRQ00 varchar(8),
    LRSJ00 varchar(8),
    ZXRQ00 varchar(8),
    TZYS00 integer,
    TZR000 integer,
    TZRQ00 varchar(8),
    TZSJ00 varchar(8),
    PRIMARY KEY (YZID00, YZMXID)
);
CREATE INDEX BQ_YPYZ00_ZYID00 ON BQ_YPYZ00 (ZYID00, CLBZ00);

-- Medical-technology orders of inpatients (YJBZ00 '1', ZYID00 the admission) and outpatients
-- (YJBZ00 '0', ZYID00 the registration). MCSL00 0 is a withdrawn order.
CREATE TABLE BQ_YJYZ00 (
    YZID00 bigint       NOT NULL PRIMARY KEY,
    ZYID00 bigint       NOT NULL,
    YJBZ00 char(1)      NOT NULL,
    CLBZ00 char(1)      NOT NULL,
    YZZT00 char(1)      NOT NULL,
    ZLXMJC varchar(60),
    MCSL00 numeric(10,2),
    DW0000 varchar(10),
    KZYS00 integer,
    LRR000 integer,
    HDR000 integer,
    LRRQ00 varchar(8),
    LRSJ00 varchar(8),
    QYRQ00 varchar(8),
    QYSJ00 varchar(8),
    ZXKS00 integer,
    TZYS00 integer,
    TZR000 integer,
    TZRQ00 varchar(8),
    TZSJ00 varchar(8)
);
CREATE INDEX BQ_YJYZ00_ZYID00 ON BQ_YJYZ00 (ZYID00, YJBZ00);

-- Look-ups of the patient screens on the tables of the registrations and admissions: a
-- patient's admissions, a registration by its number, charges by registration number and the
-- cancellations of a day.
CREATE INDEX IF NOT EXISTS ZY_BRXXB0_BRID00 ON ZY_BRXXB0 (BRID00);
CREATE INDEX IF NOT EXISTS SF_BRXXB0_GHH000 ON SF_BRXXB0 (rtrim(GHH000));
CREATE INDEX IF NOT EXISTS SF_BRXXB0_THRQ00 ON SF_BRXXB0 (THRQ00);
CREATE INDEX IF NOT EXISTS SF_BRFY00_MZH000 ON SF_BRFY00 (rtrim(MZH000));
