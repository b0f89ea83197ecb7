-- Print templates with their items, and the integrated reports as far as the main window's
-- report menu reads them (which report is in use under which report type).

-- Template types of each system; the report menu has one submenu per type.
CREATE TABLE T_TEMPTYPE (
    F_SYSID    varchar(2)   NOT NULL,
    F_TYPEID   integer      NOT NULL,
    F_TYPENAME varchar(40),
    PRIMARY KEY (F_SYSID, F_TYPEID)
);

-- Print templates. Every template table is keyed by system and template number. Page size in
-- millimetres, every other position and size in tenths of a millimetre; colours 0x00BBGGRR;
-- flags are texts, '1' meaning yes; a font style is two flag characters, bold then italic.
-- The module "<system>$<F_TEMPID>" of the report menu offers a template.
CREATE TABLE T_CTLTEMP (
    F_SYSID         varchar(2)   NOT NULL,
    F_TEMPID        integer      NOT NULL,
    F_TEMPTYPE      integer,
    F_NAMECN        varchar(100),
    F_PACK          integer      DEFAULT 0,
    F_SQL           text,                     -- one master record per document
    F_ZOOM          numeric(8,2) DEFAULT 1,
    F_WIDTH         integer      DEFAULT 210,
    F_HEIGHT        integer      DEFAULT 297,
    F_COLOR         integer      DEFAULT 16777215,
    F_BORDERCOLOR   integer      DEFAULT 0,
    F_ORIENTATION   integer      DEFAULT 0,   -- 1 landscape
    F_DATASRC       integer      DEFAULT 0,   -- 0 own SQL; else the caller supplies the data
    F_MODEL         integer      DEFAULT 0,   -- 0 a document per master record, 1 a matrix of cells
    F_MODELDIRECT   integer      DEFAULT 0,
    F_MODELCOLCOUNT integer      DEFAULT 0,
    F_MODELROWCOUNT integer      DEFAULT 0,
    F_MENUSHOW      integer      DEFAULT 0,   -- 1 offers the export button
    PRIMARY KEY (F_SYSID, F_TEMPID)
);

-- Opened with every template although no column of it is read.
CREATE TABLE T_CTLTEMP1 (
    F_SYSID     varchar(2)  NOT NULL,
    F_TEMPID    integer     NOT NULL,
    F_SEQUENCE  integer     NOT NULL DEFAULT 0
);

CREATE TABLE T_CTLLABEL (
    F_SYSID     varchar(2)  NOT NULL,
    F_TEMPID    integer     NOT NULL,
    F_SEQUENCE  integer     NOT NULL DEFAULT 0,
    F_NAMEEG    varchar(40),
    F_CAPTION   varchar(400),
    F_FIELD     varchar(400),
    F_PRINT     varchar(1)  DEFAULT '1',
    F_FONTNAME  varchar(40) DEFAULT '宋体',
    F_FONTSIZE  integer     DEFAULT 9,
    F_FONTSTYLE varchar(4)  DEFAULT '00',
    F_FONTCOLOR integer     DEFAULT 0,
    F_HALIGN    varchar(2)  DEFAULT '0',      -- 0 left, 1 right, 2 centre
    F_VALIGN    varchar(2)  DEFAULT '0',      -- 0 top, 1 bottom, 2 middle
    F_DISPERSE  varchar(1)  DEFAULT '0',
    F_MULLINE   varchar(1)  DEFAULT '0',
    F_LEFT      integer     DEFAULT 0,
    F_TOP       integer     DEFAULT 0,
    F_HEIGHT    integer     DEFAULT 50,
    F_WIDTH     integer     DEFAULT 300,
    F_VISUAL    varchar(1)  DEFAULT '1'
);

CREATE TABLE T_CTLEDIT (
    F_SYSID     varchar(2)  NOT NULL,
    F_TEMPID    integer     NOT NULL,
    F_SEQUENCE  integer     NOT NULL DEFAULT 0,
    F_NAMEEG    varchar(40),
    F_FIELD     varchar(400),
    F_HALIGN    varchar(2)  DEFAULT '0',
    F_VALIGN    varchar(2)  DEFAULT '0',
    F_DISPERSE  varchar(1)  DEFAULT '0',
    F_PRINT     varchar(1)  DEFAULT '1',
    F_LEFT      integer     DEFAULT 0,
    F_TOP       integer     DEFAULT 0,
    F_WIDTH     integer     DEFAULT 300,
    F_HEIGHT    integer     DEFAULT 50,
    F_FONTNAME  varchar(40) DEFAULT '宋体',
    F_FONTSIZE  integer     DEFAULT 9,
    F_FONTSTYLE varchar(4)  DEFAULT '00',
    F_FONTCOLOR integer     DEFAULT 0,
    F_VISUAL    varchar(1)  DEFAULT '1'
);

-- Date items: loaded, never drawn.
CREATE TABLE T_CTLDATE (
    F_SYSID     varchar(2)  NOT NULL,
    F_TEMPID    integer     NOT NULL,
    F_SEQUENCE  integer     NOT NULL DEFAULT 0,
    F_NAMEEG    varchar(40),
    F_FIELD     varchar(400),
    F_PRINT     varchar(1)  DEFAULT '1',
    F_LEFT      integer     DEFAULT 0,
    F_TOP       integer     DEFAULT 0,
    F_WIDTH     integer     DEFAULT 300,
    F_HEIGHT    integer     DEFAULT 50,
    F_FONTNAME  varchar(40) DEFAULT '宋体',
    F_FONTSIZE  integer     DEFAULT 9,
    F_FONTSTYLE varchar(4)  DEFAULT '00',
    F_FONTCOLOR integer     DEFAULT 0,
    F_VISUAL    varchar(1)  DEFAULT '1'
);

