/*
 * Turns a JSON layout of bands into a paged document. BandLayout::parse checks the bytes,
 * BandReport keeps the layout beside its data sets, and render() hands both to a Renderer, which
 * compiles the texts into segments and walks the master rows twice, first to count pages, then to
 * draw. Bands go through place(), which breaks pages and reads row, aggregate range and page
 * number from one shared Scope. Load the layout before setting texts, and supply the data sets
 * before rendering, since field names are resolved only then. Positions are tenths of a
 * millimetre; paper and margins are millimetres.
 */
#include "reporting/band_report.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>
#include <vector>

#include "data/exact_number.h"
#include "reporting/data_grid.h"

// --- data sets -----------------------------------------------------------------------------

BandDataSet::BandDataSet(const QStringList &fields) : m_fields(fields) { m_rows.reset(int(fields.size())); }

// Takes a snapshot: the cells are read here, so later changes to the grid do not reach a report
// that already holds the set. Column c of the set is column c of the grid.
BandDataSet BandDataSet::fromGrid(const DataGrid &grid)
{
    QStringList fields;
    for (int c = 0; c < grid.columnCount(); ++c)
        fields << grid.fieldName(c);
    BandDataSet set(fields);
    for (int r = 0; r < grid.rowCount(); ++r) {
        QVariantList values;
        for (int c = 0; c < grid.columnCount(); ++c)
            values << grid.value(r, c);
        set.appendRow(values);
    }
    return set;
}

// Takes the rows from the query's current position to its end, so the query must be executed and,
// for a full set, not yet advanced. The names come from the record before the first next(); a
// result without rows still yields a set with its fields, and expressions naming them still
// compile.
BandDataSet BandDataSet::fromQuery(QSqlQuery &query)
{
    const QSqlRecord record = query.record();
    QStringList fields;
    for (int c = 0; c < record.count(); ++c)
        fields << record.fieldName(c);
    BandDataSet set(fields);
    QVariantList values(fields.size());
    while (query.next()) {
        for (int c = 0; c < values.size(); ++c)
            values[c] = query.value(c);
        set.m_rows.appendRow(values.constData(), int(values.size()));
    }
    return set;
}

void BandDataSet::appendRow(const QVariantList &values) { m_rows.appendRow(values.constData(), int(values.size())); }

