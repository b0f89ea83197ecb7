#include "reporting/template_sql.h"

#include <QHash>

#include "data/binding.h"

namespace {

// How the server splits a statement text (PostgreSQL's scanner, standard_conforming_strings on).
enum class SpanKind { Code, Plain, Escape, Dollar, Identifier, Comment };

struct SqlSpan {
    SpanKind kind = SpanKind::Code;
    qsizetype start = 0, end = 0;          // the whole span, delimiters included
    qsizetype bodyStart = 0, bodyEnd = 0;  // between the delimiters
};

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
// The server reads every character outside ASCII as a letter of a name.
bool isIdentStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c.unicode() >= 0x80;
}
bool isIdentChar(QChar c) { return isIdentStart(c) || isDigit(c) || c == u'$'; }
bool isTagChar(QChar c) { return isIdentStart(c) || isDigit(c); }
// Parameter names as the templates write them, Chinese ones included.
bool isNameStart(QChar c) { return c == u'_' || c.isLetter(); }
bool isNameChar(QChar c) { return c == u'_' || c.isLetterOrNumber(); }

bool isConstant(SpanKind k) { return k == SpanKind::Plain || k == SpanKind::Escape || k == SpanKind::Dollar; }

// One past the closing `quote` of a run opened at `open`; a doubled quote stands for itself and,
// with `backslash`, a backslash escapes the next character. An unterminated run reaches the end.
qsizetype quotedEnd(const QString &s, qsizetype open, QChar quote, bool backslash, qsizetype &bodyEnd)
{
    const qsizetype n = s.size();
    qsizetype j = open + 1;
    while (j < n) {
        const QChar c = s.at(j);
        if (backslash && c == u'\\') {
            j += 2;
        } else if (c == quote && j + 1 < n && s.at(j + 1) == quote) {
            j += 2;
        } else if (c == quote) {
            bodyEnd = j;
            return j + 1;
        } else {
            ++j;
        }
    }
    bodyEnd = n;
    return n;
}

qsizetype numberEnd(const QString &s, qsizetype i)
{
    const qsizetype n = s.size();
    while (i < n && isDigit(s.at(i)))
        ++i;
    if (i < n && s.at(i) == u'.' && !(i + 1 < n && s.at(i + 1) == u'.')) {  // "1..2" is no decimal
        ++i;
        while (i < n && isDigit(s.at(i)))
            ++i;
    }
    if (i < n && (s.at(i) == u'e' || s.at(i) == u'E')) {
        qsizetype k = i + 1;
        if (k < n && (s.at(k) == u'+' || s.at(k) == u'-'))
            ++k;
        if (k < n && isDigit(s.at(k))) {
            i = k;
            while (i < n && isDigit(s.at(i)))
                ++i;
        }
    }
    return i;
}