CREATE TABLE T_CTLLINE (
    F_SYSID     varchar(2)  NOT NULL,
    F_TEMPID    integer     NOT NULL,
    F_SEQUENCE  integer     NOT NULL DEFAULT 0,
    F_NAMEEG    varchar(40),
    F_COLOR     integer     DEFAULT 0,
    F_PRINT     varchar(1)  DEFAULT '1',
    F_LEFT      integer     DEFAULT 0,
    F_TOP       integer     DEFAULT 0,
    F_LENGTH    integer     DEFAULT 0,
    F_DIRECTION integer     DEFAULT 1,        -- 1 horizontal, else vertical
    F_THICKNESS integer     DEFAULT 1,
    F_VISUAL    varchar(1)  DEFAULT '1'
);

CREATE TABLE T_CTLGRID (
    F_SYSID        varchar(2)  NOT NULL,
    F_TEMPID       integer     NOT NULL,
    F_SEQUENCE     integer     NOT NULL DEFAULT 0,   -- links the grid's columns
    F_NAMEEG       varchar(40),
    F_SQL          text,
    F_PACK         integer     DEFAULT 0,
    F_MASTERFIELD  varchar(40),
    F_FIXROWS      integer     DEFAULT 1,
    F_ROWS         integer     DEFAULT 0,
    F_FIXCOLOR     integer     DEFAULT 16777215,
    F_DETAILCOLOR  integer     DEFAULT 16777215,
    F_LINECOLOR    integer     DEFAULT 0,
    F_VISUAL       varchar(1)  DEFAULT '1',
    F_LEFT         integer     DEFAULT 0,
    F_TOP          integer     DEFAULT 0,
    F_WIDTH        integer     DEFAULT 1800,
    F_HEIGHT       integer     DEFAULT 2000,
    F_FIXHEIGHT    integer     DEFAULT 60,      -- one caption level
    F_DETAILHEIGHT integer     DEFAULT 60,
    F_FONTNAME1    varchar(40) DEFAULT '宋体',  -- caption font
    F_FONTSIZE1    integer     DEFAULT 9,
    F_FONTCOLOR1   integer     DEFAULT 0,
    F_FONTSTYLE1   varchar(4)  DEFAULT '10',
    F_FONTNAME2    varchar(40) DEFAULT '宋体',  -- detail font
    F_FONTSIZE2    integer     DEFAULT 9,
    F_FONTCOLOR2   integer     DEFAULT 0,
    F_FONTSTYLE2   varchar(4)  DEFAULT '00',
    F_PRINTHEADER  varchar(1)  DEFAULT '1',
    F_PRINTDETAIL  varchar(1)  DEFAULT '1',
    F_PRINTCOLOR   varchar(1)  DEFAULT '0',
    F_PRINTVLINE   varchar(1)  DEFAULT '1',
    F_PRINTHLINE   varchar(1)  DEFAULT '1',
    F_INTERVAL     integer     DEFAULT 0,       -- a line every n detail rows, 0 every row
    F_BORDERSTYLE  integer     DEFAULT 0,       -- times 3 is the border pen width
    F_BORDERCOLOR  integer     DEFAULT 0,
    F_FILLALL      varchar(1)  DEFAULT '0'
);

CREATE TABLE T_CTLGRIDCOL (
    F_SYSID       varchar(2)  NOT NULL,
    F_TEMPID      integer     NOT NULL,
    F_SEQUENCE    integer     NOT NULL DEFAULT 0,   -- the grid's F_SEQUENCE
    F_COLID       integer     NOT NULL,             -- 0 to n-1 within the grid
    F_COLCAPTION  varchar(200),                     -- caption levels separated by "|"
    F_COLFIELD    varchar(400),
    F_COLALIGN    integer     DEFAULT 0,
    F_COLWIDTH    integer     DEFAULT 200,
    F_COLPAGETYPE integer     DEFAULT 2,            -- 0 page footer, 1 total footer, 2 both
    F_COLDATATYPE integer     DEFAULT 0,            -- 0 none, 1 count, 2 sum
    F_COLDATANAME varchar(200),                     -- footer text or expression, "page|total"
    F_COLVISUAL   varchar(1)  DEFAULT '1',
    F_COLPRINT    varchar(1)  DEFAULT '1',
    F_COLFIXED    varchar(1)  DEFAULT '0'
);

-- Parameters of the stored SQL texts, by the name used after a colon.
CREATE TABLE T_SQLPARAMS (
    F_SYSID     varchar(2)   NOT NULL,
    F_TEMPID    integer      NOT NULL,
    F_SEQUENCE  integer      NOT NULL DEFAULT 0,
    F_PARAMID   integer      NOT NULL DEFAULT 0,
    F_PARAMNAME varchar(40)  NOT NULL,
    F_VALUETYPE integer      DEFAULT 0,     -- 0 and 2 text, others number
    F_EDITTYPE  integer      DEFAULT 0,     -- input kind of the parameter dialog, 0 to 6
    F_COMBOSTR  text
);

-- Alternative grid SQL texts offered by the parameter dialog.
CREATE TABLE T_SQLLIST (
    F_SYSID    varchar(2)   NOT NULL,
    F_TEMPID   integer      NOT NULL,
    F_SEQUENCE integer      NOT NULL DEFAULT 0,
    F_NAMECN   varchar(100),
    F_SQL      text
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
