/*
 * Drives the daily report's figure panel from constant tables: one query row becomes formatted
 * texts in read-only fields, from which consumables ratios, a largest-prescription record and an
 * export list are derived. Construction builds the widgets, places them, connects the signals and
 * then caches the field pointers, in that order. A load reads the row, formats it in table order
 * and writes under a hold, so texts gather in m_held and reach the widgets together. Until then
 * shownText gives the pending text, which is why code here reads fields through it. Campus and bed
 * modes later hide, rename and move the same widgets.
 */
#include "daily_report/indicator_panel.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

#include <cmath>
#include <iterator>

#include "controls/number_texts.h"
#include "daily_report/daily_report_sql.h"
#include "data/data_module.h"
#include "kit/guarded_work.h"
#include "reporting/data_grid.h"
#include "session/message_service.h"
#include "session/parameter_store.h"
#include "session/shared_settings.h"
#include "session/sign_on_state.h"

namespace {

// --- the field table ----------------------------------------------------------------------
using F = IndicatorFormat;
// One row describes a label and field pair together with its source. The row order counts:
// indicatorFields(), the column lists of RowColumns and m_loadFields share one index, so a row can
// be inserted or moved here without touching them.
struct FieldDef {
    const char *name;
    const char *label;
    const char *caption;
    // Names the result columns the value comes from, at least one. Only a WholeSum field uses more
    // than the first: with V_GCRS00 "3" and V_BQRS00 "120", edt08 shows 123.
    const char *outputs;  // blank-separated
    F format;
    // A restricted field shows "*" instead of its figure when MaySeeRestricted refuses the user.
    bool restricted;
    // A hidden pair is still created and still filled by the load; only its widgets start
    // invisible. ApplyBranchLayout relies on this when it brings edt81 to edt84 into view with
    // their figures already in them.
    bool hidden;
    // Passed on to IndicatorField only; where a pair stands on the screen comes from kBlocks, so
    // moving a pair means editing both tables.
    int block;
};

constexpr bool R = true;  // restricted
constexpr bool H = true;  // hidden

// In the order the load writes them: by number, except that edt45/edt46 follow edt37 and the
// bed figures edt51, edt52, edt50, edt49, edt47, edt48 follow edt44.
const FieldDef kFieldDefs[] = {
    {"edt01", "Label01", "门诊人数", "V_MZRS00", F::Text, false, false, 1},
    {"edt02", "Label02", "急诊人数", "V_JZRS00", F::Text, false, false, 1},
    {"edt03", "Label03", "总挂号数", "V_ZRS000", F::Text, false, false, 1},
    {"edt04", "Label04", "次均费用", "V_MZPJFY", F::Fixed2, R, false, 1},
    {"edt05", "Label05", "处方数量", "V_MZCFSL", F::Text, false, false, 1},
    {"edt06", "Label06", "处方总额", "V_CFZJE0", F::Fixed2, false, false, 1},
    {"edt07", "Label07", "最大处方", "V_ZDCF00", F::Fixed2, false, false, 1},
    {"edt08", "Label08", "在院人数", "V_GCRS00 V_BQRS00", F::WholeSum, false, false, 2},
    {"edt09", "Label09", "平均金额", "V_CFPJJE", F::Fixed2, false, false, 1},
    {"edt10", "Label10", "入院人数", "V_RYRS00", F::Text, false, false, 2},
    {"edt11", "Label11", "出院人数", "V_CYRS00", F::Text, false, false, 2},
    {"edt12", "Label12", "住院人数", "V_ZYRS00", F::Text, false, H, 1},
    {"edt13", "Label13", "转科人数", "V_ZKRS00", F::Text, false, false, 2},
    {"edt14", "Label14", "病区出院登记人数", "V_YCYRS0", F::Text, false, false, 2},
    {"edt15", "Label15", "请假人数", "V_GCRS00", F::Text, false, false, 2},
    {"edt16", "Label16", "日均费用", "V_RJFY00", F::Fixed2, R, false, 2},
    {"edt17", "Label17", "额定床数", "V_EDCS00", F::Text, false, H, 1},
    {"edt18", "Label18", "占用床数", "V_SYCS00", F::Text, false, false, 2},
    {"edt19", "Label19", "包床数", "V_BCWS00", F::Text, false, false, 2},
    {"edt20", "Label20", "病床使用率(编制)", "V_CSYL00", F::Text, false, false, 2},
    {"edt21", "Label21", "医疗收入", "V_MZYLSR", F::Fixed2, false, false, 1},
    {"edt22", "Label22", "医疗比率", "V_MZYLBL", F::Text, false, false, 1},
    {"edt23", "Label23", "药品收入", "V_MZYPSR", F::Fixed2, false, false, 1},
    {"edt24", "Label24", "药品比率", "V_MZYPBL", F::Text, false, false, 1},
    {"edt25", "Label25", "医疗收入", "V_ZYYLSR", F::Fixed2, false, false, 2},
    {"edt26", "Label26", "医疗比率", "V_ZYYLBL", F::Text, false, false, 2},
    {"edt27", "Label27", "药品收入", "V_ZYYPSR", F::Fixed2, false, false, 2},
    {"edt28", "Label28", "药品比率", "V_ZYYPBL", F::Text, false, false, 2},
    {"edt29", "Label29", "医疗收入", "V_QYYLSR", F::Fixed2, false, false, 0},
    {"edt30", "Label30", "医疗比率", "V_QYYLBL", F::Text, false, false, 0},
    {"edt31", "Label31", "药品收入", "V_QYYPSR", F::Fixed2, false, false, 0},
    {"edt32", "Label32", "药品比率", "V_QYYPBL", F::Text, false, false, 0},
    {"edt33", "Label33", "门诊收入", "V_MZZE00", F::Fixed2, false, false, 1},
    {"edt34", "Label34", "住院收入", "V_ZYZE00", F::Fixed2, false, false, 2},
    {"edt35", "Label35", "全院收入", "V_ZSR000", F::Optional2, false, false, 0},
    {"edt36", "Label36", "病区人数", "V_BQRS00", F::Optional2, false, false, 2},
    {"edt37", "Label37", "病区未接收病人数", "V_BQMSRS", F::Optional2, false, H, 1},
    {"edt45", "Label45", "收预交金", "V_MZSYJZ", F::Optional2, R, false, 1},
    {"edt46", "Label46", "预交金余额", "V_MYJZYE", F::Optional2, R, false, 1},
    {"edt38", "Label38", "中药数量", "V_MZZYSL", F::Optional2, false, false, 1},
    {"edt39", "Label39", "中药金额", "V_MZZYJE", F::Optional2, false, false, 1},
    {"edt40", "Label40", "中药比率", "V_MZZYBL", F::Text, false, false, 1},
    {"edt41", "Label41", "成药数量", "V_MZCYSL", F::Optional2, false, false, 1},
    {"edt42", "Label42", "成药金额", "V_MZCYJE", F::Optional2, false, false, 1},
    {"edt43", "Label43", "医保支付", "V_MZYBZF", F::Optional2, false, false, 1},
    {"edt44", "Label44", "医保比率", "V_MZYBBL", F::Text, false, false, 1},
    {"edt51", "Label51", "开放床数", "V_KFCR00", F::Optional2, false, false, 2},
    {"edt52", "Label52", "出院者占用床日数", "V_CYZYCR", F::Optional2, false, false, 2},
    {"edt50", "Label50", "平均住院日", "V_PZZYR0", F::Optional2, false, false, 2},
    {"edt49", "Label49", "住院患者人均费用", "V_ZYHZRZ", F::Optional2, R, false, 2},
    {"edt47", "Label47", "预 收 款", "V_ZYYSK0", F::Optional2, false, false, 2},
    {"edt48", "Label48", "未结费用", "V_ZYWJFY", F::Optional2, false, false, 2},
    {"Edt53", "Label53", "手术例数", "V_SSLS00", F::Text, false, false, 0},
    {"edt54", "Label56", "在院留观人数", "V_ZYLGRS", F::Text, false, false, 2},
    {"edt59", "Label59", "实际床数", "V_SJCWZS", F::Text, false, false, 2},
    {"edt60", "Label60", "病床使用率(实际)", "V_CSJSYL", F::Text, false, false, 2},
    {"edt61", "Label61", "除中草药药品比率", "V_MZCZYB", F::Text, false, false, 1},
    {"edt62", "Label76", "除中草药药品比率", "V_ZYCZYB", F::Text, false, false, 2},
    {"edt63", "Label63", "除中草药药品比率", "V_QYCZYB", F::Text, false, false, 0},
    {"edt64", "Label64", "手术例数", "V_MZSSLS", F::Text, false, false, 1},
    {"edt65", "Label79", "手术例数", "V_ZYSSLS", F::Text, false, false, 2},
    {"edt66", "Label66", "门诊高值耗材收入", "V_MZGZHC", F::Optional2, false, false, 1},
    {"edt67", "Label67", "门诊低值耗材收入", "V_MZDZHC", F::Optional2, false, false, 1},
    {"edt68", "Label68", "门诊高值耗材比率", "V_MZGZBL", F::Text, false, false, 1},
    {"edt69", "Label69", "门诊低值耗材比率", "V_MZDZBL", F::Text, false, false, 1},
    {"edt70", "Label70", "门诊耗材总比率", "V_MZHCBL", F::Text, false, false, 1},
    {"edt71", "Lbl11", "住院高值耗材收入", "V_ZYGZHC", F::Optional2, false, false, 2},
    {"edt72", "Lbl12", "住院低值耗材收入", "V_ZYDZHC", F::Optional2, false, false, 2},
    {"edt73", "Lbl13", "住院高值耗材比率", "V_ZYGZBL", F::Text, false, false, 2},
    {"edt74", "Lbl14", "住院低值耗材比率", "V_ZYDZBL", F::Text, false, false, 2},
    {"edt75", "Lbl15", "住院耗材总比率", "V_ZYHCBL", F::Text, false, false, 2},
    {"edt76", "Lbl76", "全院高值耗材收入", "V_QYGZHC", F::Optional2, false, false, 0},
    {"edt77", "Label77", "全院低值耗材收入", "V_QYDZHC", F::Optional2, false, false, 0},
    {"edt78", "Label78", "全院高值耗材比率", "V_QYGZBL", F::Text, false, false, 0},
    {"edt79", "Lbl79", "全院低值耗材比率", "V_QYDZBL", F::Text, false, false, 0},
    {"edt80", "Label80", "全院耗材总比率", "V_QYHCBL", F::Text, false, false, 0},
    {"edt81", "Label81", "体检收入", "V_TTSR00", F::Optional2, false, H, 2},
    {"edt82", "Label82", "个人体检金额", "V_GRTJJE", F::Optional2, false, H, 2},
    {"edt83", "Label83", "团体体检金额", "V_TTTJJE", F::Optional2, false, H, 2},
    {"edt84", "Label84", "医保到账金额", "V_YBDZJE", F::Optional2, false, H, 2},
    {"edt85", "Label85", "基药金额", "V_QYJYJE", F::Optional2, false, false, 0},
    {"edt86", "Label86", "基药比例", "V_QYJYBL", F::Text, false, false, 0},
    {"edt87", "Label87", "基药金额", "V_MZJYJE", F::Optional2, false, false, 1},
    {"edt88", "Label88", "基药比例", "V_MZJYBL", F::Text, false, false, 1},
    {"edt89", "Label89", "基药金额", "V_ZYJYJE", F::Optional2, false, false, 2},
    {"edt90", "Label90", "基药比例", "V_ZYJYBL", F::Text, false, false, 2},
    {"edt91", "Label91", " 药品比率  (扣除高干)", "V_QYYPBLGG", F::Text, false, false, 0},
    {"edt92", "Label92", " 基药比率  (扣除高干)", "V_QYJYBLGG", F::Text, false, false, 0},
    {"edt93", "Label93", " 耗材占比  (扣除高干)", "V_QYHCZBGG", F::Text, false, false, 0},
    {"edt94", "Label94", "检查化验占比", "V_QYJHZB", F::Text, false, false, 0},
    {"edt95", "Label95", "检查化验占比(扣除高干)", "V_QYJHZBGG", F::Text, false, false, 0},
    {"edt96", "Label96", " 药品比率  (扣除高干)", "V_MZYPBLGG", F::Text, false, false, 1},
    {"edt97", "Label97", " 基药比率  (扣除高干)", "V_MZJYBLGG", F::Text, false, false, 1},
    {"edt98", "Label98", " 耗材占比  (扣除高干)", "V_MZHCZBGG", F::Text, false, false, 1},
    {"edt99", "Label99", "检查化验占比", "V_MZJHZB", F::Text, false, false, 1},
    {"edt100", "Label100", "检查化验占比(扣除高干)", "V_MZJHZBGG", F::Text, false, false, 1},
    {"edt101", "Label101", " 门诊次均  (扣除高干)", "V_MZMZCJGG", F::Text, false, false, 1},
    {"edt102", "Label102", " 药品比率  (扣除高干)", "V_ZYYPBLGG", F::Text, false, false, 2},
    {"edt103", "Label103", " 基药比率  (扣除高干)", "V_ZYJYBLGG", F::Text, false, false, 2},
    {"edt104", "Label104", " 耗材占比  (扣除高干)", "V_ZYHCZBGG", F::Text, false, false, 2},
    {"edt105", "Label105", "检查化验占比", "V_ZYJHZB", F::Text, false, false, 2},
    {"edt106", "Label106", "检查化验占比(扣除高干)", "V_ZYJHZBGG", F::Text, false, false, 2},
    {"edt107", "Label107", " 住院次均  (扣除高干)", "V_ZYZYCJGG", F::Text, false, false, 2},
    {"edt108", "Label108", "临床路径管理率", "V_ZYLCLJV", F::Text, false, false, 2},
    {"edt109", "Label109", "临床路径管理率(扣除高干)", "V_ZYLCLJVGG", F::Text, false, false, 2},
};

// The consumables ratio of each block: low-value, high-value, medical income, ratio field.
struct RatioDef {
    // The value CalcConsumablesRatio is called with to pick this entry.
    const char *kind;
    // The three sources are fields of kFieldDefs. The ratio field and its label are not, so
    // buildWidgets adds that pair separately and no query column fills it. An entry's index here
    // is also its index in m_ratios.
    const char *low, *high, *medical, *ratio, *label;
};
const RatioDef kRatios[] = {
    {"0", "edt77", "edt76", "edt29", "ed_HCZYL", "LblHCZYL"},
    {"1", "edt67", "edt66", "edt21", "ed_MZHCZYL", "LblMZHCZYL"},
    {"2", "edt72", "edt71", "edt25", "ed_ZYHCZYL", "LblZYHCZYL"},
};
const QString kRatioCaption = QStringLiteral("耗材占医疗比率");

// Reading order of each block on the panel, four pairs to a row; hidden pairs come last. The
// inpatient rows keep the actual-bed pairs edt59/edt60 at the start of a row with edt50, edt49
// beside them and edt47, edt48, edt62, edt65 and edt71–edt74 below, which the bed-label
// relayout relies on to close the gap.
struct BlockDef {
    // Object name under which the heading is registered; ApplyBranchLayout finds the inpatient
    // heading through it.
    const char *heading;
    const char *caption;
    // Each name must belong to a pair made by addPair, since layoutBlocks uses the looked-up
    // widgets without a null check. The position in the list is the slot: row k / 4, column k % 4.
    QList<const char *> cells;
};
const BlockDef kBlocks[] = {
    {"eplbl2", "全  院",
     {"edt35", "Edt53", "edt29", "edt30", "edt31", "edt32", "edt63", "edt76", "edt77", "edt78", "edt79", "edt80",
      "ed_HCZYL", "edt85", "edt86", "edt91", "edt92", "edt93", "edt94", "edt95"}},
    {"eplbl1", "门  诊",
     {"edt33", "edt03", "edt04", "edt21", "edt22", "edt23", "edt24", "edt45", "edt46", "edt01",
      "edt02", "edt06", "edt05", "edt07", "edt09", "edt38", "edt39", "edt40", "edt41", "edt42",
      "edt43", "edt44", "edt61", "edt64", "edt66", "edt67", "edt68", "edt69", "edt70", "ed_MZHCZYL",
      "edt87", "edt88", "edt96", "edt97", "edt98", "edt99", "edt100", "edt101", "edt37", "edt12", "edt17"}},
    {"eplbl3", "住  院",
     {"edt34", "edt08", "edt16", "ed_ZYHCZYL", "edt25", "edt26", "edt27", "edt28", "edt10", "edt11",
      "edt13", "edt54", "edt36", "edt15", "edt19", "edt14", "edt18", "edt51", "edt20", "edt52",
      "edt59", "edt60", "edt50", "edt49", "edt47", "edt48", "edt62", "edt65", "edt71", "edt72",
      "edt73", "edt74", "edt75", "edt89", "edt90", "edt102", "edt103", "edt104", "edt105", "edt106",
      "edt107", "edt108", "edt109", "edt81", "edt82", "edt83", "edt84"}},
};
// The order of cells in kBlocks and the moves of ApplyBedLabelMode are built on four columns, so
// another number here needs both reworked.
constexpr int kColumns = 4;

// The inpatient pairs that give way to the physical-examination block.
// The whole block gives way, also its later fields (essential drugs, the "扣除高干" figures,
// clinical pathways, the consumables ratio): inpatient figures under "体  检" would mislead.
const char *const kInpatientPairs[] = {
    "edt34", "edt08", "edt16", "edt25", "edt26", "edt27", "edt28", "edt10", "edt11", "edt13", "edt54",
    "edt36", "edt15", "edt19", "edt14", "edt18", "edt51", "edt20", "edt52", "edt59", "edt60", "edt50",
    "edt49", "edt47", "edt48", "edt62", "edt65", "edt71", "edt72", "edt73", "edt74", "edt75",
    "edt89", "edt90", "edt102", "edt103", "edt104", "edt105", "edt106", "edt107", "edt108", "edt109", "ed_ZYHCZYL"};
// Physical-examination pair and the inpatient pair whose place it takes.
const QPair<const char *, const char *> kExamPlaces[] = {
    {"edt81", "edt34"}, {"edt82", "edt25"}, {"edt83", "edt26"}, {"edt84", "edt27"}};
// The same four fields as the first names in kExamPlaces. The normal layout hides them but leaves
// them where they were last moved, on top of inpatient slots, so they must not stay visible there.
const char *const kExamPairs[] = {"edt81", "edt82", "edt83", "edt84"};

// Fields that ResetIndicatorEdits fills.
QStringList zeroFilledFields()
{
    // Every name listed here has to exist in the field table: the constructor stores the looked-up
    // pointers and ResetIndicatorEdits uses them unchecked.
    QStringList names;
    // Pads to two digits, so 7 gives "edt07" while 52 gives "edt52"; the numbers 1 to 52 are all
    // present in the table.
    for (int n = 1; n <= 52; ++n)
        names << QStringLiteral("edt%1").arg(n, 2, 10, QLatin1Char('0'));
    // Listed singly because the table has no fields numbered 55 to 58.
    names << QStringLiteral("Edt53") << QStringLiteral("edt54") << QStringLiteral("edt59") << QStringLiteral("edt60");
    for (int n = 61; n <= 80; ++n)
        names << QStringLiteral("edt%1").arg(n);
    // Only the amounts of the three amount and ratio pairs; their ratios edt86, edt88 and edt90
    // are in kPercentFields and get "0%" instead.
    names << QStringLiteral("edt85") << QStringLiteral("edt87") << QStringLiteral("edt89");
    return names;
}
// Filled after the zero fields in ResetIndicatorEdits. For the three computed ratios that order
// matters, because writing a source marks its ratio for recomputation and the direct write of "0%"
// cancels that.
const QStringList kPercentFields = {QStringLiteral("ed_HCZYL"), QStringLiteral("ed_MZHCZYL"), QStringLiteral("ed_ZYHCZYL"),
                                    QStringLiteral("edt86"), QStringLiteral("edt88"), QStringLiteral("edt90")};

// The export list: name and field.
const QPair<const char *, const char *> kExportRows[] = {
    {"门诊人数", "edt01"}, {"急诊人数", "edt02"}, {"总挂号数", "edt03"}, {"次均费用", "edt04"},
    {"在院人数", "edt08"}, {"入院人数", "edt10"}, {"出院人数", "edt11"}, {"日均费用", "edt16"},
    {"床位占用率", "edt60"}, {"门收收入", "edt33"}, {"住收收入", "edt34"}, {"全院收入", "edt35"},
    {"门诊药品比率", "edt24"}, {"住院药品比率", "edt28"}, {"药品比率", "edt32"}};

// Both columns are text, values included, because a value is exported as the panel shows it: a
// restricted figure such as edt04 may be "*", and the ratios may carry a percent sign.
QList<GridColumn> exportColumns()
{
    GridColumn name;
    name.fieldName = QStringLiteral("TJZD00");
    name.title = QStringLiteral("名称");
    name.width = 120;
    name.type = QMetaType::fromType<QString>();
    GridColumn value;
    value.fieldName = QStringLiteral("TJZ000");
    value.title = QStringLiteral("值");
    value.width = 120;
    value.type = QMetaType::fromType<QString>();
    return {name, value};
}

// Spelled exactly as the object names, because eventFilter compares them with regard to case
// although field() does not.
const QStringList kDoubleClickFields = {QStringLiteral("edt03"), QStringLiteral("edt08"), QStringLiteral("edt34")};

const QString kLoadFailed = QStringLiteral("统计综合信息数据出错");
const QString kOperationsHint = QStringLiteral("全院手术例数");

// A count as the procedure returns it, as a whole number; what is no number counts as 0.
qint64 wholeNumber(const QString &value)
{
    // Whole numbers are parsed directly, so a large count keeps all its digits instead of passing
    // through a double. Only text that fails there is read as a decimal.
    const QString t = value.trimmed();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (ok)
        return n;
    // The fraction is cut, not rounded: "12.9" gives 12 and "-3.7" gives -3. Empty text and "nan"
    // give 0.
    const double d = t.toDouble(&ok);
    return ok && std::isfinite(d) ? qint64(std::trunc(d)) : 0;
}

// A rounded figure of the notice as the number reads, without trailing zeros ("12.5", "300").
QString noticeNumber(const QVariant &value)
{
    // Falls back to the original text when the formatter returns nothing, so the notice shows what
    // the row held rather than a gap.
    const QString text = value.toString().trimmed();
    const QString formatted = FormatNumberText(text, 0);
    return formatted.isEmpty() ? text : formatted;
}

// The notice of a range's new highs from the rows the load brought along (ZH_RB_NEW_HIGHS):
// [kind, period text, name, value, over] each.
QString newHighNotice(const QString &highs)
{
    // Empty or malformed JSON parses to an empty array, which leaves the three lists empty and the
    // notice text empty; the load then shows no message.
    QList<NewHighRow> days, weeks, months;
    for (const QJsonValue &item : QJsonDocument::fromJson(highs.toUtf8()).array()) {
        const QJsonArray r = item.toArray();
        const QString k = r.at(0).toString();
        // Anything other than "D" or "W" is filed under months.
        QList<NewHighRow> &rows = k == u"D" ? days : k == u"W" ? weeks : months;
        // The five items must be JSON strings, numbers included: toString() on a JSON number
        // yields an empty text.
        rows << NewHighRow{r.at(1).toString(), r.at(2).toString(), noticeNumber(r.at(3).toString()),
                           noticeNumber(r.at(4).toString())};
    }
    return NewHighNoticeText(days, weeks, months);
}

// Where a load reads its row: the columns of each field's outputs (in indicatorFields()
// order), of the largest prescription and of the new highs (-1: the row has none). Found by
// name as QSqlRecord::value(name) finds a column: without regard to case, the first of a name.
struct RowColumns {
    // The outer index is that of indicatorFields(), the inner list follows the order of the
    // field's outputs.
    QList<QList<int>> outputs;
    // Besides the columns named above, failure locates the text that reports a failed notice
    // query.
    int largest = -1, highs = -1, failure = -1;
    // Number of columns in the row, so the load can copy it without building a record again.
    int count = 0;
};

RowColumns rowColumns(const QSqlRecord &record)
{
    QHash<QString, int> byName;
    // Runs from the last column to the first, so that for a repeated name the earliest one is
    // inserted last and wins: with columns A, B, a the map ends with "a" at 0 and "b" at 1.
    for (int c = record.count() - 1; c >= 0; --c)
        byName.insert(record.fieldName(c).toLower(), c);
    // A name the row lacks gives -1, which the load turns into an empty text instead of failing.
    const auto column = [&](const QString &name) { return byName.value(name.toLower(), -1); };
    RowColumns columns;
    columns.count = record.count();
    for (const IndicatorField &f : indicatorFields()) {
        QList<int> outputs;
        for (const QString &name : f.outputs)
            outputs << column(name);
        // Appended even when it holds only -1, which keeps the list in step with the fields by
        // index.
        columns.outputs << outputs;
    }
    // The same column feeds edt07, but the load needs its raw text here, before formatting.
    columns.largest = column(QStringLiteral("V_ZDCF00"));
    columns.highs = column(QStringLiteral("highs"));
    columns.failure = column(QStringLiteral("failure"));
    return columns;
}

}  // namespace

