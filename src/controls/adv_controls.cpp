#include "controls/adv_controls.h"
#include "controls/expand_combo_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QChildEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QRegularExpressionValidator>

#include "controls/enter_key.h"

namespace {

QRegularExpression numberPattern(TCCAdvEdit::TEditType type)
{
    switch (type) {
    case TCCAdvEdit::etNumeric:
        return QRegularExpression(QStringLiteral("-?\\d*"));
    case TCCAdvEdit::etFloat:
    case TCCAdvEdit::etMoney:
        return QRegularExpression(QStringLiteral("-?\\d*\\.?\\d*"));
    case TCCAdvEdit::etString:
        break;
    }
    return {};
}

}  // namespace

QLabel *AttachControlLabel(QWidget *control, const QString &caption, LabelPosition position)
{
    auto *label = new QLabel(caption, control->parentWidget());
    QFont font = label->font();
    font.setPointSize(9);
    label->setFont(font);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
    label->setBuddy(control);
    label->adjustSize();
    constexpr int margin = 4;
    const QRect box = control->geometry();
    const int top = position == LabelPosition::LeftCenter ? box.top() + (box.height() - label->height()) / 2 : box.top();
    label->move(box.left() - margin - label->width(), top);
    label->show();
    return label;
}

// --- TCCAdvEdit --------------------------------------------------------------------------

TCCAdvEdit::TCCAdvEdit(QWidget *parent) : QLineEdit(parent) {}

void TCCAdvEdit::setEditType(TEditType type)
{
    m_editType = type;
    if (type == etString)
        setValidator(nullptr);
    else
        setValidator(new QRegularExpressionValidator(numberPattern(type), this));
}

QString TCCAdvEdit::enteredText(const QString &text) const
{
    QString t = text;
    if (m_editType == etNumeric && FixLength >= 1) {
        t = QString::asprintf("%.*lld", FixLength, t.trimmed().toLongLong());
    } else if (isDecimalType() && ClearXsZero && m_precision > 0) {
        while (t.contains(u'.') && t.size() > 1 && t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.') && t.size() > 1)
            t.chop(1);
    }
    return AutoBmMc ? Bm : t;
}

QString TCCAdvEdit::leftText(const QString &text) const
{
    QString t = text;
    if (m_editType == etNumeric && FixLength >= 1) {
        t = QString::asprintf("%.*lld", FixLength, t.trimmed().toLongLong());
    } else if (isDecimalType() && m_precision > 0) {
        // The edit shows its value with the precision, as any float edit does on leaving.
        bool ok = false;
        const double value = t.trimmed().toDouble(&ok);
        if (ok)
            t = QString::number(value, 'f', m_precision);
        if (ClearXsZero) {
            if (ZeroToEmpty && ok && value == 0)
                t.clear();
            // Removing the point ends the loop: a text holds one point at most.
            for (int removed = 0; removed <= m_precision && t.contains(u'.'); ++removed) {
                if (!t.endsWith(u'0') && !t.endsWith(u'.'))
                    break;
                t.chop(1);
            }
        }
    }
    return AutoBmMc ? Mc : t;
}

void TCCAdvEdit::focusInEvent(QFocusEvent *event)
{
    // Coming back from a menu or another window is no entering.
    if (!m_entered) {
        m_entered = true;
        setText(enteredText(text()));
    }
    showFocusColor(true);
    QLineEdit::focusInEvent(event);
}

void TCCAdvEdit::focusOutEvent(QFocusEvent *event)
{
    // A menu or another window taking the focus for a moment is no leaving.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
        m_entered = false;
        setText(leftText(text()));
    }
    showFocusColor(false);
    QLineEdit::focusOutEvent(event);
}

void TCCAdvEdit::keyPressEvent(QKeyEvent *event)
{
    // The keypad's Enter moves on too.
    if (EnterToTab && IsEnterKey(event->key()) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        MoveFocusOn(this, true);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TCCAdvEdit::showFocusColor(bool focused)
{
    if (!m_focusColor.isValid())
        return;
    QPalette p = palette();
    p.setColor(QPalette::Base, focused ? m_focusColor : QApplication::palette(this).color(QPalette::Base));
    setPalette(p);
}

// --- TCCAdvComboBox ----------------------------------------------------------------------

TCCAdvComboBox::TCCAdvComboBox(QWidget *parent) : QComboBox(parent) { FitComboToItems(this); }

void TCCAdvComboBox::appendItem(const QString &id, const QString &text)
{
    m_itemsId.append(id);
    addItem(text);
}

// --- TCCAdvDatePicker --------------------------------------------------------------------

TCCAdvDatePicker::TCCAdvDatePicker(QWidget *parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    QCalendarWidget *calendar = calendarWidget();
    // The Chinese narrow day names are the one-character 一 … 日 of the hospital's calendars.
    calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
}

// --- TFormKey ----------------------------------------------------------------------------

FormKeyError::FormKeyError() : std::logic_error("TFormKey can have only one instance per form") {}

TFormKey::TFormKey(QWidget *form) : QObject(checkedForm(form)), m_form(form)
{
    setObjectName(QStringLiteral("FormKey"));
    watch(form);
}

QWidget *TFormKey::checkedForm(QWidget *form)
{
    if (form && form->findChild<TFormKey *>(QString(), Qt::FindDirectChildrenOnly))
        throw FormKeyError();
    return form;
}

void TFormKey::watch(QWidget *widget)
{
    widget->installEventFilter(this);
    for (QWidget *w : widget->findChildren<QWidget *>())
        w->installEventFilter(this);
}

bool TFormKey::onForm(QObject *watched) const
{
    auto *w = qobject_cast<QWidget *>(watched);
    return w && (w == m_form || m_form->isAncestorOf(w));
}

bool TFormKey::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        if (QObject *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType())
            watch(static_cast<QWidget *>(child));
        return false;
    }
    if (event->type() != QEvent::KeyPress || !Active || !onForm(watched))
        return false;
    auto *w = static_cast<QWidget *>(watched);
    // A key ignored by the focused control travels up to its parents: act on it once.
    if (!w->hasFocus())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    const bool inEdit = qobject_cast<QLineEdit *>(w) != nullptr;
    const bool enter = IsEnterKey(key->key());
    // Enter on a button presses it.
    if (enter && qobject_cast<QAbstractButton *>(w))
        return false;
    bool moved = false;
    if ((enter && Options.testFlag(moEnter)) || (key->key() == Qt::Key_Down && Options.testFlag(moUpDn))) {
        MoveFocusOn(w, true);
        moved = true;
    } else if (key->key() == Qt::Key_Up && Options.testFlag(moUpDn)) {
        MoveFocusOn(w, false);
        moved = true;
    }
    // The focus has moved on: the key is spent, it must not also press the dialog's default
    // button or step the list of the control it left.
    return moved || (enter && inEdit && EditNoBeep);
}

void MoveFocusOn(QWidget *from, bool forward)
{
    // Walks the focus chain itself: a Tab sent to a date picker would only step its sections.
    QWidget *origin = from;
    while (origin->parentWidget() && origin->parentWidget()->focusProxy() == origin)
        origin = origin->parentWidget();
    QWidget *window = origin->window();
    for (QWidget *w = origin;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == origin)
            return;
        // The parts of a compound control (its inner edit) are not stops of their own.
        if (origin->isAncestorOf(w) || w->focusProxy() || w->window() != window)
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}
