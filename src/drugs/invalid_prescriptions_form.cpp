/*
 * Counts prescriptions per doctor over a date range and opens the list behind a double-clicked
 * row. A run binds the filters into one counting query and keeps its dates and category in
 * m_startText, m_stopText and m_category. The double click reads those members instead of the
 * controls, so the opened list matches the rows on screen even after the user has changed a
 * filter. The department and doctor of that list come from hidden columns of the clicked row.
 * Printing takes whatever the last run left in the grid.
 */
#include "drugs/invalid_prescriptions_form.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include "controls/date_routines.h"
#include "controls/expand_combo_box.h"
#include "controls/input_edit.h"
#include "drugs/drugs_sql.h"
#include "drugs/prescription_list_form.h"
#include "drugs/uncharged_prescriptions_form.h"
#include "kit/guarded_work.h"
#include "platform/date_formats.h"
#include "reporting/data_grid.h"
#include "reporting/grid_printer.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"

namespace {

// BitBtn1Click treats this text in the doctor edit like an empty edit: it asks for no picked row
// and binds "0" as the doctor.
const QString kAllDoctors = QStringLiteral("全部医生");

// The last three columns have no title and stay hidden. DBGridEh1DblClick reads them by field name
// for the row's department and doctor and to recognise the total row, so they have to stay
// although nothing shows them.
QList<GridColumn> countColumns()
{
    QList<GridColumn> columns;
    const auto add = [&columns](const char *field, const char *title, const char *format = "", bool visible = true) {
        GridColumn c;
        c.fieldName = QLatin1String(field);
        c.title = QString::fromUtf8(title);
        c.displayFormat = QLatin1String(format);
        c.visible = visible;
        columns << c;
    };
    add("KFYSXM", "开方医生");
    add("KFKSMC", "开方科室");
    add("KFSL00", "开方数量", "0");
    add("KFJE00", "开方金额", "0.00");
    add("JZSL00", "记帐数量", "0");
    add("JZJE00", "记帐金额", "0.00");
    add("CL0000", "处方相差数量", "0.##");
    add("CLBL00", "相差比率", "0.##%");  // a number, so it sorts, prints and exports as one
    add("CE0000", "处方相差金额", "0.00");
    add("GHKS00", "", "", false);
    add("YSGZH0", "", "", false);
    add("HJ0000", "", "", false);
    // Index 7 is CLBL00, counted from 0 in the order of the add calls. A column inserted ahead of
    // it moves this index as well.
    columns[7].alignment = Qt::AlignRight | Qt::AlignVCenter;
    return columns;
}

// With no doctor kept the total row's ratio has nothing to divide; it reads "%" as the ratio
// of an empty sum does.
void showEmptyInvalidRatio(DataGrid *grid)
{
    GridModel *model = grid->model();
    const int ratio = grid->findColumn(QStringLiteral("CLBL00"));
    // The total row is taken to be the last one. An empty grid gives -1 here, and the check below
    // then returns.
    const int total = model->rowCount() - 1;
    if (ratio < 0 || total < 0 || !model->value(total, ratio).isNull())
        return;
    // The rows are copied out, one cell is changed and the whole set goes back through setRows. A
    // ratio that is not null has already returned above and stays as the query gave it.
    QList<GridRow> rows;
    for (int r = 0; r < model->rowCount(); ++r)
        rows << model->row(r);
    rows[total][ratio] = QStringLiteral("%");
    model->setRows(rows);
}

}  // namespace

TFrmYS_WXCFTJ::TFrmYS_WXCFTJ(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(QStringLiteral("FrmYS_WXCFTJ"));
    setWindowTitle(QStringLiteral("门诊无效处方统计"));
    // The widgets have to exist first, because connectSignals dereferences both buttons and the
    // grid.
    buildWidgets();
    connectSignals();
    bindFormKey(Qt::Key_Escape, [this] { close(); });
}

