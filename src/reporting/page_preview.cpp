#include "reporting/page_preview.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfWriter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "session/message_service.h"
#include "session/printer_setup.h"

PagePreview::PagePreview(QWidget *parent) : QScrollArea(parent), m_canvas(new QLabel)
{
    m_canvas->setAlignment(Qt::AlignCenter);
    setWidget(m_canvas);
    setWidgetResizable(true);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
}

void PagePreview::setDocument(const PageDocument *document)
{
    m_document = document;
    m_page = pageCount() > 0 ? 1 : 0;
    refresh();
    emit pageChanged(m_page);
}

void PagePreview::setCurrentPage(int page)
{
    if (pageCount() == 0)
        return;
    page = std::clamp(page, 1, pageCount());
    if (page == m_page)
        return;
    m_page = page;
    refresh();
    emit pageChanged(m_page);
}

void PagePreview::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.1, 4.0);
    refresh();
}

void PagePreview::refresh()
{
    if (m_page == 0) {
        m_canvas->clear();
        return;
    }
    m_canvas->setPixmap(QPixmap::fromImage(m_document->renderPage(m_page - 1, logicalDpiX() * m_zoom)));
}

PagePreviewWindow::PagePreviewWindow(const PageDocument &document, QWidget *parent)
    : QDialog(parent), m_document(document)
{
    setWindowTitle(QStringLiteral("打印预览"));
    buildWidgets();
    connectSignals();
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
    m_pageEdit->setRange(1, std::max(1, m_document.pageCount()));
    bar->addWidget(m_pageEdit);
    m_pageTotal = new QLabel(QStringLiteral("/ %1").arg(m_document.pageCount()), this);
    bar->addWidget(m_pageTotal);
    m_next = button(QStringLiteral("下一页"));
    m_last = button(QStringLiteral("末一页"));
    m_zoomList = new QComboBox(this);
    for (const char *z : {"200%", "150%", "100%", "75%", "50%", "25%"})
        m_zoomList->addItem(QString::fromLatin1(z));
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
    connect(m_prior, &QToolButton::clicked, this, [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { m_preview->setCurrentPage(m_preview->pageCount()); });
    connect(m_pageEdit, &QSpinBox::valueChanged, m_preview, &PagePreview::setCurrentPage);
    connect(m_preview, &PagePreview::pageChanged, this, &PagePreviewWindow::showPageNumber);
    connect(m_zoomList, &QComboBox::currentTextChanged, this, [this](QString text) {
        m_preview->setZoom(text.remove(u'%').toDouble() / 100.0);
    });
    connect(m_print, &QToolButton::clicked, this, &PagePreviewWindow::printDocument);
    connect(m_pdf, &QToolButton::clicked, this, &PagePreviewWindow::chooseAndExportPdf);
    connect(m_close, &QToolButton::clicked, this, &QDialog::accept);
}

void PagePreviewWindow::showPageNumber(int page)
{
    const QSignalBlocker block(m_pageEdit);
    m_pageEdit->setValue(std::max(1, page));
}

bool PagePreviewWindow::exportPdf(const QString &path)
{
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("Quorvane"));
    if (m_document.print(writer))
        return true;
    ShowError(QStringLiteral("无法写入文件：") + path);
    return false;
}

void PagePreviewWindow::printDocument()
{
    QPrintDialog dialog(&currentPrinter(), this);
    dialog.setMinMax(1, std::max(1, m_document.pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool range = dialog.printRange() == QAbstractPrintDialog::PageRange;
    if (!m_document.print(currentPrinter(), range ? dialog.fromPage() : 1, range ? dialog.toPage() : 0))
        ShowError(QStringLiteral("打印失败！"));
}

void PagePreviewWindow::chooseAndExportPdf()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("PDF"), windowTitle(), QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty())
        exportPdf(path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".pdf"));
}
