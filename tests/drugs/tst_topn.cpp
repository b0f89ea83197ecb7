// The drug top-N ranking and its top-ten prescribing doctors on the demo hospital: the ranks
// against the charged prescription lines summed here from the prescription tables, the checks
// in front of a run, the statistics-use log, and the hand-off of a ranked drug to its doctors
// with their totals and sample slices.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "controls/input_edit.h"
#include "data/exact_number.h"
#include "drugs/drug_topn_filters.h"
#include "drugs/drug_topn_form.h"
#include "drugs/drugs_screens.h"
#include "drugs/special_drug_sales_form.h"
#include "drugs/top_doctors_form.h"
#include "kit/screen_registry.h"
#include "kit/stat_services.h"
#include "platform/date_formats.h"
#include "reporting/data_grid.h"
#include "reporting/grid_printer.h"
#include "session/drug_state.h"
#include "session/sign_on_state.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

using qvtest::inSchema;

namespace {

// The charged lines, summed independently of the program's view: outpatient and inpatient
// prescriptions charged and not void, and the billed drug requests; the campus of the ordering
// department. Placeholders: %1 date column (JZRQ00/FYRQ00), %2 start, %3 stop.
const char kLines[] =
    "WITH l AS ("
    " SELECT a.YPNM00, a.YPZSL0 AS q, coalesce(a.YPJE00, round(a.LSDJ00 * a.YPZSL0, 2)) AS amt, 0 AS kind,"
    "        b.%1 AS day, b.GHKS00 AS ks, b.YSGZH0 AS doc, b.CFLSH0 AS rx"
    "   FROM qvs.YF_MZCFMX a JOIN qvs.YF_MZCF00 b ON b.CFLSH0 = a.CFLSH0"
    "  WHERE b.JZRQ00 IS NOT NULL AND b.CFZT00 NOT IN ('0', '9')"
    " UNION ALL"
    " SELECT a.YPNM00, a.YPZSL0, coalesce(a.YPJE00, round(a.LSDJ00 * a.YPZSL0, 2)), 1, b.%1, b.DQKS00, b.YSGZH0, b.CFLSH0"
    "   FROM qvs.YF_ZYCFMX a JOIN qvs.YF_ZYCF00 b ON b.CFLSH0 = a.CFLSH0"
    "  WHERE b.JZRQ00 IS NOT NULL AND b.CFZT00 NOT IN ('0', '9')"
    " UNION ALL"
    " SELECT a.YPNM00, a.YPZSL0, round(a.LSDJ00 * a.YPZSL0, 2), 1, a.%1, a.DQKS00, a.YSGZH0, a.CKDH00"
    "   FROM qvs.YF_YZYPSQ a WHERE a.QLZT00 = '2' AND a.JZRQ00 IS NOT NULL),"
    " r AS (SELECT l.*, d.LBBH00, d.KSSJB0, d.ZDJKDJ, d.YLBH00, d.JXBH00, d.DDD000, round(l.q * coalesce(d.JJ0000, 0), 2) AS buy"
    "   FROM l JOIN qvs.BM_YD0000 d ON d.YPNM00 = l.YPNM00 JOIN qvs.BM_BMBM00 k ON k.BMBH00 = l.ks"
    "  WHERE l.day BETWEEN '%2' AND '%3' AND k.YYID00 IN (%4) AND l.kind IN (%5))";

// One row of a ranking, built both from the grid by shown() and from the tables by the cases, so
// that whole lists can be compared in one step. The defaulted comparison is exact on the double,
// so both sides have to arrive at the same decimal figure before conversion.
struct Ranked {
    QString key;     // drug or doctor plainNumber
    // The value -1 stands for a drug that has no figure under the chosen basis, as when it has no
    // DDD.
    double value;    // what ranks it
    bool operator==(const Ranked &) const = default;
};

// Qt Test finds this overload through the argument's namespace and prints both values of a failed
// comparison with it; key 12 with value 3.5 reads "12:3.50". It takes over the returned buffer and
// frees it with delete[], hence qstrdup.
char *toString(const Ranked &r) { return qstrdup(qPrintable(QStringLiteral("%1:%2").arg(r.key).arg(r.value, 0, 'f', 2))); }

// A null or unreadable value falls back to a default ExactNumber instead of failing, so callers
// that depend on rows being there check for an empty list themselves.
double plainNumber(const QVariant &v) { return ExactNumber::fromVariant(v).value_or(ExactNumber()).toDouble(); }

QString cell(const DataGrid *grid, int row, const char *field)
{
    return grid->value(row, grid->findColumn(QLatin1String(field))).toString();
}

// The ranked rows as the screen shows them: rank r at row r - 1.
QList<Ranked> shown(const DataGrid *grid, const char *keyField, const char *valueField)
{
    QList<Ranked> rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        // A rank that doesn't match its position is only warned about here. The list keeps the
        // grid's row order, and the caller's comparison decides whether that order is right.
        if (cell(grid, r, "PX0000").toInt() != r + 1)
            qWarning("rank %d at row %d", cell(grid, r, "PX0000").toInt(), r);
        // The grid shows a missing figure as blanks. Trimming turns that into an empty text, which
        // becomes -1 to match the -1 the expected query yields for a drug without DDD.
        const QString v = cell(grid, r, valueField).trimmed();
        rows << Ranked{cell(grid, r, keyField).trimmed(), v.isEmpty() ? -1.0 : v.toDouble()};
    }
    return rows;
}

