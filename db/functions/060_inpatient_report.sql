-- The inpatient daily report of the director's daily report (SP_ZH_ZYRB00): the movement of the
-- inpatients per ward, department and attending doctor over the range of the session's parameter
-- row "SUMZYRB", written into BM_YYSFTJ under a new result number. Computed in one statement
-- over the admissions that touch the range; nothing is stored per day.

-- Psfbhjz "1" (also when the caller leaves it out) counts every admission; "0" leaves the
-- emergency observation stays (LGBZ00 '1') out of every figure. With "1" the whole hospital's
-- admissions, discharges and patients in hospital are those of the comprehensive indicators
-- (SP_ZH_ZHRBXX): admissions by the ward's receiving (BQJSRQ), discharges by the ward's
-- registration (CYDJRQ), patients in hospital at the end of the last day (admitted, not yet
-- settled), and its occupied beds (SFXM05 + SFXM33 - SFXM44) are the panel's 占用床数.
--
-- A patient counts in the ward and department where he lay on the day that matters: admissions
-- in the admitting ward and department, discharges where he lay on the day of the registration,
-- patients in hospital where they lay on the last day (ZY_ZKJL00 holds the transfers).
--
-- Row kinds (SFXM16) and their keys; SFXM15 is 0 and SJYSXM "!" where the kind has none:
--   0 the whole hospital: BMBH00 -9999
--   1 a ward: BMBH00 the ward
--   2 a department in a ward: BMBH00 the ward, SFXM15 the department
--   3 a doctor of a department in a ward: BMBH00, SFXM15, SJYSXM the doctor's name
--   4 a doctor in a ward: BMBH00, SJYSXM
-- A ward or department that is not known counts as 9999; a patient without an attending doctor
-- under "未指定".
--
-- Figures:
--   SFXM01 admissions, SFXM02 discharges,
--   SFXM03 transfers in, SFXM04 transfers out (the whole hospital: every transfer; a ward: the
--          moves between wards; a department in a ward: the moves between departments or wards),
--   SFXM05 patients in hospital at the end of the last day,
--   SFXM33 second beds kept by the patients in the wards (0 when ZH_ZYCWSF is not "0": then
--          the beds follow the patients),
--   SFXM44 patients in hospital who occupy no bed: not yet in the ward, discharge registered,
--          on leave (unless ZH_ZYCWSF is not "0"), and the observation stays in the wards,
--   SFXM35 with ZH_ZYRBZYSSFQKSCWS "Y" the beds of the establishment (whole hospital, ward,
--          department in a ward), otherwise 0,
--   SFXM06 total, SFXM07 medical, SFXM08 drug costs of the discharged patients' whole stays,
--   SFXM09 drug share of the costs in percent, SFXM10 costs per discharge,
--   SFXM12 stay days of the discharged (admission to registration, at least one each),
--   SFXM13 costs per stay day,
--   SFXM55 days in hospital within the range (each patient each day he lay there),
--   SFXM111 0: the views show the stay days of the discharged (SFXM12), not SFXM55,
--   SFXM166 essential-drug costs (BM_YD0000.YPXZ00 = 1) of the discharged patients.
-- The medical-information hub reads further figures of the discharged patients:
--   SFXM20 total, SFXM21 drug, SFXM22 medical costs without the anaesthesia costs (lines the
--          anaesthesia department 255 executed), SFXM23 their drug share, SFXM24 costs per
--          discharge, SFXM25 per stay day; SFXM26 total, SFXM27 drug, SFXM28 medical
--          anaesthesia costs, SFXM29 their drug share,
--   SFXM31 drug share without herbal medicine, SFXM40 consumables (charge classes GZ, DZ),
--   SFXM42 their share, SFXM41 defined daily doses of the antibiotics (BM_YPDDD0), SFXM43 per
--   100 stay days, SFXM50 drug costs without herbal medicine, SFXM51 their share.
-- The campus (TEMP90, of the admitting ward) and insurance-class (TEMP91) patterns of the
-- parameter row narrow the admissions; without them every admission counts.
CREATE FUNCTION SP_ZH_ZYRB00(Psfbhjz text DEFAULT '1', OUT V_RETURN bigint)
LANGUAGE plpgsql SET jit = off AS $$
BEGIN
    V_RETURN := ZH_ZYRB_RUN(coalesce(trim(Psfbhjz), '1') <> '0', false, false, false);
