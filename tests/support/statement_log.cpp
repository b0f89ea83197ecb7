/*
 * Captures SQL debug messages through Qt's process-wide message handler. The handler is a plain
 * function, so record finds the current log through g_log, and logs must end in reverse order of
 * creation.
 */
#include "statement_log.h"

#include <QLoggingCategory>

namespace {

const char kCategory[] = "quorvane.sql";
StatementLog *g_log = nullptr;

}  // namespace

StatementLog::StatementLog() : m_outer(g_log)
{
    g_log = this;
    QLoggingCategory::setFilterRules(QStringLiteral("quorvane.sql.debug=true"));
    m_previous = qInstallMessageHandler(&StatementLog::record);
}

StatementLog::~StatementLog()
{
    qInstallMessageHandler(m_previous);
    g_log = m_outer;
    // The filter rules are process-wide: an inner log leaves them on for the one it hands back to.
    if (!g_log)
        QLoggingCategory::setFilterRules(QString());
}

QStringList StatementLog::matching(QStringView text) const
{
    QStringList found;
    for (const QString &statement : m_statements) {
        if (statement.contains(text, Qt::CaseInsensitive))
            found << statement;
    }
    return found;
}

void StatementLog::record(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (g_log && type == QtDebugMsg && context.category && qstrcmp(context.category, kCategory) == 0) {
        g_log->m_statements << message;
        return;
    }
    if (g_log && g_log->m_previous)
        g_log->m_previous(type, context, message);
}
