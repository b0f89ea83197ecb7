/*
 * Shows a page document on screen as a picture in a scroll area, lists its pages as thumbnails,
 * and wraps the preview in a dialog that can print or write a PDF. PagePreview holds the current
 * page and zoom; changing either, or the document, ends in refresh(), which renders the page anew.
 * The thumbnails and the page number box keep no page of their own: they call setCurrentPage() and
 * follow pageChanged(). The dialog holds its own copy of the document, which the preview points
 * to. Printing and PDF export replay that copy through PageDocument::print().
 */
#include "reporting/page_preview.h"

#include <QAbstractListModel>
#include <QCache>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfWriter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "session/message_service.h"
#include "session/printer_setup.h"

namespace {

// These limits hold for fitted zooms as well as chosen ones.
constexpr double MinZoom = 0.1;
constexpr double MaxZoom = 4.0;
constexpr double PageUnitsPerInch = 254.0;
// At this resolution A4 paper is about 116 by 164 pixels.
constexpr double ThumbnailDpi = 14.0;

// Not owned. Whoever sets a printer must put the previous one back before destroying it.
QPrinter *g_previewPrinter = nullptr;

}  // namespace

// Looked up at each call, so a printer set later takes effect without rebuilding a preview.
QPrinter &previewPrinter() { return g_previewPrinter ? *g_previewPrinter : currentPrinter(); }

QPrinter *setPreviewPrinter(QPrinter *printer)
{
    QPrinter *previous = g_previewPrinter;
    g_previewPrinter = printer;
    return previous;
}

PagePreview::PagePreview(QWidget *parent) : QScrollArea(parent), m_canvas(new QLabel)
{
    m_canvas->setAlignment(Qt::AlignCenter);
    // The scroll area takes ownership of the label.
    setWidget(m_canvas);
    // Lets the label grow to the viewport, so a page smaller than the window stays centred.
    setWidgetResizable(true);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
    setFocusPolicy(Qt::StrongFocus);
}

void PagePreview::setDocument(const PageDocument *document)
{
    m_document = document;
    // Page 0 stands for nothing to show, which refresh() relies on before it uses m_document.
    m_page = pageCount() > 0 ? 1 : 0;
    // The new document may have other paper, so a fitted zoom is worked out again; a fixed one
    // stays.
    if (m_mode != PreviewZoomMode::Percent)
        m_zoom = fittedZoom(m_mode);
    refresh();
    // Sent even when the number is 1 as before, because the page behind it has changed.
    emit pageChanged(m_page);
}

void PagePreview::setCurrentPage(int page)
{
    if (pageCount() == 0)
        return;
    page = std::clamp(page, 1, pageCount());
    // Stopping at an unchanged page saves a rendering and ends the round trip when a listener of
    // pageChanged() sets the same page again.
    if (page == m_page)
        return;
    m_page = page;
    refresh();
    emit pageChanged(m_page);
}

// Choosing a factor leaves a fitted mode, so resizing the window no longer alters the zoom.
void PagePreview::setZoom(double zoom) { applyZoom(std::clamp(zoom, MinZoom, MaxZoom), PreviewZoomMode::Percent); }

// Switching to Percent freezes the zoom currently shown.
void PagePreview::setZoomMode(PreviewZoomMode mode)
{
    if (mode == PreviewZoomMode::Percent)
        applyZoom(m_zoom, mode);
    else
        applyZoom(fittedZoom(mode), mode);
}

void PagePreview::applyZoom(double zoom, PreviewZoomMode mode)
{
    m_zoom = zoom;
    m_mode = mode;
    refresh();
    emit zoomChanged(m_zoom, m_mode);
}

// On a 96 dpi screen A4 is 794 by 1123 pixels. A viewport of 808 by 608 leaves room for 800 by
// 600, so the width allows 1.01 and the height 0.53; the whole page takes the smaller.
double PagePreview::fittedZoom(PreviewZoomMode mode) const
{
    const QSize paper = m_document ? m_document->paperSize() : QSize(PageDocument::A4Width, PageDocument::A4Height);
    // The paper's size in screen pixels at 100%.
    const double w = paper.width() / PageUnitsPerInch * logicalDpiX();
    const double h = paper.height() / PageUnitsPerInch * logicalDpiY();
    // In a very small viewport this can go negative; the clamp at the end then yields MinZoom.
    const QSize room = viewport()->size() - QSize(8, 8);
    const double byWidth = room.width() / std::max(1.0, w);
    const double byHeight = room.height() / std::max(1.0, h);
    double z = m_zoom;
    switch (mode) {
    case PreviewZoomMode::WholePage: z = std::min(byWidth, byHeight); break;
    case PreviewZoomMode::PageWidth: z = byWidth; break;
    case PreviewZoomMode::PageHeight: z = byHeight; break;
    case PreviewZoomMode::Percent: break;
    }
    return std::clamp(z, MinZoom, MaxZoom);
}

