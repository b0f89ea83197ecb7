-- The demo hospital's materials: the general-supplies store's goods, suppliers, receipts and
-- issues with their approvals; the drug store's ledger with its medical materials (class 3)
-- and a few drugs beside them; the consumables charge items marked as materials with their
-- standard purchase amounts, and the day their fee lines were carried out. Over the business
-- period of the demo (quorvane.scale), with md5 of a row's key where a choice is made, so a
-- load of the same day gives the same rows.

-- Nothing here changes a figure of the daily report: the store rows are new tables, and the
-- charge items and fee lines only get their material marks and carried-out days.
ALTER TABLE BM_YYSFXM DISABLE TRIGGER USER;
ALTER TABLE SF_FYMX00 DISABLE TRIGGER USER;
ALTER TABLE ZY_FYMX00 DISABLE TRIGGER USER;

CREATE OR REPLACE FUNCTION pg_temp.qv_u(m text, k int) RETURNS float8
LANGUAGE sql IMMUTABLE AS $$ SELECT ('x' || substr(m, 8 * k + 1, 8))::bit(32)::bigint / 4294967296.0::float8 $$;

CREATE TEMP TABLE qv_mdays AS
SELECT d::date AS d, to_char(d, 'YYYYMMDD') AS ymd
  FROM (SELECT greatest(1, current_setting('quorvane.scale')::int) AS s) p
 CROSS JOIN LATERAL generate_series(current_date - (CASE WHEN p.s >= 10 THEN 730 ELSE 21 * p.s END - 1),
                                    current_date, interval '1 day') d;

-- Medical materials ---------------------------------------------------------------------------

INSERT INTO BM_YPLB00 (LBBH00, LBMC00, SFDM00, PYSM00, WBSM00) VALUES ('3', '卫生材料', NULL, 'wscl', 'bttu');

-- The materials the drug store keeps, and two drugs booked beside them.
CREATE TEMP TABLE qv_material (no int, code text, name text, spec text, unit text, price numeric, retail numeric,
                               cls char(1), py text) ;
INSERT INTO qv_material VALUES
    (9001, 'C9001', '一次性注射器',     '5ml',        '支', 0.42,  0.50, '3', 'ycxzsq'),
    (9002, 'C9002', '一次性输液器',     '带针',       '套', 1.85,  2.20, '3', 'ycxsyq'),
    (9003, 'C9003', '医用纱布块',       '8cm*10cm',   '包', 2.125, 2.60, '3', 'yysbk'),
    (9004, 'C9004', '医用外科口罩',     '独立包装',   '只', 0.365, 0.45, '3', 'yywkkz'),
    (9005, 'C9005', '一次性导尿包',     '16Fr',       '包', 12.60, 15.00, '3', 'ycxdnb'),
    (9006, 'C9006', '医用胶布',         '2.5cm*9.1m', '卷', 3.80,  4.50, '3', 'yyjb'),
    (1,    '00001', '阿莫西林胶囊',     '0.25g*24粒', '盒', 8.50,  10.20, '0', 'amxljn'),
    (3,    '00003', '注射用头孢曲松钠', '1g',         '支', 4.30,  5.16, '0', 'zsytbqsn');

