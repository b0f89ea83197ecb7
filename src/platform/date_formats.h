#pragma once
// The date and time texts the database's character columns and the screens exchange.
#include <QDate>
#include <QString>

inline const QString kYmd = QStringLiteral("yyyyMMdd");
inline const QString kDotted = QStringLiteral("yyyy.MM.dd");
inline const QString kHms = QStringLiteral("HH:mm:ss");

// A stored "yyyyMMdd" date as printed headers show it ("yyyy.MM.dd"); empty when it is no date.
inline QString DottedFromYmd(const QString &ymd) { return QDate::fromString(ymd, kYmd).toString(kDotted); }
