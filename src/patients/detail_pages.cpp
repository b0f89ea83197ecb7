/*
 * Builds a panel of detail pages for the patient row the caller points at, driven by a spec of
 * buttons, grids, statements and columns; the specs of the outpatient and inpatient panels stand
 * at the end. Page 0 holds the basic fields and page n is m_pages[n - 1], a numbering shared by
 * buttons, stacked widget and public calls. ShowPage switches pages, empties others and loads the
 * new one. loadPage asks the page's params function for bound values and opens a query only when
 * it gets them. Pages marked OnRefresh wait for their refresh button and are emptied when the row
 * changes.
 */
#include "patients/detail_pages.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "kit/guarded_work.h"
#include "patients/patient_widgets.h"
#include "patients/patients_sql.h"
#include "platform/date_formats.h"
#include "reporting/grid_filter.h"
#include "session/message_service.h"

namespace {

// Gives the dates of a range as the text the statements bind. An invalid date gives an empty text,
// which is why only pages with pickers put dates among their parameters.
QString ymd(const QDate &date) { return date.toString(kYmd); }

// What a page with a failure text of its own says when its query fails.
const QString kFeeStatisticsFailed = QStringLiteral("打开数据异常！");

}  // namespace

// --- refund rows ------------------------------------------------------------------------------

RefundRowDelegate::RefundRowDelegate(DataGrid *grid, const QString &kindField, QObject *parent)
    : QStyledItemDelegate(parent), m_grid(grid), m_kindField(kindField)
{
}

// Reads the kind from another column of the same row, so every cell of a refund row gets the
// colour. An invalid colour means "leave the palette alone" and is also the answer when the grid
// has no kind column.
QColor RefundRowDelegate::textColor(const QModelIndex &index) const
{
    const int kind = m_grid->findColumn(m_kindField);
    if (kind < 0 || !index.isValid())
        return {};
    const QModelIndex kindIndex = index.sibling(index.row(), kind);
    return kindIndex.data().toString().trimmed() == RefundKindText ? QColor(Qt::red) : QColor();
}

void RefundRowDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base call comes first because it fills the option from the index; a colour set before it
    // could be overwritten.
    QStyledItemDelegate::initStyleOption(option, index);
    const QColor color = textColor(index);
    if (color.isValid()) {
        option->palette.setColor(QPalette::Text, color);
        // Selected rows are painted with the highlight colour role, so without this a refund would
        // lose its red as soon as it is selected.
        option->palette.setColor(QPalette::HighlightedText, color);
    }
}

// Collects the ids that the pages' params functions choose from. The result keeps hasRow false
// when the grid has no query or no rows, and the pages then stay empty.
DetailRowKeys GridRowKeys(DataGrid *grid)
{
    DetailRowKeys keys;
    if (!grid->hasQuery() || grid->rowCount() == 0)
        return keys;
    // A grid may have rows but no current one. The first row then stands in for it, so a freshly
    // opened list still has details to show.
    const int row = std::max(0, grid->currentRow());
    const auto value = [&](const char *field) {
        const int column = grid->findColumn(QLatin1String(field));
        // A field the grid lacks gives an empty variant, which becomes 0 or an empty text in the
        // keys. Grids with different columns can therefore share this function, and the params
        // functions decide whether such a key is usable.
        return column < 0 ? QVariant() : grid->value(row, column);
    };
    keys.hasRow = true;
    keys.admissionId = value("ZYID00").toLongLong();
    keys.registrationId = value("GHID00").toLongLong();
    keys.registrationNumber = value("GHH000").toString();
    keys.patientId = value("BRID00").toLongLong();
    return keys;
}

// Lets the column lists below be written one line per column. The footer text matters with
// FooterKind::Text, as for the "合计" label of the prescription grids.
GridColumn PatientColumn(const QString &field, const QString &title, int width, bool visible, FooterKind footer,
                         const QString &footerText)
{
    GridColumn column;
    column.fieldName = field;
    column.title = title;
    column.width = width;
    column.visible = visible;
    column.footerKind = footer;
    column.footerText = footerText;
    return column;
}

// --- the panel ----------------------------------------------------------------------------------

DetailPanel::DetailPanel(const DetailPanelSpec &spec, QWidget *parent) : QWidget(parent), m_spec(spec)
{
    setObjectName(spec.panelName);
    // All pages are in the list before any widget is built. buildPage takes a reference into it
    // and works out the page number from the address, so an append in between could move the
    // entries.
    for (const DetailPageSpec &page : spec.pages)
        m_pages.append(Page{page});
    buildWidgets();
    // The panel starts hidden and without data; setSwitchedOn shows it and loads the first page.
    setVisible(false);
}

void DetailPanel::buildWidgets()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QHBoxLayout;
    m_notebook = new QStackedWidget(this);
    m_notebook->setObjectName(m_spec.notebookName);

    auto addButton = [&](const QString &name, const QString &caption) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        // The number is the count of buttons made so far: 0 for the basics, then 1 and up for the
        // pages. Each button must therefore be added together with its widget in the notebook, in
        // the same order, or a click would open another page.
        const int page = int(m_buttons.size());
        connect(button, &QPushButton::clicked, this, [this, page] { ShowPage(page); });
        m_buttons << button;
        buttons->addWidget(button);
    };
    addButton(m_spec.basicsButton, QStringLiteral("基本信息"));
    m_notebook->addWidget(buildBasics());
    for (Page &page : m_pages) {
        addButton(page.spec.button, page.spec.caption);
        m_notebook->addWidget(buildPage(page));
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(m_notebook, 1);
}

