#include "signon/insurance_interface.h"
#include "platform/machine_info.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStringList>
#include <QTimer>

#include <initializer_list>
#include <optional>

#include "signon/login_log.h"
#include "session/login_profile.h"
#include "session/message_service.h"
#include "platform/ansi_text.h"
#include "platform/program_folder.h"
#include "session/sign_on_state.h"

namespace {

// Both flags start false, so until DetectCardInterface has run, modes 1 to 3 end with the retry
// warning and mode 0 succeeds without asking anybody.
CardInterfacePresence g_presence;
InterfaceWaitTiming g_timing;

const QString kRetryText = QStringLiteral("医保读卡失败,请重试");
const QString kFailedText = QStringLiteral("医保读卡失败,");
const QString kIllegalKindText = QStringLiteral("医保读卡失败,非法卡类型！");
// Compared exactly, case included, with reply lines that loadReply has already trimmed.
const QString kSuccess = QStringLiteral("success=TRUE");
const QString kAnswered = QStringLiteral("reply=TRUE");
const QString kRefusedLine = QStringLiteral("valid0=FALSE");

// The folder of an interface program; empty when none is configured or it is not absolute
// (a relative one would be resolved against whatever the current folder happens to be).
QString programFolderOf(const QString &dir)
{
    // A rejected folder becomes an empty text, which the callers test before they touch any file
    // in it.
    const QString folder = dir.trimmed();
    return !folder.isEmpty() && QDir::isAbsolutePath(folder) ? QDir::cleanPath(folder) : QString();
}
QString firstFolder() { return programFolderOf(Profile().ybjkDir); }
QString secondFolder() { return programFolderOf(Profile().tljkDir); }

bool fileIn(const QString &folder, const QString &name) { return QFileInfo::exists(fileInFolder(folder, name)); }
void removeIn(const QString &folder, const QString &name) { QFile::remove(fileInFolder(folder, name)); }

// Keeps the window painting (timers, repaints) but not taking input while the program waits.
void waitWithEvents(int ms)
{
    // A nested loop: timers keep firing inside it, so whoever calls this can be re-entered from a
    // timer slot before the wait ends.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

class BusyCursor {
public:
    // Override cursors form a stack and need a GUI application; m_shown remembers whether one was
    // pushed, so the destructor pops only what this object pushed.
    BusyCursor() : m_shown(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time.
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    bool m_shown;
};

// Written whole under its final name by a rename, so the program never reads half a request.
bool writeRequest(const QString &folder, const QString &mode)
{
    QString text;
    if (mode == u"0")
        text = QStringLiteral("[control]\r\nRequest=true\r\n");
    else if (mode == u"1")
        text = QStringLiteral("[reset]\r\nrequest=true\r\n");
    else
        text = QStringLiteral("[mzghsk]\r\nrequest=true\r\n");
    QSaveFile file(fileInFolder(folder, interface_files::Request));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = toAnsiBytes(text);
    // After a short write commit() is skipped, and QSaveFile then discards its temporary file,
    // leaving no request under the final name.
    return file.write(bytes) == bytes.size() && file.commit();
}

// The lines of a folder's reply; nothing when there is none or it cannot be read.
std::optional<QStringList> loadReply(const QString &folder)
{
    QFile file(fileInFolder(folder, interface_files::Reply));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList lines = fromAnsiBytes(file.readAll()).split(u'\n');
    // Trimming also removes the "\r" that splitting at "\n" leaves at the end of Windows lines.
    for (QString &line : lines)
        line = line.trimmed();
    return lines;
}

// Loads the reply, waiting the given times before each further try.
std::optional<QStringList> loadReply(const QString &folder, std::initializer_list<int> retryMs)
{
    std::optional<QStringList> reply = loadReply(folder);
    for (const int ms : retryMs) {
        if (reply)
            break;
        waitWithEvents(ms);
        reply = loadReply(folder);
    }
    return reply;
}

// Line n of a reply, counted from 1.
QString line(const QStringList &reply, int n) { return reply.value(n - 1); }
// Without "=" indexOf gives -1, and left(-1) returns the whole line as the key.
QString keyOf(const QString &line) { return line.left(line.indexOf(u'=')).trimmed(); }
// The text after "=", at most `maxChars` of it, trimmed.
QString valueOf(const QString &line, int maxChars) { return line.mid(line.indexOf(u'=') + 1, maxChars).trimmed(); }

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The card number inside a one-card card's coded text: the third character gives where it
// starts, the fourth (a hexadecimal digit from 7) half its length. Nothing for another kind.
std::optional<QString> oneCardNumber(const QString &coded)
{
    // The characters at positions 2 and 3 are read below, so at least four must be there.
    if (coded.size() < 4)
        return std::nullopt;
    int offset = 0;
    switch (coded.at(2).unicode()) {
    case u'0': offset = 4; break;
    case u'1': case u'2': case u'4': offset = 6; break;
    case u'3': case u'5': case u'6': offset = 8; break;
    case u'7': offset = 10; break;
    default: return std::nullopt;
    }
    bool ok = false;
    const int half = QString(coded.at(3)).toInt(&ok, 16);
    if (!ok || half < 7)
        return std::nullopt;
    const int length = 2 * half;
    // For third and fourth characters "1" and "7", the offset is 6 and the length 14, so
    // characters 6 to 19 are taken and 10 zeros appended, 24 in all. From a half length of 12 (24
    // characters) on nothing is appended. The zeros are counted from the coded length, not from
    // what mid() and trimmed() returned.
    QString number = coded.mid(offset, length).trimmed();
    if (length < 23)
        number += QString(24 - length, u'0');
    return number;
}

// Ends mode 0 over the folders that were sent a request. A folder still silent after one more 200
// ms counts as released and ends the loop at once; a reply without success is the only way to
// false.
bool readReleased(const QStringList &asked)
{
    for (const QString &folder : asked) {
        const std::optional<QStringList> reply = loadReply(folder, {200});
        if (!reply) {
            CardViaInterface = false;
            // Withdraws the request nobody took, so that it is not answered later.
            if (!firstFolder().isEmpty())
                removeIn(firstFolder(), interface_files::Request);
            return true;
        }
        if (line(*reply, 3) != kSuccess)
            return false;
    }
    // Reached only when each asked folder reported success; the card read earlier is then
    // forgotten.
    CardNumber.clear();
    CardViaInterface = false;
    return true;
}

bool readOneCard(QString &cardNumber)
{
    const std::optional<QStringList> reply = loadReply(firstFolder(), {300});
    if (!reply) {
        ShowWarning(kRetryText);
        return false;
    }
    if (line(*reply, 3) != kSuccess) {
        ShowWarning(kFailedText + line(*reply, 4));
        return false;
    }
    const std::optional<QString> number = oneCardNumber(valueOf(line(*reply, 4), 50));
    if (!number) {
        ShowWarning(kIllegalKindText + line(*reply, 4));
        return false;
    }
    cardNumber = *number;
    // Set in this mode only; readInsurance leaves the flag as it was.
    CardViaInterface = true;
    return true;
}

// Modes 2 and 3: the insurance card's number, and in mode 3 the holder's id number.
bool readInsurance(bool withIdNumber, QString &cardNumber, QString &innerNumber, bool *refused)
{
    const std::optional<QStringList> reply = loadReply(firstFolder(), {400, 800});
    if (!reply) {
        ShowWarning(kRetryText);
        return false;
    }
    const QString cardLine = line(*reply, 4);
    if (line(*reply, 2) != kAnswered || line(*reply, 3) != kSuccess) {
        // Lets the caller tell this particular refusal from other failures, which all show the
        // same kind of warning.
        if (refused)
            *refused = cardLine == kRefusedLine;
        ShowWarning(kFailedText + cardLine);
        return false;
    }
    // Success alone is not enough: the line must also name the card number, or some other value
    // would be taken for it.
    if (keyOf(cardLine) != u"cardno") {
        ShowWarning(kFailedText + cardLine);
        return false;
    }
    const QString number = valueOf(cardLine, 30);
    if (!withIdNumber) {
        cardNumber = number;
        return true;
    }
    const QString idLine = line(*reply, 5);
    QString idNumber = valueOf(idLine, 30);
    // One leading character that is no digit is dropped before the length is judged: a letter
    // followed by 18 digits becomes 18 characters and is kept whole.
    if (!idNumber.isEmpty() && !isAsciiDigit(idNumber.front()))
        idNumber.remove(0, 1);
    // Lengths of 15 or less and exactly 18 stay; others are cut to 15, so 17 characters lose their
    // last two.
    if (idNumber.size() > 15 && idNumber.size() != 18)
        idNumber.truncate(15);
    if (keyOf(idLine) != u"id0000") {
        ShowWarning(kFailedText + idLine);
        return false;
    }
    // Both outputs are set only after both lines have passed, so a failure leaves them empty as
    // ReadInsuranceCard made them.
    cardNumber = idNumber;
    innerNumber = number;
    return true;
}

}  // namespace

CardInterfacePresence &cardInterfacePresence() { return g_presence; }
InterfaceWaitTiming &interfaceWaitTiming() { return g_timing; }

bool DetectCardInterface()
{
    // Two separate statements, so the second flag is refreshed even when the first program is
    // found.
    g_presence.first = IsProcessRunning(Profile().ybjkExe);
    g_presence.second = IsProcessRunning(Profile().tljkExe);
    return g_presence.first || g_presence.second;
}

bool WaitInterfaceReply()
{
    const QString folders[] = {firstFolder(), secondFolder()};
    const auto answered = [&folders] {
        for (const QString &folder : folders) {
            if (!folder.isEmpty() && fileIn(folder, interface_files::Reply) && !fileIn(folder, interface_files::Request))
                return true;
        }
        return false;
    };
    // With the default timing the waits add up to 600 + 100 * 200 = 20600 ms at most. One
    // answering folder ends them, even if two were asked; readReleased then gives the other its
    // extra 200 ms.
    waitWithEvents(g_timing.firstMs);
    for (int i = 0; i < g_timing.polls && !answered(); ++i)
        waitWithEvents(g_timing.pollMs);
    return true;
}

bool ReadInsuranceCard(const QString &mode, QString &cardNumber, QString &innerNumber, bool *refused)
{
    cardNumber.clear();
    innerNumber.clear();
    if (refused)
        *refused = false;
    const bool release = mode == u"0";
    // The second program takes part only in a release; card reading goes to the first one alone.
    const QString first = g_presence.first ? firstFolder() : QString();
    const QString second = g_presence.second && release ? secondFolder() : QString();

    const BusyCursor busy;
    // Must come before the new request: a reply left from an earlier exchange would otherwise be
    // read as the answer to this one.
    if (!first.isEmpty())
        removeIn(first, interface_files::Reply);
    if (!second.isEmpty())
        removeIn(second, interface_files::Reply);

    QStringList asked;
    // A release is sent only where the profile's ComIn setting is "1", while a read is sent
    // regardless of it. The write comes last in the condition, so a folder whose request could not
    // be written is not waited for.
    if (!first.isEmpty() && (!release || Profile().ybjkComIn.trimmed() == u"1") && writeRequest(first, mode))
        asked << first;
    if (!second.isEmpty() && Profile().tljkComIn.trimmed() == u"1" && writeRequest(second, mode))
        asked << second;
    if (asked.isEmpty()) {
        CardViaInterface = false;
        if (release)
            return true;
        // Nobody to read the card: a failed read, not an empty card number.
        ShowWarning(kRetryText);
        return false;
    }

    WaitInterfaceReply();
    if (release)
        return readReleased(asked);
    if (mode == u"1")
        return readOneCard(cardNumber);
    return readInsurance(mode == u"3", cardNumber, innerNumber, refused);
}
