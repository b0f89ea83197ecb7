#pragma once
// Shared by the fuzz targets: a finding stops the run with the input saved by libFuzzer.
#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdio>
#include <cstdlib>

#include "session/message_service.h"

// A property the parser promises did not hold: print both sides and crash, so libFuzzer keeps
// the input as a crash file.
inline void fuzzCheck(bool ok, const char *what, const QString &expected = {}, const QString &actual = {})
{
    if (ok)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n  expected: %s\n  actual:   %s\n", what,
                 expected.toUtf8().toPercentEncoding(" =[];:,.'\"").constData(),
                 actual.toUtf8().toPercentEncoding(" =[];:,.'\"").constData());
    std::abort();
}

// Messages the code under test would show are dropped.
class SilentPresenter final : public MessagePresenter {
public:
    QMessageBox::StandardButton present(const MessageRequest &request) override
    {
        lastText = request.text;
        return request.defaultButton == QMessageBox::NoButton ? QMessageBox::Ok : request.defaultButton;
    }
    QString lastText;
};

// Splits an input at its 0x01 bytes into at least `count` fields: libFuzzer mutates one buffer,
// the targets need several inputs.
inline QList<QByteArray> fuzzFields(const uint8_t *data, size_t size, int count)
{
    QList<QByteArray> fields = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\x01');
    while (fields.size() < count)
        fields.append(QByteArray());
    return fields;
}
