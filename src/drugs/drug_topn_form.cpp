/*
 * Runs the drug ranking screen: the filter panel yields a checked run, its values become statement
 * parameters, and the ranked drugs land in one grid. A filter change clears that grid, so rows on
 * show belong to the filters on show. Export, column chooser and the doctors' screen all work from
 * the grid; the doctors' screen takes its drug from the current row and a locked copy of the
 * panel.
 */
#include "drugs/drug_topn_form.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "data/exact_number.h"
#include "drugs/drugs_screens.h"
#include "drugs/drugs_sql.h"
#include "drugs/top_doctors_form.h"
#include "kit/guarded_work.h"
#include "kit/stat_services.h"
#include "reporting/column_chooser.h"
#include "reporting/data_grid.h"
#include "reporting/grid_layouts.h"
#include "reporting/grid_printer.h"
#include "session/drug_state.h"
#include "session/sign_on_state.h"

namespace {

// Field names must match the column aliases of topDrugsText. DDDS00 arrives from there as text, so
// it has no number format. YPNM00 is hidden but has to stay, because TopDoctorsClick reads the
// drug number from it.
QList<GridColumn> topnColumns()
{
    const struct {
        const char *field, *title;
        int width;
        const char *format;
        bool visible;
    } fields[] = {
        {"PX0000", "排序", 40, "0", true},           {"YPTYM0", "药品通用名", 140, "", true},
        {"JXMC00", "剂型", 60, "", true},             {"YPGG00", "规格", 100, "", true},
        {"KCDW00", "库存单位", 50, "", true},         {"LSDJKC", "零售价", 70, "0.00##", true},
        {"LSJE00", "零售金额", 90, "0.00", true},     {"SCCJZW", "生产厂家", 140, "", true},
        {"GHDWMC", "供货单位", 140, "", true},        {"BZ0000", "备注", 60, "", true},
        {"YPBM00", "药品编码", 70, "", true},         {"YPMC00", "商品名", 140, "", true},
        {"YPMLBZ", "药品目录备注", 100, "", true},    {"GJJE00", "购进金额", 90, "0.00", true},
        {"DDD000", "DDD", 50, "0.####", true},        {"DDDS00", "DDDs", 70, "", true},
        {"YLMC00", "药理", 100, "", true},            {"LBMC00", "药品类别", 60, "", true},
        {"SWYS00", "首位医生", 60, "", true},         {"YPNM00", "YPNM00", 40, "", false},
        {"GJDJKC", "GJDJKC", 40, "", false},
    };
    QList<GridColumn> columns;
    for (const auto &f : fields) {
        GridColumn c;
        c.fieldName = QLatin1String(f.field);
        // Titles hold Chinese text and need UTF-8 decoding; read as Latin-1, each byte would
        // become a character of its own.
        c.title = QString::fromUtf8(f.title);
        c.width = f.width;
        c.displayFormat = QLatin1String(f.format);
        c.visible = f.visible;
        columns << c;
    }
    return columns;
}

}  // namespace

const ScreenDeclaration &DrugTopNScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("frmZH_YPSSPMTJ"), QString(), QStringLiteral("药品双十排名统计"),
                                          &NewScreen<TfrmZH_YPSSPMTJ>};
    return screen;
}

TfrmZH_YPSSPMTJ::TfrmZH_YPSSPMTJ(QWidget *parent) : TfrmRootModel(parent)
{
    // OptionsClick passes this object name on as the form name for the saved grid layout, so it
    // has to stay the same between sessions.
    setObjectName(DrugTopNScreen().formName);
    setWindowTitle(DrugTopNScreen().caption);
    buildWidgets();
    connectSignals();
    // loadHospitals can throw DbError, hence the guarded read.
    ReadGuarded(QString(), [this](TfrmDB &db) { m_filters->loadHospitals(db); });
    bindFormKey(Qt::Key_Escape, [this] { close(); });
}

void TfrmZH_YPSSPMTJ::buildWidgets()
{
    m_filters = new DrugTopNFilters(this);
    DBGridEh1 = new DataGrid(QStringLiteral("DBGridEh1"), this);
    DBGridEh1->setColumns(topnColumns());
    m_agent = new TDBgridEhAgent(this);
    m_agent->setSource(DBGridEh1);
    m_agent->AgentCreate();

    auto *buttons = new QHBoxLayout;
    const struct {
        const char *name, *caption;
    } captions[] = {{"btnExcel", "导出Excel"}, {"btnSUM", "统计"}, {"btnClose", "关闭"},
                    {"RzBitBtn1", "医生前十排名"}, {"RzBitBtnXX", "选项"}};
    for (const auto &c : captions) {
        auto *b = new QPushButton(QString::fromUtf8(c.caption), this);
        // button() finds the widgets by these names, so a renamed entry must also be changed in
        // connectSignals and for its other callers.
        b->setObjectName(QLatin1String(c.name));
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_filters);
    layout->addLayout(buttons);
    layout->addWidget(DBGridEh1, 1);
}

