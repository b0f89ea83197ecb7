-- The medical-information hub's demo rows: the doctors' groups of the inpatient departments,
-- the anaesthesia of the inpatient operations and the antibiotics' defined daily doses. They
-- follow the business rows, so they scale with them.

-- 杨丽 (1016) and 水亮 (1037) are in no group.
INSERT INTO zs_ysz000 (YSZID0, YSZMC0, KSBH00, YXBZ00) VALUES
    (1, '内科一组', 121, 'Y'),
    (2, '外科一组', 122, 'Y'),
    (3, '妇产科组', 123, 'Y'),
    (4, '东院内科组', 203, 'Y');
INSERT INTO zs_yszcy0 (YGBH00, YSZID0) VALUES
    (1015, 1), (1017, 2), (1019, 2), (1018, 3), (1031, 4);

-- Every inpatient operation but one in seven has its anaesthesia arranged by the anaesthesia
-- department (255); outpatient operations are done under local anaesthesia, not arranged.
INSERT INTO SS_MZJL00 (SSDH00, MZAPBZ, MZKS00, MZFS00, MZYS00)
SELECT SSDH00, CASE WHEN SSDH00 % 7 = 3 THEN 'N' ELSE 'Y' END, 255,
       CASE WHEN SSJB00 = '3' THEN '全身麻醉' ELSE '椎管内麻醉' END, NULL
  FROM SS_YW0000 WHERE MZZYBZ = '1';

-- Defined daily doses of the antibiotics, in their stock units.
INSERT INTO BM_YPDDD0 (YPNM00, DDDZ00)
SELECT YPNM00, CASE KSSJB0 WHEN 1 THEN 2 WHEN 2 THEN 1.5 ELSE 1 END
  FROM BM_YD0000 WHERE KSSJB0 > 0;

ANALYZE zs_ysz000, zs_yszcy0, SS_MZJL00, BM_YPDDD0;
