// The update check of start-up on a program folder and a share folder of the test's own: which
// file ages make an update, the boxes of a share that cannot be used, and the administrator's
// signed manifest, without which nothing from the share is trusted. The updater is a stand-in
// that records its arguments.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <atomic>
#include <memory>
#include <thread>

#include <unistd.h>

#include "platform/ini_file.h"
#include "platform/system_library.h"
#include "session/sign_on_state.h"
#include "signon/auto_update.h"
#include "support/fixture_files.h"
#include "support/message_recorder.h"
#include "support/test_registry.h"

namespace {

// An Ed25519 key pair made for the test, as the administrator's.
class SigningKey {
public:
    // The key pair belongs to this object until the destructor frees it. Copying is deleted
    // because two objects holding the same pointer would free it twice.
    SigningKey() : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}
    ~SigningKey() { EVP_PKEY_free(m_key); }
    SigningKey(const SigningKey &) = delete;
    SigningKey &operator=(const SigningKey &) = delete;

    // Writes the public half as PEM text into a memory BIO. BIO_get_mem_data only points into the
    // BIO's own buffer, so the bytes are copied into the QByteArray before BIO_free releases them.
    QByteArray publicPem() const
    {
        BIO *bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, m_key);
        char *data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        QByteArray pem(data, int(size));
        BIO_free(bio);
        return pem;
    }
    // Signs in one call, since Ed25519 has no update-and-finish form, and passes no digest because
    // the algorithm hashes the message itself. An Ed25519 signature is 64 bytes, which sizes the
    // buffer; `length` goes in as its capacity and comes back as the number of bytes written.
    QByteArray sign(const QByteArray &message) const
    {
        EVP_MD_CTX *ctx = EVP_MD_CTX_new();
        QByteArray signature(64, '\0');
        size_t length = size_t(signature.size());
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_key);
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(signature.data()), &length,
                       reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()));
        EVP_MD_CTX_free(ctx);
        signature.resize(qsizetype(length));
        return signature;
    }

private:
    EVP_PKEY *m_key;
};

// A file list naming the program's section "QuorvaneFiles" with `own` and `PublicFile` with `shared`.
QByteArray fileList(const QStringList &own, const QStringList &shared = {}, const QString &code = QStringLiteral("B"))
{
    // The first section maps a system code to the name of the section holding its files, and
    // entries are numbered from 1. With `own` = {quorvane, lib/report.so} and code B the text has
    // "B=QuorvaneFiles", then "1=quorvane" and "2=lib/report.so". [PublicFile] comes last, so a
    // line appended to the result lands in that section.
    QByteArray text = "[ExeIDList]\n" + code.toUtf8() + "=QuorvaneFiles\n[QuorvaneFiles]\n";
    for (int i = 0; i < own.size(); ++i)
        text += QByteArray::number(i + 1) + '=' + own.at(i).toUtf8() + '\n';
    text += "[PublicFile]\n";
    for (int i = 0; i < shared.size(); ++i)
        text += QByteArray::number(i + 1) + '=' + shared.at(i).toUtf8() + '\n';
    return text;
}

}  // namespace

