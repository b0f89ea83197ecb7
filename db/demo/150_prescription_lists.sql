-- The demo hospital's prescriptions the prescription lists look for, in the last three weeks:
-- prescriptions never charged and voided ones (written again on a later visit, so the doctors
-- have invalid prescriptions), and charged ones of children and of first-class psychotropic
-- drugs (printed on their own prescription forms). Each is a copy of a dispensed prescription
-- with its lines, numbered after the last one. The site reprints prescriptions, and the
-- invalid-prescription print has its template.

CREATE TEMP TABLE qv_rxcopy AS
SELECT h.*, (SELECT max(CFLSH0) FROM YF_MZCF00) + row_number() OVER (ORDER BY h.CFLSH0) AS copy,
       CASE WHEN u.v < 0.40 THEN 'uncharged' WHEN u.v < 0.70 THEN 'void'
            WHEN u.v < 0.85 THEN 'child' ELSE 'psychotropic' END AS kind
  FROM YF_MZCF00 h
 CROSS JOIN LATERAL (SELECT pg_temp.qv_u(md5('wx:' || h.CFLSH0), 1) AS v) u
 WHERE h.SRRQ00 >= to_char(current_date - 20, 'YYYYMMDD')
   AND h.CXBZ00 IS NULL AND h.CFZJE0 > 0 AND h.CFZT00 = '3'
   AND pg_temp.qv_u(md5('wx:' || h.CFLSH0), 0) < 0.03;

INSERT INTO YF_MZCFMX (CFLSH0, CFID00, YPNM00, YPMC00, YPGG00, YPZSL0, CFDW00, LSDJ00, YPJE00, SFZBY0,
                       CSL000, JLDW00, PCMC00, YYSJ00, YYSJDW, YPYFMC, YFSMMC, ZJYFMC, XMYFMC)
SELECT c.copy, l.CFID00, l.YPNM00, l.YPMC00, l.YPGG00, l.YPZSL0, l.CFDW00, l.LSDJ00, l.YPJE00, l.SFZBY0,
       l.CSL000, l.JLDW00, l.PCMC00, l.YYSJ00, l.YYSJDW, l.YPYFMC, l.YFSMMC, l.ZJYFMC, l.XMYFMC
  FROM qv_rxcopy c JOIN YF_MZCFMX l ON l.CFLSH0 = c.CFLSH0;

-- Not charged: no booking or dispensing. Voided: the same, state '9'. A child: born six years
-- before the visit. Psychotropic: the prescription names its format "0".
INSERT INTO YF_MZCF00 (CFLSH0, GHID00, BRID00, XM0000, GHKS00, YSGZH0, YFBMBH, YPDLBH, CFZT00, SRRQ00, SRSJ00,
                       JZRQ00, JZSJ00, FYRQ00, FYSJ00, CFZJE0, CFDGS0, ZYTS00, DJH000, SRRY00, FYRY00,
                       GHH000, XB0000, CSRQ00, FBBH00, YSXM00, CFXZ00, CFSRBZ, SSKS00, BZMC00, BRDZ00, BZ0000)
SELECT c.copy, c.GHID00, c.BRID00, c.XM0000, c.GHKS00, c.YSGZH0, c.YFBMBH, c.YPDLBH,
       CASE c.kind WHEN 'uncharged' THEN '0' WHEN 'void' THEN '9' ELSE '3' END,
       c.SRRQ00, '17:10:00',
       CASE WHEN c.kind IN ('child', 'psychotropic') THEN c.JZRQ00 END,
       CASE WHEN c.kind IN ('child', 'psychotropic') THEN '17:15:00' END,
       CASE WHEN c.kind IN ('child', 'psychotropic') THEN c.FYRQ00 END,
       CASE WHEN c.kind IN ('child', 'psychotropic') THEN '17:20:00' END,
       c.CFZJE0,
       CASE c.kind WHEN 'psychotropic' THEN 0 WHEN 'child' THEN NULL ELSE c.CFDGS0 END,
       c.ZYTS00, NULL, c.SRRY00, CASE WHEN c.kind IN ('child', 'psychotropic') THEN c.FYRY00 END,
       c.GHH000, c.XB0000,
       CASE WHEN c.kind = 'child' THEN to_char(to_date(c.SRRQ00, 'YYYYMMDD') - interval '6 years', 'YYYYMMDD')
            ELSE c.CSRQ00 END,
       c.FBBH00, c.YSXM00, CASE WHEN c.kind = 'psychotropic' THEN '3' ELSE c.CFXZ00 END, c.CFSRBZ, c.SSKS00,
       c.BZMC00, c.BRDZ00, c.BZ0000
  FROM qv_rxcopy c;

