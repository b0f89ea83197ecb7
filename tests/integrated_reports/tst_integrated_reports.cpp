// The integrated reports on the demo reports of the test database: the tree each user sees,
// the parameter inputs with their labels and keys, the runs of both kinds against independent
// queries, the pre-processing output and failure, SQL failures and refused procedure names, and
// the pages laid out from the stored layouts.
#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <map>
#include <memory>

#include "controls/expand_combo_box.h"
#include "controls/input_edit.h"
#include "data/exact_number.h"
#include "integrated_reports/integrated_report_form.h"
#include "session/sign_on_record.h"
#include "session/sign_on_state.h"
#include "support/message_recorder.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"

namespace {

// The same alias goes into the sign-on files and into DbServerName in initTestCase. The two must
// agree, because the report's own connection is looked up by that name.
const QString kAlias = QStringLiteral("QVTEST");

// "type[report report] type[...]" in tree order.
QString treeText(const QTreeWidget &tree)
{
    // A type without reports comes out as "type[]" and a tree without types as an empty string, so
    // a comparison tells an empty type node from no node at all.
    QStringList types;
    for (int t = 0; t < tree.topLevelItemCount(); ++t) {
        const QTreeWidgetItem *type = tree.topLevelItem(t);
        QStringList reports;
        for (int r = 0; r < type->childCount(); ++r)
            reports << type->child(r)->text(0);
        types << type->text(0) + u'[' + reports.join(u' ') + u']';
    }
    return types.join(u' ');
}

// Searches all levels of the tree and returns the first match, or nullptr if there is none. The
// match is exact, so "门诊科室收入" does not find "门诊科室收入占比", whose text begins with the same words.
QTreeWidgetItem *findNode(const QTreeWidget &tree, const QString &text)
{
    const QList<QTreeWidgetItem *> found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Clicks the tree node `text` as a user does.
void clickNode(TFrmBB_FORM &form, const QString &text)
{
    // QVERIFY2 returns from this helper and not from its caller: when the node is missing the
    // failure is recorded, no click happens, and the calling test goes on with its next statement.
    QTreeWidget *tree = form.Treereport();
    QTreeWidgetItem *item = findNode(*tree, text);
    QVERIFY2(item, qPrintable(text));
    // A node under a collapsed parent has no rectangle on screen. It has to be expanded and
    // scrolled into view first, or the centre taken below would not lie on it.
    if (item->parent())
        item->parent()->setExpanded(true);
    tree->scrollToItem(item);
    // visualItemRect is in viewport coordinates and the viewport is the widget that gets the mouse
    // events, so the click goes there and not to the tree itself.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// The form in which the independent queries compare dates with the text keys in CZRQ00.
QString ymd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }
// The form in which the report titles are expected to print dates.
QString dotted(const QDate &d) { return d.toString(QStringLiteral("yyyy.MM.dd")); }

// The rows of a data set as "a|b|c" texts, sorted; numbers by value, whichever type the driver gave.
QStringList rowTexts(const BandDataSet &set, const QList<int> &columns)
{
    // The cells must be built exactly as in queryTexts, since procedureReport compares the two
    // lists as plain text. The call toText(0, 6, false) drops trailing zeros: -0.50 and -0.5 both
    // become "-0.5".
    QStringList rows;
    for (int r = 0; r < set.rowCount(); ++r) {
        QStringList cells;
        for (int c : columns) {
            const QVariant v = set.value(r, c);
            const std::optional<ExactNumber> n = ExactNumber::fromVariant(v);
            cells << (n ? n->toText(0, 6, false) : v.toString());
        }
        rows << cells.join(u'|');
    }
    // Sorting takes the row order out of the comparison, because the independent queries have no
    // order by. The expected list has to be sorted in the same way.
    rows.sort();
    return rows;
}

// Reads from the query's current position to its end, so the query must not have been stepped
// before. It takes all columns of the select list, which therefore has to match, in number and
// order, the column list given to rowTexts.
QStringList queryTexts(QSqlQuery q)
{
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < q.record().count(); ++c) {
            const QVariant v = q.value(c);
            const std::optional<ExactNumber> n = ExactNumber::fromVariant(v);
            cells << (n ? n->toText(0, 6, false) : v.toString());
        }
        rows << cells.join(u'|');
    }
    rows.sort();
    return rows;
}

// The line breaks stand between the texts of a page as well as between pages. A caller can thus
// look for "\n" + text + "\n" to match a text standing by itself; the very first and very last
// text have a break on one side only.
QString allPageTexts(const PageDocument &doc)
{
    QStringList texts;
    for (int p = 0; p < doc.pageCount(); ++p)
        texts << doc.pageTexts(p);
    return texts.join(u'\n');
}

}  // namespace

// Each test works on a form of its own, opened through openForm or chooseWithDates, and drives it
// by clicks, keys or RunReport. It then compares the form's data sets, pages and messages with
// values queried separately. The database fixture and the sign-on files are set up once for all
// tests, while init and cleanup wrap each single test and undo what it changed.
class TestIntegratedReports : public QObject {
    Q_OBJECT

    qvtest::ScreenFixture m_fx;
    // Holds the sign-on files for as long as the test object lives; QTemporaryDir removes the
    // directory when it is destroyed.
    QTemporaryDir m_home;
    // Owns the form under test. References returned by openForm and chooseWithDates stay valid
    // until the next openForm or until cleanup resets this pointer.
    std::unique_ptr<TFrmBB_FORM> m_form;
    // No box ever waits for a person; a test that looks at the messages records its own.
    std::unique_ptr<MessageRecorder> m_quiet;

    // Replaces any form opened earlier in the same test, so a reference from a former call must
    // not be used afterwards.
    TFrmBB_FORM &openForm()
    {
        m_form = std::make_unique<TFrmBB_FORM>();
        m_form->resize(900, 600);
        m_form->show();
        m_form->activateWindow();
        // An inactive window only gives a warning, because many tests do not need the focus. Those
        // that compare QApplication::focusWidget() do need it: without an active window it returns
        // null.
        if (!QTest::qWaitForWindowActive(m_form.get()))
            qWarning("the form is not active");
        return *m_form;
    }

