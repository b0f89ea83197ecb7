/*
 * Turns the checked rows of a clinic list and a date and time window into one bar series on a
 * chart. ShowChart sets the pickers to yesterday, refills the list and draws; the draw button
 * redraws from whatever the pickers and check marks hold at that moment. A draw clears the chart,
 * reads the counts into a hash by clinic number, then walks the list order to build the bars. It
 * ends in applyMarks on success, on an empty choice and on a failed read.
 */
#include "patients/registration_chart.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHash>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "data/data_module.h"
#include "kit/guarded_work.h"
#include "patients/patient_widgets.h"
#include "patients/patients_sql.h"
#include "platform/date_formats.h"
#include "reporting/chart_view.h"

namespace {

// Item data role that holds the clinic number beside the visible name, so a draw can bind numbers
// without looking a clinic up by its name.
constexpr int kClinicNumber = Qt::UserRole;

// The bars' colour and the background's gradient ends (the form's colours 8454143 and
// 16744703, blue-green-red).
const QColor kBarColor(0x3a, 0x7b, 0xd5);
const QColor kGradientTop(0xff, 0xff, 0x80);
const QColor kGradientBottom(0xff, 0x80, 0xff);

}  // namespace

// Widgets come before signals: applyMarks uses dbchat, which buildWidgets creates last, so a
// toggled signal connected earlier would meet a null pointer when CheckBox1 is set checked.
RegistrationChart::RegistrationChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GHXX"));
    buildWidgets();
    connectSignals();
}

void RegistrationChart::buildWidgets()
{
    auto *layout = new QHBoxLayout(this);
    auto *side = new QWidget(this);
    side->setObjectName(QStringLiteral("Panel6"));
    auto *controls = new QGridLayout(side);
    lv = new QListWidget(side);
    lv->setObjectName(QStringLiteral("lv"));
    datqs = PatientDatePicker(side, QStringLiteral("datqs"));
    dattz = PatientDatePicker(side, QStringLiteral("dattz"));
    dtqs = new QTimeEdit(side);
    dtqs->setObjectName(QStringLiteral("dtqs"));
    dttz = new QTimeEdit(side);
    dttz->setObjectName(QStringLiteral("dttz"));
    for (QTimeEdit *picker : {dtqs, dttz})
        picker->setDisplayFormat(kHms);
    BitBtn8 = new QPushButton(QStringLiteral("统计(&S)"), side);
    BitBtn8->setObjectName(QStringLiteral("BitBtn8"));
    BitBtn9 = new QPushButton(QStringLiteral("全选(&A)"), side);
    BitBtn9->setObjectName(QStringLiteral("BitBtn9"));
    BitBtn10 = new QPushButton(QStringLiteral("清空(&C)"), side);
    BitBtn10->setObjectName(QStringLiteral("BitBtn10"));
    CheckBox1 = new QCheckBox(QStringLiteral("标识挂号量  "), side);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    CheckBox2 = new QCheckBox(QStringLiteral("显示背景"), side);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));

    // `row` moves on with the last widget of a grid line, through row++ in its call; the first of
    // a pair passes plain row. A new pair must follow this or its halves land on different lines.
    int row = 0;
    controls->addWidget(new QLabel(QStringLiteral("可选科室"), side), row++, 0, 1, 2);
    controls->addWidget(lv, row++, 0, 1, 2);
    controls->addWidget(new QLabel(QStringLiteral("开始日期"), side), row, 0);
    controls->addWidget(datqs, row++, 1);
    controls->addWidget(new QLabel(QStringLiteral("开始时间"), side), row, 0);
    controls->addWidget(dtqs, row++, 1);
    controls->addWidget(new QLabel(QStringLiteral("停止日期"), side), row, 0);
    controls->addWidget(dattz, row++, 1);
    controls->addWidget(new QLabel(QStringLiteral("停止时间"), side), row, 0);
    controls->addWidget(dttz, row++, 1);
    controls->addWidget(BitBtn8, row, 0);
    controls->addWidget(BitBtn9, row++, 1);
    controls->addWidget(BitBtn10, row, 0);
    controls->addWidget(CheckBox1, row++, 1);
    controls->addWidget(CheckBox2, row++, 1);
    layout->addWidget(side);

    dbchat = new ChartView(this);
    dbchat->setObjectName(QStringLiteral("dbchat"));
    dbchat->setLegendVisible(false);
    dbchat->setBackgroundVisible(false);
    dbchat->setTitle(BaseTitle);
    layout->addWidget(dbchat, 1);
}

