/*
 * Runs the reviewer confirmations that must succeed before a drug statistics screen may open, and
 * writes the log texts naming who confirmed and why. Each chain starts with startLog, which resets
 * the shared reviewer and log globals, then asks through the installed ReviewerService and appends
 * lines to StatLogOperator and StatLogReason. Every ask overwrites the Reviewer globals, so their
 * values must be logged or saved before the next one. A chain returns true when the screen may
 * open and false as soon as a step refuses.
 */
#include "drugs/reviewer_chains.h"

#include <QList>

#include "data/data_module.h"
#include "drugs/drugs_sql.h"
#include "drugs/ranking_count_dialog.h"
#include "kit/guarded_work.h"
#include "kit/stat_services.h"
#include "session/dialog_driver.h"
#include "session/message_service.h"
#include "session/parameter_keys.h"
#include "session/parameter_store.h"
#include "session/sign_on_state.h"
#include "signon/reviewer.h"

namespace {

const QString kCaption = QStringLiteral("身份验证");
const QString kLabel = QStringLiteral("审核人");
const QString kRemarkLabel = QStringLiteral("使用事由");
// The module keys tell the service which statistic is being confirmed; each belongs to one chain.
const QString kSalesModule = QStringLiteral("ZH_YPXSPMSH");
const QString kSpecialModule = QStringLiteral("ZH_TXYPXXTJ");
const QString kTopNModule = QStringLiteral("ZH_YPSSPMTJ");

// The function-local static is built on first use, so it does not depend on the initialization
// order of other files. It returns a mutable reference because setDrugReviewerService replaces the
// content in place.
ReviewerService &currentService()
{
    static ReviewerService service = ReviewerService::standard();
    return service;
}

// Only an exact "Y" switches to the form with department and reason.
bool withRemarks() { return SysParameterValue(Param::ZH_YPXXSHSFXZKS) == u"Y"; }

// Reads the Reviewer globals as they stand, so call it after a successful ask and before the next
// one. With ordinal "一" the line starts "第一次审核人：".
QString reviewerLine(const QString &ordinal)
{
    return QStringLiteral("第") + ordinal + QStringLiteral("次审核人：") + ReviewerName + u'(' + QString::number(ReviewerId) + QStringLiteral(");");
}

QString reasonLine(const QString &ordinal)
{
    return QStringLiteral("第") + ordinal + QStringLiteral("次审核使用事由：") + ReviewerReason + u';';
}

// Fills all four Reviewer globals, including the department that the callers compare.
bool askWithDept(const QString &module)
{
    return drugReviewerService().checkWithDept(kCaption, kLabel, module, kRemarkLabel, ReviewerId, ReviewerName,
                                               ReviewerDept, ReviewerReason);
}

// Fills only the id and name; the department and reason keep the empty values from startLog.
bool askAlways(const QString &module)
{
    return drugReviewerService().checkAlways(kCaption, kLabel, module, ReviewerId, ReviewerName);
}

}  // namespace

ReviewerService ReviewerService::standard()
{
    ReviewerService s;
    s.check = &CheckReviewer;
    s.checkAlways = &CheckReviewerAlways;
    s.checkWithDept = &CheckReviewerWithDept;
    return s;
}

// Swaps the service and hands back the former one, so a caller can restore it later. The copy has
// to be taken before the assignment overwrites it. A service without `check` selects the standard
// one; since only `check` is tested, a replacement should set all three functions.
ReviewerService setDrugReviewerService(ReviewerService service)
{
    ReviewerService before = currentService();
    currentService() = service.check ? std::move(service) : ReviewerService::standard();
    return before;
}

const ReviewerService &drugReviewerService() { return currentService(); }

DrugReviewChecks::DrugReviewChecks()
{
    // Both steps are stored as callables, so they can be exchanged without touching the chains.
    // This one counts anything but an accepted dialog as a refusal.
    askRankingCount = [] {
        TfrmZH_PMSSZ dialog;
        return execShellDialog(dialog) == QDialog::Accepted;
    };
    userDepartment = [] {
        // Stays 0 when the read supplies no department.
        int dept = 0;
        ReadGuarded(QString(), [&dept](TfrmDB &db) {
            dept = db.queryValue(drugs_sql::UserDepartment, {{QStringLiteral("YGBH00"), CurUserId.toInt()}}).toInt();
        });
        return dept;
    };
}

// Must run first in a chain: the reviewer lines are appended to the operator text begun here. The
// id -1 marks "no reviewer", and salesRanking tests for it after a check.
void DrugReviewChecks::startLog()
{
    StatLogOperator = QStringLiteral("登录人：") + CurUserName + u'(' + CurUserId + QStringLiteral(");");
    StatLogReason.clear();
    // The screen opened now countersigns only with this opening's reviewers.
    ReviewerId = -1;
    ReviewerName.clear();
    ReviewerDept = -1;
    ReviewerReason.clear();
}

void DrugReviewChecks::again() const
{
    // The callback is optional; without one, a chain simply returns its result.
    if (reactivate)
        reactivate();
}

