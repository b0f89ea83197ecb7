/*
 * Shows prescriptions in an upper grid and the drug lines of the current one in a lower grid, as
 * one PrescriptionList that several screens embed. Its Open methods bind a filter and go through
 * openList. A change of the current row or a finished load calls ReopenLines, which queries the
 * lower grid again only for another prescription number. In Uncharged mode a tick column is added,
 * and the ticks live as "Y" or "N" in the grid's own rows. TFrm_cfmx adds filters and printing,
 * and moves the current row before each print so that texts and lines belong together.
 */
#include "drugs/prescription_list_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "controls/input_edit.h"
#include "controls/user_mask_edit.h"
#include "drugs/drugs_screens.h"
#include "drugs/drugs_sql.h"
#include "drugs/prescription_reprint.h"
#include "kit/guarded_work.h"
#include "kit/stat_services.h"
#include "platform/date_formats.h"
#include "reporting/data_grid.h"
#include "reporting/grid_filter.h"
#include "reporting/page_preview.h"
#include "session/dialog_driver.h"
#include "session/drug_state.h"
#include "session/login_profile.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"

namespace {

// The defaults let an entry name just a field and a title; footer and number format are given
// where a column needs them.
struct ColumnDef {
    const char *field;
    const char *title;
    FooterKind footer = FooterKind::None;
    const char *footerText = "";
    const char *format = "";
};

// Shown columns come first, then the hidden ones, each in the order given. Callers index the
// result by position, so that order is part of the contract.
QList<GridColumn> columnsOf(std::initializer_list<ColumnDef> shown, std::initializer_list<const char *> hidden)
{
    QList<GridColumn> columns;
    for (const ColumnDef &d : shown) {
        GridColumn c;
        c.fieldName = QLatin1String(d.field);
        c.title = QString::fromUtf8(d.title);
        c.footerKind = d.footer;
        c.footerText = QString::fromUtf8(d.footerText);
        c.displayFormat = QLatin1String(d.format);
        columns << c;
    }
    for (const char *field : hidden) {
        GridColumn c;
        c.fieldName = QLatin1String(field);
        c.visible = false;
        columns << c;
    }
    return columns;
}

QList<GridColumn> listColumns(PrescriptionListMode mode)
{
    // The footer cells read together as one phrase: with 12 rows the first says "合计：", the amount
    // column shows the count 12 and the doctor column adds "条".
    QList<GridColumn> columns = columnsOf(
        {{"CFLSH0", "处方号", FooterKind::Text, "合计："},
         {"YPDLBH", "类别"},
         {"FBMC00", "费别"},
         {"CFZJE0", "处方金额", FooterKind::Count, "", "######0.00"},
         {"YSXM00", "医生姓名", FooterKind::Text, "条"},
         {"GHKSMC", "开单科室"},
         {"YSZD00", "诊断"},
         {"JZRQ01", "记帐日期"},
         {"CFXZ00", "处方性质"},
         {"GHH000", "挂号号"},
         {"BRXM00", "病人姓名"},
         {"XB0000", "性别"},
         {"CSRQ00", "出生日期"},
         {"FYRQ00", "发药日期"},
         {"SRRQ00", "输入日期"},
         {"CFZT00", "处方状态"},
         {"CFSRBZ", "输入标志"},
         {"CZYXM0", "录入员"}},
        {"GHKS00", "YSGZH0", "SSKSMC", "BZMC00", "JZRQ00", "BRDZ00", "BZ0000"});
    // Set before the modes part, so the uncharged list keeps the blue, 130 wide number column too.
    columns[0].cellColor = QColor(Qt::blue);
    columns[0].width = 130;
    if (mode != PrescriptionListMode::Uncharged)
        return columns;
    // The uncharged list: the tick first, the number shown as a number, no fee class and no
    // diagnosis; its text form and the category's code kept for the print.
    columns.removeIf([](const GridColumn &c) {
        // Of the 25 columns this drops two shown ones and all seven hidden ones, leaving 16. The
        // hidden fields still wanted are added again below.
        return c.fieldName == u"FBMC00" || c.fieldName == u"YSZD00" || !c.visible;
    });
    // Index 0 is still the number column here. After the prepend below, index 0 is the tick, so
    // these two lines cannot move behind it.
    columns[0].fieldName = QStringLiteral("cflsh1");
    columns[0].displayFormat = QStringLiteral("0");
    // The first of these five is the tick, which goes to the front; the other four are hidden and
    // go to the end, giving 21 columns. CFLSH0 has to be among them, because numberAt looks the
    // prescription up by that field.
    const QList<GridColumn> tick = columnsOf({{"XZ0000", "选择"}}, {"CFLSH0", "LBBH00", "GHKS00", "YSGZH0"});
    columns.prepend(tick.constFirst());
    columns[0].width = 40;
    columns[0].alignment = Qt::AlignCenter;
    columns << tick.mid(1);
    return columns;
}

QList<GridColumn> lineColumns()
{
    // The footer again reads as one phrase: three lines worth 45.60 show "合计：", 3, "条", 45.60 and
    // "元" in their cells. Moving a column breaks up the phrase.
    return columnsOf({{"YPMC00", "药品名称", FooterKind::Text, "合计："},
                      {"YPGG00", "规格", FooterKind::Count},
                      {"YPZSL0", "数量", FooterKind::Text, "条"},
                      {"LSDJ00", "单价"},
                      {"YPJE00", "金额", FooterKind::Sum, "", "#######0.00"},
                      {"XXYF00", "详细用法", FooterKind::Text, "元"},
                      {"ZYTS00", "贴数"},
                      {"BZ0000", "备注"}},
                     {});
}

// The tick column: a check box, "Y" ticked; a click on it or Space on its row turns it.
class TickDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // The stored "Y" or "N" is blanked in the copied option, so the item drawn next brings
        // only its background and selection, and the box goes on top of it.
        cell.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        QStyleOptionButton box;
        // The style supplies the size of the indicator; the rectangle is then moved to the middle
        // of the cell.
        box.rect = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, widget);
        box.rect.moveCenter(option.rect.center());
        // Anything other than "Y", an empty value included, is drawn as not ticked, which agrees
        // with isTicked.
        box.state = QStyle::State_Enabled
            | (index.data().toString().trimmed() == u"Y" ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
    }
};

}  // namespace

