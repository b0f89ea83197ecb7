// Visit statistics on the test database: today's visits and fees with each filter against the
// registrations and admissions themselves, the built-in report's summary on its pages and in a
// PDF, and the keys the combos and date pickers refuse.
#include <QApplication>
#include <QDateEdit>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include "analyses/analyses_screens.h"
#include "analyses/visit_statistics_form.h"
#include "controls/expand_combo_box.h"
#include "analyses/admin_sql.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

// Compares what the visit screen lists for today with a separate query on the registration,
// admission and bill tables. expected() returns the count and fee sum from the database,
// shownSum() adds up the grid, and both format amounts alike so that they compare as text. The
// other tests carry a filled list on into the report and a PDF, and check the keyboard handling,
// which needs the active window set in openScreen.
class TestVisitStatistics : public QObject {
    Q_OBJECT

    qvtest::ScreenFixture m_fx;

    std::unique_ptr<TFrmZH_BRJZTJ> openScreen()
    {
        auto screen = std::make_unique<TFrmZH_BRJZTJ>();
        screen->show();
        // Focus is only granted within the active window; without this the focus check after
        // Return would have no reliable result.
        QApplication::setActiveWindow(screen.get());
        return screen;
    }

    // Count and fee sum of the day's visits, read from the registrations and admissions.
    QPair<int, QString> expected(bool outpatient, bool inpatient, const QString &feeCategory)
    {
        const QString day = m_fx.today().toString(QStringLiteral("yyyyMMdd"));
        // Without a category the condition becomes the literal "true", so the same SQL serves
        // filtered and unfiltered cases.
        const QString category = feeCategory.isEmpty() ? QStringLiteral("true") : QStringLiteral("FBBH00 = '%1'").arg(feeCategory);
        // Fees are summed per visit in a subquery, so a visit with no bill still counts, with fee
        // 0. "union all" matters: a plain union would merge visits with equal fees and lower the
        // count. %1 and %2 switch the outpatient and inpatient halves on or off.
        const QString sql = QStringLiteral(
            "select count(*) || '|' || to_char(coalesce(sum(fee), 0), 'FM999999990.00') from ("
            " select (select coalesce(sum(HJJE00), 0) from SF_BRFY00 b where b.MZID00 = r.GHID00) fee from SF_BRXXB0 r"
            "  where %1 and GHRQ00 = '%3' and coalesce(THBZ00, '0') <> '1' and %4"
            " union all"
            " select (select coalesce(sum(HJJE00), 0) from ZY_BRFY00 b where b.ZYID00 = k.ZYID00) from ZY_BRXXB0 k"
            "  where %2 and RYRQ00 = '%3' and %4) x")
                                .arg(outpatient ? QStringLiteral("true") : QStringLiteral("false"),
                                     inpatient ? QStringLiteral("true") : QStringLiteral("false"), day, category);
        // Count and sum travel as one text because adminValue returns a single value: "12|345.60"
        // becomes 12 and "345.60".
        const QStringList parts = m_fx.db().adminValue(qualified(sql)).toString().split(u'|');
        return {parts.value(0).toInt(), parts.value(1)};
    }

