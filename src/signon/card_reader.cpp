/*
 * Reads an employee card, finds it in the register and hands back its holder for sign-on.
 * ReadLoginCard calls LookupCardUser, which calls ReadCardNumber; that walks the readers and
 * employee card kinds, and readNumber picks an insurance interface program or the reader library
 * for each pair. The number travels in the globals CardNumber and CardInnerNumber, with
 * CardViaInterface steering the route, so calls overwrite each other's result and must not
 * overlap. acceptReadNumber then applies the hospital rules before the register is queried. The
 * reader configuration is parsed on the first read and kept until LoadCardReaderSettings runs
 * again.
 */
#include "signon/card_reader.h"

#include <QDir>
#include <QSaveFile>
#include <QSqlQuery>

#include <array>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>

#include "data/data_module.h"
#include "signon/insurance_interface.h"
#include "session/login_profile.h"
#include "session/message_service.h"
#include "session/parameter_store.h"
#include "platform/ansi_text.h"
#include "platform/outside_library.h"
#include "platform/program_folder.h"
#include "session/sign_on_state.h"
#include "signon/signon_sql.h"

namespace {

// --- texts ----------------------------------------------------------------------------------
const QString kEmployeeKind = QStringLiteral("SLE4442");
const QString kEndOfList = QStringLiteral("END");
const QString kNoLibraryText = QStringLiteral("本机未配置读卡器接口库Brastel.dll,无法读卡");
const QString kNotInRegister = QStringLiteral("在数据库中不存在此IC卡,请入库登记！");
const QString kCardFileName = QStringLiteral("dk.txt");

CardReaderConfig g_config;
// Set these before LoadCardReaderSettings runs: the legacy reader type is consulted only there,
// while the other two options are looked at during each read.
CardReaderOptions g_options;

// --- the reader library ----------------------------------------------------------------------
using IckDkh = unsigned char (*)(const char *mode, int port, const char *readerType, const char *cardKind,
                                 char *cardNo, char *innerNo);
using IckErrorString = void (*)(char *text, unsigned char status, const char *readerType, const char *cardKind);

// An output buffer: 140 "0", then room to spare, so a library writing a little past its
// contract corrupts nothing of ours.
struct OutputBuffer {
    // The NUL fill comes first and the "0" characters go over its start, so the text is terminated
    // after 140 characters even when the library writes no terminator itself.
    OutputBuffer()
    {
        data.fill('\0');
        std::memset(data.data(), '0', card_library::BufferChars);
    }
    // The search for the terminator stops one short of the 560 bytes, so it stays inside the array
    // even if the library has overwritten every NUL.
    QByteArray text() const { return QByteArray(data.data(), qsizetype(strnlen(data.data(), data.size() - 1))); }
    std::array<char, 4 * card_library::BufferChars> data;
};

// "Brastel.dll" of the program folder, loaded on first use and kept; looked for again at each
// read while it is missing, and loaded again when the program folder changes.
class ReaderLibrary {
public:
    // A non-null m_read is the mark of a usable library: it is kept only when both exports were
    // found. read() and errorText() call through the pointers unchecked, so load() must have
    // returned true before either is used.
    bool load()
    {
        const QString folder = programFolder();
        if (m_read && m_folder == folder)
            return true;
        m_folder = folder;
        m_library = std::make_unique<OutsideLibrary>(folder, card_library::FileName);
        // The old pointers lead into the library object just replaced, so they are dropped before
        // the new one is tried.
        m_read = nullptr;
        m_errorText = nullptr;
        if (m_library->load()) {
            m_read = m_library->resolve<IckDkh>(card_library::ReadExport);
            m_errorText = m_library->resolve<IckErrorString>(card_library::ErrorTextExport);
        }
        // With one export missing the library counts as not loaded, and because m_read is null the
        // next call starts over instead of returning early.
        if (!m_read || !m_errorText)
            m_read = nullptr;
        return m_read != nullptr;
    }

