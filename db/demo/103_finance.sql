-- Finance beside the business rows: fee categories, offsets of charge lines (about one voucher
-- in a hundred taken back, by a refund or a correction), the receipt types and cheque details
-- of the payments with a few voided receipts, and receipt books issued to the cashiers with the
-- receipts used from them. Choices come from md5 of the row's key, so every load of the same day
-- gives the same rows.

CREATE OR REPLACE FUNCTION pg_temp.qv_u(m text, k int) RETURNS float8
LANGUAGE sql IMMUTABLE AS $$ SELECT ('x' || substr(m, 8 * k + 1, 8))::bit(32)::bigint / 4294967296.0::float8 $$;

INSERT INTO BM_BRFBB0 (FBBH00, FBMC00, PY0000, WB0000, SFYX00) VALUES
    ('01', '自费',     'ZF',   'THX',  'Y'),
    ('02', '职工医保', 'ZGYB', 'BAAW', 'Y'),
    ('03', '居民医保', 'JMYB', 'NNAW', 'Y'),
    ('05', '干部保健', 'GBBJ', 'FUWT', 'Y'),
    ('09', '公费医疗', 'GFYL', 'WXYU', 'N')
ON CONFLICT (FBBH00) DO NOTHING;

-- Offsets. An outpatient voucher taken back gets a voucher of its own (500000000000 + its
-- number) with the negative copies of its charge-item lines; an inpatient day's voucher gets
-- the stay's voucher 999 of the day numbers. Half are refunds ('*'), half corrections ('-');
-- the lines taken back are marked offset ('+').
CREATE TEMP TABLE qv_offset AS
SELECT b.DJH000 AS orig, 500000000000 + b.DJH000 AS djh, false AS inpatient,
       pg_temp.qv_u(md5('cx:' || b.DJH000), 1) < 0.5 AS refund
  FROM SF_BRFY00 b
 WHERE pg_temp.qv_u(md5('cx:' || b.DJH000), 0) < 0.01 AND b.HJJE00 > 0
   AND EXISTS (SELECT 1 FROM SF_FYMX00 f WHERE f.DJH000 = b.DJH000 AND f.XMLB00 = '0')
UNION ALL
SELECT * FROM (
    SELECT DISTINCT ON (b.ZYID00) b.DJH000, b.ZYID00 * 1000 + 999, true,
           pg_temp.qv_u(md5('cx:' || b.DJH000), 1) < 0.5
      FROM ZY_BRFY00 b
     WHERE pg_temp.qv_u(md5('cx:' || b.DJH000), 0) < 0.02 AND b.DJH000 % 1000 <> 999
       AND EXISTS (SELECT 1 FROM ZY_FYMX00 f WHERE f.DJH000 = b.DJH000 AND f.XMLB00 = '0')
     ORDER BY b.ZYID00, b.DJH000) z;

INSERT INTO SF_FYMX00 (DJH000, XMXH00, XMLB00, XMBH00, XMMC00, XMGG00, XMDW00, XMDJ00, XMSL00, HJJE00, ZFJE00,
                       CZRQ00, KDKS00, KDYS00, ZXKS00, ZXYS00, CXBZ00, CXDJH0, CXPJR0, CXYY00)
SELECT o.djh, f.XMXH00, f.XMLB00, f.XMBH00, f.XMMC00, f.XMGG00, f.XMDW00, f.XMDJ00, -f.XMSL00, -f.HJJE00, -f.ZFJE00,
       f.CZRQ00, f.KDKS00, f.KDYS00, f.ZXKS00, f.ZXYS00, CASE WHEN o.refund THEN '*' ELSE '-' END, o.orig,
       '钱丽华', CASE WHEN o.refund THEN '病人退费' ELSE '收费错误更正' END
  FROM qv_offset o JOIN SF_FYMX00 f ON f.DJH000 = o.orig AND f.XMLB00 = '0'
 WHERE NOT o.inpatient;

