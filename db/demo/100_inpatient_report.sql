-- The demo hospital's inpatient moves for the inpatient report: the transfers that the
-- admissions already carry (ZKRQ00, with the new department in DQKS00) as transfer records
-- between the wards of the two departments, the current ward following the transfer, and the
-- attending doctors spread over each department's doctors. Observation stays (LGBZ00), leaves
-- (QJKSRQ..QJJSRQ) and second beds (BCBZ00) come with the admissions themselves.
--
-- Nothing here changes a figure of the comprehensive indicators (they count by department,
-- not by ward or doctor), so the stored days stay valid and the triggers that forget them are
-- held off while the rows change.
ALTER TABLE ZY_BRXXB0 DISABLE TRIGGER USER;

-- The ward of a department: the ward whose beds belong to it.
CREATE TEMP TABLE qv_dept_ward AS
SELECT KSBH00 AS dept, min(BQBH00) AS ward FROM BM_CWBM00 GROUP BY KSBH00;

-- A transfer done (the department changed) moved the patient to the ward of his new
-- department, in the afternoon of its day; the ward's nurse registered it.
INSERT INTO ZY_ZKJL00 (ZYID00, ZKRQ00, ZKSJ00, ZCBQ00, ZCKS00, ZRBQ00, ZRKS00, CZY000)
SELECT z.ZYID00, z.ZKRQ00, '15:00:00', z.RYBQ00, z.RZKS00, coalesce(w.ward, z.RYBQ00), z.DQKS00,
       CASE coalesce(w.ward, z.RYBQ00) WHEN 131 THEN 1020 WHEN 132 THEN 1021 WHEN 133 THEN 1022 ELSE 1032 END
  FROM ZY_BRXXB0 z
  LEFT JOIN qv_dept_ward w ON w.dept = z.DQKS00
 WHERE z.ZKRQ00 IS NOT NULL AND z.DQKS00 IS DISTINCT FROM z.RZKS00
 ORDER BY z.ZKRQ00, z.ZYID00;

UPDATE ZY_BRXXB0 z SET DQBQ00 = t.ZRBQ00
  FROM ZY_ZKJL00 t
 WHERE t.ZYID00 = z.ZYID00 AND z.DQBQ00 IS DISTINCT FROM t.ZRBQ00;

-- Each department's doctors share its patients (by the admission's own number, so a load on
-- the same day gives the same doctors).
UPDATE ZY_BRXXB0 z SET ZZYS00 = d.doctors[1 + (('x' || substr(md5('ys:' || z.ZYID00), 1, 8))::bit(32)::bigint
                                               % cardinality(d.doctors))::int]
  FROM (VALUES (121, '{1015,1016,1037}'::int[]), (122, '{1017,1019}'::int[]), (123, '{1018}'::int[]),
               (203, '{1031}'::int[])) AS d (dept, doctors)
 WHERE d.dept = z.RZKS00;

ALTER TABLE ZY_BRXXB0 ENABLE TRIGGER USER;

ANALYZE ZY_ZKJL00, ZY_BRXXB0;

DROP TABLE qv_dept_ward;
