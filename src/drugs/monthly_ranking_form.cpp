/*
 * Supplies the monthly variant of DrugRankingForm: the shared features it switches off, two
 * filters of its own and the procedure it calls. The typed row count goes from umEDITSL through
 * collectChoice to checkChoice, which stores it in a state shared by the whole class. memberShow
 * and rowLimit read it back from there, so a new count takes effect only once checkChoice has
 * accepted it.
 */
#include "drugs/monthly_ranking_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "controls/user_mask_edit.h"
#include "data/data_module.h"
#include "drugs/drugs_sql.h"
#include "kit/stat_services.h"
#include "session/message_service.h"

namespace {

RankingMember monthlyMember()
{
    RankingMember m{QStringLiteral("Frm_ypsh_ys"), QStringLiteral("药品销售排名")};
    m.monthPickers = true;
    m.groupRadio = false;
    m.deptPharmacyFee = false;
    m.thresholds = false;
    m.doctorSortChoice = false;
    m.cellClickDetail = false;
    m.scopeBoxRules = false;
    m.purchaseColumn = false;
    return m;
}

}  // namespace

const RankingMember &TFrm_ypsh_ys::Member()
{
    // Built on the first call and kept until the program ends, so the reference handed to the base
    // class stays valid.
    static const RankingMember member = monthlyMember();
    return member;
}

RankClassState &TFrm_ypsh_ys::ClassState()
{
    // One object serves every window of this class, which is how a count typed in one becomes the
    // starting value of the next.
    static RankClassState state;
    return state;
}

// buildForm is called here and not left to the base constructor, where a virtual call could not
// yet reach this class's addFilters.
TFrm_ypsh_ys::TFrm_ypsh_ys(QWidget *parent) : DrugRankingForm(Member(), ClassState(), parent) { buildForm(); }

void TFrm_ypsh_ys::addFilters(QGridLayout *panel, int row)
{
    umEDITSL = new TUserMaskEdit(this);
    umEDITSL->setObjectName(QStringLiteral("umEDITSL"));
    umEDITSL->setUserMaskType(TUserMaskEdit::uvInt);
    ckSFMX = new QCheckBox(QStringLiteral("显示明细"), this);
    ckSFMX->setObjectName(QStringLiteral("ckSFMX"));
    auto *line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("排序数量<="), this));
    line->addWidget(umEDITSL);
    line->addWidget(ckSFMX);
    line->addStretch(1);
    panel->addLayout(line, row, 0, 1, 8);
}

void TFrm_ypsh_ys::memberShow() { umEDITSL->setText(QString::number(classState().rankMaxRows)); }

ranking::RankingChoice TFrm_ypsh_ys::collectChoice() const
{
    ranking::RankingChoice c = sharedChoice();
    // The text is passed on unconverted, so checkChoice can tell an empty count from a wrong one
    // and quote what was typed.
    c.rows = umEDITSL->text().trimmed();
    c.showDetail = ckSFMX->isChecked();
    return c;
}

bool TFrm_ypsh_ys::checkChoice(const ranking::RankingChoice &c)
{
    if (!ranking::IsRowCountText(c.rows)) {
        ShowError(u'"' + c.rows + QStringLiteral("\"不是有效的行数！"));
        umEDITSL->setFocus();
        return false;
    }
    // A typed count becomes the class's default for later runs of any of its windows.
    if (c.rows.isEmpty())
        umEDITSL->setText(QString::number(classState().rankMaxRows));
    else
        state().rankMaxRows = c.rows.toInt();
    return true;
}

void TFrm_ypsh_ys::callProcedure(TfrmDB &db, const ranking::RankingChoice &choice)
{
    db.queryValue(drugs_sql::MonthlyRankingProcedure,
                  ranking::MonthlyProcedureParams(choice, StatFlag(ranking::ResultKey), state().rankMode));
}

std::optional<int> TFrm_ypsh_ys::rowLimit(const ranking::RankingChoice &) const { return classState().rankMaxRows; }

// The lines of the months the ranking counted.
DetailFilter TFrm_ypsh_ys::detailFilterOf(const ranking::RankingChoice &c) const
{
    DetailFilter f;
    f.outpatient = c.outpatient;
    f.inpatient = c.inpatient;
    f.byRowDoctor = c.doctorBox;
    // The choice holds months, while the detail list filters by a start and a stop, so the range
    // is widened to the edges of the first and last month.
    f.start = ranking::MonthStart(c.start);
    f.stop = ranking::MonthEnd(c.stop);
    f.doctor = c.doctor.code;
    return f;
}

void TFrm_ypsh_ys::afterRun(const ranking::RankingChoice &c)
{
    writeStatLog(QStringLiteral("药品(按月)消耗排名"), ranking::MonthlyConditions(c));
    // The detail list needs both the ticked box and the user's right to it; the log row above is
    // written either way.
    if (c.showDetail && detailRight())
        openDetail(detailFilterOf(c));
}

QString TFrm_ypsh_ys::printCondition(bool detail, const ranking::RankingRow &row) const
{
    return ranking::MonthlyPrintCondition(collectChoice(), detail, row);
}
