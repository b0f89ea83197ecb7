// Department disease counts on the test database: the figures of a range, a department and a
// disease against the registrations, ward diagnoses and charges themselves; the department list
// of each system; the refusals before a query; the built-in report's pages and the grid printer's
// texts; and the keys of the filter bar.
#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>

#include "controls/expand_combo_box.h"
#include "diseases/disease_counts_form.h"
#include "diseases/diseases_screens.h"
#include "lookup_driver.h"
#include "reporting/band_report.h"
#include "session/sign_on_state.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

namespace {

// Takes the grid printer's place while it lives.
struct PrintedGrids {
    // The installed runner captures this, so the object has to stay where it is until its
    // destructor has run. The setter hands back the runner it replaces, which is kept for the way
    // out.
    PrintedGrids()
    {
        previous = setDiseaseGridReportRunner([this](const GridPrintSource &grid, const GridReportTexts &t, QWidget *) {
            // Names pile up over calls while the texts keep the last call only, so a test can tell
            // one print from two and still read what the latest one was given.
            printed << grid.objectName;
            texts = t;
        });
    }
    // Puts the earlier runner back, so later tests don't call into a dead object.
    ~PrintedGrids() { setDiseaseGridReportRunner(std::move(previous)); }
    QStringList printed;
    GridReportTexts texts;
    DiseaseGridReportRunner previous;
};

}  // namespace

class TestDiseaseCounts : public QObject {
    Q_OBJECT

    qvtest::ScreenFixture m_fx;

    // The caller owns the screen, and it goes when the test function returns. The window is made
    // active because the tests read QApplication::focusWidget(), which is null while no window of
    // the program has the focus.
    std::unique_ptr<TFrmZH_MZKSJBTJ> openScreen()
    {
        auto screen = std::make_unique<TFrmZH_MZKSJBTJ>();
        screen->show();
        QApplication::setActiveWindow(screen.get());
        return screen;
    }

    // Finds a button by its object name. An unknown name gives null, and the callers use the
    // result unchecked, so a button renamed on the form must be renamed here too.
    static QPushButton *button(QWidget *screen, const char *name)
    {
        return screen->findChild<QPushButton *>(QLatin1String(name));
    }

    // Writes each grid row as one text, fields joined by '|', in the same form and column order as
    // the rows of expectedRows, so that two string lists can be compared directly.
    static QStringList shownRows(const DataGrid *grid)
    {
        QStringList rows;
        for (int r = 0; r < grid->rowCount(); ++r) {
            QStringList cells;
            // All five fields are first written as numbers, which brings a count or a sum to its
            // shortest form: 12.0 becomes "12". The three name fields, at 0, 1 and 3, are then
            // overwritten with their text.
            for (const char *field : {"BMMC00", "JBMC00", "ZZLS00", "JBJNMC", "CZLS00"})
                cells << QString::number(grid->value(r, grid->findColumn(QLatin1String(field))).toDouble());
            cells[0] = grid->value(r, grid->findColumn(QStringLiteral("BMMC00"))).toString();
            cells[1] = grid->value(r, grid->findColumn(QStringLiteral("JBMC00"))).toString();
            cells[3] = grid->value(r, grid->findColumn(QStringLiteral("JBJNMC"))).toString();
            rows << cells.join(u'|');
        }
        return rows;
    }

