/*
 * Shows monthly income figures with their growth values in filterable grids and prints the one in
 * front. The kind given to the constructor decides which grids exist, which columns they have and
 * which statement fills them; members that belong to another kind stay null. The statistics button
 * turns the month range into query parameters, clears the filters and loads the grids of the
 * current choice. Printing reads the same choice through printedGrid, so the radio buttons, the
 * visible grid and the loaded grid have to stay in step.
 */
#include "analyses/income_comparison_form.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "analyses/analyses_sql.h"
#include "analyses/analyses_widgets.h"
#include "analyses/grid_report_runner.h"
#include "kit/guarded_work.h"
#include "reporting/grid_filter.h"
#include "session/sign_on_state.h"

namespace {

// A measure with its two growth values under one top caption.
QList<GridColumn> triple(const QString &value, const QString &tb, const QString &nb, const QString &top,
                         const QString &bottom, const QString &format = QStringLiteral("0.00"))
{
    // The part before '|' is the shared top caption, the part after it the column's own: "开单收入"
    // and "收入" give "开单收入|收入". The format argument applies to the measure only; growth keeps two
    // decimals even when the measure is a whole number with "0".
    return {GridColumn::shown(value, top + u'|' + bottom, 80, format),
            GridColumn::shown(tb, top + QStringLiteral("|同比增长"), 70, QStringLiteral("0.00")),
            GridColumn::shown(nb, top + QStringLiteral("|年同比增长"), 70, QStringLiteral("0.00"))};
}

// Twelve columns, shared by the department and personal grids, so a change here shows in both.
QList<GridColumn> incomeTriples()
{
    return triple(QStringLiteral("KDSR00"), QStringLiteral("KDSRTB"), QStringLiteral("KDSRNB"), QStringLiteral("开单收入"), QStringLiteral("收入"))
           + triple(QStringLiteral("YLSR00"), QStringLiteral("YLSRTB"), QStringLiteral("YLSRNB"), QStringLiteral("医疗收入"), QStringLiteral("收入"))
           + triple(QStringLiteral("YPSR00"), QStringLiteral("YPSRTB"), QStringLiteral("YPSRNB"), QStringLiteral("药品收入"), QStringLiteral("收入"))
           + triple(QStringLiteral("YPBL00"), QStringLiteral("YPBLTB"), QStringLiteral("YPBLNB"), QStringLiteral("药品比例"), QStringLiteral("比例"));
}

// The two columns before the first triple are the ones addGrid freezes for this kind. Both
// variants read the same field names and differ in captions; only the inpatient one adds the
// CWSY00 triple, giving 23 columns instead of 20.
QList<GridColumn> departmentColumns(bool inpatient)
{
    QList<GridColumn> c{GridColumn::shown(QStringLiteral("KSBMMC"), QStringLiteral("科室"), 100),
                        GridColumn::shown(QStringLiteral("TJYF00"), QStringLiteral("统计月份"), 60)};
    c += triple(QStringLiteral("RC0000"), QStringLiteral("RC00TB"), QStringLiteral("RC00NB"),
                inpatient ? QStringLiteral("占用床位日") : QStringLiteral("门急诊人次"),
                inpatient ? QStringLiteral("床位日") : QStringLiteral("人次"), QStringLiteral("0"));
    c += triple(QStringLiteral("RJFY00"), QStringLiteral("RJFYTB"), QStringLiteral("RJFYNB"),
                inpatient ? QStringLiteral("日均费用") : QStringLiteral("人均费用"), QStringLiteral("费用"));
    c += incomeTriples();
    if (inpatient)
        c += triple(QStringLiteral("CWSY00"), QStringLiteral("CWSYTB"), QStringLiteral("CWSYNB"), QStringLiteral("床位使用率"),
                    QStringLiteral("使用率"));
    return c;
}

// Filled by the same statement as the inpatient grid; these columns pick the CY fields out of the
// same rows.
QList<GridColumn> dischargeColumns()
{
    return QList<GridColumn>{GridColumn::shown(QStringLiteral("KSBMMC"), QStringLiteral("科室"), 100),
                             GridColumn::shown(QStringLiteral("TJYF00"), QStringLiteral("统计月份"), 60)}
           + triple(QStringLiteral("CYRS00"), QStringLiteral("CYRSTB"), QStringLiteral("CYRSNB"), QStringLiteral("出院人数"), QStringLiteral("人数"), QStringLiteral("0"))
           + triple(QStringLiteral("CYPJ00"), QStringLiteral("CYPJTB"), QStringLiteral("CYPJNB"), QStringLiteral("人均费用"), QStringLiteral("费用"))
           + triple(QStringLiteral("CYTS00"), QStringLiteral("CYTSTB"), QStringLiteral("CYTSNB"), QStringLiteral("平均住院日"), QStringLiteral("数量"))
           + triple(QStringLiteral("CYRJ00"), QStringLiteral("CYRJTB"), QStringLiteral("CYRJNB"), QStringLiteral("人天费用"), QStringLiteral("费用"))
           + triple(QStringLiteral("CYYB00"), QStringLiteral("CYYBTB"), QStringLiteral("CYYBNB"), QStringLiteral("药品比例"), QStringLiteral("比例"));
}

// Has three leading columns, matching the three that addGrid freezes for personal kinds. The
// growth fields of RC0000 are RCTB00 and RCNB00 here but RC00TB and RC00NB in departmentColumns,
// so the two lists can't simply be merged.
QList<GridColumn> personalColumns(bool inpatient)
{
    QList<GridColumn> c{GridColumn::shown(QStringLiteral("KSBMMC"), QStringLiteral("科室"), 100),
                        GridColumn::shown(QStringLiteral("YGZWXM"), QStringLiteral("医生"), 70),
                        GridColumn::shown(QStringLiteral("TJYF00"), QStringLiteral("统计月份"), 60)};
    c += triple(QStringLiteral("RC0000"), QStringLiteral("RCTB00"), QStringLiteral("RCNB00"),
                inpatient ? QStringLiteral("收治人次") : QStringLiteral("门急诊人次"), QStringLiteral("人次"), QStringLiteral("0"));
    c += triple(QStringLiteral("RJFY00"), QStringLiteral("RJFYTB"), QStringLiteral("RJFYNB"),
                inpatient ? QStringLiteral("出院人均费用") : QStringLiteral("人均费用"), QStringLiteral("费用"));
    c += incomeTriples();
    return c;
}

// The editor still holds a full date; only the month is shown, and the day is dropped when the
// query parameters and the subtitle are formatted.
QDateEdit *monthPicker(QWidget *parent, const char *name)
{
    auto *edit = named(new QDateEdit(parent), name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM"));
    return edit;
}

}  // namespace

QString TfrmZH_SRTBFX::captionOf(Kind kind)
{
    switch (kind) {
    case Kind::Department: return QStringLiteral("科室收入同比分析");
    case Kind::OutpatientPersonal: return QStringLiteral("门诊个人收入同比分析");
    case Kind::InpatientPersonal: break;
    }
    return QStringLiteral("住院个人收入同比分析");
}

// Serves as the window's object name and as the screen's declared name. The inpatient personal
// name starts with a capital F, unlike the other two, so keep the exact spelling when looking one
// up.
QString TfrmZH_SRTBFX::formNameOf(Kind kind)
{
    switch (kind) {
    case Kind::Department: return QStringLiteral("frmZH_KSSRTBFX");
    case Kind::OutpatientPersonal: return QStringLiteral("frmZH_GRSRTBFX");
    case Kind::InpatientPersonal: break;
    }
    return QStringLiteral("FrmZH_GSRTBFX_ZY");
}

TfrmZH_SRTBFX::TfrmZH_SRTBFX(Kind kind, QWidget *parent) : TfrmOperateModel(parent), m_kind(kind)
{
    setObjectName(formNameOf(kind));
    setWindowTitle(captionOf(kind));
    // The widgets must exist before connectSignals, which uses the buttons and goes through the
    // filters that addGrid collected.
    buildWidgets();
    connectSignals();
    bindFormKey(Qt::Key_F2, [this] { BitBtnPrintClick(); });
}

DataGrid *TfrmZH_SRTBFX::addGrid(const char *name, const QList<GridColumn> &columns)
{
    auto *grid = new DataGrid(QLatin1String(name), this);
    grid->setColumns(columns);
    // Department grids, the discharge grid included, keep department and month in view; personal
    // grids also keep the doctor. The number must follow the leading columns of the column lists.
    grid->setFrozenColumns(m_kind == Kind::Department ? 2 : 3);
    auto *filter = new TDbGridFilter(this);
    filter->setDbgrid(grid);
    // This list is what filterOf searches and connectSignals walks, so a grid created without
    // addGrid would have no filter and no double click.
    m_filters.append({grid, filter});
    return grid;
}

// Gives nullptr for a grid that addGrid did not make.
TDbGridFilter *TfrmZH_SRTBFX::filterOf(const DataGrid *grid) const
{
    for (const auto &[g, filter] : m_filters)
        if (g == grid)
            return filter;
    return nullptr;
}

void TfrmZH_SRTBFX::buildWidgets()
{
    StartD = monthPicker(this, "StartD");
    StopD = monthPicker(this, "StopD");
    BtnSUM = named(new QPushButton(QStringLiteral("统计"), this), "BtnSUM");
    BitBtnPrint = named(new QPushButton(QStringLiteral("打印"), this), "BitBtnPrint");
    BitBtnPrint->setToolTip(QStringLiteral("按F2也可打印"));
    BitBtnExit = named(new QPushButton(QStringLiteral("退出"), this), "BitBtnExit");
    // The doctor picker of the design stays hidden: no query reads it.
    auto *doctorLabel = named(new QLabel(QStringLiteral("医   生"), this), "Label2");
    doctorLabel->hide();

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("记账月份"), this));
    bar->addWidget(StartD);
    bar->addWidget(new QLabel(QStringLiteral("－－"), this));
    bar->addWidget(StopD);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);

    // Creates only the controls of this kind. Code that touches the radio buttons, the pages or a
    // grid has to check the kind or the pointer first.
    switch (m_kind) {
    case Kind::Department:
        RbZY = named(new QRadioButton(QStringLiteral("住院"), this), "RbZY");
        RbMZ = named(new QRadioButton(QStringLiteral("门诊"), this), "RbMZ");
        // The starting state has two halves that must agree: inpatient is checked here, and the
        // outpatient grid is hidden below while the pages stay visible.
        RbZY->setChecked(true);
        bar->addWidget(RbZY);
        bar->addWidget(RbMZ);
        MZSFFX = addGrid("MZSFFX", departmentColumns(false));
        ZYSRFX = addGrid("ZYSRFX", departmentColumns(true));
        CYSRFX = addGrid("CYSRFX", dischargeColumns());
        m_pages = named(new QTabWidget(this), "PageControl1");
        m_pages->addTab(ZYSRFX, QStringLiteral("住院病人分析"));
        m_pages->addTab(CYSRFX, QStringLiteral("出院病人分析"));
        layout->addWidget(MZSFFX, 1);
        layout->addWidget(m_pages, 1);
        MZSFFX->hide();
        break;
    case Kind::OutpatientPersonal:
        MZSFFX = addGrid("MZSFFX", personalColumns(false));
        layout->addWidget(MZSFFX, 1);
        break;
    case Kind::InpatientPersonal:
        ZYSFFX = addGrid("ZYSFFX", personalColumns(true));
        layout->addWidget(ZYSFFX, 1);
        break;
    }
    // Comes after the switch so that the department's radio buttons stand next to the months and
    // the stretch pushes the push buttons to the right.
    bar->addStretch(1);
    bar->addWidget(BtnSUM);
    bar->addWidget(BitBtnPrint);
    bar->addWidget(BitBtnExit);
    resize(1000, 600);
}

