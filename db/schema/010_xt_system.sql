-- System tables shared by the family's programs: systems and versions, parameters,
-- modules and rights, the connection and login registers, use logs, error reports,
-- notices, grid layouts and the campuses of the hospital.
--
-- Conventions kept throughout the schema:
--  * system codes (XTDM00 and its kin) are char(2): the programs compare them both as
--    'B' and as '0 ' / '+ ', and blank-padded comparison makes the two spellings equal;
--  * hospital ids (YYID00) are char(6) texts: callers pad them to six characters and
--    filter with "id%" patterns, so they are codes, not numbers;
--  * one-character states and switches are char(1);
--  * dates and times that the programs store as texts stay texts: 'YYYYMMDD' and
--    'HH24:MI:SS' in varchar(8); columns the inserting program leaves out are filled
--    from the server clock (clock_timestamp, not the transaction start);
--  * employee, department and sequence numbers are integers (bigint for sequences).

-- Systems of the family: one row per system code.
CREATE TABLE XT_YYXT00 (
    XTDM00 char(2)     NOT NULL PRIMARY KEY,
    XTMC00 varchar(40),
    DLFS00 char(1),               -- login mode: 0 password, 1 card with PIN, 2 card alone, Z = 0
    MMXSF0 varchar(2),            -- '1' once the digest password scheme is in force
    XTBB00 varchar(20),           -- client version the system requires
    BBXH00 varchar(20),
    BMXZ00 varchar(20)            -- department kinds offered at sign-on, one character each
);

-- Database users of the schema, their stored passwords and the database version.
CREATE TABLE XT_DBMS00 (
    SJKYH0 varchar(30)  NOT NULL PRIMARY KEY,
    SJKMM0 varchar(200),          -- old profile-coded password
    SJKKL0 varchar(200),          -- password in the two-level credential format
    SYZT00 char(1),               -- '1' row in use
    DBBB00 varchar(20)            -- database version, major.minor.yymmdd
);

-- Hospital and its campuses. FLAG00 '1' is the hospital itself (its main campus),
-- '2' a branch campus; sign-on takes the first row of flag '1' (else '0') for the
-- hospital's name, and the campus summary lists the '2' rows.
CREATE TABLE XT_YYXX00 (
    YYID00 char(6)     NOT NULL PRIMARY KEY,
    YYQC00 varchar(80),           -- full name
    YYJC00 varchar(40),           -- short name
    FLAG00 char(1)
);

-- System parameters. The same name may stand in several rows (per hospital, per system
-- list); readers pick by YYID00 (null or '0' = every hospital) and SYXT00 ('999' =
-- every system, else a comma list of system codes), so there is no unique key.
CREATE TABLE XT_XTCS00 (
    NAME00 varchar(40)  NOT NULL,
    VALUE0 varchar(500),
    SYXT00 varchar(100),
    YYID00 char(6),
    BZ0000 varchar(200)
);
CREATE INDEX XT_XTCS00_NAME00 ON XT_XTCS00 (NAME00);

-- Per-user parameters: input preferences, the chosen skin.
CREATE TABLE XT_YHCS00 (
    YGBH00 integer      NOT NULL,
    NAME00 varchar(40)  NOT NULL,
    VALUE0 varchar(200),
    BZ0000 varchar(100),
    PRIMARY KEY (YGBH00, NAME00)
);

-- Modules of each system: MKNBMC is the name of the action (or menu component) that
-- the module enables, MKWBMC the name shown. Codes "<system>$<n>" stand for print
-- templates and "0@<n>" for integrated reports. BZ0000 '0' switches a module off.
CREATE TABLE XT_XTMK00 (
    XTDM00 char(2)      NOT NULL,
    MKDM00 varchar(20)  NOT NULL,
    MKNBMC varchar(40),
    MKWBMC varchar(60),
    BZ0000 char(1),
    PRIMARY KEY (XTDM00, MKDM00)
);

