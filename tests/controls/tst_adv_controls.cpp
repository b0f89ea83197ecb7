// The input-control family of the template dialog: the number edit's entry and leave formatting,
// Enter as Tab, the code combo box, the Chinese week of the date picker and the form key.
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "controls/adv_controls.h"
#include "support/test_registry.h"

namespace {

// A window shown and active, so focus moves as the user sees it.
bool showActive(QWidget &window)
{
    // Showing comes before activating, and the wait gives the window system time to do both. The
    // result is false on a timeout, which callers turn into a failure.
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

}  // namespace

// Most of these tests put a plain line edit beside the control, so that focus can really enter and
// leave it: the formatting hangs on those two moments and not on setText().
class TestAdvEdit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // `shown` is the text set beforehand, `entered` the text once the edit has the focus, and
    // `left` the text after Tab has moved on.
    void enteringAndLeaving_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("precision");
        QTest::addColumn<bool>("zeroToEmpty");
        QTest::addColumn<bool>("clearXsZero");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("left");
        const int f = TCCAdvEdit::etFloat;
        QTest::newRow("trailing zeros") << f << 3 << true << true << "12.500" << "12.5" << "12.5";
        QTest::newRow("whole number loses its point") << f << 3 << true << true << "12.000" << "12" << "12";
        // Emptying waits for the leaving. While the edit has the focus, the zero stays visible as
        // "0".
        QTest::newRow("zero to empty") << f << 3 << true << true << "0.000" << "0" << "";
        QTest::newRow("zero kept") << f << 3 << false << true << "0.000" << "0" << "0";
        // Entering removes trailing zeros but does not round, so all digits can still be edited.
        // Leaving rounds to two places, 3.14159 to 3.14.
        QTest::newRow("rounded to the precision") << f << 2 << true << true << "3.14159" << "3.14159" << "3.14";
        QTest::newRow("money as float") << int(TCCAdvEdit::etMoney) << 2 << true << true << "8.50" << "8.5" << "8.5";
        // Without the tidying, leaving pads to the precision: 12.5 with three places becomes
        // 12.500.
        QTest::newRow("zeros kept without ClearXsZero") << f << 3 << true << false << "12.5" << "12.5" << "12.500";
        QTest::newRow("no precision, no tidying") << f << 0 << true << true << "12.500" << "12.500" << "12.500";
        // The length is the default FixLength of 3, so 7 is padded to 007, and this happens on
        // entering already.
        QTest::newRow("numeric fixed length") << int(TCCAdvEdit::etNumeric) << 0 << true << true << "7" << "007" << "007";
        QTest::newRow("text untouched") << int(TCCAdvEdit::etString) << 3 << true << true << "0.000" << "0.000" << "0.000";
    }
    void enteringAndLeaving()
    {
        QFETCH(int, type);
        QFETCH(int, precision);
        QFETCH(bool, zeroToEmpty);
        QFETCH(bool, clearXsZero);
        QFETCH(QString, shown);
        QFETCH(QString, entered);
        QFETCH(QString, left);
        QWidget window;
        auto *before = new QLineEdit(&window);
        auto *edit = new TCCAdvEdit(&window);
        auto *after = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : {static_cast<QWidget *>(before), static_cast<QWidget *>(edit), static_cast<QWidget *>(after)})
            layout->addWidget(w);
        edit->setEditType(TCCAdvEdit::TEditType(type));
        edit->setPrecision(precision);
        edit->ZeroToEmpty = zeroToEmpty;
        edit->ClearXsZero = clearXsZero;
        edit->setText(shown);
        QVERIFY(showActive(window));
        // Starting in the neighbour makes Tab enter the edit as a user would. If the edit already
        // had the focus, no entering would take place.
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(edit->hasFocus());
        QCOMPARE(edit->text(), entered);
        QTest::keyClick(edit, Qt::Key_Tab);
        QVERIFY(after->hasFocus());
        QCOMPARE(edit->text(), left);
    }

    // With AutoBmMc the edit shows Bm while it has the focus and Mc otherwise. The text is never
    // set here, so both values can only come from these fields.
    void codeAndNameOnEnteringAndLeaving()
    {
        QWidget window;
        auto *edit = new TCCAdvEdit(&window);
        auto *other = new QLineEdit(&window);
        new QVBoxLayout(&window);
        window.layout()->addWidget(edit);
        window.layout()->addWidget(other);
        edit->AutoBmMc = true;
        edit->Bm = QStringLiteral("0103");
        edit->Mc = QStringLiteral("心内科");
        QVERIFY(showActive(window));
        edit->setFocus();
        QCOMPARE(edit->text(), QStringLiteral("0103"));
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(edit->text(), QStringLiteral("心内科"));
    }

    // Another window taking the focus for a while neither leaves the edit nor enters it again.
    void anotherWindowIsNoLeaving()
    {
        QWidget window;
        auto *edit = new TCCAdvEdit(&window);
        auto *after = new QLineEdit(&window);
        new QVBoxLayout(&window);
        window.layout()->addWidget(edit);
        window.layout()->addWidget(after);
        edit->setEditType(TCCAdvEdit::etFloat);
        edit->setPrecision(3);
        // This value tells the states apart: it reads "0" after entering and is empty after
        // leaving, so a "0" that persists proves that the edit was not left.
        edit->setText(QStringLiteral("0.000"));
        QVERIFY(showActive(window));
        edit->setFocus();
        QCOMPARE(edit->text(), QStringLiteral("0"));
        QWidget other;
        QVERIFY(showActive(other));
        QCOMPARE(edit->text(), QStringLiteral("0"));
        QVERIFY(showActive(window));
        // Qt gives the focus back to the same child when its window becomes active again, which
        // must not count as a new entry.
        QVERIFY(edit->hasFocus());
        QCOMPARE(edit->text(), QStringLiteral("0"));
        // A real leaving still works after the interruption and empties the zero.
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(edit->text(), QString());
    }

    void numberTypesRefuseLetters()
    {
        TCCAdvEdit edit;
        edit.setEditType(TCCAdvEdit::etFloat);
        // The letters and the second decimal point are refused one by one while the rest is kept:
        // 1, 2, the point, 5 and 3 give 12.53.
        QTest::keyClicks(&edit, QStringLiteral("1a2.5.x3"));
        QCOMPARE(edit.text(), QStringLiteral("12.53"));
        edit.clear();
        edit.setEditType(TCCAdvEdit::etNumeric);
        // The numeric type also refuses the decimal point but accepts a leading minus, so -4.2b
        // leaves -42.
        QTest::keyClicks(&edit, QStringLiteral("-4.2b"));
        QCOMPARE(edit.text(), QStringLiteral("-42"));
    }

    // The press moves on (the release would arrive in the next control).
    void enterToTabOnThePress_data()
    {
        QTest::addColumn<bool>("enterToTab");
        QTest::addColumn<bool>("keypad");
        QTest::newRow("on") << true << false;
        QTest::newRow("off") << false << false;
        QTest::newRow("the keypad's Enter") << true << true;
    }
    void enterToTabOnThePress()
    {
        QFETCH(bool, enterToTab);
        QFETCH(bool, keypad);
        QWidget window;
        auto *edit = new TCCAdvEdit(&window);
        auto *next = new TCCAdvEdit(&window);
        new QVBoxLayout(&window);
        window.layout()->addWidget(edit);
        window.layout()->addWidget(next);
        edit->EnterToTab = enterToTab;
        QVERIFY(showActive(window));
        edit->setFocus();
        // The main Enter key and the one on the keypad are different key codes in Qt, so both have
        // to be tried.
        if (keypad)
            QTest::keyPress(edit, Qt::Key_Enter, Qt::KeypadModifier);
        else
            QTest::keyPress(edit, Qt::Key_Return);
        // The two checks together show that the focus either moved to the next edit or stayed
        // where it was.
        QCOMPARE(next->hasFocus(), enterToTab);
        QCOMPARE(edit->hasFocus(), !enterToTab);
    }

    void defaults()
    {
        TCCAdvEdit edit;
        QVERIFY(edit.ClearXsZero);
        QVERIFY(!edit.EnterToTab);
        QVERIFY(edit.ZeroToEmpty);
        // The fixed-length case in enteringAndLeaving_data() relies on this value.
        QCOMPARE(edit.FixLength, 3);
    }
};

