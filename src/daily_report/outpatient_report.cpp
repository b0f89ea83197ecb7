#include "daily_report/outpatient_report.h"

#include <QComboBox>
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

#include "daily_report/daily_report_sql.h"
#include "data/data_module.h"
#include "kit/guarded_work.h"
#include "kit/kit_sql.h"
#include "kit/stat_services.h"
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

// Widens each shown outpatientColumn to its title (with room for a numbered sort marker beside it) and to
// the widest figure it shows, so nothing is cut to "…" or wrapped; columns are only widened.
void fitColumnsToFigures(DataGrid *grid)
{
    const QAbstractItemModel *model = grid->model();
    const QFontMetrics values(grid->view()->font());
    const QFontMetrics titles(grid->header()->font());
    const int cellMargin = 2 * (grid->view()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid->view()) + 1) + 4;
    constexpr int markerRoom = 30;  // the title's arrow and its number
    // Figures repeat ("0", "0.00", the same counts): each text is measured once.
    QHash<QString, int> advances;
    const auto advance = [&](const QString &text) {
        auto it = advances.constFind(text);
        if (it == advances.constEnd())
            it = advances.insert(text, values.horizontalAdvance(text));
        return *it;
    };
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (!grid->isColumnVisible(c))
            continue;
        const QString title = grid->title(c);
        int need = titles.horizontalAdvance(title.section(u'|', -1)) + markerRoom;
        for (int r = 0, rows = model->rowCount(); r < rows; ++r)
            need = std::max(need, advance(model->index(r, c).data().toString()) + cellMargin);
        if (grid->columnWidth(c) < need)
            grid->setColumnWidth(c, need);
    }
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
    m_grid->setFrozenColumns(0);
    m_grid->setColumns(set.columns);
    m_grid->setFrozenColumns(set.frozen);
    // The last result stays on show under the new columns, as far as they name its fields.
    if (showLast)
        showResult();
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
    fitColumnsToFigures(m_grid);
    // Rows set here rather than by the grid's own query: tell its listeners as that would.
    Q_EMIT m_grid->loadFinished();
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
