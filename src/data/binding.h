#pragma once
// Values for the `:name` placeholders of a statement, bound the one way every caller needs:
// an empty text binds as NULL (the hospital schema was written for a database that stores ''
// as NULL), and a text the database cannot store is refused before anything is sent.
#include <QSqlQuery>
#include <QString>

#include "data/data_module.h"

// Throws DbError when a value cannot reach the database: a text holding a NUL character,
// which PostgreSQL refuses in every text type. The statement goes into the error's details.
void CheckBindValues(const QString &sql, const SqlParams &params);

// Checks the values (as CheckBindValues), prepares `sql` on `q` and binds them. False when
// the statement cannot be prepared; q.lastError() then tells why.
bool PrepareAndBind(QSqlQuery &q, const QString &sql, const SqlParams &params);
