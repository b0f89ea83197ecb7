/*
 * Runs a stored procedure that leaves its rows under a result number, reads those rows back and
 * puts them in a grid. run() does its database work inside one RunGuarded() call, collecting
 * number and rows in locals, and touches the members and the grid only after that call succeeds.
 * BuildColumns() turns the fields into grid columns, taking item captions from a source that must
 * be loaded by then. The kept number and its discard function are stored as a pair, so a later run
 * or discard() deletes the rows with the function that belongs to them.
 */
#include "income/result_number_run.h"

#include <QFontMetrics>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

#include "income/income_sql.h"
#include "kit/guarded_work.h"
#include "session/message_service.h"

namespace {

const QString kOtherDigits = QStringLiteral("80");
const QString kOtherCaption = QStringLiteral("其它");

// A user message ends the run's unit without committing: thrown past the guarded call (which
// reports only database and standard errors), its guard takes back everything of the run.
struct RunRefused {
    QString message;
    QString details;
};

bool isFloatingPoint(QMetaType type)
{
    return type == QMetaType::fromType<double>() || type == QMetaType::fromType<float>();
}

void deleteResultRows(TfrmDB &db, qint64 number)
{
    db.execute(income_sql::DeleteResultRows, {{QStringLiteral("lvID0000"), number}});
}

}  // namespace

// --- item captions ------------------------------------------------------------------------------

ItemDictionary LoadItemDictionary(TfrmDB &db, ItemScheme scheme)
{
    QSqlQuery q = db.open(scheme == ItemScheme::Invoice ? income_sql::InvoiceItems : income_sql::AccountingItems);
    ItemDictionary items;
    while (q.next()) {
        // Trimmed because captions are looked up by the exact characters cut from a field name: a
        // padded "07 " would not match "07".
        const QString number = q.value(0).toString().trimmed();
        if (!items.contains(number))
            items.insert(number, q.value(1).toString());
    }
    return items;
}

bool IsItemColumn(const QString &fieldName) { return fieldName.startsWith(QLatin1String("SFXM"), Qt::CaseInsensitive); }

QString ItemColumnDigits(const QString &fieldName) { return fieldName.mid(4, 2); }

QString InvoiceItemCaption(const QString &fieldName, const ItemDictionary &items)
{
    return items.value(ItemColumnDigits(fieldName));
}

QString AccountingItemCaption(const QString &fieldName, const ItemDictionary &items)
{
    if (ItemColumnDigits(fieldName) == kOtherDigits)
        return kOtherCaption;
    return items.value(ItemColumnDigits(fieldName));
}

// The dictionary depends on the scheme alone, so the result number is ignored. Each load replaces
// the former items.
void SchemeCaptions::load(TfrmDB &db, qint64) { m_items = LoadItemDictionary(db, m_scheme); }

QString SchemeCaptions::caption(const QString &fieldName) const
{
    return m_scheme == ItemScheme::Invoice ? InvoiceItemCaption(fieldName, m_items)
                                           : AccountingItemCaption(fieldName, m_items);
}

// --- rows and columns -------------------------------------------------------------------------------

int ResultRows::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ShowResultRows(DataGrid *grid, QList<GridColumn> columns, const ResultRows &result)
{
    // For each column, the index of its field in the result, or -1. With fields ID0000, SFXM01 and
    // columns SFXM01, NOTE this becomes {1, -1}, and NOTE stays blank in every row.
    QList<int> source;
    for (GridColumn &c : columns) {
        const int index = result.fieldIndex(c.fieldName);
        source.append(index);
        if (index >= 0)
            c.type = result.types.at(index);
    }
    QList<GridRow> rows;
    rows.reserve(result.rows.size());
    for (const GridRow &from : result.rows) {
        GridRow row(source.size());
        for (int c = 0; c < source.size(); ++c)
            if (source.at(c) >= 0)
                row[c] = from.at(source.at(c));
        rows.append(std::move(row));
    }
    grid->setRows(columns, std::move(rows));
}

bool ReadResultRows(ResultRows &result, const QString &sql, const SqlParams &params, const QString &purpose)
{
    return ReadGuarded(purpose, [&](TfrmDB &db) {
        QSqlQuery q = db.open(sql, params);
        result = ReadResultRows(q);
    });
}

