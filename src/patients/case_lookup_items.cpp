/*
 * Holds the tables that say which dictionaries the home page's lookup pop-up can search and which
 * of them opens for which field or grid column. CaseLookupItems turns each ItemSpec into a
 * TImeItem, and ConfigureCaseLookup puts that list on a pop-up with its driver, row count and
 * hint. CaseLookupRoutes ties the page to the items: a route names its dictionary by table name,
 * so that name has to belong to one of the items. The route's tag later tells the page which
 * columns to copy from the picked row, so a changed tag or table needs its counterpart changed as
 * well.
 */
#include "patients/case_lookup_items.h"

#include "patients/patients_sql.h"

namespace {

// One row of the table in CaseLookupItems. `sql` is a reference, so a spec is good only while the
// catalog text it refers to exists; the specs are used up before that function returns.
struct ItemSpec {
    const QString &sql;
    QString tableName;  // when the item is asked for by another name than its FROM
    QList<TImeColumn> columns;
    QString captionFirst;
    QString captionSecond;
    QString filterField;
};

// The two conversions differ on purpose. Field names are plain ASCII, while titles are UTF-8: "代码"
// is six bytes, which fromLatin1 would turn into six wrong characters instead of two.
TImeColumn col(const char *field, const char *title, bool visible = true)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), visible};
}

}  // namespace

// The order of the columns matters: a route with an empty match field searches the item's first
// column, so typed text is matched against the name for counties (XSMC00) and the code for the
// general dictionary (DM0000). The two captions do not follow that order; they are the code first
// and the name second for every item. ZDBM00 is listed but hidden in the general dictionary, where
// it serves as the filter field.
QList<TImeItem> CaseLookupItems()
{
    using namespace patients_sql;
    const QList<ItemSpec> specs{
        {LookupGeneralDictionary, {}, {col("DM0000", "代码"), col("ZDMC00", "名称"), col("PYSM00", "拼音码"), col("ZDBM00", "字典", false)},
         QStringLiteral("DM0000"), QStringLiteral("ZDMC00"), QStringLiteral("ZDBM00")},
        {LookupProvinces, {}, {col("SFMC00", "省份"), col("SF0000", "代码"), col("PYSM00", "拼音码")},
         QStringLiteral("SF0000"), QStringLiteral("SFMC00"), {}},
        {LookupCounties, {}, {col("XSMC00", "县市"), col("XSBM00", "代码"), col("PYSM00", "拼音码")},
         QStringLiteral("XSBM00"), QStringLiteral("XSMC00"), QStringLiteral("SF0000")},
        {LookupNationalities, {}, {col("MZMC00", "民族"), col("MZBM00", "代码"), col("PYSM00", "拼音码")},
         QStringLiteral("MZBM00"), QStringLiteral("MZMC00"), {}},
        {LookupCountries, {}, {col("GJMC00", "国籍"), col("GJBM00", "代码"), col("PYSM00", "拼音码")},
         QStringLiteral("GJBM00"), QStringLiteral("GJMC00"), {}},
        {LookupInpatientDepartments, {}, {col("BMMC00", "科室"), col("BMBH00", "编号"), col("PYSM00", "拼音码")},
         QStringLiteral("BMBH00"), QStringLiteral("BMMC00"), {}},
        {LookupAllergyDrugs, {}, {col("GMMC00", "过敏药物"), col("PYSM00", "拼音码"), col("GMBM00", "代码")},
         QStringLiteral("GMBM00"), QStringLiteral("GMMC00"), {}},
        {LookupDoctors, {}, {col("ZWXM00", "姓名"), col("YGBH00", "工号"), col("PYSM00", "拼音码"), col("BMMC00", "科室")},
         QStringLiteral("YGBH00"), QStringLiteral("ZWXM00"), {}},
        {LookupDiseases, {}, {col("ICD900", "ICD编码"), col("JBMC00", "疾病名称"), col("PYSM00", "拼音码")},
         QStringLiteral("ICD900"), QStringLiteral("JBMC00"), {}},
        {LookupOperationCodes, {}, {col("SSBM00", "手术编码"), col("SSMC00", "手术名称"), col("PYSM00", "拼音码")},
         QStringLiteral("SSBM00"), QStringLiteral("SSMC00"), {}},
        {LookupWorkUnits, {}, {col("DWMC00", "工作单位"), col("PYSM00", "拼音码"), col("DWBM00", "代码")},
         QStringLiteral("DWBM00"), QStringLiteral("DWMC00"), {}},
        {LookupTumourCodes, {}, {col("ICD100", "形态学编码"), col("JBMC00", "名称"), col("PYSM00", "拼音码")},
         QStringLiteral("ICD100"), QStringLiteral("JBMC00"), {}},
        {LookupExternalCauses, QStringLiteral("XT_ICDZD0"), {col("ICD100", "编码"), col("JBMC00", "损伤中毒外因"), col("PYSM00", "拼音码")},
         QStringLiteral("ICD100"), QStringLiteral("JBMC00"), {}},
        {LookupPaymentMethods, QStringLiteral("XT_JFFS00"), {col("JFFSMC", "付款方式"), col("JFFSBM", "代码"), col("PYSM00", "拼音码")},
         QStringLiteral("JFFSBM"), QStringLiteral("JFFSMC"), {}},
        {LookupSecondDepartments, {}, {col("EJKSMC", "二级科室"), col("EJKSBH", "编号"), col("PYSM00", "拼音码")},
         QStringLiteral("EJKSBH"), QStringLiteral("EJKSMC"), {}},
        {LookupOutcomes, {}, {col("MC0000", "治疗效果"), col("DM0000", "代码"), col("PYSM00", "拼音码")},
         QStringLiteral("DM0000"), QStringLiteral("MC0000"), {}},
        {LookupSuspicion, {}, {col("MC0000", "确诊"), col("DM0000", "代码"), col("PYSM00", "拼音码")},
         QStringLiteral("DM0000"), QStringLiteral("MC0000"), {}},
        {LookupIncisionGrades, {}, {col("MC0000", "切口等级"), col("DM0000", "代码"), col("PYSM00", "拼音码")},
         QStringLiteral("DM0000"), QStringLiteral("MC0000"), {}},
        {LookupHealingGrades, {}, {col("YHDJMC", "愈合等级"), col("YHDJBH", "编号")},
         QStringLiteral("YHDJBH"), QStringLiteral("YHDJMC"), {}},
        {LookupOperations, {}, {col("SSMC00", "手术名称"), col("SSBM00", "手术编码"), col("PYSM00", "拼音码")},
         QStringLiteral("SSBM00"), QStringLiteral("SSMC00"), {}},
    };
    QList<TImeItem> items;
    for (const ItemSpec &spec : specs) {
        TImeItem item;
        item.setSQL(spec.sql);
        // Done after setSQL, so that the name given here is the one that stands. The external
        // causes are found as XT_ICDZD0 and the payment methods as XT_JFFS00, the names their
        // routes would have to use.
        if (!spec.tableName.isEmpty())
            item.setTableName(spec.tableName);
        item.Columns = spec.columns;
        item.CaptionFirst = spec.captionFirst;
        item.CaptionSecond = spec.captionSecond;
        item.FilterField = spec.filterField;
        items.append(item);
    }
    return items;
}

