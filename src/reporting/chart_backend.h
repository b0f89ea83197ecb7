#pragma once
// What draws a ChartView's chart: a scene of Qt Charts made by the chart module
// (reporting/chart_module, libquorvane_charts.so), which is loaded with the first chart. The
// program itself does not link Qt Charts: with the OpenGL libraries under it, Qt Charts would
// be loaded, and add to the start-up, before the sign-on dialog.
#include <QList>
#include <QString>
#include <QStringList>

class QBrush;
class QChart;
class QColor;
class QPainter;
class QRectF;
class QWidget;

struct ChartPoint {
    QString label;
    double value = 0;
};

struct ChartSeriesData {
    QString name;
    QList<ChartPoint> points;
};

class ChartBackend {
public:
    virtual ~ChartBackend() = default;

    // The view of the chart, a child of the widget the backend was made for.
    virtual QWidget *view() const = 0;
    virtual QChart *chart() const = 0;
    // A new empty chart in place of the shown one.
    virtual void clear() = 0;
    // A slice per point, as given.
    virtual void showPie(const QString &title, const QList<ChartPoint> &slices) = 0;
    // Every series has a value per category, in the categories' order; the value axis spans
    // low to high (nicely rounded). Bars, or lines with their points shown.
    virtual void showCategories(const QString &title, const QStringList &categories,
                                const QList<ChartSeriesData> &series, double low, double high, bool bars) = 0;
    virtual void setTitle(const QString &title) = 0;
    // The chart's background and grid lines; kept for the charts shown later.
    virtual void setBackgroundVisible(bool visible) = 0;
    // Kept for the charts shown later.
    virtual void setLegendVisible(bool visible) = 0;
    // The bars' colour and their value labels (shown or not, and their colour).
    virtual void setBarMarks(bool labelsVisible, const QColor &bar, const QColor &label) = 0;
    virtual void setBackgroundBrush(const QBrush &brush) = 0;
    virtual void renderTo(QPainter *painter, const QRectF &target) = 0;
};

// The chart module's one export: a backend whose view is a child of `parent`.
using CreateChartBackend = ChartBackend *(*)(QWidget *parent);
inline constexpr char kCreateChartBackend[] = "quorvaneCreateChartBackend";
