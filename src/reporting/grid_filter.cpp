/*
 * Asks the user for a condition on the grid's current column and narrows the shown rows to those
 * that meet it. FilterCurrentColumn seeds m_values from the current cell and has the subclass
 * create the dialog, which works on those same values by reference. It calls FormShow before
 * running the dialog, and afterwards reads the outcome from the values rather than from a return
 * code: GiveUpFlag in the low text means no condition. An accepted condition is appended to the
 * program-wide GridFilterList, and the grid's proxy then refilters. ClearFilters takes the grid's
 * entries out again.
 */
#include "reporting/grid_filter.h"

#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "data/exact_number.h"
#include "session/message_service.h"

namespace {

// The first ten characters of a text in kDateTimeFormat form a text in kDateFormat. FormShow
// relies on this when it cuts a cell's date and time down to the date, so the two formats must
// change together.
const QString kDateFormat = QStringLiteral("yyyy.MM.dd");
const QString kDateTimeFormat = QStringLiteral("yyyy.MM.dd HH:mm:ss");

// A function-local static is built on first use, so a runner can be set at any time. Both filter
// components share it; while it is empty, dialogs run through exec().
GridFilterBase::DialogRunner &filterDialogRunner()
{
    static GridFilterBase::DialogRunner runner;
    return runner;
}

// Reads a date or date-and-time text as the program writes them ("2024.03.05", "2024-03-05
// 14:00:00"); invalid when it is neither.
QDateTime readDateTime(const QString &raw)
{
    QString text = raw.trimmed();
    // One separator is enough for the formats below: "2024-03-05" and "2024/03/05" both become
    // "2024.03.05". fromString must match the whole text, so a date without a time fails the first
    // two formats and is taken by the third, as midnight.
    text.replace(u'-', u'.').replace(u'/', u'.');
    for (const QString &format : {kDateTimeFormat, QStringLiteral("yyyy.MM.dd HH:mm"), kDateFormat}) {
        const QDateTime dt = QDateTime::fromString(text, format);
        if (dt.isValid())
            return dt;
    }
    return QDateTime::fromString(text, Qt::ISODate);
}

bool isIntegerKind(const QString &kind)
{
    return kind == u"int" || kind == u"smallint" || kind == u"word" || kind == u"Largeint";
}

}  // namespace

// --- the dialog --------------------------------------------------------------------------------

LookForDialog::LookForDialog(FilterDialogValues &values, QWidget *parent) : QDialog(parent), m_values(values)
{
    setWindowTitle(QStringLiteral("查询条件"));
    // FilterCurrentColumn holds the dialog in a unique_ptr, so closing must not delete it as well.
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_pages = new QStackedWidget(this);
    PnlString = new QWidget(m_pages);
    PnlString->setObjectName(QStringLiteral("PnlString"));
    Lblstring = new QLabel(PnlString);
    Lblstring->setObjectName(QStringLiteral("Lblstring"));
    Lblstring->setWordWrap(true);
    EdtString = new QLineEdit(PnlString);
    EdtString->setObjectName(QStringLiteral("EdtString"));
    auto *textLayout = new QVBoxLayout(PnlString);
    textLayout->addWidget(Lblstring);
    textLayout->addWidget(EdtString);
    textLayout->addStretch();

    PnlNotString = new QWidget(m_pages);
    PnlNotString->setObjectName(QStringLiteral("PnlNotString"));
    LblNotString = new QLabel(PnlNotString);
    LblNotString->setObjectName(QStringLiteral("LblNotString"));
    LblNotString->setWordWrap(true);
    EdtNotString1 = new QLineEdit(PnlNotString);
    EdtNotString1->setObjectName(QStringLiteral("EdtNotString1"));
    EdtNotString2 = new QLineEdit(PnlNotString);
    EdtNotString2->setObjectName(QStringLiteral("EdtNotString2"));
    DtPck1 = new QDateEdit(PnlNotString);
    DtPck1->setObjectName(QStringLiteral("DtPck1"));
    DtPck2 = new QDateEdit(PnlNotString);
    DtPck2->setObjectName(QStringLiteral("DtPck2"));
    for (QDateEdit *picker : {DtPck1, DtPck2}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(kDateFormat);
    }
    // Text edits and date pickers share the two rows in neighbouring columns; FormShow hides the
    // pair that the kind does not need.
    auto *range = new QGridLayout(PnlNotString);
    range->addWidget(LblNotString, 0, 0, 1, 3);
    range->addWidget(new QLabel(QStringLiteral("自:"), PnlNotString), 1, 0);
    range->addWidget(EdtNotString1, 1, 1);
    range->addWidget(DtPck1, 1, 2);
    range->addWidget(new QLabel(QStringLiteral("止:"), PnlNotString), 2, 0);
    range->addWidget(EdtNotString2, 2, 1);
    range->addWidget(DtPck2, 2, 2);
    m_pages->addWidget(PnlString);
    m_pages->addWidget(PnlNotString);

    BtnOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    // Push buttons in a dialog are auto-default otherwise, and Enter in another control would
    // click one. Here Enter is handled by eventFilter and keyPressEvent instead.
    BtnOK->setAutoDefault(false);
    BtnCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);

    connect(BtnOK, &QPushButton::clicked, this, &LookForDialog::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &LookForDialog::BtnCancelClick);
    for (QWidget *w : {static_cast<QWidget *>(EdtString), static_cast<QWidget *>(EdtNotString1),
                       static_cast<QWidget *>(EdtNotString2)})
        w->installEventFilter(this);
}

