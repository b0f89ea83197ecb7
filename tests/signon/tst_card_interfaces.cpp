// The employee card read through the stand-in reader library "Brastel.dll" and checked against
// the card register of the test database, the reader configuration, the insurance interface
// programs answered by the stand-in program, and the voice-display files.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <memory>
#include <vector>

#include "data/data_module.h"
#include "platform/ansi_text.h"
#include "session/login_profile.h"
#include "session/sign_on_state.h"
#include "signon/card_reader.h"
#include "signon/insurance_interface.h"
#include "signon/voice_display.h"
#include "support/database_fixture.h"
#include "support/fixture_files.h"
#include "support/message_recorder.h"
#include "support/test_registry.h"

namespace {

void writeBytes(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(content);
}

// A missing file gives a marker text, so a comparison can tell it from an empty file and the
// failure output shows which it was.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Names unique to this test process, so a program of that name run by another test elsewhere
// on the machine is never taken for ours.
QString firstProgramName() { return QStringLiteral("Ostrel%1.EXE").arg(QCoreApplication::applicationPid()); }
QString secondProgramName() { return QStringLiteral("Faldun%1.EXE").arg(QCoreApplication::applicationPid()); }

const QString kNoLibrary = QStringLiteral("本机未配置读卡器接口库Brastel.dll,无法读卡");
const QString kNotInRegister = QStringLiteral("在数据库中不存在此IC卡,请入库登记！");

}  // namespace

// The database is set up once, while init() gives each test its own program folder and resets the
// global sign-on state. Reader tests script the library through answers.txt and check its log.
// Insurance tests run a real child process that exchanges request and reply files in its own
// folder. Boxes are captured by a MessageRecorder created just before the call under test.
class TestCardInterfaces : public QObject {
    Q_OBJECT
    qvtest::DatabaseFixture m_fx;
    // Points into m_fx, which owns the module; valid from initTestCase() on.
    TfrmDB *m_dm = nullptr;
    std::unique_ptr<QTemporaryDir> m_home;  // the program folder, also the current folder
    // Held here so that cleanup() can end the processes even when a test has returned early from a
    // failed check.
    std::vector<std::unique_ptr<QProcess>> m_programs;

    QString home(const QString &name = {}) const { return name.isEmpty() ? m_home->path() : m_home->filePath(name); }

    void run(const QString &sql)
    {
        m_dm->ExecSQLText(sql);
        m_dm->ExecSQLText(QStringLiteral("Commit"));
    }

    // Whatever the source, the copy is named Brastel.dll; that is how NoExport.dll takes the place
    // of the real name in withoutLibraryNoCard().
    void installLibrary(const QString &source = QStringLiteral("Brastel.dll"))
    {
        QVERIFY(QFile::copy(qvtest::fixtureFile(source), home(QStringLiteral("Brastel.dll"))));
    }
    // Each line gives a card kind, or * for any kind, then the status and, with status 0, the card
    // number and optionally an inner number. "SLE4442 24\nYB-CPUK 0 35000012" reports no card for
    // the first kind and a number for the second.
    void libraryAnswers(const QString &lines) { writeBytes(home(QStringLiteral("answers.txt")), lines.toUtf8()); }
    // The reader calls the library saw, as "port:reader:kind"; every one with filled outputs.
    QStringList libraryCalls() const
    {
        // A missing log means that the library was not called, which gives an empty list rather
        // than an error.
        QStringList calls;
        if (!QFile::exists(home(QStringLiteral("brastel.log"))))
            return calls;
        const QString log = QString::fromUtf8(readBytes(home(QStringLiteral("brastel.log"))));
        for (const QString &line : log.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList f = line.split(u' ');
            // A line of another shape replaces the whole result with its own text, so the caller's
            // comparison fails and prints the line. In a good line the offsets 5, 7 and 5 cut off
            // the key and its "=", so port=1 reader=MWRF kind=SLE4442 becomes 1:MWRF:SLE4442.
            if (f.size() != 6 || f.value(1) != u"mode=1" || f.value(5) != u"prefilled=yes")
                return {QStringLiteral("unexpected call: ") + line};
            calls << f.value(2).mid(5) + u':' + f.value(3).mid(7) + u':' + f.value(4).mid(5);
        }
        return calls;
    }

    // Starts the stand-in interface program under `name`; its folder is `folder`.
    void startProgram(const QString &folder, const QString &name)
    {
        // The same fixture program serves both interfaces; only its file name and folder differ.
        // The folder is passed as the argument, which keeps the files of two running programs
        // apart.
        QVERIFY(QDir().mkpath(folder));
        const QString program = QDir(folder).filePath(name);
        QVERIFY(QFile::copy(qvtest::fixtureFile(QStringLiteral("Ostrel.EXE")), program));
        QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        auto process = std::make_unique<QProcess>();
        process->start(program, {folder});
        QVERIFY(process->waitForStarted());
        m_programs.push_back(std::move(process));
    }
    // What the program answers to a request of `section`, in the Windows code page.
    static void programAnswers(const QString &folder, const QString &section, const QString &reply)
    {
        // The section name selects the file, so a reply must be in place before the request for
        // that section is made. Without such a file the program leaves the request unanswered,
        // which the time-out test relies on.
        writeBytes(QDir(folder).filePath(QStringLiteral("answer-%1.txt").arg(section)), toAnsiBytes(reply));
    }
    static QByteArray requestsSeen(const QString &folder) { return readBytes(QDir(folder).filePath(QStringLiteral("requests.log"))); }

    QString firstFolder() const { return home(QStringLiteral("ybjk")); }
    QString secondFolder() const { return home(QStringLiteral("tljk")); }
    // Detection comes last because it looks for a running program: with the folder present but
    // nothing started it fails, as noInterfaceProgram() shows. A second program must already be
    // running when this is called if it is to be found too.
    void useFirstProgram()
    {
        Profile().ybjkDir = firstFolder();
        startProgram(firstFolder(), firstProgramName());
        QVERIFY(DetectCardInterface());
    }