// Names match without regard to case. When two columns share a name the first one wins; -1 means
// there is no such field, which makes fieldRef() refuse the expression.
int BandDataSet::fieldIndex(const QString &field) const
{
    for (int c = 0; c < m_fields.size(); ++c)
        if (m_fields[c].compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// --- the layout format ---------------------------------------------------------------------

namespace {

const QHash<QString, Band::Type> &bandTypes()
{
    static const QHash<QString, Band::Type> types{
        {QStringLiteral("title"), Band::Type::Title},
        {QStringLiteral("pageheader"), Band::Type::PageHeader},
        {QStringLiteral("columnheader"), Band::Type::ColumnHeader},
        {QStringLiteral("groupheader"), Band::Type::GroupHeader},
        {QStringLiteral("masterdata"), Band::Type::MasterData},
        {QStringLiteral("groupfooter"), Band::Type::GroupFooter},
        {QStringLiteral("pagefooter"), Band::Type::PageFooter},
        {QStringLiteral("summary"), Band::Type::Summary},
    };
    return types;
}

// A missing, non-text or unreadable colour does not reject the layout but yields the fallback. For
// "fill" the fallback is an invalid QColor, which draw() takes as no fill.
QColor colorOf(const QJsonValue &value, const QColor &fallback)
{
    if (!value.isString())
        return fallback;
    const QColor color = QColor::fromString(value.toString());
    return color.isValid() ? color : fallback;
}

int alignmentOf(const QJsonObject &object)
{
    const QString h = object.value(QStringLiteral("align")).toString().toLower();
    const QString v = object.value(QStringLiteral("valign")).toString().toLower();
    int flags = h == u"center" ? Qt::AlignHCenter : h == u"right" ? Qt::AlignRight : Qt::AlignLeft;
    flags |= v == u"top" ? Qt::AlignTop : v == u"bottom" ? Qt::AlignBottom : Qt::AlignVCenter;
    return flags;
}

// Bounds of what a layout may ask for: a page of at most two metres, positions and sizes in
// tenths of a millimetre within that, readable font sizes. Anything beyond is a damaged file,
// and would only make the preview allocate pages it cannot draw.
constexpr double kMaxPageMm = 2000;
// 2000 mm are 20000 units, the largest position or size unitsOf() accepts.
constexpr double kMaxUnits = kMaxPageMm * 10;
constexpr double kMaxFontSize = 400;
constexpr double kMaxFrameWidth = 100;

// A number of the layout: `fallback` when absent; a problem named after `key` when it is not a
// number or lies outside [low, high].
double numberOf(const QJsonObject &json, const QString &key, double fallback, double low, double high, QString &problem)
{
    // The problem is written but not cleared here, so a caller can read several numbers and test
    // once at the end; when more than one is bad, the last one read is reported. The fallback is
    // not checked against the range.
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return fallback;
    if (!value.isDouble()) {
        problem = QStringLiteral("“%1”不是数值").arg(key);
        return fallback;
    }
    const double number = value.toDouble();
    // The negated form also catches a NaN, for which both comparisons are false. The bounds
    // themselves are allowed: a font size of 400 passes, 401 is reported.
    if (!(number >= low && number <= high)) {
        problem = QStringLiteral("“%1”的值%2超出范围").arg(key, QString::number(number));
        return fallback;
    }
    return number;
}

// Reads a length in tenths of a millimetre and rounds it to whole units: 12.6 becomes 13. A
// negative length is a problem unless the caller allows it, and then -20000 is the lowest.
int unitsOf(const QJsonObject &json, const QString &key, int fallback, bool mayBeNegative, QString &problem)
{
    return qRound(numberOf(json, key, fallback, mayBeNegative ? -kMaxUnits : 0, kMaxUnits, problem));
}

// An array member: empty when absent, a problem when it is something else.
QJsonArray arrayOf(const QJsonObject &json, const QString &key, QString &problem)
{
    const QJsonValue value = json.value(key);
    if (!value.isUndefined() && !value.isNull() && !value.isArray())
        problem = QStringLiteral("“%1”不是数组").arg(key);
    return value.toArray();
}

// Fills the object from its JSON and returns an empty text, or the problem that rejects the whole
// layout. After a problem the object may be half filled; parse() drops it then.
QString parseObject(const QJsonObject &json, BandObject &object)
{
    static const QHash<QString, BandObject::Kind> kinds{{QStringLiteral("text"), BandObject::Kind::Text},
                                                         {QStringLiteral("line"), BandObject::Kind::Line},
                                                         {QStringLiteral("rect"), BandObject::Kind::Rect},
                                                         {QStringLiteral("image"), BandObject::Kind::Image}};
    const QString kind = json.value(QStringLiteral("type")).toString();
    if (!kinds.contains(kind.toLower()))
        return QStringLiteral("未知的对象类型“%1”").arg(kind);
    object.kind = kinds.value(kind.toLower());
    // The name is read before the numbers so that a problem text can say which object is wrong.
    object.name = json.value(QStringLiteral("name")).toString();
    QString problem;
    // A line runs from its corner by width and height, which may point up or left.
    const bool line = object.kind == BandObject::Kind::Line;
    // The four reads share one problem, and C++ does not fix the order in which constructor
    // arguments are evaluated, so with two bad values either may be the one reported.
    object.rect = QRect(unitsOf(json, QStringLiteral("left"), 0, true, problem),
                        unitsOf(json, QStringLiteral("top"), 0, true, problem),
                        unitsOf(json, QStringLiteral("width"), 0, line, problem),
                        unitsOf(json, QStringLiteral("height"), 0, line, problem));
    object.text = json.value(QStringLiteral("text")).toString();
    const QJsonObject font = json.value(QStringLiteral("font")).toObject();
    // Without a "font" object the lookups fall back to 宋体, 9 points, neither bold, italic nor
    // underlined.
    object.font = QFont(font.value(QStringLiteral("name")).toString(QStringLiteral("宋体")));
    object.font.setPointSizeF(numberOf(font, QStringLiteral("size"), 9, 1, kMaxFontSize, problem));
    const int frameWidth = qRound(numberOf(json, QStringLiteral("frameWidth"), 2, 0, kMaxFrameWidth, problem));
    if (!problem.isEmpty())
        return QStringLiteral("对象“%1”：%2").arg(object.name, problem);
    object.font.setBold(font.value(QStringLiteral("bold")).toBool());
    object.font.setItalic(font.value(QStringLiteral("italic")).toBool());
    object.font.setUnderline(font.value(QStringLiteral("underline")).toBool());
    object.color = colorOf(json.value(QStringLiteral("color")), Qt::black);
    object.fill = colorOf(json.value(QStringLiteral("fill")), QColor());
    object.frame = json.value(QStringLiteral("frame")).toString().toLower();
    object.frameWidth = frameWidth;
    object.frameColor = colorOf(json.value(QStringLiteral("frameColor")), Qt::black);
    object.align = alignmentOf(json);
    object.wrap = json.value(QStringLiteral("wrap")).toBool();
    object.format = json.value(QStringLiteral("format")).toString();
    if (object.kind == BandObject::Kind::Image) {
        // An image object without data is refused as well, since empty bytes do not load as a PNG.
        // An object that gets past this point has an image that loaded.
        const QByteArray png = QByteArray::fromBase64(json.value(QStringLiteral("png")).toString().toLatin1());
        if (!object.image.loadFromData(png, "PNG"))
            return QStringLiteral("图片“%1”不是PNG图片").arg(object.name);
    }
    return {};
}

}  // namespace

// Works on a local layout and moves it to the caller's only at the very end, so after a returned
// problem the caller's layout is as it was. An empty return means success.
QString BandLayout::parse(const QByteArray &bytes, BandLayout &layout)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (!document.isObject())
        return QStringLiteral("不是本程序的报表布局");
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")).toString() != BandLayoutFormatName)
        return QStringLiteral("不是本程序的报表布局");
    // A missing or non-numeric version reads as 0 and is refused, and so is one higher than the
    // version BandLayoutText writes.
    const int version = root.value(QStringLiteral("version")).toInt(0);
    if (version < 1 || version > BandLayoutVersion)
        return QStringLiteral("布局版本%1不受支持").arg(version);

    BandLayout parsed;
    QString problem;
    const QJsonObject page = root.value(QStringLiteral("page")).toObject();
    // An absent size means 210 by 297 mm. numberOf() lets 0 through as its lower bound, so the
    // test below refuses it separately.
    QSizeF size(numberOf(page, QStringLiteral("width"), 210, 0, kMaxPageMm, problem),
                numberOf(page, QStringLiteral("height"), 297, 0, kMaxPageMm, problem));
    if (!problem.isEmpty() || size.width() <= 0 || size.height() <= 0)
        return QStringLiteral("纸张大小不正确");
    const bool landscape = page.value(QStringLiteral("orientation")).toString().compare(u"landscape", Qt::CaseInsensitive) == 0;
    // The paper's size is given upright; landscape turns it.
    if (landscape && size.width() < size.height())
        size.transpose();
    // In landscape a 210 by 297 sheet is now 297 by 210; one given wider than high was left as it
    // stood.
    parsed.pageMm = size;
    const QJsonArray margins = arrayOf(page, QStringLiteral("margins"), problem);
    // The four numbers are left, top, right and bottom in millimetres. An absent array, or one of
    // another length, keeps the margins a new BandLayout starts with.
    if (margins.size() == 4) {
        double m[4];
        for (int i = 0; i < 4; ++i) {
            m[i] = margins[i].toDouble(-1);
            if (!margins[i].isDouble() || m[i] < 0)
                return QStringLiteral("页边距不正确");
        }
        parsed.marginsMm = QMarginsF(m[0], m[1], m[2], m[3]);
    }
    // The margins must leave room to print.
    if (!problem.isEmpty() || parsed.marginsMm.left() + parsed.marginsMm.right() >= size.width() ||
        parsed.marginsMm.top() + parsed.marginsMm.bottom() >= size.height())
        return QStringLiteral("页边距不正确");

    const QJsonArray bands = arrayOf(root, QStringLiteral("bands"), problem);
    if (!problem.isEmpty())
        return problem;
    for (const QJsonValue &value : bands) {
        const QJsonObject json = value.toObject();
        const QString type = json.value(QStringLiteral("type")).toString();
        if (!bandTypes().contains(type.toLower()))
            return QStringLiteral("未知的报表带类型“%1”").arg(type);
        Band band;
        band.type = bandTypes().value(type.toLower());
        band.height = unitsOf(json, QStringLiteral("height"), 0, false, problem);
        band.stretch = json.value(QStringLiteral("stretch")).toBool();
        band.key = json.value(QStringLiteral("key")).toString();
        // LayoutBand relies on this default when it leaves the name out.
        band.dataSet = json.value(QStringLiteral("dataset")).toString(QStringLiteral("主数据Dataset"));
        const QJsonArray objects = arrayOf(json, QStringLiteral("objects"), problem);
        if (!problem.isEmpty())
            return QStringLiteral("报表带“%1”：%2").arg(type, problem);
        for (const QJsonValue &objectValue : objects) {
            BandObject object;
            if (const QString problem = parseObject(objectValue.toObject(), object); !problem.isEmpty())
                return problem;
            band.objects << object;
        }
        parsed.bands << band;
    }
    layout = std::move(parsed);
    return {};
}

// --- the report ----------------------------------------------------------------------------

bool BandReport::load(const QByteArray &bytes)
{
    // Each load replaces the previous layout, so texts put in by setObjectText are gone and must
    // be set again, while the data sets stay. A failed load leaves an empty layout, not the
    // previous one.
    BandLayout layout;
    const QString problem = BandLayout::parse(bytes, layout);
    m_loaded = problem.isEmpty();
    m_error = m_loaded ? QString() : BandLayoutInvalidText + problem;
    m_layout = m_loaded ? std::move(layout) : BandLayout();
    return m_loaded;
}

bool BandReport::loadFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened leaves the same state as a bad layout: nothing loaded, an empty
    // layout and an error text, here with the reason from the file.
    if (!file.open(QIODevice::ReadOnly)) {
        m_loaded = false;
        m_layout = BandLayout();
        m_error = BandLayoutInvalidText + file.errorString();
        return false;
    }
    return load(file.readAll());
}

