-- Print templates and integrated reports, as far as the main window's report menu reads them:
-- which template belongs to which template type, and which integrated report is in use under
-- which report type. The template and integrated-report screens add the columns of their
-- layouts.

-- Template types of each system; the report menu has one submenu per type.
CREATE TABLE T_TEMPTYPE (
    F_SYSID    varchar(2)   NOT NULL,
    F_TYPEID   integer      NOT NULL,
    F_TYPENAME varchar(40),
    PRIMARY KEY (F_SYSID, F_TYPEID)
);

-- Print templates (the header row of each); the module "<system>$<F_TEMPID>" offers one.
CREATE TABLE T_CTLTEMP (
    F_SYSID    varchar(2)   NOT NULL,
    F_TEMPID   integer      NOT NULL,
    F_TEMPTYPE integer,
    PRIMARY KEY (F_SYSID, F_TEMPID)
);

-- Report types of the integrated reports.
CREATE TABLE BB_MBLX00 (
    MBLX00 integer          NOT NULL PRIMARY KEY
);

-- Integrated reports; ZT0000 '0' is a report in use, offered by the module "0@<BBID00>" of
-- system '0'.
CREATE TABLE BB_FR3BB0 (
    BBID00 integer          NOT NULL PRIMARY KEY,
    MBLX00 integer,
    ZT0000 char(1)
);