-- The ledger: receipts from the suppliers (now and then a department's return), issues to the
-- wards, clinics and laboratories, most days.
CREATE TEMP TABLE qv_booking AS
SELECT x.*, m.*
  FROM (
    -- purchases: one voucher most days, two materials or a drug
    SELECT 'R' AS kind, '01' AS typ, '采购入库' AS typname, d.d, d.ymd, v.slot,
           1 + floor(3 * pg_temp.qv_u(md5('mr:' || d.ymd), 0))::int AS party, NULL::int AS dept,
           md5('mr:' || d.ymd || ':' || v.slot) AS h, 10 AS vslot
      FROM qv_mdays d CROSS JOIN generate_series(1, 3) v(slot)
     WHERE pg_temp.qv_u(md5('mr:' || d.ymd), 1) < 0.6
    UNION ALL
    -- returns of unused materials by a ward
    SELECT 'R', '05', '科室退回', d.d, d.ymd, 1, NULL,
           (ARRAY[131, 132, 133, 115])[1 + floor(4 * pg_temp.qv_u(md5('mt:' || d.ymd), 0))::int],
           md5('mt:' || d.ymd), 20
      FROM qv_mdays d
     WHERE pg_temp.qv_u(md5('mt:' || d.ymd), 1) < 0.08
    UNION ALL
    -- issues to the departments
    SELECT 'C', '11', '科室领用', d.d, d.ymd, v.slot, NULL, dep.bmbh,
           md5('mc:' || d.ymd || ':' || dep.bmbh || ':' || v.slot), 30 + dep.n
      FROM qv_mdays d
     CROSS JOIN (VALUES (1, 131), (2, 132), (3, 133), (4, 111), (5, 112), (6, 115), (7, 141), (8, 204))
                dep(n, bmbh)
     CROSS JOIN generate_series(1, 2) v(slot)
     WHERE pg_temp.qv_u(md5('mc:' || d.ymd || ':' || dep.bmbh), 0) < 0.35
       AND (v.slot = 1 OR pg_temp.qv_u(md5('mc:' || d.ymd || ':' || dep.bmbh), 1) < 0.5)
  ) x
 CROSS JOIN LATERAL (
    -- a drug in the third slot of a purchase and in the second issue to the east ward
    SELECT q.* FROM qv_material q
     WHERE (q.cls = '0') = ((x.kind = 'R' AND x.typ = '01' AND x.slot = 3) OR (x.kind = 'C' AND x.dept = 204 AND x.slot = 2))
     ORDER BY md5(x.h || q.no) LIMIT 1) m
 WHERE NOT (x.kind = 'R' AND x.typ = '01' AND x.slot = 3 AND pg_temp.qv_u(x.h, 2) < 0.5);

INSERT INTO YK_YPMXZ0 (MXZLSH, YKBMBH, JZXZ00, RCLXBH, RCLXMC, DJH000, LSDJH0, CRBMBH, CRBMMC,
                       YPNM00, YPBM00, YPMC00, YPGG00, JZDW00, ZHL000, LBBH00, JXMC00, YLMC00, PYSM00,
                       SCCJZW, SCPH00, YPSXRQ, PZWH00, YPMLBZ, FPH000, ZY0000, JZRQ00, JZSJ00, SHRQ00, SFSH00,
                       GJDJ00, PFDJ00, GJJE00, SLSL00, SLDJ00, SLJE00, FCSL00, FCDJ00, FCJE00)
SELECT row_number() OVER (ORDER BY b.ymd, b.vslot, b.dept, b.slot),
       153, b.kind, b.typ, b.typname,
       to_char(b.d, 'YYYYMMDD')::bigint * 100 + b.vslot,
       CASE b.kind WHEN 'R' THEN 'RK' ELSE 'CK' END || to_char(b.d, 'YYMMDD') || lpad(b.vslot::text, 2, '0'),
       coalesce(b.dept, b.party),
       coalesce(dep.BMMC00, g.GHDWMC),
       b.no, b.code, b.name, b.spec, b.unit, 1, b.cls, NULL, NULL, b.py,
       '青岚卫材厂', 'P' || to_char(b.d, 'YYMM'), to_char(b.d + 730, 'YYYYMMDD'), NULL, NULL,
       CASE WHEN b.kind = 'R' AND b.typ = '01' THEN 'FP' || to_char(b.d, 'YYMMDD') END,
       b.typname, b.ymd,
       to_char(time '08:00' + make_interval(secs => floor(32000 * pg_temp.qv_u(b.h, 3))::int), 'HH24:MI:SS'),
       b.ymd, '1',
       b.price, round(b.price * 1.1, 4), round(b.price * q.qty, 2),
       CASE WHEN b.kind = 'R' THEN q.qty END, CASE WHEN b.kind = 'R' THEN b.retail END,
       CASE WHEN b.kind = 'R' THEN round(b.retail * q.qty, 2) END,
       CASE WHEN b.kind = 'C' THEN q.qty END, CASE WHEN b.kind = 'C' THEN b.retail END,
       CASE WHEN b.kind = 'C' THEN round(b.retail * q.qty, 2) END
  FROM qv_booking b
 CROSS JOIN LATERAL (SELECT (CASE WHEN b.typ = '05' THEN 2 ELSE 5 END
                             * (1 + floor(8 * pg_temp.qv_u(b.h, 4))))::numeric(12,2) AS qty) q
  LEFT JOIN BM_BMBM00 dep ON dep.BMBH00 = b.dept
  LEFT JOIN BM_YPGHDW g ON g.GHDWNM = b.party;

-- Material charge items: the consumables billed to patients, with their standard purchase
-- amount; the day their lines were carried out is the day they were booked.
UPDATE BM_YYSFXM SET BH0000 = '9' || substr(BH0000, 2), BMGZID = '1', BZJE00 = round(SFJE00 * 0.72, 2)
 WHERE SFXMID IN (36, 37, 38, 39);
UPDATE SF_FYMX00 SET ZXRQ00 = CZRQ00, ZXSJ00 = to_char(time '08:30' + make_interval(secs => (DJH000 % 30000)::int), 'HH24:MI:SS')
 WHERE XMBH00 IN (36, 37, 38, 39) AND XMLB00 = '0';
UPDATE ZY_FYMX00 SET ZXRQ00 = CZRQ00, ZXSJ00 = to_char(time '09:00' + make_interval(secs => (DJH000 % 30000)::int), 'HH24:MI:SS')
 WHERE XMBH00 IN (36, 37, 38, 39) AND XMLB00 = '0';

-- General supplies ----------------------------------------------------------------------------

INSERT INTO BM_WZDM00 (WZDMID, WZDMBM, WZMC00, GG0000, WZXH00, WZDW00, WZEJFL, PYSM00, WBSM00) VALUES
    (1, 'WZ001', '复印纸',   'A4',     '70g',    '包', '办公用品', 'fyz',  'tqx'),
    (2, 'WZ002', '硒鼓',     '黑色',   'HP-88A', '个', '办公用品', 'xg',   'sf'),
    (3, 'WZ003', '消毒液',   '500ml',  '84型',   '瓶', '清洁用品', 'xdy',  'igi'),
    (4, 'WZ004', '垃圾袋',   '60*80',  '加厚',   '卷', '清洁用品', 'ljd',  'fwa'),
    (5, 'WZ005', '工作服',   'L',      '白色',   '件', '被服',     'gzf',  'awe'),
    (6, 'WZ006', '签字笔',   '0.5mm',  '黑色',   '支', '办公用品', 'qzb',  'tpt');

INSERT INTO WZ_GHDW00 (GHDWID, GHDWMC, PYSM00, WBSM00) VALUES
    (90001, '青岚办公用品商行', 'qlbgyp', 'mmlw'),
    (90002, '华洁清洁用品公司', 'hjqjyp', 'wiii'),
    (90003, '青岚被服厂',       'qlbfc',  'mmwd');

-- Receipts from the suppliers (now and then a transfer in, which the receipt list leaves out)
-- and issues to the departments (now and then a return, which the issue list leaves out).
CREATE TEMP TABLE qv_wzdoc AS
SELECT row_number() OVER (ORDER BY x.ymd, x.lb, x.n) AS rckid, x.*
  FROM (
    SELECT d.ymd, '1' AS lb, 1 AS n, md5('wr:' || d.ymd) AS h,
           CASE WHEN pg_temp.qv_u(md5('wr:' || d.ymd), 1) < 0.1 THEN '35' ELSE '01' END AS lx,
           90001 + floor(3 * pg_temp.qv_u(md5('wr:' || d.ymd), 2))::int AS sender, NULL::int AS receiver
      FROM qv_mdays d WHERE pg_temp.qv_u(md5('wr:' || d.ymd), 0) < 0.45
    UNION ALL
    SELECT d.ymd, '2', dep.n, md5('wc:' || d.ymd || ':' || dep.bmbh),
           CASE WHEN pg_temp.qv_u(md5('wc:' || d.ymd || ':' || dep.bmbh), 1) < 0.08 THEN '27' ELSE '21' END,
           NULL, dep.bmbh
      FROM qv_mdays d
     CROSS JOIN (VALUES (1, 101), (2, 103), (3, 105), (4, 111), (5, 121), (6, 131)) dep(n, bmbh)
     WHERE pg_temp.qv_u(md5('wc:' || d.ymd || ':' || dep.bmbh), 0) < 0.3
  ) x;

INSERT INTO WZ_RCK000 (RCKID0, RCKDH0, RCKLB0, RCKLX0, RCKBMC, ZTBZ00, QRRQ00, FHBMBH, FHBMMC, SHBMBH, SHBMMC,
                       CGYGXM, RKYGXM, SHYGXM, QRYGXM)
SELECT w.rckid, CASE w.lb WHEN '1' THEN 'WR' ELSE 'WC' END || w.ymd || w.n, w.lb, w.lx,
       CASE w.lx WHEN '01' THEN '采购入库' WHEN '35' THEN '调拨入库' WHEN '21' THEN '科室领用' ELSE '科室退库' END,
       CASE WHEN pg_temp.qv_u(w.h, 3) < 0.7 THEN '3' ELSE '2' END, w.ymd,
       coalesce(w.sender, 153), coalesce(g.GHDWMC, '药库'), coalesce(w.receiver, 153), coalesce(dep.BMMC00, '药库'),
       CASE WHEN w.lb = '2' THEN '领用人' || w.n END, '周涛', '李秀英', '孙明'
  FROM qv_wzdoc w
  LEFT JOIN WZ_GHDW00 g ON g.GHDWID = w.sender
  LEFT JOIN BM_BMBM00 dep ON dep.BMBH00 = w.receiver;

INSERT INTO WZ_RCKMX0 (RCKID0, RCKMXH, WZDMID, WZMC00, GGXH00, GG0000, WZXH00, WZEJFL, WZSXMC, BZDW00, WZDW00,
                       BZSL00, CRKSL0, CGJBZ0, CGJ000, CKPFJ0, ZJE000, LSJ000, LSJE00, WZJCL0, JCS000,
                       PH0000, YXQ000, CJMC00, FPH000, FPDWQK, FPRQ00, BZ0000)
SELECT w.rckid, l.n, g.WZDMID, g.WZMC00, g.GG0000 || ' ' || g.WZXH00, g.GG0000, g.WZXH00, g.WZEJFL, g.WZEJFL,
       g.WZDW00, g.WZDW00, q.qty, q.qty, p.price, p.price, p.price, round(p.price * q.qty, 2),
       round(p.price * 1.05, 4), round(p.price * 1.05 * q.qty, 2), 0.05, 100,
       'W' || w.ymd, NULL, '青岚制造', CASE WHEN w.lb = '1' THEN 'WF' || w.ymd END,
       CASE WHEN pg_temp.qv_u(w.h, 4) < 0.8 THEN '1' ELSE '0' END, w.ymd, NULL
  FROM qv_wzdoc w
 CROSS JOIN generate_series(1, 2) l(n)
 CROSS JOIN LATERAL (SELECT 1 + floor(6 * pg_temp.qv_u(md5(w.h || l.n), 0))::int AS id) pick
  JOIN BM_WZDM00 g ON g.WZDMID = pick.id
 CROSS JOIN LATERAL (SELECT (CASE WHEN pg_temp.qv_u(md5(w.h || l.n), 1) < 0.05 THEN 0
                                  ELSE 1 + floor(10 * pg_temp.qv_u(md5(w.h || l.n), 2)) END)::numeric(12,2) AS qty) q
 CROSS JOIN LATERAL (SELECT (ARRAY[28.50, 420.00, 12.80, 9.60, 85.00, 1.50])[g.WZDMID]::numeric(12,4) AS price) p
 WHERE l.n = 1 OR pg_temp.qv_u(w.h, 5) < 0.5;

INSERT INTO WZ_QLD000 (QLDID0, RCKID0, QRRXM0)
SELECT rckid, rckid, '钱丽华' FROM qv_wzdoc WHERE lb = '2';

ANALYZE YK_YPMXZ0, WZ_RCK000, WZ_RCKMX0, WZ_QLD000, BM_WZDM00, SF_FYMX00, ZY_FYMX00, BM_YYSFXM;

ALTER TABLE BM_YYSFXM ENABLE TRIGGER USER;
ALTER TABLE SF_FYMX00 ENABLE TRIGGER USER;
ALTER TABLE ZY_FYMX00 ENABLE TRIGGER USER;