    int read(int port, const QString &readerType, const QString &cardKind, QString &number, QString &inner)
    {
        OutputBuffer numberOut, innerOut;
        // The converted texts are held in named variables because the library receives bare
        // pointers into them, which must stay valid for the whole call.
        const QByteArray type = toAnsiBytes(readerType);
        const QByteArray kind = toAnsiBytes(cardKind);
        // The library answers with an unsigned char, so a status from here lies between 0 and 255
        // and survives the cast back in errorText().
        const int status = m_read("1", port, type.constData(), kind.constData(), numberOut.data.data(), innerOut.data.data());
        number = QString::fromLatin1(numberOut.text());
        inner = QString::fromLatin1(innerOut.text());
        return status;
    }

    QString errorText(int status, const QString &readerType, const QString &cardKind)
    {
        OutputBuffer text;
        const QByteArray type = toAnsiBytes(readerType);
        const QByteArray kind = toAnsiBytes(cardKind);
        m_errorText(text.data.data(), static_cast<unsigned char>(status), type.constData(), kind.constData());
        return fromAnsiBytes(text.text());
    }

private:
    QString m_folder;
    std::unique_ptr<OutsideLibrary> m_library;
    IckDkh m_read = nullptr;
    IckErrorString m_errorText = nullptr;
};

ReaderLibrary &readerLibrary()
{
    // One instance serves all reads, so the library stays loaded between them and its pointers
    // remain valid.
    static ReaderLibrary library;
    return library;
}

// --- helpers ---------------------------------------------------------------------------------
bool isCardDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool allOf(const QString &text, QChar c)
{
    for (const QChar x : text)
        if (x != c)
            return false;
    // An empty text does not count as "all c", although the loop finds nothing against it.
    return !text.isEmpty();
}

bool blankSpan(const QString &span) { return span.size() == 15 && (allOf(span, u'F') || allOf(span, u'0')); }

// A number the reader returns for an empty or unformatted card.
bool countsAsNoCard(const QString &number, bool fromLibrary)
{
    // The ten zeros are looked for at positions 14 to 23, counted from 0; a shorter number yields
    // a shorter piece and does not match.
    if (number.startsWith(u"9D01") && number.mid(14, 10) == u"0000000000")
        return true;
    if (!fromLibrary)
        return false;
    // The tested span depends on the length: the first 15 characters below 31, otherwise 15
    // characters from position 14. A buffer the library left untouched is 140 "0", so positions 14
    // to 28 are all "0" and a reported success still counts as no card.
    return blankSpan(number.size() < 31 ? number.left(15) : number.mid(14, 15));
}

// Position of the first character that is not a digit, an upper-case letter or "@"; -1 for none.
int firstIllegalCharacter(const QString &number)
{
    for (int i = 0; i < number.size(); ++i) {
        const QChar c = number.at(i);
        if (!(isCardDigit(c) || (c >= u'A' && c <= u'Z') || c == u'@'))
            return i;
    }
    return -1;
}

// Card numbers are personal identifiers: an error file (mode "1") gets the text without them.
void reportWithNumbers(const QString &text, const QString &numbers)
{
    ShowMsgByMode(Profile().errorDisplayMode == u"1" ? text : text + numbers);
}

QStringList kindsOf(const QString &sql, const SqlParams &params = {})
{
    QStringList kinds;
    QSqlQuery q = RequireDataModule().open(sql, params);
    while (q.next())
        kinds << q.value(0).toString().trimmed();
    return kinds;
}

struct CardKind {
    QString code;
    QString category;  // KLLB00: "0" hospital card, "1" insurance card
    QString prefix;    // KHQZBH
};

// The kind as the kinds table has it, when it is in use.
std::optional<CardKind> findCardKind(const QString &code)
{
    // The fields are taken by position, so the query must deliver code, category and prefix in
    // this order.
    QSqlQuery q = RequireDataModule().open(signon_sql::UsableCardKind, {{QStringLiteral("kind"), code}});
    if (!q.next())
        return std::nullopt;
    return CardKind{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()};
}

// The register's card number for `card`; empty when it holds none.
QString registeredCard(const QString &card)
{
    return RequireDataModule().queryValue(signon_sql::RegisteredCard, {{QStringLiteral("card"), card}}).toString();
}

// One reader and one card kind: what the number was read through, and how it went.
struct ReadAttempt {
    // An attempt that was not carried out counts as "no card". That value, 24, also lets
    // ReadCardNumber go on to the next card kind.
    int status = card_status::NoCard;
    bool viaInterface = false;  // through an insurance interface program (mode 2 or 3)
    bool libraryMissing = false;
    bool reported = false;      // its refusal has been shown already
};

// An insurance card read in mode 3: the id number, looked up in the register in the forms the
// card may have been registered under.
void readIdCard(const CardKind &kind, ReadAttempt &attempt)
{
    QString idNumber, insuranceNumber;
    bool refused = false;
    if (!ReadInsuranceCard(QStringLiteral("3"), idNumber, insuranceNumber, &refused)) {
        attempt.status = refused ? card_status::Refused : card_status::NoCard;
        return;
    }
    attempt.viaInterface = true;
    CardNumber = idNumber;
    CardInnerNumber = insuranceNumber;
    // The register is searched with the kind's prefix, but the number is returned without it,
    // because acceptReadNumber puts the prefix in front again for category "1".
    const auto registeredAs = [&kind](const QString &number) {
        const QString card = registeredCard(kind.prefix + number);
        return card.isEmpty() ? QString() : card.mid(kind.prefix.size());
    };
    // The order decides which registration wins: the insurance number, then the id number as read,
    // then a 15-digit id in its 18-character form, and last the card found through the patient's
    // id.
    QString number = registeredAs(CardInnerNumber);
    if (number.isEmpty())
        number = registeredAs(CardNumber);
    if (number.isEmpty() && idNumber.size() == 15)
        number = registeredAs(ConvertIdNo15To18(idNumber));
    if (number.isEmpty()) {
        const QString card = RequireDataModule()
                                 .queryValue(signon_sql::PatientCard, {{QStringLiteral("id"), idNumber}})
                                 .toString()
                                 .trimmed();
        // Drops the first four characters of the patient's card and keeps at most 18 of the rest,
        // so this number too goes on without its leading part.
        number = card.mid(4, 18);
    }
    if (number.isEmpty()) {
        attempt.status = card_status::NotRegistered;
        // The message below is specific to this case; the flag keeps ReadCardNumber from adding
        // its general one.
        attempt.reported = true;
        ShowMsgByMode(idNumber.size() == 15
                          ? QStringLiteral("请先在院内卡具上将该医保卡入库！如果入库不成功，那该卡可能是作废卡！")
                          : QStringLiteral("请先在院内卡具上将该医保卡入库！"));
        return;
    }
    // Both globals take the registered form, which may differ from what the card delivered, so
    // that the later register search works with the number the register knows.
    CardNumber = number;
    CardInnerNumber = number;
    attempt.status = card_status::Read;
}

// Chooses one of three routes. With autoO off, certain insurance kinds go through mode 2; with it
// on, the two id-card kinds go through mode 3, but only at the last reader; everything else goes
// to the library. Both insurance routes also need the first interface program to be present, and
// neither falls back to the library when its read fails.
ReadAttempt readNumber(int port, const QString &readerType, const CardKind &kind, bool lastReader)
{
    ReadAttempt attempt;
    const bool autoO = Profile().autoO.trimmed() == u"1";
    const bool firstPresent = cardInterfacePresence().first;
    const bool insuranceReader = (readerType == u"YKT-1B1" || readerType == u"YKT-1")
                                 && (kind.code == u"YB-FZYB" || kind.code == u"YB-FJYB" || kind.code == u"YB-MTYB");
    if ((insuranceReader || kind.code == u"YB-LYYB") && firstPresent && !autoO) {
        QString number, unused;
        bool refused = false;
        if (ReadInsuranceCard(QStringLiteral("2"), number, unused, &refused)) {
            CardNumber = number;
            CardInnerNumber = number;
            attempt.viaInterface = true;
            attempt.status = card_status::Read;
        } else {
            attempt.status = refused ? card_status::Refused : card_status::NoCard;
        }
        return attempt;
    }
    if ((kind.code == u"YB-SFZH" || kind.code == u"YB-NPYB") && firstPresent && autoO && lastReader) {
        readIdCard(kind, attempt);
        return attempt;
    }

    // The result and both outputs of this call are ignored; the number itself comes from the
    // library below.
    if (CardViaInterface) {
        QString unused1, unused2;
        ReadInsuranceCard(QStringLiteral("0"), unused1, unused2);
    }
    if (!readerLibrary().load()) {
        attempt.libraryMissing = true;
        return attempt;
    }
    attempt.status = readerLibrary().read(port, readerType, kind.code, CardNumber, CardInnerNumber);
    return attempt;
}

// The checks of a number read for a hospital card and the forms of an insurance card's number.
// False, after the message, for a card this hospital does not accept.
bool acceptReadNumber(const CardKind &kind, QString &cardKind)
{
    // Clears the numbers and the kind together, so a refused card leaves nothing that a caller
    // could take for a successful read.
    const auto refuse = [&cardKind] {
        CardNumber.clear();
        CardInnerNumber.clear();
        cardKind.clear();
        return false;
    };
    if (kind.code == kEmployeeKind && !CardNumber.isEmpty() && isCardDigit(CardNumber.front())) {
        // Characters 2 to 7 of a hospital card are the issuing hospital's id.
        const QString hospital = CardNumber.mid(1, 6);
        if (hospital != CardInnerNumber.mid(1, 6)) {
            reportWithNumbers(QStringLiteral("该卡不是合法卡片！"), u':' + CardNumber + u':' + CardInnerNumber);
            return refuse();
        }
        if (hospital != HospitalId.trimmed()
            && RequireDataModule().queryValue(signon_sql::AcceptedHospital, {{QStringLiteral("hospital"), hospital}}).toInt()
                   == 0) {
            const QString notice = SysParameterValue(Param::SF_BRWJKSFQYXTS);
            refuse();
            if (notice != u"N")
                ShowWarning(QStringLiteral("此卡为外院卡或在本院未登记,请到收费处建卡登记！"));
            else
                ShowMsgByMode(QStringLiteral("该卡不是本院合法使用卡片！"));
            return false;
        }
    }
    // Both numbers are rewritten, since the register is searched by both. A number "MT123" becomes
    // "MTYB123"; any other gets the kind's prefix in front.
    if (kind.category == u"1") {
        for (QString *number : {&CardNumber, &CardInnerNumber})
            *number = number->startsWith(u"MT") ? QStringLiteral("MTYB") + number->mid(2) : kind.prefix + *number;
    }
    const QString folder = Profile().cardNumberFolder.trimmed();
    // Only into a folder set on purpose: a relative one would land wherever the program runs.
    if (kind.code == kEmployeeKind && !folder.isEmpty() && QDir::isAbsolutePath(folder)
        && g_options.cardFileHospitalIds.contains(HospitalId.trimmed()))
        SaveTextFile(CardNumber, fileInFolder(folder, kCardFileName));
    return true;
}

}  // namespace

