#pragma once
// The save batch of the case-record home page (BaSaveScript): the statements of one save,
// queued by section, each with its bound values, run in order when the page saves. Its text form
// is the 31 lines of a reset batch (a head statement that deletes nothing and a BEGIN and END
// marker per section) with every queued statement before its section's END marker.
//
// Also the small reads the home page makes by case serial: marking the home page entered,
// opening a query by the serial, the next serial, admission count and birth number.
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <optional>

#include "data/data_module.h"

// One queued statement. `row` is the operation or birth row it belongs to (-1 for the whole
// case); values, names included, travel bound.
struct BaBatchEntry {
    QString section;
    QString role;
    int row = -1;
    QString sql;
    SqlParams params;
};

class BaSaveBatch {
public:
    // The fifteen sections in batch order.
    static const QStringList &Sections();
    // The section of a doctor role (YSLB00 "0" … "F"); empty for no such role.
    static QString SectionOfRole(const QString &role);
    static QString BeginMarker(const QString &section) { return QStringLiteral("/*%1BEGIN*/").arg(section); }
    static QString EndMarker(const QString &section) { return QStringLiteral("/*%1END*/").arg(section); }

    // Empties the batch and puts in the head statement and the markers (InitBaScript).
    void InitBaScript();
    void clear() { m_lines.clear(); }
    // Queues the entry before the line equal to `marker`, or as the first line when there is none.
    void InsertBeforeMarker(const QString &marker, BaBatchEntry entry);
    // Queues the entry at the end of its section.
    void queue(BaBatchEntry entry);

    // Deletes of the doctors of a role: all of them, or one by number and name (by name alone
    // when `code` is empty). A row of -1 is the whole case; the operation and birth roles name
    // the row they belong to, whose number is bound.
    void queueRoleDelete(qint64 serial, const QString &role, int row);
    void queueDoctorDelete(qint64 serial, const QString &role, int row, const QString &code, const QString &name);

    // Adds a doctor of a role (of the row, for the operation and birth roles).
    void queueDoctorInsert(qint64 serial, const QString &role, int row, const QString &code, const QString &name);

    bool isEmpty() const { return m_lines.isEmpty(); }
    // The statements in the order they run (marker lines are none).
    QList<BaBatchEntry> statements() const;
    // The text form: one line per marker or statement.
    QStringList lines() const;
    QString text() const { return lines().join(QLatin1Char('\n')); }

private:
    struct Line {
        QString marker;  // empty for a statement
        BaBatchEntry entry;
    };
    QList<Line> m_lines;
};

// The text form of queueing: the text's lines with the statement inserted before the first line
// equal to `marker`, or as the first line when there is none.
QString InsertBeforeMarker(const QString &text, const QString &marker, const QString &statement);

// Runs the batch's statements in order through the data module. False for an empty batch; a
// failing statement throws DbError to the caller, whose unit of work rolls back.
bool ExecBaScript(TfrmDB &db, const BaSaveBatch &batch);

// Marks the case's home page entered (SRRK00 "1"). Throws DbError.
void MarkBaseInfoEntered(TfrmDB &db, qint64 serial);
// Opens `sql` with :LSH bound to the serial. On an error shows the detailed error dialog
// "数据库打不开" with the statement, and returns nothing.
std::optional<QSqlQuery> OpenByCaseSerial(TfrmDB &db, const QString &sql, qint64 serial);
// The highest serial plus 1 (1 when there is none); taken inside the save's transaction, it
// holds back another workstation's new serial until that transaction ends. Throws DbError.
qint64 NextCaseSerial(TfrmDB &db);
// The highest admission count of the case number (or of the patient name) plus 1; 1 when there
// is none. Throws DbError.
int NextAdmissionCount(TfrmDB &db, const QString &caseNumber);
int NextAdmissionCountByName(TfrmDB &db, const QString &patientName);
// The highest birth number of the case, 0 when none. Throws DbError.
int MaxBirthSerial(TfrmDB &db, qint64 serial);
// True when the first main discharge diagnosis of the case ends in "死亡"; false when there is
// none or the query fails.
bool MainDiagnosisIsDeath(TfrmDB &db, qint64 serial);
