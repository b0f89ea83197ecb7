#include "data/binding.h"

namespace {

bool holdsNul(const QVariant &v) { return v.typeId() == QMetaType::QString && v.toString().contains(QChar(u'\0')); }

}  // namespace

void CheckBindValues(const QString &sql, const SqlParams &params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        if (holdsNul(it.value()))
            throw DbError(QStringLiteral("参数 :%1 含有数据库不能保存的字符(NUL)，已拒绝").arg(it.key()), sql);
}

bool PrepareAndBind(QSqlQuery &q, const QString &sql, const SqlParams &params)
{
    CheckBindValues(sql, params);
    if (!q.prepare(sql))
        return false;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QVariant &v = it.value();
        const bool emptyText = v.typeId() == QMetaType::QString && v.toString().isEmpty();
        q.bindValue(u':' + it.key(), emptyText ? QVariant(QMetaType::fromType<QString>()) : v);
    }
    return true;
}
