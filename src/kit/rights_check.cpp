#include "kit/rights_check.h"

#include <QAction>
#include <QSet>
#include <QSqlQuery>

#include "data/data_module.h"
#include "session/sign_on_state.h"

namespace {

// The user number is bound as an integer; a user number that is not one binds NULL, which
// matches neither user 0 nor any granted row.
const QString kRightsSql = QStringLiteral(
    "select MKDM00, MKNBMC, MKWBMC from XT_XTMK00 A"
    " where XTDM00 = :sys"
    "   and ((:uid = 0) or (BZ0000 <> '0'"
    "        and exists (select 1 from VW_XT_YHMKQX"
    "                     where MKDM00 = A.MKDM00 and YGBH00 = :uid and XTDM00 = :sys)))");

}  // namespace

QVariant BoundUserId()
{
    bool ok = false;
    const int id = CurUserId.trimmed().toInt(&ok);
    return ok ? QVariant(id) : QVariant(QMetaType::fromType<int>());
}

QList<ModuleRight> ReadModuleRights()
{
    TfrmDB *db = frmDB();
    if (!db)
        throw DbError(QStringLiteral("数据库未连接"));
    QList<ModuleRight> rows;
    QSqlQuery q = db->open(kRightsSql, {{QStringLiteral("sys"), SysCode}, {QStringLiteral("uid"), BoundUserId()}});
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return rows;
}

QString ModuleNameOfAction(const QString &actionName)
{
    qsizetype cut = actionName.indexOf(u'(');
    if (cut < 0)
        cut = actionName.indexOf(u'&');
    return cut < 0 ? actionName : actionName.left(cut);
}

void EnableByRights(const QList<QAction *> &actions, const QList<ModuleRight> &rights)
{
    QSet<QString> granted;
    for (const ModuleRight &row : rights)
        granted.insert(row.name.trimmed().toCaseFolded());
    for (QAction *action : actions) {
        if (action)
            action->setEnabled(granted.contains(ModuleNameOfAction(action->objectName()).toCaseFolded()));
    }
}

void ApplyActionRights(const QList<QAction *> &actions) { EnableByRights(actions, ReadModuleRights()); }