void TfrmZH_SRTBFX::connectSignals()
{
    connect(BtnSUM, &QPushButton::clicked, this, &TfrmZH_SRTBFX::BtnSUMClick);
    connect(BitBtnPrint, &QPushButton::clicked, this, &TfrmZH_SRTBFX::BitBtnPrintClick);
    connect(BitBtnExit, &QPushButton::clicked, this, &QWidget::close);
    // RbZY and RbMZ are created together, so one test covers both. The clicked signal does not
    // fire on setChecked(), so code that switches the choice itself must also call RbZYClick or
    // RbMZClick, or the old grid stays in front.
    if (RbZY) {
        connect(RbZY, &QRadioButton::clicked, this, &TfrmZH_SRTBFX::RbZYClick);
        connect(RbMZ, &QRadioButton::clicked, this, &TfrmZH_SRTBFX::RbMZClick);
    }
    // Every grid offers its filter on double click; the inpatient personal grid as its siblings.
    for (const auto &[grid, filter] : m_filters)
        connect(grid->view(), &QTableView::doubleClicked, filter, &GridFilterBase::FilterCurrentColumn);
}

// Called from FirstShow. Both ends start at the current month, so a first query covers just that
// month; no data is read until the statistics button is pressed.
void TfrmZH_SRTBFX::FormShow()
{
    const QDate today = QDate::currentDate();
    StartD->setDate(today);
    StopD->setDate(today);
    if (m_pages)
        m_pages->setCurrentWidget(ZYSRFX);
}

