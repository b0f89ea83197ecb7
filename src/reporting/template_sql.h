#pragma once
// The `:name` parameters of SQL texts stored in the template tables. The texts come from the
// database, so they are never handed to QtSql's own placeholder parsing: a small tokenizer
// finds the names outside quoted literals, comments and `::` casts, and every value is bound.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "data/data_module.h"

struct SqlParamToken {
    QString name;          // as written after the colon
    qsizetype start = 0;   // of the colon
    qsizetype length = 0;  // colon included
    bool inLiteral = false;      // inside a single-quoted literal
    bool escapedLiteral = false; // that literal is an E'...' one (backslash escapes)
};

// Every `:name` of the text. Inside literals only names that begin a placeholder prefix can
// matter to the caller, but all are reported; names inside comments, double-quoted
// identifiers and dollar-quoted bodies are not.
QList<SqlParamToken> findSqlParams(const QString &sql);

struct TemplateSqlValue {
    QString name;
    QVariant value;
    // A placeholder ("XT_", "CS_", "DY_" names): its text also replaces the name inside
    // literals, with the literal's quoting applied.
    bool placeholder = false;
};

struct BoundSql {
    QString sql;             // the statement with generated names, comments blanked
    SqlParams params;        // values by generated name
    QStringList missing;     // names used outside literals that have no value
    bool literalSubstituted = false;
};

// Names match without regard to case, as whole names.
BoundSql bindTemplateSql(const QString &sql, const QList<TemplateSqlValue> &values);