// Picks the page for the value kind and fills its fields from m_values. The constructor leaves the
// fields blank, so this has to run after it and before the dialog is shown.
void LookForDialog::FormShow()
{
    const QString &caption = m_values.FilterCaption;
    LblNotString->setText(QStringLiteral("请输入您要查找的  ") + caption + QStringLiteral("  范围:"));
    Lblstring->setText(QStringLiteral("输入在\"") + caption + QStringLiteral("\"字段中查找的关键字符:"));
    if (m_values.FilterKind == u"string") {
        m_pages->setCurrentWidget(PnlString);
        // Only the starting text is trimmed; BtnOkClick takes what the user typed with its blanks.
        EdtString->setText(m_values.FilterLowText.trimmed());
        EdtString->setFocus();
        return;
    }
    m_pages->setCurrentWidget(PnlNotString);
    const bool date = m_values.FilterKind == u"date";
    EdtNotString1->setVisible(!date);
    EdtNotString2->setVisible(!date);
    DtPck1->setVisible(date);
    DtPck2->setVisible(date);
    if (date) {
        const QDate today = QDate::currentDate();
        // Only the day matters to the pickers: "2024.03.05 14:00:00" is cut to "2024.03.05". An
        // empty or unreadable text, such as that of a NULL cell, gives the last 30 days up to
        // today.
        const QDateTime low = readDateTime(m_values.FilterLowText.left(10));
        const QDateTime high = readDateTime(m_values.FilterHighText.left(10));
        DtPck1->setDate(m_values.FilterLowText.trimmed().isEmpty() || !low.isValid() ? today.addDays(-30) : low.date());
        DtPck2->setDate(m_values.FilterHighText.trimmed().isEmpty() || !high.isValid() ? today : high.date());
        DtPck1->setFocus();
    } else {
        EdtNotString1->setText(m_values.FilterLowText);
        EdtNotString2->setText(m_values.FilterHighText);
        EdtNotString1->setFocus();
    }
}

