-- Stand-in for the hospital database's procedure that stores an employee's input
-- preferences (the per-user settings dialog calls it): one XT_YHCS00 row per preference.
CREATE FUNCTION SP_BQ_YHCS00(P_YGBH00 numeric, P_HZSRF0 varchar, P_FZSRF0 varchar,
                             P_RTNRUM varchar, P_IPTDRT varchar) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM XT_YHCS00
     WHERE YGBH00 = P_YGBH00 AND NAME00 IN ('HZSRF0', 'FZSRF0', 'RTNRUM', 'IPTDRT');
    INSERT INTO XT_YHCS00 (YGBH00, NAME00, VALUE0, BZ0000) VALUES
        (P_YGBH00, 'HZSRF0', P_HZSRF0, '汉字输入法'),
        (P_YGBH00, 'FZSRF0', P_FZSRF0, '辅助输入法查询方式'),
        (P_YGBH00, 'RTNRUM', P_RTNRUM, '返回记录数'),
        (P_YGBH00, 'IPTDRT', P_IPTDRT, '匹配方向');
END;
$$;
