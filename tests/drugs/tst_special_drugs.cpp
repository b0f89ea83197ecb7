// The special-drug sales statistics on the demo hospital: the ranking of the drugs with a
// special attribute against the lines counted here, with the attribute, fee class and
// insurance-centre filters ("全部" filters nothing); the log of a run with reversed dates; the
// centre box before a fee class; the detail report laid out from the built-in layout and from a
// layout file in the program folder, and a file that cannot be read.
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include <memory>

#include "controls/input_edit.h"
#include "data/exact_number.h"
#include "drugs/special_drug_sales_form.h"
#include "kit/stat_services.h"
#include "platform/date_formats.h"
#include "platform/program_folder.h"
#include "reporting/data_grid.h"
#include "session/drug_state.h"
#include "support/message_recorder.h"
#include "support/print_checks.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

using qvtest::inSchema;

namespace {

// A pickValues-list edit as a pickValues leaves it.
void pickValues(TInputEditBDE *edit, const QStringList &values)
{
    edit->setText(values.value(0));
    edit->setSelectedValues(values);
}

}  // namespace

class TestSpecialDrugs : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;

    QVariant admin(const QString &sql) const { return m_fx.db().adminValue(inSchema(sql)); }

    // Amount and quantity per special drug of the charged lines of the range, counted here:
    // outpatient lines not brought by the patient, inpatient lines and the drug requests, with
    // the patient's fee class and centre ("" any) and the drug's attribute ("" any special one).
    QList<QPair<double, double>> expected(const QString &from, const QString &to, const QString &feeClass,
                                          const QString &centre, const QString &attribute) const
    {
        const QString patient = QStringLiteral("(%1 = '' OR p.FBBH00 = %1) AND (%2 = '' OR p.YBZXLB = %2)")
                                    .arg(qvtest::sqlText(feeClass), qvtest::sqlText(centre));
        const QString sql = QStringLiteral(
            "SELECT sum(amt) AS a, sum(qty) AS q, l.ypnm FROM ("
            " SELECT m.YPNM00 AS ypnm, m.YPZSL0 AS qty, round(m.LSDJ00 * m.YPZSL0, 2) AS amt"
            "   FROM qvs.YF_MZCFMX m JOIN qvs.YF_MZCF00 h ON h.CFLSH0 = m.CFLSH0 JOIN qvs.SF_BRXXB0 p ON p.GHID00 = h.GHID00"
            "  WHERE h.JZRQ00 BETWEEN '%1' AND '%2' AND h.CFZT00 <> '9' AND m.SFZBY0 = 'N' AND %3"
            " UNION ALL SELECT m.YPNM00, m.YPZSL0, round(m.LSDJ00 * m.YPZSL0, 2)"
            "   FROM qvs.YF_ZYCFMX m JOIN qvs.YF_ZYCF00 h ON h.CFLSH0 = m.CFLSH0 JOIN qvs.ZY_BRXXB0 p ON p.ZYID00 = h.ZYID00"
            "  WHERE h.JZRQ00 BETWEEN '%1' AND '%2' AND h.CFZT00 <> '9' AND m.SFZBY0 = 'N' AND %3"
            " UNION ALL SELECT a.YPNM00, a.YPZSL0, round(a.LSDJ00 * a.YPZSL0, 2)"
            "   FROM qvs.YF_YZYPSQ a JOIN qvs.ZY_BRXXB0 p ON p.ZYID00 = a.ZYID00"
            "  WHERE a.JZRQ00 BETWEEN '%1' AND '%2' AND %3) l"
            " JOIN qvs.BM_YD0000 d ON d.YPNM00 = l.ypnm"
            " WHERE d.TSSX00 <> '0' AND (%4 = '' OR d.TSSX00 = %4)"
            " GROUP BY l.ypnm ORDER BY q DESC, a DESC")
                                .arg(from, to, patient, qvtest::sqlText(attribute));
        QList<QPair<double, double>> out;
        for (const QVariant &row : m_fx.db().adminRows(inSchema(sql))) {
            const QVariantMap m = row.toMap();
            out << qMakePair(m.value(QStringLiteral("a")).toDouble(), m.value(QStringLiteral("q")).toDouble());
        }
        return out;
    }

    static QList<QPair<double, double>> shown(const DataGrid *grid)
    {
        QList<QPair<double, double>> out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << qMakePair(qvtest::gridFigure(grid, r, "YPJE00"), qvtest::gridFigure(grid, r, "YPZSL0"));
        return out;
    }

    std::unique_ptr<TfrmYK_TSYPXXTJ> open()
    {
        auto screen = std::make_unique<TfrmYK_TSYPXXTJ>();
        screen->show();
        if (!QTest::qWaitForWindowExposed(screen.get()))
            qWarning("the statistics were not shown");
        return screen;
    }

    void setRange(TfrmYK_TSYPXXTJ &screen, const QDate &start, const QDate &stop)
    {
        screen.control<QDateEdit>(QStringLiteral("StartD"))->setDate(start);
        screen.control<QDateEdit>(QStringLiteral("StopD"))->setDate(stop);
    }

    void run(TfrmYK_TSYPXXTJ &screen) { QTest::mouseClick(screen.control<QPushButton>(QStringLiteral("BtnSUM")), Qt::LeftButton); }

    QString lastLog() const
    {
        return admin(QStringLiteral("SELECT TJTJ00 FROM qvs.XT_XTTJRZ WHERE CDMC00 = '特殊药品销售统计' ORDER BY TJID00 DESC LIMIT 1")).toString();
    }

