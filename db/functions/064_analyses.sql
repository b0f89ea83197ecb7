-- Analyses: the monthly income figures with their year-on-year growth, the visit list, the
-- fee-name list of the patient fee query, the SMS item catalogue, and substrb, which cuts a
-- text at a byte count of the Chinese Windows code page.

-- substrb(text, start, length) as the hospital's programs count bytes: a character of the
-- Chinese Windows code page (GBK) takes two bytes, ASCII one, and a character that page lacks
-- one (Windows writes it as "?"). A character never goes in half: one that would cross the end
-- is left out.
CREATE FUNCTION substrb(p_text text, p_start integer, p_length integer) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    pos integer := 0;       -- bytes before the current character
    taken text := '';
    ch text;
    size integer;
    first integer := greatest(p_start, 1);
    last integer := greatest(p_start, 1) + p_length - 1;
BEGIN
    IF p_text IS NULL OR p_length IS NULL OR p_length <= 0 THEN
        RETURN NULL;
    END IF;
    -- ASCII alone: bytes are characters.
    IF p_text !~ '[^\x01-\x7f]' THEN
        RETURN nullif(substr(p_text, first, p_length), '');
    END IF;
    FOREACH ch IN ARRAY regexp_split_to_array(p_text, '') LOOP
        size := octet_length(convert_to(ch, 'GB18030'));
        IF size = 4 THEN
            size := 1;
        END IF;
        EXIT WHEN pos + size > last;
        IF pos + 1 >= first THEN
            taken := taken || ch;
        END IF;
        pos := pos + size;
    END LOOP;
    RETURN nullif(taken, '');
END $$;

