#pragma once
// A text that does not convert to the date, time or number the caller asked for; the
// message names the text.
#include <QString>

#include <stdexcept>

class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};
