-- The demo hospital's drug stores and pharmacies: a second drug store (herbal drugs), the
-- movement types, and the bookings of the stores' and pharmacies' ledgers over the business
-- period (about two years at the demo scale, three weeks per unit of quorvane.scale below it).
-- Every store begins the period with a stock take booked in, then buys and hands out most days;
-- each pharmacy draws from the drug store and dispenses. md5 of a row's key makes every
-- choice, so a load of the same day gives the same rows.
-- Some stock-in and stock-out types never move, the outpatient pharmacies dispense no
-- inpatient orders and the inpatient pharmacy no outpatient prescriptions: the reports list
-- such types with nothing in them.

CREATE OR REPLACE FUNCTION pg_temp.qv_u(m text, k int) RETURNS float8
LANGUAGE sql IMMUTABLE AS $$ SELECT ('x' || substr(m, 8 * k + 1, 8))::bit(32)::bigint / 4294967296.0::float8 $$;

INSERT INTO BM_BMBM00 (BMBH00, BH0000, BMMC00, PYSM00, WBSM00, BMXZ00, FLAG00, CZBZ00, PXXH00, YYID00) VALUES
    (154, '0154', '中药库', 'ZYK', 'KAY', '6', '1', '1', 31, '100001');

INSERT INTO BM_YKRKLX (RKLXBH, RKLXMC) VALUES
    ('01', '采购入库'), ('02', '期初入库'), ('03', '盘盈入库'), ('04', '调拨入库'), ('05', '科室退回');
INSERT INTO BM_YKCKLX (CKLXBH, CKLXMC) VALUES
    ('11', '科室领用'), ('12', '药房领用'), ('13', '报损出库'), ('14', '退供应商');
INSERT INTO BM_YFRKLX (RKLXBH, RKLXMC) VALUES
    ('01', '药库领入'), ('02', '病区退药'), ('03', '期初入库'), ('04', '盘盈入库');
INSERT INTO BM_YFCKLX (CKLXBH, CKLXMC) VALUES
    ('11', '门诊发药'), ('12', '住院发药'), ('13', '报损出库'), ('14', '退回药库');

CREATE TEMP TABLE qv_sdays AS
SELECT d::date AS d, to_char(d, 'YYYYMMDD') AS ymd, d::date = p.first AS first
  FROM (SELECT current_date - (CASE WHEN s >= 10 THEN 730 ELSE 21 * s END - 1) AS first
          FROM (SELECT greatest(1, current_setting('quorvane.scale')::int) AS s) x) p
 CROSS JOIN LATERAL generate_series(p.first, current_date, interval '1 day') d;

-- The drugs each store keeps: the western and patent drugs in the drug store, the herbal and
-- a few patent drugs in the herbal store; the pharmacies dispense western and patent drugs.
CREATE TEMP TABLE qv_skeeps AS
SELECT s.store, array_agg(d.YPNM00 ORDER BY d.YPNM00) AS drugs
  FROM (VALUES (153), (154), (151), (152), (205)) s(store)
  JOIN BM_YD0000 d ON CASE WHEN s.store = 154 THEN d.LBBH00 = '2' OR d.YPNM00 IN (25, 26)
                           ELSE d.LBBH00 IN ('0', '1') END
 WHERE d.YPNM00 < 9000
 GROUP BY s.store;

