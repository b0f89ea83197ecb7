// The case-record home page for viewing, offscreen on the test database: opened from the hub's
// "病案信息", each page against the rows read independently (basic fields and date masks, the
// diagnoses with their kind names, other clinical data and the case's doctors, births for a
// woman and the refusal for a man or an empty sex, the fee slots, operations), the keys and page
// buttons, a serial without a case, an invalid stored date, and the rows unchanged afterwards.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "patients/case_home_form.h"
#include "patients/case_record_state.h"
#include "patients/case_text_routines.h"
#include "patients/patient_hub.h"
#include "patients/short_ime.h"
#include "reporting/data_grid.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

class CaseHomeFormTest : public QObject {
    Q_OBJECT

    qvtest::ScreenFixture m_fx;

    static QString inSchema(QString sql) { return sql.replace(QStringLiteral("qvs."), qvtest::cluster().schemaUser + u'.'); }
    QVariant admin(const QString &sql) const { return m_fx.db().adminValue(inSchema(sql)); }
    QVariantMap row(const QString &sql) const { return m_fx.db().adminRow(inSchema(sql)); }
    // A case with twins (a woman), a man's case with an operation.
    qint64 womanCase() const { return admin(QStringLiteral("SELECT min(LSH000) FROM qvs.BA_BRJSXX WHERE JSXH00=2")).toLongLong(); }
    qint64 manCase() const
    {
        return admin(QStringLiteral("SELECT min(a.LSH000) FROM qvs.BA_BRZYXX a JOIN qvs.BA_BRSSXX s ON s.LSH000=a.LSH000"
                                    " WHERE a.BRXB00='男性'")).toLongLong();
    }
    std::unique_ptr<Tfm_BAXX> open(qint64 serial)
    {
        CaseRecord().CurrentCaseSerial = serial;
        auto form = std::make_unique<Tfm_BAXX>();
        form->show();
        QApplication::setActiveWindow(form.get());
        return form;
    }
    static QString shown(Tfm_BAXX &form, const char *entry) { return form.entry(QLatin1String(entry))->text(); }
    static QStringList gridColumn(DataGrid *grid, const QString &field)
    {
        grid->finishLoading();
        QStringList values;
        for (int r = 0; r < grid->rowCount(); ++r)
            values << grid->value(r, grid->findColumn(field)).toString();
        return values;
    }
    // Every case-record row as text, to tell that browsing wrote nothing.
    QString caseRows() const
    {
        QStringList all;
        for (const char *table : {"BA_BRZYXX", "BA_BRZDXX", "BA_YSXX00", "BA_BAYSXX", "BA_BRJSXX", "BA_BRSSXX", "BA_BRFYXX"})
            all << admin(QStringLiteral("SELECT md5(coalesce(string_agg(t::text, '|' ORDER BY t::text), '')) FROM qvs.%1 t")
                             .arg(QLatin1String(table))).toString();
        return all.join(u',');
    }

private Q_SLOTS:
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    void basicPage()
    {
        const qint64 serial = womanCase();
        const QVariantMap c = row(QStringLiteral("SELECT * FROM qvs.BA_BRZYXX WHERE LSH000=%1").arg(serial));
        auto form = open(serial);
        QCOMPARE(form->casePage(), int(Tfm_BAXX::BasicPage));
        QCOMPARE(shown(*form, "edtXM"), c.value(QStringLiteral("brxm00")).toString());
        QCOMPARE(shown(*form, "edtBAH"), c.value(QStringLiteral("bah000")).toString());
        QCOMPARE(shown(*form, "edtRYKB"), c.value(QStringLiteral("rykbmc")).toString());
        const QDate admitted = QDate::fromString(c.value(QStringLiteral("ryrq00")).toString(), QStringLiteral("yyyyMMdd"));
        QCOMPARE(form->entry(QStringLiteral("Edit2"))->displayText(), admitted.toString(QStringLiteral("yyyy年MM月dd日")));
        QCOMPARE(MaskTextToDate(form->entry(QStringLiteral("Edit2"))->displayText()), admitted);
        QVERIFY(form->entry(QStringLiteral("edtXM"))->isReadOnly());
        QCOMPARE(form->entry(QStringLiteral("edtXM"))->palette().color(QPalette::Base), Tfm_BAXX::ReadOnlyColor);
        // The verb toolbar is configured hidden; the form stays in Browse.
        QVERIFY(!form->toolBar()->isVisible());
        QCOMPARE(CaseRecord().CaseEditState, case_verb::Browse);
        QVERIFY(!form->pageButton(Tfm_BAXX::BasicPage)->isEnabled());
        QVERIFY(form->pageButton(Tfm_BAXX::DiagnosisPage)->isEnabled());
    }

