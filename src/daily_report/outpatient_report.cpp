#include "daily_report/outpatient_report.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "daily_report/daily_report_sql.h"
#include "data/data_module.h"
#include "kit/guarded_work.h"
#include "kit/kit_sql.h"
#include "kit/stat_services.h"
#include "reporting/grid_print_source.h"
#include "session/message_service.h"
#include "session/parameter_store.h"
#include "session/shared_settings.h"

namespace {

// The procedure leaves its rows under this key followed by the session tag.
const QString kRunKey = QStringLiteral("S_MZZHCX");
const QString kAllOutpatientCampuses = QStringLiteral("全部");
const QString kOutpatientRunFailed = QStringLiteral("插入数据错误");
const QString kTotalTitle = QStringLiteral("总 费 用|");

// Positions 0..30 hold the registrations and the five fee figures.
constexpr int kLastPosition = 30;
constexpr int kMaxRealCategories = kLastPosition + 1 - 5 - 2;  // 24: "合计" and "其它" take two
constexpr int kTotalNumber = -9999;
constexpr int kOtherNumber = 9999;

// --- helpers ----------------------------------------------------------------------------------

GridColumn outpatientColumn(const QString &title, const QString &field, int width)
{
    GridColumn c;
    c.title = title;
    c.fieldName = field;
    c.width = width;
    return c;
}

// The procedure hands every figure over as text. Counts become whole numbers; amounts stay the
// exact decimal texts in a number outpatientColumn, which the grid reads as numbers. Both line up on the
// right.
GridColumn count(const QString &title, const QString &field, int width)
{
    GridColumn c = outpatientColumn(title, field, width);
    c.type = QMetaType::fromType<qlonglong>();
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}

GridColumn money(const QString &title, const QString &field, int width)
{
    GridColumn c = outpatientColumn(title, field, width);
    c.type = QMetaType::fromType<double>();
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    c.displayFormat = QStringLiteral("0.00");
    return c;
}

// A ratio comes as its text with "%": it stays a text, on the right like the other figures.
GridColumn ratio(const QString &title, const QString &field, int width)
{
    GridColumn c = outpatientColumn(title, field, width);
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}

// A count's text as its number; an empty text is no figure, and a text that is no number stays
// as it came.
QVariant countValue(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return QVariant(QMetaType::fromType<qlonglong>());
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    return ok ? QVariant(number) : value;
}

// The characters a shown figure is made of, "%" apart: a text of them alone is at most as wide
// as as many of the widest one (and its "%" signs), so most figures need no measuring.
const QString kFigureChars = QStringLiteral("0123456789.,-+");

// The characters of a text made of figure characters and "%" signs alone, and how many of
// them are "%"; nothing for any other text.
std::optional<std::pair<int, int>> figureText(QStringView text)
{
    int percents = 0;
    for (const QChar ch : text) {
        if (ch == u'%')
            ++percents;
        else if (!kFigureChars.contains(ch))
            return std::nullopt;
    }
    return std::pair{int(text.size()), percents};
}

// A plain decimal text ("-12.30") as its sign and places before and after the point; nothing
// for any other text (spaces, exponents), which is measured as shown.
struct PlainDecimal {
    bool negative = false;
    int whole = 0;
    int scale = 0;
};
std::optional<PlainDecimal> plainDecimal(QStringView text)
{
    PlainDecimal d;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        d.negative = text[i++] == u'-';
    bool point = false;
    for (; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (ch >= u'0' && ch <= u'9')
            ++(point ? d.scale : d.whole);
        else if (ch == u'.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (d.whole + d.scale == 0)
        return std::nullopt;
    return d;
}

int decimalDigits(qint64 value)
{
    int n = 1;
    for (quint64 m = value < 0 ? 0 - quint64(value) : quint64(value); m >= 10; m /= 10)
        ++n;
    return n;
}

// Texts measured in a font, kept for the next runs; a new font starts afresh.
int cachedWidth(auto &cache, const QFontMetrics &metrics, const QString &text)
{
    auto it = cache.widths.constFind(text);
    if (it == cache.widths.constEnd()) {
        if (cache.widths.size() >= 4096)  // names of every clinic and doctor, and to spare
            cache.widths.clear();
        it = cache.widths.insert(text, metrics.horizontalAdvance(text));
    }
    return *it;
}

// Whether a shown column is the built one; its type apart (see showsColumns).
bool sameColumn(const GridColumn &built, const GridColumn &shown)
{
    return built.fieldName == shown.fieldName && built.title == shown.title && built.width == shown.width
           && built.visible == shown.visible && built.alignment == shown.alignment
           && built.displayFormat == shown.displayFormat && built.footerKind == shown.footerKind
           && built.footerText == shown.footerText && built.titleColor == shown.titleColor
           && built.cellColor == shown.cellColor && built.dataOnly == shown.dataOnly;
}

bool isRealCategory(const OutpatientCategory &category)
{
    return category.number != kTotalNumber && category.number != kOtherNumber;
}

bool drugColumnsWanted() { return SysParameterValue(Param::ZH_MZRBSFXSXCCYF) == u"Y"; }

}  // namespace

// --- outpatientColumn rule --------------------------------------------------------------------------------

QList<OutpatientCategory> LoadOutpatientCategories()
{
    QSqlQuery q = RequireDataModule().open(daily_report_sql::OutpatientCategories);
    QList<OutpatientCategory> categories;
    while (q.next())
        categories.append({q.value(0).toInt(), q.value(1).toString()});
    return categories;
}

QString OutpatientPositionField(int position)
{
    if (position == 0)
        return QStringLiteral("GHHJ00");
    if (position >= 1 && position <= kLastPosition)
        return QStringLiteral("TEMP%1").arg(position, 2, 10, QLatin1Char('0'));
    return {};
}

OutpatientColumns BuildOutpatientColumnSet(int grouping, const QList<OutpatientCategory> &categories, bool drugColumns)
{
    OutpatientColumns set;
    const GridColumn dept = outpatientColumn(QStringLiteral("门诊科室"), QStringLiteral("BMMC00"), 80);
    const GridColumn doctor = outpatientColumn(QStringLiteral("医生"), QStringLiteral("TEMP99"), 65);
    if (grouping == 1)
        set.columns = {dept, doctor};
    else if (grouping == 2)
        set.columns = {doctor, dept};
    else
        set.columns = {dept};
    set.frozen = int(set.columns.size());

    // The procedure counts categories beyond the 24th under "其它": cut the list the same way.
    QList<OutpatientCategory> shown;
    int real = 0;
    for (const OutpatientCategory &category : categories) {
        if (isRealCategory(category) && ++real > kMaxRealCategories) {
            ++set.foldedCategories;
            continue;
        }
        shown.append(category);
    }

    const int n = int(shown.size());
    for (int k = 0; k < n; ++k) {
        const QString &name = shown.at(k).name;
        set.columns.append(count(QStringLiteral("挂号人数|") + name, OutpatientPositionField(k),
                                 name.trimmed() == u"其它" ? 20 : 40));
    }

    set.columns.append(money(kTotalTitle + QStringLiteral("合  计"), QStringLiteral("FYHJ00"), 70));
    set.columns.append(money(kTotalTitle + QStringLiteral("指定项目合计"), QStringLiteral("TEMP100"), 70));
    set.columns.append(money(kTotalTitle + QStringLiteral("医疗费用"), OutpatientPositionField(n), 70));
    set.columns.append(money(kTotalTitle + QStringLiteral("药品费用"), OutpatientPositionField(n + 1), 70));
    if (drugColumns) {
        set.columns.append(money(kTotalTitle + QStringLiteral("西药费"), QStringLiteral("TEMP101"), 70));
        set.columns.append(money(kTotalTitle + QStringLiteral("成药费"), QStringLiteral("TEMP103"), 70));
        set.columns.append(money(kTotalTitle + QStringLiteral("草药费"), QStringLiteral("TEMP102"), 70));
        set.columns.append(money(kTotalTitle + QStringLiteral("基药金额"), QStringLiteral("TEMP111"), 60));
        set.columns.append(ratio(kTotalTitle + QStringLiteral("基药比率"), QStringLiteral("TEMP112"), 60));
    }
    set.columns.append(ratio(kTotalTitle + QStringLiteral("药品比率"), OutpatientPositionField(n + 2), 60));
    set.columns.append(money(kTotalTitle + QStringLiteral("平均费用"), OutpatientPositionField(n + 3), 70));
    set.columns.append(money(kTotalTitle + QStringLiteral("药品平均费用"), OutpatientPositionField(n + 4), 70));
    return set;
}

QString OutpatientCampusPattern(const QString &campusCode)
{
    const QString code = campusCode.trimmed();
    return code.isEmpty() ? QStringLiteral("%") : code + u'%';
}

// --- the run ------------------------------------------------------------------------------------

OutpatientRun::OutpatientRun(DataGrid *grid, Caller caller)
    : m_grid(grid)
    , m_caller(caller)
{
}

bool OutpatientRun::Load(const QString &start, const QString &stop, const QString &campusCode)
{
    m_campusPattern = OutpatientCampusPattern(campusCode);
    // The parameter row is replaced as its own unit of work: a guard around it would only add
    // a savepoint and its release, two round trips.
    const bool written = ReadGuarded(QString(), [&](TfrmDB &) {
        SetStatDateRangeEx(ReportKey::Outpatient, start, m_variation.startTime, stop, m_variation.stopTime,
                           m_campusPattern, QStringLiteral("%"), QString(), QString(), QStringLiteral("0"));
    });
    if (!written)
        return false;
    // The new result follows at once: the last one is shown under the new columns only when
    // the run fails.
    const bool rebuilt = m_rebuild;
    if (rebuilt && !rebuildColumns(false))
        return false;
    // Writing the parameter row has just checked the session on this connection.
    if (runAnalysis(StatFlag(kRunKey)))
        return true;
    if (rebuilt)
        showResult();
    return false;
}

void OutpatientRun::BuildOutpatientColumns() { rebuildColumns(true); }

bool OutpatientRun::rebuildColumns(bool showLast)
{
    if (m_variation.buildColumns) {
        if (!m_variation.buildColumns(m_grid))
            return false;
        if (showLast)
            showResult();
        return true;
    }
    QList<OutpatientCategory> categories;
    if (!ReadGuarded(QString(), [&](TfrmDB &) { categories = LoadOutpatientCategories(); }))
        return false;
    const OutpatientColumns set = BuildOutpatientColumnSet(m_grouping, categories, drugColumnsWanted());
    if (set.foldedCategories > 0 && !m_foldWarned) {
        m_foldWarned = true;
        ShowWarning(QStringLiteral("有效挂号类别超过%1个，其余%2个类别计入“其它”！")
                        .arg(kMaxRealCategories)
                        .arg(set.foldedCategories));
    }
    if (showsColumns(set.columns)) {
        // The columns on show already (a grouping chosen again, the section opened once more):
        // resetting the grid would only rebuild its views, titles and frozen part as they are.
        // The rows go as setColumns would take them; the widths go back to the design when
        // the next result is fitted.
        m_grid->clear();
        m_designedWidths = true;
    } else {
        m_grid->setFrozenColumns(0);
        m_grid->setColumns(set.columns);
        m_designedWidths = false;
    }
    m_grid->setFrozenColumns(set.frozen);
    // The last result stays on show under the new columns, as far as they name its fields.
    if (showLast)
        showResult();
    return true;
}

bool OutpatientRun::showsColumns(const QList<GridColumn> &columns) const
{
    const GridModel *model = m_grid->model();
    // Sort markers, a query of the grid's own, hidden or moved columns: those are left to setColumns.
    if (m_grid->hasQuery() || m_grid->isLoading() || !m_grid->sortMarkers().isEmpty()
        || model->columnCount() != columns.size() || m_grid->columnCount() != columns.size())
        return false;
    for (int c = 0; c < columns.size(); ++c) {
        const GridColumn &built = columns.at(c), &shown = model->column(c);
        if (!sameColumn(built, shown) || m_grid->visualIndex(c) != c || m_grid->isColumnVisible(c) != built.visible)
            return false;
        // A column built without a type takes its field's from the result (showResult), so
        // the type it has from the last result is as good as none where the result has the field.
        if (built.type != shown.type
            && (built.type.isValid()
                || !m_result.fields.contains(built.fieldName, Qt::CaseInsensitive)))
            return false;
    }
    return true;
}

bool OutpatientRun::RunOutpatientAnalysis()
{
    // One unit of work: the procedure's rows are read, deleted and committed together, and a
    // failure anywhere takes back the run's own rows and nothing else.
    QString flag;
    if (!ReadGuarded(QString(), [&flag](TfrmDB &) {
            requireStatSession();
            flag = StatFlag(kRunKey);
        }))
        return false;
    return runAnalysis(flag);
}

bool OutpatientRun::runAnalysis(const QString &flag)
{
    const SqlParams flagParam{{QStringLiteral("flag"), flag}};
    Result result;
    const bool ran = RunGuarded(kOutpatientRunFailed, [&](TfrmDB &db) {
        if (m_variation.call)
            db.execute(*m_variation.call, flagParam);
        else
            db.execute(daily_report_sql::OutpatientRun,
                       {{QStringLiteral("flag"), flag}, {QStringLiteral("grouping"), m_grouping}});
        // Every row is read before the delete: the grid shows what was read, not a live query.
        QSqlQuery q = db.open(daily_report_sql::OutpatientResult, flagParam);
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i) {
            result.fields.append(record.fieldName(i));
            result.types.append(record.field(i).metaType());
        }
        while (q.next()) {
            GridRow row(record.count());
            for (int i = 0; i < record.count(); ++i)
                row[i] = q.value(i);
            result.rows.append(std::move(row));
        }
        db.execute(kit_sql::DeleteFlagRows, flagParam);
    });
    if (!ran)
        return false;
    m_result = std::move(result);
    showResult();
    return true;
}

void OutpatientRun::showResult()
{
    // Each grid outpatientColumn takes the field of its name; a outpatientColumn without one stays empty. A outpatientColumn
    // built for a figure keeps its type; a count outpatientColumn reads the field's text as its number.
    QList<int> source;
    QList<bool> counts;
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        GridColumn col = m_grid->column(c);
        int index = -1;
        for (int i = 0; i < m_result.fields.size() && index < 0; ++i)
            if (m_result.fields.at(i).compare(col.fieldName, Qt::CaseInsensitive) == 0)
                index = i;
        source.append(index);
        const bool figureColumn = GridModel::isNumericType(col.type);
        counts.append(col.type == QMetaType::fromType<qlonglong>());
        if (index >= 0 && !figureColumn && col.type != m_result.types.at(index)) {
            col.type = m_result.types.at(index);
            m_grid->setColumn(c, col);
        }
    }
    QList<GridRow> rows;
    rows.reserve(m_result.rows.size());
    for (const GridRow &from : std::as_const(m_result.rows)) {
        GridRow row(source.size());
        for (int c = 0; c < source.size(); ++c)
            if (source.at(c) >= 0)
                row[c] = counts.at(c) ? countValue(from.at(source.at(c))) : from.at(source.at(c));
        rows.append(std::move(row));
    }
    // Through the model, so the widths, order and markers the user set stay as they are.
    m_grid->clear();
    m_grid->model()->appendRows(std::move(rows));
    if (m_grid->sortMode() == DataGrid::SortMode::InMemory && !m_grid->sortMarkers().isEmpty())
        m_grid->setSortMarkers(m_grid->sortMarkers());
    fitColumnsToFigures();
    // Rows set here rather than by the grid's own query: tell its listeners as that would.
    Q_EMIT m_grid->loadFinished();
}