    // The counts from the diagnoses and charges, by another road than the views: each visit or
    // stay of a department that has a diagnosis among a classification's codes is one case, and
    // the classification's items charged on it are its operations.
    QStringList expectedRows(bool inpatient, const QString &start, const QString &stop, int dept, int disease)
    {
        // One row per visit or stay and classification. Through "exists", two diagnoses under one
        // classification still make one case, while diagnoses under two classifications make one
        // case in each. The range means different dates: for inpatients it limits the diagnosis
        // date, for outpatients the registration date.
        const QString cases = inpatient
            ? QStringLiteral("select a.ZYID00 id, a.DQKS00 dept, c.JBID00 from his.ZY_BRXXB0 a join his.BM_TJJBMC c on c.KSID00 = a.DQKS00"
                             " where exists (select 1 from his.BQ_BRZDXX z join his.BM_ICDFL0 i on i.ICD900 = z.ICD900"
                             " where z.ZYID00 = a.ZYID00 and z.ZDLB00 = '3' and i.JBID00 = c.JBID00 and z.ZDRQ00 between '%1' and '%2')")
            : QStringLiteral("select g.GHID00 id, g.JZKS00 dept, c.JBID00 from his.SF_BRXXB0 g join his.BM_TJJBMC c on c.KSID00 = g.JZKS00"
                             " where g.THBZ00 = '0' and g.GHRQ00 between '%1' and '%2' and exists (select 1 from his.YS_BRZDXX z"
                             " join his.BM_ICDFL0 i on i.ICD900 = z.ICD900 where z.GHID00 = g.GHID00 and i.JBID00 = c.JBID00)");
        // Left open on purpose: the text ends inside its where clause, and the main query adds the
        // condition on the classification's items and closes the brackets. coalesce turns the null
        // sum of a case without such charges into 0, so the case adds nothing to the operations
        // but still counts.
        const QString charged = inpatient
            ? QStringLiteral("select coalesce(sum(m.XMSL00), 0) from his.ZY_FYMX00 m where m.XMLB00 = '0'"
                             " and m.DJH000 in (select DJH000 from his.ZY_BRFY00 where ZYID00 = k.id)")
            : QStringLiteral("select coalesce(sum(m.XMSL00), 0) from his.SF_FYMX00 m where m.XMLB00 = '0'"
                             " and m.DJH000 in (select DJH000 from his.SF_BRFY00 where MZID00 = k.id)");
        // The first arg call fills %1 and %2 together, by which time the dates are already in the
        // cases text; the next two fill %3 and %4 wherever they occur. A department or disease of
        // 0 switches its filter off. The cast to float8 drops trailing decimals, so a sum of 3.00
        // reads "3" as in shownRows. The order matters too, because the lists are compared row by
        // row.
        const QString sql = QStringLiteral(
            "select b.BMMC00 || '|' || c.JBFLMC || '|' || count(*) || '|' || c.JBJNMC || '|' || sum(("
            "%1 and m.XMBH00 in (select SFXMID from his.BM_JBJNFL where JBID00 = c.JBID00)))::float8"
            " from (%2) k join his.BM_TJJBMC c on c.JBID00 = k.JBID00 join his.BM_BMBM00 b on b.BMBH00 = k.dept"
            " where (%3 = 0 or k.dept = %3) and (%4 = 0 or k.JBID00 = %4)"
            " group by b.BMMC00, c.JBFLMC, c.JBJNMC order by b.BMMC00, c.JBFLMC, c.JBJNMC")
                                .arg(charged, cases.arg(start, stop))
                                .arg(dept)
                                .arg(disease);
        QStringList rows;
        // The query returns a single column, so the first value of the map is the whole row and
        // its name is not needed.
        for (const QVariant &row : m_fx.db().adminRows(inTestSchema(sql)))
            rows << row.toMap().constBegin().value().toString();
        return rows;
    }

    // Both ends belong to the range, hence the minus one: 20 days back over 21 days ends today
    // (-20 + 21 - 1 = 0), and 3 days back over 1 day starts and ends on the same date.
    void setRange(TFrmZH_MZKSJBTJ *screen, int daysBack, int days)
    {
        screen->startDate()->setDate(m_fx.today().addDays(-daysBack));
        screen->stopDate()->setDate(m_fx.today().addDays(-daysBack + days - 1));
    }

private Q_SLOTS:
    // The fixture is set up once for the class. Qt Test runs init and cleanup around every test
    // function and every data row, and by the time of cleanup the screen, a local of the test, is
    // already gone.
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    void init() { m_fx.initTest(); }
    void cleanup() { m_fx.cleanupTest(); }
    void cleanupTestCase() { m_fx.tearDown(); }