-- User groups. Group codes are shared by all systems; group '00' is the one that
-- restricted reviewer modules admit alone.
CREATE TABLE XT_XTZB00 (
    ZBDM00 varchar(10)  NOT NULL PRIMARY KEY,
    ZBMC00 varchar(40),
    BZ0000 varchar(100)
);

-- Members of the groups.
CREATE TABLE XT_YHZB00 (
    YGBH00 integer      NOT NULL,
    ZBDM00 varchar(10)  NOT NULL,
    PRIMARY KEY (YGBH00, ZBDM00)
);
CREATE INDEX XT_YHZB00_ZBDM00 ON XT_YHZB00 (ZBDM00);

-- Modules granted to groups, per system.
CREATE TABLE XT_ZBQX00 (
    ZBDM00 varchar(10)  NOT NULL,
    XTDM00 char(2)      NOT NULL,
    MKDM00 varchar(20)  NOT NULL,
    PRIMARY KEY (ZBDM00, XTDM00, MKDM00)
);
CREATE INDEX XT_ZBQX00_MKDM00 ON XT_ZBQX00 (XTDM00, MKDM00);

-- Departments a user may sign on for, per system, in the order PLXH00.
CREATE TABLE XT_YHBMQX (
    YGBH00 integer      NOT NULL,
    XTDM00 char(2)      NOT NULL,
    BMBH00 integer      NOT NULL,
    PLXH00 integer,
    PRIMARY KEY (YGBH00, XTDM00, BMBH00)
);

-- The groups of a user.
CREATE VIEW VW_XT_YHZB00 AS
SELECT a.YGBH00, a.ZBDM00, b.ZBMC00
  FROM XT_YHZB00 a
  LEFT JOIN XT_XTZB00 b ON b.ZBDM00 = a.ZBDM00;

-- Module rights of a user: every module granted to one of his groups. Rights come only
-- through groups, so this view, the group-right checks of the reviewer confirmation
-- and the module checks of the hubs always agree.
CREATE VIEW VW_XT_YHMKQX AS
SELECT DISTINCT u.YGBH00, q.XTDM00, q.MKDM00
  FROM XT_YHZB00 u
  JOIN XT_ZBQX00 q ON q.ZBDM00 = u.ZBDM00;

-- Department rights of a user per system.
CREATE VIEW VW_XT_YHBMQX AS
SELECT YGBH00, XTDM00, BMBH00, PLXH00
  FROM XT_YHBMQX;

-- Registered workstations (machine numbers by IP address).
CREATE TABLE XT_SQIPDZ (
    JQBH00 integer      NOT NULL PRIMARY KEY,
    IP0000 varchar(40),
    ZT0000 char(1)                -- '1' in use, '0' free
);
CREATE INDEX XT_SQIPDZ_IP0000 ON XT_SQIPDZ (IP0000);

-- Connection register: one row per registered database session.
CREATE TABLE XT_XTLJ00 (
    IP0000  varchar(40),
    XTDM00  char(2),
    PROGRAM varchar(200),
    SID000  integer,
    SERIAL  bigint,
    LJRQ00  varchar(8) DEFAULT to_char(clock_timestamp(), 'YYYYMMDD'),
    LJSJ00  varchar(8) DEFAULT to_char(clock_timestamp(), 'HH24:MI:SS'),
    BZ0000  varchar(200)          -- database user "@" login name; never a credential
);
CREATE INDEX XT_XTLJ00_SESSION ON XT_XTLJ00 (SID000, SERIAL);

-- Login log. The sign-on does not write the login date and time: the schema fills them.
CREATE SEQUENCE SQ_XT_XTRZ00_LSH000;
CREATE TABLE XT_XTRZ00 (
    LSH000 bigint       NOT NULL PRIMARY KEY DEFAULT nextval('SQ_XT_XTRZ00_LSH000'),
    YGBH00 integer,
    DLJSJ0 varchar(64),           -- workstation host name
    XTDM00 char(2),
    JCID00 varchar(20),           -- database session id, a blank when unknown
    BZ0000 varchar(100),
    DLKS00 integer,               -- department signed on for
    DLRQ00 varchar(8) DEFAULT to_char(clock_timestamp(), 'YYYYMMDD'),
    DLSJ00 varchar(8) DEFAULT to_char(clock_timestamp(), 'HH24:MI:SS'),
    TCRQ00 varchar(8),            -- sign-off
    TCSJ00 varchar(8)
);
CREATE INDEX XT_XTRZ00_YGBH00 ON XT_XTRZ00 (YGBH00, DLRQ00);

