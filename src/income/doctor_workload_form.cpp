/*
 * Counts doctors' income by billing item through a stored procedure and shows the result in a grid
 * that can be printed. Btn1Click gathers the pickers, the item class, the doctor and the ticked
 * groups into a request for m_run. The request's callbacks store the group selection, lay out the
 * columns and later delete the rows the run left in the database, while WorkloadCaptions names the
 * item columns. A selection number shared by the storing and the deleting callback ties the groups
 * to their result. An accepted close discards the last result.
 */
#include "income/doctor_workload_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <memory>

#include "controls/expand_combo_box.h"
#include "controls/input_edit.h"
#include "income/income_screens.h"
#include "income/income_sql.h"
#include "income/income_widgets.h"
#include "kit/guarded_work.h"
#include "platform/date_formats.h"
#include "reporting/grid_printer.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"

namespace {

const QString kRunFailed = QStringLiteral("执行存储过程SP_ZH_GZLTJ0出错！");
const QString kSelectionSequence = QStringLiteral("SQ_ZH_YSZTJB_TJID00");
const QString kNoSelection = QStringLiteral("-1");
// Data role on the check cell that carries the group's code, which has no column of its own.
constexpr int kGroupCode = Qt::UserRole;

}  // namespace

// --- captions ---------------------------------------------------------------------------------

void WorkloadCaptions::load(TfrmDB &db, qint64 resultNumber)
{
    // The class is the value chosen in CmbTJLB: "1" and "2" pick the two accounting levels, and
    // whatever else, "0" included, falls to the invoice items.
    const SqlStatement &statement = m_class == u"1"   ? income_sql::WorkloadGroupCaptions
                                    : m_class == u"2" ? income_sql::WorkloadItemCaptions
                                                      : income_sql::WorkloadInvoiceCaptions;
    QSqlQuery q = db.open(statement, {{QStringLiteral("lvID0000"), resultNumber}});
    // Emptied before filling, so captions of an earlier result cannot mix with this one's.
    m_byColumn.clear();
    while (q.next()) {
        const QString column = q.value(0).toString();
        // The first row for a column wins; later duplicates are ignored.
        if (!m_byColumn.contains(column))
            m_byColumn.insert(column, q.value(1).toString());
    }
}

QString WorkloadCaptions::caption(const QString &fieldName) const
{
    bool ok = false;
    // Going through a number drops leading zeros to match the keys of the column map: digits "07"
    // become 7 and look up "7". A field without a usable number, or a column the map lacks, gets
    // an empty caption.
    const int column = ItemColumnDigits(fieldName).toInt(&ok);
    return ok ? m_byColumn.value(QString::number(column)) : QString();
}

// --- the screen -----------------------------------------------------------------------------

TfrmZH_GZLTJ0::TfrmZH_GZLTJ0(QWidget *parent)
    : TfrmOperateModel(parent)
    , m_run(nullptr)
{
    setObjectName(DoctorWorkloadScreen().formName);
    setWindowTitle(QStringLiteral("工作量统计"));
    buildWidgets();
    // m_run starts on nullptr and gets its grid here, since DBGYW does not exist before
    // buildWidgets.
    m_run = ResultNumberRun(DBGYW);
    connectSignals();
    bindFormKey(Qt::Key_Escape, [this] { close(); });
}

