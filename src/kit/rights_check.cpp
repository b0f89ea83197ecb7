/*
 * Grants or withholds actions by the signed-on user's module rights: an action's object name is
 * cut down to a module name and looked up, ignoring case, among the names the rights query
 * returned.
 */
#include "kit/rights_check.h"

#include <QAction>
#include <QSet>
#include <QSqlQuery>

#include "data/data_module.h"
#include "kit/kit_sql.h"
#include "session/sign_on_state.h"

QVariant BoundUserId()
{
    bool ok = false;
    const int id = CurUserId.trimmed().toInt(&ok);
    return ok ? QVariant(id) : QVariant(QMetaType::fromType<int>());
}

QList<ModuleRight> ReadModuleRights()
{
    QList<ModuleRight> rows;
    QSqlQuery q = RequireDataModule().open(kit_sql::ModuleRights,
                                           {{QStringLiteral("sys"), SysCode}, {QStringLiteral("uid"), BoundUserId()}});
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return rows;
}

QString ModuleNameOfAction(const QString &actionName)
{
    // The bracket wins even when an ampersand stands before it: "A&B(C)" gives "A&B", while "A&B"
    // alone gives "A".
    qsizetype cut = actionName.indexOf(u'(');
    if (cut < 0)
        cut = actionName.indexOf(u'&');
    return cut < 0 ? actionName : actionName.left(cut);
}

void EnableByRights(const QList<QAction *> &actions, const QList<ModuleRight> &rights)
{
    QSet<QString> granted;
    // Both sides of the comparison are case-folded, but blanks are stripped from the database
    // names only.
    for (const ModuleRight &row : rights)
        granted.insert(row.name.trimmed().toCaseFolded());
    for (QAction *action : actions) {
        if (action)
            action->setEnabled(granted.contains(ModuleNameOfAction(action->objectName()).toCaseFolded()));
    }
}

void ApplyActionRights(const QList<QAction *> &actions) { EnableByRights(actions, ReadModuleRights()); }
