/*
 * Filters typed characters by the input classes set on a line edit, and checks the length and date
 * of the text only when the focus leaves. A key press passes admits() and typedAs() before
 * QLineEdit sees it; a date edit also has an input mask. Double-clicking a date edit lays a hidden
 * QDateEdit over it and opens its calendar; the event filter notices that pop-up hiding and copies
 * the date back. m_calendarOpen joins the two ends, so hides at other times change nothing.
 */
#include "controls/user_mask_edit.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

using Values = TUserMaskEdit::TUserMaskValues;

const Values kNumberClasses = Values(TUserMaskEdit::uvInt) | TUserMaskEdit::uvMinusInt | TUserMaskEdit::uvFloat |
                              TUserMaskEdit::uvMinusFloat;
const QString kDateMask = QStringLiteral("9999-99-99;_");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Compares code ranges because QChar::isDigit() also accepts the digits of other scripts, such as
// full-width ones.
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isAsciiLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

}  // namespace

TUserMaskEdit::TUserMaskEdit(QWidget *parent) : QLineEdit(parent)
{
    m_picker = new QDateEdit(this);
    m_picker->setObjectName(QStringLiteral("DatePicker"));
    m_picker->setCalendarPopup(true);
    m_picker->setDisplayFormat(kDateFormat);
    m_picker->hide();
    // The calendar is a pop-up window of its own; its hiding is the moment the choice is made.
    m_picker->calendarWidget()->window()->installEventFilter(this);
    connect(this, &QLineEdit::textChanged, this, &QWidget::updateGeometry);
}

// Takes the wider of the current text and a sample; the textChanged connection in the constructor
// makes layouts ask again when the text changes.
QSize TUserMaskEdit::minimumSizeHint() const
{
    QSize hint = QLineEdit::minimumSizeHint();
    const TUserMaskValues figures = TUserMaskValues(uvInt | uvMinusInt | uvFloat | uvMinusFloat | uvDate);
    if (!(m_maskType & figures))
        return hint;
    const QString sample = m_maskType & uvDate ? QStringLiteral("0000-00-00") : QStringLiteral("000000.00");
    const QFontMetrics metrics = fontMetrics();
    const int textWidth = std::max(metrics.horizontalAdvance(text()), metrics.horizontalAdvance(sample));
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QMargins margins = textMargins();
    const QSize contents(textWidth + margins.left() + margins.right() + 2 * 2 + metrics.averageCharWidth(),
                         hint.height());
    hint.setWidth(std::max(hint.width(), style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, this).width()));
    return hint;
}

// Conflicts go to the newly added classes, so the stored set can differ from the request. With
// uvInt stored, asking for uvInt | uvDate adds uvDate and leaves only that; with uvDate stored,
// the same request adds uvInt and leaves only uvInt.
void TUserMaskEdit::setUserMaskType(TUserMaskValues maskType)
{
    if (maskType == m_maskType)
        return;
    const Values added = maskType & ~m_maskType;
    Values set = maskType;
    if (added & (Values(uvInt) | uvMinusInt | uvFloat))
        set &= ~Values(uvDate);
    if (added & uvDate)
        set = uvDate;
    else if (added & uvMinusFloat)
        set &= ~Values(uvDate);
    if (added & uvLetter)
        set &= kNumberClasses | uvLetter;
    if (added & uvLowerLetter)
        set &= kNumberClasses | uvLowerLetter;
    if (added & uvUperLetter)
        set &= kNumberClasses | uvUperLetter;
    m_maskType = set;
    setInputMask(set & uvDate ? kDateMask : QString());
}

// Judges a character by itself, not by its place in the text. Each letter class passes both cases,
// since typedAs() adjusts the case afterwards.
bool TUserMaskEdit::admits(QChar c) const
{
    const Values m = m_maskType;
    if (isAsciiDigit(c))
        return bool(m & (kNumberClasses | uvDate));
    if (c == u'-')
        return bool(m & (Values(uvMinusInt) | uvMinusFloat));
    if (c == u'.')
        return bool(m & (Values(uvFloat) | uvMinusFloat));
    if (isAsciiLetter(c))
        return bool(m & (Values(uvLetter) | uvLowerLetter | uvUperLetter));
    return false;
}

