/*
 * Runs the bed statistics for a day or a range and shows them as grid rows and as a pie.
 * RunBedReport is the centre: it settles the columns, reads the procedure's rows inside a guarded
 * transaction, passes each row through CalcBedFigures and BedPercent, and hands the finished rows
 * to the grid's model. The pie has no data of its own; it is drawn from that model, so the rows
 * must be set first. The column enum ties the grid's layout, the row filling and the chart
 * together. The small helpers for drill-down screens and list columns stand apart from the report.
 */
#include "daily_report/bed_section.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

#include "daily_report/daily_report_screens.h"
#include "daily_report/daily_report_sql.h"
#include "data/transaction_guard.h"
#include "kit/guarded_work.h"
#include "kit/open_screen.h"
#include "kit/screen_registry.h"
#include "reporting/chart_view.h"
#include "reporting/data_grid.h"
#include "session/message_service.h"
#include "session/parameter_store.h"
#include "session/shared_settings.h"
#include "session/sign_on_state.h"

namespace {

const QString kBedRunFailed = QStringLiteral("插入数据错误");
// Must equal the name the query returns in BMMC00 for the total row, since drawChart drops that
// row by comparing labels.
const QString kBedWholeHospital = QStringLiteral("全院");

// The grid's columns in their order; the figures' positions below follow it.
enum BedColumn { ColName, ColOpen, ColInPlace, ColQuota, ColBedDays, ColOccupied, ColHeld, ColEmpty, ColDayCare,
                 // ColumnCount stays last because it sizes each GridRow. A new column needs its
                 // bedColumn entry at the same position in configureGrid, or figures appear under
                 // the wrong title.
                 ColOccupancy, ColUse, ColQuotaRate, ColumnCount };

GridColumn bedColumn(const char *field, const QString &title, int width, bool visible, QMetaType type)
{
    GridColumn c = ListColumn(field, title, width);
    c.visible = visible;
    c.type = type;
    // The rates arrive as finished text such as "33.33%", so they are right-aligned here to line
    // up like figures; the name column is text too but does not match the prefix.
    if (type == QMetaType::fromType<QString>() && c.fieldName.startsWith(u"CWSYL"))
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}

// A NULL in the database reads as 0, so it enters the calculation as a plain zero.
qint64 figure(const QSqlQuery &q, int index) { return q.value(index).toLongLong(); }

}  // namespace

QString BedPercent(qint64 part, qint64 whole)
{
    // Leaving here also keeps the division below from meeting a zero; 0 of 0 and 5 of 0 give the
    // same text.
    if (whole == 0)
        return QStringLiteral("100%");
    // part × 10000 / whole in whole numbers, the half going to the even neighbour.
    const bool negative = (part < 0) != (whole < 0);
    // The rounding works on absolute values and the sign returns at the end. The product must fit
    // 64 bits, which limits part to roughly 9 × 10^14.
    const qint64 n = qAbs(part) * 10000;
    const qint64 d = qAbs(whole);
    qint64 q = n / d;
    // Comparing twice the remainder with the divisor finds the half without fractions. For 3 of
    // 20000, q is 1 and the remainder 10000, an exact tie; q is odd, so it becomes 2, "0.02%". For
    // 1 of 20000 the same tie leaves q at 0.
    const qint64 twice = 2 * (n % d);
    if (twice > d || (twice == d && q % 2 == 1))
        ++q;
    QString text = QString::number(q / 100);
    // Cents are padded to two digits so that 5 reads ".05". At most one trailing zero can follow,
    // as cents is not 0: 1 of 8 gives 1250, then "12.50", then "12.5%".
    if (const qint64 cents = q % 100; cents != 0) {
        text += u'.' + QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
        if (text.endsWith(u'0'))
            text.chop(1);
    }
    // A negative ratio that rounds to nothing shows "0%", not "-0%".
    return (negative && q != 0 ? QStringLiteral("-") : QString()) + text + u'%';
}

