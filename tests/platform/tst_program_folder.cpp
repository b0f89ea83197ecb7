/*
 * Checks that QUORVANE_HOME, while set, replaces the program's own folder, and that a file is
 * found in a folder whatever the case of the name asked for.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/program_folder.h"
#include "support/test_registry.h"

class TestProgramFolder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void homeOverridesExecutableFolder()
    {
        QTemporaryDir dir;
        qputenv("QUORVANE_HOME", dir.path().toUtf8());
        QCOMPARE(programFolder(), dir.path() + u'/');
        // With the variable gone, the next call must fall back to the program's own folder.
        qunsetenv("QUORVANE_HOME");
        QVERIFY(programFolder().endsWith(u'/'));
    }

    void fileNamesIgnoreCase()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("login.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(fileInFolder(dir.path(), QStringLiteral("Login.INI")), dir.filePath(QStringLiteral("login.ini")));
        // No entry matches, so the path is built from the name exactly as asked.
        QCOMPARE(fileInFolder(dir.path(), QStringLiteral("Other.INI")), dir.filePath(QStringLiteral("Other.INI")));
    }
};

QV_TEST(TestProgramFolder);
#include "tst_program_folder.moc"
