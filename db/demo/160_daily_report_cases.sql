-- Cases of the daily report that the generated rows do not have, on the day before yesterday
-- (a closed day at every scale): a western prescription with a patent drug among its lines,
-- and deposits of an inpatient still in hospital in both deposit categories, part of them
-- refunded before discharge. Fixed keys far above the generated ones.

CREATE TEMP TABLE qv_case_day AS SELECT to_char(current_date - 2, 'YYYYMMDD') AS d;

-- A mixed prescription: 100.00 of a western drug and 50.00 of a patent one, classed western.
INSERT INTO YF_MZCF00 (CFLSH0, GHID00, BRID00, XM0000, GHKS00, YSGZH0, YFBMBH, YPDLBH, CFZT00,
                       SRRQ00, SRSJ00, JZRQ00, FYRQ00, CFZJE0)
SELECT 8900000001, r.GHID00, r.BRID00, r.XM0000, r.GHKS00, r.JZYS00, 151, '0', '3', c.d, '10:20:00', c.d, c.d, 150.00
  FROM qv_case_day c
  JOIN LATERAL (SELECT * FROM SF_BRXXB0 WHERE GHRQ00 = c.d AND GHKS00 = 111 AND coalesce(THBZ00, '0') <> '1'
                 ORDER BY GHID00 LIMIT 1) r ON true;

INSERT INTO YF_MZCFMX (CFLSH0, CFID00, YPNM00, YPMC00, YPGG00, YPZSL0, CFDW00, LSDJ00, YPJE00, SFZBY0)
SELECT 8900000001, k, y.YPNM00, y.YPMC00, y.YPGG00, 1, y.KCDW00, amount, amount, 'N'
  FROM (VALUES (1, '0', 100.00), (2, '1', 50.00)) v (k, cls, amount)
  JOIN LATERAL (SELECT * FROM BM_YD0000 WHERE LBBH00 = v.cls ORDER BY YPNM00 LIMIT 1) y ON true
 WHERE EXISTS (SELECT 1 FROM YF_MZCF00 WHERE CFLSH0 = 8900000001);

-- An inpatient admitted earlier and not discharged: 3,000.00 paid as a category 1 deposit, and
-- 1,000.00 of a deposit refunded, both on the case day.
INSERT INTO ZY_BRJFB0 (JFID00, ZYID00, JFRQ00, JFSJ00, JFLBID, ZFFS00, JFBZ00, JFJE00, JFCZY0, JKBID0, DJH000)
SELECT z.ZYID00 * 100 + v.n, z.ZYID00, c.d, v.t, v.cat, '1', v.flag, v.amount, 1008, 0, 'ZJ' || (z.ZYID00 * 100 + v.n)
  FROM qv_case_day c
  JOIN LATERAL (SELECT ZYID00 FROM ZY_BRXXB0
                 WHERE CYRQ00 IS NULL AND CYDJRQ IS NULL AND BQJSRQ < c.d AND RYRQ00 < c.d
                 ORDER BY ZYID00 LIMIT 1) z ON true
 CROSS JOIN (VALUES (97, '09:10:00', 1, '0', 3000.00), (98, '15:30:00', 2, '1', -1000.00)) v (n, t, cat, flag, amount);

-- The rows above changed the figures of their day and the days after: the trend values of
-- those days are filled again.
SELECT ZH_TJZB_FILL(d, to_char(current_date, 'YYYYMMDD')) FROM qv_case_day;

DROP TABLE qv_case_day;
ANALYZE YF_MZCF00, YF_MZCFMX, ZY_BRJFB0;
