/*
 * Stateless checks, splitting and formatting of Qt text; each routine works from its arguments
 * alone.
 */
#include "session/text_helpers.h"

// Compares with ASCII '0' to '9', so full-width and other Unicode digits fail, which
// QChar::isDigit would accept.
bool IsDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

int CountCharClasses(const QString &text)
{
    bool digit = false, letter = false, other = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            letter = true;
        else
            other = true;
    }
    return int(digit) + int(letter) + int(other);
}

QString GetTokenByDelimiter(const QString &text, const QString &delimiter, int n)
{
    if (n < 1 || delimiter.isEmpty())
        return {};
    QString rest = text.trimmed();
    // The closing delimiter lets the last piece end like the others: "a,b" with n = 2 gives "b".
    // Text that already ends in one gains no extra piece, so "a,b," has no third.
    if (!rest.endsWith(delimiter))
        rest += delimiter;
    qsizetype start = 0;
    for (int piece = 1;; ++piece) {
        const qsizetype end = rest.indexOf(delimiter, start);
        if (end < 0)
            return {};
        if (piece == n)
            return rest.mid(start, end - start);
        start = end + delimiter.size();
    }
}

QString FormatTimeHMS(const QTime &time)
{
    return QStringLiteral("%1:%2:%3").arg(time.hour()).arg(time.minute()).arg(time.second());
}
