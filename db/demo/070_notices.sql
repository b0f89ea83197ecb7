-- Notices and messages of the demo: for every system and for this one, for all departments,
-- listed departments or listed employees, valid, expired and of both natures, with formatted
-- bodies as the publishing program stores them (rich text, Chinese in the GB18030 code page).
-- Dates are relative to the load day.

-- A text as rich-text escapes of its GB18030 bytes (\'hh), as a Chinese word processor writes it.
CREATE FUNCTION pg_temp.qv_rtf(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT regexp_replace(encode(convert_to(t, 'GB18030'), 'hex'), '(..)', '\\''\1', 'g')
$$;
-- A whole rich-text document around a body of control words and escaped text.
CREATE FUNCTION pg_temp.qv_rtf_doc(body text) RETURNS bytea LANGUAGE sql IMMUTABLE AS $$
  SELECT convert_to('{\rtf1\ansi\ansicpg936\deff0\deflang1033\deflangfe2052{\fonttbl{\f0\fnil\fcharset134 '
                    || pg_temp.qv_rtf('宋体') || ';}}'
                    || '{\colortbl ;\red255\green0\blue0;\red0\green0\blue255;}'
                    || '{\*\generator Msftedit 5.41.21.2510;}\viewkind4\uc1\pard\lang2052\f0\fs18 '
                    || body || '\par}', 'UTF8')
$$;

INSERT INTO XT_XTXX00 (XTDM00, XXXZ00, TITLE0, XXNR00, XXNR01, FOOTER, CZYKS0, CZYKSM, CZYGBH,
                       CZRQ00, CZSJ00, YXQ000, JSKSBH, JSRY00)
SELECT x.xtdm, x.xz, x.title, x.text, x.body, x.footer, x.ks, b.BMMC00, x.yg,
       to_char(current_date + x.published, 'YYYYMMDD'), '09:30:00',
       to_char(current_date + x.valid, 'YYYYMMDD'), x.depts, x.staff
  FROM (VALUES
    -- every system, every department
    (1, '-1', '1', '系统升级通知', '本周六晚十点起系统升级，请提前保存数据。',
     pg_temp.qv_rtf_doc('\b ' || pg_temp.qv_rtf('升级时间：') || '\b0 ' || pg_temp.qv_rtf('周六 22:00-24:00')
                        || '\par\cf1 ' || pg_temp.qv_rtf('升级期间请勿登录。') || '\cf0'),
     '信息科 宣', 104, 1005, -1, 30, NULL, NULL),
    -- this system, two listed departments
    (2, 'B', '1', '院长日报口径调整', '门诊人次自本月起含急诊。',
     pg_temp.qv_rtf_doc(pg_temp.qv_rtf('门诊人次') || '\i ' || pg_temp.qv_rtf('自本月起') || '\i0 '
                        || '\u21547?\u24613?' || pg_temp.qv_rtf('诊。')),
     '医务科', 102, 1003, -2, 10, '104,121', NULL),
    -- this system, departments the director's is not among
    (3, 'B', '1', '病区交班要求', '各病区每日八点交班。',
     pg_temp.qv_rtf_doc('\ul ' || pg_temp.qv_rtf('每日八点') || '\ulnone ' || pg_temp.qv_rtf('交班。')),
     '医务科', 102, 1003, -2, 10, '131,132,133', NULL),
    -- expired, every department
    (4, 'B', '1', '上月报表截止提醒', '上月报表请于三日前提交。',
     pg_temp.qv_rtf_doc('\fs28\cf2 ' || pg_temp.qv_rtf('截止：三日') || '\cf0\fs18'),
     '财务科', 103, 1004, -12, -3, NULL, NULL),
    -- a message for every system, for two employees
    (5, '-1', '0', '周例会安排', '周一上午九点院长办公室例会。',
     pg_temp.qv_rtf_doc(pg_temp.qv_rtf('地点：院长办公室')),
     NULL, 101, 1002, -1, 7, NULL, '1001,1005'),
    -- a message for another employee only
    (6, 'B', '0', '报表核对', '请核对三月收入报表。',
     pg_temp.qv_rtf_doc(pg_temp.qv_rtf('核对后回复财务科')),
     NULL, 103, 1004, 0, 7, NULL, '1003'),
    -- a notice of another system of the family
    (7, 'A', '1', '挂号系统维护', '挂号系统今晚维护。',
     pg_temp.qv_rtf_doc(pg_temp.qv_rtf('维护一小时')),
     NULL, 104, 1005, 0, 5, NULL, NULL),
    -- published weeks ago and still valid; an empty list of departments means all of them
    (8, 'B', '1', '医保政策更新', '新的医保目录已生效。',
     pg_temp.qv_rtf_doc(pg_temp.qv_rtf('详见医保办通知')),
     '医务科', 102, 1003, -20, 60, '', '')
  ) AS x(n, xtdm, xz, title, text, body, footer, ks, yg, published, valid, depts, staff)
  JOIN BM_BMBM00 b ON b.BMBH00 = x.ks
 ORDER BY x.n;
