#pragma once
// Whether the texts of a printed page read whole: each text item's ink (its text measured in its
// font, placed by its alignment in its box) stays inside its box and on the paper, and no two
// texts' ink overlaps.
#include <QRect>
#include <QStringList>

#include "reporting/page_document.h"

namespace qvtest {

// Where a text item's letters fall on the page.
inline QRect textInk(const PageItem &item)
{
    const bool wrap = item.flags & Qt::TextWordWrap;
    const int width = wrap ? std::min(item.rect.width(), PageDocument::textWidth(item.text, item.font))
                           : PageDocument::textWidth(item.text, item.font);
    const int height = wrap ? PageDocument::textHeight(item.text, item.font, item.rect.width(), item.flags)
                            : PageDocument::lineHeight(item.font);
    int x = item.rect.left();
    if (item.flags & Qt::AlignRight)
        x = item.rect.right() + 1 - width;
    else if (item.flags & Qt::AlignHCenter)
        x = item.rect.left() + (item.rect.width() - width) / 2;
    int y = item.rect.top();
    if (item.flags & Qt::AlignBottom)
        y = item.rect.bottom() + 1 - height;
    else if (item.flags & Qt::AlignVCenter)
        y = item.rect.top() + (item.rect.height() - height) / 2;
    return QRect(x, y, width, height);
}

// One line per fault of page `page`: a text cut by its box (`tolerance` units allowed, for a
// font's leading), one off the paper, two overlapping.
inline QStringList textLayoutFaults(const PageDocument &doc, int page, int tolerance = 2)
{
    QStringList faults;
    QList<std::pair<QRect, QString>> inks;
    const QRect paper(QPoint(0, 0), doc.paperSize());
    for (const PageItem &item : doc.page(page).items) {
        if (item.kind != PageItem::Kind::Text || item.text.trimmed().isEmpty())
            continue;
        const QRect ink = textInk(item);
        if (ink.width() > item.rect.width() + tolerance || ink.height() > item.rect.height() + tolerance)
            faults << QStringLiteral("\"%1\" needs %2x%3 in a %4x%5 box")
                          .arg(item.text).arg(ink.width()).arg(ink.height()).arg(item.rect.width()).arg(item.rect.height());
        if (!paper.contains(ink.intersected(item.rect.adjusted(0, -tolerance, 0, tolerance))))
            faults << QStringLiteral("\"%1\" leaves the page").arg(item.text);
        const QRect shown = ink.intersected(item.rect).adjusted(0, tolerance, 0, -tolerance);
        for (const auto &[other, text] : inks)
            if (shown.intersects(other))
                faults << QStringLiteral("\"%1\" overlaps \"%2\"").arg(item.text, text);
        inks.append({shown, item.text});
    }
    return faults;
}

}  // namespace qvtest
