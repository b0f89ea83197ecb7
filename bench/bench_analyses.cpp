// Times the analyses on a copy of the demo hospital: the patient fee query for a month in each
// fee class and patient kind, the visit list of 30 days, the year-on-year views over a year and
// the monthly fill over a year, each two or three ways, round-robin:
//   program   the screen's statement through the data module, every row read;
//   function  the same statement sent as psql sends it (values written in), timed on the client;
//   plain     a plain query over the same rows (the floor of any statistic over them): the fee
//             lines, prescriptions and requests of the month summed; the registrations and
//             admissions of the range counted; the monthly rows read; the year's lines summed by
//             department and month.
// program/function shows what the client adds, function/plain what the statistic adds.
//     bench_analyses [settings file] [rounds]
#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <map>

#include "analyses/analyses_sql.h"
#include "bench_settings.h"
#include "data/binding.h"
#include "data/data_module.h"

namespace {

using Statement = BenchStatement;

double psqlMs(TfrmDB &db, const Statement &st)
{
    const QString text = BoundStatementText(*db.hisDb().driver(), st.sql, st.params);
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db.hisDb());
    if (!q.exec(text)) {
        QTextStream(stderr) << "statement failed: " << q.lastError().text() << '\n';
        return -1;
    }
    readAllRows(q);
    return t.nsecsElapsed() / 1e6;
}

