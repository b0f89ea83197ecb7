/*
 * Runs a statistics procedure for a period, a ward and a department, shows its rows and prints
 * them. The run answers with a result id and messages; the id, kept in m_id, ties the form to rows
 * stored in the database, which are read back into two grids and which the form itself has to
 * delete. Control goes from the filters through WardRun to WardResult, and a successful run
 * removes the previous rows in the same unit of work. Closing or destroying the form discards the
 * last result.
 */
#include "medical_info/ward_analysis_form.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "controls/expand_combo_box.h"
#include "data/data_module.h"
#include "kit/guarded_work.h"
#include "medical_info/medical_info_screens.h"
#include "medical_info/medical_info_sql.h"
#include "medical_info/medical_print.h"
#include "reporting/data_grid.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"

using namespace medical_info_sql;

namespace {

// Code behind the first item of both pickers, and the value sent when a picker has no selection.
const QString kAllCode = QStringLiteral("-1");

// Field, flat title (printed), two-level title (on screen), width.
struct WardColumn {
    const char *field;
    const char *flat;
    const char *levels;
    int width;
};
const WardColumn kColumns[] = {
    {"BQMC00", "病区", "病区", 90},
    {"KSMC00", "科室", "科室", 90},
    {"YSMC00", "医生", "医生", 70},
    {"RYRS00", "入院人数", "住院病人动态||入院", 50},
    {"CYRS00", "出院人数", "住院病人动态||出院", 50},
    {"ZRRS00", "转入人数", "住院病人动态||转入", 50},
    {"ZCRS00", "转出人数", "住院病人动态||转出", 50},
    {"ZYRS00", "在院人数", "住院病人动态||在院", 50},
    {"ZYTS00", "出院病人住院天数", "出院病人住院||总天数", 70},
    {"XMHJ00", "病人总费用", "病人总费用||合   计", 82},
    {"ZLHJ00", "病人总医疗费", "病人总费用||医疗费", 80},
    {"YPHJ00", "药品费", "出院病人总费用||药品费", 80},
    {"YPBL00", "药品比率", "出院病人总费用||药品比率", 60},
    {"RJFY00", "人均费用", "出院病人总费用||人均费用", 80},
};

// Both grids get their columns from the one table, so field order and widths agree and only the
// titles differ. A column added to kColumns appears on screen and on paper alike.
QList<GridColumn> wardColumns(bool levels)
{
    QList<GridColumn> columns;
    for (const WardColumn &w : kColumns) {
        GridColumn c;
        c.fieldName = QString::fromLatin1(w.field);
        c.title = QString::fromUtf8(levels ? w.levels : w.flat);
        c.width = w.width;
        columns << c;
    }
    return columns;
}

}  // namespace

TFrm_zyfx::TFrm_zyfx(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(WardAnalysisScreen().formName);
    setWindowTitle(QStringLiteral("住院病人分析"));
    buildWidgets();
    connectSignals();
}

// Covers a form destroyed without a close event. After closeEvent m_id is empty, so the rows are
// not deleted twice; without an open connection the delete is not tried.
TFrm_zyfx::~TFrm_zyfx()
{
    if (!m_id.isEmpty() && frmDB() && frmDB()->isOpen())
        DiscardResult();
}

void TFrm_zyfx::buildWidgets()
{
    const QDate today = QDate::currentDate();
    const auto date = [this, today](const QString &name) {
        auto *d = new QDateEdit(today, this);
        d->setObjectName(name);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        return d;
    };
    const auto time = [this](const QString &name, const QTime &t) {
        auto *e = new QTimeEdit(t, this);
        e->setObjectName(name);
        e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        return e;
    };
    edFromDate = date(QStringLiteral("edFromDate"));
    edToDate = date(QStringLiteral("edToDate"));
    // With today in both date fields, the default period is the whole current day, 00:00:00 to
    // 23:59:59.
    edFromTime = time(QStringLiteral("edFromTime"), QTime(0, 0, 0));
    edToTime = time(QStringLiteral("edToTime"), QTime(23, 59, 59));
    edZXKSMC = new TExpandComboBox(this);
    edZXKSMC->setObjectName(QStringLiteral("edZXKSMC"));
    edKDKSMC = new TExpandComboBox(this);
    edKDKSMC->setObjectName(QStringLiteral("edKDKSMC"));
    BtnQuery = new QPushButton(QStringLiteral("统计(&U)"), this);
    BtnQuery->setObjectName(QStringLiteral("BtnQuery"));
    BtnPrint = new QPushButton(QStringLiteral("打印(&P)"), this);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    // Stays disabled until a run has loaded at least one row; showResult switches it.
    BtnPrint->setEnabled(false);
    BtnExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    DBGridEh2 = new DataGrid(QStringLiteral("DBGridEh2"), this);
    DBGridEh2->setColumns(wardColumns(true));
    DBGridEh1 = new DataGrid(QStringLiteral("DBGridEh1"), this);
    DBGridEh1->setColumns(wardColumns(false));
    DBGridEh1->hide();  // underneath: the one printed

    auto *bar = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{new QLabel(QStringLiteral("操作时间"), this), edFromDate, edFromTime,
                                                       new QLabel(QStringLiteral("至"), this), edToDate, edToTime,
                                                       new QLabel(QStringLiteral("病区名称"), this), edZXKSMC,
                                                       new QLabel(QStringLiteral("科室名称"), this), edKDKSMC})
        bar->addWidget(w);
    bar->addStretch(1);
    for (QWidget *w : {BtnQuery, BtnPrint, BtnExit})
        bar->addWidget(w);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(DBGridEh2, 1);
    layout->addWidget(DBGridEh1, 1);
}

