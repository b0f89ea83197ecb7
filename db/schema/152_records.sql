-- Case documents: where they are stored (an FTP server or a file share, one configuration row
-- each), the register of case-record items and the stored documents themselves. The documents
-- are written by the clinical programs; this program only reads them.

-- The FTP store. Only the first row counts. ZD* is the account that fetches, DX* the account
-- that prepares the folders.
CREATE TABLE ZS_FTPXX0 (
    FTPDKH integer      NOT NULL DEFAULT 21,   -- port
    FTPDZ0 varchar(60)  NOT NULL,              -- host
    ZDYHM0 varchar(40),
    ZDMM00 varchar(60),
    DXYHM0 varchar(40),
    DXMM00 varchar(60)
);

-- The file-share store ("\\FWQIP0\GXM000"). Only the first row counts.
CREATE TABLE ZS_BLLJMS (
    FWQIP0 varchar(60)  NOT NULL,              -- server
    GXM000 varchar(60)  NOT NULL,              -- share name
    ZDYHM0 varchar(40),
    ZDMM00 varchar(60),
    DXYHM0 varchar(40),
    DXMM00 varchar(60)
);

-- Case-record items (入院记录, 病程记录, ...) in their display order.
CREATE TABLE ZS_BLZC00 (
    BLXMID integer      NOT NULL PRIMARY KEY,
    BLXMMC varchar(40)  NOT NULL,
    FZDYMC varchar(40),                        -- group the item belongs to
    XSXH00 integer      NOT NULL DEFAULT 0
);

-- Stored documents of an admission (LSH000 = ZY_BRXXB0.ZYID00), numbered per item. WJMC00 is
-- the document's file name on the share or FTP server; JLNR00 the database copy.
CREATE TABLE ZS_BLJL00 (
    LSH000 bigint       NOT NULL,
    BLXMID integer      NOT NULL REFERENCES ZS_BLZC00 (BLXMID),
    XH0000 integer      NOT NULL,
    WJMC00 varchar(100) NOT NULL,
    CJYS00 integer,                            -- doctor who wrote it
    CJRQ00 varchar(8),
    JLNR00 bytea,
    PRIMARY KEY (LSH000, BLXMID, XH0000)
);

-- Drug orders: start date, the doctor's instruction, and who entered and checked the order,
-- for the doctor information browser's order pages.
ALTER TABLE BQ_YPYZ00
    ADD COLUMN QYRQ00 varchar(8),
    ADD COLUMN YYZF00 varchar(60),
    ADD COLUMN LRR000 integer,
    ADD COLUMN HDR000 integer;
