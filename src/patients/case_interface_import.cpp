// The record interface's file import of the home page (F10 in an editing state).
#include "patients/case_interface_import.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QToolBar>

#include <optional>

#include "patients/case_home_form.h"
#include "patients/case_text_routines.h"
#include "platform/ansi_text.h"
#include "platform/ini_file.h"
#include "platform/outside_library.h"
#include "platform/program_folder.h"
#include "session/dialog_driver.h"
#include "session/message_service.h"

namespace ba_interface {

// The order is a contract: a key's position here is its slot in TBaInterface. BRCSRQ is slot 5 and
// ZJE000 slot 23, which BirthDate and FirstAmount rely on, and pageValues() refers to the slots by
// number. A key inserted in the middle would shift every slot after it.
const std::array<const char *, 41> &Keys()
{
    static const std::array<const char *, 41> keys{
        "YBLSH0", "YBKH00", "ZYH000", "BRXM00", "BRXB00", "BRCSRQ", "HYZK00", "SFZH00", "MZ0000", "GZDW00", "GZDH00",
        "GZYB00", "JTDZ00", "JTDH00", "JTYB00", "LXRXM0", "LXRDZ0", "LXRDH0", "LXRGX0", "RYRQ00", "RYSJ00", "CYRQ00",
        "CYSJ00", "ZJE000", "CWF000", "XYF000", "JCF000", "ZLF000", "FSF000", "SSF000", "HYF000", "SXF000", "SYF000",
        "JSF000", "QTF000", "HLF000", "ZCYF00", "CYF000", "MZF000", "YEF000", "PCF000"};
    return keys;
}

}  // namespace ba_interface

namespace {

namespace bi = ba_interface;

using BaRequestEntry = void (*)(char *answer, const char *request);

// The values F10 copies into the basic page: the key's place in TBaInterface, the column of
// qryBaseInfo and the entry showing it (none for the insurance numbers, which no entry shows).
struct PageValue {
    int item;
    const char *column;
    const char *entry;
    const char *dateName;  // a date: how the refusal names it
};
// Covers slots 0 to 22 only; the amounts from slot 23 on are read into TBaInterface but not copied
// to the page. The column is named separately from the key because the first two differ: YBLSH0
// goes to ZYLSH0 and YBKH00 to CARDNO.
const QList<PageValue> &pageValues()
{
    static const QList<PageValue> values{
        {0, "ZYLSH0", nullptr, nullptr},   {1, "CARDNO", nullptr, nullptr},    {2, "ZYH000", "edtZYH", nullptr},
        {3, "BRXM00", "edtXM", nullptr},    {4, "BRXB00", "edtXB", nullptr},     {5, "BRCSRQ", "Edit1", "出生日期"},
        {6, "HYZK00", "edtHYZK", nullptr},  {7, "SFZH00", "edtSFZH", nullptr},   {8, "MZ0000", "edtMZ", nullptr},
        {9, "GZDW00", "edtGZDW", nullptr},  {10, "GZDH00", "edtGZDH", nullptr},  {11, "GZYB00", "edtGZYB", nullptr},
        {12, "JTDZ00", "edtJTDZ", nullptr}, {13, "JTDH00", "edtJTDH", nullptr},  {14, "JTYB00", "edtJTYB", nullptr},
        {15, "LXRXM0", "edtLXRXM", nullptr}, {16, "LXRDZ0", "edtLXRDZ", nullptr}, {17, "LXRDH0", "edtLXRDH", nullptr},
        {18, "LXRGX0", "edtLXRGX", nullptr}, {19, "RYRQ00", "Edit2", "入院日期"}, {20, "RYSJ00", "edtRYSJ", nullptr},
        {21, "CYRQ00", "Edit3", "出院日期"}, {22, "CYSJ00", "edtCYSJ", nullptr}};
    return values;
}

const QString ImportQuestion = QStringLiteral(
    "确定要从接口文件中获取数据吗?\n如果确认了，则保存的时候将清除原来的信息，并自动以接口文件中为准！");
const QString NoLibraryText = QStringLiteral("没有找到Quellbar.dll");
const QString NoEntryText = QStringLiteral("调用Quellbar.dll出错！");
const QString UnsafeNumberText =
    QStringLiteral("病案号只能由字母、数字、“-”和“_”组成，不能从接口文件中获取数据!");
const QString NoFolderText = QStringLiteral("bapath.ini中没有设置接口文件的路径(SavePath)，不能从接口文件中获取数据!");

}  // namespace

