// Times the income statistics screens as a user meets them, on a copy of the demo hospital:
// the hospital income statistics (全院收入统计), the daily fee report, the doctor workload and
// the finance hub's outpatient fee analysis (门诊费用分析). Each screen is opened once; in each
// round, for yesterday, the 30 days and the 365 days up to yesterday, its date pickers are set,
// its run button is pressed with a mouse click and the time runs until the result is painted
// (events processed, the window grabbed). Beside it, in the same round, the statements the run
// sends, sent alone as psql sends them (values written in), every row read:
//   screen      press to painted result;
//   statements  the run's statements alone: what the database work costs;
// with screen/statements (what the screen adds) and, per screen, the year's wait against its
// day's. Goals: a year at most 3x the day + 300 ms, and at most 1.2x its statements + 100 ms.
// Last, each screen's first run over the year with no day stored, beside the floor of the run
// over the rows the statistics read before there were stored days: the year's charge lines
// summed by department and item, with the registrations by clinic, as psql sends them.
//     bench_screens_income [settings file] [rounds]
#include <QDateEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "bench_income_params.h"
#include "bench_three_way.h"
#include "daily_report/daily_report_sql.h"
#include "finance/finance_hub_form.h"
#include "finance/finance_sql.h"
#include "income/daily_fee_report_form.h"
#include "income/doctor_workload_form.h"
#include "income/hospital_income_form.h"
#include "income/income_sql.h"
#include "kit/kit_sql.h"
#include "kit/stat_services.h"
#include "session/sign_on_state.h"

