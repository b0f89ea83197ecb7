// The indicator trend chart on the demo hospital: day series against the panel and against
// figures counted from the business rows, the weeks and months the trend tables hold, the day
// formulas on a day of known values, the relabelled bed leaves, and what the chart does not do
// (a group node, a leaf without a period series, a change of chart style).
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "daily_report/daily_report_screens.h"
#include "daily_report/indicator_panel.h"
#include "daily_report/trend_chart_form.h"
#include "data/data_module.h"
#include "kit/screen_registry.h"
#include "session/parameter_store.h"
#include "session/shared_settings.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

namespace {

QString ymd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }

QStringList labels(const QList<ChartPoint> &points)
{
    QStringList l;
    for (const ChartPoint &p : points)
        l << p.label;
    return l;
}

QList<double> values(const QList<ChartPoint> &points)
{
    QList<double> v;
    for (const ChartPoint &p : points)
        v << p.value;
    return v;
}

// The fixture days lie long before the demo's rows: 2000-01-03 (a Monday) and after.
const QString kFixtureDay = QStringLiteral("20000103");
const QString kZeroDay = QStringLiteral("20000104");

}  // namespace

class TestTrendChart : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    QPointer<Tfrm_rbzst> m_chart;
    QDate m_first, m_last;  // seven closed days of the demo

    // Administrator statements on the trend tables, whose triggers find their functions on the
    // schema's search path.
    static QString inSchema(QString sql)
    {
        return QStringLiteral("SET search_path TO %1; %2; RESET search_path").arg(qvtest::cluster().schemaUser, qvtest::inSchema(sql));
    }
    double value(const QString &sql, const QString &day)
    {
        return m_fx.dm().queryValue(sql, {{QStringLiteral("d"), day}}).toDouble();
    }

    Tfrm_rbzst *chart()
    {
        if (!m_chart) {
            m_chart = new Tfrm_rbzst;
            m_chart->show();
            // its activation charts the report's last request; the cases chart their own after it
            if (!QTest::qWaitForWindowActive(m_chart))
                qWarning("the chart did not become active");
        }
        return m_chart;
    }
    // Charts `leaf` for the range as the user does: picks the period, the dates and the leaf and
    // presses "统计(&S)".
    QList<ChartPoint> run(const QString &leaf, int kind, const QDate &start, const QDate &stop)
    {
        Tfrm_rbzst *c = chart();
        c->periodButton(kind)->setChecked(true);
        c->startPicker()->setDate(start);
        c->endPicker()->setDate(stop);
        QTreeWidgetItem *item = c->item(leaf);
        if (!item)
            return {};
        c->tree()->setCurrentItem(item);
        QTest::mouseClick(c->runButton(), Qt::LeftButton);
        return c->series();
    }
    // Day values of the fixture days, written into the trend table.
    void fixtureDay(const QString &day, const QList<std::pair<const char *, int>> &values)
    {
        QStringList rows;
        for (const auto &[number, v] : values)
            rows << QStringLiteral("('%1', '%2', %3)").arg(QLatin1String(number), day).arg(v);
        QVERIFY(m_fx.admin(inSchema(QStringLiteral("INSERT INTO qvs.ZH_TJZB00 (TJBH00, TJRQ00, TJJG00) VALUES %1")
                                        .arg(rows.join(u',')))));
    }

    // ZH_YZRBBCSYLXSFS for the test (the demo has no row of it).
    void setBedLabelMode(const QString &mode)
    {
        const QString table = qvtest::cluster().schemaUser + QStringLiteral(".XT_XTCS00");
        QVERIFY(m_fx.admin(QStringLiteral("INSERT INTO %1 (NAME00, VALUE0, SYXT00) VALUES ('ZH_YZRBBCSYLXSFS', '%2', '999')")
                               .arg(table, mode)));
        m_fx.addUndo(QStringLiteral("DELETE FROM %1 WHERE NAME00 = 'ZH_YZRBBCSYLXSFS'").arg(table));
        ReloadSysParameter();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        RegisterScreens(DailyReportScreens());
        m_last = m_fx.today().addDays(-2);
        m_first = m_last.addDays(-6);
    }
    void init() { m_fx.initTest(); }
    void cleanup()
    {
        delete m_chart;
        m_fx.cleanupTest();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    // Each day of the range charts what the panel shows for that day and what the rows add up to.
    void daySeries_data()
    {
        QTest::addColumn<QString>("leaf");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("rows");
        QTest::newRow("门诊收入") << "门诊收入" << "edt33"
                              << "SELECT coalesce(sum(f.HJJE00), 0) FROM SF_BRFY00 b JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000"
                                 " WHERE b.CZRQ00 = :d";
        QTest::newRow("全院收入") << "全院收入" << "edt35"
                              << "SELECT (SELECT coalesce(sum(f.HJJE00), 0) FROM SF_BRFY00 b JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000"
                                 " WHERE b.CZRQ00 = :d) + (SELECT coalesce(sum(f.HJJE00), 0) FROM ZY_BRFY00 b"
                                 " JOIN ZY_FYMX00 f ON f.DJH000 = b.DJH000 WHERE b.CZRQ00 = :d)";
        QTest::newRow("在院人数") << "在院人数" << "edt08"
                              << "SELECT count(*) FROM ZY_BRXXB0 WHERE RYRQ00 <= :d AND (CYRQ00 IS NULL OR CYRQ00 > :d)"
                                 " AND BQJSRQ <= :d AND (CYDJRQ IS NULL OR CYDJRQ > :d)";
    }
    void daySeries()
    {
        QFETCH(QString, leaf);
        QFETCH(QString, field);
        QFETCH(QString, rows);
        const QList<ChartPoint> points = run(leaf, 0, m_first, m_last);
        QStringList days;
        for (QDate d = m_first; d <= m_last; d = d.addDays(1))
            days << ymd(d);
        QCOMPARE(labels(points), days);
        QCOMPARE(chart()->title(), leaf);
        IndicatorPanel panel;
        for (int k = 0; k < days.size(); ++k) {
            QVERIFY(panel.LoadComprehensiveReport(days.at(k), days.at(k)));
            const double shown = panel.field(field)->text().toDouble();
            QVERIFY2(qFuzzyCompare(1 + points.at(k).value, 1 + shown), qPrintable(days.at(k)));
            QVERIFY2(qFuzzyCompare(1 + points.at(k).value, 1 + value(rows, days.at(k))), qPrintable(days.at(k)));
        }
        QVERIFY(points.constFirst().value > 0);
    }

    // Weeks are charted only when both their ends lie in the range, labelled by both ends.
    void weeks()
    {
        // From a Wednesday to the Sunday eleven days later: one whole week, Monday to Sunday.
        QDate sunday = m_last.addDays(-(m_last.dayOfWeek() % 7));
        const QDate wednesday = sunday.addDays(-11);
        const QList<ChartPoint> points = run(QStringLiteral("门诊收入"), 1, wednesday, sunday);
        const QDate monday = sunday.addDays(-6);
        QCOMPARE(labels(points), QStringList{ymd(monday) + u'-' + ymd(sunday)});
        const double sum = m_fx.dm()
                               .queryValue(QStringLiteral("SELECT sum(TJJG00) FROM ZH_TJZB00 WHERE TJBH00 = '0016'"
                                                          " AND TJRQ00 BETWEEN :a AND :b"),
                                           {{QStringLiteral("a"), ymd(monday)}, {QStringLiteral("b"), ymd(sunday)}})
                               .toDouble();
        QVERIFY(qFuzzyCompare(points.constFirst().value, sum));
    }

    // A month sums its days; its year-on-year value is the growth in percent against the same
    // month a year before, 0 when there was none.
    void monthsAndYearOnYear()
    {
        const QDate month(m_last.year(), m_last.month(), 1);
        const QString ym = month.toString(QStringLiteral("yyyyMM"));
        const QString yearBefore = month.addYears(-1).toString(QStringLiteral("yyyyMM"));
        QVERIFY(m_fx.admin(inSchema(QStringLiteral(
            "INSERT INTO qvs.ZH_TJZB00 (TJBH00, TJRQ00, TJJG00) VALUES ('0016', '%1' || '15', 1000);"
            " SELECT qvs.ZH_TJZB_FILL('%2' || '01', '%3')").arg(yearBefore, ym, ymd(m_last)))));
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.ZH_TJZB00 WHERE TJRQ00 LIKE '%1%%';"
                                             " SELECT qvs.ZH_TJZB_FILL('%2' || '01', '%3')").arg(yearBefore, ym, ymd(m_last))));
        const double sum = m_fx.dm()
                               .queryValue(QStringLiteral("SELECT sum(TJJG00) FROM ZH_TJZB00 WHERE TJBH00 = '0016'"
                                                          " AND TJRQ00 LIKE :m"),
                                           {{QStringLiteral("m"), ym + u'%'}})
                               .toDouble();
        const QList<ChartPoint> months = run(QStringLiteral("门诊收入"), 2, month.addMonths(-1), m_last);
        QCOMPARE(labels(months).constLast(), ym);
        QVERIFY(qFuzzyCompare(months.constLast().value, sum));

        const QList<ChartPoint> growth = run(QStringLiteral("门诊收入"), 3, month.addMonths(-1), m_last);
        QCOMPARE(labels(growth), labels(months));
        QVERIFY(qFuzzyCompare(growth.constLast().value, std::round((sum - 1000) * 100 / 1000 * 100) / 100));
        if (growth.size() > 1)
            QCOMPARE(growth.constFirst().value, 0.0);  // no month a year before that one
    }

    // The day formulas on days of known values: parts rounded per row, a zero denominator 0.
    void dayFormulas_data()
    {
        QTest::addColumn<QString>("leaf");
        QTest::addColumn<QString>("bedSwitch");
        QTest::addColumn<QString>("day");
        QTest::addColumn<double>("expected");
        QTest::newRow("占用床数, ZH_ZYCWSF 0") << "占用床数" << "0" << kFixtureDay << 11.0;
        QTest::newRow("占用床数, ZH_ZYCWSF 1") << "占用床数" << "1" << kFixtureDay << 13.0;
        QTest::newRow("病床使用率(编制)") << "病床使用率(编制)" << "0" << kFixtureDay << 55.0;
        QTest::newRow("全院医疗比率") << "全院医疗比率" << "0" << kFixtureDay << 75.0;
        QTest::newRow("门诊次均费用") << "门诊次均费用" << "0" << kFixtureDay << 40.0;
        QTest::newRow("住院日均费用") << "住院日均费用" << "0" << kFixtureDay << 50.0;
        QTest::newRow("门诊平均金额") << "门诊平均金额" << "0" << kFixtureDay << 12.5;
        QTest::newRow("zero income: 全院医疗比率") << "全院医疗比率" << "0" << kZeroDay << 0.0;
        QTest::newRow("zero income: 全院药品比率") << "全院药品比率" << "0" << kZeroDay << 0.0;
        QTest::newRow("zero income: 门诊药品比率") << "门诊药品比率" << "0" << kZeroDay << 0.0;
        QTest::newRow("no visits: 门诊次均费用") << "门诊次均费用" << "0" << kZeroDay << 0.0;
    }
    void dayFormulas()
    {
        QFETCH(QString, leaf);
        QFETCH(QString, bedSwitch);
        QFETCH(QString, day);
        QFETCH(double, expected);
        // 0016 400 and 0018 1000 with drugs 150 and 200; 10 in the wards, 2 held beds, 1 under
        // observation, 14 inpatients, 20 open beds; 10 visits; 8 prescriptions for 100.
        fixtureDay(kFixtureDay, {{"0016", 400}, {"0017", 150}, {"0018", 1000}, {"0019", 200}, {"0013", 10},
                                 {"0012", 10}, {"0015", 2}, {"0035", 1}, {"0033", 14}, {"0026", 20}, {"0001", 10},
                                 {"0003", 8}, {"0004", 100}});
        fixtureDay(kZeroDay, {{"0016", 0}, {"0017", 0}, {"0018", 0}, {"0019", 0}, {"0001", 0}});
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.ZH_TJZB00 WHERE TJRQ00 LIKE '2000%'")));
        StatSetting::ZH_ZYCWSF = bedSwitch;
        const QDate d = QDate::fromString(day, QStringLiteral("yyyyMMdd"));
        const QList<ChartPoint> points = run(leaf, 0, d, d);
        QCOMPARE(labels(points), QStringList{day});
        QCOMPARE(points.constFirst().value, expected);
    }

    // Under "M" the bed leaves are relabelled; the series follow the number, not the label.
    void relabelledBedLeaves()
    {
        setBedLabelMode(QStringLiteral("M"));
        fixtureDay(kFixtureDay, {{"0013", 10}, {"0015", 2}, {"0035", 1}, {"0026", 20}, {"0037", 44}});
        QVERIFY(m_fx.admin(inSchema(QStringLiteral(
            "INSERT INTO qvs.ZH_TJZB01 (TJBH00, TJYF00, TJJG00, TBZZ00, FLAG00) VALUES ('1019', '200001', 61.5, 0, '0')"))));
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.ZH_TJZB00 WHERE TJRQ00 LIKE '2000%';"
                                             " DELETE FROM qvs.ZH_TJZB01 WHERE TJYF00 LIKE '2000%'")));
        StatSetting::ZH_ZYCWSF = QStringLiteral("0");
        Tfrm_rbzst *c = chart();
        for (const char *label : {"实际开放床数", "编制床数", "病床使用率(实际)", "病床使用率(编制)"})
            QVERIFY2(c->item(QString::fromUtf8(label)), label);
        QVERIFY(!c->item(QStringLiteral("开放床数")));
        const QDate d(2000, 1, 3);
        QCOMPARE(values(run(QStringLiteral("病床使用率(实际)"), 0, d, d)), QList<double>{55.0});   // 11 of 0026's 20
        QCOMPARE(values(run(QStringLiteral("病床使用率(编制)"), 0, d, d)), QList<double>{25.0});   // 11 of 0037's 44
        QCOMPARE(values(run(QStringLiteral("实际开放床数"), 0, d, d)), QList<double>{20.0});
        QCOMPARE(values(run(QStringLiteral("病床使用率(实际)"), 2, d, d)), QList<double>{61.5});
    }

    // ZH_ZYCWSF changed in another session: the stored weeks and months of the occupied beds
    // and bed use follow it at once, as the chart of the next run shows.
    void periodsFollowBedSetting_data()
    {
        QTest::addColumn<QString>("leaf");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("byBeds");      // ZH_ZYCWSF "0": in the wards + held beds - observation
        QTest::addColumn<double>("byPatients");  // "1": inpatients - observation
        QTest::newRow("占用床数, month") << "占用床数" << 2 << 11.0 << 13.0;
        QTest::newRow("占用床数, week") << "占用床数" << 1 << 11.0 << 13.0;
        QTest::newRow("病床使用率(编制), month") << "病床使用率(编制)" << 2 << 55.0 << 65.0;
    }
    void periodsFollowBedSetting()
    {
        QFETCH(QString, leaf);
        QFETCH(int, kind);
        QFETCH(double, byBeds);
        QFETCH(double, byPatients);
        fixtureDay(kFixtureDay, {{"0013", 10}, {"0015", 2}, {"0035", 1}, {"0033", 14}, {"0026", 20}});
        m_fx.addUndo(inSchema(QStringLiteral("DELETE FROM qvs.ZH_TJZB00 WHERE TJRQ00 LIKE '2000%';"
                                             " DELETE FROM qvs.ZH_ZTJZB0 WHERE TJKSRQ LIKE '2000%';"
                                             " DELETE FROM qvs.ZH_TJZB01 WHERE TJYF00 LIKE '2000%'")));
        QVERIFY(m_fx.changeParameter(QStringLiteral("ZH_ZYCWSF"), QStringLiteral("0")));
        QVERIFY(m_fx.admin(inSchema(QStringLiteral("SELECT qvs.ZH_TJZB_PERIODS('20000103', '200001', '20000103')"))));
        const QDate first(2000, 1, 3), last(2000, 1, 9);
        QCOMPARE(values(run(leaf, kind, first, last)), QList<double>{byBeds});

        QVERIFY(m_fx.changeParameter(QStringLiteral("ZH_ZYCWSF"), QStringLiteral("1")));
        QCOMPARE(values(run(leaf, kind, first, last)), QList<double>{byPatients});
    }

    // A group node, or a leaf without a series for the period, leaves the chart as it was; a
    // change of chart style draws the series in memory.
    void whatChartsNothing()
    {
        const QList<ChartPoint> before = run(QStringLiteral("门诊收入"), 0, m_first, m_last);
        Tfrm_rbzst *c = chart();
        const int queries = c->queriesRun();
        QCOMPARE(run(QStringLiteral("门诊"), 0, m_first, m_last).size(), before.size());
        QCOMPARE(run(QStringLiteral("全院除中草药药品比率"), 1, m_first, m_last).size(), before.size());
        QCOMPARE(c->title(), QStringLiteral("门诊收入"));
        QCOMPARE(c->queriesRun(), queries);

        QTest::mouseClick(c->barButton(), Qt::LeftButton);
        QVERIFY(c->barChart()->isVisible());
        QVERIFY(!c->lineChart()->isVisible());
        QCOMPARE(c->barChart()->kind(), ChartView::Kind::Bar);
        QCOMPARE(values(c->barChart()->shownSeries().constFirst().points), values(before));
        QCOMPARE(c->queriesRun(), queries);
    }

    // An end before the start charts the swapped range.
    void swappedRange()
    {
        const QList<ChartPoint> forward = run(QStringLiteral("门诊挂号数"), 0, m_first, m_last);
        QCOMPARE(labels(run(QStringLiteral("门诊挂号数"), 0, m_last, m_first)), labels(forward));
    }

    // The daily report's request: the one chart, the period of the request, the leaf charted.
    void requestsReuseTheChart()
    {
        Tfrm_rbzst *first = Tfrm_rbzst::Open(nullptr, QStringLiteral("门诊处方数量"), QStringLiteral("2"));
        QVERIFY(first);
        m_chart = first;
        QVERIFY(first->periodButton(2)->isChecked());
        QCOMPARE(first->title(), QStringLiteral("门诊处方数量"));
        QCOMPARE(first->startPicker()->date(), first->endPicker()->date().addDays(-30));
        QCOMPARE(Tfrm_rbzst::Open(nullptr, QStringLiteral("入院人数"), QStringLiteral("0")), first);
        QVERIFY(first->periodButton(0)->isChecked());
        QCOMPARE(first->title(), QStringLiteral("入院人数"));
    }

    // Each time the chart becomes active it returns to the daily report's last request, also
    // after the user charted something else in it.
    void activationReturnsToTheRequest()
    {
        QMdiArea area;
        area.resize(1024, 768);
        area.show();
        m_chart = new Tfrm_rbzst;
        QMdiSubWindow *sub = area.addSubWindow(m_chart);
        QMdiSubWindow *other = area.addSubWindow(new QWidget);
        TrendIndicatorName = QStringLiteral("门诊处方数量");
        CurveKind = QStringLiteral("2");
        sub->show();
        other->show();
        area.setActiveSubWindow(other);
        area.setActiveSubWindow(sub);
        QCOMPARE(m_chart->title(), QStringLiteral("门诊处方数量"));
        QVERIFY(m_chart->periodButton(2)->isChecked());

        run(QStringLiteral("入院人数"), 0, m_first, m_last);
        QCOMPARE(m_chart->title(), QStringLiteral("入院人数"));
        area.setActiveSubWindow(other);
        area.setActiveSubWindow(sub);
        QCOMPARE(m_chart->title(), QStringLiteral("门诊处方数量"));
        QVERIFY(m_chart->periodButton(2)->isChecked());
        QCOMPARE(m_chart->startPicker()->date(), m_chart->endPicker()->date().addDays(-30));
    }

    // The restricted leaves are for the users who may see those figures on the panel.
    void restrictedLeaves()
    {
        StatSetting::ZH_CJFYSFSZQX = QStringLiteral("9999;");
        Tfrm_rbzst hidden;
        for (const char *leaf : {"门诊次均费用", "住院日均费用", "住院患者人均费用", "门诊收预交金", "门诊预交金余额"})
            QVERIFY2(!hidden.item(QString::fromUtf8(leaf)), leaf);
        StatSetting::ZH_CJFYSFSZQX.clear();
        Tfrm_rbzst shown;
        QVERIFY(shown.item(QStringLiteral("门诊预交金余额")));
    }

    // The deposit leaves read the whole hospital's deposit rows, as the panel does.
    void deposits()
    {
        const QList<ChartPoint> taken = run(QStringLiteral("门诊收预交金"), 0, m_last, m_last);
        const QList<ChartPoint> balance = run(QStringLiteral("门诊预交金余额"), 0, m_last, m_last);
        IndicatorPanel panel;
        QVERIFY(panel.LoadComprehensiveReport(ymd(m_last), ymd(m_last)));
        QCOMPARE(taken.size(), 1);
        QVERIFY(qFuzzyCompare(1 + taken.constFirst().value, 1 + panel.field(QStringLiteral("edt45"))->text().toDouble()));
        QVERIFY(qFuzzyCompare(1 + balance.constFirst().value, 1 + panel.field(QStringLiteral("edt46"))->text().toDouble()));
    }

    // A failing series query shows the statement and the server's message, and charts nothing.
    void failedQuery()
    {
        const QString table = qvtest::cluster().schemaUser + QStringLiteral(".zh_ztjzb0");
        QVERIFY(m_fx.admin(QStringLiteral("ALTER TABLE %1 RENAME TO zh_ztjzb0_away").arg(table)));
        m_fx.addUndo(QStringLiteral("ALTER TABLE %1_away RENAME TO zh_ztjzb0").arg(table));
        MessageRecorder messages;
        QVERIFY(!run(QStringLiteral("门诊收入"), 0, m_first, m_last).isEmpty());
        QVERIFY(run(QStringLiteral("门诊收入"), 1, m_first, m_last).isEmpty());
        const RecordedMessage shown = messages.last();
        QCOMPARE(shown.kind, MessageKind::ErrorDialog);
        QCOMPARE(shown.caption, QStringLiteral("异常"));
        // as every screen shows a failed statement: the server's message, the statement in the details
        QVERIFY2(shown.text.contains(QStringLiteral("zh_ztjzb0")), qPrintable(shown.text));
        QVERIFY2(!shown.text.contains(QStringLiteral("select"), Qt::CaseInsensitive), qPrintable(shown.text));
        QVERIFY2(shown.details.contains(QStringLiteral("zh_ztjzb0")), qPrintable(shown.details));
        QVERIFY(chart()->lineChart()->shownSeries().constFirst().points.isEmpty());
    }
};

QV_TEST(TestTrendChart);

#include "tst_trend_chart.moc"
