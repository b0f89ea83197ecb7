-- Notices and user messages: the two views other programs of the family read them through.
-- The notice table XT_XTXX00 and the read log XT_YHXXRZ are system tables (010_xt_system.sql);
-- these views stand in for the hospital's own. Oracle stores an empty receiver list as NULL and
-- the program takes NULL for "everybody", so the views give NULL for an empty or blank list.

DROP VIEW IF EXISTS VW_HT_XTTSXX;
DROP VIEW IF EXISTS VW_BM_SYSTEMMESSAGE;

-- Messages for the tray pop-up and the sign-on count.
CREATE VIEW VW_HT_XTTSXX AS
SELECT XH0000, XTDM00, CZYKSM, CZRQ00, XXNR00, XXNR01, YXQ000, XXXZ00,
       nullif(trim(JSKSBH), '')::varchar(1000) AS JSKSBH,
       nullif(trim(JSRY00), '')::varchar(1000) AS JSRY00
  FROM XT_XTXX00;

-- Notices for the notice window.
CREATE VIEW VW_BM_SYSTEMMESSAGE AS
SELECT XTDM00, YXQ000, XH0000, TITLE0, XXNR00, FOOTER, CZYKS0, CZYKSM AS CZYBM0,
       CZRQ00, XXXZ00, nullif(trim(JSKSBH), '')::varchar(1000) AS JSKSBH, XXNR01
  FROM XT_XTXX00;