// Each test gets fresh home and share folders from init(), fills them through the helpers below,
// signs the share as the last step of its set-up and then calls CheckForUpdate. The outcome is
// read from its return value, the termination flag, the recorded boxes and the record file that
// the updater leaves in the home folder.
class TestAutoUpdate : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;
    QString m_home, m_share;  // each ends with "/"
    // Made once for the whole run. init() writes its public half into every new home folder, so a
    // share signed with this key verifies there.
    std::unique_ptr<SigningKey> m_key;
    // An even second a day ago: ages are this plus a few seconds.
    QDateTime m_base;

    // The existence of this file is the tests' evidence that the updater process was started.
    QString updaterRecord() const { return m_home + QStringLiteral("updater-args.txt"); }

    // Creates parent folders as needed, so names such as "lib/report.so" work directly. The time
    // is set last, while the file is still open, because writing content afterwards would replace
    // it with the current time.
    static void writeAt(const QString &path, const QByteArray &content, const QDateTime &age)
    {
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        QVERIFY(f.flush());  // a write at close would stamp the file again
        QVERIFY(f.setFileTime(age, QFileDevice::FileModificationTime));
    }
    // `seconds` is the offset from m_base, so equal offsets here and in localFile() give equal
    // ages. The default contents differ between the two sides, which shows that the decision to
    // update rests on age and not on content.
    void shareFile(const QString &path, int seconds, const QByteArray &content = "share")
    {
        writeAt(m_share + path, content, m_base.addSecs(seconds));
    }
    void localFile(const QString &path, int seconds, const QByteArray &content = "local")
    {
        writeAt(m_home + path, content, m_base.addSecs(seconds));
    }
    // A null `server` stands for the test's own share folder; passing a path points the settings
    // elsewhere without touching m_share. The settings name "main" as the default server, and the
    // [ServerList] entry of that name carries the folder.
    void writeSettings(const QString &mode = QStringLiteral("1"), const QString &server = {})
    {
        writeAt(m_home + update_files::Settings,
                "[Option]\nAutoUpdateMode=" + mode.toUtf8() + "\nDefaultServer=main\n[ServerList]\nmain="
                    + (server.isNull() ? m_share : server).toUtf8() + "@admin/" + QByteArray("++++x") + '\n',
                m_base);
    }
    // The owner's execute permission is set explicitly, so starting the updater does not depend on
    // the mode of the fixture file.
    void installUpdater()
    {
        QVERIFY(QFile::copy(qvtest::fixtureFile(update_files::Updater), m_home + update_files::Updater));
        QFile(m_home + update_files::Updater).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The manifest of every file on the share as sha256sum writes it, signed with `key`.
    void signShare(const SigningKey &key, const QByteArray &extraLines = {})
    {
        // Each line is the 64 hexadecimal digits of the hash, two spaces and the path relative to
        // the share. The hashes are taken from the content at this moment, so a file written
        // afterwards no longer matches its line.
        QByteArray manifest;
        QDirIterator it(m_share, QDir::Files, QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext())
            files << QDir(m_share).relativeFilePath(it.next());
        files.sort();
        for (const QString &file : std::as_const(files)) {
            // The manifest cannot contain its own hash, and the signature is made from the
            // manifest. Skipping both also lets a test sign the same share a second time.
            if (file == update_files::Manifest || file == update_files::Signature)
                continue;
            QFile f(m_share + file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            manifest += QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex() + "  " + file.toUtf8() + '\n';
        }
        // The extra lines are added before signing, so the signature covers them and a refusal
        // must come from what they say.
        manifest += extraLines;
        writeAt(m_share + update_files::Manifest, manifest, m_base);
        writeAt(m_share + update_files::Signature, key.sign(manifest), m_base);
    }
    // A share whose program file changed, signed, with the stand-in updater installed.
    void signedUpdate(const QStringList &own = {QStringLiteral("quorvane"), QStringLiteral("lib/report.so")})
    {
        // Only the program is newer on the share, by 10 seconds; the library and the skin have
        // equal ages on both sides. Signing comes last because the manifest has to cover
        // everything placed on the share. No file list is written locally, so the check has to
        // fetch it.
        writeSettings();
        installUpdater();
        shareFile(update_files::FileList, 0, fileList(own, {QStringLiteral("skins/blue.skn")}));
        shareFile(QStringLiteral("quorvane"), 10, "new program");
        localFile(QStringLiteral("quorvane"), 0, "old program");
        shareFile(QStringLiteral("lib/report.so"), 0);
        localFile(QStringLiteral("lib/report.so"), 0);
        shareFile(QStringLiteral("skins/blue.skn"), 0);
        localFile(QStringLiteral("skins/blue.skn"), 0);
        signShare(*m_key);
    }
    // The text of the box expected when a file fails verification. `file` must be spelled as the
    // check reports it: relative for entries of the lists, a full path for the manifest, signature
    // and public key.
    QString verificationText(const QString &file) const
    {
        return QStringLiteral("升级文件校验失败：") + file + QStringLiteral("，本次不进行更新！");
    }

private Q_SLOTS:
    void initTestCase() { m_key = std::make_unique<SigningKey>(); }

    // Runs before every data row, so no row sees files or a termination flag left by another. The
    // folder variables get their closing "/" here because the helpers join paths by plain
    // concatenation.
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
        m_home = m_root->filePath(QStringLiteral("home")) + u'/';
        m_share = m_root->filePath(QStringLiteral("share")) + u'/';
        QVERIFY(QDir().mkpath(m_home));
        QVERIFY(QDir().mkpath(m_share));
        qputenv("QUORVANE_HOME", m_home.toUtf8());
        const qint64 now = QDateTime::currentSecsSinceEpoch() - 86400;
        // Rounds down to an even second, for example 1700000001 to 1700000000. Offsets 0 and 1
        // then fall into the same two-second step whatever the moment the test starts, which keeps
        // the "one second" row stable.
        m_base = QDateTime::fromSecsSinceEpoch(now - now % 2);
        writeAt(m_home + update_files::PublicKey, m_key->publicPem(), m_base);
        // The termination flag outlives a single check, and a successful update sets it, so it is
        // cleared both before and after each test.
        ResetTermination();
    }
    void cleanup()
    {
        qunsetenv("QUORVANE_HOME");
        ResetTermination();
        m_root.reset();
    }

    void fileAgesAndShares_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("updated");
        // The words "list" and "updater" are keys, not texts: those boxes contain the home or
        // share path, and Qt Test builds the data table before init() has made the folders of a
        // row.
        QTest::addColumn<QString>("message");  // the one box's text; empty: none
        QTest::newRow("a file changed on the share") << "changed" << true << QString();
        QTest::newRow("ages one second apart are the same") << "one second" << false << QString();
        QTest::newRow("listed file not on the share: ignored") << "missing on share" << false << QString();
        QTest::newRow("on the share, not here: update") << "missing here" << true << QString();
        QTest::newRow("only a public file changed") << "public" << true << QString();
        QTest::newRow("list of the same age is not copied, its sections still checked")
            << "same list" << true << QString();
        QTest::newRow("no section for this system") << "no section" << false << QString();
        QTest::newRow("check switched off") << "off" << false << QString();
        QTest::newRow("mode not an integer") << "not integer" << false << QString();
        QTest::newRow("no AutoUpdate.ini") << "no settings" << false << QString();
        QTest::newRow("share folder missing") << "no share" << false
                                              << "/nowhere/share无法连接;无效的连接字符串；或者用户名/口令不正确！！！!!!";
        QTest::newRow("no file list on the share") << "no list" << false << "list";
        QTest::newRow("updater missing") << "no updater" << false << "updater";
    }
    void fileAgesAndShares()
    {
        QFETCH(QString, kind);
        QFETCH(bool, updated);
        QFETCH(QString, message);
        // Mode "0" switches the check off and "yes" is not a number; both must end quietly without
        // an update, like a missing settings file.
        writeSettings(kind == u"off" ? QStringLiteral("0") : kind == u"not integer" ? QStringLiteral("yes") : QStringLiteral("1"),
                      kind == u"no share" ? QStringLiteral("/nowhere/share") : QString());
        if (kind == u"no settings")
            QFile::remove(m_home + update_files::Settings);
        if (kind != u"no updater")
            installUpdater();

        QStringList own{QStringLiteral("quorvane")};
        if (kind == u"missing on share")
            own << QStringLiteral("gone.so");
        if (kind == u"missing here")
            own << QStringLiteral("new.so");
        // The check below asks for code B, so a list that maps only C has no section for it.
        const QByteArray list = fileList(own, {QStringLiteral("skins/blue.skn")},
                                         kind == u"no section" ? QStringLiteral("C") : QStringLiteral("B"));
        if (kind != u"no list")
            shareFile(update_files::FileList, 0, list);
        // The rows without a list or an updater also get a newer program. An update would
        // otherwise be due, so the missing file is what stops it.
        const bool programChanged = kind == u"changed" || kind == u"no list" || kind == u"no updater";
        // The local copy stays at offset 0: 10 seconds on the share make an update, 1 second does
        // not.
        shareFile(QStringLiteral("quorvane"), programChanged ? 10 : kind == u"one second" ? 1 : 0);
        localFile(QStringLiteral("quorvane"), 0);
        if (kind == u"missing on share")
            localFile(QStringLiteral("gone.so"), 0);
        if (kind == u"missing here")
            shareFile(QStringLiteral("new.so"), 0);
        // The skin is listed under [PublicFile]. In the "public" row it is 6 seconds newer while
        // the program is unchanged, so that section alone has to trigger the update.
        shareFile(QStringLiteral("skins/blue.skn"), kind == u"public" ? 6 : 0);
        localFile(QStringLiteral("skins/blue.skn"), 0);
        // extra.dat is on the share but missing here, and only the local list names it. The
        // expected update can therefore come about only if the check reads the local list and
        // leaves it in place.
        if (kind == u"same list") {
            // The local list has the share's age and names a file the share's list does not.
            shareFile(QStringLiteral("extra.dat"), 4);
            localFile(update_files::FileList, 0, fileList({QStringLiteral("quorvane"), QStringLiteral("extra.dat")}));
        }
        // Signed in every row, after the last file is in place, so that no row fails over the
        // signature instead of its own condition.
        signShare(*m_key);

        MessageRecorder messages;
        QCOMPARE(CheckForUpdate(QStringLiteral("B"), 1), updated);
        // The request to end the program has to go together with a started update; in the other
        // rows the program carries on.
        QCOMPARE(ApplicationTerminated(), updated);
        if (message.isEmpty()) {
            QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        } else {
            QCOMPARE(messages.count(), 1);
            const RecordedMessage box = messages.last();
            if (message == u"list") {
                QCOMPARE(box.caption, QStringLiteral("错误提示"));
                QCOMPARE(box.text, QStringLiteral("服务器连接失败，无法完成%1UpdateFileList.ini的更新！！\n无法从服务器:%1;取得升级信息!!!").arg(m_share));
            } else if (message == u"updater") {
                QCOMPARE(box.caption, QStringLiteral("错误更新"));
                QCOMPARE(box.text, QStringLiteral("更新文件：%1WyndalAutoUpdate不存在！！！").arg(m_home));
            } else {
                QCOMPARE(box.caption, QStringLiteral("错误提示"));
                QCOMPARE(box.text, message);
            }
        }
        // The updater is a separate process and writes its record some time after CheckForUpdate
        // returns, so a positive result is polled for.
        if (updated)
            QTRY_VERIFY(QFile::exists(updaterRecord()));
        else
            QVERIFY(!QFile::exists(updaterRecord()));
        if (kind == u"same list")  // not copied over the local one
            QVERIFY(IniFile(m_home + update_files::FileList).readSectionValues(QStringLiteral("QuorvaneFiles")).contains(QStringLiteral("extra.dat")));
    }

    void signedShareStartsTheUpdater()
    {
        signedUpdate();
        MessageRecorder messages;
        QVERIFY(CheckForUpdate(QStringLiteral("B"), 1));
        QVERIFY(messages.isEmpty());
        QVERIFY(ApplicationTerminated());
        QTRY_VERIFY(QFile::exists(updaterRecord()));
        QFile record(updaterRecord());
        QVERIFY(record.open(QIODevice::ReadOnly));
        // The record has one argument per line; the first is the system code handed to
        // CheckForUpdate.
        QCOMPARE(record.readAll(), QByteArray("B\na\n"));
        // The check leaves the running program's base name in the settings, under ExeName of
        // [Option].
        QCOMPARE(IniFile(m_home + update_files::Settings).readString(QStringLiteral("Option"), QStringLiteral("ExeName")),
                 QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
        // The list was copied with the share's time, so the next start does not copy it again.
        QVERIFY(SameFileAge(FileAge(m_home + update_files::FileList), FileAge(m_share + update_files::FileList)));
        // SameFileAge accepts a small difference, as the "one second apart" row above shows. This
        // comparison pins the copied time to the exact second.
        QCOMPARE(FileAge(m_home + update_files::FileList)->toSecsSinceEpoch(), m_base.toSecsSinceEpoch());
    }

    void unsignedFilesStopTheUpdate_data()
    {
        QTest::addColumn<QString>("kind");
        // The prefixes "share:" and "home:" are resolved in the test body, because the folders do
        // not exist yet when the table is built.
        QTest::addColumn<QString>("file");  // named in the box; a relative name lies on the share
        QTest::newRow("program changed after signing") << "changed" << "quorvane";
        QTest::newRow("file list changed after signing") << "list changed" << "UpdateFileList.ini";
        QTest::newRow("signed with another key") << "wrong key" << "share:UpdateManifest.sig";
        QTest::newRow("no signature") << "no signature" << "share:UpdateManifest.sig";
        QTest::newRow("no manifest") << "no manifest" << "share:UpdateManifest.sha256";
        QTest::newRow("no public key") << "no key" << "home:AutoUpdate.pub";
        QTest::newRow("file without a line") << "unlisted" << "lib/report.so";
        QTest::newRow("list climbs out with ..") << "dot-dot" << "../outside.so";
        QTest::newRow("absolute path in the list") << "absolute" << "/etc/passwd";
        QTest::newRow("manifest line climbs out") << "manifest dot-dot" << "../outside.so";
        // A workstation without libcrypto cannot check the signature: nothing is installed.
        QTest::newRow("no libcrypto") << "no crypto" << "share:UpdateManifest.sig";
    }
    void unsignedFilesStopTheUpdate()
    {
        QFETCH(QString, kind);
        QFETCH(QString, file);
        QStringList own{QStringLiteral("quorvane"), QStringLiteral("lib/report.so")};
        // Both path entries are in the list before it is signed, so the signature is valid and the
        // name itself must be refused. A listed file that is absent from the share is otherwise
        // ignored, yet these names have to stop the update.
        if (kind == u"dot-dot")
            own << QStringLiteral("../outside.so");
        if (kind == u"absolute")
            own << QStringLiteral("/etc/passwd");
        signedUpdate(own);
        // Written with the same age as before, so only the content, and with it the hash, differs
        // from the signed manifest.
        if (kind == u"changed")
            shareFile(QStringLiteral("quorvane"), 10, "tampered program");
        if (kind == u"list changed")
            shareFile(update_files::FileList, 0, fileList({QStringLiteral("quorvane")}) + "3=evil.so\n");
        // The new manifest describes the share correctly; just the signature fails against the
        // public key in the home folder.
        if (kind == u"wrong key") {
            const SigningKey other;
            signShare(other);
        }
        if (kind == u"no signature")
            QFile::remove(m_share + update_files::Signature);
        if (kind == u"no manifest")
            QFile::remove(m_share + update_files::Manifest);
        if (kind == u"no key")
            QFile::remove(m_home + update_files::PublicKey);
        if (kind == u"unlisted") {  // signed without it, put on the share afterwards
            // The library has the same age on both sides and would not cause an update by itself.
            // It is still named in the box, so listed files are verified even when they are
            // unchanged.
            QFile::remove(m_share + QStringLiteral("lib/report.so"));
            signShare(*m_key);
            shareFile(QStringLiteral("lib/report.so"), 0);
        }
        // 64 hexadecimal digits make the line well formed, which leaves the path as the reason for
        // refusing it.
        if (kind == u"manifest dot-dot")
            signShare(*m_key, QByteArray(64, 'a') + "  ../outside.so\n");
        // 6 and 5 are the lengths of the two prefixes. What remains is appended to the folder,
        // giving the full path the box is expected to show.
        if (file.startsWith(u"share:"))
            file = m_share + file.mid(6);
        if (file.startsWith(u"home:"))
            file = m_home + file.mid(5);
        if (kind == u"no crypto")
            SystemLibrary::redirect(QStringLiteral("crypto"), QStringLiteral("quorvane-no-such-crypto"));
        // Stands outside the condition so that it lives until the test function ends. It also runs
        // when a failed check returns early, so later tests find the library again.
        const auto restore = qScopeGuard([] { SystemLibrary::redirect(QStringLiteral("crypto"), {}); });

        MessageRecorder messages;
        QVERIFY(!CheckForUpdate(QStringLiteral("B"), 1));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().caption, QStringLiteral("错误提示"));
        QCOMPARE(messages.last().text, verificationText(file));
        QVERIFY(!ApplicationTerminated());
        QVERIFY(!QFile::exists(updaterRecord()));
    }

    // Someone replaces the share's file list again and again while the check runs, so that
    // what was copied may not be what was checked: the program folder never holds any list but
    // the signed one.
    void listReplacedAfterItsCheckNeverReachesTheProgramFolder()
    {
        // The program has equal ages on both sides and no updater is installed, so no update is
        // ever due and the loop can repeat the check. `bad` adds evil.so to the [PublicFile]
        // section, and its file is 20 seconds newer than the signed one.
        writeSettings();
        const QByteArray good = fileList({QStringLiteral("quorvane")});
        const QByteArray bad = good + "2=evil.so\n";
        shareFile(update_files::FileList, 0, good);
        shareFile(QStringLiteral("quorvane"), 0);
        localFile(QStringLiteral("quorvane"), 0);
        signShare(*m_key);
        // Both sources lie beside the share, not in it, and on the same file system, which hard
        // links and rename() need.
        writeAt(m_root->filePath(QStringLiteral("good")), good, m_base);
        writeAt(m_root->filePath(QStringLiteral("bad")), bad, m_base.addSecs(20));

        // Each replacement is whole (a rename), as a copy tool writing to the share makes it.
        std::atomic<bool> stop{false};
        const QByteArray target = QFile::encodeName(m_share + update_files::FileList);
        const QByteArray staged = QFile::encodeName(m_root->filePath(QStringLiteral("staged")));
        const QByteArray sources[2] = {QFile::encodeName(m_root->filePath(QStringLiteral("good"))),
                                       QFile::encodeName(m_root->filePath(QStringLiteral("bad")))};
        // Each pass links one of the two sources to the staging name and renames it over the list,
        // so a reader finds either the whole good file or the whole bad one. The unlink comes
        // first because link() fails if the staging name still exists.
        std::thread replacer([&] {
            for (unsigned i = 0; !stop; ++i) {
                ::unlink(staged.constData());
                if (::link(sources[i % 2].constData(), staged.constData()) == 0)
                    ::rename(staged.constData(), target.constData());
            }
        });
        MessageRecorder messages;
        int copies = 0;
        QByteArray reached;
        for (int round = 0; round < 400 && reached.isEmpty(); ++round) {
            // Without a local list the check has to copy it again, so every round gives the
            // replacement a new chance to fall between check and copy.
            QFile::remove(m_home + update_files::FileList);
            CheckForUpdate(QStringLiteral("B"), 1);
            QFile local(m_home + update_files::FileList);
            if (local.open(QIODevice::ReadOnly)) {
                ++copies;
                const QByteArray bytes = local.readAll();
                if (bytes != good)
                    reached = bytes;
            }
        }
        // The thread is stopped and joined before the first comparison. A failed QCOMPARE returns
        // at once, and destroying a thread that is still joinable ends the whole process.
        stop = true;
        replacer.join();
        QCOMPARE(reached, QByteArray());
        // Guards against an empty pass: if no round had copied a list, the comparison above would
        // hold without having tested anything.
        QVERIFY(copies > 0);
        QVERIFY(!ApplicationTerminated());
        // How often a round meets the bad list depends on timing, so the number of boxes is left
        // open and just their text is fixed.
        for (const QString &text : messages.texts())
            QCOMPARE(text, verificationText(update_files::FileList));
    }
};

QV_TEST(TestAutoUpdate);
#include "tst_auto_update.moc"
