// The case-document store against a local FTP server (tests/fixtures/ftp_server.py) and a
// temporary folder standing for the mounted share: which store the configuration chooses, the
// three results of a fetch, the copies it leaves (or does not leave) in the working folder,
// the folder preparation, names that must not become paths, and passwords that appear nowhere.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "records/doc_store.h"
#include "records/ftp_client.h"
#include "session/sign_on_state.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

using qvtest::inSchema;

namespace {

// The server is started with these two passwords and configure() writes them to the database, so
// both sides agree. passwordsAppearNowhere() searches for them as plain text, so they must not
// occur in ordinary messages.
const QString kReadPassword = QStringLiteral("Rd-Secret-71");
const QString kWritePassword = QStringLiteral("Wr-Secret-93");
const QString kInstance = QStringLiteral("qvdocs");
// Unescaped this is \\docsrv\blgx. It has to agree with the server and share names that
// configure() inserts, and with the key that init() writes to Login.INI.
const QString kShare = QStringLiteral("\\\\docsrv\\blgx");
const QByteArray kContent = "病程记录 case document body, long enough to be sent in more than one piece";

// A Qt message handler is a plain function without an object, so the lines it catches are kept at
// file level.
QStringList g_log;
void keepLog(QtMsgType, const QMessageLogContext &, const QString &text) { g_log << text; }

}  // namespace

