/*
 * Keeps the list of logged tables and builds from it the text of the operation-log statement. The
 * screen fills its choice box from the same list, so a table added here appears both among the
 * choices and in the names shown for the rows.
 */
#include "audit_logs/audit_logs_sql.h"

namespace audit_logs_sql {

const QList<LoggedTable> &LoggedTables()
{
    // The screen uses the position in its choice box as an index into this list. The entry with an
    // empty table value stands for any table.
    static const QList<LoggedTable> tables{
        {QStringLiteral("全部"), QString(), QString()},
        {QStringLiteral("病人基本信息"), QStringLiteral("BM_BRXXB0"), QStringLiteral("病人基本信息")},
        {QStringLiteral("医生排班表"), QStringLiteral("SF_YSPBB0"), QStringLiteral("医生排班表")},
        {QStringLiteral("医生挂号号表"), QStringLiteral("SF_YSGHHB"), QStringLiteral("医生挂号号表")},
        {QStringLiteral("医保收费对应表"), QStringLiteral("BM_YBSFDY"), QStringLiteral("医保收费对应表")},
        {QStringLiteral("病案首页传送表"), QStringLiteral("ZY_BASYXX"), QStringLiteral("病案首页传送表")},
        {QStringLiteral("缴款截至时间设置"), QStringLiteral("XT_MRJKSJ"), QStringLiteral("缴款截至时间设置")},
        {QStringLiteral("床位价目表"), QStringLiteral("BM_CWJM00"), QStringLiteral("床位价目表")},
        {QStringLiteral("诊疗项目字典维护"), QStringLiteral("BM_ZLZD00"), QStringLiteral("诊疗项目字典维护")},
        {QStringLiteral("用户部门权限表"), QStringLiteral("XT_YHBMQX"), QStringLiteral("用户部门权限表")},
        {QStringLiteral("用户组别表"), QStringLiteral("XT_YHZB00"), QStringLiteral("用户组别表")},
        {QStringLiteral("系统组别表"), QStringLiteral("XT_XTZB00"), QStringLiteral("系统组别表")},
        {QStringLiteral("帐户信息表(账户状态)"), QStringLiteral("SF_BRZHXX"), QStringLiteral("帐户信息表(账户状态)")},
        {QStringLiteral("IC卡用户信息表(换卡)"), QStringLiteral("IC_YHXX00"), QStringLiteral("IC卡用户信息表(换卡)")},
    };
    return tables;
}

QString operationLogText()
{
    // The names are the program's own constants, none holding a quote.
    QString names = QStringLiteral("case a.CZTABLE");
    // The any-table entry gets no branch. A CZTABLE value outside the list shows NULL as its name,
    // because the case has no else.
    for (const LoggedTable &t : LoggedTables()) {
        if (!t.table.isEmpty())
            names += QStringLiteral(" when '%1' then '%2'").arg(t.table, t.name);
    }
    names += QStringLiteral(" end");
    // The single %1 takes the case expression. Date and time are joined and compared as text,
    // which follows time order because each part has a fixed width: 2024030508:00:00 sorts before
    // 2024030517:30:00. The casts give content and kind a type even when NULL is bound. The
    // doubled backslash reaches the database as one, the character the screen escapes with.
    return QStringLiteral(
               "select %1 as CZBMC0,"
               " case a.CZLX00 when 0 then '新增' when 1 then '修改' when 2 then '删除' when 3 then '换卡' end as CZLXMC,"
               " concat(substr(a.CZRQ00, 1, 4), '年', substr(a.CZRQ00, 5, 2), '月', substr(a.CZRQ00, 7, 2), '日') as CZRQMC,"
               " a.CZSJ00, b.ZWXM00, left_bytes(a.CZNR00, 255) as CZNR00"
               " from XT_XTCZRZ a join BM_YGBM00 b on b.YGBH00 = a.CZRYBM"
               " where a.CZTABLE like :table"
               " and concat(a.CZRQ00, a.CZSJ00) between :fromMoment and :toMoment"
               " and (cast(:content as text) is null or a.CZNR00 like cast(:content as text) escape '\\')"
               " and (cast(:kind as integer) is null or a.CZLX00 = cast(:kind as integer))"
               " order by a.CZID00")
        .arg(names);
}

}  // namespace audit_logs_sql