-- (value - earlier) / earlier in percent, two decimals; NULL without an earlier value.
CREATE FUNCTION ZH_TBZZ(p_value numeric, p_earlier numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN p_earlier IS NULL OR p_earlier = 0 OR p_value IS NULL THEN NULL
                ELSE round((p_value - p_earlier) / p_earlier * 100, 2) END
$$;

-- a / b; NULL when b is 0 or missing.
CREATE FUNCTION ZH_FS(p_a numeric, p_b numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN p_b IS NULL OR p_b = 0 THEN NULL ELSE p_a / p_b END
$$;

-- Fills the monthly figures of the months p_first to p_last ("YYYYMM", both included) from the
-- business rows, after deleting its own rows of those months. Set-wise: one pass per source.
CREATE FUNCTION ZH_SRTB_FILL(p_first text, p_last text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    d1 text;
    d2 text;
BEGIN
    IF p_first !~ '^[0-9]{6}$' OR p_last !~ '^[0-9]{6}$' THEN
        RAISE EXCEPTION '统计月份无效：% 至 %', p_first, p_last;
    END IF;
    d1 := p_first || '01';
    d2 := to_char(to_date(p_last, 'YYYYMM') + interval '1 month' - interval '1 day', 'YYYYMMDD');
    DELETE FROM ZH_KSSRYF WHERE TJYF00 BETWEEN p_first AND p_last;
    DELETE FROM ZH_GRSRYF WHERE TJYF00 BETWEEN p_first AND p_last;

    -- Outpatient departments: visits by clinic, income by ordering department.
    INSERT INTO ZH_KSSRYF (TJYF00, MZZYBZ, KSBMBH, RC0000, KDSR00, YLSR00, YPSR00)
    SELECT m, '0', ks, sum(rc), sum(kd), sum(yl), sum(yp)
      FROM (SELECT substr(GHRQ00, 1, 6) AS m, GHKS00 AS ks, count(*) AS rc, 0 AS kd, 0 AS yl, 0 AS yp
              FROM SF_BRXXB0
             WHERE GHRQ00 BETWEEN d1 AND d2 AND coalesce(THBZ00, '0') <> '1'
             GROUP BY 1, 2
            UNION ALL
            SELECT substr(CZRQ00, 1, 6), KDKS00, 0, sum(HJJE00),
                   coalesce(sum(HJJE00) FILTER (WHERE XMLB00 = '0'), 0), coalesce(sum(HJJE00) FILTER (WHERE XMLB00 = '1'), 0)
              FROM SF_FYMX00
             WHERE CZRQ00 BETWEEN d1 AND d2 AND KDKS00 IS NOT NULL
             GROUP BY 1, 2) x
     GROUP BY m, ks;

    -- Inpatient departments: a voucher is a patient's day, so its count is the bed days.
    CREATE TEMP TABLE qv_zy_lines ON COMMIT DROP AS
    SELECT substr(l.CZRQ00, 1, 6) AS m, l.KDKS00 AS ks, l.KDYS00 AS ys, count(DISTINCT l.DJH000) AS days,
           sum(l.HJJE00) AS kd, coalesce(sum(l.HJJE00) FILTER (WHERE l.XMLB00 = '0'), 0) AS yl,
           coalesce(sum(l.HJJE00) FILTER (WHERE l.XMLB00 = '1'), 0) AS yp
      FROM ZY_FYMX00 l
     WHERE l.CZRQ00 BETWEEN d1 AND d2 AND l.KDKS00 IS NOT NULL
     GROUP BY 1, 2, 3;
    -- Discharges of the months with their whole stay's fees.
    CREATE TEMP TABLE qv_zy_out ON COMMIT DROP AS
    SELECT substr(k.CYRQ00, 1, 6) AS m, k.DQKS00 AS ks, k.ZZYS00 AS ys, k.ZYID00,
           to_date(k.CYRQ00, 'YYYYMMDD') - to_date(k.RYRQ00, 'YYYYMMDD') AS stay,
           coalesce(f.total, 0) AS total, coalesce(f.drugs, 0) AS drugs
      FROM ZY_BRXXB0 k
      LEFT JOIN LATERAL (SELECT sum(l.HJJE00) AS total, sum(l.HJJE00) FILTER (WHERE l.XMLB00 = '1') AS drugs
                           FROM ZY_BRFY00 b JOIN ZY_FYMX00 l ON l.DJH000 = b.DJH000
                          WHERE b.ZYID00 = k.ZYID00) f ON true
     WHERE k.CYRQ00 BETWEEN d1 AND d2;

    INSERT INTO ZH_KSSRYF (TJYF00, MZZYBZ, KSBMBH, RC0000, KDSR00, YLSR00, YPSR00, CWRS00, CYRS00, CYFY00, CYYP00, CYTS00)
    SELECT x.m, '1', x.ks, sum(x.days), sum(x.kd), sum(x.yl), sum(x.yp),
           coalesce((SELECT count(*) FROM BM_CWBM00 c WHERE c.KSBH00 = x.ks AND c.CWLX00 = '0' AND c.SYBZ00 = 'Y'), 0)
               * extract(day FROM to_date(x.m, 'YYYYMM') + interval '1 month' - interval '1 day'),
           sum(x.cy), sum(x.cyfy), sum(x.cyyp), sum(x.cyts)
      FROM (SELECT m, ks, sum(days) AS days, sum(kd) AS kd, sum(yl) AS yl, sum(yp) AS yp,
                   0 AS cy, 0 AS cyfy, 0 AS cyyp, 0 AS cyts
              FROM qv_zy_lines GROUP BY m, ks
            UNION ALL
            SELECT m, ks, 0, 0, 0, 0, count(*), sum(total), sum(drugs), sum(stay)
              FROM qv_zy_out WHERE ks IS NOT NULL GROUP BY m, ks) x
     GROUP BY x.m, x.ks;

    -- Outpatient doctors: the patients each saw, income as ordering doctor.
    INSERT INTO ZH_GRSRYF (TJYF00, MZZYBZ, KSBMBH, YGBH00, RC0000, KDSR00, YLSR00, YPSR00)
    SELECT m, '0', ks, ys, sum(rc), sum(kd), sum(yl), sum(yp)
      FROM (SELECT substr(GHRQ00, 1, 6) AS m, GHKS00 AS ks, JZYS00 AS ys, count(*) AS rc, 0 AS kd, 0 AS yl, 0 AS yp
              FROM SF_BRXXB0
             WHERE GHRQ00 BETWEEN d1 AND d2 AND coalesce(THBZ00, '0') <> '1' AND JZYS00 IS NOT NULL
             GROUP BY 1, 2, 3
            UNION ALL
            SELECT substr(CZRQ00, 1, 6), KDKS00, KDYS00, 0, sum(HJJE00),
                   coalesce(sum(HJJE00) FILTER (WHERE XMLB00 = '0'), 0), coalesce(sum(HJJE00) FILTER (WHERE XMLB00 = '1'), 0)
              FROM SF_FYMX00
             WHERE CZRQ00 BETWEEN d1 AND d2 AND KDKS00 IS NOT NULL AND KDYS00 IS NOT NULL
             GROUP BY 1, 2, 3) x
     GROUP BY m, ks, ys;

    -- Inpatient doctors: admissions under them, their discharged patients' fees.
    INSERT INTO ZH_GRSRYF (TJYF00, MZZYBZ, KSBMBH, YGBH00, RC0000, KDSR00, YLSR00, YPSR00, CYRS00, CYFY00)
    SELECT m, '1', ks, ys, sum(rc), sum(kd), sum(yl), sum(yp), sum(cy), sum(cyfy)
      FROM (SELECT substr(RYRQ00, 1, 6) AS m, RZKS00 AS ks, ZZYS00 AS ys, count(*) AS rc, 0 AS kd, 0 AS yl, 0 AS yp,
                   0 AS cy, 0 AS cyfy
              FROM ZY_BRXXB0
             WHERE RYRQ00 BETWEEN d1 AND d2 AND RZKS00 IS NOT NULL AND ZZYS00 IS NOT NULL
             GROUP BY 1, 2, 3
            UNION ALL
            SELECT m, ks, ys, 0, sum(kd), sum(yl), sum(yp), 0, 0
              FROM qv_zy_lines WHERE ys IS NOT NULL GROUP BY m, ks, ys
            UNION ALL
            SELECT m, ks, ys, 0, 0, 0, 0, count(*), sum(total)
              FROM qv_zy_out WHERE ks IS NOT NULL AND ys IS NOT NULL GROUP BY m, ks, ys) x
     GROUP BY m, ks, ys;

    DROP TABLE qv_zy_lines, qv_zy_out;
END $$;

-- Department figures with growth: ..TB against the same month a year before, ..NB the
-- year-to-date figure against the same months a year before (averages and shares of the
-- year-to-date sums). FLAG01 '0' outpatient, '1' inpatient.
CREATE VIEW VW_ZH_KSTJZB AS
WITH y AS (
    SELECT s.*,
           sum(RC0000) OVER w AS y_rc, sum(KDSR00) OVER w AS y_kd, sum(YLSR00) OVER w AS y_yl,
           sum(YPSR00) OVER w AS y_yp, sum(CWRS00) OVER w AS y_cw, sum(CYRS00) OVER w AS y_cy,
           sum(CYFY00) OVER w AS y_cyfy, sum(CYYP00) OVER w AS y_cyyp, sum(CYTS00) OVER w AS y_cyts
      FROM ZH_KSSRYF s
    WINDOW w AS (PARTITION BY MZZYBZ, KSBMBH, left(TJYF00, 4) ORDER BY TJYF00)
), v AS (
    SELECT TJYF00, MZZYBZ, KSBMBH,
           RC0000 AS rc, ZH_FS(KDSR00, RC0000) AS rj, KDSR00 AS kd, YLSR00 AS yl, YPSR00 AS yp,
           ZH_FS(YPSR00 * 100, KDSR00) AS bl, ZH_FS(RC0000 * 100, CWRS00) AS cw,
           CYRS00 AS cy, ZH_FS(CYFY00, CYRS00) AS cypj, ZH_FS(CYTS00, CYRS00) AS cyts,
           ZH_FS(CYFY00, CYTS00) AS cyrj, ZH_FS(CYYP00 * 100, CYFY00) AS cyyb,
           y_rc, ZH_FS(y_kd, y_rc) AS y_rj, y_kd, y_yl, y_yp, ZH_FS(y_yp * 100, y_kd) AS y_bl,
           ZH_FS(y_rc * 100, y_cw) AS y_cw, y_cy, ZH_FS(y_cyfy, y_cy) AS y_cypj, ZH_FS(y_cyts, y_cy) AS y_cyts,
           ZH_FS(y_cyfy, y_cyts) AS y_cyrj, ZH_FS(y_cyyp * 100, y_cyfy) AS y_cyyb
      FROM y
)
SELECT c.TJYF00, c.KSBMBH, d.BMMC00 AS KSBMMC, '0'::char(1) AS FLAG00, c.MZZYBZ AS FLAG01,
       c.rc AS RC0000, ZH_TBZZ(c.rc, p.rc) AS RC00TB, ZH_TBZZ(c.y_rc, p.y_rc) AS RC00NB,
       round(c.rj, 2) AS RJFY00, ZH_TBZZ(c.rj, p.rj) AS RJFYTB, ZH_TBZZ(c.y_rj, p.y_rj) AS RJFYNB,
       c.kd AS KDSR00, ZH_TBZZ(c.kd, p.kd) AS KDSRTB, ZH_TBZZ(c.y_kd, p.y_kd) AS KDSRNB,
       c.yl AS YLSR00, ZH_TBZZ(c.yl, p.yl) AS YLSRTB, ZH_TBZZ(c.y_yl, p.y_yl) AS YLSRNB,
       c.yp AS YPSR00, ZH_TBZZ(c.yp, p.yp) AS YPSRTB, ZH_TBZZ(c.y_yp, p.y_yp) AS YPSRNB,
       round(c.bl, 2) AS YPBL00, ZH_TBZZ(c.bl, p.bl) AS YPBLTB, ZH_TBZZ(c.y_bl, p.y_bl) AS YPBLNB,
       round(c.cw, 2) AS CWSY00, ZH_TBZZ(c.cw, p.cw) AS CWSYTB, ZH_TBZZ(c.y_cw, p.y_cw) AS CWSYNB,
       c.cy AS CYRS00, ZH_TBZZ(c.cy, p.cy) AS CYRSTB, ZH_TBZZ(c.y_cy, p.y_cy) AS CYRSNB,
       round(c.cypj, 2) AS CYPJ00, ZH_TBZZ(c.cypj, p.cypj) AS CYPJTB, ZH_TBZZ(c.y_cypj, p.y_cypj) AS CYPJNB,
       round(c.cyts, 2) AS CYTS00, ZH_TBZZ(c.cyts, p.cyts) AS CYTSTB, ZH_TBZZ(c.y_cyts, p.y_cyts) AS CYTSNB,
       round(c.cyrj, 2) AS CYRJ00, ZH_TBZZ(c.cyrj, p.cyrj) AS CYRJTB, ZH_TBZZ(c.y_cyrj, p.y_cyrj) AS CYRJNB,
       round(c.cyyb, 2) AS CYYB00, ZH_TBZZ(c.cyyb, p.cyyb) AS CYYBTB, ZH_TBZZ(c.y_cyyb, p.y_cyyb) AS CYYBNB
  FROM v c
  LEFT JOIN v p ON p.MZZYBZ = c.MZZYBZ AND p.KSBMBH = c.KSBMBH
                AND p.TJYF00 = (left(c.TJYF00, 4)::int - 1)::text || right(c.TJYF00, 2)
  LEFT JOIN BM_BMBM00 d ON d.BMBH00 = c.KSBMBH;

-- Doctor figures with growth, as for departments. MZZYBZ '0' outpatient, '1' inpatient (RJFY00
-- there the average fee of his discharged patients).
CREATE VIEW VW_ZH_GRTJZB AS
WITH y AS (
    SELECT s.*,
           sum(RC0000) OVER w AS y_rc, sum(KDSR00) OVER w AS y_kd, sum(YLSR00) OVER w AS y_yl,
           sum(YPSR00) OVER w AS y_yp, sum(CYRS00) OVER w AS y_cy, sum(CYFY00) OVER w AS y_cyfy
      FROM ZH_GRSRYF s
    WINDOW w AS (PARTITION BY MZZYBZ, KSBMBH, YGBH00, left(TJYF00, 4) ORDER BY TJYF00)
), v AS (
    SELECT TJYF00, MZZYBZ, KSBMBH, YGBH00,
           RC0000 AS rc, CASE MZZYBZ WHEN '0' THEN ZH_FS(KDSR00, RC0000) ELSE ZH_FS(CYFY00, CYRS00) END AS rj,
           KDSR00 AS kd, YLSR00 AS yl, YPSR00 AS yp, ZH_FS(YPSR00 * 100, KDSR00) AS bl,
           y_rc, CASE MZZYBZ WHEN '0' THEN ZH_FS(y_kd, y_rc) ELSE ZH_FS(y_cyfy, y_cy) END AS y_rj,
           y_kd, y_yl, y_yp, ZH_FS(y_yp * 100, y_kd) AS y_bl
      FROM y
)
SELECT c.TJYF00, c.KSBMBH, d.BMMC00 AS KSBMMC, c.YGBH00, e.ZWXM00 AS YGZWXM, '0'::char(1) AS FLAG00, c.MZZYBZ,
       c.rc AS RC0000, ZH_TBZZ(c.rc, p.rc) AS RCTB00, ZH_TBZZ(c.y_rc, p.y_rc) AS RCNB00,
       round(c.rj, 2) AS RJFY00, ZH_TBZZ(c.rj, p.rj) AS RJFYTB, ZH_TBZZ(c.y_rj, p.y_rj) AS RJFYNB,
       c.kd AS KDSR00, ZH_TBZZ(c.kd, p.kd) AS KDSRTB, ZH_TBZZ(c.y_kd, p.y_kd) AS KDSRNB,
       c.yl AS YLSR00, ZH_TBZZ(c.yl, p.yl) AS YLSRTB, ZH_TBZZ(c.y_yl, p.y_yl) AS YLSRNB,
       c.yp AS YPSR00, ZH_TBZZ(c.yp, p.yp) AS YPSRTB, ZH_TBZZ(c.y_yp, p.y_yp) AS YPSRNB,
       round(c.bl, 2) AS YPBL00, ZH_TBZZ(c.bl, p.bl) AS YPBLTB, ZH_TBZZ(c.y_bl, p.y_bl) AS YPBLNB
  FROM v c
  LEFT JOIN v p ON p.MZZYBZ = c.MZZYBZ AND p.KSBMBH = c.KSBMBH AND p.YGBH00 = c.YGBH00
                AND p.TJYF00 = (left(c.TJYF00, 4)::int - 1)::text || right(c.TJYF00, 2)
  LEFT JOIN BM_BMBM00 d ON d.BMBH00 = c.KSBMBH
  LEFT JOIN BM_YGBM00 e ON e.YGBH00 = c.YGBH00;

-- Visits: outpatient registrations (not cancelled) and admissions, with the patient, the
-- insurance (BRYBLX '1' employees' insurance, '2' residents'), first or repeat visit, the
-- region of the insurance centre and the visit's fees.
CREATE VIEW VW_ZH_JZTJCX AS
SELECT '门诊'::varchar(4) AS JZLB00,
       CASE r.SFCZ00 WHEN '1' THEN '复诊' ELSE '初诊' END::varchar(4) AS CFZLB0,
       CASE WHEN r.YBZXLB IS NULL THEN '本地' WHEN r.YBZXLB LIKE '3702%' THEN '本市' ELSE '异地' END::varchar(4) AS DYFW00,
       r.GHH000 AS GHHZYH, r.XM0000 AS BRXM00, r.XB0000 AS BRXB00,
       CASE WHEN r.FBBH00 IN ('02', '03') THEN '是' ELSE '否' END::varchar(2) AS SFYB00,
       r.GHRQ00 AS DJRQ00, c.YBMC00,
       CASE r.FBBH00 WHEN '05' THEN '干部' WHEN '02' THEN '职工' WHEN '03' THEN '居民' END::varchar(10) AS ZW0000,
       coalesce(f.total, 0)::numeric(14,2) AS ZFY000,
       CASE r.FBBH00 WHEN '02' THEN '1' WHEN '03' THEN '2' END::varchar(1) AS BRYBLX
  FROM SF_BRXXB0 r
  LEFT JOIN ic_ybbrlb c ON c.YBLB00 = r.YBLB00
  LEFT JOIN LATERAL (SELECT sum(b.HJJE00) AS total FROM SF_BRFY00 b WHERE b.MZID00 = r.GHID00) f ON true
 WHERE coalesce(r.THBZ00, '0') <> '1'
UNION ALL
SELECT '住院',
       CASE WHEN EXISTS (SELECT 1 FROM ZY_BRXXB0 e WHERE e.BRID00 = k.BRID00 AND e.RYRQ00 < k.RYRQ00) THEN '复诊' ELSE '初诊' END,
       '本地', k.ZYH000, k.XM0000, k.XB0000,
       CASE WHEN k.FBBH00 IN ('02', '03') THEN '是' ELSE '否' END,
       k.RYRQ00, c.YBMC00,
       CASE k.FBBH00 WHEN '05' THEN '干部' WHEN '02' THEN '职工' WHEN '03' THEN '居民' END,
       coalesce(f.total, 0)::numeric(14,2),
       CASE k.FBBH00 WHEN '02' THEN '1' WHEN '03' THEN '2' END
  FROM ZY_BRXXB0 k
  LEFT JOIN ic_ybbrlb c ON c.YBLB00 = k.YBLB00
  LEFT JOIN LATERAL (SELECT sum(b.HJJE00) AS total FROM ZY_BRFY00 b WHERE b.ZYID00 = k.ZYID00) f ON true;

-- The fee names of the patient fee query: charge items and drugs.
CREATE VIEW VW_ZY_LSXMST AS
SELECT XMMC00, SFXMID, WBSM00, PYSM00 FROM BM_YYSFXM
UNION ALL
SELECT YPMC00, YPNM00, WBSM00, PYSM00 FROM BM_YD0000;

-- The SMS item catalogue with the area of each item: the area whose list holds its number,
-- the one of lowest display order when several do.
CREATE VIEW VW_ZH_DXTJLB AS
SELECT a.MC0000 AS TJQY00, x.TJMC00, x.BH0000, x.WBSM00, x.PYSM00
  FROM ZH_DXTJXM x
  LEFT JOIN LATERAL (SELECT t.MC0000 FROM BM_TYZD00 t
                      WHERE t.ZDMC00 = '短信统计区域'
                        AND position(',' || x.BH0000 || ',' IN ',' || t.BH0000 || ',') > 0
                      ORDER BY t.XSXH00, t.NBBH00 LIMIT 1) a ON true;
