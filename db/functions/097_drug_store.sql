-- The stock views of the drug-store and pharmacy reports. A report writes its range into its
-- XT_GYBBCS row and names the row through package_zhcx.setddbh; every view reads the row the
-- package names, so each session sees its own range. Computed set-wise from the ledgers:
-- opening = every booking before the start (booking date and time joined as text), the
-- movements = the bookings from the start to the end, both ends included, by type. So the
-- opening plus the stock-in less the stock-out is the ledger's balance at the end.
-- Purchase amounts are a booking's quantity × purchase price rounded to cents, as the
-- statistics screens compute them; retail amounts are the booking's own amount. Drug classes
-- come from the drug master: '0' western, '1' patent, '2' herbal.

CREATE VIEW VW_YK_SYJCTJ2_JC0000 AS
SELECT z.YKBMBH, '上期结存'::varchar(10) AS TJXMMC,
       sum(CASE d.LBBH00 WHEN '0' THEN coalesce(z.SLJE00, 0) - coalesce(z.FCJE00, 0) ELSE 0 END) AS XYLSJE,
       sum(CASE d.LBBH00 WHEN '1' THEN coalesce(z.SLJE00, 0) - coalesce(z.FCJE00, 0) ELSE 0 END) AS CYLSJE,
       sum(CASE d.LBBH00 WHEN '2' THEN coalesce(z.SLJE00, 0) - coalesce(z.FCJE00, 0) ELSE 0 END) AS ZYLSJE,
       sum(CASE d.LBBH00 WHEN '0' THEN round(coalesce(z.SLSL00, 0) * coalesce(z.GJDJ00, 0), 2)
                                     - round(coalesce(z.FCSL00, 0) * coalesce(z.GJDJ00, 0), 2) ELSE 0 END) AS XYGJJE,
       sum(CASE d.LBBH00 WHEN '1' THEN round(coalesce(z.SLSL00, 0) * coalesce(z.GJDJ00, 0), 2)
                                     - round(coalesce(z.FCSL00, 0) * coalesce(z.GJDJ00, 0), 2) ELSE 0 END) AS CYGJJE,
       sum(CASE d.LBBH00 WHEN '2' THEN round(coalesce(z.SLSL00, 0) * coalesce(z.GJDJ00, 0), 2)
                                     - round(coalesce(z.FCSL00, 0) * coalesce(z.GJDJ00, 0), 2) ELSE 0 END) AS ZYGJJE
  FROM XT_GYBBCS p
  JOIN YK_YPMXZ0 z ON z.JZRQ00 <= p.KSRQ00 AND z.JZRQ00 || z.JZSJ00 < p.KSRQ00 || p.KSSJ00
  JOIN BM_YD0000 d ON d.YPNM00 = z.YPNM00
 WHERE p.BBDH00 = package_zhcx.getddbh()
 GROUP BY z.YKBMBH;

-- The movements of the range by store and type: the stock-in views read the bookings in
-- (JZXZ00 'R', the received quantity and amount), the stock-out views the bookings out.
DO $$
DECLARE
    v record;
BEGIN
    FOR v IN SELECT * FROM (VALUES ('VW_YK_RKSRTJ_RK0000', 'R', 'SLSL00', 'SLJE00'),
                                   ('VW_YK_CKSRTJ_CK0000', 'C', 'FCSL00', 'FCJE00')) x(name, kind, qty, amount)
    LOOP
        EXECUTE format($v$
            CREATE VIEW %1$s AS
            SELECT z.YKBMBH, z.RCLXBH::varchar(2) AS TJXMBH,
                   sum(CASE d.LBBH00 WHEN '0' THEN z.%4$s ELSE 0 END) AS XYLSJE,
                   sum(CASE d.LBBH00 WHEN '1' THEN z.%4$s ELSE 0 END) AS CYLSJE,
                   sum(CASE d.LBBH00 WHEN '2' THEN z.%4$s ELSE 0 END) AS ZYLSJE,
                   sum(CASE d.LBBH00 WHEN '0' THEN round(z.%3$s * z.GJDJ00, 2) ELSE 0 END) AS XYGJJE,
                   sum(CASE d.LBBH00 WHEN '1' THEN round(z.%3$s * z.GJDJ00, 2) ELSE 0 END) AS CYGJJE,
                   sum(CASE d.LBBH00 WHEN '2' THEN round(z.%3$s * z.GJDJ00, 2) ELSE 0 END) AS ZYGJJE
              FROM XT_GYBBCS p
              JOIN YK_YPMXZ0 z ON z.JZXZ00 = %2$L AND z.JZRQ00 BETWEEN p.KSRQ00 AND p.JSRQ00
                              AND z.JZRQ00 || z.JZSJ00 BETWEEN p.KSRQ00 || p.KSSJ00 AND p.JSRQ00 || p.JSSJ00
              JOIN BM_YD0000 d ON d.YPNM00 = z.YPNM00
             WHERE p.BBDH00 = package_zhcx.getddbh()
             GROUP BY z.YKBMBH, z.RCLXBH$v$, v.name, v.kind, v.qty, v.amount);
    END LOOP;
END $$;

-- The pharmacies: one retail amount per pharmacy and type.
CREATE VIEW VW_YF_SYJCTJ2_JC0000 AS
SELECT z.YFBMBH, '上期结存'::varchar(10) AS TJXMMC,
       sum(coalesce(z.SLJE00, 0) - coalesce(z.FCJE00, 0)) AS JCJE00
  FROM XT_GYBBCS p
  JOIN YF_YPMXZ0 z ON z.JZRQ00 <= p.KSRQ00 AND z.JZRQ00 || z.JZSJ00 < p.KSRQ00 || p.KSSJ00
 WHERE p.BBDH00 = package_zhcx.getddbh()
 GROUP BY z.YFBMBH;

DO $$
DECLARE
    v record;
BEGIN
    FOR v IN SELECT * FROM (VALUES ('VW_YF_RKSRTJ_RK0000', 'R', 'SLJE00', 'RKJE00'),
                                   ('VW_YF_CKSRTJ_CK0000', 'C', 'FCJE00', 'CKJE00')) x(name, kind, amount, result)
    LOOP
        EXECUTE format($v$
            CREATE VIEW %1$s AS
            SELECT z.YFBMBH, z.RCLXBH::varchar(2) AS TJXMBH, sum(z.%3$s) AS %4$s
              FROM XT_GYBBCS p
              JOIN YF_YPMXZ0 z ON z.JZXZ00 = %2$L AND z.JZRQ00 BETWEEN p.KSRQ00 AND p.JSRQ00
                              AND z.JZRQ00 || z.JZSJ00 BETWEEN p.KSRQ00 || p.KSSJ00 AND p.JSRQ00 || p.JSSJ00
             WHERE p.BBDH00 = package_zhcx.getddbh()
             GROUP BY z.YFBMBH, z.RCLXBH$v$, v.name, v.kind, v.amount, v.result);
    END LOOP;
END $$;

-- Who delivers to a drug store, by the numbers the ledger's CRBMBH holds for a stock-in: the
-- suppliers, and the departments that return drugs (as VW_YK_YPCKQX lists the receivers).
CREATE VIEW VW_YK_YPRKLY AS
SELECT GHDWNM AS RKDWBH, GHDWMC AS RKDWMC, lower(PYSM00) AS PYSM00
  FROM BM_YPGHDW
UNION ALL
SELECT BMBH00, BMMC00, lower(PYSM00)
  FROM BM_BMBM00
 WHERE FLAG00 = '1' AND BMXZ00 IN ('0', '1', '2', '3', '5', '9');
