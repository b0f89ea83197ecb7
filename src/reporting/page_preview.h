#pragma once
// Shows a page document: one page at a time, zoomable, with page navigation, printing and
// export to PDF. The document is painted the same way the printer gets it.
#include <QDialog>
#include <QListView>
#include <QScrollArea>

#include "reporting/page_document.h"

class QLabel;
class QComboBox;
class QPrinter;
class QSpinBox;
class QToolButton;

// How the zoom of a preview is chosen: a fixed factor, or fitted to the preview's window (and
// fitted again when the window changes size).
enum class PreviewZoomMode { Percent, WholePage, PageWidth, PageHeight };

class PagePreview : public QScrollArea {
    Q_OBJECT
public:
    explicit PagePreview(QWidget *parent = nullptr);

    // The document is not owned and must outlive the preview (or be replaced first).
    void setDocument(const PageDocument *document);
    const PageDocument *document() const { return m_document; }

    int currentPage() const { return m_page; }  // 1-based; 0 without pages
    int pageCount() const { return m_document ? m_document->pageCount() : 0; }
    void setCurrentPage(int page);
    // 1.0 shows the paper at its real size on the screen.
    double zoom() const { return m_zoom; }
    PreviewZoomMode zoomMode() const { return m_mode; }
    void setZoom(double zoom);
    void setZoomMode(PreviewZoomMode mode);

Q_SIGNALS:
    void pageChanged(int page);
    // Every change of the zoom, whatever made it (a list, an action, Ctrl and the wheel).
    void zoomChanged(double zoom, PreviewZoomMode mode);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void applyZoom(double zoom, PreviewZoomMode mode);
    double fittedZoom(PreviewZoomMode mode) const;
    void refresh();

    const PageDocument *m_document = nullptr;
    QLabel *m_canvas = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
    PreviewZoomMode m_mode = PreviewZoomMode::Percent;
};

// Small pictures of a preview's pages in a column beside it: a page is drawn only when its
// picture scrolls into view, so documents of thousands of pages open at once. Clicking one shows
// that page; the preview's page is kept selected.
class PageThumbnails : public QListView {
    Q_OBJECT
public:
    explicit PageThumbnails(PagePreview *preview, QWidget *parent = nullptr);
    // Reads the preview's document again (after it was laid out anew).
    void reload();

private:
    void selectPage(int page);

    PagePreview *m_preview;
    class ThumbnailModel *m_model;
};

// The printer the previews print on: the shared current printer, or the one set here (a PDF
// writing printer in tests and benchmarks). Returns the printer set before; nullptr goes back
// to the current printer.
QPrinter &previewPrinter();
QPrinter *setPreviewPrinter(QPrinter *printer);

class PagePreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PagePreviewWindow(const PageDocument &document, QWidget *parent = nullptr);

    PagePreview *preview() const { return m_preview; }
    // Writes the whole document to a PDF file; false (reported) when it cannot be written.
    bool exportPdf(const QString &path);

private:
    void buildWidgets();
    void connectSignals();
    void printDocument();
    void chooseAndExportPdf();
    void showPageNumber(int page);

    PageDocument m_document;
    PagePreview *m_preview = nullptr;
    QToolButton *m_first = nullptr;
    QToolButton *m_prior = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
    QSpinBox *m_pageEdit = nullptr;
    QLabel *m_pageTotal = nullptr;
    QComboBox *m_zoomList = nullptr;
    QToolButton *m_print = nullptr;
    QToolButton *m_pdf = nullptr;
    QToolButton *m_close = nullptr;
};