    // Chooses report `name` and sets the date range of its first two inputs.
    TFrmBB_FORM &chooseWithDates(const QString &name, const QDate &from, const QDate &to)
    {
        // Parameter inputs are numbered from 1. The casts leave an input alone if it is not a date
        // edit, so the helper can be called for a report whose first two inputs are of another
        // kind.
        TFrmBB_FORM &form = openForm();
        clickNode(form, name);
        if (auto *start = qobject_cast<QDateEdit *>(form.paramInput(1)))
            start->setDate(from);
        if (auto *stop = qobject_cast<QDateEdit *>(form.paramInput(2)))
            stop->setDate(to);
        return form;
    }

    // Together with to() this gives seven days counting both ends: today minus 6 up to today. The
    // independent queries use the same two values, so both sides cover the same range.
    QDate from() const { return m_fx.today().addDays(-6); }
    QDate to() const { return m_fx.today(); }

    // A test report (committed; undone after the test) with the SQL pieces and parameters given
    // as administrator VALUES lists, and the layout of the department list.
    void addReport(int id, int kind, const QString &sqlText, const QString &params)
    {
        // The undo statements are registered before the first insert, so rows are removed even if
        // a later insert fails. They name the three tables that this helper writes to.
        const QString schema = qvtest::cluster().schemaUser + u'.';
        for (const char *table : {"BB_FR3BB0", "BB_SQL000", "BB_CSMX00"})
            m_fx.addUndo(QStringLiteral("delete from %1%2 where BBID00 = %3").arg(schema, QLatin1String(table)).arg(id));
        // The layout is copied inside the database from report 104, so the new report has one that
        // can be read. A test that needs another layout overwrites bbdata afterwards, as
        // foreignLayoutNotPreviewed does.
        QVERIFY(m_fx.admin(QStringLiteral("insert into %1BB_FR3BB0 (BBID00, BBNAME, MBLX00, ZT0000, BBBH00, SQLLX0, bbdata)"
                                          " select %2, '测试报表%2', 0, '0', 9, %3, bbdata from %1BB_FR3BB0 where BBID00 = 104")
                               .arg(schema)
                               .arg(id)
                               .arg(kind)));
        // The report's SQL is filled in by the last arg call. Percent signs within it are
        // therefore not taken for further place markers.
        QVERIFY(m_fx.admin(QStringLiteral("insert into %1BB_SQL000 (BBID00, XH0000, SQL000) values (%2, 1, %3)")
                               .arg(schema)
                               .arg(id)
                               .arg(qvtest::sqlText(sqlText))));
        // With no parameters the insert would end after "values" and be a syntax error, so it is
        // left out. The rows are appended after arg has run, which keeps percent signs in them
        // untouched; each row must follow the column order named here.
        if (!params.isEmpty())
            QVERIFY(m_fx.admin(QStringLiteral("insert into %1BB_CSMX00 (BBID00, WBXH00, XH0000, CSMC00, CSWBMC, CSBJLX,"
                                              " CSZLX0, CSZSQL, SFXTCS, SFBT00, NAME00) values ").arg(schema) + params));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        // The procedure kind opens the report's own connection through the server alias.
        qvtest::writeSignOnFiles(m_home.path(), m_fx.db(), kAlias);
        // Set before FillSignOnRecord and before any form is opened. It has to be the alias
        // written to the files just above.
        DbServerName = kAlias;
        FillSignOnRecord();
    }
    void init()
    {
        // The fixture prepares the test first, then the recorder starts. From here on a message is
        // recorded even in tests that have no recorder of their own.
        m_fx.initTest();
        m_quiet = std::make_unique<MessageRecorder>();
    }
    void cleanup()
    {
        // The form goes first, while the recorder still catches any message raised on closing and
        // before the test's data is undone beneath it. The sign-on record is filled again last,
        // since a test such as treeByRights changes CurUserId.
        m_form.reset();
        m_quiet.reset();
        m_fx.cleanupTest();
        FillSignOnRecord();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    void treeByRights_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("tree");
        // The expected texts fix the order as well as the content, because treeText follows the
        // tree from top to bottom.
        const QString everything = QStringLiteral("常用报表[在用科室一览 本人信息 停用模块的报表] "
                                                  "门诊报表[门诊科室收入 门诊科室收入占比 医生门诊工作量]");
        QTest::newRow("user 0: every report in use, switched-off module too") << QStringLiteral("0") << everything;
        QTest::newRow("administrator: not the switched-off module")
            << QStringLiteral("1001")
            << QStringLiteral("常用报表[在用科室一览 本人信息] 门诊报表[门诊科室收入 门诊科室收入占比 医生门诊工作量]");
        QTest::newRow("finance: his group's reports") << QStringLiteral("1004")
                                                      << QStringLiteral("门诊报表[门诊科室收入 门诊科室收入占比]");
        // The empty text demands that the type nodes are missing too. A type left standing without
        // reports would give "门诊报表[]" and fail.
        QTest::newRow("pharmacy: none") << QStringLiteral("1028") << QString();
    }
    void treeByRights()
    {
        QFETCH(QString, user);
        QFETCH(QString, tree);
        // The user must be set before the form is opened, since the tree is compared directly
        // after opening with no reload in between.
        CurUserId = user;
        TFrmBB_FORM &form = openForm();
        QCOMPARE(treeText(*form.Treereport()), tree);
        // Type 0 is the first row and still opens its own node; the report not in use is absent.
        QVERIFY(!findNode(*form.Treereport(), QStringLiteral("旧版收入报表")));
        // UserRole carries the number of the report, and 0 marks a type node. This keeps a click
        // on a type from being taken for the choice of a report.
        for (int t = 0; t < form.Treereport()->topLevelItemCount(); ++t)
            QCOMPARE(form.Treereport()->topLevelItem(t)->data(0, Qt::UserRole).toInt(), 0);
    }

