-- The bed report of the director's daily report: what the beds and admissions carry beyond the
-- business tables, and the result rows of the bed statistics.

-- A day-care bed (日间床位) takes patients who come and leave within the day; the bed report
-- counts them apart.
ALTER TABLE BM_CWBM00 ADD COLUMN RJBZ00 char(1) DEFAULT '0';

-- The clerk who admitted the patient (the bed list's "操作员").
ALTER TABLE ZY_BRXXB0 ADD COLUMN RYCZY0 integer;

-- Result rows of the bed statistics (SP_ZY_CWRBB0), one per ward or department under a result
-- number. The figures are texts, as the hospital's procedure writes them, and the readers
-- convert them:
--   GHKS01 open beds, GHKS02 beds in place, GHKS03 occupied beds (over a range the occupied
--   bed-days), GHKS04 patients in the ward at the end of the last day, GHKS05 second beds held
--   by patients, GHKS09 day-care beds, GHKS10 beds of the establishment (the quota);
--   GHKS07 '1' a row left out of the whole hospital's sums; GHKS08 '2' a stopped department;
--   GHKS11 the campus the run was asked for ('0' all).
-- GHRQ00 is the ward's or department's name (the column's name is older than its use here),
-- BMBH00 its number. A run's rows live only until the caller's rollback.
CREATE SEQUENCE SQ_BM_GHKSTJ_ID0000;
CREATE TABLE BM_GHKSTJ (
    ID0000 bigint       NOT NULL,
    BMBH00 integer,
    GHRQ00 varchar(60),
    GHKS01 varchar(20),
    GHKS02 varchar(20),
    GHKS03 varchar(20),
    GHKS04 varchar(20),
    GHKS05 varchar(20),
    GHKS06 varchar(20),
    GHKS07 varchar(20),
    GHKS08 varchar(20),
    GHKS09 varchar(20),
    GHKS10 varchar(20),
    GHKS11 varchar(20)
);
CREATE INDEX BM_GHKSTJ_ID0000 ON BM_GHKSTJ (ID0000);