// --- free routines ----------------------------------------------------------------------------

const QList<IndicatorField> &indicatorFields()
{
    // Built on the first call and kept for the rest of the program, so the returned reference and
    // its entries stay valid. The order is that of kFieldDefs.
    static const QList<IndicatorField> fields = [] {
        QList<IndicatorField> out;
        for (const FieldDef &d : kFieldDefs) {
            IndicatorField f;
            f.name = QLatin1String(d.name);
            f.labelName = QLatin1String(d.label);
            f.caption = QString::fromUtf8(d.caption);
            // "V_GCRS00 V_BQRS00" becomes two entries; a single name becomes a list of one.
            f.outputs = QString::fromLatin1(d.outputs).split(u' ', Qt::SkipEmptyParts);
            f.format = d.format;
            f.restricted = d.restricted;
            f.hidden = d.hidden;
            f.block = d.block;
            out << f;
        }
        return out;
    }();
    return fields;
}

// An empty list means no restriction and admits everyone; a filled list admits only the users it
// names. Entries are separated by semicolons and compared whole and with regard to case: "12; 15"
// admits "15" but neither "1" nor "5".
bool MaySeeRestricted(const QString &allowedList, const QString &userId)
{
    if (allowedList.trimmed().isEmpty())
        return true;
    // An empty user must be turned away before the comparison, because a list ending in a
    // semicolon, such as "12;", has an empty entry that would match it.
    const QString user = userId.trimmed();
    if (user.isEmpty())
        return false;
    const QStringList entries = allowedList.split(u';');
    for (const QString &entry : entries) {
        if (entry.trimmed() == user)
            return true;
    }
    return false;
}