// The first `n` by value, descending, ties by the key's plainNumber; values -1 (none) last.
QList<Ranked> firstOf(QList<Ranked> all, int n)
{
    // Ties go by the key as a number: 9 comes before 10, while as text "10" would come first.
    // Without this second criterion equal amounts could land in either order and the comparison
    // with the grid would be unstable.
    std::sort(all.begin(), all.end(), [](const Ranked &a, const Ranked &b) {
        if (a.value != b.value)
            return a.value > b.value;
        return a.key.toLongLong() < b.key.toLongLong();
    });
    // When there are fewer than n rows, mid() returns them all, so a short ranking needs no
    // special case.
    return all.mid(0, n);
}

}  // namespace

class TestDrugTopN : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;

    QVariantList rows(const QString &sql) const { return m_fx.db().adminRows(inSchema(sql)); }
    QVariant admin(const QString &sql) const { return m_fx.db().adminValue(inSchema(sql)); }

    // Builds the common table expressions only; the caller appends the final SELECT, or a further
    // expression starting with a comma. The hospitals must come already quoted, as in
    // '100001','100002', while the kinds are bare numbers such as 0,1. Both ends of the date range
    // are included.
    QString lines(const QString &column, const QString &from, const QString &to, const QString &hospitals,
                  const QString &kinds) const
    {
        // The five texts go in with one arg() call, which fills every occurrence of a placeholder
        // and doesn't look for placeholders again inside the inserted texts.
        return QString::fromLatin1(kLines).arg(column, from, to, hospitals, kinds);
    }

    std::unique_ptr<TfrmZH_YPSSPMTJ> openRanking()
    {
        auto screen = std::make_unique<TfrmZH_YPSSPMTJ>();
        screen->show();
        // This only warns because QVERIFY leaves the function with a plain return, which a
        // function returning a value can't do.
        if (!QTest::qWaitForWindowExposed(screen.get()))
            qWarning("the ranking was not shown");
        return screen;
    }

    // Checks exactly the hospitals of `ids`.
    static void checkHospitals(DrugTopNFilters *f, const QStringList &ids)
    {
        // Every entry is set, not just the wanted ones, so whatever was ticked before is cleared.
        // An empty list therefore leaves no hospital checked, which checksInOrder uses.
        for (int i = 0; i < f->chklist_YY->entryCount(); ++i)
            f->chklist_YY->setChecked(i, ids.contains(f->chklist_YY->code(i)));
    }

    // The range ends today and includes both ends, so 40 days back covers 41 calendar days.
    void setRange(DrugTopNFilters *f, int daysBack) const
    {
        f->StartD->setDate(m_fx.today().addDays(-daysBack));
        f->StopD->setDate(m_fx.today());
    }

