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

void OpenMedicalFormByName(const QString &formName, QWidget *from)
{
    for (QWidget *w : QApplication::allWidgets()) {
        const bool form = !w->parentWidget() || qobject_cast<QMdiSubWindow *>(w->parentWidget());
        if (!form || w->objectName().compare(formName, Qt::CaseInsensitive) != 0)
            continue;
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
            sub->show();
            if (sub->mdiArea())
                sub->mdiArea()->setActiveSubWindow(sub);
        }
        w->show();
        w->raise();
        return;
    }
    QPointer<QWidget> created;
    try {
        created = CreateScreen(u'T' + formName);
    } catch (const std::exception &) {
        delete created;
        created = nullptr;
    }
    if (!created) {
        ShowError(NotRegisteredText(formName));
        return;
    }
    auto *sub = from ? qobject_cast<QMdiSubWindow *>(from->parentWidget()) : nullptr;
    QMdiArea *area = sub ? sub->mdiArea() : nullptr;
    if (area && qobject_cast<TfrmOperateModel *>(created)) {
        QMdiSubWindow *child = area->addSubWindow(created);
        child->setAttribute(Qt::WA_DeleteOnClose);
        created->show();
        area->setActiveSubWindow(child);
        return;
    }
    created->setAttribute(Qt::WA_DeleteOnClose);
    created->show();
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

void PrintGridDirect(DataGrid *grid, const GridReportTexts &texts, QWidget *parent)
{
    QList<GridColumn> kept;
    for (int c = 0; c < grid->columnCount(); ++c) {
        GridColumn column = grid->column(c);
        kept << column;
        column.titleColor = Qt::black;
        column.cellColor = Qt::black;
        grid->setColumn(c, column);
    }
    const auto restore = [&] {
        for (int c = 0; c < kept.size() && c < grid->columnCount(); ++c) {
            GridColumn column = grid->column(c);
            column.titleColor = kept.at(c).titleColor;
            column.cellColor = kept.at(c).cellColor;
            grid->setColumn(c, column);
        }
    };
    try {
        PageDocument document;
        {
            WaitCursor wait;
            grid->finishLoading();
            GridLayoutOptions options;
            options.numericTextsRight = false;
            options.margins = QMargins(20, 20, 20, 20);  // 2 mm
            document = layoutGridReport(grid->printSource(), texts, options);
        }
        restore();
        PagePreviewWindow window(document, parent);
        window.setObjectName(QStringLiteral("PrintPreview"));
        window.setWindowTitle(texts.title.trimmed());
        execShellDialog(window);
    } catch (...) {
        restore();
        throw;
    }
}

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
    return negative && q != 0 ? u'-' + digits : digits;
}