// Turns a raw column text into what a field shows. Text passes through unchanged, the two decimal
// formats differ only in the second argument given to FormatNumberText, and WholeSum handles a
// single value here, since the load adds up several outputs itself.
QString FormatIndicatorValue(const QString &value, IndicatorFormat format)
{
    QString text;
    switch (format) {
    case IndicatorFormat::Text:
        text = value;
        break;
    case IndicatorFormat::Fixed2:
        text = FormatNumberText(value.trimmed(), 2);
        break;
    case IndicatorFormat::Optional2:
        text = FormatNumberText(value.trimmed(), 0);
        break;
    case IndicatorFormat::WholeSum:
        text = QString::number(wholeNumber(value));
        break;
    }
    // The cut to 20 characters comes before the trim, so leading blanks of a Text value use up
    // part of the 20.
    return text.left(20).trimmed();
}

double TextToFloat(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

// Both consumables figures together as a percentage of medical income: low 30, high 20 and medical
// 400 give 50 / 400 * 100 = 12.5 before rounding to two decimals.
QString ConsumablesRatioText(double low, double high, double medical)
{
    // Without medical income the ratio counts as 0, which avoids the division by zero.
    const double ratio = medical != 0 ? (low + high) / medical * 100 : 0;
    // Very large inputs can still overflow to infinity, which would otherwise reach the formatter
    // as the text "inf".
    if (!std::isfinite(ratio))
        return QStringLiteral("0.00%");
    // Twelve significant digits drop the binary noise of the division, so a ratio that is
    // exactly a half cent as a decimal (2.675) rounds away from zero as it reads.
    return FormatNumberText(QString::number(ratio, 'g', 12), 2) + u'%';
}

// Joins the day, week and month parts in that order. A part without rows loses its header too, so
// three empty lists give an empty text, which the load takes as nothing to announce.
QString NewHighNoticeText(const QList<NewHighRow> &day, const QList<NewHighRow> &week, const QList<NewHighRow> &month)
{
    const QPair<QString, const QList<NewHighRow> *> parts[] = {
        {QStringLiteral("******************日 新 高 提 示******************"), &day},
        {QStringLiteral("******************周 新 高 提 示******************"), &week},
        {QStringLiteral("******************月 新 高 提 示******************"), &month},
    };
    QString text;
    for (const auto &[header, rows] : parts) {
        if (rows->isEmpty())
            continue;
        // Each header and each row ends in a carriage return, the last one included.
        text += header + u'\r';
        for (const NewHighRow &r : *rows)
            text += r.date + r.name + QStringLiteral("【") + r.value + QStringLiteral("】,比历史最高值超出") + r.over +
                    QStringLiteral("！") + u'\r';
    }
    return text;
}

// --- the panel ----------------------------------------------------------------------------------

IndicatorPanel::IndicatorPanel(QWidget *parent) : QWidget(parent)
{
    // The steps build on each other: layoutBlocks measures and places widgets that buildWidgets
    // made, and connectSignals attaches to them. The change handlers index m_ratios, which is
    // filled only further down, so no source text may change before the constructor is through.
    setObjectName(QStringLiteral("pZH"));
    buildWidgets();
    layoutBlocks();
    connectSignals();
    // Same order as indicatorFields(), so the load can pair value i with field i without looking
    // up names.
    for (const IndicatorField &f : indicatorFields())
        m_loadFields << field(f.name);
    // Same order as kRatios; the index k captured in connectSignals is used on this list.
    for (const RatioDef &r : kRatios)
        m_ratios << RatioFields{field(QLatin1String(r.low)), field(QLatin1String(r.high)),
                                field(QLatin1String(r.medical)), field(QLatin1String(r.ratio))};
    for (const QString &name : zeroFilledFields())
        m_zeroFields << field(name);
    for (const QString &name : kPercentFields)
        m_percentFields << field(name);
}

void IndicatorPanel::buildWidgets()
{
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("综 合 日 报"), this);
    title->setObjectName(QStringLiteral("Label2"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    title->setFont(titleFont);
    m_campusLabel = new QLabel(QStringLiteral("分院简称:"), this);
    m_campusLabel->setObjectName(QStringLiteral("lblFYJC"));
    m_campus = new QComboBox(this);
    m_campus->setObjectName(QStringLiteral("EcombFY"));
    m_campus->setMinimumWidth(160);
    m_return = new QPushButton(QStringLiteral("返回"), this);
    m_return->setObjectName(QStringLiteral("BtnFH"));
    m_export = new QPushButton(QStringLiteral("导出"), this);
    m_export->setObjectName(QStringLiteral("btnDC"));
    top->addWidget(title);
    top->addStretch(1);
    top->addWidget(m_campusLabel);
    top->addWidget(m_campus);
    top->addWidget(m_return);
    top->addWidget(m_export);
    // These two labels are registered as well, so label() finds them by name like the captions of
    // the fields.
    m_labels.insert(title->objectName().toLower(), title);
    m_labels.insert(m_campusLabel->objectName().toLower(), m_campusLabel);

    // Created without a parent; the scroll area takes ownership in setWidget below.
    m_canvas = new QWidget;
    m_canvas->setObjectName(QStringLiteral("pnlZHZB"));
    // The panel was drawn for a 12-pixel font: with it its four columns fit a 1024-pixel screen
    // beside the launch buttons.
    QFont canvasFont = m_canvas->font();
    // Must happen before the pairs and headings are created and measured: they inherit this font,
    // and layoutBlocks derives its widths and heights from it.
    canvasFont.setPixelSize(12);
    m_canvas->setFont(canvasFont);
    for (const IndicatorField &f : indicatorFields())
        addPair(f.name, f.labelName, f.caption);
    for (const RatioDef &r : kRatios)
        addPair(QLatin1String(r.ratio), QLatin1String(r.label), kRatioCaption);
    for (const BlockDef &b : kBlocks) {
        auto *heading = new QLabel(QString::fromUtf8(b.caption), m_canvas);
        heading->setObjectName(QLatin1String(b.heading));
        QFont f = heading->font();
        f.setBold(true);
        // pixelSize() is meaningful only because the canvas font was set in pixels; for a font set
        // in points it returns -1. Here 12 * 1.2 rounds to 14.
        f.setPixelSize(qRound(f.pixelSize() * 1.2));
        heading->setFont(f);
        m_labels.insert(heading->objectName().toLower(), heading);
    }
    // Runs before layoutBlocks, which counts the pairs that are not hidden to find the height of a
    // block.
    for (const IndicatorField &f : indicatorFields()) {
        if (f.hidden)
            setPairVisible(f.name, false);
    }

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sbZHZB"));
    // The scroll area does not resize its widget by default, so the canvas keeps the fixed size
    // layoutBlocks gives it and scroll bars appear when the window is smaller.
    scroll->setWidget(m_canvas);
    scroll->setFrameShape(QFrame::NoFrame);

    // The export list lives in a grid that is never shown: the export reads it.
    m_exportGrid = new DataGrid(QStringLiteral("DBGridEhYZRBDC"), this);
    // Gives the grid its columns at once, still without rows; exportGrid() sets the rows later.
    m_exportGrid->setRows(exportColumns(), {});
    m_exportGrid->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(scroll, 1);
}

// Creates one caption and its field on the canvas and registers them under lower-cased names,
// which is why "Edt53" and "edt53" find the same field. Geometry is left to layoutBlocks.
void IndicatorPanel::addPair(const QString &fieldName, const QString &labelName, const QString &caption)
{
    auto *label = new QLabel(caption, m_canvas);
    label->setObjectName(labelName);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *edit = new QLineEdit(m_canvas);
    edit->setObjectName(fieldName);
    // Read-only for the user, so changes of text come from code.
    edit->setReadOnly(true);
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Checked in debug builds only. A duplicate name would replace the earlier widget in the map
    // and leave it on the canvas, out of reach of lookups.
    Q_ASSERT(!m_fields.contains(fieldName.toLower()) && !m_labels.contains(labelName.toLower()));
    m_fields.insert(fieldName.toLower(), edit);
    m_labels.insert(labelName.toLower(), label);
    // Needed because the numbers of field and label do not always agree: edt54 has Label56, edt65
    // has Label79, edt71 has Lbl11.
    m_labelOf.insert(fieldName.toLower(), labelName);
}

// Places the three blocks one below the other on a fixed grid of slots, using no Qt layout, so
// that ApplyBranchLayout and ApplyBedLabelMode can move single widgets afterwards.
void IndicatorPanel::layoutBlocks()
{
    const QFontMetrics fm(m_canvas->font());
    // Long captions ("临床路径管理率(扣除高干)") take two lines rather than widen every column.
    const int labelLimit = fm.horizontalAdvance(QStringLiteral("临床路径管理率")) + 4;
    int widest = fm.horizontalAdvance(kRatioCaption);
    for (const IndicatorField &f : indicatorFields())
        widest = qMax(widest, fm.horizontalAdvance(f.caption));
    // As wide as the widest caption needs, but no wider than the limit; captions beyond it wrap.
    const int labelWidth = qMin(widest + 4, labelLimit);
    // Wide enough for a negative amount of eight digits with two decimals.
    const int editWidth = fm.horizontalAdvance(QStringLiteral("-99999999.99")) + 8;
    // One height for the whole panel: as soon as one caption exceeds the limit, the rows get room
    // for two lines.
    const int rowHeight = widest + 4 > labelLimit ? qMax(24, 2 * fm.lineSpacing() + 4) : qMax(24, fm.height() + 10);
    const int editHeight = rowHeight - 4;
    const int columnWidth = labelWidth + 4 + editWidth + 10;
    const int left = 8;

    int y = 6;
    for (const BlockDef &b : kBlocks) {
        QLabel *heading = label(QLatin1String(b.heading));
        heading->setGeometry(left, y, kColumns * columnWidth, rowHeight);
        y += rowHeight + 2;
        int visible = 0;
        for (int k = 0; k < b.cells.size(); ++k) {
            const QString name = QLatin1String(b.cells.at(k));
            const int x = left + (k % kColumns) * columnWidth;
            // Slot 21 of the inpatient block, edt60, lands in column 1 of the sixth row: 21 % 4 =
            // 1 and 21 / 4 = 5.
            const int top = y + (k / kColumns) * rowHeight;
            QLabel *caption = label(m_labelOf.value(name.toLower()));
            caption->setWordWrap(fm.horizontalAdvance(caption->text()) > labelWidth);
            caption->setGeometry(x, top, labelWidth, editHeight);
            field(name)->setGeometry(x + labelWidth + 4, top, editWidth, editHeight);
            // isHidden() and not isVisible(): the panel is not on the screen yet, so isVisible()
            // would be false even for pairs that will show.
            if (!field(name)->isHidden())
                ++visible;
        }
        // Rounds up to full rows of visible pairs. The outpatient block has 41 cells with 3 hidden
        // at its end, so (38 + 3) / 4 = 10 rows are reserved instead of 11. This is right only
        // while hidden pairs come last in their block.
        y += (visible + kColumns - 1) / kColumns * rowHeight + 10;
    }
    m_canvas->setFixedSize(left * 2 + kColumns * columnWidth, y);
}

void IndicatorPanel::connectSignals()
{
    for (int k = 0; k < int(std::size(kRatios)); ++k) {
        const RatioDef &r = kRatios[k];
        // A change in one of the three sources recomputes the ratio of that block.
        for (const char *source : {r.low, r.high, r.medical})
            connect(field(QLatin1String(source)), &QLineEdit::textChanged, this, [this, k] {
                // Held texts go out with their ratios already settled. A recomputation at that
                // point would replace a ratio written directly, turning the "0%" of a reset into a
                // computed zero.
                if (!m_releasing)
                    calcRatio(k);
            });
    }
    for (const QString &name : kDoubleClickFields)
        field(name)->installEventFilter(this);
    // EcombFYChange: the layout follows the campus at once; the figures wait for the next query.
    connect(m_campus, &QComboBox::currentIndexChanged, this, [this] { ApplyBranchLayout(m_campus->currentText()); });
}

// Only reports the double click; the event is passed on, so the line edit still handles it in its
// usual way.
bool IndicatorPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        const QString name = watched->objectName();
        if (kDoubleClickFields.contains(name))
            Q_EMIT fieldDoubleClicked(name);
    }
    return QWidget::eventFilter(watched, event);
}

