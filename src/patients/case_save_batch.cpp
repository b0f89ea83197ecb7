/*
 * Collects the doctor deletes and inserts of a case as an ordered list of lines, then runs them,
 * next to small case queries. InitBaScript lays out a head statement and a begin and end marker
 * for each section; the queue methods map a role to its section and insert before that section's
 * end marker. ExecBaScript then sends what statements() filters out. Execution therefore follows
 * section order, and queueing order only within a section, so InitBaScript must come before any
 * queueing.
 */
#include "patients/case_save_batch.h"

#include <QHash>

#include "patients/patients_sql.h"
#include "session/message_service.h"

namespace {

// The index of the first line equal to `marker`, or 0 (queued first) when there is none.
template <typename Lines, typename MarkerOf>
qsizetype insertionPoint(const Lines &lines, const QString &marker, MarkerOf markerOf)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (markerOf(lines.at(i)) == marker)
            return i;
    return 0;
}

int integerOrZero(const QVariant &value) { return value.isNull() ? 0 : value.toInt(); }

}  // namespace

// The order here is the order in which the sections' statements run. FYXX has no role in
// SectionOfRole, so the role-based queue methods never name it.
const QStringList &BaSaveBatch::Sections()
{
    static const QStringList sections{
        QStringLiteral("KZR"),     QStringLiteral("FZR"),    QStringLiteral("ZZYS"),    QStringLiteral("ZYYS"),
        QStringLiteral("JXYS"),    QStringLiteral("YJYS"),   QStringLiteral("SXYS"),    QStringLiteral("ZKYS"),
        QStringLiteral("ZKHS"),    QStringLiteral("DBGSSYS"), QStringLiteral("DBGIYS"), QStringLiteral("DBGIIYS"),
        QStringLiteral("DBGMZYS"), QStringLiteral("DBGJSYS"), QStringLiteral("FYXX")};
    return sections;
}

QString BaSaveBatch::SectionOfRole(const QString &role)
{
    // YSLB00 "0" … "6" are the first seven sections in order, "9" and "A" the quality-control
    // doctor and nurse, "B" … "F" the operation and birth roles.
    static const QHash<QString, QString> sections{
        {QStringLiteral("0"), QStringLiteral("KZR")},     {QStringLiteral("1"), QStringLiteral("FZR")},
        {QStringLiteral("2"), QStringLiteral("ZZYS")},    {QStringLiteral("3"), QStringLiteral("ZYYS")},
        {QStringLiteral("4"), QStringLiteral("JXYS")},    {QStringLiteral("5"), QStringLiteral("YJYS")},
        {QStringLiteral("6"), QStringLiteral("SXYS")},    {QStringLiteral("9"), QStringLiteral("ZKYS")},
        {QStringLiteral("A"), QStringLiteral("ZKHS")},    {QStringLiteral("B"), QStringLiteral("DBGSSYS")},
        {QStringLiteral("C"), QStringLiteral("DBGIYS")},  {QStringLiteral("D"), QStringLiteral("DBGIIYS")},
        {QStringLiteral("E"), QStringLiteral("DBGMZYS")}, {QStringLiteral("F"), QStringLiteral("DBGJSYS")}};
    // A role outside the table, such as "7", gives an empty section name.
    return sections.value(role.toUpper());
}

void BaSaveBatch::InitBaScript()
{
    m_lines.clear();
    // The head carries an empty marker, so it counts as a statement, while the marker lines carry
    // no SQL. With 15 sections a reset batch holds 31 lines.
    m_lines.append({{}, {{}, {}, -1, patients_sql::CaseBatchHead, {}}});
    for (const QString &section : Sections()) {
        m_lines.append({BeginMarker(section), {}});
        m_lines.append({EndMarker(section), {}});
    }
}

// Inserting directly before the marker puts each new entry after those already there, so a delete
// queued before an insert in the same section also runs before it.
void BaSaveBatch::InsertBeforeMarker(const QString &marker, BaBatchEntry entry)
{
    const qsizetype at = insertionPoint(m_lines, marker, [](const Line &line) { return line.marker; });
    m_lines.insert(at, {{}, std::move(entry)});
}

void BaSaveBatch::queue(BaBatchEntry entry)
{
    // The marker is built before the move, which may leave the entry's section empty.
    const QString marker = EndMarker(entry.section);
    InsertBeforeMarker(marker, std::move(entry));
}

// A row of 0 or more limits the delete to that row and binds XH; a negative row selects the
// statement without a row.
void BaSaveBatch::queueRoleDelete(qint64 serial, const QString &role, int row)
{
    BaBatchEntry entry{SectionOfRole(role), role, row, {}, {{QStringLiteral("LSH"), serial}, {QStringLiteral("YSLB"), role}}};
    if (row >= 0) {
        entry.sql = patients_sql::CaseRowRoleDoctorsDelete;
        entry.params.insert(QStringLiteral("XH"), row);
    } else {
        entry.sql = patients_sql::CaseRoleDoctorsDelete;
    }
    queue(std::move(entry));
}