void OutpatientRun::fitColumnsToFigures()
{
    const bool designed = std::exchange(m_designedWidths, false);
    const GridModel *model = m_grid->model();
    const GridRowStore &held = model->rows();
    const QFont titleFont = m_grid->header()->font();
    const QFont valueFont = m_grid->view()->font();
    if (m_titleWidths.font != titleFont)
        m_titleWidths = {titleFont, {}, 0, 0};
    if (m_valueWidths.figureAdvance <= 0 || m_valueWidths.font != valueFont) {
        m_valueWidths = {valueFont, {}, 0, 0};
        const QFontMetricsF figures(valueFont);
        for (const QChar ch : kFigureChars)
            m_valueWidths.figureAdvance = std::max(m_valueWidths.figureAdvance, figures.horizontalAdvance(ch));
        m_valueWidths.percentAdvance = figures.horizontalAdvance(u'%');
    }
    const QFontMetrics values(valueFont);
    const QFontMetrics titles(titleFont);
    const int cellMargin = 2 * (m_grid->view()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid->view()) + 1) + 4;
    constexpr int markerRoom = 30;  // the title's arrow and its number
    // At most how wide a text of `length` figure characters, `percents` of them "%", shows; a
    // pixel for rounding to spare.
    const auto figuresWidth = [this](int length, int percents) {
        const double percent = std::max(m_valueWidths.figureAdvance, m_valueWidths.percentAdvance);
        return int(std::ceil(m_valueWidths.figureAdvance * (length - percents) + percent * percents)) + 1;
    };
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        const GridColumn &column = model->column(c);
        const int from = designed ? column.width : m_grid->columnWidth(c);
        int need = from;
        if (m_grid->isColumnVisible(c)) {
            need = std::max(need, cachedWidth(m_titleWidths, titles, m_grid->title(c).section(u'|', -1)) + markerRoom);
            // Each cell is looked at as held: a figure whose longest possible text fits already
            // needs neither formatting nor measuring; anything else is measured as shown.
            const GridRowStore::Column &cells = held.column(c);
            const bool figures = GridModel::isNumericType(column.type);
            const DisplayNumberLength wholeLength(column.displayFormat);
            // Exact decimal texts show two places where the column gives no format.
            const DisplayNumberLength decimalLength(column.displayFormat.isEmpty() ? ExactNumberDefaultFormat
                                                                                   : column.displayFormat);
            const int formatPercents = column.displayFormat.contains(u'%') ? 1 : 0;
            // A format with texts of its own ("0.00元") shows more than figures: measured.
            const bool figureFormat = std::all_of(column.displayFormat.cbegin(), column.displayFormat.cend(),
                                                  [](QChar ch) { return QStringView(u"#0,.%").contains(ch); });
            for (int r = 0, rows = held.rowCount(); r < rows; ++r) {
                if (cells.nulls[size_t(r)]) {  // shown empty
                    need = std::max(need, cellMargin);
                    continue;
                }
                // figure characters at most and the "%" among them; nothing: not known without the text
                std::optional<std::pair<int, int>> length;
                if (cells.kind == GridRowStore::Column::Integer && figureFormat) {
                    const qint64 v = cells.integers[size_t(r)];
                    length = std::pair{wholeLength.atMost(v < 0, decimalDigits(v), 0), formatPercents};
                } else if (cells.kind == GridRowStore::Column::Text) {
                    const QStringView text = cells.text(size_t(r));
                    if (!figures)
                        length = figureText(text);
                    else if (const std::optional<PlainDecimal> d = plainDecimal(text); d && figureFormat)
                        length = std::pair{decimalLength.atMost(d->negative, d->whole, d->scale), formatPercents};
                }
                if (length && figuresWidth(length->first, length->second) + cellMargin <= need)
                    continue;
                // A text column shows its text as it is.
                const QString shown = cells.kind == GridRowStore::Column::Text && !figures
                                          ? cells.text(size_t(r)).toString()
                                          : model->index(r, c).data().toString();
                need = std::max(need, cachedWidth(m_valueWidths, values, shown) + cellMargin);
            }
        }
        if (m_grid->columnWidth(c) != need)
            m_grid->setColumnWidth(c, need);
    }
}