// Ignores case and returns null for an unknown name.
QLineEdit *IndicatorPanel::field(const QString &name) const { return m_fields.value(name.toLower()); }
QLabel *IndicatorPanel::label(const QString &name) const { return m_labels.value(name.toLower()); }
QComboBox *IndicatorPanel::campusCombo() const { return m_campus; }
QLabel *IndicatorPanel::campusLabel() const { return m_campusLabel; }
QPushButton *IndicatorPanel::returnButton() const { return m_return; }
QPushButton *IndicatorPanel::exportButton() const { return m_export; }
// Callers should fetch the grid through this method for each use: a pointer kept from before a
// RebuildExportList still shows the old rows until the method is called again.
DataGrid *IndicatorPanel::exportGrid() const
{
    // The list goes into the grid when someone reads it (an export or a print), not at every
    // load: most loads are never exported, and setting the rows lays out the grid's titles.
    if (m_exportDue) {
        // Changed inside a const method, as is the grid: filling it late does not alter what the
        // panel represents.
        m_exportDue = false;
        QList<GridRow> rows;
        for (const auto &[name, value] : m_exportRows)
            rows << GridRow{name, value};
        m_exportGrid->setRows(exportColumns(), rows);
    }
    return m_exportGrid;
}

// Finds a field or a label by name, fields first, so the moves in ApplyBedLabelMode can treat both
// alike. The name must exist; this is asserted in debug builds only.
QWidget *IndicatorPanel::control(const QString &name) const
{
    if (QLineEdit *e = field(name))
        return e;
    QLabel *l = label(name);
    Q_ASSERT(l);
    return l;
}

