/*
 * Lets a user count treated cases and performed operations per department and disease for one
 * system (outpatient or inpatient) over a date range, and prints the result in two ways. The
 * filter boxes feed BitBtncxClick, which turns them into bound parameters and loads the grid. Both
 * print buttons read that grid instead of querying again, and do nothing while it has no rows.
 * m_resultOpen records whether the grid belongs to a query; changing the system, department or
 * disease goes through closeResult, which empties it. The disease box keeps its visible text apart
 * from the picked number in m_chosenDisease, and the query uses only the number.
 */
#include "diseases/disease_counts_form.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/dept_lists.h"
#include "controls/expand_combo_box.h"
#include "controls/input_edit.h"
#include "diseases/diseases_screens.h"
#include "diseases/diseases_sql.h"
#include "kit/guarded_work.h"
#include "platform/date_formats.h"
#include "reporting/band_report.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"

namespace {

const QString kAll = QStringLiteral("全部");
// Marks the "全部" row that fillDepartments puts on top of the department list. It stays inside the
// form: BitBtncxClick turns it into an empty parameter before querying.
const QString kAllCode = QStringLiteral("-1");
// Follows the system's name in both printed titles, so "门诊" gives "门诊临床疾病和基本技能的统计".
const QString kTitleTail = QStringLiteral("临床疾病和基本技能的统计");
// What a disease typed without picking one from the list gets.
const QString kPickDiseaseText = QStringLiteral("请从列表中选择疾病名称!");

// The field names here must agree with those in BuiltInDiseaseCountsLayout, because the printed
// report takes its data set from this grid. closeResult also calls this to put the headings back
// after clearing.
QList<GridColumn> countColumns()
{
    // The operations are a sum of charged quantities (numeric): shown plainly, as the report
    // prints them, not with the two decimals of money.
    return {GridColumn::shown(QStringLiteral("BMMC00"), QStringLiteral("科室名称"), 120),
            GridColumn::shown(QStringLiteral("JBMC00"), QStringLiteral("疾病名称"), 160),
            GridColumn::shown(QStringLiteral("ZZLS00"), QStringLiteral("年诊治例数"), 90),
            GridColumn::shown(QStringLiteral("JBJNMC"), QStringLiteral("项目名称"), 160),
            GridColumn::shown(QStringLiteral("CZLS00"), QStringLiteral("年操作例数"), 90, QStringLiteral("0.##"))};
}

}  // namespace