// Checks the input and writes the result back to m_values before closing. Except for the refused
// numbers, which keep the dialog open, each path ends in Accepted, even when an empty field turns
// the result into GiveUpFlag.
void LookForDialog::BtnOkClick()
{
    const QString &kind = m_values.FilterKind;
    if (kind == u"string") {
        m_values.FilterLowText = EdtString->text();
        if (m_values.FilterLowText.isEmpty())
            m_values.FilterLowText = GiveUpFlag;
        m_values.FilterHighText = m_values.FilterLowText;
        done(QDialog::Accepted);
        return;
    }
    QString low;
    QString high;
    if (kind == u"date") {
        QDate first = DtPck1->date();
        QDate second = DtPck2->date();
        // Bounds entered in reverse are accepted and put in order, so the low text never lies
        // after the high one.
        if (second < first)
            std::swap(first, second);
        low = first.toString(kDateFormat);
        high = second.toString(kDateFormat);
    } else {
        low = EdtNotString1->text().trimmed();
        high = EdtNotString2->text().trimmed();
    }
    // A range needs both ends: one empty field drops the whole condition instead of leaving that
    // side open.
    if (low.isEmpty() || high.isEmpty()) {
        m_values.FilterLowText = GiveUpFlag;
        done(QDialog::Accepted);
        return;
    }
    if (kind != u"date") {
        // Integers for the integer kinds, decimals for the rest; compared exactly either way.
        const std::optional<ExactNumber> l = ExactNumber::fromText(low);
        const std::optional<ExactNumber> h = ExactNumber::fromText(high);
        bool valid = l && h;
        // ExactNumber also takes fractions, so integer kinds need a second test: "12.5" passes the
        // first and fails toLongLong. The test is for 64 bits, whichever integer kind the column
        // has.
        if (isIntegerKind(kind)) {
            bool lowOk = false;
            bool highOk = false;
            low.toLongLong(&lowOk);
            high.toLongLong(&highOk);
            valid = valid && lowOk && highOk;
        }
        // m_values is still untouched here, so the user can correct the entry and confirm again.
        if (!valid) {
            ShowWarning(u'[' + low + u']' + QStringLiteral(" 或 ") + u'[' + high + u']' + QStringLiteral("不符合 ")
                        + m_values.FilterFieldName + QStringLiteral(" 数据类型！"));
            EdtNotString1->setFocus();
            return;
        }
        // Compared as numbers, not as texts: "9" and "10" stay in place, though as text "10" would
        // sort first. Both optionals hold a value here, because valid requires it.
        if (*h < *l)
            std::swap(low, high);
    }
    m_values.FilterLowText = low;
    m_values.FilterHighText = high;
    done(QDialog::Accepted);
}

void LookForDialog::BtnCancelClick()
{
    m_values.FilterLowText = GiveUpFlag;
    done(QDialog::Rejected);
}

void LookForDialog::reject()
{
    // Escape and the close box give up like the cancel button.
    m_values.FilterLowText = GiveUpFlag;
    QDialog::reject();
}

// Enter in the text field confirms at once; in the range fields it moves from the lower bound to
// the upper, then to the OK button, so a second look is possible before confirming.
bool LookForDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == EdtString)
                BtnOkClick();
            else if (watched == EdtNotString1)
                EdtNotString2->setFocus();
            else if (watched == EdtNotString2)
                BtnOK->setFocus();
            // The key is consumed; passed on, it would reach keyPressEvent and move the focus once
            // more.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LookForDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter that no control took moves on to the next control; on a button it presses it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
            button->click();
        else
            focusNextChild();
        // QDialog's own handling of Enter, which looks for a default button, is skipped on
        // purpose.
        return;
    }
    QDialog::keyPressEvent(event);
}

// Differs from TFrmLookFor in object name, size and window buttons: this one can be resized, the
// other is fixed. Fields and behaviour come from LookForDialog.
TFrmLookFor_GridEh::TFrmLookFor_GridEh(FilterDialogValues &values, QWidget *parent) : LookForDialog(values, parent)
{
    setObjectName(QStringLiteral("FrmLookFor_GridEh"));
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(309, 179);
}

TFrmLookFor::TFrmLookFor(FilterDialogValues &values, QWidget *parent) : LookForDialog(values, parent)
{
    setObjectName(QStringLiteral("FrmLookFor"));
    setFixedSize(304, 169);
}

