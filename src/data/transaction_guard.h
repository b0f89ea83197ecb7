#pragma once
// One screen's unit of work on the session that every open screen shares. A screen's commit or
// rollback must not end work that another screen has left pending, so the unit begins the
// transaction only when nothing is pending; otherwise it works under a savepoint of its own and
// leaves the transaction to the screen that began it.
//
//     TransactionGuard unit(db);
//     db.execute(...);
//     unit.commit();   // leaving the scope without it undoes the unit, and only the unit
//
// Statements inside the unit still run under the data module's own savepoints, so a failed
// statement undoes only itself and the unit can go on. A "Commit"/"RollBack" text run inside
// the unit ends the whole transaction, the unit's work with it; the unit then has nothing left
// to commit or undo.
#include <QString>

class TfrmDB;

class TransactionGuard {
public:
    // Throws DbError when the transaction or the savepoint cannot be begun.
    explicit TransactionGuard(TfrmDB &db);
    // Rolls back the unit unless it was committed; never throws.
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    // Began the transaction: commits it. Took a savepoint: releases it, and the earlier work
    // and this unit stay pending together until their owner ends them. Throws DbError.
    void commit();
    // Undoes this unit only: back to its savepoint, or the transaction it began. Throws DbError.
    void rollback();
    bool ownsTransaction() const { return m_savepoint.isEmpty(); }

private:
    // False once the transaction the unit belongs to has been ended, by the unit or anybody.
    bool transactionRuns() const;

    TfrmDB &m_db;
    QString m_savepoint;
    quint64 m_transaction = 0;
    bool m_ended = false;
};
