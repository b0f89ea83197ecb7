/*
 * Lists the operation cases of a date range in a grid and prints them. Open stores the caller's
 * range in two globals and then asks for the screen by its form name; FirstShow copies that range
 * into the pickers and runs the first query. From then on the pickers alone hold the range:
 * RefreshSSMX reads them for the query parameters and PrintTexts for the subtitle. Changing a date
 * runs nothing until the 统计 button is pressed.
 */
#include "daily_report/operation_list_form.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "controls/date_routines.h"
#include "controls/input_edit.h"
#include "daily_report/bed_section.h"
#include "daily_report/daily_report_screens.h"
#include "daily_report/daily_report_sql.h"
#include "kit/guarded_work.h"
#include "platform/date_formats.h"
#include "reporting/data_grid.h"
#include "reporting/grid_filter.h"
#include "session/sign_on_state.h"

QString OperationListStartDate;
QString OperationListStopDate;

namespace {

// An empty text leaves the picker as it is, so the caller must set a default date first.
// "20240305" sets 5 March 2024.
void setFromText(QDateEdit *picker, const QString &ymd)
{
    if (!ymd.isEmpty())
        picker->setDate(YmdToDate(ymd).date());
}

}  // namespace

Tfrm_ssmx::Tfrm_ssmx(QWidget *parent) : TfrmOperateModel(parent)
{
    const ScreenDeclaration &screen = OperationListScreen();
    setObjectName(screen.formName);
    setWindowTitle(screen.caption);
    // The widgets must exist before connectSignals, which calls SSLSMX->view() and captures
    // m_filter.
    buildWidgets();
    connectSignals();
    bindFormKey(Qt::Key_F2, [this] { btnPrintClick(); });
}

Tfrm_ssmx *Tfrm_ssmx::Open(QWidget *from, const QString &startDate, const QString &stopDate)
{
    // Both globals are written before the screen is opened, because the form is created by name
    // and its constructor takes no dates.
    OperationListStartDate = startDate;
    OperationListStopDate = stopDate;
    // The cast gives null when no screen was opened or when it is of another class, so callers
    // must check the result.
    return qobject_cast<Tfrm_ssmx *>(OpenDrillDownScreen(from, OperationListScreen().formName));
}

void Tfrm_ssmx::buildWidgets()
{
    auto *tools = new QHBoxLayout;
    tools->addWidget(new QLabel(QStringLiteral("手术日期"), this));
    StartD = new QDateEdit(this);
    StartD->setObjectName(QStringLiteral("StartD"));
    StopD = new QDateEdit(this);
    StopD->setObjectName(QStringLiteral("StopD"));
    for (QDateEdit *picker : {StartD, StopD}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
    }
    tools->addWidget(StartD);
    tools->addWidget(new QLabel(QStringLiteral("－－"), this));
    tools->addWidget(StopD);
    // The doctor picker takes no part in the query and stays hidden.
    auto *doctorLabel = new QLabel(QStringLiteral("医   生"), this);
    auto *doctor = new TInputEditBDE(this);
    doctor->setObjectName(QStringLiteral("InputYS"));
    // The casts give the list a single element type, which the braces could not deduce from a
    // label and an edit.
    for (QWidget *w : {static_cast<QWidget *>(doctorLabel), static_cast<QWidget *>(doctor)}) {
        w->hide();
        tools->addWidget(w);
    }
    btnBtnSUM = new QPushButton(QStringLiteral("统计"), this);
    btnBtnSUM->setObjectName(QStringLiteral("btnBtnSUM"));
    btnPrint = new QPushButton(QStringLiteral("打印"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setToolTip(QStringLiteral("按F2也可打印"));
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    for (QPushButton *b : {btnBtnSUM, btnPrint, btnExit})
        tools->addWidget(b);
    tools->addStretch(1);

    SSLSMX = new DataGrid(QStringLiteral("SSLSMX"), this);
    SSLSMX->setColumns({
        ListColumn("BRLB00", QStringLiteral("类别"), 50, FooterKind::Text, QStringLiteral("合计：")),
        ListColumn("ZYHGHH", QStringLiteral("住院号/挂号号"), 110),
        ListColumn("XM0000", QStringLiteral("姓名"), 80, FooterKind::Count),
        ListColumn("BRCSRQ", QStringLiteral("出生日期"), 80),
        ListColumn("BRXB00", QStringLiteral("性别"), 40),
        ListColumn("SSQSRQ", QStringLiteral("手术日期"), 80),
        ListColumn("SQKSMC", QStringLiteral("科室"), 100),
        ListColumn("SSYS00", QStringLiteral("主刀医生"), 80),
        ListColumn("SSMC00", QStringLiteral("手术名称"), 160),
    });
    SSLSMX->setFooterVisible(true);
    m_filter = new TDbGridEhFilter(this);
    m_filter->SetDbGridEh(SSLSMX);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(SSLSMX, 1);
}

void Tfrm_ssmx::connectSignals()
{
    connect(btnBtnSUM, &QPushButton::clicked, this, &Tfrm_ssmx::RefreshSSMX);
    connect(btnPrint, &QPushButton::clicked, this, &Tfrm_ssmx::btnPrintClick);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    // The lambda drops the clicked index, as the filter works on the grid's current column. With
    // m_filter as context, the connection ends when the filter is destroyed.
    connect(SSLSMX->view(), &QTableView::doubleClicked, m_filter, [filter = m_filter] { filter->FilterCurrentColumn(); });
}

void Tfrm_ssmx::showEvent(QShowEvent *event)
{
    TfrmOperateModel::showEvent(event);
    MaximiseInFrame(this);
}

void Tfrm_ssmx::FirstShow()
{
    // Today, unless the daily report handed over its range.
    const QDate today = QDate::currentDate();
    // Today goes in first because setFromText skips an empty text. Each end falls back on its own:
    // a start of "20240301" with an empty stop lists from 1 March 2024 to today.
    StartD->setDate(today);
    StopD->setDate(today);
    setFromText(StartD, OperationListStartDate);
    setFromText(StopD, OperationListStopDate);
    RefreshSSMX();
}

void Tfrm_ssmx::RefreshSSMX()
{
    m_filter->ClearFilters();
    const SqlParams range{{QStringLiteral("start"), StartD->date().toString(kYmd)},
                          {QStringLiteral("stop"), StopD->date().toString(kYmd)}};
    // The lambda holds the range by reference, so the work has to finish before this method
    // returns. finishLoading stays inside the guard so that a database error raised there is
    // handled like one from openQuery.
    ReadGuarded(QString(), [this, &range](TfrmDB &) {
        SSLSMX->openQuery(daily_report_sql::OperationList, range);
        SSLSMX->finishLoading();
    });
}

GridReportTexts Tfrm_ssmx::PrintTexts() const
{
    // The printed dates have their own format, apart from the pickers' dots and the query's kYmd:
    // "统计月份:2024-03-01 至 2024-03-31".
    const QString shown = QStringLiteral("yyyy-MM-dd");
    GridReportTexts texts;
    texts.title = HospitalName + QStringLiteral("手术明细");
    texts.subtitle = QStringLiteral("统计月份:") + StartD->date().toString(shown) + QStringLiteral(" 至 ")
                     + StopD->date().toString(shown);
    return texts;
}

void Tfrm_ssmx::btnPrintClick() { PrintGridReport(SSLSMX->printSource(), PrintTexts(), this); }
