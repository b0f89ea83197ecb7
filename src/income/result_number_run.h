#pragma once
// The result-number pattern of the statistics screens. A stored procedure computes its figures
// into rows of BM_YYSFTJ under a new result number and returns that number (AD_ID0000), or a
// user message (AS_YHMSG0) and a system message (AS_SYSMSG) when it fails. The screen reads the
// rows of the number (bound as lvID0000) into its grid, shows every floating-point field in the
// screen's number format, hides ID0000, and captions each item column (SFXMnn) from the
// charge-item dictionary of the chosen scheme, hiding it when the dictionary has no name.
//
// The run is one unit of work: the procedure's rows, the read and the clean-up are committed
// together, and a failure or a user message takes back everything of the run. Results do not
// pile up in the shared table: a run deletes the rows of the number it replaces, and the
// screen deletes the last number's rows when it closes (discard()); a run may also delete its
// own rows as soon as they are read.
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

#include "data/data_module.h"
#include "reporting/data_grid.h"

// --- item captions ----------------------------------------------------------------------------

// The item schemes of the result columns: invoice items (BM_FPXM00.BH0000) and accounting
// items (bm_yyhsxm.XSXLH0).
enum class ItemScheme { Invoice, Accounting };

// Two-digit item number → item name; the first row of a number counts.
using ItemDictionary = QHash<QString, QString>;
// A scheme's dictionary, read in one query; throws DbError.
ItemDictionary LoadItemDictionary(TfrmDB &db, ItemScheme scheme);

// A field of an item column: its name begins with "SFXM", in any case.
bool IsItemColumn(const QString &fieldName);
// Characters 5–6 of a field name: "SFXM07" → "07".
QString ItemColumnDigits(const QString &fieldName);
// The invoice item's name for the column's digits; empty when the dictionary has none.
QString InvoiceItemCaption(const QString &fieldName, const ItemDictionary &items);
// "其它" for the digits "80" whatever the dictionary holds; otherwise as for invoice items.
QString AccountingItemCaption(const QString &fieldName, const ItemDictionary &items);

// Captions of a result's item columns, read in the run's unit after the rows.
class ItemCaptionSource {
public:
    virtual ~ItemCaptionSource() = default;
    virtual void load(TfrmDB &db, qint64 resultNumber) = 0;  // throws DbError
    // The caption of an item column; empty hides the column.
    virtual QString caption(const QString &fieldName) const = 0;
};

// The dictionary of a scheme with its caption rule.
class SchemeCaptions : public ItemCaptionSource {
public:
    explicit SchemeCaptions(ItemScheme scheme) : m_scheme(scheme) {}
    void load(TfrmDB &db, qint64 resultNumber) override;
    QString caption(const QString &fieldName) const override;

private:
    ItemScheme m_scheme;
    ItemDictionary m_items;
};

// --- the run ----------------------------------------------------------------------------------

// What a procedure of the pattern returns.
struct ResultNumberOutputs {
    qint64 resultNumber = 0;  // AD_ID0000
    QString userMessage;      // AS_YHMSG0
    QString systemMessage;    // AS_SYSMSG
    bool failed() const { return !userMessage.trimmed().isEmpty(); }
};

// The rows of a result as read: every field of the result statement.
struct ResultRows {
    QStringList fields;
    QList<QMetaType> types;
    QList<GridRow> rows;
    int fieldIndex(const QString &name) const;  // without regard to case; -1 when none
};

// Shows `result` under `columns`: each column takes the result field of its name (blank when
// there is none) and that field's type.
void ShowResultRows(DataGrid *grid, QList<GridColumn> columns, const ResultRows &result);

class ResultNumberRun {
public:
    // Deletes what a run left for its result number: its BM_YYSFTJ rows, and whatever the
    // screen's procedure writes beside them. Runs in a unit of work; throws DbError.
    using Discard = std::function<void(TfrmDB &db, qint64 resultNumber)>;
    // Adjusts the columns built from the fields (captions, widths, visibility).
    using Presenter = std::function<void(QList<GridColumn> &columns)>;

    struct Request {
        QString procedureCall;    // returns AD_ID0000, AS_YHMSG0, AS_SYSMSG
        SqlParams inputs;
        // Work of the run before the procedure, in the same unit (a row the procedure reads);
        // it may add inputs.
        std::function<void(TfrmDB &db, SqlParams &inputs)> before;
        QString resultSql;        // the rows of :lvID0000
        QString failureCaption;   // caption of the dialog that shows a user message
        QString errorPurpose;     // put before the server's message of a failure
        QString numberFormat = QStringLiteral("#,##0.00");
        ItemCaptionSource *captions = nullptr;  // none: item columns keep their names
        Presenter present;
        // True: the rows are deleted once read (nothing is left to discard); false: they stay
        // until the next run replaces them or discard().
        bool deleteWhenRead = false;
        Discard discard;          // empty: the BM_YYSFTJ rows of the number
    };

    explicit ResultNumberRun(DataGrid *grid);

    // Runs the procedure and shows the rows of its number. False when the run failed (the
    // message has been shown and the grid keeps what it showed).
    bool run(const Request &request);
    // Deletes what the last kept result left (committed at once); errors are shown.
    void discard();

    // The number of the result on show; 0 before the first run and after discard().
    qint64 resultNumber() const { return m_number; }
    const ResultRows &result() const { return m_result; }

    // One column per field, in field order: numbers in `numberFormat`, ID0000 hidden, item
    // columns captioned by `captions` and hidden without a caption.
    static QList<GridColumn> BuildColumns(const ResultRows &result, const QString &numberFormat,
                                          const ItemCaptionSource *captions);

private:
    DataGrid *m_grid;
    qint64 m_number = 0;
    Discard m_discard;
    ResultRows m_result;
};

// Reads every row of a query with its fields and types.
ResultRows ReadResultRows(QSqlQuery &query);
// Reads every row of `sql` without a transaction; false after an error, which has been shown
// under `purpose` (empty: the server's message alone).
bool ReadResultRows(ResultRows &result, const QString &sql, const SqlParams &params, const QString &purpose = {});
// The pixel width of a column shown `characters` wide in the grid's font.
int GridCharacterWidth(const DataGrid *grid, int characters);
// The column of a field; null when there is none.
GridColumn *FindGridColumn(QList<GridColumn> &columns, const QString &fieldName);