-- One row per booking: store, kind, type, counterpart, summary, day, a hash for the choices.
CREATE TEMP TABLE qv_smove AS
SELECT x.*, md5(x.ledger || ':' || x.store || ':' || x.typ || ':' || x.ymd || ':' || x.slot) AS h
  FROM (
    -- the stock take of the first day: every drug the store keeps
    SELECT CASE WHEN k.store IN (153, 154) THEN 'YK' ELSE 'YF' END AS ledger, k.store, 'R' AS kind,
           CASE WHEN k.store IN (153, 154) THEN '02' ELSE '03' END AS typ, '期初入库' AS typname, k.store AS party,
           d.d, d.ymd, i AS slot, k.drugs[i] AS drug
      FROM qv_sdays d CROSS JOIN qv_skeeps k CROSS JOIN LATERAL generate_subscripts(k.drugs, 1) i
     WHERE d.first
    UNION ALL
    -- purchases from the suppliers
    SELECT 'YK', s.store, 'R', '01', '采购入库', 1 + floor(3 * pg_temp.qv_u(md5('sp:' || s.store || d.ymd), 0))::int,
           d.d, d.ymd, v, NULL
      FROM qv_sdays d CROSS JOIN (VALUES (153, 4), (154, 2)) s(store, n) CROSS JOIN generate_series(1, 4) v
     WHERE NOT d.first AND v <= s.n AND pg_temp.qv_u(md5('sp:' || s.store || d.ymd || v), 1) < 0.55
    UNION ALL
    -- stock found at a count, now and then
    SELECT 'YK', s.store, 'R', '03', '盘盈入库', s.store, d.d, d.ymd, 1, NULL
      FROM qv_sdays d CROSS JOIN (VALUES (153), (154)) s(store)
     WHERE NOT d.first AND pg_temp.qv_u(md5('sy:' || s.store || d.ymd), 0) < 0.03
    UNION ALL
    -- a ward's returns
    SELECT 'YK', 153, 'R', '05', '科室退回', (ARRAY[131, 132, 133])[1 + floor(3 * pg_temp.qv_u(md5('sr:' || d.ymd), 1))::int],
           d.d, d.ymd, 1, NULL
      FROM qv_sdays d
     WHERE NOT d.first AND pg_temp.qv_u(md5('sr:' || d.ymd), 0) < 0.1
    UNION ALL
    -- stock-outs to the departments and to the pharmacies
    SELECT 'YK', s.store, 'C', t.typ, t.typname, t.party, d.d, d.ymd, v, NULL
      FROM qv_sdays d
     CROSS JOIN (VALUES (153), (154)) s(store)
     CROSS JOIN (VALUES ('11', '科室领用', 131), ('11', '科室领用', 132), ('11', '科室领用', 141),
                        ('12', '药房领用', 151), ('12', '药房领用', 152), ('12', '药房领用', 205)) t(typ, typname, party)
     CROSS JOIN generate_series(1, 2) v
     WHERE NOT d.first AND pg_temp.qv_u(md5('sc:' || s.store || t.party || d.ymd || v), 0) < (CASE s.store WHEN 153 THEN 0.5 ELSE 0.2 END)
    UNION ALL
    -- breakage
    SELECT 'YK', s.store, 'C', '13', '报损出库', s.store, d.d, d.ymd, 1, NULL
      FROM qv_sdays d CROSS JOIN (VALUES (153), (154)) s(store)
     WHERE NOT d.first AND pg_temp.qv_u(md5('sb:' || s.store || d.ymd), 0) < 0.04
    UNION ALL
    -- the pharmacies draw from the drug store ...
    SELECT 'YF', p.store, 'R', '01', '药库领入', 153, d.d, d.ymd, v, NULL
      FROM qv_sdays d CROSS JOIN (VALUES (151), (152), (205)) p(store) CROSS JOIN generate_series(1, 2) v
     WHERE NOT d.first AND pg_temp.qv_u(md5('fr:' || p.store || d.ymd || v), 0) < 0.5
    UNION ALL
    -- ... take back what the wards return ...
    SELECT 'YF', 152, 'R', '02', '病区退药', 131 + floor(2 * pg_temp.qv_u(md5('ft:' || d.ymd), 1))::int, d.d, d.ymd, 1, NULL
      FROM qv_sdays d
     WHERE NOT d.first AND pg_temp.qv_u(md5('ft:' || d.ymd), 0) < 0.15
    UNION ALL
    -- ... dispense: prescriptions at the outpatient pharmacies, orders at the inpatient one ...
    SELECT 'YF', p.store, 'C', p.typ, p.typname, p.party, d.d, d.ymd, v, NULL
      FROM qv_sdays d
     CROSS JOIN (VALUES (151, '11', '门诊发药', 111), (205, '11', '门诊发药', 201), (152, '12', '住院发药', 131)) p(store, typ, typname, party)
     CROSS JOIN generate_series(1, 4) v
     WHERE NOT d.first AND pg_temp.qv_u(md5('fc:' || p.store || d.ymd || v), 0) < 0.7
    UNION ALL
    -- ... and write off what broke.
    SELECT 'YF', p.store, 'C', '13', '报损出库', p.store, d.d, d.ymd, 1, NULL
      FROM qv_sdays d CROSS JOIN (VALUES (151), (152), (205)) p(store)
     WHERE NOT d.first AND pg_temp.qv_u(md5('fb:' || p.store || d.ymd), 0) < 0.03
  ) x;