END $$;

-- The run behind SP_ZH_ZYRB00 and the audited analysis SP_ZH_ZYRBXW: reads the session's
-- "SUMZYRB" row and writes the result under a new number, which it returns. p_cut_mz and
-- p_cut_ss leave the anaesthesia or the operation costs (charge class SS) out of the costs;
-- p_groups puts the doctors' groups (zs_ysz000) in place of the doctors (YSZID0, -1 for none;
-- SJYSXM the group's name) and adds the summary row -99999 with the costs before the cuts.
CREATE FUNCTION ZH_ZYRB_RUN(p_all boolean, p_cut_mz boolean, p_cut_ss boolean, p_groups boolean)
RETURNS bigint
LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    tag text := package_zhcx.get_var();
    p record;
    start_day text;
    stop_day text;
    V_RETURN bigint;
BEGIN
    SELECT STARTD AS startd, STOPDA AS stopda,
           coalesce(nullif(trim(TEMP90), ''), '%') AS hosp, coalesce(nullif(trim(TEMP91), ''), '%') AS ins INTO p
      FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = 'SUMZYRB' || tag
     LIMIT 1;
    IF NOT FOUND OR p.startd IS NULL OR p.stopda IS NULL THEN
        RAISE EXCEPTION '没有本次统计的日期参数(SUMZYRB%)', tag;
    END IF;
    start_day := to_char(ZH_RB_DATE(p.startd, '开始日期'), 'YYYYMMDD');
    stop_day := to_char(ZH_RB_DATE(p.stopda, '结束日期'), 'YYYYMMDD');
    V_RETURN := nextval('SQ_BM_YYSFTJ_ID0000');

    -- Planned for the dates of the call (EXECUTE), as the daily report's other statements.
    EXECUTE $q$
    WITH z AS (
        SELECT z.ZYID00, z.RYRQ00, z.BQJSRQ, z.CYDJRQ, z.CYRQ00, z.QJKSRQ, z.QJJSRQ, z.LGBZ00, z.BCBZ00,
               z.RYBQ00, z.RZKS00,
               CASE WHEN $9 THEN coalesce(c.YSZID0, -1)::text ELSE coalesce(y.ZWXM00, '未指定') END AS ys
          FROM ZY_BRXXB0 z
          LEFT JOIN BM_YGBM00 y ON y.YGBH00 = z.ZZYS00
          LEFT JOIN zs_yszcy0 c ON $9 AND c.YGBH00 = z.ZZYS00
         WHERE z.RYRQ00 <= $2
           -- each test an index of its own: the admissions of the range, not all before its end
           AND (z.CYRQ00 IS NULL OR z.CYRQ00 >= $1 OR z.BQJSRQ >= $1 OR z.CYDJRQ >= $1)
           AND ($3 OR coalesce(z.LGBZ00, '0') <> '1')
           AND ($7 = '%' OR coalesce(z.YBLB00, '') LIKE $7)
           AND ($8 = '%' OR EXISTS (SELECT 1 FROM BM_BMBM00 w WHERE w.BMBH00 = z.RYBQ00 AND w.YYID00 LIKE $8))),
    tr AS (
        SELECT t.ZKID00, t.ZYID00, t.ZKRQ00, t.ZCBQ00, t.ZCKS00, t.ZRBQ00, t.ZRKS00,
               lead(t.ZKRQ00) OVER w AS next_day, row_number() OVER w AS n
          FROM ZY_ZKJL00 t JOIN z ON z.ZYID00 = t.ZYID00
        WINDOW w AS (PARTITION BY t.ZYID00 ORDER BY t.ZKRQ00, t.ZKID00)),
    -- where each patient lay: from_day up to the day before to_day
    seg AS (
        SELECT z.ZYID00, z.RYBQ00 AS bq, z.RZKS00 AS ks, '00000000' AS from_day,
               coalesce(f.ZKRQ00, '99991231') AS to_day
          FROM z LEFT JOIN tr f ON f.ZYID00 = z.ZYID00 AND f.n = 1
        UNION ALL
        SELECT ZYID00, ZRBQ00, ZRKS00, ZKRQ00, coalesce(next_day, '99991231') FROM tr),
    -- what the costs of the discharged are split by, one row per item: a drug's kind and
    -- defined daily dose, a charge item's class (one lookup per fee line instead of three)
    kinds AS MATERIALIZED (
        SELECT '1'::char(1) AS XMLB00, coalesce(d.YPNM00, dd.YPNM00) AS XMBH00, d.YPXZ00, d.LBBH00,
               NULL::text AS XMFL00, dd.DDDZ00
          FROM BM_YD0000 d FULL JOIN BM_YPDDD0 dd ON dd.YPNM00 = d.YPNM00
        UNION ALL
        SELECT '0', i.SFXMID, NULL, NULL, i.XMFL00, NULL FROM BM_YYSFXM i),
    -- the costs of the whole stays of the patients registered as discharged in the range:
    -- each patient's bills and their lines through the indexes, as a lookup per patient reads
    -- them (a hash of every fee line took most of a year's run), MATERIALIZED so that they are
    -- summed once, not again for every discharge
    dl AS MATERIALIZED (
        SELECT x.ZYID00, (SELECT sum(b.HJJE00) FROM ZY_BRFY00 b WHERE b.ZYID00 = x.ZYID00) AS fy, l.*
          FROM z x
         CROSS JOIN LATERAL (
               SELECT sum(f.HJJE00) FILTER (WHERE f.XMLB00 = '1') AS yp,
                      sum(f.HJJE00) FILTER (WHERE k.YPXZ00 = 1) AS jy,
                      sum(f.HJJE00) FILTER (WHERE k.LBBH00 = '2') AS hb,
                      sum(f.HJJE00) FILTER (WHERE k.XMFL00 IN ('GZ', 'DZ')) AS hc,
                      sum(f.HJJE00) FILTER (WHERE k.XMFL00 = 'SS' AND f.ZXKS00 IS DISTINCT FROM 255) AS ss,
                      sum(f.HJJE00) FILTER (WHERE f.ZXKS00 = 255) AS mz,
                      sum(f.HJJE00) FILTER (WHERE f.ZXKS00 = 255 AND f.XMLB00 = '1') AS mzyp,
                      sum(f.XMSL00 / k.DDDZ00) AS ddd
                 FROM ZY_BRFY00 b
                 JOIN ZY_FYMX00 f ON f.DJH000 = b.DJH000
                 LEFT JOIN kinds k ON k.XMLB00 = f.XMLB00 AND k.XMBH00 = f.XMBH00
                WHERE b.ZYID00 = x.ZYID00) l
         WHERE x.CYDJRQ BETWEEN $1 AND $2),
    ev AS (
        -- admissions
        SELECT z.RYBQ00 AS bq, z.RZKS00 AS ks, z.ys, 1 AS ry, 0 AS cy,
               0 AS zr0, 0 AS zr1, 0 AS zr2, 0 AS zc0, 0 AS zc1, 0 AS zc2,
               0 AS zy, 0 AS inward, 0 AS onleave, 0 AS lg, 0 AS bc,
               0 AS ts, 0::numeric AS fy, 0::numeric AS yp, 0::numeric AS jy, 0 AS cr,
               0::numeric AS hb, 0::numeric AS hc, 0::numeric AS ss, 0::numeric AS mz, 0::numeric AS mzyp,
               0::numeric AS ddd
          FROM z WHERE z.BQJSRQ BETWEEN $1 AND $2
        UNION ALL
        -- discharges, with the costs of the whole stay
        SELECT s.bq, s.ks, z.ys, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
               greatest(1, to_date(z.CYDJRQ, 'YYYYMMDD') - to_date(z.RYRQ00, 'YYYYMMDD')),
               coalesce(l.fy, 0), coalesce(l.yp, 0), coalesce(l.jy, 0), 0,
               coalesce(l.hb, 0), coalesce(l.hc, 0), coalesce(l.ss, 0), coalesce(l.mz, 0), coalesce(l.mzyp, 0),
               coalesce(l.ddd, 0)
          FROM z
          JOIN seg s ON s.ZYID00 = z.ZYID00 AND s.from_day <= z.CYDJRQ AND z.CYDJRQ < s.to_day
          LEFT JOIN dl l ON l.ZYID00 = z.ZYID00
         WHERE z.CYDJRQ BETWEEN $1 AND $2
        UNION ALL
        -- transfers out, then in
        SELECT t.ZCBQ00, t.ZCKS00, z.ys, 0, 0, 0, 0, 0, 1,
               (t.ZCBQ00 IS DISTINCT FROM t.ZRBQ00)::int,
               (t.ZCBQ00 IS DISTINCT FROM t.ZRBQ00 OR t.ZCKS00 IS DISTINCT FROM t.ZRKS00)::int,
               0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
          FROM tr t JOIN z ON z.ZYID00 = t.ZYID00
         WHERE t.ZKRQ00 BETWEEN $1 AND $2
        UNION ALL
        SELECT t.ZRBQ00, t.ZRKS00, z.ys, 0, 0, 1,
               (t.ZCBQ00 IS DISTINCT FROM t.ZRBQ00)::int,
               (t.ZCBQ00 IS DISTINCT FROM t.ZRBQ00 OR t.ZCKS00 IS DISTINCT FROM t.ZRKS00)::int,
               0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
          FROM tr t JOIN z ON z.ZYID00 = t.ZYID00
         WHERE t.ZKRQ00 BETWEEN $1 AND $2
        UNION ALL
        -- patients in hospital at the end of the last day, and where they were
        SELECT s.bq, s.ks, z.ys, 0, 0, 0, 0, 0, 0, 0, 0, 1,
               (x.received AND NOT x.registered AND NOT x.on_leave)::int,
               (x.received AND NOT x.registered AND x.on_leave)::int,
               (x.received AND NOT x.registered AND NOT x.on_leave AND z.LGBZ00 = '1')::int,
               (x.received AND NOT x.registered AND NOT x.on_leave AND z.BCBZ00 = '1')::int,
               0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
          FROM z
          JOIN seg s ON s.ZYID00 = z.ZYID00 AND s.from_day <= $2 AND $2 < s.to_day
         CROSS JOIN LATERAL (SELECT z.BQJSRQ IS NOT NULL AND z.BQJSRQ <= $2 AS received,
                                    z.CYDJRQ IS NOT NULL AND z.CYDJRQ <= $2 AS registered,
                                    z.QJKSRQ IS NOT NULL AND z.QJKSRQ <= $2
                                        AND (z.QJJSRQ IS NULL OR z.QJJSRQ > $2) AS on_leave) x
         WHERE z.CYRQ00 IS NULL OR z.CYRQ00 > $2
        UNION ALL
        -- days in hospital within the range, per place
        SELECT s.bq, s.ks, z.ys, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
               least(to_date($2, 'YYYYMMDD'), to_date(s.to_day, 'YYYYMMDD') - 1,
                     coalesce(to_date(z.CYRQ00, 'YYYYMMDD') - 1, to_date($2, 'YYYYMMDD')))
               - to_date(greatest($1, s.from_day, z.RYRQ00), 'YYYYMMDD') + 1,
               0, 0, 0, 0, 0, 0
          FROM z JOIN seg s ON s.ZYID00 = z.ZYID00
         WHERE s.to_day > $1 AND s.from_day <= $2),
    -- summed per doctor in a department in a ward first, so that the five groupings add up a
    -- few hundred rows rather than every event (the sums are exact: the same totals)
    g AS (
        SELECT CASE grouping(e.bq, e.ks, e.ys) WHEN 7 THEN 0 WHEN 3 THEN 1 WHEN 1 THEN 2 WHEN 0 THEN 3 ELSE 4 END AS kind,
               coalesce(e.bq, 9999) AS bq, coalesce(e.ks, 9999) AS ks, e.ys,
               sum(e.ry)::bigint AS ry, sum(e.cy)::bigint AS cy,
               sum(e.zr0)::bigint AS zr0, sum(e.zr1)::bigint AS zr1, sum(e.zr2)::bigint AS zr2,
               sum(e.zc0)::bigint AS zc0, sum(e.zc1)::bigint AS zc1, sum(e.zc2)::bigint AS zc2,
               sum(e.zy)::bigint AS zy, sum(e.inward)::bigint AS inward, sum(e.onleave)::bigint AS onleave,
               sum(e.lg)::bigint AS lg, sum(e.bc)::bigint AS bc,
               sum(e.ts)::bigint AS ts, sum(e.fy) AS fy, sum(e.yp) AS yp, sum(e.jy) AS jy,
               sum(e.cr)::bigint AS cr,
               sum(e.hb) AS hb, sum(e.hc) AS hc, sum(e.ss) AS ss, sum(e.mz) AS mz, sum(e.mzyp) AS mzyp,
               sum(e.ddd) AS ddd
          FROM (SELECT bq, ks, ys, sum(ry) AS ry, sum(cy) AS cy, sum(zr0) AS zr0, sum(zr1) AS zr1, sum(zr2) AS zr2,
                       sum(zc0) AS zc0, sum(zc1) AS zc1, sum(zc2) AS zc2, sum(zy) AS zy, sum(inward) AS inward,
                       sum(onleave) AS onleave, sum(lg) AS lg, sum(bc) AS bc, sum(ts) AS ts, sum(fy) AS fy,
                       sum(yp) AS yp, sum(jy) AS jy, sum(greatest(cr, 0)) AS cr, sum(hb) AS hb, sum(hc) AS hc,
                       sum(ss) AS ss, sum(mz) AS mz, sum(mzyp) AS mzyp, sum(ddd) AS ddd
                  FROM ev GROUP BY bq, ks, ys) e
         GROUP BY GROUPING SETS ((), (e.bq), (e.bq, e.ks), (e.bq, e.ks, e.ys), (e.bq, e.ys))),
    beds AS (
        SELECT BQBH00, KSBH00, count(*) AS n FROM BM_CWBM00 WHERE CWLX00 = '0' GROUP BY BQBH00, KSBH00),
    -- the costs after the cuts (c.cut); the audited run's summary row keeps them all
    o AS (
        SELECT g.*, c.cut,
               g.fy - CASE WHEN c.cut AND $10 THEN g.mz ELSE 0 END - CASE WHEN c.cut AND $11 THEN g.ss ELSE 0 END AS fyc,
               g.yp - CASE WHEN c.cut AND $10 THEN g.mzyp ELSE 0 END AS ypc
          FROM g CROSS JOIN (VALUES (true), (false)) c(cut)
         WHERE c.cut OR $9 AND g.kind = 0)
    INSERT INTO BM_YYSFTJ (ID0000, BMBH00, SFXM15, SFXM16, SJYSXM, YSZID0,
                           SFXM01, SFXM02, SFXM03, SFXM04, SFXM05, SFXM33, SFXM44, SFXM35,
                           SFXM06, SFXM07, SFXM08, SFXM09, SFXM10, SFXM12, SFXM13, SFXM55, SFXM111, SFXM166,
                           SFXM20, SFXM21, SFXM22, SFXM23, SFXM24, SFXM25, SFXM26, SFXM27, SFXM28, SFXM29,
                           SFXM31, SFXM40, SFXM41, SFXM42, SFXM43, SFXM50, SFXM51)
    SELECT $4,
           CASE WHEN NOT g.cut THEN -99999 WHEN g.kind = 0 THEN -9999 ELSE g.bq END,
           CASE WHEN g.kind IN (2, 3) THEN g.ks ELSE 0 END,
           g.kind,
           CASE WHEN NOT g.cut THEN '剔除前合计'
                WHEN g.kind NOT IN (3, 4) THEN '!'
                WHEN $9 THEN coalesce((SELECT s.YSZMC0 FROM zs_ysz000 s WHERE s.YSZID0 = g.ys::int), '未分组')
                ELSE g.ys END,
           CASE WHEN $9 AND g.kind IN (3, 4) THEN g.ys::int END,
           g.ry, g.cy,
           CASE g.kind WHEN 0 THEN g.zr0 WHEN 1 THEN g.zr1 WHEN 4 THEN g.zr1 ELSE g.zr2 END,
           CASE g.kind WHEN 0 THEN g.zc0 WHEN 1 THEN g.zc1 WHEN 4 THEN g.zc1 ELSE g.zc2 END,
           g.zy,
           CASE WHEN $5 THEN 0 ELSE g.bc END,
           g.zy - g.inward - CASE WHEN $5 THEN g.onleave ELSE 0 END + g.lg,
           CASE WHEN NOT $6 OR g.kind IN (3, 4) THEN 0
                ELSE coalesce((SELECT sum(b.n) FROM beds b
                                WHERE (g.kind = 0 OR b.BQBH00 = g.bq) AND (g.kind <> 2 OR b.KSBH00 = g.ks)), 0) END,
           g.fyc, g.fyc - g.ypc, g.ypc,
           CASE WHEN g.fyc = 0 THEN 0 ELSE round(g.ypc * 100 / g.fyc, 2) END,
           CASE WHEN g.cy = 0 THEN 0 ELSE round(g.fyc / g.cy, 2) END,
           g.ts,
           CASE WHEN g.ts = 0 THEN 0 ELSE round(g.fyc / g.ts, 2) END,
           g.cr, 0, g.jy,
           g.fy - g.mz, g.yp - g.mzyp, g.fy - g.mz - g.yp + g.mzyp,
           CASE WHEN g.fy - g.mz = 0 THEN 0 ELSE round((g.yp - g.mzyp) * 100 / (g.fy - g.mz), 2) END,
           CASE WHEN g.cy = 0 THEN 0 ELSE round((g.fy - g.mz) / g.cy, 2) END,
           CASE WHEN g.ts = 0 THEN 0 ELSE round((g.fy - g.mz) / g.ts, 2) END,
           g.mz, g.mzyp, g.mz - g.mzyp,
           CASE WHEN g.mz = 0 THEN 0 ELSE round(g.mzyp * 100 / g.mz, 2) END,
           CASE WHEN g.fyc = 0 THEN 0 ELSE round((g.ypc - g.hb) * 100 / g.fyc, 2) END,
           g.hc, round(g.ddd, 2),
           CASE WHEN g.fyc = 0 THEN 0 ELSE round(g.hc * 100 / g.fyc, 2) END,
           CASE WHEN g.ts = 0 THEN 0 ELSE round(g.ddd * 100 / g.ts, 2) END,
           g.ypc - g.hb,
           CASE WHEN g.fyc = 0 THEN 0 ELSE round((g.ypc - g.hb) * 100 / g.fyc, 2) END
      FROM o g
    $q$ USING start_day, stop_day, p_all, V_RETURN,
              left(ZH_CS('ZH_ZYCWSF', '0'), 1) <> '0', left(ZH_CS('ZH_ZYRBZYSSFQKSCWS', 'N'), 1) = 'Y',
              p.ins, p.hosp, p_groups, p_cut_mz, p_cut_ss;
    RETURN V_RETURN;
END $$;
