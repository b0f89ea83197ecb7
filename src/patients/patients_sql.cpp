/*
 * Composes SQL text only: values stay named parameters for the caller to bind, and optional
 * clauses bring their own parameters, to be bound under the same flag or scope. The guarded update
 * and delete share one condition, the key plus a check of each listed column against its :OLD_
 * value, so a row changed since it was read is left alone and no row is affected. The other
 * functions build the inpatient list, the registration list and totals, and the chart counts.
 */
#include "patients/patients_sql.h"

#include <QStringList>

namespace patients_sql {

namespace {

// The column holds the value the row was read with: NULL and an empty text are the same.
QString heldAsRead(const GuardedColumn &column)
{
    const QString name = QLatin1String(column.name);
    // readAs replaces only the column side of the test; the parameter keeps the plain name, so
    // XM0000 is checked against :OLD_XM0000 either way.
    const QString read = column.readAs ? QString::fromUtf8(column.readAs) : name;
    // IS NOT DISTINCT FROM lets NULL match NULL, which = would not. The second arm lets a value
    // read as NULL match an empty text in the row.
    return QStringLiteral("(%1 IS NOT DISTINCT FROM :OLD_%2 OR (CAST(:OLD_%2 AS text) IS NULL AND CAST(%1 AS text) = ''))")
        .arg(read, name);
}

QString asReadCondition(const QList<GuardedColumn> &columns, const char *key)
{
    // The key goes in verbatim as the first condition; with no guarded columns it stands alone and
    // nothing else is checked.
    QStringList conditions{QString::fromUtf8(key)};
    for (const GuardedColumn &column : columns)
        conditions << heldAsRead(column);
    return conditions.join(QStringLiteral(" AND "));
}

}  // namespace

QString GuardedModifyText(const char *table, const QList<GuardedColumn> &columns, const char *key,
                          const char *fixedSets)
{
    QStringList sets;
    // A column whose new and old values agree as text is assigned to itself, keeping what is
    // stored: old 5 and new 5 leave it, new 7 writes 7. Each column thus needs both :NAME and
    // :OLD_NAME bound. An empty column list needs fixedSets, since SET may not be empty.
    for (const GuardedColumn &column : columns)
        sets << QStringLiteral("%1=CASE WHEN CAST(:%1 AS text) IS NOT DISTINCT FROM CAST(:OLD_%1 AS text) THEN %1 ELSE :%1 END")
                    .arg(QLatin1String(column.name));
    if (fixedSets)
        sets << QString::fromUtf8(fixedSets);
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
        .arg(QLatin1String(table), sets.join(QStringLiteral(", ")), asReadCondition(columns, key));
}

QString GuardedDeleteText(const char *table, const QList<GuardedColumn> &columns, const char *key)
{
    return QStringLiteral("DELETE FROM %1 WHERE %2").arg(QLatin1String(table), asReadCondition(columns, key));
}

QString InpatientListText(const InpatientListShape &shape)
{
    // The sums are aliases of the inner select, so the subtraction has to happen one level out.
    // Missing deposits or charges count as 0: 1000 paid and 300 charged gives 700, no deposit and
    // 200 charged gives -200.
    QString text = QStringLiteral(
        "select a.*,a.YJJ000-a.FYZE00 as YJJYE0 from ("
        "select b.ZYTS00, b.ZYID00, b.BRID00, b.MRN000, b.ZYH000, b.YBZYH0, b.XM0000, b.XB0000, b.BRNL00, b.CSRQ00,"
        " b.FBBH00, b.LBBH00, b.RYRQ00, b.RYSJ00, b.RYCZY0, b.CZYXM0, b.RYZD00, b.RYSQK0, b.RYLB00, b.RYBQ00,"
        " b.RZKS00, b.RYCWH0, b.DQBQ00, b.DQKS00, b.RCYFH0, b.CYRQ00, b.CYSJ00, b.CYCZY0, b.CYYGXM, b.ZZYS00,"
        " b.ZZYSXM, b.ZRYS00, b.ZRYSXM, b.SXYS00, b.SXYSXM, b.HLJBID, b.BRRYCS, b.BRZT00, b.FBMC00, b.ZDMC00,"
        " b.CYDJRQ, b.BRDH00, b.BRJTDZ, b.BRLXDZ,"
        " concat(b.RYRQ00, ' ', b.RYSJ00) as RYRQSJ,"
        " (select bmmc00 from bm_bmbm00 where bmbh00=b.DQBQ00) as BQMC00,"
        " (select zdmc00 from bq_brzdxx where zyid00=b.ZYID00 and zdlb00=:ZDLB00 order by zdxh00, zdid00 limit 1) as BRZDMC,"
        " (select coalesce(sum(JFJE00),0) from ZY_BRJFB0 where ZYID00=b.ZYID00 and ZFFS00 in ('1','2','8')) as YJJ000,"
        " (select coalesce(sum(HJJE00),0) from ZY_BRFY00 where ZYID00=b.ZYID00) as FYZE00,"
        " sf_bq_kyje00(0,b.brid00) as KYYE00"
        " FROM VW_BM_ZY_BRXXB0_QVRN00 b WHERE ");
    if (shape.ward)
        text += QStringLiteral("(DQBQ00=:BMBH) AND ");
    // The outer parentheses keep the OR together; without them the AND conditions around it would
    // bind to one pattern only. Both patterns are always bound.
    text += QStringLiteral("((BRZT00 like :BRZTAA) or (BRZT00 like :BRZTBB))");
    if (shape.inpatientNumber)
        text += QStringLiteral(" and b.zyh000=:zyh000");
    if (shape.feeClass)
        text += QStringLiteral(" and FBMC00=:FBMC00");
    if (shape.diagnosis)
        text += QStringLiteral(" and ZDMC00=:ZDMC00");
    // Both ends are included, and a row with a NULL discharge date drops out.
    if (shape.dischargeRange)
        text += QStringLiteral(" AND CYRQ00 BETWEEN :QSRQAA AND :ZZRQBB");
    text += QStringLiteral(") a");
    // KYYE00 is computed in the inner select, so this bound can be applied only outside it.
    if (shape.balanceBound)
        text += QStringLiteral(" where a.KYYE00<=:KYYE00");
    text += shape.orderByAdmission ? QStringLiteral(" order by a.zyid00") : QStringLiteral(" order by a.BQMC00,a.RYCWH0,a.zyid00");
    return text;
}

namespace {

QString otherClinicsCondition()
{
    return QStringLiteral("GHKS00 not in (select BMBH00 from VW_BM_BMBH00_MZKS00 WHERE BMXZ00='1' and flag00='1')");
}

}  // namespace

QString RegistrationListText(ClinicScope scope)
{
    QString text = QStringLiteral(
        "SELECT GHID00, BRBLH0, GHH000, GHLB00, LBMC00, BRID00, SFCZ00, XM0000, XB0000, CSRQ00, FBBH00, FBMC00,"
        " LBBH00, JFLBMC, GFZH00, GHRQ00, GHSJ00, GHRQSJ, GHY000, GHYXM0, GHKS00, JZRQ00, JZSJ00, JZKS00, JZYS00,"
        " JZYSXM, THRQ00, THSJ00, THRQSJ, THY000, THYXM0, PJH000, SFYY00, THBZ00, BRZD00, BRJTDZ"
        " FROM VW_SF_BRXXB0_MZGHAA WHERE ");
    // Any scope other than One and Other adds no clinic condition, and :GHKS exists only for One.
    if (scope == ClinicScope::One)
        text += QStringLiteral("GHKS00=:GHKS and ");
    else if (scope == ClinicScope::Other)
        text += otherClinicsCondition() + QStringLiteral(" and ");
    text += QStringLiteral("GHRQ00 BETWEEN :STATRQ AND :ENDRQ0 order by ghid00");
    return text;
}

QString RegistrationTotalsText(ClinicScope scope)
{
    QString text = QStringLiteral(
        "select BZ0000,sum(GHCS00) NUM,sum(GHF000) JE0000 from VW_SF_GHLSXX a where 1 = 1"
        " and CZRQ00>=:lvKSRQ00 and CZRQ00<=:lvJSRQ00");
    if (scope == ClinicScope::One)
        text += QStringLiteral(" and GHKS00=:LvGHKS00");
    else if (scope == ClinicScope::Other)
        text += QStringLiteral(" and ") + otherClinicsCondition();
    // Groups are ordered by their smallest GHCS00, highest first: a group with minimum 1 precedes
    // one with minimum -1, and BZ0000 settles ties.
    text += QStringLiteral(" group by BZ0000 order by min(GHCS00) desc, BZ0000");
    return text;
}

QString RegistrationChartText(int clinicCount)
{
    // A count of 3 yields :k0,:k1,:k2, to be bound from zero. The count must be at least 1, as an
    // empty in () is not valid here.
    QStringList names;
    for (int k = 0; k < clinicCount; ++k)
        names << QStringLiteral(":k%1").arg(k);
    // The first range compares whole days by the leading 8 characters of each bound; the second
    // compares date and time joined as text, trimming the first and last day. Both bounds must
    // therefore be written in the format of ghrq00 followed by ghsj00. A clinic without
    // registrations in the range returns no row, not a zero.
    return QStringLiteral(
               "select ghks00, max(ghksmc) as ghksmc, count(ghid00) as cngh00 from VW_MZ_GHKS00_GHXX00"
               " where ghrq00 between substr(:qsghrq,1,8) and substr(:tzghrq,1,8)"
               " and (ghrq00||ghsj00 between :qsghrq and :tzghrq)"
               " and ghks00 in (%1) group by ghks00")
        .arg(names.join(QStringLiteral(",")));
}

}  // namespace patients_sql