-- The drug, quantity and prices of each booking. Stock takes book a large quantity, purchases
-- and draws a good one, stock-outs and dispensing a few units, so the balances stay above zero.
CREATE TEMP TABLE qv_sbook AS
SELECT m.*, y.YPNM00, y.YPBM00, y.YPMC00, y.YPGG00, y.KCDW00, y.LBBH00, y.PYSM00,
       coalesce(y.JJ0000, 1) AS price, coalesce(y.LSJ000, 1.2) AS retail,
       (CASE WHEN m.typname = '期初入库' THEN 200 + floor(200 * pg_temp.qv_u(m.h, 1))
             WHEN m.kind = 'R' AND m.typ = '01' THEN 20 + floor(60 * pg_temp.qv_u(m.h, 1))
             ELSE 1 + floor(8 * pg_temp.qv_u(m.h, 1)) END
        * CASE WHEN y.LBBH00 = '2' THEN 50 ELSE 1 END)::numeric(12,2) AS qty,
       to_char(time '08:00' + make_interval(secs => floor(32000 * pg_temp.qv_u(m.h, 2))::int), 'HH24:MI:SS') AS hms,
       CASE WHEN m.typ = '01' AND m.kind = 'R' AND m.ledger = 'YK' AND pg_temp.qv_u(m.h, 3) < 0.1 THEN '紧急采购'
            ELSE m.typname END AS summary
  FROM qv_smove m
  JOIN qv_skeeps k ON k.store = m.store
  JOIN BM_YD0000 y ON y.YPNM00 = coalesce(m.drug, k.drugs[1 + floor(array_length(k.drugs, 1) * pg_temp.qv_u(m.h, 0))::int]);

-- Both ledgers take their bookings the same way, numbered on from the rows already there.
DO $$
DECLARE
    v record;
BEGIN
    FOR v IN SELECT * FROM (VALUES ('YK_YPMXZ0', 'YKBMBH', 'YK'), ('YF_YPMXZ0', 'YFBMBH', 'YF')) x(ledger, store, kind)
    LOOP
        EXECUTE format($i$
            INSERT INTO %1$s (MXZLSH, %2$s, JZXZ00, RCLXBH, RCLXMC, DJH000, LSDJH0, CRBMBH, CRBMMC,
                              YPNM00, YPBM00, YPMC00, YPGG00, JZDW00, ZHL000, LBBH00, PYSM00, ZY0000, JZRQ00, JZSJ00,
                              SHRQ00, SFSH00, GJDJ00, PFDJ00, GJJE00, SLSL00, SLDJ00, SLJE00, FCSL00, FCDJ00, FCJE00)
            SELECT (SELECT coalesce(max(MXZLSH), 0) FROM %1$s) + row_number() OVER (ORDER BY b.ymd, b.hms, b.h),
                   b.store, b.kind, b.typ, b.typname,
                   b.ymd::bigint * 1000 + b.store, b.ledger || b.kind || b.ymd || b.store,
                   b.party, coalesce(g.GHDWMC, dep.BMMC00),
                   b.YPNM00, b.YPBM00, b.YPMC00, b.YPGG00, b.KCDW00, 1, b.LBBH00, b.PYSM00, b.summary, b.ymd, b.hms,
                   b.ymd, '1', b.price, round(b.price * 1.1, 4), round(b.price * b.qty, 2),
                   CASE WHEN b.kind = 'R' THEN b.qty END, CASE WHEN b.kind = 'R' THEN b.retail END,
                   CASE WHEN b.kind = 'R' THEN round(b.retail * b.qty, 2) END,
                   CASE WHEN b.kind = 'C' THEN b.qty END, CASE WHEN b.kind = 'C' THEN b.retail END,
                   CASE WHEN b.kind = 'C' THEN round(b.retail * b.qty, 2) END
              FROM qv_sbook b
              LEFT JOIN BM_YPGHDW g ON g.GHDWNM = b.party AND b.ledger = 'YK' AND b.typ = '01' AND b.kind = 'R'
              LEFT JOIN BM_BMBM00 dep ON dep.BMBH00 = b.party
             WHERE b.ledger = %3$L$i$, v.ledger, v.store, v.kind);
    END LOOP;
END $$;

ANALYZE YK_YPMXZ0, YF_YPMXZ0, BM_YKRKLX, BM_YKCKLX, BM_YFRKLX, BM_YFCKLX, BM_BMBM00;
