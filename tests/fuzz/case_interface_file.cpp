// The case-record interface on arbitrary bytes: the interface file the outside library writes,
// read into its 41 values, and the library's answer area. Every value read is one line of the
// file (no line break in it), a missing amount is "0", and a date is either the short date form
// or the text as the file had it; the answer never reads past its area, and a request area
// holds a prefix of its text.
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "fuzz_support.h"
#include "patients/case_interface_import.h"
#include "platform/ansi_text.h"

namespace {

QString g_interfacePath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    g_interfacePath = dir.filePath(QStringLiteral("BA1.INI"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile file(g_interfacePath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            std::abort();
    }
    static const QRegularExpression shortDate(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2}$"));
    const TBaInterface values = ReadInterfaceFile(g_interfacePath);
    for (int k = 0; k < int(values.items.size()); ++k) {
        const QString &value = values.items.at(k);
        fuzzCheck(!value.contains(u'\n'), "a value is one line", {}, value);
        if (k >= ba_interface::FirstAmount)
            fuzzCheck(!value.isEmpty() || bytes.toUpper().contains(ba_interface::Keys().at(k)), "a missing amount is 0", {}, value);
    }
    for (int k : {ba_interface::BirthDate, ba_interface::AdmissionDate, ba_interface::DischargeDate}) {
        const QString &date = values.items.at(k);
        const QString again = ConvertInterfaceDate(date);
        fuzzCheck(again == date, "a converted date converts to itself", date, again);
    }
    const QString text = fromAnsiBytes(bytes.left(600));
    const QString converted = ConvertInterfaceDate(text);
    fuzzCheck(converted == text || shortDate.match(converted).hasMatch(), "a date or the text unchanged", text, converted);

    const QString answer = LengthPrefixedText(bytes);
    fuzzCheck(answer.size() <= std::max<qsizetype>(bytes.size() - 1, 0), "the answer lies in its area", {}, answer);
    const QByteArray area = LengthPrefixedArea(text);
    fuzzCheck(area.size() == ba_interface::AreaBytes, "a 256-byte area");
    fuzzCheck(toAnsiBytes(text).startsWith(area.mid(1, quint8(area.at(0)))), "the request is a prefix of its text", text,
              LengthPrefixedText(area));
    return 0;
}
