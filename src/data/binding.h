#pragma once
// Values for the `:name` placeholders of a statement, bound the one way every caller needs:
// an empty text binds as NULL (the hospital schema was written for a database that stores ''
// as NULL), and a text the database cannot store is refused before anything is sent.
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include "data/data_module.h"

class QSqlDriver;

// Throws DbError when a value cannot reach the database: a text holding a NUL character,
// which PostgreSQL refuses in every text type. The statement goes into the error's details.
void CheckBindValues(const QString &sql, const SqlParams &params);

// Checks the values (as CheckBindValues), prepares `sql` on `q` and binds them. False when
// the statement cannot be prepared; q.lastError() then tells why.
bool PrepareAndBind(QSqlQuery &q, const QString &sql, const SqlParams &params);

// The text the server receives for `sql`: each `:name` placeholder (outside quotes, not a `::`
// cast) replaced by its value as a quoted literal escaped by the driver, exactly as the driver
// writes values into the EXECUTE of a prepared statement. A placeholder without a value is NULL.
// Quoted literals take the type their place asks for, as a prepared statement's parameters do.
// Only for a session with standard_conforming_strings on (the data module refuses any other).
QString BoundStatementText(const QSqlDriver &driver, const QString &sql, const SqlParams &params);

// Checks the values and runs `sql` with them bound, in one round trip: no server-side PREPARE,
// EXECUTE and DEALLOCATE for a statement that runs once. The statements `before` (the data
// module's own, such as a savepoint; no values) go in front of it in the same round trip, and
// `q` is left on the result of `sql`. False when any of them fails; q.lastError() tells why.
bool ExecBound(QSqlQuery &q, const QString &sql, const SqlParams &params, const QStringList &before = {});
