/*
 * Shows the leading doctors for one drug: a filter panel, a grid and a row of buttons, with 统计
 * turning the filters into query parameters and opening the result in the grid. setDrug has to
 * come before a run, because the drug's number, DDD value and trade name are taken from what it
 * stored. A run also keeps the names of its hospitals, which the export puts in its title.
 */
#include "drugs/top_doctors_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "drugs/drug_topn_filters.h"
#include "drugs/drugs_screens.h"
#include "drugs/drugs_sql.h"
#include "kit/guarded_work.h"
#include "reporting/column_chooser.h"
#include "reporting/data_grid.h"
#include "session/sign_on_state.h"

namespace {

// The order of the calls is the order of the columns, and each field name has to match a column of
// the query's result.
QList<GridColumn> doctorColumns()
{
    QList<GridColumn> columns;
    // Leaving out the last two arguments gives a visible column without a display format.
    const auto add = [&columns](const QString &field, const QString &title, int width, const QString &format = {},
                                bool visible = true) {
        GridColumn c;
        c.fieldName = field;
        c.title = title;
        c.width = width;
        c.displayFormat = format;
        c.visible = visible;
        columns << c;
    };
    add(QStringLiteral("PX0000"), QStringLiteral("排名"), 40, QStringLiteral("0"));
    add(QStringLiteral("YPMC00"), QStringLiteral("药品名称"), 140);
    add(QStringLiteral("YSXM00"), QStringLiteral("医生姓名"), 70);
    add(QStringLiteral("KSMC00"), QStringLiteral("所在科室"), 100);
    add(QStringLiteral("ZW0000"), QStringLiteral("职务"), 50);
    add(QStringLiteral("ZC0000"), QStringLiteral("职称"), 80);
    add(QStringLiteral("DYCFJE"), QStringLiteral("当月处方金额"), 90, QStringLiteral("0.00"));
    add(QStringLiteral("BZ0000"), QStringLiteral("备注"), 50);
    add(QStringLiteral("LSJE00"), QStringLiteral("零售价金额"), 90, QStringLiteral("0.00"));
    add(QStringLiteral("GJJE00"), QStringLiteral("购进价金额"), 90, QStringLiteral("0.00"));
    add(QStringLiteral("DDDS00"), QStringLiteral("DDDs"), 70);
    // Adds fourteen columns, MZCQ01 to MZCQ07 and then ZYCQ01 to ZYCQ07, titled with the caption
    // and the number. The 0 in the name is fixed text, so the pattern holds for single digits
    // only.
    for (const char *kind : {"MZ", "ZY"}) {
        const QString caption = qstrcmp(kind, "MZ") == 0 ? QStringLiteral("门诊医嘱抽取") : QStringLiteral("住院医嘱抽取");
        for (int i = 1; i <= 7; ++i)
            add(QStringLiteral("%1CQ0%2").arg(QLatin1String(kind)).arg(i), caption + QString::number(i), 240);
    }
    add(QStringLiteral("CFSL00"), QStringLiteral("处方数量"), 70, QStringLiteral("0"));
    add(QStringLiteral("DYCFSL"), QStringLiteral("当月处方数量"), 90, QStringLiteral("0"));
    // This field and the next are part of the grid but start hidden.
    add(QStringLiteral("YSGZH0"), QStringLiteral("YSGZH0"), 40, {}, false);
    add(QStringLiteral("KCDWSL"), QStringLiteral("KCDWSL"), 40, {}, false);
    return columns;
}

}  // namespace

TfrmZH_YSQSPM::TfrmZH_YSQSPM(QWidget *parent) : TfrmRootModel(parent)
{
    // OptionsClick passes this name along when columns are saved, so it has to stay the same
    // between sessions for a saved choice to be found.
    setObjectName(QStringLiteral("frmZH_YSQSPM"));
    setWindowTitle(QStringLiteral("医生前十排名"));
    // Comes first: connectSignals looks the buttons up among the children, and the hospital
    // loading needs the filter panel.
    buildWidgets();
    connectSignals();
    ReadGuarded(QString(), [this](TfrmDB &db) { m_filters->loadHospitals(db); });
    bindFormKey(Qt::Key_Escape, [this] { close(); });
}