struct Figure {
    QString name;
    Statement statement;
    QList<Statement> plain;
    bool writes = false;
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = benchRounds(argc, argv, 3);
    const QMap<QString, QString> env = readBenchSettings(argc, argv);
    if (env.isEmpty())
        return 2;
    // The monthly fill writes its rows: everything runs on a copy.
    const QString source = env.value(QStringLiteral("PGDATABASE"));
    const QString copy = QStringLiteral("qv_bench_analyses");
    if (!copyBenchDatabase(env, copy))
        return 2;
    TfrmDB db;
    if (!openBenchSession(db, env, copy))
        return 2;
    CountingPresenter presenter;
    int failures = 0;
    try {
        const auto day = [&db](const QString &expression) {
            return db.queryValue(QStringLiteral("SELECT to_char(%1, 'YYYYMMDD')").arg(expression)).toString();
        };
        const QString monthStart = day(QStringLiteral("current_date - 30")), today = day(QStringLiteral("current_date"));
        const QString yearStart = day(QStringLiteral("current_date - 365"));
        const SqlParams month{{QStringLiteral("LVKSRQ00"), monthStart}, {QStringLiteral("lvJSRQ00"), today}};
        const SqlParams range{{QStringLiteral("s"), monthStart}, {QStringLiteral("e"), today}};

        using analyses_sql::FeeClass;
        using analyses_sql::PatientKind;
        const QString outLines = QStringLiteral("SELECT count(*), sum(f.HJJE00) FROM SF_FYMX00 f JOIN SF_BRFY00 b ON b.DJH000 = f.DJH000"
                                                " WHERE f.CZRQ00 BETWEEN :s AND :e");
        const QString inLines = QStringLiteral("SELECT count(*), sum(f.HJJE00) FROM ZY_FYMX00 f JOIN ZY_BRFY00 b ON b.DJH000 = f.DJH000"
                                               " WHERE f.CZRQ00 BETWEEN :s AND :e");
        const QString outRx = QStringLiteral("SELECT count(*), sum(c.LSDJ00 * c.YPZSL0) FROM SF_BRFY00 a JOIN YF_MZCF00 b ON b.DJH000 = a.DJH000"
                                             " JOIN YF_MZCFMX c ON c.CFLSH0 = b.CFLSH0 WHERE a.CZRQ00 BETWEEN :s AND :e");
        const QString inRx = QStringLiteral("SELECT count(*), sum(c.LSDJ00 * c.YPZSL0) FROM ZY_BRFY00 a JOIN YF_ZYCF00 b ON b.DJH000 = a.DJH000"
                                            " JOIN YF_ZYCFMX c ON c.CFLSH0 = b.CFLSH0 WHERE a.CZRQ00 BETWEEN :s AND :e");
        const QString requests = QStringLiteral("SELECT count(*), sum(b.LSDJ00 * b.YPZSL0) FROM ZY_BRFY00 a JOIN YF_YZYPSQ b ON b.DJH000 = a.DJH000"
                                                " WHERE a.CZRQ00 BETWEEN :s AND :e");
        const auto fee = [&](const QString &name, FeeClass c, PatientKind k, const QStringList &plain) {
            Figure f{QStringLiteral("patient fees, ") + name + QStringLiteral(", 30 days"),
                     {analyses_sql::PatientFeeQuery(c, k), month}, {}};
            for (const QString &sql : plain)
                f.plain << Statement{sql, range};
            return f;
        };
        const QString firstMonth = yearStart.left(6), lastMonth = today.left(6);
        const SqlParams months{{QStringLiteral("first"), firstMonth}, {QStringLiteral("last"), lastMonth}};
        const QList<Figure> figures{
            fee(QStringLiteral("outpatient drugs"), FeeClass::Drugs, PatientKind::Outpatient, {outRx}),
            fee(QStringLiteral("outpatient treatment"), FeeClass::Treatment, PatientKind::Outpatient, {outLines}),
            fee(QStringLiteral("outpatient materials"), FeeClass::Materials, PatientKind::Outpatient, {outLines, outRx}),
            fee(QStringLiteral("inpatient drugs"), FeeClass::Drugs, PatientKind::Inpatient, {inRx, requests}),
            fee(QStringLiteral("inpatient treatment"), FeeClass::Treatment, PatientKind::Inpatient, {inLines}),
            fee(QStringLiteral("inpatient materials"), FeeClass::Materials, PatientKind::Inpatient, {inLines, inRx, requests}),
            {QStringLiteral("visits, 30 days"),
             {analyses_sql::Visits, {{QStringLiteral("start"), monthStart}, {QStringLiteral("stop"), today}}},
             {{QStringLiteral("SELECT count(*), sum(b.HJJE00) FROM SF_BRXXB0 r LEFT JOIN SF_BRFY00 b ON b.MZID00 = r.GHID00"
                              " WHERE r.GHRQ00 BETWEEN :s AND :e"), range},
              {QStringLiteral("SELECT count(*), sum(b.HJJE00) FROM ZY_BRXXB0 k LEFT JOIN ZY_BRFY00 b ON b.ZYID00 = k.ZYID00"
                              " WHERE k.RYRQ00 BETWEEN :s AND :e"), range}}},
            {QStringLiteral("department growth, a year"),
             {analyses_sql::DepartmentIncome, {{QStringLiteral("kind"), QStringLiteral("1")}, {QStringLiteral("start"), firstMonth},
                                               {QStringLiteral("stop"), lastMonth}}},
             {{QStringLiteral("SELECT * FROM ZH_KSSRYF WHERE MZZYBZ = '1' AND TJYF00 BETWEEN :s AND :e ORDER BY TJYF00, KSBMBH"),
               {{QStringLiteral("s"), firstMonth}, {QStringLiteral("e"), lastMonth}}}}},
            {QStringLiteral("doctor growth, a year"),
             {analyses_sql::PersonalIncome, {{QStringLiteral("kind"), QStringLiteral("0")}, {QStringLiteral("start"), firstMonth},
                                             {QStringLiteral("stop"), lastMonth}}},
             {{QStringLiteral("SELECT * FROM ZH_GRSRYF WHERE MZZYBZ = '0' AND TJYF00 BETWEEN :s AND :e ORDER BY TJYF00, KSBMBH, YGBH00"),
               {{QStringLiteral("s"), firstMonth}, {QStringLiteral("e"), lastMonth}}}}},
            {QStringLiteral("monthly fill, a year"),
             {analyses_sql::FillMonthlyIncome, months},
             {{QStringLiteral("SELECT substr(CZRQ00, 1, 6), KDKS00, KDYS00, XMLB00, sum(HJJE00) FROM SF_FYMX00"
                              " WHERE CZRQ00 BETWEEN :s AND :e GROUP BY 1, 2, 3, 4"), {{QStringLiteral("s"), firstMonth + QStringLiteral("01")}, {QStringLiteral("e"), today}}},
              {QStringLiteral("SELECT substr(CZRQ00, 1, 6), KDKS00, KDYS00, XMLB00, count(DISTINCT DJH000), sum(HJJE00) FROM ZY_FYMX00"
                              " WHERE CZRQ00 BETWEEN :s AND :e GROUP BY 1, 2, 3, 4"), {{QStringLiteral("s"), firstMonth + QStringLiteral("01")}, {QStringLiteral("e"), today}}},
              {QStringLiteral("SELECT substr(GHRQ00, 1, 6), GHKS00, JZYS00, count(*) FROM SF_BRXXB0"
                              " WHERE GHRQ00 BETWEEN :s AND :e GROUP BY 1, 2, 3"), {{QStringLiteral("s"), firstMonth + QStringLiteral("01")}, {QStringLiteral("e"), today}}}},
             true}};

        std::map<QString, QList<double>> program, function, plain;
        for (int round = 0; round < rounds; ++round) {
            for (const Figure &f : figures) {
                program[f.name] << elapsedMs([&] {
                    QSqlQuery q = db.open(f.statement.sql, f.statement.params);
                    readAllRows(q);
                    if (f.writes)
                        db.ExecSQLText(QStringLiteral("Commit"));
                });
                function[f.name] << psqlMs(db, f.statement);
                double floor = 0;
                for (const Statement &p : f.plain)
                    floor += psqlMs(db, p);
                plain[f.name] << floor;
            }
        }
        QTextStream out(stdout);
        out << "analyses on a copy of " << source << ", " << rounds << " rounds, medians in ms\n";
        const auto row = [&out](const QString &figure, const QStringList &cells) {
            QString line = QStringLiteral("%1").arg(figure, -42);
            for (const QString &cell : cells)
                line += QStringLiteral(" %1").arg(cell, 10);
            out << line << '\n';
        };
        row(QStringLiteral("figure"), {QStringLiteral("program"), QStringLiteral("function"), QStringLiteral("plain"),
                                       QStringLiteral("prog/func"), QStringLiteral("func/plain")});
        for (const Figure &f : figures) {
            const double p = median(program[f.name]), fn = median(function[f.name]), pl = median(plain[f.name]);
            row(f.name, {QString::number(p, 'f', 1), QString::number(fn, 'f', 1), QString::number(pl, 'f', 1),
                         QString::number(fn > 0 ? p / fn : 0, 'f', 2), QString::number(pl > 0 ? fn / pl : 0, 'f', 2)});
        }
    } catch (const DbError &e) {
        QTextStream(stderr) << "failed: " << e.message() << "\n  in: " << e.statement() << '\n';
        ++failures;
    }
    if (presenter.errors > 0)
        ++failures;
    db.closeAll();
    dropBenchDatabase(copy);
    return failures ? 1 : 0;
}
