// Drives the drug consumption ranking (药品消耗排名), its monthly member and the charge-item
// analysis (收费项目分析) offscreen on a copy of the demo hospital as a user does: the screen
// open, yesterday, the 30 days or the 365 days up to yesterday set, the run button pressed with
// the mouse, and the time taken until the result is painted ("program"). Beside it in the same
// round, "database" is the same statements sent alone as psql sends them, every row read: the
// parameter row, the procedure, the result rows read and deleted with the commit, and the
// detail of the first result row read to its end. Ranges and screens are interleaved in every
// round; the figures are medians. The goals checked under the table: a year's press waits at
// most 3 x the same screen's day + 300 ms, and at most 1.2 x its database work + 100 ms.
//     bench_screens_drugs [settings file] [rounds]
#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTextStream>

#include <functional>

#include "bench_three_way.h"
#include "drugs/daily_ranking_form.h"
#include "drugs/drugs_sql.h"
#include "drugs/monthly_ranking_form.h"
#include "drugs/ranking_rules.h"
#include "finance/charge_item_analysis_form.h"
#include "finance/finance_sql.h"
#include "kit/stat_services.h"
#include "reporting/data_grid.h"
#include "session/drug_state.h"
#include "session/sign_on_state.h"

namespace {

// Client time of a statement sent as psql sends it, every row read; `first` gets the first
// row's values by field name.
double timedStatement(const QString &sql, const SqlParams &params, QVariantMap *first = nullptr)
{
    const QString text = BoundStatementText(*frmDB()->hisDb().driver(), sql, params);
    QElapsedTimer t;
    t.start();
    QSqlQuery q(frmDB()->hisDb());
    if (!q.exec(text))
        throw DbError::fromSqlError(q.lastError(), sql);
    const int columns = q.record().count();
    bool firstRow = true;
    while (q.next()) {
        for (int i = 0; i < columns; ++i) {
            const QVariant v = q.value(i);
            if (firstRow && first)
                first->insert(q.record().fieldName(i).toUpper(), v);
        }
        firstRow = false;
    }
    return t.nsecsElapsed() / 1e6;
}

double commitMs()
{
    return elapsedMs([] { frmDB()->ExecSQLText(QStringLiteral("Commit")); });
}

// The press of the screen's run button until its grids are painted.
double pressMs(QWidget &screen, QPushButton *run)
{
    return elapsedMs([&] {
        QTest::mouseClick(run, Qt::LeftButton);
        screen.repaint();
    });
}

class Table {
public:
    void add(const QString &screen, const BenchRange &range, double program, double database)
    {
        if (!m_program.contains(screen))
            m_order << screen;
        m_program[screen][range.name] << program;
        m_database[screen][range.name] << database;
        if (!m_ranges.contains(range.name))
            m_ranges << range.name;
    }
    void print(QTextStream &out) const
    {
        out << QStringLiteral("%1 %2 %3 %4 %5\n").arg(QStringLiteral("screen, range"), -40).arg(QStringLiteral("program"), 9)
                   .arg(QStringLiteral("database"), 9).arg(QStringLiteral("prog/db"), 8).arg(QStringLiteral("prog/day"), 9);
        for (const QString &screen : m_order) {
            const double day = median(m_program[screen].value(m_ranges.first()));
            for (const QString &range : m_ranges) {
                const double p = median(m_program[screen].value(range)), d = median(m_database[screen].value(range));
                out << QStringLiteral("%1 %2 %3 %4 %5\n")
                           .arg(screen + QStringLiteral(", ") + range, -40)
                           .arg(p, 9, 'f', 1)
                           .arg(d, 9, 'f', 1)
                           .arg(d > 0 ? p / d : 0, 8, 'f', 2)
                           .arg(day > 0 ? p / day : 0, 9, 'f', 2);
            }
        }
        out << "goals for the year (3 x day + 300 ms; 1.2 x database + 100 ms):\n";
        for (const QString &screen : m_order) {
            const double day = median(m_program[screen].value(m_ranges.first()));
            const double year = median(m_program[screen].value(m_ranges.last()));
            const double db = median(m_database[screen].value(m_ranges.last()));
            out << QStringLiteral("  %1: %2 ms against %3 and %4: %5\n")
                       .arg(screen)
                       .arg(year, 0, 'f', 1)
                       .arg(3 * day + 300, 0, 'f', 1)
                       .arg(1.2 * db + 100, 0, 'f', 1)
                       .arg(year <= 3 * day + 300 && year <= 1.2 * db + 100 ? QStringLiteral("met") : QStringLiteral("NOT met"));
        }
    }

private:
    QStringList m_order, m_ranges;
    QMap<QString, QMap<QString, QList<double>>> m_program, m_database;
};

}  // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    BenchRun bench;
    if (!bench.open(argc, argv, QStringLiteral("qv_bench_screens_drugs"), 7))
        return 2;
    TfrmDB &db = bench.db;
    Table table;
    bench.attempt([&] {
        tagBenchSession(db);
        DrugDetailRight = QStringLiteral("Y");
        const auto ymd = [](const QString &text) { return QDate::fromString(text, QStringLiteral("yyyyMMdd")); };
        const QString rangeFlag = ReportKey::Income + SessionTag;
        const QString resultFlag = ranking::ResultKey + SessionTag;
        const SqlParams flagParam{{QStringLiteral("flag"), resultFlag}};

        TFrm_ypsh daily;
        TFrm_ypsh_ys monthly;
        TFrm_FYCX items;
        for (QWidget *w : {static_cast<QWidget *>(&daily), static_cast<QWidget *>(&monthly), static_cast<QWidget *>(&items)}) {
            w->resize(1024, 700);
            w->show();
        }
        QCoreApplication::processEvents();
        const auto setRange = [&](QWidget &screen, const BenchRange &r) {
            screen.findChild<QDateEdit *>(QStringLiteral("StartD"))->setDate(ymd(r.start));
            screen.findChild<QDateEdit *>(QStringLiteral("StopD"))->setDate(ymd(r.stop));
        };
        const auto settle = [](DataGrid *detail) {
            detail->finishLoading();
            QCoreApplication::processEvents();
        };

        const QList<BenchRange> ranges = benchRanges(db);
        for (int round = 0; round < bench.rounds; ++round) {
            for (const BenchRange &r : ranges) {
                // 药品消耗排名: parameter row, procedure, ranking by quantity, delete, commit,
                // the first row's detail over all patients
                {
                    double ms = elapsedMs([&] { writeRangeRow(db, rangeFlag, r.start, r.stop); });
                    ranking::RankingChoice c;
                    c.start = r.start;
                    c.stop = r.stop;
                    ms += timedStatement(drugs_sql::DailyRankingProcedure, ranking::DailyProcedureParams(c, resultFlag, ranking::ModeFull));
                    QVariantMap first;
                    ms += timedStatement(drugs_sql::RankingByQuantity,
                                         {{QStringLiteral("flag"), resultFlag}, {QStringLiteral("jbyp"), 0}, {QStringLiteral("n"), QVariant()}},
                                         &first);
                    ms += timedStatement(drugs_sql::DeleteScratchRow, flagParam);
                    ms += commitMs();
                    ms += timedStatement(drugs_sql::RankingDetail,
                                         {{QStringLiteral("ypnm00"), first.value(QStringLiteral("YPNM00"))},
                                          {QStringLiteral("ghid00"), first.value(QStringLiteral("GHID00"))},
                                          {QStringLiteral("fbbh"), QVariant()}, {QStringLiteral("ybzx"), QVariant()},
                                          {QStringLiteral("ys"), QVariant()}, {QStringLiteral("ks"), QVariant()},
                                          {QStringLiteral("yf"), QVariant()}, {QStringLiteral("mz"), 1}, {QStringLiteral("zy"), 1},
                                          {QStringLiteral("rowdoctor"), 0}, {QStringLiteral("start"), r.start},
                                          {QStringLiteral("stop"), r.stop}});
                    setRange(daily, r);
                    const double program = pressMs(daily, daily.control<QPushButton>(QStringLiteral("BtnSUM")));
                    settle(daily.detailGrid());
                    table.add(QStringLiteral("药品消耗排名"), r, program, ms);
                }
                // 药品(按月)消耗排名: whole months, no detail asked for
                {
                    double ms = elapsedMs([&] { writeRangeRow(db, rangeFlag, r.start, r.stop); });
                    ranking::RankingChoice c;
                    ms += timedStatement(drugs_sql::MonthlyRankingProcedure, ranking::MonthlyProcedureParams(c, resultFlag, ranking::ModeFull));
                    ms += timedStatement(drugs_sql::RankingByAmount,
                                         {{QStringLiteral("flag"), resultFlag}, {QStringLiteral("jbyp"), 0},
                                          {QStringLiteral("n"), TFrm_ypsh_ys::ClassState().rankMaxRows}});
                    ms += timedStatement(drugs_sql::DeleteScratchRow, flagParam);
                    ms += commitMs();
                    setRange(monthly, r);
                    const double program = pressMs(monthly, monthly.control<QPushButton>(QStringLiteral("BtnSUM")));
                    table.add(QStringLiteral("药品(按月)消耗排名"), r, program, ms);
                }
                // 收费项目分析 by accounting item: parameter row, procedure, totals read and
                // deleted, commit, the first total row's charge items and their lines
                {
                    const QString flag = QStringLiteral("SUMYPSH") + SessionTag;
                    double ms = elapsedMs([&] { writeRangeRow(db, rangeFlag, r.start, r.stop); });
                    ms += timedStatement(finance_sql::ChargeItemRun,
                                         {{QStringLiteral("flag"), flag}, {QStringLiteral("sfxmid"), 0}, {QStringLiteral("dj"), 0},
                                          {QStringLiteral("sfxmbz"), QStringLiteral("1")}, {QStringLiteral("je"), 0},
                                          {QStringLiteral("fbbh"), 0}, {QStringLiteral("hsxmid"), 0},
                                          {QStringLiteral("mzzy"), QStringLiteral("Z")}});
                    QVariantMap first;
                    ms += timedStatement(finance_sql::ChargeItemTotals, {{QStringLiteral("flag"), flag}}, &first);
                    ms += timedStatement(QStringLiteral("DELETE FROM BM_ZHTJ00_TEMP00 WHERE trim(FLAG00) = trim(:flag)"),
                                         {{QStringLiteral("flag"), flag}});
                    ms += commitMs();
                    QStringList itemIds;
                    ms += elapsedMs([&] {
                        QSqlQuery q = db.open(finance_sql::ChargeItemDetailItems,
                                              {{QStringLiteral("sfxm"), QStringLiteral("0")}, {QStringLiteral("byitem"), 0},
                                               {QStringLiteral("id"), first.value(QStringLiteral("SFXMID")).toString()},
                                               {QStringLiteral("dj"), QStringLiteral("0")}});
                        while (q.next())
                            itemIds << q.value(0).toString();
                    });
                    ms += timedStatement(finance_sql::ChargeItemDetail,
                                         {{QStringLiteral("qsrq"), r.start}, {QStringLiteral("tzrq"), r.stop},
                                          {QStringLiteral("fbbh"), QStringLiteral("0")},
                                          {QStringLiteral("items"), u'{' + itemIds.join(u',') + u'}'},
                                          {QStringLiteral("mz"), 1}, {QStringLiteral("zy"), 1}});
                    setRange(items, r);
                    const double program = pressMs(items, items.control<QPushButton>(QStringLiteral("BtnSUM")));
                    settle(items.detailGrid());
                    table.add(QStringLiteral("收费项目分析"), r, program, ms);
                }
            }
        }
    });
    return bench.finish(QStringLiteral("drug rankings and charge-item analysis, press to painted"), table);
}
