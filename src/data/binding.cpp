#include "data/binding.h"

#include <QSqlDriver>
#include <QSqlField>

namespace {

bool holdsNul(const QVariant &v) { return v.typeId() == QMetaType::QString && v.toString().contains(QChar(u'\0')); }

bool isEmptyText(const QVariant &v) { return v.typeId() == QMetaType::QString && v.toString().isEmpty(); }

// A letter, digit or underscore: what a placeholder's name is made of.
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

QString literal(const QSqlDriver &driver, const QVariant &v)
{
    if (v.isNull() || !v.isValid() || isEmptyText(v))
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime: {
        QSqlField field(QString(), v.metaType());
        field.setValue(v);
        return driver.formatValue(field);
    }
    default:
        // Numbers and truth values quoted: a number bound to a text column is read as text,
        // as a parameter's would be.
        return u'\'' + v.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
    }
}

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
        q.bindValue(u':' + it.key(), isEmptyText(v) ? QVariant(QMetaType::fromType<QString>()) : v);
    }
    return true;
}

QString BoundStatementText(const QSqlDriver &driver, const QString &sql, const SqlParams &params)
{
    // The placeholders the driver itself recognises: outside '…' and "…", and not the second
    // colon of a cast.
    QString out;
    out.reserve(sql.size() + 16 * params.size());
    QChar quote;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            out += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            out += c;
            continue;
        }
        if (c == u':' && i + 1 < n && isNameChar(sql.at(i + 1)) && (i == 0 || sql.at(i - 1) != u':')) {
            qsizetype end = i + 1;
            while (end < n && isNameChar(sql.at(end)))
                ++end;
            out += literal(driver, params.value(sql.mid(i + 1, end - i - 1)));
            i = end - 1;
            continue;
        }
        out += c;
    }
    return out;
}

bool ExecBound(QSqlQuery &q, const QString &sql, const SqlParams &params, const QStringList &before)
{
    CheckBindValues(sql, params);
    QString text = params.isEmpty() ? sql : BoundStatementText(*q.driver(), sql, params);
    if (!before.isEmpty())
        text.prepend(before.join(QStringLiteral("; ")) + QStringLiteral("; "));
    if (!q.exec(text))
        return false;
    // The driver hands the results over one by one, the first one first.
    for (qsizetype i = 0; i < before.size(); ++i)
        if (!q.nextResult())
            return false;
    return true;
}
