#pragma once
// Administrator statements of the analyses' and SMS groups' tests name the schema's objects
// bare: statements run with the schema's search path, single queries get their tables qualified.
#include <QRegularExpression>
#include <QString>

#include "support/test_database.h"

inline QString inSchema(const QString &sql)
{
    return QStringLiteral("set search_path to %1, public; ").arg(qvtest::cluster().schemaUser) + sql;
}

inline QString qualified(QString sql)
{
    static const QRegularExpression table(QStringLiteral("\\b(from|join)\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                          QRegularExpression::CaseInsensitiveOption);
    return sql.replace(table, QStringLiteral("\\1 ") + qvtest::cluster().schemaUser + QStringLiteral(".\\2"));
}