void TFrm_zyfx::connectSignals()
{
    connect(BtnQuery, &QPushButton::clicked, this, &TFrm_zyfx::BtnQueryClick);
    connect(BtnPrint, &QPushButton::clicked, this, &TFrm_zyfx::BtnPrintClick);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
}

void TFrm_zyfx::FirstShow() { fillPickers(); }

void TFrm_zyfx::fillPickers()
{
    // Both pickers share one guarded read: if filling the first throws, the second is not reached
    // and stays empty. BtnQueryClick copes with that by sending kAllCode for an index below 0.
    ReadGuarded(QString(), [this](TfrmDB &) {
        FillPicker(edZXKSMC, QStringLiteral("所有病区"), kAllCode, Wards);
        FillPicker(edKDKSMC, QStringLiteral("所有科室"), kAllCode, Departments);
    });
}

void TFrm_zyfx::closeEvent(QCloseEvent *event)
{
    // Runs while the form still exists and empties m_id, which tells the destructor that nothing
    // is left to delete.
    DiscardResult();
    event->accept();
}

void TFrm_zyfx::showResult(bool rows)
{
    BtnPrint->setEnabled(rows);
}

void TFrm_zyfx::BtnQueryClick()
{
    const QString from = edFromDate->date().toString(QStringLiteral("yyyyMMdd"));
    const QString to = edToDate->date().toString(QStringLiteral("yyyyMMdd"));
    const QString fromTime = edFromTime->time().toString(QStringLiteral("HH:mm:ss"));
    const QString toTime = edToTime->time().toString(QStringLiteral("HH:mm:ss"));
    const QString ward = edZXKSMC->currentIndex() < 0 ? kAllCode : edZXKSMC->currentValue().trimmed();
    const QString dept = edKDKSMC->currentIndex() < 0 ? kAllCode : edKDKSMC->currentValue().trimmed();
    // The old id is needed inside the unit of work, while m_id itself changes only after the run
    // has succeeded.
    const QString previous = m_id;
    QString id;
    QString userMessage;
    QString systemMessage;
    // The run and the removal of the result it replaces are one unit.
    const bool ran = RunGuarded(QString(), [&](TfrmDB &db) {
        QSqlQuery q = db.open(WardRun, {{QStringLiteral("from"), from},
                                        {QStringLiteral("to"), to},
                                        {QStringLiteral("fromTime"), fromTime},
                                        {QStringLiteral("toTime"), toTime},
                                        {QStringLiteral("ward"), ward},
                                        {QStringLiteral("dept"), dept}});
        if (q.next()) {
            id = q.value(0).toString();
            userMessage = q.value(1).toString().trimmed();
            systemMessage = q.value(2).toString();
        }
        // The old rows go only when the run reported no user message. The comparison with the new
        // id keeps a run that answers with the same id from deleting the rows it has just
        // produced.
        if (userMessage.isEmpty() && !previous.isEmpty() && previous != id)
            db.execute(DeleteResult, {{QStringLiteral("id"), previous.toLongLong()}});
    });
    if (ran && !userMessage.isEmpty()) {
        BtnQuery->setEnabled(true);
        ShowErrorMessage(QStringLiteral("住院病人分析统计!"), userMessage, systemMessage);
    }
    if (!ran || !userMessage.isEmpty()) {
        // No result for this period: the earlier one is not shown under it.
        DBGridEh2->clear();
        DBGridEh1->clear();
        // m_id is left as it was: after a user message the earlier rows are still stored, and the
        // next successful run or the closing of the form uses that id to delete them.
        showResult(false);
        return;
    }
    m_id = id;
    // The period is copied at the time of the run. Changing the filters afterwards does not alter
    // the heading of a result that is already on screen.
    m_printedFrom = edFromDate->date().toString(QStringLiteral("yyyy-MM-dd")) + fromTime;
    m_printedTo = edToDate->date().toString(QStringLiteral("yyyy-MM-dd")) + toTime;
    const bool opened = ReadGuarded(QString(), [&](TfrmDB &) {
        // The visible and the printed grid load the same stored result, so the paper shows the
        // rows of the screen without a second run of the statistics.
        for (DataGrid *g : {DBGridEh2, DBGridEh1}) {
            g->openQuery(WardResult, {{QStringLiteral("id"), m_id}});
            g->finishLoading();
        }
    });
    // A failure on the second grid would leave the first one filled, so both are emptied. m_id
    // keeps the new id, so the stored rows can still be deleted later.
    if (!opened) {
        DBGridEh2->clear();
        DBGridEh1->clear();
    }
    showResult(opened && DBGridEh2->rowCount() > 0);
}

GridReportTexts TFrm_zyfx::printTexts() const
{
    GridReportTexts texts;
    texts.title = QStringLiteral("Merrow住院分析");
    texts.subtitle = QStringLiteral("统计时间:") + m_printedFrom + QStringLiteral(" 至 ") + m_printedTo;
    texts.footer = QStringLiteral("制表人:") + CurUserName + QStringLiteral("              制表时间:")
        + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    return texts;
}

void TFrm_zyfx::BtnPrintClick()
{
    // The method is public and can be called without the button, so it checks for rows itself
    // instead of relying on the button being disabled.
    if (DBGridEh1->rowCount() < 1)
        return;
    PrintGridReport(DBGridEh1->printSource(), printTexts(), this);
}

void TFrm_zyfx::DiscardResult()
{
    // An empty or non-numeric id converts to 0, which means there is nothing to delete. The number
    // is taken before m_id is cleared, and the lambda holds its own copy; a repeated call then
    // finds 0 and returns.
    const qint64 id = m_id.toLongLong();
    m_id.clear();
    if (id == 0 || !frmDB())
        return;
    RunGuarded(QString(), [id](TfrmDB &db) { db.execute(DeleteResult, {{QStringLiteral("id"), id}}); });
}
