#pragma once
// DataGrid: the one result grid of every screen. A QTableView over a typed value model, with
// titles of several levels ("收入|药品") drawn merged, frozen leading columns, a footer row
// (the sum list), several sort markers at once, and the column state that the layouts save.
// A screen configures columns and binds a query; filters, the chooser, layouts and printing
// work on the grid from outside.
#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

#include "data/data_module.h"
#include "data/exact_number.h"
#include "reporting/grid_print_source.h"
#include "reporting/grid_rows.h"

// A data grid marks itself with this dynamic property (true); the wheel turned over it moves
// the current row instead of scrolling.
inline constexpr char DataGridProperty[] = "qvDataGrid";
inline bool isDataGrid(const QWidget *widget) { return widget && widget->property(DataGridProperty).toBool(); }

class QTableView;
class QTimer;
class DataGrid;

enum class FooterKind {
    None,
    Sum,    // exact decimal sum of the column's values (numbers or numeric texts)
    Count,  // the number of rows shown
    Text,   // a fixed text, e.g. "合计"
};

// One column as a screen configures it. Width and visibility are the starting state; the
// user changes them in the header afterwards.
struct GridColumn {
    QString fieldName;
    QString title;                     // levels separated by "|"; empty: the field name
    int width = 80;
    bool visible = true;
    Qt::Alignment alignment = {};      // empty: numbers right, everything else left
    QString displayFormat;             // "#,##0.00", "0.00", "0": numbers only; numeric values
                                       // (exact decimal texts) without one show two decimals
    FooterKind footerKind = FooterKind::None;
    QString footerText;                // FooterKind::Text
    QColor titleColor;                 // invalid: the style's
    QColor cellColor;
    QMetaType type;                    // of the values; set from the query's record (numeric:
                                       // double, its values the driver's exact decimal texts)
    bool dataOnly = false;             // a field of the result that the screen configured no
                                       // column for: held after the grid's columns for reading
                                       // by name (drill-downs, sums), never shown, chosen or saved

    // The usual column: a field shown under a title, `format` its display format.
    static GridColumn shown(const QString &field, const QString &title, int width = 80, const QString &format = {});
    // A column that only carries its field's value (the chooser can still show it).
    static GridColumn hidden(const QString &field);
};

using GridRow = QList<QVariant>;

// A marker on a column title: AscendingOrder is the "down" marker, DescendingOrder the "up" one.
struct SortKey {
    int column = 0;
    Qt::SortOrder order = Qt::AscendingOrder;
    bool operator==(const SortKey &) const = default;
};


// An exact sum of numbers and decimal texts ("12.10" + "0.2" = "12.30", 0.1 + 0.2 = 0.3);
// values that are not numbers are skipped.
class DecimalSum {
public:
    void add(const QVariant &value);
    QString text() const { return m_sum.toString(); }
    const ExactNumber &number() const { return m_sum; }
    bool isEmpty() const { return m_count == 0; }

private:
    ExactNumber m_sum;
    int m_count = 0;
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject *parent = nullptr);

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    // The columns a grid shows or may show: the data-only fields come after them.
    int gridColumnCount() const { return m_gridColumns; }
    const GridColumn &column(int column) const { return m_columns.at(column); }
    void updateColumn(int column, const GridColumn &value);

    void setRows(const QList<GridRow> &rows);
    void appendRows(const QList<GridRow> &rows);
    // A batch of a query taken in without copies: each row's values staged in column order,
    // then shown together.
    void stageValue(int column, const QVariant &value) { m_rows.stageValue(column, value); }
    void showStagedRows(int count);
    void dropStagedRows() { m_rows.dropStagedRows(); }
    void clearRows();
    QVariant value(int row, int column) const { return m_rows.value(row, column); }
    const GridRowStore &rows() const { return m_rows; }
    // The value as a number: any value of a number column (decimal texts exactly), a number
    // value of any column; nullopt for NULL and what is no number.
    std::optional<ExactNumber> number(int row, int column) const;
    GridRow row(int row) const;

    // The shown texts of the rows likely to be the column's widest (GridRowStore::widestCandidates).
    QStringList widestTexts(int column) const;

    // A stable sort over several keys; numbers exactly by value, dates by time, texts by the
    // Chinese collation.
    void sortByKeys(const QList<SortKey> &keys);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // While a query is still loading, views and printers may ask for the next batch at once.
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    void setFetcher(std::function<bool()> pending, std::function<void()> fetch);

    static bool isNumericType(QMetaType type);
    Qt::Alignment alignmentOf(int column) const;

