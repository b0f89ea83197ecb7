// The template parameter dialog on the test database: where the inputs go, the date defaults,
// the values and texts each kind hands back, the alternative grid SQL, cancel, and a choice SQL
// that fails.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSqlRecord>
#include <QTest>
#include <QTimeEdit>

#include "controls/adv_controls.h"
#include "controls/expand_combo_box.h"
#include "controls/input_edit.h"
#include "reporting/print_template.h"
#include "reporting/template_param_dialog.h"
#include "session/dialog_driver.h"
#include "support/database_fixture.h"
#include "support/message_recorder.h"
#include "support/test_registry.h"

namespace {

// A placeholder parameter in the kind lists below: it gets no input.
constexpr int kPlaceholder = -1;

// The index counts from 0, but sequence and paramId count from 1, so index 0 becomes parameter 1.
// displayText and value are left at their defaults; a test that needs earlier values sets them
// itself.
TSqlParamList makeParam(int index, const QString &name, int kind, const QString &choice = {})
{
    TSqlParamList p;
    p.sequence = index + 1;
    p.paramId = index + 1;
    p.param.name = name;
    p.param.editKind = kind;
    p.param.choiceSource = choice;
    return p;
}

// Entry i of the result belongs to kinds[i], and placeholders keep their slot, so a test can ask
// paramControl(i) with the index of its kind. A placeholder is built with kind 0, the same as a
// text input, so its name XT_CZY is all the dialog has to tell it by. The others are named by
// position: index 0 is 参数1.
QList<TSqlParamList> paramsOfKinds(const QList<int> &kinds)
{
    QList<TSqlParamList> params;
    for (int i = 0; i < kinds.size(); ++i)
        params << (kinds.at(i) == kPlaceholder ? makeParam(i, QStringLiteral("XT_CZY"), 0)
                                               : makeParam(i, QStringLiteral("参数%1").arg(i + 1), kinds.at(i)));
    return params;
}

// Installs a dialog driver for the lifetime of the object.
class DriverScope {
public:
    // setShellDialogDriver hands back the driver it replaces. It is kept so that the destructor
    // can reinstall it, also when a failed QVERIFY or QCOMPARE returns early from the test.
    explicit DriverScope(ShellDialogDriver driver) { m_previous = setShellDialogDriver(std::move(driver)); }
    ~DriverScope() { setShellDialogDriver(std::move(m_previous)); }

private:
    ShellDialogDriver m_previous;
};

// The order of the columns matters: the first four become name, code, pinyin code and wubi code of
// the lookup, and the last two are extra columns. The names are in upper case here, while
// codedInputLearnsTheChoiceSql expects the fields and the table in lower case.
const QString kKind6Sql = QStringLiteral(
    "select ZWXM00, XKH000, PYSM00, WBSM00, YGBH00, XB0000 from BM_YGBM00 where BMBH00 = 105 order by XKH000");

}  // namespace