INSERT INTO SF_BRFY00 (DJH000, MZID00, MZH000, BRID00, XM0000, FBBH00, CZRQ00, CZSJ00, SFY000, HJJE00, ZFJE00,
                       TCJJZF, GRZHZF)
SELECT o.djh, b.MZID00, b.MZH000, b.BRID00, b.XM0000, b.FBBH00, b.CZRQ00, '16:30:00', b.SFY000, s.total, s.total, 0, 0
  FROM qv_offset o
  JOIN SF_BRFY00 b ON b.DJH000 = o.orig
  JOIN (SELECT DJH000, sum(HJJE00) AS total FROM SF_FYMX00 GROUP BY DJH000) s ON s.DJH000 = o.djh
 WHERE NOT o.inpatient;

INSERT INTO ZY_FYMX00 (DJH000, XMXH00, XMLB00, XMBH00, XMMC00, XMGG00, XMDW00, XMDJ00, XMSL00, HJJE00, ZFJE00,
                       CZRQ00, KDKS00, KDYS00, ZXKS00, ZXYS00, CXBZ00, CXDJH0, CXPJR0, CXYY00)
SELECT o.djh, f.XMXH00, f.XMLB00, f.XMBH00, f.XMMC00, f.XMGG00, f.XMDW00, f.XMDJ00, -f.XMSL00, -f.HJJE00, -f.ZFJE00,
       f.CZRQ00, f.KDKS00, f.KDYS00, f.ZXKS00, f.ZXYS00, CASE WHEN o.refund THEN '*' ELSE '-' END, o.orig,
       '李秀英', CASE WHEN o.refund THEN '医嘱取消' ELSE '记账错误更正' END
  FROM qv_offset o JOIN ZY_FYMX00 f ON f.DJH000 = o.orig AND f.XMLB00 = '0'
 WHERE o.inpatient;

INSERT INTO ZY_BRFY00 (DJH000, ZYID00, CZRQ00, HJJE00, ZFJE00, CZSJ00)
SELECT o.djh, b.ZYID00, b.CZRQ00, s.total, NULL, '17:00:00'
  FROM qv_offset o
  JOIN ZY_BRFY00 b ON b.DJH000 = o.orig
  JOIN (SELECT DJH000, sum(HJJE00) AS total FROM ZY_FYMX00 GROUP BY DJH000) s ON s.DJH000 = o.djh
 WHERE o.inpatient;

UPDATE SF_FYMX00 f SET CXBZ00 = '+'
  FROM qv_offset o WHERE NOT o.inpatient AND f.DJH000 = o.orig AND f.XMLB00 = '0';
UPDATE ZY_FYMX00 f SET CXBZ00 = '+'
  FROM qv_offset o WHERE o.inpatient AND f.DJH000 = o.orig AND f.XMLB00 = '0';

-- Receipt types; the sub-type of the outpatient invoice begins with its code.
INSERT INTO BM_PJLXB0 (PLBH00, PLMC00, SFYX00) VALUES
    ('01',   '门诊收费发票',       'Y'),
    ('0101', '门诊收费发票(急诊)', 'Y'),
    ('02',   '住院结算发票',       'Y'),
    ('03',   '门诊预交金收据',     'Y'),
    ('04',   '住院预交金收据',     'Y'),
    ('09',   '旧版收费发票',       'N')
ON CONFLICT (PLBH00) DO NOTHING;

-- The receipts of the payments, and the cheque or transfer details. No amount or date changes.
ALTER TABLE ZY_BRJFB0 DISABLE TRIGGER USER;
UPDATE ZY_BRJFB0
   SET PLBH00 = CASE WHEN JFLBID = 0 THEN '02' ELSE '04' END,
       ZPH000 = CASE WHEN ZFFS00 IN ('3', '4', '8') THEN 'ZP' || lpad((JFID00 % 1000000)::text, 6, '0') END,
       ZPZH00 = CASE WHEN ZFFS00 IN ('3', '4', '8') THEN '6222' || lpad((JFID00 % 100000000)::text, 8, '0') END,
       ZPKHYH = CASE WHEN ZFFS00 IN ('3', '4', '8') THEN '青岚市商业银行' END,
       ZPLXR0 = CASE WHEN ZFFS00 IN ('3', '4', '8') THEN '家属' END;
