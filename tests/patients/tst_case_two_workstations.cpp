// Two workstations on one case record: the home page here (the shared data module) and another
// workstation's session that commits a change between this page's read and its save. A save
// whose rows no longer hold what the page read writes nothing (the whole save is rolled back)
// and tells the user to read the case again; a change to columns the page does not write is
// neither a conflict nor overwritten. The grid pages' statements are held to the same rule.
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "case_form_support.h"
#include "data/cached_query_model.h"
#include "data/transaction_guard.h"
#include "patients/case_home_form.h"
#include "patients/case_record_state.h"
#include "patients/patients_sql.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_database.h"
#include "support/test_registry.h"

namespace {

// Another workstation: its own connection, one statement committed on it.
QString commitElsewhere(const qvtest::TestDatabase &db, const QString &sql)
{
    const QString name = QStringLiteral("tst-case-other-workstation");
    QString error;
    {
        QSqlDatabase other = qvtest::openSchemaSession(db, name, &error);
        if (error.isEmpty()) {
            QSqlQuery q(other);
            if (!q.exec(sql))
                error = q.lastError().text();
            else if (q.numRowsAffected() != 1)
                error = QStringLiteral("%1 rows changed").arg(q.numRowsAffected());
        }
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

const QString ChangedByAnother = QStringLiteral("该病案已被其他用户修改");

}  // namespace

class CaseTwoWorkstationsTest : public QObject {
    Q_OBJECT

    qvtest::ScreenFixture m_fx;

    QVariant admin(const QString &sql) const { return casetest::admin(m_fx, sql); }
    QString valueOf(const QString &table, const QString &column, qint64 serial) const
    {
        return admin(QStringLiteral("SELECT %1 FROM qvs.%2 WHERE LSH000=%3").arg(column, table).arg(serial)).toString();
    }
    static void type(Tfm_BAXX &form, const QString &entry, const QString &text)
    {
        QLineEdit *edit = form.entry(entry);
        edit->setFocus();
        edit->selectAll();
        edit->insert(text);
    }
    // Edit on `page`, type `text` into the entries, Save.
    static bool editAndSave(Tfm_BAXX &form, int page, const QStringList &entries, const QString &text)
    {
        form.DispatchPageAction(case_verb::Edit, page);
        for (const QString &entry : entries)
            type(form, entry, text);
        return form.DispatchPageAction(case_verb::Save, page);
    }

private Q_SLOTS:
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    void anotherSaveMeanwhile_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("column");  // what the first entry writes, in BA_BRZYXX
        QTest::addColumn<QString>("theirTable");
        QTest::addColumn<QString>("theirColumn");
        QTest::addColumn<bool>("conflict");
        const QStringList address{QStringLiteral("edtJTDZ")};
        QTest::newRow("basic page, a column it writes")
            << int(Tfm_BAXX::BasicPage) << address << "JTDZ00" << "BA_BRZYXX" << "GZDW00" << true;
        QTest::newRow("basic page, a column of the other page")
            << int(Tfm_BAXX::BasicPage) << address << "JTDZ00" << "BA_BRZYXX" << "BLZD00" << false;
        // The clinical columns are written before the doctors: they are rolled back with them.
        const QStringList pathologyAndDoctor{QStringLiteral("edtBLZD"), QStringLiteral("edtZZYS")};
        QTest::newRow("other page, the case's doctors")
            << int(Tfm_BAXX::OtherPage) << pathologyAndDoctor << "BLZD00" << "BA_YSXX00" << "ZKYSMC" << true;
        QTest::newRow("other page, doctors it leaves alone")
            << int(Tfm_BAXX::OtherPage) << QStringList{QStringLiteral("edtBLZD")} << "BLZD00" << "BA_YSXX00"
            << "ZKYSMC" << false;
    }
    void anotherSaveMeanwhile()
    {
        QFETCH(int, page);
        QFETCH(QStringList, entries);
        QFETCH(QString, column);
        QFETCH(QString, theirTable);
        QFETCH(QString, theirColumn);
        QFETCH(bool, conflict);
        const qint64 serial = admin(QStringLiteral(
            "SELECT min(a.LSH000) FROM qvs.BA_BRZYXX a JOIN qvs.BA_YSXX00 y ON y.LSH000=a.LSH000")).toLongLong();
        QVERIFY(serial > 0);
        const QString before = valueOf(QStringLiteral("BA_BRZYXX"), column, serial);
        const QString ours = QStringLiteral("甲站填写");
        const QString theirs = QStringLiteral("乙站填写");

        auto form = casetest::openCase(serial);
        if (page != Tfm_BAXX::BasicPage)
            QVERIFY(form->SwitchCasePage(page));
        // Read by this page, then changed and committed by the other workstation.
        QCOMPARE(commitElsewhere(m_fx.db(), QStringLiteral("UPDATE %1 SET %2='%3' WHERE LSH000=%4")
                                                .arg(theirTable, theirColumn, theirs).arg(serial)),
                 QString());
        MessageRecorder messages;
        const bool saved = editAndSave(*form, page, entries, ours);
        QCOMPARE(valueOf(theirTable, theirColumn, serial), theirs);
        if (!conflict) {
            QVERIFY2(saved, qPrintable(messages.texts().join(u'\n')));
            QCOMPARE(valueOf(QStringLiteral("BA_BRZYXX"), column, serial), ours);
            return;
        }
        QVERIFY(!saved);
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.last().text.contains(ChangedByAnother), qPrintable(messages.last().text));
        QCOMPARE(valueOf(QStringLiteral("BA_BRZYXX"), column, serial), before);
        QCOMPARE(CaseRecord().CaseEditState, case_verb::Edit);

        // Read again, the same change is saved beside the other workstation's.
        QVERIFY(form->DispatchPageAction(case_verb::Cancel, page));
        form->DispatchPageAction(case_verb::Refresh, page);
        QVERIFY(editAndSave(*form, page, entries, ours));
        QCOMPARE(valueOf(QStringLiteral("BA_BRZYXX"), column, serial), ours);
        QCOMPARE(valueOf(theirTable, theirColumn, serial), theirs);
    }