    // Each row must find cases in the test database, since countsOfARange fails on an empty
    // expectation. A department number must also belong to the list of the chosen system.
    void countsOfARange_data()
    {
        QTest::addColumn<bool>("inpatient");
        QTest::addColumn<int>("daysBack");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("dept");  // 0: 全部
        QTest::newRow("outpatients, three weeks") << false << 20 << 21 << 0;
        QTest::newRow("outpatients, one day") << false << 3 << 1 << 0;
        QTest::newRow("outpatients, the medical clinic") << false << 20 << 21 << 111;
        QTest::newRow("inpatients, sixty days") << true << 59 << 60 << 0;
        QTest::newRow("inpatients, the surgical department") << true << 59 << 60 << 122;
    }
    void countsOfARange()
    {
        QFETCH(bool, inpatient);
        QFETCH(int, daysBack);
        QFETCH(int, days);
        QFETCH(int, dept);
        MessageRecorder messages;
        auto screen = openScreen();
        // The system comes before the department, because switching it refills the department list
        // and goes back to the first entry, which would undo an earlier choice.
        if (inpatient)
            screen->systemBox()->setCurrentIndex(1);
        setRange(screen.get(), daysBack, days);
        if (dept != 0)
            screen->departmentBox()->setCurrentIndex(screen->departmentBox()->values().indexOf(QString::number(dept)));
        button(screen.get(), "BitBtncx")->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        const QString ymd = QStringLiteral("yyyyMMdd");
        // The dates are read back from the screen, so the expectation covers exactly the range
        // that the query was given.
        const QStringList expected = expectedRows(inpatient, screen->startDate()->date().toString(ymd),
                                                  screen->stopDate()->date().toString(ymd), dept, 0);
        // Without this, an empty grid would match an empty expectation and the test would prove
        // nothing.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(shownRows(screen->grid()), expected);
    }