QChar TUserMaskEdit::typedAs(QChar c) const
{
    const bool lower = m_maskType & uvLowerLetter, upper = m_maskType & uvUperLetter;
    if (lower && !upper && c >= u'A' && c <= u'Z')
        return c.toLower();
    if (upper && !lower && c >= u'a' && c <= u'z')
        return c.toUpper();
    return c;
}

void TUserMaskEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const bool character = typed.size() == 1 && typed.at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!m_maskType || event->key() == Qt::Key_Backspace || !character) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A date edit is exempt because its mask already fixes the length.
    if (!(m_maskType & uvDate) && maxLength() > 0 && text().size() >= maxLength()) {
        event->accept();
        return;
    }
    const QChar c = typed.at(0);
    if (!admits(c)) {
        // Accepting the refused key keeps it from travelling on to the parent widget.
        event->accept();
        return;
    }
    const QChar as = typedAs(c);
    if (as == c) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A new event carries the changed letter, such as "a" for "A" under uvLowerLetter; its
    // accepted state is handed back so that the parent gets the key only if QLineEdit ignored it.
    QKeyEvent changed(event->type(), event->key(), event->modifiers(), QString(as), event->isAutoRepeat(),
                      ushort(event->count()));
    QLineEdit::keyPressEvent(&changed);
    event->setAccepted(changed.isAccepted());
}

// text() leaves out the mask's blanks, so an unfinished date is shorter than 10 characters and an
// empty edit gives "--". A full text can still fail, as 2023-02-30 does. `date` may be null for a
// mere check and stays untouched on failure.
bool TUserMaskEdit::textToDate(QDate *date) const
{
    QString t = text();
    if (t.size() != 10)
        return false;
    const QDate d = QDate::fromString(t.replace(u'-', u'.'), QStringLiteral("yyyy.MM.dd"));
    if (!d.isValid())
        return false;
    if (date)
        *date = d;
    return true;
}

void TUserMaskEdit::focusOutEvent(QFocusEvent *event)
{
    // Set before the base handler, which emits editingFinished, so that slots of that signal read
    // the new state. An empty date edit counts as InputNotADate.
    m_state = InputFine;
    if (maxLength() > 0 && text().size() > maxLength())
        m_state = InputTooLong;
    else if ((m_maskType & uvDate) && !textToDate(nullptr))
        m_state = InputNotADate;
    QLineEdit::focusOutEvent(event);
}

void TUserMaskEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    if (m_maskType & uvDate)
        openCalendar();
}

void TUserMaskEdit::openCalendar()
{
    QDate date;
    if (textToDate(&date))
        m_picker->setDate(date);
    m_picker->setGeometry(rect());
    setFrame(false);
    m_picker->show();
    m_calendarOpen = true;
    // A press on the picker's arrow opens its calendar, as a click by the user would.
    const QPointF at(width() - 10, height() / 2);
    // Posted, so the press arrives after this method has returned; the event queue owns the event.
    // In an edit of 120 by 24 it lands at (110, 12), which fits the picker because it was given
    // the edit's rectangle.
    QCoreApplication::postEvent(m_picker, new QMouseEvent(QEvent::MouseButtonPress, at, m_picker->mapToGlobal(at),
                                                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
}

void TUserMaskEdit::calendarClosed()
{
    // Cleared first so that a further hide can't run this again.
    m_calendarOpen = false;
    setText(m_picker->date().toString(kDateFormat));
    setFrame(true);
    m_picker->hide();
    setFocus();
}

bool TUserMaskEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && m_calendarOpen && watched == m_picker->calendarWidget()->window())
        calendarClosed();
    return QLineEdit::eventFilter(watched, event);
}