QList<SqlSpan> lexSql(const QString &s)
{
    QList<SqlSpan> spans;
    const qsizetype n = s.size();
    qsizetype code = 0;  // where the pending run of code began
    auto add = [&](SpanKind kind, qsizetype start, qsizetype end, qsizetype bodyStart, qsizetype bodyEnd) {
        if (code < start)
            spans.append({SpanKind::Code, code, start, code, start});
        spans.append({kind, start, end, bodyStart, bodyEnd});
        code = end;
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        const QChar next = i + 1 < n ? s.at(i + 1) : QChar();
        qsizetype bodyEnd = 0;
        if ((c == u'E' || c == u'e') && next == u'\'') {
            const qsizetype end = quotedEnd(s, i + 1, u'\'', true, bodyEnd);
            add(SpanKind::Escape, i, end, i + 2, std::min(bodyEnd, n));
            i = end;
        } else if (isIdentStart(c)) {
            // A whole name, "$" included: a dollar sign inside a name opens no quote.
            while (i < n && isIdentChar(s.at(i)))
                ++i;
        } else if (isDigit(c)) {
            i = numberEnd(s, i);
        } else if (c == u'\'' || c == u'"') {
            const qsizetype end = quotedEnd(s, i, c, false, bodyEnd);
            add(c == u'"' ? SpanKind::Identifier : SpanKind::Plain, i, end, i + 1, bodyEnd);
            i = end;
        } else if (c == u'-' && next == u'-') {
            qsizetype end = i + 2;
            while (end < n && s.at(end) != u'\n' && s.at(end) != u'\r')
                ++end;
            add(SpanKind::Comment, i, end, i, end);
            i = end;
        } else if (c == u'/' && next == u'*') {
            int depth = 1;  // block comments nest
            qsizetype j = i + 2;
            while (j < n && depth > 0) {
                if (s.at(j) == u'/' && j + 1 < n && s.at(j + 1) == u'*') {
                    ++depth;
                    j += 2;
                } else if (s.at(j) == u'*' && j + 1 < n && s.at(j + 1) == u'/') {
                    --depth;
                    j += 2;
                } else {
                    ++j;
                }
            }
            add(SpanKind::Comment, i, j, i, j);
            i = j;
        } else if (c == u'$' && isDigit(next)) {
            i += 2;  // a positional parameter
            while (i < n && isDigit(s.at(i)))
                ++i;
        } else if (c == u'$') {
            // $tag$: the tag is letters, digits and underscores, not beginning with a digit.
            qsizetype j = i + 1;
            if (j < n && isIdentStart(s.at(j)))
                while (j < n && isTagChar(s.at(j)))
                    ++j;
            if (j < n && s.at(j) == u'$') {
                const QString tag = s.mid(i, j - i + 1);
                const qsizetype close = s.indexOf(tag, j + 1);
                add(SpanKind::Dollar, i, close < 0 ? n : close + tag.size(), j + 1, close < 0 ? n : close);
                i = close < 0 ? n : close + tag.size();
            } else {
                ++i;
            }
        } else {
            ++i;
        }
    }
    if (code < n)
        spans.append({SpanKind::Code, code, n, code, n});
    return spans;
}

QList<SqlParamToken> paramsIn(const QString &s, const QList<SqlSpan> &spans)
{
    QList<SqlParamToken> tokens;
    for (const SqlSpan &span : spans) {
        const qsizetype end = span.bodyEnd;
        const bool constant = isConstant(span.kind);
        const bool escaped = span.kind == SpanKind::Escape;
        if (!constant && span.kind != SpanKind::Code)
            continue;
        qsizetype i = span.bodyStart;
        while (i < end) {
            const QChar c = s.at(i);
            if (escaped && c == u'\\') {
                i += 2;
            } else if (c == u':' && i + 1 < end && s.at(i + 1) == u':') {
                i += 2;  // a cast: the type name after it is no parameter
                while (!constant && i < end && isNameChar(s.at(i)))
                    ++i;
            } else if (c == u':' && i + 1 < end && isNameStart(s.at(i + 1))) {
                qsizetype j = i + 1;
                while (j < end && isNameChar(s.at(j)))
                    ++j;
                tokens.append({s.mid(i + 1, j - i - 1), i, j - i, constant, escaped});
                i = j;
            } else {
                ++i;
            }
        }
    }
    return tokens;
}

// The text of a stretch without parameters, rewritten where QtSql would misread it: an E''
// constant writes its escaped quotes doubled, a dollar body becomes a '' constant, and in code a
// colon before a digit (an array slice) is set apart from it.
QString plainText(QStringView raw, SpanKind kind)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (kind == SpanKind::Escape && c == u'\\' && i + 1 < raw.size()) {
            out += raw.at(i + 1) == u'\'' ? QStringLiteral("''") : raw.mid(i, 2).toString();
            ++i;
        } else if (kind == SpanKind::Dollar && c == u'\'') {
            out += QStringLiteral("''");
        } else {
            out += c;
            if (kind == SpanKind::Code && c == u':' && i + 1 < raw.size() && isDigit(raw.at(i + 1)) &&
                (i == 0 || raw.at(i - 1) != u':'))
                out += u' ';
        }
    }
    return out;
}

}  // namespace

