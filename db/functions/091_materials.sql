-- Materials: the views the material pages of the director's daily report read, over the
-- general-supplies store, the drug stores' ledger and the material charge items. Plain views:
-- each query over them is one pass, driven by the indexes on the dates and the items.

-- The general-supplies store's receipts and issues and their lines.
CREATE VIEW VW_WZ_RCK000 AS SELECT * FROM WZ_RCK000;
CREATE VIEW VW_WZ_RCKMX0 AS SELECT * FROM WZ_RCKMX0;
-- Who approved the request behind an issue.
CREATE VIEW vw_wz_qld000 AS SELECT RCKID0, QRRXM0 FROM WZ_QLD000;

-- Suppliers and departments of the general-supplies store under one number (BMID00): a
-- department's number, or a supplier's, which lies above every department's.
CREATE VIEW VW_WZ_CJBM00 AS
SELECT BMBH00 AS BMID00, BH0000 AS BMBH00, BMMC00, lower(PYSM00) AS PYSM00, lower(WBSM00) AS WBSM00
  FROM BM_BMBM00
 WHERE FLAG00 = '1'
UNION ALL
SELECT GHDWID, 'G' || GHDWID, GHDWMC, PYSM00, WBSM00
  FROM WZ_GHDW00;

-- The drug stores' bookings in and out with the names of their class and store.
CREATE VIEW VW_YK_RKJZ00 AS
SELECT m.MXZLSH, m.YKBMBH, m.RCLXBH, m.RCLXMC, m.DJH000, m.LSDJH0, m.CRBMBH, m.CRBMMC AS GHDWMC,
       m.YPNM00, m.YPBM00, m.YPMC00, m.YPGG00, m.JZDW00, m.ZHL000, m.LBBH00, l.LBMC00, m.JXMC00, m.YLMC00,
       m.PYSM00, m.SCCJZW, m.SCPH00, m.YPSXRQ, m.PZWH00, m.YPMLBZ, m.FPH000, m.ZY0000,
       m.JZRQ00, m.JZSJ00, m.SHRQ00, m.SFSH00, m.GJDJ00, m.PFDJ00, m.GJJE00, m.SLSL00, m.SLDJ00, m.SLJE00
  FROM YK_YPMXZ0 m
  LEFT JOIN BM_YPLB00 l ON l.LBBH00 = m.LBBH00
 WHERE m.JZXZ00 = 'R';

CREATE VIEW VW_YK_CKJZ00 AS
SELECT m.MXZLSH, m.YKBMBH, m.RCLXBH, m.RCLXMC, m.DJH000, m.LSDJH0, m.CRBMBH, m.CRBMMC,
       m.YPNM00, m.YPBM00, m.YPMC00, m.YPGG00, m.JZDW00, m.ZHL000, m.LBBH00, l.LBMC00, m.JXMC00, m.YLMC00,
       m.PYSM00, m.ZY0000, m.JZRQ00, m.JZSJ00, m.SHRQ00, m.SFSH00, m.GJDJ00, m.PFDJ00,
       m.FCSL00, m.FCDJ00, m.FCJE00
  FROM YK_YPMXZ0 m
  LEFT JOIN BM_YPLB00 l ON l.LBBH00 = m.LBBH00
 WHERE m.JZXZ00 = 'C';

-- The departments a drug store issues to, by the numbers the ledger's CRBMBH holds.
CREATE VIEW VW_YK_YPCKQX AS
SELECT BMBH00, BMMC00, lower(PYSM00) AS PYSM00, lower(WBSM00) AS WBSM00
  FROM BM_BMBM00
 WHERE FLAG00 = '1' AND BMXZ00 IN ('0', '1', '2', '3', '5', '9');

-- Material charge items billed to patients: ZYMZBZ 1 outpatients, 0 inpatients; JZRQ00 the day
-- the line was booked.
CREATE VIEW VW_ZH_CLSYQK AS
SELECT b.KDKS00, d.BMMC00 AS KDKSMC, f.MZH000 AS MZZYID, f.XM0000 AS BRXM00, b.XMBH00, b.XMMC00, b.XMGG00,
       b.XMDJ00, b.XMDW00, b.CZRQ00 AS JZRQ00, b.XMSL00, b.HJJE00, 1 AS ZYMZBZ
  FROM BM_YYSFXM a
  JOIN SF_FYMX00 b ON b.XMBH00 = a.SFXMID AND b.XMLB00 = '0'
  JOIN SF_BRFY00 f ON f.DJH000 = b.DJH000
  LEFT JOIN BM_BMBM00 d ON d.BMBH00 = b.KDKS00
 WHERE a.BH0000 LIKE '9%' AND a.BMGZID = '1'
UNION ALL
SELECT b.KDKS00, d.BMMC00, r.ZYH000, r.XM0000, b.XMBH00, b.XMMC00, b.XMGG00,
       b.XMDJ00, b.XMDW00, b.CZRQ00, b.XMSL00, b.HJJE00, 0
  FROM BM_YYSFXM a
  JOIN ZY_FYMX00 b ON b.XMBH00 = a.SFXMID AND b.XMLB00 = '0'
  JOIN ZY_BRFY00 f ON f.DJH000 = b.DJH000
  JOIN ZY_BRXXB0 r ON r.ZYID00 = f.ZYID00
  LEFT JOIN BM_BMBM00 d ON d.BMBH00 = b.KDKS00
 WHERE a.BH0000 LIKE '9%' AND a.BMGZID = '1';

-- The material charge items, for the item edit.
CREATE VIEW VW_ZH_CLSYQK2 AS
SELECT BH0000 AS XH0000, XMMC00, PYSM00, WBSM00, SFXMID
  FROM BM_YYSFXM
 WHERE BH0000 LIKE '9%' AND BMGZID = '1';
