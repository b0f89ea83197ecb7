// The chart module: Qt Charts behind ChartBackend (reporting/chart_backend.h). Built as
// libquorvane_charts.so and loaded by the first ChartView, so that the program does not load
// Qt Charts while it starts.
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBrush>
#include <QChart>
#include <QChartView>
#include <QColor>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

#include "reporting/chart_backend.h"

namespace {

// Each show call builds a complete new QChart and swaps it in through replaceChart. The background
// and legend switches are stored here and applied again to every new chart; the title, background
// brush and bar marks are set on the current chart alone and go with it.
class ChartScene final : public ChartBackend {
public:
    // The view owns the chart it is given, and the parent widget owns the view, so destroying this
    // object deletes neither.
    explicit ChartScene(QWidget *parent) : m_view(new QChartView(new QChart, parent))
    {
        m_view->setObjectName(QStringLiteral("chartView"));
        m_view->setRenderHint(QPainter::Antialiasing);
    }

    QWidget *view() const override { return m_view; }
    QChart *chart() const override { return m_view->chart(); }

    void clear() override { replaceChart(new QChart); }

    void showPie(const QString &title, const QList<ChartPoint> &slices) override
    {
        auto *chart = new QChart;
        chart->setTitle(title);
        auto *series = new QPieSeries(chart);
        for (const ChartPoint &p : slices) {
            QPieSlice *slice = series->append(p.label, p.value);
            slice->setLabelVisible(true);
        }
        // addSeries hands the series to the chart; a pie needs no axes.
        chart->addSeries(series);
        replaceChart(chart);
    }

    void showCategories(const QString &title, const QStringList &categories, const QList<ChartSeriesData> &series,
                        double low, double high, bool bars) override
    {
        auto *chart = new QChart;
        chart->setTitle(title);
        auto *axisX = new QBarCategoryAxis(chart);
        axisX->append(categories);
        auto *axisY = new QValueAxis(chart);
        axisY->setRange(low, high);
        // Widens the range so that the ticks fall on round values, which is why it follows
        // setRange.
        axisY->applyNiceNumbers();
        // The axes must belong to the chart before a series can be attached to them, and so must
        // the series: addSeries comes before attachAxis in both branches.
        chart->addAxis(axisX, Qt::AlignBottom);
        chart->addAxis(axisY, Qt::AlignLeft);

        if (bars) {
            auto *barSeries = new QBarSeries(chart);
            for (const ChartSeriesData &s : series) {
                auto *set = new QBarSet(s.name, barSeries);
                // A bar set carries no labels: its values meet the categories by position alone,
                // so the points must already be in category order.
                for (const ChartPoint &p : s.points)
                    set->append(p.value);
                barSeries->append(set);
            }
            chart->addSeries(barSeries);
            barSeries->attachAxis(axisX);
            barSeries->attachAxis(axisY);
        } else {
            for (const ChartSeriesData &s : series) {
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
        // The swap comes last, so the old chart stays in the view until the new one is complete.
        replaceChart(chart);
    }

    void setTitle(const QString &title) override { chart()->setTitle(title); }

    void setBackgroundVisible(bool visible) override
    {
        m_background = visible;
        applyBackground();
    }

    void setLegendVisible(bool visible) override
    {
        m_legend = visible;
        chart()->legend()->setVisible(visible);
    }

    void setBarMarks(bool labelsVisible, const QColor &bar, const QColor &label) override
    {
        for (QAbstractSeries *series : chart()->series()) {
            // Pie and line series fail the cast and are left alone; with several bar sets, all get
            // the same two colours.
            if (auto *bars = qobject_cast<QBarSeries *>(series)) {
                bars->setLabelsVisible(labelsVisible);
                for (QBarSet *set : bars->barSets()) {
                    set->setColor(bar);
                    set->setLabelColor(label);
                }
            }
        }
    }

    void setBackgroundBrush(const QBrush &brush) override { chart()->setBackgroundBrush(brush); }

    void renderTo(QPainter *painter, const QRectF &target) override
    {
        // Render the scene at the target's size so texts keep their size on paper.
        const QSize before = m_view->size();
        // The comparison is in whole pixels: a target of 799.6 × 400.2 rounds to 800 × 400, and a
        // view of that size is not resized.
        const bool resized = before != target.size().toSize();
        if (resized) {
            m_view->resize(target.size().toSize());
            // A view that is not on screen gets its resize event only later, so the chart is
            // resized directly as well.
            chart()->resize(target.size());
        }
        m_view->render(painter, target, QRect(QPoint(0, 0), m_view->size()));
        // The view goes back to its old size, as it may also be on screen.
        if (resized) {
            m_view->resize(before);
            chart()->resize(before);
        }
    }

private:
    void replaceChart(QChart *chart)
    {
        QChart *old = m_view->chart();
        // The old chart may be deleted only after the view has let go of it.
        m_view->setChart(chart);  // the view does not delete the chart it held
        delete old;
        chart->legend()->setVisible(m_legend);
        applyBackground();
    }

    void applyBackground()
    {
        QChart *c = chart();
        c->setBackgroundVisible(m_background);
        // Without axes, as in a pie or an empty chart, the loop does nothing.
        for (QAbstractAxis *axis : c->axes())
            axis->setGridLineVisible(m_background);
    }

    QChartView *m_view;  // owned by its parent, the ChartView
    bool m_background = true;
    bool m_legend = true;
};

}  // namespace

// C linkage keeps the exported name unmangled, so that it can be found by the text in
// kCreateChartBackend. The caller owns the returned backend.
extern "C" Q_DECL_EXPORT ChartBackend *quorvaneCreateChartBackend(QWidget *parent) { return new ChartScene(parent); }
