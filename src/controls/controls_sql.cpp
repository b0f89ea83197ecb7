#include "controls/controls_sql.h"

namespace controls_sql {

// Codes may be numbers; LIKE compares texts, so the field is cast as Oracle converted it.
// Oracle's LIKE has no escape character unless one is named; PostgreSQL's is the backslash, so
// a typed backslash would change the meaning of the "%" after it. ESCAPE '' keeps the original meaning.
QString lookupSql(const LookupParts &parts)
{
    QStringList matches;
    for (const QString &field : parts.matchFields)
        matches << field + QStringLiteral("::text Like :") + LookupPatternParam + QStringLiteral(" ESCAPE ''");
    QString sql = QStringLiteral("select ") + parts.fields.join(u',') + QStringLiteral(" from ") + parts.tables +
                  QStringLiteral(" where (") + matches.join(QStringLiteral(" or ")) + u')';
    if (!parts.filter.trimmed().isEmpty())
        sql += QStringLiteral(" and( ") + parts.filter + QStringLiteral(" ) ");
    sql += QStringLiteral(" Order By ") + parts.order.join(u',');
    if (parts.limit >= 0)
        sql += QStringLiteral(" limit ") + QString::number(parts.limit);
    return sql;
}

QString lookupPositionKey(const QString &field)
{
    return QStringLiteral("strpos(") + field + QStringLiteral("::text, :") + LookupTextParam + u')';
}

}  // namespace controls_sql
