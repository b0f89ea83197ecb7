#pragma once
// TPrintTemplate: one print template read from the template tables, with its parameters bound
// and its master and detail rows fetched, ready for the page layout.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>

// The rows of a template query, held in memory: the layout walks, filters and rewinds them
// (a wide grid draws the same records once per column slice).
class TemplateDataSet {
public:
    void load(QSqlQuery &query);
    void setRows(const QStringList &fields, const QList<QVariantList> &rows);
    void close();
    bool isOpen() const { return m_open; }

    const QStringList &fieldNames() const { return m_fields; }
    int fieldIndex(const QString &name) const;  // without regard to case; -1 when absent
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    QVariant value(const QString &name) const;
    QString text(const QString &name) const { return value(name).toString(); }

    // Cursor over the records that pass the filter.
    int recordCount() const { return int(m_visible.size()); }
    int recordNo() const { return m_pos; }
    void setRecordNo(int pos) { m_pos = pos; }
    bool eof() const { return m_pos >= recordCount(); }
    bool hasNext() const { return m_pos + 1 < recordCount(); }
    void first() { m_pos = 0; }
    void next() { ++m_pos; }

    // Keeps the records whose `field` equals `value` (compared as numbers when both are).
    void setFilter(const QString &field, const QVariant &value);
    void clearFilter();

private:
    // The rows of one field by key, made on the first filter of that field: a batch filters
    // the same detail rows once for every master record.
    struct FilterIndex {
        int field = -1;
        QHash<double, QList<int>> byNumber;  // rows whose value reads as a number
        QHash<QString, QList<int>> byText;   // every row, by its text
    };
    const FilterIndex &filterIndex(int field);

    bool m_open = false;
    QStringList m_fields;
    QList<QVariantList> m_rows;
    QList<int> m_visible;
    int m_pos = 0;
    FilterIndex m_index;
};

struct TFontStyle {
    bool bold = false;
    bool italic = false;
};

struct TSqlParam {
    QString name;
    int editKind = 0;
    int valueKind = 0;
    QString choiceSource;
    QString displayText;
    QString value;
};

struct TSqlParamList {
    qint32 sequence = 0;
    qint32 paramId = 0;
    TSqlParam param;
};

struct TxxLabel {
    QString name, caption, field;
    bool print = true;
    QString fontName;
    int fontSize = 9;
    TFontStyle fontStyle;
    int fontColor = 0;
    int hAlign = 0, vAlign = 0;
    bool disperse = false, mulLine = false;
    int left = 0, top = 0, height = 0, width = 0;
    bool visible = true;
};

struct TxxEdit {
    QString name;
    int sequence = 0;
    QString field;
    bool print = true;
    QString fontName;
    int fontSize = 9;
    TFontStyle fontStyle;
    int fontColor = 0;
    int hAlign = 0, vAlign = 0;
    bool disperse = false;
    int left = 0, top = 0, height = 0, width = 0;
    bool visible = true;
};

struct TxxDate {
    QString name;
    int sequence = 0;
    QString field;
    bool print = true;
    QString fontName;
    int fontSize = 9;
    TFontStyle fontStyle;
    int fontColor = 0;
    int left = 0, top = 0, height = 0, width = 0;
    bool visible = true;
};

struct TxxLine {
    QString name;
    int color = 0;
    bool print = true;
    int left = 0, top = 0, length = 0, direction = 1, thickness = 1;
    bool visible = true;
};

struct TGridHead {
    QString caption;
    bool merged = false;
};

enum class FooterRow { Page = 0, Total = 1 };

struct TxxGridCol {
    QList<TGridHead> captions;
    QString field;
    int align = 0, pageType = 0, dataType = 0;
    // [footer row][slot]: slot 0 the footer text, 1 the count, 2 the sum.
    std::array<std::array<QVariant, 3>, 2> accumulators;
    int width = 0;
    bool visible = true, print = true, fixed = false;
    bool accumulatedOnSlice = false;  // layout: already counted for the records of this page

    bool isChangeLineColumn() const;
};

