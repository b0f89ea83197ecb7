/*
 * Turns the filters of a drug ranking into the values its procedures take and into the texts of
 * the log and the prints, and works out what the rank mode permits. The raw parameter texts are
 * resolved first; the resulting mode and row maximum then feed the functions for visibility, row
 * limit, order and doctor code. A RankingChoice takes two separate paths: one encodes it as a
 * positional list that is afterwards keyed by placeholder name, the other writes it out as Chinese
 * text. No state is kept between calls, so each result depends on the arguments alone.
 */
#include "drugs/ranking_rules.h"

#include <QDate>
#include "platform/date_formats.h"

namespace ranking {

namespace {

// "label：name;" when picked.
QString labelled(const QString &label, const Picked &p)
{
    // The code decides whether something is picked, so a name without a code yields no text. Each
    // entry carries its own closing semicolon, which lets callers join entries with plain +.
    return p.isPicked() ? label + u'：' + p.name + u';' : QString();
}

QString orZero(const QString &text) { return text.isEmpty() ? QStringLiteral("0") : text; }

// The comparison is textual: "" and "0" suppress the threshold on a print, while "0.0" would still
// be printed.
bool shown(const QString &threshold) { return !threshold.isEmpty() && threshold != u"0"; }

// " drug", or without a drug the bid text.
QString drugOrBid(const RankingChoice &c)
{
    // A picked drug wins, and the bid boxes are then not mentioned. With both boxes checked or
    // both clear there is no bid restriction to name, so the result is empty.
    if (c.drug.isPicked())
        return u' ' + c.drug.name;
    if (c.bid && !c.nonBid)
        return QStringLiteral(" 招标药品");
    if (c.nonBid && !c.bid)
        return QStringLiteral(" 非招标药品");
    return QString();
}

// Unlike the log text of ScopeDoctorBidConditions, a choice with neither box checked adds nothing
// here.
QString scopeKind(const RankingChoice &c)
{
    if (c.outpatient && c.inpatient)
        return QStringLiteral(" 查询类型:门诊+住院 ");
    if (c.outpatient)
        return QStringLiteral(" 查询类型:门诊 ");
    if (c.inpatient)
        return QStringLiteral(" 查询类型:住院 ");
    return QString();
}

QString drugGroups(const RankingChoice &c)
{
    QString s;
    // The pharmacology name is printed only along with a picked category; the second level and the
    // dosage form each stand on their own.
    if (c.category.isPicked())
        s += u' ' + c.category.name + u' ' + c.pharmacology.name;
    if (c.secondLevel.isPicked())
        s += u' ' + c.secondLevel.name;
    if (c.dosageForm.isPicked())
        s += u' ' + c.dosageForm.name;
    return s;
}

// Closes the detail print's line, for example " [name(spec)]明细"; the parentheses go when the row
// has no spec.
QString detailTail(const RankingRow &row)
{
    QString s = QStringLiteral(" [") + row.drugName;
    if (!row.spec.isEmpty())
        s += u'(' + row.spec + u')';
    return s + QStringLiteral("]明细");
}

}  // namespace

QString ResolveRankMode(const std::optional<QString> &parameter, bool inGroup00)
{
    // A missing row and an empty value differ: no row gives full mode, whereas an empty value goes
    // on as "" and counts as restricted below.
    if (!parameter)
        return ModeFull;
    const QString mode = parameter->trimmed();
    // Group "00" is lifted to full mode only from an unlisted value. An explicit "Z" stays "Z"
    // even for its members, which is why ModeRestricted is excluded here.
    if (IsRestrictedMode(mode) && mode != ModeRestricted && inGroup00)
        return ModeFull;
    return mode;
}

// Tests by exclusion, so an unknown, empty or lower-case value such as "y" is restricted too. A
// new unrestricted mode has to be added here and in VisibilityOf.
bool IsRestrictedMode(const QString &mode) { return mode != ModeFull && mode != ModeDoctorIncome && mode != ModeMW; }

ModeVisibility VisibilityOf(const QString &mode)
{
    // Starts with everything visible; each branch only switches parts off, so full mode needs no
    // branch.
    ModeVisibility v;
    if (mode == ModeDoctorIncome) {
        v.doctorPicker = v.deptAndPharmacy = v.drugPicker = false;
    } else if (mode == ModeMW) {
        v.doctorPicker = v.detailDoctorColumn = false;
    } else if (mode != ModeFull) {
        // Catches "Z" and the unlisted values alike, matching IsRestrictedMode. The drug picker is
        // the one part that stays.
        v.doctorPicker = v.deptAndPharmacy = v.doctorBox = v.detailDoctorColumn = false;
    }
    return v;
}

int ResolveRankMaxRows(const std::optional<QString> &parameter, bool unlimited)
{
    // Membership of the unlimited group is tested before the text is read, so it overrides even a
    // small configured maximum.
    if (unlimited || !parameter)
        return RankNoLimit;
    const QString text = parameter->trimmed();
    if (text.isEmpty())
        return 10;
    bool ok = false;
    const int n = text.toInt(&ok);
    // A number above RankNoLimit is returned as it is, for example "20000" gives 20000;
    // DailyRowLimit treats it as no limit. Text that does not fit an int fails the conversion and
    // also gives RankNoLimit.
    return ok ? n : RankNoLimit;
}

bool IsRowCountText(const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return true;
    bool ok = false;
    const int n = typed.trimmed().toInt(&ok);
    // "5" passes; "0", "2.5" and a number too large for int do not.
    return ok && n >= 1;
}

bool IsThresholdText(const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return true;
    bool ok = false;
    const double v = typed.trimmed().toDouble(&ok);
    return ok && v >= 0;
}

std::optional<int> DailyRowLimit(const QString &typed, int rankMaxRows, const QString &mode, bool doctorBox)
{
    // Typed text settles the result either way: with a maximum of 10, typing "20" gives 20, and
    // typing "0" gives nullopt instead of falling back to the 10.
    if (!typed.trimmed().isEmpty()) {
        if (!IsRowCountText(typed))
            return std::nullopt;
        return typed.trimmed().toInt();
    }
    // In "MW" mode without the doctor box the configured maximum is skipped; checking the box
    // brings it back.
    if (rankMaxRows < RankNoLimit && (mode != ModeMW || doctorBox))
        return rankMaxRows;
    return std::nullopt;
}

RankOrder OrderOf(const QString &mode, bool doctorBox, SortChoice choice)
{
    // In the doctor-income mode with the doctor box checked, the sort radio is ignored.
    if (mode == ModeDoctorIncome && doctorBox)
        return RankOrder::Amount;
    if (doctorBox && choice == SortChoice::Doctor)
        return RankOrder::DoctorQuantity;
    // The doctor order needs the doctor box, so SortChoice::Doctor without it falls through to the
    // quantity order.
    return choice == SortChoice::Amount ? RankOrder::Amount : RankOrder::Quantity;
}

QString ScopeCode(bool outpatient, bool inpatient)
{
    if (outpatient && inpatient)
        return QStringLiteral("Z");
    if (outpatient)
        return QStringLiteral("0");
    if (inpatient)
        return QStringLiteral("1");
    return QStringLiteral("X");
}

QString BidCode(bool bid, bool nonBid)
{
    // Checking both boxes means the same as checking none: no restriction, code "2".
    if (bid && !nonBid)
        return QStringLiteral("1");
    if (nonBid && !bid)
        return QStringLiteral("0");
    return QStringLiteral("2");
}

QString DoctorCode(bool doctorBox, const QString &mode)
{
    if (!doctorBox)
        return QStringLiteral("0");
    return mode == ModeDoctorIncome ? QStringLiteral("2") : QStringLiteral("1");
}

QString PadRight(const QString &text, int length, QChar fill)
{
    QString s = text;
    // Only lengthens: a text already at or over the length comes back unchanged, never cut.
    while (s.size() < length)
        s += fill;
    return s;
}

// An empty code is treated like "0", the code for all. "12" becomes "12" followed by four spaces.
QString HospitalCode(const QString &code) { return PadRight(code.isEmpty() ? QStringLiteral("0") : code, 6); }

namespace {

// The empty case must still yield a number, since 0 stands for "all" in the numeric inputs.
QVariant numberOr0(const QString &code) { return code.isEmpty() ? QVariant(0) : QVariant(code.toLongLong()); }
QVariant amountOr0(const QString &text) { return text.isEmpty() ? QVariant(0) : QVariant(text.toDouble()); }
// The "all" value is the caller's, because it differs by input: "0" for the second level, "Z" for
// the other pick lists encoded this way.
QString codeOr(const Picked &p, const char *all) { return p.isPicked() ? p.code : QString::fromLatin1(all); }

}  // namespace

// The position of each value is its meaning: the list must match kDailyInputs entry by entry. The
// doctor code sits between the quantity and the amount, so the thresholds are not adjacent.
// Changing an entry here means changing the name array in step.
QList<QVariant> DailyProcedureValues(const RankingChoice &c, const QString &flag, const QString &mode)
{
    return {flag,
            c.groupIndex,
            numberOr0(c.pharmacy.code),
            HospitalCode(c.hospitalCode),
            numberOr0(c.dept.code),
            numberOr0(c.doctor.code),
            numberOr0(c.drug.code),
            amountOr0(c.quantity),
            DoctorCode(c.doctorBox, mode),
            amountOr0(c.amount),
            BidCode(c.bid, c.nonBid),
            c.feeClass.isPicked() ? c.feeClass.code.toInt() : 0,
            codeOr(c.category, "Z"),
            codeOr(c.pharmacology, "Z"),
            codeOr(c.secondLevel, "0"),
            codeOr(c.dosageForm, "Z"),
            ScopeCode(c.outpatient, c.inpatient),
            amountOr0(c.price),
            c.insuredIndex};
}

// A shorter list with its own order, to be kept in step with kMonthlyInputs. Thresholds,
// department, pharmacy, fee class and grouping are not passed on, so they have no effect on the
// monthly values.
QList<QVariant> MonthlyProcedureValues(const RankingChoice &c, const QString &flag, const QString &mode)
{
    return {flag,
            numberOr0(c.doctor.code),
            HospitalCode(c.hospitalCode),
            numberOr0(c.drug.code),
            DoctorCode(c.doctorBox, mode),
            BidCode(c.bid, c.nonBid),
            codeOr(c.category, "Z"),
            codeOr(c.pharmacology, "Z"),
            codeOr(c.secondLevel, "0"),
            codeOr(c.dosageForm, "Z"),
            ScopeCode(c.outpatient, c.inpatient)};
}

namespace {

// The placeholders of the procedures' statements, in the procedures' input order.
const char *const kDailyInputs[] = {"flag",   "ghorjz", "yfbmbh", "yyid00", "kdks00", "kdys00", "ypnm00",
                                    "ypzsl0", "yspx00", "ypzje0", "sfzbyp", "fbbh00", "lbbh00", "ylbh00",
                                    "ejyl00", "jxbh00", "mzzy00", "yplsj0", "sfnhzz"};
const char *const kMonthlyInputs[] = {"flag",   "kdys00", "yyid00", "ypnm00", "yspx00", "sfzbyp",
                                      "lbbh00", "ylbh00", "ejyl00", "jxbh00", "mzzy00"};

// Pairs name i with value i; N is deduced from the array, so the loop follows the names.
// QList::value returns an invalid QVariant past the end, so a list that is too short gives a null
// parameter instead of an out-of-range read, and surplus values are dropped. The map sorts by key,
// so from here on only the names tie values to inputs.
template <std::size_t N>
QVariantMap named(const char *const (&names)[N], const QList<QVariant> &values)
{
    QVariantMap params;
    for (std::size_t i = 0; i < N; ++i)
        params.insert(QLatin1String(names[i]), values.value(qsizetype(i)));
    return params;
}

}  // namespace

QVariantMap DailyProcedureParams(const RankingChoice &c, const QString &flag, const QString &mode)
{
    return named(kDailyInputs, DailyProcedureValues(c, flag, mode));
}

QVariantMap MonthlyProcedureParams(const RankingChoice &c, const QString &flag, const QString &mode)
{
    return named(kMonthlyInputs, MonthlyProcedureValues(c, flag, mode));
}

QString ScopeDoctorBidConditions(const RankingChoice &c)
{
    // Each of the three parts is written in every case, including "neither" and "all drugs", so a
    // log entry states the absence of a restriction outright.
    QString s;
    if (c.outpatient && c.inpatient)
        s += QStringLiteral("范围：门诊、住院;");
    else if (c.outpatient)
        s += QStringLiteral("范围：门诊;");
    else if (c.inpatient)
        s += QStringLiteral("范围：住院;");
    else
        s += QStringLiteral("范围：非门诊、非住院;");
    s += c.doctorBox ? QStringLiteral("按医生统计;") : QStringLiteral("不按医生统计;");
    if (c.bid && !c.nonBid)
        s += QStringLiteral("统计招标药品;");
    else if (c.nonBid && !c.bid)
        s += QStringLiteral("统计非招标药品;");
    else
        s += QStringLiteral("统计所有药品;");
    return s;
}

QString DailyConditions(const RankingChoice &c)
{
    // Group index 0 is per registration; any other value is logged as all patients.
    QString s = c.groupIndex == 0 ? QStringLiteral(" 按单个挂号统计;") : QStringLiteral("按所有病人统计;");
    s += QStringLiteral("记账日期：") + c.start + u'至' + c.stop + u';';
    s += labelled(QStringLiteral("药品类别"), c.category) + labelled(QStringLiteral("药理"), c.pharmacology)
        + labelled(QStringLiteral("二级药理"), c.secondLevel);
    if (!c.rows.isEmpty())
        s += QStringLiteral("显示") + c.rows + QStringLiteral("行;");
    s += labelled(QStringLiteral("药品剂型"), c.dosageForm) + labelled(QStringLiteral("费别"), c.feeClass);
    // The thresholds are logged even when unset, as ">=0", whereas the print leaves them out.
    s += QStringLiteral("金额>=") + orZero(c.amount) + QStringLiteral(";数量>=") + orZero(c.quantity)
        + QStringLiteral(";单价>=") + orZero(c.price) + u';';
    s += labelled(QStringLiteral("药房"), c.pharmacy) + labelled(QStringLiteral("药品"), c.drug)
        + labelled(QStringLiteral("科室"), c.dept) + labelled(QStringLiteral("医生"), c.doctor);
    if (!c.hospitalText.isEmpty())
        s += QStringLiteral("医院：") + c.hospitalText + u';';
    if (c.essential)
        s += QStringLiteral("统计基本药品;");
    return s + ScopeDoctorBidConditions(c);
}

QString MonthlyConditions(const RankingChoice &c)
{
    // The first six characters of "YYYYMMDD" are year and month: "20240315" is logged as "202403".
    QString s = QStringLiteral("记账月份：") + c.start.left(6) + u'至' + c.stop.left(6) + u';';
    s += labelled(QStringLiteral("药品类别"), c.category) + labelled(QStringLiteral("药理"), c.pharmacology)
        + labelled(QStringLiteral("二级药理"), c.secondLevel) + labelled(QStringLiteral("药品剂型"), c.dosageForm);
    s += QStringLiteral("排序数量<=") + c.rows + u';';
    s += labelled(QStringLiteral("药品"), c.drug) + labelled(QStringLiteral("医生"), c.doctor);
    if (!c.hospitalText.isEmpty())
        s += QStringLiteral("医院：") + c.hospitalText + u';';
    s += ScopeDoctorBidConditions(c);
    return s + (c.showDetail ? QStringLiteral("显示明细;") : QStringLiteral("不显示明细;"));
}

// Builds one line for two prints. The shared parts are the dates, the department, the drug or bid
// text and the thresholds; the ranking adds fee class, scope and drug groups, while the detail
// adds what identifies `row`. `row` is not read when detail is false.
QString DailyPrintCondition(const RankingChoice &c, bool detail, const RankingRow &row)
{
    QString s = c.dateLabel.trimmed() + u':' + c.start + QStringLiteral(" 至 ") + c.stop;
    if (c.dept.isPicked())
        s += QStringLiteral("开单科室：") + c.dept.name;
    if (!detail) {
        if (c.feeClass.isPicked())
            s += u' ' + c.feeClass.name + u' ';
        s += scopeKind(c);
        if (c.doctor.isPicked())
            s += QStringLiteral(" 开单医生：") + c.doctor.name;
        if (c.pharmacy.isPicked())
            s += u' ' + c.pharmacy.name;
        s += drugGroups(c);
    } else {
        if (c.doctor.isPicked())
            s += QStringLiteral("开单医生：") + c.doctor.name;
        if (c.pharmacy.isPicked())
            s += QStringLiteral("药房：") + c.pharmacy.name;
    }
    s += drugOrBid(c);
    if (shown(c.quantity))
        s += QStringLiteral("用量>=") + c.quantity + c.unitLabel;
    if (shown(c.amount))
        s += QStringLiteral(" 金额>=") + c.amount + QStringLiteral("元 ");
    if (!detail) {
        if (c.groupIndex == 1 && c.doctorBox)
            s += QStringLiteral(" 按单个医生的统计");
        else if (c.groupIndex == 0)
            s += QStringLiteral(" 按单个挂号号的统计");
        return s;
    }
    // Names the key the clicked row was grouped by: the doctor when counting per doctor, the
    // registration when counting per registration. For all patients without the doctor box only
    // the drug in the tail identifies the row.
    if (c.groupIndex == 1 && c.doctorBox)
        s += QStringLiteral(" 开单医生为") + row.doctorName;
    else if (c.groupIndex == 0)
        s += QStringLiteral(" 其中挂号号为") + row.registration;
    return s + detailTail(row);
}

QString MonthlyPrintCondition(const RankingChoice &c, bool detail, const RankingRow &row)
{
    // Prints full dates, not months: picks in "202402" appear as 20240201 to 20240229.
    QString s = QStringLiteral("记账月份:") + MonthStart(c.start) + QStringLiteral(" 至 ") + MonthEnd(c.stop);
    if (!detail) {
        s += scopeKind(c);
        if (c.doctor.isPicked())
            s += QStringLiteral(" 开单医生：") + c.doctor.name;
        s += drugGroups(c) + drugOrBid(c);
        return s;
    }
    if (c.doctor.isPicked())
        s += QStringLiteral("开单医生：") + c.doctor.name;
    return s + drugOrBid(c) + detailTail(row);
}

// Works on the text alone, without checking that it is a date.
QString MonthStart(const QString &ymd) { return ymd.left(6) + QStringLiteral("01"); }

QString MonthEnd(const QString &ymd)
{
    const QDate first = QDate::fromString(ymd.left(6) + QStringLiteral("01"), kYmd);
    if (!first.isValid())
        return ymd;
    // Going one month on and one day back leaves month lengths and leap years to QDate: "20240215"
    // gives 20240201, then 20240301, then "20240229". Text that forms no valid month was returned
    // unchanged above.
    return first.addMonths(1).addDays(-1).toString(kYmd);
}

}  // namespace ranking
