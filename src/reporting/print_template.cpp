/*
 * Reads a print template from its database tables into records and runs the SQL that supplies its
 * data. LoadTemplate() sets the order: open the tables, read the header, gather the parameters,
 * resolve placeholders, run the main SQL, then read the items and grids. Parameters need their
 * values before a statement is bound, and the grids also depend on the SQL an asker may have
 * substituted. TemplateDataSet keeps query results in memory, with a filter and a position. A
 * DbError while loading the template ends the load and is kept in m_loadError, whereas a failing
 * data query is shown to the user and loading goes on.
 */
#include "reporting/print_template.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSqlRecord>

#include <cmath>

#include "reporting/reporting_sql.h"
#include "reporting/template_fields.h"
#include "reporting/template_sql.h"
#include "session/message_service.h"

Q_LOGGING_CATEGORY(lcTemplate, "quorvane.template")

namespace {

// One asker shared by all templates, created on first use so that static initialisation order does
// not matter.
TPrintTemplate::ParamAsker &paramAsker()
{
    static TPrintTemplate::ParamAsker asker;
    return asker;
}

// Just "1", with or without spaces around it, counts as set; NULL, "2" and "true" do not.
bool flag(const QVariant &v) { return v.toString().trimmed() == u'1'; }
// NULL, empty text and texts such as "12.5" read as 0.
int toInt(const QVariant &v)
{
    bool ok = false;
    const int i = v.toString().trimmed().toInt(&ok);
    return ok ? i : 0;
}
// The first two characters are separate switches: "01" sets the second alone, and a missing
// character counts as off.
TFontStyle toStyle(const QVariant &v)
{
    const QString s = v.toString();
    return {s.size() > 0 && s.at(0) == u'1', s.size() > 1 && s.at(1) == u'1'};
}

// The columns the loader reads from each table. A table that lacks one fails the load: read as
// empty, a missing F_Visual or F_Print would quietly hide every item of the template.
const QStringList kHeaderColumns{"F_Pack", "F_Sql", "F_Zoom", "F_NameCn", "F_Width", "F_Height", "F_Color",
                                 "F_BorderColor", "F_Orientation", "F_DataSrc", "F_Model", "F_ModelDirect",
                                 "F_ModelColCount", "F_ModelRowCount", "F_MENUSHOW"};
const QStringList kLabelColumns{"F_NameEG", "F_Caption", "F_Field", "F_Print", "F_FontName", "F_FontSize",
                                "F_FontStyle", "F_FontColor", "F_HAlign", "F_VAlign", "F_Disperse", "F_MulLine",
                                "F_Left", "F_Top", "F_Height", "F_Width", "F_Visual"};
const QStringList kEditColumns{"F_Sequence", "F_NameEG", "F_Field", "F_HAlign", "F_VAlign", "F_Disperse",
                               "F_Print", "F_Left", "F_Top", "F_Width", "F_Height", "F_FontName", "F_FontSize",
                               "F_FontStyle", "F_FontColor", "F_Visual"};
const QStringList kDateColumns{"F_Sequence", "F_NameEG", "F_Field", "F_Print", "F_Left", "F_Top", "F_Width",
                               "F_Height", "F_FontName", "F_FontSize", "F_FontStyle", "F_FontColor", "F_Visual"};
const QStringList kLineColumns{"F_NameEG", "F_Color", "F_Print", "F_Left", "F_Top", "F_Length", "F_Direction",
                               "F_ThickNess", "F_Visual"};
const QStringList kGridColumns{
    "F_NameEG",     "F_Sql",        "F_Pack",       "F_MasterField", "F_FixRows",      "F_Rows",
    "F_FixColor",   "F_DetailColor", "F_LineColor",  "F_Visual",      "F_Left",         "F_Top",
    "F_Width",      "F_Height",     "F_FixHeight",  "F_DetailHeight", "F_FontName1",   "F_FontSize1",
    "F_FontColor1", "F_FontStyle1", "F_FontName2",  "F_FontSize2",   "F_FontColor2",   "F_FontStyle2",
    "F_PrintHeader", "F_PrintDetail", "F_PrintColor", "F_PrintVLine", "F_PrintHLine",  "F_Interval",
    "F_BorderStyle", "F_BorderColor", "F_FillAll",  "F_Sequence"};
const QStringList kGridColumnColumns{"F_Sequence",    "F_ColID",      "F_ColCaption", "F_ColField",
                                     "F_ColAlign",    "F_ColWidth",   "F_ColPageType", "F_ColDataType",
                                     "F_ColDataName", "F_ColVisual",  "F_ColPrint",   "F_ColFixed"};
const QStringList kParamColumns{"F_Sequence", "F_ParamID", "F_ParamName", "F_ValueType", "F_EditType", "F_ComboStr"};
const QStringList kSqlListColumns{"F_NAMECN", "F_SQL"};

// Opens one template table and checks that it has `columns` (compared without regard to case).
QSqlQuery openTable(TfrmDB &db, const SqlStatement &statement, const SqlParams &key, const QString &table,
                    const QStringList &columns)
{
    QSqlQuery q = db.open(statement, key);
    // The record describes the columns even when the query has no rows, so an empty table is
    // checked too.
    const QSqlRecord r = q.record();
    for (const QString &column : columns)
        if (r.indexOf(column) < 0)
            throw DbError(QStringLiteral("打印模板表 %1 缺少列 %2").arg(table, column), statement.text());
    return q;
}

void showInvalidSql(const QString &sql)
{
    ShowMsgBox(QStringLiteral("无效的SQL语句：") + sql, QStringLiteral("报表"), QMessageBox::Warning);
}

}  // namespace