void BaSaveBatch::queueDoctorDelete(qint64 serial, const QString &role, int row, const QString &code,
                                    const QString &name)
{
    BaBatchEntry entry{SectionOfRole(role), role, row, {},
                       {{QStringLiteral("LSH"), serial}, {QStringLiteral("YSLB"), role}, {QStringLiteral("ZWXM"), name}}};
    // The code decides between matching by code and by name, the row between one row and none. Row
    // 2 with an empty code picks CaseRowDoctorByNameDelete with XH 2, and YGBH is left unbound.
    // The name is bound in all four cases.
    const bool byCode = !code.isEmpty();
    if (byCode)
        entry.params.insert(QStringLiteral("YGBH"), code);
    if (row >= 0) {
        entry.params.insert(QStringLiteral("XH"), row);
        entry.sql = byCode ? patients_sql::CaseRowDoctorDelete : patients_sql::CaseRowDoctorByNameDelete;
    } else {
        entry.sql = byCode ? patients_sql::CaseDoctorDelete : patients_sql::CaseDoctorByNameDelete;
    }
    queue(std::move(entry));
}

void BaSaveBatch::queueDoctorInsert(qint64 serial, const QString &role, int row, const QString &code,
                                    const QString &name)
{
    // A negative row is stored as XH 0, though the entry itself keeps the negative value.
    queue({SectionOfRole(role), role, row, patients_sql::CaseDoctorInsert,
           {{QStringLiteral("LSH"), serial}, {QStringLiteral("YSLB"), role}, {QStringLiteral("XH"), qMax(row, 0)},
            {QStringLiteral("YGBH"), code}, {QStringLiteral("ZWXM"), name}}});
}

QList<BaBatchEntry> BaSaveBatch::statements() const
{
    QList<BaBatchEntry> entries;
    for (const Line &line : m_lines)
        if (line.marker.isEmpty() && !line.entry.sql.trimmed().isEmpty())
            entries.append(line.entry);
    return entries;
}

// Unlike statements(), this keeps markers and blank statements, giving the whole layout as text.
QStringList BaSaveBatch::lines() const
{
    QStringList text;
    for (const Line &line : m_lines)
        text << (line.marker.isEmpty() ? line.entry.sql : line.marker);
    return text;
}

// The marker must equal a whole line exactly. Inserting "S" before "END" in "A\nEND" gives
// "A\nS\nEND"; without a match the statement becomes the first line.
QString InsertBeforeMarker(const QString &text, const QString &marker, const QString &statement)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.insert(insertionPoint(lines, marker, [](const QString &line) { return line; }), statement);
    return lines.join(QLatin1Char('\n'));
}

// False means the batch was empty and nothing was sent.
bool ExecBaScript(TfrmDB &db, const BaSaveBatch &batch)
{
    if (batch.isEmpty())
        return false;
    for (const BaBatchEntry &entry : batch.statements())
        db.execute(entry.sql, entry.params);
    return true;
}

void MarkBaseInfoEntered(TfrmDB &db, qint64 serial)
{
    db.execute(patients_sql::CaseMarkEntered, {{QStringLiteral("srrk"), QStringLiteral("1")}, {QStringLiteral("lsh"), serial}});
}

// The SQL must take its serial as LSH. A DbError is shown to the user here and becomes an empty
// optional, so callers must test the result before using the query.
std::optional<QSqlQuery> OpenByCaseSerial(TfrmDB &db, const QString &sql, qint64 serial)
{
    try {
        return db.open(sql, {{QStringLiteral("LSH"), serial}});
    } catch (const DbError &error) {
        ShowErrorMessage(QStringLiteral("数据库打不开"), sql, error.message());
        return std::nullopt;
    }
}

qint64 NextCaseSerial(TfrmDB &db)
{
    return db.queryValue(patients_sql::CaseNextSerial).toLongLong();
}

// A null maximum counts as 0, so the first admission is 1; a highest count of 3 gives 4.
int NextAdmissionCount(TfrmDB &db, const QString &caseNumber)
{
    return integerOrZero(db.queryValue(patients_sql::CaseMaxAdmissionOfNumber, {{QStringLiteral("BAH"), caseNumber}})) + 1;
}

int NextAdmissionCountByName(TfrmDB &db, const QString &patientName)
{
    return integerOrZero(db.queryValue(patients_sql::CaseMaxAdmissionOfName, {{QStringLiteral("XM"), patientName}})) + 1;
}

// Returns the highest serial itself, without adding one, and 0 when the query yields null.
int MaxBirthSerial(TfrmDB &db, qint64 serial)
{
    return integerOrZero(db.queryValue(patients_sql::CaseMaxBirthSerial, {{QStringLiteral("LSH"), serial}}));
}

// False also covers a failed query, which is swallowed without a message, so it does not prove
// another outcome. Trimming lets a padded value still match.
bool MainDiagnosisIsDeath(TfrmDB &db, qint64 serial)
{
    try {
        return db.queryValue(patients_sql::CaseMainDiagnosisOutcome, {{QStringLiteral("LSH"), serial}}).toString().trimmed()
               == QStringLiteral("死亡");
    } catch (const DbError &) {
        return false;
    }
}