bool DrugReviewChecks::salesRanking()
{
    startLog();
    bool whole = false;
    const QString countText = SysParameterValue(Param::ZH_YPXSPMSHCS);
    const int count = countText.toInt(&whole);
    // An empty or fractional value is an error and blocks the opening, while "0" is a valid count:
    // the loop is skipped and no reviewer is asked. With "2" there are two rounds.
    if (!whole) {
        ShowError(QStringLiteral("系统参数%1的值“%2”不是整数，不能打开！").arg(Param::ZH_YPXSPMSHCS.nameText(), countText));
        return false;
    }
    QList<int> numbers;
    QList<int> depts;
    for (int n = 1; n <= count; ++n) {
        const QString ordinal = QString::number(n);
        if (withRemarks()) {
            const int own = userDepartment();
            if (!askWithDept(kSalesModule))
                return false;
            // Logged before the comparisons below, so the text also names a reviewer who is then
            // refused.
            StatLogOperator += reviewerLine(ordinal);
            StatLogReason += reasonLine(ordinal);
            if (ReviewerDept == own) {
                ShowWarning(QStringLiteral("确认人所在部门不能与登录人所在部门一致！"));
                return false;
            }
            // In this branch ids and departments are appended together, so index k refers to the
            // same earlier reviewer in both lists. A new reviewer must differ from each earlier
            // one in id and in department.
            for (int k = 0; k < numbers.size(); ++k) {
                if (numbers.at(k) == ReviewerId) {
                    ShowInfo(QStringLiteral("确认人不能重复！"));
                    return false;
                }
                if (depts.at(k) == ReviewerDept) {
                    ShowInfo(QStringLiteral("确认人所在部门不能重复！"));
                    return false;
                }
            }
            // Added only after the comparisons; earlier, the reviewer would match their own entry.
            numbers << ReviewerId;
            depts << ReviewerDept;
        } else {
            if (!drugReviewerService().check(kCaption, kLabel, kSalesModule, ReviewerId, ReviewerName))
                return false;
            // Confirmation switched off: nobody to compare or to name.
            if (ReviewerId == -1)
                continue;
            StatLogOperator += reviewerLine(ordinal);
            // This form of the check supplies no department, so only the id can be compared.
            if (numbers.contains(ReviewerId)) {
                ShowInfo(QStringLiteral("确认人不能重复！"));
                return false;
            }
            numbers << ReviewerId;
        }
    }
    return true;
}

// Asks one reviewer with a reason and requires a department other than the user's own. The flag
// lets a caller choose whether a refusal also calls the reactivation; topN passes false when a
// second reviewer is to follow.
bool DrugReviewChecks::firstWithRemark(const QString &module, bool reactivateOnRefusal)
{
    const auto refuse = [this, reactivateOnRefusal] {
        if (reactivateOnRefusal)
            again();
        return false;
    };
    const int own = userDepartment();
    if (!askWithDept(module))
        return refuse();
    if (ReviewerDept == own) {
        ShowWarning(QStringLiteral("审核人所在部门不能与登录人所在部门一致！"));
        return refuse();
    }
    // Reached only after the department test, so a reviewer refused here leaves no line in the
    // log.
    StatLogOperator += reviewerLine(QStringLiteral("一"));
    StatLogReason += reasonLine(QStringLiteral("一"));
    return true;
}

// Needs a single reviewer; the parameter decides between the form with a reason and the plain one.
bool DrugReviewChecks::specialDrugs()
{
    startLog();
    if (withRemarks())
        return firstWithRemark(kSpecialModule, true);
    if (askAlways(kSpecialModule))
        return true;
    again();
    return false;
}

bool DrugReviewChecks::topN()
{
    startLog();
    const bool remarks = withRemarks();
    // "Y" means one reviewer is enough; any other value leads to the two-reviewer paths below. All
    // successful paths end in rankingCountStep.
    if (SysParameterValue(Param::ZH_YPSSPMSFECYZ) == u"Y") {
        if (remarks) {
            if (!firstWithRemark(kTopNModule, true))
                return false;
        } else {
            if (!askAlways(kTopNModule)) {
                again();
                return false;
            }
            StatLogOperator += reviewerLine(QStringLiteral("一"));
        }
        return rankingCountStep();
    }

    if (remarks) {
        if (!firstWithRemark(kTopNModule, false))
            return false;
        const int own = userDepartment();
        // Saved because the second ask overwrites the globals; comparing afterwards without the
        // copies would compare the second reviewer with themselves.
        const int firstId = ReviewerId;
        const int firstDept = ReviewerDept;
        if (!askWithDept(kTopNModule))
            return false;
        // With the user in department 5 and the first reviewer in 7, a second reviewer from 5 or 7
        // is refused and one from 9 goes on to the id test. The department is tested first, so the
        // same person asked twice from one department gets the department message.
        if (ReviewerDept == own || ReviewerDept == firstDept) {
            ShowWarning(QStringLiteral("审核人所在部门不能重复！"));
            return false;
        }
        if (ReviewerId == firstId) {
            ShowWarning(QStringLiteral("审核人不能重复！"));
            again();
            return false;
        }
        StatLogOperator += reviewerLine(QStringLiteral("二"));
        StatLogReason += reasonLine(QStringLiteral("二"));
        return rankingCountStep();
    }

    if (!askAlways(kTopNModule))
        return false;
    StatLogOperator += reviewerLine(QStringLiteral("一"));
    // Saved for the same reason as above; without departments the id is the only thing that tells
    // the two reviewers apart.
    const int firstId = ReviewerId;
    if (!askAlways(kTopNModule))
        return false;
    if (ReviewerId == firstId) {
        ShowWarning(QStringLiteral("审核人不能重复！"));
        again();
        return false;
    }
    StatLogOperator += reviewerLine(QStringLiteral("二"));
    return rankingCountStep();
}

bool DrugReviewChecks::rankingCountStep()
{
    // Unless the parameter is "Y" the chain succeeds at once, with neither dialog nor
    // reactivation.
    if (SysParameterValue(Param::ZH_YPSSPMSFSGSRPMS) != u"Y")
        return true;
    // An unset callable counts as a refusal instead of being called.
    const bool ok = askRankingCount && askRankingCount();
    // Runs whether the dialog was accepted or not, and after it has closed.
    again();
    return ok;
}
