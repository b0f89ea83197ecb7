// Times building the daily report's campus summary (page 7) on a copy of the demo hospital:
//   build     the summary as the report builds it: the campus list, one comprehensive load per
//             campus and one for the whole hospital into the panel, the boxes filled from it;
//   function  the same procedure calls alone (SP_ZH_ZHRBXX_FY per campus, SP_ZH_ZHRBXX), sent as
//             psql sends them, timed on the client.
// build/function shows what the screen adds to the procedures.
//     bench_campus_summary [settings file] [rounds]
#include <QApplication>
#include <QSqlQuery>
#include <QTextStream>

#include "bench_settings.h"
#include "platform/fonts.h"
#include "daily_report/campus_summary.h"
#include "daily_report/daily_report_form.h"
#include "daily_report/daily_report_sql.h"
#include "data/data_module.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    useChineseApplicationFont();
    const int rounds = benchRounds(argc, argv, 5);
    const QMap<QString, QString> env = readBenchSettings(argc, argv);
    if (env.isEmpty())
        return 2;
    // Loads store closed days: they run on a copy, never on the demo itself.
    const QString source = env.value(QStringLiteral("PGDATABASE"));
    const QString copy = QStringLiteral("qv_bench_campus");
    if (!copyBenchDatabase(env, copy))
        return 2;

    // The new-high notices are part of the loads, not errors.
    CountingPresenter presenter(false);
    setMessagePresenter(&presenter);
    TfrmDB db;
    if (!openBenchSession(db, env, copy))
        return 2;
    tagBenchSession(db);
    CurUserId = QStringLiteral("1001");

    // The report as opened at noon: yesterday's figures.
    TFrm_YZRB form;
    const QDateTime noon(QDate::fromString(benchDayBack(db, 0), QStringLiteral("yyyyMMdd")), QTime(12, 0));
    form.setClock([noon] { return noon; });
    form.resize(1200, 800);
    form.show();
    QCoreApplication::processEvents();
    const QString start = form.runStartDate(), stop = form.runStopDate();

    QStringList campuses;
    {
        QSqlQuery q = db.open(daily_report_sql::SummaryCampuses);
        while (q.next())
            campuses << q.value(0).toString().trimmed();
    }
    QList<BenchStatement> calls;
    for (const QString &campus : campuses)
        calls << BenchStatement{daily_report_sql::CampusIndicators,
                                {{QStringLiteral("start"), start}, {QStringLiteral("stop"), stop}, {QStringLiteral("campus"), campus}}};
    calls << BenchStatement{daily_report_sql::Indicators, {{QStringLiteral("start"), start}, {QStringLiteral("stop"), stop}}};

    QList<double> build, function;
    for (int round = 0; round < rounds; ++round) {
        build << elapsedMs([&] { form.campusSummary()->BuildBranchSummary(); });
        double ms = 0;
        for (const BenchStatement &call : calls)
            ms += psqlStatementMs(call);
        function << ms;
    }
    form.close();
    dropBenchDatabase(copy);

    QTextStream out(stdout);
    const double b = median(build), f = median(function);
    out << "campus summary on a copy of " << source << ", " << campuses.size() << " campuses + the whole hospital, "
        << rounds << " rounds, medians in ms\n";
    out << "build " << QString::number(b, 'f', 1) << "  function " << QString::number(f, 'f', 1) << "  build/function "
        << QString::number(f > 0 ? b / f : 0, 'f', 2) << '\n';
    if (presenter.errors > 0)
        out << presenter.errors << " errors: the figures are void\n";
    return presenter.errors > 0 ? 1 : 0;
}