// --- the shared list ----------------------------------------------------------------------------

PrescriptionList::PrescriptionList(PrescriptionListMode mode, QWidget *parent) : QWidget(parent), m_mode(mode)
{
    buildWidgets();
    connectSignals();
}

void PrescriptionList::buildWidgets()
{
    DBGCFMX = new DataGrid(QStringLiteral("DBGCFMX"), this);
    DBGCFMX->setColumns(listColumns(m_mode));
    // Uncharged mode freezes the tick together with the number; the other modes freeze the number
    // alone.
    DBGCFMX->setFrozenColumns(m_mode == PrescriptionListMode::Uncharged ? 2 : 1);
    DBGCFMX->setFooterVisible(true);
    if (m_mode == PrescriptionListMode::Uncharged) {
        // A view does not own its delegate, so each view gets one of its own with the view as
        // parent, which frees it. Column 0 is the tick in this mode.
        for (QTableView *view : {DBGCFMX->view(), DBGCFMX->frozenView()})
            if (view)
                view->setItemDelegateForColumn(0, new TickDelegate(view));
    }
    DBGridEh1 = new DataGrid(QStringLiteral("DBGridEh1"), this);
    DBGridEh1->setColumns(lineColumns());
    DBGridEh1->setFooterVisible(true);
    m_filter = new TDbGridEhFilter(this);
    m_filter->setObjectName(QStringLiteral("DBGCFMXFilter"));
    m_filter->SetDbGridEh(DBGCFMX);
    // Until one of the grids gets the focus, the list counts as the last one used, so lastGrid has
    // an answer from the start.
    m_lastGrid = DBGCFMX;

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(DBGCFMX);
    split->addWidget(DBGridEh1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);
}

void PrescriptionList::connectSignals()
{
    // The filter on the views sees focus and key events. The frozen view can be null, and is
    // watched as well because it can hold the focus in place of the main view.
    for (QTableView *view : {DBGCFMX->view(), DBGCFMX->frozenView()}) {
        if (!view)
            continue;
        connect(view, &QTableView::doubleClicked, m_filter, &TDbGridEhFilter::FilterCurrentColumn);
        view->installEventFilter(this);
    }
    // A line's double click is the screen's (the threshold list reprints from it).
    for (QTableView *view : {DBGridEh1->view(), DBGridEh1->frozenView()}) {
        if (!view)
            continue;
        connect(view, &QTableView::doubleClicked, this, &PrescriptionList::lineDoubleClicked);
        view->installEventFilter(this);
    }
    if (m_mode == PrescriptionListMode::Uncharged) {
        // Mouse events of an item view go to its viewport, so tick clicks need a filter there
        // besides the one on the view.
        for (QTableView *view : {DBGCFMX->view(), DBGCFMX->frozenView()})
            if (view)
                view->viewport()->installEventFilter(this);
    }
    // This is tied to the selection model the view has now. Setting another model on the view
    // would create a new selection model, and row changes would no longer reach ReopenLines.
    connect(DBGCFMX->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ReopenLines(); });
    // A load can change what stands on the current row without moving to another row, so a
    // finished load checks the lines as well.
    connect(DBGCFMX, &DataGrid::loadFinished, this, [this] { ReopenLines(); });
}