void PagePreview::resizeEvent(QResizeEvent *event)
{
    // The base class goes first, so that the viewport is measured at its new size.
    QScrollArea::resizeEvent(event);
    if (m_mode != PreviewZoomMode::Percent) {
        const double z = fittedZoom(m_mode);
        // Skips the rendering when the fit is unchanged, for example when a page limited by its
        // height is merely given more width.
        if (std::abs(z - m_zoom) > 1e-6)
            applyZoom(z, m_mode);
    }
}

void PagePreview::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QScrollArea::wheelEvent(event);
        return;
    }
    // Ctrl and the wheel zoom by tens of percent.
    const int steps = event->angleDelta().y() / 120;
    // The zoom is rounded to a tenth before the steps are added: 0.53 and one notch up gives 0.6.
    // Movements below 120 count as no step.
    if (steps != 0)
        setZoom((std::round(m_zoom * 10) + steps) / 10.0);
    // Accepted even without a step, so the page does not scroll while Ctrl is held.
    event->accept();
}

void PagePreview::refresh()
{
    if (m_page == 0) {
        m_canvas->clear();
        return;
    }
    // At 150% on a 96 dpi screen the page is rendered at 144 dpi instead of enlarging a smaller
    // picture, so text stays sharp.
    m_canvas->setPixmap(QPixmap::fromImage(m_document->renderPage(m_page - 1, logicalDpiX() * m_zoom)));
}

// --- thumbnails ----------------------------------------------------------------------------

class ThumbnailModel : public QAbstractListModel {
public:
    // Each picture costs 1 by default, so the cache holds up to 200 pages and drops the least
    // recently used.
    explicit ThumbnailModel(QObject *parent) : QAbstractListModel(parent), m_cache(200) {}

    void setDocument(const PageDocument *document)
    {
        beginResetModel();
        m_document = document;
        // Pictures are keyed by row, so those of the former document must go before the views read
        // again.
        m_cache.clear();
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A valid parent has no rows: the list is flat.
        return parent.isValid() || !m_document ? 0 : m_document->pageCount();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!m_document || !index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return QString::number(index.row() + 1);
        if (role == Qt::DecorationRole) {
            if (const QPixmap *cached = m_cache.object(index.row()))
                return *cached;
            const QPixmap picture = QPixmap::fromImage(m_document->renderPage(index.row(), ThumbnailDpi));
            // The cache owns this copy and may delete it on a later insert, so callers receive a
            // QPixmap by value.
            m_cache.insert(index.row(), new QPixmap(picture));
            return picture;
        }
        return {};
    }

private:
    const PageDocument *m_document = nullptr;
    mutable QCache<int, QPixmap> m_cache;
};

PageThumbnails::PageThumbnails(PagePreview *preview, QWidget *parent)
    : QListView(parent), m_preview(preview), m_model(new ThumbnailModel(this))
{
    setModel(m_model);
    setViewMode(QListView::IconMode);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    // One size for every page: the view then asks only for the pictures it shows.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) {
        // Selection comes back through pageChanged(). Setting the current index there does not
        // emit clicked(), so this does not loop.
        m_preview->setCurrentPage(index.row() + 1);
    });
    connect(m_preview, &PagePreview::pageChanged, this, &PageThumbnails::selectPage);
    reload();
}

// Must be called after the preview gets another document, since pageChanged() merely moves the
// selection. The model reset drops that selection, hence the selectPage() at the end.
void PageThumbnails::reload()
{
    m_model->setDocument(m_preview->document());
    if (m_preview->document()) {
        const QSize paper = m_preview->document()->paperSize();
        const QSize icon(int(paper.width() / PageUnitsPerInch * ThumbnailDpi),
                         int(paper.height() / PageUnitsPerInch * ThumbnailDpi));
        setIconSize(icon);
        // Leaves room for the frame and the vertical scroll bar beside the pictures.
        setMinimumWidth(icon.width() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width() + 16);
    }
    selectPage(m_preview->currentPage());
}

