#pragma once
// Shows a page document: one page at a time, zoomable, with page navigation, printing and
// export to PDF. The document is painted the same way the printer gets it.
#include <QDialog>
#include <QScrollArea>

#include "reporting/page_document.h"

class QLabel;
class QComboBox;
class QSpinBox;
class QToolButton;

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
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);

Q_SIGNALS:
    void pageChanged(int page);

private:
    void refresh();

    const PageDocument *m_document = nullptr;
    QLabel *m_canvas = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
};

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