// Builds the page layout in code, as text for BandReport::load. Positions and widths are in tenths
// of a millimetre, while the page size given at the end is in whole millimetres.
QByteArray BuiltInDiseaseCountsLayout()
{
    struct Col {
        const char16_t *head;
        const char16_t *field;
        int width;
        bool number;
    };
    // The widths add up to the printable width: 350 + 500 + 250 + 550 + 250 = 1900. Widening one
    // column means narrowing another, or the table runs past the right margin.
    static const Col cols[] = {{u"科室", u"BMMC00", 350, false},
                               {u"疾病名称", u"JBMC00", 500, false},
                               {u"诊治例数", u"ZZLS00", 250, true},
                               {u"临床基本技能名称", u"JBJNMC", 550, false},
                               {u"操作例数", u"CZLS00", 250, true}};
    const int width = 1900;  // 210 mm less two margins of 10 mm
    const QString left = QStringLiteral("left"), centre = QStringLiteral("center"), right = QStringLiteral("right");
    QJsonArray heads, cells;
    int x = 0;
    // One pass builds the heading and the data cell of a column from the same x and width, so the
    // two bands stay aligned. x runs 0, 350, 850, 1100, 1650.
    for (const Col &c : cols) {
        const QString field = QString::fromUtf16(c.field);
        heads.append(LayoutText(QString(), x, 0, c.width, 70, QString::fromUtf16(c.head), 10, true, centre, true));
        // The cell's text is an expression of the form [data set."field"], for instance one ending
        // in ."BMMC00"]. It resolves only if the report's data set is registered under the
        // DiseaseCountsDataSet name, as BitBtnprintClick does.
        QJsonObject cell = LayoutText(QString(), x, 0, c.width, 60, u'[' + DiseaseCountsDataSet + QStringLiteral(".\"") + field + QStringLiteral("\"]"),
                                10, false, c.number ? right : left, true);
        // The counts as the grid shows them: a sum of quantities comes with the decimals of money.
        if (c.number)
            cell.insert(QStringLiteral("format"), QStringLiteral("0.##"));
        cells.append(cell);
        x += c.width;
    }
    // These four texts are left empty and filled by name in BitBtnprintClick, so a renamed memo
    // must be renamed there too. Memo3 and Memo14 share one row, 1000 + 900 wide, and that row
    // ends at 190 + 60 = 250, inside the band's height of 260.
    const QJsonArray header{LayoutText(QStringLiteral("Memo1"), 0, 0, width, 90, QString(), 16, true, centre, false),
                            LayoutText(QStringLiteral("Memo2"), 0, 100, width, 80, QString(), 14, true, centre, false),
                            LayoutText(QStringLiteral("Memo3"), 0, 190, 1000, 60, QString(), 10, false, left, false),
                            LayoutText(QStringLiteral("Memo14"), 1000, 190, 900, 60, QString(), 10, false, right, false)};
    const QJsonArray footer{LayoutText(QStringLiteral("Memo15"), 0, 0, width, 50, QStringLiteral("第 [Page#] 页"), 9, false, centre, false)};
    return BandLayoutText(210, 297, QJsonArray{LayoutBand(QStringLiteral("pageHeader"), 260, header),
                                               LayoutBand(QStringLiteral("columnHeader"), 70, heads),
                                               LayoutBand(QStringLiteral("masterData"), 60, cells, DiseaseCountsDataSet),
                                               LayoutBand(QStringLiteral("pageFooter"), 60, footer)});
}

TFrmZH_MZKSJBTJ::TFrmZH_MZKSJBTJ(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(DepartmentDiseaseCountsScreen().formName);
    setWindowTitle(QStringLiteral("科室疾病分类统计"));
    // The order matters: the later two calls use the widgets made here. Signals come last because
    // adding the first items to ExpComxt selects one, which would otherwise run the department
    // query from within the constructor.
    buildWidgets();
    configureDiseaseEdit();
    connectSignals();
}

TFrmZH_MZKSJBTJ::~TFrmZH_MZKSJBTJ() = default;

void TFrmZH_MZKSJBTJ::buildWidgets()
{
    auto named = [](auto *widget, const char *name) {
        widget->setObjectName(QLatin1String(name));
        return widget;
    };
    ExpComxt = named(new TExpandComboBox(this), "ExpComxt");
    ExpComxt->addItems({QStringLiteral("门诊"), QStringLiteral("住院")});
    // Parallel to the item texts: "门诊" is 0 and "住院" is 1. fillDepartments and BitBtncxClick both
    // test for "1" to recognise inpatients.
    ExpComxt->setValues({QStringLiteral("0"), QStringLiteral("1")});
    Dtpstart = named(new QDateEdit(this), "Dtpstart");
    Dtpend = named(new QDateEdit(this), "Dtpend");
    for (QDateEdit *d : {Dtpstart, Dtpend}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    ExpComksmc = named(new TExpandComboBox(this), "ExpComksmc");
    ExpComksmc->setMinimumWidth(140);
    InputEditjbmc = named(new TInputEditBDE(this), "InputEditjbmc");
    BitBtncx = named(new QPushButton(QStringLiteral("查询"), this), "BitBtncx");
    BitBtnprint = named(new QPushButton(QStringLiteral("打印"), this), "BitBtnprint");
    BitBtnts = named(new QPushButton(QStringLiteral("特殊打印"), this), "BitBtnts");
    BitBtntc = named(new QPushButton(QStringLiteral("退出"), this), "BitBtntc");
    DBGridEh1 = new DataGrid(QStringLiteral("DBGridEh1"), this);
    DBGridEh1->setColumns(countColumns());

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("系统"), this));
    bar->addWidget(ExpComxt);
    bar->addWidget(new QLabel(QStringLiteral("起 日 期"), this));
    bar->addWidget(Dtpstart);
    bar->addWidget(new QLabel(QStringLiteral("止 日 期"), this));
    bar->addWidget(Dtpend);
    bar->addWidget(new QLabel(QStringLiteral("科室"), this));
    bar->addWidget(ExpComksmc);
    bar->addWidget(new QLabel(QStringLiteral("疾病名称"), this));
    bar->addWidget(InputEditjbmc);
    bar->addStretch(1);
    for (QPushButton *b : {BitBtncx, BitBtnprint, BitBtnts, BitBtntc})
        bar->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(DBGridEh1, 1);
    resize(1000, 600);
}