// Replaces the whole item list of the pop-up, so items added to it earlier are gone. Call it
// before anything that changes settings for a single request.
void ConfigureCaseLookup(TShortIme *ime)
{
    ime->Items() = CaseLookupItems();
    ime->DBDriver = TDBDriver::dbOracle;
    // A starting value only: a route may ask for its own count, and Tfm_BAXX::sInputSrfExit sets
    // the one from the defaults when that is above zero.
    ime->RowCount = 50;
    ime->setActiveMode(TActiveMode::atAlways);
    ime->setToolTip(QStringLiteral("取消请按Esc键、默认选择第一条记录......"));
}

// Many hosts share XT_ZD0000 and differ only in the filter; without it the rows of every category
// would be listed together. For edtZY the route opens that dictionary with rows whose ZDBM00
// begins with ZY0000, matches on its first column DM0000 and asks for 100 rows. The tag need not
// be the column written: edtCSSF uses SF0000, and the pick goes to CSSF00. An empty tag, as for
// edtHBSAG, makes the host name EDTHBSAG the tag. edtXX and edtQTXX share XX0000 and are told
// apart by the page.
const QList<CaseLookupRoute> &CaseLookupRoutes()
{
    // host, column, tag, dictionary, match field, filter, row count, key preview off, at the field
    static const QList<CaseLookupRoute> routes{
        {"EDTEJKSMC", -1, "EJKSMC", "VW_BM_ZYBM00", "PYSM00", ""},
        {"EDTXB", -1, "BRXB00", "XT_ZD0000", "", "XB0000"},
        {"EDTHYZK", -1, "HYZK00", "XT_ZD0000", "", "HYZK00"},
        {"EDTZY", -1, "ZY0000", "XT_ZD0000", "", "ZY0000", 100},
        {"EDTGZDW", -1, "GZDW00", "XT_GZDW00", "PYSM00", ""},
        {"EDTBRLY", -1, "BRLY00", "XT_ZD0000", "", "BRLY00"},
        {"EDTCSSF", -1, "SF0000", "XT_SF0000", "", ""},
        {"EDTCSXS", -1, "XS0000", "XT_XS0000", "", ""},
        {"EDTMZ", -1, "MZ0000", "XT_MZ0000", "", ""},
        {"EDTGJ", -1, "GJ0000", "XT_GJ0000", "", ""},
        {"EDTLXRGX", -1, "LXRGX0", "XT_ZD0000", "", "LXRGX0"},
        {"EDTRYKB", -1, "RYKB00", "VW_BM_ZYBM00", "", ""},
        {"EDTCYKB", -1, "CYKB00", "VW_BM_ZYBM00", "", ""},
        {"EDTRYZT", -1, "RYZT00", "XT_ZD0000", "", "RYQK00"},
        {"EDTZKQK", -1, "ZKKB00", "VW_BM_ZYBM00", "", "", 0, true},
        {"DBGZDXX", 0, "DBGZDLB", "XT_ZD0000", "", "ZDLB00"},
        {"DBGZDXX", 1, "DBGJBBM", "XT_ICD900", "", ""},
        {"DBGZDXX", 3, "DBGJBMC", "XT_ICD900", "", ""},
        {"DBGZDXX", 7, "DBGZLXG", "XT_ZLXG00", "DM0000", ""},
        {"DBGZDXX", 8, "DBGSFYZ", "XT_SFYZ00", "DM0000", ""},
        {"DBGSSXX", 1, "DBGSSLB", "XT_ZD0000", "DM0000", "SSLB00"},
        {"DBGSSXX", 4, "DBGSSM0", "VW_BM_SSZD00", "", ""},
        {"DBGSSXX", 10, "DBGQKJ", "XT_ZD0000", "", "QKYHDJ"},
        {"DBGSSXX", 12, "DBSSFH", "XT_ZD0000", "DM0000;PYSM00", "FH0000"},
        {"DBGSSXX", 13, "DBSSZL", "XT_ZD0000", "DM0000;PYSM00", "SSZL00"},
        {"DBGSSXX", 14, "DBSFMZSW", "XT_ZD0000", "DM0000;PYSM00", "SF0000"},
        {"DBGSSXX", 15, "DBGQKDJMC", "XT_QKDJ00", "DM0000;PYSM00", ""},
        {"DBGSSXX", 16, "DBGYHDJMC", "BM_YHDJ00", "YHDJBH", ""},
        {"EDTSSYS", -1, "DBGSSY", "VW_SS_YS0000", "", "", 0, true, true},
        {"EDTIZYS", -1, "DBGIYS", "VW_SS_YS0000", "", "", 0, true, true},
        {"EDTIIYS", -1, "DBGIIY", "VW_SS_YS0000", "", "", 0, true, true},
        {"EDTMZFS", -1, "DBGMZF", "XT_ZD0000", "", "MZFS00", 0, true, true},
        {"EDTMZYS", -1, "DBGMZY", "VW_SS_YS0000", "", "", 0, true, true},
        {"EDTJSYS", -1, "DBGJSY", "VW_SS_YS0000", "", "", 0, true, true},
        {"DBGJSXX", 5, "JSTS00", "XT_ZD0000", "DM0000", "TS0000"},
        {"DBGJSXX", 6, "JSYEQK", "XT_ZD0000", "DM0000", "YEQK00"},
        {"DBGJSXX", 8, "JSFMFS", "XT_ZD0000", "DM0000", "FMFS00"},
        {"DBGJSXX", 9, "JSHYPL", "XT_ZD0000", "DM0000", "HYPL00"},
        {"DBGJSXX", 10, "JSYEXB", "XT_ZD0000", "", "XB0000"},
        {"EDTGMYW", -1, "GMYW00", "XT_GMYW00", "", "", 0, true},
        {"EDTHBSAG", -1, "", "XT_ZD0000", "DM0000", "YY0000"},
        {"EDTHCVAB", -1, "", "XT_ZD0000", "DM0000", "YY0000"},
        {"EDTHIVAB", -1, "", "XT_ZD0000", "DM0000", "YY0000"},
        {"EDTMCZFH", -1, "MCZFH0", "XT_ZD0000", "DM0000", "FH0000"},
        {"EDTRCYFH", -1, "RCYFH0", "XT_ZD0000", "DM0000", "FH0000"},
        {"EDTSQSH", -1, "SQSH00", "XT_ZD0000", "DM0000", "FH0000"},
        {"EDTLCBL", -1, "LCBL00", "XT_ZD0000", "DM0000", "FH0000"},
        {"EDTFSBL", -1, "FSBL00", "XT_ZD0000", "DM0000", "FH0000"},
        {"EDTSJQK", -1, "SFSJ00", "XT_ZD0000", "DM0000", "SFSJ00"},
        {"EDTDYBL", -1, "DYBL00", "XT_ZD0000", "DM0000", "SF0000"},
        {"EDTSFSZ", -1, "SFSZ00", "XT_ZD0000", "DM0000", "SF0000"},
        {"EDTSJBA", -1, "SJBA00", "XT_ZD0000", "DM0000", "SF0000"},
        {"EDTSFQX", -1, "SZQX00", "XT_ZD0000", "", "SZQX00"},
        {"EDTXX", -1, "XX0000", "XT_ZD0000", "", "XX0000"},
        {"EDTQTXX", -1, "XX0000", "XT_ZD0000", "", "XX0000"},
        {"EDTRH", -1, "RHHY00", "XT_ZD0000", "DM0000", "YY0000"},
        {"EDTSXFY", -1, "SXFY00", "XT_ZD0000", "DM0000", "SXFY00"}};
    return routes;
}