// The text as it stands or is about to stand, pending writes included.
QString IndicatorPanel::fieldText(const QString &name) const { return shownText(field(name)); }

// The one way by which this code changes a field's text. Without a hold the text is set at once
// and the change signal updates the ratio; during a hold it is only noted in m_held and the ratios
// are marked as due.
void IndicatorPanel::write(QLineEdit *edit, const QString &text)
{
    if (m_holdDepth == 0) {
        // An equal text is left alone: setting it lays the text out again for nothing, and
        // signals nothing either way.
        if (edit->text() != text)
            edit->setText(text);
        edit->setCursorPosition(0);  // a long text shows its beginning
        return;
    }
    // Compared with the pending text, not the widget's: a field may be written twice in one hold,
    // as Edt53 is during a load for an examination campus.
    const bool changed = shownText(edit) != text;
    // Noted even when equal, so the release also puts this field's cursor back to the start.
    m_held.insert(edit, text);
    if (!changed)
        return;
    // What the change signal of a written field would have done: a changed source makes its
    // ratio due, a ratio written directly replaces the computed one.
    for (RatioFields &r : m_ratios) {
        // Order within the hold decides: a ratio written after its sources stands, while a source
        // changed after the ratio makes it due again.
        if (edit == r.ratio)
            r.stale = false;
        else if (edit == r.low || edit == r.high || edit == r.medical)
            r.stale = true;
    }
}

