#pragma once
// Lays a loaded print template out into a page document: one document per master record or a
// matrix of cells, fixed items, and the first grid page by page (caption rows merged, detail
// rows growing to fit, footers), wide grids continued in column slices over the same records.
#include <QColor>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>

#include "reporting/page_document.h"
#include "reporting/print_template.h"

class TemplateSheet;

struct Ttitle {
    QString text;
    int fontSize = 0;
    bool bold = false;
    int top = 0;
    int height = 0;
    bool aboveGrid = false;
};

// A template font: the stored (Windows) name first, then the installed Chinese faces.
QFont TemplateFont(const QString &name, int pointSize, TFontStyle style);
// The line height of a font on the page: the point size in 0.1 mm.
int TemplateLineHeight(int pointSize);
QColor TemplateColor(int bgr);

class TemplateLayout {
public:
    // With a sheet, the grid is also written into it as the export sheet (see template_sheet.h).
    TemplateLayout(TPrintTemplate &tpl, PageDocument &doc, TemplateSheet *sheet = nullptr);

    void LayOutMasterRecord(int &column, int &row);
    void DrawStaticItems(QPoint offset);
    void DrawGridPages();
    void DrawGridCells(int &column, int &row);
    void FitGridColumns(TxxGrid &grid) const;
    void DrawSpreadText(const QString &text, const QRect &box, int vAlign, const QFont &font, const QColor &color);
    void CollectTitle(const QString &text, int fontSize, int top, TFontStyle style, int height);

    void DrawGridHeader(TxxGrid &grid, QPoint offset);
    // Draws detail rows until the page is full, the records end, or record `stopAt` (the end of
    // the first column slice of these records) is reached; -1 for no limit.
    void DrawGridBody(TxxGrid &grid, QPoint offset, int stopAt = -1);
    int MeasureCellHeight(const QString &text, const QRect &box, const QFont &font) const;
    void DrawCellText(const QString &text, const QRect &box, const QFont &font, int align, const QColor &color);

    void newPage();
    const QList<Ttitle> &titles() const { return m_titles; }

private:
    bool printable(const TxxGrid &grid, int index) const;
    void linkDetail(const TxxGrid &grid);
    void drawGridRun(TxxGrid &grid, const std::function<QPoint()> &place);
    bool advanceColumns(TxxGrid &grid) const;
    int rowHeight(TxxGrid &grid, const QFont &font);
    bool drawFooterRow(TxxGrid &grid, FooterRow row, int y, int left, const QFont &font);
    int cellWidth() const;
    int cellHeight() const;

    TPrintTemplate &m_tpl;
    PageDocument &m_doc;
    TemplateSheet *m_sheet;
    QList<Ttitle> m_titles;
};

// Lays out every master record of the loaded template into `doc` (replaced: paper from the
// template, no margins). Page numbers are page indexes; the total page count is known because
// a template that shows it is laid out twice. With `sheet` (the export button is shown) the
// export sheet is written as well, anew.
void PaginateTemplate(TPrintTemplate &tpl, PageDocument &doc, TemplateSheet *sheet = nullptr);