// --- TemplateDataSet -------------------------------------------------------------------------

void TemplateDataSet::load(QSqlQuery &query)
{
    // Field names come from the query itself, in the order in which the values of each row are
    // stored.
    QStringList fields;
    const QSqlRecord rec = query.record();
    for (int i = 0; i < rec.count(); ++i)
        fields.append(rec.fieldName(i));
    QList<QVariantList> rows;
    // Copies the rows from the query's present position to its end, so the query can go away
    // afterwards.
    while (query.next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row.append(query.value(i));
        rows.append(std::move(row));
    }
    setRows(fields, rows);
}

void TemplateDataSet::setRows(const QStringList &fields, const QList<QVariantList> &rows)
{
    m_fields = fields;
    m_rows = rows;
    m_open = true;
    // The index stores row numbers of the former rows and would point at the wrong ones.
    m_index = {};
    clearFilter();
}

void TemplateDataSet::close()
{
    m_open = false;
    m_fields.clear();
    m_rows.clear();
    m_visible.clear();
    m_pos = 0;
    m_index = {};
}

int TemplateDataSet::fieldIndex(const QString &name) const
{
    // Surrounding spaces and case do not matter. When a query yields the same name twice, the
    // first column wins.
    const QString n = name.trimmed();
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant TemplateDataSet::value(const QString &name) const
{
    const int f = fieldIndex(name);
    // An unknown field, an empty set and a position past the end give an invalid QVariant instead
    // of an error.
    if (f < 0 || eof() || m_pos < 0)
        return {};
    // The position counts visible rows, and m_visible translates it to a stored row: with rows 2
    // and 5 visible, position 1 reads row 5.
    return m_rows.at(m_visible.at(m_pos)).at(f);
}

// Groups the row numbers by the field's value, so that filtering repeatedly on one field scans the
// rows once. A single field is indexed at a time; asking for another rebuilds the index and
// changes what the returned reference shows.
const TemplateDataSet::FilterIndex &TemplateDataSet::filterIndex(int field)
{
    if (m_index.field == field)
        return m_index;
    m_index = {};
    m_index.field = field;
    for (int r = 0; r < m_rows.size(); ++r) {
        const QString text = m_rows.at(r).at(field).toString();
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        // The text is stored untrimmed. A number goes into both groups, so " 1" is found as text "
        // 1" and as the number 1.
        m_index.byText[text].append(r);
        if (ok)
            m_index.byNumber[d].append(r);
    }
    return m_index;
}

void TemplateDataSet::setFilter(const QString &field, const QVariant &value)
{
    const int f = fieldIndex(field);
    // An unknown field leaves both the filter and the position unchanged.
    if (f < 0)
        return;
    const FilterIndex &index = filterIndex(f);
    // A key "1" finds rows holding "1", "1.0" and "01"; a key "A1" finds exactly "A1". Without a
    // match no row is visible.
    const QString keyText = value.toString();
    bool okKey = false;
    const double key = keyText.trimmed().toDouble(&okKey);
    // Two numbers are compared as numbers, anything else as texts (a text that is no number
    // never equals one that is).
    m_visible = okKey ? index.byNumber.value(key) : index.byText.value(keyText);
    m_pos = 0;
}

// Makes the rows visible again in their stored order and returns to the first.
void TemplateDataSet::clearFilter()
{
    m_visible.clear();
    for (int r = 0; r < m_rows.size(); ++r)
        m_visible.append(r);
    m_pos = 0;
}

// --- records -----------------------------------------------------------------------------------

bool TxxGridCol::isChangeLineColumn() const
{
    // Needs a hidden column whose first caption level contains the marker text; deeper levels are
    // not looked at.
    return !visible && !captions.isEmpty() && captions.first().caption.contains(QStringLiteral("打印横线"));
}

int TxxGrid::captionLevels() const
{
    // Starts at 1, so a grid without columns still counts one caption level.
    int levels = 1;
    for (const TxxGridCol &c : columns)
        levels = std::max(levels, int(c.captions.size()));
    return levels;
}

// Counts the whole detail rows that fit under the header: height 1000 with 2 header rows of 60 and
// details of 50 gives 880 / 50 = 17.6, so 17. Without a detail height the count is 20, which also
// avoids dividing by zero.
int TemplateRowsPerPage(int height, int fixRows, int fixHeight, int detailHeight)
{
    if (detailHeight <= 0)
        return 20;
    return int(std::floor(double(height - fixRows * fixHeight) / detailHeight));
}

// Gives the columns equally many caption levels by repeating the upper caption downwards: beside a
// column with "B" and "C", a column with "A" becomes "A" and "A".
void EqualiseCaptionLevels(QList<TxxGridCol> &columns)
{
    int levels = 0;
    for (const TxxGridCol &c : columns)
        levels = std::max(levels, int(c.captions.size()));
    for (TxxGridCol &c : columns) {
        // Columns that already have the full depth are left alone, including empty levels of their
        // own.
        if (c.captions.size() >= levels)
            continue;
        while (c.captions.size() < levels)
            c.captions.append(TGridHead{});
        // Runs from the top down, so a caption just filled in passes on to the next level: "A"
        // with two empty levels becomes "A" three times.
        for (int p = 1; p < levels; ++p)
            if (c.captions[p].caption.isEmpty())
                c.captions[p].caption = c.captions[p - 1].caption;
    }
}

// --- TPrintTemplate ----------------------------------------------------------------------------

TPrintTemplate::TPrintTemplate() = default;

// An empty asker turns the asking off, as LoadTemplate() tests it before the call.
void TPrintTemplate::setParamAsker(ParamAsker asker) { paramAsker() = std::move(asker); }

bool TPrintTemplate::OpenTemplateTables()
{
    const SqlParams key{{QStringLiteral("f_sysid"), systemCode}, {QStringLiteral("f_tempid"), templateNo}};
    // A table that cannot be opened or lacks a column ends the whole load; the message is left in
    // m_loadError.
    try {
        TfrmDB &db = RequireDataModule();
        m_header = openTable(db, reporting_sql::TemplateHeader, key, QStringLiteral("t_ctltemp"), kHeaderColumns);
        // No column is demanded of this table; it merely has to open.
        m_temp1 = openTable(db, reporting_sql::TemplateTemp1, key, QStringLiteral("t_CtlTemp1"), {});
        m_labels = openTable(db, reporting_sql::TemplateLabels, key, QStringLiteral("t_CtlLabel"), kLabelColumns);
        m_edits = openTable(db, reporting_sql::TemplateEdits, key, QStringLiteral("t_CtlEdit"), kEditColumns);
        m_dates = openTable(db, reporting_sql::TemplateDates, key, QStringLiteral("t_CtlDate"), kDateColumns);
        m_lines = openTable(db, reporting_sql::TemplateLines, key, QStringLiteral("t_CtlLine"), kLineColumns);
        m_gridCols = openTable(db, reporting_sql::TemplateGridColumns, key, QStringLiteral("t_CtlGridCol"),
                               kGridColumnColumns);
        m_grids = openTable(db, reporting_sql::TemplateGrids, key, QStringLiteral("t_CtlGrid"), kGridColumns);
        m_sqlList = openTable(db, reporting_sql::TemplateSqlList, key, QStringLiteral("t_SQLlist"), kSqlListColumns);
        // Stands when the template has no grid.
        rowsPerPage = 20;
        // The first grid row alone decides the rows per page. This moves the query onto that row,
        // so readGrids() has to rewind it.
        if (m_grids.first()) {
            const QSqlRecord r = m_grids.record();
            rowsPerPage = TemplateRowsPerPage(toInt(r.value("F_HEIGHT")), toInt(r.value("F_FIXROWS")),
                                              toInt(r.value("F_FIXHEIGHT")), toInt(r.value("F_DETAILHEIGHT")));
        }
        m_params = openTable(db, reporting_sql::TemplateParams, key, QStringLiteral("t_sqlparams"), kParamColumns);
    } catch (const DbError &e) {
        m_loadError = e.message();
        return false;
    }
    return true;
}

bool TPrintTemplate::LoadTemplate(const QVariantList &values, int count, const QString &systemCode_, int templateNo_)
{
    // A negative count means no values; passed on as it is, it would make mid() return the whole
    // list. A count beyond the end takes what there is.
    callerValues = values.mid(0, std::max(0, count));
    programFolder = QCoreApplication::applicationDirPath();
    systemCode = systemCode_;
    templateNo = templateNo_;
    m_loadError.clear();
    // The readers below append, so loading again into the same object must start from empty lists.
    labels.clear();
    lines.clear();
    edits.clear();
    dates.clear();
    grids.clear();
    params.clear();
    sqlList.clear();
    alternativeSql.clear();
    if (!OpenTemplateTables())
        return false;
    readHeader();
    // With a dataSrc other than 0 no parameters are read and neither the main SQL nor a grid's is
    // run.
    if (dataSrc == 0) {
        readParams();
        // Parameters whose names start with "XT" do not by themselves cause a question.
        const bool ask = std::any_of(params.cbegin(), params.cend(),
                                     [](const TSqlParamList &p) { return !p.param.name.startsWith(QStringLiteral("XT")); });
        // The asker receives the whole template and may supply a statement in alternativeSql. When
        // it returns false the load stops without a message in m_loadError, unlike a database
        // failure.
        if (ask && paramAsker() && !paramAsker()(*this, alternativeSql))
            return false;
    }
    // Comes after the asker, so a resolved placeholder replaces a preset or entered value of the
    // same parameter, and before the statements that bind it.
    for (TSqlParamList &p : params)
        if (IsPlaceholderName(p.param.name)) {
            p.param.value = ResolvePlaceholder(*this, p.param.name);
            p.param.displayText = p.param.value;
        }
    // A main data set that is already open is kept as it is. The result is not looked at: a
    // failing statement has been shown to the user, and the template still loads.
    if (dataSrc == 0 && !mainSql.trimmed().isEmpty() && !mainQuery.isOpen()) {
        QList<TSqlParam> list;
        for (const TSqlParamList &p : params)
            list.append(p.param);
        openTemplateQuery(mainSql, list, mainQuery);
    }
    try {
        readItems();
        readGrids();
    } catch (const DbError &e) {
        m_loadError = e.message();
        return false;
    }
    return true;
}

void TPrintTemplate::readHeader()
{
    // Without a header row the fields are reset, so an object used again does not keep the
    // previous template's. dataSrc becomes 0, so the parameters are still read.
    if (!m_header.first()) {
        zoom = 0;
        pageWidth = pageHeight = color = borderColor = 0;
        templateName.clear();
        mainSql.clear();
        pack = orientation = dataSrc = model = modelDirect = modelColCount = modelRowCount = exportFlag = 0;
        return;
    }
    const QSqlRecord r = m_header.record();
    pack = toInt(r.value("F_PACK"));
    mainSql = r.value("F_SQL").toString();
    // Rounds to two decimals: 1.256 becomes 1.26.
    zoom = std::round(r.value("F_ZOOM").toDouble() * 100) / 100;
    templateName = r.value("F_NAMECN").toString();
    pageWidth = toInt(r.value("F_WIDTH"));
    pageHeight = toInt(r.value("F_HEIGHT"));
    color = toInt(r.value("F_COLOR"));
    borderColor = toInt(r.value("F_BORDERCOLOR"));
    orientation = toInt(r.value("F_ORIENTATION"));
    dataSrc = toInt(r.value("F_DATASRC"));
    model = toInt(r.value("F_MODEL"));
    modelDirect = toInt(r.value("F_MODELDIRECT"));
    modelColCount = toInt(r.value("F_MODELCOLCOUNT"));
    modelRowCount = toInt(r.value("F_MODELROWCOUNT"));
    exportFlag = toInt(r.value("F_MENUSHOW"));
}

void TPrintTemplate::readParams()
{
    // Goes back before the first row, so that next() starts with it wherever the query stood.
    m_params.seek(-1);
    while (m_params.next()) {
        const QSqlRecord r = m_params.record();
        TSqlParamList p;
        p.sequence = toInt(r.value("F_SEQUENCE"));
        p.paramId = toInt(r.value("F_PARAMID"));
        p.param.name = r.value("F_PARAMNAME").toString();
        p.param.valueKind = toInt(r.value("F_VALUETYPE"));
        p.param.editKind = toInt(r.value("F_EDITTYPE"));
        p.param.choiceSource = r.value("F_COMBOSTR").toString();
        // The name must match exactly, case included. This runs before the asker is called, so the
        // asker sees presets already filled in.
        if (presetValues.contains(p.param.name)) {
            p.param.value = presetValues.value(p.param.name);
            p.param.displayText = p.param.value;
        }
        params.append(p);
    }
    m_sqlList.seek(-1);
    while (m_sqlList.next())
        sqlList.append({m_sqlList.value(QStringLiteral("F_NAMECN")).toString(),
                        m_sqlList.value(QStringLiteral("F_SQL")).toString()});
}

// Binds the values into the statement, runs it and copies the rows into `target`. Failures are
// logged and shown here, not thrown, so callers learn of them from the result alone.
bool TPrintTemplate::openTemplateQuery(const QString &sql, const QList<TSqlParam> &values, TemplateDataSet &target)
{
    // Closed first, so a failure leaves the set empty rather than holding rows of an earlier
    // statement.
    target.close();
    QList<TemplateSqlValue> bound;
    for (const TSqlParam &p : values) {
        TemplateSqlValue v{p.name, p.value, IsPlaceholderName(p.name)};
        // Texts keep the template's own rule: nothing typed is the empty text.
        v.emptyIsText = true;
        // Kinds 0 and 2 stay text and the others are sent as numbers: "12.50" is bound as 12.5.
        // Placeholders keep their text whatever their kind.
        if (!v.placeholder && p.valueKind != 0 && p.valueKind != 2) {
            bool ok = false;
            const double d = p.value.trimmed().toDouble(&ok);
            // A number parameter that is not a number is bound as NULL rather than failing.
            v.value = ok ? QVariant(d) : QVariant(QMetaType::fromType<double>());
        }
        bound.append(v);
    }
    try {
        const BoundSql b = bindTemplateSql(sql, bound);
        // Thrown inside this try block, so a parameter without a value is reported like an SQL
        // error and the statement never reaches the database.
        if (!b.missing.isEmpty())
            throw DbError(QStringLiteral("参数没有值: %1").arg(b.missing.join(u',')), sql);
        TfrmDB &db = RequireDataModule();
        // The statement was split, and pasted texts quoted, on the understanding that a
        // backslash is a plain character in a '' constant.
        if (b.needsStandardStrings && db.queryValue(reporting_sql::StandardConformingStrings).toString() != u"on")
            throw DbError(QStringLiteral("standard_conforming_strings 未打开"), sql);
        QSqlQuery q = db.open(b.sql, b.params);
        target.load(q);
        return true;
    } catch (const DbError &e) {
        // The log gets the database's message; the user is shown the statement.
        qCWarning(lcTemplate).noquote() << e.message();
        showInvalidSql(sql);
        return false;
    }
}

// The columns that labels, data fields and date fields share; each kind has only some of the
// alignment and sequence columns.
template <typename Item>
void readTextItem(const QSqlRecord &r, Item &item)
{
    // A stored name "Title" becomes "TitleDesign"; lines get the same ending in readItems(), while
    // grids keep their names as stored.
    item.name = r.value("F_NAMEEG").toString() + QStringLiteral("Design");
    item.field = r.value("F_FIELD").toString();
    item.print = flag(r.value("F_PRINT"));
    item.fontName = r.value("F_FONTNAME").toString();
    item.fontSize = toInt(r.value("F_FONTSIZE"));
    item.fontStyle = toStyle(r.value("F_FONTSTYLE"));
    item.fontColor = toInt(r.value("F_FONTCOLOR"));
    // Decided at compile time: an item type without the member does not ask its table for the
    // column.
    if constexpr (requires { item.sequence; })
        item.sequence = toInt(r.value("F_SEQUENCE"));
    if constexpr (requires { item.hAlign; }) {
        item.hAlign = toInt(r.value("F_HALIGN"));
        item.vAlign = toInt(r.value("F_VALIGN"));
        item.disperse = flag(r.value("F_DISPERSE"));
    }
    item.left = toInt(r.value("F_LEFT"));
    item.top = toInt(r.value("F_TOP"));
    item.height = toInt(r.value("F_HEIGHT"));
    item.width = toInt(r.value("F_WIDTH"));
    item.visible = flag(r.value("F_VISUAL"));
}

// Appends the labels, lines, data fields and dates in the order their queries return them. The
// lists must have been cleared before.
void TPrintTemplate::readItems()
{
    m_labels.seek(-1);
    while (m_labels.next()) {
        const QSqlRecord r = m_labels.record();
        TxxLabel l;
        readTextItem(r, l);
        l.caption = r.value("F_CAPTION").toString();
        l.mulLine = flag(r.value("F_MULLINE"));
        labels.append(l);
    }
    m_lines.seek(-1);
    while (m_lines.next()) {
        const QSqlRecord r = m_lines.record();
        TxxLine l;
        // Lines have neither font nor field, so they are read here and not by readTextItem().
        l.name = r.value("F_NAMEEG").toString() + QStringLiteral("Design");
        l.color = toInt(r.value("F_COLOR"));
        l.print = flag(r.value("F_PRINT"));
        l.left = toInt(r.value("F_LEFT"));
        l.top = toInt(r.value("F_TOP"));
        l.length = toInt(r.value("F_LENGTH"));
        l.direction = toInt(r.value("F_DIRECTION"));
        l.thickness = toInt(r.value("F_THICKNESS"));
        l.visible = flag(r.value("F_VISUAL"));
        lines.append(l);
    }
    m_edits.seek(-1);
    while (m_edits.next()) {
        TxxEdit e;
        readTextItem(m_edits.record(), e);
        edits.append(e);
    }
    m_dates.seek(-1);
    while (m_dates.next()) {
        TxxDate d;
        readTextItem(m_dates.record(), d);
        dates.append(d);
    }
}

void TPrintTemplate::readGrids()
{
    // Needed because OpenTemplateTables() left this query on its first row; next() alone would
    // skip the first grid.
    m_grids.seek(-1);
    while (m_grids.next()) {
        const QSqlRecord r = m_grids.record();
        TxxGrid g;
        g.name = r.value("F_NAMEEG").toString();
        // A substituted statement replaces the SQL of each grid in the template.
        g.sql = alternativeSql.isEmpty() ? r.value("F_SQL").toString() : alternativeSql;
        g.pack = toInt(r.value("F_PACK"));
        g.masterField = r.value("F_MASTERFIELD").toString().trimmed();
        g.fixRows = toInt(r.value("F_FIXROWS"));
        g.rows = toInt(r.value("F_ROWS"));
        g.fixColor = toInt(r.value("F_FIXCOLOR"));
        g.detailColor = toInt(r.value("F_DETAILCOLOR"));
        g.lineColor = toInt(r.value("F_LINECOLOR"));
        g.visible = flag(r.value("F_VISUAL"));
        g.left = toInt(r.value("F_LEFT"));
        g.top = toInt(r.value("F_TOP"));
        g.width = toInt(r.value("F_WIDTH"));
        g.height = toInt(r.value("F_HEIGHT"));
        g.fixHeight = toInt(r.value("F_FIXHEIGHT"));
        g.detailHeight = toInt(r.value("F_DETAILHEIGHT"));
        g.fontName1 = r.value("F_FONTNAME1").toString();
        g.fontSize1 = toInt(r.value("F_FONTSIZE1"));
        g.fontColor1 = toInt(r.value("F_FONTCOLOR1"));
        g.fontStyle1 = toStyle(r.value("F_FONTSTYLE1"));
        g.fontName2 = r.value("F_FONTNAME2").toString();
        g.fontSize2 = toInt(r.value("F_FONTSIZE2"));
        g.fontColor2 = toInt(r.value("F_FONTCOLOR2"));
        g.fontStyle2 = toStyle(r.value("F_FONTSTYLE2"));
        g.printHeader = flag(r.value("F_PRINTHEADER"));
        g.printDetail = flag(r.value("F_PRINTDETAIL"));
        g.printColor = flag(r.value("F_PRINTCOLOR"));
        g.printVLine = flag(r.value("F_PRINTVLINE"));
        g.printHLine = flag(r.value("F_PRINTHLINE"));
        g.interval = toInt(r.value("F_INTERVAL"));
        // The stored style is a step of three units: 0 gives no width, 2 gives 6.
        g.borderWidth = toInt(r.value("F_BORDERSTYLE")) * 3;
        g.borderColor = toInt(r.value("F_BORDERCOLOR"));
        g.fillAll = flag(r.value("F_FILLALL"));
        g.sequence = toInt(r.value("F_SEQUENCE"));

        // Columns of the template's grids share one query, so it is gone through again for each
        // grid and filtered by sequence.
        QList<QSqlRecord> colRows;
        m_gridCols.seek(-1);
        while (m_gridCols.next())
            if (toInt(m_gridCols.value(QStringLiteral("F_SEQUENCE"))) == g.sequence)
                colRows.append(m_gridCols.record());
        // Sized by the number of rows and filled by column id, so the order of the rows does not
        // matter. An id that does not occur leaves a default column in its place.
        g.columns.resize(colRows.size());
        for (const QSqlRecord &c : colRows) {
            const int id = toInt(c.value("F_COLID"));
            // Ids count from 0: with 3 columns 0 to 2 are accepted, and 3 is logged and skipped.
            // The check keeps the write to g.columns in bounds.
            if (id < 0 || id >= colRows.size()) {
                qCWarning(lcTemplate) << "template" << templateNo << "grid" << g.sequence << "ignores column id" << id;
                continue;
            }
            TxxGridCol col;
            // Each part between bars is one header level: "Amount|Net" gives two. An empty caption
            // still gives one empty level.
            for (const QString &level : c.value("F_COLCAPTION").toString().split(u'|'))
                col.captions.append(TGridHead{level, false});
            col.field = c.value("F_COLFIELD").toString();
            col.align = toInt(c.value("F_COLALIGN"));
            col.width = toInt(c.value("F_COLWIDTH"));
            col.pageType = toInt(c.value("F_COLPAGETYPE"));
            col.dataType = toInt(c.value("F_COLDATATYPE"));
            const QString dataName = c.value("F_COLDATANAME").toString();
            // The part before the bar is for the page footer, the next for the total footer: "a|b"
            // gives a and b. Without a bar both get the whole text, and anything after a second
            // bar is dropped.
            const qsizetype bar = dataName.indexOf(u'|');
            col.accumulators[0][0] = bar < 0 ? dataName : dataName.left(bar);
            col.accumulators[1][0] = bar < 0 ? dataName : dataName.mid(bar + 1).section(u'|', 0, 0);
            col.visible = flag(c.value("F_COLVISUAL"));
            col.print = flag(c.value("F_COLPRINT"));
            col.fixed = flag(c.value("F_COLFIXED"));
            // When two rows carry the same id, the later one replaces the earlier.
            g.columns[id] = col;
        }
        for (const TxxGridCol &col : g.columns) {
            // These two data types call for a footer even when no name is given.
            const bool counts = col.dataType == 1 || col.dataType == 2;
            // A pageType of 0 concerns the page footer, 1 the total footer and 2 both. One
            // matching column is enough to give the grid that footer.
            if ((col.pageType == 0 || col.pageType == 2) && (!col.accumulators[0][0].toString().isEmpty() || counts))
                g.hasPageFooter = true;
            if ((col.pageType == 1 || col.pageType == 2) && (!col.accumulators[1][0].toString().isEmpty() || counts))
                g.hasTotalFooter = true;
        }
        // Keeps one row free on the page when there is a page footer.
        g.pageFooterReserve = g.hasPageFooter ? 1 : 0;
        // Has to follow the filling of the columns, since the deepest caption among them sets the
        // number of levels.
        EqualiseCaptionLevels(g.columns);
        if (dataSrc == 0) {
            // Each grid gets its own copy of the parameters, taken after LoadTemplate() resolved
            // the placeholders.
            for (const TSqlParamList &p : params)
                g.params.append(p.param);
            // There is one detail data set for the template. The first grid whose statement
            // succeeds fills it, and later grids leave it alone; rows already opened before
            // loading are kept as well.
            if (!g.sql.trimmed().isEmpty() && !detailQuery.isOpen())
                openTemplateQuery(g.sql, g.params, detailQuery);
        }
        grids.append(g);
    }
}