// Builds the read-only fields of page 0 and records each with its caption in m_fields. The order
// there follows the spec, which LoadPatientBasics relies on when it writes values by position.
QWidget *DetailPanel::buildBasics()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    // A third of the fields, rounded up. The layout below puts one more than this in each column,
    // which leaves room for the two extra fields: 18 basics give 6, so 7 rows, and 20 fields fill
    // the columns with 7, 7 and 6.
    const int perColumn = (int(m_spec.basics.size()) + 2) / 3;
    QList<BasicField> fields = m_spec.basics;
    // The extra fields go after those of the spec, so the onset date always sits at index
    // basics.size(). They have no column name because the basics statement does not supply them.
    if (m_spec.onsetDate)
        fields << BasicField{QStringLiteral("发病日期"), QString()} << BasicField{QStringLiteral("备注"), QString()};
    for (int k = 0; k < fields.size(); ++k) {
        auto *edit = new QLineEdit(page);
        edit->setReadOnly(true);
        edit->setObjectName(QStringLiteral("basic_%1").arg(k));
        // Fields run down a column before the next one starts. With 7 rows, field 9 lands in row 2
        // of the second column; each column takes two grid columns, one for the label and one for
        // the edit.
        const int row = k % std::max(1, perColumn + 1);
        const int column = k / std::max(1, perColumn + 1);
        grid->addWidget(new QLabel(fields.at(k).caption, page), row, column * 2);
        grid->addWidget(edit, row, column * 2 + 1);
        m_fields.append({fields.at(k).caption, edit});
    }
    // The row below the last field takes the spare height, so the fields stay together at the top.
    grid->setRowStretch(perColumn + 1, 1);
    return page;
}

// Creates the widgets of one page and stores their pointers in it. Pickers exist only for a page
// with a range and the second grid only for a page with a second statement, so the other methods
// test those pointers before using them.
QWidget *DetailPanel::buildPage(Page &page)
{
    auto *widget = new QWidget(this);
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    if (page.spec.range) {
        auto *bar = new QHBoxLayout;
        page.from = PatientDatePicker(widget, page.spec.fromName);
        page.to = PatientDatePicker(widget, page.spec.toName);
        auto *refresh = new QPushButton(QStringLiteral("刷新(&R)"), widget);
        refresh->setObjectName(page.spec.refreshName);
        // The position in m_pages plus 1, as page 0 is the basics. The number is captured instead
        // of the reference, so the click looks the page up afresh through refreshPage.
        const int number = int(&page - m_pages.data()) + 1;
        connect(refresh, &QPushButton::clicked, this, [this, number] { refreshPage(number); });
        bar->addWidget(new QLabel(QStringLiteral("日期"), widget));
        bar->addWidget(page.from);
        bar->addWidget(new QLabel(QStringLiteral("--"), widget));
        bar->addWidget(page.to);
        bar->addWidget(refresh);
        bar->addStretch(1);
        layout->addLayout(bar);
    }
    // Makes a grid with its filter and hands the filter back through the reference parameter. Both
    // grids of a page are made here, so they get the same footer rule and the same double-click
    // behaviour.
    auto makeGrid = [&](const QString &name, const QList<GridColumn> &columns, TDbGridEhFilter *&filter) {
        auto *grid = new DataGrid(name, widget);
        grid->setColumns(columns);
        // One column with a footer kind is enough to show the footer row; grids whose columns have
        // none do without it.
        const bool footer = std::any_of(columns.cbegin(), columns.cend(),
                                        [](const GridColumn &c) { return c.footerKind != FooterKind::None; });
        grid->setFooterVisible(footer);
        filter = new TDbGridEhFilter(grid);
        filter->SetDbGridEh(grid);
        // The filter pointer is copied into the handler, because the parameter itself is a
        // reference whose lifetime ends with this call.
        connect(grid->view(), &QTableView::doubleClicked, filter, [f = filter] { f->FilterCurrentColumn(); });
        layout->addWidget(grid, 1);
        return grid;
    };
    page.grid = makeGrid(page.spec.gridName, page.spec.columns, page.filter);
    // A view does not take ownership of its delegate, so the grid is given as the parent and
    // deletes it.
    if (!page.spec.refundKindField.isEmpty())
        page.grid->view()->setItemDelegate(new RefundRowDelegate(page.grid, page.spec.refundKindField, page.grid));
    if (page.spec.secondStatement)
        page.second = makeGrid(page.spec.secondGridName, page.spec.secondColumns, page.secondFilter);
    return widget;
}

// Without a row source the keys are empty, hasRow included, and the panel behaves as if no row
// were selected.
DetailRowKeys DetailPanel::keys() const { return m_rowSource ? m_rowSource() : DetailRowKeys{}; }

// Switching on starts at the basics, whatever page was open before. Switching off only hides the
// panel; what is left in its grids is emptied by the next ShowPage or rowChanged.
void DetailPanel::setSwitchedOn(bool on)
{
    m_on = on;
    setVisible(on);
    if (on)
        ShowPage(0);
}

int DetailPanel::currentPage() const { return m_notebook->currentIndex(); }

// The button of the open page is the disabled one, so it doubles as the mark of where the user is
// and cannot load the same page again.
void DetailPanel::SetDetailButtons(int page)
{
    for (int k = 0; k < m_buttons.size(); ++k)
        m_buttons.at(k)->setEnabled(k != page);
}

// Empties the pages that are loaded anew each time they are shown, so no more than the open one of
// them holds a result. For page 0 no index matches and all of them are emptied.
void DetailPanel::closeOthers(int page)
{
    for (int k = 0; k < m_pages.size(); ++k) {
        // Pages loaded by their refresh button keep their rows while the user looks at other
        // pages. Clearing them here would lose a result that coming back does not fetch again;
        // rowChanged clears them instead.
        if (k + 1 == page || m_pages.at(k).spec.load == DetailPageSpec::Load::OnRefresh)
            continue;
        m_pages[k].grid->clear();
        if (m_pages.at(k).second)
            m_pages[k].second->clear();
    }
}

