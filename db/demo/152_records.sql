-- Case documents of the demo hospital: the record items, and for one admission in four its
-- admission note, two progress notes and, once discharged, the discharge note, each with a
-- small database copy. The operation-record item has no documents. No store is configured, so
-- the browser opens the database copies. The drug orders get their start date, their entering
-- person (the ordering doctor) and, for one in three, the checking nurse of the ward.

INSERT INTO ZS_BLZC00 (BLXMID, BLXMMC, FZDYMC, XSXH00) VALUES
    (1, '入院记录', '住院病历', 1),
    (2, '病程记录', '住院病历', 2),
    (3, '手术记录', '手术', 3),
    (4, '出院记录', '住院病历', 4);

INSERT INTO ZS_BLJL00 (LSH000, BLXMID, XH0000, WJMC00, CJYS00, CJRQ00, JLNR00)
SELECT z.ZYID00, d.BLXMID, d.XH0000,
       format('%s_%s_%s.doc', z.ZYID00, d.BLXMID, d.XH0000), z.ZZYS00, z.RYRQ00,
       convert_to(format('%s %s %s 第%s份', z.XM0000, z.ZYH000, d.BLXMMC, d.XH0000), 'UTF8')
  FROM ZY_BRXXB0 z
  CROSS JOIN (VALUES (1, 1, '入院记录'), (2, 1, '病程记录'), (2, 2, '病程记录'), (4, 1, '出院记录'))
       AS d (BLXMID, XH0000, BLXMMC)
 WHERE z.ZYID00 IN (SELECT ZYID00 FROM (SELECT ZYID00, row_number() OVER (ORDER BY ZYID00) AS n FROM ZY_BRXXB0) a
                     WHERE a.n % 4 = 1)
   AND (d.BLXMID <> 4 OR z.CYRQ00 IS NOT NULL);

UPDATE BQ_YPYZ00 o
   SET QYRQ00 = o.LRRQ00, LRR000 = o.KZYS00,
       HDR000 = CASE WHEN o.YZID00 % 3 = 0 THEN 1020 END,
       YYZF00 = CASE WHEN o.YZID00 % 5 = 0 THEN '饭后服' END;

ANALYZE ZS_BLZC00, ZS_BLJL00, BQ_YPYZ00;