    void inputsPerReport()
    {
        TFrmBB_FORM &form = openForm();
        clickNode(form, QStringLiteral("门诊科室收入"));
        QCOMPARE(form.paramGroup()->title(), QStringLiteral("门诊科室收入"));
        QVERIFY(form.BitBtn1()->isEnabled());
        // UserRole + 1 holds the state of the node's image. It is compared as a number because
        // item data stores it as an int.
        QCOMPARE(findNode(*form.Treereport(), QStringLiteral("门诊科室收入"))->data(0, Qt::UserRole + 1).toInt(),
                 int(TFrmBB_FORM::ImageChosen));
        QVERIFY(qobject_cast<QDateEdit *>(form.paramInput(1)));
        QCOMPARE(qobject_cast<QDateEdit *>(form.paramInput(1))->date(), QDate::currentDate());
        auto *fee = qobject_cast<TExpandComboBox *>(form.paramInput(3));
        QVERIFY(fee);
        // The list is filled but index -1 means nothing is chosen yet. Text and key are separate:
        // entry 1 shows "自费" and gives "01" to the SQL.
        QCOMPARE(fee->count(), 4);
        QCOMPARE(fee->currentIndex(), -1);
        QCOMPARE(fee->itemText(1), QStringLiteral("自费"));
        QCOMPARE(fee->valueAt(1), QStringLiteral("01"));
        auto *dept = qobject_cast<TInputEditBDE *>(form.paramInput(4));
        QVERIFY(dept);
        QCOMPARE(dept->queryOption().TableName.toUpper(), QStringLiteral("BM_BMBM00"));
        QCOMPARE(dept->queryOption().InputFieldBM.toUpper(), QStringLiteral("BMBH00"));
        // Four fields per record, which is why sqlReportRowsAndPages passes four texts to
        // setSelectedValues for this input.
        QCOMPARE(dept->queryOption().FieldNumber, 4);
        QCOMPARE(dept->queryOption().FilterStr, QStringLiteral("FLAG00 = '1'"));
        // Choosing a report by mouse moves the focus from the tree to the first input, from which
        // Enter leads on.
        QCOMPARE(QApplication::focusWidget(), form.paramInput(1));

        // Labels: right-aligned in ten bytes; twelve bytes are cut, four padded with six blanks.
        QStringList labels;
        // Only labels placed directly in the group count; a label nested inside an input would
        // otherwise add an unexpected text.
        for (const QLabel *label : form.paramGroup()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            labels << label->text();
        QCOMPARE(labels, (QStringList{QStringLiteral("  开始日期"), QStringLiteral("  结束日期"),
                                      QStringLiteral("      费别"), QStringLiteral("门诊开单科")}));

        // The procedure kind: a text input for the number; a system value has none.
        clickNode(form, QStringLiteral("医生门诊工作量"));
        // Choosing another report rebuilds the inputs, so pointers such as fee and dept from above
        // are not used again. The node chosen before must go back to its plain report image,
        // checked next.
        QVERIFY(qobject_cast<QLineEdit *>(form.paramInput(3)));
        QCOMPARE(findNode(*form.Treereport(), QStringLiteral("门诊科室收入"))->data(0, Qt::UserRole + 1).toInt(),
                 int(TFrmBB_FORM::ImageReport));
        clickNode(form, QStringLiteral("本人信息"));
        // A system value is still a parameter of the report, so it stays in params() although it
        // has neither an input nor a label. For such a parameter paramInput returns null.
        QCOMPARE(form.params().size(), 1);
        QVERIFY(!form.paramInput(1));
        QVERIFY(form.paramGroup()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly).isEmpty());

        // A type node: no inputs, nothing to run.
        clickNode(form, QStringLiteral("门诊报表"));
        QVERIFY(!form.BitBtn1()->isEnabled());
        QVERIFY(form.params().isEmpty());
    }

    void labelCut_data()
    {
        // Chinese characters count as two bytes and the label has ten. In "A门诊开单科室" the letter and
        // four characters take 1 + 8 = 9 bytes; the next character would need bytes 10 and 11, so
        // it is dropped whole and one blank is put in front.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("label");
        QTest::newRow("twelve bytes") << QStringLiteral("门诊开单科室") << QStringLiteral("门诊开单科");
        QTest::newRow("four bytes") << QStringLiteral("费别") << QStringLiteral("      费别");
        QTest::newRow("odd cut at a character") << QStringLiteral("A门诊开单科室") << QStringLiteral(" A门诊开单");
        QTest::newRow("ascii") << QStringLiteral("date") << QStringLiteral("      date");
    }
    void labelCut()
    {
        QFETCH(QString, caption);
        QFETCH(QString, label);
        QCOMPARE(TFrmBB_FORM::ParamLabelText(caption), label);
    }

