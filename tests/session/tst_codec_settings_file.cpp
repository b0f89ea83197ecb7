// A deployment's codec settings file: its keys replace the defaults, a broken regrouping
// changes nothing, and no file leaves the defaults alone.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "session/codec_settings_file.h"
#include "session/credential_codecs.h"
#include "support/test_registry.h"

// Loads settings files through loadCodecSettingsFile and reads the effect back from codecSettings
// and from the credential functions. The settings are state shared by the whole process, so
// cleanup puts the defaults back after each test function and data row. Files are written into one
// temporary directory, which is removed with the test object.
class TestCodecSettingsFile : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Reuses one path; Truncate drops the content of the previous data row.
    QString write(const QByteArray &content)
    {
        const QString path = m_dir.filePath(QStringLiteral("Credentials.INI"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(content);
        return path;
    }

private Q_SLOTS:
    void cleanup() { setCodecSettings(CodecSettings()); }

    void missingFileKeepsDefaults()
    {
        QVERIFY(loadCodecSettingsFile(m_dir.filePath(QStringLiteral("none.ini"))));
        QCOMPARE(codecSettings().credentialKey, CodecSettings().credentialKey);
    }

    void valuesReplaceDefaults()
    {
        const QString before = EncryptPassword(QStringLiteral("7"), QStringLiteral("secret"));
        // The file names no ProfileKey, so that setting has to keep its default.
        QVERIFY(loadCodecSettingsFile(write("[codec]\nCredentialKey=Other#Key9\nRegroup3=1,2,0\n")));
        QCOMPARE(codecSettings().credentialKey, QStringLiteral("Other#Key9"));
        QCOMPARE(codecSettings().regroup3, (std::array<int, 3>{1, 2, 0}));
        QCOMPARE(codecSettings().profileKey, CodecSettings().profileKey);
        const QString after = EncryptPassword(QStringLiteral("7"), QStringLiteral("secret"));
        QVERIFY(after != before);
        QCOMPARE(DecryptPassword(after).text, QStringLiteral("secret"));
    }

    void brokenRegroupingChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("not a permutation") << QByteArray("Regroup4=0,0,1,2");
        QTest::newRow("too short") << QByteArray("Regroup5=0,1,2");
        QTest::newRow("not numbers") << QByteArray("Regroup3=a,b,c");
    }
    void brokenRegroupingChangesNothing()
    {
        QFETCH(QByteArray, line);
        QString error;
        // The valid CredentialKey stands before the broken line, so a loader that applied values
        // as it read them would leave Other#Key9 behind and fail the last check.
        QVERIFY(!loadCodecSettingsFile(write("[CODEC]\nCredentialKey=Other#Key9\n" + line + "\n"), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!error.contains(QStringLiteral("Other#Key9")));  // never shows a key
        QCOMPARE(codecSettings().credentialKey, CodecSettings().credentialKey);
    }
};

QV_TEST(TestCodecSettingsFile);
#include "tst_codec_settings_file.moc"