void RegistrationChart::connectSignals()
{
    connect(BitBtn8, &QPushButton::clicked, this, [this] {
        // An empty list leaves the present chart standing, whereas rows with nothing checked go on
        // to the draw, which clears it.
        if (lv->count() > 0)
            DrawRegistrationChart();
    });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { checkAll(true); });
    connect(BitBtn10, &QPushButton::clicked, this, [this] { checkAll(false); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { applyMarks(); });
    connect(CheckBox2, &QCheckBox::toggled, this, [this] { applyMarks(); });
}

// Changes the check marks alone; the bars stay as they are until the next draw.
void RegistrationChart::checkAll(bool checked)
{
    for (int k = 0; k < lv->count(); ++k)
        lv->item(k)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Date and time are joined without a separator: 5 March 2024 at 08:30:00 gives "2024030508:30:00".
QString RegistrationChart::windowStart() const
{
    return datqs->date().toString(kYmd) + dtqs->time().toString(kHms);
}

QString RegistrationChart::windowEnd() const
{
    return dattz->date().toString(kYmd) + dttz->time().toString(kHms);
}

void RegistrationChart::ShowChart()
{
    // The date is read once, so both pickers get the same day even if midnight passes here.
    // Pickers and list must be set before the draw, which reads them.
    const QDate yesterday = QDate::currentDate().addDays(-1);
    datqs->setDate(yesterday);
    dattz->setDate(yesterday);
    dtqs->setTime(QTime(0, 0, 0));
    dttz->setTime(QTime(23, 59, 59));
    fillClinics();
    DrawRegistrationChart();
}

void RegistrationChart::fillClinics()
{
    // Emptied before the guarded read, so a read that fails at once leaves no clinics and the
    // following draw stops at its empty-choice exit.
    lv->clear();
    ReadGuarded(QString(), [&](TfrmDB &db) {
        QSqlQuery q = db.open(patients_sql::ChartClinics);
        while (q.next()) {
            // Passing lv to the constructor appends the item and gives lv ownership. The flags
            // leave out ItemIsSelectable, so a row can be ticked but not selected.
            auto *item = new QListWidgetItem(q.value(QStringLiteral("bmmc00")).toString().trimmed(), lv);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
            item->setData(kClinicNumber, q.value(QStringLiteral("bmbh00")));
        }
    });
}

void RegistrationChart::DrawRegistrationChart()
{
    dbchat->clear();
    dbchat->setTitle(BaseTitle);
    QList<QVariant> numbers;
    for (int k = 0; k < lv->count(); ++k)
        if (lv->item(k)->checkState() == Qt::Checked)
            numbers << lv->item(k)->data(kClinicNumber);
    if (numbers.isEmpty()) {
        applyMarks();
        return;
    }
    SqlParams params{{QStringLiteral("qsghrq"), windowStart()}, {QStringLiteral("tzghrq"), windowEnd()}};
    // One parameter per clinic, k0, k1 and k2 for three of them. The statement text is built from
    // the same count, so both must change together.
    for (int k = 0; k < numbers.size(); ++k)
        params.insert(QStringLiteral("k%1").arg(k), numbers.at(k));
    // Columns are taken by position: number, name, count. A number that came twice would keep its
    // last row, since insert replaces.
    QHash<qint64, ChartPoint> counted;
    const bool read = ReadGuarded(QString(), [&](TfrmDB &db) {
        QSqlQuery q = db.open(patients_sql::RegistrationChartText(int(numbers.size())), params);
        while (q.next())
            counted.insert(q.value(0).toLongLong(), ChartPoint{q.value(1).toString().trimmed(), q.value(2).toDouble()});
    });
    if (!read) {
        applyMarks();
        return;
    }
    // Bars in the order of the list.
    ChartSeriesData bars{QStringLiteral("Series1"), {}};
    qint64 total = 0;
    for (const QVariant &number : numbers) {
        // Both sides go through toLongLong, so numbers match even if the two queries deliver
        // different variant types. A checked clinic without a row in the result gets no bar.
        const auto found = counted.constFind(number.toLongLong());
        if (found == counted.cend())
            continue;
        bars.points << *found;
        // The total covers the drawn bars: 12 and 30 put "(挂号量为42)" after the base title.
        total += qint64(found->value);
    }
    dbchat->showBars(BaseTitle + QStringLiteral("(挂号量为%1)").arg(total), {bars});
    applyMarks();
}

// Run after each draw and on each toggle, so the chart follows the check boxes without a new
// query. The brush is set even while the background is hidden.
void RegistrationChart::applyMarks()
{
    dbchat->setBarMarks(CheckBox1->isChecked(), kBarColor, Qt::blue);
    // From (0, 0) to (0, 1) in ObjectBoundingMode, the gradient spans the filled area from top to
    // bottom at whatever size it has.
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, kGradientTop);
    gradient.setColorAt(1, kGradientBottom);
    dbchat->setBackgroundBrush(gradient);
    dbchat->setBackgroundVisible(CheckBox2->isChecked());
}