QList<SqlParamToken> findSqlParams(const QString &sql) { return paramsIn(sql, lexSql(sql)); }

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
    const QList<SqlSpan> spans = lexSql(sql);
    const QList<SqlParamToken> tokens = paramsIn(sql, spans);
    qsizetype t = 0;
    for (const SqlSpan &span : spans) {
        const QStringView whole = QStringView(sql).mid(span.start, span.end - span.start);
        if (span.kind == SpanKind::Comment) {
            out.sql += QString(whole.size(), u' ');  // QtSql knows no comments
            continue;
        }
        if (span.kind == SpanKind::Identifier) {
            out.sql += whole;  // QtSql skips "..." as the server does
            continue;
        }
        const bool terminated = span.bodyEnd < span.end;
        QString body;
        qsizetype copied = span.bodyStart;
        for (; t < tokens.size() && tokens.at(t).start < span.bodyEnd; ++t) {
            const SqlParamToken &tk = tokens.at(t);
            body += plainText(QStringView(sql).mid(copied, tk.start - copied), span.kind);
            copied = tk.start + tk.length;
            const auto found = byName.constFind(tk.name.toUpper());
            if (tk.inLiteral) {
                if (found == byName.cend() || !values.at(*found).placeholder) {
                    body += QStringView(sql).mid(tk.start, tk.length);
                    continue;
                }
                QString v = values.at(*found).value.toString();
                // The server would cut the constant at the NUL: refused as a bound value is.
                CheckBindValues(sql, {{tk.name, v}});
                if (tk.escapedLiteral)
                    v.replace(u'\\', QStringLiteral("\\\\"));
                v.replace(u'\'', QStringLiteral("''"));
                body += v;
                out.literalSubstituted = true;
                continue;
            }
            if (found == byName.cend()) {
                if (!out.missing.contains(tk.name))
                    out.missing.append(tk.name);
                body += QStringView(sql).mid(tk.start, tk.length);
                continue;
            }
            const TemplateSqlValue &value = values.at(*found);
            if (value.emptyIsText && value.value.typeId() == QMetaType::QString && value.value.toString().isEmpty()) {
                // A constant needs no binding; a space keeps it apart from a name before it.
                if (!body.isEmpty() && (body.back().isLetterOrNumber() || body.back() == u'_'))
                    body += u' ';
                body += QStringLiteral("''");
                continue;
            }
            QString &gen = generated[tk.name.toUpper()];
            if (gen.isEmpty()) {
                gen = QStringLiteral("qv_p%1").arg(generated.size());
                out.params.insert(gen, values.at(*found).value);
            }
            body += u':' + gen;
        }
        body += plainText(QStringView(sql).mid(copied, span.bodyEnd - copied), span.kind);
        switch (span.kind) {
        case SpanKind::Code:
            out.sql += body;
            break;
        case SpanKind::Dollar:
            // The same constant as a '' one, which QtSql's quote scanning understands.
            if (out.sql.endsWith(u'&'))
                out.sql += u' ';
            out.sql += u'\'' + body + (terminated ? QStringLiteral("'") : QString());
            out.needsStandardStrings = out.needsStandardStrings || body.contains(u'\\');
            break;
        default:
            // ":E'..'" (a slice bound) would read to QtSql as the name ":E".
            if (span.kind == SpanKind::Escape && out.sql.endsWith(u':'))
                out.sql += u' ';
            out.sql += sql.mid(span.start, span.bodyStart - span.start) + body +
                       sql.mid(span.bodyEnd, span.end - span.bodyEnd);
            if (span.kind == SpanKind::Plain)
                out.needsStandardStrings = out.needsStandardStrings || body.contains(u'\\');
            break;
        }
    }
    return out;
}
