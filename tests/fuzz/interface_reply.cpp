// The reply file of the insurance interface programs on arbitrary bytes, read for each request
// mode, and the reader settings of the profile (ports, reader lists, id numbers) on its lines.
// The reply reader's steps are internal to its file, so that file is compiled here.
#include <QTemporaryDir>

#include "fuzz_support.h"
#include "session/login_profile.h"
#include "signon/card_reader.h"
#include "signon/insurance_interface.cpp"  // NOLINT(bugprone-suspicious-include)

namespace {

QString g_folder;
SilentPresenter g_presenter;

void writeReply(const QByteArray &bytes)
{
    QFile file(fileInFolder(g_folder, interface_files::Reply));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    g_folder = dir.path();
    Profile().ybjkDir = g_folder;
    setMessagePresenter(&g_presenter);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    writeReply(bytes);

    QString card;
    if (readOneCard(card))
        fuzzCheck(card.size() <= 30, "a one-card number is at most 30 characters", {}, card);
    QString number, inner;
    bool refused = false;
    if (readInsurance(false, number, inner, &refused))
        fuzzCheck(number.size() <= 30 && inner.isEmpty(), "an insurance card number", {}, number);
    number.clear();
    if (readInsurance(true, number, inner, &refused))
        fuzzCheck(number.size() <= 15 || number.size() == 18, "an id number of at most 15 or of 18 characters", {}, number);
    (void)readReleased({g_folder});

    for (const QString &text : fromAnsiBytes(bytes.left(4096)).split(u'\n')) {
        const QList<int> ports = ParsePortList(text);
        fuzzCheck(ports.size() <= MaxCardReaders, "at most four ports", text, QString::number(ports.size()));
        fuzzCheck(ParseReaderList(text).size() <= MaxCardReaders, "at most four readers", text);
        const QString id18 = ConvertIdNo15To18(text);
        fuzzCheck(id18.isEmpty() || id18.size() == 18, "an 18-character id number", text, id18);
    }
    return 0;
}
