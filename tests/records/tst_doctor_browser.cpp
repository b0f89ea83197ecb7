// The doctor information browser on the demo hospital: the department tree, the doctor lists
// of its nodes (with the number-prefix rule of a department), the five pages of a demo doctor
// against the tables, the page ranges that wait for a refresh, and printing a page.
#include <QApplication>
#include <QDateEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "records/doctor_browser_form.h"
#include "reporting/data_grid.h"
#include "reporting/grid_printer.h"
#include "session/sign_on_state.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

using qvtest::inSchema;

namespace {
// Kept as text because pickDoctor() compares it with the text of grid cells; pagesOfADoctor()
// converts it to an int for the SQL parameter :d.
const QString kDoctor = QStringLiteral("1018");  // 秦海燕, 妇产科
}

// The expected rows come from SQL run on the demo tables during the test, so the checks follow the
// data instead of holding fixed counts. Each test calls openForm() itself, which lets it insert
// rows or set globals before the form reads them; cleanup() then removes the form.
class DoctorBrowserTest : public QObject {
    Q_OBJECT
    qvtest::ScreenFixture m_fx;
    // A QPointer turns null when the form is destroyed elsewhere, for example by its own closing,
    // so the delete in cleanup() then does nothing.
    QPointer<TFrm_zyys> m_form;

    void openForm()
    {
        m_form = new TFrm_zyys;
        m_form->resize(1200, 800);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
    }
    // Collects the first column of the query as trimmed text. gridSet() trims in the same way, so
    // padding in a table column cannot make the two sides differ, and row order does not matter.
    QSet<QString> set(const QString &sql, const SqlParams &params = {})
    {
        QSet<QString> out;
        QSqlQuery q = m_fx.dm().open(sql, params);
        while (q.next())
            out.insert(q.value(0).toString().trimmed());
        return out;
    }
    // The grid finishes loading before its rows are counted, otherwise the set could lack rows
    // still to be fetched. Equal values collapse into one, so callers that care about the number
    // of rows must check it separately.
    static QSet<QString> gridSet(DataGrid *grid, const QString &field)
    {
        grid->finishLoading();
        QSet<QString> out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out.insert(grid->value(r, grid->findColumn(field)).toString().trimmed());
        return out;
    }
    // The fields of the grid's visible columns, in their order.
    static QString visible(DataGrid *grid)
    {
        QStringList out;
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->isColumnVisible(c))
                out << grid->fieldName(c).toUpper();
        // One comma-separated text lets a test compare fields and order in a single step, or look
        // for one field name with contains().
        return out.join(u',');
    }
    static QStringList childTexts(const QTreeWidgetItem *node)
    {
        QStringList out;
        for (int i = 0; i < node->childCount(); ++i)
            out << node->child(i)->text(0);
        return out;
    }
    // Looks through the direct children only and compares the exact label. The result is null when
    // the department is not in that branch, so a caller with a name that may be missing has to
    // test it first.
    QTreeWidgetItem *child(TFrm_zyys::TopNode top, const QString &name) const
    {
        QTreeWidgetItem *parent = m_form->topNode(top);
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == name)
                return parent->child(i);
        return nullptr;
    }
    // The demo doctor of 妇产科 as the current doctor, among all inpatient doctors.
    void pickDoctor()
    {
        // The top node lists the doctors of all inpatient departments. More than one row is
        // required because rangeWaitsForTheRefresh() later moves to a neighbouring doctor.
        m_form->departmentTree()->setCurrentItem(m_form->topNode(TFrm_zyys::TopNode::Inpatient));
        QVERIFY(m_form->doctorGrid()->rowCount() > 1);
        DataGrid *doctors = m_form->doctorGrid();
        for (int r = 0; r < doctors->rowCount(); ++r)
            if (doctors->value(r, doctors->findColumn(QStringLiteral("YGBH00"))).toString() == kDoctor)
                doctors->setCurrentCell(r, 0);
        // The loop leaves the current row as it was when no row matches, so this check is what
        // proves that the wanted doctor was found and made current.
        QCOMPARE(doctors->value(doctors->currentRow(), doctors->findColumn(QStringLiteral("YGBH00"))).toString(), kDoctor);
    }
    // Changes the two date fields and nothing else. The rows of a page follow when the page is
    // opened or refreshed, so call this before the click that should use the range.
    void setRange(const char *from, const char *to, const QDate &a, const QDate &b)
    {
        m_form->control<QDateEdit>(QLatin1String(from))->setDate(a);
        m_form->control<QDateEdit>(QLatin1String(to))->setDate(b);
    }
    void click(const char *name) { QTest::mouseClick(m_form->control<QPushButton>(QLatin1String(name)), Qt::LeftButton); }