void TFrmYS_WXCFTJ::buildWidgets()
{
    StartD = NewRangePicker(this, QStringLiteral("StartD"), QStringLiteral("yyyy年MM月dd日"));
    StopD = NewRangePicker(this, QStringLiteral("StopD"), QStringLiteral("yyyy年MM月dd日"));
    CmbGHLB = new TExpandComboBox(this);
    CmbGHLB->setObjectName(QStringLiteral("CmbGHLB"));
    // Each pair is a shown text and the code bound as YPLB00. Items and codes are appended in
    // step, so the chosen item's index also finds its code; "-1" goes with the entry for all
    // classes.
    const struct {
        const char *name, *code;
    } classes[] = {{"全部", "-1"}, {"西药", "0"}, {"成药", "1"}, {"草药", "2"}};
    for (const auto &c : classes) {
        CmbGHLB->addItem(QString::fromUtf8(c.name));
        CmbGHLB->appendValue(QLatin1String(c.code));
    }
    CmbGHKS = new TExpandComboBox(this);
    CmbGHKS->setObjectName(QStringLiteral("CmbGHKS"));
    EditYS = new TInputEditBDE(this);
    EditYS->setObjectName(QStringLiteral("EditYS"));
    TQueryOption &option = EditYS->queryOption();
    option.TableName = QStringLiteral("VW_ZH_MZYSQB");
    // The field order matters: BitBtn1Click takes position 1 of the picked row as the doctor's
    // code, so YGBH00 has to stay the second field.
    option.addField(QStringLiteral("zwxm00"), QStringLiteral("姓名"), 90);
    option.addField(QStringLiteral("YGBH00"), QStringLiteral("工号"), 60);
    option.addField(QStringLiteral("PYSM00"), QStringLiteral("拼音首码"), 70);
    option.addField(QStringLiteral("WBSM00"), QStringLiteral("五笔首码"), 70);
    option.InputFieldMC = QStringLiteral("zwxm00");
    option.InputFieldBM = QStringLiteral("YGBH00");
    option.InputFieldPYM = QStringLiteral("PYSM00");
    option.InputFieldWBM = QStringLiteral("WBSM00");
    EditYS->setInputFieldIndex(TInputEditBDE::svPYM);
    BitBtn1 = new QPushButton(QStringLiteral("统计(&S)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn3 = new QPushButton(QStringLiteral("打印(&P)"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    DBGridEh1 = new DataGrid(QStringLiteral("DBGridEh1"), this);
    DBGridEh1->setColumns(countColumns());
    DBGridEh1->setFooterVisible(true);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("日期"), this));
    bar->addWidget(StartD);
    bar->addWidget(new QLabel(QStringLiteral("--"), this));
    bar->addWidget(StopD);
    bar->addWidget(new QLabel(QStringLiteral("药品类别"), this));
    bar->addWidget(CmbGHLB);
    bar->addWidget(new QLabel(QStringLiteral("挂号科室"), this));
    bar->addWidget(CmbGHKS);
    bar->addWidget(new QLabel(QStringLiteral("医生"), this));
    bar->addWidget(EditYS);
    bar->addWidget(BitBtn1);
    bar->addWidget(BitBtn3);
    bar->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(DBGridEh1, 1);
}

void TFrmYS_WXCFTJ::connectSignals()
{
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmYS_WXCFTJ::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmYS_WXCFTJ::BitBtn3Click);
    // Both views are connected so that a double click on a frozen column works too; the frozen
    // view can be null. The handler gets the grid's current row, not the index carried by the
    // signal.
    for (QTableView *view : {DBGridEh1->view(), DBGridEh1->frozenView()}) {
        if (view)
            connect(view, &QTableView::doubleClicked, this, [this] { DBGridEh1DblClick(DBGridEh1->currentRow()); });
    }
}

void TFrmYS_WXCFTJ::FirstShow()
{
    CmbGHLB->setCurrentIndex(0);
    StartD->setDate(QDate::currentDate());
    ReadGuarded(QString(), [this](TfrmDB &db) {
        SetPickerToTomorrow(StopD);
        CmbGHKS->clear();
        // The shown names and their codes are two separate lists. Both are emptied before the
        // refill, or the positions of one would no longer match the other.
        CmbGHKS->setValues({});
        QSqlQuery q = db.open(drugs_sql::InvalidPrescriptionDepartments);
        while (q.next()) {
            // Column 1 of the query is the name shown and column 0 the code bound as GHKS00.
            CmbGHKS->addItem(q.value(1).toString().trimmed());
            CmbGHKS->appendValue(q.value(0).toString().trimmed());
        }
    });
    CmbGHKS->setCurrentIndex(0);
    // The date members are set before any run, while m_category stays empty until BitBtn1Click.
    // That is why the double click has a fallback for the category.
    m_startText = StartD->date().toString(kYmd);
    m_stopText = StopD->date().toString(kYmd);
}

