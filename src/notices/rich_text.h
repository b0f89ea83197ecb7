#pragma once
// The formatted bodies of notices (XXNR01) are rich text (RTF) as the publishing program's
// editor saved it. Qt reads HTML, not RTF, so the part of RTF that such bodies use is turned
// into HTML: text and paragraphs, bold, italic and underline, the font size, colours from the
// colour table, Chinese as \'hh bytes of the GB18030 code page, \uN characters (with the \ucN
// count of fallback characters they replace). Font and style tables, document information and
// every group marked ignorable (\*) are left out; so is anything else not listed.
#include <QByteArray>
#include <QString>

class QTextCursor;

// The HTML of a body: one <p> per paragraph, runs of formatted text in <span style="...">.
// A body that is not RTF is taken as plain text (UTF-8, or GB18030 when it is not valid UTF-8).
// An empty body gives an empty text.
QString RtfToHtml(const QByteArray &rtf);

// Puts a body at the cursor, in paragraphs of its own (nothing for an empty body). The text
// around keeps its format: the body's own formats hold only inside it.
void InsertRichBody(QTextCursor &cursor, const QByteArray &rtf);
