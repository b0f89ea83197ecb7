#include "patients/case_lookup_items.h"

#include "patients/patients_sql.h"

namespace {

struct ItemSpec {
    const QString &sql;
    QString tableName;  // when the item is asked for by another name than its FROM
    QList<TImeColumn> columns;
    QString captionFirst;
    QString captionSecond;
    QString filterField;
};

TImeColumn col(const char *field, const char *title, bool visible = true)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), visible};
}

}  // namespace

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

void ConfigureCaseLookup(TShortIme *ime)
{
    ime->Items() = CaseLookupItems();
    ime->DBDriver = TDBDriver::dbOracle;
    ime->RowCount = 50;
    ime->setActiveMode(TActiveMode::atAlways);
    ime->setToolTip(QStringLiteral("取消请按Esc键、默认选择第一条记录......"));
}