BedFigures CalcBedFigures(qint64 inPlace, qint64 occupied, qint64 open, qint64 quota, int days, const QString &variant)
{
    BedFigures f;
    f.inPlace = inPlace;
    f.occupied = occupied;
    f.open = open;
    f.quota = quota;
    // Over several days both terms are bed-days: 50 beds for 7 days with 300 occupied leave 50
    // empty, and use is 300 of 350, "85.71%". More occupied than in place gives a negative figure.
    f.emptyBeds = inPlace * days - occupied;
    f.occupancy = BedPercent(occupied, open);
    f.bedDays = inPlace * days;
    f.use = BedPercent(occupied, f.bedDays);
    // In other variants quotaRate stays empty, which RunBedReport turns into an empty cell.
    if (variant == u"M")
        f.quotaRate = BedPercent(occupied, quota);
    return f;
}

QWidget *OpenDrillDownScreen(QWidget *from, const QString &formName)
{
    return OpenScreenByName(formName, from, {.reuseOpen = false});
}

void MaximiseInFrame(QWidget *screen)
{
    // Only a screen placed directly in an MDI subwindow is affected; a window of its own keeps its
    // size. The screen must not be null.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(screen->parentWidget()); sub && !sub->isMaximized())
        sub->showMaximized();
}

GridColumn ListColumn(const char *field, const QString &title, int width, FooterKind footer, const QString &footerText)
{
    GridColumn c;
    c.fieldName = QLatin1String(field);
    c.title = title;
    c.width = width;
    c.footerKind = footer;
    c.footerText = footerText;
    return c;
}

// The order matters: the later steps use the grid and tabs made by buildWidgets. Connecting last
// also keeps the signal sent when the first tab is added from reaching PageControl1Change.
BedSection::BedSection(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BedSection"));
    buildWidgets();
    configureGrid();
    connectSignals();
}

void BedSection::buildWidgets()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    m_campusLabel = new QLabel(QStringLiteral("分院"), this);
    m_campusLabel->setObjectName(QStringLiteral("LblYZRBFY"));
    ECB_YZRB = new QComboBox(this);
    ECB_YZRB->setObjectName(QStringLiteral("ECB_YZRB"));
    ChkKSTJ = new QCheckBox(QStringLiteral("按科室"), this);
    ChkKSTJ->setObjectName(QStringLiteral("ChkKSTJ"));
    ChkTYKS = new QCheckBox(QStringLiteral("不显示停用科室"), this);
    ChkTYKS->setObjectName(QStringLiteral("ChkTYKS"));
    // The section does not read these controls itself; whoever calls RunBedReport turns them into
    // BedRunInputs.
    ChkTYKS->setChecked(true);
    row->addWidget(m_campusLabel);
    row->addWidget(ECB_YZRB);
    row->addWidget(ChkKSTJ);
    row->addWidget(ChkTYKS);
    row->addStretch(1);
    layout->addLayout(row);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::South);
    auto *gridTab = new QWidget(PageControl1);
    gridTab->setObjectName(QStringLiteral("TabSheet1"));
    auto *gridLayout = new QVBoxLayout(gridTab);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    DBGCW = new DataGrid(QStringLiteral("DBGCW"), gridTab);
    gridLayout->addWidget(DBGCW);
    auto *chartTab = new QWidget(PageControl1);
    chartTab->setObjectName(QStringLiteral("TabSheet2"));
    auto *chartLayout = new QVBoxLayout(chartTab);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    dbcat = new ChartView(chartTab);
    dbcat->setObjectName(QStringLiteral("dbcat"));
    chartLayout->addWidget(dbcat);
    // The order of the two tabs is fixed: PageControl1Change recognises the chart by index 1.
    PageControl1->addTab(gridTab, QStringLiteral("显示报表"));
    PageControl1->addTab(chartTab, QStringLiteral("显示图形"));
    layout->addWidget(PageControl1, 1);
}