void TFrmZH_MZKSJBTJ::configureDiseaseEdit()
{
    TQueryOption &o = InputEditjbmc->queryOption();
    o.TableName = QStringLiteral("vw_zh_jbflxx");
    // diseaseEditExit reads the picked row by position, the first value as the number and the
    // second as the name, so JBID00 and JBFLMC must remain the first two fields.
    o.addField(QStringLiteral("JBID00"), QStringLiteral("分类疾病号"), 80);
    o.addField(QStringLiteral("JBFLMC"), QStringLiteral("疾病名称"), 160);
    o.addField(QStringLiteral("KSID00"), QString(), 0, false);
    o.addField(QStringLiteral("JBJNMC"), QStringLiteral("技能名称"), 160);
    o.RecordNumber = 30;
    // The number is searched anywhere in it; names are what users type otherwise.
    o.InputFieldBM = QStringLiteral("JBID00");
    o.InputFieldMC = QStringLiteral("JBFLMC");
    o.InputFieldPYM = QStringLiteral("JBFLMC");
    o.InputFieldWBM = QStringLiteral("JBFLMC");
    InputEditjbmc->setPPFX(TInputEditBDE::pvQHPP);
}

void TFrmZH_MZKSJBTJ::connectSignals()
{
    connect(ExpComxt, &QComboBox::currentIndexChanged, this, &TFrmZH_MZKSJBTJ::ExpComxtChange);
    connect(ExpComksmc, &QComboBox::currentIndexChanged, this, &TFrmZH_MZKSJBTJ::closeResult);
    connect(InputEditjbmc, &QLineEdit::textChanged, this, &TFrmZH_MZKSJBTJ::closeResult);
    connect(BitBtncx, &QPushButton::clicked, this, &TFrmZH_MZKSJBTJ::BitBtncxClick);
    connect(BitBtnprint, &QPushButton::clicked, this, &TFrmZH_MZKSJBTJ::BitBtnprintClick);
    connect(BitBtnts, &QPushButton::clicked, this, &TFrmZH_MZKSJBTJ::BitBtntsClick);
    connect(BitBtntc, &QPushButton::clicked, this, &QWidget::close);
    for (QWidget *w : std::initializer_list<QWidget *>{ExpComxt, Dtpstart, Dtpend, ExpComksmc, InputEditjbmc})
        w->installEventFilter(this);
}