// --- the components ----------------------------------------------------------------------------

GridFilterBase::GridFilterBase(QObject *parent) : QObject(parent) {}

// Replaces exec() for the dialogs of both components; an empty runner brings exec() back. The
// runner gets a dialog already filled by FormShow.
void GridFilterBase::setDialogRunner(DialogRunner runner) { filterDialogRunner() = std::move(runner); }

void GridFilterBase::FilterCurrentColumn()
{
    DataGrid *grid = m_grid;
    if (!grid)
        return;
    const int column = grid->currentColumn();
    // The current column is -1 when there is none, and columnCount leaves out the data-only
    // fields, so those cannot be filtered from here.
    if (column < 0 || column >= grid->columnCount())
        return;
    const QString kind = gridFilterKind(grid->column(column).type);
    if (kind.isEmpty())
        return;
    const QVariant current = grid->value(grid->currentRow(), column);
    QString text;
    if (!current.isNull())
        text = kind == u"date" ? current.toDateTime().toString(kDateTimeFormat) : current.toString();
    // Both bounds start as the current cell's text, so confirming a number range unchanged asks
    // for exactly that value. A NULL cell starts them empty.
    m_values = {text, text, kind, grid->fieldName(column), grid->title(column)};

    std::unique_ptr<LookForDialog> dialog(createDialog(m_values));
    dialog->FormShow();
    if (filterDialogRunner())
        filterDialogRunner()(*dialog);
    else
        dialog->exec();
    dialog.reset();

    // Text of blanks alone passes the dialog's empty check and is dropped here.
    if (m_values.FilterLowText != GiveUpFlag && !m_values.FilterLowText.trimmed().isEmpty()) {
        TFieldList entry;
        entry.fieldName = m_values.FilterFieldName;
        entry.caption = m_values.FilterCaption;
        entry.formName = grid->formName();
        entry.datasetName = grid->objectName();
        entry.grid = grid;
        if (kind == u"date") {
            // The dialog returns dates without a time, so both bounds are midnight at the start of
            // their day.
            entry.low = readDateTime(m_values.FilterLowText);
            entry.high = readDateTime(m_values.FilterHighText);
        } else if (kind == u"string") {
            entry.low = m_values.FilterLowText;
            entry.high = m_values.FilterLowText;
        } else {
            entry.low = m_values.FilterLowText;  // decimal texts: the bounds stay exact
            entry.high = m_values.FilterHighText;
        }
        // A new entry does not replace an earlier one on the same column. Since a row must satisfy
        // all active entries, 10 to 50 followed by 30 to 80 leaves 30 to 50.
        GridFilterList().append(entry);
    }
    grid->filterModel()->refilter();
}

void GridFilterBase::ClearFilters()
{
    DataGrid *grid = m_grid;
    // The list holds the entries of all grids, so only those with this grid's pointer go. They
    // must be gone before refilter, which judges the rows by what is left.
    GridFilterList().removeIf([grid](const TFieldList &e) { return e.grid == grid; });
    if (grid)
        grid->filterModel()->refilter();
}

TDbGridEhFilter::TDbGridEhFilter(QObject *parent) : GridFilterBase(parent) {}
void TDbGridEhFilter::SetDbGridEh(DataGrid *grid) { m_grid = grid; }
LookForDialog *TDbGridEhFilter::createDialog(FilterDialogValues &values)
{
    // The grid's top-level window becomes the parent, so the dialog opens over the screen being
    // filtered. The caller owns the returned dialog and deletes it before that window can.
    return new TFrmLookFor_GridEh(values, m_grid ? m_grid->window() : nullptr);
}

TDbGridFilter::TDbGridFilter(QObject *parent) : GridFilterBase(parent) {}
void TDbGridFilter::setDbgrid(DataGrid *grid) { m_grid = grid; }
LookForDialog *TDbGridFilter::createDialog(FilterDialogValues &values)
{
    return new TFrmLookFor(values, m_grid ? m_grid->window() : nullptr);
}