// The one way to change pages, used by the buttons, by setSwitchedOn and by rowChanged. A number
// out of range changes nothing.
void DetailPanel::ShowPage(int page)
{
    if (page < 0 || page >= pageCount())
        return;
    m_notebook->setCurrentIndex(page);
    SetDetailButtons(page);
    closeOthers(page);
    if (page == 0) {
        LoadPatientBasics();
        return;
    }
    Page &p = m_pages[page - 1];
    // For an OnRefresh page the switch alone is enough: it shows what its last refresh brought, or
    // an empty grid.
    if (p.spec.load == DetailPageSpec::Load::OnShow)
        loadPage(p);
}

// Fills the grids of a page for the current row, both when the page is shown and on a refresh. The
// second grid is opened only after the first one has succeeded.
void DetailPanel::loadPage(Page &page)
{
    // Clearing comes before the parameters are asked for, so a row without a usable key leaves an
    // empty page and not the rows of the patient before.
    page.grid->clear();
    if (page.second)
        page.second->clear();
    // The page's own function turns keys and dates into bound values, and an empty result means
    // there is nothing to ask for. Pages without pickers pass invalid dates, which their functions
    // ignore.
    const std::optional<SqlParams> params =
        page.spec.params(keys(), page.from ? page.from->date() : QDate(), page.to ? page.to->date() : QDate());
    if (!params)
        return;
    // Set after openQuery returns, so it stays false when the query throws. Both branches below
    // share it, and the code after them needs no knowledge of which one ran.
    bool opened = false;
    const auto open = [&](TfrmDB &) {
        page.grid->openQuery(*page.spec.statement, *params);
        opened = true;
    };
    // The statement is recognised by its address, so the spec has to point at this very object; a
    // copy with the same text would take the ordinary path.
    if (page.spec.statement == &patients_sql::FeeStatistics) {
        // This page reports its failure in a plain message.
        try {
            // Called without ReadGuarded, so that a DbError reaches the handler here and the page
            // can show its own message.
            open(RequireDataModule());
        } catch (const DbError &) {
            page.grid->clear();
            ShowError(kFeeStatisticsFailed);
        }
    } else if (!ReadGuarded(QString(), open)) {
        page.grid->clear();
    }
    if (!opened)
        return;
    // Filters set on the previous result are dropped once the new one is open. Otherwise a
    // condition chosen for another patient could go on hiding rows.
    page.filter->ClearFilters();
    if (page.second) {
        page.secondFilter->ClearFilters();
        // The second statement gets the same parameters as the first, so both must use the same
        // names. When it fails only its own grid is emptied, and the first keeps its rows.
        if (!ReadGuarded(QString(), [&](TfrmDB &) { page.second->openQuery(*page.spec.secondStatement, *params); }))
            page.second->clear();
    }
}

// Reloads a page without switching to it or touching the others. Page 0 is turned away because it
// has no grid; its fields are loaded by LoadPatientBasics.
void DetailPanel::refreshPage(int page)
{
    if (page < 1 || page >= pageCount())
        return;
    loadPage(m_pages[page - 1]);
}

// Fills page 0 for the current row. The fields are cleared first, so a missing row, an empty
// result or a failed query leaves blanks and not another patient's data.
void DetailPanel::LoadPatientBasics()
{
    for (auto &field : m_fields)
        field.second->clear();
    const DetailRowKeys row = keys();
    if (!row.hasRow)
        return;
    // The id has to fit the parameter named in the spec: the admission id goes with ZYID00 for
    // inpatients, the patient id with BRID00 for outpatients.
    const qint64 id = m_spec.byAdmission ? row.admissionId : row.patientId;
    ReadGuarded(QString(), [&](TfrmDB &db) {
        QSqlQuery q = db.open(*m_spec.basicsStatement, {{m_spec.basicsParam, id}});
        if (q.next()) {
            const QSqlRecord record = q.record();
            // The loop runs over the spec's fields and not over m_fields, which may be longer by
            // the two extra ones. A column missing from the result leaves its field blank.
            for (int k = 0; k < m_spec.basics.size(); ++k) {
                const int column = record.indexOf(m_spec.basics.at(k).column);
                if (column >= 0)
                    m_fields.at(k).second->setText(q.value(column).toString().trimmed());
            }
        }
        // The onset date belongs to a registration and not to the patient, so it takes a second
        // read with the registration id. It runs even when the basics statement gave no row.
        if (m_spec.onsetDate) {
            const QVariant onset = db.queryValue(patients_sql::OnsetDate, {{QStringLiteral("GHID00"), row.registrationId}});
            m_fields.at(m_spec.basics.size()).second->setText(onset.toString().trimmed());
        }
    });
}

// To be called when the selected row changes. A visible panel reloads its open page for the new
// row; a hidden one runs no query, and its first page is loaded when it is switched on.
void DetailPanel::rowChanged()
{
    for (Page &page : m_pages) {
        // These pages are emptied even while the panel is hidden, because neither ShowPage nor
        // closeOthers does it. Their rows would otherwise still stand there under the next
        // patient.
        if (page.spec.load == DetailPageSpec::Load::OnRefresh) {
            page.grid->clear();
            if (page.second)
                page.second->clear();
        }
    }
    if (m_on)
        ShowPage(currentPage());
}

// Sets the pickers without loading anything; a refresh or the next showing of the page picks the
// dates up. Testing `from` is enough, since buildPage creates both pickers together.
void DetailPanel::setRange(int page, const QDate &from, const QDate &to)
{
    if (page < 1 || page >= pageCount() || !m_pages.at(page - 1).from)
        return;
    m_pages[page - 1].from->setDate(from);
    m_pages[page - 1].to->setDate(to);
}

