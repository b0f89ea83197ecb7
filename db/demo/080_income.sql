-- What the income statistics need beside the business rows: the invoice and accounting items
-- with the items' links to them, insurance classes, settled vouchers, charging times of the
-- inpatient vouchers, doctors' work groups and executing technicians, and the
-- medical-technology ledger of the examinations. Fixed dictionaries; the rest is derived
-- set-wise from the business rows (md5 of the row's key where a choice is made), so every load
-- of the same day gives the same rows.

-- None of this changes an amount or a date the daily report's stored days depend on, so the
-- triggers that forget them stay off while the rows are filled in.
CREATE FUNCTION pg_temp.qv_income_triggers(p_enable boolean) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['sf_brxxb0', 'sf_brfy00', 'sf_fymx00', 'zy_brxxb0', 'zy_brfy00', 'zy_fymx00',
                             'bm_yd0000', 'bm_yysfxm'] LOOP
        EXECUTE format('ALTER TABLE %I %s TRIGGER USER', t, CASE WHEN p_enable THEN 'ENABLE' ELSE 'DISABLE' END);
    END LOOP;
END $$;
SELECT pg_temp.qv_income_triggers(false);

CREATE OR REPLACE FUNCTION pg_temp.qv_u(m text, k int) RETURNS float8
LANGUAGE sql IMMUTABLE AS $$ SELECT ('x' || substr(m, 8 * k + 1, 8))::bit(32)::bigint / 4294967296.0::float8 $$;

-- Invoice items. Numbers without a row (17 to 19, 21 on) have no column on the screens.
INSERT INTO BM_FPXM00 (FPXMID, BH0000, XMMC00, MZZYBZ) VALUES
    ( 1, '01', '西药费',     '0'),
    ( 2, '02', '中成药费',   '0'),
    ( 3, '03', '中草药费',   '0'),
    ( 4, '04', '挂号费',     '1'),
    ( 5, '05', '诊查费',     '1'),
    ( 6, '06', '检查费',     '0'),
    ( 7, '07', '化验费',     '0'),
    ( 8, '08', '治疗费',     '0'),
    ( 9, '09', '手术费',     '0'),
    (10, '10', '卫生材料费', '0'),
    (11, '11', '床位费',     '2'),
    (12, '12', '护理费',     '2'),
    (13, '13', '其他费',     '0'),
    (14, '14', '诊察费',     '2'),
    (15, '15', '输氧费',     '2'),
    (16, '16', '特殊检查费', '2'),
    (20, '20', '麻醉费',     '0');   -- no charge item books here yet

-- Accounting items: five groups and their items. Display numbers 04, 07, 12, 16, 19 and 20
-- are free; 80 is the rest.
INSERT INTO bm_yyhsxm (HSXMID, HSXMBH, HSXMMC, JB0000, SJHSID, XSXLH0) VALUES
    (1, '1', '药品',     '1', NULL, NULL),
    (2, '2', '医疗服务', '1', NULL, NULL),
    (3, '3', '医技',     '1', NULL, NULL),
    (4, '4', '材料',     '1', NULL, NULL),
    (9, '9', '其它',     '1', NULL, NULL);
INSERT INTO bm_yyhsxm (HSXMID, HSXMBH, HSXMMC, JB0000, SJHSID, XSXLH0) VALUES
    (101, '101', '西药',         '2', 1, '01'),
    (102, '102', '中成药',       '2', 1, '02'),
    (103, '103', '中草药',       '2', 1, '03'),
    (201, '201', '挂号',         '2', 2, '05'),
    (202, '202', '诊查',         '2', 2, '06'),
    (203, '203', '床位',         '2', 2, '08'),
    (204, '204', '护理',         '2', 2, '09'),
    (205, '205', '治疗',         '2', 2, '10'),
    (206, '206', '手术',         '2', 2, '11'),
    (301, '301', '化验',         '2', 3, '13'),
    (302, '302', '检查',         '2', 3, '14'),
    (303, '303', '大型设备检查', '2', 3, '15'),
    (401, '401', '卫生材料',     '2', 4, '17'),
    (402, '402', '高值耗材',     '2', 4, '18'),
    (901, '901', '其他收入',     '2', 9, '80'),
    (902, '902', '救护车',       '2', 9, '21');

-- Links of the charge items by their class (XMFL00) and code. The inpatient invoice books
-- consultations, oxygen and the large imaging under items of its own.
UPDATE BM_YYSFXM SET
    HSXMID = CASE
        WHEN BH0000 = '0101' THEN 201
        WHEN XMFL00 = 'GH' THEN 202
        WHEN XMFL00 = 'CW' THEN 203
        WHEN XMFL00 = 'HL' THEN 204
        WHEN XMFL00 = 'ZL' THEN 205
        WHEN XMFL00 = 'HY' THEN 301
        WHEN XMFL00 = 'JC' AND BH0000 IN ('0501', '0502') THEN 302
        WHEN XMFL00 = 'JC' THEN 303
        WHEN XMFL00 = 'SS' THEN 206
        WHEN XMFL00 = 'GZ' THEN 402
        WHEN XMFL00 = 'DZ' THEN 401
        WHEN BH0000 = '0803' THEN 902
        ELSE 901 END,
    MZFPID = CASE
        WHEN BH0000 = '0101' THEN 4
        WHEN XMFL00 = 'GH' THEN 5
        WHEN XMFL00 = 'CW' THEN 11
        WHEN XMFL00 = 'HL' THEN 12
        WHEN XMFL00 = 'ZL' THEN 8
        WHEN XMFL00 = 'HY' THEN 7
        WHEN XMFL00 = 'JC' THEN 6
        WHEN XMFL00 = 'SS' THEN 9
        WHEN XMFL00 IN ('GZ', 'DZ') THEN 10
        ELSE 13 END,
    ZYFPID = CASE
        WHEN XMFL00 = 'GH' THEN 14
        WHEN XMFL00 = 'CW' THEN 11
        WHEN XMFL00 = 'HL' THEN 12
        WHEN BH0000 = '0308' THEN 15
        WHEN XMFL00 = 'ZL' THEN 8
        WHEN XMFL00 = 'HY' THEN 7
        WHEN XMFL00 = 'JC' AND BH0000 IN ('0501', '0502') THEN 6
        WHEN XMFL00 = 'JC' THEN 16
        WHEN XMFL00 = 'SS' THEN 9
        WHEN XMFL00 IN ('GZ', 'DZ') THEN 10
        ELSE 13 END;

UPDATE BM_YD0000 SET
    HSXMID = CASE LBBH00 WHEN '0' THEN 101 WHEN '1' THEN 102 ELSE 103 END,
    MZFPID = CASE LBBH00 WHEN '0' THEN 1 WHEN '1' THEN 2 ELSE 3 END,
    ZYFPID = CASE LBBH00 WHEN '0' THEN 1 WHEN '1' THEN 2 ELSE 3 END;

-- Insurance classes by fee category; one employee-insured patient in nine is insured
-- elsewhere.
INSERT INTO ic_ybbrlb (YBLB00, YBMC00, FBBH00) VALUES
    ('1', '自费病人', '01'),
    ('2', '职工医保', '02'),
    ('3', '居民医保', '03'),
    ('4', '离休干部', '05'),
    ('5', '异地医保', '02');

UPDATE SF_BRXXB0 SET YBLB00 = CASE FBBH00 WHEN '01' THEN '1' WHEN '03' THEN '3' WHEN '05' THEN '4'
                                          ELSE CASE WHEN BRID00 % 9 = 0 THEN '5' ELSE '2' END END;
UPDATE ZY_BRXXB0 SET YBLB00 = CASE FBBH00 WHEN '01' THEN '1' WHEN '03' THEN '3' WHEN '05' THEN '4'
                                          ELSE CASE WHEN BRID00 % 9 = 0 THEN '5' ELSE '2' END END;

-- Settlement: an outpatient voucher is settled at the counter, but one in forty waits for the
-- insurance centre; an inpatient's vouchers are settled with his discharge. Inpatient charges
-- are booked during the ward's day.
UPDATE SF_BRFY00 SET JSID00 = CASE WHEN pg_temp.qv_u(md5('js:' || DJH000), 0) < 0.025 THEN 0 ELSE DJH000 END;
UPDATE ZY_BRFY00 b SET
    JSID00 = CASE WHEN z.CYRQ00 IS NOT NULL THEN z.ZYID00 * 100 + 99 ELSE 0 END,
    CZSJ00 = to_char(time '07:30' + make_interval(secs => floor(pg_temp.qv_u(md5('zs:' || b.DJH000), 0) * 45000)::int),
                     'HH24:MI:SS')
  FROM ZY_BRXXB0 z
 WHERE z.ZYID00 = b.ZYID00;

-- Doctors' work groups; 杨丽 (1016) is in none, and the dissolved group is not valid.
INSERT INTO BM_TYZD00 (ZDMC00, BH0000, MC0000, BZ0000, YXBZ00, XSXH00) VALUES
    ('院内工作分组', '01', '内科医生组', '内科门诊与内科病区', '1', 1),
    ('院内工作分组', '02', '外科医生组', '外科与急诊',         '1', 2),
    ('院内工作分组', '03', '妇儿医生组', NULL,                 '1', 3),
    ('院内工作分组', '04', '东院医生组', NULL,                 '1', 4),
    ('院内工作分组', '05', '医技组',     '检验与放射',         '1', 5),
    ('院内工作分组', '09', '义诊组',     '已撤销',             '0', 9);

UPDATE BM_YGBM00 SET YNGZFZ = CASE
        WHEN BMBH00 IN (111, 121) THEN '01'
        WHEN BMBH00 IN (112, 115, 122) THEN '02'
        WHEN BMBH00 IN (113, 114, 123) THEN '03'
        WHEN BMBH00 IN (201, 202, 203) THEN '04'
        WHEN BMBH00 IN (141, 142, 207) THEN '05' END
 WHERE (YGXZ00 LIKE '%1%' OR YGXZ00 LIKE '%5%') AND YGBH00 <> 1016;

-- The technicians execute the laboratory and imaging lines of their departments.
UPDATE SF_FYMX00 SET ZXYS00 = CASE ZXKS00 WHEN 141 THEN 1023 WHEN 142 THEN 1024 ELSE 1035 END
 WHERE ZXKS00 IN (141, 142, 207);
UPDATE ZY_FYMX00 SET ZXYS00 = CASE ZXKS00 WHEN 141 THEN 1023 WHEN 142 THEN 1024 ELSE 1035 END
 WHERE ZXKS00 IN (141, 142, 207);

-- Treatment items of the medical-technology departments: the laboratory and imaging charge
-- items.
INSERT INTO bm_zlzd00 (ZLXMID, ZLXMJC, DW0000, DJ0000, SFXMID, ZXKS00, PYSM00, WBSM00, FLAG00)
SELECT 5000 + SFXMID, XMMC00, DW0000, SFJE00, SFXMID, CASE XMFL00 WHEN 'HY' THEN 141 ELSE 142 END,
       PYSM00, WBSM00, '1'
  FROM BM_YYSFXM WHERE XMFL00 IN ('HY', 'JC');

-- The imaging department's ledger: one request per imaging line. Until the middle of the
-- period the department's own prices of the electrocardiogram and the CT were lower; today's
-- requests are partly not yet executed; one in thirty requests was cancelled (a second row
-- with count 0 and no amount).
CREATE TEMP TABLE qv_yj AS
SELECT f.DJH000 * 100 + f.XMXH00 AS ywid, '0'::char(1) AS mzzy, b.MZID00 AS zyghid, b.XM0000 AS brxm,
       f.XMBH00, f.XMSL00 AS sl, f.CZRQ00, f.KDKS00, f.KDYS00, f.ZXKS00
  FROM SF_FYMX00 f JOIN SF_BRFY00 b ON b.DJH000 = f.DJH000
 WHERE f.XMLB00 = '0' AND f.XMBH00 BETWEEN 23 AND 27
UNION ALL
SELECT 5000000000000000 + f.DJH000 * 100 + f.XMXH00, '1', b.ZYID00, z.XM0000,
       f.XMBH00, f.XMSL00, f.CZRQ00, f.KDKS00, f.KDYS00, f.ZXKS00
  FROM ZY_FYMX00 f JOIN ZY_BRFY00 b ON b.DJH000 = f.DJH000 JOIN ZY_BRXXB0 z ON z.ZYID00 = b.ZYID00
 WHERE f.XMLB00 = '0' AND f.XMBH00 BETWEEN 23 AND 27;

CREATE TEMP TABLE qv_yj_span AS
SELECT to_char(to_date(min(CZRQ00), 'YYYYMMDD') + (to_date(max(CZRQ00), 'YYYYMMDD') - to_date(min(CZRQ00), 'YYYYMMDD')) / 2,
               'YYYYMMDD') AS change_day,
       max(CZRQ00) AS last_day
  FROM qv_yj;

INSERT INTO yj_yw0000 (YWID00, MZZYBZ, ZYGHID, BRXM00, ZLXMID, ZLXMJC, SL0000, ZXSL00, ZJE000, KDRQ00, KDKS00,
                       KDYS00, KDYSXM, ZXKS00, ZXR000, ZXRXM0, ZXRQ00)
SELECT y.ywid + c.extra, y.mzzy, y.zyghid, y.brxm, d.ZLXMID, d.ZLXMJC,
       CASE WHEN c.extra = 0 THEN y.sl ELSE 0 END,
       CASE WHEN c.extra = 0 AND NOT pending THEN y.sl ELSE 0 END,
       CASE WHEN c.extra = 0 THEN y.sl * p.price ELSE 0 END,
       y.CZRQ00, y.KDKS00, y.KDYS00, e.ZWXM00, y.ZXKS00,
       CASE WHEN NOT pending THEN 1024 END, CASE WHEN NOT pending THEN '孔磊' END,
       CASE WHEN NOT pending THEN y.CZRQ00 END
  FROM qv_yj y
 CROSS JOIN qv_yj_span s
  JOIN bm_zlzd00 d ON d.SFXMID = y.XMBH00
  LEFT JOIN BM_YGBM00 e ON e.YGBH00 = y.KDYS00
 CROSS JOIN LATERAL (SELECT CASE WHEN y.CZRQ00 < s.change_day AND d.SFXMID = 23 THEN 22.00
                                 WHEN y.CZRQ00 < s.change_day AND d.SFXMID = 26 THEN 180.00
                                 ELSE d.DJ0000 END AS price,
                            y.CZRQ00 = s.last_day AND pg_temp.qv_u(md5('yj:' || y.ywid), 0) < 0.2 AS pending) p
 CROSS JOIN LATERAL (SELECT 0 AS extra
                     UNION ALL
                     SELECT 50 WHERE pg_temp.qv_u(md5('yj:' || y.ywid), 1) < 1.0 / 30) c;

DROP TABLE qv_yj, qv_yj_span;

ANALYZE SF_BRXXB0, SF_BRFY00, SF_FYMX00, ZY_BRXXB0, ZY_BRFY00, ZY_FYMX00, BM_YYSFXM, BM_YD0000, BM_YGBM00,
        BM_TYZD00, BM_FPXM00, bm_yyhsxm, ic_ybbrlb, bm_zlzd00, yj_yw0000;

SELECT pg_temp.qv_income_triggers(true);
