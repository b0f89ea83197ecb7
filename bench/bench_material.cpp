// Times the material pages of the director's daily report on a copy of the demo hospital for a
// day, a month and a year, three ways in each round (see bench_three_way.h):
//   page 9, medical issues  (both check boxes: the drug stores' class-3 issues and the material
//                           charge items of outpatients and inpatients);
//   page 10, material use   (inpatients and outpatients);
// each as its statement sent as psql sends it ("function"), one plain SELECT over the same rows
// grouping them as the page does ("plain"), and "统计" on the page, the grid filled ("program"),
// in that order in every round, so that none of them always runs on what another left cached.
//     bench_material [settings file] [rounds]
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTextStream>

#include "bench_three_way.h"
#include "daily_report/daily_report_form.h"
#include "daily_report/daily_report_sql.h"
#include "daily_report/material_pages.h"

namespace {

// The issues of the range by department, material, day and prices, as page 9 groups them.
const QString kPlainIssues = QStringLiteral(
    "SELECT dept, item, day, price, sum(qty), sum(amount) FROM ("
    " SELECT CRBMBH AS dept, YPNM00::text AS item, JZRQ00 AS day, FCDJ00 AS price, FCSL00 AS qty, FCJE00 AS amount"
    "   FROM YK_YPMXZ0 WHERE JZXZ00 = 'C' AND LBBH00 = '3' AND JZRQ00 BETWEEN :s AND :e"
    " UNION ALL"
    " SELECT b.KDKS00, b.XMBH00::text, b.ZXRQ00, b.XMDJ00, b.XMSL00, b.HJJE00"
    "   FROM SF_FYMX00 b JOIN BM_YYSFXM a ON a.SFXMID = b.XMBH00"
    "  WHERE b.XMLB00 = '0' AND a.BH0000 LIKE '9%' AND a.BMGZID = '1' AND b.ZXRQ00 BETWEEN :s AND :e"
    " UNION ALL"
    " SELECT b.KDKS00, b.XMBH00::text, b.ZXRQ00, b.XMDJ00, b.XMSL00, b.HJJE00"
    "   FROM ZY_FYMX00 b JOIN BM_YYSFXM a ON a.SFXMID = b.XMBH00"
    "  WHERE b.XMLB00 = '0' AND a.BH0000 LIKE '9%' AND a.BMGZID = '1' AND b.ZXRQ00 BETWEEN :s AND :e"
    ") x GROUP BY 1, 2, 3, 4");
// The material items of the range by department, patient, item and day, as page 10 groups them.
const QString kPlainUse = QStringLiteral(
    "SELECT dept, patient, item, day, sum(qty), sum(amount) FROM ("
    " SELECT b.KDKS00 AS dept, f.MZH000 AS patient, b.XMBH00 AS item, b.CZRQ00 AS day, b.XMSL00 AS qty, b.HJJE00 AS amount"
    "   FROM SF_FYMX00 b JOIN BM_YYSFXM a ON a.SFXMID = b.XMBH00 JOIN SF_BRFY00 f ON f.DJH000 = b.DJH000"
    "  WHERE b.XMLB00 = '0' AND a.BH0000 LIKE '9%' AND a.BMGZID = '1' AND b.CZRQ00 BETWEEN :s AND :e"
    " UNION ALL"
    " SELECT b.KDKS00, r.ZYH000, b.XMBH00, b.CZRQ00, b.XMSL00, b.HJJE00"
    "   FROM ZY_FYMX00 b JOIN BM_YYSFXM a ON a.SFXMID = b.XMBH00 JOIN ZY_BRFY00 f ON f.DJH000 = b.DJH000"
    "   JOIN ZY_BRXXB0 r ON r.ZYID00 = f.ZYID00"
    "  WHERE b.XMLB00 = '0' AND a.BH0000 LIKE '9%' AND a.BMGZID = '1' AND b.CZRQ00 BETWEEN :s AND :e"
    ") x GROUP BY 1, 2, 3, 4");

}  // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    BenchRun bench;
    if (!bench.open(argc, argv, QStringLiteral("qv_bench_material"), 7))
        return 2;

    ThreeWayTable table;
    {
        TFrm_YZRB form;
        form.resize(1200, 800);
        form.show();
        QCoreApplication::processEvents();
        MaterialPages *pages = form.materialPages();
        form.ShowSection(9);
        form.control<QComboBox>(QStringLiteral("cbb_LB2"))->setCurrentText(MaterialCategory::Medical);
        form.control<QCheckBox>(QStringLiteral("chk_MZ2"))->setChecked(true);
        form.control<QCheckBox>(QStringLiteral("chk_ZY2"))->setChecked(true);
        form.ShowSection(10);
        form.control<QCheckBox>(QStringLiteral("chk_MZ"))->setChecked(true);
        form.control<QCheckBox>(QStringLiteral("chk_ZY"))->setChecked(true);

        const auto ymd = [](const QString &text) { return QDate::fromString(text, QStringLiteral("yyyyMMdd")); };
        const auto setRange = [&](const char *from, const char *to, const BenchRange &r) {
            form.control<QDateEdit>(QLatin1String(from))->setDate(ymd(r.start));
            form.control<QDateEdit>(QLatin1String(to))->setDate(ymd(r.stop));
        };
        const QList<BenchRange> ranges = benchRanges(bench.db);
        for (int round = 0; round < bench.rounds; ++round) {
            for (const BenchRange &r : ranges) {
                const SqlParams both{{QStringLiteral("start"), r.start}, {QStringLiteral("stop"), r.stop},
                                     {QStringLiteral("mz"), QStringLiteral("1")}, {QStringLiteral("zy"), QStringLiteral("1")}};
                // function, plain, program: the same order in every round
                setRange("dtp_KSRQ2", "dtp_JSRQ2", r);
                SqlParams issues = both;
                issues.insert(QStringLiteral("dept"), QString());
                double function = psqlStatementMs(daily_report_sql::MaterialIssuesMedical, issues);
                double plain = psqlStatementMs(kPlainIssues, rangeParams(r));
                table.add(QStringLiteral("page 9, medical issues"), r, elapsedMs([&] { pages->btn_TJ2Click(); }), function,
                          plain);

                setRange("dtp_KSRQ1", "dtp_JSRQ1", r);
                SqlParams use = both;
                use.insert(QStringLiteral("item"), QString());
                function = psqlStatementMs(daily_report_sql::MaterialUse, use);
                plain = psqlStatementMs(kPlainUse, rangeParams(r));
                table.add(QStringLiteral("page 10, material use"), r, elapsedMs([&] { pages->btn_TJ3Click(); }), function,
                          plain);
            }
        }
        form.close();
    }
    return bench.finish(QStringLiteral("material pages"), table);
}
