#pragma once
// TShortIme: the dictionary lookup pop-up of the case-record home page. The form places one and
// opens it beside whichever entry needs a coded value; each dictionary it can show is a TImeItem
// (a base query ending in a condition, the columns shown, the fields the typed text is matched
// against, an optional filter field, the two fields of the current-record panel). The host calls
// PopupIme from its key-down handler; the pop-up searches as the user types, and when the focus
// leaves it the host reads the chosen row with GetFieldValue in its exited() handler.
#include <QFrame>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "data/data_module.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QSqlQueryModel;
class QTableView;
class QTextEdit;

enum class TActiveMode { atAlways, atSpace };
enum class TDBDriver { dbSQLServer, dbOracle };

struct TImeColumn {
    QString FieldName;
    QString Title;
    bool Visible = true;
};

class TImeItem {
public:
    QString BlobField;      // shown in the text pane below the list; empty: no pane
    QString CaptionFirst;   // the current-record panel: 【first】second
    QString CaptionSecond;
    QList<TImeColumn> Columns;
    QString FilterField;    // rows whose field begins with the pop-up's FilterValue

    // Stored upper-cased; the table name becomes the word after the first FROM.
    void setSQL(const QString &sql);
    QString SQL() const { return m_sql; }
    // Stored upper-cased; set after the SQL, it wins (a view read under another name).
    void setTableName(const QString &name) { m_tableName = name.toUpper(); }
    QString TableName() const { return m_tableName; }
    // Fields separated by ";", kept as typed; the list holds each non-blank piece upper-cased.
    void setMatchField(const QString &fields);
    QString MatchField() const { return m_matchField; }
    const QStringList &matchFields() const { return m_matchFields; }

private:
    QString m_sql;
    QString m_tableName;
    QString m_matchField;
    QStringList m_matchFields;
};

// The text after the first FROM up to a blank or the line's end; empty when there is none.
QString TableNameFromSql(const QString &sql);

// The search condition of an item for the fields searched: each field (compared as text, so a
// numeric code matches too) LIKE :IME_PATTERN, joined by OR, closed by an always-false term; then
// the filter field LIKE :IME_FILTER. Field names must be plain identifiers (checked, then quoted).
QString ImeMatchCondition(const QStringList &fields, const QString &filterField);
// The query: the base text, the condition, the order by the match field unless the base orders
// itself, and a row limit for the SQL Server flavour (RowCount above 0).
QString ImeQueryText(const QString &baseSql, const QString &condition, const QString &orderField, TDBDriver driver,
                     int rowCount);
// True for a plain identifier that may be pasted into the query.
bool IsImeFieldName(const QString &name);

// Where the pop-up goes: `anchor` (X, Y) in the area's coordinates, `area` the active form's
// size (absolute mode) or the host's parent's; `host` the host's size; `editWidth` the search
// edit's width.
struct ImePlacement {
    QPoint anchor;
    QSize popup;
    QSize host;
    int editWidth = 100;
    QSize area;
    bool absolute = true;
};
QPoint PlaceImePopup(const ImePlacement &p);

class TShortIme : public QFrame {
    Q_OBJECT
public:
    explicit TShortIme(QWidget *parent = nullptr);
    ~TShortIme() override;

    // --- settings -------------------------------------------------------------------------
    QList<TImeItem> &Items() { return m_items; }
    const QList<TImeItem> &Items() const { return m_items; }
    // The first item of that table name (without regard to case); when none, says so and
    // returns 0.
    int IndexOfTable(const QString &tableName) const;
    TImeItem &GetItem(int index) { return m_items[index]; }

    bool AbsoluteMode = true;
    TDBDriver DBDriver = TDBDriver::dbSQLServer;
    int RowCount = 20;
    QString DatabaseName;   // empty or "His_DB": the data module
    QString Connection;     // a connection name; when set, every query runs on it
    QString FilterValue;
    bool ShowAlways = false;
    QString Text;           // the initial search text, trimmed at opening and cleared at closing

