/*
 * Runs the daily income report, or the per-doctor workload when its check box is ticked, on top of
 * HospitalIncomeScreen. The base checks the query range and calls runStatistics, which picks the
 * procedure, result query and captions for the chosen variant and hands them to run() as one
 * request. During that run presentColumns titles and sizes the columns that came back. reportTexts
 * words the heading of the printed grid by the same check box.
 */
#include "income/daily_fee_report_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTimeEdit>

#include "income/income_screens.h"
#include "income/income_sql.h"
#include "session/sign_on_state.h"

namespace {

const QString kDailyFeeRunFailed = QStringLiteral("门诊科室收入日报表统计失败!");
// The position is the code: SettlementCode sends the index of the text found here, so reordering
// these entries would change what the procedure is asked for.
const QStringList kSettlements{QString(), QStringLiteral("已结算"), QStringLiteral("未结算")};
// The drug ratio, a fraction, as a percent without trailing zeros: "12.5%", "0%".
const QString kRatioFormat = QStringLiteral("0.###%");

}  // namespace

Tfrm_sltj_hz::Tfrm_sltj_hz(QWidget *parent) : HospitalIncomeScreen(DailyFeeReportScreen().formName, parent)
{
    CheckBox1 = new QCheckBox(QStringLiteral("医生工作量"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    cbbSFJS = new QComboBox(this);
    cbbSFJS->setObjectName(QStringLiteral("cbbSFJS"));
    cbbSFJS->setEditable(true);
    // Text may be typed, but NoInsert keeps it out of the list, so the items stay those of
    // kSettlements.
    cbbSFJS->setInsertPolicy(QComboBox::NoInsert);
    cbbSFJS->addItems(kSettlements);
    auto *label = new QLabel(QStringLiteral("是否结算"), this);
    label->setBuddy(cbbSFJS);
    extraRow()->addWidget(CheckBox1);
    extraRow()->addWidget(label);
    extraRow()->addWidget(cbbSFJS);
    // This report always counts by ordering department.
    ckCFKS00->hide();
    ckZXKS00->hide();
    // Connected after the base constructor has filled edCXFW00, so the title set there stands
    // until the range text changes.
    connect(edCXFW00, &QComboBox::currentTextChanged, this, &Tfrm_sltj_hz::edCXFW00Change);
}

QString Tfrm_sltj_hz::SettlementCode(const QString &text)
{
    const qsizetype index = kSettlements.indexOf(text);
    return index < 0 ? QString() : QString::number(index);
}

void Tfrm_sltj_hz::edCXFW00Change(const QString &text)
{
    // The cases follow the order of RangeItems. The box is editable, so this also runs on
    // half-typed text: "门" alone gives -1, falls to default and leaves the title as it was.
    switch (RangeItems().indexOf(text)) {
    case 0:
        setWindowTitle(QStringLiteral("全院收入统计"));
        break;
    case 1:
        setWindowTitle(QStringLiteral("门诊收入统计"));
        break;
    case 2:
        setWindowTitle(QStringLiteral("住院收入统计"));
        break;
    default:
        break;
    }
}

bool Tfrm_sltj_hz::workload() const { return CheckBox1->isChecked(); }

bool Tfrm_sltj_hz::runStatistics()
{
    const bool accounting = accountingScheme();
    const bool doctors = workload();
    // Only the workload by accounting items takes the time pickers; the others count whole days.
    const bool timed = doctors && accounting;
    SqlParams inputs = commonInputs(timed ? pickerTime(edFromTime) : QStringLiteral("00:00:00"),
                                    timed ? pickerTime(edToTime) : QStringLiteral("23:59:59"));
    // Takes the place of the tjlb that commonInputs read from ckCFKS00; "0" is its code for the
    // ordering department.
    inputs.insert(QStringLiteral("tjlb"), QStringLiteral("0"));
    inputs.insert(QStringLiteral("sfjs"), SettlementCode(cbbSFJS->currentText()));

    SchemeCaptions captions(scheme());
    ResultNumberRun::Request request;
    // Two switches give four variants. The procedure and the query that reads its result are
    // chosen by the same pair of flags and must stay matched.
    if (doctors) {
        request.procedureCall = accounting ? income_sql::DoctorFeesByAccounting : income_sql::DoctorFeesByInvoice;
        request.resultSql = accounting ? income_sql::DoctorFeeResultByAccounting : income_sql::DoctorFeeResultByInvoice;
    } else {
        request.procedureCall = accounting ? income_sql::DailyFeesByAccounting : income_sql::DailyFeesByInvoice;
        request.resultSql = accounting ? income_sql::DailyFeeResultByAccounting : income_sql::DailyFeeResultByInvoice;
    }
    request.inputs = inputs;
    request.failureCaption = kDailyFeeRunFailed;
    // The request holds only the address, so captions has to live until run() returns.
    request.captions = &captions;
    request.present = [this, doctors](QList<GridColumn> &columns) { presentColumns(columns, doctors); };
    if (!run().run(request))
        return false;
    DBGridEh1->setFrozenColumns(2);
    return true;
}

void Tfrm_sltj_hz::presentColumns(QList<GridColumn> &columns, bool doctors) const
{
    const int wide = GridCharacterWidth(DBGridEh1, 20);
    const int narrow = GridCharacterWidth(DBGridEh1, 10);
    auto present = [&columns](const QString &field, const QString &title, int width) {
        // A field that the result lacks is skipped, so a missing column does no harm to the titles
        // of the others.
        if (GridColumn *c = FindGridColumn(columns, field)) {
            c->title = title;
            c->width = width;
        }
    };
    if (doctors) {
        present(QStringLiteral("YSXM00"), QStringLiteral("医生姓名"), wide);
        present(QStringLiteral("LB0000"), QStringLiteral("类别"), wide);
    } else {
        present(QStringLiteral("BMMC00"), QStringLiteral("统计日期"), wide);
        present(QStringLiteral("BZSM01"), QStringLiteral("挂号人数"), narrow);
        present(QStringLiteral("BZSM02"), QStringLiteral("住院人数"), narrow);
        present(QStringLiteral("PJFY00"), QStringLiteral("平均费用"), narrow);
    }
    present(QStringLiteral("YPBL00"), QStringLiteral("药品比例"), narrow);
    if (GridColumn *ratio = FindGridColumn(columns, QStringLiteral("YPBL00")))
        ratio->displayFormat = kRatioFormat;
    present(QStringLiteral("XMHJ00"), accountingScheme() ? QStringLiteral("     合   计") : QStringLiteral("总费用"), wide);
}

GridReportTexts Tfrm_sltj_hz::reportTexts() const
{
    GridReportTexts texts;
    const QString range = startDateText() + QStringLiteral("至") + stopDateText();
    if (workload()) {
        texts.title = HospitalName + QStringLiteral("医生工作量统计");
        texts.subtitle = QStringLiteral("统计时间:") + range;
    } else {
        texts.title = HospitalName + QStringLiteral("全院费用日报表");
        texts.subtitle = QStringLiteral("查询时间:") + range;
    }
    return texts;
}
