// The year-on-year income analyses on the test database: a department's and a doctor's figures
// of this month with both growth values against rows of the year before added here, all worked
// out from the registrations and fee lines themselves; the empty range, the refills of the
// department screen and what "打印" prints.
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

#include "analyses/analyses_screens.h"
#include "analyses/income_comparison_form.h"
#include "session/sign_on_state.h"
#include "analyses/admin_sql.h"
#include "analyses/grid_report_recorder.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

namespace {


QString fixed(double v) { return QString::number(v, 'f', 2); }
QString growth(double value, double earlier)
{
    // Growth in percent, rounded to two decimals by scaling to hundredths of a percent first: 1
    // against 3 gives -0.66667 * 10000, rounded to -6667, shown as "-66.67". With an earlier value
    // of 0 there is no ratio, and the empty text matches what shown() makes of a null cell.
    return earlier == 0 ? QString() : fixed(std::round((value - earlier) / earlier * 10000) / 100);
}
// Null stays apart from zero: a null cell becomes an empty text, a stored 0 becomes "0.00". Going
// through the text makes the comparison independent of the type the database driver returns.
QString shown(const QVariant &v) { return v.isNull() ? QString() : fixed(v.toString().toDouble()); }


}  // namespace

// Sets the figures on the screens against a second calculation made straight from SF_BRXXB0 and
// SF_FYMX00. initTestCase has to run first, because it fixes the two month prefixes and adds the
// earlier year's rows that growth is measured against. A test then chooses months, presses the sum
// button and hands the filled grid to compareRow, which works out the same clinic's figures with
// figures() and value().
class TestIncomeComparison : public QObject {
    Q_OBJECT

    qvtest::ScreenFixture m_fx;
    // Both are "yyyyMM" prefixes of the eight-digit date texts in the tables, so they serve in
    // LIKE patterns and as the start of range bounds alike.
    QString m_month, m_lastYear;

    double value(const QString &sql) { return m_fx.db().adminValue(qualified(sql)).toDouble(); }

    // Visits and ordered income of clinic 111 (of doctor 1009 when `doctor`) in the dates LIKE `pattern`.
    QPair<double, double> figures(const QString &pattern, bool doctor)
    {
        // A visit is tied to the doctor by JZYS00, income by KDYS00, so the two queries need
        // separate conditions. Without a doctor both stay empty and the whole clinic counts.
        const QString who = doctor ? QStringLiteral(" and JZYS00 = 1009") : QString();
        const QString orderer = doctor ? QStringLiteral(" and KDYS00 = 1009") : QString();
        // Visits with THBZ00 '1' are left out, and coalesce keeps those where the mark is null.
        // The income query has no such condition, so the fee lines of a visit left out here still
        // add to the second figure.
        return {value(QStringLiteral("select count(*) from SF_BRXXB0 where GHKS00 = 111 and GHRQ00 like '%1'"
                                     " and coalesce(THBZ00, '0') <> '1'%2").arg(pattern, who)),
                value(QStringLiteral("select coalesce(sum(HJJE00), 0) from SF_FYMX00 where KDKS00 = 111 and CZRQ00 like '%1'%2")
                          .arg(pattern, orderer))};
    }