void PageThumbnails::selectPage(int page)
{
    // Ignores page 0 of an empty preview, and numbers beyond the pages the model has.
    if (page < 1 || page > m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(page - 1);
    setCurrentIndex(index);
    scrollTo(index);
}

PagePreviewWindow::PagePreviewWindow(const PageDocument &document, QWidget *parent)
    : QDialog(parent), m_document(document)
{
    setWindowTitle(QStringLiteral("打印预览"));
    buildWidgets();
    connectSignals();
    // Points at the dialog's own copy, so the caller's document need not outlive the dialog.
    m_preview->setDocument(&m_document);
    showPageNumber(m_preview->currentPage());
}

void PagePreviewWindow::buildWidgets()
{
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    const auto button = [&](const QString &text) {
        auto *b = new QToolButton(this);
        b->setText(text);
        bar->addWidget(b);
        return b;
    };
    m_print = button(QStringLiteral("打印"));
    m_pdf = button(QStringLiteral("PDF"));
    m_first = button(QStringLiteral("第一页"));
    m_prior = button(QStringLiteral("上一页"));
    m_pageEdit = new QSpinBox(this);
    // An empty document keeps the valid range 1 to 1.
    m_pageEdit->setRange(1, std::max(1, m_document.pageCount()));
    bar->addWidget(m_pageEdit);
    m_pageTotal = new QLabel(QStringLiteral("/ %1").arg(m_document.pageCount()), this);
    bar->addWidget(m_pageTotal);
    m_next = button(QStringLiteral("下一页"));
    m_last = button(QStringLiteral("末一页"));
    m_zoomList = new QComboBox(this);
    for (const char *z : {"200%", "150%", "100%", "75%", "50%", "25%"})
        m_zoomList->addItem(QString::fromLatin1(z));
    // Matches the preview's initial zoom, and is set before connectSignals(), so it triggers
    // nothing.
    m_zoomList->setCurrentText(QStringLiteral("100%"));
    bar->addWidget(m_zoomList);
    m_close = button(QStringLiteral("关  闭"));
    bar->addStretch();
    layout->addLayout(bar);
    m_preview = new PagePreview(this);
    layout->addWidget(m_preview, 1);
    resize(900, 700);
}

void PagePreviewWindow::connectSignals()
{
    connect(m_first, &QToolButton::clicked, this, [this] { m_preview->setCurrentPage(1); });
    // On the first page this asks for page 0, which setCurrentPage() clamps back to 1.
    connect(m_prior, &QToolButton::clicked, this, [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { m_preview->setCurrentPage(m_preview->pageCount()); });
    connect(m_pageEdit, &QSpinBox::valueChanged, m_preview, &PagePreview::setCurrentPage);
    connect(m_preview, &PagePreview::pageChanged, this, &PagePreviewWindow::showPageNumber);
    // The text is taken by value because remove() changes it; "75%" becomes 0.75.
    connect(m_zoomList, &QComboBox::currentTextChanged, this, [this](QString text) {
        m_preview->setZoom(text.remove(u'%').toDouble() / 100.0);
    });
    connect(m_print, &QToolButton::clicked, this, &PagePreviewWindow::printDocument);
    connect(m_pdf, &QToolButton::clicked, this, &PagePreviewWindow::chooseAndExportPdf);
    connect(m_close, &QToolButton::clicked, this, &QDialog::accept);
}

void PagePreviewWindow::showPageNumber(int page)
{
    // Without the blocker, setting the number would send the page back to the preview.
    const QSignalBlocker block(m_pageEdit);
    m_pageEdit->setValue(std::max(1, page));
}

bool PagePreviewWindow::exportPdf(const QString &path)
{
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("Quorvane"));
    // print() also returns false for a document without pages, which is reported the same way.
    if (m_document.print(writer))
        return true;
    ShowError(QStringLiteral("无法写入文件：") + path);
    return false;
}

void PagePreviewWindow::printDocument()
{
    QPrintDialog dialog(&previewPrinter(), this);
    dialog.setMinMax(1, std::max(1, m_document.pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Without a page range the end is 0, which print() takes as the last page.
    const bool range = dialog.printRange() == QAbstractPrintDialog::PageRange;
    if (!m_document.print(previewPrinter(), range ? dialog.fromPage() : 1, range ? dialog.toPage() : 0))
        ShowError(QStringLiteral("打印失败！"));
}

void PagePreviewWindow::chooseAndExportPdf()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("PDF"), windowTitle(), QStringLiteral("PDF (*.pdf)"));
    // An empty path means the dialog was cancelled. "list" becomes "list.pdf", while "LIST.PDF"
    // stays as it is.
    if (!path.isEmpty())
        exportPdf(path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".pdf"));
}