// The first byte can state no more than 255, so the text is limited to AreaBytes - 1 whatever its
// length. A ten-digit number gives the byte 10, ten digits and 245 zero bytes.
QByteArray LengthPrefixedArea(const QString &text)
{
    constexpr int most = bi::AreaBytes - 1;
    QString cut = leftAnsiBytes(text, most);
    QByteArray bytes = toAnsiBytes(cut);
    // Four-byte characters are counted as two by the cut: drop whole characters until it fits.
    while (bytes.size() > most) {
        // A low surrogate at the end means the last character takes two QChars; removing only one
        // would leave half a pair that cannot be encoded.
        cut.chop(cut.size() >= 2 && cut.back().isLowSurrogate() ? 2 : 1);
        bytes = toAnsiBytes(cut);
    }
    QByteArray area(bi::AreaBytes, '\0');
    area[0] = char(quint8(bytes.size()));
    std::copy(bytes.cbegin(), bytes.cend(), area.begin() + 1);
    return area;
}

// The length byte is read unsigned, so 0xC8 means 200 and not -56. A three-byte area that claims
// nine bytes yields the two it has.
QString LengthPrefixedText(const QByteArray &area)
{
    if (area.isEmpty())
        return {};
    const int length = std::min(int(quint8(area.at(0))), int(area.size()) - 1);
    return fromAnsiBytes(area.mid(1, length));
}

BaRequestCall CallBaRequest(const QString &request, QString &answer)
{
    const QByteArray requestArea = LengthPrefixedArea(request);
    // Zeroed beforehand, so an entry that writes nothing reads back as an empty text, which
    // differs from FileReady.
    QByteArray answerArea(bi::AreaBytes, '\0');
    // Set before the library is touched, so both early returns leave "1" in the answer.
    answer = bi::NotCalled;
    // Loaded for the call and freed after it, as the library expects.
    OutsideLibrary library(programFolder(), bi::LibraryFile);
    if (!library.load())
        return BaRequestCall::NoLibrary;
    const auto entry = library.resolve<BaRequestEntry>(bi::Entry);
    if (!entry)
        return BaRequestCall::NoEntry;
    // A direct call on the caller's thread: the program stands still until the entry returns, and
    // only the time between two calls is free for events.
    entry(answerArea.data(), requestArea.constData());
    answer = LengthPrefixedText(answerArea);
    return BaRequestCall::Answered;
}

// The number becomes part of a file name, so dots, slashes and spaces are refused. The ranges are
// spelled out because QChar's own letter test would also accept Chinese characters. Callers trim
// first, as a blank at either end makes the answer false.
bool IsSafeCaseNumber(const QString &caseNumber)
{
    if (caseNumber.isEmpty())
        return false;
    for (QChar c : caseNumber) {
        const char16_t u = c.unicode();
        const bool safe = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'-'
                          || u == u'_';
        if (!safe)
            return false;
    }
    return true;
}

// Each of the three forms has its own pair of groups: 2 and 3, 4 and 5, 6 and 7. "2024-03-05"
// fills 4 and 5 and gives "2024.03.05"; the mixed "2024-03.05" matches none and comes back
// untouched. Only the pattern is tested here: "20241345" becomes "2024.13.45", and
// applyInterfaceValues decides whether such a day exists.
QString ConvertInterfaceDate(const QString &text)
{
    static const QRegularExpression forms(
        QStringLiteral("^(\\d{4})(?:(\\d{2})(\\d{2})|-(\\d{2})-(\\d{2})|\\.(\\d{2})\\.(\\d{2}))$"));
    const QString trimmed = text.trimmed();
    const QRegularExpressionMatch match = forms.match(trimmed);
    if (trimmed.isEmpty() || !match.hasMatch())
        return text;
    // One of the three pairs of month and day matched.
    for (int month = 2; month <= 6; month += 2)
        if (match.capturedLength(month) > 0)
            return match.captured(1) + u'.' + match.captured(month) + u'.' + match.captured(month + 1);
    return text;
}

