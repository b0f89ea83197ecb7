#pragma once
// The date and time texts the database's character columns and the screens exchange.
#include <QString>

inline const QString kYmd = QStringLiteral("yyyyMMdd");
inline const QString kDotted = QStringLiteral("yyyy.MM.dd");
inline const QString kHms = QStringLiteral("HH:mm:ss");