ANALYZE YF_MZCF00, YF_MZCFMX;

-- The reprint site is the main campus, whose prescriptions print through the pharmacy's
-- system ("7").
INSERT INTO XT_XTCS00 (NAME00, VALUE0, SYXT00, YYID00, BZ0000) VALUES
    ('YF_CFBDYYID', (SELECT trim(YYID00) FROM XT_YYXX00 ORDER BY YYID00 LIMIT 1), 'B', NULL, '处方补打医院ID'),
    ('YF_MZCFSFTD', '7', 'B', NULL, '门诊处方打印方式'),
    ('ZH_ZDYDY_WXCFMX', '951', 'B', NULL, '无效处方明细打印模板');

-- The invalid-prescription print: the doctor and the dates above the lines the screen hands
-- over (empty rows between prescriptions).
INSERT INTO T_CTLTEMP (F_SYSID, F_TEMPID, F_TEMPTYPE, F_NAMECN, F_SQL, F_WIDTH, F_HEIGHT, F_ORIENTATION, F_DATASRC, F_MODEL, F_MENUSHOW) VALUES
    ('B', 951, 11, '无效处方明细', NULL, 210, 297, 0, 1, 0, 0);
INSERT INTO T_CTLTEMP1 (F_SYSID, F_TEMPID, F_SEQUENCE) VALUES ('B', 951, 1);
INSERT INTO T_CTLLABEL (F_SYSID, F_TEMPID, F_SEQUENCE, F_NAMEEG, F_CAPTION, F_FIELD, F_FONTNAME, F_FONTSIZE, F_FONTSTYLE, F_HALIGN, F_VALIGN, F_LEFT, F_TOP, F_WIDTH, F_HEIGHT) VALUES
    ('B', 951, 1, 'Title',  '无效处方明细', NULL,     '黑体', 16, '10', '2', '2', 0,    80, 2100, 90),
    ('B', 951, 2, 'Doctor', '开方医生：',   'KFYS00', '宋体', 10, '00', '0', '2', 150, 190,  600, 50),
    ('B', 951, 3, 'From',   '日期：',       'KSRQ00', '宋体', 10, '00', '0', '2', 800, 190,  500, 50),
    ('B', 951, 4, 'Till',   '至',           'JZRQ00', '宋体', 10, '00', '0', '2', 1350, 190, 500, 50),
    ('B', 951, 5, 'Page',   '',             'XT_PAGE', '宋体', 9, '00', '2', '2', 0,  2850, 2100, 50);
INSERT INTO T_CTLGRID (F_SYSID, F_TEMPID, F_SEQUENCE, F_NAMEEG, F_SQL, F_MASTERFIELD, F_FIXROWS, F_LEFT, F_TOP, F_WIDTH, F_HEIGHT, F_FIXHEIGHT, F_DETAILHEIGHT) VALUES
    ('B', 951, 1, 'Lines', NULL, NULL, 1, 150, 260, 1800, 2500, 60, 60);
INSERT INTO T_CTLGRIDCOL (F_SYSID, F_TEMPID, F_SEQUENCE, F_COLID, F_COLCAPTION, F_COLFIELD, F_COLALIGN, F_COLWIDTH, F_COLPAGETYPE, F_COLDATATYPE, F_COLDATANAME) VALUES
    ('B', 951, 1, 0, '药品名称', 'YPMC00', 0, 500, 2, 0, NULL),
    ('B', 951, 1, 1, '规格',     'YPGG00', 0, 350, 2, 0, NULL),
    ('B', 951, 1, 2, '数量',     'YPZSL0', 1, 200, 2, 0, NULL),
    ('B', 951, 1, 3, '单位',     'CFDW00', 2, 150, 2, 0, NULL),
    ('B', 951, 1, 4, '单价',     'LSDJ00', 1, 250, 2, 0, NULL),
    ('B', 951, 1, 5, '金额',     'YPJE00', 1, 250, 2, 0, NULL);

-- The copies changed the entry days they fall on: the trend stands complete again.
SELECT ZH_TJZB_CURRENT();
