#pragma once
// Row-by-row printing straight onto a printer job (the stock reports), and the small status
// window shown while such a job runs. Positions are in printer units of 1/600 inch whatever the
// printer's real resolution, so a report looks the same on every printer.
#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

class QPainter;
class QPrinter;
class QPushButton;

// The gap that callers add to the text height; a row advances the line by twice of it.
extern int PrinterRowGap;

struct CanvasCell {
    QString text;
    int width = 0;  // in steps of 60 printer units
};

// One row, named fields instead of either positional order of the original call.
struct CellRow {
    QList<CanvasCell> cells;
    bool frame = false;  // a black frame round every cell
    QFont font;          // the font of the label the caller used
    int rowHeight = 0;   // printer units
    int left = 80;       // printer units
};

// The width of a cell of `width` steps in printer units.
int canvasCellWidth(int width);

// Prints the row with its top at `lineTop` and advances `lineTop` by 2 × PrinterRowGap; each
// cell's box is filled white before its text, covering what a row above left in it. Nothing
// is drawn on a printer whose job was aborted; the line advances all the same. The painter's
// font and brush are left as they were.
void PrintCellRow(QPainter &painter, const CellRow &row, int &lineTop);

// "打印预览": shown (not modal) while a job prints; "Cancel(&C)" aborts the job.
class Tfrm_Print : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_Print(QWidget *parent = nullptr);
    // The job that "Cancel(&C)" aborts; none: the button only closes the window.
    void setPrinter(QPrinter *printer) { m_printer = printer; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void cancelJob();

    QPrinter *m_printer = nullptr;
    QPushButton *m_cancel = nullptr;
};

// The one shared status window, created on first use.
Tfrm_Print &frm_Print();
