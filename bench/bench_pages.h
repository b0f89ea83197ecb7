#pragma once
// The page benchmarks' floor: a page document's texts and lines painted on a PDF writer.
#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include "reporting/page_document.h"

// Paints the texts and lines of `doc` on a PDF writer, page by page, without the document's
// replay (the floor of the PDF step).
inline void paintPdfFloor(const PageDocument &doc, const QString &path)
{
    QPdfWriter writer(path);
    const QSize paper = doc.paperSize();
    writer.setPageSize(QPageSize(QSizeF(paper.width() / 10.0, paper.height() / 10.0), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF());
    writer.setResolution(254);  // one device pixel per 0.1 mm
    QPainter painter(&writer);
    for (int p = 0; p < doc.pageCount(); ++p) {
        if (p > 0)
            writer.newPage();
        for (const PageItem &item : doc.page(p).items) {
            if (item.kind == PageItem::Kind::Text) {
                painter.setFont(item.font);
                painter.drawText(item.rect, item.flags, item.text);
            } else if (item.kind == PageItem::Kind::Line) {
                painter.drawLine(item.line);
            }
        }
    }
}