    // Gives the nine permission bits, or -1 if the file cannot be examined, so a missing file
    // never equals an expected mode.
    int fileMode(const QString &path) const
    {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        m_dm = &m_fx.dm();
        // Kinds beside the demo's: an insurance kind, one switched off, a special code.
        run(QStringLiteral("INSERT INTO IC_KLDM00 (KLDH00, KLMC00, KLLB00, KHQZBH, SYBZ00) VALUES"
                           " ('YB-FZYB', '医保卡', '1', 'FZYB', '3'), ('YB-SFZH', '身份证', '1', 'SFZH', '4'),"
                           " ('OFF', '停用', '0', NULL, '0'), ('CK', '磁卡', '0', NULL, '5')"));
        // The first card has state 2, suspended, and the second belongs to a patient instead of an
        // employee. The SFZH rows are identity cards, the kind followed by the 18-character
        // number. Patient 990002 has two of them, one in state 0 and one in state 1, so a lookup
        // by patient has to pick the valid one.
        run(QStringLiteral("INSERT INTO IC_YHXX00 (ICKH00, ICKNBH, YGBH00, BRID00, KMH000, ZT0000) VALUES"
                           " ('1100001000009002', '1100001000009002', 1003, NULL, NULL, '2'),"
                           " ('1100001000009003', '1100001000009003', NULL, 990001, 'K3', '1'),"
                           " ('SFZH350102199001011234', 'SFZH350102199001011234', 1004, NULL, NULL, '1'),"
                           " ('SFZH11010519491231002X', 'SFZH11010519491231002X', 1005, NULL, NULL, '1'),"
                           " ('SFZH350102198001010000', 'SFZH350102198001010000', NULL, 990002, NULL, '0'),"
                           " ('SFZH350102198001019999', 'SFZH350102198001019999', NULL, 990002, NULL, '1')"));
        // Ties an identity number to patient 990002 that appears on neither of the patient's
        // registered cards. It can be resolved only through the patient record.
        run(QStringLiteral("INSERT INTO BM_BRXXB0 (BRID00, BRXM00, YBID00) VALUES (990002, '测试病人', '350102198001011111')"));
    }

    // Profile, reader settings, presence flags and the card variables are global, so each is put
    // back to a known state before every data row.
    void init()
    {
        m_fx.initTest();
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        qputenv("QUORVANE_HOME", home().toUtf8());
        // The folder is both the program folder and the current one. A relative path would
        // therefore resolve inside it, which cardNumberFile() uses.
        QVERIFY(QDir::setCurrent(home()));  // where error files go
        // The reader library takes its scripted answers from the first path and writes the log
        // that libraryCalls() parses to the second.
        qputenv("QUORVANE_BRASTEL_ANSWERS", home(QStringLiteral("answers.txt")).toUtf8());
        qputenv("QUORVANE_BRASTEL_LOG", home(QStringLiteral("brastel.log")).toUtf8());
        Profile() = LoginProfile{};
        Profile().readerTypes = QStringLiteral("MWRF;");
        Profile().ybjkExe = firstProgramName();
        Profile().tljkExe = secondProgramName();
        CardReaders() = CardReaderConfig{};
        cardReaderOptions() = CardReaderOptions{};
        cardInterfacePresence() = CardInterfacePresence{};
        // Timings for these tests; cleanup() puts the defaults back.
        interfaceWaitTiming() = InterfaceWaitTiming{50, 20, 100};
        // In the test numbers the hospital id stands in characters 2 to 7: 1100001000001001 is 1,
        // 100001, 000001001. A number starting 1999999 or 1100002 therefore belongs to another
        // hospital.
        HospitalId = QStringLiteral("100001");
        HospitalShortName.clear();
        LoginName.clear();
        CardNumber.clear();
        CardInnerNumber.clear();
        CardViaInterface = false;
    }
    // The programs are killed and waited for before the temporary folder goes, since their
    // executables and exchange files lie inside it.
    void cleanup()
    {
        for (auto &process : m_programs) {
            process->kill();
            process->waitForFinished();
        }
        m_programs.clear();
        CardReaders() = CardReaderConfig{};
        cardReaderOptions() = CardReaderOptions{};
        cardInterfacePresence() = CardInterfacePresence{};
        interfaceWaitTiming() = InterfaceWaitTiming{};
        qunsetenv("QUORVANE_BRASTEL_ANSWERS");
        qunsetenv("QUORVANE_BRASTEL_LOG");
        m_fx.cleanupTest();
        m_home.reset();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    // --- the employee card through the reader library ------------------------------------------
    void readLoginCard_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("holder");  // -1: refused
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("valid card") << "* 0 1100001000001001" << 1001 << QStringList{};
        QTest::newRow("suspended card") << "* 0 1100001000009002" << -1 << QStringList{"此卡为暂停使用卡"};
        QTest::newRow("not in the register") << "* 0 1100001000009999" << -1 << QStringList{kNotInRegister};
        // This number does exist in the register, but under a patient. For sign-on it is treated
        // as if it were missing.
        QTest::newRow("a patient's card") << "* 0 1100001000009003" << -1 << QStringList{kNotInRegister};
        QTest::newRow("reader error") << "* 7" << -1 << QStringList{"错误 7:MWRF:SLE4442:7"};
        // With no line in the answer file the library reports 24, the status for no card.
        QTest::newRow("no card in the reader") << "" << -1 << QStringList{"错误 24:MWRF:SLE4442:24"};
        // The library reports success here, but the number is that of a blank card, so the result
        // is turned into the "no card" status 24. The long form in the next row is treated the
        // same way.
        QTest::newRow("blank card, short number") << "* 0 FFFFFFFFFFFFFFF1234" << -1 << QStringList{"错误 24:MWRF:SLE4442:24"};
        QTest::newRow("blank card, long number")
            << "* 0 11000010000010000000000000000012" << -1 << QStringList{"错误 24:MWRF:SLE4442:24"};
        QTest::newRow("illegal character") << "* 0 11000010000a1001" << -1 << QStringList{"读卡号失败，该卡不是合法卡片！:11"};
        // The card number is valid for this hospital; just the inner number, given as the fourth
        // field, carries the id 100002.
        QTest::newRow("inner number of another hospital")
            << "* 0 1100001000001001 1100002000001001" << -1
            << QStringList{"该卡不是合法卡片！:1100001000001001:1100002000001001"};
        QTest::newRow("card of another hospital") << "* 0 1999999000001001" << -1 << QStringList{"该卡不是本院合法使用卡片！"};
    }
    // The outer result, the global card variables and the message must agree: a refused card
    // leaves no number behind that later steps could use.
    void readLoginCard()
    {
        QFETCH(QString, answer);
        QFETCH(int, holder);
        QFETCH(QStringList, messages);
        installLibrary();
        libraryAnswers(answer);
        MessageRecorder recorder;
        // Starts at 0 while a refusal is expected to give -1, so the function has to write the
        // value itself even when it fails.
        int employee = 0;
        QString kmh, patient;
        const bool ok = ReadLoginCard(QStringLiteral("0"), CardNumber, employee, kmh, patient);
        QCOMPARE(recorder.texts(), messages);
        QCOMPARE(ok, holder >= 0);
        QCOMPARE(employee, holder);
        QCOMPARE(CardNumber, ok ? QStringLiteral("1100001000001001") : QString());
        if (!ok)
            QCOMPARE(CardInnerNumber, QString());
        // In each row the library is asked exactly once, because one reader and one kind are in
        // effect. A refusal does not lead to a second attempt.
        QCOMPARE(libraryCalls(), QStringList{"1:MWRF:SLE4442"});
    }