// Looks in three places, newest first: a ratio marked as due is computed now, then comes a pending
// text, then the widget. A due ratio has to precede its own pending text, since its sources
// changed after that was written.
QString IndicatorPanel::shownText(QLineEdit *edit) const
{
    for (int k = 0; k < m_ratios.size(); ++k)
        if (m_ratios.at(k).ratio == edit && m_ratios.at(k).stale)
            return ratioText(k);
    const auto held = m_held.constFind(edit);
    return held != m_held.cend() ? *held : edit->text();
}

// Reads the sources through shownText, so it works in the middle of a hold. No source is itself a
// ratio field, so the two methods call each other one level deep at most.
QString IndicatorPanel::ratioText(int ratio) const
{
    const RatioFields &r = m_ratios.at(ratio);
    return ConsumablesRatioText(TextToFloat(shownText(r.low)), TextToFloat(shownText(r.high)),
                                TextToFloat(shownText(r.medical)));
}

// Goes through write, so during a hold the result is kept back like any other text.
void IndicatorPanel::calcRatio(int ratio) { write(m_ratios.at(ratio).ratio, ratioText(ratio)); }

// Ends one hold. Holds may nest, and only the outermost sets the texts; a method that opens its
// own hold can thus be called inside another without the fields updating early.
void IndicatorPanel::releaseWrites()
{
    if (--m_holdDepth > 0)
        return;
    for (int k = 0; k < m_ratios.size(); ++k) {
        if (m_ratios.at(k).stale) {
            // The due ratios are settled before the first widget changes, so they go out in the
            // same pass as their sources and are computed once however many of the three changed.
            m_held.insert(m_ratios.at(k).ratio, ratioText(k));
            m_ratios[k].stale = false;
        }
    }
    m_releasing = true;
    // m_held stays filled during this loop, so whatever reacts to a change signal and reads
    // through shownText gets the final text of fields not yet set.
    for (auto it = m_held.cbegin(); it != m_held.cend(); ++it) {
        if (it.key()->text() != it.value())
            it.key()->setText(it.value());
        it.key()->setCursorPosition(0);
    }
    m_releasing = false;
    m_held.clear();
}

