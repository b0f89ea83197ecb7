/*
 * Shows the inpatient daily report in a grid, fed by a stored result that the section owns. A load
 * stores the date range, runs the report for a new result number and deletes the result it
 * replaces. Opening then reads that number through one of four views, picked by the two check
 * boxes and narrowed to the campus. Ticking a box or reopening therefore costs a query and not a
 * new run. The number held in m_number is the link between these steps: zero means no result is
 * owned, and closing the form or destroying the section deletes what is still held.
 */
#include "daily_report/inpatient_section.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "daily_report/daily_report_sql.h"
#include "data/data_module.h"
#include "income/income_sql.h"
#include "kit/base_forms.h"
#include "kit/guarded_work.h"
#include "kit/stat_services.h"
#include "reporting/column_chooser.h"
#include "reporting/data_grid.h"
#include "reporting/grid_filter.h"
#include "reporting/grid_layouts.h"
#include "session/parameter_keys.h"
#include "session/parameter_store.h"
#include "session/sign_on_state.h"

namespace {

// Compared with the combo's visible text, so the entry for all campuses must read exactly like
// this to count as the whole hospital.
const QString kAllInpatientCampuses = QStringLiteral("全部");
const QString kWholeHospitalCode = QStringLiteral("0");
// "Y": the in-hospital column shows the beds of the establishment, as the run then writes them.
const QString kRatedBedsSetting = QStringLiteral("ZH_ZYRBZYSSFQKSCWS");
// Keeps the part before the bar equal to the `moves` prefix in inpatientColumns(), so the retitled
// column still carries the same group text as its neighbours.
const QString kRatedBedsTitle = QStringLiteral("住院病人动态|额定床位数");

// Takes the column by value, so the alignment can be set inside the initializer list without a
// named variable for each such column.
GridColumn withAlignment(GridColumn c, Qt::Alignment alignment)
{
    c.alignment = alignment;
    return c;
}

// DBGZY's columns in their order; the keys the query also returns stay hidden.
QList<GridColumn> inpatientColumns()
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The three prefixes must stay identical across their columns, since the text before the bar
    // is what names the group.
    const QString moves = QStringLiteral("住院病人动态|");
    const QString days = QStringLiteral("出院病人住院天数|");
    const QString costs = QStringLiteral("出院病人总费用|");
    return {
        GridColumn::shown(QStringLiteral("BMMC00"), QStringLiteral("病  区"), 102),
        GridColumn::shown(QStringLiteral("KSMC00"), QStringLiteral("科室"), 90),
        GridColumn::shown(QStringLiteral("SJYSXM"), QStringLiteral("医生"), 156),
        GridColumn::shown(QStringLiteral("RYRS00"), moves + QStringLiteral("入院"), 35),
        GridColumn::shown(QStringLiteral("CYRS00"), moves + QStringLiteral("出院"), 36),
        GridColumn::shown(QStringLiteral("ZRRS00"), moves + QStringLiteral("转入"), 31),
        GridColumn::shown(QStringLiteral("ZCRS00"), moves + QStringLiteral("转出"), 30),
        GridColumn::shown(QStringLiteral("ZYRS00"), moves + QStringLiteral("在院数"), 50),
        GridColumn::shown(QStringLiteral("ZYCWS0"), moves + QStringLiteral("占用床位数"), 64),
        GridColumn::shown(QStringLiteral("SFXM12"), days + QStringLiteral("总天数"), 55),
        withAlignment(GridColumn::shown(QStringLiteral("PJZYTS"), days + QStringLiteral("人均天数"), 47), right),
        GridColumn::shown(QStringLiteral("HJFJE0"), costs + QStringLiteral("合   计"), 88),
        GridColumn::shown(QStringLiteral("YLFJE0"), costs + QStringLiteral("医疗费"), 86),
        GridColumn::shown(QStringLiteral("YPFJE0"), costs + QStringLiteral("药品费"), 86),
        withAlignment(GridColumn::shown(QStringLiteral("SFXM09"), costs + QStringLiteral("药 品比 率"), 55), right),
        GridColumn::shown(QStringLiteral("SFXM10"), costs + QStringLiteral("人均费用"), 85),
        GridColumn::shown(QStringLiteral("SFXM13"), costs + QStringLiteral("人天费用"), 72),
        GridColumn::shown(QStringLiteral("SFXM166"), costs + QStringLiteral("基药金额"), 67),
        withAlignment(GridColumn::shown(QStringLiteral("SFXM167"), costs + QStringLiteral("基药比率"), 88), right),
        GridColumn::hidden(QStringLiteral("BMBH00")),
        GridColumn::hidden(QStringLiteral("SFXM15")),
        GridColumn::hidden(QStringLiteral("SFXM55")),
        GridColumn::hidden(QStringLiteral("SFXM111")),
    };
}