// Also false for both personal kinds, which have no radio buttons, so false means outpatient only
// on the department screen.
bool TfrmZH_SRTBFX::inpatientChosen() const { return RbZY && RbZY->isChecked(); }

// For the department screen only: in the other kinds m_pages is null.
void TfrmZH_SRTBFX::RbZYClick()
{
    MZSFFX->hide();
    m_pages->show();
}

void TfrmZH_SRTBFX::RbMZClick()
{
    m_pages->hide();
    MZSFFX->show();
}

void TfrmZH_SRTBFX::BtnSUMClick()
{
    const QString ym = QStringLiteral("yyyyMM");
    // The day falls away: 2024-03-17 becomes "202403", which matches the "YYYYMM" months of the
    // statements. Both ends are included, so the same month twice reads one month, and a start
    // after the stop finds no rows.
    SqlParams params{{QStringLiteral("start"), StartD->date().toString(ym)}, {QStringLiteral("stop"), StopD->date().toString(ym)}};
    QList<DataGrid *> grids;
    // Starts with the statement of the two personal kinds; only Department replaces it.
    const QString *sql = &analyses_sql::PersonalIncome.text();
    switch (m_kind) {
    case Kind::Department:
        sql = &analyses_sql::DepartmentIncome.text();
        params.insert(QStringLiteral("kind"), inpatientChosen() ? QStringLiteral("1") : QStringLiteral("0"));
        // The inpatient choice loads both pages at once, so changing the page needs no new query.
        // Changing the radio button loads nothing: the other grid keeps what it had until the next
        // press.
        grids = inpatientChosen() ? QList<DataGrid *>{ZYSRFX, CYSRFX} : QList<DataGrid *>{MZSFFX};
        break;
    case Kind::OutpatientPersonal:
        params.insert(QStringLiteral("kind"), QStringLiteral("0"));
        grids = {MZSFFX};
        break;
    case Kind::InpatientPersonal:
        params.insert(QStringLiteral("kind"), QStringLiteral("1"));
        grids = {ZYSFFX};
        break;
    }
    // Filters go before the new rows are read, so the result starts unfiltered. filterOf can't
    // return nullptr here, as every grid in the list came from addGrid.
    for (DataGrid *grid : grids)
        filterOf(grid)->ClearFilters();
    // The lambda captures grids, sql and params by reference and so must finish before this method
    // returns. Each grid runs the statement for itself: for department inpatients the same query
    // runs twice, once per page.
    ReadGuarded(QString(), [&](TfrmDB &) {
        for (DataGrid *grid : grids) {
            grid->openQuery(*sql, params);
            grid->finishLoading();
        }
    });
}

