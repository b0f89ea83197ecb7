// The RTF subset of notice bodies on arbitrary bytes: converted and inserted into a document
// without a fault, in a place of its own between the text around it, and the text after the
// body keeps the format of the text before it.
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include "fuzz_support.h"
#include "notices/rich_text.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_rich_text";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray rtf(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString html = RtfToHtml(rtf);

    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat before;
    before.setFontWeight(QFont::Bold);
    before.setFontPointSize(13);
    cursor.insertText(QStringLiteral("BEFORE"), before);
    InsertRichBody(cursor, rtf);
    cursor.insertText(QStringLiteral("AFTER"));

    const QString text = document.toPlainText();
    fuzzCheck(text.startsWith(QStringLiteral("BEFORE")) && text.endsWith(QStringLiteral("AFTER")),
              "the body stays between the text around it", QString(), text.left(200));
    QTextCursor last(&document);
    last.movePosition(QTextCursor::End);
    const QTextCharFormat after = last.charFormat();
    fuzzCheck(after.fontWeight() == QFont::Bold && after.fontPointSize() == 13 && !after.fontItalic()
                  && !after.fontUnderline(),
              "the text after the body keeps its format", QString(), html.left(400));
    return 0;
}