void TfrmZH_YPSSPMTJ::connectSignals()
{
    // The export subtitle reads the pickers as they stand; clearing the rows here keeps an old
    // result from being exported under a new range.
    connect(m_filters, &DrugTopNFilters::changed, DBGridEh1, &DataGrid::clear);
    connect(button(QStringLiteral("btnSUM")), &QPushButton::clicked, this, &TfrmZH_YPSSPMTJ::BtnSUMClick);
    connect(button(QStringLiteral("btnExcel")), &QPushButton::clicked, this, &TfrmZH_YPSSPMTJ::BtnExcelClick);
    connect(button(QStringLiteral("btnClose")), &QPushButton::clicked, this, &QWidget::close);
    connect(button(QStringLiteral("RzBitBtn1")), &QPushButton::clicked, this, [this] { TopDoctorsClick(); });
    connect(button(QStringLiteral("RzBitBtnXX")), &QPushButton::clicked, this, &TfrmZH_YPSSPMTJ::OptionsClick);
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, [this] { TopDoctorsClick(); });
}

// Gives null for an unknown name; the callers here use the result unchecked.
QPushButton *TfrmZH_YPSSPMTJ::button(const QString &name) const { return findChild<QPushButton *>(name); }

void TfrmZH_YPSSPMTJ::FirstShow() { m_filters->resetDates(); }

void TfrmZH_YPSSPMTJ::BtnSUMClick()
{
    // Taking the focus away ends an edit still being typed in a filter field, so collect() reads
    // the finished value.
    DBGridEh1->setFocus();
    const std::optional<TopNRun> run = m_filters->collect();
    if (!run)
        return;
    // Set only once the checks have passed, so a refused run keeps the earlier texts. The quoted
    // list is not for binding: the statement splits the plain one from rangeParams() at its
    // commas.
    CheckedHospitalIds = run->quotedHospitals();
    CheckedHospitalNames = run->hospitalNames.join(u',');

    bool ok = false;
    // Text that is no number clears ok, and "0" or "-5" fails the test for above 0; each of these
    // ranks 10 drugs, while " 20 " ranks 20.
    const int count = RankingCount.trimmed().toInt(&ok);
    SqlParams params = run->rangeParams();
    // Checked classes "0" and "2" go out as "0,2". The statement looks at classes, pharmacology
    // and dosage form only for report type 0; types 1 and 2 test KSSJB0 or ZDJKDJ instead.
    params.insert({{QStringLiteral("reporttype"), run->reportType},
                   {QStringLiteral("classes"), run->classes.join(u',')},
                   {QStringLiteral("ylbh"), run->pharmacologyCode},
                   {QStringLiteral("jxbh"), run->dosageFormCode},
                   {QStringLiteral("basis"), run->basis},
                   {QStringLiteral("pms"), ok && count > 0 ? count : 10}});
    // The date column is part of the statement's text, since a column name cannot be bound; hence
    // two statements.
    OpenTopNRun(DBGridEh1, run->dispensing ? drugs_sql::TopDrugsByDispensing : drugs_sql::TopDrugsByCharging, params,
                QStringLiteral("药品双十排名统计"), *run);
}

void TfrmZH_YPSSPMTJ::BtnExcelClick()
{
    // The hospital names come from the last run, the report type from the panel as it is now.
    ExportTopN(DBGridEh1,
               HospitalName + u'(' + CheckedHospitalNames + u')' + m_filters->reportTypeText() + QStringLiteral("前十位药品排名表"),
               m_filters, this);
}

void TfrmZH_YPSSPMTJ::OptionsClick()
{
    ChooseAndSaveColumns(m_agent, DBGridEh1, objectName());
}

// Every call builds a new doctors' screen, which is run before it is shown.
TfrmZH_YSQSPM *TfrmZH_YPSSPMTJ::TopDoctorsClick()
{
    if (!DBGridEh1->hasQuery() || DBGridEh1->rowCount() == 0)
        return nullptr;
    // A negative current row, meaning none is focused, falls back to the first ranked drug.
    const int row = std::max(0, DBGridEh1->currentRow());
    const auto text = [this, row](const char *field) {
        return DBGridEh1->value(row, DBGridEh1->findColumn(QLatin1String(field))).toString().trimmed();
    };
    // The doctors' statement takes a DDD of 0 as none: it leaves the DDDs blank and, for the DDDs
    // basis, ranks by retail amount.
    const double ddd = ExactNumber::fromVariant(DBGridEh1->value(row, DBGridEh1->findColumn(QStringLiteral("DDD000"))))
                           .value_or(ExactNumber())
                           .toDouble();

    auto *doctors = new TfrmZH_YSQSPM;
    doctors->setDrug(text("YPNM00"), ddd,
                     text("YPBM00") + u' ' + text("YPMC00") + u' ' + text("YPGG00") + u' ' + text("SCCJZW"),
                     text("YPMC00"));
    // The drug and the filters must be in place before BtnSUMClick reads them. It is called
    // directly because its button has just been disabled.
    doctors->filters()->copyFrom(*m_filters);
    doctors->filters()->lock();
    doctors->button(QStringLiteral("btnSUM"))->setEnabled(false);
    doctors->BtnSUMClick();
    // Beside the ranking: in the main window's frame when the ranking is there.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (QMdiArea *area = sub ? sub->mdiArea() : nullptr) {
        QMdiSubWindow *child = area->addSubWindow(doctors);
        // Closing the frame deletes the doctors' form with it, so a caller must not keep the
        // returned pointer beyond that.
        child->setAttribute(Qt::WA_DeleteOnClose);
        child->showMaximized();
    } else {
        doctors->show();
    }
    return doctors;
}
