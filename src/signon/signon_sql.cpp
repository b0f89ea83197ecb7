/*
 * Composes the SQL text for recording a session and for listing the departments a user may sign on
 * for. Values stay named placeholders that the caller binds; only a schema name is written into
 * the text.
 */
#include "signon/signon_sql.h"

// The builders also run while the catalog's expansions are initialised: their pieces are
// literals, or statements of the header declared before those expansions (initialised first).
namespace signon_sql {

QString registerSession(const QString &schemaRole)
{
    // An identifier cannot be bound, so it is quoted and inner quotes are doubled: a"b becomes
    // "a""b". Quoting also makes its case significant.
    const QString quotedRole = u'"' + QString(schemaRole).replace(u'"', QStringLiteral("\"\"")) + u'"';
    const QString table = schemaRole.isEmpty() ? QStringLiteral("XT_XTLJ00") : quotedRole + QStringLiteral(".XT_XTLJ00");
    return QStringLiteral("INSERT INTO %1 (IP0000, XTDM00, PROGRAM, SID000, SERIAL, LJRQ00, LJSJ00, BZ0000)"
                          " VALUES (:ip, :system, :program, :sid, :serial, to_char(clock_timestamp(), 'YYYYMMDD'),"
                          " to_char(clock_timestamp(), 'HH24:MI:SS'), :remark)")
        .arg(table);
}

QString signOnDepts(const SignOnDeptFilter &filter)
{
    QString sql;
    if (filter.byKinds) {
        // Splitting on the empty pattern yields single characters, so kinds "13" admits kind 1 and
        // kind 3.
        sql = QStringLiteral("SELECT a.BMMC00, a.BMBH00 FROM BM_BMBM00 a"
                             " JOIN VW_XT_YHBMQX r ON r.BMBH00 = a.BMBH00"
                             " WHERE a.FLAG00 = '1'"
                             " AND a.BMXZ00 = ANY (regexp_split_to_array(CAST(:kinds AS text), ''))"
                             " AND r.XTDM00 = :system AND r.YGBH00 IN (%1)")
                  .arg(ActiveEmployee.text());
        // Both limits apply together: "3,7" and "7,9" leave only 7. An empty text becomes an empty
        // array and matches nothing.
        if (filter.deptLimit)
            sql += QStringLiteral(
                " AND a.BMBH00 = ANY (CAST(string_to_array(CAST(:deptLimit AS text), ',') AS integer[]))");
        if (filter.deptOnly)
            sql += QStringLiteral(
                " AND a.BMBH00 = ANY (CAST(string_to_array(CAST(:deptOnly AS text), ',') AS integer[]))");
    } else {
        sql = QStringLiteral("SELECT a.BMMC00, a.BMBH00 FROM BM_BMBM00 a"
                             " WHERE a.FLAG00 = '1'"
                             " AND a.BMBH00 IN (SELECT e.BMBH00 FROM BM_YGBM00 e WHERE e.CZBZ00 = '1'"
                             " AND upper(e.XKH000) = :login)");
    }
    if (filter.hospital)
        sql += QStringLiteral(" AND a.YYID00 = :hospital");
    // The sort must come last, after the conditions appended to WHERE. The alias r exists only in
    // the statement by kinds.
    sql += filter.byKinds ? QStringLiteral(" ORDER BY r.PLXH00, a.BH0000") : QStringLiteral(" ORDER BY a.BH0000");
    return sql;
}

}  // namespace signon_sql
