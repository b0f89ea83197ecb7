/*
 * Shows returned-drug prescription lines for a date range in a filterable grid and prints them.
 * The constructor builds the widgets, connects them and then copies the pickers' dates into
 * m_start and m_stop, which later follow the pickers' signals. The query button reads those two
 * dates, clears the filters and fills the grid; the print button works on whatever the grid then
 * holds. A failed query empties the grid, so results from an earlier range do not stay next to the
 * new dates.
 */
#include "drugs/returned_drugs_form.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "data/data_module.h"
#include "drugs/drugs_screens.h"
#include "drugs/drugs_sql.h"
#include "kit/guarded_work.h"
#include "reporting/data_grid.h"
#include "reporting/grid_filter.h"
#include "reporting/grid_printer.h"
#include "session/message_service.h"
#include "session/shared_settings.h"
#include "session/sign_on_state.h"

namespace {

// Describes the grid's columns in display order: first the titled ones from the table, then the
// hidden ones. The field names have to match the columns of the ReturnedDrugs query.
QList<GridColumn> returnColumns()
{
    const struct {
        const char *field;
        const char *title;
        FooterKind footer;
    } shown[] = {
        {"CFLSH0", "处方号", FooterKind::Text}, {"GHH000", "挂号/住院号", FooterKind::None},
        {"BRXM00", "病人姓名", FooterKind::None}, {"BMMC00", "药房", FooterKind::None},
        {"YPMC00", "药品名称", FooterKind::None}, {"YPGG00", "规格", FooterKind::None},
        {"YPZSL0", "数量", FooterKind::Sum},     {"CFDW00", "单位 ", FooterKind::None},
        {"HJJE00", "金额", FooterKind::Sum},     {"YSXM00", "医生姓名", FooterKind::None},
        {"SRRXM0", "输入人", FooterKind::None},  {"SRRQSJ", "输入日期", FooterKind::None},
        {"FYRXM0", "发药人", FooterKind::None},  {"FYRQSJ", "发药日期", FooterKind::None},
        {"LYRXM0", "领药人", FooterKind::None},  {"JZRQSJ", "结帐日期", FooterKind::None},
        {"TYMZZY", "标志", FooterKind::None},
    };
    QList<GridColumn> columns;
    for (const auto &s : shown) {
        GridColumn c;
        c.fieldName = QLatin1String(s.field);
        // The titles are UTF-8 char literals holding Chinese text, so they need fromUtf8; the
        // Latin-1 conversion used for the field names would garble them.
        c.title = QString::fromUtf8(s.title);
        c.footerKind = s.footer;
        // The text footer labels the totals row; the quantity and amount columns carry the sums.
        if (s.footer == FooterKind::Text)
            c.footerText = QStringLiteral("合计");
        columns << c;
    }
    // The query's other columns stay hidden.
    for (const char *hidden : {"YFBMBH", "YSGZH0", "KSBH00", "KSMC00", "YPDLBH", "SRRY00", "FYRY00", "LYRY00", "SRRQ00",
                               "SRSJ00", "FYRQ00", "FYSJ00", "JZRQ00", "JZSJ00", "LSDJ00", "CXBZ00", "cxcfid", "cfid00"}) {
        GridColumn c;
        c.fieldName = QLatin1String(hidden);
        c.visible = false;
        columns << c;
    }
    return columns;
}

}  // namespace

Tfrm_tycx::Tfrm_tycx(QWidget *parent) : QWidget(parent)
{
    setObjectName(ReturnedDrugsScreen().formName);
    setWindowTitle(QStringLiteral("退药信息"));
    // Must come before connectSignals and the date copies, which all dereference the widgets made
    // here.
    buildWidgets();
    connectSignals();
    // The pickers got their dates in their constructors, before dateChanged was connected, so the
    // first range has to be copied by hand. Without this, a query run before any date change would
    // use null dates.
    m_start = dtqs->date();
    m_stop = datz->date();
}

