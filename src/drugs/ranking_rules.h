#pragma once
// The rules of the drug rankings that need no database: the rank modes and what each shows,
// the row limits, the orders, how the filters are encoded for the ranking procedures, and the
// texts of the statistics-use log and of the prints. The ranking screens
// (drug_ranking_form.h) and their tests share them.
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace ranking {

// The report key of the ranking rows: the procedures write them under it followed by SessionTag.
inline const QString ResultKey = QStringLiteral("SUMYPSH");

// --- rank mode (system parameter ZH_YPPMSFXSAYSTJ) --------------------------------------------
inline const QString ModeFull = QStringLiteral("Y");
inline const QString ModeDoctorIncome = QStringLiteral("NA");
inline const QString ModeMW = QStringLiteral("MW");
inline const QString ModeRestricted = QStringLiteral("Z");

// The mode a window works in: the parameter's trimmed value, "Y" when it has no row; a value
// other than "Y", "NA", "MW" and "Z" becomes "Y" for a member of group "00".
QString ResolveRankMode(const std::optional<QString> &parameter, bool inGroup00);
// True for a mode outside "Y", "NA" and "MW" (the restricted one).
bool IsRestrictedMode(const QString &mode);

// What a mode shows when the window opens.
struct ModeVisibility {
    bool doctorPicker = true;
    bool deptAndPharmacy = true;
    bool drugPicker = true;
    bool doctorBox = true;
    bool detailDoctorColumn = true;
};
ModeVisibility VisibilityOf(const QString &mode);

// --- row limits -------------------------------------------------------------------------------
// RankMaxRows at this value or above means no limit.
inline constexpr int RankNoLimit = 10000;
// RankMaxRows from the parameter ZH_YPXSZDJLS: no row (nullopt) or a value that is not a whole
// number gives no limit, an empty value 10; a user in the unlimited group has no limit.
int ResolveRankMaxRows(const std::optional<QString> &parameter, bool unlimited);
// The daily ranking's limit: a count typed into the row-count box wins; otherwise RankMaxRows
// while it is below RankNoLimit and the mode is not "MW" or the doctor box is checked; else
// none (nullopt). A typed text that is not a whole number of at least 1 gives nullopt too;
// the screen refuses it before a run.
std::optional<int> DailyRowLimit(const QString &typed, int rankMaxRows, const QString &mode, bool doctorBox);
// Whether a typed row count is acceptable: empty, or a whole number of at least 1.
bool IsRowCountText(const QString &typed);
// Whether a threshold text is acceptable: empty, or a number of at least 0.
bool IsThresholdText(const QString &typed);

// --- orders -------------------------------------------------------------------------------------
// The order of the ranking: all descending, GHID00 last. Quantities sort as numbers.
enum class RankOrder {
    Amount,          // YPJE00 desc, YPZSL0 desc
    Quantity,        // YPZSL0 desc, YPJE00 desc
    DoctorQuantity,  // the first rows by quantity, shown by the doctor's name
};
// The sort radio's choices.
enum class SortChoice { Amount = 0, Quantity = 1, Doctor = 2 };
RankOrder OrderOf(const QString &mode, bool doctorBox, SortChoice choice);

// --- procedure encodings ------------------------------------------------------------------------
// V_MZZY00: "Z" both, "0" outpatient, "1" inpatient, "X" neither.
QString ScopeCode(bool outpatient, bool inpatient);
// V_SFZBYP: "1" bid drugs only, "0" non-bid only, "2" both or neither.
QString BidCode(bool bid, bool nonBid);
// V_YSPX00: "0" not per doctor, "1" per doctor, "2" per doctor in the doctor-income mode.
QString DoctorCode(bool doctorBox, const QString &mode);
// Appends the fill character until the text is at least `length` long.
QString PadRight(const QString &text, int length, QChar fill = QLatin1Char(' '));
// V_YYID00: the hospital code padded to six characters ("0     " for all).
QString HospitalCode(const QString &code);
// The fee class that the "农合在职" choice needs: the insured patients'.
inline constexpr int InsuredFeeClass = 3;

// --- the filters as the user left them ------------------------------------------------------------
// A pick-list filter: the display name and the code (second picked value), both trimmed; empty
// when nothing is picked.
struct Picked {
    QString name;
    QString code;
    bool isPicked() const { return !code.isEmpty(); }
};

struct RankingChoice {
    QString start, stop;          // "YYYYMMDD" as picked
    QString dateLabel;            // "记账日期", "挂号日期", "记账月份"
    int groupIndex = 1;           // 统计: 0 per registration, 1 all patients
    Picked doctor, dept, pharmacy, drug, feeClass, category, pharmacology, secondLevel, dosageForm;
    QString quantity, amount, price;  // threshold boxes, trimmed
    QString rows;                     // row-count box, trimmed
    QString unitLabel;                // the quantity's unit label
    bool outpatient = true, inpatient = true, bid = false, nonBid = false;
    bool doctorBox = false, essential = false, showDetail = false;
    QString hospitalText;             // the hospital box's text; empty when it shows none
    QString hospitalCode;             // its code ("0" for all)
    int insuredIndex = 0;             // 农合在职, 0 when hidden
};

// The ranking procedures' inputs in their order: SP_ZH_YPXSCX's nineteen (V_FLAG00 ..
// V_SFNHZZ) and SP_ZH_YPXSCX_YS's eleven. Numbers go as numbers, an empty threshold as 0, a
// pick list without a pick as its "all" value.
QList<QVariant> DailyProcedureValues(const RankingChoice &c, const QString &flag, const QString &mode);
QList<QVariant> MonthlyProcedureValues(const RankingChoice &c, const QString &flag, const QString &mode);
// The same values by the placeholder names of the procedures' statements (drugs_sql.h).
QVariantMap DailyProcedureParams(const RankingChoice &c, const QString &flag, const QString &mode);
QVariantMap MonthlyProcedureParams(const RankingChoice &c, const QString &flag, const QString &mode);

// The conditions of the statistics-use log.
QString DailyConditions(const RankingChoice &c);
QString MonthlyConditions(const RankingChoice &c);
// The pieces both logs end with: scope, per doctor, bid drugs.
QString ScopeDoctorBidConditions(const RankingChoice &c);

// The ranking row a detail print names.
struct RankingRow {
    QString drugName, spec, doctorName, registration;
};
// The condition line of the prints (RankingPrintCondition): the ranking's (detail false) or the
// detail's of `row`.
QString DailyPrintCondition(const RankingChoice &c, bool detail, const RankingRow &row);
QString MonthlyPrintCondition(const RankingChoice &c, bool detail, const RankingRow &row);

// The whole months a monthly ranking counts: the first day of the start month and the last day
// of the stop month, "YYYYMMDD".
QString MonthStart(const QString &ymd);
QString MonthEnd(const QString &ymd);

}  // namespace ranking
