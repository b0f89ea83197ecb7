-- The demo hospital's special-drug and ranking dictionaries: drug attributes (the toxic
-- injection of the drug data, and three precious drugs), the city's and the province's
-- insurance centres with a "全部" row per insurance category, the inpatients' centres as their
-- category gives them, the doctors' title categories (a few doctors without one), the generic
-- names and catalogue remarks. Fixed rules only: every load gives the same rows.

INSERT INTO BM_YPSX00 (SXBH00, SXMC00, PYSM00, WBSM00, BZ0000) VALUES
    ('1', '麻醉药品',       'mzyp',   'yoaa',  '专用处方，专柜加锁'),
    ('2', '一类精神药品',   'ylsjyp', 'godwa', '专用处方，专柜加锁'),
    ('3', '二类精神药品',   'elsjyp', 'fodwa', '专用处方'),
    ('4', '医疗用毒性药品', 'ylydxyp', 'aueuw', '专柜加锁'),
    ('5', '放射性药品',     'fsxyp',  'ytnaa', NULL),
    ('6', '贵重药品',       'gzyp',   'kqaa',  '按批号登记');

INSERT INTO BM_YBZX00 (FBBH00, YBZXLB, YBMC00) VALUES
    ('02', '0',      '全部'),
    ('02', '370201', '青岚市职工医保中心'),
    ('02', '370100', '省直医保中心'),
    ('03', '0',      '全部'),
    ('03', '370202', '青岚市居民医保中心');

INSERT INTO BM_YSLB00 (YSLB00, YSLBMC) VALUES
    ('1', '主任医师'),
    ('2', '副主任医师'),
    ('3', '主治医师'),
    ('4', '住院医师');

-- None of these columns is counted by a stored day.
ALTER TABLE BM_YD0000 DISABLE TRIGGER USER;
ALTER TABLE BM_YGBM00 DISABLE TRIGGER USER;
ALTER TABLE ZY_BRXXB0 DISABLE TRIGGER USER;

UPDATE BM_YD0000 SET
    YPTYM0 = CASE WHEN LBBH00 = '0' THEN regexp_replace(YPMC00, '(缓释|肠溶|控释)?(片|胶囊)$', '') END,
    YPMLBZ = CASE WHEN YPXZ00 = 1 THEN '国家基本药物目录' ELSE '医保乙类目录' END,
    TSSX00 = CASE WHEN YPNM00 IN (3, 14, 22) THEN '6' ELSE TSSX00 END;

UPDATE BM_YGBM00 SET YSLB00 = CASE WHEN YGBH00 % 5 = 0 THEN NULL ELSE (1 + YGBH00 % 4)::text END
 WHERE YGXZ00 LIKE '%1%';

-- Employees' insurance mostly at the city's centre, one admission in five at the province's.
UPDATE ZY_BRXXB0 SET YBZXLB = CASE FBBH00
        WHEN '02' THEN CASE WHEN ZYID00 % 5 = 0 THEN '370100' ELSE '370201' END
        WHEN '03' THEN '370202' END;

ALTER TABLE BM_YD0000 ENABLE TRIGGER USER;
ALTER TABLE BM_YGBM00 ENABLE TRIGGER USER;
ALTER TABLE ZY_BRXXB0 ENABLE TRIGGER USER;

ANALYZE BM_YPSX00, BM_YBZX00, BM_YSLB00, BM_YD0000, BM_YGBM00, ZY_BRXXB0;