void Tfrm_tycx::buildWidgets()
{
    dtqs = new QDateEdit(QDate::currentDate(), this);
    dtqs->setObjectName(QStringLiteral("dtqs"));
    datz = new QDateEdit(QDate::currentDate(), this);
    datz->setObjectName(QStringLiteral("datz"));
    for (QDateEdit *d : {dtqs, datz}) {
        // Applied to both pickers so they look alike. The display format is for the user only; the
        // query formats the stored dates itself.
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    }
    BitBtn1 = new QPushButton(QStringLiteral("查询(&S)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("退出(&X)"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("打印(&P)"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));

    // The widgets are children of the form, so Qt deletes them with it and no destructor has to.
    DBGTY = new DataGrid(QStringLiteral("DBGTY"), this);
    DBGTY->setColumns(returnColumns());
    DBGTY->setFooterVisible(true);
    dbgtyf = new TDbGridEhFilter(this);
    dbgtyf->setObjectName(QStringLiteral("dbgtyf"));
    // The filter acts on this grid only once attached; BitBtn1Click and the double-click
    // connection rely on it.
    dbgtyf->SetDbGridEh(DBGTY);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("日期"), this));
    bar->addWidget(dtqs);
    bar->addWidget(new QLabel(QStringLiteral("--"), this));
    bar->addWidget(datz);
    bar->addWidget(BitBtn1);
    // The print button is placed before the exit button, so the order on screen differs from the
    // numbering of the members.
    bar->addWidget(BitBtn3);
    bar->addWidget(BitBtn2);
    bar->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    // The stretch factor gives the grid the height left over when the window grows.
    layout->addWidget(DBGTY, 1);
}

void Tfrm_tycx::connectSignals()
{
    connect(dtqs, &QDateEdit::dateChanged, this, [this](QDate d) { m_start = d; });
    connect(datz, &QDateEdit::dateChanged, this, [this](QDate d) { m_stop = d; });
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_tycx::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn3, &QPushButton::clicked, this, &Tfrm_tycx::BitBtn3Click);
    // The grid may show its columns in two views, and a double click reaches only the view under
    // the mouse. Both are connected so that filtering works in frozen columns too; the null check
    // covers a view that does not exist.
    for (QTableView *view : {DBGTY->view(), DBGTY->frozenView()}) {
        if (view)
            connect(view, &QTableView::doubleClicked, dbgtyf, &TDbGridEhFilter::FilterCurrentColumn);
    }
}

void Tfrm_tycx::BitBtn1Click()
{
    // Cleared before loading, so a filter set on the previous list does not hide rows of the new
    // one.
    dbgtyf->ClearFilters();
    // In Qt formats "MM" is the month and "mm" the minutes, so the capitals matter: 5 March 2024
    // goes out as "20240305".
    const QString ymd = QStringLiteral("yyyyMMdd");
    try {
        // Kept inside the try so that a DbError raised here is reported the same way as one from
        // the query.
        RequireDataModule();
        DBGTY->openQuery(drugs_sql::ReturnedDrugs, {{QStringLiteral("qsrq"), m_start.toString(ymd)},
                                                    {QStringLiteral("tzrq"), m_stop.toString(ymd)}});
        DBGTY->finishLoading();
    } catch (const DbError &e) {
        // The detailed dialog with the query's text; the list stays closed.
        DBGTY->clear();
        // The statement's text goes along with the database message, so the report shows which
        // query failed.
        ShowErrorMessage(GuardedErrorCaption, drugs_sql::ReturnedDrugs.text(), e.message());
    }
}

void Tfrm_tycx::BitBtn3Click()
{
    // Without an open query or without rows the button does nothing, with no message.
    if (!DBGTY->hasQuery() || DBGTY->rowCount() == 0)
        return;
    GridReportTexts texts;
    // The hospital and operator names and the date are read from the session at the moment of
    // printing, not when the list was loaded.
    texts.title = HospitalName + QStringLiteral("退药处方明细");
    texts.footer = QStringLiteral("操作员:") + CurUserName + QStringLiteral("          打印日期：") + TodayText;
    PreviewGridOwnPrint(DBGTY, texts, this);
}