// The department flag is tested first, then the doctor flag within it. With departments off and
// doctors on the result is InpatientDoctors; with both off it is InpatientWards.
const SqlStatement &viewStatement(bool departments, bool doctors)
{
    if (departments)
        return doctors ? daily_report_sql::InpatientDepartmentDoctors : daily_report_sql::InpatientDepartments;
    return doctors ? daily_report_sql::InpatientDoctors : daily_report_sql::InpatientWards;
}

void deleteResult(TfrmDB &db, qint64 number)
{
    db.execute(income_sql::DeleteResultRows, {{QStringLiteral("lvID0000"), number}});
}

}  // namespace

// Gives the code bound as YYID00. A null or hidden combo, no selection, the "全部" entry and an
// entry with blank data all come out as "0", so the caller needs no checks of its own.
QString InpatientCampusCode(const QComboBox *combo)
{
    // isHidden() is true only for a combo that was itself hidden. isVisible() would also be false
    // while the form is not yet on screen, and a chosen campus would then be ignored.
    if (!combo || combo->isHidden() || combo->currentIndex() < 0 || combo->currentText() == kAllInpatientCampuses)
        return kWholeHospitalCode;
    const QString code = combo->currentData().toString().trimmed();
    return code.isEmpty() ? kWholeHospitalCode : code;
}