ALTER TABLE ZY_BRJFB0 ENABLE TRIGGER USER;

DO $$
BEGIN
    IF to_regclass('sf_brjfb0') IS NULL THEN
        RETURN;
    END IF;
    EXECUTE 'ALTER TABLE SF_BRJFB0 DISABLE TRIGGER USER';
    UPDATE SF_BRJFB0
       SET PLBH00 = CASE WHEN JFLBID <> 0 THEN '03'
                         WHEN pg_temp.qv_u(md5('pl:' || JFID00), 0) < 0.1 THEN '0101' ELSE '01' END,
           ZPH000 = CASE WHEN ZFFS00 IN ('3', '4') THEN 'ZP' || lpad((JFID00 % 1000000)::text, 6, '0') END,
           ZPZH00 = CASE WHEN ZFFS00 IN ('3', '4') THEN '6228' || lpad((JFID00 % 100000000)::text, 8, '0') END,
           ZPKHYH = CASE WHEN ZFFS00 IN ('3', '4') THEN '青岚农村信用社' END,
           ZPLXR0 = CASE WHEN ZFFS00 IN ('3', '4') THEN '本人' END;
    -- A receipt voided at the counter, one in fifty, is printed again as a new payment: the voided
    -- row stays beside it with the same hand-in.
    INSERT INTO SF_BRJFB0 (JFID00, BRID00, GHID00, DJH000, JFRQ00, JFSJ00, JFLBID, ZFFS00, JFBZ00, JFJE00, JFCZY0,
                           JKBID0, PLBH00)
    SELECT j.JFID00 + 7, j.BRID00, j.GHID00, 'MZ' || (j.JFID00 + 7), j.JFRQ00, j.JFSJ00, j.JFLBID, j.ZFFS00, '2',
           j.JFJE00, j.JFCZY0, j.JKBID0, j.PLBH00
      FROM SF_BRJFB0 j
     WHERE j.JFLBID = 0 AND j.JFBZ00 = '0' AND pg_temp.qv_u(md5('zf:' || j.JFID00), 0) < 0.02;
    EXECUTE 'ALTER TABLE SF_BRJFB0 ENABLE TRIGGER USER';
END $$;

-- Receipt books: for every cashier and receipt type of the cashier's side, a used-up book
-- stopped a month ago and the book in use; a few old books stopped long ago.
INSERT INTO BM_PJLYQK (PJLYID, PJLXBM, PJQZMC, PJQSH0, PJZZH0, PJFFRQ, PJTZRQ, PJSYR0, CZY000, PJDQH0)
SELECT row_number() OVER (ORDER BY c.sfy, c.plbh, b.n),
       c.plbh, c.prefix,
       c.base + b.n * 50 + 1, c.base + b.n * 50 + 50,
       to_char(current_date - 60 + 30 * b.n, 'YYYYMMDD'),
       CASE WHEN b.n = 0 THEN to_char(current_date - 30, 'YYYYMMDD') END,
       c.sfy, 1002,
       CASE WHEN b.n = 0 THEN c.base + 50 ELSE c.base + 50 + 1 + 10 + c.sfy % 7 END
  FROM (VALUES (1006, '01', 'MF', 1000000), (1006, '03', 'MY', 3000000), (1007, '01', 'MF', 1100000),
               (1007, '03', 'MY', 3100000), (1040, '01', 'MF', 1200000), (1008, '02', 'ZF', 2000000),
               (1008, '04', 'ZY', 4000000), (1034, '02', 'ZF', 2100000), (1034, '04', 'ZY', 4100000))
       c(sfy, plbh, prefix, base)
 CROSS JOIN generate_series(0, 1) b(n);

INSERT INTO BM_PJLYQK (PJLYID, PJLXBM, PJQZMC, PJQSH0, PJZZH0, PJFFRQ, PJTZRQ, PJSYR0, CZY000, PJDQH0)
VALUES (101, '09', 'JF', 900001, 900100, to_char(current_date - 400, 'YYYYMMDD'),
        to_char(current_date - 300, 'YYYYMMDD'), 1006, 1002, 900100);

