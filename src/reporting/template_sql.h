#pragma once
// The `:name` parameters of SQL texts stored in the template tables. The texts come from the
// database, so they are never handed to QtSql's own placeholder parsing as they are: one lexer
// that splits a text as the server does (literals, dollar-quoted strings, quoted identifiers,
// comments) finds the names, every value the server would read as code is bound, and the text
// is rewritten so that QtSql's simpler quote scanning reads it the same way.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "data/data_module.h"

struct SqlParamToken {
    QString name;          // as written after the colon
    qsizetype start = 0;   // of the colon
    qsizetype length = 0;  // colon included
    bool inLiteral = false;      // inside a string constant ('...', E'...' or $tag$...$tag$)
    bool escapedLiteral = false; // that constant is an E'...' one (backslash escapes)
};

// Every `:name` of the text, outside and inside string constants; names inside comments and
// quoted identifiers are not reported, nor the type names of `::` casts.
QList<SqlParamToken> findSqlParams(const QString &sql);

struct TemplateSqlValue {
    QString name;
    QVariant value;
    // A placeholder ("XT_", "CS_", "DY_" names): its text also replaces the name inside
    // string constants, with the constant's quoting applied.
    bool placeholder = false;
    // An empty text is the empty text '' in the statement, not NULL (the print templates' rule:
    // "like '%' || :NAME || '%'" with nothing typed matches every row).
    bool emptyIsText = false;
};

struct BoundSql {
    QString sql;             // the statement with generated names, comments blanked
    SqlParams params;        // values by generated name
    QStringList missing;     // names used outside literals that have no value
    bool literalSubstituted = false;
    // A '...' constant of the statement holds a backslash: the server must read it as a plain
    // character (standard_conforming_strings on), as the lexer did.
    bool needsStandardStrings = false;
};

// Names match without regard to case, as whole names. Throws DbError, as the bind helper does,
// for a placeholder text holding a NUL character that would be pasted into a constant.
BoundSql bindTemplateSql(const QString &sql, const QList<TemplateSqlValue> &values);
