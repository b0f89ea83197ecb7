/*
 * Keeps one printer object for all callers and sets its paper size, retrying with the default
 * printer when the current one is invalid.
 */
#include "session/printer_setup.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include "session/message_service.h"

QPrinter &currentPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

bool SetPrinterPaperSize(int width, int length)
{
    QPrinter &printer = currentPrinter();
    if (!printer.isValid()) {
        // Select the default printer again before giving up, as a new printer may have appeared.
        printer.setPrinterName(QPrinterInfo::defaultPrinterName());
        if (!printer.isValid()) {
            ShowErrorMessage(QStringLiteral("打印设置"), QStringLiteral("获取打印设备时出错!"));
            return false;
        }
    }
    // Dividing by 10.0 keeps the tenths: 2105 becomes 210.5 mm. ExactMatch stops Qt from swapping
    // in a standard size that is merely close.
    const QPageSize size(QSizeF(width / 10.0, length / 10.0), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return printer.setPageSize(size);
}
