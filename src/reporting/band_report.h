#pragma once
// The program's own banded report layouts (integrated reports, designer layouts of screens):
// a JSON text with a format name and version, the page, and an ordered list of bands, each with
// its objects in 0.1 mm. A layout is filled from named data sets and laid out in two passes (the
// first counts the pages for [TotalPages#]) into a PageDocument, which preview, printer and PDF
// replay.
//
//     {"format": "quorvane-band-report", "version": 1,
//      "page": {"width": 210, "height": 297, "orientation": "portrait", "margins": [10, 10, 10, 10]},
//      "bands": [
//        {"type": "title", "height": 120, "objects": [
//          {"type": "text", "name": "Title", "left": 0, "top": 0, "width": 1900, "height": 100,
//           "text": "收入 [参数dataset.\"KSRQ\"]", "font": {"name": "宋体", "size": 16, "bold": true},
//           "align": "center"}]},
//        {"type": "groupHeader", "key": "[主数据Dataset.\"KSMC\"]", "height": 60, "objects": [...]},
//        {"type": "masterData", "dataset": "主数据Dataset", "height": 50, "stretch": true, ...},
//        {"type": "groupFooter", "height": 50, "objects": [... "[SUM(主数据Dataset.\"JE\")]" ...]},
//        {"type": "pageFooter", "height": 50, "objects": [... "第[Page#]页 共[TotalPages#]页" ...]},
//        {"type": "summary", ...}]}
//
// Band types: title (first page, once), pageHeader and columnHeader (every page), groupHeader
// (with "key", an expression; nested in layout order), masterData (one per row of its data set),
// groupFooter (the first closes the innermost group), pageFooter (bottom of every page),
// summary (after the last row). Objects: "text", "line", "rect", "image" ("png": base64) with
// left, top, width, height, and for texts font {name, size, bold, italic, underline}, "color",
// "fill", "frame" (any of "l", "t", "r", "b"), "frameWidth", "frameColor", "align"
// (left|center|right), "valign" (top|center|bottom), "wrap" and "format" (numbers "#,##0.00",
// "0.00"; dates "yyyy-MM-dd").
//
// Texts hold expressions in brackets: [数据集."FIELD"], [Page#], [TotalPages#], [Date], [Time]
// and SUM, COUNT, AVG, MIN, MAX of a field over the band's scope: its group in group bands and
// master data, the whole report elsewhere. Sums and averages are exact decimals. There is no
// script language: anything else in brackets is printed as written.
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMarginsF>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "reporting/grid_rows.h"
#include "reporting/page_document.h"

class DataGrid;
class QSqlQuery;

inline const QString BandLayoutFormatName = QStringLiteral("quorvane-band-report");
inline constexpr int BandLayoutVersion = 1;
// What the user reads for bytes that are not a layout of this format (another designer's file).
// Building a layout in code, for the reports a screen keeps inside the program (sizes and
// positions in 0.1 mm, the font 宋体, the text centred vertically).
QJsonObject LayoutText(const QString &name, int left, int top, int width, int height, const QString &text,
                     int fontSize = 10, bool bold = false, const QString &align = QStringLiteral("left"),
                     bool framed = false);
// A band of that type ("title", "pageHeader", "columnHeader", "masterData", "summary",
// "pageFooter"); a data band names its data set.
QJsonObject LayoutBand(const QString &type, int height, const QJsonArray &objects, const QString &dataSet = {});
// The layout text of a portrait page of `widthMm` × `heightMm` with 10 mm margins.
QByteArray BandLayoutText(int widthMm, int heightMm, const QJsonArray &bands);

inline const QString BandLayoutInvalidText = QStringLiteral("报表格式不正确，不能预览：");

// Named rows a layout reads: field names and values, held column by column.
class BandDataSet {
public:
    BandDataSet() = default;
    explicit BandDataSet(const QStringList &fields);
    // Every row of an open query (read forward from its current position).
    static BandDataSet fromQuery(QSqlQuery &query);
    // The rows as the grid shows them (after its filter, in its order), every column by field.
    static BandDataSet fromGrid(const DataGrid &grid);

    const QStringList &fields() const { return m_fields; }
    int rowCount() const { return m_rows.rowCount(); }
    void appendRow(const QVariantList &values);
    QVariant value(int row, int column) const { return m_rows.value(row, column); }
    // Column of a field, without regard to case; -1 when there is none.
    int fieldIndex(const QString &field) const;

private:
    QStringList m_fields;
    GridRowStore m_rows;
};

struct BandObject {
    enum class Kind { Text, Line, Rect, Image };
    Kind kind = Kind::Text;
    QString name;
    QRect rect;  // relative to the band's top left corner
    QString text;
    QFont font;
    QColor color = Qt::black;
    QColor fill;          // invalid: none
    QString frame;        // sides "l", "t", "r", "b"
    int frameWidth = 2;
    QColor frameColor = Qt::black;
    int align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;
    QString format;
    QImage image;
};

struct Band {
    enum class Type { Title, PageHeader, ColumnHeader, GroupHeader, MasterData, GroupFooter, PageFooter, Summary };
    Type type = Type::MasterData;
    int height = 0;
    bool stretch = false;
    QString key;      // group header
    QString dataSet;  // master data
    QList<BandObject> objects;
};

struct BandLayout {
    QSizeF pageMm{210, 297};  // as the paper lies (orientation applied)
    QMarginsF marginsMm{10, 10, 10, 10};
    QList<Band> bands;

    // Empty text on success, else what is wrong with the bytes.
    static QString parse(const QByteArray &bytes, BandLayout &layout);
};

class BandReport {
public:

    // Reads a layout from bytes (the bbdata column) or a file; false with errorText() when it is
    // not a layout of this format.
    bool load(const QByteArray &bytes);
    bool loadFile(const QString &path);
    bool isLoaded() const { return m_loaded; }
    // BandLayoutInvalidText and the reason.
    QString errorText() const { return m_error; }
    const BandLayout &layout() const { return m_layout; }

    // The data sets the expressions name; a name given again replaces its rows.
    void setDataSet(const QString &name, BandDataSet rows);
    void clearDataSets();
    // Replaces the text of every object named `objectName` (its expressions still apply).
    // False when the layout has no such object.
    bool setObjectText(const QString &objectName, const QString &text);

    // Lays the report out into a new document: nothing without a loaded layout.
    PageDocument render() const;

private:
    bool m_loaded = false;
    QString m_error;
    BandLayout m_layout;
    QHash<QString, BandDataSet> m_dataSets;  // by lower-cased name
};