    void withoutLibraryNoCard_data()
    {
        QTest::addColumn<QString>("library");  // copied in as "Brastel.dll"; empty: none
        QTest::newRow("no library") << QString();
        QTest::newRow("library without the exports") << QStringLiteral("NoExport.dll");
    }
    // A library that loads but lacks the functions has to behave like no library at all: the same
    // text, a warning icon and status 24.
    void withoutLibraryNoCard()
    {
        QFETCH(QString, library);
        if (!library.isEmpty())
            installLibrary(library);
        MessageRecorder recorder;
        int employee = 0;
        QString kmh, patient;
        QVERIFY(!ReadLoginCard(QStringLiteral("0"), CardNumber, employee, kmh, patient));
        QCOMPARE(recorder.texts(), QStringList{kNoLibrary + QStringLiteral(":MWRF:SLE4442:24")});
        QCOMPARE(recorder.last().icon, QMessageBox::Warning);
        QVERIFY(CardNumber.isEmpty());
    }

    // Readers in order; the second employee kind after "no card"-like statuses only.
    void readersAndKinds_data()
    {
        // Ports and readers are lists matched by position, and a port that is not a number becomes
        // 1, as the "x" in the first rows shows. When several attempts fail, only the message of
        // the last one is expected.
        QTest::addColumn<QString>("ports");
        QTest::addColumn<QString>("readers");
        QTest::addColumn<QString>("kinds");  // YGKL;YGKL2
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("number");  // empty: refused
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("no card: second kind, then next reader")
            << "3;x;" << "MWRF;YKT-9;" << "SLE4442;YB-CPUK" << "* 24"
            << QStringList{"3:MWRF:SLE4442", "3:MWRF:YB-CPUK", "1:YKT-9:SLE4442", "1:YKT-9:YB-CPUK"} << QString()
            << QStringList{"错误 24:YKT-9:YB-CPUK:24"};
        // Status 7 is a fault of the reader, so the second kind is not tried on it. Status 24 in
        // the row above does lead to the second kind.
        QTest::newRow("reader error: next reader at once")
            << "3;x;" << "MWRF;YKT-9;" << "SLE4442;YB-CPUK" << "SLE4442 7"
            << QStringList{"3:MWRF:SLE4442", "1:YKT-9:SLE4442"} << QString() << QStringList{"错误 7:YKT-9:SLE4442:7"};
        // Status 0 with a number of zeros counts as blank. Its message shows status 24, yet the
        // second kind is skipped, unlike a 24 that comes from the library itself.
        QTest::newRow("blank card: next reader, not the second kind")
            << "3;4;" << "MWRF;MWRF;" << "SLE4442;YB-CPUK" << "SLE4442 0 000000000000000"
            << QStringList{"3:MWRF:SLE4442", "4:MWRF:SLE4442"} << QString() << QStringList{"错误 24:MWRF:SLE4442:24"};
        // The part of the kind after "YB-" is put before the number: YB-CPUK and 35000012 give
        // CPUK35000012.
        QTest::newRow("insurance card gets its prefix")
            << "1;" << "MWRF;" << "SLE4442;YB-CPUK" << "SLE4442 24\nYB-CPUK 0 35000012"
            << QStringList{"1:MWRF:SLE4442", "1:MWRF:YB-CPUK"} << "CPUK35000012" << QStringList{};
        // A number starting with MT gets YB inserted after these letters instead of the prefix:
        // MT0012 becomes MTYB0012.
        QTest::newRow("MT number of an insurance card")
            << "1;" << "MWRF;" << "YB-CPUK;" << "* 0 MT0012" << QStringList{"1:MWRF:YB-CPUK"} << "MTYB0012" << QStringList{};
        // NOKIND is not in the table of kinds, so the library is not asked for it and the second
        // kind gets the first call.
        QTest::newRow("first kind unknown, second read")
            << "1;" << "MWRF;" << "NOKIND;YB-CPUK" << "* 0 35000012" << QStringList{"1:MWRF:YB-CPUK"} << "CPUK35000012"
            << QStringList{};
        // OFF is in the table but switched off, and no second kind is set. The refusal comes
        // without a library call.
        QTest::newRow("kind unknown on the last reader")
            << "1;" << "MWRF;" << "OFF;" << "* 0 35000012" << QStringList{} << QString()
            << QStringList{"卡类型不正确,不是此类病人的卡类型!"};
        QTest::newRow("no reader configured") << "" << "MWRF;" << "SLE4442;" << "" << QStringList{} << QString()
                                              << QStringList{"login.ini中卡参数设置错误！"};
    }
    void readersAndKinds()
    {
        QFETCH(QString, ports);
        QFETCH(QString, readers);
        QFETCH(QString, kinds);
        QFETCH(QString, answers);
        QFETCH(QStringList, calls);
        QFETCH(QString, number);
        QFETCH(QStringList, messages);
        Profile().comPorts = ports;
        Profile().readerTypes = readers;
        // The column holds both kinds separated by a semicolon, so "YB-CPUK;" leaves the second
        // kind empty.
        Profile().employeeCardType = kinds.section(u';', 0, 0);
        Profile().employeeCardType2 = kinds.section(u';', 1, 1);
        installLibrary();
        libraryAnswers(answers);
        MessageRecorder recorder;
        QString kind;
        QCOMPARE(ReadCardNumber(QStringLiteral("0"), kind), !number.isEmpty());
        QCOMPARE(recorder.texts(), messages);
        QCOMPARE(libraryCalls(), calls);
        QCOMPARE(CardNumber, number);
        // These answers carry no separate inner number, so the inner number equals the card number
        // with its prefix already applied.
        QCOMPARE(CardInnerNumber, number);
        // The rows that succeed all read an insurance card, hence the fixed kind; a failed read
        // has to leave the kind empty.
        QCOMPARE(kind, number.isEmpty() ? QString() : QStringLiteral("YB-CPUK"));
    }

