// Times the analyses on a copy of the demo hospital: the patient fee query for a month in each
// fee class and patient kind, the visit list of 30 days, the year-on-year views over a year and
// the monthly fill over a year, three ways in each round (see bench_three_way.h):
//   function  the screen's statement sent as psql sends it (values written in), timed on the
//             client;
//   plain     a plain query over the same rows (the floor of any statistic over them): the fee
//             lines, prescriptions and requests of the month summed; the registrations and
//             admissions of the range counted; the monthly rows read; the year's lines summed by
//             department and month;
//   program   the same statement through the data module, every row read (the fill committed).
//     bench_analyses [settings file] [rounds]
#include <QSqlQuery>

#include "analyses/analyses_sql.h"
#include "bench_three_way.h"

namespace {

using Statement = BenchStatement;

struct Figure {
    QString name;
    Statement statement;
    QList<Statement> plain;
    bool writes = false;
};

}  // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    // The monthly fill writes its rows: everything runs on a copy.
    BenchRun bench;
    if (!bench.open(argc, argv, QStringLiteral("qv_bench_analyses"), 3))
        return 2;
    TfrmDB &db = bench.db;
    ThreeWayTable table(QStringLiteral("figure"));
    bench.attempt([&] {
        const QString monthStart = benchDayBack(db, 30), today = benchDayBack(db, 0), yearStart = benchDayBack(db, 365);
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

        for (int round = 0; round < bench.rounds; ++round) {
            for (const Figure &f : figures) {
                const double program = elapsedMs([&] {
                    QSqlQuery q = db.open(f.statement.sql, f.statement.params);
                    readAllRows(q);
                    if (f.writes)
                        db.ExecSQLText(QStringLiteral("Commit"));
                });
                const double function = psqlStatementMs(f.statement);
                table.add(f.name, program, function, psqlStatementMs(f.plain));
            }
        }
    });
    return bench.finish(QStringLiteral("analyses"), table);
}
