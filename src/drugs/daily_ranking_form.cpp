/*
 * Adds the daily member's own filters to the shared ranking form and supplies the steps that
 * differ. A choice is collected from the widgets, checked, passed to the ranking procedure and,
 * once the run is over, used for the log and the detail. The insured choice depends on a system
 * parameter, which is read when the form is shown and again when the choice is checked.
 */
#include "drugs/daily_ranking_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "controls/expand_combo_box.h"
#include "controls/user_mask_edit.h"
#include "data/data_module.h"
#include "drugs/drugs_sql.h"
#include "kit/stat_services.h"
#include "session/message_service.h"
#include "session/parameter_store.h"
#include "session/shared_settings.h"

namespace {

const QString kInsuredSwitch = QStringLiteral("ZH_SFAXNHHZGYBCX");

}  // namespace

const RankingMember &TFrm_ypsh::Member()
{
    static const RankingMember member{QStringLiteral("Frm_ypsh"), QStringLiteral("药品销售排名")};
    return member;
}

// A function-local static, built on the first call and shared by all instances, so the state
// outlives a closed form.
RankClassState &TFrm_ypsh::ClassState()
{
    static RankClassState state;
    return state;
}

// buildForm runs here because virtual calls made from the base constructor would not reach the
// overrides of this class, such as addFilters.
TFrm_ypsh::TFrm_ypsh(QWidget *parent) : DrugRankingForm(Member(), ClassState(), parent) { buildForm(); }

void TFrm_ypsh::addFilters(QGridLayout *panel, int row)
{
    chk_JBYP = new QCheckBox(QStringLiteral("基本药品"), this);
    chk_JBYP->setObjectName(QStringLiteral("chk_JBYP"));
    UMEditXS = new TUserMaskEdit(this);
    UMEditXS->setObjectName(QStringLiteral("UMEditXS"));
    UMEditXS->setUserMaskType(TUserMaskEdit::uvInt);
    lbl1 = new QLabel(QStringLiteral("农合在职"), this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    cbb1 = new TExpandComboBox(this);
    cbb1->setObjectName(QStringLiteral("cbb1"));
    // Index 0 is the blank entry and means no choice; collectChoice and checkChoice rely on that
    // position.
    cbb1->addItems({QString(), QStringLiteral("新农合费别"), QStringLiteral("职工医保")});
    auto *line = new QHBoxLayout;
    line->addWidget(chk_JBYP);
    line->addWidget(new QLabel(QStringLiteral("显示"), this));
    line->addWidget(UMEditXS);
    line->addWidget(new QLabel(QStringLiteral("行"), this));
    line->addWidget(lbl1);
    line->addWidget(cbb1);
    line->addStretch(1);
    panel->addLayout(line, row, 0, 1, 8);
}

void TFrm_ypsh::memberShow()
{
    cbb1->setCurrentIndex(0);
    const bool insured = SysParameterValue(kInsuredSwitch, QStringLiteral("N")) == u"Y";
    cbb1->setVisible(insured);
    lbl1->setVisible(insured);
    BitBtn1->setVisible(StatSetting::ZH_YPXSPM_EXECL.startsWith(u'Y'));
}

ranking::RankingChoice TFrm_ypsh::collectChoice() const
{
    ranking::RankingChoice c = sharedChoice();
    c.rows = UMEditXS->text().trimmed();
    c.essential = chk_JBYP->isChecked();
    // isVisibleTo asks whether the box itself was hidden, whatever the state of the form, so a box
    // switched off by memberShow yields 0 even if another index is left in it.
    c.insuredIndex = cbb1->isVisibleTo(this) ? cbb1->currentIndex() : 0;
    return c;
}

bool TFrm_ypsh::checkChoice(const ranking::RankingChoice &c)
{
    if (!c.outpatient && !c.inpatient && !c.bid && !c.nonBid) {
        ShowMsgBox(QStringLiteral("请至少选中：门诊、住院、招标、非招标中的一项！"), QStringLiteral("提示"),
                   QMessageBox::Warning);
        return false;
    }
    for (TUserMaskEdit *e : {UMEditSL, UMEditJE, UMEditDJ}) {
        if (!ranking::IsThresholdText(e->text())) {
            ShowError(u'"' + e->text().trimmed() + QStringLiteral("\"不是有效的数值！"));
            e->setFocus();
            return false;
        }
    }
    if (!ranking::IsRowCountText(c.rows)) {
        ShowError(u'"' + c.rows + QStringLiteral("\"不是有效的行数！"));
        UMEditXS->setFocus();
        return false;
    }
    // Either insured choice is accepted only together with the insured fee class; index 0 skips
    // the test.
    if (SysParameterValue(kInsuredSwitch, QStringLiteral("N")) == u"Y" && c.insuredIndex != 0
        && c.feeClass.code.toInt() != ranking::InsuredFeeClass) {
        ShowWarning(QStringLiteral("统计费别为医保时才能进行职工医保和新农合费别的统计！"));
        return false;
    }
    // Blank thresholds become 0 only after all checks have passed, so a refused choice leaves the
    // fields as typed.
    for (TUserMaskEdit *e : {UMEditSL, UMEditJE, UMEditDJ}) {
        if (e->text().trimmed().isEmpty())
            e->setText(QStringLiteral("0"));
    }
    return true;
}

void TFrm_ypsh::callProcedure(TfrmDB &db, const ranking::RankingChoice &choice)
{
    db.queryValue(drugs_sql::DailyRankingProcedure,
                  ranking::DailyProcedureParams(choice, StatFlag(ranking::ResultKey), state().rankMode));
}

std::optional<int> TFrm_ypsh::rowLimit(const ranking::RankingChoice &c) const
{
    return ranking::DailyRowLimit(c.rows, classState().rankMaxRows, classState().rankMode, c.doctorBox);
}

void TFrm_ypsh::afterRun(const ranking::RankingChoice &c)
{
    if (!detailRight())
        return;
    // The log row first: a statement sent while the detail's rows still arrive would take
    // the connection from under them.
    writeStatLog(QStringLiteral("药品消耗排名"), ranking::DailyConditions(c));
    openDetail(detailFilterOf(c));
}

QString TFrm_ypsh::printCondition(bool detail, const ranking::RankingRow &row) const
{
    // Collects the choice anew, so the text follows the filters as they stand when it is called.
    return ranking::DailyPrintCondition(collectChoice(), detail, row);
}
