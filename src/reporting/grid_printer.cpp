#include "grid_printer.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "reporting/page_preview.h"
#include "reporting/xlsx_export.h"
#include "shell/message_service.h"
#include "shell/printer_setup.h"

namespace {
constexpr int CellPadding = 8;            // 0.8 mm between a cell's frame and its text
constexpr double UnitsPerScreenPixel = 254.0 / 96.0;
constexpr int MaxCaptionLines = 3;

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

struct Band {
    QList<int> columns;  // indexes into source.columns
    QList<int> widths;   // page units
    int width = 0;
};

struct Geometry {
    QRect content;
    QFont titleFont, subtitleFont, captionFont, dataFont, footerFont, pageNumberFont;
    int titleHeight = 0;
    int subtitleHeight = 0;
    QList<int> levelHeights;
    int captionHeight = 0;
    int rowHeight = 0;
    int pageNumberHeight = 0;
    int dataTop = 0;
    int dataBottom = 0;  // last y a data row may reach
};

QList<Band> splitIntoBands(const GridPrintSource &source, int pageWidth)
{
    const int n = int(source.columns.size());
    QList<int> widths;
    for (const GridPrintColumn &c : source.columns)
        widths << std::clamp(int(std::lround(c.width * UnitsPerScreenPixel)), 1, pageWidth);
    int frozen = std::clamp(source.frozenColumns, 0, n);
    int frozenWidth = 0;
    for (int i = 0; i < frozen; ++i)
        frozenWidth += widths[i];
    if (frozen == n || frozenWidth >= pageWidth / 2) {  // freezing that leaves no room is dropped
        frozen = 0;
        frozenWidth = 0;
    }
    QList<Band> bands;
    int i = frozen;
    do {
        Band band;
        for (int f = 0; f < frozen; ++f) {
            band.columns << f;
            band.widths << widths[f];
        }
        band.width = frozenWidth;
        while (i < n && (band.columns.size() == frozen || band.width + widths[i] <= pageWidth)) {
            const int w = std::min(widths[i], pageWidth - band.width);
            band.columns << i;
            band.widths << w;
            band.width += w;
            ++i;
        }
        bands << band;
    } while (i < n);
    return bands;
}

void drawHeader(PageDocument &doc, const Geometry &g, const GridPrintSource &source, const GridReportTexts &texts,
                const Band &band)
{
    int y = g.content.top();
    if (g.titleHeight > 0) {
        doc.drawText(QRect(g.content.left(), y, g.content.width(), g.titleHeight), texts.title, g.titleFont,
                     Qt::AlignCenter | Qt::TextWordWrap);
        y += g.titleHeight;
    }
    if (g.subtitleHeight > 0) {
        doc.drawText(QRect(g.content.left(), y, g.content.width(), g.subtitleHeight).adjusted(CellPadding, 0, -CellPadding, 0),
                     texts.subtitle, g.subtitleFont, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
        y += g.subtitleHeight;
    }
    QStringList titles;
    QList<int> xs{g.content.left()};
    for (int k = 0; k < band.columns.size(); ++k) {
        titles << source.columns[band.columns[k]].title;
        xs << xs.last() + band.widths[k];
    }
    QList<int> ys{y};
    for (int h : g.levelHeights)
        ys << ys.last() + h;
    for (const HeaderCell &cell : mergedHeaderCells(titles)) {
        const QRect box(QPoint(xs[cell.column], ys[cell.row]),
                        QPoint(xs[cell.column + cell.columnSpan] - 1, ys[cell.row + cell.rowSpan] - 1));
        doc.drawRect(box, 1);
        doc.drawText(box.adjusted(CellPadding, 0, -CellPadding, 0), cell.text, g.captionFont,
                     Qt::AlignCenter | Qt::TextWordWrap);
    }
}

// Frames the data rows drawn on a page: one line per row and column boundary, not one
// rectangle per cell, so large reports stay light.
void drawRowLines(PageDocument &doc, const Band &band, int left, int top, int bottom, int rowHeight)
{
    if (bottom <= top)
        return;
    const int right = left + band.width - 1;
    for (int y = top + rowHeight; y <= bottom; y += rowHeight)
        doc.drawLine(QPoint(left, y), QPoint(right, y), 1);
    int x = left;
    doc.drawLine(QPoint(x, top), QPoint(x, bottom), 1);
    for (int w : band.widths) {
        x += w;
        doc.drawLine(QPoint(x - 1, top), QPoint(x - 1, bottom), 1);
    }
}

// `numbers` marks cells whose value is a number (their text may carry group separators).
void drawRow(PageDocument &doc, const Geometry &g, const Band &band, int y, const QStringList &cells,
             const QList<bool> &numbers, const GridPrintSource &source, bool numericRight, bool rightAlignAll)
{
    int x = g.content.left();
    for (int k = 0; k < band.columns.size(); ++k) {
        const QString &text = cells[band.columns[k]];
        Qt::Alignment align = source.columns[band.columns[k]].alignment & Qt::AlignHorizontal_Mask;
        if (rightAlignAll)
            align = Qt::AlignRight;
        else if (numericRight)
            align = numbers[band.columns[k]] || IsNumeric(text) ? Qt::AlignRight : Qt::AlignLeft;
        if (!text.isEmpty())
            doc.drawText(QRect(x + CellPadding, y, band.widths[k] - 2 * CellPadding, g.rowHeight), text, g.dataFont,
                         int(align | Qt::AlignVCenter));
        x += band.widths[k];
    }
}

Geometry measure(const PageDocument &doc, const GridPrintSource &source, const GridReportTexts &texts)
{
    Geometry g;
    g.content = doc.contentRect();
    const QFont base = source.font;
    g.titleFont = base;
    g.titleFont.setPointSizeF(16);
    g.titleFont.setBold(true);
    g.subtitleFont = base;
    g.subtitleFont.setPointSizeF(11);
    g.captionFont = base;
    if (source.titleFont.pointSizeF() > 0)
        g.captionFont.setPointSizeF(source.titleFont.pointSizeF());
    g.captionFont.setBold(true);
    g.dataFont = base;
    g.footerFont = g.subtitleFont;
    g.pageNumberFont = base;
    g.pageNumberFont.setPointSizeF(9);

    const int w = g.content.width();
    if (!texts.title.isEmpty())
        g.titleHeight = PageDocument::textHeight(texts.title, g.titleFont, w, Qt::AlignCenter | Qt::TextWordWrap) + 4 * CellPadding;
    if (!texts.subtitle.isEmpty())
        g.subtitleHeight = PageDocument::textHeight(texts.subtitle, g.subtitleFont, w - 2 * CellPadding, Qt::TextWordWrap) +
                           2 * CellPadding;
    QStringList titles;
    QList<int> xs{0};
    for (const GridPrintColumn &c : source.columns) {
        titles << c.title;
        xs << xs.last() + std::clamp(int(std::lround(c.width * UnitsPerScreenPixel)), 1, w);
    }
    const int lineHeight = PageDocument::lineHeight(g.captionFont);
    g.levelHeights = QList<int>(source.titleDepth(), lineHeight + 2 * CellPadding);
    for (const HeaderCell &cell : mergedHeaderCells(titles)) {
        if (cell.rowSpan != 1)
            continue;
        const int width = std::min(w, xs[cell.column + cell.columnSpan] - xs[cell.column]) - 2 * CellPadding;
        const int h = std::min(PageDocument::textHeight(cell.text, g.captionFont, width, Qt::AlignCenter | Qt::TextWordWrap),
                               MaxCaptionLines * lineHeight);
        g.levelHeights[cell.row] = std::max(g.levelHeights[cell.row], h + 2 * CellPadding);
    }
    for (int h : g.levelHeights)
        g.captionHeight += h;
    g.rowHeight = PageDocument::lineHeight(g.dataFont) + 2 * CellPadding;
    g.pageNumberHeight = PageDocument::lineHeight(g.pageNumberFont) + 2 * CellPadding;
    g.dataTop = g.content.top() + g.titleHeight + g.subtitleHeight + g.captionHeight;
    g.dataBottom = g.content.bottom() - g.pageNumberHeight;
    return g;
}
}  // namespace

QList<HeaderCell> mergedHeaderCells(const QStringList &titles)
{
    QList<QStringList> levels;
    int depth = 0;
    for (const QString &t : titles) {
        levels << GridPrintSource::titleLevels(t);
        depth = std::max(depth, int(levels.last().size()));
    }
    QList<HeaderCell> cells;
    for (int row = 0; row < depth; ++row) {
        for (int c = 0; c < levels.size();) {
            const QStringList &own = levels[c];
            if (row >= own.size()) {
                ++c;
                continue;
            }
            HeaderCell cell;
            cell.row = row;
            cell.column = c;
            cell.text = own[row];
            if (row == own.size() - 1) {
                cell.rowSpan = depth - row;
                ++c;
            } else {
                int end = c + 1;
                while (end < levels.size() && levels[end].size() > row + 1 && levels[end].mid(0, row + 1) == own.mid(0, row + 1))
                    ++end;
                cell.columnSpan = end - c;
                c = end;
            }
            cells << cell;
        }
    }
    return cells;
}

QString footerWithDate(const QString &footer, const QDate &today)
{
    const QString trimmed = footer.trimmed();
    if (trimmed.endsWith(QStringLiteral("打印日期:")))
        return footer + today.toString(QStringLiteral("yyyy.MM.dd"));
    if (trimmed.endsWith(QStringLiteral("制表时间:")))
        return footer + today.toString(QStringLiteral("yyyy-MM-dd"));
    return footer;
}

int fetchAllRows(const GridPrintSource &source)
{
    if (!source.model)
        return 0;
    // Printing needs every row; a query model fetches lazily, which changes no data.
    auto *model = const_cast<QAbstractItemModel *>(source.model);
    while (model->canFetchMore({}))
        model->fetchMore({});
    return model->rowCount();
}

QString gridCellText(const GridPrintSource &source, int row, const GridPrintColumn &column)
{
    const QModelIndex index = source.model->index(row, column.modelColumn);
    if (!column.displayFormat.isEmpty()) {
        const QVariant value = source.model->data(index, Qt::EditRole);
        if (isNumber(value))
            return formatDisplayNumber(value.toDouble(), column.displayFormat);
    }
    return source.model->data(index, Qt::DisplayRole).toString().trimmed();
}

PageDocument layoutGridReport(const GridPrintSource &source, const GridReportTexts &texts, const GridLayoutOptions &options,
                              const QDate &today)
{
    PageDocument doc(options.paperSize, options.margins);
    const Geometry g = measure(doc, source, texts);
    const QList<Band> bands = splitIntoBands(source, g.content.width());
    const int rows = fetchAllRows(source);
    const int rowsPerPage = std::max(1, (g.dataBottom - g.dataTop) / std::max(1, g.rowHeight));

    QStringList footerLines;
    for (const QString &f : {footerWithDate(texts.footer, today), texts.secondFooter})
        if (!f.trimmed().isEmpty())
            footerLines << f;
    QList<int> footerLineHeights;
    int tailHeight = source.hasFooter() ? g.rowHeight : 0;
    for (const QString &line : footerLines) {
        footerLineHeights << PageDocument::textHeight(line, g.footerFont, g.content.width() - 2 * CellPadding, Qt::TextWordWrap) +
                                 2 * CellPadding;
        tailHeight += footerLineHeights.last();
    }
    QStringList footerCells;
    for (const GridPrintColumn &c : source.columns)
        footerCells << c.footerText;

    const auto drawTail = [&](const Band &band, int y) {
        if (source.hasFooter()) {
            drawRowLines(doc, band, g.content.left(), y, y + g.rowHeight, g.rowHeight);
            doc.drawLine(QPoint(g.content.left(), y), QPoint(g.content.left() + band.width - 1, y), 1);
            drawRow(doc, g, band, y, footerCells, {}, source, false, true);
            y += g.rowHeight;
        }
        for (int i = 0; i < footerLines.size(); ++i) {
            doc.drawText(QRect(g.content.left() + CellPadding, y, g.content.width() - 2 * CellPadding, footerLineHeights[i]),
                         footerLines[i], g.footerFont, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
            y += footerLineHeights[i];
        }
    };

    bool tailDrawn = rows == 0;  // without rows the report keeps only its title and captions
    QStringList cells(source.columns.size());
    QList<bool> numbers(source.columns.size());
    for (int first = 0; first < rows || first == 0; first += rowsPerPage) {
        const int last = std::min(rows, first + rowsPerPage);
        for (const Band &band : bands) {
            doc.newPage();
            drawHeader(doc, g, source, texts, band);
            int y = g.dataTop;
            for (int r = first; r < last; ++r, y += g.rowHeight) {
                for (int k : band.columns) {
                    const GridPrintColumn &column = source.columns[k];
                    cells[k] = gridCellText(source, r, column);
                    numbers[k] = isNumber(source.model->data(source.model->index(r, column.modelColumn), Qt::EditRole));
                }
                drawRow(doc, g, band, y, cells, numbers, source, options.numericTextsRight, false);
            }
            drawRowLines(doc, band, g.content.left(), g.dataTop, y, g.rowHeight);
            if (last == rows && rows > 0 && y + tailHeight <= g.dataBottom) {
                drawTail(band, y);
                tailDrawn = true;
            }
        }
        if (rows == 0)
            break;
    }
    if (!tailDrawn && tailHeight > 0) {
        for (const Band &band : bands) {
            doc.newPage();
            drawHeader(doc, g, source, texts, band);
            drawTail(band, g.dataTop);
        }
    }

    const int total = doc.pageCount();
    for (int p = 0; p < total; ++p) {
        doc.setCurrentPage(p);
        doc.drawText(QRect(g.content.left(), g.content.bottom() - g.pageNumberHeight + 1, g.content.width(), g.pageNumberHeight),
                     QStringLiteral("第%1页 共%2页").arg(p + 1).arg(total), g.pageNumberFont, Qt::AlignCenter);
    }
    return doc;
}

// --- the window ------------------------------------------------------------------------

TfrmPrintGrid::TfrmPrintGrid(const GridPrintSource &source, const GridReportTexts &texts, QWidget *parent)
    : QDialog(parent), m_source(source), m_texts(texts)
{
    setObjectName(QStringLiteral("frmPrintGrid"));
    setWindowTitle(texts.title);
    buildWidgets();
    connectSignals();
}

TfrmPrintGrid::~TfrmPrintGrid() = default;

void TfrmPrintGrid::buildWidgets()
{
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    const auto button = [&](const char *name, const QString &text) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(text);
        bar->addWidget(b);
        return b;
    };
    ToolBtnSave = button("ToolBtnSave", QStringLiteral("保存文件"));
    ToolBtnReply = button("ToolBtnReply", QStringLiteral("重新统计"));
    ToolBtnSetPrinter = button("ToolBtnSetPrinter", QStringLiteral("打印设置"));
    ToolBtnPrint = button("ToolBtnPrint", QStringLiteral("打印"));
    bar->addWidget(new QLabel(QStringLiteral("显示比例："), this));
    m_scale = new QComboBox(this);
    m_scale->setObjectName(QStringLiteral("ScaleList"));
    for (const char *s : {"10", "25", "50", "75", "100", "150", "200", "400"})
        m_scale->addItem(QString::fromLatin1(s));
    m_scale->setCurrentText(QStringLiteral("100"));
    bar->addWidget(m_scale);
    bar->addWidget(new QLabel(QStringLiteral("%"), this));
    ToolBtnExit = button("ToolBtnExit", QStringLiteral("退出"));
    bar->addStretch();
    layout->addLayout(bar);
    m_preview = new PagePreview(this);
    m_preview->setObjectName(QStringLiteral("F1Book1"));
    layout->addWidget(m_preview, 1);
}

void TfrmPrintGrid::connectSignals()
{
    connect(ToolBtnSave, &QToolButton::clicked, this, &TfrmPrintGrid::saveFile);
    connect(ToolBtnReply, &QToolButton::clicked, this, &TfrmPrintGrid::BuildGridSheet);
    connect(ToolBtnSetPrinter, &QToolButton::clicked, this, &TfrmPrintGrid::setUpPrinter);
    connect(ToolBtnPrint, &QToolButton::clicked, this, &TfrmPrintGrid::printSheet);
    connect(ToolBtnExit, &QToolButton::clicked, this, &QDialog::reject);
    connect(m_scale, &QComboBox::currentTextChanged, this,
            [this](const QString &percent) { m_preview->setZoom(percent.toDouble() / 100.0); });
}

void TfrmPrintGrid::BuildGridSheet()
{
    setWindowTitle(m_texts.title);
    if (!m_source.model) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("参数Grid传入有误！或无法识别的Grid"));
        return;
    }
    m_document = layoutGridReport(m_source, m_texts);
    m_preview->setDocument(&m_document);
    // The window never commits or rolls back: the calling screen's pending work is its own.
    if (m_source.model->rowCount() == 0)
        ShowError(QStringLiteral("没有您要的统计结果！"));
}

