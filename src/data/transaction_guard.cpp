/*
 * Runs a unit of work as a whole transaction or as a savepoint inside one already pending. The
 * constructor makes that choice, and commit and rollback follow it. Both first check that the
 * remembered transaction still runs, so a unit whose transaction has ended does nothing.
 */
#include "data/transaction_guard.h"

#include <QLoggingCategory>

#include "data/data_module.h"

Q_DECLARE_LOGGING_CATEGORY(lcSql)

TransactionGuard::TransactionGuard(TfrmDB &db) : m_db(db)
{
    if (!db.inTransaction()) {
        db.ensureTransaction();
    } else {
        // Named per unit: nested units each roll back to their own point.
        m_savepoint = QStringLiteral("qv_unit_%1").arg(++db.m_unitSavepoints);
        db.plain({QStringLiteral("SAVEPOINT ") + m_savepoint});
    }
    m_transaction = db.m_transactionNumber;
}

TransactionGuard::~TransactionGuard()
{
    try {
        rollback();
    } catch (const std::exception &e) {
        qCWarning(lcSql).noquote() << e.what();
    }
}

bool TransactionGuard::transactionRuns() const
{
    return m_db.inTransaction() && m_db.m_transactionNumber == m_transaction;
}

void TransactionGuard::commit()
{
    if (m_ended)
        return;
    if (!transactionRuns()) {
        m_ended = true;
        return;
    }
    if (ownsTransaction()) {
        m_ended = true;  // a failed COMMIT has ended the transaction as well
        m_db.commit();
        return;
    }
    // If the release throws, the unit is not yet marked ended, so the destructor still rolls it
    // back.
    m_db.plain({QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint});
    m_ended = true;
}

void TransactionGuard::rollback()
{
    if (m_ended)
        return;
    // Set before the statements, so a rollback that throws is not tried again by the destructor.
    m_ended = true;
    if (!transactionRuns())
        return;
    if (ownsTransaction()) {
        m_db.rollback();
        return;
    }
    m_db.plain({QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint, QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint});
}