    static QString shownSum(const DataGrid *grid)
    {
        const int c = grid->findColumn(QStringLiteral("ZFY000"));
        double sum = 0;
        for (int r = 0; r < grid->rowCount(); ++r)
            sum += grid->value(r, c).toString().toDouble();
        // Two decimals and no thousands separator, the same form as the to_char pattern in
        // expected().
        return QString::number(sum, 'f', 2);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
    }
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    void visitsOfADay_data()
    {
        QTest::addColumn<int>("kind");       // 0 全部, 1 门诊, 2 住院
        QTest::addColumn<int>("insurance");  // 0 全部, 1 职工, 2 居民
        QTest::addColumn<bool>("outpatient");
        QTest::addColumn<bool>("inpatient");
        QTest::addColumn<QString>("feeCategory");
        // -1 leaves a combo untouched, so this row tests the choices the screen opens with.
        QTest::newRow("opening: outpatients, every insurance") << -1 << -1 << true << false << "";
        QTest::newRow("everything") << 0 << 0 << true << true << "";
        QTest::newRow("inpatients, employees") << 2 << 1 << false << true << "02";
        QTest::newRow("outpatients, residents") << 1 << 2 << true << false << "03";
        QTest::newRow("all kinds, residents") << 0 << 2 << true << true << "03";
    }
    void visitsOfADay()
    {
        QFETCH(int, kind);
        QFETCH(int, insurance);
        QFETCH(bool, outpatient);
        QFETCH(bool, inpatient);
        QFETCH(QString, feeCategory);
        MessageRecorder messages;
        auto screen = openScreen();
        if (kind >= 0)
            screen->visitKind()->setCurrentIndex(kind);
        if (insurance >= 0)
            screen->insuranceKind()->setCurrentIndex(insurance);
        screen->findChild<QPushButton *>(QStringLiteral("BitBtncx"))->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        const auto [count, fees] = expected(outpatient, inpatient, feeCategory);
        // Only the unfiltered cases must find visits. With a category an empty day is acceptable,
        // and then both sides have to give 0 and "0.00".
        if (feeCategory.isEmpty())
            QVERIFY(count > 0);
        QCOMPARE(screen->grid()->rowCount(), count);
        QCOMPARE(shownSum(screen->grid()), fees);
    }

    void builtInReportSumsUp()
    {
        MessageRecorder messages;
        auto screen = openScreen();
        screen->visitKind()->setCurrentIndex(0);
        screen->findChild<QPushButton *>(QStringLiteral("BitBtncx"))->click();
        const int rows = screen->grid()->rowCount();
        QVERIFY(rows > 0);
        screen->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        // A reference into the screen, so the screen must stay alive until the PDF has been
        // written.
        const PageDocument &pages = screen->printedDocument();
        QVERIFY(pages.pageCount() > 0);
        QVERIFY(screen->preview());
        const QStringList first = pages.pageTexts(0);
        QVERIFY(first.contains(QStringLiteral("就诊统计")));
        QVERIFY(first.contains(QStringLiteral("就诊类别:全部")));
        // The totals are looked for on the last page, the headings on the first; with a short list
        // these may be the same page.
        const QStringList last = pages.pageTexts(pages.pageCount() - 1);
        QVERIFY2(last.contains(QStringLiteral("总人数：%1").arg(rows)), qPrintable(last.join(u'\n')));
        // The report groups thousands, unlike shownSum, so "1234.50" is turned into "1,234.50"
        // before the search.
        const QString sum = QLocale(QLocale::English).toString(shownSum(screen->grid()).toDouble(), 'f', 2);
        QVERIFY2(last.contains(QStringLiteral("总费用：") + sum), qPrintable(last.join(u'\n')));

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("visits.pdf"));
        QPdfWriter pdf(file);
        QVERIFY(pages.print(pdf));
        // A rough lower limit in bytes that rules out an empty file; the contents were checked on
        // the pages above.
        QVERIFY(QFileInfo(file).size() > 1000);
    }

    void combosAndDatesTakeOnlyEnter()
    {
        auto screen = openScreen();
        TExpandComboBox *kind = screen->visitKind();
        kind->setFocus();
        // Down would normally move a combo to the next entry and F4 open its list. Index 1,
        // outpatients, is the opening choice and must survive both.
        QTest::keyClick(kind, Qt::Key_Down);
        QTest::keyClick(kind, Qt::Key_F4);
        QCOMPARE(kind->currentIndex(), 1);
        const QDate before = screen->startDate()->date();
        // In a date field Up would step the current section and a digit would overwrite it, so an
        // unchanged date shows that both keys were refused.
        QTest::keyClick(screen->startDate(), Qt::Key_Up);
        QTest::keyClick(screen->startDate(), Qt::Key_5);
        QCOMPARE(screen->startDate()->date(), before);
        // Return is the key let through: it moves the focus on to the insurance combo.
        QTest::keyClick(kind, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), screen->insuranceKind());
    }
};

QV_TEST(TestVisitStatistics);
#include "tst_visit_statistics.moc"