-- Form-use log: opened, closed and countersigned screens.
CREATE SEQUENCE SQ_XT_CDJCRZ_LSH000;
CREATE TABLE XT_CDJCRZ (
    LSH000 bigint       NOT NULL PRIMARY KEY DEFAULT nextval('SQ_XT_CDJCRZ_LSH000'),
    YGBH00 integer,
    DLJSJ0 varchar(64),
    XTDM00 char(2),
    JCID00 varchar(20),
    IP0000 varchar(40),
    CDMC00 varchar(120),
    DLRQ00 varchar(8),
    DLSJ00 varchar(8),
    TCRQ00 varchar(8),
    TCSJ00 varchar(8),
    SHRBH0 integer,               -- reviewer who countersigned
    SHRQ00 varchar(8),
    SHSJ00 varchar(8)
);

-- Statistics-use log. The writer leaves out the date and time: the schema fills them,
-- and the log viewer filters on them.
CREATE SEQUENCE SQ_XT_XTTJRZ_TJID00;
CREATE TABLE XT_XTTJRZ (
    TJID00 bigint       NOT NULL PRIMARY KEY DEFAULT nextval('SQ_XT_XTTJRZ_TJID00'),
    CDMC00 varchar(120),
    CZRYXX varchar(1000),         -- operator and reviewers
    TJTJ00 varchar(4000),         -- conditions
    XTDM00 char(2),
    TJYY00 varchar(2000),         -- reasons given by the reviewers
    TJRQ00 varchar(8) DEFAULT to_char(clock_timestamp(), 'YYYYMMDD'),
    TJSJ00 varchar(8) DEFAULT to_char(clock_timestamp(), 'HH24:MI:SS')
);
CREATE INDEX XT_XTTJRZ_TJRQ00 ON XT_XTTJRZ (TJRQ00);

-- Operation log of master-data changes (other programs write most of it; this one
-- records service-window state changes). CZLX00: 0 new, 1 change, 2 delete, 3 card swap.
CREATE SEQUENCE SQ_XT_XTCZRZ_ID0000;
CREATE TABLE XT_XTCZRZ (
    CZID00  bigint      NOT NULL PRIMARY KEY DEFAULT nextval('SQ_XT_XTCZRZ_ID0000'),
    CZTABLE varchar(40),
    CZLX00  integer,
    CZRQ00  varchar(8) DEFAULT to_char(clock_timestamp(), 'YYYYMMDD'),
    CZSJ00  varchar(8) DEFAULT to_char(clock_timestamp(), 'HH24:MI:SS'),
    CZRYBM  integer,              -- operator's employee number
    CZNR00  varchar(4000),
    DATAID  bigint                -- key of the changed row
);
CREATE INDEX XT_XTCZRZ_CZRQ00 ON XT_XTCZRZ (CZRQ00, CZSJ00);

-- Error reports saved from the error dialog.
CREATE SEQUENCE SQ_XT_ERROR0_E_ID00;
CREATE TABLE XT_ERROR0 (
    E_ID00 bigint       NOT NULL PRIMARY KEY DEFAULT nextval('SQ_XT_ERROR0_E_ID00'),
    E_YGBH integer,
    E_NAME varchar(40),
    E_JSJ0 varchar(64),           -- workstation host name
    E_XTDM char(2),
    E_MSG0 text,
    E_RQ00 varchar(8) DEFAULT to_char(clock_timestamp(), 'YYYYMMDD'),
    E_SJ00 varchar(8) DEFAULT to_char(clock_timestamp(), 'HH24:MI:SS')
);

