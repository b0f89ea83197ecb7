#include "drugs/prescription_list_form.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "drugs/drugs_screens.h"
#include "drugs/drugs_sql.h"
#include "kit/guarded_work.h"
#include "reporting/data_grid.h"
#include "reporting/grid_filter.h"

namespace {

struct ColumnDef {
    const char *field;
    const char *title;
    FooterKind footer = FooterKind::None;
    const char *footerText = "";
    const char *format = "";
};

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

QList<GridColumn> listColumns()
{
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
    columns[0].cellColor = QColor(Qt::blue);
    columns[0].width = 130;
    return columns;
}

QList<GridColumn> lineColumns()
{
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
    DBGCFMX->setColumns(listColumns());
    DBGCFMX->setFrozenColumns(1);
    DBGCFMX->setFooterVisible(true);
    DBGridEh1 = new DataGrid(QStringLiteral("DBGridEh1"), this);
    DBGridEh1->setColumns(lineColumns());
    DBGridEh1->setFooterVisible(true);
    m_filter = new TDbGridEhFilter(this);
    m_filter->setObjectName(QStringLiteral("DBGCFMXFilter"));
    m_filter->SetDbGridEh(DBGCFMX);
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
    for (QTableView *view : {DBGCFMX->view(), DBGCFMX->frozenView()}) {
        if (!view)
            continue;
        connect(view, &QTableView::doubleClicked, m_filter, &TDbGridEhFilter::FilterCurrentColumn);
        view->installEventFilter(this);
    }
    // A double click on a line does nothing: this list reprints nothing.
    for (QTableView *view : {DBGridEh1->view(), DBGridEh1->frozenView()})
        if (view)
            view->installEventFilter(this);
    connect(DBGCFMX->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ReopenLines(); });
    connect(DBGCFMX, &DataGrid::loadFinished, this, [this] { ReopenLines(); });
}

bool PrescriptionList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == DBGCFMX->view() || watched == DBGCFMX->frozenView())
            m_lastGrid = DBGCFMX;
        else
            m_lastGrid = DBGridEh1;
    }
    return QWidget::eventFilter(watched, event);
}

bool PrescriptionList::OpenLargest(const PrescriptionListFilter &filter)
{
    m_shownPrescription.clear();
    return ReadGuarded(QString(), [&](TfrmDB &) {
        DBGCFMX->openQuery(drugs_sql::LargestPrescriptions,
                           {{QStringLiteral("byEntry"), filter.byEntryDate ? QStringLiteral("Y") : QStringLiteral("N")},
                            {QStringLiteral("start"), filter.start},
                            {QStringLiteral("stop"), filter.stop},
                            {QStringLiteral("department"), filter.department},
                            {QStringLiteral("campus"), filter.campus},
                            {QStringLiteral("amount"), filter.amount}});
        DBGCFMX->finishLoading();
        if (DBGCFMX->rowCount() > 0)
            DBGCFMX->setCurrentCell(0, 0);
        ReopenLines();
    });
}

void PrescriptionList::ReopenLines()
{
    const int row = DBGCFMX->currentRow();
    const QString number = row >= 0 && row < DBGCFMX->rowCount() ? DBGCFMX->value(row, 0).toString() : QString();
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

// --- the largest-prescription screen -----------------------------------------------------------

TFrm_zdcfmx::TFrm_zdcfmx(QWidget *parent) : QWidget(parent)
{
    setObjectName(LargestPrescriptionsScreen().formName);
    setWindowTitle(QStringLiteral("门诊处方详细信息"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont heading = Label1->font();
    heading.setBold(true);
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
