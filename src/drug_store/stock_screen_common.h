#pragma once
// What the stock screens share: the range pickers, the checked store list that keeps its own
// codes, the run's parameter row, the amount grid's columns and rows, and the grid print.
#include <QKeyCombination>
#include <QList>
#include <QListWidget>
#include <QString>

#include <functional>
#include <optional>

#include "data/data_module.h"
#include "drug_store/canvas_report.h"
#include "drug_store/pharmacy_stock_table.h"
#include "drug_store/stock_amounts.h"
#include "reporting/data_grid.h"

class QDateEdit;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QStackedWidget;
class QSqlRecord;
class QTimeEdit;
class QWidget;
class SqlStatement;
struct GridReportTexts;

// Which way the statistics and ledgers look: stock-in or stock-out.
enum class StockDirection { In, Out };

// The four pickers of a range: dates and times of its start and end.
struct RangePickers {
    QDateEdit *startDate = nullptr;
    QTimeEdit *startTime = nullptr;
    QDateEdit *endDate = nullptr;
    QTimeEdit *endTime = nullptr;

    // Creates them on `owner` and puts them into `bar` with the labels "日期" and "--", each
    // picker behind the label of its key: "(&1)" to "(&4)" from `firstKey` 1.
    void create(QWidget *owner, QHBoxLayout *bar, int firstKey);
    // Today 00:00:00 to tomorrow (by the server's clock) 00:00:00; a database error keeps the
    // end date and is shown.
    void reset();
    void copyFrom(const RangePickers &other);
    RunRange range() const;
};

// The checked store list: a store's code stays with its entry, so a run takes this list's
// codes whatever another screen listed meanwhile. Every entry starts checked.
class StoreListView : public QListWidget {
    Q_OBJECT
public:
    explicit StoreListView(QWidget *parent = nullptr);
    // Lists the statement's stores (code, name); a database error is shown and leaves the list
    // empty.
    void fill(const SqlStatement &statement);
    QList<CodedName> checkedStores() const;
    void setChecked(const QString &code, bool checked);
};

// The stores' codes as the :stores value of the statements.
QString StoresValue(const QList<CodedName> &stores);
// The stores' names joined by "、".
QString StoreNames(const QList<CodedName> &stores);
// Leaves the stores in the shared selection of the department lists, as far as its slots go.
void LeaveSharedSelection(const QList<CodedName> &stores);

// Replaces this session's parameter row of the report `reportCode` ("YK_JCCYB_ALL000") with the
// range and names it to package_zhcx, committed at once. Throws DbError.
void PrepareStockViews(TfrmDB &db, const QString &reportCode, const RunRange &range);

// --- the amount record of the drug-store report and the statistics --------------------------
// The name column (titled "项  目", footer `footerText`), the six amounts with their three
// differences and three sums ("0.00", footer sums), and the hidden `codeField`.
QList<GridColumn> AmountGridColumns(const QString &nameField, const QString &footerText, const QString &codeField);
// A grid row in those columns. An empty record shows empty amounts with zero differences.
GridRow AmountGridRow(const QString &name, const ClassAmounts &amounts, const QVariant &code);
// The six amount fields of a result row; `empty` when all six are NULL.
ClassAmounts AmountsFromRecord(const QSqlRecord &record);

// --- screen furniture ---------------------------------------------------------------------
// The buttons "统计(&S)", "打印(&P)" and "退出(&X)" of a report: run, print, close `owner`.
struct RunButtons {
    QPushButton *refresh = nullptr;
    QPushButton *print = nullptr;
    QPushButton *exit = nullptr;

    void create(QWidget *owner, const std::function<void()> &run, const std::function<void()> &printReport);
    // The bottom row of a screen with pages: the page buttons, then print and close.
    QHBoxLayout *pageBar(const QList<QPushButton *> &pageButtons) const;
};
// Buttons named and captioned as given, in order.
QList<QPushButton *> MakeButtons(QWidget *owner, const QStringList &names, const QStringList &captions);
// The grid's pop-up menu "PopupMenu1": "统计(&S)" runs, "打印(&P)" prints, "退出(&X)" closes `owner`.
QMenu *AttachRunMenu(DataGrid *grid, QWidget *owner, const std::function<void()> &run,
                     const std::function<void()> &printReport);
// Shows `page` unless it is shown already; its button is disabled, the others enabled.
void ShowStockPage(QStackedWidget *pages, const QList<QPushButton *> &buttons, int page);
// Alt+1, Alt+2, … put the focus on `targets` in order; `bind` binds one key to its action.
using KeyBinder = std::function<void(QKeyCombination, std::function<void()>)>;
void BindFocusKeys(const KeyBinder &bind, const QList<QWidget *> &targets);

// --- canvas print ------------------------------------------------------------------------
// A row of "宋体" at `points`, as high as the font needs.
CanvasLine StockCanvasLine(QList<CanvasCell> cells, int points, bool frame, bool repeat = false);
// The rows above the table: the title right-aligned in 55 characters, a blank row, and the
// information row (`first` cell, the range, the unit).
QList<CanvasLine> StockCanvasHead(const QString &title, const QString &first, const RunRange &range);
// The rows below it: a blank row and the preparer, reviewer and print time.
QList<CanvasLine> StockCanvasFoot();
// Asks "要打印吗?" (No preselected) and prints `lines` on the preview printer; the pages as
// printed, or nothing when the answer is No.
std::optional<PageDocument> PrintStockCanvas(const QList<CanvasLine> &lines);

// Puts `screen` beside `from`: into the frame of the main window when `from` is there, else on
// its own; shown maximised.
void ShowBeside(QWidget *from, QWidget *screen);
