-- The views of the disease-classification maintenance and of the department disease and
-- basic-skill counts.

-- Classifications with their department's name.
CREATE VIEW vw_zh_jbflxx AS
SELECT c.JBID00, c.KSID00, b.BMMC00 AS KSMC00, c.JBFLMC, c.JBJNMC
  FROM BM_TJJBMC c
  LEFT JOIN BM_BMBM00 b ON b.BMBH00 = c.KSID00;

-- The ICD codes of the classifications.
CREATE VIEW vw_zh_icdflxx AS
SELECT i.JBID00, c.KSID00, b.BMMC00 AS KSMC00, i.JBFLMC, i.ICD900, i.ICDMC0
  FROM BM_ICDFL0 i
  JOIN BM_TJJBMC c ON c.JBID00 = i.JBID00
  LEFT JOIN BM_BMBM00 b ON b.BMBH00 = c.KSID00;

-- The charge items of the classifications.
CREATE VIEW vw_zh_jbjnxx AS
SELECT j.JBID00, c.KSID00, b.BMMC00 AS KSMC00, j.JBFLMC, j.JBJNMC, j.SFXMID, j.XMMC00
  FROM BM_JBJNFL j
  JOIN BM_TJJBMC c ON c.JBID00 = j.JBID00
  LEFT JOIN BM_BMBM00 b ON b.BMBH00 = c.KSID00;

-- The clinical departments in use (outpatient clinics and inpatient departments), for the
-- department look-up; initials lower-cased as the look-up matches them.
CREATE VIEW vw_zh_ksbmxx AS
SELECT BH0000, BMMC00 AS KSMC00, lower(PYSM00) AS PYSM00, lower(WBSM00) AS WBSM00, BMBH00 AS KSID00
  FROM BM_BMBM00
 WHERE FLAG00 = '1' AND BMXZ00 IN ('0', '1');

-- The diseases by ICD code; XXICDM is the code without its dot, lower-cased, which is what a
-- user types ("j069" for "J06.9").
CREATE VIEW vw_zh_icdxx00 AS
SELECT ICD900, JBMC00, PYSM00, WBSM00, lower(replace(ICD900, '.', '')) AS XXICDM
  FROM XT_ICD900;

-- The charge items in use.
CREATE VIEW VW_BM_YYSFXM AS
SELECT BH0000, XMMC00, PYSM00, WBSM00, SFXMID
  FROM BM_YYSFXM
 WHERE FLAG00 = '1';

-- Department disease counts: one row per visit (MZZYBZ '0') or stay ('1') and classification
-- of its department that its diagnoses fall into (two diagnoses of one classification are one
-- case; a classification counts only in its own department), with the date of the diagnosis
-- (ZDRQ00 "YYYYMMDD"), the department (JZKS00) and XMSL00 the quantity of the classification's
-- charge items charged on the visit or stay. Outpatients are dated by their visit in the
-- department that saw them; inpatients by their discharge diagnoses (BQ_BRZDXX ZDLB00 '3') in
-- their department at discharge. Conditions on ZDRQ00, JZKS00 and JBID00 reach the
-- registrations and diagnoses before anything is grouped, and the charges are joined, not
-- looked up case by case, so a year is summed set-wise.
CREATE VIEW vw_zh_ksjbtj AS
SELECT d.MZZYBZ, d.JZID00, d.ZDRQ00, d.JZKS00, b.BMMC00, d.JBID00, c.JBFLMC AS JBMC00, c.JBJNMC,
       coalesce(d.XMSL00, 0) AS XMSL00
  FROM (SELECT '0'::text AS MZZYBZ, v.GHID00 AS JZID00, v.ZDRQ00, v.JZKS00, v.JBID00, sum(m.XMSL00) AS XMSL00
          FROM (SELECT DISTINCT g.GHID00, g.GHRQ00 AS ZDRQ00, g.JZKS00, i.JBID00
                  FROM SF_BRXXB0 g
                  JOIN YS_BRZDXX z ON z.GHID00 = g.GHID00
                  JOIN BM_ICDFL0 i ON i.ICD900 = z.ICD900
                  JOIN BM_TJJBMC k ON k.JBID00 = i.JBID00 AND k.KSID00 = g.JZKS00
                 WHERE g.THBZ00 = '0') v
          LEFT JOIN (SF_BRFY00 f JOIN SF_FYMX00 m ON m.DJH000 = f.DJH000 AND m.XMLB00 = '0'
                     JOIN BM_JBJNFL j ON j.SFXMID = m.XMBH00) ON f.MZID00 = v.GHID00 AND j.JBID00 = v.JBID00
         GROUP BY v.GHID00, v.ZDRQ00, v.JZKS00, v.JBID00
        UNION ALL
        SELECT '1'::text, v.ZYID00, v.ZDRQ00, v.JZKS00, v.JBID00, sum(m.XMSL00)
          FROM (SELECT DISTINCT z.ZYID00, z.ZDRQ00, a.DQKS00 AS JZKS00, i.JBID00
                  FROM BQ_BRZDXX z
                  JOIN ZY_BRXXB0 a ON a.ZYID00 = z.ZYID00
                  JOIN BM_ICDFL0 i ON i.ICD900 = z.ICD900
                  JOIN BM_TJJBMC k ON k.JBID00 = i.JBID00 AND k.KSID00 = a.DQKS00
                 WHERE z.ZDLB00 = '3') v
          LEFT JOIN (ZY_BRFY00 f JOIN ZY_FYMX00 m ON m.DJH000 = f.DJH000 AND m.XMLB00 = '0'
                     JOIN BM_JBJNFL j ON j.SFXMID = m.XMBH00) ON f.ZYID00 = v.ZYID00 AND j.JBID00 = v.JBID00
         GROUP BY v.ZYID00, v.ZDRQ00, v.JZKS00, v.JBID00) d
  JOIN BM_TJJBMC c ON c.JBID00 = d.JBID00
  LEFT JOIN BM_BMBM00 b ON b.BMBH00 = d.JZKS00;

CREATE VIEW vw_zh_mzksjbtj AS
SELECT JZID00, ZDRQ00, JZKS00, BMMC00, JBID00, JBMC00, JBJNMC, XMSL00 FROM vw_zh_ksjbtj WHERE MZZYBZ = '0';
CREATE VIEW vw_zh_zyksjbtj AS
SELECT JZID00, ZDRQ00, JZKS00, BMMC00, JBID00, JBMC00, JBJNMC, XMSL00 FROM vw_zh_ksjbtj WHERE MZZYBZ = '1';