CardReaderConfig &CardReaders() { return g_config; }
CardReaderOptions &cardReaderOptions() { return g_options; }

// --- configuration -----------------------------------------------------------------------------

QList<int> ParsePortList(const QString &text)
{
    QList<int> ports;
    // The length of this list is the number of readers, so an unreadable or empty entry must still
    // yield a port. "1;x;3;" gives 1, 1, 3, and an empty text gives no reader at all.
    for (const QString &entry : ParseReaderList(text)) {
        bool ok = false;
        const int port = entry.toInt(&ok);
        ports << (ok ? port : 1);
    }
    return ports;
}

QStringList ParseReaderList(const QString &text)
{
    // The profile ends each list with ";": what follows the last one is no entry.
    QStringList entries = text.split(u';');
    // Splitting an empty text still gives one empty entry, so last() has something to look at.
    // Only one trailing entry is removed; an empty one in the middle stays and keeps the later
    // readers in their places.
    if (entries.last().trimmed().isEmpty())
        entries.removeLast();
    QStringList list;
    for (int i = 0; i < entries.size() && i < MaxCardReaders; ++i)
        list << entries.at(i).trimmed();
    return list;
}

taaICKL ParseCardTypeList(const taICKL &cardKindLists)
{
    taaICKL codes;
    for (int reader = 0; reader < cardKindLists.size() && reader < MaxCardReaders; ++reader) {
        QStringList list;
        for (const QString &raw : cardKindLists.at(reader).split(u',')) {
            const QString entry = raw.trimmed();
            // Empty entries are skipped, and a code that is not in use is dropped without a
            // message. Repeats are kept: "ALL" followed by a single code lists that code twice.
            if (entry.isEmpty())
                continue;
            if (entry == u"ALL")
                list << kindsOf(signon_sql::AllCardKinds);
            else if (entry == u"YY-ALL")
                list << kindsOf(signon_sql::CardKindsOfClass, {{QStringLiteral("class"), QStringLiteral("0")}});
            else if (entry == u"YB-ALL")
                list << kindsOf(signon_sql::CardKindsOfClass, {{QStringLiteral("class"), QStringLiteral("1")}});
            else if (const std::optional<CardKind> kind = findCardKind(entry))
                list << kind->code;
        }
        // The end mark is added even when no code was found, so a list of size 1 means "no kinds".
        list << kEndOfList;
        codes << list;
    }
    // value() gives an empty list for a reader that is not configured, which therefore counts as
    // having no kinds. One code at either of the first two readers is enough to prevent the
    // warning.
    const auto empty = [&codes](int reader) { return codes.value(reader).size() <= 1; };
    if (empty(0) && empty(1))
        ShowWarning(QStringLiteral("该ICKL卡类型在数据库中不存在"));
    return codes;
}

