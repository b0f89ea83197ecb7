/*
 * Fills pickers that keep a code beside each item, turns a picker's choice into a LIKE pattern,
 * and averages a sum over a count in whole cents. Items and codes are parallel lists matched by
 * position, so FillPicker adds to both in step and PickerPattern can read the code of the current
 * item.
 */
#include "medical_info/medical_print.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSqlQuery>

#include <exception>

#include "controls/expand_combo_box.h"
#include "data/data_module.h"
#include "data/exact_number.h"
#include "data/sql_catalog.h"
#include "kit/base_forms.h"
#include "kit/screen_registry.h"
#include "reporting/data_grid.h"
#include "reporting/page_preview.h"
#include "session/dialog_driver.h"
#include "session/message_service.h"

namespace {
const QString kAll = QStringLiteral("全部");
}

void FillPicker(TExpandComboBox *combo, const QString &firstText, const QString &firstCode,
                const SqlStatement &statement)
{
    combo->clear();
    combo->setValues({});
    combo->addItem(firstText);
    combo->appendValue(firstCode);
    QSqlQuery rows = frmDB()->open(statement);
    while (rows.next()) {
        combo->addItem(rows.value(1).toString().trimmed());
        combo->appendValue(rows.value(0).toString());
    }
    combo->setCurrentIndex(0);
}

QString PickerPattern(const TExpandComboBox *combo)
{
    if (combo->currentIndex() < 0 || combo->currentText() == kAll)
        return QStringLiteral("%");
    return combo->currentValue().trimmed() + u'%';
}

// Works in integers once the sum is in cents. 0.25 over 2 gives q 12 with twice the remainder
// equal to the divisor; 12 is even and stays, so the result is 0.12. 0.27 over 2 gives 13, which
// is odd and becomes 0.14.
QString HalfEvenAverage(const QVariant &sum, qint64 count)
{
    const std::optional<ExactNumber> value = ExactNumber::fromVariant(sum);
    if (count == 0 || !value)
        return {};
    // In hundredths: the sum's cents divided by the count, the remainder deciding.
    bool ok = false;
    const qint64 cents = value->rounded(2).shifted(2).toString().toLongLong(&ok);
    if (!ok)
        return {};
    const bool negative = (cents < 0) != (count < 0);
    const qint64 n = cents < 0 ? -cents : cents;
    const qint64 d = count < 0 ? -count : count;
    qint64 q = n / d;
    const qint64 twice = 2 * (n % d);
    if (twice > d || (twice == d && q % 2 == 1))
        ++q;
    const QString digits = QStringLiteral("%1.%2").arg(q / 100).arg(q % 100, 2, 10, QLatin1Char('0'));
    // The sign was taken off before dividing; a result that rounds to zero gets no minus back.
    return negative && q != 0 ? u'-' + digits : digits;
}
