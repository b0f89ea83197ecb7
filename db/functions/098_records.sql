-- Views of the case-document browser and of the doctor information browser, as the clinical
-- programs provide them.

-- Case-record items and stored documents with the writing doctor's name.
CREATE VIEW VW_ZS_BLZC00 AS
SELECT BLXMID, BLXMMC, FZDYMC, XSXH00 FROM ZS_BLZC00;

CREATE VIEW VW_ZS_BLJL00 AS
SELECT d.LSH000, d.BLXMID, d.XH0000, d.WJMC00, d.CJYS00, e.ZWXM00 AS CJYSMC, d.CJRQ00, d.JLNR00
  FROM ZS_BLJL00 d
  LEFT JOIN BM_YGBM00 e ON e.YGBH00 = d.CJYS00;

-- Employees with their department. No password column is offered.
CREATE VIEW VW_BM_BMBM00_YGBM00 AS
SELECT e.YGBH00, e.ZWXM00, e.XB0000, e.XKH000, e.PYSM00, e.WBSM00, e.YGXZ00,
       NULL::varchar(10) AS CFJB00, NULL::varchar(10) AS GZDJ00, NULL::varchar(10) AS MZDJ00,
       NULL::varchar(10) AS DPDJ00, NULL::varchar(10) AS SJDJ00, e.BRID00, e.CZBZ00, e.BMBH00,
       b.BH0000, b.FLAG00, b.BMMC00, b.BMXZ00, NULL::char(1) AS FYBZ00, NULL::char(1) AS SYCW00,
       NULL::char(1) AS YJXX00, NULL::char(1) AS CKXX00, NULL::char(1) AS JZXX00
  FROM BM_YGBM00 e
  LEFT JOIN BM_BMBM00 b ON b.BMBH00 = e.BMBH00;

-- Outpatient and inpatient charge lines with the ordering doctor, the booking clerk and, for an
-- inpatient who has left, the day his account was settled.
CREATE VIEW VW_BM_YYFY00_MZZY00 AS
SELECT f.DJH000, f.XMXH00, f.XMMC00, f.XMSL00, f.XMDW00, f.HJJE00, f.CZRQ00, c.ZWXM00 AS CZYXM0,
       NULL::varchar(8) AS ZYJZRQ, NULL::varchar(20) AS ZYJZXM, f.KDYS00, '0'::char(1) AS MZZYBZ
  FROM SF_BRFY00 b
  JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000
  LEFT JOIN BM_YGBM00 c ON c.YGBH00 = b.SFY000
UNION ALL
SELECT f.DJH000, f.XMXH00, f.XMMC00, f.XMSL00, f.XMDW00, f.HJJE00, f.CZRQ00, NULL,
       CASE WHEN z.BRZT00 NOT IN ('1', '2', '3') THEN z.CYRQ00 END,
       CASE WHEN z.BRZT00 NOT IN ('1', '2', '3') THEN cy.ZWXM00 END, f.KDYS00, '1'
  FROM ZY_BRFY00 b
  JOIN ZY_FYMX00 f ON f.DJH000 = b.DJH000
  JOIN ZY_BRXXB0 z ON z.ZYID00 = b.ZYID00
  LEFT JOIN BM_YGBM00 cy ON cy.YGBH00 = z.CYCZY0;