-- The receipts used from each book, up to the one in use now.
CREATE TEMP TABLE qv_receipt AS
SELECT q.PJLYID, t.PLMC00, n AS xh, q.PJSYR0, e.ZWXM00, q.PJLXBM IN ('02', '04') AS inpatient,
       q.PJFFRQ::date + ((n - q.PJQSH0) * 28 / greatest(q.PJZZH0 - q.PJQSH0, 1))::int AS d,
       md5('pj:' || n) AS m
  FROM BM_PJLYQK q
  JOIN BM_PJLXB0 t ON t.PLBH00 = q.PJLXBM
  JOIN BM_YGBM00 e ON e.YGBH00 = q.PJSYR0
 CROSS JOIN LATERAL generate_series(q.PJQSH0, CASE WHEN q.PJTZRQ IS NULL THEN q.PJDQH0 - 1 ELSE q.PJZZH0 END) n;

INSERT INTO zy_pjsyqk (PLMC00, PJXH00, CZY000, CZYXM0, DYRQ00, DYSJ00, XM0000, XB0000, XJJE00, ZZJE00, JKDID0)
SELECT PLMC00, xh, PJSYR0, ZWXM00, to_char(d, 'YYYYMMDD'),
       to_char(time '08:00' + (pg_temp.qv_u(m, 0) * 9 * 3600) * interval '1 second', 'HH24:MI:SS'),
       (ARRAY['王','李','张','刘','陈','杨','黄','赵'])[1 + floor(8 * pg_temp.qv_u(m, 1))::int]
           || (ARRAY['伟','芳','娜','敏','静','强','磊','军'])[1 + floor(8 * pg_temp.qv_u(m, 2))::int],
       CASE WHEN pg_temp.qv_u(m, 3) < 0.5 THEN '男' ELSE '女' END,
       round((100 + 2000 * pg_temp.qv_u(m, 4))::numeric, 2),
       CASE WHEN pg_temp.qv_u(m, 5) < 0.2 THEN round((500 * pg_temp.qv_u(m, 6))::numeric, 2) ELSE 0 END,
       CASE WHEN d < current_date - 1 THEN (to_char(d, 'YYMMDD'))::bigint * 100 + 1 END
  FROM qv_receipt WHERE inpatient;

INSERT INTO sf_pjsyqk (PLMC00, PJXH00, CZY000, CZYXM0, DYRQ00, DYSJ00, XM0000, XB0000, XJJE00, ZZJE00, JKDID0)
SELECT PLMC00, xh, PJSYR0, ZWXM00, to_char(d, 'YYYYMMDD'),
       to_char(time '08:00' + (pg_temp.qv_u(m, 0) * 9 * 3600) * interval '1 second', 'HH24:MI:SS'),
       (ARRAY['王','李','张','刘','陈','杨','黄','赵'])[1 + floor(8 * pg_temp.qv_u(m, 1))::int]
           || (ARRAY['伟','芳','娜','敏','静','强','磊','军'])[1 + floor(8 * pg_temp.qv_u(m, 2))::int],
       CASE WHEN pg_temp.qv_u(m, 3) < 0.5 THEN '男' ELSE '女' END,
       round((20 + 300 * pg_temp.qv_u(m, 4))::numeric, 2),
       CASE WHEN pg_temp.qv_u(m, 5) < 0.1 THEN round((100 * pg_temp.qv_u(m, 6))::numeric, 2) ELSE 0 END,
       CASE WHEN d < current_date - 1 THEN (to_char(d, 'YYMMDD'))::bigint * 100 + 51 END
  FROM qv_receipt WHERE NOT inpatient;

ANALYZE SF_FYMX00, SF_BRFY00, ZY_FYMX00, ZY_BRFY00, ZY_BRJFB0, BM_PJLYQK, zy_pjsyqk, sf_pjsyqk;