// Renderer::set() looks names up in lower case too, so both places must fold case the same way.
// Setting a name again replaces its rows.
void BandReport::setDataSet(const QString &name, BandDataSet rows) { m_dataSets.insert(name.toLower(), std::move(rows)); }

void BandReport::clearDataSets() { m_dataSets.clear(); }

// Changes every object of that name in all bands, and returns false when there is none, as with an
// unloaded layout. The text is compiled at the next render, so a bracketed expression in it is
// evaluated like one from the file.
bool BandReport::setObjectText(const QString &objectName, const QString &text)
{
    bool found = false;
    for (Band &band : m_layout.bands)
        for (BandObject &object : band.objects)
            if (object.name.compare(objectName, Qt::CaseInsensitive) == 0) {
                object.text = text;
                found = true;
            }
    return found;
}

namespace {

// One piece of a text: a literal or one bracketed expression.
struct Segment {
    // The kinds from Sum on are the aggregates, which evaluate() handles together in its default
    // branch.
    enum Kind { Literal, Field, Page, TotalPages, Date, Time, Sum, Count, Avg, Min, Max };
    Kind kind = Literal;
    QString text;                        // literal
    const BandDataSet *set = nullptr;    // field and aggregates
    int column = -1;                     // -1: COUNT of rows
    bool master = false;                 // the set is the one the master band runs over
};

// Says which data a text sees while it is evaluated. first and last are both inclusive, so the
// initial 0 and -1 are an empty range; row is -1 while the master set has no rows.
struct Scope {
    int row = -1;    // current row of the master set
    int first = 0;   // rows the aggregates cover
    int last = -1;
    int page = 1;
    int totalPages = 0;
};

// Turns one value into printed text. A null is empty, a date follows the given format or a fixed
// one, and a number follows the format only if that contains 0 or #. A value the format does not
// suit falls through to the plain forms at the end.
QString displayText(const QVariant &value, const QString &format)
{
    if (value.isNull())
        return {};
    const int type = value.typeId();
    if (!format.isEmpty()) {
        if (type == QMetaType::QDate || type == QMetaType::QDateTime)
            return type == QMetaType::QDate ? value.toDate().toString(format) : value.toDateTime().toString(format);
        if (format.contains(u'0') || format.contains(u'#')) {
            if (const std::optional<ExactNumber> number = ExactNumber::fromVariant(value)) {
                // Passed on are the number of zeros after the point and the number of all
                // characters after it: "0.00" gives 2 and 2, "#,##0.0#" gives 1 and 2 with the
                // comma flag set. Without a point both are 0.
                const qsizetype point = format.indexOf(u'.');
                const QString decimals = point < 0 ? QString() : format.mid(point + 1);
                return number->toText(int(decimals.count(u'0')), int(decimals.size()), format.contains(u','));
            }
        }
    }
    if (type == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (type == QMetaType::QDateTime) {
        const QDateTime at = value.toDateTime();
        // A time of exactly midnight is taken as a date without a time, so only the date is
        // printed.
        return at.time() == QTime(0, 0) ? at.toString(QStringLiteral("yyyy-MM-dd")) : at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    if (type == QMetaType::Double || type == QMetaType::Float)
        if (const std::optional<ExactNumber> number = ExactNumber::fromVariant(value))
            return number->toString();
    return value.toString();
}

// Lays out one report. It holds pointers to the layout's bands and to sets inside the hash, so
// neither may be changed or destroyed while it lives. run() can be called repeatedly: each call
// starts scope and position afresh, while the compiled texts and the moment in m_now serve all
// runs.
class Renderer {
public:
    Renderer(const BandLayout &layout, const QHash<QString, BandDataSet> &sets) : m_layout(layout), m_sets(sets)
    {
        // Taken once, so all pages show the same date and time even when rendering runs past a
        // second or midnight.
        m_now = QDateTime::currentDateTime();
        // Group headers and footers are all kept, in layout order, because they nest. Of each
        // other type only the first band counts and later ones are ignored.
        for (const Band &band : layout.bands) {
            switch (band.type) {
            case Band::Type::Title: m_title = m_title ? m_title : &band; break;
            case Band::Type::PageHeader: m_pageHeader = m_pageHeader ? m_pageHeader : &band; break;
            case Band::Type::ColumnHeader: m_columnHeader = m_columnHeader ? m_columnHeader : &band; break;
            case Band::Type::GroupHeader: m_groupHeaders << &band; break;
            case Band::Type::MasterData: m_masterBand = m_masterBand ? m_masterBand : &band; break;
            case Band::Type::GroupFooter: m_groupFooters << &band; break;
            case Band::Type::PageFooter: m_pageFooter = m_pageFooter ? m_pageFooter : &band; break;
            case Band::Type::Summary: m_summary = m_summary ? m_summary : &band; break;
            }
        }
        // Must come before any text is compiled, because compile() marks a segment as master by
        // comparing its set with m_master. If the data set is unknown, m_master stays null and no
        // rows are run.
        if (m_masterBand)
            m_master = set(m_masterBand->dataSet);
        for (const Band &band : layout.bands) {
            QList<QList<Segment>> texts;
            // Lines, rectangles and images get an entry too, so index i in this list is object i
            // of the band.
            for (const BandObject &object : band.objects)
                texts << compile(object.text);
            m_texts.insert(&band, texts);
        }
        // A key is compiled like any text and needs brackets to read a field. A key of plain text
        // is the same on each row and so makes one group of the whole set.
        m_groupKeys.resize(size_t(m_groupHeaders.size()));
        for (qsizetype g = 0; g < m_groupHeaders.size(); ++g)
            m_groupKeys[size_t(g)] = compile(m_groupHeaders[g]->key);
    }

    // Makes one pass and returns the number of the last page. With a null document nothing is
    // drawn, but bands are still placed and pages broken, which is how render() learns the total.
    int run(PageDocument *doc, int totalPages)
    {
        m_doc = doc;
        m_scope = Scope();
        m_scope.totalPages = totalPages;
        const QSize paper(qRound(m_layout.pageMm.width() * 10), qRound(m_layout.pageMm.height() * 10));
        const QMargins margins(qRound(m_layout.marginsMm.left() * 10), qRound(m_layout.marginsMm.top() * 10),
                               qRound(m_layout.marginsMm.right() * 10), qRound(m_layout.marginsMm.bottom() * 10));
        // A QRect made from two corners includes both, hence the -1: paper 2100 wide with margins
        // of 100 runs from 100 to 1999, a width of 1900.
        m_content = QRect(QPoint(margins.left(), margins.top()),
                          QPoint(paper.width() - margins.right() - 1, paper.height() - margins.bottom() - 1));
        if (m_doc)
            *m_doc = PageDocument(paper, margins);
        const int rows = m_master ? m_master->rowCount() : 0;
        m_scope.last = rows - 1;
        // Without rows the title, the page bands and the summary are still placed; only groups and
        // master rows are left out.
        m_scope.row = rows > 0 ? 0 : -1;
        startPage(true);
        if (m_masterBand && rows > 0)
            runRows(rows);
        if (m_summary) {
            // After the last row the scope still holds the range of that row's group. The summary
            // covers all rows, and its fields show the last one.
            m_scope.first = 0;
            m_scope.last = rows - 1;
            m_scope.row = rows - 1;
            place(*m_summary);
        }
        endPage();
        return m_scope.page;
    }

private:
    // Returns a pointer into the hash, or null for an unknown name. Comparing that pointer with
    // m_master is what tells the master set from the others.
    const BandDataSet *set(const QString &name) const
    {
        const auto it = m_sets.constFind(name.toLower());
        return it == m_sets.cend() ? nullptr : &*it;
    }

    // "数据集."FIELD"" into its set and column; false when it does not name a known field.
    bool fieldRef(const QString &text, Segment &segment) const
    {
        // The set name, the point and the quotes are all required. In A."XM" the point is at 1 and
        // the length is 6, so the field is the 2 characters from position 3.
        const qsizetype dot = text.indexOf(QStringLiteral(".\""));
        if (dot <= 0 || !text.endsWith(u'"'))
            return false;
        segment.set = set(text.left(dot).trimmed());
        if (!segment.set)
            return false;
        segment.column = segment.set->fieldIndex(text.mid(dot + 2, text.size() - dot - 3));
        segment.master = segment.set == m_master;
        // When this is false the segment already holds a set, and the caller must not use it.
        return segment.column >= 0;
    }

    // Splits a text once, so that evaluating it for each row needs no parsing. "第[PAGE#]页" becomes
    // a literal, a page segment and a literal. An expression that is not understood stays in the
    // text with its brackets, so a misspelt field shows on the page instead of failing the report.
    QList<Segment> compile(const QString &text) const
    {
        static const QHash<QString, Segment::Kind> aggregates{
            {QStringLiteral("SUM"), Segment::Sum}, {QStringLiteral("COUNT"), Segment::Count},
            {QStringLiteral("AVG"), Segment::Avg}, {QStringLiteral("MIN"), Segment::Min},
            {QStringLiteral("MAX"), Segment::Max}};
        QList<Segment> segments;
        const auto literal = [&segments](const QString &piece) {
            if (piece.isEmpty())
                return;
            // An unknown expression comes back as a literal between its neighbours; joining them
            // keeps such text in one segment.
            if (!segments.isEmpty() && segments.last().kind == Segment::Literal)
                segments.last().text += piece;
            else
                segments.append(Segment{Segment::Literal, piece});
        };
        qsizetype at = 0;
        while (at < text.size()) {
            const qsizetype open = text.indexOf(u'[', at);
            const qsizetype close = open < 0 ? -1 : text.indexOf(u']', open);
            // Without a closing bracket the rest, including the opening one, is plain text.
            if (close < 0) {
                literal(text.mid(at));
                break;
            }
            literal(text.mid(at, open - at));
            const QString expression = text.mid(open + 1, close - open - 1).trimmed();
            const QString upper = expression.toUpper();
            Segment segment;
            bool known = true;
            if (upper == u"PAGE#")
                segment.kind = Segment::Page;
            else if (upper == u"TOTALPAGES#")
                segment.kind = Segment::TotalPages;
            else if (upper == u"DATE")
                segment.kind = Segment::Date;
            else if (upper == u"TIME")
                segment.kind = Segment::Time;
            else if (const qsizetype paren = expression.indexOf(u'(');
                     paren > 0 && expression.endsWith(u')') && aggregates.contains(upper.left(paren).trimmed())) {
                segment.kind = aggregates.value(upper.left(paren).trimmed());
                const QString argument = expression.mid(paren + 1, expression.size() - paren - 2).trimmed();
                // COUNT() without an argument counts the rows of the master set; the column stays
                // -1, which aggregate() takes as the sign for it. The other aggregates need a
                // field, since fieldRef() refuses an empty argument.
                if (argument.isEmpty() && segment.kind == Segment::Count) {
                    segment.set = m_master;
                    segment.master = true;
                    known = m_master != nullptr;
                } else {
                    known = fieldRef(argument, segment);
                }
            } else {
                segment.kind = Segment::Field;
                known = fieldRef(expression, segment);
            }
            if (known)
                segments << segment;
            else
                literal(text.mid(open, close - open + 1));
            at = close + 1;
        }
        return segments;
    }

    // For the master set only the rows of the current scope are used, so the same SUM gives a
    // group's total in a group footer and the grand total in the summary. Another set is taken
    // whole.
    QVariant aggregate(const Segment &segment) const
    {
        int first = 0;
        int last = segment.set->rowCount() - 1;
        if (segment.master) {
            first = m_scope.first;
            last = m_scope.last;
        }
        // Counts rows whatever they hold: first 2 and last 4 make 3, and the empty range 0 to -1
        // makes 0.
        if (segment.column < 0)
            return QString::number(std::max(0, last - first + 1));
        int count = 0;
        ExactNumber sum;
        std::optional<ExactNumber> low;
        std::optional<ExactNumber> high;
        QVariant lowValue;
        QVariant highValue;
        for (int row = first; row <= last; ++row) {
            const QVariant value = segment.set->value(row, segment.column);
            // Nulls take no part, so COUNT of a field counts its filled rows, unlike COUNT().
            if (value.isNull())
                continue;
            ++count;
            if (segment.kind == Segment::Count)
                continue;
            const std::optional<ExactNumber> number = ExactNumber::fromVariant(value);
            if (segment.kind == Segment::Sum || segment.kind == Segment::Avg) {
                if (number)
                    sum += *number;
            } else if (number) {
                // The number is kept for comparing and the original value for returning, so
                // displayText() still sees the value's own type.
                if (!low || *number < *low) {
                    low = number;
                    lowValue = value;
                }
                if (!high || *high < *number) {
                    high = number;
                    highValue = value;
                }
            } else {
                // Texts and dates compare as texts.
                if (lowValue.isNull() || value.toString() < lowValue.toString())
                    lowValue = value;
                if (highValue.isNull() || highValue.toString() < value.toString())
                    highValue = value;
            }
        }
        switch (segment.kind) {
        case Segment::Count: return QString::number(count);
        // The sum is handed on as text, not as a double, so no binary rounding enters. The average
        // below is divided as a double.
        case Segment::Sum: return sum.toString();
        case Segment::Avg:
            // Without filled rows the average is null and prints as nothing, which also avoids
            // dividing by 0.
            return count == 0 ? QVariant() : QVariant(sum.toDouble() / count);
        case Segment::Min: return lowValue;
        case Segment::Max: return highValue;
        default: return {};
        }
    }

    // Joins the segments into the printed text. The format applies to each field and aggregate,
    // but not to literals, page numbers, the date or the time.
    QString evaluate(const QList<Segment> &segments, const QString &format) const
    {
        QString out;
        for (const Segment &segment : segments) {
            switch (segment.kind) {
            case Segment::Literal: out += segment.text; break;
            case Segment::Page: out += QString::number(m_scope.page); break;
            case Segment::TotalPages: out += QString::number(m_scope.totalPages); break;
            case Segment::Date: out += m_now.date().toString(QStringLiteral("yyyy-MM-dd")); break;
            case Segment::Time: out += m_now.time().toString(QStringLiteral("hh:mm:ss")); break;
            case Segment::Field: {
                // A field of the master set shows the current row; one of another set shows its
                // first row, since only the master set is stepped through.
                const int row = segment.master ? std::max(m_scope.row, 0) : 0;
                out += displayText(segment.set->value(row, segment.column), format);
                break;
            }
            default: out += displayText(aggregate(segment), format); break;
            }
        }
        return out;
    }

    // Draws one instance of a band at the current position, after a page break when it does
    // not fit (a band taller than a page goes on a page of its own).
    void place(const Band &band)
    {
        const QList<QList<Segment>> &texts = m_texts[&band];
        QStringList values;
        int height = band.height;
        // A counting pass skips the texts except in stretching bands, whose height depends on them
        // and so decides where pages break.
        const bool needTexts = m_doc || band.stretch;
        if (needTexts) {
            for (qsizetype i = 0; i < band.objects.size(); ++i) {
                const BandObject &object = band.objects[i];
                values << (object.kind == BandObject::Kind::Text ? evaluate(texts[i], object.format) : QString());
                // In a band of height 50, a wrapped text at 10 that measures 120 makes the band
                // 130 high; a text that ends above 50 leaves it at 50.
                if (band.stretch && object.kind == BandObject::Kind::Text && object.wrap)
                    height = std::max(height, object.rect.top() +
                                                  PageDocument::textHeight(values.last(), object.font, object.rect.width(),
                                                                           object.align | Qt::TextWordWrap));
            }
        }
        // The bands that open a following page stay on it even when they overflow: breaking
        // there would open the next page with the same bands, for ever.
        if (!m_openingPage && band.type != Band::Type::PageFooter && m_y + height > m_bottom && m_y > m_bodyTop) {
            // Requiring m_y to be past m_bodyTop means something already stands in the body;
            // without that, a band taller than the page would break again on each new page. Page
            // footers are exempt because they start at m_bottom and endPage() itself places them,
            // so a break there would call endPage() again without end.
            endPage();
            // Raised between the two calls: the footer just drawn shows the page it closes, and
            // the headers drawn next show the new number.
            ++m_scope.page;
            startPage(false);
            if (m_doc) {
                // The texts were evaluated with the old page number, and [PAGE#] must now give the
                // new one. The height stays as measured before.
                values.clear();
                for (qsizetype i = 0; i < band.objects.size(); ++i)
                    values << (band.objects[i].kind == BandObject::Kind::Text ? evaluate(texts[i], band.objects[i].format) : QString());
            }
        }
        if (m_doc)
            draw(band, values, height);
        m_y += height;
    }

    // Needs m_doc, so place() calls it only in a drawing pass. Object positions count from the
    // left edge of the content and the top of the band.
    void draw(const Band &band, const QStringList &values, int height)
    {
        const QPoint origin(m_content.left(), m_y);
        for (qsizetype i = 0; i < band.objects.size(); ++i) {
            const BandObject &object = band.objects[i];
            QRect box = object.rect.translated(origin);
            switch (object.kind) {
            case BandObject::Kind::Text: {
                // Only wrapped texts grow with their band. The bottom of a QRect is inclusive, so
                // in a band at 300 with height 130 the box ends at 429.
                if (band.stretch && object.wrap)
                    box.setBottom(origin.y() + height - 1);
                if (object.fill.isValid())
                    m_doc->fillRect(box, object.fill);
                const int flags = object.align | (object.wrap ? int(Qt::TextWordWrap) : 0);
                if (!values[i].isEmpty())
                    m_doc->drawText(box, values[i], object.font, flags, object.color);
                // The frame is a set of the letters l, t, r and b in any order. right() and
                // bottom() name the last unit inside the box, so the added 1 puts the line on the
                // outer edge: a box at 100 with width 50 has right() 149 and its right line at
                // 150.
                const auto side = [&](QChar which, QPoint from, QPoint to) {
                    if (object.frame.contains(which))
                        m_doc->drawLine(from, to, object.frameWidth, object.frameColor);
                };
                side(u'l', box.topLeft(), box.bottomLeft() + QPoint(0, 1));
                side(u't', box.topLeft(), box.topRight() + QPoint(1, 0));
                side(u'r', box.topRight() + QPoint(1, 0), box.bottomRight() + QPoint(1, 1));
                side(u'b', box.bottomLeft() + QPoint(0, 1), box.bottomRight() + QPoint(1, 1));
                break;
            }
            case BandObject::Kind::Line:
                // Width and height serve as an offset here, not as the size of the box, so a
                // negative one leads left or up.
                m_doc->drawLine(box.topLeft(), box.topLeft() + QPoint(object.rect.width(), object.rect.height()),
                                object.frameWidth, object.frameColor);
                break;
            case BandObject::Kind::Rect:
                if (object.fill.isValid())
                    m_doc->fillRect(box, object.fill);
                m_doc->drawRect(box, object.frameWidth, object.frameColor);
                break;
            case BandObject::Kind::Image: m_doc->drawImage(box, object.image); break;
            }
        }
    }

    // Page bands sum over the whole report, whatever group the page breaks in.
    Scope pageScope() const
    {
        // Row and page number are kept; only the range of the aggregates is widened, to nothing
        // when there is no master set.
        Scope scope = m_scope;
        scope.first = 0;
        scope.last = m_master ? m_master->rowCount() - 1 : -1;
        return scope;
    }

    // Opens a page and places the bands at its head. The page number in m_scope must already be
    // the new one, because those bands may print it. The title comes on the first page only.
    void startPage(bool first)
    {
        // A break can fall in the middle of a group. The group's row and range are put back at the
        // end for the band that caused the break and is still to be drawn.
        const Scope saved = m_scope;
        m_scope = pageScope();
        if (m_doc)
            m_doc->newPage();
        m_y = m_content.top();
        // m_bottom is the first unit that body bands may not use. On paper 2970 high with margins
        // of 100, bottom() is 2869, so a footer of 80 gives 2790.
        m_bottom = m_content.bottom() + 1 - (m_pageFooter ? m_pageFooter->height : 0);
        m_bodyTop = m_y;
        m_openingPage = !first;
        if (first && m_title)
            place(*m_title);
        if (m_pageHeader)
            place(*m_pageHeader);
        if (m_columnHeader)
            place(*m_columnHeader);
        m_openingPage = false;
        // Now marks the end of the headers, which tells place() whether the body holds anything
        // yet.
        m_bodyTop = m_y;
        m_scope = saved;
    }

    // Places the footer at the foot of the page, however much room is left above it. m_y then no
    // longer fits body bands until startPage() resets it.
    void endPage()
    {
        if (!m_pageFooter)
            return;
        const Scope saved = m_scope;
        m_scope = pageScope();
        m_y = m_content.bottom() + 1 - m_pageFooter->height;
        place(*m_pageFooter);
        m_scope = saved;
    }

    // Finds first where the groups begin and end, then places the bands. Looking ahead lets a
    // group header show a total over rows that come after it. With two levels and the keys (A,1),
    // (A,2), (B,2) the break levels are 0, 1 and 0.
    void runRows(int rows)
    {
        const int levels = int(m_groupHeaders.size());
        // The smallest group level whose key changes at each row (levels: none changes).
        std::vector<int> breakLevel(static_cast<size_t>(rows), levels);
        std::vector<QString> previous(static_cast<size_t>(levels));
        for (int row = 0; row < rows; ++row) {
            m_scope.row = row;
            for (int g = 0; g < levels; ++g) {
                QString key = evaluate(m_groupKeys[size_t(g)], {});
                // Level 0 is the outermost. The smallest changed level is enough, since a change
                // there restarts all deeper levels, even when their own key stays the same, as the
                // 2 does in the third row of the example.
                if (row == 0 || key != previous[size_t(g)])
                    breakLevel[size_t(row)] = std::min(breakLevel[size_t(row)], g);
                previous[size_t(g)] = std::move(key);
            }
            if (row == 0)
                breakLevel[0] = 0;
        }
        // The last row of the group each level opens at a row.
        std::vector<std::vector<int>> groupEnd(size_t(levels), std::vector<int>(size_t(rows), rows - 1));
        // Goes backwards with next as the start of the following group. In the example, level 0
        // gets end row 1 at row 0 and end row 2 at row 2. Rows that open no group keep the filler
        // rows - 1, so an end may be read only at its group's first row.
        for (int g = 0; g < levels; ++g) {
            int next = rows;
            for (int row = rows - 1; row >= 0; --row)
                if (breakLevel[size_t(row)] <= g) {
                    groupEnd[size_t(g)][size_t(row)] = next - 1;
                    next = row;
                }
        }
        std::vector<int> groupStart(size_t(levels), 0);
        for (int row = 0; row < rows; ++row) {
            // Headers open from the outermost changed level inwards, each with the full range of
            // its own group as scope.
            for (int g = breakLevel[size_t(row)]; g < levels; ++g) {
                groupStart[size_t(g)] = row;
                m_scope.row = row;
                m_scope.first = row;
                m_scope.last = groupEnd[size_t(g)][size_t(row)];
                place(*m_groupHeaders[g]);
            }
            m_scope.row = row;
            // Aggregates in a master row cover its innermost group, or all rows when there are no
            // groups. The end is looked up at the group's first row, where it is stored.
            m_scope.first = levels > 0 ? groupStart[size_t(levels - 1)] : 0;
            m_scope.last = levels > 0 ? groupEnd[size_t(levels - 1)][size_t(m_scope.first)] : rows - 1;
            place(*m_masterBand);
            // The break level of the next row says which groups end here: that level and all
            // deeper ones. After the last row every group ends, hence 0.
            const int closing = row + 1 < rows ? breakLevel[size_t(row + 1)] : 0;
            for (int g = levels - 1; g >= closing; --g) {
                // Footers are matched from the inside out, the first one in the layout belonging
                // to the innermost group: with two levels, level 1 takes footer 0 and level 0
                // takes footer 1. With fewer footers than levels, the outer groups end without
                // one.
                const int footer = levels - 1 - g;
                if (footer >= m_groupFooters.size())
                    continue;
                m_scope.row = row;
                m_scope.first = groupStart[size_t(g)];
                // A group closes on its last row, so the range is complete here and fields in the
                // footer show that last row.
                m_scope.last = row;
                place(*m_groupFooters[footer]);
            }
        }
    }

    // References, not copies: BandReport owns both and must outlive the Renderer.
    const BandLayout &m_layout;
    const QHash<QString, BandDataSet> &m_sets;
    QDateTime m_now;
    // The band pointers stay null for a type the layout does not contain, and that band is then
    // skipped.
    const Band *m_title = nullptr;
    const Band *m_pageHeader = nullptr;
    const Band *m_columnHeader = nullptr;
    const Band *m_masterBand = nullptr;
    const Band *m_pageFooter = nullptr;
    const Band *m_summary = nullptr;
    QList<const Band *> m_groupHeaders;
    QList<const Band *> m_groupFooters;
    const BandDataSet *m_master = nullptr;
    // Keyed by the address of the band inside m_layout, so the bands must not move.
    QHash<const Band *, QList<QList<Segment>>> m_texts;
    std::vector<QList<Segment>> m_groupKeys;

    PageDocument *m_doc = nullptr;
    Scope m_scope;
    QRect m_content;
    // Top of the next band, in tenths of a millimetre from the upper edge of the paper.
    int m_y = 0;
    int m_bottom = 0;
    int m_bodyTop = 0;
    bool m_openingPage = false;
};

}  // namespace

// The number of pages is known only after a full pass, so the first run counts with a total of 0
// and the second draws with the result. Without a loaded layout the default-constructed document
// is returned.
PageDocument BandReport::render() const
{
    PageDocument document;
    if (!m_loaded)
        return document;
    Renderer renderer(m_layout, m_dataSets);
    const int pages = renderer.run(nullptr, 0);
    renderer.run(&document, pages);
    return document;
}

// Builds one text object in the form parseObject() reads, with positions in tenths of a millimetre
// and the font size in points. What is left out takes that function's defaults: no wrapping, no
// format, black text. A framed text gets all four sides, 2 units wide.
QJsonObject LayoutText(const QString &name, int left, int top, int width, int height, const QString &text, int fontSize,
                     bool bold, const QString &align, bool framed)
{
    QJsonObject o{{QStringLiteral("type"), QStringLiteral("text")},
                  {QStringLiteral("left"), left},
                  {QStringLiteral("top"), top},
                  {QStringLiteral("width"), width},
                  {QStringLiteral("height"), height},
                  {QStringLiteral("text"), text},
                  {QStringLiteral("align"), align},
                  {QStringLiteral("valign"), QStringLiteral("center")},
                  {QStringLiteral("font"), QJsonObject{{QStringLiteral("name"), QStringLiteral("宋体")},
                                                       {QStringLiteral("size"), fontSize},
                                                       {QStringLiteral("bold"), bold}}}};
    if (!name.isEmpty())
        o.insert(QStringLiteral("name"), name);
    if (framed)
        o.insert(QStringLiteral("frame"), QStringLiteral("ltrb"));
    return o;
}

// Writes neither "key" nor "stretch", so the band parses with an empty key and a fixed height
// unless the caller adds them to the returned object. Without a data set name parse() fills in its
// default.
QJsonObject LayoutBand(const QString &type, int height, const QJsonArray &objects, const QString &dataSet)
{
    QJsonObject b{{QStringLiteral("type"), type}, {QStringLiteral("height"), height}, {QStringLiteral("objects"), objects}};
    if (!dataSet.isEmpty())
        b.insert(QStringLiteral("dataset"), dataSet);
    return b;
}

// Wraps the bands in the format parse() reads, with margins of 10 mm on each side, so width and
// height must each exceed 20 mm. A sheet 210 mm wide leaves 1900 units for the bands. "portrait"
// keeps the size as given, even when it is wider than high.
QByteArray BandLayoutText(int widthMm, int heightMm, const QJsonArray &bands)
{
    const QJsonObject layout{
        {QStringLiteral("format"), BandLayoutFormatName},
        {QStringLiteral("version"), BandLayoutVersion},
        {QStringLiteral("page"), QJsonObject{{QStringLiteral("width"), widthMm},
                                             {QStringLiteral("height"), heightMm},
                                             {QStringLiteral("orientation"), QStringLiteral("portrait")},
                                             {QStringLiteral("margins"), QJsonArray{10, 10, 10, 10}}}},
        {QStringLiteral("bands"), bands}};
    return QJsonDocument(layout).toJson(QJsonDocument::Compact);
}