void LoadCardReaderSettings()
{
    const LoginProfile &p = Profile();
    // Everything is built in a local copy and stored at the end. If a database query throws on the
    // way, the previous configuration stays, and a first load is tried again at the next read.
    CardReaderConfig c;
    c.ports = ParsePortList(p.comPorts);
    c.readerTypes = ParseReaderList(p.readerTypes);
    c.cardKindLists = ParseReaderList(p.patientCardTypes);
    c.cardKindCodes = ParseCardTypeList(c.cardKindLists);

    const QString legacy = g_options.legacyCombinedReaderType;
    // The legacy type at the first reader is replaced only when there are several ports. If the
    // second reader has the legacy type as well, its kinds shrink to one: its first kind if that
    // is "YB-FZYB" or "YB-CPUK", otherwise "YB-CPUK".
    if (c.readerCount() > 1 && !legacy.isEmpty() && c.readerTypes.value(0) == legacy) {
        c.readerTypes = {QStringLiteral("MW-CPU"), c.readerTypes.value(1)};
        for (int reader = 0; reader < 2 && reader < c.cardKindCodes.size(); ++reader) {
            if (c.readerTypes.at(reader) != legacy)
                continue;
            const QString first = c.cardKindCodes.at(reader).value(0);
            const bool kept = first == u"YB-FZYB" || first == u"YB-CPUK";
            c.cardKindCodes[reader] = {kept ? first : QStringLiteral("YB-CPUK"), kEndOfList};
        }
    }
    // The lists may be shorter than the port list, so missing entries fall back to defaults
    // instead of being indexed directly.
    c.currentPort = c.ports.value(0, 1);
    c.currentReaderType = c.readerTypes.value(0);
    c.currentCardKinds = c.cardKindCodes.value(0);
    c.loaded = true;
    g_config = c;
}

