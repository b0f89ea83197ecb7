#pragma once
// The program's charts: pie, bar and line charts drawn by Qt Charts from label and value rows.
// Screens hand over plain rows (often read from a grid's model) and never build Qt Charts
// series themselves, so every chart looks and behaves alike and tests can read back what is
// plotted instead of comparing pixels. Qt Charts is reached through the chart module, loaded
// with the first chart (reporting/chart_backend.h).
#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

#include "reporting/chart_backend.h"

class QAbstractItemModel;
class QBrush;
class QChart;
class QColor;
class QPainter;
class QRectF;

// Label and value rows of a model: the value column read as a number (exact decimal texts
// included); rows whose value is empty or not a number are skipped.
QList<ChartPoint> ChartPointsFromModel(const QAbstractItemModel *model, int labelColumn, int valueColumn);

class ChartView : public QWidget {
    Q_OBJECT
public:
    enum class Kind { None, Pie, Bar, Line };

    explicit ChartView(QWidget *parent = nullptr);
    ~ChartView() override;

    // A slice per point with a value above 0: a slice of nothing or less cannot be drawn.
    void showPie(const QString &title, const QList<ChartPoint> &points);
    // Grouped bars; the categories are the labels of the first series, and the other series
    // are matched to them by label (a missing label plots 0).
    void showBars(const QString &title, const QList<ChartSeriesData> &series);
    // One line per series over the categories of the first series, matched by label as bars.
    void showLines(const QString &title, const QList<ChartSeriesData> &series);
    void clear();

    Kind kind() const { return m_kind; }
    // What is plotted now, in the categories' order (a pie: one series of its slices).
    QList<ChartSeriesData> shownSeries() const { return m_shown; }

    // The chart's background and grid lines ("显示背景").
    void setBackgroundVisible(bool visible);
    bool backgroundVisible() const { return m_background; }
    void setLegendVisible(bool visible);
    void setTitle(const QString &title);
    // The bars' colour and their value labels (shown or not, and their colour).
    void setBarMarks(bool labelsVisible, const QColor &bar, const QColor &label);
    void setBackgroundBrush(const QBrush &brush);

    // Null where the chart module could not be loaded (nothing is drawn then).
    QChart *chart() const;
    // Draws the chart into `target` of any painter (a page of the page document, a printer).
    void renderTo(QPainter *painter, const QRectF &target);

private:
    void showCategories(const QString &title, const QList<ChartSeriesData> &series, Kind kind);

    std::unique_ptr<ChartBackend> m_backend;
    Kind m_kind = Kind::None;
    QList<ChartSeriesData> m_shown;
    bool m_background = true;
};