    // A stored birth date that is no date and an empty discharge date of the case: the page
    // opens, the first blank and the second from the inpatient register.
    void invalidAndMissingDates()
    {
        const qint64 serial = manCase();
        QVERIFY(m_fx.changeRows(QStringLiteral("BA_BRZYXX"), QStringLiteral("BRCSRQ"), QStringLiteral("20030231"),
                                QStringLiteral("LSH000=%1").arg(serial)));
        QVERIFY(m_fx.changeRows(QStringLiteral("BA_BRZYXX"), QStringLiteral("CYRQ00"), QString(),
                                QStringLiteral("LSH000=%1").arg(serial)));
        MessageRecorder messages;
        auto form = open(serial);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QVERIFY(IsBlankDateMask(form->entry(QStringLiteral("Edit1"))->displayText()));
        const QString register_ = admin(QStringLiteral("SELECT CYRQ00 FROM qvs.ZY_BRXXB0 WHERE ZYID00=%1").arg(serial)).toString();
        QCOMPARE(form->entry(QStringLiteral("Edit3"))->displayText(),
                 QDate::fromString(register_, QStringLiteral("yyyyMMdd")).toString(QStringLiteral("yyyy年MM月dd日")));
        QVERIFY(!shown(*form, "edtXM").isEmpty());
    }

    // F4, F6, F7, F5 and F3 switch the pages; each shows its rows.
    void pagesByKeys()
    {
        const qint64 serial = manCase();
        auto form = open(serial);
        QTest::keyClick(form.get(), Qt::Key_F4);
        QCOMPARE(form->casePage(), int(Tfm_BAXX::DiagnosisPage));
        QCOMPARE(gridColumn(form->diagnosisGrid(), QStringLiteral("ICD900")).size(),
                 admin(QStringLiteral("SELECT count(*) FROM qvs.BA_BRZDXX WHERE LSH000=%1").arg(serial)).toInt());
        QCOMPARE(gridColumn(form->diagnosisGrid(), QStringLiteral("ZDLBMC")).first(), QStringLiteral("入院诊断"));
        QVERIFY(form->headerText(Tfm_BAXX::DiagnosisPage).contains(shown(*form, "edtXM")));

        QTest::keyClick(form.get(), Qt::Key_F6);
        QCOMPARE(form->casePage(), int(Tfm_BAXX::OtherPage));
        const QVariantMap doctors = row(QStringLiteral("SELECT * FROM qvs.BA_YSXX00 WHERE LSH000=%1").arg(serial));
        QCOMPARE(shown(*form, "edtKZR"), doctors.value(QStringLiteral("kzrmc0")).toString());
        QCOMPARE(shown(*form, "edtZKHS"), doctors.value(QStringLiteral("zkhsmc")).toString());

        QTest::keyClick(form.get(), Qt::Key_F5);
        QCOMPARE(form->casePage(), int(Tfm_BAXX::OperationPage));
        QCOMPARE(gridColumn(form->operationGrid(), QStringLiteral("SSYSMC")),
                 QStringList{admin(QStringLiteral("SELECT string_agg(SSYSMC, ',' ORDER BY SSXH00) FROM qvs.BA_BRSSXX WHERE LSH000=%1")
                                       .arg(serial)).toString().split(u',')});

        QTest::keyClick(form.get(), Qt::Key_F3);
        QCOMPARE(form->pages()->currentIndex(), int(Tfm_BAXX::BasicPage));

        // A page button, unless the lookup pop-up shows.
        form->pageButton(Tfm_BAXX::FeePage)->click();
        QCOMPARE(form->casePage(), int(Tfm_BAXX::FeePage));
        form->lookup()->show();
        form->pageButton(Tfm_BAXX::DiagnosisPage)->click();
        QCOMPARE(form->casePage(), int(Tfm_BAXX::FeePage));
    }

