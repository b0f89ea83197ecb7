// Profile files read and written as the Windows programs that share them expect: names without
// regard to case, the first occurrence winning, values taken as they stand, either encoding,
// and a write that changes one line and nothing else.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/ansi_text.h"
#include "platform/ini_file.h"
#include "support/test_registry.h"

namespace {

// Puts profile files on disk as raw bytes, reads or changes them through IniFile, and compares the
// values returned and the bytes left behind. The byte comparison is what shows that a write kept
// the other lines, the line ends and the encoding. All tests share one temporary directory, which
// is emptied after each test row, so a test must create the file it needs. The constant here is
// the default handed to readString: a row that expects it proves that nothing was found, which an
// empty result could not.
const QString kNone = QStringLiteral("<default>");

// Opened without text translation, so CRLF pairs and undecodable bytes reach the disk exactly as
// given. A short write counts as failure, and the file is closed on return, before a reader opens
// it.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened gives the same empty array as an empty one. The tests compare the
// result with non-empty content, so a missing file still fails them.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestIniFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString file(const QString &name = QStringLiteral("Login.INI")) const { return m_dir.filePath(name); }

private Q_SLOTS:
    // Qt Test runs this after each data row as well as after each plain test. Without it
    // missingFileGivesDefaults would find a leftover file, and the file name test could see two
    // spellings side by side.
    void cleanup()
    {
        QDir dir(m_dir.path());
        for (const QString &name : dir.entryList(QDir::Files))
            dir.remove(name);
    }