private:
    QList<GridColumn> m_columns;
    int m_gridColumns = 0;
    GridRowStore m_rows;
    std::function<bool()> m_pending;
    std::function<void()> m_fetch;
};

// Entry of the grid filter: one condition given through the filter dialog.
struct TFieldList {
    bool active = true;
    QString fieldName;
    QString caption;
    QString formName;
    QString datasetName;   // the grid's component name
    QVariant low;          // text looked for, or the lower bound
    QVariant high;
    const DataGrid *grid = nullptr;  // two open copies of one form keep their own entries
};

// The filter kind of a column's values: "string", "date" (dates, with or without a time),
// "float" (numeric among them), "int", "smallint", "word", "Largeint"; empty when such a column
// cannot be filtered.
QString gridFilterKind(QMetaType type);

// The filter entries of every grid of the program.
QList<TFieldList> &GridFilterList();

// Keeps the rows that every active entry of its grid accepts; with no entry, every row.
class GridFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit GridFilterProxy(DataGrid *grid);
    void refilter() { invalidateFilter(); }
    static bool acceptsValue(const TFieldList &entry, const QString &kind, const QVariant &value);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    DataGrid *m_grid;
};

// The title bar: merged levels and numbered sort markers.
class GridHeaderView : public QHeaderView {
    Q_OBJECT
public:
    struct Cell {
        int level = 0;        // row of the title, from 0 at the top
        int levels = 1;       // rows it covers downwards
        int firstVisual = 0;  // visible sections it spans, in visual order
        int lastVisual = 0;
        QString text;
        int logical = -1;     // the column, for a bottom cell of one column; -1 for a merged group
    };

    explicit GridHeaderView(DataGrid *grid, QWidget *parent = nullptr);
    int levelCount() const;
    QList<Cell> cells() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int levelHeight() const;
    DataGrid *m_grid;
};

class GridFooter;

class DataGrid : public QWidget {
    Q_OBJECT
public:
    // InMemory sorts the rows held; Requery only keeps the markers and signals them, and the
    // screen re-opens its query with SortQueryByGridMarkers (grid_layouts.h).
    enum class SortMode { InMemory, Requery };

    explicit DataGrid(const QString &name, QWidget *parent = nullptr);
    ~DataGrid() override;

    // --- columns ---------------------------------------------------------------------
    // Columns configured before a query opens are matched to its fields by name: the grid then
    // shows exactly those, in their order; the result's other fields follow them as data-only
    // columns (findColumn finds them, value reads them). Without configured columns the grid
    // shows one column per field.
    void setColumns(const QList<GridColumn> &columns);
    int columnCount() const;  // the grid's columns, without the data-only fields
    const GridColumn &column(int column) const;
    void setColumn(int column, const GridColumn &value);
    int findColumn(const QString &fieldName) const;  // without regard to case; -1 when none
    QString fieldName(int column) const;
    QString title(int column) const;

    void setColumnWidth(int column, int width);
    int columnWidth(int column) const;
    void setColumnVisible(int column, bool visible);
    bool isColumnVisible(int column) const;
    int visualIndex(int column) const;
    int logicalIndex(int visual) const;
    void moveColumn(int column, int toVisual);