    // The disease is picked from the edit's list by its number, as a user does; typed without
    // picking, it is refused before anything is counted.
    void oneDepartmentAndOneDisease()
    {
        // The number is looked up by name, so the test doesn't depend on how the classifications
        // are numbered.
        const QString disease = m_fx.db()
                                    .adminValue(inTestSchema(QStringLiteral("select JBID00 from his.BM_TJJBMC where KSID00 = 111"
                                                                      " and JBFLMC = '上呼吸道感染'")))
                                    .toString();
        QVERIFY(!disease.isEmpty());
        MessageRecorder messages;
        auto screen = openScreen();
        setRange(screen.get(), 20, 21);
        screen->departmentBox()->setCurrentIndex(screen->departmentBox()->values().indexOf(QStringLiteral("111")));

        TInputEditBDE *edit = screen->diseaseEdit();
        edit->setFocus();
        edit->setText(QStringLiteral("感冒"));
        button(screen.get(), "BitBtncx")->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("请从列表中选择疾病名称!")});
        QVERIFY(!screen->resultOpen());

        // click() doesn't move the focus, so the edit still has it. It has to leave and come back
        // for the edit to be entered anew.
        button(screen.get(), "BitBtncx")->setFocus();
        edit->setFocus();
        QCOMPARE(edit->text(), QString());  // entering the edit clears it
        QVERIFY(typeAndChoose(edit, disease, disease));
        // Return moves on to the query button. The edit then shows the disease's name, while
        // chosenDisease keeps the number that was typed and picked.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), button(screen.get(), "BitBtncx"));
        QCOMPARE(edit->text(), QStringLiteral("上呼吸道感染"));
        QCOMPARE(screen->chosenDisease(), disease);
        button(screen.get(), "BitBtncx")->click();
        // Still the one message from the refusal above: this query raised none.
        QCOMPARE(messages.count(), 1);
        const QString ymd = QStringLiteral("yyyyMMdd");
        const QStringList expected = expectedRows(false, screen->startDate()->date().toString(ymd),
                                                  screen->stopDate()->date().toString(ymd), 111, disease.toInt());
        // Department and disease are both fixed, so the grouping should leave exactly one row.
        QCOMPARE(expected.size(), 1);
        QCOMPARE(shownRows(screen->grid()), expected);

        // The name deleted again: every disease counts.
        edit->clear();
        button(screen.get(), "BitBtncx")->click();
        QVERIFY(screen->grid()->rowCount() >= 1);
        QCOMPARE(shownRows(screen->grid()), expectedRows(false, screen->startDate()->date().toString(ymd),
                                                         screen->stopDate()->date().toString(ymd), 111, 0));
    }

    void systemSwitchesDepartmentsAndClosesResult()
    {
        auto screen = openScreen();
        auto departments = [&](const char *kind) {
            QStringList names{QStringLiteral("全部")};
            // The map key is in lower case because PostgreSQL folds unquoted column names.
            for (const QVariant &row : m_fx.db().adminRows(inTestSchema(QStringLiteral(
                     "select BMMC00 from his.BM_BMBM00 where FLAG00 = '1' and BMXZ00 = '%1' order by BMMC00, BMBH00")
                                                                      .arg(QLatin1String(kind)))))
                names << row.toMap().value(QStringLiteral("bmmc00")).toString();
            return names;
        };
        auto shown = [&] {
            QStringList items;
            for (int i = 0; i < screen->departmentBox()->count(); ++i)
                items << screen->departmentBox()->itemText(i);
            return items;
        };
        QCOMPARE(shown(), departments("1"));
        // The entry for all departments carries the value -1 on the screen, whereas expectedRows
        // takes 0 for the same meaning.
        QCOMPARE(screen->departmentBox()->currentValue(), QStringLiteral("-1"));
        setRange(screen.get(), 20, 21);
        button(screen.get(), "BitBtncx")->click();
        // A filled grid is needed first, or the empty one after the switch would show nothing.
        QVERIFY(screen->grid()->rowCount() > 0);

        screen->systemBox()->setFocus();
        screen->systemBox()->setCurrentIndex(1);
        QCOMPARE(shown(), departments("0"));
        QCOMPARE(screen->departmentBox()->currentIndex(), 0);
        QCOMPARE(screen->grid()->rowCount(), 0);

        // Nothing to print before the next query.
        PrintedGrids printer;
        button(screen.get(), "BitBtnprint")->click();
        button(screen.get(), "BitBtnts")->click();
        QVERIFY(printer.printed.isEmpty());
        QCOMPARE(screen->printedDocument().pageCount(), 0);
    }

    void reportPagesAndGridPrinterTexts()
    {
        MessageRecorder messages;
        PrintedGrids printer;
        auto screen = openScreen();
        setRange(screen.get(), 20, 21);
        button(screen.get(), "BitBtncx")->click();
        const int rows = screen->grid()->rowCount();
        QVERIFY(rows > 0);
        button(screen.get(), "BitBtnprint")->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QVERIFY(screen->preview());
        const PageDocument &pages = screen->printedDocument();
        QVERIFY(pages.pageCount() >= 1);
        const QString dotted = QStringLiteral("yyyy.MM.dd");
        const QStringList first = pages.pageTexts(0);
        // contains() on a string list looks for a whole text, not a part, so each of these must be
        // printed as one complete item on the first page.
        for (const QString &text : {HospitalName, QStringLiteral("门诊临床疾病和基本技能的统计"),
                                    QStringLiteral("统计日期") + screen->startDate()->date().toString(dotted) + QStringLiteral("--")
                                        + screen->stopDate()->date().toString(dotted),
                                    QStringLiteral("制表人:赵建国"), QStringLiteral("临床基本技能名称"), QStringLiteral("第 1 页")})
            QVERIFY2(first.contains(text), qPrintable(text + QStringLiteral(" not in:\n") + first.join(u'\n')));
        QVERIFY(first.contains(screen->grid()->value(0, screen->grid()->findColumn(QStringLiteral("JBJNMC"))).toString()));
        // The last page's number equals the page count, so the numbering neither skips nor
        // restarts.
        QVERIFY(pages.pageTexts(pages.pageCount() - 1).contains(QStringLiteral("第 %1 页").arg(pages.pageCount())));

        button(screen.get(), "BitBtnts")->click();
        // The earlier report button left the list empty of grids; only this second button goes
        // through the grid printer, and it does so once.
        QCOMPARE(printer.printed, QStringList{QStringLiteral("DBGridEh1")});
        QCOMPARE(printer.texts.title, HospitalShortName + QStringLiteral("门诊临床疾病和基本技能的统计"));
        // The range in the program's short date format, the time of making as "YYYY-MM-DD".
        const QString shortDate = QStringLiteral("yyyy-MM-dd");
        QCOMPARE(printer.texts.subtitle, QStringLiteral("统计日期:") + screen->startDate()->date().toString(dotted) + u'-'
                                             + screen->stopDate()->date().toString(dotted));
        QCOMPARE(printer.texts.footer, QStringLiteral("审核人:_________    制表人: 赵建国   制表时间:")
                                           + QDate::currentDate().toString(shortDate));
    }

    // Over several pages every page repeats the header and the column titles and numbers itself.
    void layoutNumbersItsPages()
    {
        BandReport report;
        QVERIFY2(report.load(BuiltInDiseaseCountsLayout()), qPrintable(report.errorText()));
        // Memo2 holds the report's title. Setting it here shows that the one layout serves
        // inpatients as well.
        report.setObjectText(QStringLiteral("Memo2"), QStringLiteral("住院临床疾病和基本技能的统计"));
        BandDataSet rows({QStringLiteral("BMMC00"), QStringLiteral("JBMC00"), QStringLiteral("ZZLS00"),
                          QStringLiteral("JBJNMC"), QStringLiteral("CZLS00")});
        // Enough rows to run past one page. The values follow the order of the columns named
        // above, and each disease name occurs once, so it can be counted afterwards.
        for (int i = 0; i < 120; ++i)
            rows.appendRow({QStringLiteral("科室%1").arg(i), QStringLiteral("病种%1").arg(i), i, QStringLiteral("技能"), i * 2});
        report.setDataSet(DiseaseCountsDataSet, std::move(rows));
        const PageDocument pages = report.render();
        QVERIFY(pages.pageCount() >= 2);
        int listed = 0;
        for (int p = 0; p < pages.pageCount(); ++p) {
            const QStringList texts = pages.pageTexts(p);
            QVERIFY(texts.contains(QStringLiteral("住院临床疾病和基本技能的统计")));
            QVERIFY(texts.contains(QStringLiteral("操作例数")));
            QVERIFY2(texts.contains(QStringLiteral("第 %1 页").arg(p + 1)), qPrintable(texts.join(u'\n')));
            // Summed over the pages this must come to 120: fewer means a row was lost at a page
            // break, more means one was printed twice.
            listed += int(std::count_if(texts.cbegin(), texts.cend(), [](const QString &t) { return t.startsWith(u"病种"); }));
        }
        QCOMPARE(listed, 120);
    }

    void enterWalksTheFilterBar()
    {
        auto screen = openScreen();
        TExpandComboBox *system = screen->systemBox();
        system->setFocus();
        QTest::keyClick(system, Qt::Key_Down);
        QCOMPARE(system->currentIndex(), 0);  // other keys are ignored there
        const QList<QWidget *> chain{system, screen->startDate(), screen->stopDate(), screen->departmentBox(),
                                     screen->diseaseEdit(), button(screen.get(), "BitBtncx")};
        // Each key goes to whatever holds the focus, so a step only works if the one before it
        // arrived. The loop stops on reaching the query button and sends it no Return. The disease
        // edit is empty here, and Return still passes on from it.
        for (int i = 0; i + 1 < chain.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), chain[i + 1]);
        }
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output is included below, after
// the definition.
QV_TEST(TestDiseaseCounts);
#include "tst_disease_counts.moc"