    void readsAsWindowsDoes_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("names ignore case") << QByteArray("[main]\nservername=HISQ\n") << "MAIN" << "SERVERNAME" << "HISQ";
        QTest::newRow("first key wins") << QByteArray("[M]\nK=1\nk=2\n") << "M" << "K" << "1";
        QTest::newRow("first section wins") << QByteArray("[M]\nK=1\n[m]\nK=2\n") << "M" << "K" << "1";
        // Duplicate sections are not merged: the search ends with the first [M], so J in the
        // second one counts as missing.
        QTest::newRow("a later duplicate section is not read") << QByteArray("[M]\nK=1\n[M]\nJ=2\n") << "M" << "J" << kNone;
        // Blanks and tabs go from around the section name, the key and the value, while the blank
        // inside "a b" stays.
        QTest::newRow("blanks trimmed") << QByteArray("  [ M ]  \r\n\t K \t=  a b \t\r\n") << "M" << "K" << "a b";
        QTest::newRow("list stays one text") << QByteArray("[M]\nK=1,2,3\n") << "M" << "K" << "1,2,3";
        // The file holds a backslash followed by the letter n, not a line break. QSettings would
        // treat the backslash as an escape and split the commas of the row above into a list; here
        // both stay plain text.
        QTest::newRow("backslashes stay") << QByteArray("[M]\nK=..\\MZCFFY\\n\n") << "M" << "K" << "..\\MZCFFY\\n";
        QTest::newRow("quotes stay") << QByteArray("[M]\nK=\"a;b\"\n") << "M" << "K" << "\"a;b\"";
        QTest::newRow("only the first = divides") << QByteArray("[M]\nK=a=b\n") << "M" << "K" << "a=b";
        QTest::newRow("present but empty is not the default") << QByteArray("[M]\nK=\n") << "M" << "K" << "";
        // A semicolon marks a comment even after leading blanks, so K=1 and K=2 are passed over
        // and the first real K is 3.
        QTest::newRow("comment line") << QByteArray("[M]\n;K=1\n  ; K=2\nK=3\n") << "M" << "K" << "3";
        QTest::newRow("commented key only") << QByteArray("[M]\n;K=1\n") << "M" << "K" << kNone;
        QTest::newRow("key of another section") << QByteArray("[A]\nK=1\n[B]\nJ=2\n") << "B" << "K" << kNone;
        QTest::newRow("key before any section") << QByteArray("K=1\n[M]\n") << "M" << "K" << kNone;
        QTest::newRow("missing section") << QByteArray("[M]\nK=1\n") << "X" << "K" << kNone;
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF[M]\nK=门诊\n") << "M" << "K" << "门诊";
        QTest::newRow("GB18030") << toAnsiBytes(QStringLiteral("[其他]\r\n名称=门诊处方\r\n")) << "其他" << "名称" << "门诊处方";
    }
    void readsAsWindowsDoes()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QVERIFY(writeBytes(file(), content));
        QCOMPARE(IniFile(file()).readString(section, key, kNone), expected);
    }

    void sectionValuesAsReadStringGivesThem()
    {
        // Each key once, with its first value; comments, other sections and a later duplicate
        // section left out.
        QVERIFY(writeBytes(file(), "[Files]\n1= a.dll \n;2=b.dll\nK=c\\d.ini\nk=ignored\n3=\n[other]\n4=x\n[files]\n5=y\n"));
        const IniFile ini(file());
        // The values come in file order, and the empty value of key 3 keeps its place in the list
        // instead of being dropped.
        QCOMPARE(ini.readSectionValues(QStringLiteral("FILES")), (QStringList{"a.dll", "c\\d.ini", ""}));
        QCOMPARE(ini.readSectionValues(QStringLiteral("none")), QStringList());
    }

    void missingFileGivesDefaults()
    {
        const IniFile ini(file());
        QVERIFY(!ini.exists());
        QCOMPARE(ini.readString(QStringLiteral("MAIN"), QStringLiteral("K"), QStringLiteral("d")), QStringLiteral("d"));
        // The default covers an absent key. A key that is present but holds no integer gives an
        // empty optional instead, as strictIntegers checks.
        QCOMPARE(ini.readInteger(QStringLiteral("MAIN"), QStringLiteral("K"), 7), std::optional<int>(7));
    }

    void fileNameIgnoresCase()
    {
        QVERIFY(writeBytes(file(QStringLiteral("login.ini")), "[MAIN]\nK=1\n"));
        IniFile ini(file(QStringLiteral("Login.INI")));
        QCOMPARE(ini.readString(QStringLiteral("MAIN"), QStringLiteral("K")), QStringLiteral("1"));
        QVERIFY(ini.writeString(QStringLiteral("MAIN"), QStringLiteral("K"), QStringLiteral("2")));
        // On a file system that tells case apart, a write under the requested spelling would have
        // created a second file; the listing shows that the existing one was changed.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("login.ini")});
        QCOMPARE(readBytes(file(QStringLiteral("login.ini"))), QByteArray("[MAIN]\nK=2\n"));
    }

    void writeChangesOnlyItsLine_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        // ZSKSERVERNAME ends in the wanted name and comes first, so keys must match as a whole.
        // The blanks around "=" survive, but the one after HIS goes with the old value.
        QTest::newRow("in place, spelling and blanks kept")
            << QByteArray("; workstation 12\r\n[MAIN]\r\nZSKSERVERNAME=HIS\r\nServerName = HIS \r\n\r\n[ICK]\r\nCOM=1,2\r\n")
            << "main" << "SERVERNAME" << "HISQ"
            << QByteArray("; workstation 12\r\n[MAIN]\r\nZSKSERVERNAME=HIS\r\nServerName = HISQ\r\n\r\n[ICK]\r\nCOM=1,2\r\n");
        QTest::newRow("first occurrence only") << QByteArray("[M]\nK=1\nK=2\n") << "M" << "k" << "9" << QByteArray("[M]\nK=9\nK=2\n");
        QTest::newRow("empty value filled") << QByteArray("[M]\nK=\nJ=1\n") << "M" << "K" << "x" << QByteArray("[M]\nK=x\nJ=1\n");
        // Replacing a value adds no line break at the end of the file, unlike adding a key, which
        // ends both the old last line and the new one.
        QTest::newRow("no final line break") << QByteArray("[M]\nK=1") << "M" << "K" << "2" << QByteArray("[M]\nK=2");
        // The new key goes directly after A=1, not at the end of the section's text, so the blank
        // line and the comment stay next to [N], which they introduce.
        QTest::newRow("missing key after the section's last key")
            << QByteArray("[M]\nA=1\n\n; next\n[N]\nB=2\n") << "M" << "C" << "3" << QByteArray("[M]\nA=1\nC=3\n\n; next\n[N]\nB=2\n");
        QTest::newRow("missing key in an empty section") << QByteArray("[M]\n[N]\n") << "M" << "C" << "3" << QByteArray("[M]\nC=3\n[N]\n");
        QTest::newRow("missing key, CRLF kept") << QByteArray("[M]\r\nA=1") << "M" << "C" << "3" << QByteArray("[M]\r\nA=1\r\nC=3\r\n");
        // A new section is set off by a blank line; the empty file in the next row gets none,
        // since nothing stands before it.
        QTest::newRow("missing section at the end") << QByteArray("[M]\nA=1\n") << "OTHER" << "X" << "Y" << QByteArray("[M]\nA=1\n\n[OTHER]\nX=Y\n");
        QTest::newRow("empty file") << QByteArray() << "M" << "K" << "v" << QByteArray("[M]\nK=v\n");
        // With the mark in place the new value is written as UTF-8, here the three bytes E7 94 B2.
        QTest::newRow("BOM kept") << QByteArray("\xEF\xBB\xBF[M]\nK=1\n") << "M" << "K" << "甲" << QByteArray("\xEF\xBB\xBF[M]\nK=\xE7\x94\xB2\n");
        QTest::newRow("GB18030 stays GB18030")
            << toAnsiBytes(QStringLiteral("; 说明\r\n[MAIN]\r\n名称=旧\r\n")) << "MAIN" << "名称" << "新值"
            << toAnsiBytes(QStringLiteral("; 说明\r\n[MAIN]\r\n名称=新值\r\n"));
        QTest::newRow("GB18030 key added")
            << toAnsiBytes(QStringLiteral("[MAIN]\r\n名称=旧\r\n")) << "MAIN" << "科室" << "门诊"
            << toAnsiBytes(QStringLiteral("[MAIN]\r\n名称=旧\r\n科室=门诊\r\n"));
        // A byte that decodes in neither encoding must come back as it was, not as "?".
        QTest::newRow("undecodable bytes of other lines kept")
            << QByteArray("[M]\nA=\x81\nK=1\n") << "M" << "K" << "2" << QByteArray("[M]\nA=\x81\nK=2\n");
    }
    void writeChangesOnlyItsLine()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        QVERIFY(writeBytes(file(), before));
        IniFile ini(file());
        QVERIFY2(ini.writeString(section, key, value), qPrintable(ini.errorString()));
        QCOMPARE(readBytes(file()), after);
        // Read once through the object that wrote and once through a new one, so that neither a
        // stale copy in memory nor a wrong file on disk can pass.
        QCOMPARE(ini.readString(section, key), value);
        QCOMPARE(IniFile(file()).readString(section, key), value);
    }

    void writeCreatesFileAndKeepsPermissions()
    {
        IniFile ini(file());
        QVERIFY(ini.writeString(QStringLiteral("MAIN"), QStringLiteral("SERVERNAME"), QStringLiteral("HISQ")));
        QCOMPARE(readBytes(file()), QByteArray("[MAIN]\nSERVERNAME=HISQ\n"));

        // The file is narrowed to its owner before the second write. A write that replaced the
        // file by a new one with default permissions would open it to others again.
        const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QVERIFY(QFile::setPermissions(file(), ownerOnly));
        QVERIFY(ini.writeString(QStringLiteral("MAIN"), QStringLiteral("SERVERNAME"), QStringLiteral("HIS")));
        // Only chosen flags are tested, because Qt also reports the current user's own rights, and
        // a comparison for equality with ownerOnly would fail on them.
        const QFileDevice::Permissions kept = QFile::permissions(file());
        QVERIFY(kept.testFlags(ownerOnly));
        QVERIFY(!kept.testAnyFlags(QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
    }

    // The second writeBytes changes the file after the IniFile object exists. The write has to
    // start from the bytes now on disk: working from content read earlier would lose B=2.
    void writeKeepsChangesMadeSinceReading()
    {
        QVERIFY(writeBytes(file(), "[MAIN]\nA=1\n"));
        IniFile ini(file());
        QVERIFY(writeBytes(file(), "[MAIN]\nA=1\nB=2\n"));
        QVERIFY(ini.writeString(QStringLiteral("MAIN"), QStringLiteral("A"), QStringLiteral("3")));
        QCOMPARE(readBytes(file()), QByteArray("[MAIN]\nA=3\nB=2\n"));
    }

    void refusedWriteLeavesFile_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Written as it stands, this value would end the K line early and add a section and a key
        // of its own to the file.
        QTest::newRow("line break in value") << "M" << "K" << "1\n[LOGIN]\nAUTOPASS=x";
        // As the first "=" divides a line, "K=J=1" would be read back as key K with the value
        // "J=1".
        QTest::newRow("= in key") << "M" << "K=J" << "1";
        // A blank key counts as empty because names are trimmed when read, so no later reading
        // could find it.
        QTest::newRow("empty key") << "M" << " " << "1";
        QTest::newRow("line break in section") << "M]\n[X" << "K" << "1";
    }
    void refusedWriteLeavesFile()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QByteArray before("[M]\nK=0\n");
        QVERIFY(writeBytes(file(), before));
        IniFile ini(file());
        QVERIFY(!ini.writeString(section, key, value));
        QVERIFY(!ini.errorString().isEmpty());
        QCOMPARE(readBytes(file()), before);
    }

    // A code-page file is known by bytes that are no UTF-8: a write that would leave none of them
    // (the line replaced held the last) would make every later reading take the text for UTF-8.
    void codePageFileNeverReadsAsUtf8_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("value");
        // "目" is C4 BF in the code page, which is also UTF-8 (for "Ŀ").
        QTest::newRow("the value written") << QByteArray("[M]\nK=\xFF\n") << QStringLiteral("目");
        // The value written is plain ASCII, yet removing FF would change how N reads, although its
        // line is not touched.
        QTest::newRow("another line's text") << QByteArray("[M]\nN=\xC4\xBF\nK=\xFF\n") << QStringLiteral("1");
    }
    void codePageFileNeverReadsAsUtf8()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, value);
        QVERIFY(writeBytes(file(), before));
        IniFile ini(file());
        // Taken before the refused write and compared with a new reader's result at the end, to
        // show that the file is still decoded the same way. It matters in the second row; the
        // first has no N.
        const QString name = ini.readString(QStringLiteral("M"), QStringLiteral("N"));
        QVERIFY(!ini.writeString(QStringLiteral("M"), QStringLiteral("K"), value));
        QVERIFY(!ini.errorString().isEmpty());
        QCOMPARE(readBytes(file()), before);
        QCOMPARE(IniFile(file()).readString(QStringLiteral("M"), QStringLiteral("N")), name);
    }

    // The folders do not exist and the write does not create them. The error text has to name the
    // file.
    void writeFailureIsReported()
    {
        IniFile ini(m_dir.filePath(QStringLiteral("no/such/folder/Login.INI")));
        QVERIFY(!ini.writeString(QStringLiteral("M"), QStringLiteral("K"), QStringLiteral("1")));
        QVERIFY(ini.errorString().contains(QStringLiteral("Login.INI")));
    }

    void strictIntegers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "12" << true << 12;
        QTest::newRow("blanks around") << " 12 " << true << 12;
        QTest::newRow("negative") << "-3" << true << -3;
        QTest::newRow("plus sign") << "+4" << true << 4;
        QTest::newRow("leading zero") << "007" << true << 7;
        QTest::newRow("letters") << "abc" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("sign alone") << "-" << false << 0;
        QTest::newRow("trailing letters") << "12abc" << false << 0;
        QTest::newRow("blank inside") << "1 2" << false << 0;
        QTest::newRow("decimal") << "1.5" << false << 0;
        QTest::newRow("hexadecimal") << "0x10" << false << 0;
        // Unicode classes these characters as digits, so a test with QChar::isDigit would let them
        // through; only ASCII digits are accepted.
        QTest::newRow("full-width digits") << "１２" << false << 0;
        // Too large for a 32-bit int: it must be refused, not wrapped or clamped.
        QTest::newRow("out of range") << "99999999999" << false << 0;
    }
    void strictIntegers()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        const std::optional<int> parsed = IniFile::toInteger(text);
        QCOMPARE(parsed.has_value(), valid);
        // The 0 in the invalid rows is only a filler; an empty optional has no value to compare.
        if (valid)
            QCOMPARE(*parsed, value);

        QVERIFY(writeBytes(file(), "[M]\nK=" + text.toUtf8() + "\n"));
        // The same text read from a file must give the same result. For the invalid rows, the one
        // with an empty value included, that is an empty optional and not the default 99, so a bad
        // setting can be told from an absent one.
        QCOMPARE(IniFile(file()).readInteger(QStringLiteral("M"), QStringLiteral("K"), 99), parsed);
    }
};

QV_TEST(TestIniFile);
#include "tst_ini_file.moc"