// Does two jobs for the filter boxes: it starts and ends a disease choice as focus enters and
// leaves InputEditjbmc, and it makes Enter walk from box to box, ending on the query button. Focus
// events are only observed and still reach the base class.
bool TFrmZH_MZKSJBTJ::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == InputEditjbmc) {
        if (event->type() == QEvent::FocusIn) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // A popup opening or the window being switched also moves focus, but the user has not
            // left the box. Without this test, returning from another window would wipe the
            // disease already chosen.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                diseaseEditEnter();
        } else if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                diseaseEditExit();
        }
    }
    if (event->type() != QEvent::KeyPress)
        return TfrmOperateModel::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    QWidget *next = nullptr;
    if (watched == ExpComxt)
        next = Dtpstart;
    else if (watched == Dtpstart)
        next = Dtpend;
    else if (watched == Dtpend)
        next = ExpComksmc;
    else if (watched == ExpComksmc)
        next = InputEditjbmc;
    else if (watched == InputEditjbmc)
        next = BitBtncx;
    // Checked before the two combo boxes swallow their keys, otherwise Enter could not leave them.
    // Moving focus away from the disease box this way also triggers its FocusOut, so the pick is
    // stored before the query button can be pressed.
    if (next && enter) {
        next->setFocus(Qt::TabFocusReason);
        return true;
    }
    // The two boxes take no other key; Tab still leaves them.
    if ((watched == ExpComxt || watched == ExpComksmc) && key != Qt::Key_Tab && key != Qt::Key_Backtab)
        return true;
    return TfrmOperateModel::eventFilter(watched, event);
}

void TFrmZH_MZKSJBTJ::FormShow()
{
    ExpComxt->setCurrentIndex(0);
    InputEditjbmc->clear();
    InputEditjbmc->setSelectedValues({});
    m_chosenDisease.clear();
    const QDate today = QDate::currentDate();
    Dtpstart->setDate(today);
    Dtpend->setDate(today);
    // Called directly because setCurrentIndex(0) emits no signal when the first system is already
    // selected, and the department list would then stay unfilled.
    fillDepartments();
}

// Reloads the departments that suit the chosen system and selects "全部" on top.
void TFrmZH_MZKSJBTJ::fillDepartments()
{
    // Outpatient clinics are BMXZ00 '1', inpatient departments '0'.
    const QString kind = ExpComxt->currentValue() == u"1" ? QStringLiteral("0") : QStringLiteral("1");
    FillComboFromQuery(BoundQuery(diseases_sql::Departments, {{QStringLiteral("kind"), kind}}), ExpComksmc);
    ExpComksmc->insertItem(0, kAll);
    // Texts and values are separate lists matched by index. Having inserted "全部" at row 0, the
    // code must prepend its value as well, or each department would carry its neighbour's code.
    QStringList values = ExpComksmc->values();
    values.prepend(kAllCode);
    ExpComksmc->setValues(values);
    ExpComksmc->setCurrentIndex(0);
}

void TFrmZH_MZKSJBTJ::ExpComxtChange()
{
    fillDepartments();
    closeResult();
}

void TFrmZH_MZKSJBTJ::closeResult()
{
    // Runs on each keystroke in the disease box, so it returns at once when there is no result to
    // drop.
    if (!m_resultOpen)
        return;
    m_resultOpen = false;
    DBGridEh1->clear();
    DBGridEh1->setColumns(countColumns());
}

// Entering the box starts a new choice: text, picked row and stored number go together, so an old
// number can never stay behind under newly typed text. Clearing the text also closes an open
// result through textChanged.
void TFrmZH_MZKSJBTJ::diseaseEditEnter()
{
    InputEditjbmc->clear();
    InputEditjbmc->setSelectedValues({});
    m_chosenDisease.clear();
}

// Takes over the row picked from the list, showing its name and keeping its number. With nothing
// picked, the typed text stays and m_chosenDisease remains empty, which is how BitBtncxClick
// recognises a name that was only typed.
void TFrmZH_MZKSJBTJ::diseaseEditExit()
{
    const QStringList picked = InputEditjbmc->selectedValues();
    if (picked.isEmpty() || picked.first().trimmed().isEmpty())
        return;
    InputEditjbmc->setText(picked.value(1));
    m_chosenDisease = picked.first().trimmed();
}

QString TFrmZH_MZKSJBTJ::systemText() const { return ExpComxt->currentText().trimmed(); }

// Guards both print buttons: the rows count only while they belong to an open result.
bool TFrmZH_MZKSJBTJ::hasRows() const { return m_resultOpen && DBGridEh1->rowCount() > 0; }