InpatientSection::InpatientSection(QWidget *parent)
    : QWidget(parent)
    , DBGZY(new DataGrid(QStringLiteral("DBGZY"), this))
    , DbGridEhFilterZYRB(new TDbGridEhFilter(this))
    , DBgridEhAgentZYRB(new TDBgridEhAgent(this))
{
    setObjectName(QStringLiteral("pZY"));

    auto *title = new QLabel(QStringLiteral("住 院 日 报"), this);
    title->setObjectName(QStringLiteral("LblZYTitle"));
    QFont titleFont = title->font();
    titleFont.setPointSize(16);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);

    CheckBox1 = new QCheckBox(QStringLiteral("科室"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("专业组医师"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    Button4 = new QPushButton(QStringLiteral("选项"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    BtnZYDC = new QPushButton(QStringLiteral("导出"), this);
    BtnZYDC->setObjectName(QStringLiteral("BtnZYDC"));

    DBGZY->setColumns(inpatientColumns());
    DbGridEhFilterZYRB->setObjectName(QStringLiteral("DbGridEhFilterZYRB"));
    DbGridEhFilterZYRB->SetDbGridEh(DBGZY);
    DBgridEhAgentZYRB->setObjectName(QStringLiteral("DBgridEhAgentZYRB"));
    DBgridEhAgentZYRB->setSource(DBGZY);

    auto *bar = new QHBoxLayout;
    bar->addWidget(CheckBox1);
    bar->addWidget(CheckBox2);
    bar->addStretch(1);
    bar->addWidget(Button4);
    bar->addWidget(BtnZYDC);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(title);
    layout->addLayout(bar);
    layout->addWidget(DBGZY, 1);

    // A view of the result on show: the procedure does not run again.
    connect(CheckBox1, &QCheckBox::clicked, this, &InpatientSection::OpenInpatientReport);
    connect(CheckBox2, &QCheckBox::clicked, this, &InpatientSection::OpenInpatientReport);
    connect(Button4, &QPushButton::clicked, this, &InpatientSection::Button4Click);
    // The filter is also the context object, so Qt drops this connection when the filter is
    // destroyed and the captured pointer is not used afterwards.
    connect(DBGZY->view(), &QTableView::doubleClicked, DbGridEhFilterZYRB,
            [filter = DbGridEhFilterZYRB] { filter->FilterCurrentColumn(); });
    watchForm();
}

InpatientSection::~InpatientSection()
{
    // A form deleted without a close: the result goes with it while the database is there.
    if (m_number != 0 && frmDB() && frmDB()->isOpen())
        DiscardResult();
}

void InpatientSection::watchForm()
{
    // Once the form is found, later calls return here, which makes it harmless to call this from
    // both the constructor and each load.
    if (m_form)
        return;
    // Climbs from the direct parent to the nearest TfrmRootModel. If there is none yet, nothing is
    // installed and the next load searches again, which covers a section placed in its form after
    // construction.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<TfrmRootModel *>(w)) {
            m_form = w;
            w->installEventFilter(this);
            return;
        }
    }
}

bool InpatientSection::eventFilter(QObject *watched, QEvent *event)
{
    // The daily report never refuses its close.
    if (watched == m_form && event->type() == QEvent::Close)
        DiscardResult();
    // The event is passed on, so the form still handles its own close after the result has gone.
    return QWidget::eventFilter(watched, event);
}

bool InpatientSection::LoadInpatientReport(const QString &start, const QString &stop, bool includeEmergency,
                                           const QString &defaultDate)
{
    watchForm();
    // The run writes to a local, so a failed run leaves m_number on the previous result, which can
    // still be viewed and is still deleted later.
    qint64 number = 0;
    // One unit: the parameter row, the new result and the removal of the one it replaces.
    const bool ran = RunGuarded(QString(), [&](TfrmDB &db) {
        // SetStatDateRange checks the session's tag first (one look-up, not two).
        SetStatDateRange(ReportKey::Inpatient, start, stop, defaultDate);
        // The emergency choice reaches the procedure as the text "1" or "0".
        number = db.queryValue(daily_report_sql::InpatientRun,
                               {{QStringLiteral("Psfbhjz"), includeEmergency ? QStringLiteral("1") : QStringLiteral("0")}})
                     .toLongLong();
        // With 41 held and 42 returned, 41 is deleted. If 42 is held and 42 comes back, nothing is
        // deleted, because that would remove the rows just produced. On the first load m_number is
        // 0 and there is nothing to replace.
        if (m_number != 0 && m_number != number)
            deleteResult(db, m_number);
    });
    if (!ran)
        return false;
    // Taken over only after the guarded unit succeeded, and before opening, since
    // OpenInpatientReport() binds m_number.
    m_number = number;
    return OpenInpatientReport();
}

bool InpatientSection::OpenInpatientReport()
{
    // The campus is asked for at each opening, so a changed choice takes effect without a new run.
    // With no combo provider set, the whole hospital is shown.
    const QString campus = InpatientCampusCode(m_campusCombo ? m_campusCombo() : nullptr);
    const bool departments = CheckBox1->isChecked();
    const bool doctors = CheckBox2->isChecked();
    // A query that fails leaves the grid empty.
    DBGZY->clear();
    const bool opened = ReadGuarded(QString(), [&](TfrmDB &) {
        DBGZY->openQuery(viewStatement(departments, doctors),
                         {{QStringLiteral("ID0000"), m_number}, {QStringLiteral("YYID00"), campus}});
    });
    // The department and doctor columns follow the same two flags that picked the statement, and
    // they are set even when the query failed.
    DBGZY->setColumnVisible(DBGZY->findColumn(QStringLiteral("KSMC00")), departments);
    DBGZY->setColumnVisible(DBGZY->findColumn(QStringLiteral("SJYSXM")), doctors);
    // By field name, wherever a saved layout put the columns; a column not there is left alone.
    if (SysParameterValue(kRatedBedsSetting, QStringLiteral("N")) == u"Y") {
        const int beds = DBGZY->findColumn(QStringLiteral("ZYRS00"));
        if (beds >= 0) {
            GridColumn c = DBGZY->column(beds);
            c.title = kRatedBedsTitle;
            DBGZY->setColumn(beds, c);
        }
    }
    // Anything but "Y" hides the two essential-drug columns. With "Y" their visibility is left as
    // it stands, so a column the user has hidden is not forced back.
    if (SysParameterValue(Param::ZH_MZRBSFXSXCCYF) != u"Y") {
        for (const QString &field : {QStringLiteral("SFXM166"), QStringLiteral("SFXM167")}) {
            const int drug = DBGZY->findColumn(field);
            if (drug >= 0)
                DBGZY->setColumnVisible(drug, false);
        }
    }
    return opened;
}

void InpatientSection::DiscardResult()
{
    if (m_number == 0)
        return;
    const qint64 number = m_number;
    // Cleared before the delete, so the destructor that follows a close finds 0 and does not
    // delete a second time. The copy in `number` is what the lambda uses.
    m_number = 0;
    RunGuarded(QString(), [number](TfrmDB &db) { deleteResult(db, number); });
}

void InpatientSection::Button4Click()
{
    DBgridEhAgentZYRB->AgentShow();
    // Runs after AgentShow() returns and stores the grid's layout as it is at that moment, under
    // the form name the grid reports.
    RunGuarded(QString(), [this](TfrmDB &) { SaveGridLayout(DBGZY, AppTitle, DBGZY->formName(), QStringLiteral("0")); });
}