// An invalid date is the answer for page 0, for a number out of range and for a page without
// pickers.
QDate DetailPanel::rangeFrom(int page) const
{
    return page >= 1 && page < pageCount() && m_pages.at(page - 1).from ? m_pages.at(page - 1).from->date() : QDate();
}

QDate DetailPanel::rangeTo(int page) const
{
    return page >= 1 && page < pageCount() && m_pages.at(page - 1).to ? m_pages.at(page - 1).to->date() : QDate();
}

// Null for page 0 and for numbers out of range, so callers that take a number from elsewhere have
// to test the result.
DataGrid *DetailPanel::grid(int page) const
{
    return page >= 1 && page < pageCount() ? m_pages.at(page - 1).grid : nullptr;
}

// Null as well for a page whose spec has no second statement.
DataGrid *DetailPanel::secondGrid(int page) const
{
    return page >= 1 && page < pageCount() ? m_pages.at(page - 1).second : nullptr;
}

// Looks the field up by the caption as shown. The two specs differ in places, with "单位" for
// outpatients and "单位名称" for inpatients, and a caption the panel lacks gives an empty text.
QString DetailPanel::basicText(const QString &caption) const
{
    for (const auto &field : m_fields)
        if (field.first == caption)
            return field.second->text();
    return {};
}

// value() gives a null pointer for a number out of range, where at() would assert. Number 0 is the
// button of the basics.
QPushButton *DetailPanel::pageButton(int page) const { return m_buttons.value(page); }

// --- the two panels -------------------------------------------------------------------------------

namespace {

using Load = DetailPageSpec::Load;

// Shared by the payment pages of both panels, so both payment statements have to deliver these
// fields. CZLX00 is also the field both specs name for colouring refunds.
QList<GridColumn> paymentColumns()
{
    return {PatientColumn(QStringLiteral("DJH000"), QStringLiteral("单据号"), 100),
            PatientColumn(QStringLiteral("JFJE00"), QStringLiteral("交费金额")),
            PatientColumn(QStringLiteral("CZLX00"), QStringLiteral("操作类型")),
            PatientColumn(QStringLiteral("CZYXM0"), QStringLiteral("操作员")),
            PatientColumn(QStringLiteral("JFRQSJ"), QStringLiteral("操作日期"), 130),
            PatientColumn(QStringLiteral("JZYXM0"), QStringLiteral("结帐员")),
            PatientColumn(QStringLiteral("JZRQ00"), QStringLiteral("结帐日期")),
            PatientColumn(QStringLiteral("JKBID0"), QStringLiteral("缴款单号"))};
}

// Shared by the 医技 pages of both panels; a field added here has to be delivered by both
// statements.
QList<GridColumn> techOrderColumns()
{
    return {PatientColumn(QStringLiteral("ZLXMJC"), QStringLiteral("项目名称"), 120),
            PatientColumn(QStringLiteral("MCSL00"), QStringLiteral("数量"), 60),
            PatientColumn(QStringLiteral("DW0000"), QStringLiteral("单位"), 50),
            PatientColumn(QStringLiteral("KZYSXM"), QStringLiteral("开嘱医生")),
            PatientColumn(QStringLiteral("LRRXM0"), QStringLiteral("录入人")),
            PatientColumn(QStringLiteral("HDRXM0"), QStringLiteral("核对人")),
            PatientColumn(QStringLiteral("LRRQSJ"), QStringLiteral("录入日期"), 130),
            PatientColumn(QStringLiteral("QYRQSJ"), QStringLiteral("执行日期"), 130),
            PatientColumn(QStringLiteral("ZXKSMC"), QStringLiteral("执行科室")),
            PatientColumn(QStringLiteral("TZYSXM"), QStringLiteral("停止医生")),
            PatientColumn(QStringLiteral("TZRXM0"), QStringLiteral("停止人")),
            PatientColumn(QStringLiteral("TZRQSJ"), QStringLiteral("停止日期"), 130),
            PatientColumn(QStringLiteral("CLBZMC"), QStringLiteral("标志"), 50)};
}

// The long-term and short-term order pages use one statement but not one layout. The flag changes
// a title, one hidden column, the order of two columns and the extra column for the skin test.
QList<GridColumn> drugOrderColumns(bool longTerm)
{
    QList<GridColumn> columns{PatientColumn(QStringLiteral("YZNR00"), QStringLiteral("医嘱内容"), 200),
                              PatientColumn(QStringLiteral("YZNR01"), QStringLiteral("用法"), 100),
                              PatientColumn(QStringLiteral("YPMC00"), QStringLiteral("药品名称"), 120, false),
                              PatientColumn(QStringLiteral("YPGG00"), QStringLiteral("药品规格"), 80, false),
                              PatientColumn(QStringLiteral("LYL000"), longTerm ? QStringLiteral("领药用量") : QStringLiteral("领药量"), 60),
                              PatientColumn(QStringLiteral("ZYFYDW"), QStringLiteral("单位"), 50, false),
                              PatientColumn(QStringLiteral("PCMC00"), QStringLiteral("频次"), 50, false),
                              PatientColumn(QStringLiteral("YPYFMC"), QStringLiteral("药品用法"), 60, false)};
    if (longTerm)
        columns << PatientColumn(QStringLiteral("YZMXSM"), QStringLiteral("同组"), 50, false);
    else
        columns << PatientColumn(QStringLiteral("ZQSDW0"), QStringLiteral("周期"), 50, false);
    columns << PatientColumn(QStringLiteral("ZQCYTS"), QStringLiteral("草药贴数"), 60, false)
            << PatientColumn(QStringLiteral("XMYFMC"), QStringLiteral("细目用法"), 60, false);
    // Both columns appear in both layouts, with the entry date first for long-term orders and the
    // doctor first for short-term ones. Building them once keeps field, title and width the same.
    const GridColumn entered = PatientColumn(QStringLiteral("LRRQSJ"), QStringLiteral("录入日期"), 130);
    const GridColumn doctor = PatientColumn(QStringLiteral("ZWXM00"), QStringLiteral("开嘱医生"));
    if (longTerm)
        columns << entered << doctor;
    else
        columns << doctor << entered;
    columns << PatientColumn(QStringLiteral("ZXRQ00"), QStringLiteral("执行日期"))
            << PatientColumn(QStringLiteral("TZYSXM"), QStringLiteral("停止医生"))
            << PatientColumn(QStringLiteral("TZRXM0"), QStringLiteral("停止人"))
            << PatientColumn(QStringLiteral("TZRQSJ"), QStringLiteral("停止日期"), 130);
    if (longTerm)
        columns << PatientColumn(QStringLiteral("PSMC00"), QStringLiteral("皮试"), 50);
    columns << PatientColumn(QStringLiteral("YZZTMC"), QStringLiteral("医嘱状态"), 60);
    return columns;
}

// The two grids of the visits page differ only in the date and time columns: JZRQ00 and JZSJ00 for
// the first grid, GHRQ00 and GHSJ00 for the second.
QList<GridColumn> visitColumns(bool first)
{
    return {PatientColumn(QStringLiteral("JZLX00"), QStringLiteral("类型"), 50),
            PatientColumn(first ? QStringLiteral("JZRQ00") : QStringLiteral("GHRQ00"),
                          first ? QStringLiteral("就诊日期") : QStringLiteral("挂号日期")),
            PatientColumn(first ? QStringLiteral("JZSJ00") : QStringLiteral("GHSJ00"),
                          first ? QStringLiteral("就诊时间") : QStringLiteral("挂号时间")),
            PatientColumn(QStringLiteral("ZDMC00"), QStringLiteral("诊断名称"), 160)};
}

// The three helpers from here on give one bound value or nothing, and nothing keeps loadPage from
// running a query. An id of 0 is what GridRowKeys gives for a missing field, so it counts as no
// admission.
std::optional<SqlParams> byAdmission(const DetailRowKeys &row, const QString &name)
{
    if (!row.hasRow || row.admissionId <= 0)
        return std::nullopt;
    return SqlParams{{name, row.admissionId}};
}

// Only the row itself is required here; the patient id is bound as it was read.
std::optional<SqlParams> byPatient(const DetailRowKeys &row, const QString &name)
{
    if (!row.hasRow)
        return std::nullopt;
    return SqlParams{{name, row.patientId}};
}

// The number is trimmed before both the test and the binding, so one made of blanks counts as
// missing and padding from the grid does not reach the statement.
std::optional<SqlParams> byRegistrationNumber(const DetailRowKeys &row, const QString &name)
{
    const QString number = row.registrationNumber.trimmed();
    if (!row.hasRow || number.isEmpty())
        return std::nullopt;
    return SqlParams{{name, number}};
}

}  // namespace