// Works on the dialog in two ways. Layout and default values are read from a TFrm_Tpl_ParamValue
// built in the test with BuildParamControls and never shown. Everything that depends on OK, Cancel
// or the keyboard goes through AskTemplateParams or TPrintTemplate::LoadTemplate, with a
// DriverScope whose lambda receives the dialog and plays the user.
class TestTemplateParamDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // m_dm is taken from the fixture once it is set up and signed on. It points into m_fx, which
    // owns the object, so nothing here deletes it.
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
        QV_VERIFY_OK(m_fx.signOn());
        m_dm = &m_fx.dm();
    }
    void init() { m_fx.initTest(); }
    // The asker belongs to the class TPrintTemplate and not to one object, so it would outlast the
    // test that installed it and open dialogs in later loads. It is cleared before the fixture
    // cleans up.
    void cleanup()
    {
        TPrintTemplate::setParamAsker({});
        m_fx.cleanupTest();
    }
    void cleanupTestCase() { m_fx.tearDown(); }

    // The table keeps the case it was written in, and the condition is the text between "where"
    // and an "order by", without blanks at its ends.
    void splitChoiceSql_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("condition");
        QTest::newRow("with a condition") << "select mc, bh from BM_BMBM00 where CZBZ00 = '1'" << "BM_BMBM00"
                                          << "CZBZ00 = '1'";
        QTest::newRow("any case") << "SELECT mc FROM Bm_Ygbm00 WhErE bmbh00 = 1" << "Bm_Ygbm00" << "bmbh00 = 1";
        QTest::newRow("without a condition") << "select mc from bm_ygbm00" << "bm_ygbm00" << "";
        // Upper case and two blanks between ORDER and BY: the clause has to be found by its words,
        // not as one fixed string.
        QTest::newRow("order left to the lookup") << "select mc from t where a = 1 ORDER  BY mc" << "t" << "a = 1";
        QTest::newRow("order without a condition") << "select mc from t order by mc" << "t" << "";
        // "from" stands inside from_date and t_from as well. A plain text search would stop at
        // from_date and take the wrong table, so the match has to be on the whole word.
        QTest::newRow("from inside a name") << "select from_date, mc from t_from where x = 2" << "t_from" << "x = 2";
        // Without a table both parts come back empty; that is a result, not an error.
        QTest::newRow("no from") << "select 1" << "" << "";
    }
    // The comparison is case-sensitive, so it also shows that neither part was folded to lower
    // case. An empty expected condition matches a null string too.
    void splitChoiceSql()
    {
        QFETCH(QString, sql);
        QFETCH(QString, table);
        QFETCH(QString, condition);
        const ChoiceSqlParts parts = SplitChoiceSql(sql);
        QCOMPARE(parts.table, table);
        QCOMPARE(parts.condition, condition);
    }

    // Inputs go down the 150-high panel 36 apart and start a column when the next would not fit.
    void panelPositions_data()
    {
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<QList<QRect>>("boxes");  // empty: no input
        const QSize input(140, 21);
        // The tops are 15 + 36 * i: 15, 51, 87 and 123. The fourth input ends at 123 + 21 = 144
        // and still fits into 150. A fifth would start at 159, so it goes to the top of the next
        // column, 240 further right at x 340.
        QTest::newRow("five texts") << QList<int>{0, 0, 0, 0, 0}
                                    << QList<QRect>{{QPoint(100, 15), input}, {QPoint(100, 51), input},
                                                    {QPoint(100, 87), input}, {QPoint(100, 123), input},
                                                    {QPoint(340, 15), input}};
        // The date and time input is a panel that starts at x 2 and so covers the label column
        // too. From 51 it reaches down to 51 + 57 = 108, past the step at 87, and therefore uses
        // up two steps: the next input stands at 51 + 72 = 123.
        QTest::newRow("date and time panel") << QList<int>{1, 5, 2, 4}
                                             << QList<QRect>{{QPoint(100, 15), input}, {2, 51, 240, 57},
                                                             {QPoint(100, 123), input}, {QPoint(340, 15), input}};
        // Slots 1 and 2 get no input and use no step, so the input of slot 3 follows directly at
        // 51. With a step for each of them it would stand at 123.
        QTest::newRow("placeholders and unknown kinds take no place")
            << QList<int>{0, kPlaceholder, 9, 6} << QList<QRect>{{QPoint(100, 15), input}, {}, {}, {QPoint(100, 51), input}};
    }
    // The dialog is not shown: the geometry compared is what BuildParamControls itself has set.
    void panelPositions()
    {
        QFETCH(QList<int>, kinds);
        QFETCH(QList<QRect>, boxes);
        TFrm_Tpl_ParamValue dialog;
        // The height has to be fixed before the controls are built, because it decides where a
        // column ends.
        dialog.PnlCtrl()->setFixedHeight(150);
        dialog.BuildParamControls(paramsOfKinds(kinds), 1);
        for (int i = 0; i < kinds.size(); ++i) {
            QWidget *input = dialog.paramControl(i);
            // Compares both directions: a slot with a box must have an input, and a slot with a
            // null box must return a null pointer.
            QCOMPARE(input != nullptr, !boxes.at(i).isNull());
            if (input) {
                // The expected boxes are in coordinates of the panel, so the parent is checked
                // before the geometry.
                QCOMPARE(input->parentWidget(), dialog.PnlCtrl());
                QCOMPARE(input->geometry(), boxes.at(i));
            }
        }
    }

    // Columns of many parameters on a 1024×768 screen: the dialog stays on it with OK and Cancel
    // in view, and Enter scrolls the input it reaches into view. A few columns do not scroll.
    void manyParametersStayOnScreen_data()
    {
        QTest::addColumn<int>("count");
        // Also tells where the last input is before any key is pressed: outside the view when
        // true, already in view when false.
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("two columns") << 8 << false;
        QTest::newRow("ten columns") << 60 << true;
    }
    void manyParametersStayOnScreen()
    {
        QFETCH(int, count);
        QFETCH(bool, scrolls);
        MessageRecorder messages;
        // A larger real screen is cut down to 1024×768, and a smaller one is taken as it is, so
        // the limit is the same on big monitors.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry().intersected(QRect(0, 0, 1024, 768));
        // The lambda holds references to the variables above. The scope is declared after them and
        // so is destroyed first, which keeps the driver from outliving what it refers to. The cast
        // relies on AskTemplateParams opening no other kind of dialog.
        DriverScope driver([&](QDialog &d) {
            auto &dialog = static_cast<TFrm_Tpl_ParamValue &>(d);
            dialog.show();
            // QApplication::focusWidget returns null while no window of the application is active,
            // and the key clicks below go to that widget.
            dialog.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            QVERIFY(dialog.width() <= screen.width() && dialog.height() <= screen.height());
            for (const char *name : {"BtnOK", "BtnCancel"}) {
                const QWidget *button = dialog.findChild<QPushButton *>(QLatin1String(name));
                // The button's rectangle is brought into dialog coordinates first, since the
                // button may sit in a nested panel. contains asks for the whole button, not just a
                // corner of it.
                QVERIFY(dialog.rect().contains(QRect(button->mapTo(&dialog, QPoint(0, 0)), button->size())));
            }
            const QWidget *last = dialog.paramControl(count - 1);
            // An input that is scrolled away maps to coordinates beyond the dialog's rectangle.
            // The lambda computes the position anew at each call, so it can be asked before and
            // after the scrolling.
            const auto inView = [&] { return dialog.rect().contains(QRect(last->mapTo(&dialog, QPoint(0, 0)), last->size())); };
            QCOMPARE(inView(), !scrolls);
            // Starts at 1 because the first input already has the focus: 60 inputs need 59 Enters.
            // One more would go on to OK.
            for (int i = 1; i < count; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), last);
            QVERIFY(inView());
            // A failed check above returns from this lambda alone, before the dialog is accepted;
            // the test itself goes on after AskTemplateParams.
            dialog.accept();
        });
        // The parentheses matter: they make `count` entries of 0, where braces would make a list
        // of the two numbers count and 0.
        QList<TSqlParamList> params = paramsOfKinds(QList<int>(count, 0));
        QString alternative;
        QVERIFY(AskTemplateParams(QStringLiteral("模板"), params, 1, {}, alternative));
    }

    // One label is looked at beside a date input and one beside a coded input, both found by the
    // parameter name they show.
    void labelsCarryTheNames()
    {
        TFrm_Tpl_ParamValue dialog;
        dialog.BuildParamControls({makeParam(0, QStringLiteral("开始日期"), 4), makeParam(1, QStringLiteral("医生"), 6)}, 1);
        const QLabel *dateLabel = labelOf(dialog, QStringLiteral("开始日期"));
        QVERIFY(dateLabel);
        // The buddy ties the label to the input itself, so a label that merely stands beside the
        // right input is not enough.
        QCOMPARE(dateLabel->buddy(), dialog.paramControl(0));
        QCOMPARE(dateLabel->font().pointSize(), 9);
        // The inputs begin at x 100, so a label has to end before that to stay clear of them.
        QVERIFY(dateLabel->geometry().right() < 100);
        const QLabel *codedLabel = labelOf(dialog, QStringLiteral("医生"));
        QVERIFY(codedLabel);
        // The second input stands at y 51 and its label 3 lower at 54. The label ends at 52 + 40 =
        // 92, which leaves a gap of 8 before the input at 100.
        QCOMPARE(codedLabel->geometry(), QRect(52, 54, 40, 21));
    }

    // "," + system code + number + "," looked for in "," + the parameter + ",".
    void yesterdayRule_data()
    {
        QTest::addColumn<QString>("listed");  // null: no parameter row (default "-1")
        QTest::addColumn<int>("templateNo");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("yesterday");
        QTest::newRow("B12 listed") << "B12,B15" << 12 << 4 << true;
        QTest::newRow("B15 listed") << "B12,B15" << 15 << 4 << true;
        // ",B1," does not occur in ",B12,B15,". Without the commas on both sides "B1" would be
        // found in "B12" and the date would wrongly go back a day.
        QTest::newRow("B1 only a prefix") << "B12,B15" << 1 << 4 << false;
        QTest::newRow("B121 not listed") << "B12,B15" << 121 << 4 << false;
        QTest::newRow("date and time") << "B12,B15" << 12 << 5 << true;
        // A null string, as opposed to an empty one, tells the test to insert no row. The default
        // then gives ",-1,", in which ",B12," is not found.
        QTest::newRow("no parameter") << QString() << 12 << 4 << false;
    }
    void yesterdayRule()
    {
        QFETCH(QString, listed);
        QFETCH(int, templateNo);
        QFETCH(int, kind);
        QFETCH(bool, yesterday);
        // The row goes in through the admin access of the fixture, not through the session of
        // m_dm, so its DELETE is registered right after the insert.
        if (!listed.isNull()) {
            const QString schema = qvtest::cluster().schemaUser;
            // The placeholders are filled in one call of arg with two arguments. It replaces both
            // in a single pass, so a "%2" inside the listed text would not be taken for the
            // schema.
            QVERIFY(m_fx.admin(QStringLiteral("INSERT INTO %2.XT_XTCS00 (NAME00, VALUE0, SYXT00, YYID00) "
                                              "VALUES ('XT_ZDYBBMRRQWQYTDDBBID', %1, '999', '0')")
                                   .arg(qvtest::sqlText(listed), schema)));
            m_fx.addUndo(QStringLiteral("DELETE FROM %1.XT_XTCS00 WHERE NAME00 = 'XT_ZDYBBMRRQWQYTDDBBID'").arg(schema));
        }
        // Has to come after the insert and before the controls are built. It runs for the row
        // without a parameter as well, so that this row does not work with the value an earlier
        // one loaded.
        ReloadSysParameter();
        TFrm_Tpl_ParamValue dialog;
        QList<TSqlParamList> params{makeParam(0, QStringLiteral("日期"), kind)};
        dialog.BuildParamControls(params, templateNo);
        const QDate today = QDate::currentDate();
        // Nothing is entered before the read, so the value that comes back is the default
        // BuildParamControls chose.
        dialog.ReadParamValues(params);
        const QDate expected = yesterday ? today.addDays(-1) : today;
        // startsWith serves both kinds: a date gives just the eight digits, a date and time has
        // the time directly behind them, without a blank. The default time is midnight, so
        // template 12 with kind 5 gives yesterday's digits and then 00:00:00.
        QVERIFY(params.first().param.value.startsWith(expected.toString(QStringLiteral("yyyyMMdd"))));
        if (kind == 5)
            QVERIFY(params.first().param.value.endsWith(QStringLiteral("00:00:00")));
    }

    // What the user set in each kind of input, and the text and value the dialog hands back.
    void valuesAndTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("choice");
        // Read according to the kind: typed text for 0 and 1, an index in the list for 2 and 3, a
        // date or date with time for 4 and 5, and column values joined by "|" for 6. Empty leaves
        // the input as the dialog built it.
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("value");
        // The first column is the value and the second the text shown. The order by fixes the
        // positions, so index 1 is 住院 with the value 02. The rows come from a values list, so no
        // table is needed.
        const QString listSql =
            QStringLiteral("select bh, mc from (values ('01', '门诊'), ('02', '住院')) v(bh, mc) order by bh");
        QTest::newRow("0 text") << 0 << "" << "abc" << "abc" << "abc";
        QTest::newRow("0 empty text") << 0 << "" << "" << "" << "";
        QTest::newRow("1 number") << 1 << "" << "12.5" << "12.5" << "12.5";
        QTest::newRow("2 list by SQL") << 2 << listSql << "1" << "住院" << "02";
        // A list that stays empty still overwrites the earlier text and value, with empty ones.
        QTest::newRow("2 SQL without rows") << 2 << "select 1, 2 where false" << "" << "" << "";
        // The values stand before "||" and the texts after it, matched by position: index 1 is the
        // text 女 and the value 2.
        QTest::newRow("3 fixed list") << 3 << "1|2||男|女" << "1" << "女" << "2";
        // Two texts but one value: the second text can be chosen and gives an empty value.
        QTest::newRow("3 text without a value") << 3 << "1||男|女" << "1" << "女" << "";
        // With the box left alone a fixed list stands on its first entry, so accepting at once
        // gives A and not an empty value.
        QTest::newRow("3 first entry chosen") << 3 << "A|B||甲|乙" << "" << "甲" << "A";
        // The text is for display and the value for the SQL: one date in two formats.
        QTest::newRow("4 date") << 4 << "" << "2024-03-05" << "2024年03月05日" << "20240305";
        QTest::newRow("5 date and time") << 5 << "" << "2024-03-05 08:30:09" << "2024年03月05日 08:30:09"
                                         << "2024030508:30:09";
        // The six parts follow the columns of kKind6Sql. The first is handed back as the text, the
        // second as the value.
        QTest::newRow("6 chosen") << 6 << kKind6Sql << "吴芳|QL006|wf|ka|1006|女" << "吴芳" << "QL006";
        // A coded input without a choice gives "0", not an empty value, while its text stays
        // empty.
        QTest::newRow("6 nothing chosen") << 6 << kKind6Sql << "" << "" << "0";
        QTest::newRow("6 without choice SQL") << 6 << "" << "" << "" << "0";
        // Kind 7 gets no input, so there is nothing to read and the parameter keeps the text and
        // value it came with.
        QTest::newRow("unknown kind keeps its values") << 7 << "" << "" << "原文" << "原值";
    }
    void valuesAndTexts()
    {
        QFETCH(int, kind);
        QFETCH(QString, choice);
        QFETCH(QString, input);
        QFETCH(QString, display);
        QFETCH(QString, value);
        MessageRecorder messages;
        QList<TSqlParamList> params{makeParam(0, QStringLiteral("参数"), kind, choice)};
        // Filled with recognisable old contents, so that a kind that forgets to write its text or
        // value is noticed, and so that the unknown kind has something to keep.
        params[0].param.displayText = QStringLiteral("原文");
        params[0].param.value = QStringLiteral("原值");
        QString alternative = QStringLiteral("未变");
        DriverScope driver([&](QDialog &d) {
            auto &dialog = static_cast<TFrm_Tpl_ParamValue &>(d);
            QWidget *w = dialog.paramControl(0);
            switch (kind) {
            case 0:
            case 1:
                QTest::keyClicks(w, input);
                break;
            case 2:
            case 3:
                if (!input.isEmpty())
                    static_cast<TCCAdvComboBox *>(w)->setCurrentIndex(input.toInt());
                break;
            case 4:
                static_cast<TCCAdvDatePicker *>(w)->setDate(QDate::fromString(input, QStringLiteral("yyyy-MM-dd")));
                break;
            case 5: {
                const QDateTime at = QDateTime::fromString(input, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                // The input of this kind is the panel that holds the date picker and the time
                // edit, so both are looked up among its children.
                w->findChild<TCCAdvDatePicker *>()->setDate(at.date());
                w->findChild<QTimeEdit *>()->setTime(at.time());
                break;
            }
            case 6:
                if (!input.isEmpty())
                    static_cast<TInputEditBDE *>(w)->setSelectedValues(input.split(u'|'));
                break;
            default:
                // A kind the switch does not list must have no input at all.
                QVERIFY(!w);
            }
            dialog.accept();
        });
        QVERIFY(AskTemplateParams(QStringLiteral("模板"), params, 1, {}, alternative));
        QCOMPARE(params.first().param.displayText, display);
        QCOMPARE(params.first().param.value, value);
        // Accepting without any alternatives on offer clears the text that was passed in; only a
        // cancelled dialog leaves it alone, as cancelLeavesTheValues shows.
        QCOMPARE(alternative, QString());
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    }

    // The choice SQL of a coded input supplies the columns, the table and the condition: a
    // lookup through the edit finds only the rows of the condition.
    void codedInputLearnsTheChoiceSql()
    {
        // Building the controls is enough here: the option is filled in at that point, without
        // showing the dialog or choosing anything.
        TFrm_Tpl_ParamValue dialog;
        dialog.BuildParamControls({makeParam(0, QStringLiteral("医生"), 6, kKind6Sql)}, 1);
        auto *edit = qobject_cast<TInputEditBDE *>(dialog.paramControl(0));
        QVERIFY(edit);
        const TQueryOption &option = edit->queryOption();
        // SplitChoiceSql keeps the case of the table, so the lower case is added when the option
        // is filled. The condition keeps its case, and the order by is not part of it.
        QCOMPARE(option.TableName, QStringLiteral("bm_ygbm00"));
        QCOMPARE(option.FilterStr, QStringLiteral("BMBH00 = 105"));
        QCOMPARE(option.InputFieldMC, QStringLiteral("zwxm00"));
        QCOMPARE(option.InputFieldBM, QStringLiteral("xkh000"));
        QCOMPARE(option.InputFieldPYM, QStringLiteral("pysm00"));
        QCOMPARE(option.InputFieldWBM, QStringLiteral("wbsm00"));
        QCOMPARE(option.FieldNumber, 6);
        // Four strings for each of the six columns: field, caption, a number, and yes or no (是,
        // 否). The first four columns have fixed captions. The extra ones are captioned with their
        // own field name, and ygbh00 is the one marked no.
        QCOMPARE(option.FieldList,
                 QStringList({"zwxm00", "名称", "180", "是", "xkh000", "编码", "80", "是", "pysm00", "拼音码", "80", "是",
                              "wbsm00", "五笔码", "80", "是", "ygbh00", "ygbh00", "80", "否", "xb0000", "xb0000", "80", "是"}));
        QCOMPARE(edit->dataBaseName(), QStringLiteral("His_DB"));
        QCOMPARE(edit->inputFieldIndex(), TInputEditBDE::svPYM);

        // 吴芳 (wf) works in department 105; 王娜 (wn) in 106 is outside the condition.
        const LookupQuery lookup = edit->BuildLookupSql(QStringLiteral("w"));
        QVERIFY(lookup.isValid());
        QSqlQuery rows = runLookupQuery(edit->dataBaseName(), lookup);
        // The letter matches the pinyin codes of both people, so the single name found shows that
        // the condition went into the lookup SQL and not just into the option.
        QStringList names;
        while (rows.next())
            names << rows.value(0).toString();
        QCOMPARE(names, QStringList{QStringLiteral("吴芳")});
    }

    // One input of each sort that treats Enter in its own way: text, date, list, and a text again
    // as the last stop before OK.
    void enterMovesFromInputToInput()
    {
        MessageRecorder messages;
        QList<TSqlParamList> params = paramsOfKinds({0, 4, 3, 0});
        // paramsOfKinds gives no choice source, and the list needs entries for the check that
        // Enter leaves its selection alone.
        params[2].param.choiceSource = QStringLiteral("1|2||男|女");
        DriverScope driver([&](QDialog &d) {
            auto &dialog = static_cast<TFrm_Tpl_ParamValue &>(d);
            dialog.show();
            dialog.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            QCOMPARE(QApplication::focusWidget(), dialog.paramControl(0));
            QTest::keyClicks(dialog.paramControl(0), QStringLiteral("x"));
            for (int next : {1, 2, 3}) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QWidget *focused = QApplication::focusWidget();
                // A composite input may give the focus to an inner editor, so a child of the
                // expected input counts as well.
                QVERIFY(focused == dialog.paramControl(next) || dialog.paramControl(next)->isAncestorOf(focused));
            }
            // Enter stepped through the list without choosing in it, and never pressed OK.
            QCOMPARE(static_cast<QComboBox *>(dialog.paramControl(2))->currentIndex(), 0);
            QVERIFY(dialog.isVisible());
            // From the last input to OK, which Enter presses.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), dialog.findChild<QPushButton *>(QStringLiteral("BtnOK")));
            // This key press has to close the dialog by itself; the lambda does not call accept.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        });
        QString alternative;
        QVERIFY(AskTemplateParams(QStringLiteral("模板"), params, 1, {}, alternative));
        QCOMPARE(params.at(0).param.value, QStringLiteral("x"));
        // The list was passed without a change, so its first entry gives the value 1.
        QCOMPARE(params.at(2).param.value, QStringLiteral("1"));
    }

    // The loader with the dialog installed: the t_SQLlist rows behind an empty first entry, and
    // the grid's own SQL unless another entry is chosen.
    void alternativeSql_data()
    {
        QTest::addColumn<int>("listRows");
        // An index in the box, where 0 is the empty entry in front and the table's rows follow
        // from 1. -1 leaves the box untouched.
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("gridSql");
        // The same text as the F_SQL of the grid row inserted in alternativeSql; the two have to
        // be changed together.
        const QString own = QStringLiteral("select 'own' as f");
        QTest::newRow("empty entry keeps the grid's SQL") << 2 << 0 << own;
        QTest::newRow("second entry replaces it") << 2 << 2 << "select 'second' as f";
        QTest::newRow("first entry replaces it") << 2 << 1 << "select 'first' as f";
        QTest::newRow("no list, no box") << 0 << -1 << own;
    }
    void alternativeSql()
    {
        QFETCH(int, listRows);
        QFETCH(int, chosen);
        QFETCH(QString, gridSql);
        MessageRecorder messages;
        addTemplate(9901, {makeParam(0, QStringLiteral("P1"), 0)});
        // The quotes are doubled because the SQL stands inside an SQL string; the table then holds
        // select 'own' as f.
        m_dm->execute(QStringLiteral("insert into T_CTLGRID (F_SYSID, F_TEMPID, F_SEQUENCE, F_NAMEEG, F_SQL, F_HEIGHT,"
                                     " F_DETAILHEIGHT) values ('B', 9901, 1, 'Grid1', 'select ''own'' as f', 600, 60)"));
        const QStringList names{QStringLiteral("第一"), QStringLiteral("第二")};
        const QStringList sqls{QStringLiteral("select 'first' as f"), QStringLiteral("select 'second' as f")};
        // The sequence counts from 1 and gives the order of the entries in the box. names and sqls
        // have two entries, so listRows must not exceed 2.
        for (int i = 0; i < listRows; ++i)
            m_dm->execute(QStringLiteral("insert into T_SQLLIST (F_SYSID, F_TEMPID, F_SEQUENCE, F_NAMECN, F_SQL)"
                                         " values ('B', 9901, :seq, :name, :sql)"),
                          {{QStringLiteral("seq"), i + 1}, {QStringLiteral("name"), names.at(i)},
                           {QStringLiteral("sql"), sqls.at(i)}});
        // Must come before LoadTemplate, which asks through the installed asker. cleanup removes
        // it again.
        UseTemplateParamDialog();
        QStringList shown;
        bool boxShown = false;
        DriverScope driver([&](QDialog &d) {
            auto &dialog = static_cast<TFrm_Tpl_ParamValue &>(d);
            TExpandComboBox *box = dialog.EcmbOtherSQLs();
            // isVisible would be false for every child as long as the dialog has not been shown.
            // isHidden tells whether the box itself was hidden.
            boxShown = !box->isHidden();
            // Text and SQL are joined with "=" so that one list checks both; the empty first entry
            // appears as a lone "=".
            for (int i = 0; i < box->count(); ++i)
                shown << box->itemText(i) + u'=' + box->valueAt(i);
            if (chosen >= 0)
                box->setCurrentIndex(chosen);
            dialog.accept();
        });
        TPrintTemplate tpl;
        QVERIFY(tpl.LoadTemplate({}, 0, QStringLiteral("B"), 9901));
        QCOMPARE(boxShown, listRows > 0);
        if (listRows > 0)
            QCOMPARE(shown, QStringList({"=", "第一=select 'first' as f", "第二=select 'second' as f"}));
        QCOMPARE(tpl.grids.size(), 1);
        QCOMPARE(tpl.grids.first().sql, gridSql);
        // The SQL that was settled on has been run as well: each of the three selects gives
        // exactly one row.
        QVERIFY(tpl.detailQuery.isOpen());
        QCOMPARE(tpl.detailQuery.recordCount(), 1);
    }

    void cancelLeavesTheValues()
    {
        MessageRecorder messages;
        QList<TSqlParamList> params = paramsOfKinds({0, 4});
        params[0].param.value = QStringLiteral("旧值");
        params[0].param.displayText = QStringLiteral("旧文");
        // A QList shares its data until one side is written to, so this copy keeps the values even
        // if the dialog changes params.
        const QList<TSqlParamList> before = params;
        QString caption;
        DriverScope driver([&](QDialog &d) {
            auto &dialog = static_cast<TFrm_Tpl_ParamValue &>(d);
            caption = dialog.windowTitle();
            // Something has to be typed before the cancel, or there would be no change for the
            // dialog to throw away.
            QTest::keyClicks(dialog.paramControl(0), QStringLiteral("new"));
            dialog.findChild<QPushButton *>(QStringLiteral("BtnCancel"))->click();
        });
        QString alternative = QStringLiteral("原来的");
        // An alternative is on offer here, so a cancel must leave the passed text alone even when
        // the dialog could have set it.
        QVERIFY(!AskTemplateParams(QStringLiteral("收费清单"), params, 3, {{"甲", "select 1"}}, alternative));
        QCOMPARE(caption, QStringLiteral("收费清单_参数"));
        QCOMPARE(alternative, QStringLiteral("原来的"));
        for (int i = 0; i < params.size(); ++i) {
            QCOMPARE(params.at(i).param.value, before.at(i).param.value);
            QCOMPARE(params.at(i).param.displayText, before.at(i).param.displayText);
        }

        // Loading stops at a cancelled dialog.
        addTemplate(9902, {makeParam(0, QStringLiteral("P1"), 0)});
        // The driver above is still installed, so the dialog the loader opens is cancelled in the
        // same way. P1 is a text parameter because the lambda types into input 0.
        UseTemplateParamDialog();
        TPrintTemplate tpl;
        QVERIFY(!tpl.LoadTemplate({}, 0, QStringLiteral("B"), 9902));
        // The parameters are asked for before the main query runs, so after a cancel it has not
        // been opened.
        QVERIFY(!tpl.mainQuery.isOpen());
    }

    // A bad choice SQL is reported and the dialog still opens; the shared session goes on with
    // the work pending before it, which another connection sees once committed.
    void failingChoiceSqlIsReported()
    {
        MessageRecorder messages;
        // The row is committed further down, and a rollback can no longer remove it then. The
        // DELETE is registered before the insert, so it is there even if the test stops in
        // between.
        m_fx.addUndo(QStringLiteral("DELETE FROM %1.T_SQLLIST WHERE F_SYSID = 'Z'").arg(qvtest::cluster().schemaUser));
        // Stays uncommitted while the two bad statements run. It would be lost if either of them
        // ended the transaction.
        m_dm->execute(QStringLiteral("insert into T_SQLLIST (F_SYSID, F_TEMPID, F_NAMECN) values ('Z', 1, '待提交')"));
        const QString badList = QStringLiteral("select bh, mc from no_such_table");
        // It has the four columns a coded input takes, so the missing table is the one thing wrong
        // with it.
        const QString badCoded = QStringLiteral("select mc, bh, py, wb from also_missing where x = 1");
        QList<TSqlParamList> params{makeParam(0, QStringLiteral("列表"), 2, badList),
                                    makeParam(1, QStringLiteral("编码"), 6, badCoded)};
        // The checks inside the lambda count for nothing if the driver is never called, so the
        // call itself is recorded.
        bool opened = false;
        DriverScope driver([&](QDialog &d) {
            opened = true;
            auto &dialog = static_cast<TFrm_Tpl_ParamValue &>(d);
            // The list input exists in spite of the failed SQL, only without entries.
            QCOMPARE(static_cast<QComboBox *>(dialog.paramControl(0))->count(), 0);
            dialog.accept();
        });
        QString alternative;
        QVERIFY(AskTemplateParams(QStringLiteral("模板"), params, 1, {}, alternative));
        QVERIFY(opened);
        // One message per bad statement, in the order of the parameters. Each carries the whole
        // SQL, so the user can tell which choice failed.
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.messages().at(0).text, QStringLiteral("无效的SQL语句：") + badList);
        QCOMPARE(messages.messages().at(0).caption, QStringLiteral("下拉框编辑"));
        QCOMPARE(messages.messages().at(1).text, QStringLiteral("无效的SQL语句：") + badCoded);
        QCOMPARE(messages.messages().at(1).caption, QStringLiteral("下拉框编辑"));
        // The failed coded input behaves like one without a choice and gives 0.
        QCOMPARE(params.at(1).param.value, QStringLiteral("0"));

        // Asked on the same session before the commit: it still takes statements, and the pending
        // row is still there.
        QCOMPARE(m_dm->queryValue(QStringLiteral("select count(*) from T_SQLLIST where F_SYSID = 'Z'")).toInt(), 1);
        m_dm->commit();
        QCOMPARE(m_fx.db()
                     .adminValue(QStringLiteral("select F_NAMECN from %1.T_SQLLIST where F_SYSID = 'Z'")
                                     .arg(qvtest::cluster().schemaUser))
                     .toString(),
                 QStringLiteral("待提交"));
    }

private:
    // Finds the first label with exactly this text at any depth below the panel, or returns null,
    // which the callers check before use.
    static const QLabel *labelOf(const TFrm_Tpl_ParamValue &dialog, const QString &text)
    {
        for (const QLabel *label : dialog.PnlCtrl()->findChildren<QLabel *>())
            if (label->text() == text)
                return label;
        return nullptr;
    }

    // Template `id` of system B with a main SQL and the given parameters, in the test's transaction.
    void addTemplate(int id, const QList<TSqlParamList> &params)
    {
        // Nothing is committed here, so the template is visible to the session of m_dm and
        // disappears with its transaction.
        m_dm->execute(QStringLiteral("insert into T_CTLTEMP (F_SYSID, F_TEMPID, F_NAMECN, F_SQL, F_DATASRC)"
                                     " values ('B', :id, '测试模板', 'select 1 as n', 0)"),
                      {{QStringLiteral("id"), id}});
        // editKind is stored as F_EDITTYPE and choiceSource as F_COMBOSTR. displayText and value
        // are not stored, since the dialog supplies them.
        for (const TSqlParamList &p : params)
            m_dm->execute(QStringLiteral("insert into T_SQLPARAMS (F_SYSID, F_TEMPID, F_SEQUENCE, F_PARAMID, F_PARAMNAME,"
                                         " F_VALUETYPE, F_EDITTYPE, F_COMBOSTR) values ('B', :id, :seq, :pid, :name, 0,"
                                         " :kind, :choice)"),
                          {{QStringLiteral("id"), id},
                           {QStringLiteral("seq"), p.sequence},
                           {QStringLiteral("pid"), p.paramId},
                           {QStringLiteral("name"), p.param.name},
                           {QStringLiteral("kind"), p.param.editKind},
                           {QStringLiteral("choice"), p.param.choiceSource}});
    }

    qvtest::DatabaseFixture m_fx;
    // Null until initTestCase has run, then a pointer into m_fx; no test slot may use it before
    // that.
    TfrmDB *m_dm = nullptr;
};

// The .moc file included below holds the meta-object code. Qt needs it in this source file because
// the Q_OBJECT class is defined here and not in a header.
QV_TEST(TestTemplateParamDialog);
#include "tst_template_dialog.moc"