void TfrmZH_GZLTJ0::buildWidgets()
{
    auto *tools = new QHBoxLayout;
    Btn1 = named(new QPushButton(QStringLiteral("统计(&T)"), this), "Btn1");
    BtnTSDY1 = named(new QPushButton(QStringLiteral("特殊打印(&P)"), this), "BtnTSDY1");
    BtnTBtnExit = named(new QPushButton(QStringLiteral("退出(&X)"), this), "BtnTBtnExit");
    tools->addWidget(Btn1);
    tools->addWidget(BtnTSDY1);
    tools->addWidget(BtnTBtnExit);
    tools->addStretch(1);

    auto *conditions = new QHBoxLayout;
    StartDate = datePicker(this, "StartDate");
    EndDate = datePicker(this, "EndDate");
    StartTime = named(new QTimeEdit(this), "StartTime");
    EndTime = named(new QTimeEdit(this), "EndTime");
    for (QTimeEdit *t : {StartTime, EndTime})
        t->setDisplayFormat(kHms);
    conditions->addWidget(new QLabel(QStringLiteral("统计时间："), this));
    conditions->addWidget(StartDate);
    conditions->addWidget(StartTime);
    conditions->addWidget(new QLabel(QStringLiteral("--"), this));
    conditions->addWidget(EndDate);
    conditions->addWidget(EndTime);

    auto *roles = named(new QGroupBox(this), "Rgroup_cxfs");
    auto *rolesLayout = new QHBoxLayout(roles);
    Rgroup_cxfs = new QButtonGroup(roles);
    const QStringList roleCaptions{QStringLiteral("开单医生"), QStringLiteral("执行医生")};
    for (int k = 0; k < roleCaptions.size(); ++k) {
        auto *button = new QRadioButton(roleCaptions.at(k), roles);
        button->setObjectName(QStringLiteral("Rgroup_cxfs%1").arg(k));
        // The button's id is its index, 0 for the ordering and 1 for the executing doctor, and
        // goes to the procedure as yslb.
        Rgroup_cxfs->addButton(button, k);
        rolesLayout->addWidget(button);
    }
    conditions->addWidget(roles);
    ChBMZ = named(new QCheckBox(QStringLiteral("门诊"), this), "ChBMZ");
    ChBZY = named(new QCheckBox(QStringLiteral("住院"), this), "ChBZY");
    conditions->addWidget(ChBMZ);
    conditions->addWidget(ChBZY);
    conditions->addStretch(1);

    auto *choices = new QHBoxLayout;
    IEdtYSXM = named(new TInputEditBDE(this), "IEdtYSXM");
    IEdtYSXM->setDataBaseName(conn::HisDb);
    IEdtYSXM->setInputFieldIndex(TInputEditBDE::svPYM);
    TQueryOption &option = IEdtYSXM->queryOption();
    option.TableName = QStringLiteral("bm_ygbm00");
    option.InputFieldMC = QStringLiteral("zwxm00");
    option.InputFieldBM = QStringLiteral("xkh000");
    option.InputFieldPYM = QStringLiteral("pysm00");
    option.InputFieldWBM = QStringLiteral("wbsm00");
    option.addField(QStringLiteral("zwxm00"), QStringLiteral("中文姓名"), 80);
    option.addField(QStringLiteral("xkh000"), QStringLiteral("胸卡号"), 60);
    option.addField(QStringLiteral("pysm00"), QStringLiteral("拼音码"), 60);
    option.addField(QStringLiteral("wbsm00"), QStringLiteral("五笔码"), 60);
    // Must stay the fifth field: chosenDoctor reads it from the selected row at index 4. It is
    // fetched for the code, not for display.
    option.addField(QStringLiteral("ygbh00"), QStringLiteral("ygbh00"), 0, false);
    CmbTJLB = named(new TExpandComboBox(this), "CmbTJLB");
    CmbTJLB->addItems({QStringLiteral("发票项目"), QStringLiteral("一级核算项目"), QStringLiteral("二级核算项目")});
    // Parallel to the captions above by position. currentValue() gives the entry that Btn1Click
    // sends as tjlb and that WorkloadCaptions switches on.
    CmbTJLB->setValues({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    choices->addWidget(new QLabel(QStringLiteral("医生姓名:"), this));
    choices->addWidget(IEdtYSXM);
    choices->addWidget(new QLabel(QStringLiteral("统计类别"), this));
    choices->addWidget(CmbTJLB);
    choices->addWidget(new QLabel(QStringLiteral("注：统计具体的医生组需在左边显示框中选择"), this));
    choices->addStretch(1);

    // The check marks live only in the screen: the groups are never written back.
    DBGYSGZFZ = named(new QTableWidget(0, 3, this), "DBGYSGZFZ");
    DBGYSGZFZ->setHorizontalHeaderLabels({QStringLiteral("选择"), QStringLiteral("医生组名称"), QStringLiteral("备注")});
    // Stops text editing only; the check boxes still toggle, because that depends on the item's
    // ItemIsUserCheckable flag.
    DBGYSGZFZ->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGYSGZFZ->verticalHeader()->hide();
    DBGYSGZFZ->setFixedWidth(260);

    DBGYW = new DataGrid(QStringLiteral("DBGYW"), this);

    auto *body = new QHBoxLayout;
    body->addWidget(DBGYSGZFZ);
    body->addWidget(DBGYW, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(conditions);
    layout->addLayout(choices);
    layout->addLayout(body, 1);
}

void TfrmZH_GZLTJ0::connectSignals()
{
    connect(Btn1, &QPushButton::clicked, this, &TfrmZH_GZLTJ0::Btn1Click);
    connect(BtnTSDY1, &QPushButton::clicked, this, &TfrmZH_GZLTJ0::BtnTSDY1Click);
    connect(BtnTBtnExit, &QPushButton::clicked, this, &TfrmZH_GZLTJ0::BtnTBtnExitClick);
}

void TfrmZH_GZLTJ0::showEvent(QShowEvent *event)
{
    TfrmOperateModel::showEvent(event);
    // The cast gives null when the screen does not sit in an MDI subwindow, and then nothing is
    // resized.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && !sub->isMaximized())
        sub->showMaximized();
}

void TfrmZH_GZLTJ0::closeEvent(QCloseEvent *event)
{
    // The base decides first whether the close goes through. After a refused close the screen
    // stays open, so its result is kept.
    TfrmOperateModel::closeEvent(event);
    if (event->isAccepted())
        m_run.discard();
}

void TfrmZH_GZLTJ0::FormShow()
{
    const QDate today = QDate::currentDate();
    StartDate->setDate(today);
    // Both times are midnight, so the default range runs from 00:00:00 today to 00:00:00 tomorrow,
    // one whole day.
    EndDate->setDate(today.addDays(1));
    StartTime->setTime(QTime(0, 0, 0));
    EndTime->setTime(QTime(0, 0, 0));
    Rgroup_cxfs->button(0)->setChecked(true);
    ChBMZ->setChecked(true);
    ChBZY->setChecked(true);
    CmbTJLB->setCurrentIndex(0);
    openDoctorGroups();
}

void TfrmZH_GZLTJ0::openDoctorGroups()
{
    // Emptied before the read, so a second filling does not list the groups twice.
    DBGYSGZFZ->setRowCount(0);
    ReadGuarded(QString(), [this](TfrmDB &db) {
        QSqlQuery q = db.open(income_sql::DoctorGroups);
        const QSqlRecord record = q.record();
        const int code = record.indexOf(QStringLiteral("bh0000"));
        const int name = record.indexOf(QStringLiteral("mc0000"));
        const int note = record.indexOf(QStringLiteral("bz0000"));
        while (q.next()) {
            const int row = DBGYSGZFZ->rowCount();
            DBGYSGZFZ->insertRow(row);
            auto *check = new QTableWidgetItem;
            check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            // The query's first column is the initial tick: "1" ticks the row, other values leave
            // it clear.
            check->setCheckState(q.value(0).toString() == u"1" ? Qt::Checked : Qt::Unchecked);
            check->setData(kGroupCode, q.value(code).toString());
            DBGYSGZFZ->setItem(row, 0, check);
            DBGYSGZFZ->setItem(row, 1, new QTableWidgetItem(q.value(name).toString()));
            DBGYSGZFZ->setItem(row, 2, new QTableWidgetItem(q.value(note).toString()));
        }
    });
}

QString TfrmZH_GZLTJ0::CheckedGroups() const
{
    QStringList codes;
    for (int row = 0; row < DBGYSGZFZ->rowCount(); ++row) {
        // item() returns null for a cell that was never filled, hence the test below. Codes come
        // out in table order: with "01" and "03" ticked the result is "01,03".
        const QTableWidgetItem *check = DBGYSGZFZ->item(row, 0);
        if (check && check->checkState() == Qt::Checked)
            codes << check->data(kGroupCode).toString().trimmed();
    }
    return codes.join(u',');
}

QString TfrmZH_GZLTJ0::PatientKind() const
{
    // Equal states cover both boxes and neither. Past this test exactly one is ticked, so looking
    // at ChBMZ alone is enough.
    if (ChBMZ->isChecked() == ChBZY->isChecked())
        return QStringLiteral("0");
    return ChBMZ->isChecked() ? QStringLiteral("1") : QStringLiteral("2");
}

QString TfrmZH_GZLTJ0::chosenDoctor() const
{
    const QStringList &row = IEdtYSXM->selectedValues();
    // An emptied box counts as no particular doctor, even if a row picked earlier is still held.
    // The size test protects at(4), which needs all five fields set up in buildWidgets.
    if (IEdtYSXM->text().isEmpty() || row.size() < 5)
        return QStringLiteral("-1");
    return row.at(4);
}

void TfrmZH_GZLTJ0::Btn1Click()
{
    if (CmbTJLB->currentText().isEmpty()) {
        ShowWarning(QStringLiteral("请选择统计类别!"));
        CmbTJLB->setFocus();
        return;
    }
    const QString classCode = CmbTJLB->currentValue();
    const QString groups = CheckedGroups();
    // The selection number is known once the run's unit has drawn it; the discard of this
    // result needs it as well.
    auto selection = std::make_shared<qint64>(-1);

    // Bound to the class at the moment of the click. The request keeps only its address, so it has
    // to live until run() returns.
    WorkloadCaptions captions(classCode);
    ResultNumberRun::Request request;
    request.procedureCall = income_sql::WorkloadRun;
    // checkedId() is -1 when no role is checked; max turns that into 0, the ordering doctor.
    request.inputs = {
        {QStringLiteral("ksrq"), StartDate->date().toString(kYmd)},
        {QStringLiteral("kssj"), StartTime->time().toString(kHms)},
        {QStringLiteral("jsrq"), EndDate->date().toString(kYmd)},
        {QStringLiteral("jssj"), EndTime->time().toString(kHms)},
        {QStringLiteral("tjlb"), classCode},
        {QStringLiteral("yslb"), QString::number(std::max(0, Rgroup_cxfs->checkedId()))},
        {QStringLiteral("ysbh"), chosenDoctor()},
        {QStringLiteral("mzzy"), PatientKind()},
    };
    // The selection row is written in the run's unit, so a failed run leaves none behind.
    request.before = [selection, groups](TfrmDB &db, SqlParams &inputs) {
        // With no group ticked, no number is drawn and no row is written; *selection stays -1 and
        // the procedure gets kNoSelection.
        if (!groups.isEmpty()) {
            *selection = db.GetSequenceNextVal(kSelectionSequence);
            db.execute(income_sql::InsertGroupSelection,
                       {{QStringLiteral("tjid"), *selection}, {QStringLiteral("groups"), groups}});
        }
        // Added here and not with the other inputs, because the number is known only after the
        // sequence was read.
        inputs.insert(QStringLiteral("tjid"), *selection < 0 ? kNoSelection : QString::number(*selection));
    };
    request.resultSql = income_sql::WorkloadResult;
    request.failureCaption = kRunFailed;
    request.numberFormat = QStringLiteral("#,###0.00");
    request.captions = &captions;
    request.present = [this](QList<GridColumn> &columns) { presentColumns(columns); };
    // Can run long after Btn1Click has returned, so it captures no local by reference. Each click
    // makes its own shared number, so deleting an old result removes that run's selection row and
    // not the newer one's.
    request.discard = [selection](TfrmDB &db, qint64 number) {
        const SqlParams id{{QStringLiteral("lvID0000"), number}};
        db.execute(income_sql::DeleteResultRows, id);
        db.execute(income_sql::DeleteColumnMap, id);
        // A number below zero means that the run stored no group selection, so there is no row to
        // delete.
        if (*selection >= 0)
            db.execute(income_sql::DeleteGroupSelection, {{QStringLiteral("tjid"), *selection}});
    };
    m_run.run(request);
}

void TfrmZH_GZLTJ0::presentColumns(QList<GridColumn> &columns) const
{
    const int wideItem = GridCharacterWidth(DBGYW, 14);
    for (GridColumn &c : columns) {
        if (c.fieldName == u"BMBH00") {
            // Leaves BMBH00 without a number format, unlike the amounts.
            c.displayFormat.clear();
        } else if (c.fieldName == u"MC0000") {
            c.title = QStringLiteral("医生分组");
            c.width = GridCharacterWidth(DBGYW, 10);
        } else if (c.fieldName == u"YSXM00") {
            c.title = QStringLiteral("医生姓名");
            c.width = GridCharacterWidth(DBGYW, 10);
        } else if (c.fieldName == u"XMHJ00") {
            c.title = QStringLiteral("合 计");
            c.width = wideItem;
        } else if (IsItemColumn(c.fieldName)) {
            // Only the width is set here; the title of an item column comes from WorkloadCaptions.
            c.width = wideItem;
        }
    }
}

void TfrmZH_GZLTJ0::BtnTSDY1Click()
{
    // With an empty grid the button does nothing and shows no message.
    if (DBGYW->rowCount() == 0)
        return;
    // For the printed texts only; the procedure gets its dates in kYmd.
    const QString dash = QStringLiteral("yyyy-MM-dd");
    GridReportTexts texts;
    texts.title = QStringLiteral("医生工作量统计");
    texts.subtitle = QStringLiteral("执行日期:") + StartDate->date().toString(dash) + u' ' + StartTime->time().toString(kHms)
                     + QStringLiteral(" 至 ") + EndDate->date().toString(dash) + u' ' + EndTime->time().toString(kHms);
    texts.footer = QStringLiteral("审核人:_________    制表人: ") + CurUserName + QStringLiteral("   制表时间:")
                   + QDate::currentDate().toString(dash);
    PrintGridReport(DBGYW->printSource(), texts, this);
}