    TActiveMode activeMode() const;
    void setActiveMode(TActiveMode mode);
    bool keyPreview() const { return m_keyPreview; }
    void setKeyPreview(bool on);
    bool showBottom() const;
    void setShowBottom(bool shown);
    int richHeight() const { return m_richHeight; }
    void setRichHeight(int height);

    // --- state -------------------------------------------------------------------------------
    QString ActiveTable() const { return m_activeTable; }
    QString CurrentIme() const { return m_currentIme; }
    QString BlobFieldName() const { return m_blobFieldName; }
    QString CurrentMatchField() const { return m_currentMatchField; }
    // True once a PopupIme begins to open; false after Esc.
    bool RowPicked() const { return m_rowPicked; }
    bool isOpen() const { return m_ready; }

    // Opens the pop-up for the item of `tableName` beside `sender`, the anchor lying `xOffset`
    // right of the host's left edge and `yOffset` below its top. `key` is the host's key-down
    // that asks for it: only space, a digit or a Latin letter opens the pop-up.
    void PopupIme(const QString &imeName, const QString &tableName, QWidget *sender, int xOffset, int yOffset,
                  const QKeyEvent *key);
    // The value of the field in the row that was current when the pop-up was last left (or a row
    // double-clicked); the name without regard to case; empty when there was none.
    QString GetFieldValue(const QString &fieldName) const;
    // F4: the check moves to the next column and the list is searched by it.
    void CycleMatchField();

    QLineEdit *searchEdit() const { return m_search; }
    QTableView *list() const { return m_grid; }
    QLabel *currentRecordPanel() const { return m_current; }
    QLabel *transferMarker() const { return m_transfer; }
    QLabel *matchFieldMarker() const { return m_matchMarker; }
    QTextEdit *textPane() const { return m_blob; }
    QMenu *matchFieldMenu() const { return m_fieldMenu; }
    QRadioButton *realTimeButton() const { return m_realTime; }
    QRadioButton *spaceButton() const { return m_spaceMode; }
    int listedRows() const;

Q_SIGNALS:
    // The focus left the pop-up: read the row with GetFieldValue (RowPicked tells a pick from Esc).
    void exited();
    // A key of the search edit that the host may act on (Enter and Esc included).
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    void keyUp(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void buildWidgets();
    void connectSignals();
    bool BuildMatchCondition(const QString &field);
    void BuildMatchFieldMenu();
    void chooseMatchColumn(int column);
    bool RunLookup();
    void PlacePopup();
    void arrangeBars();
    void showCurrentRecord();
    void CacheCurrentRow();
    void leave();
    void closeDown();
    void park();
    void setOpenState(bool open);
    bool searchKey(QKeyEvent *event);
    bool listKey(QKeyEvent *event);
    void moveRows(int step);
    void focusChanged(QWidget *old, QWidget *now);
    bool contains(QWidget *widget) const;
    const TImeItem *activeItem() const;
    QString recordValue(int row, const QString &field) const;

    QList<TImeItem> m_items;
    int m_active = -1;
    QPointer<QWidget> m_host;
    QPoint m_anchor;
    QString m_activeTable;
    QString m_currentIme;
    QString m_blobFieldName;
    QString m_currentMatchField;
    QString m_condition;
    QStringList m_columnFields;
    QStringList m_columnCaptions;
    SqlParams m_params;
    QList<QPair<QString, QString>> m_cache;
    bool m_rowPicked = false;
    bool m_ready = false;
    bool m_closing = false;
    bool m_queryOpen = false;
    bool m_keyPreview = false;
    int m_richHeight = 50;

    QWidget *m_topBar = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_current = nullptr;
    QTableView *m_grid = nullptr;
    QSqlQueryModel *m_model = nullptr;
    QFrame *m_separator = nullptr;
    QTextEdit *m_blob = nullptr;
    QWidget *m_bottomBar = nullptr;
    QLabel *m_transfer = nullptr;
    QLabel *m_matchMarker = nullptr;
    QRadioButton *m_realTime = nullptr;
    QRadioButton *m_spaceMode = nullptr;
    QMenu *m_fieldMenu = nullptr;
};
