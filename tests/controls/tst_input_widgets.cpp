// The masked edit (typed input classes, the date mask and its calendar) and the code combo box.
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QTest>

#include "controls/dept_lists.h"
#include "controls/expand_combo_box.h"
#include "controls/user_mask_edit.h"
#include "data/data_module.h"
#include "support/database_fixture.h"
#include "support/message_recorder.h"
#include "support/test_registry.h"

using Mask = TUserMaskEdit::TUserMaskValues;
// QTest::addColumn and QFETCH carry the flag set in a QVariant, which needs this metatype. The
// macro must stand at global scope and before the first use of the type as a column.
Q_DECLARE_METATYPE(TUserMaskEdit::TUserMaskValues)

// Types each character as a key press with its text; QTest::keyClicks knows only Latin-1 keys.
static void typeText(QWidget *widget, const QString &text)
{
    // The loop steps through UTF-16 units, so a character outside the basic plane would arrive as
    // two separate halves. The strings used here have none.
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            // Key code 0 leaves the event's text as the one thing the widget can judge the
            // character by. sendEvent delivers before it returns, so both events may live on the
            // stack.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(widget, &press);
            QCoreApplication::sendEvent(widget, &release);
        }
    }
}

class TestUserMaskEdit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typing_data()
    {
        QTest::addColumn<Mask>("mask");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no classes admit all") << Mask() << QStringLiteral("a-1.中") << QStringLiteral("a-1.中");
        // Refused characters are dropped one at a time and the rest is joined: "12a-3.4" loses the
        // letter, the sign and the point and leaves 1234.
        QTest::newRow("int") << Mask(TUserMaskEdit::uvInt) << QStringLiteral("12a-3.4") << QStringLiteral("1234");
        QTest::newRow("signed int") << Mask(TUserMaskEdit::uvMinusInt) << QStringLiteral("-12.a") << QStringLiteral("-12");
        QTest::newRow("float") << Mask(TUserMaskEdit::uvFloat) << QStringLiteral("-1.5x") << QStringLiteral("1.5");
        QTest::newRow("signed float") << Mask(TUserMaskEdit::uvMinusFloat) << QStringLiteral("-1.5x") << QStringLiteral("-1.5");
        // The letter class means the Latin letters: 中 is refused along with the digit and the
        // sign.
        QTest::newRow("letters") << Mask(TUserMaskEdit::uvLetter) << QStringLiteral("aB3中-z") << QStringLiteral("aBz");
        // The case classes convert a letter of the other case instead of refusing it.
        QTest::newRow("lower") << Mask(TUserMaskEdit::uvLowerLetter) << QStringLiteral("AbC") << QStringLiteral("abc");
        QTest::newRow("upper") << Mask(TUserMaskEdit::uvUperLetter) << QStringLiteral("abc") << QStringLiteral("ABC");
        // Combined classes admit whatever one of them admits: the digit passes by uvInt, the
        // letters pass and are raised by uvUperLetter, and the minus belongs to neither.
        QTest::newRow("upper with digits")
            << (TUserMaskEdit::uvInt | TUserMaskEdit::uvUperLetter) << QStringLiteral("a1-b") << QStringLiteral("A1B");
        // The digits skip the fixed dashes, and the x finds no place and is dropped, so eight
        // typed digits fill the whole date.
        QTest::newRow("date") << Mask(TUserMaskEdit::uvDate) << QStringLiteral("2024x0305") << QStringLiteral("2024-03-05");
    }
    void typing()
    {
        QFETCH(Mask, mask);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        TUserMaskEdit edit;
        edit.setUserMaskType(mask);
        QCOMPARE(edit.userMaskType(), mask);
        typeText(&edit, typed);
        QCOMPARE(edit.text(), expected);
    }

    void maxLengthDropsButBackspaceWorks()
    {
        TUserMaskEdit edit;
        edit.setUserMaskType(TUserMaskEdit::uvInt);
        edit.setMaxLength(4);
        // The fifth digit meets a full field and is dropped without pushing out an earlier one.
        QTest::keyClicks(&edit, QStringLiteral("12345"));
        QCOMPARE(edit.text(), QStringLiteral("1234"));
        // Backspace is no digit, yet it must get past both the class filter and the length limit,
        // or a full field could not be corrected. It frees one place, which the 9 then takes.
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("123"));
        QTest::keyClicks(&edit, QStringLiteral("9"));
        QCOMPARE(edit.text(), QStringLiteral("1239"));
    }

    void maskTypeChanges_data()
    {
        using E = TUserMaskEdit;
        QTest::addColumn<Mask>("before");
        QTest::addColumn<Mask>("requested");
        QTest::addColumn<Mask>("result");
        // The outcome depends on the set held before, not just on the one requested. Int and date
        // together give date here, since date is the newcomer, while the next row asks for the
        // same pair starting from date and ends with int.
        QTest::newRow("date added to int stands alone") << Mask(E::uvInt) << (E::uvInt | E::uvDate) << Mask(E::uvDate);
        QTest::newRow("int added to date removes it") << Mask(E::uvDate) << (E::uvDate | E::uvInt) << Mask(E::uvInt);
        QTest::newRow("signed int added to date") << Mask(E::uvDate) << (E::uvDate | E::uvMinusInt) << Mask(E::uvMinusInt);
        QTest::newRow("signed float added to date") << Mask(E::uvDate) << (E::uvDate | E::uvMinusFloat) << Mask(E::uvMinusFloat);
        QTest::newRow("letter added to date") << Mask(E::uvDate) << (E::uvDate | E::uvLetter) << Mask(E::uvLetter);
        // The three letter classes exclude one another, and the newly added one wins. The number
        // class is untouched by that choice.
        QTest::newRow("upper replaces letter, numbers stay")
            << (E::uvInt | E::uvLetter) << (E::uvInt | E::uvLetter | E::uvUperLetter) << (E::uvInt | E::uvUperLetter);
        QTest::newRow("lower replaces upper") << Mask(E::uvUperLetter) << (E::uvUperLetter | E::uvLowerLetter)
                                             << Mask(E::uvLowerLetter);
        // Number classes do not exclude each other, so both flags survive.
        QTest::newRow("number classes together") << Mask() << (E::uvInt | E::uvMinusFloat) << (E::uvInt | E::uvMinusFloat);
        QTest::newRow("removing keeps the rest") << (E::uvInt | E::uvLetter) << Mask(E::uvLetter) << Mask(E::uvLetter);
    }
    void maskTypeChanges()
    {
        QFETCH(Mask, before);
        QFETCH(Mask, requested);
        QFETCH(Mask, result);
        TUserMaskEdit edit;
        // The first call sets the starting point that the second is judged against; a single call
        // could not show which class was added.
        edit.setUserMaskType(before);
        edit.setUserMaskType(requested);
        QCOMPARE(edit.userMaskType(), result);
        // The input mask must be there exactly when the date class is, so leaving the date class
        // has to clear it too.
        QCOMPARE(edit.inputMask().isEmpty(), !(result & TUserMaskEdit::uvDate));
    }

    void stateOnLeaving_data()
    {
        QTest::addColumn<Mask>("mask");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("state");
        QTest::newRow("valid date") << Mask(TUserMaskEdit::uvDate) << QStringLiteral("20240229") << 0;
        // 2023 is no leap year, so all eight digits are filled in and the day still does not
        // exist; the row above has the same day in 2024.
        QTest::newRow("no such day") << Mask(TUserMaskEdit::uvDate) << QStringLiteral("20230229") << 2;
        QTest::newRow("incomplete date") << Mask(TUserMaskEdit::uvDate) << QStringLiteral("202403") << 2;
        // An untouched date field is not excused: leaving it empty gives the same state 2 as a
        // wrong date.
        QTest::newRow("empty date") << Mask(TUserMaskEdit::uvDate) << QString() << 2;
        QTest::newRow("number") << Mask(TUserMaskEdit::uvInt) << QStringLiteral("123") << 0;
    }
    void stateOnLeaving()
    {
        QFETCH(Mask, mask);
        QFETCH(QString, typed);
        QFETCH(int, state);
        TUserMaskEdit edit;
        edit.setUserMaskType(mask);
        QTest::keyClicks(&edit, typed);
        // The event is sent by hand, so the edit need be neither shown nor focused for its leaving
        // check to run.
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(&edit, &out);
        QCOMPARE(int(edit.inputState()), state);
    }

    void doubleClickOpensCalendar()
    {
        TUserMaskEdit edit;
        edit.setUserMaskType(TUserMaskEdit::uvDate);
        edit.resize(120, 24);
        edit.show();
        // A child counts as visible only when its parent is shown, so the picker checks below need
        // a window that is really up.
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QTest::keyClicks(&edit, QStringLiteral("20240305"));
        QTest::mouseDClick(&edit, Qt::LeftButton);
        QDateEdit *picker = edit.datePicker();
        QVERIFY(picker->isVisible());
        // The picker lies over the whole edit, which gives up its frame for as long as it is
        // covered.
        QCOMPARE(picker->geometry(), edit.rect());
        QVERIFY(!edit.hasFrame());
        QCOMPARE(picker->date(), QDate(2024, 3, 5));
        // The calendar sits in a top-level popup of its own, reached through window(); its opening
        // and closing are waited for.
        QWidget *popup = picker->calendarWidget()->window();
        QTRY_VERIFY(popup->isVisible());

        picker->calendarWidget()->setSelectedDate(QDate(2024, 4, 1));
        // Selecting a date does not confirm it. Return in the calendar's inner item view does,
        // which closes the popup, writes the date back to the edit and restores the frame.
        QTest::keyClick(picker->calendarWidget()->findChild<QAbstractItemView *>(), Qt::Key_Return);
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(edit.text(), QStringLiteral("2024-04-01"));
        QVERIFY(!picker->isVisible());
        QVERIFY(edit.hasFrame());
    }

    void doubleClickOnInvalidDateKeepsPickerDate()
    {
        TUserMaskEdit edit;
        edit.setUserMaskType(TUserMaskEdit::uvDate);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        // A date unlike the typed one and unlike today, so its survival is easy to recognise.
        edit.datePicker()->setDate(QDate(2020, 1, 2));
        // Month 13 and day 40 make no date, so the double click has nothing to hand to the picker.
        QTest::keyClicks(&edit, QStringLiteral("20241340"));
        QTest::mouseDClick(&edit, Qt::LeftButton);
        QCOMPARE(edit.datePicker()->date(), QDate(2020, 1, 2));
        QWidget *popup = edit.datePicker()->calendarWidget()->window();
        QTRY_VERIFY(popup->isVisible());
        popup->close();  // Esc or a click elsewhere: the picker's date is taken all the same
        QCOMPARE(edit.text(), QStringLiteral("2020-01-02"));
    }

    void doubleClickWithoutDateClassShowsNoPicker()
    {
        TUserMaskEdit edit;
        edit.setUserMaskType(TUserMaskEdit::uvInt);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QTest::mouseDClick(&edit, Qt::LeftButton);
        // The picker can be asked for without the date class too, so the check is on its
        // visibility and not on its existence.
        QVERIFY(!edit.datePicker()->isVisible());
        QVERIFY(edit.hasFrame());
    }
};