void TFrmZH_MZKSJBTJ::BitBtncxClick()
{
    if (systemText().isEmpty()) {
        ShowWarning(QStringLiteral("请选择系统!"));
        ExpComxt->setFocus();
        return;
    }
    if (ExpComksmc->currentText().trimmed().isEmpty())
        ExpComksmc->setCurrentIndex(0);
    // The count needs the picked classification: a name typed without picking one could only
    // count every disease, which is not what was asked for.
    const bool diseaseGiven = !InputEditjbmc->text().trimmed().isEmpty();
    if (diseaseGiven && m_chosenDisease.isEmpty()) {
        ShowWarning(kPickDiseaseText);
        // Giving the focus back runs diseaseEditEnter, so the unmatched text is cleared and the
        // user starts afresh.
        InputEditjbmc->setFocus();
        return;
    }
    const QString dept = ExpComksmc->currentValue();
    const QString ymd = QStringLiteral("yyyyMMdd");
    // Dates are bound as eight-digit text, 5 March 2024 as "20240305". An empty dept or disease
    // stands for no restriction, so "-1" never reaches the query.
    const SqlParams params{{QStringLiteral("start"), Dtpstart->date().toString(ymd)},
                           {QStringLiteral("stop"), Dtpend->date().toString(ymd)},
                           {QStringLiteral("dept"), dept == kAllCode ? QString() : dept},
                           {QStringLiteral("disease"), diseaseGiven ? m_chosenDisease : QString()}};
    const bool inpatient = ExpComxt->currentValue() == u"1";
    ReadGuarded(QString(), [&](TfrmDB &) {
        DBGridEh1->openQuery(inpatient ? diseases_sql::InpatientCounts : diseases_sql::OutpatientCounts, params);
        DBGridEh1->finishLoading();
        // Set last, so an exception from the query or the loading skips it and a failed first
        // query leaves printing disabled.
        m_resultOpen = true;
    });
}

// Prints through the band layout: load it, fill the named memos, attach the grid's rows, then
// render and preview. A layout that fails to load shows its error and stops before anything is
// filled in.
void TFrmZH_MZKSJBTJ::BitBtnprintClick()
{
    if (!hasRows())
        return;
    BandReport report;
    if (!report.load(BuiltInDiseaseCountsLayout())) {
        ShowWarning(report.errorText());
        return;
    }
    const QString dotted = QStringLiteral("yyyy.MM.dd");
    report.setObjectText(QStringLiteral("Memo1"), HospitalName);
    report.setObjectText(QStringLiteral("Memo2"), systemText() + kTitleTail);
    report.setObjectText(QStringLiteral("Memo3"), QStringLiteral("统计日期") + Dtpstart->date().toString(dotted) + QStringLiteral("--")
                                                      + Dtpend->date().toString(dotted));
    report.setObjectText(QStringLiteral("Memo14"), QStringLiteral("制表人:") + CurUserName);
    report.setDataSet(DiseaseCountsDataSet, BandDataSet::fromGrid(*DBGridEh1));
    m_document = report.render();
    ShowReportPreview(m_preview, m_document, this);
}

// Prints from the grid's own print source instead of the band layout, so only the title, subtitle
// and footer are composed here. The title uses the hospital's short name, where the other report
// puts HospitalName on a line of its own.
void TFrmZH_MZKSJBTJ::BitBtntsClick()
{
    if (!hasRows())
        return;
    // The dates in the program's short date format; the time of making in "YYYY-MM-DD".
    GridReportTexts texts;
    texts.title = HospitalShortName + systemText() + kTitleTail;
    texts.subtitle = QStringLiteral("统计日期:") + Dtpstart->date().toString(kDotted) + u'-' + Dtpend->date().toString(kDotted);
    texts.footer = QStringLiteral("审核人:_________    制表人: ") + CurUserName + QStringLiteral("   制表时间:")
                   + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    RunDiseaseGridReport(DBGridEh1->printSource(), texts, this);
}
