#pragma once
// A printed document computed once and replayed on any QPainter: the preview, a QPrinter or a
// QPdfWriter. Every position and size is in tenths of a millimetre from the paper's top left
// corner; fonts keep their point sizes. Text stays text, so PDFs remain searchable.
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QLine>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPainter;
class QPagedPaintDevice;

struct PageItem {
    enum class Kind { Text, Line, Rect, Fill, Image };
    Kind kind = Kind::Text;
    QRect rect;          // Text, Rect, Fill, Image
    QLine line;          // Line
    QString text;
    QFont font;
    int flags = Qt::AlignLeft | Qt::AlignVCenter;  // Qt::AlignmentFlag | Qt::TextWordWrap
    QColor color = Qt::black;                      // text, pen or fill colour
    int penWidth = 2;                              // Line, Rect; in 0.1 mm
    QImage image;
};

struct Page {
    QList<PageItem> items;
};

class PageDocument;

// Draws the pages of a document when they are asked for: a report of many thousand pages
// keeps its layout, not every page's items.
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual int pageCount() const = 0;
    // Draws page `index` on `onto`, an empty document of the same paper.
    virtual void drawPage(int index, PageDocument &onto) const = 0;
};

class PageDocument {
public:
    static constexpr int A4Width = 2100;
    static constexpr int A4Height = 2970;

    explicit PageDocument(QSize paperSize = {A4Width, A4Height}, QMargins margins = {100, 100, 100, 100});

    QSize paperSize() const { return m_paperSize; }
    QMargins margins() const { return m_margins; }
    // The area inside the margins.
    QRect contentRect() const;

    // Starts a new page; the drawing calls below draw on the last page (a first page is
    // started when there is none).
    int newPage();
    // Makes an existing page (0-based) the one drawn on, e.g. to add page numbers afterwards.
    // On a document drawn on demand the items drawn go on top of what the source draws there.
    void setCurrentPage(int index) { m_current = index; }
    int pageCount() const { return m_source ? m_source->pageCount() : int(m_pages.size()); }
    // A page of a drawn-on-demand document stays valid until another page is asked for.
    const Page &page(int index) const;
    void clear()
    {
        m_pages.clear();
        m_source.reset();
        m_drawn.reset();
        m_drawnIndex = -1;
        m_current = -1;
        m_overlays.clear();
    }
    // Makes the document one whose pages `source` draws on demand.
    void setPageSource(std::shared_ptr<const PageSource> source);

    void drawText(const QRect &box, const QString &text, const QFont &font,
                  int flags = Qt::AlignLeft | Qt::AlignVCenter, const QColor &color = Qt::black);
    void drawLine(const QPoint &from, const QPoint &to, int penWidth = 2, const QColor &color = Qt::black);
    void drawRect(const QRect &box, int penWidth = 2, const QColor &color = Qt::black);
    void fillRect(const QRect &box, const QColor &color);
    void drawImage(const QRect &box, const QImage &image);

    // The texts of a page in drawing order (what a reader of the page finds on it).
    QStringList pageTexts(int index) const;

    // Paints one page with its paper's top left corner at the painter's origin, at the
    // painter device's resolution times `zoom`.
    void paintPage(QPainter &painter, int index, double zoom = 1.0) const;
    // Replays the pages [from, to] (1-based, 0 = up to the last) on a printer or PDF writer: its
    // paper is set to this document's, without margins of its own. False when the device
    // cannot be painted on. `beforePage` hears of each page (1-based) before it is painted.
    bool print(QPagedPaintDevice &device, int from = 1, int to = 0,
               const std::function<void(int page)> &beforePage = {}) const;
    // One page as an image at `dpi` (the preview).
    QImage renderPage(int index, double dpi) const;

    // Text measurement in 0.1 mm: the height `text` needs in a box `width` wide.
    static int textHeight(const QString &text, const QFont &font, int width, int flags);
    static int lineHeight(const QFont &font);
    static int textWidth(const QString &text, const QFont &font);

private:
    Page &current();

    QSize m_paperSize;
    QMargins m_margins;
    QList<Page> m_pages;
    int m_current = -1;
    std::shared_ptr<const PageSource> m_source;
    mutable std::shared_ptr<Page> m_drawn;  // the page of m_source last drawn
    mutable int m_drawnIndex = -1;
    // Items drawn onto pages of m_source, by page: a few lines a page, never the source's rows.
    QHash<int, Page> m_overlays;
};
