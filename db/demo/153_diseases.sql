-- Disease classifications of the clinical departments with their ICD codes and basic-skill
-- charge items. Master data: the same rows at every scale.
CREATE TEMP TABLE qv_class (n int, dept int, name text, skill text, icds text, items text);
INSERT INTO qv_class VALUES
    ( 1, 111, '上呼吸道感染',   '静脉输液',       'J00,J02.9,J03.9,J06.9', '9,30'),
    ( 2, 111, '高血压',         '心电图检查',     'I10',                   '23'),
    ( 3, 111, '糖尿病',         '血糖测定',       'E14.9,E78.5',           '22'),
    ( 4, 112, '骨折',           '清创缝合',       'S52.5,S82.2',           '13,14'),
    ( 5, 112, '腰腿痛',         '理疗换药',       'M54.5,M17.9',           '14'),
    ( 6, 113, '子宫肌瘤',       '超声检查',       'D25.9',                 '25'),
    ( 7, 114, '小儿腹泻',       '静脉输液',       'A09',                   '9'),
    ( 8, 114, '小儿呼吸道疾病', '雾化吸入',       'J20.9,J45.9,B01.9',     '17'),
    ( 9, 115, '颅脑外伤',       '头颅CT检查',     'S06.0',                 '26'),
    (10, 121, '肺部感染',       '吸氧',           'J18.9,J44.9',           '16,17'),
    (11, 121, '心脑血管病',     '心电图检查',     'I20.9,I21.9,I50.9,I63.9,I61.9', '23,27'),
    (12, 122, '急性阑尾炎',     '阑尾切除术',     'K35.9',                 '28'),
    (13, 122, '胆囊结石',       '腹部超声',       'K80.2',                 '25'),
    (14, 123, '分娩',           '剖宫产术',       'O80.0,O82.0',           '29'),
    (15, 123, '子宫肌瘤',       '超声检查',       'D25.9',                 '25'),
    (16, 203, '慢性阻塞性肺病', '吸氧',           'J44.9',                 '16'),
    (17, 201, '上呼吸道感染',   '静脉输液',       'J06.9,J20.9',           '9');

CREATE TEMP TABLE qv_class_id AS
SELECT n, nextval('SQ_BM_TJJBMC_JBID00')::int AS id FROM qv_class ORDER BY n;

INSERT INTO BM_TJJBMC (JBID00, KSID00, JBFLMC, JBJNMC)
SELECT k.id, c.dept, c.name, c.skill FROM qv_class c JOIN qv_class_id k USING (n);

INSERT INTO BM_ICDFL0 (JBID00, JBFLMC, ICD900, ICDMC0)
SELECT k.id, c.name, i.ICD900, i.JBMC00
  FROM qv_class c JOIN qv_class_id k USING (n)
 CROSS JOIN LATERAL unnest(string_to_array(c.icds, ',')) code
  JOIN XT_ICD900 i ON i.ICD900 = code;

INSERT INTO BM_JBJNFL (JBID00, JBFLMC, JBJNMC, SFXMID, XMMC00)
SELECT k.id, c.name, c.skill, x.SFXMID, x.XMMC00
  FROM qv_class c JOIN qv_class_id k USING (n)
 CROSS JOIN LATERAL unnest(string_to_array(c.items, ',')) item
  JOIN BM_YYSFXM x ON x.SFXMID = item::int;

DROP TABLE qv_class, qv_class_id;
ANALYZE BM_TJJBMC, BM_ICDFL0, BM_JBJNFL;