class TestAdvPickers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void comboKeepsCodeBesideItem()
    {
        QWidget window;
        auto *box = new TCCAdvComboBox(&window);
        box->appendItem(QStringLiteral("01"), QStringLiteral("门诊"));
        box->appendItem(QStringLiteral("02"), QStringLiteral("住院"));
        QVERIFY(showActive(window));
        box->setFocus();
        // A combo box makes its first item current when it is added to an empty list, so a code is
        // available before any choice.
        QCOMPARE(box->currentId(), QStringLiteral("01"));
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->currentText(), QStringLiteral("住院"));
        QCOMPARE(box->currentId(), QStringLiteral("02"));
        // Assigning copies the list.
        QStringList ids{QStringLiteral("A"), QStringLiteral("B")};
        // The current index is still 1 and now selects "B". The change to the caller's list
        // afterwards must not show through.
        box->setItemsId(ids);
        ids[1] = QStringLiteral("X");
        QCOMPARE(box->currentId(), QStringLiteral("B"));
    }

    void datePickerWeekStartsMondayInChinese()
    {
        TCCAdvDatePicker picker;
        QVERIFY(picker.calendarPopup());
        QCalendarWidget *calendar = picker.calendarWidget();
        QCOMPARE(calendar->firstDayOfWeek(), Qt::Monday);
        // The calendar draws its days with an inner table view, whose model holds the weekday
        // names in row 0.
        auto *view = calendar->findChild<QTableView *>();
        QVERIFY(view);
        QStringList header;
        // Column 0 holds the week numbers when shown.
        const int first = calendar->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
        for (int c = first; c < first + 7; ++c)
            header << view->model()->index(0, c).data().toString();
        QCOMPARE(header, QStringList({"一", "二", "三", "四", "五", "六", "日"}));
    }
};

