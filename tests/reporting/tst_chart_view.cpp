// The chart adapter: what is plotted from label and value rows, read back as the screens' tests
// read it, and a chart drawn onto paper.
#include <QAbstractAxis>
#include <QChart>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>

#include "reporting/chart_view.h"
#include "support/test_registry.h"

namespace {

// Feeds the chart adapter with points and reads back, through shownSeries, which labels and values
// it really plots. The two helpers split a series into plain lists so that order and content can
// be compared at once. One view is switched between kinds and cleared, which shows that each call
// replaces the previous chart. The last test draws a view into an image and samples its pixels.
QList<double> values(const ChartSeriesData &series)
{
    QList<double> out;
    for (const ChartPoint &p : series.points)
        out.append(p.value);
    return out;
}

QStringList labels(const ChartSeriesData &series)
{
    QStringList out;
    for (const ChartPoint &p : series.points)
        out.append(p.label);
    return out;
}

}  // namespace

// The views are used as plain objects and never shown on screen; what they plot and draw must not
// depend on a visible window.
class TestChartView : public QObject {
    Q_OBJECT
private slots:
    void pieLeavesOutNothingAndLess()
    {
        ChartView view;
        // Zero and negative values have no slice, so of four points the first and last remain, in
        // their given order and with their own labels.
        view.showPie(QStringLiteral("空床"), {{"内科", 3}, {"外科", 0}, {"儿科", -2}, {"妇科", 1.5}});
        QCOMPARE(view.kind(), ChartView::Kind::Pie);
        QCOMPARE(view.shownSeries().size(), 1);
        QCOMPARE(labels(view.shownSeries().first()), QStringList({"内科", "妇科"}));
        QCOMPARE(values(view.shownSeries().first()), QList<double>({3, 1.5}));
        QCOMPARE(view.chart()->title(), QStringLiteral("空床"));
    }

    // Later series are matched to the first one's categories by label, not by position.
    void barsAndLinesMatchByLabel()
    {
        const QList<ChartSeriesData> series{
            {"本年", {{"一月", 10}, {"二月", 20}, {"三月", 30}}},
            {"去年", {{"三月", 3}, {"一月", 1}, {"一月", 1}}},
        };
        ChartView view;
        // The same view is used for both kinds, so the count of two series below also shows that
        // the lines replace the bars instead of joining them.
        for (ChartView::Kind kind : {ChartView::Kind::Bar, ChartView::Kind::Line}) {
            if (kind == ChartView::Kind::Bar)
                view.showBars(QStringLiteral("收入"), series);
            else
                view.showLines(QStringLiteral("收入"), series);
            QCOMPARE(view.kind(), kind);
            const QList<ChartSeriesData> shown = view.shownSeries();
            QCOMPARE(shown.size(), 2);
            QCOMPARE(labels(shown.at(1)), QStringList({"一月", "二月", "三月"}));
            QCOMPARE(values(shown.at(0)), QList<double>({10, 20, 30}));
            QCOMPARE(values(shown.at(1)), QList<double>({2, 0, 3}));
        }
        view.clear();
        QCOMPARE(view.kind(), ChartView::Kind::None);
        QVERIFY(view.shownSeries().isEmpty());
    }

    void pointsFromModelReadExactTexts()
    {
        QStandardItemModel model(4, 2);
        const QList<QPair<QString, QVariant>> rows{
            {"A", QStringLiteral("12.30")}, {"B", QVariant()}, {"C", QStringLiteral("n/a")}, {"D", 7}};
        for (int r = 0; r < rows.size(); ++r) {
            model.setData(model.index(r, 0), rows.at(r).first);
            model.setData(model.index(r, 1), rows.at(r).second);
        }
        // Rows whose value is null or not a number are left out and not plotted as zero, so B and
        // C vanish and D becomes the second point. Numeric texts and real numbers are both
        // accepted.
        const QList<ChartPoint> points = ChartPointsFromModel(&model, 0, 1);
        QCOMPARE(points.size(), 2);
        QCOMPARE(points.at(0).label, QStringLiteral("A"));
        QCOMPARE(points.at(0).value, 12.3);
        QCOMPARE(points.at(1).value, 7.0);
    }

    void backgroundSwitchesGridLinesAndChartDrawsOnPaper()
    {
        ChartView view;
        view.resize(400, 300);
        view.showBars(QStringLiteral("床位"), {{"空床", {{"内科", 4}, {"外科", 2}}}});
        view.setBackgroundVisible(false);
        QVERIFY(!view.chart()->isBackgroundVisible());
        // The grid lines belong to the axes, not to the chart's background, so they have to be
        // switched along with it; both directions are checked.
        for (QAbstractAxis *axis : view.chart()->axes())
            QVERIFY(!axis->isGridLineVisible());
        view.setBackgroundVisible(true);
        for (QAbstractAxis *axis : view.chart()->axes())
            QVERIFY(axis->isGridLineVisible());

        QImage page(800, 600, QImage::Format_ARGB32);
        page.fill(Qt::white);
        {
            // The painter must be finished before the image is read, hence the inner block.
            QPainter painter(&page);
            view.renderTo(&painter, QRectF(100, 100, 600, 400));
        }
        int marked = 0;
        // Takes every fifth pixel in both directions of the target, 80 by 120 samples. More than
        // 50 of these 9600 must differ from white, which proves that something was drawn without
        // fixing its exact look.
        for (int y = 100; y < 500; y += 5)
            for (int x = 100; x < 700; x += 5)
                marked += page.pixel(x, y) != qRgb(255, 255, 255);
        QVERIFY(marked > 50);
        QCOMPARE(page.pixel(10, 10), qRgb(255, 255, 255));  // nothing outside the target
        QCOMPARE(view.size(), QSize(400, 300));               // the screen's chart keeps its size
    }
};
QV_TEST(TestChartView);
#include "tst_chart_view.moc"