-- Saved column layouts of data grids, one row per column. User 0 and department 0 hold
-- the layout for everybody.
CREATE TABLE XT_ZDYLXS (
    YGBH00  integer      NOT NULL,
    BMBH00  integer      NOT NULL,
    DLXTMC  varchar(40)  NOT NULL,   -- program title
    CTMC00  varchar(60)  NOT NULL,   -- form name
    DBGRIN  varchar(60)  NOT NULL,   -- grid name
    LS0000  integer      NOT NULL,   -- column position from 0
    SFXS00  char(1),                 -- 'Y' shown, 'N' hidden
    FLDNME  varchar(60),
    CPTNNE  varchar(200),
    WIDTH00 integer,
    BTBJYS  bigint,                  -- title colour
    WGBJYS  bigint,                  -- cell colour
    PRIMARY KEY (YGBH00, BMBH00, DLXTMC, CTMC00, DBGRIN, LS0000)
);

-- Notices and messages published by the family's programs, for every system
-- (XTDM00 '-1') or one; for listed departments and employees (comma lists, empty for
-- all). XXXZ00 '1' notice, '0' message. XXNR01 is the formatted body (rich text).
CREATE SEQUENCE SQ_XT_XTXX00_XH0000;
CREATE TABLE XT_XTXX00 (
    XH0000 bigint       NOT NULL PRIMARY KEY DEFAULT nextval('SQ_XT_XTXX00_XH0000'),
    XTDM00 char(2)      NOT NULL,
    XXXZ00 char(1)      NOT NULL,
    TITLE0 varchar(38),
    XXNR00 varchar(600),
    XXNR01 bytea,
    FOOTER varchar(65),
    CZYKS0 integer,               -- publishing department
    CZYKSM varchar(40),           -- its name as published
    CZYGBH integer,               -- publishing employee
    CZRQ00 varchar(8),            -- publication date
    CZSJ00 varchar(8),
    YXQ000 varchar(8),            -- last valid date
    JSKSBH varchar(1000),         -- receiving departments
    JSRY00 varchar(1000)          -- receiving employees
);
CREATE INDEX XT_XTXX00_YXQ000 ON XT_XTXX00 (YXQ000);

-- Messages for the tray pop-up and the sign-on count.
CREATE VIEW VW_HT_XTTSXX AS
SELECT XH0000, XTDM00, CZYKSM, CZRQ00, XXNR00, XXNR01, YXQ000, XXXZ00, JSKSBH, JSRY00
  FROM XT_XTXX00;

-- Notices for the notice window.
CREATE VIEW VW_BM_SYSTEMMESSAGE AS
SELECT XTDM00, YXQ000, XH0000, TITLE0, XXNR00, FOOTER, CZYKS0, CZYKSM AS CZYBM0,
       CZRQ00, XXXZ00, JSKSBH, XXNR01
  FROM XT_XTXX00;

-- Read marks of messages, per reader and department.
CREATE SEQUENCE SQ_XT_YHXXRZ_ID0000;
CREATE TABLE XT_YHXXRZ (
    ID0000 bigint       NOT NULL PRIMARY KEY DEFAULT nextval('SQ_XT_YHXXRZ_ID0000'),
    XH0000 bigint,
    XTDM00 char(2),
    JSKSBH integer,               -- the reader's department
    JSYGBH integer,               -- the reader
    JSRQ00 varchar(8),
    JSSJ00 varchar(8)
);
CREATE INDEX XT_YHXXRZ_READER ON XT_YHXXRZ (XH0000, JSYGBH);

-- The first-login account only reads the schema password and registers its own session
-- before the program reconnects as the schema user: no other column (the database version
-- included) and no other table.
GRANT SELECT (SJKYH0, SYZT00, SJKMM0, SJKKL0) ON XT_DBMS00 TO :"login_user";
GRANT INSERT ON XT_XTLJ00 TO :"login_user";