// A dialog with a default OK button and an edit, a combo box, a date picker and a second edit
// under a form key.
class FormKeyDialog : public QDialog {
public:
    // The inputs are created in the order in which the focus is to move, as Qt's tab order follows
    // creation. The form key comes last, when the controls it acts on exist. All of them are
    // children of the dialog and are deleted with it.
    FormKeyDialog()
    {
        auto *layout = new QVBoxLayout(this);
        first = new QLineEdit(this);
        combo = new QComboBox(this);
        combo->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
        date = new TCCAdvDatePicker(this);
        last = new QLineEdit(this);
        ok = new QPushButton(QStringLiteral("确定"), this);
        ok->setDefault(true);
        for (QWidget *w : std::initializer_list<QWidget *>{first, combo, date, last, ok})
            layout->addWidget(w);
        // Ties the dialog's result to the button, so tests can read from result() whether Enter
        // reached it.
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        key = new TFormKey(this);
    }
    QLineEdit *first;
    QComboBox *combo;
    TCCAdvDatePicker *date;
    QLineEdit *last;
    QPushButton *ok;
    TFormKey *key;
};

class TestFormKey : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneInstancePerForm()
    {
        QWidget form;
        new TFormKey(&form);
        try {
            new TFormKey(&form);
            QFAIL("a second form key was accepted");
        } catch (const FormKeyError &e) {
            QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("TFormKey can have only one instance per form"));
        }
        // The refused object must not remain among the form's children. When a constructor throws,
        // C++ destroys the parts already built, and the QObject part then leaves its parent.
        QCOMPARE(form.findChildren<TFormKey *>().size(), 1);
        // Another form may have its own.
        QWidget other;
        new TFormKey(&other);
    }

    void enterMovesThroughTheInputs()
    {
        FormKeyDialog dialog;
        dialog.key->Active = true;
        // Only Enter moves here. This lets the same test check further down that the arrow keys
        // are left alone.
        dialog.key->Options = TFormKey::moEnter;
        QVERIFY(showActive(dialog));
        dialog.first->setFocus();
        QTest::keyClick(dialog.first, Qt::Key_Return);
        QVERIFY(dialog.combo->hasFocus());
        QTest::keyClick(dialog.combo, Qt::Key_Enter);
        QVERIFY(dialog.date->hasFocus());
        QTest::keyClick(dialog.date, Qt::Key_Return);
        QVERIFY(dialog.last->hasFocus());
        // Moving on spends the key: neither the default button nor the combo box acted on it.
        QCOMPARE(dialog.combo->currentIndex(), 0);
        QVERIFY(dialog.isVisible());
        // A new dialog's result is Rejected, so this value means that accept() has not been
        // called.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Without moUpDn the arrows stay with the controls.
        dialog.combo->setFocus();
        QTest::keyClick(dialog.combo, Qt::Key_Down);
        QVERIFY(dialog.combo->hasFocus());
        QCOMPARE(dialog.combo->currentIndex(), 1);
        // Enter on a button presses it.
        dialog.ok->setFocus();
        QTest::keyClick(dialog.ok, Qt::Key_Return);
        // Buttons are exempt from moving on, otherwise the user could not confirm the dialog with
        // the keyboard.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void upAndDownMoveWithMoUpDn()
    {
        FormKeyDialog dialog;
        dialog.key->Active = true;
        dialog.key->Options = TFormKey::moUpDn;
        QVERIFY(showActive(dialog));
        dialog.first->setFocus();
        QTest::keyClick(dialog.first, Qt::Key_Down);
        QVERIFY(dialog.combo->hasFocus());
        QTest::keyClick(dialog.combo, Qt::Key_Down);
        QVERIFY(dialog.date->hasFocus());
        // Down would normally select the second item of the combo box. The unchanged index shows
        // that the key was used for moving only.
        QCOMPARE(dialog.combo->currentIndex(), 0);
        QTest::keyClick(dialog.date, Qt::Key_Down);
        QVERIFY(dialog.last->hasFocus());
        // Back over the picker as one stop, not into its inner edit.
        QTest::keyClick(dialog.last, Qt::Key_Up);
        QVERIFY(dialog.date->hasFocus());
        QTest::keyClick(dialog.date, Qt::Key_Up);
        QVERIFY(dialog.combo->hasFocus());
    }

    // Enter in an edit that does not move on: swallowed with EditNoBeep, otherwise it reaches
    // the dialog's default button. An inactive key does nothing at all.
    void enterInAnEditWithoutMoving_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("editNoBeep");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("swallowed") << true << true << false;
        QTest::newRow("passed on") << true << false << true;
        // EditNoBeep is on here and still has no effect, which shows that Active decides over the
        // other settings.
        QTest::newRow("inactive") << false << true << true;
    }
    void enterInAnEditWithoutMoving()
    {
        QFETCH(bool, active);
        QFETCH(bool, editNoBeep);
        QFETCH(bool, accepted);
        FormKeyDialog dialog;
        dialog.key->Active = active;
        // No move options at all, so Enter cannot move the focus and EditNoBeep alone decides what
        // happens to it.
        dialog.key->Options = {};
        dialog.key->EditNoBeep = editNoBeep;
        QVERIFY(showActive(dialog));
        dialog.first->setFocus();
        QTest::keyClick(dialog.first, Qt::Key_Return);
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        // Checked only when the key was swallowed, because accepting hides the dialog and the
        // focus goes with it.
        if (!accepted)
            QVERIFY(dialog.first->hasFocus());
    }

    void defaults()
    {
        QWidget form;
        // Declared after the form, so it is destroyed first and leaves its parent. In the opposite
        // order the form would delete an object that lives on the stack.
        TFormKey key(&form);
        QVERIFY(!key.Active);
        QCOMPARE(key.Options, TFormKey::TMoveOptions(TFormKey::moEnter | TFormKey::moUpDn));
        QVERIFY(key.EditNoBeep);
    }
};

QV_TEST(TestAdvEdit);
QV_TEST(TestAdvPickers);
QV_TEST(TestFormKey);
#include "tst_adv_controls.moc"
