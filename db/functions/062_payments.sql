-- The payment and hand-in views of the director's daily report and its cashier screens.
--
-- The payment views yield the payments of the period in the session's "SUMJK" parameter row
-- (BM_ZHTJ00_TEMP00, flag "SUMJK" followed by the tag package_zhcx holds); without that row
-- they yield nothing. The hand-in lists yield the payment lines handed in during that period.

CREATE VIEW VW_ZH_JKQJ00 AS
SELECT STARTD, STOPDA, coalesce(STARTT, '00:00:00') AS STARTT, coalesce(STOPTI, '23:59:59') AS STOPTI
  FROM BM_ZHTJ00_TEMP00
 WHERE trim(FLAG00) = 'SUMJK' || package_zhcx.get_var();

-- The name of a payment's flag: a deposit paid or refunded, a payment or refund at the
-- counter, or voided.
CREATE FUNCTION ZH_JFBZMC(p_jflbid integer, p_jfbz00 text) RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$
SELECT CASE p_jfbz00 WHEN '2' THEN '作废'
                     WHEN '1' THEN CASE WHEN p_jflbid = 0 THEN '退费' ELSE '退预交金' END
                     ELSE CASE WHEN p_jflbid = 0 THEN '收费' ELSE '交预交金' END END::varchar
$$;

-- Every payment, inpatient (MZZYBZ '1') and outpatient ('0'), with its method and flag names,
-- the cashier's name and the patient. The views below take their rows from it.
CREATE VIEW VW_ZH_JFXX00 AS
SELECT j.MZZYBZ, j.JFID00, j.DJH000, j.JFRQ00, j.JFSJ00, j.JFLBID, j.ZFFS00, f.ZFFSMC, j.JFBZ00,
       ZH_JFBZMC(j.JFLBID, j.JFBZ00) AS JFBZMC, j.JFJE00, j.JFCZY0, y.ZWXM00 AS CZYXM0, j.JKBID0, j.ZYID00,
       coalesce(z.BRID00, j.BRID00) AS BRID00, coalesce(z.MRN000, r.BRBLH0) AS MRN000,
       coalesce(z.XM0000, r.XM0000) AS BRXM00, coalesce(z.XB0000, r.XB0000) AS BRXB00
  FROM (SELECT '1'::char(1) AS MZZYBZ, JFID00, DJH000, JFRQ00, JFSJ00, JFLBID, ZFFS00, JFBZ00, JFJE00, JFCZY0, JKBID0,
               ZYID00, NULL::bigint AS BRID00, NULL::bigint AS GHID00
          FROM ZY_BRJFB0
        UNION ALL
        SELECT '0', JFID00, DJH000, JFRQ00, JFSJ00, JFLBID, ZFFS00, JFBZ00, JFJE00, JFCZY0, JKBID0,
               NULL, BRID00, GHID00
          FROM SF_BRJFB0) j
  LEFT JOIN ZY_BRXXB0 z ON z.ZYID00 = j.ZYID00
  LEFT JOIN SF_BRXXB0 r ON r.GHID00 = j.GHID00
  LEFT JOIN BM_YGBM00 y ON y.YGBH00 = j.JFCZY0
  LEFT JOIN BM_ZFFS00 f ON f.ZFFS00 = j.ZFFS00;

-- Payments of the period: inpatient VW_ZH_ZYBRJFJK, outpatient VW_ZH_BRJFJK.
CREATE VIEW VW_ZH_JFJK00 AS
SELECT j.* FROM VW_ZH_JKQJ00 p
  JOIN VW_ZH_JFXX00 j ON j.JFRQ00 BETWEEN p.STARTD AND p.STOPDA
                     AND j.JFRQ00 || coalesce(j.JFSJ00, '00:00:00') BETWEEN p.STARTD || p.STARTT AND p.STOPDA || p.STOPTI;
CREATE VIEW VW_ZH_ZYBRJFJK AS SELECT * FROM VW_ZH_JFJK00 WHERE MZZYBZ = '1';
CREATE VIEW VW_ZH_BRJFJK AS SELECT * FROM VW_ZH_JFJK00 WHERE MZZYBZ = '0';

-- Hand-in records with the names of the cashier who handed in and the operator who took it;
-- MZZYBZ '1' inpatient, '0' outpatient.
CREATE VIEW VW_ZH_JKB000 AS
SELECT k.JKDH00, k.XH0000, k.SFY000, s.ZWXM00 AS SFYXM0, k.CZY000, c.ZWXM00 AS CZYXM0, k.JKRQ00, k.JKSJ00,
       k.PJMC00, k.PJQSH0, k.PJZZH0, k.PJZFH0, k.XJJE00, k.ZZJE00, k.GRZHZF, k.TJJJZF, k.MZZYBZ
  FROM (SELECT *, '1'::char(1) AS MZZYBZ FROM ZY_JKB000 UNION ALL SELECT *, '0'::char(1) FROM SF_JKB000) k
  LEFT JOIN BM_YGBM00 s ON s.YGBH00 = k.SFY000
  LEFT JOIN BM_YGBM00 c ON c.YGBH00 = k.CZY000;
CREATE VIEW VW_ZY_JKB000 AS SELECT * FROM VW_ZH_JKB000 WHERE MZZYBZ = '1';
CREATE VIEW VW_SF_JKB000 AS SELECT * FROM VW_ZH_JKB000 WHERE MZZYBZ = '0';

-- Payment lines of the hand-ins made in the period (any payment date): inpatient
-- VW_ZH_ZYJFJKMX, outpatient VW_ZH_MZJFJK.
CREATE VIEW VW_ZH_JFJKMX AS
SELECT j.* FROM (SELECT DISTINCT k.JKDH00, k.MZZYBZ FROM VW_ZH_JKQJ00 q
                   JOIN VW_ZH_JKB000 k ON k.JKRQ00 BETWEEN q.STARTD AND q.STOPDA) h
  JOIN VW_ZH_JFXX00 j ON j.JKBID0 = h.JKDH00 AND j.MZZYBZ = h.MZZYBZ;
CREATE VIEW VW_ZH_ZYJFJKMX AS SELECT * FROM VW_ZH_JFJKMX WHERE MZZYBZ = '1';
CREATE VIEW VW_ZH_MZJFJK AS SELECT * FROM VW_ZH_JFJKMX WHERE MZZYBZ = '0';