// Returns true only for a key or click that turned a tick. Focus changes are noted and passed on,
// so the views still react to them.
bool PrescriptionList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == DBGCFMX->view() || watched == DBGCFMX->frozenView())
            m_lastGrid = DBGCFMX;
        else if (watched == DBGridEh1->view() || watched == DBGridEh1->frozenView())
            m_lastGrid = DBGridEh1;
    }
    if (m_mode == PrescriptionListMode::Uncharged) {
        // The tick is the one thing the user changes in the list.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space
            && (watched == DBGCFMX->view() || watched == DBGCFMX->frozenView())) {
            const int row = DBGCFMX->currentRow();
            if (row >= 0) {
                // Returning true keeps the space from the view, which would otherwise apply its
                // own key handling to it.
                setTicked(row, !isTicked(row));
                return true;
            }
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            for (QTableView *view : {DBGCFMX->view(), DBGCFMX->frozenView()}) {
                if (!view || watched != view->viewport())
                    continue;
                // The event's position is relative to the viewport, which is what indexAt expects.
                // A release below the last row gives an invalid index and turns nothing.
                const QModelIndex at = view->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
                if (at.isValid() && at.column() == tickColumn()) {
                    setTicked(at.row(), !isTicked(at.row()));
                    return true;
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool PrescriptionList::openList(const QString &sql, const QVariantMap &params)
{
    // Forgets the number last shown, so that a new list starting with the same prescription still
    // has its lines queried again.
    m_shownPrescription.clear();
    return ReadGuarded(QString(), [&](TfrmDB &) {
        DBGCFMX->openQuery(sql, params);
        DBGCFMX->finishLoading();
        // In Uncharged mode two columns are frozen and the cursor goes to column 1, the number,
        // past the tick. Elsewhere it goes to column 0.
        if (DBGCFMX->rowCount() > 0)
            DBGCFMX->setCurrentCell(0, DBGCFMX->frozenColumns() > 1 ? 1 : 0);
        ReopenLines();
    });
}

bool PrescriptionList::OpenLargest(const PrescriptionListFilter &filter)
{
    return openList(drugs_sql::LargestPrescriptions,
                    {{QStringLiteral("byEntry"), filter.byEntryDate ? QStringLiteral("Y") : QStringLiteral("N")},
                     {QStringLiteral("start"), filter.start},
                     {QStringLiteral("stop"), filter.stop},
                     {QStringLiteral("department"), filter.department},
                     {QStringLiteral("campus"), filter.campus},
                     {QStringLiteral("amount"), filter.amount},
                     {QStringLiteral("xyAmount"), filter.westernAmount},
                     {QStringLiteral("cyAmount"), filter.patentAmount},
                     {QStringLiteral("zyAmount"), filter.herbalAmount}});
}

// The choice carries no dates. The caller has to set the range before this call, as BtnQueryClick
// does, and keep it until the call returns.
bool PrescriptionList::OpenThreshold(const ThresholdChoice &choice)
{
    // An empty threshold lists every amount.
    const QString threshold = choice.threshold.trimmed().isEmpty() ? QStringLiteral("-9999999999") : choice.threshold.trimmed();
    return openList(drugs_sql::ThresholdPrescriptions, {{QStringLiteral("bmbh"), choice.department},
                                                        {QStringLiteral("lbbh"), choice.category},
                                                        {QStringLiteral("ysgzh"), choice.doctor},
                                                        {QStringLiteral("cfzje"), threshold}});
}

// Unlike the threshold list, this query binds its own dates, so it needs no preparation by the
// caller.
bool PrescriptionList::OpenUncharged(const UnchargedChoice &choice)
{
    return openList(drugs_sql::UnchargedPrescriptions, {{QStringLiteral("bmbh"), choice.department},
                                                        {QStringLiteral("lbbh"), choice.category},
                                                        {QStringLiteral("ysgzh"), choice.doctor},
                                                        {QStringLiteral("KSRQ00"), choice.start},
                                                        {QStringLiteral("JSRQ00"), choice.stop}});
}

// The row counts among the rows shown, after any column filter. A row outside them gives an empty
// string, which callers take as no prescription.
QString PrescriptionList::numberAt(int row) const
{
    const int c = DBGCFMX->findColumn(QStringLiteral("CFLSH0"));
    return row >= 0 && row < DBGCFMX->rowCount() ? DBGCFMX->value(row, c).toString().trimmed() : QString();
}

QString PrescriptionList::diagnosisAt(int row) const
{
    // The uncharged list has no diagnosis column, so the column is tested too and the answer there
    // is an empty string.
    const int c = DBGCFMX->findColumn(QStringLiteral("YSZD00"));
    return c >= 0 && row >= 0 && row < DBGCFMX->rowCount() ? DBGCFMX->value(row, c).toString().trimmed() : QString();
}

void PrescriptionList::applyFontTheme()
{
    if (Profile().blackFontTheme != u"Y")
        return;
    for (DataGrid *grid : {DBGCFMX, DBGridEh1}) {
        for (int c = 0; c < grid->columnCount(); ++c) {
            // The column is fetched, changed and set again, which keeps its other settings such as
            // width and footer.
            GridColumn column = grid->column(c);
            column.titleColor = Qt::black;
            grid->setColumn(c, column);
        }
    }
}

QString PrescriptionList::focusedNumber() const { return numberAt(DBGCFMX->currentRow()); }

// Gives a negative index outside Uncharged mode; the tick methods test for that and then do
// nothing.
int PrescriptionList::tickColumn() const { return DBGCFMX->findColumn(QStringLiteral("XZ0000")); }

bool PrescriptionList::isTicked(int row) const
{
    const int c = tickColumn();
    return c >= 0 && row >= 0 && row < DBGCFMX->rowCount() && DBGCFMX->value(row, c).toString().trimmed() == u"Y";
}

void PrescriptionList::setTicked(int row, bool ticked)
{
    // A tick that already has the wanted value returns here, which spares the rebuild of all rows
    // below.
    if (row < 0 || row >= DBGCFMX->rowCount() || tickColumn() < 0 || isTicked(row) == ticked)
        return;
    // The row given counts among the rows shown, while the model holds the hidden ones as well. If
    // a filter hides model rows 0 and 1, shown row 0 maps to model row 2, and that is the one to
    // change.
    const int source = DBGCFMX->filterModel()->mapToSource(DBGCFMX->filterModel()->index(row, 0)).row();
    GridModel *model = DBGCFMX->model();
    QList<GridRow> rows;
    for (int r = 0; r < model->rowCount(); ++r)
        rows << model->row(r);
    rows[source][tickColumn()] = ticked ? QStringLiteral("Y") : QStringLiteral("N");
    // Cursor row and column are noted before the rows are cleared, since the clearing takes the
    // current cell away.
    const int column = DBGCFMX->currentColumn();
    const int current = DBGCFMX->currentRow();
    // Removed and appended again, so the columns keep their widths and order.
    model->clearRows();
    model->appendRows(rows);
    // The cursor goes back by its position among the rows shown, so repeated use of Space stays on
    // the same line.
    DBGCFMX->setCurrentCell(current, column);
}

void PrescriptionList::setAllTicked(bool ticked)
{
    if (tickColumn() < 0 || DBGCFMX->rowCount() == 0)
        return;
    // Gathers every change and rebuilds the rows once. Calling setTicked per row would copy the
    // whole list each time: 500 rows would mean 500 rebuilds.
    WaitCursor wait;
    GridModel *model = DBGCFMX->model();
    QList<GridRow> rows;
    for (int r = 0; r < model->rowCount(); ++r)
        rows << model->row(r);
    // Every row shown; rows a column filter hides keep their tick.
    for (int r = 0; r < DBGCFMX->rowCount(); ++r)
        rows[DBGCFMX->filterModel()->mapToSource(DBGCFMX->filterModel()->index(r, 0)).row()][tickColumn()] =
            ticked ? QStringLiteral("Y") : QStringLiteral("N");
    const int column = DBGCFMX->currentColumn();
    const int current = DBGCFMX->currentRow();
    model->clearRows();
    model->appendRows(rows);
    DBGCFMX->setCurrentCell(current, column);
}

// Gives the numbers from top to bottom, from the rows shown only; a ticked row that a filter hides
// is left out. Ticked rows with category codes 0, 2 and 1 yield the first and the third.
QStringList PrescriptionList::tickedNonHerbalNumbers() const
{
    QStringList numbers;
    const int category = DBGCFMX->findColumn(QStringLiteral("LBBH00"));
    for (int r = 0; r < DBGCFMX->rowCount(); ++r) {
        // isTicked comes first and is false in a mode without a tick column. The category column,
        // present in the same mode only, is therefore not read elsewhere.
        if (isTicked(r) && DBGCFMX->value(r, category).toString().trimmed() != u"2")
            numbers << numberAt(r);
    }
    return numbers;
}

void PrescriptionList::ReopenLines()
{
    const QString number = focusedNumber();
    // Row-change and load signals can both arrive for one move, and the second finds the number
    // unchanged and returns. The hasQuery test lets the first call through, when the remembered
    // number is still empty.
    if (number == m_shownPrescription && DBGridEh1->hasQuery())
        return;
    m_shownPrescription = number;
    ReadGuarded(QString(), [&](TfrmDB &) {
        // No prescription lists no lines ("0" is no prescription number).
        DBGridEh1->openQuery(drugs_sql::PrescriptionLines,
                             {{QStringLiteral("CFLSH0"), number.isEmpty() ? QStringLiteral("0") : number}});
        DBGridEh1->finishLoading();
    });
}

void ShowDrillDown(QWidget *from, QWidget *screen)
{
    // The screen frees itself on closing, so callers hand it over here and keep no ownership.
    screen->setAttribute(Qt::WA_DeleteOnClose);
    QMdiArea *area = nullptr;
    // Climbs from the calling widget through its parents to the nearest MDI sub-window. A null
    // start, or a caller outside an MDI area, leaves area null.
    for (QWidget *w = from; w && !area; w = w->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
            area = sub->mdiArea();
    if (!area) {
        // Without an MDI area the screen opens as a window of its own.
        screen->show();
        return;
    }
    QMdiSubWindow *sub = area->addSubWindow(screen);
    // addSubWindow wraps the screen in a frame that is a separate widget, so the frame needs the
    // attribute as well.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    screen->show();
    area->setActiveSubWindow(sub);
}

// --- the largest-prescription screen -----------------------------------------------------------

TFrm_zdcfmx::TFrm_zdcfmx(QWidget *parent) : QWidget(parent)
{
    setObjectName(LargestPrescriptionsScreen().formName);
    setWindowTitle(QStringLiteral("门诊处方详细信息"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont heading = Label1->font();
    heading.setBold(true);
    // The heading is sized relative to the inherited font, three points larger, so it follows the
    // application's font setting.
    heading.setPointSize(heading.pointSize() + 3);
    Label1->setFont(heading);
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    m_list = new PrescriptionList(PrescriptionListMode::Largest, this);

    auto *bar = new QHBoxLayout;
    bar->addWidget(Label1, 1);
    bar->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_list, 1);
    resize(1000, 600);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
}

void TFrm_zdcfmx::OpenPrescriptions(const PrescriptionListFilter &filter)
{
    Label1->setText(filter.caption);
    m_list->OpenLargest(filter);
}

// Only keys that the focused child left unhandled arrive here. Enter then moves on to the next
// field, as Tab does.
void TFrm_zdcfmx::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// --- the prescription drill-down of the drug hub ----------------------------------------------

namespace {

// The order of the fields is a rule: the first is the name field and the second the code field,
// and pickedCode later takes position 1. The two short-code fields are found by name and may stand
// anywhere after them.
TInputEditBDE *pickEdit(QWidget *parent, const QString &name, const QString &table, const QString &filter,
                        const QList<std::pair<const char *, const char *>> &fields)
{
    auto *edit = new TInputEditBDE(parent);
    edit->setObjectName(name);
    TQueryOption &option = edit->queryOption();
    option.TableName = table;
    option.FilterStr = filter;
    for (const auto &[field, caption] : fields)
        option.addField(QLatin1String(field), QString::fromUtf8(caption), 90, *caption != 0);
    option.InputFieldMC = QLatin1String(fields.value(0).first);
    option.InputFieldBM = QLatin1String(fields.value(1).first);
    for (const auto &f : fields) {
        // qstrcmp compares the characters, as == would compare only the two pointers. An edit
        // without WBSM00, such as Input1, leaves that input field unset.
        if (qstrcmp(f.first, "PYSM00") == 0)
            option.InputFieldPYM = QLatin1String(f.first);
        else if (qstrcmp(f.first, "WBSM00") == 0)
            option.InputFieldWBM = QLatin1String(f.first);
    }
    edit->setInputFieldIndex(TInputEditBDE::svPYM);
    return edit;
}

// Empty when no row is picked. BtnQueryClick relies on this to tell a typed name from a picked
// one.
QString pickedCode(const TInputEditBDE *edit)
{
    return edit->selectedValues().isEmpty() ? QString() : edit->selectedValues().value(1).trimmed();
}

}  // namespace

PrescriptionListScreen::PrescriptionListScreen(const QString &formName, PrescriptionListMode mode, QWidget *parent)
    : TfrmRootModel(parent)
{
    setObjectName(formName);
    setWindowTitle(QStringLiteral("门诊处方详细信息"));
    m_list = new PrescriptionList(mode, this);
    bindFormKey(Qt::Key_Escape, [this] { close(); });
    // Qt reports the main Enter key and the one on the keypad as different keys, so both are
    // bound.
    bindFormKey(Qt::Key_Return, [this] { focusNextChild(); });
    bindFormKey(Qt::Key_Enter, [this] { focusNextChild(); });
}

// The theme is applied at the first showing, when the columns it recolours are already set by the
// list's constructor.
void PrescriptionListScreen::FirstShow() { m_list->applyFontTheme(); }

QDateEdit *NewRangePicker(QWidget *parent, const QString &name, const QString &format)
{
    // Starts at the current date of this computer; a form that wants another date sets it
    // afterwards.
    auto *picker = new QDateEdit(QDate::currentDate(), parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(format);
    return picker;
}

TFrm_cfmx::TFrm_cfmx(QWidget *parent) : PrescriptionListScreen(QStringLiteral("Frm_cfmx"), PrescriptionListMode::Threshold, parent)
{
    buildWidgets();
    connectSignals();
}

void TFrm_cfmx::buildWidgets()
{
    Input = pickEdit(this, QStringLiteral("Input"), QStringLiteral("BM_BMBM00"),
                     QStringLiteral("BMXZ00='1' AND FLAG00='1' AND CZBZ00<>'2'"),
                     {{"BMMC00", "部门名称"}, {"BMBH00", "部门编号"}, {"PYSM00", "拼音首码"}, {"WBSM00", "五笔首码"}});
    Input1 = pickEdit(this, QStringLiteral("Input1"), QStringLiteral("BM_YPLB00"), QString(),
                      {{"LBMC00", "类别名称"}, {"LBBH00", "类别编号"}, {"PYSM00", "拼音首码"}});
    // The code YGBH00 stands second, as pickEdit requires, and has no caption because the user
    // searches by the other fields.
    InputEditBDEYS = pickEdit(this, QStringLiteral("InputEditBDEYS"), QStringLiteral("VW_BM_BMBM00_YGBM00"),
                              QStringLiteral("YGXZ00 like '%1%'"),
                              {{"ZWXM00", "姓名"}, {"YGBH00", ""}, {"XKH000", "胸卡号"}, {"BMMC00", "部门"},
                               {"PYSM00", "拼音首码"}, {"WBSM00", "五笔首码"}, {"BMBH00", ""}});
    StartD = NewRangePicker(this, QStringLiteral("StartD"), QStringLiteral("yyyy-MM-dd"));
    StopD = NewRangePicker(this, QStringLiteral("StopD"), QStringLiteral("yyyy-MM-dd"));
    UMEditJE = new TUserMaskEdit(this);
    UMEditJE->setObjectName(QStringLiteral("UMEditJE"));
    UMEditJE->setUserMaskType(TUserMaskEdit::uvFloat);
    // A starting value only: the user may empty the edit, and the list then has no lower limit.
    UMEditJE->setText(QStringLiteral("500.00"));
    UMEditJE->setMaximumWidth(90);
    const auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    btnQuery = button("btnQuery", "查询");
    btnExit = button("btnExit", "退出");
    btnPrint = button("btnPrint", "打印");
    btnDetail = button("btnDetail", "明细");
    btnFr3 = button("btnFr3", "fr3明细");

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("开单科室"), this));
    bar->addWidget(Input);
    bar->addWidget(new QLabel(QStringLiteral("记账日期"), this));
    bar->addWidget(StartD);
    bar->addWidget(new QLabel(QStringLiteral("-"), this));
    bar->addWidget(StopD);
    bar->addWidget(new QLabel(QStringLiteral("类别"), this));
    bar->addWidget(Input1);
    bar->addWidget(new QLabel(QStringLiteral("金额≥"), this));
    bar->addWidget(UMEditJE);
    bar->addWidget(new QLabel(QStringLiteral("医生"), this));
    bar->addWidget(InputEditBDEYS);
    for (QPushButton *b : {btnQuery, btnPrint, btnDetail, btnFr3, btnExit})
        bar->addWidget(b);
    bar->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_list, 1);
    resize(1000, 600);
}

void TFrm_cfmx::connectSignals()
{
    connect(btnQuery, &QPushButton::clicked, this, &TFrm_cfmx::BtnQueryClick);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(btnPrint, &QPushButton::clicked, this, &TFrm_cfmx::BtnPrintClick);
    connect(btnDetail, &QPushButton::clicked, this, &TFrm_cfmx::BtnDetailClick);
    connect(btnFr3, &QPushButton::clicked, this, &TFrm_cfmx::BtnFr3Click);
    connect(m_list, &PrescriptionList::lineDoubleClicked, this, &TFrm_cfmx::LinesDoubleClick);
}

void TFrm_cfmx::FirstShow()
{
    // The form-use log is the site's audit trail, not the user's business: its errors do not
    // stop the form.
    ReadGuarded(QString(), [this](TfrmDB &db) { MenuLogNo = db.GetSequenceNextVal(MenuLogSequence); });
    // Without a number from the sequence no log row is written, neither here nor in closeEvent.
    if (MenuLogNo > 0) {
        // "0" is written on opening and "1" on closing, both under the same number, which ties the
        // two entries together.
        WriteMenuUseLog(QStringLiteral("0"), this, MenuLogNo);
        AuditMenuUseLog(MenuLogNo, CfmxReviewerId);
    }
    PrescriptionListScreen::FirstShow();
    // The switch is read once and kept, so a change to it reaches this form only when it is opened
    // again. The longer title tells the user that a double click on a line reprints.
    m_reprint = ReprintSwitchOn();
    if (m_reprint)
        setWindowTitle(windowTitle() + QStringLiteral("----处方补打:双击下半部的明细窗口！"));
}

void TFrm_cfmx::closeEvent(QCloseEvent *event)
{
    // Closes the entry begun in FirstShow. A form that got no log number has none to close.
    if (MenuLogNo > 0)
        WriteMenuUseLog(QStringLiteral("1"), this, MenuLogNo);
    event->accept();
}

// The order of the steps matters: check the picked rows, set the date range, read the list, delete
// the scratch row. A failed check or a failed range setting returns false before the list is
// touched by a query.
bool TFrm_cfmx::BtnQueryClick()
{
    // A name typed without picking its row has no code to query by.
    for (const auto &[edit, label] : {std::pair{Input, "开单科室"}, std::pair{Input1, "类别"}, std::pair{InputEditBDEYS, "医生"}}) {
        if (!edit->text().trimmed().isEmpty() && pickedCode(edit).isEmpty()) {
            ShowWarning(QString::fromUtf8(label) + QStringLiteral("“") + edit->text().trimmed()
                        + QStringLiteral("”不在列表中，请从列表中选择！"));
            edit->setFocus();
            return false;
        }
    }
    // Old column filters are dropped first, or they could hide rows of the new result.
    m_list->filter()->ClearFilters();
    // Kept as members because the printed conditions name the range of the last run, not what the
    // pickers show later.
    m_startText = StartD->date().toString(kYmd);
    m_stopText = StopD->date().toString(kYmd);
    const auto code = [](const TInputEditBDE *edit) {
        // The text is tested before the picked row, so an emptied edit binds "0" whatever was
        // picked in it earlier.
        return edit->text().trimmed().isEmpty() ? QStringLiteral("0") : pickedCode(edit);
    };
    ThresholdChoice choice;
    choice.department = code(Input);
    choice.category = code(Input1);
    choice.doctor = code(InputEditBDEYS);
    choice.threshold = UMEditJE->text();
    const QString key = ReportKey::PrescriptionAnalysis;
    // The view reads the range through the package flag, set here again so that another
    // screen's run since the hub's analysis cannot point it elsewhere.
    if (!RunGuarded(QString(), [&](TfrmDB &) {
            SetStatDateRange(key, m_startText, m_stopText, QString());
            SetZhcxPackageValue(QStringLiteral("FLAG"), key);
        }))
        return false;
    // The list has to be read between setting the range and deleting the scratch row. openList
    // finishes loading before it returns, so no row is still to be fetched when the deletion runs.
    const bool listed = m_list->OpenThreshold(choice);
    // The clean-up runs whether or not the list could be read, and its own outcome does not change
    // the result returned.
    RunGuarded(QString(), [&](TfrmDB &db) {
        db.execute(drugs_sql::DeleteScratchRow, {{QStringLiteral("flag"), StatFlag(key)}});
    });
    return listed;
}

QString TFrm_cfmx::thresholdText() const { return UMEditJE->text().trimmed(); }

// Dates are printed always, the other filters only when their edit holds text, so an unused filter
// leaves no empty label.
QString TFrm_cfmx::conditionsLine() const
{
    QString line = QStringLiteral("记账日期:") + m_startText + QStringLiteral(" 至 ") + m_stopText;
    if (!Input->text().trimmed().isEmpty())
        line += QStringLiteral("开单科室：") + Input->text().trimmed();
    if (!InputEditBDEYS->text().trimmed().isEmpty())
        line += QStringLiteral("开单医生：") + InputEditBDEYS->text().trimmed();
    if (!Input1->text().trimmed().isEmpty())
        line += QStringLiteral("药品类别：") + Input1->text().trimmed();
    return line;
}

QString TFrm_cfmx::footerLeft() const
{
    return QStringLiteral("统计部门：") + CurDeptName + QStringLiteral(" 制表人：") + CurUserName;
}

// With lines set, the texts describe the prescription on the current list row, so a caller
// printing several has to move that row first. Otherwise they describe the list as a whole.
GridReportTexts TFrm_cfmx::printTexts(bool lines) const
{
    GridReportTexts texts;
    texts.title = HospitalName + (lines ? QStringLiteral("门诊处方使用明细表") : QStringLiteral("门诊处方使用统计表"));
    QString line = conditionsLine();
    const int row = m_list->listGrid()->currentRow();
    // A prescription without a diagnosis prints no label for it.
    if (lines && !m_list->diagnosisAt(row).isEmpty())
        line += QStringLiteral("诊断：") + m_list->diagnosisAt(row);
    line += QStringLiteral(" 金额大于等于:") + thresholdText() + QStringLiteral("元 ");
    line += lines ? QStringLiteral("[处方号为") + m_list->numberAt(row) + QStringLiteral("]的明细数据")
                  : QStringLiteral(" 的统计数据");
    texts.subtitle = line;
    texts.footer = footerLeft() + QStringLiteral("    打印时间：")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd  hh:mm:ss"));
    return texts;
}

void TFrm_cfmx::BtnPrintClick()
{
    // Clicking the button can take the focus from the grids, so the grid remembered at the last
    // focus change decides what is printed: the list or the lines of one prescription.
    DataGrid *grid = m_list->lastGrid();
    if (!grid->hasQuery() || grid->rowCount() == 0)
        return;
    // Fitted to the page width, 1 mm left and right, 2 mm top and bottom.
    PreviewGridOwnPrint(grid, printTexts(grid == m_list->linesGrid()), this, QMargins(10, 20, 10, 20));
}

// Sends one report per prescription shown, so three rows give three reports and rows hidden by a
// column filter give none. The cursor ends on the last row.
void TFrm_cfmx::BtnDetailClick()
{
    DataGrid *list = m_list->listGrid();
    for (int r = 0; r < list->rowCount(); ++r) {
        // Moves the current row first, because both ReopenLines and printTexts take the
        // prescription from it.
        list->setCurrentCell(r, 0);
        // The row change may have loaded the lines already, in which case this returns at once.
        // Calling it makes sure that the lines match the row before they print.
        m_list->ReopenLines();
        GridReportTexts texts = printTexts(true);
        texts.footer = footerLeft() + QStringLiteral("打印时间：")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd  hh:mm:ss"));
        m_list->linesGrid()->finishLoading();
        PrintGridReport(m_list->linesGrid()->printSource(), texts, this);
    }
}

void TFrm_cfmx::BtnFr3Click()
{
    DataGrid *list = m_list->listGrid();
    // The rendered documents stay in the member after printing and are dropped only when the next
    // run starts.
    m_fr3Documents.clear();
    for (int r = 0; r < list->rowCount(); ++r) {
        // A fresh report per row keeps texts and data of the previous prescription out of the next
        // one. If the layout cannot be loaded the run ends here, before the cursor moves.
        BandReport report;
        if (!LoadProgramFolderLayout(report, PrescriptionLinesReportFile))
            return;
        list->setCurrentCell(r, 0);
        m_list->ReopenLines();
        DataGrid *lines = m_list->linesGrid();
        lines->finishLoading();
        // The data set is built from the grid, so this has to come after ReopenLines and
        // finishLoading; earlier it would hold the lines of another row.
        report.setDataSet(QStringLiteral("frxDBDataset1"), BandDataSet::fromGrid(*lines));
        report.setObjectText(QStringLiteral("MemoYY"), HospitalName);
        report.setObjectText(QStringLiteral("MemoTitle"), conditionsLine());
        report.setObjectText(QStringLiteral("MemoTitle2"), QStringLiteral("诊断：") + m_list->diagnosisAt(r));
        report.setObjectText(QStringLiteral("MemoTitle3"), QStringLiteral("金额大于等于：") + thresholdText()
                                                               + QStringLiteral("元 (处方号为") + m_list->numberAt(r)
                                                               + QStringLiteral(")的明细数据"));
        report.setObjectText(QStringLiteral("MemoPageFooter"),
                             footerLeft() + QStringLiteral("    打印时间：")
                                 + QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd  hh:mm:ss")));
        m_fr3Documents << report.render();
        // The first failed print ends the whole run with one message, instead of repeating it for
        // each remaining row. Documents printed before it are not taken back.
        if (!m_fr3Documents.last().print(previewPrinter())) {
            ShowError(QStringLiteral("打印机出错！"));
            return;
        }
    }
}

void TFrm_cfmx::LinesDoubleClick()
{
    // The signal is connected whatever the switch says, so the test sits here and a double click
    // does nothing while reprinting is off.
    if (!m_reprint)
        return;
    // The lower grid shows the lines of the current list row, so the number comes from the list
    // and not from the clicked line. An empty number means there is no prescription to reprint.
    const QString number = m_list->focusedNumber();
    if (!number.isEmpty())
        ReprintPrescription(number, QStringLiteral("0"), QStringLiteral("1"), CfmxReviewerId);
}
