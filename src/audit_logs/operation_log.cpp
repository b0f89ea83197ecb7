/*
 * Searches the log of master-data changes by time range, table, content and kind of change, and
 * prints the result. Toolbar and keys share the same actions, which lead to actQueryExecute and
 * actPrintExecute. A query puts the two moments in order, turns each choice into a bound value,
 * with NULL or a lone % where there is no condition, and opens the statement in the grid. The
 * choice boxes are read by position, so their order is part of the query's logic.
 */
#include "audit_logs/operation_log.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTimeEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "audit_logs/audit_logs_sql.h"
#include "kit/guarded_work.h"
#include "reporting/grid_filter.h"
#include "session/sign_on_state.h"

namespace {

// CZBMC0, CZLXMC and CZRQMC are aliases that operationLogText gives to computed values, so a new
// alias there needs the same change here.
QList<GridColumn> operationLogColumns()
{
    return {
        GridColumn::shown(QStringLiteral("CZBMC0"), QStringLiteral("表"), 140),
        GridColumn::shown(QStringLiteral("CZLXMC"), QStringLiteral("操作类型"), 60),
        GridColumn::shown(QStringLiteral("CZRQMC"), QStringLiteral("日期"), 100),
        GridColumn::shown(QStringLiteral("CZSJ00"), QStringLiteral("时间"), 70),
        GridColumn::shown(QStringLiteral("ZWXM00"), QStringLiteral("员工"), 70),
        GridColumn::shown(QStringLiteral("CZNR00"), QStringLiteral("操作内容"), 420),
    };
}

// The moments of the range as the log stores them joined: "YYYYMMDDHH:MI:SS".
QString logMoment(const QDateTime &moment) { return moment.toString(QStringLiteral("yyyyMMddHH:mm:ss")); }

// The content pattern: the typed text found as typed, so LIKE's wildcards and its escape
// character (the backslash) in it stand for themselves.
QString containsPattern(const QString &text)
{
    // The typed text 50%_a becomes %50\%\_a%, where only the outer percent signs act as wildcards.
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        // The backslash needs escaping too, or a typed one would take away the meaning of the
        // character after it.
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return u'%' + escaped + u'%';
}

}  // namespace

TFrmMzSf_BrXxCzRz::TFrmMzSf_BrXxCzRz(QWidget *parent)
    : TfrmOperateModel(parent), m_grid(QStringLiteral("DBGridEhBrCzRz"), operationLogColumns(), this)
{
    setObjectName(QStringLiteral("FrmMzSf_BrXxCzRz"));
    setWindowTitle(QStringLiteral("操作日志查询"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The actions have to exist before buildWidgets adds them to the toolbar.
    createActions();
    buildWidgets();
    bindKeys();
}

void TFrmMzSf_BrXxCzRz::createActions()
{
    actPrint = new QAction(QStringLiteral("打印"), this);
    actPrint->setObjectName(QStringLiteral("actPrint"));
    actQuery = new QAction(QStringLiteral("查询"), this);
    actQuery->setObjectName(QStringLiteral("actQuery"));
    actClose = new QAction(QStringLiteral("关闭"), this);
    actClose->setObjectName(QStringLiteral("actClose"));
    connect(actPrint, &QAction::triggered, this, &TFrmMzSf_BrXxCzRz::actPrintExecute);
    connect(actQuery, &QAction::triggered, this, &TFrmMzSf_BrXxCzRz::actQueryExecute);
    connect(actClose, &QAction::triggered, this, &QWidget::close);
}

void TFrmMzSf_BrXxCzRz::buildWidgets()
{
    auto *tools = new QToolBar(this);
    tools->addAction(actPrint);
    tools->addAction(actQuery);
    tools->addAction(actClose);

    const QDate today = QDate::currentDate();
    // The default range runs from yesterday 00:00:00 to today 23:59:59, two whole days.
    dtpXmTjRq1 = new QDateEdit(today.addDays(-1), this);
    dtpXmTjRq2 = new QDateEdit(today, this);
    dtpRq1 = new QTimeEdit(QTime(0, 0, 0), this);
    dtpRq2 = new QTimeEdit(QTime(23, 59, 59), this);
    dtpXmTjRq1->setObjectName(QStringLiteral("dtpXmTjRq1"));
    dtpXmTjRq2->setObjectName(QStringLiteral("dtpXmTjRq2"));
    dtpRq1->setObjectName(QStringLiteral("dtpRq1"));
    dtpRq2->setObjectName(QStringLiteral("dtpRq2"));
    for (QDateEdit *d : {dtpXmTjRq1, dtpXmTjRq2}) {
        d->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
        d->setCalendarPopup(true);
    }
    for (QTimeEdit *t : {dtpRq1, dtpRq2})
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));

    edtCzNr = new QLineEdit(this);
    edtCzNr->setObjectName(QStringLiteral("edtCzNr"));
    cbbTable = new QComboBox(this);
    cbbTable->setObjectName(QStringLiteral("cbbTable"));
    // Items are added in list order, because actQueryExecute uses the selected position as an
    // index into the same list.
    for (const audit_logs_sql::LoggedTable &t : audit_logs_sql::LoggedTables())
        cbbTable->addItem(t.choice);
    cbbCzLx = new QComboBox(this);
    cbbCzLx->setObjectName(QStringLiteral("cbbCzLx"));
    // After the first item, which means any kind, each item stands one place above its CZLX00
    // value: 修改 is item 2 and kind 1. The order must match the case on CZLX00 in operationLogText.
    cbbCzLx->addItems({QStringLiteral("全部"), QStringLiteral("新增"), QStringLiteral("修改"), QStringLiteral("删除"),
                       QStringLiteral("换卡")});

    auto *conditions = new QHBoxLayout;
    conditions->addWidget(new QLabel(QStringLiteral("时间从"), this));
    conditions->addWidget(dtpXmTjRq1);
    conditions->addWidget(dtpRq1);
    conditions->addWidget(new QLabel(QStringLiteral("到"), this));
    conditions->addWidget(dtpXmTjRq2);
    conditions->addWidget(dtpRq2);
    conditions->addWidget(new QLabel(QStringLiteral("操作内容"), this));
    conditions->addWidget(edtCzNr, 1);
    conditions->addWidget(new QLabel(QStringLiteral("表"), this));
    conditions->addWidget(cbbTable);
    conditions->addWidget(new QLabel(QStringLiteral("操作类型"), this));
    conditions->addWidget(cbbCzLx);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addLayout(conditions);
    layout->addWidget(m_grid.grid(), 1);
}