// Describes the outpatient panel. Its pages are keyed in three ways: payments and visits by
// patient id, charges and prescriptions by registration number, 医技 orders by registration id. The
// name given to each value must be the placeholder of that page's statement, since parameters are
// bound by name.
DetailPanelSpec OutpatientPanelSpec()
{
    DetailPanelSpec spec;
    spec.panelName = QStringLiteral("pGLXX");
    spec.notebookName = QStringLiteral("tbls");
    spec.basicsButton = QStringLiteral("BitBtn2");
    spec.basicsStatement = &patients_sql::OutpatientBasics;
    spec.basicsParam = QStringLiteral("BRID00");
    // Adds the two extra fields to page 0 and the second read for the onset date. The inpatient
    // spec does not set it.
    spec.onsetDate = true;
    spec.basics = {{QStringLiteral("姓名"), QStringLiteral("BRXM00")},     {QStringLiteral("性别"), QStringLiteral("BRXB00")},
                   {QStringLiteral("出生日期"), QStringLiteral("BRCSRQ")}, {QStringLiteral("民族"), QStringLiteral("BRMZ00")},
                   {QStringLiteral("婚姻状况"), QStringLiteral("BRHYZK")}, {QStringLiteral("电话"), QStringLiteral("BRDH00")},
                   {QStringLiteral("单位"), QStringLiteral("TYDWMC")},     {QStringLiteral("家庭地址"), QStringLiteral("BRJTDZ")},
                   {QStringLiteral("欠款额"), QStringLiteral("CYQKJE")},   {QStringLiteral("联系人"), QStringLiteral("BRLXXM")},
                   {QStringLiteral("联系人地址"), QStringLiteral("BRLXDZ")}, {QStringLiteral("病历号"), QStringLiteral("BRBLH0")},
                   {QStringLiteral("病案号"), QStringLiteral("MRN000")},   {QStringLiteral("审核人"), QStringLiteral("SHR000")},
                   {QStringLiteral("审核日期"), QStringLiteral("SHRQ00")}, {QStringLiteral("证件类型"), QStringLiteral("BRZJLX")},
                   {QStringLiteral("证件号码"), QStringLiteral("BRZJBH")}, {QStringLiteral("职业"), QStringLiteral("BRZY00")}};

    DetailPageSpec payments;
    payments.button = QStringLiteral("BitBtn3");
    payments.caption = QStringLiteral("交费明细");
    payments.gridName = QStringLiteral("dbgfy1");
    payments.statement = &patients_sql::OutpatientPayments;
    payments.params = [](const DetailRowKeys &row, const QDate &, const QDate &) { return byPatient(row, QStringLiteral("brdd")); };
    payments.columns = paymentColumns();
    // Naming a field here is what makes buildPage install the red refund rows; the other pages
    // leave it empty.
    payments.refundKindField = QStringLiteral("CZLX00");

    DetailPageSpec charges;
    charges.button = QStringLiteral("BitBtn4");
    charges.caption = QStringLiteral("记帐明细");
    charges.gridName = QStringLiteral("dbgjz");
    charges.statement = &patients_sql::OutpatientCharges;
    // The dates are added only when there is a registration number. Without one the empty result
    // is passed on and the statement is not run with part of its parameters.
    charges.params = [](const DetailRowKeys &row, const QDate &from, const QDate &to) -> std::optional<SqlParams> {
        auto params = byRegistrationNumber(row, QStringLiteral("BRIDAA"));
        if (params) {
            params->insert(QStringLiteral("QSRQ00"), ymd(from));
            params->insert(QStringLiteral("ZZRQ00"), ymd(to));
        }
        return params;
    };
    charges.columns = {PatientColumn(QStringLiteral("DJH000"), QStringLiteral("单据号"), 100),
                       PatientColumn(QStringLiteral("XMMC00"), QStringLiteral("项目名称"), 140),
                       PatientColumn(QStringLiteral("FBMC00"), QStringLiteral("费别")),
                       PatientColumn(QStringLiteral("HJJE00"), QStringLiteral("记帐金额")),
                       PatientColumn(QStringLiteral("CZYXM0"), QStringLiteral("记帐员")),
                       PatientColumn(QStringLiteral("CZRQSJ"), QStringLiteral("记帐日期"), 130),
                       PatientColumn(QStringLiteral("JZRQSJ"), QStringLiteral("结帐日期"), 130),
                       PatientColumn(QStringLiteral("CXDJH0"), QStringLiteral("冲销单据号"), 100)};
    charges.range = true;
    charges.fromName = QStringLiteral("dtjzqs");
    charges.toName = QStringLiteral("dtjzen");
    charges.refreshName = QStringLiteral("BitBtn1");

    DetailPageSpec loose;
    loose.button = QStringLiteral("BitBtn5");
    loose.caption = QStringLiteral("零散处方");
    loose.gridName = QStringLiteral("DBGLSC");
    loose.statement = &patients_sql::OutpatientLoosePrescriptions;
    loose.params = [](const DetailRowKeys &row, const QDate &, const QDate &) { return byRegistrationNumber(row, QStringLiteral("ghh")); };
    // The label "合计" stands in the footer of the first column and the sum under 药品金额. These two
    // also make the footer row visible, as makeGrid looks for any footer kind.
    loose.columns = {PatientColumn(QStringLiteral("CFLSH0"), QStringLiteral("处方号"), 100, true, FooterKind::Text, QStringLiteral("合计")),
                     PatientColumn(QStringLiteral("YPMC00"), QStringLiteral("药品名称"), 140),
                     PatientColumn(QStringLiteral("YPGG00"), QStringLiteral("药品规格")),
                     PatientColumn(QStringLiteral("YPZSL0"), QStringLiteral("数量"), 60),
                     PatientColumn(QStringLiteral("CFDW00"), QStringLiteral("单位"), 50),
                     PatientColumn(QStringLiteral("CFYPJE"), QStringLiteral("药品金额"), 80, true, FooterKind::Sum),
                     PatientColumn(QStringLiteral("YSXM00"), QStringLiteral("开单医生")),
                     PatientColumn(QStringLiteral("SRRXM0"), QStringLiteral("输入人")),
                     PatientColumn(QStringLiteral("SRRQSJ"), QStringLiteral("输入日期"), 130),
                     PatientColumn(QStringLiteral("FYRXM0"), QStringLiteral("发药人")),
                     PatientColumn(QStringLiteral("LYRXM0"), QStringLiteral("领药人")),
                     PatientColumn(QStringLiteral("BMMC00"), QStringLiteral("药房名称")),
                     PatientColumn(QStringLiteral("FYRQSJ"), QStringLiteral("发药日期"), 130)};

    DetailPageSpec tech;
    tech.button = QStringLiteral("BitBtn6");
    tech.caption = QStringLiteral("医  技");
    tech.gridName = QStringLiteral("dbgyj");
    tech.statement = &patients_sql::OutpatientTechOrders;
    // Binds the registration id whenever there is a row; the registration number may be empty
    // here, unlike on the charges and prescription pages.
    tech.params = [](const DetailRowKeys &row, const QDate &, const QDate &) -> std::optional<SqlParams> {
        if (!row.hasRow)
            return std::nullopt;
        return SqlParams{{QStringLiteral("MZID"), row.registrationId}};
    };
    tech.columns = techOrderColumns();

    DetailPageSpec visits;
    visits.button = QStringLiteral("BitBtn13");
    visits.caption = QStringLiteral("就诊信息");
    visits.gridName = QStringLiteral("dbgcz");
    visits.statement = &patients_sql::FirstVisits;
    visits.params = [](const DetailRowKeys &row, const QDate &, const QDate &) { return byPatient(row, QStringLiteral("BRID00")); };
    visits.columns = visitColumns(true);
    // Gives the page its second grid, below the first. It is opened with the parameters of the
    // first statement, so it has to take the patient id as BRID00 too.
    visits.secondStatement = &patients_sql::ReturnVisits;
    visits.secondGridName = QStringLiteral("dbgfz");
    visits.secondColumns = visitColumns(false);

    // The order fixes the page numbers: payments 1, charges 2, prescriptions 3, 医技 4, visits 5.
    // Moving an entry changes what the number passed to grid(), setRange() or refreshPage() means.
    spec.pages = {payments, charges, loose, tech, visits};
    return spec;
}