private Q_SLOTS:
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    void init()
    {
        // The fixture is prepared first and the drug state reset after it; cleanup() goes the
        // other way round. The reset on both sides keeps a RankingCount assigned by one case from
        // reaching the next.
        m_fx.initTest();
        ResetDrugState();
        // These two texts are what logsTheConditions expects to find again in the operator and
        // reason columns of the log row.
        StatLogOperator = QStringLiteral("登录人：测试(1);");
        StatLogReason = QStringLiteral("核对");
    }
    void cleanup()
    {
        ResetDrugState();
        m_fx.cleanupTest();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    // The drug hub opens both screens by their form names.
    void openedByName()
    {
        RegisterScreens(DrugScreens());
        // The guard empties the registry even when a check below returns early. It is declared
        // before the two screens, so they are destroyed first and the registry is cleared last.
        const auto unregister = qScopeGuard([] { ClearScreenRegistry(); });
        const std::unique_ptr<QWidget> topN(CreateScreen(QStringLiteral("TfrmZH_YPSSPMTJ")));
        // The cast gives null both for a name that created nothing and for a widget of another
        // class, so this one check covers both.
        QVERIFY(qobject_cast<TfrmZH_YPSSPMTJ *>(topN.get()));
        QCOMPARE(topN->objectName(), QStringLiteral("frmZH_YPSSPMTJ"));
        const std::unique_ptr<QWidget> special(CreateScreen(QStringLiteral("TfrmYK_TSYPXXTJ")));
        QVERIFY(qobject_cast<TfrmYK_TSYPXXTJ *>(special.get()));
        QCOMPARE(special->windowTitle(), QStringLiteral("特殊药品销售统计"));
    }

    // --- the ranking ------------------------------------------------------------------------------

    void rankingMatchesTheLines_data()
    {
        QTest::addColumn<int>("reportType");
        QTest::addColumn<int>("basis");
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<QString>("classes");
        QTest::addColumn<QStringList>("hospitals");
        QTest::addColumn<bool>("dispensing");
        QTest::addColumn<QString>("count");
        const QStringList both{QStringLiteral("100001"), QStringLiteral("100002")};
        // The digits in kinds are 0 for outpatient and 1 for inpatient; those in classes are the
        // LBBH00 values behind the three class boxes, in the order 0, 1, 2. Classes stay empty for
        // report types 1 and 2, whose condition doesn't look at them. The count is text because
        // RankingCount is text.
        QTest::newRow("all drugs by retail amount") << 0 << 0 << "0,1" << "0,1" << both << false << "10";
        QTest::newRow("herbs of the east campus by purchase") << 0 << 1 << "0,1" << "2" << QStringList{"100002"} << false << "5";
        QTest::newRow("antibiotics by DDDs, dispensing date") << 1 << 2 << "0,1" << "" << both << true << "10";
        QTest::newRow("key-monitored inpatient drugs") << 2 << 0 << "1" << "" << both << false << "10";
        QTest::newRow("outpatient drugs by DDDs, twenty") << 0 << 2 << "0" << "0,1,2" << both << false << "20";
    }
    void rankingMatchesTheLines()
    {
        QFETCH(int, reportType);
        QFETCH(int, basis);
        QFETCH(QString, kinds);
        QFETCH(QString, classes);
        QFETCH(QStringList, hospitals);
        QFETCH(bool, dispensing);
        QFETCH(QString, count);
        // Set before the screen is made and the run started. The same text, read as a number, cuts
        // the expected list further down, so both sides stop at the same rank.
        RankingCount = count;
        auto screen = openRanking();
        DrugTopNFilters *f = screen->filters();
        setRange(f, 40);
        (dispensing ? f->rbFY : f->rbJZ)->setChecked(true);
        checkHospitals(f, hospitals);
        f->RzComboBox1->setCurrentIndex(reportType);
        f->cbb_YY_PXYJ->setCurrentIndex(basis);
        // A box is ticked when its digit occurs in the text: "0,1" ticks both prescription types,
        // "1" leaves outpatient off.
        f->chk_MZYZ->setChecked(kinds.contains(u'0'));
        f->chk_ZYYZ->setChecked(kinds.contains(u'1'));
        f->chk_XY->setChecked(classes.contains(u'0'));
        f->chk_ZCY->setChecked(classes.contains(u'1'));
        f->chk_CY->setChecked(classes.contains(u'2'));
        MessageRecorder messages;
        QTest::mouseClick(screen->button(QStringLiteral("btnSUM")), Qt::LeftButton);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));

        // Antibiotics and key-monitored drugs are picked by a positive level on the drug's own
        // row. The general report picks by class, where "0,1,2" is split and joined again to give
        // IN ('0','1','2').
        const QString condition = reportType == 1 ? QStringLiteral("r.KSSJB0 > 0")
            : reportType == 2                     ? QStringLiteral("r.ZDJKDJ > 0")
                                                  : QStringLiteral("r.LBBH00 IN ('%1')").arg(classes.split(u',').join(QStringLiteral("','")));
        // For DDDs the quantities are summed first and divided once: 25 units at a DDD of 4 give
        // 6.25. The CASE answers -1 for a missing or zero DDD, which also keeps the division from
        // failing. The rows of a group belong to one drug, so max() merely picks its DDD.
        const QString value = basis == 1 ? QStringLiteral("sum(r.buy)")
            : basis == 2 ? QStringLiteral("CASE WHEN coalesce(max(r.DDD000), 0) = 0 THEN -1 ELSE round(sum(r.q) / max(r.DDD000), 2) END")
                         : QStringLiteral("sum(r.amt)");
        QList<Ranked> all;
        bool anyWithoutDdd = false;
        // The dates are read back from the form rather than computed again, so the expected query
        // covers the range the screen really holds. The arg() at the end applies to the appended
        // SELECT alone, not to the text from lines().
        for (const QVariant &v : rows(lines(dispensing ? QStringLiteral("FYRQ00") : QStringLiteral("JZRQ00"),
                                            f->StartD->date().toString(kYmd), f->StopD->date().toString(kYmd),
                                            u'\'' + hospitals.join(QStringLiteral("','")) + u'\'', kinds)
                                      + QStringLiteral(" SELECT r.YPNM00 AS k, %1 AS v FROM r WHERE %2 GROUP BY r.YPNM00")
                                            .arg(value, condition))) {
            const QVariantMap m = v.toMap();
            all << Ranked{m.value(QStringLiteral("k")).toString(), plainNumber(m.value(QStringLiteral("v")))};
            anyWithoutDdd = anyWithoutDdd || plainNumber(m.value(QStringLiteral("v"))) < 0;
        }
        // Without this, an empty grid and an empty expected list would compare as equal and the
        // case would prove nothing.
        QVERIFY(!all.isEmpty());
        const QList<Ranked> want = firstOf(all, count.toInt());
        const char *field = basis == 1 ? "GJJE00" : basis == 2 ? "DDDS00" : "LSJE00";
        QCOMPARE(shown(screen->grid(), "YPNM00", field), want);
        // shown() trims the cells, so it can't tell a space from an empty text. When the ranking
        // reaches down to drugs without DDD, the last row is one of them and its cell must hold
        // exactly one space.
        if (basis == 2 && anyWithoutDdd && want.size() > 0 && want.last().value < 0)
            QCOMPARE(cell(screen->grid(), screen->grid()->rowCount() - 1, "DDDS00"), QStringLiteral(" "));
    }

    // The checks in their order, each stopping the run before anything is queried or logged;
    // the other report types run without a class.
    void checksInOrder_data()
    {
        QTest::addColumn<bool>("hospital");
        QTest::addColumn<bool>("kind");
        QTest::addColumn<bool>("drugClass");
        QTest::addColumn<int>("reportType");
        QTest::addColumn<QString>("message");
        // The first row breaks all three conditions but expects only the hospital message, the
        // second breaks two and expects the prescription type. That is how the order of the checks
        // is pinned down. An empty message means that the run goes through.
        QTest::newRow("no hospital before anything else") << false << false << false << 0 << "请选择医院!";
        QTest::newRow("no prescription type") << true << false << false << 0 << "请选择处方类型!";
        QTest::newRow("no class for all drugs") << true << true << false << 0 << "请选择药品类别!";
        QTest::newRow("no class for antibiotics runs") << true << true << false << 1 << "";
    }
    void checksInOrder()
    {
        QFETCH(bool, hospital);
        QFETCH(bool, kind);
        QFETCH(bool, drugClass);
        QFETCH(int, reportType);
        QFETCH(QString, message);
        auto screen = openRanking();
        DrugTopNFilters *f = screen->filters();
        setRange(f, 10);
        f->RzComboBox1->setCurrentIndex(reportType);
        // Hospitals are only ever cleared here; the rows that want one rely on the selection the
        // screen opens with.
        if (!hospital)
            checkHospitals(f, {});
        f->chk_MZYZ->setChecked(kind);
        f->chk_ZYYZ->setChecked(kind);
        for (QCheckBox *c : {f->chk_XY, f->chk_ZCY, f->chk_CY})
            c->setChecked(drugClass);
        // The log may already hold rows from earlier runs, so the case compares the count before
        // and after the press: unchanged for a refused run, one more for an accepted one.
        const int logs = admin(QStringLiteral("SELECT count(*) FROM qvs.XT_XTTJRZ")).toInt();
        MessageRecorder messages;
        QTest::mouseClick(screen->button(QStringLiteral("btnSUM")), Qt::LeftButton);
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(screen->grid()->hasQuery(), message.isEmpty());
        QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM qvs.XT_XTTJRZ")).toInt(), logs + (message.isEmpty() ? 1 : 0));
    }

    // Reversed dates are run and logged in order; the log names every filter; a change of a
    // filter closes the result.
    void logsTheConditions()
    {
        auto screen = openRanking();
        DrugTopNFilters *f = screen->filters();
        const QDate stop = m_fx.today(), start = stop.addDays(-20);
        // The later date goes into the start field and the earlier one into the stop field. The
        // expected log text below names start first, so the run has to swap them.
        f->StartD->setDate(stop);
        f->StopD->setDate(start);
        f->rbFY->setChecked(true);
        checkHospitals(f, {QStringLiteral("100001")});
        f->chk_ZYYZ->setChecked(false);
        f->chk_ZCY->setChecked(false);
        f->chk_CY->setChecked(true);
        f->InputEditBDEYPYL->setText(QStringLiteral("抗微生物药"));
        // The first value is the name the log text repeats. The second, 01, is the group code that
        // the YLBH00 check on the resulting rows looks for.
        f->InputEditBDEYPYL->setSelectedValues({QStringLiteral("抗微生物药"), QStringLiteral("01"), QStringLiteral("kwswy"),
                                                QStringLiteral("rtttt")});
        f->cbb_YY_PXYJ->setCurrentIndex(1);
        MessageRecorder messages;
        QTest::mouseClick(screen->button(QStringLiteral("btnSUM")), Qt::LeftButton);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QVERIFY(screen->grid()->rowCount() > 0);
        const QVariantMap log = m_fx.db().adminRow(inSchema(
            QStringLiteral("SELECT CDMC00, CZRYXX, TJTJ00, TJYY00 FROM qvs.XT_XTTJRZ ORDER BY TJID00 DESC LIMIT 1")));
        // The keys are lower case because PostgreSQL folds unquoted column names, whatever case
        // the query uses.
        QCOMPARE(log.value(QStringLiteral("cdmc00")).toString(), QStringLiteral("药品双十排名统计"));
        QCOMPARE(log.value(QStringLiteral("tjtj00")).toString(),
                 QStringLiteral("报表类型：全院药品;发药日期：%1至%2;医院：%3;处方类型：门诊医嘱;药品类别：西药、草药;"
                                "药理：抗微生物药;排序方式：购进金额")
                     .arg(start.toString(kYmd), stop.toString(kYmd), f->chklist_YY->caption(0)));
        QCOMPARE(log.value(QStringLiteral("czryxx")).toString(), StatLogOperator);
        QCOMPARE(log.value(QStringLiteral("tjyy00")).toString(), QStringLiteral("核对"));
        // Every row is of the pharmacology group and the checked classes.
        QStringList ids;
        for (int r = 0; r < screen->grid()->rowCount(); ++r)
            ids << cell(screen->grid(), r, "YPNM00");
        // Group and class are joined into one text per drug and reduced to the distinct pairs.
        // Group 01 with class 0 gives 010 and with class 2 gives 012, the only two the filters
        // allow.
        const QStringList kinds = admin(QStringLiteral("SELECT string_agg(DISTINCT YLBH00 || LBBH00, ',') FROM qvs.BM_YD0000"
                                                       " WHERE YPNM00 IN (%1)").arg(ids.join(u',')))
                                      .toString()
                                      .split(u',');
        for (const QString &k : kinds)
            QVERIFY2(k == u"010" || k == u"012", qPrintable(k));

        // No button is pressed after this: unticking the class alone has to empty the grid, so
        // that a result never stands beside filters it wasn't run with.
        f->chk_XY->setChecked(false);
        QCOMPARE(screen->grid()->rowCount(), 0);
    }

    // The export gives the grid printer the title of the last run's hospitals and report type.
    void exportTitles()
    {
        auto screen = openRanking();
        setRange(screen->filters(), 10);
        QTest::mouseClick(screen->button(QStringLiteral("btnSUM")), Qt::LeftButton);
        QVERIFY(screen->grid()->rowCount() > 0);
        QString title;
        QTimer closer;
        // The click on the export button can stay inside the print window's own event loop, so the
        // timer has to be running beforehand. Every 20 ms it looks for a visible print window,
        // reads the top left cell while the window still exists, stops itself and closes the
        // window. If none appears, the title stays empty and the comparison fails.
        connect(&closer, &QTimer::timeout, this, [&title, &closer] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *printer = qobject_cast<TfrmPrintGrid *>(w); printer && printer->isVisible()) {
                    title = printer->sheet().text(0, 0);
                    closer.stop();
                    printer->reject();
                }
            }
        });
        closer.start(20);
        QTest::mouseClick(screen->button(QStringLiteral("btnExcel")), Qt::LeftButton);
        QCOMPARE(title, HospitalName + u'(' + screen->checkedHospitalNames() + QStringLiteral(")全院药品前十位药品排名表"));
    }

    // --- the top-ten doctors -----------------------------------------------------------------------

    void doctorsOfTheFocusedDrug_data()
    {
        QTest::addColumn<QStringList>("hospitals");
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<int>("basis");
        QTest::addColumn<QString>("drug");  // "" the first ranked
        const QStringList both{QStringLiteral("100001"), QStringLiteral("100002")};
        // An empty drug takes the first row of the ranking. Drugs 1 and 9 are named because the
        // DDD basis has to be tried once with a DDD and once without, where the doctors are ranked
        // by retail amount instead.
        QTest::newRow("two hospitals, both kinds") << both << "0,1" << 0 << "";
        QTest::newRow("one hospital, outpatient, purchase") << QStringList{"100001"} << "0" << 1 << "";
        QTest::newRow("DDDs of a drug with DDD") << both << "0,1" << 2 << "1";
        QTest::newRow("DDDs of a drug without DDD rank by retail") << both << "0,1" << 2 << "9";
    }
    void doctorsOfTheFocusedDrug()
    {
        QFETCH(QStringList, hospitals);
        QFETCH(QString, kinds);
        QFETCH(int, basis);
        QFETCH(QString, drug);
        // A long ranking gives the drug named by the data row room to appear even when it ranks
        // low; the search below fails with the drug's number if it is still not there.
        RankingCount = QStringLiteral("100");
        auto screen = openRanking();
        DrugTopNFilters *f = screen->filters();
        setRange(f, 40);
        checkHospitals(f, hospitals);
        f->chk_ZYYZ->setChecked(kinds.contains(u'1'));
        f->chk_MZYZ->setChecked(kinds.contains(u'0'));
        f->cbb_YY_PXYJ->setCurrentIndex(basis);
        MessageRecorder messages;
        QTest::mouseClick(screen->button(QStringLiteral("btnSUM")), Qt::LeftButton);
        DataGrid *ranking = screen->grid();
        int row = 0;
        if (!drug.isEmpty()) {
            while (row < ranking->rowCount() && cell(ranking, row, "YPNM00") != drug)
                ++row;
            QVERIFY2(row < ranking->rowCount(), qPrintable(drug));
        }
        // The hand-off works on the focused row, so the focus must be set before TopDoctorsClick()
        // is called.
        ranking->setCurrentCell(row, 0);
        const QString ypnm = cell(ranking, row, "YPNM00");
        const int logs = admin(QStringLiteral("SELECT count(*) FROM qvs.XT_XTTJRZ WHERE CDMC00 = '医生前十排名'")).toInt();
        QPointer<TfrmZH_YSQSPM> doctors = screen->TopDoctorsClick();
        QVERIFY(doctors);
        // Ownership is taken right after the null check, so a later failed check still deletes the
        // window. It is declared after the ranking screen and therefore destroyed before it.
        const std::unique_ptr<TfrmZH_YSQSPM> owned(doctors.data());
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QVERIFY(!doctors->filters()->StartD->isEnabled() && !doctors->button(QStringLiteral("btnSUM"))->isEnabled());
        QCOMPARE(doctors->drugLabel()->text(), cell(ranking, row, "YPBM00").trimmed() + u' ' + cell(ranking, row, "YPMC00").trimmed()
                                                 + u' ' + cell(ranking, row, "YPGG00").trimmed() + u' '
                                                 + cell(ranking, row, "SCCJZW").trimmed());
        QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM qvs.XT_XTTJRZ WHERE CDMC00 = '医生前十排名'")).toInt(), logs + 1);

        const QString quoted = u'\'' + hospitals.join(QStringLiteral("','")) + u'\'';
        const QString r = lines(QStringLiteral("JZRQ00"), f->StartD->date().toString(kYmd), f->StopD->date().toString(kYmd),
                                quoted, kinds);
        const bool withDdd = admin(QStringLiteral("SELECT coalesce(DDD000, 0) FROM qvs.BM_YD0000 WHERE YPNM00 = %1").arg(ypnm)).toDouble() > 0;
        // Here the DDDs are rounded for each prescription and then summed, unlike the ranking of
        // drugs. Two prescriptions of 1 unit at a DDD of 3 give 0.33 + 0.33 = 0.66, where dividing
        // the total would give 0.67.
        const QString value = basis == 1 ? QStringLiteral("sum(p.buy)")
            : basis == 2 && withDdd ? QStringLiteral("sum(round(p.q / p.ddd, 2))")
                                    : QStringLiteral("sum(p.amt)");
        QList<Ranked> all;
        // The first step makes one row per doctor, kind and prescription; the kind belongs to the
        // key so that an outpatient and an inpatient prescription with the same number stay apart.
        // The inner joins then drop doctors without a staff row or whose department is unknown.
        for (const QVariant &v : rows(r + QStringLiteral(
                                              ", p AS (SELECT r.doc, r.kind, r.rx, sum(r.amt) AS amt, sum(r.buy) AS buy, sum(r.q) AS q,"
                                              " max(r.DDD000) AS ddd FROM r WHERE r.YPNM00 = %1 GROUP BY r.doc, r.kind, r.rx)"
                                              " SELECT p.doc AS k, %2 AS v FROM p JOIN qvs.BM_YGBM00 c ON c.YGBH00 = p.doc"
                                              " JOIN qvs.BM_BMBM00 e ON e.BMBH00 = c.BMBH00 GROUP BY p.doc")
                                              .arg(ypnm, value))) {
            const QVariantMap m = v.toMap();
            all << Ranked{m.value(QStringLiteral("k")).toString(), plainNumber(m.value(QStringLiteral("v")))};
        }
        QVERIFY(!all.isEmpty());
        const char *field = basis == 1 ? "GJJE00" : basis == 2 && withDdd ? "DDDS00" : "LSJE00";
        DataGrid *grid = doctors->grid();
        QCOMPARE(shown(grid, "YSGZH0", field), firstOf(all, 10));
        if (!withDdd)
            QCOMPARE(cell(grid, 0, "DDDS00"), QStringLiteral(" "));

        // The first doctor's totals of the range, his prescriptions and his sample slices.
        const QString doc = cell(grid, 0, "YSGZH0");
        // The amount and the prescription count cover all drugs the doctor ordered in the range,
        // and only the filtered count is limited to the ranked drug. With five prescriptions, two
        // of them containing the drug, the row must show 5 and 2.
        const QVariantMap totals = m_fx.db().adminRow(inSchema(
            r + QStringLiteral(" SELECT sum(r.amt) AS amount, count(DISTINCT (r.kind, r.rx)) AS rx,"
                               " count(DISTINCT (r.kind, r.rx)) FILTER (WHERE r.YPNM00 = %1) AS drugrx FROM r WHERE r.doc = %2")
                    .arg(ypnm, doc)));
        // The amounts are compared as numbers, so 12.5 and 12.50 count as equal.
        QCOMPARE(plainNumber(grid->value(0, grid->findColumn(QStringLiteral("DYCFJE")))), plainNumber(totals.value(QStringLiteral("amount"))));
        QCOMPARE(cell(grid, 0, "DYCFSL").toInt(), totals.value(QStringLiteral("rx")).toInt());
        QCOMPARE(cell(grid, 0, "CFSL00").toInt(), totals.value(QStringLiteral("drugrx")).toInt());
        QCOMPARE(cell(grid, 0, "YPMC00"), cell(ranking, row, "YPMC00").trimmed());
        bool anySample = false;
        for (int kind = 0; kind < 2; ++kind) {
            const bool counted = kinds.contains(QString::number(kind));
            // The arg() calls fill the placeholders from the lowest number up: the dates and
            // hospitals take %1 to %3, the kind %4, the drug and doctor %5 and %6. A kind left out
            // of the run isn't queried, and its empty sample makes all seven of its cells blank.
            const QString sample = counted ? admin(QStringLiteral("SELECT trim(qvs.SF_ZH_MZZYYZSJCQ('%1', '%2', '%3', %4, %5, %6))")
                                                       .arg(f->StartD->date().toString(kYmd), f->StopD->date().toString(kYmd),
                                                            hospitals.join(u','))
                                                       .arg(kind)
                                                       .arg(ypnm, doc))
                                                 .toString()
                                           : QString();
            anySample = anySample || !sample.isEmpty();
            // The sample is spread over seven cells of 120 characters. One of 250 characters fills
            // two cells, puts 10 characters in the third and leaves a single space in the other
            // four, since mid() past the end returns an empty text.
            for (int s = 0; s < 7; ++s) {
                const QString slice = sample.mid(120 * s, 120);
                QCOMPARE(cell(grid, 0, QStringLiteral("%1CQ0%2").arg(kind == 0 ? u"MZ" : u"ZY").arg(s + 1).toLatin1().constData()),
                         slice.isEmpty() ? QStringLiteral(" ") : slice);
            }
        }
        // At least one kind must have a sample; otherwise the loop above would have compared
        // nothing but blanks.
        QVERIFY(anySample);
    }

    // The samples of one hospital are those of its own lines: given one hospital or both, the
    // function takes the hospitals as the doctors' screen passes them.
    void samplesFollowTheHospitals()
    {
        const QString from = m_fx.today().addDays(-40).toString(kYmd), to = m_fx.today().toString(kYmd);
        // Picks a drug and doctor whose outpatient lines all lie in one hospital, so min() simply
        // names it. The pair with the most lines wins, and the two further sort keys make the
        // choice repeatable when counts are equal.
        const QVariantMap pick = m_fx.db().adminRow(inSchema(
            lines(QStringLiteral("JZRQ00"), from, to, QStringLiteral("'100001','100002'"), QStringLiteral("0"))
            + QStringLiteral(" SELECT r.YPNM00 AS drug, r.doc, min(k.YYID00) AS own, count(*) AS n FROM r"
                             " JOIN qvs.BM_BMBM00 k ON k.BMBH00 = r.ks GROUP BY r.YPNM00, r.doc"
                             " HAVING count(DISTINCT k.YYID00) = 1 ORDER BY n DESC, 1, 2 LIMIT 1")));
        QVERIFY(!pick.isEmpty());
        const QString own = pick.value(QStringLiteral("own")).toString().trimmed();
        const QString other = own == u"100001" ? QStringLiteral("100002") : QStringLiteral("100001");
        // The hospitals go inside an SQL text literal, so quotes within them are doubled: '100001'
        // is sent as '''100001''' and reaches the function with its quotes.
        const auto sample = [&](const QString &hospitals) {
            return admin(QStringLiteral("SELECT qvs.SF_ZH_MZZYYZSJCQ('%1', '%2', '%3', 0, %4, %5)")
                             .arg(from, to, QString(hospitals).replace(u'\'', QStringLiteral("''")),
                                  pick.value(QStringLiteral("drug")).toString(),
                                  pick.value(QStringLiteral("doc")).toString()))
                .toString();
        };
        const QString mine = sample(own);
        // 840 is seven cells of 120 characters, the most the doctors' grid can show of one sample.
        QVERIFY(!mine.isEmpty() && mine.size() <= 840);
        QCOMPARE(sample(u'\'' + own + u'\''), mine);
        QCOMPARE(sample(QStringLiteral("100001,100002")), mine);
        // The hospital without lines for the pair must yield nothing; a null from the function
        // becomes an empty text too and passes as equal.
        QCOMPARE(sample(other), QString());
        // The oldest line comes first.
        QVERIFY2(mine.contains(u'(' ), qPrintable(mine));
    }
};

QV_TEST(TestDrugTopN);
#include "tst_topn.moc"
