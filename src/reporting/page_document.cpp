/*
 * Records drawing calls as a list of items for each page and replays them on a QPainter, turning
 * tenths of a millimetre into device pixels. The drawing calls append to what current() returns: a
 * stored page or, once a page source is set, an overlay kept for that page number. page() hands
 * out a stored page, or has the source draw one, adds its overlay and keeps that single result
 * until another page is needed. Printing and the preview image both go through paintPage(), so
 * they share one replay. The measuring functions answer in page units, so a layout can be computed
 * before there is a device.
 */
#include "reporting/page_document.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace {
// Tenths of a millimetre in an inch. At 96 dpi a width of 2100 becomes 2100 / 254 * 96, about 794
// pixels.
constexpr double UnitsPerInch = 254.0;

// An image whose pixels are exactly 0.1 mm: font metrics taken on it are in page units.
const QImage &measuringDevice()
{
    // Built on the first call and shared by the measuring functions afterwards.
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_Mono);
        // 10000 dots a metre are 254 dpi, so a 12 point font has an em of 12 / 72 * 254, about 42
        // units.
        i.setDotsPerMeterX(10000);
        i.setDotsPerMeterY(10000);
        return i;
    }();
    return image;
}

// Returns a copy sized in points, so the device's own resolution still applies on top. A font set
// in pixels reports a point size of -1 and is converted: 16 pixels become 12 points at zoom 1.
QFont scaledFont(const QFont &font, double zoom)
{
    QFont f = font;
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * zoom);
    else  // a pixel size is taken as screen pixels at 96 dpi
        f.setPointSizeF(f.pixelSize() * 72.0 / 96.0 * zoom);
    return f;
}
// A font as the page measures it: a pixel size is screen pixels at 96 dpi, as it is painted.
QFont measuredFont(const QFont &font) { return font.pointSizeF() > 0 ? font : scaledFont(font, 1.0); }
}  // namespace

PageDocument::PageDocument(QSize paperSize, QMargins margins) : m_paperSize(paperSize), m_margins(margins) {}

// With the default A4 paper and margins this is 1900 by 2770, starting at (100, 100).
QRect PageDocument::contentRect() const { return QRect(QPoint(0, 0), m_paperSize).marginsRemoved(m_margins); }

// Returns the new page's 1-based number, while m_current holds its 0-based index.
int PageDocument::newPage()
{
    m_pages.append(Page{});
    m_current = int(m_pages.size()) - 1;
    return int(m_pages.size());
}

const Page &PageDocument::page(int index) const
{
    // Stored pages need an index in range; QList::at() does not check it in release builds.
    if (!m_source)
        return m_pages.at(index);
    if (index != m_drawnIndex || !m_drawn) {
        // The source draws into a scratch document. Its page is started first, so first() below is
        // valid even when the source draws nothing.
        PageDocument onto(m_paperSize, m_margins);
        onto.newPage();
        m_source->drawPage(index, onto);
        // Overlay items are appended last and therefore painted over the source's.
        if (const auto overlay = m_overlays.constFind(index); overlay != m_overlays.constEnd())
            onto.m_pages.first().items += overlay->items;
        m_drawn = std::make_shared<Page>(std::move(onto.m_pages.first()));
        m_drawnIndex = index;
    }
    return *m_drawn;
}

void PageDocument::setPageSource(std::shared_ptr<const PageSource> source)
{
    m_pages.clear();
    m_current = -1;
    m_source = std::move(source);
    m_overlays.clear();
    // The same index means another page in the new source, so a kept page would be wrong.
    m_drawn.reset();
    m_drawnIndex = -1;
}

Page &PageDocument::current()
{
    if (m_source) {
        // The page drawn last no longer shows what is drawn on it now.
        m_drawn.reset();
        m_drawnIndex = -1;
        // The inner max keeps the clamp's bounds in order when the source has no pages. An
        // m_current of -1, as set at the start, selects page 0, and the overlay is created on
        // first use.
        return m_overlays[std::clamp(m_current, 0, std::max(0, m_source->pageCount() - 1))];
    }
    if (m_pages.isEmpty())
        newPage();
    // An index beyond the end falls on the last page. The reference points into m_pages, so it
    // must not be kept across newPage().
    return m_pages[std::clamp(m_current, 0, int(m_pages.size()) - 1)];
}

void PageDocument::drawText(const QRect &box, const QString &text, const QFont &font, int flags, const QColor &color)
{
    PageItem item;
    item.kind = PageItem::Kind::Text;
    item.rect = box;
    item.text = text;
    item.font = font;
    item.flags = flags;
    item.color = color;
    current().items.append(std::move(item));
}

void PageDocument::drawLine(const QPoint &from, const QPoint &to, int penWidth, const QColor &color)
{
    PageItem item;
    item.kind = PageItem::Kind::Line;
    item.line = QLine(from, to);
    item.penWidth = penWidth;
    item.color = color;
    current().items.append(std::move(item));
}

void PageDocument::drawRect(const QRect &box, int penWidth, const QColor &color)
{
    PageItem item;
    item.kind = PageItem::Kind::Rect;
    item.rect = box;
    item.penWidth = penWidth;
    item.color = color;
    current().items.append(std::move(item));
}

void PageDocument::fillRect(const QRect &box, const QColor &color)
{
    PageItem item;
    item.kind = PageItem::Kind::Fill;
    item.rect = box;
    item.color = color;
    current().items.append(std::move(item));
}