struct TxxGrid {
    QString name;
    QString sql;
    QList<TSqlParam> params;
    int pack = 0;
    QString masterField;
    int fixRows = 0, rows = 0, fixColor = 0xFFFFFF, detailColor = 0xFFFFFF, lineColor = 0;
    bool visible = true;
    int left = 0, top = 0, width = 0, height = 0, fixHeight = 0, detailHeight = 0;
    QString fontName1;
    int fontSize1 = 9, fontColor1 = 0;
    TFontStyle fontStyle1;
    QString fontName2;
    int fontSize2 = 9, fontColor2 = 0;
    TFontStyle fontStyle2;
    bool printHeader = true, printDetail = true, printColor = false, printVLine = true, printHLine = true;
    int interval = 0;
    int borderWidth = 0;
    int borderColor = 0;
    bool fillAll = false;
    QList<TxxGridCol> columns;
    int sequence = 0;
    // Page state of the layout.
    int firstCol = 0, lastCol = 0, rowAtPageStart = 0, rowAfterPage = 0;
    bool hasPageFooter = false, hasTotalFooter = false;
    int pageFooterReserve = 0;

    int captionLevels() const;
};

class TPrintTemplate {
public:
    TPrintTemplate();

    // Loads template `templateNo` of `systemCode`. False when the tables cannot be read (see
    // loadError()) or the parameter dialog is cancelled; true also when the main or grid SQL
    // failed (that was shown to the user, and the query stays closed).
    bool LoadTemplate(const QVariantList &values, int count, const QString &systemCode, int templateNo);
    bool OpenTemplateTables();
    QString loadError() const { return m_loadError; }

    // Asks for the values of the non-placeholder parameters; false on cancel. `alternativeSql`
    // is the grid SQL chosen in the dialog, or empty. Set by the parameter dialog's owner; with
    // none installed the values stand as they are (headless use and tests).
    using ParamAsker = std::function<bool(TPrintTemplate &tpl, QString &alternativeSql)>;
    static void setParamAsker(ParamAsker asker);
    // Values typed ahead of loading, by parameter name (tests and callers without a dialog).
    QHash<QString, QString> presetValues;

    double zoom = 1;
    QString programFolder;
    int rowsPerPage = 20;
    int orientation = 0;
    int pageWidth = 0, pageHeight = 0, color = 0, borderColor = 0;
    QString systemCode;
    int templateNo = 0;
    QString templateName;
    int pack = 0;
    QString mainSql;
    int dataSrc = 0, model = 0, modelDirect = 0;
    int modelColCount = 0, modelRowCount = 0;
    int exportFlag = 0;
    int pageCounter = 0;
    QVariantList callerValues;
    TemplateDataSet mainQuery;
    TemplateDataSet detailQuery;
    QStringList callerStrings;
    QList<TSqlParamList> params;
    QList<std::pair<QString, QString>> sqlList;  // t_SQLlist: shown name, SQL
    QString alternativeSql;
    QList<TxxLabel> labels;
    QList<TxxLine> lines;
    QList<TxxEdit> edits;
    QList<TxxDate> dates;
    QList<TxxGrid> grids;

    // Set by the page layout while it draws: the 1-based page number and the page count.
    int layoutPage = 0;
    int layoutPageTotal = 0;
    // The workstation clock (tests fix it).
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    // Binds `sql` with the parameter values and fetches its rows into `target`; shows
    // "无效的SQL语句：" on failure and leaves `target` closed.
    bool openTemplateQuery(const QString &sql, const QList<TSqlParam> &values, TemplateDataSet &target);

private:
    void readHeader();
    void readParams();
    void readItems();
    void readGrids();

    QString m_loadError;
    QSqlQuery m_header, m_temp1, m_labels, m_edits, m_dates, m_lines, m_gridCols, m_grids, m_sqlList, m_params;
};

// Rows per page of the first grid: floor((height - fixed rows x caption height) / detail height).
int TemplateRowsPerPage(int height, int fixRows, int fixHeight, int detailHeight);
// Caption levels of a grid, equalised: a shorter column's empty levels take the text above.
void EqualiseCaptionLevels(QList<TxxGridCol> &columns);