private Q_SLOTS:
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    void init()
    {
        m_fx.initTest();
        ResetDrugState();
        DrugDetailRight = QStringLiteral("Y");
    }
    void cleanup()
    {
        ResetDrugState();
        m_fx.cleanupTest();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    void rankingOfTheSpecialDrugs_data()
    {
        QTest::addColumn<QString>("attribute");  // code, "" none picked
        QTest::addColumn<QString>("feeClass");
        QTest::addColumn<QString>("centre");     // picked centre's name, "" none
        QTest::addColumn<QString>("centreCode"); // what the lines are kept to
        QTest::addColumn<QString>("logged");     // the centre piece of the log
        QTest::newRow("every special drug") << "" << "" << "" << "" << "医保中心：全部;";
        QTest::newRow("precious drugs") << "6" << "" << "" << "" << "医保中心：全部;";
        QTest::newRow("employees at the city's centre") << "" << "02" << "青岚市职工医保中心" << "370201"
                                                       << "医保中心：青岚市职工医保中心;";
        QTest::newRow("employees, centre 全部") << "" << "02" << "全部" << "" << "医保中心：全部;";
    }
    void rankingOfTheSpecialDrugs()
    {
        QFETCH(QString, attribute);
        QFETCH(QString, feeClass);
        QFETCH(QString, centre);
        QFETCH(QString, centreCode);
        QFETCH(QString, logged);
        auto screen = open();
        const QDate stop = m_fx.today(), start = stop.addDays(-30);
        setRange(*screen, start, stop);
        if (!attribute.isEmpty())
            pickValues(screen->control<TInputEditBDE>(QStringLiteral("InpEdtYPSX")), {QStringLiteral("贵重药品"), attribute});
        if (!feeClass.isEmpty())
            pickValues(screen->control<TInputEditBDE>(QStringLiteral("InputEditBDEFB")), {QStringLiteral("职工医保"), feeClass});
        if (!centre.isEmpty()) {
            const QString code = centre == u"全部" ? QStringLiteral("0") : centreCode;
            pickValues(screen->control<TInputEditBDE>(QStringLiteral("InputEditBDEYBZX")), {centre, code, QStringLiteral("职工医保")});
        }
        MessageRecorder messages;
        run(*screen);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QCOMPARE(screen->attributeCode(), attribute.isEmpty() ? QStringLiteral("-1") : attribute);
        QCOMPARE(screen->centreCode(), centreCode.isEmpty() ? QStringLiteral("-1") : centreCode);

        const QList<QPair<double, double>> want =
            expected(start.toString(kYmd), stop.toString(kYmd), feeClass, centreCode, attribute);
        QVERIFY(!want.isEmpty());
        QCOMPARE(shown(screen->rankingGrid()), want);
        QVERIFY2(lastLog().contains(logged), qPrintable(lastLog()));
        if (!attribute.isEmpty())
            QVERIFY(lastLog().contains(QStringLiteral("药品属性：贵重药品;")));

        // The detail is the first row's lines, as the built-in report prints them with their total.
        const DataGrid *detail = screen->detailGrid();
        QVERIFY(detail->rowCount() > 0);
        screen->PrintDetailReport(QStringLiteral("x"));
        const PageDocument &doc = screen->detailDocument();
        QStringList texts;
        for (int p = 0; p < doc.pageCount(); ++p)
            texts << doc.pageTexts(p);
        QVERIFY(texts.contains(QStringLiteral("特定药品明细统计打印")));
        QVERIFY(texts.contains(QStringLiteral("统计日期：%1--%2").arg(start.toString(kYmd), stop.toString(kYmd))));
        const QString firstRx = detail->value(0, detail->findColumn(QStringLiteral("CFLSH0"))).toString().trimmed();
        QVERIFY2(texts.contains(firstRx), qPrintable(firstRx));
        QCOMPARE(texts.filter(QStringLiteral("总计金额：")),
                 QStringList{QStringLiteral("总计金额：") + QString::number(want.first().first, 'f', 2)});
    }

    // Reversed dates run as one ordered range: the procedure's range, the detail and the log.
    void reversedDatesRunInOrder()
    {
        auto screen = open();
        const QDate stop = m_fx.today(), start = stop.addDays(-30);
        setRange(*screen, stop, start);
        run(*screen);
        QCOMPARE(screen->detailStartText(), start.toString(kYmd));
        QCOMPARE(screen->detailStopText(), stop.toString(kYmd));
        QCOMPARE(shown(screen->rankingGrid()), expected(start.toString(kYmd), stop.toString(kYmd), {}, {}, {}));
        QCOMPARE(lastLog(), QStringLiteral("按所有病人统计;记账日期：%1至%2;医保中心：全部;金额>=0;数量>=0;单价>=0;"
                                           "范围：门诊、住院;不按医生统计;统计所有药品;")
                                .arg(start.toString(kYmd), stop.toString(kYmd)));
    }

    // Without the detail right: the ranking only, no detail, no log, no report.
    void withoutTheDetailRight()
    {
        DrugDetailRight = QStringLiteral("N");
        auto screen = open();
        setRange(*screen, m_fx.today().addDays(-30), m_fx.today());
        const int logs = admin(QStringLiteral("SELECT count(*) FROM qvs.XT_XTTJRZ")).toInt();
        run(*screen);
        QVERIFY(screen->rankingGrid()->rowCount() > 0);
        QVERIFY(!screen->detailOpen());
        QCOMPARE(admin(QStringLiteral("SELECT count(*) FROM qvs.XT_XTTJRZ")).toInt(), logs);
        screen->PrintDetailReport(QStringLiteral("V"));
        QCOMPARE(screen->detailDocument().pageCount(), 0);
    }

    // The centre box refuses typing until a fee class is picked, then lists that class's centres.
    void centreBoxWaitsForTheFeeClass()
    {
        auto screen = open();
        auto *centre = screen->control<TInputEditBDE>(QStringLiteral("InputEditBDEYBZX"));
        MessageRecorder messages;
        centre->setFocus();
        QTRY_VERIFY(centre->hasFocus());
        QVERIFY(centre->isReadOnly());
        QTest::keyClick(centre, Qt::Key_Q);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("请先选择费别!")});
        QCOMPARE(centre->text(), QString());

        messages.clear();
        pickValues(screen->control<TInputEditBDE>(QStringLiteral("InputEditBDEFB")), {QStringLiteral("职工医保"), QStringLiteral("02")});
        screen->control<QPushButton>(QStringLiteral("BtnSUM"))->setFocus();
        centre->setFocus();
        QTRY_VERIFY(centre->hasFocus());
        QVERIFY(!centre->isReadOnly());
        QCOMPARE(centre->queryOption().FilterStr, QStringLiteral("FBBH00=2"));
        QVERIFY(messages.isEmpty());
        // The pickValues list then offers the employees' centres only.
        const LookupQuery lookup = centre->BuildLookupSql(QString());
        QVERIFY(lookup.isValid());
    }

    // A layout file beside the program replaces the built-in one; one that cannot be read is
    // named and nothing is laid out.
    void layoutFileInTheProgramFolder()
    {
        auto screen = open();
        setRange(*screen, m_fx.today().addDays(-30), m_fx.today());
        run(*screen);
        QVERIFY(screen->detailOpen());
        const QString path = fileInFolder(programFolder(), SpecialDrugReportFileName);
        QVERIFY2(!QFile::exists(path), qPrintable(path));
        const auto write = [&path](const QByteArray &bytes) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        };
        const auto removeFile = qScopeGuard([&path] { QFile::remove(path); });
        // Objects by name: a caption of the site's own, the date memo, a row per line, the count.
        write("{\"format\": \"quorvane-band-report\", \"version\": 1, \"bands\": ["
              " {\"type\": \"title\", \"height\": 100, \"objects\": ["
              "  {\"type\": \"text\", \"name\": \"Caption\", \"left\": 0, \"top\": 0, \"width\": 1900, \"height\": 50,"
              "   \"text\": \"本院特殊药品明细\"},"
              "  {\"type\": \"text\", \"name\": \"MemoStatDate\", \"left\": 0, \"top\": 50, \"width\": 1900, \"height\": 50}]},"
              " {\"type\": \"masterData\", \"dataset\": \"frxdbdtstYPMX\", \"height\": 50, \"objects\": ["
              "  {\"type\": \"text\", \"name\": \"Rx\", \"left\": 0, \"top\": 0, \"width\": 400, \"height\": 50,"
              "   \"text\": \"[frxdbdtstYPMX.\\\"CFLSH0\\\"]\"}]},"
              " {\"type\": \"summary\", \"height\": 50, \"objects\": ["
              "  {\"type\": \"text\", \"name\": \"Rows\", \"left\": 0, \"top\": 0, \"width\": 900, \"height\": 50,"
              "   \"text\": \"共[COUNT(frxdbdtstYPMX.\\\"CFLSH0\\\")]行\"}]}]}");
        MessageRecorder messages;
        screen->PrintDetailReport(QStringLiteral("x"));
        QVERIFY(messages.isEmpty());
        QStringList texts;
        for (int p = 0; p < screen->detailDocument().pageCount(); ++p)
            texts << screen->detailDocument().pageTexts(p);
        QVERIFY(texts.contains(QStringLiteral("本院特殊药品明细")));
        QVERIFY(texts.contains(QStringLiteral("统计日期：%1--%2").arg(screen->detailStartText(), screen->detailStopText())));
        QVERIFY(texts.contains(QStringLiteral("共%1行").arg(screen->detailGrid()->rowCount())));
        QVERIFY(!texts.contains(QStringLiteral("特定药品明细统计打印")));

        write("<?xml version=\"1.0\"?><TfrxReport/>");
        const int pagesBefore = screen->detailDocument().pageCount();
        screen->PrintDetailReport(QStringLiteral("P"));
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.last().text.contains(path), qPrintable(messages.last().text));
        QCOMPARE(screen->detailDocument().pageCount(), pagesBefore);
    }
};

QV_TEST(TestSpecialDrugs);
#include "tst_special_drugs.moc"
