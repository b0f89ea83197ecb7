-- The bed report of the director's daily report and its two drill-down lists: the bed
-- statistics SP_ZY_CWRBB0, the occupied beds VW_BM_BRMXBM_CWJM00 with the ward list
-- VW_ZH_BQCWTJ, and the operation cases VW_ZH_SSMX00.

-- The figures of SP_ZY_CWRBB0 per ward (or department) for the days p_start to p_stop. A plain
-- query of its own, planned for the dates of each call (a day reads the admissions not yet
-- discharged by their index, a year all of them, in parallel).
CREATE FUNCTION ZH_CWRB_UNITS(p_stop date, p_start date, p_yyid text, p_by_dept boolean, p_observed boolean,
                              p_by_patients boolean)
RETURNS TABLE (unit integer, name text, open_beds bigint, in_place bigint, occupied bigint, patients bigint,
               held bigint, stopped boolean, day_care bigint, quota bigint)
LANGUAGE plpgsql STABLE SET jit = off AS $$
BEGIN
    RETURN QUERY EXECUTE $units$
    WITH units AS (SELECT bmbh00 FROM ZH_RB_KS($3)),
    beds AS (
        SELECT CASE WHEN $4 THEN c.KSBH00 ELSE c.BQBH00 END AS unit,
               count(*) AS in_place,
               count(*) FILTER (WHERE c.SYBZ00 = 'Y') AS open_beds,
               count(*) FILTER (WHERE c.CWLX00 = '0') AS quota,
               count(*) FILTER (WHERE c.RJBZ00 = '1') AS day_care
          FROM BM_CWBM00 c
         GROUP BY 1),
    adm AS (
        SELECT z.LGBZ00 = '1' AS observation, z.BCBZ00 = '1' AS two_beds,
               greatest(CAST(z.BQJSRQ AS date), CAST(z.RYRQ00 AS date)) AS w_from,
               least(coalesce(CAST(z.CYDJRQ AS date) - 1, 'infinity'::date),
                     coalesce(CAST(z.CYRQ00 AS date) - 1, 'infinity'::date)) AS w_to,
               CAST(z.QJKSRQ AS date) AS l_from,
               coalesce(CAST(z.QJJSRQ AS date) - 1, 'infinity'::date) AS l_to,
               CAST(z.ZKRQ00 AS date) AS moved,
               CASE WHEN $4 THEN z.RZKS00 ELSE z.RYBQ00 END AS first_unit,
               CASE WHEN $4 THEN z.DQKS00 ELSE z.DQBQ00 END AS last_unit
          FROM ZY_BRXXB0 z
         -- date texts compare as their bytes do: the "C" order spares the collation's cost (the
         -- discharge date keeps it, for its index)
         WHERE z.RYRQ00 COLLATE "C" <= $7 AND (z.CYRQ00 IS NULL OR z.CYRQ00 > $8) AND z.BQJSRQ COLLATE "C" <= $7),
    -- before and from the day of a transfer; without one, all of the stay in the current unit
    seg AS (
        SELECT a.observation, a.two_beds, a.l_from, a.l_to, s.unit,
               greatest(a.w_from, s.s_from, $2) AS f, least(a.w_to, s.s_to, $1) AS l
          FROM adm a
         CROSS JOIN LATERAL (VALUES
               (a.first_unit, '-infinity'::date, coalesce(a.moved - 1, '-infinity'::date)),
               (a.last_unit, coalesce(a.moved, '-infinity'::date), 'infinity'::date)) s (unit, s_from, s_to)),
    days AS (
        SELECT s.unit, s.observation, s.two_beds,
               greatest(0, s.l - s.f + 1) AS stay,
               CASE WHEN s.l_from IS NULL THEN 0
                    ELSE greatest(0, least(s.l, s.l_to) - greatest(s.f, s.l_from) + 1) END AS away,
               s.f <= $1 AND $1 <= s.l
                   AND NOT (s.l_from IS NOT NULL AND s.l_from <= $1 AND $1 <= s.l_to) AS at_end
          FROM seg s
         WHERE s.l >= s.f),
    occ AS (
        SELECT d.unit,
               sum(CASE WHEN $6 THEN CASE WHEN d.observation AND NOT $5 THEN d.away ELSE d.stay END
                        ELSE CASE WHEN d.observation AND NOT $5 THEN 0 ELSE d.stay - d.away END
                             + CASE WHEN d.two_beds THEN d.stay - d.away ELSE 0 END END) AS occupied,
               count(*) FILTER (WHERE d.at_end) AS patients,
               count(*) FILTER (WHERE d.at_end AND d.two_beds AND NOT $6) AS held
          FROM days d
         GROUP BY d.unit)
    SELECT u.unit, CAST(trim(coalesce(b.BMMC00, u.unit::text)) AS text),
           coalesce(bd.open_beds, 0), coalesce(bd.in_place, 0), coalesce(o.occupied, 0), coalesce(o.patients, 0),
           coalesce(o.held, 0), NOT (b.FLAG00 = '1' AND coalesce(b.CZBZ00, '1') <> '2'),
           coalesce(bd.day_care, 0), coalesce(bd.quota, 0)
      FROM (SELECT unit FROM beds UNION SELECT unit FROM occ) u
      LEFT JOIN beds bd ON bd.unit = u.unit
      LEFT JOIN occ o ON o.unit = u.unit
      LEFT JOIN BM_BMBM00 b ON b.BMBH00 = u.unit
     WHERE u.unit IN (SELECT bmbh00 FROM units)
    $units$
    USING p_stop, p_start, p_yyid, p_by_dept, p_observed, p_by_patients,
          to_char(p_stop, 'YYYYMMDD'), to_char(p_start, 'YYYYMMDD');
