-- The inpatient report of the director's daily report: the moves of inpatients between wards
-- and departments. ZY_BRXXB0 keeps only the admitting and the current ward and department and
-- the date of a transfer; a report of a past day needs where each patient lay on that day, and
-- how many came into and left each ward.

-- One row per transfer: the patient left ward ZCBQ00 (department ZCKS00) for ward ZRBQ00
-- (department ZRKS00) on ZKRQ00. From that day on he counts in the new ward; a transfer within
-- a ward changes only the department.
CREATE SEQUENCE SQ_ZY_ZKJL00_ZKID00;
CREATE TABLE ZY_ZKJL00 (
    ZKID00 bigint       NOT NULL PRIMARY KEY DEFAULT nextval('SQ_ZY_ZKJL00_ZKID00'),
    ZYID00 bigint       NOT NULL,
    ZKRQ00 varchar(8)   NOT NULL,
    ZKSJ00 varchar(8),
    ZCBQ00 integer,
    ZCKS00 integer,
    ZRBQ00 integer,
    ZRKS00 integer,
    CZY000 integer                -- who registered it
);
CREATE INDEX ZY_ZKJL00_ZYID00 ON ZY_ZKJL00 (ZYID00, ZKRQ00);
CREATE INDEX ZY_ZKJL00_ZKRQ00 ON ZY_ZKJL00 (ZKRQ00);
