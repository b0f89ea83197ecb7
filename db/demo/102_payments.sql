-- Payments and hand-ins beside the business rows: payment-method names, the inpatient payments
-- recoded to the payment categories and flags the cashiers' screens read, outpatient payments
-- taken from the outpatient vouchers, and one hand-in per cashier and day with its receipt
-- lines and income items. Today's payments, and yesterday's of the east campus cashier, are not
-- handed in yet (hand-in number 0). Choices come from md5 of the row's key, so every load of the
-- same day gives the same rows.

-- No amount or date changes: the daily report's stored days stay valid.
ALTER TABLE ZY_BRJFB0 DISABLE TRIGGER USER;

CREATE OR REPLACE FUNCTION pg_temp.qv_u(m text, k int) RETURNS float8
LANGUAGE sql IMMUTABLE AS $$ SELECT ('x' || substr(m, 8 * k + 1, 8))::bit(32)::bigint / 4294967296.0::float8 $$;

-- Hand-in number of a cashier's day: the day as YYMMDD, then two digits for the cashier
-- (inpatient 01-49, outpatient 51-99).
CREATE FUNCTION pg_temp.qv_handin(day text, slot int) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$ SELECT (substr(day, 3, 6))::bigint * 100 + slot $$;

INSERT INTO BM_ZFFS00 (ZFFS00, ZFFSMC) VALUES
    ('1', '现金'), ('2', '银行卡'), ('3', '支票'), ('4', '转账'), ('8', '账户转存');

-- Inpatient: deposits become category 2 paid; at settlement the rest paid is a cash payment
-- (category 0), money given back a deposit refund.
UPDATE ZY_BRJFB0
   SET JFLBID = CASE WHEN JFBZ00 = '1' OR JFJE00 < 0 THEN 2 ELSE 0 END,
       JFBZ00 = CASE WHEN JFBZ00 = '2' AND JFJE00 < 0 THEN '1' ELSE '0' END,
       DJH000 = 'ZJ' || JFID00,
       JKBID0 = CASE WHEN JFRQ00 >= to_char(current_date, 'YYYYMMDD')
                       OR (JFCZY0 = 1034 AND JFRQ00 >= to_char(current_date - 1, 'YYYYMMDD')) THEN 0
                     ELSE pg_temp.qv_handin(JFRQ00, CASE JFCZY0 WHEN 1034 THEN 2 ELSE 1 END) END;

-- Outpatient: three vouchers in ten paid at the counter (methods 1-4), and one visit in twenty
-- paying into the prepaid account first, a fifth of those taking half of it back later.
INSERT INTO SF_BRJFB0 (JFID00, BRID00, GHID00, DJH000, JFRQ00, JFSJ00, JFLBID, ZFFS00, JFBZ00, JFJE00, JFCZY0, JKBID0)
SELECT f.DJH000 * 10 + x.n, f.BRID00, f.MZID00, 'MJ' || (f.DJH000 * 10 + x.n), f.CZRQ00,
       CASE x.n WHEN 2 THEN '18:00:00' ELSE coalesce(f.CZSJ00, '08:00:00') END,
       CASE x.n WHEN 0 THEN 0 ELSE 1 END,
       CASE WHEN x.n = 0 THEN (1 + floor(4 * pg_temp.qv_u(m.m, 1)))::int::text ELSE '1' END,
       CASE x.n WHEN 2 THEN '1' ELSE '0' END,
       CASE x.n WHEN 0 THEN f.ZFJE00
                WHEN 1 THEN 100 * (1 + floor(5 * pg_temp.qv_u(m.m, 2)))
                ELSE -50 * (1 + floor(5 * pg_temp.qv_u(m.m, 2))) END,
       f.SFY000, 0
  FROM SF_BRFY00 f
 CROSS JOIN LATERAL (SELECT md5('jf:' || f.DJH000)) m(m)
 CROSS JOIN LATERAL (SELECT 0 AS n WHERE pg_temp.qv_u(m.m, 0) < 0.30
                     UNION ALL SELECT 1 WHERE pg_temp.qv_u(m.m, 0) >= 0.30 AND pg_temp.qv_u(m.m, 0) < 0.35
                     UNION ALL SELECT 2 WHERE pg_temp.qv_u(m.m, 0) >= 0.34 AND pg_temp.qv_u(m.m, 0) < 0.35) x
 WHERE f.ZFJE00 > 0;

UPDATE SF_BRJFB0
   SET JKBID0 = pg_temp.qv_handin(JFRQ00, CASE JFCZY0 WHEN 1006 THEN 51 WHEN 1007 THEN 52 ELSE 53 END)
 WHERE JFRQ00 < to_char(current_date, 'YYYYMMDD')
   AND NOT (JFCZY0 = 1034 AND JFRQ00 >= to_char(current_date - 1, 'YYYYMMDD'));