void TFrmMzSf_BrXxCzRz::bindKeys()
{
    // The keys trigger the actions instead of calling the methods, so a disabled action would stop
    // its key as well as its toolbar button.
    bindFormKey(Qt::CTRL | Qt::Key_P, [this] { actPrint->trigger(); });
    bindFormKey(Qt::CTRL | Qt::Key_F, [this] { actQuery->trigger(); });
    bindFormKey(Qt::CTRL | Qt::Key_Q, [this] { actClose->trigger(); });
}

void TFrmMzSf_BrXxCzRz::FirstShow()
{
    // The cast gives null when the parent is missing or is not an MDI frame, and the window then
    // keeps its size.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->showMaximized();
}

void TFrmMzSf_BrXxCzRz::actQueryExecute()
{
    m_grid.grid()->setFocus();
    m_grid.filter()->ClearFilters();
    const QDateTime first(dtpXmTjRq1->date(), dtpRq1->time());
    const QDateTime second(dtpXmTjRq2->date(), dtpRq2->time());
    // Whole moments are compared, not dates alone, so reversed times on one day are put in order
    // too: 18:00 to 08:00 becomes 08:00 to 18:00. The members are set before the read, so
    // rangeFrom() and rangeTo() give the range asked for even if the read fails.
    m_from = std::min(first, second);
    m_to = std::max(first, second);

    // A combo box without a selection reports -1, which is raised to 0, the any-table entry. The
    // reference stays valid because the list is static.
    const audit_logs_sql::LoggedTable &table = audit_logs_sql::LoggedTables().at(std::max(0, cbbTable->currentIndex()));
    const QString content = edtCzNr->text().trimmed();
    const int kind = cbbCzLx->currentIndex() - 1;  // 全部 first, then the kinds 0 to 3
    // With 删除 selected the position is 3 and the kind is bound as 2. With 全部 the kind is -1, which
    // becomes a null string. The content is tested after trimming, so blanks alone set no
    // condition.
    const SqlParams params{
        {QStringLiteral("table"), table.table.isEmpty() ? QStringLiteral("%") : table.table},
        {QStringLiteral("fromMoment"), logMoment(m_from)},
        {QStringLiteral("toMoment"), logMoment(m_to)},
        // empty texts bind as NULL: no condition
        {QStringLiteral("content"), content.isEmpty() ? QString() : containsPattern(content)},
        {QStringLiteral("kind"), kind < 0 ? QString() : QString::number(kind)},
    };
    ReadGuarded(QString(), [&](TfrmDB &) { m_grid.grid()->openQuery(audit_logs_sql::OperationLog, params); });
}

void TFrmMzSf_BrXxCzRz::actPrintExecute()
{
    // The window title doubles as the report title, and the subtitle stays empty.
    m_grid.print(LogReportTexts(HospitalShortName + windowTitle(), QString(), PreparerFooter()), this);
}
