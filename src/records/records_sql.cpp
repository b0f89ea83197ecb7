/*
 * Builds the inpatient search from the filters that are filled: each adds a condition to the where
 * list and its value to the bound parameters, so the two stay in step. Typed values never enter
 * the SQL text; only column and parameter names written here do. AllPatientFilters fills every
 * filter, so PatientSearch then yields the statement with all its conditions.
 */
#include "records/records_sql.h"

#include <QStringList>

namespace records_sql {

BuiltStatement PatientSearch(const PatientFilters &f)
{
    BuiltStatement s;
    QStringList where;
    // An empty value adds neither condition nor parameter, so no parameter is bound without its
    // placeholder.
    const auto equal = [&](const QString &value, const char *column, const char *name) {
        if (value.isEmpty())
            return;
        where << QStringLiteral("z.%1 = :%2").arg(QLatin1String(column), QLatin1String(name));
        s.params.insert(QLatin1String(name), value);
    };
    equal(f.ward, "DQBQ00", "ward");
    equal(f.department, "RZKS00", "dept");
    // Only the start is tested and the end is bound with it, so both must be filled. "between"
    // includes both days.
    if (!f.admittedFrom.isEmpty()) {
        where << QStringLiteral("z.RYRQ00 between :ryFrom and :ryTo");
        s.params.insert(QStringLiteral("ryFrom"), f.admittedFrom);
        s.params.insert(QStringLiteral("ryTo"), f.admittedTo);
    }
    if (!f.dischargedFrom.isEmpty()) {
        where << QStringLiteral("z.CYRQ00 between :cyFrom and :cyTo");
        s.params.insert(QStringLiteral("cyFrom"), f.dischargedFrom);
        s.params.insert(QStringLiteral("cyTo"), f.dischargedTo);
    }
    equal(f.inpatientNo, "ZYH000", "zyh");
    equal(f.caseNo, "MRN000", "mrn");
    equal(f.bed, "RYCWH0", "bed");
    equal(f.name, "XM0000", "name");
    equal(f.sex, "XB0000", "sex");
    if (!f.diagnosis.isEmpty()) {
        // strpos, not LIKE: a "%" or "_" the user typed is looked for as it stands.
        where << QStringLiteral("strpos(d.ZDMC00, :diag) > 0");
        s.params.insert(QStringLiteral("diag"), f.diagnosis);
    }
    s.params.insert(QStringLiteral("rows"), f.rows);
    // "distinct" compares whole rows, diagnosis name included: an admission with two different
    // diagnoses gives two rows, and both count towards the row limit.
    s.sql = QStringLiteral(
                "select distinct z.ZYH000, z.RYCWH0, z.XM0000, z.XB0000, to_date(z.RYRQ00, 'YYYYMMDD') as RYRQ00,"
                " z.RYSJ00, to_date(z.CYRQ00, 'YYYYMMDD') as CYRQ00, z.CYSJ00, b.BMMC00 as RZKSMC, d.ZDMC00,"
                " z.BRID00, z.ZYID00, z.RZKS00, z.MRN000"
                " from ZY_BRXXB0 z"
                " join BM_BMBM00 b on b.BMBH00 = z.RZKS00"
                " left join BQ_BRZDXX d on d.ZYID00 = z.ZYID00")
            + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where.join(QStringLiteral(" and ")))
            + QStringLiteral(" order by ZYH000, ZYID00 limit :rows");
    return s;
}

PatientFilters AllPatientFilters()
{
    PatientFilters f;
    f.ward = f.department = QStringLiteral("1");
    f.admittedFrom = f.admittedTo = f.dischargedFrom = f.dischargedTo = QStringLiteral("20240101");
    f.inpatientNo = f.caseNo = f.bed = f.name = f.sex = f.diagnosis = QStringLiteral("x");
    return f;
}

}  // namespace records_sql