    // The row of clinic 111 (and doctor 1009) against the figures worked out from the rows.
    void compareRow(const DataGrid *grid, bool doctor)
    {
        const QString clinic = m_fx.db().adminValue(qualified(QStringLiteral("select BMMC00 from BM_BMBM00 where BMBH00 = 111"))).toString();
        const QString name = m_fx.db().adminValue(qualified(QStringLiteral("select ZWXM00 from BM_YGBM00 where YGBH00 = 1009"))).toString();
        auto at = [grid](int r, const char *field) { return grid->value(r, grid->findColumn(QLatin1String(field))); };
        // Stays -1 when no row fits, which the check after the loop reports with the names looked
        // for. The department grid is matched by clinic name alone, the doctor grid by clinic and
        // doctor together.
        int row = -1;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (at(r, "KSBMMC").toString() == clinic && (!doctor || at(r, "YGZWXM").toString() == name))
                row = r;
        QVERIFY2(row >= 0, qPrintable(clinic + u' ' + name));
        const auto now = figures(m_month + u'%', doctor);
        const auto before = figures(m_lastYear + u'%', doctor);
        // Only the first four digits are kept, so for "202405" the pattern is "2024%" and the
        // figures cover the current year.
        const auto year = figures(m_month.left(4) + u'%', doctor);
        // The months of last year up to this one.
        const double lastYearVisits = value(QStringLiteral("select count(*) from SF_BRXXB0 where GHKS00 = 111 and GHRQ00 between '%1' and '%2'"
                                                           " and coalesce(THBZ00, '0') <> '1'%3")
                                                .arg(m_lastYear.left(4) + QStringLiteral("0101"), m_lastYear + QStringLiteral("31"),
                                                     doctor ? QStringLiteral(" and JZYS00 = 1009") : QString()));
        const double lastYearIncome = value(QStringLiteral("select coalesce(sum(HJJE00), 0) from SF_FYMX00 where KDKS00 = 111"
                                                           " and CZRQ00 between '%1' and '%2'%3")
                                                .arg(m_lastYear.left(4) + QStringLiteral("0101"), m_lastYear + QStringLiteral("31"),
                                                     doctor ? QStringLiteral(" and KDYS00 = 1009") : QString()));
        // Zero visits in either month would make the comparisons hollow: an earlier count of 0
        // turns the expected growth into an empty text.
        QVERIFY(now.first > 0 && before.first > 0);
        // The two visit growth columns have different field names in the doctor and department
        // grids; the income columns KDSRTB and KDSRNB are the same in both.
        const char *tb = doctor ? "RCTB00" : "RC00TB";
        const char *nb = doctor ? "RCNB00" : "RC00NB";
        QCOMPARE(shown(at(row, "RC0000")), fixed(now.first));
        QCOMPARE(shown(at(row, tb)), growth(now.first, before.first));
        // This growth compares the year so far with the same stretch of last year, whereas the one
        // before it compares single months. The income columns below follow the same pair.
        QCOMPARE(shown(at(row, nb)), growth(year.first, lastYearVisits));
        QCOMPARE(shown(at(row, "KDSR00")), fixed(now.second));
        QCOMPARE(shown(at(row, "KDSRTB")), growth(now.second, before.second));
        QCOMPARE(shown(at(row, "KDSRNB")), growth(year.second, lastYearIncome));
    }

    void chooseMonths(TfrmZH_SRTBFX &screen, const QDate &start, const QDate &stop)
    {
        screen.startMonth()->setDate(start);
        screen.stopMonth()->setDate(stop);
    }