// One FTP server process and one temporary folder serve the whole run, while the configuration
// rows, Login.INI and the contents of the store folders are set up anew for each test. A test
// calls configure() first, then place() for the documents it needs, and then fetches or prepares.
class DocStoreTest : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    QTemporaryDir m_dir;
    QProcess m_server;
    int m_port = 0;
    // An existing admission and its date, read once in initTestCase(). The date is the name of the
    // folder that place() writes to, so the two must come from the same row.
    qint64 m_admission = 0;
    QString m_date;

    // Ends in a slash, so that callers can append a file name directly.
    QString path(const QString &sub) const { return m_dir.filePath(sub) + u'/'; }

    // The store's configuration rows; removed again after the test.
    void configure(bool ftp, bool share, const QString &readPassword = kReadPassword)
    {
        if (ftp) {
            // The blanks around the address are intended: configurationChoosesTheStore() expects
            // the host without them.
            QVERIFY(m_fx.admin(inSchema(QStringLiteral("insert into qvs.ZS_FTPXX0 (FTPDKH, FTPDZ0, ZDYHM0, ZDMM00, DXYHM0, DXMM00)"
                                                       " values (%1, ' 127.0.0.1 ', 'reader', '%2', 'writer', '%3')")
                                            .arg(m_port)
                                            .arg(readPassword, kWritePassword))));
            m_fx.addUndo(inSchema(QStringLiteral("delete from qvs.ZS_FTPXX0")));
        }
        if (share) {
            QVERIFY(m_fx.admin(inSchema(QStringLiteral("insert into qvs.ZS_BLLJMS (FWQIP0, GXM000, ZDYHM0, ZDMM00, DXYHM0, DXMM00)"
                                                       " values ('docsrv', 'blgx', 'reader', 'ShareRead-5', 'writer', 'ShareWrite-6')"))));
            m_fx.addUndo(inSchema(QStringLiteral("delete from qvs.ZS_BLLJMS")));
        }
        // Runs with no row inserted as well, which is how the "none" case gets to mode 'N'. Rows
        // changed later count only after another load.
        LoadDocStoreConfig(m_fx.dm());
    }
    // Puts a document where the store keeps documents of the test's admission.
    void place(const QString &root, const QString &name, const QByteArray &content = kContent)
    {
        // Gives root/qvdocs/<admission date>/name. mkpath() also succeeds when the folder is
        // there, so several documents can be placed one after another.
        QVERIFY(QDir().mkpath(root + kInstance + u'/' + m_date));
        QFile f(root + kInstance + u'/' + m_date + u'/' + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QStringList workFiles() const
    {
        // Hidden and system entries are listed too, so that a leftover under a dot name would be
        // noticed.
        return QDir(TemplateFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    // The loaded mode picks the transfer, so configure() has to run before this. Any mode other
    // than 'F' goes to the share, and the admission is always the one from initTestCase().
    QString fetch(const QString &name, QString *copy = nullptr)
    {
        QString local;
        const QString result = DocStore().mode == 'F' ? TransferDocByFtp(m_fx.dm(), name, m_admission, &local)
                                                      : TransferDocByShare(m_fx.dm(), name, m_admission, &local);
        if (copy)
            *copy = local;
        return result;
    }
    static void verifyCopy(const QString &copy)
    {
        QFile f(copy);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(copy));
        QCOMPARE(f.readAll(), kContent);
        // The owner may read it, nobody may write it, nobody else may read it.
        const QFileDevice::Permissions modeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
            | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // permissions() also reports the rights of the current user in separate User flags. The
        // mask drops those and leaves the nine mode bits, which must come to 0400.
        QCOMPARE(QFileInfo(copy).permissions() & modeBits, QFileDevice::ReadOwner);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QV_VERIFY_OK(m_fx.setUp());
        for (const char *sub : {"work", "share", "ftp", "home"})
            QVERIFY(QDir(m_dir.path()).mkdir(QLatin1String(sub)));
        // The ordering makes the choice repeatable: the lowest ZYID00 is taken, whatever order the
        // rows are stored in.
        QSqlQuery q = m_fx.dm().open(QStringLiteral("select ZYID00, RYRQ00 from ZY_BRXXB0 order by ZYID00 limit 1"));
        QVERIFY(q.next());
        m_admission = q.value(0).toLongLong();
        m_date = q.value(1).toString();

        const QString script = QFINDTESTDATA("../fixtures/ftp_server.py");
        QVERIFY(!script.isEmpty());
        // The script gets the folder to serve and the two logins as user:password arguments.
        m_server.start(QStringLiteral("/usr/bin/python3"), {script, path(QStringLiteral("ftp")),
                                                            QStringLiteral("reader:") + kReadPassword,
                                                            QStringLiteral("writer:") + kWritePassword});
        QVERIFY(m_server.waitForStarted());
        // Output can arrive in pieces, so the loop waits for a whole line. The server names its
        // port there: from "PORT 2121", mid(5) leaves "2121". configure() puts that number into
        // the database row.
        while (!m_server.canReadLine())
            QVERIFY2(m_server.waitForReadyRead(10000), "the FTP server did not start");
        const QByteArray line = m_server.readLine().trimmed();
        QVERIFY(line.startsWith("PORT "));
        m_port = line.mid(5).toInt();
    }
    void init()
    {
        m_fx.initTest();
        // These are globals of the program, not members, so they are set again before each test
        // rather than trusted to have kept their values.
        TemplateFolder = path(QStringLiteral("work"));
        DbInstanceName = kInstance;
        // Moves the program's folder to "home", where the Login.INI written next maps the share's
        // network name to the local "share" folder. Tests that need an unmounted share delete that
        // file, hence the new one for each test.
        qputenv("QUORVANE_HOME", path(QStringLiteral("home")).toUtf8());
        QFile ini(path(QStringLiteral("home")) + QStringLiteral("Login.INI"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[DocShare]\n" + kShare.toUtf8() + "=" + m_dir.filePath(QStringLiteral("share")).toUtf8() + "\n");
    }
    void cleanup()
    {
        // Drops the loaded configuration, so that a test which forgets configure() does not run on
        // the previous test's store.
        DocStore() = {};
        for (const char *sub : {"work", "share", "ftp"}) {
            QDir d(path(QLatin1String(sub)));
            for (const QString &f : d.entryList(QDir::Files | QDir::Hidden)) {
                // Working copies are left read-only, and some platforms refuse to delete such
                // files, so the write right is given back first.
                QFile::setPermissions(d.filePath(f), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                d.remove(f);
            }
            // Removes the instance folders as well: the "folder missing" rows and the checks for
            // newly created folders depend on an empty store root.
            for (const QString &s : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                QDir(d.filePath(s)).removeRecursively();
        }
        m_fx.cleanupTest();
    }
    void cleanupTestCase()
    {
        m_server.kill();
        // Waits until the process has ended, so that neither the QProcess nor the served folder is
        // destroyed under a running server.
        m_server.waitForFinished();
        m_fx.tearDown();
    }

    void configurationChoosesTheStore_data()
    {
        QTest::addColumn<bool>("ftp");
        QTest::addColumn<bool>("share");
        QTest::addColumn<char>("mode");
        // With rows in both tables the share is ignored, though its settings are complete.
        QTest::newRow("both: FTP wins") << true << true << 'F';
        QTest::newRow("FTP") << true << false << 'F';
        QTest::newRow("share") << false << true << 'Y';
        QTest::newRow("none") << false << false << 'N';
    }
    void configurationChoosesTheStore()
    {
        QFETCH(bool, ftp);
        QFETCH(bool, share);
        QFETCH(char, mode);
        configure(ftp, share);
        QCOMPARE(DocStore().mode, mode);
        if (mode == 'F') {
            QCOMPARE(DocStore().ftpHost, QStringLiteral("127.0.0.1"));
            QCOMPARE(DocStore().ftpPort, m_port);
            QCOMPARE(DocStore().readUser, QStringLiteral("reader"));
        }
        if (mode == 'Y') {
            QCOMPARE(DocStore().sharePath, kShare);
            // The share store also carries the current date as eight digits;
            // prepareCreatesTheFolders() expects a folder of that name on the share.
            QCOMPARE(DocStore().serverDate, m_fx.today().toString(QStringLiteral("yyyyMMdd")));
        }
        if (mode == 'N') {
            // Neither store is tried: the database copy is taken at once.
            MessageRecorder messages;
            QString copy;
            // Both transfers are called directly, because fetch() would pick just one of them by
            // mode.
            QCOMPARE(TransferDocByFtp(m_fx.dm(), QStringLiteral("a.doc"), m_admission, &copy), doc_store::NotOnServer);
            QCOMPARE(TransferDocByShare(m_fx.dm(), QStringLiteral("a.doc"), m_admission, &copy), doc_store::NotOnServer);
            QVERIFY(copy.isEmpty());
            QVERIFY(messages.isEmpty());
        }
    }

    void fetch_data()
    {
        // The result column holds the literal strings instead of the doc_store constants, so a
        // changed value of a constant fails here.
        QTest::addColumn<bool>("ftp");
        QTest::addColumn<QString>("placed");  // the file put on the store; empty: none
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("message");  // the start of the one warning; empty: none
        QTest::newRow("FTP found") << true << "a.doc" << "a.doc" << "1" << "";
        QTest::newRow("FTP file missing") << true << "a.doc" << "b.doc" << "2" << "";
        // Nothing is placed, so even the instance folder is absent. That must give the same quiet
        // "2" as a missing file in an existing folder.
        QTest::newRow("FTP folder missing") << true << "" << "a.doc" << "2" << "";
        // The document exists but its transfer breaks off, which must count as a failure with a
        // warning and not as a missing document.
        QTest::newRow("FTP transfer dropped") << true << "broken.doc" << "broken.doc" << "0" << "从FTP服务器下载病历文件失败！";
        QTest::newRow("share found") << false << "a.doc" << "a.doc" << "1" << "";
        QTest::newRow("share file missing") << false << "a.doc" << "b.doc" << "2" << "";
        QTest::newRow("share folder missing") << false << "" << "a.doc" << "2" << "";
    }
    void fetch()
    {
        QFETCH(bool, ftp);
        QFETCH(QString, placed);
        QFETCH(QString, asked);
        QFETCH(QString, result);
        QFETCH(QString, message);
        // Exactly one store is configured, so a result cannot come from the other one.
        configure(ftp, !ftp);
        if (!placed.isEmpty())
            place(path(ftp ? QStringLiteral("ftp") : QStringLiteral("share")), placed);
        MessageRecorder messages;
        QString copy;
        QCOMPARE(fetch(asked, &copy), result);
        if (message.isEmpty()) {
            QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        } else {
            QCOMPARE(messages.count(), 1);
            QVERIFY2(messages.last().text.startsWith(message), qPrintable(messages.last().text));
        }
        if (result == doc_store::Copied) {
            // absolutePath() has no slash at the end while TemplateFolder has one, hence the added
            // character.
            QCOMPARE(QFileInfo(copy).absolutePath() + u'/', TemplateFolder);
            verifyCopy(copy);
            // The copy is the sole file in the working folder: no temporary file of the transfer
            // may remain beside it.
            QCOMPARE(workFiles(), QStringList{QFileInfo(copy).fileName()});
        } else {
            // Not even a piece of a broken transfer stays behind.
            QCOMPARE(workFiles(), QStringList());
            QVERIFY(copy.isEmpty());
        }
    }

    // Every fetch is a new copy, and the document's earlier copies go with it; another
    // document's copy and the folder's other files stay. All copies go at the end.
    void everyFetchIsANewCopy()
    {
        configure(true, false);
        place(path(QStringLiteral("ftp")), QStringLiteral("a.doc"));
        // The names "ab.doc" and "a-template.doc" both begin with "a". Clearing the earlier copies
        // of "a.doc" by a loose prefix match would delete them too.
        place(path(QStringLiteral("ftp")), QStringLiteral("ab.doc"));
        QFile other(TemplateFolder + QStringLiteral("a-template.doc"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        QString first, second, beside;
        QCOMPARE(fetch(QStringLiteral("a.doc"), &first), doc_store::Copied);
        QCOMPARE(fetch(QStringLiteral("ab.doc"), &beside), doc_store::Copied);
        QCOMPARE(fetch(QStringLiteral("a.doc"), &second), doc_store::Copied);
        // The second copy needs a name of its own, and the first must be gone by the time the
        // second fetch returns.
        QVERIFY(first != second);
        QVERIFY(!QFileInfo::exists(first));
        verifyCopy(second);
        verifyCopy(beside);
        // The extension of the document survives in the copy's name.
        QVERIFY(QFileInfo(second).fileName().endsWith(QStringLiteral(".doc")));
        QStringList expected{QFileInfo(second).fileName(), QFileInfo(beside).fileName(), QStringLiteral("a-template.doc")};
        // The copies' names differ from fetch to fetch, so their listing order cannot be foretold;
        // both lists are sorted before they are compared.
        expected.sort();
        QStringList files = workFiles();
        files.sort();
        QCOMPARE(files, expected);
        RemoveAllWorkingCopies();
        QCOMPARE(workFiles(), QStringList{QStringLiteral("a-template.doc")});
    }

    void unreachableStoreFails_data()
    {
        QTest::addColumn<bool>("ftp");
        QTest::addColumn<QStringList>("warnings");
        // A refused login gives two warnings that differ in their last character, first an ASCII
        // and then a full-width exclamation mark. They are compared by position, so their order
        // counts.
        QTest::newRow("FTP login refused") << true
                                           << QStringList{QStringLiteral("连接FTP服务器失败!"), QStringLiteral("连接FTP服务器失败！")};
        QTest::newRow("share not mounted") << false << QStringList{QStringLiteral("连接服务器失败！")};
    }
    void unreachableStoreFails()
    {
        QFETCH(bool, ftp);
        QFETCH(QStringList, warnings);
        // The server knows the reader by another password and refuses this one. In the share case
        // the argument has no effect, as configure() uses it for the FTP row alone.
        configure(ftp, !ftp, QStringLiteral("wrong-password"));
        if (ftp) {
            // The document is in place in both cases, so the failure must come from the connection
            // and cannot be mistaken for a missing file.
            place(path(QStringLiteral("ftp")), QStringLiteral("a.doc"));
        } else {
            place(path(QStringLiteral("share")), QStringLiteral("a.doc"));
            // Without this file nothing maps the network name to the local folder, which stands
            // for a share that is not mounted.
            QFile::remove(path(QStringLiteral("home")) + QStringLiteral("Login.INI"));
        }
        MessageRecorder messages;
        QCOMPARE(fetch(QStringLiteral("a.doc")), doc_store::Failed);
        QCOMPARE(messages.count(), warnings.size());
        for (int i = 0; i < warnings.size(); ++i)
            QVERIFY2(messages.messages().at(i).text.startsWith(warnings.at(i)), qPrintable(messages.messages().at(i).text));
        QCOMPARE(workFiles(), QStringList());
    }

    // A name from the database never leads outside the store's folders or the working folder.
    void unsafeNamesAreRefused_data()
    {
        QTest::addColumn<bool>("ftp");
        QTest::addColumn<QString>("name");
        QTest::newRow("FTP parent folder") << true << "../a.doc";
        QTest::newRow("share parent folder") << false << "../a.doc";
        QTest::newRow("share sub-folder") << false << "x/a.doc";
        QTest::newRow("share backslash") << false << "..\\a.doc";
        QTest::newRow("share dot-dot") << false << "..";
    }
    void unsafeNamesAreRefused()
    {
        QFETCH(bool, ftp);
        QFETCH(QString, name);
        configure(ftp, !ftp);
        const QString root = path(ftp ? QStringLiteral("ftp") : QStringLiteral("share"));
        // What a path built from the name would reach: the fetch would succeed without the check.
        place(root, QStringLiteral("a.doc"));
        // place() creates the date folder but no folder inside it, so "x" must exist before
        // "x/a.doc" can be opened for writing.
        QVERIFY(QDir().mkpath(root + kInstance + u'/' + m_date + QStringLiteral("/x")));
        place(root, QStringLiteral("x/a.doc"));
        // One level above the date folder, where "../a.doc" leads: qvdocs/<date>/../a.doc is
        // qvdocs/a.doc.
        QFile outside(root + kInstance + QStringLiteral("/a.doc"));
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.write(kContent);
        // Closing flushes the content to disk, so a fetch that did follow the name would find a
        // full document.
        outside.close();
        MessageRecorder messages;
        QCOMPARE(fetch(name), doc_store::Failed);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(workFiles(), QStringList());
        // Looks at the parent of the working folder, where a local copy written under the name
        // "../a.doc" would land.
        QCOMPARE(QDir(path(QStringLiteral("work")) + QStringLiteral("..")).entryList(QDir::Files), QStringList());
    }

    // An admission date that cannot name a folder never becomes part of a path, and says the
    // document is not on the server: the caller quietly takes the database copy.
    void badAdmissionDateTakesTheDatabaseCopy_data()
    {
        QTest::addColumn<bool>("ftp");
        QTest::addColumn<QString>("admissionDate");  // empty: no admission row at all
        QTest::newRow("FTP parent folders") << true << "../../x";
        // Four digits instead of eight: harmless as a path, but not a date folder of the store.
        QTest::newRow("share not eight digits") << false << "2026";
        QTest::newRow("FTP no admission") << true << "";
        QTest::newRow("share no admission") << false << "";
    }
    void badAdmissionDateTakesTheDatabaseCopy()
    {
        QFETCH(bool, ftp);
        QFETCH(QString, admissionDate);
        configure(ftp, !ftp);
        const QString root = path(ftp ? QStringLiteral("ftp") : QStringLiteral("share"));
        // Stored under the real date, which m_date keeps even after the database row is changed
        // below.
        place(root, QStringLiteral("a.doc"));
        // Reached if an empty date were joined into the path: qvdocs//a.doc is the same file as
        // qvdocs/a.doc. Its absence from the result shows that the missing admission was noticed.
        QFile outside(root + kInstance + QStringLiteral("/a.doc"));
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.write(kContent);
        outside.close();
        qint64 admission = m_admission;
        // One more than the highest ZYID00 belongs to no admission, so the date lookup finds no
        // row.
        if (admissionDate.isEmpty())
            admission = m_fx.dm().queryValue(QStringLiteral("select max(ZYID00) + 1 from ZY_BRXXB0")).toLongLong();
        else
            QVERIFY(m_fx.changeRows(QStringLiteral("ZY_BRXXB0"), QStringLiteral("RYRQ00"), admissionDate,
                                    QStringLiteral("ZYID00 = %1").arg(m_admission)));
        MessageRecorder messages;
        QString copy;
        // fetch() is fixed to m_admission, so the transfers are called here with the chosen
        // admission.
        const QString result = ftp ? TransferDocByFtp(m_fx.dm(), QStringLiteral("a.doc"), admission, &copy)
                                   : TransferDocByShare(m_fx.dm(), QStringLiteral("a.doc"), admission, &copy);
        QCOMPARE(result, doc_store::NotOnServer);
        // Silence is part of the rule: unlike an unsafe document name, which warns once, a bad
        // date must not disturb the user.
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QVERIFY(copy.isEmpty());
        QCOMPARE(workFiles(), QStringList());
    }

    void prepareCreatesTheFolders_data()
    {
        QTest::addColumn<bool>("ftp");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("created");  // under the store's root
        QTest::addColumn<QString>("warning");
        QTest::newRow("FTP") << true << true << "qvdocs" << "";
        // On the share the preparation also makes the folder of the day, while for FTP just the
        // instance folder is expected.
        QTest::newRow("share") << false << true << "qvdocs/<today>" << "";
        QTest::newRow("FTP refused") << true << false << "" << "连接FTP服务器失败!";
        QTest::newRow("share not mounted") << false << false << "" << "连接网络服务器失败，或者服务器未正确配置共享！";
    }
    void prepareCreatesTheFolders()
    {
        QFETCH(bool, ftp);
        QFETCH(bool, reachable);
        QFETCH(QString, created);
        QFETCH(QString, warning);
        // configure() lets a test choose the read password but not the write password. This row
        // needs both to be wrong, so that the login is refused whichever account is used.
        if (ftp && !reachable) {
            QVERIFY(m_fx.admin(inSchema(QStringLiteral("insert into qvs.ZS_FTPXX0 (FTPDKH, FTPDZ0, ZDYHM0, ZDMM00, DXYHM0, DXMM00)"
                                                       " values (%1, '127.0.0.1', 'reader', 'x', 'writer', 'wrong')")
                                            .arg(m_port))));
            m_fx.addUndo(inSchema(QStringLiteral("delete from qvs.ZS_FTPXX0")));
            LoadDocStoreConfig(m_fx.dm());
        } else {
            configure(ftp, !ftp);
        }
        if (!ftp && !reachable)
            QFile::remove(path(QStringLiteral("home")) + QStringLiteral("Login.INI"));
        const QString root = path(ftp ? QStringLiteral("ftp") : QStringLiteral("share"));
        MessageRecorder messages;
        PrepareDocFolders(m_fx.dm());
        // Compares the whole list of texts, so an additional warning or a longer text fails,
        // unlike the checks by beginning in the fetch tests.
        QCOMPARE(messages.texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
        created.replace(QStringLiteral("<today>"), m_fx.today().toString(QStringLiteral("yyyyMMdd")));
        if (!created.isEmpty()) {
            QVERIFY2(QFileInfo(root + created).isDir(), qPrintable(root + created));
            // A second preparation finds the folders there and says nothing.
            PrepareDocFolders(m_fx.dm());
            QCOMPARE(messages.count(), 0);
        } else {
            // cleanup() leaves the store root empty, so any folder found here would have been made
            // by the failed preparation.
            QCOMPARE(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
        }
    }

    // Whatever goes wrong, no password is shown, logged or written.
    void passwordsAppearNowhere()
    {
        g_log.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepLog);
        MessageRecorder messages;
        // FTP wins when both stores are configured, so the preparation and the first fetch go to
        // the FTP server, and that fetch has a wrong read password.
        configure(true, true, QStringLiteral("Wrong-Secret-17"));
        PrepareDocFolders(m_fx.dm());
        place(path(QStringLiteral("ftp")), QStringLiteral("broken.doc"));
        fetch(QStringLiteral("broken.doc"));
        // Corrects the password in the row and loads it again, so that the next two fetches get
        // past the login: one breaks off in the transfer, the other succeeds.
        QVERIFY(m_fx.admin(inSchema(QStringLiteral("update qvs.ZS_FTPXX0 set ZDMM00 = '%1'").arg(kReadPassword))));
        LoadDocStoreConfig(m_fx.dm());
        fetch(QStringLiteral("broken.doc"));
        place(path(QStringLiteral("ftp")), QStringLiteral("a.doc"));
        fetch(QStringLiteral("a.doc"));
        qInstallMessageHandler(previous);

        // Makes sure that there is something to search: the refused login gives two warnings and
        // the broken transfer one, so at least 2 + 1 = 3.
        QVERIFY(messages.count() >= 3);
        QStringList seen = g_log;
        for (const RecordedMessage &m : messages.messages())
            seen << m.caption << m.text << m.details;
        const DocStoreState &s = DocStore();
        // The readable settings are searched as well, since a password must not slip into a path,
        // host or user name.
        seen << s.sharePath << s.ftpHost << s.readUser << s.writeUser << s.serverDate;
        // The working folder still holds the copy from the last fetch, and "home" holds Login.INI.
        for (const QString &folder : {path(QStringLiteral("work")), path(QStringLiteral("home"))}) {
            for (const QString &f : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
                QFile file(folder + f);
                QVERIFY(file.open(QIODevice::ReadOnly));
                seen << QString::fromUtf8(file.readAll());
            }
        }
        // The wrong password is on the list too: one that was refused may be shown as little as a
        // valid one.
        for (const QString &secret : {kReadPassword, kWritePassword, QStringLiteral("Wrong-Secret-17")})
            for (const QString &text : seen)
                QVERIFY2(!text.contains(secret), qPrintable(text));
    }
};

QV_TEST(DocStoreTest);

#include "tst_doc_store.moc"
