/*
 * Assembles the longer statements from fixed fragments: the caller's flags or field list choose
 * columns, row kinds and order, while ids, result flags and counts stay bound parameters.
 * displayOrder gives the outpatient, plain inpatient and audited views one shared sequence of
 * departments. InpatientStatement turns three view flags into one of eight catalogue entries whose
 * text InpatientText builds, so both must read the flags alike.
 */
#include "medical_info/medical_info_sql.h"

#include <QStringList>

#include <algorithm>

namespace medical_info_sql {

namespace {

// The departments' display order; rows of no department sort by their code.
QString displayOrder(const QString &alias, const QString &department)
{
    // A department's own PXXH00 wins; the case is reached when there is none. There -9999 keeps
    // its low value, ordinary codes get 8888, 9999 follows them, and -99999 becomes 99999 so that
    // it sorts late instead of early. In arg the department alias fills %1 and the row alias %2,
    // the reverse of the parameter order.
    return QStringLiteral("coalesce(%1.PXXH00, case %2.BMBH00 when -9999 then -9999 when 9999 then 9999"
                          " when -99999 then 99999 else 8888 end)")
        .arg(department, alias);
}

// A percentage as the grid shows it: "12.34%".
QString percent(const QString &column) { return QStringLiteral("trim(to_char(%1, '9990.00')) || '%'").arg(column); }

}  // namespace

QStringList OutpatientResultFields()
{
    QStringList fields{QStringLiteral("BMBH00"), QStringLiteral("BMMC00"), QStringLiteral("TEMP99"),
                       QStringLiteral("TEMP98"), QStringLiteral("GHHJ00"), QStringLiteral("FYHJ00")};
    for (int k = 1; k <= 40; ++k)
        fields << QStringLiteral("TEMP%1").arg(k, 2, 10, QLatin1Char('0'));
    for (int k : {42, 100, 104, 105, 106, 107})
        fields << QStringLiteral("TEMP%1").arg(k);
    return fields;
}

// The delete removes the rows of both :flag and :parameters, but the outer where returns the
// former alone. A second call with the same flag therefore finds nothing unless a run has written
// new rows.
QString OutpatientResultText(const QStringList &fields)
{
    // Pasted names: only the result table's own columns.
    const QStringList known = OutpatientResultFields();
    QStringList columns;
    for (const QString &field : fields) {
        // The name pasted is the known one, not the caller's spelling: temp07 becomes t.TEMP07.
        const auto k = std::find_if(known.cbegin(), known.cend(),
                                    [&](const QString &f) { return f.compare(field, Qt::CaseInsensitive) == 0; });
        if (k != known.cend())
            columns << QStringLiteral("t.") + *k;
    }
    // Keeps the select list filled when no name matched; such a call still deletes the rows.
    if (columns.isEmpty())
        columns << QStringLiteral("t.BMBH00");
    // Read and deleted in one round trip: the run's rows are scratch, read once.
    return QStringLiteral("with gone as (delete from BM_ZHTJ00_TEMP00"
                          " where trim(FLAG00) in (trim(:flag), trim(:parameters)) returning *)"
                          " select %1 from gone t left join BM_BMBM00 d on d.BMBH00 = t.BMBH00"
                          " where trim(t.FLAG00) = trim(:flag) order by %2, t.BMBH00, t.TEMP98")
        .arg(columns.join(QStringLiteral(", ")), displayOrder(QStringLiteral("t"), QStringLiteral("d")));
}

// The boxes decide which SFXM16 kinds are read, on which rows the ward and department names
// appear, and, in the form without separation, how rows within a ward are sorted. A SJYSXM of '!'
// marks a row without a name of its own and is shown as a blank.
QString InpatientText(bool departments, bool doctors, bool separated)
{
    QString kinds;
    QString wardRows;
    QString departmentRows;
    QString ordering;
    // A row with SFXM15 = 12 and '!' shows the department's name; one with SFXM15 = 12 and a name
    // in SJYSXM shows that name alone.
    if (departments && doctors) {
        kinds = QStringLiteral("0, 1, 2, 3");
        wardRows = QStringLiteral("t.SFXM15 = 0");
        departmentRows = QStringLiteral("t.SFXM15 <> 0 and t.SJYSXM = '!'");
        ordering = QStringLiteral(", t.SFXM15, t.SJYSXM");
    } else if (departments) {
        kinds = QStringLiteral("0, 1, 2");
        wardRows = QStringLiteral("t.SFXM15 = 0");
        departmentRows = QStringLiteral("t.SFXM15 <> 0");
        ordering = QStringLiteral(", t.SFXM15");
    } else if (doctors) {
        kinds = QStringLiteral("0, 1, 4");
        wardRows = QStringLiteral("t.SFXM15 = 0 and t.SJYSXM = '!'");
        departmentRows = QStringLiteral("t.SFXM15 <> 0");
        // Each ward's doctors under their ward's row.
        ordering = QStringLiteral(", t.SJYSXM");
    } else {
        kinds = QStringLiteral("0, 1");
        wardRows = QStringLiteral("true");
        departmentRows = QStringLiteral("true");
    }
    // Without "科室" the anaesthesia-separated form shows the costs without anaesthesia.
    const bool cut = separated && !departments;
    const QString ratio = !cut ? QStringLiteral("t.SFXM09") : doctors ? QStringLiteral("t.SFXM23") : QStringLiteral("t.SFXM09");
    // Both forms return the same seven columns under the same aliases and in the same order, so
    // the grid and the union below work with either.
    const QString fees = cut ? QStringLiteral("t.SFXM20 as HJFJE0, t.SFXM22 as YLFJE0, t.SFXM21 as YPFJE0, %1 as SFXM09,"
                                              " t.SFXM24 as SFXM10, t.SFXM12, t.SFXM25 as SFXM13")
                                   .arg(percent(ratio))
                             : QStringLiteral("t.SFXM06 as HJFJE0, t.SFXM07 as YLFJE0, t.SFXM08 as YPFJE0, %1 as SFXM09,"
                                              " t.SFXM10, t.SFXM12, t.SFXM13")
                                   .arg(percent(ratio));
    const QString order = displayOrder(QStringLiteral("t"), QStringLiteral("d"));
    // The separated form selects the sort value as XSXH, since a union can be ordered by its
    // output columns but not by an expression over t and d. PJZYTS divides SFXM12 by SFXM02: 100
    // and 8 give 12.50, and an SFXM02 of 0 gives null instead of a division error.
    const QString select =
        QStringLiteral("select %1t.BMBH00,"
                       " case when t.BMBH00 = -9999 then '全院' when %2 then d.BMMC00 end as BMMC00,"
                       " t.SFXM15, case when %3 then k.BMMC00 end as KSMC00,"
                       " case when t.SJYSXM = '!' then ' ' else t.SJYSXM end as SJYSXM,"
                       " t.SFXM01 as RYRS00, t.SFXM02 as CYRS00, t.SFXM03 as ZRRS00, t.SFXM04 as ZCRS00,"
                       " t.SFXM05 as ZYRS00, %4,"
                       " case when t.SFXM02 = 0 then null else round(t.SFXM12 / t.SFXM02, 2) end as PJZYTS,"
                       " %5 as SFXM31"
                       " from BM_YYSFTJ t left join BM_BMBM00 d on d.BMBH00 = t.BMBH00"
                       " left join BM_BMBM00 k on k.BMBH00 = t.SFXM15"
                       " where t.ID0000 = :id and t.SFXM16 in (%6)")
            .arg(separated ? order + QStringLiteral(" as XSXH, ") : QString(), wardRows, departmentRows, fees,
                 percent(QStringLiteral("t.SFXM31")), kinds);
    if (!separated)
        return select + QStringLiteral(" order by ") + order + QStringLiteral(", t.BMBH00") + ordering;
    // The anaesthesia department's row, from the whole hospital's figures.
    const QString anaesthesia =
        QStringLiteral("select 999, 255, '麻醉科', null::numeric, null::text, null::text,"
                       " null::numeric, null::numeric, null::numeric, null::numeric, :anaesthesia::numeric,"
                       " t.SFXM26, t.SFXM28, t.SFXM27, %1, null::numeric, null::numeric, null::numeric,"
                       " null::numeric, %2"
                       " from BM_YYSFTJ t where t.ID0000 = :id and t.SFXM16 in (%3) and t.BMBH00 = -9999")
            .arg(percent(QStringLiteral("t.SFXM29")), percent(QStringLiteral("t.SFXM31")), kinds);
    // The halves match by position, so a column added to one needs a partner in the other; typed
    // nulls hold the places without a figure, and :anaesthesia stands under ZYRS00. Columns 1 and
    // 2 are XSXH and BMBH00: the added row's 999 puts it after a department ordered 10 and before
    // one sorted at 8888.
    return select + QStringLiteral(" union all ") + anaesthesia + QStringLiteral(" order by 1, 2");
}

const SqlStatement &InpatientStatement(bool departments, bool doctors, bool separated)
{
    if (separated) {
        if (departments)
            return doctors ? SeparatedDepartmentDoctors : SeparatedDepartments;
        return doctors ? SeparatedDoctors : SeparatedWards;
    }
    if (departments)
        return doctors ? InpatientDepartmentDoctors : InpatientDepartments;
    return doctors ? InpatientDoctors : InpatientWards;
}

QString AuditedText()
{
    // Rows of -99999 take their name from SJYSXM; other rows with a department or a name in SJYSXM
    // leave BMMC00 null, except the hospital's. A YSZID0 of null or -1 gives a blank. The final 5
    // sorts by the fifth output column, yszid0, so a column inserted before it would change the
    // order.
    return QStringLiteral(
               "select t.BMBH00,"
               " case t.BMBH00 when -9999 then '全院' when -99999 then t.SJYSXM"
               " else case when t.SFXM15 = 0 and t.SJYSXM = '!' then d.BMMC00 end end as BMMC00,"
               " t.SFXM15, case when t.SFXM15 <> 0 then k.BMMC00 end as KSMC00,"
               " case when coalesce(t.YSZID0, -1) = -1 then ' ' else g.YSZMC0 end as yszid0,"
               " t.SFXM01 as RYRS00, t.SFXM02 as CYRS00, t.SFXM03 as ZRRS00, t.SFXM04 as ZCRS00, t.SFXM05 as ZYRS00,"
               " t.SFXM06 as HJFJE0, t.SFXM07 as YLFJE0, t.SFXM08 as YPFJE0, t.SFXM09 as YPBL00, t.SFXM10 as RJFY00,"
               " t.SFXM12 as ZYZTS0, t.SFXM50 as YPFCZY, t.SFXM51 as YPCZYBL, t.SFXM40 as HCFY00, t.SFXM42 as HZBL00,"
               " t.SFXM41 as DDD000, t.SFXM43 as DDDQD0"
               " from BM_YYSFTJ t left join BM_BMBM00 d on d.BMBH00 = t.BMBH00"
               " left join BM_BMBM00 k on k.BMBH00 = t.SFXM15"
               " left join zs_ysz000 g on g.YSZID0 = t.YSZID0"
               " where t.ID0000 = :id and t.SFXM16 in (0, 1, 4)"
               " order by %1, t.BMBH00, 5")
        .arg(displayOrder(QStringLiteral("t"), QStringLiteral("d")));
}

}  // namespace medical_info_sql
