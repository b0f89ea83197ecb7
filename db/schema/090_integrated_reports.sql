-- Integrated reports: report types, the reports with their SQL, parameters and pre-processing
-- parameters, and the stored layout (the program's JSON band layout, bytes). A report in use
-- (ZT0000 '0') is offered by the module "0@<BBID00>" of system '0' in XT_XTMK00; groups hold
-- it through XT_ZBQX00 like every other module.

ALTER TABLE BB_MBLX00
    ADD COLUMN MBMC00 varchar(40),            -- type name, the tree's top node
    ADD COLUMN MBBH00 integer;                -- order of the types

ALTER TABLE BB_FR3BB0
    ADD COLUMN BBNAME varchar(100),
    ADD COLUMN BBBH00 integer,                -- order within the type
    ADD COLUMN SQLLX0 integer DEFAULT 0,      -- 0 the SQL of BB_SQL000; any other value a procedure
    ADD COLUMN YCLPRO varchar(60),            -- pre-processing function, may be empty
    ADD COLUMN bbdata bytea;                  -- layout

-- Parameters of a report, in the order WBXH00, XH0000. SFXTCS '0' an input (CSBJLX 1-2 text,
-- 3 date, 4 drop-down filled by CSZSQL, 5 coded-value input set up from CSZSQL), '1' the
-- system value named by CSZSQL, '2' the pre-processing output. CSZLX0 1 text, 2 number,
-- 3 date. SFBT00 'Y' required. NAME00 the procedure of a procedure-kind report.
CREATE TABLE BB_CSMX00 (
    BBID00 integer       NOT NULL,
    WBXH00 integer       DEFAULT 0,
    XH0000 integer       NOT NULL,
    CSMC00 varchar(30)   NOT NULL,
    CSWBMC varchar(40),
    CSBJLX integer,
    CSZLX0 integer,
    CSZSQL varchar(2000),
    SFXTCS char(1)       DEFAULT '0',
    SFBT00 char(1),
    NAME00 varchar(60),
    PRIMARY KEY (BBID00, XH0000)
);

-- The report SQL in pieces, joined in XH0000 order.
CREATE TABLE BB_SQL000 (
    BBID00 integer       NOT NULL,
    XH0000 integer       NOT NULL,
    SQL000 varchar(4000),
    PRIMARY KEY (BBID00, XH0000)
);

-- Arguments of the pre-processing function in order: CSLX00 'CHAR' or 'NUMBER', OUTBZ0 'IN'
-- for an input (anything else an output), CSZ000 a constant or ":" and a report parameter.
CREATE TABLE BB_YCLPCS (
    BBID00 integer       NOT NULL,
    XH0000 integer       NOT NULL,
    CSMC00 varchar(30),
    CSLX00 varchar(10),
    OUTBZ0 varchar(4),
    CSZ000 varchar(200),
    PRIMARY KEY (BBID00, XH0000)
);