    void enterWalksToOk()
    {
        TFrmBB_FORM &form = openForm();
        clickNode(form, QStringLiteral("门诊科室收入"));
        form.paramInput(1)->setFocus();
        // Each key goes to the widget that has the focus at that moment, so a step that lands in
        // the wrong place fails at once with its number. The four inputs are followed by the
        // button.
        for (int next = 2; next <= 4; ++next) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), form.paramInput(next));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form.BitBtn1());
        // Enter on "确定" runs the report.
        MessageRecorder messages;
        // The fee class and the department were left empty on the way, so this also shows that
        // optional inputs do not hold up the run. The local recorder covers just this run.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(messages.isEmpty());
        QVERIFY(form.document().pageCount() > 0);
    }

    // The keypad's Enter moves on as the main Enter does.
    void keypadEnterWalksToOk()
    {
        TFrmBB_FORM &form = openForm();
        clickNode(form, QStringLiteral("门诊科室收入"));
        form.paramInput(1)->setFocus();
        for (int next = 2; next <= 4; ++next) {
            // Qt reports the keypad key as Key_Enter and the main key as Key_Return, so a handler
            // that tests for one of them misses the other. This test ends at the button and leaves
            // the run to enterWalksToOk.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
            QCOMPARE(QApplication::focusWidget(), form.paramInput(next));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), form.BitBtn1());
    }

    // A report with many parameters on a 1024×768 screen: the buttons stay in view, and the
    // inputs below the window's edge are reached: Enter brings each into view.
    void manyParametersFitTheScreen()
    {
        QStringList rows;
        // The row number appears in three columns: for 10 the row reads 10, 'P10' and '参数10'. The
        // report's SQL uses none of the parameters, since the test concerns the layout of the
        // inputs alone.
        for (int i = 1; i <= 30; ++i)
            rows << QStringLiteral("(905, 1, %1, 'P%1', '参数%1', 1, 1, null, '0', 'N', null)").arg(i);
        addReport(905, 0, QStringLiteral("select 1 as X"), rows.join(u','));
        TFrmBB_FORM &form = openForm();
        QVERIFY(form.LoadIntegratedReport(905));
        form.resize(1024, 700);  // the main window's client area on that screen
        // A widget cannot be made smaller than its minimum size, so thirty inputs that raised the
        // form's minimum height would push it beyond 768. The check is retried because the layout
        // may still be settling after the resize.
        QTRY_VERIFY(form.height() <= 768);
        const QRect screen(QPoint(0, 0), QSize(1024, 768));
        for (QPushButton *button : {form.BitBtn1(), form.BitBtn2()}) {
            QVERIFY(button->isVisible());
            // Positions are mapped to the form, which amounts to placing the form in the top left
            // corner of the screen rectangle.
            QVERIFY(screen.contains(QRect(button->mapTo(&form, QPoint(0, 0)), button->size())));
        }
        QWidget *last = form.paramInput(30);
        // Starting at the last input but one makes a single Enter responsible for bringing input
        // 30 into view, so the check below tests scrolling by Enter and not by an earlier step.
        form.paramInput(29)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), last);
        const QRect shown(last->mapTo(&form, QPoint(0, 0)), last->size());
        QVERIFY(QRect(QPoint(0, 0), form.size()).contains(shown));
    }

    void enterOnTree()
    {
        TFrmBB_FORM &form = openForm();
        QTreeWidget *tree = form.Treereport();
        tree->setFocus();
        // Top-level item 1 is "门诊报表" for the user the tests sign on with, and its first child is
        // report 101, "门诊科室收入". Changes to the demo reports or their order would shift these
        // indexes.
        tree->setCurrentItem(tree->topLevelItem(1));
        QTest::keyClick(tree, Qt::Key_Return);
        QVERIFY(tree->topLevelItem(1)->isExpanded());
        QCOMPARE(tree->topLevelItem(1)->data(0, Qt::UserRole + 1).toInt(), int(TFrmBB_FORM::ImageTypeOpen));
        tree->setCurrentItem(tree->topLevelItem(1)->child(0));
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(form.currentReport(), 101);
        QVERIFY(form.paramInput(1));
        // Moving on with the arrow keys lets the chosen report go, at the press.
        QTest::keyPress(tree, Qt::Key_Down);
        // Press and release are sent separately so that this check falls between them. If the
        // inputs were cleared only on release, it would fail here.
        QVERIFY(!form.paramInput(1));
        QTest::keyRelease(tree, Qt::Key_Down);
        QCOMPARE(tree->topLevelItem(1)->child(0)->data(0, Qt::UserRole + 1).toInt(), int(TFrmBB_FORM::ImageReport));
    }

    void requiredInputs()
    {
        TFrmBB_FORM &form = openForm();
        // The date inputs already hold today's date, so the empty number in input 3 is the one
        // that stops the run. The focus must be put there and no page laid out.
        clickNode(form, QStringLiteral("医生门诊工作量"));
        MessageRecorder messages;
        QTest::mouseClick(form.BitBtn1(), Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("请输入正确的值!")});
        QCOMPARE(QApplication::focusWidget(), form.paramInput(3));
        QCOMPARE(form.document().pageCount(), 0);

        // A required coded-value input is checked when the focus leaves it, unless for the tree.
        QVERIFY(m_fx.changeRows(QStringLiteral("BB_CSMX00"), QStringLiteral("SFBT00"), QStringLiteral("Y"),
                                QStringLiteral("BBID00 = 101 and XH0000 = 4")));
        // The form was open before the parameter row was changed. Clicking the report reads its
        // parameters then, so the new required flag takes effect without opening the form again.
        clickNode(form, QStringLiteral("门诊科室收入"));
        messages.clear();
        form.paramInput(4)->setFocus();
        QTest::mouseClick(form.paramInput(1), Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("请输入正确的值!")});
        // The focus first moves to the clicked input and may come back only once events are
        // handled, so the comparison is retried.
        QTRY_COMPARE(QApplication::focusWidget(), form.paramInput(4));
        messages.clear();
        // Going to the tree means choosing another report, so the empty required input must not
        // hold the user back. The recorder was cleared before, hence an empty list proves that
        // this move alone gave no message.
        form.Treereport()->setFocus();
        QVERIFY(messages.isEmpty());
    }

    void systemValueWithoutInput()
    {
        TFrmBB_FORM &form = openForm();
        clickNode(form, QStringLiteral("本人信息"));
        // Runs without any input by the user. The number 1001 of the signed-on user must arrive
        // both in the rows of the SQL and in the USERID column of the parameter data set, which
        // the page can print from.
        QVERIFY(form.RunReport());
        QCOMPARE(form.mainData().rowCount(), 1);
        QCOMPARE(form.mainData().value(0, 0).toString(), QStringLiteral("1001"));
        QVERIFY(form.paramDataOpen());
        QCOMPARE(form.paramData().value(0, form.paramData().fieldIndex(QStringLiteral("USERID"))).toString(),
                 QStringLiteral("1001"));
        QVERIFY(form.preview());
        QVERIFY(form.document().pageTexts(0).contains(QStringLiteral("员工号：1001")));
    }

    void sqlReportRowsAndPages()
    {
        TFrmBB_FORM &form = chooseWithDates(QStringLiteral("门诊科室收入"), from(), to());
        // Index 2 is "职工医保" with the key '02', the value the independent query filters by. The
        // department stays empty, so the report must return all of them.
        qobject_cast<TExpandComboBox *>(form.paramInput(3))->setCurrentIndex(2);
        MessageRecorder messages;
        QVERIFY(form.RunReport());
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));

        // An independent count: every fee line of the employees' insurance, the department empty (NULL).
        QSqlQuery q = m_fx.dm().open(QStringLiteral(
            "select d.BMMC00, count(distinct v.DJH000), sum(f.HJJE00) from SF_BRFY00 v"
            " join SF_FYMX00 f on f.DJH000 = v.DJH000 join BM_BMBM00 d on d.BMBH00 = f.KDKS00"
            " where v.FBBH00 = '02' and f.CZRQ00 >= :a and f.CZRQ00 <= :b group by d.BMMC00"),
            {{QStringLiteral("a"), ymd(from())}, {QStringLiteral("b"), ymd(to())}});
        // Keeps the amount per department for the check of the printed sums, and supplies a
        // department name for the narrowed run at the end. The query groups by name, so no name
        // occurs twice.
        std::map<QString, ExactNumber> sums;
        QStringList expected;
        while (q.next()) {
            // The fee class is written as fixed text because the query selects this one class. A
            // department with 12 documents and an amount of 350.50 gives "name|职工医保|12|350.5", the
            // form rowTexts produces.
            expected << QStringLiteral("%1|职工医保|%2|%3").arg(q.value(0).toString(), q.value(1).toString(),
                                                               ExactNumber::fromVariant(q.value(2))->toText(0, 6, false));
            sums[q.value(0).toString()] = *ExactNumber::fromVariant(q.value(2));
        }
        expected.sort();
        // Without this check two empty lists would compare equal and the test would pass with no
        // data in the range.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(rowTexts(form.mainData(), {0, 1, 2, 3}), expected);

        // The pages: parameter texts in the title, a group sum per department, the page total.
        const PageDocument &doc = form.document();
        // contains on a list compares whole texts, so the title has to match from start to end.
        // The drop-down prints its text and not its key, and the empty department leaves nothing
        // after the colon.
        QVERIFY(doc.pageTexts(0).contains(QStringLiteral("统计日期：%1至%2  费别：职工医保  开单科室：")
                                              .arg(dotted(from()), dotted(to()))));
        const QString texts = allPageTexts(doc);
        // Printed sums have exactly two decimals, unlike the row texts. The line breaks on both
        // sides demand a text of its own, so 50.00 is not found inside 150.00.
        for (const auto &[dept, sum] : sums)
            QVERIFY2(texts.contains(u'\n' + sum.toText(2, 2, true) + u'\n'), qPrintable(dept));
        // The total has to be right on the first page too, so it must be known before the page
        // texts are final.
        for (int p = 0; p < doc.pageCount(); ++p)
            QVERIFY(doc.pageTexts(p).contains(QStringLiteral("第%1页 共%2页").arg(p + 1).arg(doc.pageCount())));
        QCOMPARE(form.preview()->document().pageCount(), doc.pageCount());

        // A department chosen in the coded-value input narrows the rows to it.
        auto *dept = qobject_cast<TInputEditBDE *>(form.paramInput(4));
        // Takes the first name in the map's order and looks up its code, since the input needs
        // both: the name to show and the code to give to the SQL. As the SQL groups by department,
        // exactly one row may remain.
        const QString name = sums.begin()->first;
        const QString code = m_fx.dm().queryValue(QStringLiteral("select BMBH00::text from BM_BMBM00 where BMMC00 = :n"),
                                                   {{QStringLiteral("n"), name}}).toString();
        dept->setSelectedValues({name, code, QString(), QString()});
        QVERIFY(form.RunReport());
        QCOMPARE(form.mainData().rowCount(), 1);
        QCOMPARE(form.mainData().value(0, 0).toString(), name);
    }

    void valuesBoundHarmlessly_data()
    {
        QTest::addColumn<QString>("hostile");
        // The value also contains ":N", the name of the report's second parameter. It must come
        // back unchanged, so a value already put in may not be searched for parameter names again.
        QTest::newRow("quote and SQL words") << QStringLiteral("x' ; delete from BB_SQL000; -- :N");
        QTest::newRow("backslash before a quote") << QStringLiteral("a\\' or '1'='1");
        QTest::newRow("dollar quoting") << QStringLiteral("$$; drop table BB_SQL000; $$");
    }
    void valuesBoundHarmlessly()
    {
        QFETCH(QString, hostile);
        // TXT stands in the SQL twice, so one input has to serve both places. The number N is left
        // blank and must arrive as NULL, which the third column reports.
        addReport(901, 0, QStringLiteral("select :TXT as V, length(:TXT) as L, :N is null as EMPTY"),
                  QStringLiteral("(901, 1, 1, 'TXT', '文本', 1, 1, null, '0', 'N', null),"
                                 " (901, 1, 2, 'N', '数值', 1, 2, null, '0', 'N', null)"));
        TFrmBB_FORM &form = openForm();
        QVERIFY(form.LoadIntegratedReport(901));
        qobject_cast<QLineEdit *>(form.paramInput(1))->setText(hostile);
        MessageRecorder messages;
        QVERIFY(form.RunReport());
        QCOMPARE(form.mainData().value(0, 0).toString(), hostile);
        // The length on the server must equal the length typed, so no character was doubled,
        // dropped or escaped on the way. QString counts UTF-16 units, which for these plain ASCII
        // texts is the same as characters.
        QCOMPARE(form.mainData().value(0, 1).toInt(), hostile.size());
        QCOMPARE(form.mainData().value(0, 2).toBool(), true);
        // The texts name a delete and a drop of BB_SQL000. That the table can still be counted and
        // has rows shows they were handled as values and not run.
        QVERIFY(m_fx.dm().queryValue(QStringLiteral("select count(*) from BB_SQL000")).toInt() > 0);

        // A NUL is refused with the reason, and the session goes on.
        qobject_cast<QLineEdit *>(form.paramInput(1))->setText(QStringLiteral("a") + QChar(u'\0') + u'b');
        // PostgreSQL text cannot contain a NUL character, so such a value cannot be passed on.
        // Exactly one message is expected, and the same form must run again once the text is
        // replaced.
        QVERIFY(!form.RunReport());
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().caption, QStringLiteral("sql语句出错"));
        QVERIFY2(messages.last().details.contains(QStringLiteral("NUL")), qPrintable(messages.last().details));
        messages.clear();
        qobject_cast<QLineEdit *>(form.paramInput(1))->setText(hostile);
        QVERIFY(form.RunReport());

        // A number that is not one stops the run.
        qobject_cast<QLineEdit *>(form.paramInput(2))->setText(QStringLiteral("12a"));
        // The list was cleared after the NUL case and the run in between gave no message, so this
        // text is the only one in it.
        QVERIFY(!form.RunReport());
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("“12a”不是有效的数值")});
    }

    // A number parameter reaches the SQL as the number the user typed.
    void numberParameters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("bound");  // as the server shows it; empty: NULL
        QTest::newRow("whole") << "20" << "20";
        QTest::newRow("decimal") << "-0.50" << "-0.5";
        QTest::newRow("trailing point") << "20." << "20";
        QTest::newRow("plus sign") << "+5" << "5";
        QTest::newRow("exponent") << "1E3" << "1000";
        QTest::newRow("blanks") << " 7 " << "7";
        QTest::newRow("empty") << "" << "";
    }
    void numberParameters()
    {
        QFETCH(QString, typed);
        QFETCH(QString, bound);
        // The server turns the value into numeric and then into text, so V shows what arrived
        // there and not what was typed.
        addReport(907, 0, QStringLiteral("select (:N)::numeric::text as V"),
                  QStringLiteral("(907, 1, 1, 'N', '数值', 1, 2, null, '0', 'N', null)"));
        TFrmBB_FORM &form = openForm();
        QVERIFY(form.LoadIntegratedReport(907));
        qobject_cast<QLineEdit *>(form.paramInput(1))->setText(typed);
        MessageRecorder messages;
        QVERIFY(form.RunReport());
        const QVariant v = form.mainData().value(0, 0);
        // Comparing through ExactNumber removes differences of scale: whether the server returns
        // -0.50 or -0.5, the text is "-0.5". A NULL becomes an empty string, which equals the
        // empty entry in the data table.
        QCOMPARE(v.isNull() ? QString() : ExactNumber::fromVariant(v)->toText(0, 6, false), bound);
    }

    void failingSqlShown()
    {
        addReport(902, 0, QStringLiteral("select * from no_such_table"), QString());
        TFrmBB_FORM &form = openForm();
        QVERIFY(form.LoadIntegratedReport(902));
        MessageRecorder messages;
        // The run must report failure, give one error dialog and leave no preview, so that no page
        // of a failed run is shown.
        QVERIFY(!form.RunReport());
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().kind, MessageKind::ErrorDialog);
        QCOMPARE(messages.last().caption, QStringLiteral("sql语句出错"));
        QVERIFY(!form.preview());
        // Later statements still work.
        clickNode(form, QStringLiteral("在用科室一览"));
        QVERIFY(form.RunReport());
        QVERIFY(form.mainData().rowCount() > 0);
    }

    // Another screen's change pending in the shared session: a failing report SQL, a failing
    // pre-processing function and a refused value take back only themselves; the change is
    // still pending and commits as its screen saves it, seen from a second connection.
    void failuresLeaveAnotherScreensWorkPending()
    {
        const QString schema = qvtest::cluster().schemaUser;
        // Needed because the row is really committed at the end of the test; rolling back the
        // session would no longer remove it.
        m_fx.addUndo(QStringLiteral("delete from %1.BM_ZHTJ00_TEMP00 where FLAG00 = 'IR-PENDING'").arg(schema));
        addReport(906, 0, QStringLiteral("select * from no_such_table where x = :TXT"),
                  QStringLiteral("(906, 1, 1, 'TXT', '文本', 1, 1, null, '0', 'N', null)"));
        m_fx.dm().execute(QStringLiteral("insert into BM_ZHTJ00_TEMP00 (FLAG00) values ('IR-PENDING')"));
        // Reads over the administrator's connection, which sees a row only after it has been
        // committed. It therefore gives 0 while the change is pending and 1 afterwards.
        const auto committed = [&] {
            return m_fx.db()
                .adminValue(QStringLiteral("select count(*) from %1.BM_ZHTJ00_TEMP00 where FLAG00 = 'IR-PENDING'").arg(schema))
                .toInt();
        };
        // Reads in the shared session itself, which sees its own uncommitted row. A result of 0
        // here would mean that a failing report had rolled back more than its own work.
        const auto pending = [&] {
            return m_fx.dm().queryValue(QStringLiteral("select count(*) from BM_ZHTJ00_TEMP00 where FLAG00 = 'IR-PENDING'")).toInt();
        };

        TFrmBB_FORM &form = openForm();
        MessageRecorder messages;
        QVERIFY(form.LoadIntegratedReport(906));
        qobject_cast<QLineEdit *>(form.paramInput(1))->setText(QStringLiteral("x"));
        // In PostgreSQL an error makes the rest of the transaction unusable until it is rolled
        // back, wholly or to a savepoint. Each of the three failures below must therefore be
        // confined to the report's own part.
        QVERIFY(!form.RunReport());
        qobject_cast<QLineEdit *>(form.paramInput(1))->setText(QStringLiteral("a") + QChar(u'\0'));
        QVERIFY(!form.RunReport());
        clickNode(form, QStringLiteral("门诊科室收入占比"));
        // The start is set to the later date on purpose, which makes the pre-processing function
        // fail.
        qobject_cast<QDateEdit *>(form.paramInput(1))->setDate(to());
        qobject_cast<QDateEdit *>(form.paramInput(2))->setDate(from());
        QVERIFY(!form.RunReport());
        QCOMPARE(messages.count(), 3);

        // The transaction being open, the row visible inside it and not outside must hold
        // together: this excludes both a rollback and an early commit by the report.
        QVERIFY(m_fx.dm().inTransaction());
        QCOMPARE(pending(), 1);
        QCOMPARE(committed(), 0);
        // Later statements work, and the change is saved as its screen commits it.
        clickNode(form, QStringLiteral("在用科室一览"));
        QVERIFY(form.RunReport());
        m_fx.dm().ExecSQLText(QStringLiteral("Commit"));
        QCOMPARE(committed(), 1);
    }

    void preprocessOutputReachesTheSql()
    {
        TFrmBB_FORM &form = chooseWithDates(QStringLiteral("门诊科室收入占比"), from(), to());
        MessageRecorder messages;
        QVERIFY(form.RunReport());
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        // The total is calculated here over the same seven days, without the function whose output
        // is being tested.
        const ExactNumber total = *ExactNumber::fromVariant(m_fx.dm().queryValue(
            QStringLiteral("select sum(HJJE00) from SF_FYMX00 where CZRQ00 between :a and :b"),
            {{QStringLiteral("a"), ymd(from())}, {QStringLiteral("b"), ymd(to())}}));
        const QString shown = form.paramData().value(0, form.paramData().fieldIndex(QStringLiteral("ZJE"))).toString();
        // Compares numbers and not texts, so that a different count of decimals in ZJE does not
        // matter.
        QCOMPARE(*ExactNumber::fromText(shown), total);
        // Each department's share is its amount over that total.
        const BandDataSet &rows = form.mainData();
        // Column 1 is the department's amount and column 2 its share in percent. The tolerance of
        // 0.006 admits a share rounded to two decimals, which is at most 0.005 off: one third is
        // 33.333..., shown as 33.33.
        QVERIFY(rows.rowCount() > 0);
        for (int r = 0; r < rows.rowCount(); ++r) {
            const double share = ExactNumber::fromVariant(rows.value(r, 1))->toDouble() * 100 / total.toDouble();
            QVERIFY(qAbs(ExactNumber::fromVariant(rows.value(r, 2))->toDouble() - share) < 0.006);
        }
        // The page texts are joined first because the total is looked for as part of a longer
        // text; contains on the list itself would compare whole texts.
        QVERIFY(form.document().pageTexts(0).join(u' ').contains(QStringLiteral("门诊总收入：") + shown));
    }

    void failingPreprocessStops()
    {
        // A start after the end makes the function fail.
        TFrmBB_FORM &form = chooseWithDates(QStringLiteral("门诊科室收入占比"), to(), from());
        MessageRecorder messages;
        QVERIFY(!form.RunReport());
        // A single message shows that the run ended with the pre-processing and that the report's
        // SQL did not add an error of its own.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().caption, QStringLiteral("预处理过程执行失败"));
        QVERIFY(messages.last().text.contains(QStringLiteral("统计日期不正确")));
        QVERIFY(!form.preview());
        // The same form is used again with the dates put right, so the failure may not leave it in
        // a state that blocks the next run.
        qobject_cast<QDateEdit *>(form.paramInput(1))->setDate(from());
        qobject_cast<QDateEdit *>(form.paramInput(2))->setDate(to());
        QVERIFY(form.RunReport());
        QVERIFY(form.mainData().rowCount() > 0);
    }

    void procedureReport()
    {
        TFrmBB_FORM &form = chooseWithDates(QStringLiteral("医生门诊工作量"), from(), to());
        // The number is the least count of documents a doctor must have to be listed; it matches
        // "having count(...) >= 20" in the query below and has to be changed together with it.
        qobject_cast<QLineEdit *>(form.paramInput(3))->setText(QStringLiteral("20"));
        MessageRecorder messages;
        QVERIFY(form.RunReport());
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        // Grouping by the employee number as well keeps two doctors of the same name in separate
        // rows. The left join keeps fee lines whose department is not in the department table.
        const QStringList expected = queryTexts(m_fx.dm().open(
            QStringLiteral("select d.BMMC00, e.ZWXM00, count(distinct f.DJH000), sum(f.HJJE00)"
                           " from SF_FYMX00 f join BM_YGBM00 e on e.YGBH00 = f.KDYS00"
                           " left join BM_BMBM00 d on d.BMBH00 = f.KDKS00"
                           " where f.CZRQ00 >= :a and f.CZRQ00 <= :b"
                           " group by d.BMMC00, e.YGBH00, e.ZWXM00 having count(distinct f.DJH000) >= 20"),
            {{QStringLiteral("a"), ymd(from())}, {QStringLiteral("b"), ymd(to())}}));
        QVERIFY(!expected.isEmpty());
        QCOMPARE(rowTexts(form.mainData(), {0, 1, 2, 3}), expected);
        // The report's own connection is gone after the run; the parameter data set has the extras.
        QVERIFY(!QSqlDatabase::contains(TFrmBB_FORM::ReportConnectionName));
        // The hospital's name is not among the user's inputs; it comes from the sign-on record and
        // must reach both the parameter data set and the printed title.
        QCOMPARE(form.paramData().value(0, form.paramData().fieldIndex(QStringLiteral("医院名称"))).toString(),
                 SignOnRecord.hospitalName);
        QVERIFY(form.document().pageTexts(0).contains(
            QStringLiteral("统计日期：%1至%2  医院：%3").arg(dotted(from()), dotted(to()), SignOnRecord.hospitalName)));
    }

    // The main window's shared "ADOHIS" (the case documents' connection) is neither reopened
    // nor closed by a report that runs on a connection of its own.
    void procedureLeavesTheSharedConnectionAlone()
    {
        QString error;
        QVERIFY2(m_fx.dm().openAdo(m_fx.db().schemaConnection(), &error), qPrintable(error));
        // Returns the number of the server process behind the shared connection, or 0 if the query
        // fails. A connection closed and opened again would get another process, which an isOpen
        // check alone would not reveal.
        const auto backend = [this] {
            QSqlQuery q(m_fx.dm().adoDb());
            return q.exec(QStringLiteral("select pg_backend_pid()")) && q.next() ? q.value(0).toInt() : 0;
        };
        const int before = backend();
        QVERIFY(before != 0);
        TFrmBB_FORM &form = chooseWithDates(QStringLiteral("医生门诊工作量"), from(), to());
        qobject_cast<QLineEdit *>(form.paramInput(3))->setText(QStringLiteral("1"));
        QVERIFY(form.RunReport());
        QVERIFY(form.mainData().rowCount() > 0);
        QVERIFY(m_fx.dm().adoDb().isOpen());
        QCOMPARE(backend(), before);
        QVERIFY(!QSqlDatabase::contains(TFrmBB_FORM::ReportConnectionName));
        // The connection was opened by this test, so it is closed here and does not stay open for
        // the tests that follow.
        m_fx.dm().adoDb().close();
    }

    // A drop-down starts with nothing chosen: a required one is asked for, an optional one
    // left alone gives no value.
    void dropDownStartsUnchosen_data()
    {
        QTest::addColumn<QString>("required");
        QTest::newRow("required") << QStringLiteral("Y");
        QTest::newRow("optional") << QStringLiteral("N");
    }
    void dropDownStartsUnchosen()
    {
        QFETCH(QString, required);
        // The list's SQL is itself a text inside a VALUES row, so its quotes are doubled. The
        // place marker for the required flag is filled in here, before addReport receives the row.
        addReport(906, 0, QStringLiteral("select :FB as V"),
                  QStringLiteral("(906, 1, 1, 'FB', '费别', 4, 1,"
                                 " 'select v, t from (values (''01'', ''自费''), (''02'', ''职工医保'')) as c (v, t) order by v',"
                                 " '0', '%1', null)").arg(required));
        TFrmBB_FORM &form = openForm();
        QVERIFY(form.LoadIntegratedReport(906));
        auto *box = qobject_cast<TExpandComboBox *>(form.paramInput(1));
        QVERIFY(box);
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->currentIndex(), -1);
        QVERIFY(box->currentText().isEmpty());
        MessageRecorder messages;
        // The same empty box has two outcomes: with "Y" the run is refused and the focus goes to
        // the box, with "N" it succeeds and the SQL receives NULL and not the first entry.
        if (required == u"Y") {
            QVERIFY(!form.RunReport());
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("请输入正确的值!")});
            QCOMPARE(QApplication::focusWidget(), box);
        } else {
            QVERIFY(form.RunReport());
            QVERIFY(form.mainData().value(0, 0).isNull());
        }
        // Entry 1 shows "职工医保" but the SQL must receive its key "02". The messages are cleared
        // because the required case has recorded one already.
        box->setCurrentIndex(1);
        messages.clear();
        QVERIFY(form.RunReport());
        QVERIFY(messages.isEmpty());
        QCOMPARE(form.mainData().value(0, 0).toString(), QStringLiteral("02"));
    }

    void procedureNamesChecked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("not in pg_proc") << QStringLiteral("no_such_proc") << QStringLiteral("存储过程“no_such_proc”不存在！");
        QTest::newRow("words after the name")
            << QStringLiteral("bb_gc_ysgzl(); delete from BB_SQL000; --")
            << QStringLiteral("存储过程“bb_gc_ysgzl(); delete from BB_SQL000; --”不存在！");
        // The function that pre-processes another report is refused with the same text as a name
        // that does not exist, because it does not return a set of rows.
        QTest::newRow("not a set-returning function") << QStringLiteral("bb_ycl_mzsr")
                                                      << QStringLiteral("存储过程“bb_ycl_mzsr”不存在！");
        QTest::newRow("none") << QString() << QStringLiteral("该报表没有指定存储过程名称！");
    }
    void procedureNamesChecked()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        // The name is changed in the parameter rows of report 103 before the form is opened. The
        // inputs are then filled in properly, so the procedure name is the only reason for the run
        // to stop.
        QVERIFY(m_fx.changeRows(QStringLiteral("BB_CSMX00"), QStringLiteral("NAME00"), name, QStringLiteral("BBID00 = 103")));
        TFrmBB_FORM &form = chooseWithDates(QStringLiteral("医生门诊工作量"), from(), to());
        qobject_cast<QLineEdit *>(form.paramInput(3))->setText(QStringLiteral("1"));
        MessageRecorder messages;
        QVERIFY(!form.RunReport());
        // The message repeats the refused name in full, including any words after it. The count on
        // BB_SQL000 that follows shows that the delete in one of the names was not carried out.
        QCOMPARE(messages.texts(), QStringList{message});
        QVERIFY(m_fx.dm().queryValue(QStringLiteral("select count(*) from BB_SQL000")).toInt() > 0);
    }

    void foreignLayoutNotPreviewed()
    {
        addReport(903, 0, QStringLiteral("select 1 as X"), QString());
        // Replaces the layout copied by addReport with XML whose root element is of another
        // format. The report's SQL is a plain select that succeeds, so the failure can only come
        // from the layout.
        QVERIFY(m_fx.admin(QStringLiteral("update %1.BB_FR3BB0 set bbdata = convert_to('<?xml version=\"1.0\"?><TfrxReport/>', 'UTF8')"
                                          " where BBID00 = 903").arg(qvtest::cluster().schemaUser)));
        TFrmBB_FORM &form = openForm();
        QVERIFY(form.LoadIntegratedReport(903));
        MessageRecorder messages;
        QVERIFY(!form.RunReport());
        QCOMPARE(messages.count(), 1);
        // Only the beginning is compared, so that the message may go on with details after the
        // fixed text.
        QVERIFY(messages.last().text.startsWith(BandLayoutInvalidText));
        QVERIFY(!form.preview());
        QCOMPARE(form.document().pageCount(), 0);
    }

    void missingReport()
    {
        TFrmBB_FORM &form = openForm();
        MessageRecorder messages;
        // Loading itself must return false and give the message, before any run is tried.
        QVERIFY(!form.LoadIntegratedReport(99999));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("自定义报表不存在!")});
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the output of moc has to be included
// after the definition; without it the meta-object code would be missing at link time.
QV_TEST(TestIntegratedReports);
#include "tst_integrated_reports.moc"
