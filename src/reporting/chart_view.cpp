#include "reporting/chart_view.h"

#include <QAbstractItemModel>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHash>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>
#include <QVBoxLayout>

#include "data/exact_number.h"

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
    QHash<QString, double> byLabel;
    for (const ChartPoint &p : series.points)
        byLabel[p.label] += p.value;
    QList<ChartPoint> aligned;
    aligned.reserve(categories.size());
    for (const QString &label : categories)
        aligned.append({label, byLabel.value(label)});
    return aligned;
}

}  // namespace

ChartView::ChartView(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QChartView(new QChart, this);
    m_view->setObjectName(QStringLiteral("chartView"));
    m_view->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(m_view);
}

QChart *ChartView::chart() const { return m_view->chart(); }

void ChartView::replaceChart(QChart *chart)
{
    QChart *old = m_view->chart();
    m_view->setChart(chart);  // the view does not delete the chart it held
    delete old;
    chart->legend()->setVisible(m_legend);
    applyBackground();
}

void ChartView::clear()
{
    replaceChart(new QChart);
    m_kind = Kind::None;
    m_shown.clear();
}

void ChartView::showPie(const QString &title, const QList<ChartPoint> &points)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    auto *series = new QPieSeries(chart);
    ChartSeriesData shown{title, {}};
    for (const ChartPoint &p : points) {
        if (!(p.value > 0))
            continue;
        QPieSlice *slice = series->append(p.label, p.value);
        slice->setLabelVisible(true);
        shown.points.append(p);
    }
    chart->addSeries(series);
    replaceChart(chart);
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
    auto *chart = new QChart;
    chart->setTitle(title);
    QStringList categories;
    if (!series.isEmpty())
        for (const ChartPoint &p : series.first().points)
            if (!categories.contains(p.label))
                categories.append(p.label);

    QList<ChartSeriesData> shown;
    double low = 0, high = 0;
    for (const ChartSeriesData &s : series) {
        ChartSeriesData aligned{s.name, alignedTo(categories, s)};
        for (const ChartPoint &p : aligned.points) {
            low = qMin(low, p.value);
            high = qMax(high, p.value);
        }
        shown.append(aligned);
    }

    auto *axisX = new QBarCategoryAxis(chart);
    axisX->append(categories);
    auto *axisY = new QValueAxis(chart);
    axisY->setRange(low, high > low ? high * 1.1 : low + 1);
    axisY->applyNiceNumbers();
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);

    if (kind == Kind::Bar) {
        auto *bars = new QBarSeries(chart);
        for (const ChartSeriesData &s : shown) {
            auto *set = new QBarSet(s.name, bars);
            for (const ChartPoint &p : s.points)
                set->append(p.value);
            bars->append(set);
        }
        chart->addSeries(bars);
        bars->attachAxis(axisX);
        bars->attachAxis(axisY);
    } else {
        for (const ChartSeriesData &s : shown) {
            auto *line = new QLineSeries(chart);
            line->setName(s.name);
            line->setPointsVisible(true);
            // The category axis places category i at x = i.
            for (int i = 0; i < s.points.size(); ++i)
                line->append(i, s.points.at(i).value);
            chart->addSeries(line);
            line->attachAxis(axisX);
            line->attachAxis(axisY);
        }
    }
    replaceChart(chart);
    m_kind = kind;
    m_shown = shown;
}

void ChartView::setBackgroundVisible(bool visible)
{
    m_background = visible;
    applyBackground();
}

void ChartView::applyBackground()
{
    QChart *c = chart();
    c->setBackgroundVisible(m_background);
    for (QAbstractAxis *axis : c->axes())
        axis->setGridLineVisible(m_background);
}

void ChartView::setLegendVisible(bool visible)
{
    m_legend = visible;
    chart()->legend()->setVisible(visible);
}

void ChartView::renderTo(QPainter *painter, const QRectF &target)
{
    // Render the scene at the target's size so texts keep their size on paper.
    const QSize before = m_view->size();
    const bool resized = before != target.size().toSize();
    if (resized) {
        m_view->resize(target.size().toSize());
        chart()->resize(target.size());
    }
    m_view->render(painter, target, QRect(QPoint(0, 0), m_view->size()));
    if (resized) {
        m_view->resize(before);
        chart()->resize(before);
    }
}