// --- reading -----------------------------------------------------------------------------------

bool ReadCardNumber(const QString &selector, QString &cardKind)
{
    Q_UNUSED(selector);  // only employee cards are read here
    cardKind.clear();
    if (!g_config.loaded)
        LoadCardReaderSettings();
    if (g_config.readerCount() < 1) {
        ShowMsgByMode(QStringLiteral("login.ini中卡参数设置错误！"));
        return false;
    }
    LoginProfile &p = Profile();
    // The profile can switch the interface route on; autoC, autoO and a failed detection can each
    // switch it off again. Detection runs on each read, even when the route is already off.
    CardViaInterface = p.cardInputPort.trimmed() == u"1";
    if (p.autoC.trimmed() == u"1")
        CardViaInterface = false;
    if (p.autoO.trimmed() == u"1") {
        CardViaInterface = false;
        p.ybjkComIn = QStringLiteral("1");
    }
    if (!DetectCardInterface())
        CardViaInterface = false;

    // The first kind is entered even when its setting is empty, so each reader gets at least one
    // pass through the kinds loop.
    QStringList kindCodes{p.employeeCardType.trimmed()};
    if (!p.employeeCardType2.trimmed().isEmpty())
        kindCodes << p.employeeCardType2.trimmed();

    ReadAttempt attempt;
    CardKind kind;
    QString readerType;
    bool read = false;
    for (int reader = 0; reader < g_config.readerCount() && !read; ++reader) {
        const bool lastReader = reader == g_config.readerCount() - 1;
        readerType = g_config.readerTypes.value(reader);
        const QString &oneCardType = g_options.oneCardReaderType;
        if (!oneCardType.isEmpty() && readerType == oneCardType) {
            // The flag is not reset for later readers, so it also affects their reads and the
            // character check after the loop.
            CardViaInterface = true;
            // Unless this reader is set to exactly the employee kind, its answer is final: a
            // failure ends the whole read without trying other readers, and a success returns
            // without passing through acceptReadNumber.
            if (g_config.cardKindLists.value(reader) != kEmployeeKind) {
                QString number, unused;
                if (!ReadInsuranceCard(QStringLiteral("1"), number, unused))
                    return false;
                CardNumber = QStringLiteral("CPUK") + number.trimmed();
                CardInnerNumber = CardNumber;
                cardKind = QStringLiteral("YB-CPUK");
                return true;
            }
        }

        for (int k = 0; k < kindCodes.size(); ++k) {
            const bool lastKind = k == kindCodes.size() - 1;
            // Each attempt starts with empty numbers, so that nothing from a failed reader or kind
            // can pass for the present card.
            CardNumber.clear();
            CardInnerNumber.clear();
            const std::optional<CardKind> found = findCardKind(kindCodes.at(k));
            if (!found) {
                // The kind is filled in although it was not found, because the closing message
                // names its code.
                kind = CardKind{kindCodes.at(k), {}, {}};
                if (!lastKind)
                    continue;
                if (lastReader) {
                    ShowMsgByMode(QStringLiteral("卡类型不正确,不是此类病人的卡类型!"));
                    return false;
                }
                attempt = ReadAttempt{};
                break;
            }
            kind = *found;
            try {
                attempt = readNumber(g_config.ports.at(reader), readerType, kind, lastReader);
            } catch (const std::exception &) {
                // A reader that fails leaves the others to try; only the last one reports.
                if (lastReader) {
                    ShowMsgByMode(QStringLiteral("读卡号失败"));
                    return false;
                }
                attempt = ReadAttempt{};
                break;
            }
            if (attempt.status == card_status::Read) {
                // A blank number ends this reader's turn: its second kind is not tried, but the
                // next reader is.
                if (countsAsNoCard(CardNumber, !attempt.viaInterface)) {
                    attempt.status = card_status::NoCard;
                    break;
                }
                read = true;
                break;
            }
            // Statuses from 23 up let the same reader try its next kind; lower ones end its turn.
            // With two kinds, "no card" (24) leads to the second kind, while a refusal (21) moves
            // straight on to the next reader.
            if (attempt.status < 23 || lastKind)
                break;
        }
    }

    if (!read) {
        // The message describes the last attempt only, as each attempt replaces the one before. It
        // ends with reader type, kind and status, for example ":YKT-1:SLE4442:24".
        if (!attempt.reported) {
            QString text;
            if (attempt.libraryMissing)
                text = kNoLibraryText;
            else if (readerLibrary().load())
                text = readerLibrary().errorText(attempt.status, readerType, kind.code);
            else
                text = QStringLiteral("读卡号失败");
            ShowMsgByMode(text + u':' + readerType + u':' + kind.code + u':' + QString::number(attempt.status));
        }
        CardNumber.clear();
        CardInnerNumber.clear();
        return false;
    }

    cardKind = kind.code;
    // The character check covers numbers that came from the library while the interface route was
    // off. The position shown counts from 0: "12a4" is reported as 2.
    if (!CardViaInterface && !attempt.viaInterface) {
        for (const QString *number : {&CardNumber, &CardInnerNumber}) {
            const int bad = firstIllegalCharacter(*number);
            if (bad >= 0) {
                ShowMsgByMode(QStringLiteral("读卡号失败，该卡不是合法卡片！:") + QString::number(bad));
                CardNumber.clear();
                CardInnerNumber.clear();
                cardKind.clear();
                return false;
            }
        }
    }
    return acceptReadNumber(kind, cardKind);
}