void TfrmZH_YSQSPM::buildWidgets()
{
    m_filters = new DrugTopNFilters(this);
    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label6 = new QLabel(this);
    Label6->setObjectName(QStringLiteral("Label6"));
    // Never meant for the eye: the hidden label stores the trade name, which BtnSUMClick reads
    // back as a query parameter.
    Label6->hide();
    DBGridEh1 = new DataGrid(QStringLiteral("DBGridEh1"), this);
    DBGridEh1->setColumns(doctorColumns());
    m_agent = new TDBgridEhAgent(this);
    m_agent->setSource(DBGridEh1);
    m_agent->AgentCreate();

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Label5, 1);
    buttons->addWidget(Label6);
    // The names are the keys for button(). Renaming one here without changing connectSignals
    // leaves that lookup null and the button without its action.
    const struct {
        const char *name, *caption;
    } captions[] = {{"btnExcel", "导出Excel"}, {"btnClose", "关闭"}, {"btnSUM", "统计"}, {"RzBitBtnXX", "选项"}};
    for (const auto &c : captions) {
        auto *b = new QPushButton(QString::fromUtf8(c.caption), this);
        b->setObjectName(QLatin1String(c.name));
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_filters);
    layout->addLayout(buttons);
    layout->addWidget(DBGridEh1, 1);
}

void TfrmZH_YSQSPM::connectSignals()
{
    connect(button(QStringLiteral("btnSUM")), &QPushButton::clicked, this, &TfrmZH_YSQSPM::BtnSUMClick);
    connect(button(QStringLiteral("btnExcel")), &QPushButton::clicked, this, &TfrmZH_YSQSPM::BtnExcelClick);
    connect(button(QStringLiteral("btnClose")), &QPushButton::clicked, this, &QWidget::close);
    connect(button(QStringLiteral("RzBitBtnXX")), &QPushButton::clicked, this, &TfrmZH_YSQSPM::OptionsClick);
}

// Searches the child widgets by object name and gives null for an unknown one.
QPushButton *TfrmZH_YSQSPM::button(const QString &name) const { return findChild<QPushButton *>(name); }

// The ranking sets the dates before the first show; the saved layouts are the base's.
void TfrmZH_YSQSPM::FirstShow() {}

// Only stores and labels; the grid keeps its rows until the next run.
void TfrmZH_YSQSPM::setDrug(const QString &drugNo, double ddd, const QString &caption, const QString &tradeName)
{
    SelectedDrugNo = drugNo;
    SelectedDrugDdd = ddd;
    Label5->setText(caption);
    Label6->setText(tradeName);
}

void TfrmZH_YSQSPM::BtnSUMClick()
{
    // Moves the focus off the filter boxes before they are read, so a box that completes its input
    // on losing focus has done so.
    DBGridEh1->setFocus();
    // No result means no run: the grid and the hospital names of the run before stay as they are.
    const std::optional<TopNRun> run = m_filters->collect();
    if (!run)
        return;
    CheckedHospitalIds = run->quotedHospitals();
    // Kept from the run so that the export title names the hospitals queried, even if the filter
    // has changed since.
    CheckedHospitalNames = run->hospitalNames.join(u',');

    SqlParams params = run->rangeParams();
    // Added to the range parameters of the run. Before setDrug has been called the number converts
    // to 0 and the trade name is empty.
    params.insert({{QStringLiteral("ypnm"), SelectedDrugNo.toInt()},
                   {QStringLiteral("ddd"), SelectedDrugDdd},
                   {QStringLiteral("basis"), run->basis},
                   {QStringLiteral("ypmc"), Label6->text().trimmed()}});
    // Both statements receive the same parameters, so a parameter added to one has to suit the
    // other.
    OpenTopNRun(DBGridEh1, run->dispensing ? drugs_sql::TopDoctorsByDispensing : drugs_sql::TopDoctorsByCharging, params,
                QStringLiteral("医生前十排名"), *run);
}

void TfrmZH_YSQSPM::BtnExcelClick()
{
    // For hospitals A and B the title reads: hospital name, "(A,B) ", the drug caption, then the
    // fixed ending.
    ExportTopN(DBGridEh1,
               HospitalName + u'(' + CheckedHospitalNames + QStringLiteral(") ") + Label5->text()
                   + QStringLiteral(" 用量前十名医生统计表"),
               m_filters, this);
}

void TfrmZH_YSQSPM::OptionsClick()
{
    ChooseAndSaveColumns(m_agent, DBGridEh1, objectName());
}
