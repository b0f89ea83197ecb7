/*
 * Builds call texts in which function names are quoted into the SQL while argument values stay
 * numbered placeholders for the caller to bind.
 */
#include "integrated_reports/integrated_reports_sql.h"

namespace integrated_reports_sql {

QString quotedIdentifier(const QString &name)
{
    QString quoted = name;
    // Doubling keeps an embedded quote from ending the identifier: a"b becomes "a""b".
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString choiceProbeText(const QString &choiceSql)
{
    // As a derived table, the text must not end in a semicolon.
    return QStringLiteral("select * from (%1) as probe where 1 = 3").arg(choiceSql);
}

QString callValueName(int n) { return QStringLiteral("p%1").arg(n); }

QString procedureCallText(const QString &function, const QStringList &arguments)
{
    QStringList named;
    // Index 0 pairs with :p1, index 1 with :p2.
    for (int i = 0; i < arguments.size(); ++i)
        named << QStringLiteral("%1 => :%2").arg(quotedIdentifier(arguments[i]), callValueName(i + 1));
    return QStringLiteral("select * from %1(%2)").arg(quotedIdentifier(function), named.join(QStringLiteral(", ")));
}

QString preprocessCallText(const QString &function, int inputs)
{
    QStringList values;
    // Zero inputs skip the loop, leaving empty parentheses.
    for (int i = 1; i <= inputs; ++i)
        values << u':' + callValueName(i);
    return QStringLiteral("select * from %1(%2)").arg(quotedIdentifier(function), values.join(QStringLiteral(", ")));
}

}  // namespace integrated_reports_sql