bool LookupCardUser(const QString &selector, QString &cardNumber, int &employeeNumber, int &state, QString &kmh,
                    QString &patientId)
{
    // The outputs are set to "unknown" first, so a failed read cannot leave the values of an
    // earlier card with the caller.
    employeeNumber = -1;
    state = -1;
    kmh.clear();
    patientId.clear();
    QString kind;
    if (!ReadCardNumber(selector, kind)) {
        cardNumber.clear();
        return false;
    }
    try {
        QSqlQuery q = RequireDataModule().open(signon_sql::CardHolder, {{QStringLiteral("card"), CardNumber},
                                                                       {QStringLiteral("inner"), CardInnerNumber}});
        if (q.next()) {
            bool ok = false;
            const int employee = q.value(1).toInt(&ok);
            // The null test is needed beside `ok`: converting a null can give 0, and ReadLoginCard
            // accepts 0 as an employee number.
            employeeNumber = q.value(1).isNull() || !ok ? -1 : employee;
            const int cardState = q.value(4).toString().trimmed().toInt(&ok);
            state = ok ? cardState : -1;
            kmh = q.value(3).toString().trimmed();
            patientId = q.value(2).toString().trimmed();
            cardNumber = q.value(0).toString().trimmed();
            return true;
        }
    } catch (const DbError &) {
        // Reported below like a card the register does not hold.
    }
    ShowMsgByMode(kNotInRegister);
    cardNumber.clear();
    return false;
}