// --- page 1 -------------------------------------------------------------------------------------

OutpatientPage::OutpatientPage(QWidget *parent)
    : QWidget(parent)
    , m_grid(new DataGrid(QStringLiteral("DbgMZ"), this))
    , m_run(m_grid)
{
    setObjectName(QStringLiteral("pMZ"));

    auto *title = new QLabel(QStringLiteral("门 诊 日 报"), this);
    title->setObjectName(QStringLiteral("LblMZTitle"));
    QFont titleFont = title->font();
    titleFont.setPointSize(titleFont.pointSize() + 6);
    titleFont.setBold(true);
    title->setFont(titleFont);

    m_groupBox = new QGroupBox(this);
    m_groupBox->setObjectName(QStringLiteral("GroupBox1"));
    auto *groupLayout = new QHBoxLayout(m_groupBox);
    const QStringList captions{QStringLiteral("科室"), QStringLiteral("科室、医生"), QStringLiteral("医生、科室")};
    for (int grouping = 0; grouping < captions.size(); ++grouping) {
        auto *button = new QRadioButton(captions.at(grouping), m_groupBox);
        button->setObjectName(QStringLiteral("RdBtn%1").arg(grouping));
        groupLayout->addWidget(button);
        // The new grouping applies from the next run; nothing runs now.
        connect(button, &QRadioButton::clicked, this, [this, grouping] {
            m_run.setGrouping(grouping);
            m_run.setRebuildPending(true);
        });
    }
    groupingButton(0)->setChecked(true);

    auto *campusLabel = new QLabel(QStringLiteral("分院简称"), this);
    campusLabel->setObjectName(QStringLiteral("LblMZFY"));
    m_campusLabel = campusLabel;
    m_campus = new QComboBox(this);
    m_campus->setObjectName(QStringLiteral("ECB_MZ"));
    m_campus->setMinimumWidth(140);
    campusLabel->setBuddy(m_campus);
    m_campusLabel->setVisible(MultiHospital);
    m_campus->setVisible(MultiHospital);

    m_export = new QPushButton(QStringLiteral("导出"), this);
    m_export->setObjectName(QStringLiteral("BtnMZDC"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(title);
    bar->addStretch();
    bar->addWidget(m_groupBox);
    bar->addWidget(m_campusLabel);
    bar->addWidget(m_campus);
    bar->addWidget(m_export);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);
}

QRadioButton *OutpatientPage::groupingButton(int grouping) const
{
    return m_groupBox->findChild<QRadioButton *>(QStringLiteral("RdBtn%1").arg(grouping));
}

bool OutpatientPage::LoadOutpatientReport(const QString &start, const QString &stop)
{
    const QString code = m_campus->currentText() == kAllOutpatientCampuses ? QString() : m_campus->currentData().toString().trimmed();
    return m_run.Load(start, stop, code);
}

void OutpatientPage::ResetGrouping()
{
    groupingButton(0)->setChecked(true);
    m_run.setGrouping(0);
    m_run.setRebuildPending(true);
}
