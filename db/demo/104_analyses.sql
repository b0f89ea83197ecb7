-- What the analyses read beside the business rows: disposable materials among the charge
-- items, a few reduced fee lines and offset vouchers, the outpatients' master rows, the
-- monthly income figures of the whole period, and the SMS item catalogue with its areas and
-- one group. Choices by md5 of the row's key, so every load of the same day gives the same rows.

-- Reductions and offsets change no amount the daily report's stored days depend on.
ALTER TABLE SF_FYMX00 DISABLE TRIGGER USER;
ALTER TABLE ZY_FYMX00 DISABLE TRIGGER USER;
ALTER TABLE SF_BRFY00 DISABLE TRIGGER USER;
ALTER TABLE ZY_BRFY00 DISABLE TRIGGER USER;
ALTER TABLE BM_YYSFXM DISABLE TRIGGER USER;

-- Consumables are the disposable materials.
UPDATE BM_YYSFXM
   SET JSXM00 = CASE WHEN XMFL00 IN ('GZ', 'DZ') THEN '2' ELSE '1' END,
       GG0000 = CASE WHEN XMFL00 IN ('GZ', 'DZ') THEN '一次性使用 ' || coalesce(DW0000, '') || '装' END;

-- One charge line in a hundred carries a reduction of a tenth beside its amount.
UPDATE SF_FYMX00 SET JMBZ00 = '4', JMJE00 = round(HJJE00 * 0.10, 2)
 WHERE XMLB00 = '0' AND (DJH000 + XMXH00) % 100 = 7;
UPDATE ZY_FYMX00 SET JMBZ00 = '4', JMJE00 = round(HJJE00 * 0.10, 2)
 WHERE XMLB00 = '0' AND (DJH000 + XMXH00) % 100 = 7;

-- One voucher in two hundred has been offset.
UPDATE SF_BRFY00 SET CXDJH0 = DJH000 + 1 WHERE DJH000 % 200 = 3;
UPDATE ZY_BRFY00 SET CXDJH0 = DJH000 + 1 WHERE DJH000 % 200 = 3;

ALTER TABLE SF_FYMX00 ENABLE TRIGGER USER;
ALTER TABLE ZY_FYMX00 ENABLE TRIGGER USER;
ALTER TABLE SF_BRFY00 ENABLE TRIGGER USER;
ALTER TABLE ZY_BRFY00 ENABLE TRIGGER USER;
ALTER TABLE BM_YYSFXM ENABLE TRIGGER USER;

-- Every outpatient has his master row (case number, name).
INSERT INTO BM_BRXXB0 (BRID00, BRBLH0, BRXM00, BRXB00, BRCSRQ)
SELECT DISTINCT ON (BRID00) BRID00, BRBLH0, XM0000, XB0000, CSRQ00
  FROM SF_BRXXB0
 WHERE BRID00 IS NOT NULL
 ORDER BY BRID00, GHID00
ON CONFLICT (BRID00) DO NOTHING;

-- The monthly figures of every month of the business rows.
SELECT ZH_SRTB_FILL(to_char(to_date(min(d), 'YYYYMMDD'), 'YYYYMM'), to_char(current_date, 'YYYYMM'))
  FROM (SELECT min(GHRQ00) AS d FROM SF_BRXXB0 UNION ALL SELECT min(CZRQ00) FROM ZY_FYMX00
        UNION ALL SELECT min(CYRQ00) FROM ZY_BRXXB0) x
HAVING min(d) IS NOT NULL;

-- SMS items, their areas (item 005 is listed in two areas) and one group.
INSERT INTO ZH_DXTJXM (BH0000, TJMC00, PYSM00, WBSM00) VALUES
    ('001', '门诊挂号人次', 'mzghrc', 'ukrwt'),
    ('002', '急诊人次',     'jzrc',   'qywt'),
    ('003', '门诊收入',     'mzsr',   'uyrl'),
    ('004', '门诊药品收入', 'mzypsr', 'uyakrl'),
    ('005', '全院收入',     'qysr',   'wbrl'),
    ('006', '入院人数',     'ryrs',   'tbwo'),
    ('007', '出院人数',     'cyrs',   'bbwo'),
    ('008', '在院人数',     'zyrs',   'dbwo'),
    ('009', '住院收入',     'zysr',   'wbrl'),
    ('010', '手术例数',     'ssls',   'rswo'),
    ('011', '床位使用率',   'cwsyl',  'ywwgy');
INSERT INTO BM_TYZD00 (NBBH00, ZDMC00, BH0000, MC0000, BZ0000, YXBZ00, XSXH00) VALUES
    (nextval('SQ_BM_TYZD00_NBBH00'), '短信统计区域', '001,002,003,004,005', '门诊', NULL, '1', 1),
    (nextval('SQ_BM_TYZD00_NBBH00'), '短信统计区域', '006,007,008,009,010,011', '住院', NULL, '1', 2),
    (nextval('SQ_BM_TYZD00_NBBH00'), '短信统计区域', '005', '全院', NULL, '1', 3);
INSERT INTO BM_TYZD00 (NBBH00, ZDMC00, BH0000, MC0000, BZ0000, YXBZ00)
VALUES (nextval('SQ_BM_TYZD00_NBBH00'), '短信分组列表', '001', '院领导', '每日晚八点', '1');
INSERT INTO ZH_DXTJNR (ID0000, NBBH00, BH0000, TJMC00)
SELECT nextval('SQ_ZH_DXTJNR_ID0000'), g.NBBH00, x.BH0000, x.TJMC00
  FROM BM_TYZD00 g CROSS JOIN ZH_DXTJXM x
 WHERE g.ZDMC00 = '短信分组列表' AND x.BH0000 IN ('001', '005', '009');
INSERT INTO ZH_FZDXCY (ID0000, NBBH00, XM0000, SJHM00, SFFS00, YGBH00)
SELECT nextval('SQ_ZH_FZDXCY_ID0000'), g.NBBH00, m.name, m.phone, m.send, m.emp
  FROM BM_TYZD00 g
 CROSS JOIN (VALUES ('赵建国', '13900000001', 'Y', '1001'), ('钱丽华', '13900000002', 'Y', '1002'),
                    ('办公室', '053200000000', 'N', '0')) AS m (name, phone, send, emp)
 WHERE g.ZDMC00 = '短信分组列表';

ANALYZE SF_FYMX00, ZY_FYMX00, SF_BRFY00, ZY_BRFY00, BM_BRXXB0, ZH_KSSRYF, ZH_GRSRYF;