END $$;

-- The bed statistics of one day, or of a range, per ward (PSFKSTJ '0') or per department
-- ('1'), written into BM_GHKSTJ under a new result number PID0000 (the columns are described
-- with the table). The caller reads the rows and rolls back: nothing of a run stays.
--   PTJRQ00  the day, or the last day of the range ("YYYYMMDD")
--   Psfbhjz  '1' observation stays (留观, the emergency department's patients kept in a ward)
--            occupy their beds, '0' they do not; absent: '1'
--   Ptjqsrq  the first day of the range; empty for the one day PTJRQ00
--   PYYID00  the campus, '0' (or empty) for the whole hospital
--   PSFKSTJ  '1' by department (the department a bed belongs to), '0' by ward
-- A patient counts in the ward (department) where he lay on each day: the admitting one before
-- a transfer (ZKRQ00), the current one from its day on. Occupied beds are the days a received
-- patient lay in the ward before his discharge was registered, not counting leave, plus the
-- second bed a patient keeps; with ZH_ZYCWSF other than '0' patients on leave keep their beds
-- and second beds do not count, as in the comprehensive indicators. Over a range the occupied
-- beds are summed over the days (occupied bed-days); beds and held beds are those of the last day.
-- Computed per admission from its dates, never per day: a year costs what a day does.
CREATE FUNCTION SP_ZY_CWRBB0(PTJRQ00 text, OUT PID0000 bigint, Psfbhjz text, Ptjqsrq text, PYYID00 text,
                             PSFKSTJ text)
LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    stop_day date := ZH_RB_DATE(PTJRQ00, '统计日期');
    start_day date;
    yyid text := coalesce(nullif(trim(PYYID00), ''), '0');
    by_dept boolean := coalesce(trim(PSFKSTJ), '0') = '1';
    observed boolean := coalesce(nullif(trim(Psfbhjz), ''), '1') = '1';
    by_patients boolean := left(ZH_CS('ZH_ZYCWSF', '0', yyid), 1) <> '0';
BEGIN
    start_day := CASE WHEN coalesce(trim(Ptjqsrq), '') = '' THEN stop_day ELSE ZH_RB_DATE(Ptjqsrq, '开始日期') END;
    PID0000 := nextval('SQ_BM_GHKSTJ_ID0000');
    INSERT INTO BM_GHKSTJ (ID0000, BMBH00, GHRQ00, GHKS01, GHKS02, GHKS03, GHKS04, GHKS05, GHKS06, GHKS07, GHKS08,
                           GHKS09, GHKS10, GHKS11)
    SELECT PID0000, u.unit, u.name, u.open_beds::text, u.in_place::text, u.occupied::text, u.patients::text,
           u.held::text, NULL, '0', CASE WHEN u.stopped THEN '2' ELSE '0' END, u.day_care::text, u.quota::text, yyid
      FROM ZH_CWRB_UNITS(stop_day, start_day, yyid, by_dept, observed, by_patients) u;
END $$;

-- One row per occupied bed: the patients the wards hold now, with the charge of their beds
-- (twice the price for a patient who keeps a second bed) and their fee category.
CREATE VIEW VW_BM_BRMXBM_CWJM00 AS
SELECT z.ZYH000, z.XM0000, z.XB0000, z.RYRQ00, z.RYSJ00, y.ZWXM00 AS CZYXM0, z.RYCWH0,
       c.CWFY00 * CASE WHEN z.BCBZ00 = '1' THEN 2 ELSE 1 END AS CWF000, c.CWFY00 AS CWYJ00,
       z.RYBQ00, z.FBBH00 AS LBBH00,
       CASE z.FBBH00 WHEN '01' THEN '自费' WHEN '02' THEN '职工医保' WHEN '03' THEN '居民医保'
                     WHEN '05' THEN '干部保健' ELSE z.FBBH00 END AS FBMC00,
       z.DQBQ00 AS BQH000, z.RYCWH0 AS CH0000
  FROM ZY_BRXXB0 z
  LEFT JOIN BM_CWBM00 c ON c.BQBH00 = z.DQBQ00 AND c.CWBH00 = z.RYCWH0
  LEFT JOIN BM_YGBM00 y ON y.YGBH00 = z.RYCZY0
 WHERE z.BRZT00 = '2';

-- The wards that have beds, with their beds and open beds.
CREATE VIEW VW_ZH_BQCWTJ AS
SELECT b.BMBH00, b.BMMC00, b.YYID00, b.PXXH00,
       count(*) AS CWS000, count(*) FILTER (WHERE c.SYBZ00 = 'Y') AS KFCWS0
  FROM BM_BMBM00 b JOIN BM_CWBM00 c ON c.BQBH00 = b.BMBH00
 WHERE b.FLAG00 = '1'
 GROUP BY b.BMBH00, b.BMMC00, b.YYID00, b.PXXH00;

-- Operation cases of inpatients and outpatients: the admission or registration number, the
-- requesting department and the surgeon; cancelled orders (YYBZ00 other than 'Y') are left out.
CREATE VIEW VW_ZH_SSMX00 AS
SELECT CASE s.MZZYBZ WHEN '1' THEN '住院' ELSE '门诊' END AS BRLB00,
       CASE s.MZZYBZ WHEN '1' THEN z.ZYH000 ELSE r.GHH000 END AS ZYHGHH,
       s.XM0000, s.SSQSRQ, s.SSMC00, s.SQKS00 AS SQKSBH, s.ZDYS00 AS SSYS00, s.BRID00, s.SSDH00
  FROM SS_YW0000 s
  LEFT JOIN ZY_BRXXB0 z ON s.MZZYBZ = '1' AND z.ZYID00 = s.ZYGHID
  LEFT JOIN SF_BRXXB0 r ON s.MZZYBZ = '0' AND r.GHID00 = s.ZYGHID
 WHERE coalesce(s.YYBZ00, 'Y') = 'Y';