    void setFrozenColumns(int count);
    int frozenColumns() const { return m_frozenCount; }
    void setTitleFont(const QFont &font);
    QFont titleFont() const;
    // The titles' text colour (the black-font theme); `GridColumn::titleColor` is their
    // background. An invalid colour gives the style's back.
    void setTitleFontColor(const QColor &color);

    // --- footer (the sum list) ---------------------------------------------------------
    void setFooterVisible(bool visible);
    bool isFooterVisible() const;
    QString footerText(int column) const;

    // --- sorting --------------------------------------------------------------------------
    void setSortMode(SortMode mode) { m_sortMode = mode; }
    SortMode sortMode() const { return m_sortMode; }
    void setSortMarkers(const QList<SortKey> &keys);
    QList<SortKey> sortMarkers() const { return m_sortKeys; }
    // A click on a title: alone it replaces the markers, with `add` it adds or turns one.
    void toggleSortMarker(int column, bool add);

    // --- rows -----------------------------------------------------------------------------
    // Opens a reading statement on "His_DB": the first batch arrives before this returns, the
    // rest in batches while the event loop runs. Throws DbError when the statement fails.
    void openQuery(const QString &sql, const SqlParams &params = {});
    void reopen(const QString &sql);  // the same values bound
    void setRows(const QList<GridColumn> &columns, QList<GridRow> rows);
    void clear();
    bool isLoading() const;
    void finishLoading();  // reads the rest at once (printing, export, re-sorting)
    QString statement() const { return m_sql; }
    SqlParams params() const { return m_params; }
    bool hasQuery() const { return !m_sql.isEmpty(); }

    int rowCount() const;  // rows shown (after the filter)
    QVariant value(int row, int column) const;  // row as shown
    int currentColumn() const;
    int currentRow() const;
    // The current row's value of a field; null without a current row or such a column.
    QVariant currentValue(const QString &field) const;
    void setCurrentCell(int row, int column);

    GridModel *model() const { return m_model; }
    GridFilterProxy *filterModel() const { return m_proxy; }
    QTableView *view() const { return m_view; }
    QTableView *frozenView() const { return m_frozen; }
    GridHeaderView *header() const { return m_header; }
    // The form that owns the grid: its top-level or multiple-document window.
    QString formName() const;

    GridPrintSource printSource() const;

Q_SIGNALS:
    void loadFinished();
    void sortMarkersChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void connectSignals();
    void applyColumnState();
    void fetchBatch(int limit);
    void stopLoading();
    void applySort();
    void updateFrozen();
    void updateFrozenGeometry();
    void refreshFooter();
    void updateTitleHeight();
    void fitValueColumns();

    GridModel *m_model = nullptr;
    GridFilterProxy *m_proxy = nullptr;
    QTableView *m_view = nullptr;
    QTableView *m_frozen = nullptr;
    GridHeaderView *m_header = nullptr;
    GridHeaderView *m_frozenHeader = nullptr;
    GridFooter *m_footer = nullptr;
    QTimer *m_batchTimer = nullptr;
    QList<GridColumn> m_configured;
    QList<SortKey> m_sortKeys;
    SortMode m_sortMode = SortMode::InMemory;
    int m_frozenCount = 0;
    QString m_sql;
    SqlParams m_params;
    QSqlQuery m_query;
    QList<int> m_fieldOf;  // per model column, its field in m_query (-1: none)
    bool m_loading = false;
    bool m_streaming = false;  // forward-only: the connection is busy until the last row
    bool m_syncing = false;
};

// Keeps a grid's fonts (cells, titles and footer) black on screen while it prints, as the
// reports want; the former colours come back when the scope ends, also when printing fails.
// The print itself reads no colour of the grid.
class BlackGridFonts {
public:
    explicit BlackGridFonts(DataGrid *grid);
    ~BlackGridFonts();
    BlackGridFonts(const BlackGridFonts &) = delete;
    BlackGridFonts &operator=(const BlackGridFonts &) = delete;

private:
    struct Kept {
        QWidget *widget;
        QPalette palette;
        bool own;
    };
    QList<Kept> m_kept;
};