void PageDocument::drawImage(const QRect &box, const QImage &image)
{
    PageItem item;
    item.kind = PageItem::Kind::Image;
    item.rect = box;
    item.image = image;
    current().items.append(std::move(item));
}

// Goes through page(), so overlay texts come after the source's, and the page kept from the source
// may be replaced.
QStringList PageDocument::pageTexts(int index) const
{
    QStringList texts;
    for (const PageItem &item : page(index).items)
        if (item.kind == PageItem::Kind::Text)
            texts << item.text;
    return texts;
}

void PageDocument::paintPage(QPainter &painter, int index, double zoom) const
{
    // The two directions are scaled separately because a device's horizontal and vertical
    // resolutions can differ.
    const double scale = painter.device()->logicalDpiX() / UnitsPerInch * zoom;
    const double scaleY = painter.device()->logicalDpiY() / UnitsPerInch * zoom;
    const auto toDevice = [&](const QRect &r) {
        return QRectF(r.x() * scale, r.y() * scaleY, r.width() * scale, r.height() * scaleY);
    };
    painter.save();
    for (const PageItem &item : page(index).items) {
        switch (item.kind) {
        case PageItem::Kind::Text:
            // Scaled by the zoom alone: the painter already applies the device's resolution to
            // point sizes.
            painter.setFont(scaledFont(item.font, zoom));
            painter.setPen(item.color);
            // The inner save confines the clip to this text; without it later items would be cut
            // to the same box.
            painter.save();
            painter.setClipRect(toDevice(item.rect));
            painter.drawText(toDevice(item.rect), item.flags, item.text);
            painter.restore();
            break;
        case PageItem::Kind::Line:
            // At least one device pixel: a width of 2 is 0.76 pixels at 96 dpi and is drawn as 1,
            // but at 600 dpi it is 4.7.
            painter.setPen(QPen(item.color, std::max(1.0, item.penWidth * scale)));
            painter.drawLine(QPointF(item.line.x1() * scale, item.line.y1() * scaleY),
                             QPointF(item.line.x2() * scale, item.line.y2() * scaleY));
            break;
        case PageItem::Kind::Rect:
            painter.setPen(QPen(item.color, std::max(1.0, item.penWidth * scale)));
            // The caller's painter may carry a brush, which would fill the frame and cover items
            // painted earlier.
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(toDevice(item.rect));
            break;
        case PageItem::Kind::Fill:
            painter.fillRect(toDevice(item.rect), item.color);
            break;
        case PageItem::Kind::Image:
            // The image is stretched to the box; its proportions are not kept.
            painter.drawImage(toDevice(item.rect), item.image);
            break;
        }
    }
    painter.restore();
}

bool PageDocument::print(QPagedPaintDevice &device, int from, int to,
                         const std::function<void(int page)> &beforePage) const
{
    if (pageCount() == 0)
        return false;
    // Out-of-range limits are moved, not refused: with 5 pages, from 4 to 2 prints page 4 and from
    // 9 prints page 5.
    from = std::clamp(from, 1, pageCount());
    to = to <= 0 ? pageCount() : std::clamp(to, from, pageCount());
    const bool landscape = m_paperSize.width() > m_paperSize.height();
    // The size is given upright and the orientation separately, since QPageLayout swaps the sides
    // itself. Paper of 2970 by 2100 becomes 210 by 297 mm, landscape.
    const QSizeF portraitMm = landscape ? QSizeF(m_paperSize.height() / 10.0, m_paperSize.width() / 10.0)
                                        : QSizeF(m_paperSize.width() / 10.0, m_paperSize.height() / 10.0);
    if (auto *printer = dynamic_cast<QPrinter *>(&device))
        printer->setFullPage(true);
    // Set before painter.begin(), so that the first page has this size too.
    device.setPageLayout(QPageLayout(QPageSize(portraitMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int i = from - 1; i < to; ++i) {
        // begin() already provides the first page; asking for one there as well would print a
        // blank sheet.
        if (i > from - 1 && !device.newPage())
            return false;
        if (beforePage)
            beforePage(i + 1);
        paintPage(painter, i);
    }
    return painter.end();
}

QImage PageDocument::renderPage(int index, double dpi) const
{
    const double scale = dpi / UnitsPerInch;
    QImage image(std::max(1, int(std::lround(m_paperSize.width() * scale))),
                 std::max(1, int(std::lround(m_paperSize.height() * scale))), QImage::Format_RGB32);
    // paintPage() takes its scale from the image's resolution, so this must be set before
    // painting. 96 dpi gives 3780 dots a metre.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage has undefined contents, so the paper has to be filled in first.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintPage(painter, index);
    return image;
}

int PageDocument::textHeight(const QString &text, const QFont &font, int width, int flags)
{
    const QFontMetricsF fm(measuredFont(font), &measuringDevice());
    // The box is practically endless downwards, so the width alone decides where text wraps.
    const QRectF r = fm.boundingRect(QRectF(0, 0, std::max(1, width), 1e6), flags, text);
    // Empty text still takes one line. Rounding up matters because paintPage() clips text to its
    // box.
    return int(std::ceil(std::max(r.height(), fm.height())));
}

int PageDocument::lineHeight(const QFont &font)
{
    return int(std::ceil(QFontMetricsF(measuredFont(font), &measuringDevice()).height()));
}

// Measures the text as one unwrapped line.
int PageDocument::textWidth(const QString &text, const QFont &font)
{
    return int(std::ceil(QFontMetricsF(measuredFont(font), &measuringDevice()).horizontalAdvance(text)));
}