QString InterfaceFolder()
{
    const QString saved = IniFile(programFile(bi::PathFile)).readString(bi::PathSection, bi::PathKey);
    // Tested before the path is made absolute, because an empty setting would otherwise resolve to
    // the program folder itself.
    if (saved.isEmpty())
        return {};
    QString folder = QDir(programFolder()).absoluteFilePath(saved);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString InterfaceFilePath(const QString &folder, const QString &caseNumber)
{
    return fileInFolder(folder, QStringLiteral("BA") + caseNumber + QStringLiteral(".INI"));
}

// isFile() follows links, so a link has to be ruled out separately. Both sides are compared with
// links resolved, so a folder that is itself reached through a link still matches, while a file in
// a subfolder does not.
bool LiesInFolder(const QString &path, const QString &folder)
{
    const QFileInfo file(path);
    if (!file.isFile() || file.isSymLink())
        return false;
    return file.canonicalPath() == QFileInfo(folder).canonicalFilePath();
}

TBaInterface ReadInterfaceFile(const QString &path)
{
    const IniFile file(path);
    TBaInterface values;
    for (int k = 0; k < int(bi::Keys().size()); ++k) {
        const QString fallback = k >= bi::FirstAmount ? QStringLiteral("0") : QString();
        values.items.at(k) = file.readString(bi::Section, QLatin1String(bi::Keys().at(k)), fallback);
    }
    // Converted after the reading loop; a date in another form stays as it was written, so that
    // the refusal in applyInterfaceValues can quote it.
    for (int k : {bi::BirthDate, bi::AdmissionDate, bi::DischargeDate})
        values.items.at(k) = ConvertInterfaceDate(values.items.at(k));
    return values;
}

// The wait for the interface file: one call of the library at once and one each tick until it
// answers that the file is written or four ticks have passed, driven by the form's timer so the
// program keeps running meanwhile. While it waits the form does not close.
struct Tfm_BAXX::InterfaceImport : QObject {
    // The form is the QObject parent and so deletes this object with itself. The event filter
    // stays installed for good; `waiting` decides whether it acts.
    explicit InterfaceImport(Tfm_BAXX *owner) : QObject(owner), form(owner)
    {
        timer.setInterval(1000);
        QObject::connect(&timer, &QTimer::timeout, this, [this] { tick(); });
        form->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (waiting && watched == form && event->type() == QEvent::Close) {
            // Both steps are needed: ignore() tells Qt that the close was refused, and returning
            // true keeps the event from the form.
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

    // Everything stop() undoes is set up before the first poll(), because that call may already
    // finish or fail within start().
    void start(const QString &number, const QString &interfaceFolder)
    {
        request = number;
        folder = interfaceFolder;
        ticks = 0;
        waiting = true;
        cursor.emplace();
        exitAction = form->ToolBar1->findChild<QAction *>(QStringLiteral("spbExit"));
        exitWasEnabled = exitAction->isEnabled();
        exitAction->setEnabled(false);
        // Started before poll(), so that a first call which ends the wait can stop it; the other
        // way round the timer would tick on after the import was over.
        timer.start();
        poll();
    }

    // With MaxTicks at 4 the library is called at the start and at ticks 1, 2 and 3. The fourth
    // tick calls finish() without asking again, so a file that is there is read even if "2" was
    // never answered.
    void tick()
    {
        ++ticks;
        if (ticks >= bi::MaxTicks)
            finish();
        else
            poll();
    }

    void poll()
    {
        QString answer;
        const BaRequestCall call = CallBaRequest(request.left(bi::AreaBytes - 1), answer);
        if (call == BaRequestCall::Answered) {
            if (answer.trimmed() == bi::FileReady)
                finish();
            // Any other answer leaves the timer running, and the next tick decides.
            return;
        }
        // Nothing will write the file: reported once, and nothing is read or deleted.
        stop();
        // Shown after stop(), so no tick can arrive while the message is up and the wait cursor is
        // already gone.
        ShowError(call == BaRequestCall::NoLibrary ? NoLibraryText : NoEntryText);
    }

    // Valid only after start(), which sets exitAction. The action returns to the state it had
    // before the wait, not simply to enabled.
    void stop()
    {
        timer.stop();
        waiting = false;
        cursor.reset();
        exitAction->setEnabled(exitWasEnabled);
    }

    void finish()
    {
        stop();
        CaseRecordState &state = CaseRecord();
        // The library was sent the number as typed; the file name uses it trimmed, the form in
        // which ImportInterfaceFile checked it.
        const QString path = InterfaceFilePath(folder, request.trimmed());
        if (LiesInFolder(path, folder))
            state.Interface = ReadInterfaceFile(path);
        // The file serves one import, whether it was read or not.
        QFile::remove(path);
        // ImportInterfaceFile emptied the values, so an empty inpatient number means that no
        // usable file was read. The edit state and page are tested again because the program kept
        // running during the wait and either may have changed.
        if (state.Interface.items.at(bi::InpatientNumber).isEmpty() || !form->inEdit()
            || state.CasePage != Tfm_BAXX::BasicPage)
            return;
        form->applyInterfaceValues();
    }

    Tfm_BAXX *form;
    QTimer timer{this};
    int ticks = 0;
    bool waiting = false;
    QString request;
    QString folder;
    std::optional<WaitCursor> cursor;
    QAction *exitAction = nullptr;
    bool exitWasEnabled = true;
};

// Created on first use and then kept, so one object serves all imports of the form.
Tfm_BAXX::InterfaceImport *Tfm_BAXX::interfaceImport()
{
    if (!m_interfaceImport)
        m_interfaceImport = new InterfaceImport(this);
    return m_interfaceImport;
}

bool Tfm_BAXX::interfaceImportWaiting() const { return m_interfaceImport && m_interfaceImport->waiting; }

// start() does not reset the interval, so a value set here holds for later imports too.
void Tfm_BAXX::setInterfaceTick(int milliseconds) { interfaceImport()->timer.setInterval(milliseconds); }

int Tfm_BAXX::interfaceTicks() const { return m_interfaceImport ? m_interfaceImport->ticks : 0; }

// True means that the wait was started, not that values reached the page; they arrive through
// finish().
bool Tfm_BAXX::ImportInterfaceFile()
{
    if (interfaceImportWaiting() || !inEdit())
        return false;
    if (!AskYesNo(ImportQuestion, QStringLiteral("确认"), QMessageBox::Yes))
        return false;
    // The values belong to the basic page: it is shown first.
    if (CaseRecord().CasePage != BasicPage && (!SwitchCasePage(BasicPage) || !inEdit()))
        return false;
    // Cleared so that values of an earlier import cannot be applied when this one finds no file.
    CaseRecord().Interface = {};
    const QString number = m_entries.value(QStringLiteral("edtBAH"))->text();
    if (!IsSafeCaseNumber(number.trimmed())) {
        ShowError(UnsafeNumberText);
        return false;
    }
    const QString folder = InterfaceFolder();
    if (folder.isEmpty()) {
        ShowError(NoFolderText);
        return false;
    }
    interfaceImport()->start(number, folder);
    return true;
}

// Works in two passes: the first checks every value and parses the dates, the second writes. Keep
// anything that can refuse a value in the first.
bool Tfm_BAXX::applyInterfaceValues()
{
    const TBaInterface &values = CaseRecord().Interface;
    // Every value is checked before anything changes: a refused one leaves the page as it was.
    QHash<int, QDate> dates;
    for (const PageValue &value : pageValues()) {
        const QString text = values.items.at(value.item);
        // The database stores no NUL character: the case could not be saved.
        if (text.contains(QChar(u'\0'))) {
            ShowError(QStringLiteral("接口文件中%1的值含有不能保存的字符，没有导入任何数据!")
                          .arg(QLatin1String(bi::Keys().at(value.item))));
            return false;
        }
        if (!value.dateName || text.isEmpty())
            continue;
        QDate date;
        try {
            // A ConversionError leaves the date as constructed, which is invalid, so both kinds of
            // failure end in the one refusal below.
            date = TextToDate(text);
        } catch (const ConversionError &) {
        }
        if (!date.isValid()) {
            ShowError(QStringLiteral("接口文件中的%1“%2”不是正确的日期，没有导入任何数据!")
                          .arg(QString::fromUtf8(value.dateName), text));
            return false;
        }
        dates.insert(value.item, date);
    }
    // Without a current row only the entries are filled.
    const bool hasRow = qryBaseInfo.isOpen() && qryBaseInfo.currentRow() >= 0;
    for (const PageValue &value : pageValues()) {
        const QString column = QLatin1String(value.column);
        const QString text = values.items.at(value.item);
        if (value.dateName) {
            // An empty date empties the field, and its mask with it: a save takes the mask's
            // date back into the field.
            if (text.isEmpty()) {
                if (hasRow && qryBaseInfo.hasField(column))
                    qryBaseInfo.setValue(column, QVariant());
                m_entries.value(QLatin1String(value.entry))->clear();
                continue;
            }
            const QDate date = dates.value(value.item);
            // The field takes eight digits and the entry the mask form: 5 March 2024 is stored as
            // "20240305".
            if (hasRow && qryBaseInfo.hasField(column))
                qryBaseInfo.setValue(column, date.toString(QStringLiteral("yyyyMMdd")));
            m_entries.value(QLatin1String(value.entry))->setText(DateToMaskText(date));
            continue;
        }
        if (hasRow && qryBaseInfo.hasField(column))
            qryBaseInfo.setValue(column, text.isEmpty() ? QVariant() : QVariant(text));
        if (value.entry)
            m_entries.value(QLatin1String(value.entry))->setText(text);
    }
    return true;
}