class TestExpandComboBox : public QObject {
    Q_OBJECT
    qvtest::DatabaseFixture m_fx;

private Q_SLOTS:
    void initTestCase()
    {
        QV_VERIFY_OK(m_fx.setUp());
    }

    void valuesAreCopied()
    {
        TExpandComboBox box;
        QStringList codes{QStringLiteral("01"), QStringLiteral("02")};
        box.setValues(codes);
        // The caller's list is changed after the call; the box must still answer with what it was
        // given.
        codes[0] = QStringLiteral("changed");
        QCOMPARE(box.values().value(0), QStringLiteral("01"));
        QCOMPARE(box.property("Values").toStringList(), (QStringList{QStringLiteral("01"), QStringLiteral("02")}));
    }

    void filledFromQuery()
    {
        TExpandComboBox box;
        // An old item and value are put in first, so the count of 3 below shows that filling
        // replaces and does not append.
        box.addItem(QStringLiteral("old"));
        box.setValues({QStringLiteral("x")});
        // The first column of the query becomes the values and the second the item texts. The
        // bounds 101 and 103 are inclusive and give three rows.
        FillComboFromQuery(BoundQuery(QStringLiteral("select bmbh00, bmmc00 from BM_BMBM00 where bmbh00 between :a and :b order by bmbh00"),
                                      {{QStringLiteral("a"), 101}, {QStringLiteral("b"), 103}}),
                           &box);
        QCOMPARE(box.count(), 3);
        QCOMPARE(box.itemText(2), QStringLiteral("财务科"));
        QCOMPARE(box.values(), (QStringList{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")}));
        box.setCurrentIndex(1);
        QCOMPARE(box.currentValue(), QStringLiteral("102"));
        // An index past the end gives an empty string.
        QCOMPARE(box.valueAt(7), QString());
    }

    void queryErrorLeavesBoxUnchanged()
    {
        MessageRecorder messages;
        TExpandComboBox box;
        box.addItem(QStringLiteral("old"));
        // The item and value placed here must outlast the failed query, so the box may not be
        // cleared before the query has succeeded.
        box.setValues({QStringLiteral("x")});
        const QString sql = QStringLiteral("select bmbh00, bmmc00 from no_such_table");
        FillComboFromQuery(BoundQuery(sql), &box);
        QCOMPARE(box.count(), 1);
        QCOMPARE(box.values(), QStringList{QStringLiteral("x")});
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().caption, QStringLiteral("异常"));
        // The message text is the failing statement itself, and it is shown once.
        QCOMPARE(messages.last().text, sql);
    }

    void cleanupTestCase() { m_fx.tearDown(); }
};

QV_TEST(TestUserMaskEdit);
QV_TEST(TestExpandComboBox);
#include "tst_input_widgets.moc"