bool TFrmYS_WXCFTJ::BitBtn1Click()
{
    const QString typed = EditYS->text().trimmed();
    // With no row picked, value(1) is out of range and gives an empty string, which the check
    // below takes as "not picked".
    const QString picked = EditYS->selectedValues().value(1).trimmed();
    // A typed name is no doctor until a row of the list is picked for it.
    if (!typed.isEmpty() && typed != kAllDoctors && picked.isEmpty()) {
        ShowWarning(QStringLiteral("医生“") + typed + QStringLiteral("”不在列表中，请从列表中选择！"));
        EditYS->setFocus();
        return false;
    }
    // The members change only after the doctor check has passed, so a refused run leaves those of
    // the earlier rows alone.
    m_startText = StartD->date().toString(kYmd);
    m_stopText = StopD->date().toString(kYmd);
    m_category = CmbGHLB->currentValue().isEmpty() ? QStringLiteral("-1") : CmbGHLB->currentValue();
    const QString department = CmbGHKS->currentValue().isEmpty() ? QStringLiteral("-1") : CmbGHKS->currentValue();
    // An empty edit binds "0" and a picked row binds its code, even where the two boxes above use
    // "-1" for no choice.
    const QString doctor = typed.isEmpty() || typed == kAllDoctors ? QStringLiteral("0") : picked;
    return ReadGuarded(QString(), [&](TfrmDB &) {
        DBGridEh1->openQuery(drugs_sql::InvalidPrescriptionCounts, {{QStringLiteral("YPLB00"), m_category},
                                                                     {QStringLiteral("GHKS00"), department},
                                                                     {QStringLiteral("YS0000"), doctor},
                                                                     {QStringLiteral("KSRQ00"), m_startText},
                                                                     {QStringLiteral("JSRQ00"), m_stopText}});
        // The total row is looked for at the end of the model, so loading has to be finished
        // before showEmptyInvalidRatio runs.
        DBGridEh1->finishLoading();
        showEmptyInvalidRatio(DBGridEh1);
    });
}

void TFrmYS_WXCFTJ::BitBtn3Click()
{
    if (!DBGridEh1->hasQuery())
        return;
    GridReportTexts texts;
    texts.title = HospitalName + QStringLiteral("门诊处方分析");
    texts.subtitle = QStringLiteral("  ");
    texts.footer = QStringLiteral("                  制表人:") + CurUserName
        + QStringLiteral("                                                                         制表时间:");
    // Loading is finished before the print source is taken, so the report does not stop at the
    // rows fetched so far.
    DBGridEh1->finishLoading();
    PrintGridReport(DBGridEh1->printSource(), texts, this);
}

TFrm_CFMXFX *TFrmYS_WXCFTJ::DBGridEh1DblClick(int row)
{
    // This also covers a double click while the grid has no current row.
    if (row < 0 || row >= DBGridEh1->rowCount())
        return nullptr;
    // The total row names no doctor.
    if (DBGridEh1->value(row, DBGridEh1->findColumn(QStringLiteral("HJ0000"))).toInt() != 0)
        return nullptr;
    UnchargedChoice choice;
    choice.department = DBGridEh1->value(row, DBGridEh1->findColumn(QStringLiteral("GHKS00"))).toString().trimmed();
    choice.category = m_category.isEmpty() ? QStringLiteral("-1") : m_category;
    choice.doctor = DBGridEh1->value(row, DBGridEh1->findColumn(QStringLiteral("YSGZH0"))).toString().trimmed();
    choice.doctorName = DBGridEh1->value(row, DBGridEh1->findColumn(QStringLiteral("KFYSXM"))).toString().trimmed();
    choice.start = m_startText;
    choice.stop = m_stopText;
    // A row without a department code widens the list to "-1", the same code the filter binds when
    // no department is chosen.
    if (choice.department.isEmpty())
        choice.department = QStringLiteral("-1");
    // The list binds its own dates: no "SUMZCFFX" row is left for it, as nothing would read it.
    auto *list = new TFrm_CFMXFX;
    // The list is filled before it is shown. It has no parent; ShowDrillDown makes it delete
    // itself on closing, so the returned pointer is good only until then.
    list->Open(choice);
    ShowDrillDown(this, list);
    return list;
}