// Caption and field always go together. The name must belong to a pair from addPair.
void IndicatorPanel::setPairVisible(const QString &fieldName, bool visible)
{
    field(fieldName)->setVisible(visible);
    label(m_labelOf.value(fieldName.toLower()))->setVisible(visible);
}

// Reads the figures of a period, for the whole hospital when campusId is empty. False means the
// query failed or gave no row, and the fields keep their former texts. True means the figures were
// taken over, even if the notice part failed.
bool IndicatorPanel::LoadComprehensiveReport(const QString &start, const QString &stop, const QString &campusId)
{
    const bool maySee = MaySeeRestricted(StatSetting::ZH_CJFYSFSZQX, CurUserId);
    QStringList row;  // the row's values as text, by column
    RowColumns columns;
    // the whole hospital's new highs travel with its figures, one round trip; a campus's load
    // reads no notices
    const QString &sql = campusId.isEmpty() ? daily_report_sql::IndicatorsAndHighs
                                            : daily_report_sql::CampusIndicators;
    // Inside the guard only local variables are filled; the fields are touched after it has
    // succeeded, so a failure halfway cannot leave a mix of old and new figures.
    const bool loaded = ReadGuarded(kLoadFailed, [&](TfrmDB &db) {
        SqlParams params{{QStringLiteral("start"), start}, {QStringLiteral("stop"), stop}};
        // Bound only together with the campus statement chosen above; the two conditions must stay
        // the same.
        if (!campusId.isEmpty())
            params.insert(QStringLiteral("campus"), campusId);
        QSqlQuery q = db.open(sql, params);
        // A missing row is treated as an error rather than as zeros, so it is reported under the
        // load's failure message.
        if (!q.next())
            throw DbError(QStringLiteral("没有返回统计结果"), sql);
        // The row's columns are the procedure's result type, fixed by the schema: they are
        // found by name once per statement, not by building the row's record at every load.
        static QHash<QString, RowColumns> columnsOfStatement;
        // Keyed by the statement text, so the hospital and campus statements, whose columns may
        // differ, each keep their own positions.
        auto known = columnsOfStatement.constFind(sql);
        if (known == columnsOfStatement.cend())
            known = columnsOfStatement.insert(sql, rowColumns(q.record()));
        columns = *known;
        row.reserve(columns.count);
        for (int c = 0; c < columns.count; ++c)
            row << q.value(c).toString();
    });
    if (!loaded)
        return false;
    // A column the row lacks reads as empty text, so its field goes through formatting like one
    // with an empty value.
    const auto output = [&](int column) { return column < 0 ? QString() : row.at(column); };

    // The consumables ratios follow the writes once, when the hold ends.
    const WriteHold hold(this);
    const QList<IndicatorField> &fields = indicatorFields();
    for (int i = 0; i < fields.size(); ++i) {
        const IndicatorField &f = fields.at(i);
        QString text;
        // Checked before the formats, so a refused user's figure never enters the field and also
        // exports as "*".
        if (f.restricted && !maySee) {
            text = QStringLiteral("*");
        } else if (f.format == IndicatorFormat::WholeSum) {
            qint64 sum = 0;
            // Each output is cut to a whole number before adding, and one that is no number adds
            // 0.
            for (int column : columns.outputs.at(i))
                sum += wholeNumber(output(column));
            text = QString::number(sum);
        } else {
            // Relies on each table row naming at least one output.
            text = FormatIndicatorValue(output(columns.outputs.at(i).constFirst()), f.format);
        }
        write(m_loadFields.at(i), text);
    }

    // Kept only for an amount above 0; otherwise the record is emptied so that the prescription of
    // an earlier period does not linger. The caption takes the campus name from the combo box, so
    // the selection has to match campusId when the load runs.
    const QString largest = output(columns.largest).trimmed();
    if (TextToFloat(largest) > 0)
        m_maxPrescription = {start, stop, largest,
                             (campusId.isEmpty() ? QString() : m_campus->currentText()) + start + QStringLiteral("到")
                                 + stop + QStringLiteral("之间门诊最大处方"),
                             campusId};
    else
        m_maxPrescription = {};

    QLineEdit *operations = field(QStringLiteral("Edt53"));
    QString hint = kOperationsHint;
    // For an examination campus Edt53 stands for examination income, so the operation count
    // written in the loop is replaced by the text of edt81. This has to follow the loop and read
    // through shownText, since edt81's new text is still held.
    if (m_campus->currentText().contains(kExamCampusMarker)) {
        QLineEdit *exam = field(QStringLiteral("edt81"));
        write(operations, shownText(exam));
        hint = exam->toolTip();
    }
    if (operations->toolTip() != hint)  // setting even the same hint sends a change event
        operations->setToolTip(hint);

    // The figures stand; a failing notice query only costs the notice.
    const QString failure = output(columns.failure);
    // Checked before the highs, and the method still returns true because the figures have been
    // written.
    if (!failure.isEmpty()) {
        const DbError error(failure, sql);
        ShowErrorMessage(GuardedErrorCaption, error.message(), error.details());
        return true;
    }
    const QString notice = newHighNotice(output(columns.highs));
    if (!notice.isEmpty())
        ShowWarning(notice);
    return true;
}

// Mode "0" overwrites the listed fields, mode "1" fills only those that are blank, and any other
// mode does nothing. edt81 to edt84 and edt91 to edt109 are in neither list and keep their texts.
void IndicatorPanel::ResetIndicatorEdits(const QString &mode)
{
    if (mode != u"0" && mode != u"1")
        return;
    const bool all = mode == u"0";
    const WriteHold hold(this);
    auto fill = [&](const QList<QLineEdit *> &fields, const QString &zero) {
        for (QLineEdit *e : fields) {
            // In mode "1" a blank ratio whose source has just been filled no longer counts as
            // blank: it is due, so shownText gives its computed percentage and that is what
            // remains. A "*" is not blank either.
            if (all || shownText(e).trimmed().isEmpty())
                write(e, zero);
        }
    };
    // Sources before ratios: the other way round, the change in the sources would make the ratios
    // due and replace "0%".
    fill(m_zeroFields, QStringLiteral("0"));
    fill(m_percentFields, QStringLiteral("0%"));
}

// Blanks edt85 to edt109 instead of zeroing them. A ResetIndicatorEdits in mode "1" afterwards
// would fill edt85 to edt90 again and leave the rest blank.
void IndicatorPanel::ClearCampusOnlyFields()
{
    const WriteHold hold(this);
    for (int n = 85; n <= 109; ++n)
        if (QLineEdit *e = field(QStringLiteral("edt%1").arg(n)))
            write(e, QString());
}

// Recomputes the ratio of one block on demand; a kind other than "0", "1" or "2" changes nothing.
void IndicatorPanel::CalcConsumablesRatio(const QString &kind)
{
    for (int k = 0; k < int(std::size(kRatios)); ++k)
        if (kind == QLatin1String(kRatios[k].kind))
            calcRatio(k);
}

