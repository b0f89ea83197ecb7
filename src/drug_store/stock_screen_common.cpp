/*
 * Supplies the parts that stock screens are assembled from: range pickers, a checkable store list,
 * amount grids, buttons with their menu and keys, and canvas printing. The pickers yield a
 * RunRange, which PrepareStockViews stores for the session's report and StockCanvasHead prints;
 * checked stores become one statement value through StoresValue. Amounts travel from a result row
 * through AmountsFromRecord into AmountGridRow, whose cells must follow the order of
 * AmountGridColumns. Some functions write state shared beyond this code: the department selection,
 * the report's parameter row and the printer's row gap.
 */
#include "drug_store/stock_screen_common.h"

#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSqlQuery>
#include <QPushButton>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTableView>
#include <QTimeEdit>

#include "controls/date_routines.h"
#include "controls/dept_lists.h"
#include "data/sql_catalog.h"
#include "drug_store/drug_store_sql.h"
#include "kit/guarded_work.h"
#include "kit/stat_services.h"
#include "reporting/grid_printer.h"
#include "reporting/page_preview.h"
#include "session/dialog_driver.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"

// Has to run before the other methods, which dereference the pickers without a check. The widgets
// belong to `owner`; `bar` only arranges them.
void RangePickers::create(QWidget *owner, QHBoxLayout *bar, int firstKey)
{
    startDate = new QDateEdit(owner);
    startDate->setObjectName(QStringLiteral("StartDate"));
    startTime = new QTimeEdit(owner);
    startTime->setObjectName(QStringLiteral("StartTime"));
    endDate = new QDateEdit(owner);
    endDate->setObjectName(QStringLiteral("EndDate"));
    endTime = new QTimeEdit(owner);
    endTime->setObjectName(QStringLiteral("EndTime"));
    for (QDateEdit *d : {startDate, endDate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    for (QTimeEdit *t : {startTime, endTime})
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // Each picker behind its key's label, "(&1)" and on.
    int key = firstKey;
    // key is captured by reference and counts up with each call, so the order of the calls below
    // sets the key numbers. With firstKey 2 the start date gets (&2) and the end time (&5). The
    // buddy makes the label's key focus the picker.
    const auto labelled = [owner, bar, &key](QWidget *picker) {
        auto *label = new QLabel(QStringLiteral("(&%1)").arg(key++), owner);
        label->setBuddy(picker);
        bar->addWidget(label);
        bar->addWidget(picker);
    };
    bar->addWidget(new QLabel(QStringLiteral("日期"), owner));
    labelled(startDate);
    labelled(startTime);
    bar->addWidget(new QLabel(QStringLiteral("--"), owner));
    labelled(endDate);
    labelled(endTime);
}

// The start date comes from this computer's clock and the end date from the server's, so the two
// can disagree when the clocks do.
void RangePickers::reset()
{
    startDate->setDate(QDate::currentDate());
    startTime->setTime(QTime(0, 0));
    endTime->setTime(QTime(0, 0));
    // The date goes into a temporary editor first, so endDate changes only once
    // SetPickerToTomorrow has returned. The guard is there for that call; the connection passed in
    // is not used directly.
    ReadGuarded(QString(), [this](TfrmDB &) {
        QDateTimeEdit tomorrow;
        SetPickerToTomorrow(&tomorrow);
        endDate->setDate(tomorrow.date());
    });
}

// Both sides must have been created. Setting the values emits the pickers' change signals as
// usual.
void RangePickers::copyFrom(const RangePickers &other)
{
    startDate->setDate(other.startDate->date());
    startTime->setTime(other.startTime->time());
    endDate->setDate(other.endDate->date());
    endTime->setTime(other.endTime->time());
}

RunRange RangePickers::range() const
{
    return RunRange::fromPickers(startDate->date(), startTime->time(), endDate->date(), endTime->time());
}

StoreListView::StoreListView(QWidget *parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("YKLV"));
    setViewMode(QListView::ListMode);
}

// The list is cleared before the read, so the former stores are gone even when the statement
// fails, and earlier unchecking is lost on every refill.
void StoreListView::fill(const SqlStatement &statement)
{
    clear();
    ReadGuarded(QString(), [this, &statement](TfrmDB &db) {
        QSqlQuery q = db.open(statement);
        while (q.next()) {
            // Passing the list as parent already appends the item; adding it again would be wrong.
            auto *item = new QListWidgetItem(q.value(1).toString().trimmed(), this);
            item->setData(Qt::UserRole, q.value(0).toString().trimmed());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    });
}

// Returns the stores in list order, with the codes kept under Qt::UserRole by fill. With nothing
// checked the result is empty.
QList<CodedName> StoreListView::checkedStores() const
{
    QList<CodedName> stores;
    for (int i = 0; i < count(); ++i) {
        if (item(i)->checkState() == Qt::Checked)
            stores << CodedName{item(i)->data(Qt::UserRole).toString(), item(i)->text().trimmed()};
    }
    return stores;
}

// The code is compared exactly with the trimmed one that fill stored, so pass it without padding.
// An unknown code changes nothing, and every entry with a matching code is set.
void StoreListView::setChecked(const QString &code, bool checked)
{
    for (int i = 0; i < count(); ++i) {
        if (item(i)->data(Qt::UserRole).toString() == code)
            item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

// Codes 01 and 02 become the single value 01,02; no stores give an empty string.
QString StoresValue(const QList<CodedName> &stores)
{
    QStringList codes;
    for (const CodedName &s : stores)
        codes << s.code;
    return codes.join(u',');
}

QString StoreNames(const QList<CodedName> &stores)
{
    QStringList names;
    for (const CodedName &s : stores)
        names << s.name;
    return names.join(QStringLiteral("、"));
}

void LeaveSharedSelection(const QList<CodedName> &stores)
{
    // Both arrays are emptied first, so slots beyond the new count keep nothing of an earlier
    // selection. Stores beyond DeptListSlots are left out.
    SelectedDeptNames = {};
    SelectedDeptCodes = {};
    SelectedDeptCount = int(std::min<qsizetype>(stores.size(), DeptListSlots));
    for (int i = 0; i < SelectedDeptCount; ++i) {
        SelectedDeptNames[size_t(i)] = stores.at(i).name;
        SelectedDeptCodes[size_t(i)] = stores.at(i).code;
    }
}

void PrepareStockViews(TfrmDB &db, const QString &reportCode, const RunRange &range)
{
    requireStatSession();
    // The session tag keeps the rows of different sessions apart for the same report.
    const QString key = reportCode + SessionTag;
    // Deleting before inserting leaves one row per key however often the report is run.
    db.execute(drug_store_sql::DeleteReportRow, {{QStringLiteral("key"), key}});
    db.execute(drug_store_sql::InsertReportRow, {{QStringLiteral("key"), key},
                                                 {QStringLiteral("startDate"), range.startDate},
                                                 {QStringLiteral("startTime"), range.startTime},
                                                 {QStringLiteral("endDate"), range.endDate},
                                                 {QStringLiteral("endTime"), range.endTime}});
    // The setter commits, and the row with it.
    SetZhcxPackageValue(QStringLiteral("DDBH"), reportCode);
}

// An empty footerText drops the sums as well as the label, and an empty codeField leaves out the
// hidden column.
QList<GridColumn> AmountGridColumns(const QString &nameField, const QString &footerText, const QString &codeField)
{
    // Three drug classes and then the total, each with purchase, retail and difference.
    // AmountGridRow fills its cells in this order, so a change here needs the same change there.
    const struct {
        const char *field;
        const char *title;
    } amounts[] = {
        {"XYGJJE", "西药|购进金额"},   {"XYLSJE", "西药|零售金额"},   {"C_XYCJ", "西药|进销差价"},
        {"CYGJJE", "中成药|购进金额"}, {"CYLSJE", "中成药|零售金额"}, {"C_CYCJ", "中成药|进销差价"},
        {"ZYGJJE", "中草药|购进金额"}, {"ZYLSJE", "中草药|零售金额"}, {"C_ZYCJ", "中草药|进销差价"},
        {"C_GJHJ", "合计|购进金额"},   {"C_LSHJ", "合计|零售金额"},   {"C_CJHJ", "合计|进销差价"},
    };
    QList<GridColumn> columns;
    GridColumn name;
    name.fieldName = nameField;
    name.title = QStringLiteral("项  目");
    name.width = 100;
    name.footerKind = footerText.isEmpty() ? FooterKind::None : FooterKind::Text;
    name.footerText = footerText;
    name.type = QMetaType::fromType<QString>();
    columns << name;
    for (const auto &a : amounts) {
        GridColumn c;
        c.fieldName = QLatin1String(a.field);
        c.title = QString::fromUtf8(a.title);
        c.displayFormat = QStringLiteral("0.00");
        c.footerKind = footerText.isEmpty() ? FooterKind::None : FooterKind::Sum;
        c.type = QMetaType::fromType<double>();
        columns << c;
    }
    if (!codeField.isEmpty()) {
        GridColumn code;
        code.fieldName = codeField;
        code.visible = false;
        code.type = QMetaType::fromType<QString>();
        columns << code;
    }
    return columns;
}

// Builds 13 cells: the name, nine class amounts and three totals. A valid code adds a fourteenth,
// so a caller that gave AmountGridColumns a codeField must pass a valid code to keep cells and
// columns level.
GridRow AmountGridRow(const QString &name, const ClassAmounts &amounts, const QVariant &code)
{
    // Cells keep all four decimals although the columns display two: 123456 becomes 12.3456.
    const auto exact = [](Money4 v) { return QVariant(Money4Text(v, 4)); };
    GridRow row{name};
    for (int cls = 0; cls < 3; ++cls) {
        row << (amounts.empty ? QVariant() : exact(amounts.purchase(cls)))
            << (amounts.empty ? QVariant() : exact(amounts.retail(cls))) << exact(amounts.difference(cls));
    }
    row << exact(amounts.purchaseTotal()) << exact(amounts.retailTotal()) << exact(amounts.differenceTotal());
    if (code.isValid())
        row << code;
    return row;
}

ClassAmounts AmountsFromRecord(const QSqlRecord &record)
{
    ClassAmounts amounts;
    // Starts true and stays so only while no field has a value. A single stored 0.00 makes the
    // record non-empty, which is how AmountGridRow tells a zero amount from a missing one.
    amounts.empty = true;
    for (int c = 0; c < AmountColumnCount; ++c) {
        const std::optional<Money4> value = Money4FromValue(record.value(AmountFieldNames()[size_t(c)]));
        amounts.value[size_t(c)] = value.value_or(0);
        amounts.empty = amounts.empty && !value;
    }
    return amounts;
}

void ShowBeside(QWidget *from, QWidget *screen)
{
    // A null `from`, or one whose parent is not an MDI frame, leads to the stand-alone branch.
    auto *sub = from ? qobject_cast<QMdiSubWindow *>(from->parentWidget()) : nullptr;
    if (QMdiArea *area = sub ? sub->mdiArea() : nullptr) {
        QMdiSubWindow *child = area->addSubWindow(screen);
        // Closing deletes the frame and, with it, the screen it holds. In the other branch the
        // screen is its own window and has to carry the attribute itself. Either way, callers must
        // not use the pointer after the window is closed.
        child->setAttribute(Qt::WA_DeleteOnClose);
        child->showMaximized();
    } else {
        screen->setAttribute(Qt::WA_DeleteOnClose);
        screen->show();
    }
}

void RunButtons::create(QWidget *owner, const std::function<void()> &run, const std::function<void()> &printReport)
{
    const QList<QPushButton *> buttons =
        MakeButtons(owner, {QStringLiteral("BtnRefresh"), QStringLiteral("BtnPrint"), QStringLiteral("BtnExit")},
                    {QStringLiteral("统计(&S)"), QStringLiteral("打印(&P)"), QStringLiteral("退出(&X)")});
    // The positions follow the name list above, so reordering it would swap the buttons' actions.
    refresh = buttons.at(0);
    print = buttons.at(1);
    exit = buttons.at(2);
    QObject::connect(refresh, &QPushButton::clicked, owner, run);
    QObject::connect(print, &QPushButton::clicked, owner, printReport);
    QObject::connect(exit, &QPushButton::clicked, owner, &QWidget::close);
}

// Needs create to have run. The returned layout has no parent yet, so the caller must install it,
// and it must place the refresh button itself, as the bar leaves it out.
QHBoxLayout *RunButtons::pageBar(const QList<QPushButton *> &pageButtons) const
{
    auto *bar = new QHBoxLayout;
    for (QPushButton *b : pageButtons)
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(print);
    bar->addWidget(exit);
    return bar;
}

QMenu *AttachRunMenu(DataGrid *grid, QWidget *owner, const std::function<void()> &run,
                     const std::function<void()> &printReport)
{
    auto *menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    menu->addAction(QStringLiteral("统计(&S)"), owner, run)->setObjectName(QStringLiteral("S1"));
    menu->addAction(QStringLiteral("打印(&P)"), owner, printReport)->setObjectName(QStringLiteral("P1"));
    menu->addSeparator();
    menu->addAction(QStringLiteral("退出(&X)"), owner, &QWidget::close)->setObjectName(QStringLiteral("N2"));
    QTableView *view = grid->view();
    // The view emits customContextMenuRequested only under this policy.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, hence the mapping through the viewport;
    // mapping through the view would shift the menu by the headers. popup returns at once instead
    // of waiting for a choice.
    QObject::connect(view, &QWidget::customContextMenuRequested, menu,
                     [menu, view](const QPoint &at) { menu->popup(view->viewport()->mapToGlobal(at)); });
    return menu;
}

QList<QPushButton *> MakeButtons(QWidget *owner, const QStringList &names, const QStringList &captions)
{
    QList<QPushButton *> buttons;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // value() gives an empty caption when there are fewer captions than names, where at()
        // would fail.
        auto *button = new QPushButton(captions.value(i), owner);
        button->setObjectName(names.at(i));
        buttons << button;
    }
    return buttons;
}

// Button positions must equal page numbers. The enabled states are set even when the page is
// already showing, so a first call also brings the buttons into line.
void ShowStockPage(QStackedWidget *pages, const QList<QPushButton *> &buttons, int page)
{
    if (pages->currentIndex() != page)
        pages->setCurrentIndex(page);
    for (int p = 0; p < buttons.size(); ++p)
        buttons.at(p)->setEnabled(p != page);
}

void BindFocusKeys(const KeyBinder &bind, const QList<QWidget *> &targets)
{
    // Stops after nine targets because the key is counted up from Key_1: index 0 gives Alt+1 and
    // index 8 gives Alt+9. Further targets get no key.
    for (int i = 0; i < targets.size() && i < 9; ++i) {
        QWidget *target = targets.at(i);
        bind(QKeyCombination(Qt::AltModifier, Qt::Key(Qt::Key_1 + i)), [target]() { target->setFocus(); });
    }
}

// `points` changes only the text; the row height does not depend on it. `repeat` travels in the
// CanvasLine beside the row.
CanvasLine StockCanvasLine(QList<CanvasCell> cells, int points, bool frame, bool repeat)
{
    CellRow row;
    row.cells = std::move(cells);
    row.font = QFont(QStringLiteral("宋体"));
    row.font.setPointSize(points);
    row.frame = frame;
    // One row height for the whole job, from the printer's body font (9 points): rows 100 apart
    // overlap by 25 whatever their own font.
    row.rowHeight = CanvasRowHeight(QFont(QStringLiteral("宋体"), 9));
    return CanvasLine{row, repeat};
}

QList<CanvasLine> StockCanvasHead(const QString &title, const QString &first, const RunRange &range)
{
    // The padding counts characters: a title of 10 gets 45 blanks in front, and one longer than 55
    // is not cut.
    return {StockCanvasLine({{QString::asprintf("%55s", qPrintable(title)), 82}}, 14, false),
            StockCanvasLine({{QString(), 0}}, 9, false),
            StockCanvasLine({{first, 30},
                             {QStringLiteral("日期:") + range.startDate + u' ' + range.startTime + QStringLiteral(" 至 ") +
                                  range.endDate + u' ' + range.endTime,
                              35},
                             {QStringLiteral("单位:元"), 12}},
                            11, false)};
}

QList<CanvasLine> StockCanvasFoot()
{
    // The time is fixed when the rows are built, so this should be called just before printing.
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd  hh:mm:ss"));
    return {StockCanvasLine({{QString(), 0}}, 9, false),
            StockCanvasLine({{QStringLiteral("制表人:"), 20}, {QStringLiteral("审核人:"), 27}, {QStringLiteral("打印时间:") + now, 40}},
                            11, false)};
}

std::optional<PageDocument> PrintStockCanvas(const QList<CanvasLine> &lines)
{
    // Asking comes first, so the answer No leaves the printer and the row gap untouched.
    if (!AskYesNo(QStringLiteral("要打印吗?"), QStringLiteral("询问"), QMessageBox::No))
        return std::nullopt;
    // This is a shared setting: it is assigned before the report is printed and stays at 50
    // afterwards.
    PrinterRowGap = 50;
    constexpr int top = 100;
    // The same `top` goes to the printing and to the page document, so that both start from the
    // same position.
    return CanvasPagesDocument(PrintCanvasReport(previewPrinter(), lines, top), top);
}
