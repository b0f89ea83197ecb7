/*
 * Turns label and value rows into pie, bar or line charts and remembers what was plotted. Each
 * show call first cleans or aligns the rows, hands them to the backend, then records the same rows
 * for kind() and shownSeries(). The backend comes from a module looked up once per run; without it
 * the calls still record their rows and only the drawing is left out.
 */
#include "reporting/chart_view.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QVBoxLayout>

#include "data/exact_number.h"

// The number is read from the edit role and the label from the display role, so the label appears
// as the model formats it. A null model gives an empty list.
QList<ChartPoint> ChartPointsFromModel(const QAbstractItemModel *model, int labelColumn, int valueColumn)
{
    QList<ChartPoint> points;
    if (!model)
        return points;
    for (int row = 0; row < model->rowCount(); ++row) {
        const std::optional<ExactNumber> value =
            ExactNumber::fromVariant(model->data(model->index(row, valueColumn), Qt::EditRole));
        if (!value)
            continue;
        points.append({model->data(model->index(row, labelColumn), Qt::DisplayRole).toString(), value->toDouble()});
    }
    return points;
}

namespace {

// The values of `series` in the order of `categories`, matched by label; a label met twice adds up.
QList<ChartPoint> alignedTo(const QStringList &categories, const ChartSeriesData &series)
{
    // With categories A and B, a series A=1, A=2, C=5 becomes A=3, B=0: a missing label reads as
    // 0, and one outside the categories is dropped.
    QHash<QString, double> byLabel;
    for (const ChartPoint &p : series.points)
        byLabel[p.label] += p.value;
    QList<ChartPoint> aligned;
    aligned.reserve(categories.size());
    for (const QString &label : categories)
        aligned.append({label, byLabel.value(label)});
    return aligned;
}

// The chart module's factory: libquorvane_charts.so beside the program, else the one of the
// build (the tests run from a folder of their own); loaded once, and kept.
CreateChartBackend chartModule()
{
    // The static runs the search once, and a failure is kept too: later charts get null without
    // searching or warning again.
    static const CreateChartBackend create = []() -> CreateChartBackend {
        QStringList candidates{QCoreApplication::applicationDirPath() + QStringLiteral("/libquorvane_charts.so")};
#ifdef QUORVANE_CHARTS_MODULE
        candidates << QStringLiteral(QUORVANE_CHARTS_MODULE);
#endif
        QString error;
        for (const QString &path : candidates) {
            // A path that does not exist leaves no error text; if none exists, the warning names
            // the first candidate instead.
            if (!QFileInfo::exists(path))
                continue;
            QLibrary library(path);  // never unloaded: the backends made stay valid
            if (auto found = reinterpret_cast<CreateChartBackend>(library.resolve(kCreateChartBackend)))
                return found;
            error = library.errorString();
        }
        qWarning("The chart module cannot be loaded, no chart is drawn: %s",
                 qPrintable(error.isEmpty() ? candidates.constFirst() : error));
        return nullptr;
    }();
    return create;
}

}  // namespace

ChartView::ChartView(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (const CreateChartBackend create = chartModule()) {
        // The view becomes a child of this widget, while the backend belongs to m_backend, which
        // goes before the child widgets do.
        m_backend.reset(create(this));
        layout->addWidget(m_backend->view());
    }
}

ChartView::~ChartView() = default;

QChart *ChartView::chart() const { return m_backend ? m_backend->chart() : nullptr; }

void ChartView::clear()
{
    if (m_backend)
        m_backend->clear();
    // The record is reset even when there is no backend, so it agrees with what a caller asked
    // for.
    m_kind = Kind::None;
    m_shown.clear();
}

void ChartView::showPie(const QString &title, const QList<ChartPoint> &points)
{
    // The filtered points are both drawn and recorded, so shownSeries() has no entry for a slice
    // left out.
    ChartSeriesData shown{title, {}};
    for (const ChartPoint &p : points)
        if (p.value > 0)
            shown.points.append(p);
    if (m_backend)
        m_backend->showPie(title, shown.points);
    m_kind = Kind::Pie;
    m_shown = {shown};
}

void ChartView::showBars(const QString &title, const QList<ChartSeriesData> &series)
{
    showCategories(title, series, Kind::Bar);
}

void ChartView::showLines(const QString &title, const QList<ChartSeriesData> &series)
{
    showCategories(title, series, Kind::Line);
}

void ChartView::showCategories(const QString &title, const QList<ChartSeriesData> &series, Kind kind)
{
    // Repeated labels in the first series make one category; alignedTo then adds up their values.
    // Without any series there are no categories.
    QStringList categories;
    if (!series.isEmpty())
        for (const ChartPoint &p : series.first().points)
            if (!categories.contains(p.label))
                categories.append(p.label);

    QList<ChartSeriesData> shown;
    // Both limits start at 0, so the value axis always takes in the zero line, even when every
    // value is positive or every value is negative.
    double low = 0, high = 0;
    for (const ChartSeriesData &s : series) {
        ChartSeriesData aligned{s.name, alignedTo(categories, s)};
        for (const ChartPoint &p : aligned.points) {
            low = qMin(low, p.value);
            high = qMax(high, p.value);
        }
        shown.append(aligned);
    }
    // A tenth of headroom is left above the highest value: 200 gives an axis up to 220. When all
    // values are 0 the limits are equal, and the axis runs from 0 to 1 so that it has a length.
    if (m_backend)
        m_backend->showCategories(title, categories, shown, low, high > low ? high * 1.1 : low + 1, kind == Kind::Bar);
    m_kind = kind;
    m_shown = shown;
}

void ChartView::setBackgroundVisible(bool visible)
{
    // Stored here as well, so that backgroundVisible() answers without a backend.
    m_background = visible;
    if (m_backend)
        m_backend->setBackgroundVisible(visible);
}

void ChartView::setLegendVisible(bool visible)
{
    if (m_backend)
        m_backend->setLegendVisible(visible);
}

void ChartView::setTitle(const QString &title)
{
    if (m_backend)
        m_backend->setTitle(title);
}

void ChartView::setBarMarks(bool labelsVisible, const QColor &bar, const QColor &label)
{
    if (m_backend)
        m_backend->setBarMarks(labelsVisible, bar, label);
}

void ChartView::setBackgroundBrush(const QBrush &brush)
{
    if (m_backend)
        m_backend->setBackgroundBrush(brush);
}

void ChartView::renderTo(QPainter *painter, const QRectF &target)
{
    if (m_backend)
        m_backend->renderTo(painter, target);
}
