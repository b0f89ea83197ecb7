#pragma once
// Small text routines shared by the screens.
#include <QString>
#include <QTime>

// True when the text is not empty and holds only the digits 0 to 9.
bool IsDigits(const QString &text);
// How many of three classes occur: digits, the letters A-Z/a-z, everything else (0 to 3).
int CountCharClasses(const QString &text);
// The n-th piece (from 1) of a text split at `delimiter`; empty when there is no such piece.
QString GetTokenByDelimiter(const QString &text, const QString &delimiter, int n);
// Hour, minute and second without leading zeros: "9:5:3".
QString FormatTimeHMS(const QTime &time);

// The process-wide date and time formats: "YYYY.MM.DD" and "HH24:MI:SS".
inline const QString DateFormat = QStringLiteral("yyyy.MM.dd");
inline const QString TimeFormat = QStringLiteral("HH:mm:ss");