void BedSection::configureGrid()
{
    const QMetaType number = QMetaType::fromType<qlonglong>();
    const QMetaType text = QMetaType::fromType<QString>();
    const QString use = QStringLiteral("床位使用情况|");
    // Same order as BedColumn. The hidden columns are those applySettings may switch on later.
    DBGCW->setColumns({
        bedColumn("BMMC00", QStringLiteral("病区/科室"), 80, true, text),
        bedColumn("SYCW00", use + QStringLiteral("开放床位"), 75, true, number),
        bedColumn("BQSYCW", use + QStringLiteral("实有床位"), 75, true, number),
        bedColumn("BQZBCW", use + QStringLiteral("开放床位(指标)"), 75, false, number),
        bedColumn("ZCRS00", use + QStringLiteral("总床日数"), 75, false, number),
        bedColumn("BQZYCW", use + QStringLiteral("占用床位"), 75, true, number),
        bedColumn("BQBCS0", use + QStringLiteral("包床数"), 75, true, number),
        bedColumn("KCWSL0", use + QStringLiteral("空床床位"), 75, true, number),
        bedColumn("RJCWS0", use + QStringLiteral("日间床位"), 75, false, number),
        bedColumn("CWSYL0", use + QStringLiteral("占 用 率"), 75, true, text),
        bedColumn("CWSYL1", use + QStringLiteral("使用率"), 75, false, text),
        bedColumn("CWSYL2", use + QStringLiteral("占用率(指标)"), 75, false, text),
    });
}

void BedSection::connectSignals()
{
    connect(PageControl1, &QTabWidget::currentChanged, this, &BedSection::PageControl1Change);
    connect(DBGCW->view(), &QTableView::doubleClicked, this, &BedSection::DBGCWDblClick);
}

void BedSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    applySettings();
    // Repeated outside applySettings, which returns early after its first call, so a changed
    // parameter takes effect the next time the section is shown.
    DBGCW->setColumnVisible(ColHeld, SysParameterValue(Param::ZH_CWRBSFXSBC) != u"N");
}

void BedSection::applySettings()
{
    if (m_settingsApplied)
        return;
    // Later calls must not reset visibility, widths or titles the user may have changed since.
    m_settingsApplied = true;
    DBGCW->setColumnVisible(ColDayCare, SysParameterValue(Param::ZH_CWRBSFXSRJCW) == u"Y");
    DBGCW->setColumnVisible(ColHeld, SysParameterValue(Param::ZH_CWRBSFXSBC) != u"N");
    const QString use = QStringLiteral("床位使用情况|");
    // Starts from the column's present definition and replaces just the title, so its field, type
    // and alignment carry over.
    auto retitle = [this](int column, const QString &title) {
        GridColumn c = DBGCW->column(column);
        c.title = title;
        DBGCW->setColumn(column, c);
    };
    // "Y" shows bed-days and the use rate in place of occupancy; "M" adds the quota figures. Any
    // other value keeps the layout from configureGrid.
    if (StatSetting::ZH_CWRB_XZRQ == u"Y") {
        DBGCW->setColumnVisible(ColBedDays, true);
        DBGCW->setColumnVisible(ColUse, true);
        DBGCW->setColumnVisible(ColOccupancy, false);
        DBGCW->setColumnWidth(ColOccupied, 80);
        retitle(ColOccupied, use + QStringLiteral("使用床日数"));
    } else if (StatSetting::ZH_CWRB_XZRQ == u"M") {
        DBGCW->setColumnVisible(ColQuota, true);
        DBGCW->setColumnVisible(ColUse, true);
        DBGCW->setColumnVisible(ColQuotaRate, true);
        retitle(ColOccupancy, use + QStringLiteral("核定占用率"));
        retitle(ColUse, use + QStringLiteral("实际占用率"));
        retitle(ColQuotaRate, use + QStringLiteral("核定占用率(指标)"));
    }
}

