/*
 * Shows the fee-category changes of a span of days in a grid that can be filtered, rearranged and
 * printed. A query clears the old filters, binds the two dates as text and opens the statement
 * under ReadGuarded. The query and the grid model's signals both lead to updateButtons, which
 * switches the print and set-up buttons by whether there are rows. Closing the form clears the
 * filters once more.
 */
#include "audit_logs/fee_category_log.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

#include "audit_logs/audit_logs_sql.h"
#include "kit/guarded_work.h"
#include "reporting/column_chooser.h"
#include "reporting/grid_filter.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"

namespace {

// The first argument of each column is a field name of the FeeCategoryChanges statement, so the
// two have to change together.
QList<GridColumn> feeCategoryColumns()
{
    return {
        GridColumn::shown(QStringLiteral("BRBLH0"), QStringLiteral("病历号"), 100),
        GridColumn::shown(QStringLiteral("BRXM00"), QStringLiteral("姓名"), 80),
        GridColumn::shown(QStringLiteral("BRXB00"), QStringLiteral("性别"), 40),
        GridColumn::shown(QStringLiteral("CZYXM0"), QStringLiteral("操作员"), 80),
        GridColumn::shown(QStringLiteral("CZRQ00"), QStringLiteral("操作日期"), 80),
        GridColumn::shown(QStringLiteral("NEWXX0"), QStringLiteral("新费别"), 100),
        GridColumn::shown(QStringLiteral("OLDXX0"), QStringLiteral("旧费别"), 100),
    };
}

// 5 March 2024 becomes 20240305. Text of this fixed width sorts in date order, which the
// statement's >= and <= on CZRQ00 rely on.
QString dayText(const QDate &date) { return date.toString(QStringLiteral("yyyyMMdd")); }

}  // namespace

TfrmMZSF_BRFBXG_CX::TfrmMZSF_BRFBXG_CX(QWidget *parent)
    : TfrmOperateModel(parent), m_grid(QStringLiteral("DBGridEh1"), feeCategoryColumns(), this)
{
    setObjectName(QStringLiteral("frmMZSF_BRFBXG_CX"));
    setWindowTitle(QStringLiteral("门诊病人费别修改查询"));
    // Qt deletes the form once its close is accepted, so a plain pointer to it must not be used
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    // This has to run before the two calls that follow, which use the pointers it sets.
    buildWidgets();
    connectSignals();
    // No query is open yet, so both buttons start disabled.
    updateButtons();
}

void TfrmMZSF_BRFBXG_CX::buildWidgets()
{
    const QDate today = QDate::currentDate();
    edFromDate = new QDateEdit(today, this);
    edToDate = new QDateEdit(today, this);
    // The control() template finds widgets by object name, so a changed name makes such a lookup
    // return null.
    edFromDate->setObjectName(QStringLiteral("edFromDate"));
    edToDate->setObjectName(QStringLiteral("edToDate"));
    for (QDateEdit *d : {edFromDate, edToDate}) {
        d->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
        d->setCalendarPopup(true);
    }
    const auto button = [this](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    btnQuery = button(QStringLiteral("btnQuery"), QStringLiteral("查询(&U)"));
    btnExit = button(QStringLiteral("btnExit"), QStringLiteral("退出(&X)"));
    btnSetup = button(QStringLiteral("btnSetup"), QStringLiteral("显示设置(&O)"));
    btnPrint = button(QStringLiteral("btnPrint"), QStringLiteral("特殊打印(&T)"));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("操作日期从"), this));
    top->addWidget(edFromDate);
    top->addWidget(new QLabel(QStringLiteral("到"), this));
    top->addWidget(edToDate);
    top->addStretch(1);
    for (QPushButton *b : {btnQuery, btnSetup, btnPrint, btnExit})
        top->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid.grid(), 1);
}

void TfrmMZSF_BRFBXG_CX::connectSignals()
{
    connect(btnQuery, &QPushButton::clicked, this, &TfrmMZSF_BRFBXG_CX::QueryFeeCategoryChanges);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(btnSetup, &QPushButton::clicked, this, &TfrmMZSF_BRFBXG_CX::btnSetupClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmMZSF_BRFBXG_CX::btnPrintClick);
    // Listening to the model itself keeps the buttons in step with row changes that do not come
    // from the query button.
    GridModel *rows = m_grid.grid()->model();
    connect(rows, &QAbstractItemModel::modelReset, this, &TfrmMZSF_BRFBXG_CX::updateButtons);
    connect(rows, &QAbstractItemModel::rowsInserted, this, &TfrmMZSF_BRFBXG_CX::updateButtons);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, &TfrmMZSF_BRFBXG_CX::updateButtons);
}

void TfrmMZSF_BRFBXG_CX::updateButtons()
{
    const bool rows = m_grid.hasRows();
    btnPrint->setEnabled(rows);
    btnSetup->setEnabled(rows);
}

void TfrmMZSF_BRFBXG_CX::QueryFeeCategoryChanges()
{
    // Conditions set on the previous result are dropped first, so they do not hide rows of the new
    // one.
    m_grid.filter()->ClearFilters();
    // Both days are included. The dates are bound as picked, so a from-date after the to-date
    // matches no row and ends in the message below.
    const SqlParams params{{QStringLiteral("fromDate"), dayText(edFromDate->date())},
                           {QStringLiteral("toDate"), dayText(edToDate->date())}};
    // A false result ends the method here, so a read that did not go through is not reported as
    // nothing found.
    if (!ReadGuarded(QString(), [&](TfrmDB &) { m_grid.grid()->openQuery(audit_logs_sql::FeeCategoryChanges, params); }))
        return;
    updateButtons();
    if (!m_grid.hasRows()) {
        ShowMsgBox(QStringLiteral("查找不到满足条件的信息,请重新输入查询条件!"), QStringLiteral("信息提示"),
                   QMessageBox::Question);
        edFromDate->setFocus();
    } else {
        m_grid.grid()->setFocus();
    }
}

void TfrmMZSF_BRFBXG_CX::btnSetupClick()
{
    // Qt does not support exceptions that leave a slot, so they have to be caught here.
    try {
        m_grid.chooser()->AgentCreate();
        m_grid.chooser()->AgentShow();
    } catch (const std::exception &) {
        // The chooser only changes what the grid shows; a failure leaves it as it was.
    }
}

void TfrmMZSF_BRFBXG_CX::btnPrintClick()
{
    // The print call checks for rows itself, so calling this public method on an empty grid does
    // nothing, whatever the button's state.
    m_grid.print(LogReportTexts(HospitalShortName + QStringLiteral("门诊病人费别修改查询报表"),
                                QStringLiteral("统计时间:") + ReportDateText(edFromDate->date()) + QStringLiteral(" 至 ")
                                    + ReportDateText(edToDate->date()),
                                QStringLiteral("审核人:_________    ") + PreparerFooter()),
                 this);
}

void TfrmMZSF_BRFBXG_CX::closeEvent(QCloseEvent *event)
{
    // The filter's entries outlive the form in the shared list: take this grid's away.
    m_grid.filter()->ClearFilters();
    event->accept();
}
