#include "reporting/template_sql.h"

#include <QHash>

namespace {

bool isNameStart(QChar c) { return c == u'_' || c.isLetter(); }
bool isNameChar(QChar c) { return c == u'_' || c.isLetterOrNumber(); }

// Where a literal, comment or dollar-quoted body that starts at `i` ends (one past it), or -1
// when none starts there.
qsizetype skipDollarQuote(const QString &sql, qsizetype i)
{
    qsizetype j = i + 1;
    while (j < sql.size() && isNameChar(sql.at(j)) && !sql.at(j).isDigit())
        ++j;
    if (j >= sql.size() || sql.at(j) != u'$')
        return -1;
    const QString tag = sql.mid(i, j - i + 1);
    const qsizetype end = sql.indexOf(tag, j + 1);
    return end < 0 ? sql.size() : end + tag.size();
}

}  // namespace

QList<SqlParamToken> findSqlParams(const QString &sql)
{
    QList<SqlParamToken> tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto nameAt = [&](qsizetype colon, bool inLiteral, bool escaped) -> qsizetype {
        qsizetype j = colon + 1;
        if (j >= n || !isNameStart(sql.at(j)))
            return colon + 1;
        while (j < n && isNameChar(sql.at(j)))
            ++j;
        tokens.append({sql.mid(colon + 1, j - colon - 1), colon, j - colon, inLiteral, escaped});
        return j;
    };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u'\'') {
            const bool escaped = i > 0 && (sql.at(i - 1) == u'E' || sql.at(i - 1) == u'e') &&
                                 (i < 2 || !isNameChar(sql.at(i - 2)));
            qsizetype j = i + 1;
            while (j < n) {
                if (escaped && sql.at(j) == u'\\') {
                    j += 2;
                    continue;
                }
                if (sql.at(j) == u'\'') {
                    if (j + 1 < n && sql.at(j + 1) == u'\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                if (sql.at(j) == u':' && (j == 0 || sql.at(j - 1) != u':') && !(j + 1 < n && sql.at(j + 1) == u':')) {
                    j = nameAt(j, true, escaped);
                    continue;
                }
                ++j;
            }
            i = j + 1;
        } else if (c == u'"') {
            const qsizetype end = sql.indexOf(u'"', i + 1);
            i = end < 0 ? n : end + 1;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? n : end;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            int depth = 1;  // PostgreSQL block comments nest
            qsizetype j = i + 2;
            while (j < n && depth > 0) {
                if (sql.at(j) == u'/' && j + 1 < n && sql.at(j + 1) == u'*') {
                    ++depth;
                    j += 2;
                } else if (sql.at(j) == u'*' && j + 1 < n && sql.at(j + 1) == u'/') {
                    --depth;
                    j += 2;
                } else {
                    ++j;
                }
            }
            i = j;
        } else if (c == u'$' && (i == 0 || !isNameChar(sql.at(i - 1)))) {
            const qsizetype end = skipDollarQuote(sql, i);
            i = end < 0 ? i + 1 : end;
        } else if (c == u':') {
            if (i + 1 < n && sql.at(i + 1) == u':') {
                i += 2;  // a cast: the type name after it is no parameter
                while (i < n && isNameChar(sql.at(i)))
                    ++i;
            } else {
                i = nameAt(i, false, false);
            }
        } else {
            ++i;
        }
    }
    return tokens;
}

BoundSql bindTemplateSql(const QString &sql, const QList<TemplateSqlValue> &values)
{
    QHash<QString, int> byName;
    for (int k = 0; k < values.size(); ++k) {
        const QString key = values.at(k).name.toUpper();
        if (!byName.contains(key))
            byName.insert(key, k);
    }
    BoundSql out;
    QHash<QString, QString> generated;
    qsizetype copied = 0;
    // Comments are blanked first, so that no text QtSql might read as a placeholder survives.
    QString text = sql;
    {
        QList<std::pair<qsizetype, qsizetype>> comments;
        qsizetype i = 0;
        const qsizetype n = text.size();
        while (i < n) {
            const QChar c = text.at(i);
            if (c == u'\'' || c == u'"') {
                qsizetype j = i + 1;
                while (j < n && text.at(j) != c)
                    j += (text.at(j) == u'\\' && c == u'\'' && i > 0 && text.at(i - 1).toUpper() == u'E') ? 2 : 1;
                i = j + 1;
            } else if (c == u'$' && (i == 0 || !isNameChar(text.at(i - 1)))) {
                const qsizetype end = skipDollarQuote(text, i);
                i = end < 0 ? i + 1 : end;
            } else if (c == u'-' && i + 1 < n && text.at(i + 1) == u'-') {
                const qsizetype end = text.indexOf(u'\n', i);
                comments.append({i, (end < 0 ? n : end) - i});
                i = end < 0 ? n : end;
            } else if (c == u'/' && i + 1 < n && text.at(i + 1) == u'*') {
                int depth = 1;
                qsizetype j = i + 2;
                while (j < n && depth > 0) {
                    if (text.at(j) == u'/' && j + 1 < n && text.at(j + 1) == u'*') {
                        ++depth;
                        j += 2;
                    } else if (text.at(j) == u'*' && j + 1 < n && text.at(j + 1) == u'/') {
                        --depth;
                        j += 2;
                    } else {
                        ++j;
                    }
                }
                comments.append({i, j - i});
                i = j;
            } else {
                ++i;
            }
        }
        for (const auto &[start, length] : comments)
            text.replace(start, length, QString(length, u' '));
    }
    for (const SqlParamToken &t : findSqlParams(text)) {
        const auto found = byName.constFind(t.name.toUpper());
        out.sql += QStringView(text).mid(copied, t.start - copied);
        copied = t.start + t.length;
        if (t.inLiteral) {
            if (found == byName.cend() || !values.at(*found).placeholder) {
                out.sql += QStringView(text).mid(t.start, t.length);
                continue;
            }
            QString v = values.at(*found).value.toString();
            v.replace(u'\'', QStringLiteral("''"));
            if (t.escapedLiteral)
                v.replace(u'\\', QStringLiteral("\\\\"));
            out.sql += v;
            out.literalSubstituted = true;
            continue;
        }
        if (found == byName.cend()) {
            if (!out.missing.contains(t.name))
                out.missing.append(t.name);
            out.sql += QStringView(text).mid(t.start, t.length);
            continue;
        }
        const QString key = t.name.toUpper();
        QString &gen = generated[key];
        if (gen.isEmpty()) {
            gen = QStringLiteral("qv_p%1").arg(generated.size());
            out.params.insert(gen, values.at(*found).value);
        }
        out.sql += u':' + gen;
    }
    out.sql += QStringView(text).mid(copied);
    return out;
}