// Describes the inpatient panel. Most pages are keyed by the admission id through byAdmission; the
// drug summary goes by patient id. Charges and the drug summary also take a date range and load
// only on refresh.
DetailPanelSpec InpatientPanelSpec()
{
    DetailPanelSpec spec;
    spec.panelName = QStringLiteral("pXGXX");
    spec.notebookName = QStringLiteral("brxxb");
    spec.basicsButton = QStringLiteral("BtnJB");
    spec.basicsStatement = &patients_sql::InpatientBasics;
    spec.basicsParam = QStringLiteral("ZYID00");
    // Makes LoadPatientBasics bind the admission id. It has to agree with basicsParam above, or a
    // patient id would be looked up as an admission.
    spec.byAdmission = true;
    spec.basics = {{QStringLiteral("姓名"), QStringLiteral("BRXM00")},      {QStringLiteral("性别"), QStringLiteral("BRXB00")},
                   {QStringLiteral("出生日期"), QStringLiteral("BRCSRQ")},  {QStringLiteral("民族"), QStringLiteral("BRMZ00")},
                   {QStringLiteral("婚姻状况"), QStringLiteral("BRHYZK")},  {QStringLiteral("电话"), QStringLiteral("BRDH00")},
                   {QStringLiteral("单位名称"), QStringLiteral("TYDWMC")},  {QStringLiteral("家庭地址"), QStringLiteral("BRJTDZ")},
                   {QStringLiteral("余额"), QStringLiteral("ZYE000")},      {QStringLiteral("联系人"), QStringLiteral("BRLXXM")},
                   {QStringLiteral("联系人地址"), QStringLiteral("BRLXDZ")}, {QStringLiteral("病历号"), QStringLiteral("BRBLH0")},
                   {QStringLiteral("病案号"), QStringLiteral("MRN000")},    {QStringLiteral("预交金总额"), QStringLiteral("YJJ000")},
                   {QStringLiteral("费用总额"), QStringLiteral("FYZE00")},  {QStringLiteral("证件类型"), QStringLiteral("BRZJLX")},
                   {QStringLiteral("证件号码"), QStringLiteral("BRZJBH")},  {QStringLiteral("职业"), QStringLiteral("BRZY00")}};

    DetailPageSpec payments;
    payments.button = QStringLiteral("BtnJF");
    payments.caption = QStringLiteral("交费明细");
    payments.gridName = QStringLiteral("dbgfy");
    payments.statement = &patients_sql::InpatientPayments;
    // The parameter has the same name as on the outpatient payment page but carries the admission
    // id here, not the patient id.
    payments.params = [](const DetailRowKeys &row, const QDate &, const QDate &) { return byAdmission(row, QStringLiteral("brdd")); };
    payments.columns = paymentColumns();
    payments.refundKindField = QStringLiteral("CZLX00");

    DetailPageSpec charges;
    charges.button = QStringLiteral("BtnJZ");
    charges.caption = QStringLiteral("记帐明细");
    charges.gridName = QStringLiteral("dbgdj");
    charges.statement = &patients_sql::InpatientCharges;
    charges.params = [](const DetailRowKeys &row, const QDate &from, const QDate &to) -> std::optional<SqlParams> {
        auto params = byAdmission(row, QStringLiteral("IDA"));
        if (params) {
            params->insert(QStringLiteral("QSRQJZ"), ymd(from));
            params->insert(QStringLiteral("TZRQJZ"), ymd(to));
        }
        return params;
    };
    charges.columns = {PatientColumn(QStringLiteral("DJH000"), QStringLiteral("单据号"), 110),
                       PatientColumn(QStringLiteral("XMMC00"), QStringLiteral("项目名称"), 140),
                       PatientColumn(QStringLiteral("HJJE00"), QStringLiteral("金额")),
                       PatientColumn(QStringLiteral("KDZWXM"), QStringLiteral("开嘱医生")),
                       PatientColumn(QStringLiteral("CZYXM0"), QStringLiteral("记帐员")),
                       PatientColumn(QStringLiteral("CZRQSJ"), QStringLiteral("记帐日期"), 130),
                       PatientColumn(QStringLiteral("JZYXM0"), QStringLiteral("结帐员")),
                       PatientColumn(QStringLiteral("JZRQSJ"), QStringLiteral("结帐日期"), 130),
                       PatientColumn(QStringLiteral("ZXZWXM"), QStringLiteral("执行医生")),
                       PatientColumn(QStringLiteral("ZXRQSJ"), QStringLiteral("执行日期"), 130)};
    // Showing this page runs no query; the user sets the dates and presses refresh. The rows then
    // survive a change of page until another row is selected.
    charges.load = Load::OnRefresh;
    charges.range = true;
    charges.fromName = QStringLiteral("dtqsj");
    charges.toName = QStringLiteral("dttzj");
    charges.refreshName = QStringLiteral("BitBtn11");

    // Makes both order pages from one description. They share the DrugOrders statement and differ
    // in button, caption, grid name, columns and the CLBZ value.
    auto orders = [](bool longTerm) {
        DetailPageSpec page;
        page.button = longTerm ? QStringLiteral("BtnCQ") : QStringLiteral("BtnCQYZ");
        page.caption = longTerm ? QStringLiteral("长期医嘱") : QStringLiteral("短期医嘱");
        page.gridName = longTerm ? QStringLiteral("dbgyzzb") : QStringLiteral("dbgyzzb1");
        page.statement = &patients_sql::DrugOrders;
        // The flag is captured by value because the function is stored in the spec and called long
        // after this lambda has returned.
        page.params = [longTerm](const DetailRowKeys &row, const QDate &, const QDate &) -> std::optional<SqlParams> {
            auto params = byAdmission(row, QStringLiteral("zyid"));
            // CLBZ is bound as text, "0" for the long-term page and "1" for the short-term one,
            // and is the only thing that separates their results.
            if (params)
                params->insert(QStringLiteral("CLBZ"), longTerm ? QStringLiteral("0") : QStringLiteral("1"));
            return params;
        };
        page.columns = drugOrderColumns(longTerm);
        return page;
    };

    DetailPageSpec loose;
    loose.button = QStringLiteral("BtnLS");
    loose.caption = QStringLiteral("零散处方");
    loose.gridName = QStringLiteral("dbgcf1");
    loose.statement = &patients_sql::InpatientLoosePrescriptions;
    loose.params = [](const DetailRowKeys &row, const QDate &, const QDate &) { return byAdmission(row, QStringLiteral("idaa")); };
    // Differs from the outpatient list in its footer as well: the label stands under the drug name
    // and the column of the specification shows a row count, with the sum again under 药品金额.
    loose.columns = {PatientColumn(QStringLiteral("CFLSH0"), QStringLiteral("处方号"), 110),
                     PatientColumn(QStringLiteral("YPMC00"), QStringLiteral("药品名称"), 140, true, FooterKind::Text, QStringLiteral("合计")),
                     PatientColumn(QStringLiteral("YPGG00"), QStringLiteral("药品规格"), 80, true, FooterKind::Count),
                     PatientColumn(QStringLiteral("YPZSL0"), QStringLiteral("数量"), 60),
                     PatientColumn(QStringLiteral("CFDW00"), QStringLiteral("单位"), 50),
                     PatientColumn(QStringLiteral("CFYPJE"), QStringLiteral("药品金额"), 80, true, FooterKind::Sum),
                     PatientColumn(QStringLiteral("YSXM00"), QStringLiteral("医生姓名")),
                     PatientColumn(QStringLiteral("SRRQSJ"), QStringLiteral("输入日期"), 130),
                     PatientColumn(QStringLiteral("JZRQSJ"), QStringLiteral("记帐日期"), 130),
                     PatientColumn(QStringLiteral("CFZTMC"), QStringLiteral("处方状态"), 60),
                     PatientColumn(QStringLiteral("CFXZMC"), QStringLiteral("药品标志"), 60)};

    DetailPageSpec tech;
    tech.button = QStringLiteral("BtnYJ");
    tech.caption = QStringLiteral("医  技");
    tech.gridName = QStringLiteral("dbgyj1");
    tech.statement = &patients_sql::InpatientTechOrders;
    tech.params = [](const DetailRowKeys &row, const QDate &, const QDate &) { return byAdmission(row, QStringLiteral("ZYID")); };
    tech.columns = techOrderColumns();

    DetailPageSpec fees;
    fees.button = QStringLiteral("BtnFY");
    fees.caption = QStringLiteral("费用统计");
    fees.gridName = QStringLiteral("DBGridEhFYTJ");
    // loadPage compares this pointer to give the page its own failure message, so pointing it at
    // another statement also changes how errors are shown.
    fees.statement = &patients_sql::FeeStatistics;
    fees.params = [](const DetailRowKeys &row, const QDate &, const QDate &) -> std::optional<SqlParams> {
        if (!row.hasRow)
            return std::nullopt;
        return SqlParams{{QStringLiteral("ZYID00"), row.admissionId}};
    };
    // The field names are the Chinese titles themselves, so the statement has to name its result
    // columns exactly like this for the grid to find them.
    fees.columns = {PatientColumn(QStringLiteral("发票项目"), QStringLiteral("发票项目"), 120),
                    PatientColumn(QStringLiteral("合计金额"), QStringLiteral("合计金额")),
                    PatientColumn(QStringLiteral("自付金额"), QStringLiteral("自付金额"))};

    DetailPageSpec drugs;
    drugs.button = QStringLiteral("btn_YPHZ");
    drugs.caption = QStringLiteral("药品汇总");
    drugs.gridName = QStringLiteral("DBGridEhYPHZ");
    drugs.statement = &patients_sql::DrugSummary;
    // Keyed by the patient id, so no admission is needed for a result. All three values are bound
    // together, with the dates in the same text form as on the charges page.
    drugs.params = [](const DetailRowKeys &row, const QDate &from, const QDate &to) -> std::optional<SqlParams> {
        if (!row.hasRow)
            return std::nullopt;
        return SqlParams{{QStringLiteral("BRID00"), row.patientId},
                         {QStringLiteral("QSRQJZ"), ymd(from)},
                         {QStringLiteral("TZRQJZ"), ymd(to)}};
    };
    drugs.columns = {PatientColumn(QStringLiteral("YPBM00"), QStringLiteral("药品编码")),
                     PatientColumn(QStringLiteral("YPLBMC"), QStringLiteral("药品类别")),
                     PatientColumn(QStringLiteral("YPMC00"), QStringLiteral("药品名称"), 140),
                     PatientColumn(QStringLiteral("YPGG00"), QStringLiteral("规格")),
                     PatientColumn(QStringLiteral("YPDW00"), QStringLiteral("单位"), 50),
                     PatientColumn(QStringLiteral("YPZSL0"), QStringLiteral("总使用量")),
                     PatientColumn(QStringLiteral("LSJ000"), QStringLiteral("零售价")),
                     PatientColumn(QStringLiteral("YPJE00"), QStringLiteral("金额")),
                     PatientColumn(QStringLiteral("ZFBL00"), QStringLiteral("自付比例"))};
    drugs.load = Load::OnRefresh;
    drugs.range = true;
    // The picker for the start is the one numbered 2 and the picker for the end is number 1.
    // Swapping them to look tidy would change which object name stands for which end of the range.
    drugs.fromName = QStringLiteral("DateTimePicker2");
    drugs.toName = QStringLiteral("DateTimePicker1");
    drugs.refreshName = QStringLiteral("BitBtn14");

    // The page numbers follow from this order: payments 1, charges 2, long-term orders 3,
    // short-term orders 4, prescriptions 5, 医技 6, fee statistics 7, drug summary 8. Only 2 and 8
    // have pickers, so setRange does nothing for the others.
    spec.pages = {payments, charges, orders(true), orders(false), loose, tech, fees, drugs};
    return spec;
}
