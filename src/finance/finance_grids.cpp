/*
 * Helpers for building grid columns, counting values and printing grids with a line of text above
 * and below the rows. OperatorGridPrint fills in the texts and leaves the layout to
 * GridPrintWithPageLines; PreviewPrint shows a finished document.
 */
#include "finance/finance_grids.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QSqlQuery>

#include "data/data_module.h"
#include "kit/guarded_work.h"
#include "reporting/page_preview.h"
#include "session/dialog_driver.h"
#include "session/sign_on_state.h"

namespace finance {

GridColumn FooterColumn(const QString &field, const QString &title, int width, FooterKind kind, const QString &text)
{
    GridColumn c = GridColumn::shown(field, title, width);
    c.footerKind = kind;
    c.footerText = text;
    return c;
}

QLabel *AddLabelled(QHBoxLayout *row, const QString &text, QWidget *control)
{
    auto *label = new QLabel(text, control->parentWidget());
    label->setBuddy(control);
    row->addWidget(label);
    row->addWidget(control);
    return label;
}

// Values are compared as text: rows holding A, A, NULL and B give 2. A grid without columns or
// without the field gives 0.
int DistinctCount(const DataGrid *grid, const QString &field)
{
    const int column = grid->model()->columns().isEmpty() ? -1 : grid->findColumn(field);
    if (column < 0)
        return 0;
    QSet<QString> seen;
    for (int r = 0, n = grid->model()->rowCount(); r < n; ++r) {
        const QVariant v = grid->model()->value(r, column);
        if (!v.isNull())
            seen.insert(v.toString());
    }
    return int(seen.size());
}

PageDocument GridPrintWithPageLines(const GridPrintSource &grid, const GridReportTexts &titles,
                                    const PageLineTexts &header, const PageLineTexts &footer)
{
    // Room for one line above and below the rows, 2 mm from the paper's edge.
    constexpr int margin = 20;
    // The text line's height is added to the top and bottom margins, so that the rows leave space
    // for it: with a height of 40 they start at 60, not 20.
    const int line = PageDocument::lineHeight(QFont(QStringLiteral("宋体"), 10));
    GridLayoutOptions options;
    options.numericTextsRight = false;
    options.margins = QMargins(margin, margin + line, margin, margin + line);
    GridReportTexts texts;
    // Just the title and subtitle are taken over; other texts set in `titles` are not printed.
    texts.title = titles.title;
    texts.subtitle = titles.subtitle;
    PageDocument document = layoutGridReport(grid, texts, options);
    // Comes after the layout, since it writes on the pages the layout made.
    DrawPageLines(document, header, footer);
    return document;
}

PageDocument OperatorGridPrint(const GridPrintSource &grid, const QString &title, const QDate &today)
{
    GridReportTexts titles;
    titles.title = title;
    return GridPrintWithPageLines(grid, titles, {QStringLiteral("操作员:") + CurUserName, QString(), QStringLiteral("第 &[page] 页")},
                                  {QString(), QString(), footerWithDate(QStringLiteral("打印日期:"), today)});
}

void PreviewPrint(const PageDocument &document, const QString &title, QWidget *parent)
{
    // The window lives on the stack, which works because execShellDialog returns after it is
    // closed.
    PagePreviewWindow window(document, parent);
    window.setObjectName(QStringLiteral("PrintPreview"));
    window.setWindowTitle(title);
    execShellDialog(window);
}

}  // namespace finance
