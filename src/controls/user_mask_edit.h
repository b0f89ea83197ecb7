#pragma once
// An edit that admits only the characters of chosen input classes (numbers, dates, letters)
// and, for dates, drops down a calendar on double click.
#include <QFlags>
#include <QLineEdit>

class QDateEdit;

class TUserMaskEdit : public QLineEdit {
    Q_OBJECT
public:
    enum TUserMaskValue {
        uvInt = 0x01,          // 0-9
        uvMinusInt = 0x02,     // -, 0-9
        uvFloat = 0x04,        // ., 0-9
        uvMinusFloat = 0x08,   // -, ., 0-9
        uvDate = 0x10,         // 0-9 within the mask "yyyy-mm-dd"
        uvLetter = 0x20,       // A-Z, a-z
        uvLowerLetter = 0x40,  // letters, typed in lower case
        uvUperLetter = 0x80,   // letters, typed in upper case
    };
    Q_DECLARE_FLAGS(TUserMaskValues, TUserMaskValue)
    Q_FLAG(TUserMaskValues)
    Q_PROPERTY(TUserMaskValues UserMaskType READ userMaskType WRITE setUserMaskType)

    // Checked when the edit loses the focus; no screen of the program shows it.
    enum InputState { InputFine = 0, InputTooLong = 1, InputNotADate = 2 };

    explicit TUserMaskEdit(QWidget *parent = nullptr);

    TUserMaskValues userMaskType() const { return m_maskType; }
    // The date class stands alone; the letter classes exclude one another and the date class.
    void setUserMaskType(TUserMaskValues maskType);

    InputState inputState() const { return m_state; }
    // A number or date edit is never narrower than its text (an amount squeezed by its row
    // would show only ".00"); at least a typical amount or a date fits.
    QSize minimumSizeHint() const override;
    QDateEdit *datePicker() const { return m_picker; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool admits(QChar c) const;
    QChar typedAs(QChar c) const;
    bool textToDate(QDate *date) const;
    void openCalendar();
    void calendarClosed();

    TUserMaskValues m_maskType;
    InputState m_state = InputFine;
    QDateEdit *m_picker = nullptr;
    bool m_calendarOpen = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TUserMaskEdit::TUserMaskValues)