    void births()
    {
        MessageRecorder messages;
        auto woman = open(womanCase());
        QVERIFY(woman->SwitchCasePage(Tfm_BAXX::BirthPage));
        QCOMPARE(gridColumn(woman->birthGrid(), QStringLiteral("JSXH00")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        QVERIFY(messages.isEmpty());
        woman.reset();

        const qint64 man = manCase();
        auto form = open(man);
        QVERIFY(!form->SwitchCasePage(Tfm_BAXX::BirthPage));
        QCOMPARE(form->casePage(), int(Tfm_BAXX::BasicPage));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("该病人不是女性,没有接生信息")});
        form.reset();

        messages.clear();
        QVERIFY(m_fx.changeRows(QStringLiteral("BA_BRZYXX"), QStringLiteral("BRXB00"), QString(),
                                QStringLiteral("LSH000=%1").arg(man)));
        form = open(man);
        QVERIFY(!form->SwitchCasePage(Tfm_BAXX::BirthPage));
        QCOMPARE(messages.count(), 1);
    }

    // The slots take the charges summed by case-record fee item: 6 and 10 together, 4 and 12
    // nowhere, a zero sum leaving its slot empty.
    void feeSlots()
    {
        const qint64 serial = manCase();
        const QString sums = QStringLiteral(
            "SELECT coalesce(sum(a.HJJE00), 0) FROM qvs.ZY_FYMX00 a JOIN qvs.ZY_BRFY00 b ON b.DJH000=a.DJH000"
            " JOIN qvs.BM_YYSFXM c ON a.XMLB00='0' AND c.SFXMID=a.XMBH00 WHERE b.ZYID00=%1 AND c.BAXMID IN (%2)");
        auto form = open(serial);
        QTest::keyClick(form.get(), Qt::Key_F7);
        QCOMPARE(form->casePage(), int(Tfm_BAXX::FeePage));
        const QList<std::pair<const char *, QString>> slots_{{"edt02", QStringLiteral("5")},
                                                             {"edt03", QStringLiteral("7")},
                                                             {"edt11", QStringLiteral("6,10")},
                                                             {"edt08", QStringLiteral("9")},
                                                             {"edt18", QStringLiteral("13")}};
        int filled = 0;
        for (const auto &[edit, items] : slots_) {
            const double sum = admin(sums.arg(serial).arg(items)).toDouble();
            const QString text = shown(*form, edit);
            if (sum == 0) {
                QCOMPARE(text, QString());
            } else {
                QCOMPARE(text.toDouble(), sum);
                ++filled;
            }
        }
        QVERIFY(filled > 0);
        QCOMPARE(shown(*form, "Edit05").toDouble(),
                 admin(sums.arg(serial).arg(QStringLiteral("SELECT BAXMID FROM qvs.BM_YYSFXM WHERE BAXMID<>0"))).toDouble());
    }

    // A serial without a case shows empty pages; nothing is written by browsing every page.
    void emptyCaseAndNothingWritten()
    {
        MessageRecorder messages;  // the man's birth page is refused
        const QString before = caseRows();
        {
            auto form = open(0);
            QCOMPARE(shown(*form, "edtXM"), QString());
            QTest::keyClick(form.get(), Qt::Key_F4);
            QCOMPARE(form->diagnosisGrid()->rowCount(), 0);
        }
        for (const qint64 serial : {womanCase(), manCase()}) {
            auto form = open(serial);
            for (int page : {1, 2, 3, 4, 5, 0})
                form->SwitchCasePage(page);
            QTest::keyClick(form.get(), Qt::Key_Escape);
            QVERIFY(!form->isVisible());
        }
        QCOMPARE(caseRows(), before);
    }

    // "病案信息" on the hub's inpatient list opens the home page of the current admission.
    void openedFromTheHub()
    {
        Tfrm_brxx hub;
        hub.resize(1280, 900);
        hub.show();
        hub.ShowInpatientList(Tfrm_brxx::InpatientList::InHospital);
        const DetailRowKeys current = hub.currentInpatient();
        QVERIFY(current.hasRow);
        qint64 seen = -1;
        QString name;
        QTimer::singleShot(0, [&] {
            auto *form = qobject_cast<Tfm_BAXX *>(QApplication::activeModalWidget());
            if (!form)
                return;
            seen = CaseRecord().CurrentCaseSerial;
            name = shown(*form, "edtXM");
            form->reject();
        });
        hub.findChild<QAction *>(QStringLiteral("N6"))->trigger();
        QCOMPARE(seen, current.admissionId);
        // A patient still in hospital has no case record yet: the page is empty.
        QCOMPARE(name, admin(QStringLiteral("SELECT coalesce(max(BRXM00), '') FROM qvs.BA_BRZYXX WHERE LSH000=%1")
                                 .arg(current.admissionId)).toString());
    }
};

QV_TEST(CaseHomeFormTest);
#include "tst_case_home_form.moc"
