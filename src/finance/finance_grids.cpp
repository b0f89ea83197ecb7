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

GridColumn Column(const QString &field, const QString &title, int width)
{
    GridColumn c;
    c.fieldName = field;
    c.title = title;
    c.width = width;
    return c;
}

GridColumn FooterColumn(const QString &field, const QString &title, int width, FooterKind kind, const QString &text)
{
    GridColumn c = Column(field, title, width);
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

bool ReadRows(ResultRows &result, const QString &sql, const SqlParams &params, const QString &purpose)
{
    return ReadGuarded(purpose, [&](TfrmDB &db) {
        QSqlQuery q = db.open(sql, params);
        result = ReadResultRows(q);
    });
}

void ShowRows(DataGrid *grid, QList<GridColumn> columns, const ResultRows &result)
{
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

QVariant CurrentValue(const DataGrid *grid, const QString &field)
{
    const int row = grid->currentRow();
    const int column = grid->findColumn(field);
    return row < 0 || column < 0 ? QVariant() : grid->value(row, column);
}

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

BlackGridFonts::BlackGridFonts(DataGrid *grid)
    : m_grid(grid)
    , m_palette(grid->palette())
    , m_ownPalette(grid->testAttribute(Qt::WA_SetPalette))
{
    QPalette black = m_palette;
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        black.setColor(role, Qt::black);
    grid->setPalette(black);
}

BlackGridFonts::~BlackGridFonts() { m_grid->setPalette(m_ownPalette ? m_palette : QPalette()); }

PageDocument GridPrintWithPageLines(const GridPrintSource &grid, const GridReportTexts &titles,
                                    const PageLineTexts &header, const PageLineTexts &footer)
{
    // Room for one line above and below the rows, 2 mm from the paper's edge.
    constexpr int margin = 20;
    const int line = PageDocument::lineHeight(QFont(QStringLiteral("宋体"), 10));
    GridLayoutOptions options;
    options.numericTextsRight = false;
    options.margins = QMargins(margin, margin + line, margin, margin + line);
    GridReportTexts texts;
    texts.title = titles.title;
    texts.subtitle = titles.subtitle;
    PageDocument document = layoutGridReport(grid, texts, options);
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
    PagePreviewWindow window(document, parent);
    window.setObjectName(QStringLiteral("PrintPreview"));
    window.setWindowTitle(title);
    execShellDialog(window);
}

}  // namespace finance
