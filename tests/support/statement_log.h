#pragma once
// Records the statements the data module runs, as it logs them under "quorvane.sql" at debug
// level, for as long as it lives: a test can see which queries an action ran, and which not.
//
//     StatementLog log;
//     screen->show();
//     QCOMPARE(log.matching(u"XT_XTMK00"), QStringList{kit_sql::ModuleRights});
#include <QStringList>
#include <QtMessageHandler>

class StatementLog {
public:
    StatementLog();
    ~StatementLog();
    StatementLog(const StatementLog &) = delete;
    StatementLog &operator=(const StatementLog &) = delete;

    const QStringList &statements() const { return m_statements; }
    // The statements that contain `text`, without regard to case.
    QStringList matching(QStringView text) const;
    void clear() { m_statements.clear(); }

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &message);

    QStringList m_statements;
    QtMessageHandler m_previous = nullptr;
    StatementLog *m_outer = nullptr;
};