private Q_SLOTS:
    void initTestCase() { QV_VERIFY_OK(m_fx.setUp()); }
    void init() { m_fx.initTest(); }
    void cleanup()
    {
        // The form goes before the fixture's own cleanup, so no open browser is left while
        // cleanupTest() runs.
        delete m_form;
        m_fx.cleanupTest();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    void departmentTree()
    {
        openForm();
        // A department counts when it is in use and has at least one staff row with YGXZ00 = '1'.
        // The text ends in "and " so that each comparison below can append its own kind. A null
        // CZBZ00 fails the <> test and leaves the department out.
        const QString used = QStringLiteral("select BMMC00 from BM_BMBM00 where FLAG00 = '1' and CZBZ00 <> '2'"
                                            " and BMBH00 in (select BMBH00 from BM_YGBM00 where YGXZ00 = '1') and ");
        QTreeWidget *tree = m_form->departmentTree();
        QCOMPARE(tree->topLevelItemCount(), 4);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("住院科室"));
        QCOMPARE(tree->topLevelItem(3)->text(0), QStringLiteral("所有科室"));
        // Labels are compared as a set, so this test fixes which departments a node has but not
        // their order.
        const auto shown = [](const QTreeWidgetItem *n) {
            const QStringList t = childTexts(n);
            return QSet<QString>(t.begin(), t.end());
        };
        QCOMPARE(shown(m_form->topNode(TFrm_zyys::TopNode::Inpatient)), set(used + QStringLiteral("BMXZ00 = '0'")));
        QCOMPARE(shown(m_form->topNode(TFrm_zyys::TopNode::Outpatient)), set(used + QStringLiteral("BMXZ00 = '1'")));
        QCOMPARE(shown(m_form->topNode(TFrm_zyys::TopNode::Other)), set(used + QStringLiteral("BMXZ00 not in ('0', '1')")));
        // Departments appear under their kind only; the node for all of them stays a leaf.
        QCOMPARE(m_form->topNode(TFrm_zyys::TopNode::All)->childCount(), 0);
        // Nothing picked yet: no doctors, and no patients on page 0.
        QCOMPARE(m_form->doctorGrid()->rowCount(), 0);
        QCOMPARE(m_form->pageGrid(TFrm_zyys::CurrentPatients)->rowCount(), 0);
    }

    void doctorsOfANode_data()
    {
        // The enum travels as a plain int, which QTest can store without a metatype declaration,
        // and doctorsOfANode() casts it back.
        QTest::addColumn<int>("top");
        QTest::addColumn<QString>("department");  // a child of the top node; empty: the top node
        QTest::addColumn<QString>("condition");   // on BM_YGBM00 e joined to BM_BMBM00 b
        // With the left join in the expected query, "true" also keeps a doctor whose department
        // row is missing. The other conditions test a column of b, which is null for such a
        // doctor, and so drop him.
        QTest::newRow("所有科室") << int(TFrm_zyys::TopNode::All) << "" << "true";
        // Department 1203 of kind '5', inserted by the test, gives this case at least doctor 9905,
        // so its expected set cannot be empty.
        QTest::newRow("其他科室") << int(TFrm_zyys::TopNode::Other) << "" << "b.BMXZ00 not in ('0', '1')";
        QTest::newRow("住院科室") << int(TFrm_zyys::TopNode::Inpatient) << "" << "b.BMXZ00 = '0'";
        QTest::newRow("门诊科室") << int(TFrm_zyys::TopNode::Outpatient) << "" << "b.BMXZ00 = '1'";
        QTest::newRow("内科门诊") << int(TFrm_zyys::TopNode::Outpatient) << "内科门诊" << "b.BMBH00 = 111";
        // Number 12 of kind "0" also lists 120.., 121.., 1201..: every inpatient department
        // whose number begins with 12, and no outpatient one.
        QTest::newRow("十二科 by its number") << int(TFrm_zyys::TopNode::Inpatient) << "十二科"
                                        << "b.BMXZ00 = '0' and left(b.BMBH00::text, 2) = '12'";
    }
    void doctorsOfANode()
    {
        QFETCH(int, top);
        QFETCH(QString, department);
        QFETCH(QString, condition);
        // Must run before openForm(), so that the tree contains 十二科. Of the new doctors, picking
        // that node has to list 9901 (department 12) and 9902 (1201). 9903 is left out because
        // 1202 is an outpatient department, 9905 because 1203 is of kind '5', and 9904 because his
        // own CZBZ00 is '2'.
        QVERIFY(m_fx.admin(inSchema(QStringLiteral(
            "insert into qvs.BM_BMBM00 (BMBH00, BH0000, BMMC00, BMXZ00, FLAG00, CZBZ00) values"
            " (12, '0012', '十二科', '0', '1', '1'), (1201, '1201', '十二科一', '0', '1', '1'), (1202, '1202', '十二门诊', '1', '1', '1'),"
            " (1203, '1203', '十二检验', '5', '1', '1');"
            "insert into qvs.BM_YGBM00 (YGBH00, ZWXM00, BMBH00, YGXZ00, CZBZ00) values"
            " (9901, '甲医生', 12, '1', '1'), (9902, '乙医生', 1201, '1', '1'), (9903, '丙医生', 1202, '1', '1'),"
            " (9904, '丁医生', 1201, '1', '2'), (9905, '戊医生', 1203, '1', '1')"))));
        // Staff rows are deleted before the departments they refer to, the reverse of the insert
        // order.
        m_fx.addUndo(inSchema(QStringLiteral("delete from qvs.BM_YGBM00 where YGBH00 between 9901 and 9905;"
                                             "delete from qvs.BM_BMBM00 where BMBH00 in (12, 1201, 1202, 1203)")));
        openForm();
        auto *node = department.isEmpty() ? m_form->topNode(TFrm_zyys::TopNode(top)) : child(TFrm_zyys::TopNode(top), department);
        QVERIFY(node);
        // Created just before the selection, so a message raised while the doctor list loads is
        // recorded and fails the test.
        MessageRecorder messages;
        m_form->departmentTree()->setCurrentItem(node);
        QVERIFY(messages.isEmpty());
        const QSet<QString> expected =
            set(QStringLiteral("select e.YGBH00 from BM_YGBM00 e left join BM_BMBM00 b on b.BMBH00 = e.BMBH00"
                               " where e.YGXZ00 = '1' and e.CZBZ00 <> '2' and ")
                + condition);
        // Two empty sets would compare equal and prove nothing, so the case has to expect at least
        // one doctor.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(gridSet(m_form->doctorGrid(), QStringLiteral("YGBH00")), expected);
        // The set comparison above cannot see a doctor listed twice; the count in the footer gives
        // a second check on the number.
        QCOMPARE(m_form->doctorGrid()->footerText(1), QString::number(expected.size()));
        QCOMPARE(visible(m_form->doctorGrid()), QStringLiteral("XKH000,ZWXM00,XB0000,BMMC00"));
    }

    void pagesOfADoctor()
    {
        openForm();
        pickDoctor();
        const SqlParams doctor{{QStringLiteral("d"), kDoctor.toInt()}};
        // Page 0: his patients in hospital or registered for discharge.
        DataGrid *patients = m_form->pageGrid(TFrm_zyys::CurrentPatients);
        // A patient counts when the doctor stands in at least one of the three columns. The test
        // is made once per row, so a doctor in two of them does not double the patient.
        const QSet<QString> inHospital = set(
            QStringLiteral("select ZYH000 from ZY_BRXXB0 where :d in (ZZYS00, SXYS00, ZRYS00) and BRZT00 in ('2', '3')"), doctor);
        QVERIFY(!inHospital.isEmpty());
        QCOMPARE(gridSet(patients, QStringLiteral("ZYH000")), inHospital);
        QCOMPARE(patients->footerText(1), QString::number(patients->rowCount()));

        // Both ends of the range are included, so it covers 31 days. The limits are passed as
        // yyyyMMdd text, whose alphabetical order is also the order of the dates, which is what
        // lets "between" work on them.
        const QDate from = m_fx.today().addDays(-30);
        const QDate to = m_fx.today();
        SqlParams ranged = doctor;
        ranged.insert(QStringLiteral("f"), from.toString(QStringLiteral("yyyyMMdd")));
        ranged.insert(QStringLiteral("t"), to.toString(QStringLiteral("yyyyMMdd")));
        // One row per page with a date range: the button that opens it, its two date fields and
        // the query that counts its expected rows. Control names are plain C strings because
        // click() and setRange() take them so.
        struct PageCase {
            int page;
            const char *button, *from, *to;
            QString countSql;
        };
        // Shared by both order pages and left open at the end: '0' is appended for the long-term
        // page and '1' for the short-term page.
        const QString orders = QStringLiteral("select count(*) from BQ_YPYZ00 where KZYS00 = :d and YZZT00 in ('1', '2', '3')"
                                              " and LRRQ00 between :f and :t and CLBZ00 = ");
        const PageCase pages[] = {
            {TFrm_zyys::LongTermOrders, "BitBtn6", "tdqs", "dtzzcq", orders + QStringLiteral("'0'")},
            {TFrm_zyys::ShortTermOrders, "BitBtn7", "dtqsdq", "dttzdq", orders + QStringLiteral("'1'")},
            {TFrm_zyys::LoosePrescriptionsPage, "BitBtn8", "dtlsqs", "dtzzls",
             QStringLiteral("select (select count(*) from YF_MZCF00 c join YF_MZCFMX l on l.CFLSH0 = c.CFLSH0"
                            "          join SF_BRXXB0 g on g.GHID00 = c.GHID00"
                            "         where c.YSGZH0 = :d and c.SRRQ00 between :f and :t and coalesce(c.CXBZ00, 'Z') = 'Z')"
                            "     + (select count(*) from YF_ZYCF00 c join YF_ZYCFMX l on l.CFLSH0 = c.CFLSH0"
                            "         where c.YSGZH0 = :d and c.SRRQ00 between :f and :t and coalesce(c.CXBZ00, 'Z') = 'Z')")},
            {TFrm_zyys::Charges, "BitBtn9", "dtqsjz", "dtzzjze",
             QStringLiteral("select (select count(*) from SF_FYMX00 where KDYS00 = :d and CZRQ00 between :f and :t)"
                            "     + (select count(*) from ZY_FYMX00 where KDYS00 = :d and CZRQ00 between :f and :t)")},
        };
        // The range is set first because opening the page reads it. Afterwards the page's own
        // button and "btnre" must both be disabled, whichever of the four pages is open.
        for (const PageCase &p : pages) {
            setRange(p.from, p.to, from, to);
            click(p.button);
            QCOMPARE(m_form->currentPage(), p.page);
            QVERIFY(!m_form->control<QPushButton>(QLatin1String(p.button))->isEnabled());
            QVERIFY(!m_form->control<QPushButton>(QStringLiteral("btnre"))->isEnabled());
            DataGrid *grid = m_form->pageGrid(p.page);
            grid->finishLoading();
            // The prescription query counts drug lines, not prescriptions: one with three lines
            // adds three rows. Its outpatient half also needs a matching registration in
            // SF_BRXXB0, and a null CXBZ00 is treated as 'Z' in both halves.
            const int expected = m_fx.dm().queryValue(p.countSql, ranged).toInt();
            // An empty page would pass the row comparison trivially, so each range must hold data;
            // the button name in the message tells which page failed.
            QVERIFY2(expected > 0, p.button);
            QCOMPARE(grid->rowCount(), expected);
            // The registration number of the prescriptions, and the drug columns of the orders, stay hidden.
            QVERIFY2(!visible(grid).contains(p.page == TFrm_zyys::LoosePrescriptionsPage ? QStringLiteral("GHH000")
                                                                                        : QStringLiteral("YPMC00")),
                     qPrintable(visible(grid)));
        }
        // Each sum is wrapped in coalesce because a sum over no rows is null, and null plus the
        // other half would lose that half's amount.
        const QString charged = m_fx.dm()
                                    .queryValue(QStringLiteral("select (select coalesce(sum(HJJE00), 0) from SF_FYMX00 where KDYS00 = :d and CZRQ00 between :f and :t)"
                                                               "     + (select coalesce(sum(HJJE00), 0) from ZY_FYMX00 where KDYS00 = :d and CZRQ00 between :f and :t)"),
                                                ranged)
                                    .toString();
        DataGrid *charges = m_form->pageGrid(TFrm_zyys::Charges);
        QCOMPARE(charges->footerText(charges->findColumn(QStringLiteral("HJJE00"))).remove(u',').toDouble(), charged.toDouble());
        // Page 0 again: the other pages keep no rows.
        click("BitBtn5");
        QVERIFY(m_form->control<QPushButton>(QStringLiteral("btnre"))->isEnabled());
        // The loop has just shown this page with rows, so zero here means that they were dropped
        // on leaving it.
        QCOMPARE(m_form->pageGrid(TFrm_zyys::Charges)->rowCount(), 0);
        QCOMPARE(gridSet(patients, QStringLiteral("ZYH000")), inHospital);
    }

    // A new range waits for the page's refresh, or another doctor.
    void rangeWaitsForTheRefresh_data()
    {
        QTest::addColumn<bool>("otherDoctor");
        QTest::newRow("refresh") << false;
        QTest::newRow("another doctor") << true;
    }
    void rangeWaitsForTheRefresh()
    {
        QFETCH(bool, otherDoctor);
        openForm();
        pickDoctor();
        setRange("tdqs", "dtzzcq", m_fx.today().addDays(-30), m_fx.today());
        click("BitBtn6");
        DataGrid *grid = m_form->pageGrid(TFrm_zyys::LongTermOrders);
        grid->finishLoading();
        const int before = grid->rowCount();
        // Without rows at the start, the final check for an empty grid would say nothing about the
        // new range.
        QVERIFY(before > 0);
        // The new range lies wholly in the future, where no orders are expected, so applying it is
        // visible as an empty page.
        setRange("tdqs", "dtzzcq", m_fx.today().addDays(1), m_fx.today().addDays(2));
        QCOMPARE(grid->rowCount(), before);
        // The form already reports the new start date while the grid still holds the old rows: the
        // field changes at once and only the query waits.
        QCOMPARE(m_form->rangeFrom(TFrm_zyys::LongTermOrders), m_fx.today().addDays(1));
        DataGrid *doctors = m_form->doctorGrid();
        // From row 0 it goes to row 1, and from a later row to row 0, so the current doctor really
        // changes. pickDoctor() has made sure that both rows exist.
        if (otherDoctor)
            doctors->setCurrentCell(doctors->currentRow() == 0 ? 1 : 0, 0);
        else
            click("BitBtn4");
        QCOMPARE(grid->rowCount(), 0);
    }

    void aDoctorWithoutPatients()
    {
        openForm();
        m_form->departmentTree()->setCurrentItem(child(TFrm_zyys::TopNode::Outpatient, QStringLiteral("内科门诊")));
        QVERIFY(m_form->doctorGrid()->rowCount() > 0);
        DataGrid *patients = m_form->pageGrid(TFrm_zyys::CurrentPatients);
        QCOMPARE(patients->rowCount(), 0);
        // The footer must show a zero and not stay blank when there is nothing to count.
        QCOMPARE(patients->footerText(1), QStringLiteral("0"));
    }

    // What the print window receives: its title and condition lines; empty when none opened.
    QStringList printed(const char *button)
    {
        QStringList lines;
        // The timer has to be started before the click, because a modal window keeps control
        // inside the click until it closes. Its own event loop fires the timer, which reads the
        // first two lines of the sheet and rejects the window so that the click can return.
        QTimer::singleShot(0, this, [&lines] {
            if (auto *window = qobject_cast<TfrmPrintGrid *>(QApplication::activeModalWidget())) {
                lines << window->sheet().text(0, 0) << window->sheet().text(1, 0);
                window->reject();
            }
        });
        click(button);
        // When no window opened, the timer may still be pending. Running it here lets it fire
        // while the captured "lines" exists, and it then finds no print window and adds nothing.
        QCoreApplication::processEvents();
        return lines;
    }

    void printingAPage()
    {
        // The blanks around the name are deliberate: the expected title below begins with the name
        // without them.
        HospitalShortName = QStringLiteral(" 青岚一院 ");
        openForm();
        pickDoctor();
        setRange("tdqs", "dtzzcq", m_fx.today().addDays(5), m_fx.today().addDays(6));
        click("BitBtn6");
        QCOMPARE(m_form->pageGrid(TFrm_zyys::LongTermOrders)->rowCount(), 0);
        QCOMPARE(printed("BitBtn10"), QStringList());  // an empty page prints nothing
        // The page is already open, so the new dates need the click on "BitBtn4" before there are
        // rows to print.
        setRange("tdqs", "dtzzcq", m_fx.today().addDays(-3), m_fx.today());
        click("BitBtn4");
        QVERIFY(m_form->pageGrid(TFrm_zyys::LongTermOrders)->rowCount() > 0);
        // The condition line names the doctor and the range with dots in the dates, unlike the
        // yyyyMMdd form used for the queries.
        const QString condition = QStringLiteral("医生：秦海燕   日期：") + m_fx.today().addDays(-3).toString(QStringLiteral("yyyy.MM.dd"))
            + QStringLiteral("—") + m_fx.today().toString(QStringLiteral("yyyy.MM.dd"));
        QCOMPARE(printed("BitBtn10"), (QStringList{QStringLiteral("青岚一院长期医嘱查询表"), condition}));
    }

    void altXCloses()
    {
        openForm();
        // Key handling depends on the active window, so the test waits for activation. The key is
        // sent to the tree, not the form, to show that the shortcut also works while a child has
        // the focus.
        QApplication::setActiveWindow(m_form);
        QVERIFY(QTest::qWaitForWindowActive(m_form));
        m_form->departmentTree()->setFocus();
        QTest::keyClick(m_form->departmentTree(), Qt::Key_X, Qt::AltModifier);
        QVERIFY(!m_form->isVisible());
    }
};

QV_TEST(DoctorBrowserTest);

#include "tst_doctor_browser.moc"