    void sum(TfrmZH_SRTBFX &screen) { screen.control<QPushButton>(QStringLiteral("BtnSUM"))->click(); }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        const QDate today = m_fx.today();
        m_month = today.toString(QStringLiteral("yyyyMM"));
        // From 29 February addYears(-1) goes to 28 February, so the month part remains right in a
        // leap year.
        m_lastYear = today.addYears(-1).toString(QStringLiteral("yyyyMM"));
        const QString january = today.addYears(-1).toString(QStringLiteral("yyyy")) + QStringLiteral("01");
        // Last year: five visits with their lines in this month, three in January (the same
        // month when this is January), and another doctor's visit in the same clinic.
        const QString sql = QStringLiteral(R"(
            insert into SF_BRXXB0 (GHID00, GHH000, BRID00, GHRQ00, GHKS00, JZYS00, THBZ00)
            select 8800000 + n, 'T' || n, 8800000 + n, case when n <= 5 then '%1' else '%2' end || '15', 111,
                   case when n = 9 then 1010 else 1009 end, case when n = 8 then '1' else '0' end
              from generate_series(1, 9) n;
            insert into SF_FYMX00 (DJH000, XMXH00, XMLB00, XMBH00, XMSL00, HJJE00, CZRQ00, KDKS00, KDYS00)
            select 8800000 + n, 1, case when n = 2 then '1' else '0' end, 1, 1, 100 + n,
                   case when n <= 5 then '%1' else '%2' end || '15', 111, case when n = 9 then 1010 else 1009 end
              from generate_series(1, 9) n;
            select ZH_SRTB_FILL('%2', '%1');
        )");
        // %1 is this month last year, %2 last January. The first five lines total 101 + 102 + 103
        // + 104 + 105 = 515, the other four 106 + 107 + 108 + 109 = 430. Visit 8 has THBZ00 '1',
        // so it drops out of the visit count while its 108 stays in the income; visit 9 is doctor
        // 1010's and counts for the clinic only. ZH_SRTB_FILL comes last, when the rows it is
        // called for are in place.
        QVERIFY(m_fx.admin(inSchema(sql.arg(m_lastYear, january))));
    }
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    void departmentAndDoctorAgainstTheRows()
    {
        MessageRecorder messages;
        const QDate month = m_fx.today();
        TfrmZH_SRTBFX department(TfrmZH_SRTBFX::Kind::Department);
        department.show();
        // The department screen opens on the inpatient side, so outpatients must be chosen before
        // summing; the doctor screen below is already outpatient by its kind.
        department.control<QRadioButton>(QStringLiteral("RbMZ"))->click();
        // The same month at both ends limits RC0000 and KDSR00 to this month, which is what
        // figures() computes for m_month.
        chooseMonths(department, month, month);
        sum(department);
        compareRow(department.outpatientGrid(), false);

        TfrmZH_SRTBFX doctor(TfrmZH_SRTBFX::Kind::OutpatientPersonal);
        doctor.show();
        chooseMonths(doctor, month, month);
        sum(doctor);
        compareRow(doctor.outpatientGrid(), true);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    }

    void refillsAndPrinting()
    {
        // Stands in for the printer from here on: printed gathers the report names in order, and
        // texts holds the headings checked below.
        GridReportRecorder printing;
        const QDate month = m_fx.today();
        TfrmZH_SRTBFX screen(TfrmZH_SRTBFX::Kind::Department);
        screen.show();
        QCOMPARE(screen.pages()->currentWidget(), screen.inpatientGrid());
        // Nothing to print yet.
        screen.control<QPushButton>(QStringLiteral("BitBtnPrint"))->click();
        QVERIFY(printing.printed.isEmpty());

        chooseMonths(screen, month.addMonths(-1), month);
        sum(screen);
        // Kept to show later that summing the outpatients leaves the inpatient rows as they were.
        const int inpatientRows = screen.inpatientGrid()->rowCount();
        QVERIFY(inpatientRows > 0);
        QCOMPARE(screen.dischargeGrid()->rowCount(), inpatientRows);
        QCOMPARE(screen.outpatientGrid()->rowCount(), 0);
        // "门诊" refills the outpatient grid alone.
        screen.control<QRadioButton>(QStringLiteral("RbMZ"))->click();
        sum(screen);
        QVERIFY(screen.outpatientGrid()->rowCount() > 0);
        QCOMPARE(screen.inpatientGrid()->rowCount(), inpatientRows);
        // F2 goes to the screen itself and must print like the button. The list then holds exactly
        // one name, which also confirms that the click on the empty screen added nothing.
        QTest::keyClick(&screen, Qt::Key_F2);
        QCOMPARE(printing.printed, QStringList{QStringLiteral("MZSFFX")});
        QCOMPARE(printing.texts.title, HospitalName + QStringLiteral("门诊收入同比分析"));
        QCOMPARE(printing.texts.subtitle, QStringLiteral("统计月份:%1 至 %2")
                                              .arg(month.addMonths(-1).toString(QStringLiteral("yyyy-MM")),
                                                   month.toString(QStringLiteral("yyyy-MM"))));
        // "住院" prints the page in front.
        screen.control<QRadioButton>(QStringLiteral("RbZY"))->click();
        // The discharge page is brought forward because for inpatients the page in front decides
        // the report, here CYSRFX; the title follows the choice of inpatients.
        screen.pages()->setCurrentWidget(screen.dischargeGrid());
        screen.control<QPushButton>(QStringLiteral("BitBtnPrint"))->click();
        QCOMPARE(printing.printed.last(), QStringLiteral("CYSRFX"));
        QCOMPARE(printing.texts.title, HospitalName + QStringLiteral("住院收入同比分析"));

        // A start after the stop finds nothing: the months are not swapped.
        chooseMonths(screen, month, month.addMonths(-1));
        // Inpatients are still chosen, so this refills the grid that had rows before; a count of 0
        // shows that the old rows do not linger.
        sum(screen);
        QCOMPARE(screen.inpatientGrid()->rowCount(), 0);
    }
};

QV_TEST(TestIncomeComparison);
#include "tst_income_comparison.moc"