namespace {

// Press to painted: the click, every event it leaves, and a paint of the whole window.
double pressToPainted(QWidget *window, QPushButton *button)
{
    return elapsedMs([&] {
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        window->grab();
    });
}

struct Screen {
    QString name;
    std::unique_ptr<QWidget> window;
    std::function<void(const QDate &, const QDate &)> setRange;
    QPushButton *button = nullptr;
    std::function<QList<BenchStatement>(const QString &, const QString &)> statements;
};

QDate ymdDate(const QString &ymd) { return QDate::fromString(ymd, QStringLiteral("yyyyMMdd")); }

// The pickers of a screen, found by name.
void setPickers(QWidget *w, const char *from, const char *to, const QDate &start, const QDate &stop)
{
    w->findChild<QDateEdit *>(QString::fromLatin1(from))->setDate(start);
    w->findChild<QDateEdit *>(QString::fromLatin1(to))->setDate(stop);
}
void setTimes(QWidget *w, const char *from, const char *to)
{
    w->findChild<QTimeEdit *>(QString::fromLatin1(from))->setTime(QTime(0, 0, 0));
    w->findChild<QTimeEdit *>(QString::fromLatin1(to))->setTime(QTime(23, 59, 59));
}

}  // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    // The runs write result rows: they run on a copy, never on the demo itself.
    BenchRun bench;
    if (!bench.open(argc, argv, QStringLiteral("qv_bench_screens_income"), 5))
        return 2;
    TfrmDB &db = bench.db;
    // the program's system, whose module rights open the hub's pages
    SysCode = QStringLiteral("B");
    FloorTable table({QStringLiteral("statements")});
    QList<std::pair<QString, QList<double>>> dayYear;  // per screen: its rounds' day and year waits
    bench.attempt([&] {
        tagBenchSession(db);
        const QList<BenchRange> ranges = benchRanges(db);

        // A result-number run's statements: the call, its rows read, deleted, committed.
        const auto resultRun = [](const QString &call, const SqlParams &params, const QString &result,
                                  const QStringList &deletes) {
            QList<BenchStatement> st{{QStringLiteral("BEGIN"), {}}, {call, params}};
            // the result number is the call's; the rows of the new number are read by number
            const QString number = QStringLiteral("(SELECT max(ID0000) FROM BM_YYSFTJ)");
            st.append({QString(result).replace(QStringLiteral(":lvID0000"), number), {}});
            for (const QString &del : deletes)
                st.append({QString(del).replace(QStringLiteral(":lvID0000"), number), {}});
            st.append({QStringLiteral("COMMIT"), {}});
            return st;
        };

        std::vector<Screen> screens;
        // The two income screens differ only in their form, run statement and result text.
        auto incomeScreen = [&](auto *w, const QString &name, const SqlStatement &run, bool daily, const QString &result) {
            Screen s;
            s.name = name;
            s.window.reset(w);
            s.button = w->template control<QPushButton>(QStringLiteral("BtnQuery"));
            s.setRange = [w](const QDate &a, const QDate &b) {
                setPickers(w, "edFromDate", "edToDate", a, b);
                setTimes(w, "edFromTime", "edToTime");
            };
            s.statements = [&, daily, result](const QString &a, const QString &b) {
                return resultRun(run, IncomeRunParams(a, b, daily), result, {income_sql::DeleteResultRows});
            };
            screens.push_back(std::move(s));
        };
        incomeScreen(new Tfrm_sltj, QStringLiteral("hospital income"), income_sql::IncomeByInvoice, false,
                     income_sql::hospitalIncomeResultText(false));
        incomeScreen(new Tfrm_sltj_hz, QStringLiteral("daily fee report"), income_sql::DailyFeesByInvoice, true,
                     income_sql::dailyFeeResultText(false));
        {
            Screen s;
            s.name = QStringLiteral("doctor workload");
            auto *w = new TfrmZH_GZLTJ0;
            s.window.reset(w);
            s.button = w->findChild<QPushButton *>(QStringLiteral("Btn1"));
            s.setRange = [w](const QDate &a, const QDate &b) {
                setPickers(w, "StartDate", "EndDate", a, b);
                setTimes(w, "StartTime", "EndTime");
            };
            s.statements = [&](const QString &a, const QString &b) {
                const SqlParams p{{QStringLiteral("ksrq"), a}, {QStringLiteral("kssj"), QStringLiteral("00:00:00")},
                                  {QStringLiteral("jsrq"), b}, {QStringLiteral("jssj"), QStringLiteral("23:59:59")},
                                  {QStringLiteral("tjlb"), QStringLiteral("0")}, {QStringLiteral("yslb"), QStringLiteral("0")},
                                  {QStringLiteral("ysbh"), QStringLiteral("-1")}, {QStringLiteral("mzzy"), QStringLiteral("0")},
                                  {QStringLiteral("tjid"), QStringLiteral("-1")}};
                return resultRun(income_sql::WorkloadRun, p, income_sql::workloadResultText(),
                                 {income_sql::DeleteResultRows, income_sql::DeleteColumnMap});
            };
            screens.push_back(std::move(s));
        }
        {
            Screen s;
            s.name = QStringLiteral("outpatient fee analysis");
            auto *w = new TFrm_CWXX;
            s.window.reset(w);
            s.button = w->control<QPushButton>(QStringLiteral("BitBtn1"));
            s.setRange = [w](const QDate &a, const QDate &b) { setPickers(w, "StartD", "StopD", a, b); };
            s.statements = [&](const QString &a, const QString &b) {
                const QString parameterFlag = ReportKey::Outpatient + SessionTag;
                const SqlParams runFlag{{QStringLiteral("flag"), QStringLiteral("S_MZZHCX") + SessionTag}};
                return QList<BenchStatement>{
                    {QStringLiteral("BEGIN"), {}},
                    {kit_sql::DeleteFlagRows, {{QStringLiteral("flag"), parameterFlag}}},
                    {kit_sql::InsertParameterRowEx,
                     {{QStringLiteral("flag"), parameterFlag}, {QStringLiteral("startd"), a}, {QStringLiteral("stopda"), b},
                      {QStringLiteral("startt"), QStringLiteral("00:00:00")}, {QStringLiteral("stopti"), QStringLiteral("23:59:59")},
                      {QStringLiteral("YYID00"), QStringLiteral("%")}, {QStringLiteral("BRYBLB"), QStringLiteral("%")},
                      {QStringLiteral("TJBMBH"), QStringLiteral("0")}}},
                    {QStringLiteral("COMMIT"), {}},
                    {QStringLiteral("BEGIN"), {}},
                    {finance_sql::HubOutpatientRun, runFlag},
                    {daily_report_sql::OutpatientResult, runFlag},
                    {kit_sql::DeleteFlagRows, runFlag},
                    {QStringLiteral("COMMIT"), {}}};
            };
            screens.push_back(std::move(s));
        }
        for (Screen &s : screens) {
            s.window->resize(1024, 768);
            s.window->show();
            QApplication::processEvents();
            dayYear.append({s.name, {}});
        }
        // the hub's outpatient page
        QTest::mouseClick(screens.back().window->findChild<QPushButton *>(QStringLiteral("eBtnMZ")), Qt::LeftButton);
        QApplication::processEvents();

        std::map<QString, QList<double>> days, years;
        for (int round = 0; round < bench.rounds; ++round) {
            for (const BenchRange &r : ranges) {
                for (Screen &s : screens) {
                    s.setRange(ymdDate(r.start), ymdDate(r.stop));
                    QApplication::processEvents();
                    const double screen = pressToPainted(s.window.get(), s.button);
                    const double statements = psqlStatementMs(s.statements(r.start, r.stop));
                    table.add(s.name + QStringLiteral(", ") + r.name, screen, statements);
                    if (r.name == u"a day")
                        days[s.name] << screen;
                    else if (r.name == u"a year")
                        years[s.name] << screen;
                }
            }
        }
        QTextStream out(stdout);
        out << "year against day (goal: year <= 3 x day + 300 ms):\n";
        for (const Screen &s : screens) {
            const double d = median(days[s.name]), y = median(years[s.name]);
            out << QStringLiteral("  %1: day %2, year %3, 3 x day + 300 = %4 (%5)\n")
                       .arg(s.name)
                       .arg(d, 0, 'f', 1)
                       .arg(y, 0, 'f', 1)
                       .arg(3 * d + 300, 0, 'f', 1)
                       .arg(y <= 3 * d + 300 ? QStringLiteral("met") : QStringLiteral("not met"));
        }
        // The first run over a year not stored yet: every stored day forgotten before each screen's
        // press, so that the run stores the days it reads (goal: about what reading the rows cost).
        out << "a year not stored yet (press to painted, stored days forgotten first; medians of the rounds):\n";
        const auto coldRounds = std::min(bench.rounds, 3);
        for (const BenchRange &r : ranges) {
            if (r.name != u"a year")
                continue;
            const SqlParams span{{QStringLiteral("s"), r.start}, {QStringLiteral("e"), r.stop}};
            const QStringList lines{
                QStringLiteral("SELECT count(*) FROM ("
                               " SELECT f.KDKS00, f.XMLB00, f.XMBH00, sum(f.HJJE00) FROM SF_BRFY00 b JOIN SF_FYMX00 f ON f.DJH000 = b.DJH000"
                               "  WHERE b.CZRQ00 BETWEEN :s AND :e GROUP BY 1, 2, 3"
                               " UNION ALL"
                               " SELECT f.KDKS00, f.XMLB00, f.XMBH00, sum(f.HJJE00) FROM ZY_BRFY00 b JOIN ZY_FYMX00 f ON f.DJH000 = b.DJH000"
                               "  WHERE b.CZRQ00 BETWEEN :s AND :e GROUP BY 1, 2, 3) x"),
                QStringLiteral("SELECT GHKS00, count(*) FROM SF_BRXXB0 WHERE GHRQ00 BETWEEN :s AND :e AND THBZ00 <> '1' GROUP BY 1")};
            for (Screen &s : screens) {
                QList<double> pressed, rows;
                for (int round = 0; round < coldRounds; ++round) {
                    db.execute(QStringLiteral("DELETE FROM ZH_SRDAY_DONE"));
                    db.execute(QStringLiteral("DELETE FROM ZH_SRMONTH_DONE"));
                    db.ExecSQLText(QStringLiteral("Commit"));
                    s.setRange(ymdDate(r.start), ymdDate(r.stop));
                    QApplication::processEvents();
                    pressed << pressToPainted(s.window.get(), s.button);
                    rows << psqlStatementMs(lines, span);
                }
                out << QStringLiteral("  %1: %2 ms, the rows %3 ms, %4 x\n")
                           .arg(s.name)
                           .arg(median(pressed), 0, 'f', 1)
                           .arg(median(rows), 0, 'f', 1)
                           .arg(median(pressed) / median(rows), 0, 'f', 2);
            }
        }
        for (Screen &s : screens)
            s.window->close();
        screens.clear();
    });
    return bench.finish(QStringLiteral("income screens, press to painted"), table);
}