    // The rows of the grid pages: a row another workstation changed or deleted since it was
    // read is neither modified nor deleted; an untouched row takes the change.
    void gridRowsFoundAsRead_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("modify");
        QTest::addColumn<QString>("remove");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("theirColumn");
        namespace sql = patients_sql;
        QTest::newRow("diagnoses") << sql::CaseDiagnoses.text() << sql::CaseDiagnosisModify.text()
                                   << sql::CaseDiagnosisRemove.text() << "BA_BRZDXX" << "ZDXH00" << "ZDMC00" << "ICD900";
        QTest::newRow("births") << sql::CaseBirths.text() << sql::CaseBirthModify.text() << sql::CaseBirthRemove.text()
                                << "BA_BRJSXX" << "JSXH00" << "YEQK00" << "FMFS00";
        QTest::newRow("operations") << sql::CaseOperations.text() << sql::CaseOperationModify.text()
                                    << sql::CaseOperationRemove.text() << "BA_BRSSXX" << "SSXH00" << "SSMC00" << "MZFS00";
    }
    void gridRowsFoundAsRead()
    {
        QFETCH(QString, select);
        QFETCH(QString, modify);
        QFETCH(QString, remove);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, column);
        QFETCH(QString, theirColumn);
        const qint64 serial = admin(QStringLiteral("SELECT min(LSH000) FROM qvs.%1").arg(table)).toLongLong();
        QVERIFY(serial > 0);
        TfrmDB &db = m_fx.dm();
        const SqlParams caseKey{{QStringLiteral("LSH"), serial}};
        const CachedQueryModel::UpdateStatements statements{modify, {}, remove};
        CachedQueryModel rows;
        rows.Open(db, select, caseKey);
        QVERIFY(!rows.isEmpty());
        const QString first = rows.value(0, key).toString();
        const QString changed = QStringLiteral("甲站修改");
        const auto apply = [&] {
            try {
                TransactionGuard unit(db);
                rows.ApplyUpdates(db, statements, caseKey);
                unit.commit();
            } catch (const DbError &error) {
                return error.message();
            }
            rows.CommitUpdates();
            return QString();
        };
        const auto stored = [&](const QString &field) {
            return admin(QStringLiteral("SELECT %1 FROM qvs.%2 WHERE LSH000=%3 AND %4=%5")
                             .arg(field, table).arg(serial).arg(key, first)).toString();
        };

        QCOMPARE(commitElsewhere(m_fx.db(), QStringLiteral("UPDATE %1 SET %2='乙站' WHERE LSH000=%3 AND %4=%5")
                                                .arg(table, theirColumn).arg(serial).arg(key, first)),
                 QString());
        const QString before = stored(column);
        rows.setValue(0, column, changed);
        QVERIFY(!apply().isEmpty());
        QCOMPARE(stored(column), before);
        rows.DeleteRow(0);
        QVERIFY(!apply().isEmpty());
        QCOMPARE(stored(theirColumn), QStringLiteral("乙站"));

        // Read again: the change is written, the other workstation's column kept.
        rows.Open(db, select, caseKey);
        rows.setValue(0, column, changed);
        QCOMPARE(apply(), QString());
        QCOMPARE(stored(column), changed);
        QCOMPARE(stored(theirColumn), QStringLiteral("乙站"));
    }
};

QV_TEST(CaseTwoWorkstationsTest);
#include "tst_case_two_workstations.moc"