-- Receipt lines of the hand-ins: deposits on their receipt kind, the rest on invoices; the
-- receipt range from the payments' receipt numbers, a few voided receipts, cash and transfer
-- apart, and the insurance parts of the settlements.
CREATE TEMP TABLE qv_handin_line AS
SELECT j.JKBID0 AS jkdh, min(j.JFCZY0) AS sfy, min(j.JFRQ00) AS day, (j.JFLBID <> 0) AS deposit,
       min(j.DJH000) AS first_no, max(j.DJH000) AS last_no,
       sum(j.JFJE00) FILTER (WHERE j.ZFFS00 = '1') AS cash,
       sum(j.JFJE00) FILTER (WHERE j.ZFFS00 <> '1') AS transfer,
       sum(j.JFJE00) AS total, j.outpatient
  FROM (SELECT JKBID0, JFCZY0, JFRQ00, JFLBID, DJH000, ZFFS00, JFJE00, false AS outpatient FROM ZY_BRJFB0 WHERE JKBID0 <> 0
        UNION ALL
        SELECT JKBID0, JFCZY0, JFRQ00, JFLBID, DJH000, ZFFS00, JFJE00, true FROM SF_BRJFB0 WHERE JKBID0 <> 0) j
 GROUP BY j.JKBID0, j.JFLBID <> 0, j.outpatient;

CREATE TEMP TABLE qv_handin_record AS
SELECT jkdh AS JKDH00, CASE WHEN deposit THEN 1 ELSE 2 END AS XH0000, sfy AS SFY000, 1002 AS CZY000, day AS JKRQ00,
       CASE WHEN outpatient THEN '17:45:00' ELSE '17:30:00' END AS JKSJ00,
       CASE WHEN outpatient THEN '门诊' ELSE '住院' END
           || CASE WHEN deposit THEN '预交金收据' WHEN outpatient THEN '收费发票' ELSE '结算发票' END AS PJMC00,
       first_no AS PJQSH0, last_no AS PJZZH0,
       floor(3 * pg_temp.qv_u(md5('zf:' || jkdh || deposit), 0))::int AS PJZFH0,
       coalesce(cash, 0) AS XJJE00, coalesce(transfer, 0) AS ZZJE00,
       CASE WHEN deposit THEN 0 ELSE round(abs(total) * CASE WHEN outpatient THEN 0.06 ELSE 0.04 END, 2) END AS GRZHZF,
       CASE WHEN deposit THEN 0 ELSE round(abs(total) * CASE WHEN outpatient THEN 0.30 ELSE 0.35 END, 2) END AS TJJJZF,
       outpatient
  FROM qv_handin_line;
INSERT INTO ZY_JKB000 SELECT JKDH00, XH0000, SFY000, CZY000, JKRQ00, JKSJ00, PJMC00, PJQSH0, PJZZH0, PJZFH0, XJJE00,
                             ZZJE00, GRZHZF, TJJJZF FROM qv_handin_record WHERE NOT outpatient;
INSERT INTO SF_JKB000 SELECT JKDH00, XH0000, SFY000, CZY000, JKRQ00, JKSJ00, PJMC00, PJQSH0, PJZZH0, PJZFH0, XJJE00,
                             ZZJE00, GRZHZF, TJJJZF FROM qv_handin_record WHERE outpatient;

-- Income items of a hand-in: its invoice total split over the invoice items, and one line
-- for the books (the deposits set against the bills).
INSERT INTO BM_JKMXB0 (JKDH00, XH0000, BZ0000, XMMC00, XMJE00)
SELECT h.jkdh, i.n, '1', i.name, round(h.total * i.share, 2)
  FROM (SELECT jkdh, sum(total) FILTER (WHERE NOT deposit) AS total FROM qv_handin_line GROUP BY jkdh) h
 CROSS JOIN (VALUES (1, '西药费', 0.30), (2, '中成药费', 0.10), (3, '中草药费', 0.05), (4, '检查费', 0.15),
                    (5, '化验费', 0.12), (6, '治疗费', 0.10), (7, '手术费', 0.08), (8, '床位费', 0.05),
                    (9, '护理费', 0.03), (10, '材料费', 0.02)) i(n, name, share)
 WHERE h.total IS NOT NULL
UNION ALL
SELECT jkdh, 99, '0', '预交金冲抵', sum(total) FROM qv_handin_line WHERE deposit GROUP BY jkdh;

ANALYZE ZY_BRJFB0, SF_BRJFB0, ZY_JKB000, SF_JKB000, BM_JKMXB0, BM_ZFFS00;

ALTER TABLE ZY_BRJFB0 ENABLE TRIGGER USER;
