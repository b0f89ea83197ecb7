// The stored-SQL lexer of print templates and integrated reports: every parameter it reports is
// a ":name" of the text, and once every name has a value the rewritten statement shows QtSql's
// own placeholder scanning exactly the generated names, no more and no fewer (a quote, comment
// or dollar body misread there would bind the wrong text or leave a name unbound).
// Input: SQL text, 0x01, the value given to placeholder names.
#include <QSet>

#include <optional>

#include "fuzz_support.h"
#include "reporting/template_param_dialog.h"
#include "reporting/template_sql.h"

namespace {

bool qtSqlNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

// The named placeholders QtSql finds when it turns them into positional ones
// (QSqlResultPrivate::namedToPositionalBinding: quotes ', " and ` are skipped whole). Nothing
// for a statement the server refuses whatever QtSql makes of it: a backtick outside a constant,
// or ":::" (a cast followed by a colon).
std::optional<QSet<QString>> qtSqlHolders(const QString &sql)
{
    QSet<QString> holders;
    QChar closing;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (!closing.isNull()) {
            if (c == closing)
                closing = QChar();
            ++i;
        } else if (c == u':' && sql.mid(i, 3) == QStringLiteral(":::")) {
            return std::nullopt;
        } else if (c == u':' && (i == 0 || sql.at(i - 1) != u':') && i + 1 < n && qtSqlNameChar(sql.at(i + 1))) {
            qsizetype end = i + 2;
            while (end < n && qtSqlNameChar(sql.at(end)))
                ++end;
            holders.insert(sql.mid(i + 1, end - i - 1));
            i = end;
        } else {
            if (c == u'`')
                return std::nullopt;
            if (c == u'\'' || c == u'"')
                closing = c;
            ++i;
        }
    }
    return holders;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> fields = fuzzFields(data, size, 2);
    const QString sql = QString::fromUtf8(fields.at(0));
    const QString placeholderText = QString::fromUtf8(fields.at(1));
    (void)SplitChoiceSql(sql);

    const QList<SqlParamToken> tokens = findSqlParams(sql);
    QList<TemplateSqlValue> values;
    QSet<QString> named;
    for (const SqlParamToken &t : tokens) {
        fuzzCheck(t.start >= 0 && t.length >= 2 && t.start + t.length <= sql.size(), "token inside the text", sql,
                  QString::number(t.start));
        fuzzCheck(sql.at(t.start) == u':' && sql.mid(t.start + 1, t.length - 1) == t.name, "token is its :name",
                  sql.mid(t.start, t.length), t.name);
        if (!named.contains(t.name.toUpper())) {
            named.insert(t.name.toUpper());
            const bool placeholder = values.size() % 2 == 1;
            values.append({t.name, placeholder ? QVariant(placeholderText) : QVariant(values.size()), placeholder});
        }
    }
    const BoundSql bound = bindTemplateSql(sql, values);
    fuzzCheck(bound.missing.isEmpty(), "every name has a value", QString(), bound.missing.join(u','));
    QSet<QString> generated;
    for (auto it = bound.params.cbegin(); it != bound.params.cend(); ++it)
        generated.insert(it.key());
    const std::optional<QSet<QString>> holders = qtSqlHolders(bound.sql);
    const QSet<QString> seen = holders.value_or(generated);
    if (seen != generated) {
        QStringList a = QStringList(generated.cbegin(), generated.cend());
        QStringList b = QStringList(seen.cbegin(), seen.cend());
        a.sort();
        b.sort();
        fuzzCheck(false, "QtSql sees the generated names", sql + QStringLiteral(" -> ") + a.join(u','), bound.sql + QStringLiteral(" -> ") + b.join(u','));
    }
    (void)bindTemplateSql(sql, {});
    return 0;
}