bool TfrmPrintGrid::saveSpreadsheet(const QString &path)
{
    QString error;
    if (ExportGridToXlsx(path, m_source, m_texts, &error))
        return true;
    ShowError(error);
    return false;
}

bool TfrmPrintGrid::printTo(QPagedPaintDevice &device) { return m_document.print(device); }

void TfrmPrintGrid::saveFile()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("保存文件"), m_texts.title,
                                                      QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (path.isEmpty())
        return;
    saveSpreadsheet(path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".xlsx"));
}

void TfrmPrintGrid::setUpPrinter()
{
    QPageSetupDialog dialog(&currentPrinter(), this);
    dialog.exec();
}

void TfrmPrintGrid::printSheet()
{
    QPrintDialog dialog(&currentPrinter(), this);
    if (dialog.exec() == QDialog::Accepted && !printTo(currentPrinter()))
        ShowError(QStringLiteral("打印失败！"));
}

void PrintGridReport(const GridPrintSource &grid, const GridReportTexts &texts, QWidget *parent)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TfrmPrintGrid window(grid, texts, parent);
    window.BuildGridSheet();
    QGuiApplication::restoreOverrideCursor();
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.exec();
}

PageDocument layoutGridPrint(const GridPrintSource &grid, const QString &title, const GridLayoutOptions &options)
{
    GridLayoutOptions own = options;
    own.numericTextsRight = false;
    GridReportTexts texts;
    texts.title = title;
    return layoutGridReport(grid, texts, own);
}

void PreviewGrid(const GridPrintSource &grid, const QString &title, QWidget *parent)
{
    const PageDocument document = layoutGridPrint(grid, title);
    PagePreviewWindow window(document, parent);
    window.setWindowTitle(title);
    window.exec();
}

bool PrintGrid(const GridPrintSource &grid, const QString &title, QPrinter &printer)
{
    return layoutGridPrint(grid, title).print(printer);
}