ResultRows ReadResultRows(QSqlQuery &query)
{
    ResultRows result;
    // Taken before the first row is fetched, so a result without rows still yields its fields and
    // types.
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        // Upper case lets BuildColumns() compare with "ID0000" exactly, whatever case the driver
        // reports.
        result.fields.append(record.fieldName(i).toUpper());
        result.types.append(record.field(i).metaType());
    }
    while (query.next()) {
        GridRow row(record.count());
        for (int i = 0; i < record.count(); ++i)
            row[i] = query.value(i);
        result.rows.append(std::move(row));
    }
    return result;
}

int GridCharacterWidth(const DataGrid *grid, int characters)
{
    const QFontMetrics metrics(grid->view()->font());
    // The 8 pixels are added once, not per character: 10 characters of average width 6 give 68.
    return characters * metrics.averageCharWidth() + 8;
}

GridColumn *FindGridColumn(QList<GridColumn> &columns, const QString &fieldName)
{
    // The pointer returned refers into the caller's list, so it goes stale when columns are added
    // or removed.
    for (GridColumn &c : columns)
        if (c.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QList<GridColumn> ResultNumberRun::BuildColumns(const ResultRows &result, const QString &numberFormat,
                                                const ItemCaptionSource *captions)
{
    QList<GridColumn> columns;
    for (int i = 0; i < result.fields.size(); ++i) {
        GridColumn c;
        c.fieldName = result.fields.at(i);
        c.title = c.fieldName;
        c.type = result.types.at(i);
        if (isFloatingPoint(c.type))
            c.displayFormat = numberFormat;
        if (c.fieldName == u"ID0000")
            c.visible = false;
        if (captions && IsItemColumn(c.fieldName)) {
            c.title = captions->caption(c.fieldName);
            c.visible = !c.title.isEmpty();
        }
        columns.append(c);
    }
    return columns;
}

// --- the run ------------------------------------------------------------------------------------------

ResultNumberRun::ResultNumberRun(DataGrid *grid) : m_grid(grid) {}

bool ResultNumberRun::run(const Request &request)
{
    // Settled once, so the delete after reading and the one kept for later use the same function.
    const Discard discardRun = request.discard ? request.discard : Discard(&deleteResultRows);
    qint64 number = 0;
    ResultRows result;
    bool ran = false;
    try {
        ran = RunGuarded(request.errorPurpose, [&](TfrmDB &db) {
            // A copy, because `before` may add values while the caller's request stays as it was.
            SqlParams inputs = request.inputs;
            if (request.before)
                request.before(db, inputs);
            ResultNumberOutputs out;
            {
                QSqlQuery q = db.open(request.procedureCall, inputs);
                if (q.next()) {
                    out.resultNumber = q.value(0).toLongLong();
                    out.userMessage = q.value(1).toString();
                    out.systemMessage = q.value(2).toString();
                }
            }
            if (out.failed())
                throw RunRefused{out.userMessage, out.systemMessage};
            number = out.resultNumber;
            QSqlQuery rows = db.open(request.resultSql, {{QStringLiteral("lvID0000"), number}});
            result = ReadResultRows(rows);
            // Captions load before the delete below, so a source that reads by result number still
            // finds its rows.
            if (request.captions)
                request.captions->load(db, number);
            if (request.deleteWhenRead)
                discardRun(db, number);
            // The result on show until now is replaced: its rows go with this run's commit.
            if (m_discard && m_number != 0 && m_number != number)
                m_discard(db, m_number);
        });
    } catch (const RunRefused &refused) {
        // The unit has already been taken back here, so no transaction stays open while the user
        // reads the dialog.
        ShowErrorMessage(request.failureCaption, refused.message, refused.details);
        return false;
    }
    if (!ran)
        return false;

    // After deleteWhenRead nothing is left in the table; number 0 and an empty function make
    // discard() return at once.
    m_number = request.deleteWhenRead ? 0 : number;
    m_discard = request.deleteWhenRead ? Discard() : discardRun;
    QList<GridColumn> columns = BuildColumns(result, request.numberFormat, request.captions);
    if (request.present)
        request.present(columns);
    m_grid->setFrozenColumns(0);
    // The grid gets its rows before `result` is moved into m_result; the other way round it would
    // be handed an emptied list.
    m_grid->setRows(columns, result.rows);
    m_result = std::move(result);
    return true;
}

void ResultNumberRun::discard()
{
    if (!m_discard || m_number == 0)
        return;
    // The members are emptied before the delete runs, so a second call returns at the check above,
    // and a delete that fails is not tried again.
    const Discard discardRun = std::move(m_discard);
    const qint64 number = m_number;
    m_discard = {};
    m_number = 0;
    RunGuarded(QString(), [&](TfrmDB &db) { discardRun(db, number); });
}