// Switches the third block between inpatient and examination figures, depending on whether the
// campus name contains the marker. Both branches set captions and visibility in full, so it can be
// called repeatedly and in either direction.
void IndicatorPanel::ApplyBranchLayout(const QString &caption)
{
    QLabel *heading = label(QStringLiteral("eplbl3"));
    QLabel *operationsLabel = label(QStringLiteral("Label53"));
    QLineEdit *operations = field(QStringLiteral("Edt53"));
    if (!caption.contains(kExamCampusMarker)) {
        heading->setText(QStringLiteral("住  院"));
        for (const char *name : kInpatientPairs)
            setPairVisible(QLatin1String(name), true);
        operationsLabel->setText(QStringLiteral("手术例数"));
        // Emptied because it may still show the examination income copied into it; the operation
        // count returns with the next load.
        write(operations, QString());
        operations->setToolTip(kOperationsHint);
        for (const char *name : kExamPairs)
            setPairVisible(QLatin1String(name), false);
        // Needed after the loop above, which has just shown the actual-bed pairs again. The
        // parameter is read afresh here, independently of the mode last passed to
        // ApplyBedLabelMode.
        if (SysParameterValue(Param::ZH_YZRBBCSYLXSFS) == u"Y") {
            setPairVisible(QStringLiteral("edt59"), false);
            setPairVisible(QStringLiteral("edt60"), false);
        }
        return;
    }
    heading->setText(QStringLiteral("体  检"));
    for (const char *name : kInpatientPairs)
        setPairVisible(QLatin1String(name), false);
    operationsLabel->setText(QStringLiteral("体检收入"));
    QLineEdit *exam = field(QStringLiteral("edt81"));
    // Takes the income already loaded, so the renamed field is not left showing an operation count
    // until the next query.
    write(operations, shownText(exam));
    operations->setToolTip(exam->toolTip());
    for (const auto &[examName, placeName] : kExamPlaces) {
        const QString examField = QLatin1String(examName);
        const QString placeField = QLatin1String(placeName);
        // A hidden widget keeps its position, so the place can be read although the inpatient pair
        // has just been hidden. edt81 moves to the first slot of the block; edt82, edt83 and edt84
        // open its second row.
        label(m_labelOf.value(examField.toLower()))->move(label(m_labelOf.value(placeField.toLower()))->pos());
        field(examField)->move(field(placeField)->pos());
        setPairVisible(examField, true);
    }
}

// Adapts the bed captions to the mode "Y", "M" or "D"; another value leaves the panel as built.
// The moves of "Y" start from the places layoutBlocks assigned and are relative, so running them a
// second time would shift pairs again.
void IndicatorPanel::ApplyBedLabelMode(const QString &mode)
{
    QLabel *bedUse = label(QStringLiteral("Label20"));
    QLabel *openBeds = label(QStringLiteral("Label51"));
    // Label51 in two small lines beside its field, level with Label20.
    auto twoLineStyle = [&] {
        QFont f = openBeds->font();
        f.setPointSize(9);
        openBeds->setFont(f);
        openBeds->setWordWrap(true);
        // Keeps the right edge next to the field. right() is x + width - 1, hence the + 1: a label
        // at x 8 with width 100 has right edge 107, and its new x of 60 with width 48 ends at 107
        // again.
        const int right = openBeds->geometry().right();
        openBeds->setGeometry(right - 48 + 1, bedUse->y(), 48, 24);
    };
    if (mode == u"Y") {
        bedUse->setText(QStringLiteral("病床使用率"));
        setPairVisible(QStringLiteral("edt59"), false);
        setPairVisible(QStringLiteral("edt60"), false);
        // The inpatient block closes the gap of the two actual-bed pairs, step by step: each
        // step reads the places as the steps before left them.
        auto w = [this](const char *name) { return control(QLatin1String(name)); };
        // Copies the whole position, for a widget that moves into another row or takes a place
        // just as it is.
        auto take = [&](const char *name, const char *from) { w(name)->move(w(from)->pos()); };
        // Copies only the column and keeps the row, for a move within one row.
        auto takeLeft = [&](const char *name, const char *from) { w(name)->move(w(from)->x(), w(name)->y()); };
        // Takes row and column from two different widgets, for labels that move up into the row
        // above.
        auto takeTopLeft = [&](const char *name, const char *topFrom, const char *leftFrom) {
            w(name)->move(w(leftFrom)->x(), w(topFrom)->y());
        };
        // The net effect is that each pair from edt50 to edt75 moves two slots back. The work runs
        // from the end of the block forward, so a place is read before its owner leaves it: edt75
        // goes from slot 32 to slot 30 while edt73 is still there.
        take("Lbl15", "Lbl13");
        take("edt75", "edt73");
        takeLeft("Lbl14", "Lbl12");
        takeLeft("edt74", "edt72");
        takeLeft("Lbl13", "Lbl11");
        takeLeft("edt73", "edt71");
        // Here the move crosses a row: the pair of edt72, in the second column, goes to the last
        // column of the row above, where edt65 still stands.
        takeTopLeft("Lbl12", "Label76", "Label79");
        take("edt72", "edt65");
        take("Lbl11", "Label76");
        take("edt71", "edt62");
        takeLeft("Label79", "Label48");
        takeLeft("edt65", "edt48");
        takeLeft("Label76", "Label47");
        takeLeft("edt62", "edt47");
        takeTopLeft("Label48", "Label59", "Label49");
        take("edt48", "edt49");
        takeTopLeft("Label47", "Label59", "Label50");
        take("edt47", "edt50");
        // The last moves fill the places of the hidden pairs edt60 and edt59, which themselves
        // stay put, so the gap ends up behind edt75.
        takeLeft("Label49", "Label60");
        takeLeft("edt49", "edt60");
        takeLeft("Label50", "Label59");
        takeLeft("edt50", "edt59");
    } else if (mode == u"M") {
        // Only captions change in this mode: the two bed-use rates swap their names while each
        // field keeps its own figure.
        bedUse->setText(QStringLiteral("病床使用率(实际)"));
        label(QStringLiteral("Label60"))->setText(QStringLiteral("病床使用率(编制)"));
        label(QStringLiteral("Label59"))->setText(QStringLiteral("编制床数"));
        twoLineStyle();
        openBeds->setText(QStringLiteral("实际开放床数"));
    } else if (mode == u"D") {
        openBeds->setText(QStringLiteral("开放床数(指标)"));
        twoLineStyle();
        bedUse->setText(QStringLiteral("病床使用率(指标)"));
    }
}

// Collects the export list from the texts as shown, under titles of its own that differ from the
// panel's captions in places.
QList<QPair<QString, QString>> IndicatorPanel::exportRows() const
{
    QList<QPair<QString, QString>> rows;
    for (const auto &[name, fieldName] : kExportRows)
        rows.append({QString::fromUtf8(name), fieldText(QLatin1String(fieldName)).trimmed()});
    return rows;
}

// Takes a snapshot: later changes of the fields do not reach the export until this is called
// again. The grid itself is filled at the next exportGrid().
void IndicatorPanel::RebuildExportList()
{
    m_exportRows = exportRows();
    m_exportDue = true;
}

void IndicatorPanel::ClearExportList()
{
    // Marking the list as due is needed here too; otherwise the grid would keep the rows of the
    // last export.
    m_exportRows.clear();
    m_exportDue = true;
}