bool ReadLoginCard(const QString &selector, QString &cardNumber, int &employeeNumber, QString &kmh,
                   QString &patientId)
{
    int state = -1;
    const bool found = LookupCardUser(selector, cardNumber, employeeNumber, state, kmh, patientId);
    // When LookupCardUser failed it has already shown the reason, so the branches below speak only
    // for a card that was found. On success CardNumber stays filled for the sign-on that follows.
    if (found && state == 1 && employeeNumber >= 0)
        return true;
    if (found && state != 1)
        ShowCardState(state);
    else if (found)
        ShowMsgByMode(kNotInRegister);  // a patient's card: no employee to sign on
    // The card-alone sign-on takes its holder from CardNumber: nothing of a refused card stays.
    cardNumber.clear();
    CardNumber.clear();
    CardInnerNumber.clear();
    employeeNumber = -1;
    kmh.clear();
    patientId.clear();
    return false;
}

QString cardStateText(int state)
{
    switch (state) {
    case 0: return QStringLiteral("此卡为空白卡");
    case 1: return QStringLiteral("此卡为有效卡");
    case 2: return QStringLiteral("此卡为暂停使用卡");
    case 3: return QStringLiteral("此卡为作废卡");
    case 4: return QStringLiteral("此卡为无效卡");
    // Also reached with -1, which LookupCardUser gives for a state that is not a number.
    default: return QStringLiteral("请找管理员求助");
    }
}

void ShowCardState(int state) { ShowWarning(cardStateText(state)); }

// --- id numbers and the card-number file ------------------------------------------------------

QString ConvertIdNo15To18(const QString &idNo15)
{
    if (idNo15.size() != 15)
        return {};
    const QString id17 = idNo15.left(6) + QStringLiteral("19") + idNo15.mid(6);
    static constexpr int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        if (!isCardDigit(id17.at(i)))
            return {};
        sum += (id17.at(i).unicode() - u'0') * weights[i];
    }
    return id17 + QStringLiteral("10x98765432").at(sum % 11);
}

bool SaveTextFile(const QString &text, const QString &fileName)
{
    // QSaveFile writes to a temporary file and puts it in place at commit(), so any earlier return
    // leaves an existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Before a byte is written: the number is nobody else's business.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const QByteArray bytes = toAnsiBytes(text + QStringLiteral("\r\n"));
    // commit() is reached only after a complete write; a short one returns false and the temporary
    // file is discarded.
    return file.write(bytes) == bytes.size() && file.commit();
}