bool BedSection::RunBedReport(const BedRunInputs &inputs, int days)
{
    // A run may come before the section is first shown, so the columns are settled here as well.
    applySettings();
    const QString variant = StatSetting::ZH_CWRB_XZRQ;
    // Collected outside the guarded read, so the grid is touched only after the whole read has
    // succeeded.
    QList<GridRow> rows;
    const bool read = ReadGuarded(kBedRunFailed, [&](TfrmDB &db) {
        // The procedure's rows are read and then undone: the run is one unit ending in a rollback.
        TransactionGuard run(db);
        const SqlParams procedureInputs{
            {QStringLiteral("PTJRQ00"), inputs.statDate},   {QStringLiteral("Psfbhjz"), inputs.observation},
            {QStringLiteral("Ptjqsrq"), inputs.rangeStart}, {QStringLiteral("PYYID00"), inputs.campus},
            {QStringLiteral("PSFKSTJ"), inputs.byDepartment},
        };
        // The procedure returns the id under which its rows were stored; the second query must run
        // in the same transaction, before the rollback removes them.
        const qint64 id = db.queryValue(daily_report_sql::BedRun, procedureInputs).toLongLong();
        QSqlQuery q = db.open(daily_report_sql::BedRows,
                              {{QStringLiteral("ID0000"), id}, {QStringLiteral("CZBZ00"), inputs.hiddenMark}});
        const QSqlRecord r = q.record();
        // Positions are looked up by name once, so the query's column order is free to differ from
        // the grid's.
        const int name = r.indexOf(QStringLiteral("BMMC00")), inPlace = r.indexOf(QStringLiteral("BQSYCW")),
                  occupied = r.indexOf(QStringLiteral("BQZYCW")), open = r.indexOf(QStringLiteral("SYCW00")),
                  held = r.indexOf(QStringLiteral("BQBCS0")), dayCare = r.indexOf(QStringLiteral("RJCWS0")),
                  quota = r.indexOf(QStringLiteral("BQZBCW"));
        while (q.next()) {
            const BedFigures f = CalcBedFigures(figure(q, inPlace), figure(q, occupied), figure(q, open),
                                                figure(q, quota), days, variant);
            GridRow row(ColumnCount);
            row[ColName] = q.value(name).toString();
            row[ColOpen] = f.open;
            row[ColInPlace] = f.inPlace;
            row[ColQuota] = f.quota;
            row[ColBedDays] = f.bedDays;
            row[ColOccupied] = f.occupied;
            row[ColHeld] = figure(q, held);
            row[ColEmpty] = f.emptyBeds;
            row[ColDayCare] = figure(q, dayCare);
            row[ColOccupancy] = f.occupancy;
            row[ColUse] = f.use;
            row[ColQuotaRate] = f.quotaRate.isEmpty() ? QVariant() : QVariant(f.quotaRate);
            rows << row;
        }
        // Every value has been copied into rows by now, so nothing is needed from the database
        // afterwards.
        run.rollback();
    });
    if (!read)
        return false;
    // The columns keep what the user made of them; only the rows are new.
    DBGCW->model()->setRows(rows);
    // Redrawn even while the grid tab is in front, so the pie never shows an earlier run's
    // figures.
    drawChart();
    return true;
}

void BedSection::PageControl1Change(int index)
{
    if (index == 1)
        drawChart();
}

void BedSection::drawChart()
{
    // Reads the model as it stands, one point per row, with the name as label and the empty beds
    // as value.
    QList<ChartPoint> points = ChartPointsFromModel(DBGCW->model(), ColName, ColEmpty);
    points.removeIf([](const ChartPoint &p) { return p.label == kBedWholeHospital; });
    dbcat->showPie(HospitalShortName + QStringLiteral("床位使用情况"), points);
}

// The clicked row is not passed on, so the list opens the same way from any row.
void BedSection::DBGCWDblClick() { OpenDrillDownScreen(this, BedListScreen().formName); }
