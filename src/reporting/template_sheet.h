#pragma once
// The export sheet of a print template: the page layout writes it while it draws the grid
// (title rows, caption rows, detail and footer rows of every grid page), and the preview's
// "结果导出" saves it as an .xlsx workbook. Nothing is written when the layout gets no sheet.
//
// Each grid page becomes a block of rows: the titles above the grid, one row per caption level
// (merged as on the page), the detail and footer rows, framed, then the titles below. A block
// drawn on a new page of the document begins a new printed page of the sheet.
// Page units (0.1 mm) become row heights of round(units × 5.63) twentieths of a point and
// column widths of round(units × 13.83) 1/256 of a character.
#include <QList>
#include <QString>

#include "reporting/print_template.h"
#include "reporting/sheet_model.h"
#include "reporting/template_layout.h"

class TemplateSheet {
public:
    static int rowHeightFromPage(int units);
    static int columnWidthFromPage(int units);

    // Empties the sheet (the layout does so before each pass over the pages).
    void clear();
    bool isEmpty() const { return m_sheet.rowCount() == 0; }
    const Sheet &sheet() const { return m_sheet; }
    // Rows (from 0) that begin a new printed page; the file breaks the page above each.
    const QList<int> &pageBreaks() const { return m_pageBreaks; }

    // Writes the workbook to `path`. False, with a message naming the file in `error`, when it
    // cannot be written (or nothing was laid out to write).
    bool save(const QString &path, QString *error = nullptr) const;

    // --- written by the page layout, in this order for each grid block ---
    // The caption rows of a grid block on page `page` (1-based): the title rows above the grid
    // first, then one sheet row per caption level.
    void beginCaptions(int page, const QList<Ttitle> &titles, int fixHeight);
    // A caption cell over levels `level` to `lastLevel` and sheet columns `column` to
    // `lastColumn` (from 0, counting the printable columns of the page).
    void addCaption(int level, int lastLevel, int column, int lastColumn, const QString &text);
    void setColumnWidth(int column, int width);
    // Formats the caption rows over `columns` sheet columns (`align` as the last caption drawn)
    // and writes the titles above them.
    void endCaptions(int columns, const QString &fontName, int fontSize, TFontStyle style, int align);

    // The detail block of the page; rows below the captions follow with addRow().
    void beginBody(int page);
    void addRow(int height);
    void setCell(int column, const QString &text);
    // Frames the block, formats its rows by the columns' alignments and the detail font, and
    // writes the title rows that are below the grid.
    void endBody(const QList<int> &columnAligns, const QString &fontName, int fontSize, TFontStyle style,
                 const QList<Ttitle> &titles);

private:
    void startBlock(int page);
    void writeTitle(int row, const Ttitle &title);

    Sheet m_sheet;
    QList<int> m_pageBreaks;
    int m_rows = 0;       // rows used so far
    int m_lastPage = 0;   // page of the last block
    int m_blockTop = -1;  // first framed row of the open block (-1: none)
    QList<Ttitle> m_titlesAbove;
    int m_captionTop = 0;
    int m_captionRows = 0;
    int m_fixHeight = 0;
    int m_bodyTop = 0;  // first row below the captions
    int m_columns = 0;  // sheet columns of the last block
};
