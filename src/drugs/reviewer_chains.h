#pragma once
// The checks the drug hub puts in front of its sensitive screens: the sales-ranking chain of
// reviewers, the special-drug check and the top-N check with its ranking-count dialog. Each
// starts from no reviewer and the signed-on user as the log's operator, asks its reviewers
// through the reviewer service, writes what the opened screen logs (StatLogOperator,
// StatLogReason, the reviewer globals) and answers whether the screen may open.
//
// The reviewer service is the reviewer confirmation of the sign-on area by default; tests put a
// scripted one in its place.
#include <QString>

#include <functional>

struct ReviewerService {
    using Check = std::function<bool(const QString &caption, const QString &label, const QString &module, int &id,
                                     QString &name)>;
    using CheckWithDept = std::function<bool(const QString &caption, const QString &label, const QString &module,
                                             const QString &remarkLabel, int &id, QString &name, int &dept,
                                             QString &remark)>;
    Check check;                 // CheckReviewer: may be switched off (true with the number -1)
    Check checkAlways;           // CheckReviewerAlways
    CheckWithDept checkWithDept; // CheckReviewerWithDept

    // The reviewer confirmation with its dialogs (signon/reviewer.h).
    static ReviewerService standard();
};

// The service the checks use now; returns the one set before. An empty service restores the
// standard one.
ReviewerService setDrugReviewerService(ReviewerService service);
const ReviewerService &drugReviewerService();

class DrugReviewChecks {
public:
    // The hub's activation step, run again after a refused or cancelled check; may be empty.
    std::function<void()> reactivate;
    // The ranking-count dialog: true on OK (it has set RankingCount). Default: TfrmZH_PMSSZ.
    std::function<bool()> askRankingCount;
    // The signed-on user's department; 0 when he has none. Default: read from BM_YGBM00 (a
    // database error is shown and counts as no department).
    std::function<int()> userDepartment;

    DrugReviewChecks();

    // Each true when the screen may open.
    bool salesRanking();   // before "Frm_Ypsh" and "Frm_Ypsh_YS"
    bool specialDrugs();   // before "frmYK_TSYPXXTJ"
    bool topN();           // before "frmZH_YPSSPMTJ"

    // "登录人：" name "(" number ");", and no reviewer: what every check starts from.
    static void startLog();

private:
    void again() const;
    // One reviewer with a remark from another department than the user's, named as the first;
    // a refusal runs the activation step again when asked to.
    bool firstWithRemark(const QString &module, bool reactivateOnRefusal);
    bool rankingCountStep();
};
