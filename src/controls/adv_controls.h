#pragma once
// The small input-control family of the print-template dialog and preview: an edit that tidies
// numbers on entering and leaving, a combo box with a code behind each item, a date picker with
// a Chinese week starting on Monday, and the form key that lets Enter move from input to input.
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>

#include <stdexcept>

class QLabel;

// Where a control's caption label sits.
enum class LabelPosition { LeftTop, LeftCenter };

// Puts a caption label (size 9, transparent) beside `control`, in the control's parent.
QLabel *AttachControlLabel(QWidget *control, const QString &caption, LabelPosition position);

class TCCAdvEdit : public QLineEdit {
    Q_OBJECT
public:
    enum TEditType { etString, etNumeric, etFloat, etMoney };
    Q_ENUM(TEditType)

    Q_PROPERTY(TEditType EditType READ editType WRITE setEditType)
    Q_PROPERTY(int Precision READ precision WRITE setPrecision)
    Q_PROPERTY(QColor FocusColor READ focusColor WRITE setFocusColor)
    Q_PROPERTY(QString Bm MEMBER Bm)
    Q_PROPERTY(QString Mc MEMBER Mc)
    Q_PROPERTY(bool AutoBmMc MEMBER AutoBmMc)
    Q_PROPERTY(bool AutoSaveBm MEMBER AutoSaveBm)
    Q_PROPERTY(QString TableName MEMBER TableName)
    Q_PROPERTY(QString TableField MEMBER TableField)
    Q_PROPERTY(QString TableBmField MEMBER TableBmField)
    Q_PROPERTY(bool AutoSaveToDb MEMBER AutoSaveToDb)
    Q_PROPERTY(bool ClearXsZero MEMBER ClearXsZero)
    Q_PROPERTY(int FixLength MEMBER FixLength)
    Q_PROPERTY(bool EnterToTab MEMBER EnterToTab)
    Q_PROPERTY(bool ZeroToEmpty MEMBER ZeroToEmpty)

    explicit TCCAdvEdit(QWidget *parent = nullptr);

    TEditType editType() const { return m_editType; }
    void setEditType(TEditType type);
    int precision() const { return m_precision; }
    void setPrecision(int precision) { m_precision = precision; }
    QColor focusColor() const { return m_focusColor; }
    void setFocusColor(const QColor &color) { m_focusColor = color; }

    QString Bm, Mc;
    bool AutoBmMc = false;
    // Stored with the form; nothing acts on them.
    bool AutoSaveBm = false;
    QString TableName, TableField, TableBmField;
    bool AutoSaveToDb = false;
    bool ClearXsZero = true;
    int FixLength = 3;
    bool EnterToTab = false;
    bool ZeroToEmpty = true;

    // What entering and leaving do to a text; the events apply them.
    QString enteredText(const QString &text) const;
    QString leftText(const QString &text) const;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool isDecimalType() const { return m_editType == etFloat || m_editType == etMoney; }
    void showFocusColor(bool focused);

    TEditType m_editType = etString;
    int m_precision = 0;
    QColor m_focusColor;
    bool m_entered = false;  // entered and not left yet
};

class TCCAdvComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QStringList ItemsId READ itemsId WRITE setItemsId)
    Q_PROPERTY(QString TableName MEMBER TableName)
    Q_PROPERTY(QString TableField MEMBER TableField)
    Q_PROPERTY(bool AutoSaveToDb MEMBER AutoSaveToDb)
public:
    explicit TCCAdvComboBox(QWidget *parent = nullptr);

    // ItemsId[i] is the code of item i.
    const QStringList &itemsId() const { return m_itemsId; }
    void setItemsId(const QStringList &ids) { m_itemsId = ids; }
    void appendItem(const QString &id, const QString &text);
    QString currentId() const { return m_itemsId.value(currentIndex()); }

    // Stored with the form; nothing acts on them.
    QString TableName, TableField;
    bool AutoSaveToDb = false;

private:
    QStringList m_itemsId;
};

class TCCAdvDatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit TCCAdvDatePicker(QWidget *parent = nullptr);
};

// Raised when a form is given a second form key.
class FormKeyError : public std::logic_error {
public:
    FormKeyError();
};

// Looks at the keys of a form before its controls: Enter and the Down key move to the next
// input, Up to the previous one. One per form.
class TFormKey : public QObject {
    Q_OBJECT
public:
    enum TMoveOption { moEnter = 0x1, moUpDn = 0x2 };
    Q_DECLARE_FLAGS(TMoveOptions, TMoveOption)
    Q_FLAG(TMoveOptions)

    Q_PROPERTY(bool Active MEMBER Active)
    Q_PROPERTY(TMoveOptions Options READ options WRITE setOptions)
    Q_PROPERTY(bool EditNoBeep MEMBER EditNoBeep)

    // Throws FormKeyError when `form` already has one.
    explicit TFormKey(QWidget *form);

    TMoveOptions options() const { return Options; }
    void setOptions(TMoveOptions options) { Options = options; }

    bool Active = false;
    TMoveOptions Options = TMoveOptions(moEnter | moUpDn);
    bool EditNoBeep = true;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QWidget *checkedForm(QWidget *form);
    void watch(QWidget *widget);
    bool onForm(QObject *watched) const;

    QWidget *m_form;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TFormKey::TMoveOptions)

// Moves the focus of the window of `from` on to the next (or previous) input in tab order.
void MoveFocusOn(QWidget *from, bool forward = true);