    // The number of a card read goes to "dk.txt" only where configured, readable by the owner only.
    void cardNumberFile_data()
    {
        // The "relative:" mark is cut off in the test body. It decides whether the profile gets
        // the bare name or the full path of the same folder.
        QTest::addColumn<QString>("folder");  // relative to the program folder unless "relative:"
        QTest::addColumn<QStringList>("hospitals");
        QTest::addColumn<bool>("written");
        QTest::newRow("configured") << "cards" << QStringList{"100001"} << true;
        QTest::newRow("other hospitals write it") << "cards" << QStringList{"100002"} << false;
        QTest::newRow("relative folder") << "relative:cards" << QStringList{"100001"} << false;
    }
    void cardNumberFile()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, hospitals);
        QFETCH(bool, written);
        const bool relative = folder.startsWith(u"relative:");
        // section(':', -1) takes the part after the last colon, or the whole text if there is
        // none, so the folder is "cards" in every row. It exists in the relative row as well, and
        // since the current folder is the program folder the file could be written there. The
        // unchanged content shows that the relative setting was refused.
        const QString cards = home(folder.section(u':', -1));
        QVERIFY(QDir().mkpath(cards));
        const QString file = QDir(cards).filePath(QStringLiteral("dk.txt"));
        // An earlier file that others could read is replaced, not kept with its permissions.
        writeBytes(file, "1100001000001002\r\n");
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        Profile().cardNumberFolder = relative ? folder.section(u':', -1) : cards;
        cardReaderOptions().cardFileHospitalIds = hospitals;
        installLibrary();
        libraryAnswers(QStringLiteral("* 0 1100001000001001"));
        MessageRecorder recorder;
        QString kind;
        // The read itself succeeds in every row; whether the file is written has no effect on the
        // result.
        QVERIFY(ReadCardNumber(QStringLiteral("0"), kind));
        QCOMPARE(readBytes(file), written ? QByteArray("1100001000001001\r\n") : QByteArray("1100001000001002\r\n"));
        if (written)
            QCOMPARE(fileMode(file), 0600);
        // Nothing else may remain in the folder, such as a temporary file from the replacement.
        QCOMPARE(QDir(cards).entryList(QDir::Files), QStringList{"dk.txt"});
    }

    void errorFileHoldsNoCardNumber()
    {
        // In this mode the message goes to an error file in the current folder instead of a box.
        // The answer is the one from readLoginCard_data() whose box quotes both card numbers, so
        // this is the case where a number could reach the file.
        Profile().errorDisplayMode = QStringLiteral("1");
        installLibrary();
        libraryAnswers(QStringLiteral("* 0 1100001000001001 1100002000001001"));
        MessageRecorder recorder;
        int employee = 0;
        QString kmh, patient;
        QVERIFY(!ReadLoginCard(QStringLiteral("0"), CardNumber, employee, kmh, patient));
        QVERIFY(recorder.isEmpty());
        const QStringList files = QDir(home()).entryList({QStringLiteral("error_*.txt")}, QDir::Files);
        QCOMPARE(files.size(), 1);
        const QByteArray text = readBytes(home(files.first()));
        QVERIFY2(text.startsWith(QStringLiteral("该卡不是合法卡片！").toUtf8()), text.constData());
        // Searches for pieces, not whole numbers: 110000 begins both of them and 1000001001 ends
        // the card number, so a partly printed number is noticed too.
        QVERIFY2(!text.contains("110000") && !text.contains("1000001001"), text.constData());
    }

    // --- reader configuration --------------------------------------------------------------------
    void readerSettings_data()
    {
        QTest::addColumn<QString>("ports");
        QTest::addColumn<QString>("readers");
        QTest::addColumn<QString>("cardKinds");
        QTest::addColumn<QString>("legacyType");
        QTest::addColumn<QList<int>>("portList");
        QTest::addColumn<QStringList>("readerList");
        QTest::addColumn<QList<QStringList>>("codes");
        QTest::addColumn<bool>("warned");
        // Of the five ports four are kept, with "x" read as 1, and spaces around reader names are
        // dropped. YB-ALL expands to the insurance kinds of the table, ALL to the kinds in use,
        // and YY-ALL leaves SLE4442. Each list closes with END.
        QTest::newRow("groups in the table's order")
            << "1;x;3;5;7;" << "MWRF; YKT-1 ;" << "SLE4442,YB-ALL;ALL;YY-ALL;" << QString() << QList<int>{1, 1, 3, 5}
            << QStringList{"MWRF", "YKT-1"}
            << QList<QStringList>{{"SLE4442", "YB-CPUK", "YB-FZYB", "YB-SFZH", "END"},
                                  {"SLE4442", "YB-CPUK", "YB-FZYB", "YB-SFZH", "END"},
                                  {"SLE4442", "END"}}
            << false;
        // A switched-off kind, a special code and an unknown one are all dropped. The list is then
        // just its END mark, and the warning appears.
        QTest::newRow("kinds not in use") << "1;" << "MWRF;" << "OFF,CK,NOKIND;" << QString() << QList<int>{1}
                                          << QStringList{"MWRF"} << QList<QStringList>{{"END"}} << true;
        // When two readers have the legacy type, the first is renamed MW-CPU and the SLE4442 of
        // the second becomes YB-CPUK. The next row shows that a single reader of this type keeps
        // both its name and its kind.
        QTest::newRow("legacy combined reader")
            << "1;2;" << "LEGACY;LEGACY;" << "YB-FZYB;SLE4442;" << "LEGACY" << QList<int>{1, 2}
            << QStringList{"MW-CPU", "LEGACY"} << QList<QStringList>{{"YB-FZYB", "END"}, {"YB-CPUK", "END"}} << false;
        QTest::newRow("legacy type on a single reader")
            << "1;" << "LEGACY;" << "SLE4442;" << "LEGACY" << QList<int>{1} << QStringList{"LEGACY"}
            << QList<QStringList>{{"SLE4442", "END"}} << false;
    }
    void readerSettings()
    {
        QFETCH(QString, ports);
        QFETCH(QString, readers);
        QFETCH(QString, cardKinds);
        QFETCH(QString, legacyType);
        QFETCH(QList<int>, portList);
        QFETCH(QStringList, readerList);
        QFETCH(QList<QStringList>, codes);
        QFETCH(bool, warned);
        Profile().comPorts = ports;
        Profile().readerTypes = readers;
        Profile().patientCardTypes = cardKinds;
        cardReaderOptions().legacyCombinedReaderType = legacyType;
        MessageRecorder recorder;
        LoadCardReaderSettings();
        const CardReaderConfig &c = CardReaders();
        QCOMPARE(c.ports, portList);
        QCOMPARE(c.readerTypes, readerList);
        QCOMPARE(c.cardKindCodes, codes);
        // Loading also selects the first entry of each list as the current one. These values must
        // match, since the port, reader and kinds describe one device together.
        QCOMPARE(c.currentPort, portList.first());
        QCOMPARE(c.currentReaderType, readerList.first());
        QCOMPARE(c.currentCardKinds, codes.first());
        QCOMPARE(recorder.texts(), warned ? QStringList{"该ICKL卡类型在数据库中不存在"} : QStringList{});
    }

    void convertIdNo15To18_data()
    {
        QTest::addColumn<QString>("id15");
        QTest::addColumn<QString>("id18");
        // The century 19 goes in after the sixth digit and a check character at the end.
        // 130503670401001 becomes 13050319670401001; its weighted sum is 182, which leaves 6 when
        // divided by 11, and remainder 6 maps to the digit 6.
        QTest::newRow("check digit") << "130503670401001" << "130503196704010016";
        // Here the weighted sum is 167 with remainder 2, which stands for X. This function gives
        // it in lower case, while the card register holds the capital letter.
        QTest::newRow("check character x") << "110105491231002" << "11010519491231002x";
        // The input must be exactly 15 digits. Other lengths or a letter give an empty string
        // rather than a partly converted number.
        QTest::newRow("14 characters") << "13050367040100" << "";
        QTest::newRow("16 characters") << "1305036704010011" << "";
        QTest::newRow("not a digit") << "13050367040100A" << "";
    }
    void convertIdNo15To18()
    {
        QFETCH(QString, id15);
        QFETCH(QString, id18);
        QCOMPARE(ConvertIdNo15To18(id15), id18);
    }

    // --- insurance interface programs ------------------------------------------------------------
    void insuranceRequest_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("cardNumber");  // empty: the read fails
        QTest::addColumn<QString>("innerNumber");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<bool>("refused");
        const QString ok = QStringLiteral("[mzghsk]\r\nreply=TRUE\r\nsuccess=TRUE\r\n");
        const QString oneCard = QStringLiteral("[reset]\r\nreply=TRUE\r\nsuccess=TRUE\r\n");
        // The value is trimmed, so the blanks around the number do not reach the caller.
        QTest::newRow("insurance card") << "2" << ok + "cardno= 3501A0012345 \r\n" << "3501A0012345" << "" << QStringList{} << false;
        // The line valid0=FALSE is what sets the separate refusal flag. In the other failing rows
        // that flag stays false, although the read fails as well.
        QTest::newRow("refused card") << "2" << "[mzghsk]\r\nreply=TRUE\r\nsuccess=FALSE\r\nvalid0=FALSE\r\n" << ""
                                      << "" << QStringList{"医保读卡失败,valid0=FALSE"} << true;
        // On failure the line after "success" is added to the warning, whatever it contains, so
        // the program's own message reaches the user.
        QTest::newRow("program's message") << "2" << "[mzghsk]\r\nreply=TRUE\r\nsuccess=FALSE\r\n卡片已过期\r\n" << ""
                                           << "" << QStringList{"医保读卡失败,卡片已过期"} << false;
        // success=TRUE does not count while "reply" is FALSE; both have to be TRUE before the card
        // number is accepted.
        QTest::newRow("not answered") << "2" << "[mzghsk]\r\nreply=FALSE\r\nsuccess=TRUE\r\ncardno=1\r\n" << "" << ""
                                      << QStringList{"医保读卡失败,cardno=1"} << false;
        QTest::newRow("no card number") << "2" << ok + "kh=123\r\n" << "" << "" << QStringList{"医保读卡失败,kh=123"} << false;
        // In mode 3 the identity number becomes the card number and "cardno" the inner number. The
        // leading letter is dropped, which leaves 18 digits.
        QTest::newRow("id card: letter dropped") << "3" << ok + "cardno=YB0001\r\nid0000=X350102199001011234\r\n"
                                                 << "350102199001011234" << "YB0001" << QStringList{} << false;
        // 19 digits are not an 18-digit number, so the first 15 are kept.
        QTest::newRow("id card: cut to 15") << "3" << ok + "cardno=YB0001\r\nid0000=1234567890123456789\r\n"
                                            << "123456789012345" << "YB0001" << QStringList{} << false;
        QTest::newRow("id card: no id number") << "3" << ok + "cardno=YB0001\r\nsfzh=350102199001011234\r\n" << ""
                                               << "" << QStringList{"医保读卡失败,sfzh=350102199001011234"} << false;
        // Characters 3 and 4 of the data are 07. The number starts after four characters, 14
        // characters are taken as 1234567890ABCD, and ten zeros fill it up to 24.
        QTest::newRow("one-card: offset 4, 14 characters") << "1" << oneCard + "data=A1071234567890ABCDZZ\r\n"
                                                           << "1234567890ABCD0000000000" << "" << QStringList{} << false;
        // With 7F in that place the first ten characters, XY7FABCDEF, are skipped and the next 30
        // are the number, without padding.
        QTest::newRow("one-card: offset 10, 30 characters")
            << "1" << oneCard + "data=XY7FABCDEF123456789012345678901234567890\r\n"
            << "123456789012345678901234567890" << "" << QStringList{} << false;
        // 8F, 06 and 0G at characters 3 and 4 all lead to the same refusal, and the warning
        // repeats the whole data line.
        QTest::newRow("one-card: unknown kind") << "1" << oneCard + "data=XY8F1234\r\n" << "" << ""
                                                << QStringList{"医保读卡失败,非法卡类型！data=XY8F1234"} << false;
        QTest::newRow("one-card: length short") << "1" << oneCard + "data=XY061234\r\n" << "" << ""
                                                << QStringList{"医保读卡失败,非法卡类型！data=XY061234"} << false;
        QTest::newRow("one-card: length not hexadecimal") << "1" << oneCard + "data=XY0G1234\r\n" << "" << ""
                                                          << QStringList{"医保读卡失败,非法卡类型！data=XY0G1234"} << false;
    }
    void insuranceRequest()
    {
        QFETCH(QString, mode);
        QFETCH(QString, reply);
        QFETCH(QString, cardNumber);
        QFETCH(QString, innerNumber);
        QFETCH(QStringList, warnings);
        QFETCH(bool, refused);
        useFirstProgram();
        // Mode 1 asks through the section "reset"; modes 2 and 3 share "mzghsk" and differ in how
        // the reply is read.
        const QString section = mode == u"1" ? QStringLiteral("reset") : QStringLiteral("mzghsk");
        programAnswers(firstFolder(), section, reply);
        MessageRecorder recorder;
        QString number, inner;
        bool wasRefused = false;
        QCOMPARE(ReadInsuranceCard(mode, number, inner, &wasRefused), !cardNumber.isEmpty());
        QCOMPARE(recorder.texts(), warnings);
        QCOMPARE(number, cardNumber);
        QCOMPARE(inner, innerNumber);
        QCOMPARE(wasRefused, refused);
        // The log is compared byte for byte, so a second request or a change of case would fail.
        // This request writes "request" in small letters, whereas the release request is expected
        // with a capital R.
        QCOMPARE(requestsSeen(firstFolder()), QByteArray("[") + section.toLatin1() + "]\r\nrequest=true\r\n");
    }

    void releaseRequest_data()
    {
        QTest::addColumn<QString>("secondReply");  // "-": none
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("viaInterface");
        QTest::newRow("both release the reader") << "[control]\r\nreply=TRUE\r\nsuccess=TRUE\r\n" << true << false;
        QTest::newRow("second keeps it") << "[control]\r\nreply=TRUE\r\nsuccess=FALSE\r\n" << false << true;
        // No answer counts as released for the result and for CardViaInterface, but an explicit
        // success=FALSE does not.
        QTest::newRow("second does not answer") << "-" << true << false;
    }
    void releaseRequest()
    {
        QFETCH(QString, secondReply);
        QFETCH(bool, result);
        QFETCH(bool, viaInterface);
        Profile().ybjkComIn = QStringLiteral("1");
        Profile().tljkComIn = QStringLiteral("1");
        Profile().tljkDir = secondFolder();
        // Started before useFirstProgram(), because detection runs in there and has to find both
        // programs.
        startProgram(secondFolder(), secondProgramName());
        useFirstProgram();
        programAnswers(firstFolder(), QStringLiteral("control"), QStringLiteral("[control]\r\nreply=TRUE\r\nsuccess=TRUE\r\n"));
        if (secondReply != u"-")
            programAnswers(secondFolder(), QStringLiteral("control"), secondReply);
        // Set beforehand so that a successful release has something to clear; init() leaves both
        // at their empty values.
        CardViaInterface = true;
        CardNumber = QStringLiteral("1100001000001001");

        MessageRecorder recorder;
        QString number, inner;
        QCOMPARE(ReadInsuranceCard(QStringLiteral("0"), number, inner), result);
        QVERIFY(recorder.isEmpty());
        QCOMPARE(CardViaInterface, viaInterface);
        // The card number is cleared only when both programs confirm the release. It stays if the
        // second refuses or gives no answer, even though the overall result is true in the latter
        // case.
        QCOMPARE(CardNumber.isEmpty(), result && secondReply != u"-");
        QCOMPARE(requestsSeen(firstFolder()), QByteArray("[control]\r\nRequest=true\r\n"));
        if (secondReply != u"-")
            QCOMPARE(requestsSeen(secondFolder()), QByteArray("[control]\r\nRequest=true\r\n"));
    }

    void noInterfaceProgram_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("warnings");
        // With no program running there is nothing to release, so mode 0 succeeds without a
        // message, while reading a card fails and asks the user to retry.
        QTest::newRow("release") << "0" << true << QStringList{};
        QTest::newRow("insurance card") << "2" << false << QStringList{"医保读卡失败,请重试"};
    }
    void noInterfaceProgram()
    {
        QFETCH(QString, mode);
        QFETCH(bool, result);
        QFETCH(QStringList, warnings);
        Profile().ybjkDir = firstFolder();
        Profile().ybjkComIn = QStringLiteral("1");
        // The folder exists but no program runs from it, so detection must not be satisfied by the
        // folder alone.
        QVERIFY(QDir().mkpath(firstFolder()));
        QVERIFY(!DetectCardInterface());
        CardViaInterface = true;
        MessageRecorder recorder;
        QString number, inner;
        QCOMPARE(ReadInsuranceCard(mode, number, inner), result);
        QCOMPARE(recorder.texts(), warnings);
        QVERIFY(!CardViaInterface);
        // No request file may be written when nobody is there to pick it up.
        QVERIFY(QDir(firstFolder()).isEmpty());
    }

    // A program that never answers: the read fails after the wait, and the window went on
    // running its events meanwhile under a busy cursor.
    void replyTimesOut()
    {
        // No answer file is prepared, so the program stays silent and the call has to end by its
        // own time limit.
        useFirstProgram();
        // An answer left from an earlier request must not pass for this one.
        writeBytes(QDir(firstFolder()).filePath(QStringLiteral("REPLY.TXT")),
                   "[mzghsk]\r\nreply=TRUE\r\nsuccess=TRUE\r\ncardno=OLD\r\n");
        bool busyDuringWait = false;
        // The timer can fire only if ReadInsuranceCard processes events while it waits. If the
        // call blocked, busyDuringWait would stay false.
        QTimer probe;
        probe.setSingleShot(true);
        connect(&probe, &QTimer::timeout, this, [&busyDuringWait] {
            const QCursor *cursor = QGuiApplication::overrideCursor();
            busyDuringWait = cursor && cursor->shape() == Qt::WaitCursor;
        });
        probe.start(10);
        MessageRecorder recorder;
        QString number, inner;
        QVERIFY(!ReadInsuranceCard(QStringLiteral("2"), number, inner));
        QCOMPARE(recorder.texts(), QStringList{"医保读卡失败,请重试"});
        QVERIFY(busyDuringWait);
        // The cursor has to be restored on the failing path too, or the application would keep
        // showing it as busy.
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(QFile::exists(QDir(firstFolder()).filePath(QStringLiteral("Request.txt"))));
    }

    // Employee cards that the interface program reads: their numbers in the register's forms.
    void cardThroughInterface_data()
    {
        // The reader type does not matter for who reads the card here: in all rows the interface
        // program answers and the reader library must stay unused.
        QTest::addColumn<QString>("kinds");  // YGKL;YGKL2
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("autoO");
        QTest::addColumn<QString>("reply");  // lines 4 and 5
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("cardNumber");
        QTest::addColumn<int>("holder");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("insurance card number") << "YB-FZYB" << "YKT-1" << "0" << "cardno=0012345" << false
                                               << QString() << -1 << QStringList{kNotInRegister};
        // The program returns two numbers. The register is searched with the kind SFZH followed by
        // the identity number, not with the insurance number YB77.
        QTest::newRow("id number registered") << "YB-SFZH" << "MWRF" << "1" << "cardno=YB77\r\nid0000=350102199001011234"
                                              << true << "SFZH350102199001011234" << 1004 << QStringList{};
        // The 15-digit number is extended to 11010519491231002 plus the check character and is
        // found under the capital X of the register.
        QTest::newRow("15-digit id registered with X") << "YB-SFZH" << "MWRF" << "1" << "cardno=YB77\r\nid0000=110105491231002"
                                                       << true << "SFZH11010519491231002X" << 1005 << QStringList{};
        // No card carries this identity number. It leads to patient 990002 through the patient
        // record, and of that patient's two cards the one in state 1 is returned. The lookup
        // counts as found, but the holder is -1 because no employee is attached.
        QTest::newRow("patient's valid card by id number")
            << "YB-SFZH" << "MWRF" << "1" << "cardno=YB77\r\nid0000=350102198001011111" << true
            << "SFZH350102198001019999" << -1 << QStringList{};
        QTest::newRow("not registered") << "YB-SFZH" << "MWRF" << "1" << "cardno=YB77\r\nid0000=350102197001010000" << false
                                        << QString() << -1 << QStringList{"请先在院内卡具上将该医保卡入库！"};
    }
    void cardThroughInterface()
    {
        QFETCH(QString, kinds);
        QFETCH(QString, reader);
        QFETCH(QString, autoO);
        QFETCH(QString, reply);
        QFETCH(bool, found);
        QFETCH(QString, cardNumber);
        QFETCH(int, holder);
        QFETCH(QStringList, messages);
        Profile().employeeCardType = kinds;
        Profile().readerTypes = reader + u';';
        Profile().autoO = autoO;
        useFirstProgram();
        programAnswers(firstFolder(), QStringLiteral("mzghsk"),
                       QStringLiteral("[mzghsk]\r\nreply=TRUE\r\nsuccess=TRUE\r\n") + reply + QStringLiteral("\r\n"));
        installLibrary();  // never asked: these cards are read through the program

        MessageRecorder recorder;
        // Both start at 0, so the -1 for a missing employee and the 1 for a valid card must be
        // written by the lookup.
        int employee = 0, state = 0;
        QString number, kmh, patient;
        QCOMPARE(LookupCardUser(QStringLiteral("0"), number, employee, state, kmh, patient), found);
        QCOMPARE(recorder.texts(), messages);
        QCOMPARE(number, cardNumber);
        QCOMPARE(employee, holder);
        if (found)
            QCOMPARE(state, 1);
        QCOMPARE(libraryCalls(), QStringList{});
    }

    void readerReleasedBeforeTheLibrary()
    {
        // These two settings make the interface program a user of the same reader, so it is asked
        // to let go of it for the library to read.
        Profile().cardInputPort = QStringLiteral("1");
        Profile().ybjkComIn = QStringLiteral("1");
        useFirstProgram();
        programAnswers(firstFolder(), QStringLiteral("control"), QStringLiteral("[control]\r\nreply=TRUE\r\nsuccess=TRUE\r\n"));
        installLibrary();
        libraryAnswers(QStringLiteral("* 0 1100001000001001"));
        MessageRecorder recorder;
        int employee = 0;
        QString kmh, patient;
        QVERIFY(ReadLoginCard(QStringLiteral("0"), CardNumber, employee, kmh, patient));
        QCOMPARE(employee, 1001);
        QVERIFY(recorder.isEmpty());
        // One release request and one library call are expected, and no insurance card request:
        // after the release the number comes from the library alone.
        QCOMPARE(requestsSeen(firstFolder()), QByteArray("[control]\r\nRequest=true\r\n"));
        QCOMPARE(libraryCalls(), QStringList{"1:MWRF:SLE4442"});
    }

    // --- voice display -----------------------------------------------------------------------------
    void voiceShowNotify_data()
    {
        QTest::addColumn<QString>("voiceShow");
        // The two maps describe the complete content of the program folder before and after the
        // call, not just the files of interest.
        QTest::addColumn<QVariantMap>("before");  // file name -> content
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QVariantMap>("after");
        const QString request0 = QStringLiteral("[Request]\r\nAct=0\r\nOutString=\r\n");
        const QString settings = QStringLiteral("[MAIN]\r\ncomport=3\r\nHOSPITAL=青岚一院\r\nUserNo=QL001\r\n");
        const QVariantMap pending{{"VoiceShowRequest.ini", "[Request]\r\nAct=1\r\nOutString=old\r\n"}};
        QVariantMap answered = pending;
        answered.insert(QStringLiteral("VoiceShowReply.ini"), QStringLiteral("[Reply]\r\nOK=1\r\n"));

        QTest::newRow("switched off") << "N" << QVariantMap{} << "0" << "" << false << QVariantMap{};
        // A request file without a reply means that the earlier request is still being handled.
        // The call must then fail and leave that request as it is.
        QTest::newRow("earlier request pending") << "Y" << pending << "0" << "" << false << pending;
        // Once a reply exists, both old files are replaced by the new request. The settings file
        // did not exist and is created with an empty port, since there is none to carry over.
        QTest::newRow("sign-on after an answered request")
            << "Y" << answered << "0" << ""  << true
            << QVariantMap{{"VoiceShowRequest.ini", request0},
                           {"VoiceShow.ini", "[MAIN]\r\ncomport=\r\nHOSPITAL=青岚一院\r\nUserNo=QL001\r\n"}};
        // The file is found although its name is in small letters and is rewritten under that
        // name. Port 3 survives, the hospital name is replaced and the user number is added.
        QTest::newRow("sign-on keeps the port, in the file's own name")
            << "Y" << QVariantMap{{"voiceshow.ini", "[main]\r\nCOMPORT=3\r\nHOSPITAL=旧\r\n"}} << "0" << "" << true
            << QVariantMap{{"VoiceShowRequest.ini", request0}, {"voiceshow.ini", settings}};
        // Action Z writes the settings as sign-on does but leaves out the UserNo line, although a
        // login name is set.
        QTest::newRow("Z without settings: no port, no user")
            << "Y" << QVariantMap{} << "Z" << "" << true
            << QVariantMap{{"VoiceShowRequest.ini", "[Request]\r\nAct=Z\r\nOutString=\r\n"},
                           {"VoiceShow.ini", "[MAIN]\r\ncomport=\r\nHOSPITAL=青岚一院\r\n"}};
        // Action and text are trimmed before they are written. The existing settings are not
        // touched, so no hospital or user is added.
        QTest::newRow("other action leaves the settings")
            << "Y" << QVariantMap{{"VoiceShow.ini", "[MAIN]\r\ncomport=2\r\n"}} << " 1 " << " 请到3号窗口 " << true
            << QVariantMap{{"VoiceShowRequest.ini", "[Request]\r\nAct=1\r\nOutString=请到3号窗口\r\n"},
                           {"VoiceShow.ini", "[MAIN]\r\ncomport=2\r\n"}};
    }
    void voiceShowNotify()
    {
        QFETCH(QString, voiceShow);
        QFETCH(QVariantMap, before);
        QFETCH(QString, action);
        QFETCH(QString, text);
        QFETCH(bool, result);
        QFETCH(QVariantMap, after);
        Profile().voiceShow = voiceShow;
        // The surrounding blanks must not appear in the settings file; the expected text has the
        // name without them.
        HospitalShortName = QStringLiteral(" 青岚一院 ");
        LoginName = QStringLiteral("QL001");
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            writeBytes(home(it.key()), toAnsiBytes(it.value().toString()));

        QCOMPARE(VoiceShowNotify(action, text), result);
        QStringList expectedNames = after.keys();
        expectedNames.sort();
        // Compares the whole folder, so a reply file that should have gone or a second settings
        // file in other letter case is noticed.
        QCOMPARE(QDir(home()).entryList(QDir::Files, QDir::Name), expectedNames);
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            QCOMPARE(readBytes(home(it.key())), toAnsiBytes(it.value().toString()));
    }
};

QV_TEST(TestCardInterfaces);
#include "tst_card_interfaces.moc"
