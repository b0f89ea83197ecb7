-- The outpatient prescription lists: the list of a booking-date range behind the drug hub's
-- analysis, the prescription format of a reprint, the header and line views the reprint
-- layouts read and the outpatient doctors. (The employees with their departments,
-- VW_BM_BMBM00_YGBM00, are the record browser's view.)

-- Labels of the list's codes, as the prescription screens show them.
CREATE FUNCTION ZH_CFZT_MC(p_cfzt char) RETURNS varchar
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT (CASE p_cfzt WHEN '0' THEN '未记帐' WHEN '1' THEN '已记帐' WHEN '2' THEN '已发药' WHEN '3' THEN '已发药'
                        WHEN '9' THEN '作废' END)::varchar(10)
$$;
CREATE FUNCTION ZH_CFSRBZ_MC(p_cfsrbz char) RETURNS varchar
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT (CASE p_cfsrbz WHEN '0' THEN '医生' WHEN '1' THEN '药房' WHEN '2' THEN '收费处' WHEN '3' THEN '医技'
                          WHEN '4' THEN '病区' END)::varchar(10)
$$;
CREATE FUNCTION ZH_CFXZ_MC(p_cfxz char) RETURNS varchar
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT (CASE p_cfxz WHEN '1' THEN '毒' WHEN '2' THEN '麻' WHEN '3' THEN '神经' ELSE '普通' END)::varchar(10)
$$;

-- The outpatient prescriptions booked within the range of the scratch row that the package's
-- flag names (the drug hub's "SUMZCFFX" row of this session), every state, with their labels.
-- YPDLBH is the category's label; LBBH00 keeps its code for the lists' category filter.
CREATE VIEW VW_ZH_MZCFFX AS
SELECT cast(a.CFLSH0 AS varchar(16)) AS CFLSH0,
       (CASE a.YPDLBH WHEN '0' THEN '西药' WHEN '1' THEN '中药' WHEN '2' THEN '草药' END)::varchar(10) AS YPDLBH,
       f.FBMC00, a.CFZJE0, a.YSXM00, k.BMMC00 AS GHKSMC,
       trim(substr(d.zd, 1, 100)) AS YSZD00,
       concat(a.JZRQ00, ' ', a.JZSJ00) AS JZRQ01, ZH_CFXZ_MC(a.CFXZ00) AS CFXZ00,
       a.GHH000, a.XM0000 AS BRXM00, a.XB0000, a.CSRQ00,
       concat(a.FYRQ00, ' ', a.FYSJ00) AS FYRQ00, concat(a.SRRQ00, ' ', a.SRSJ00) AS SRRQ00,
       ZH_CFZT_MC(a.CFZT00) AS CFZT00, ZH_CFSRBZ_MC(a.CFSRBZ) AS CFSRBZ, o.ZWXM00 AS CZYXM0,
       a.GHKS00, a.YSGZH0, s.BMMC00 AS SSKSMC, a.BZMC00, a.JZRQ00, a.BRDZ00, a.BZ0000, a.YPDLBH AS LBBH00
  FROM (SELECT min(t.STARTD) AS startd, min(t.STOPDA) AS stopda
          FROM BM_ZHTJ00_TEMP00 t
         WHERE trim(t.FLAG00) = package_zhcx.getflag()) r
  JOIN YF_MZCF00 a ON a.JZRQ00 BETWEEN r.startd AND r.stopda
  LEFT JOIN BM_BRFBB0 f ON f.FBBH00 = a.FBBH00
  LEFT JOIN BM_BMBM00 k ON k.BMBH00 = a.GHKS00
  LEFT JOIN BM_BMBM00 s ON s.BMBH00 = a.SSKS00
  LEFT JOIN BM_YGBM00 o ON o.YGBH00 = a.SRRY00
  -- The registration's diagnoses (what SF_YF_GETZD0 gives for its number), read by the
  -- registration's key row by row instead of a function call per prescription.
  LEFT JOIN LATERAL (SELECT string_agg(trim(z.ZDMC00), ',' ORDER BY z.ZDXH00) AS zd
                       FROM YS_BRZDXX z WHERE z.GHID00 = a.GHID00) d ON true;

-- The format a prescription is printed on, when the prescription does not name one: "0" when
-- it holds a first-class psychotropic drug, "2" for a child under 14 on the day it was
-- written, else "1". p_kind '0' outpatient, '1' inpatient. Null for an unknown prescription.
CREATE FUNCTION SF_YF_GETCFDGS0(p_cflsh0 text, p_kind text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN bool_or(d.TSSX00 = '2') THEN '0'
                WHEN h.csrq ~ '^[0-9]{8}$' AND h.srrq ~ '^[0-9]{8}$'
                 AND age(to_date(h.srrq, 'YYYYMMDD'), to_date(h.csrq, 'YYYYMMDD')) < interval '14 years' THEN '2'
                ELSE '1' END
      FROM (SELECT c.CFLSH0, c.CSRQ00 AS csrq, c.SRRQ00 AS srrq FROM YF_MZCF00 c
             WHERE p_kind = '0' AND c.CFLSH0 = p_cflsh0::bigint
            UNION ALL
            SELECT c.CFLSH0, c.CSRQ00, c.SRRQ00 FROM YF_ZYCF00 c
             WHERE p_kind = '1' AND c.CFLSH0 = p_cflsh0::bigint) h
      LEFT JOIN (SELECT l.CFLSH0, l.YPNM00 FROM YF_MZCFMX l WHERE p_kind = '0'
                 UNION ALL
                 SELECT l.CFLSH0, l.YPNM00 FROM YF_ZYCFMX l WHERE p_kind = '1') l ON l.CFLSH0 = h.CFLSH0
      LEFT JOIN BM_YD0000 d ON d.YPNM00 = l.YPNM00
     GROUP BY h.CFLSH0, h.csrq, h.srrq
$$;

-- The reprint's header views: the prescription with its patient, doctor, department,
-- pharmacy, fee class, format, doses of an herbal one and diagnosis, and the hospital's name;
-- the line views: the lines with quantity, price, amount and usage. One of each per kind,
-- split by category (herbal '2' or not) as the reprint layouts are.
CREATE VIEW VW_YF_MZCFDY_ALL AS
SELECT a.CFLSH0, a.YPDLBH, a.CFZT00, a.GHH000, a.XM0000 AS BRXM00, a.XB0000, a.CSRQ00,
       f.FBMC00, a.GHKS00, k.BMMC00 AS KSMC00, a.YSGZH0, a.YSXM00, a.YFBMBH, p.BMMC00 AS YFMC00,
       a.SRRQ00, a.SRSJ00, a.JZRQ00, a.JZSJ00, a.FYRQ00, a.FYSJ00, a.CFZJE0, a.CFXZ00, a.BRDZ00, a.ZYTS00,
       trim(substr(SF_YF_GETZD0(a.GHH000), 1, 100)) AS YSZD00,
       coalesce(a.CFDGS0::text, SF_YF_GETCFDGS0(a.CFLSH0::text, '0')) AS CFDGS0,
       (SELECT y.YYQC00 FROM XT_YYXX00 y ORDER BY y.YYID00 LIMIT 1) AS YYQC00
  FROM YF_MZCF00 a
  LEFT JOIN BM_BRFBB0 f ON f.FBBH00 = a.FBBH00
  LEFT JOIN BM_BMBM00 k ON k.BMBH00 = a.GHKS00
  LEFT JOIN BM_BMBM00 p ON p.BMBH00 = a.YFBMBH;

CREATE VIEW VW_YF_ZYCFDY_ALL AS
SELECT a.CFLSH0, a.YPDLBH, a.CFZT00, a.ZYH000, a.BRXM00, a.XB0000, a.CSRQ00,
       f.FBMC00, a.DQKS00, k.BMMC00 AS KSMC00, a.DQBQ00, w.BMMC00 AS BQMC00, a.YSGZH0, e.ZWXM00 AS YSXM00,
       a.YFBMBH, p.BMMC00 AS YFMC00, a.SRRQ00, a.SRSJ00, a.JZRQ00, a.JZSJ00, a.FYRQ00, a.FYSJ00, a.CFZJE0, a.ZYTS00,
       coalesce(a.CFDGS0::text, SF_YF_GETCFDGS0(a.CFLSH0::text, '1')) AS CFDGS0,
       (SELECT y.YYQC00 FROM XT_YYXX00 y ORDER BY y.YYID00 LIMIT 1) AS YYQC00
  FROM YF_ZYCF00 a
  LEFT JOIN ZY_BRXXB0 z ON z.ZYID00 = a.ZYID00
  LEFT JOIN BM_BRFBB0 f ON f.FBBH00 = z.FBBH00
  LEFT JOIN BM_BMBM00 k ON k.BMBH00 = a.DQKS00
  LEFT JOIN BM_BMBM00 w ON w.BMBH00 = a.DQBQ00
  LEFT JOIN BM_BMBM00 p ON p.BMBH00 = a.YFBMBH
  LEFT JOIN BM_YGBM00 e ON e.YGBH00 = a.YSGZH0;

CREATE VIEW VW_YF_MZXYDY_BZ AS SELECT * FROM VW_YF_MZCFDY_ALL WHERE YPDLBH <> '2';
CREATE VIEW VW_YF_MZZYDY_BZ AS SELECT * FROM VW_YF_MZCFDY_ALL WHERE YPDLBH = '2';
CREATE VIEW VW_YF_ZYXYDY_BZ AS SELECT * FROM VW_YF_ZYCFDY_ALL WHERE YPDLBH <> '2';
CREATE VIEW VW_YF_ZYZYDY_BZ AS SELECT * FROM VW_YF_ZYCFDY_ALL WHERE YPDLBH = '2';

CREATE VIEW VW_YF_MZCFMX_ALL AS
SELECT l.CFLSH0, l.CFID00, trim(l.YPMC00) AS YPMC00, trim(l.YPGG00) AS YPGG00, l.YPZSL0, trim(l.CFDW00) AS CFDW00,
       l.LSDJ00, round(l.LSDJ00 * l.YPZSL0, 2) AS YPJE00, l.SFZBY0, l.CSL000, l.JLDW00, l.PCMC00, l.YYSJ00, l.YYSJDW,
       l.YPYFMC, l.YFSMMC, l.ZJYFMC, l.XMYFMC, h.YPDLBH
  FROM YF_MZCFMX l JOIN YF_MZCF00 h ON h.CFLSH0 = l.CFLSH0;

CREATE VIEW VW_YF_ZYCFMX_ALL AS
SELECT l.CFLSH0, l.CFID00, trim(l.YPMC00) AS YPMC00, trim(l.YPGG00) AS YPGG00, l.YPZSL0, trim(l.CFDW00) AS CFDW00,
       l.LSDJ00, round(l.LSDJ00 * l.YPZSL0, 2) AS YPJE00, l.SFZBY0, l.CSL000, l.JLDW00, l.PCMC00, l.YYSJ00, l.YYSJDW,
       l.YPYFMC, l.YFSMMC, l.ZJYFMC, l.XMYFMC, h.YPDLBH
  FROM YF_ZYCFMX l JOIN YF_ZYCF00 h ON h.CFLSH0 = l.CFLSH0;

CREATE VIEW VW_YF_MZXYMX_BZ AS SELECT * FROM VW_YF_MZCFMX_ALL WHERE YPDLBH <> '2';
CREATE VIEW VW_YF_MZZYMX_BZ AS SELECT * FROM VW_YF_MZCFMX_ALL WHERE YPDLBH = '2';
CREATE VIEW VW_YF_ZYXYMX_BZ AS SELECT * FROM VW_YF_ZYCFMX_ALL WHERE YPDLBH <> '2';
CREATE VIEW VW_YF_ZYZYMX_BZ AS SELECT * FROM VW_YF_ZYCFMX_ALL WHERE YPDLBH = '2';

-- The outpatient doctors in service.
CREATE VIEW VW_ZH_MZYSQB AS
SELECT y.YGBH00, y.ZWXM00, y.PYSM00, y.WBSM00, y.BMBH00, y.XKH000
  FROM BM_YGBM00 y
 WHERE y.YGXZ00 LIKE '%1%' AND coalesce(y.CZBZ00, '1') <> '2';