DataGrid *TfrmZH_SRTBFX::printedGrid() const
{
    switch (m_kind) {
    case Kind::Department:
        if (!inpatientChosen())
            return MZSFFX;
        // Any page other than the discharge one counts as the inpatient grid.
        return m_pages->currentWidget() == CYSRFX ? CYSRFX : ZYSRFX;
    case Kind::OutpatientPersonal: return MZSFFX;
    case Kind::InpatientPersonal: break;
    }
    return ZYSFFX;
}

void TfrmZH_SRTBFX::BitBtnPrintClick()
{
    DataGrid *grid = printedGrid();
    // F2 leads here as well as the button, possibly before any query, so an unqueried or empty
    // grid ends the call without a message.
    if (!grid->hasQuery() || grid->rowCount() == 0)
        return;
    QString title;
    switch (m_kind) {
    case Kind::Department:
        // Both inpatient pages print under the same title; the title follows the radio button, not
        // the page.
        title = inpatientChosen() ? QStringLiteral("住院收入同比分析") : QStringLiteral("门诊收入同比分析");
        break;
    case Kind::OutpatientPersonal: title = QStringLiteral("门诊个人收入同比分析"); break;
    case Kind::InpatientPersonal: title = QStringLiteral("住院个人收入同比分析"); break;
    }
    GridReportTexts texts;
    texts.title = HospitalName + title;
    const QString ym = QStringLiteral("yyyy-MM");
    // Months appear with a hyphen here, such as "2024-03", unlike the "202403" sent to the query.
    texts.subtitle = QStringLiteral("统计月份:") + StartD->date().toString(ym) + QStringLiteral(" 至 ") + StopD->date().toString(ym);
    RunGridReport(grid->printSource(), texts, this);
}
