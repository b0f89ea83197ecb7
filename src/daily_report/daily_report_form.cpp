/*
 * Runs the hospital daily report screen: buttons, keys, menus and date controls choose a section
 * page and a day or range, and the section's own object then loads the figures. The usual path is
 * ShowSection for the page and top bar, takeRangeDates to copy the pickers into text, then a load
 * with runStartDate and runStopDate. Date changes go through MoveReportDate and then
 * RefreshSection, which reloads the page on show. The widgets and right actions must exist before
 * the signals are connected, and the rights must be applied before the opening load, because
 * enabled buttons decide what may run.
 */
#include "daily_report/daily_report_form.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTimer>

#include "controls/date_routines.h"
#include "daily_report/bed_section.h"
#include "daily_report/daily_report_screens.h"
#include "daily_report/daily_report_sql.h"
#include "daily_report/income_section.h"
#include "daily_report/indicator_panel.h"
#include "daily_report/inpatient_section.h"
#include "daily_report/material_pages.h"
#include "daily_report/outpatient_report.h"
#include "daily_report/payment_section.h"
#include "data/data_module.h"
#include "kit/guarded_work.h"
#include "platform/date_formats.h"
#include "session/login_profile.h"
#include "session/message_service.h"
#include "session/parameter_store.h"
#include "session/shared_settings.h"
#include "session/sign_on_state.h"

namespace {

// --- texts --------------------------------------------------------------------------------
const QString kAll = QStringLiteral("全部");
const QString kSummaryCaption = QStringLiteral("汇 总 日 报");
// The blank entries space the lines out in the marquee. advanceHelp takes offsets modulo the size
// of this list, so it must not become empty.
const QStringList kHelpLines = {QStringLiteral(" PgUp-往前查询 "), QString(), QStringLiteral(" PgDn-往后查询"), QString(),
                                QStringLiteral("右键显示曲线图"), QString()};
const QColor kLaunchColour(30, 234, 96);  // 0x60EA1E as the original's BGR colour


// These are page indexes of pNZH. The gap at 6 is deliberate in ShowSection: section 6 is drawn on
// page 3, so currentPage() reports PageIncome for it.
enum Page { PageAll = 0, PageOutpatient = 1, PageInpatient = 2, PageIncome = 3, PagePayment = 4, PageBeds = 5,
            PageSummary = 7 };

// QColor::name() gives the "#rrggbb" form a style sheet needs, so kLaunchColour becomes "#1eea60".
// The call replaces the button's whole style sheet, so any other styling set on the button itself
// would be lost.
void setTextColour(QPushButton *button, const QColor &colour)
{
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(colour.name()));
}

// Both "Y" and "M" make the bed page work on a picked range even when rangeMode() is off. They
// differ in RunBedReport, where only "Y" counts the days of the range.
bool bedRangeVariant() { return StatSetting::ZH_CWRB_XZRQ == u"Y" || StatSetting::ZH_CWRB_XZRQ == u"M"; }

}  // namespace

// The order of the calls is binding: connectSignals and FormCreate use widgets, menus and section
// objects through plain pointers that are null until buildWidgets has run.
TFrm_YZRB::TFrm_YZRB(QWidget *parent) : TfrmOperateModel(parent)
{
    const ScreenDeclaration &screen = DirectorDailyReportScreen();
    setObjectName(screen.formName);
    setWindowTitle(screen.caption);
    buildWidgets();
    connectSignals();
    bindKeys();
    buildReportOutputs();
    buildSummaryAndMenu();
    FormCreate();
}

// A clock given through setClock wins and the database is then not asked. The database reference
// ties callers to a guarded call such as the one in FormShow.
QDateTime TFrm_YZRB::clockNow(TfrmDB &db) const { return m_clock ? m_clock() : db.serverDateTime(); }

QAction *TFrm_YZRB::rightAction(const QString &name) const
{
    for (QAction *action : m_actions) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

bool TFrm_YZRB::rightGranted(const QString &name) const
{
    // A name without an action counts as not granted, so a misspelt right closes a function
    // instead of opening it.
    const QAction *action = rightAction(name);
    return action && action->isEnabled();
}

void TFrm_YZRB::connectSignals()
{
    // A button linked to an action shows its caption and follows its enabled state.
    const struct {
        QPushButton *button;
        QString right;
        bool takesCaption;
    } links[] = {
        {eBtnZH, DailyReportRight::All, true},        {eBtnMZ, DailyReportRight::Outpatient, true},
        {eBtnZY, DailyReportRight::Inpatient, true},  {eBtnSF, DailyReportRight::Income, false},
        {eBtnCW, DailyReportRight::Beds, true},       {eBtnMZSF, DailyReportRight::Inpatient, false},
    };
    // Each right in the table must already have its action in m_actions, as its text and enabled
    // state are read here. Several buttons may follow one right: eBtnZY and eBtnMZSF both hang on
    // the inpatient right.
    for (const auto &link : links) {
        QAction *action = rightAction(link.right);
        if (link.takesCaption)
            link.button->setText(action->text());
        // The signal below reports later changes only, so the present state has to be copied once
        // by hand.
        link.button->setEnabled(action->isEnabled());
        // The lambda outlives this function while the table does not, so it captures the plain
        // button pointer and not the loop's reference. With the button as context object, the
        // connection ends when the button is destroyed.
        QPushButton *b = link.button;
        connect(action, &QAction::changed, b, [b, action] { b->setEnabled(action->isEnabled()); });
    }

    connect(eBtnZH, &QPushButton::clicked, this, &TFrm_YZRB::eBtnZHClick);
    connect(eBtnMZ, &QPushButton::clicked, this, &TFrm_YZRB::eBtnMZClick);
    connect(eBtnZY, &QPushButton::clicked, this, &TFrm_YZRB::eBtnZYClick);
    connect(eBtnSF, &QPushButton::clicked, this, &TFrm_YZRB::eBtnSFClick);
    connect(eBtnJK, &QPushButton::clicked, this, &TFrm_YZRB::eBtnJKClick);
    connect(eBtnCW, &QPushButton::clicked, this, &TFrm_YZRB::eBtnCWClick);
    connect(epEfTrRndBtn2, &QPushButton::clicked, this, &TFrm_YZRB::epEfTrRndBtn2Click);
    connect(eBtnMZSF, &QPushButton::clicked, this, &TFrm_YZRB::eBtnMZSFClick);
    // The position arrives in the coordinates of the clicked widget, while popup() wants screen
    // coordinates. Qt sends the request signal only to widgets whose context menu policy is
    // CustomContextMenu.
    auto popIncomeMenu = [this](QWidget *from, const QPoint &pos) { PopupMenu1->popup(from->mapToGlobal(pos)); };
    connect(eBtnZY, &QWidget::customContextMenuRequested, this, [=, this](const QPoint &p) { popIncomeMenu(eBtnZY, p); });
    connect(eBtnMZSF, &QWidget::customContextMenuRequested, this,
            [=, this](const QPoint &p) { popIncomeMenu(eBtnMZSF, p); });
    connect(PopupMenu1->findChild<QAction *>(QStringLiteral("N3")), &QAction::triggered, this, &TFrm_YZRB::N3Click);
    connect(PopupMenu1->findChild<QAction *>(QStringLiteral("N2")), &QAction::triggered, this, &TFrm_YZRB::N2Click);
    connect(PopupMenu1->findChild<QAction *>(QStringLiteral("N4")), &QAction::triggered, this, &TFrm_YZRB::N4Click);
    // One connection serves the whole menu: the data of the chosen entry carries the section index
    // handed to showMaterialPage.
    connect(PopupMenu2, &QMenu::triggered, this, [this](QAction *entry) { showMaterialPage(entry->data().toInt()); });

    connect(Button1, &QPushButton::clicked, this, &TFrm_YZRB::Button1Click);
    connect(BtnCx, &QPushButton::clicked, this, &TFrm_YZRB::Button1Click);
    connect(BtnPrevious, &QPushButton::clicked, this, &TFrm_YZRB::BtnPreviousClick);
    connect(BtnNext, &QPushButton::clicked, this, &TFrm_YZRB::BtnNextClick);
    connect(cal1, &QCalendarWidget::clicked, this, &TFrm_YZRB::cal1Click);
    connect(m_helpTimer, &QTimer::timeout, this, &TFrm_YZRB::advanceHelp);

    // The panel itself follows EcombFY with its campus layout.
    connect(m_panel, &IndicatorPanel::fieldDoubleClicked, this, &TFrm_YZRB::fieldDoubleClicked);

    // Clicks on the date labels and the hover menus of two launch buttons.
    for (QWidget *w : {static_cast<QWidget *>(lRQ), static_cast<QWidget *>(epLabel2), static_cast<QWidget *>(lblDate),
                       static_cast<QWidget *>(lblWeek), static_cast<QWidget *>(eBtnSF), static_cast<QWidget *>(BtnCLSRFX)})
        w->installEventFilter(this);
}

void TFrm_YZRB::bindKeys()
{
    bindFormKey(Qt::Key_Escape, [this] { closeForm(); });
    bindFormKey(Qt::Key_PageUp, [this] { stepReportDay(1); });
    bindFormKey(Qt::Key_PageDown, [this] { stepReportDay(2); });
    bindFormKey(Qt::Key_F2, [this] { pressSection(eBtnZH, &TFrm_YZRB::eBtnZHClick); });
    bindFormKey(Qt::Key_F3, [this] { pressSection(eBtnMZ, &TFrm_YZRB::eBtnMZClick); });
    bindFormKey(Qt::Key_F4, [this] { pressSection(eBtnZY, &TFrm_YZRB::eBtnZYClick); });
    bindFormKey(Qt::Key_F5, [this] { pressSection(eBtnSF, &TFrm_YZRB::eBtnSFClick); });
    // F6 skips pressSection because eBtnJKClick tests the income right itself; eBtnJK is not
    // linked to an action in connectSignals.
    bindFormKey(Qt::Key_F6, [this] { eBtnJKClick(); });
    bindFormKey(Qt::Key_F7, [this] { pressSection(eBtnCW, &TFrm_YZRB::eBtnCWClick); });
}

// --- FormCreate / FormShow ----------------------------------------------------------------

void TFrm_YZRB::FormCreate()
{
    m_outpatient->run().setRebuildPending(true);
    AllCashiers = true;
    PaymentDefaultDate.clear();
    PaymentKind.clear();
    IncomeMode.clear();
    HintVerb = StatSetting::ZH_YZRB_CFZBTJBZ == u"Y" ? QStringLiteral("开方") : QStringLiteral("记账");
    // The column choosers of the inpatient and material grids come with those grids.
}

void TFrm_YZRB::showEvent(QShowEvent *event)
{
    TfrmOperateModel::showEvent(event);
    // The cast succeeds only when the form sits in an MDI area; standing alone, it keeps its
    // normal size. The test for an already maximized window avoids a needless second call.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && !sub->isMaximized())
        sub->showMaximized();
}

void TFrm_YZRB::FirstShow() { FormShow(); }

void TFrm_YZRB::FormShow()
{
    // The value is kept for the life of the form, because eBtnZHClick later uses it to choose
    // between the campus summary and the comprehensive figures.
    m_summarySetting = SysParameterValue(Param::ZH_SFXSHZRB);
    // The bed grid (its day-bed column) and the inpatient grid (its bed-count title) come with
    // their sections, which read their own parameters.

    if (m_summarySetting == u"N") {
        m_panel->campusCombo()->hide();
        m_panel->returnButton()->hide();
        m_panel->campusLabel()->hide();
    }
    Panel2->setVisible(!rangeMode());
    PanelND->setVisible(rangeMode());
    m_panel->ApplyBedLabelMode(SysParameterValue(Param::ZH_YZRBBCSYLXSFS));

    // This has to come before the opening load, which tests eBtnZH->isEnabled(). A change made to
    // an action reaches its buttons through the QAction::changed connections.
    applyRights(m_actions);

    ShowSection(PageAll);
    MoveReportDate(0);
    // These labels are filled while ReportDate is still today, and the step back to yesterday
    // further down leaves them alone. "20240305" gives "3月5日", since toInt() drops the leading
    // zeros.
    lblDate->setText(QStringLiteral("%1月%2日").arg(ReportDate.mid(4, 2).toInt()).arg(ReportDate.mid(6, 2).toInt()));
    lblWeek->setText(ReportWeekdayText);

    // The evening's figures are nearly complete: from 20:00 the form opens on today.
    QDateTime now = QDateTime::currentDateTime();
    // If the read fails, now keeps the workstation's time set above, so the opening rule still has
    // a clock to go by.
    ReadGuarded(QString(), [this, &now](TfrmDB &db) { now = clockNow(db); });
    // With the parameter at "Y" the form opens on today at any hour. Otherwise, at 19:59 on 5
    // March both pickers and the report date go to 4 March, and at 20:00 they stay on 5 March.
    if (StatSetting::ZH_YZRB_SFMRDR == u"Y" || now.time() >= QTime(20, 0)) {
        DtpStartDate->setDate(now.date());
        DtpStopDate->setDate(now.date());
    } else {
        DtpStartDate->setDate(now.date().addDays(-1));
        DtpStopDate->setDate(now.date().addDays(-1));
        MoveReportDate(1);
    }
    // The branch for today sets the pickers without calling MoveReportDate, so the range texts
    // would still hold the earlier picker dates without this call.
    takeRangeDates();

    fillCampusCombos();

    advanceHelp();
    m_helpTimer->start();
    m_panel->ResetIndicatorEdits(QStringLiteral("0"));

    // "Y" opens on the campus summary, and "N" loads the whole hospital's figures if the right
    // allows. With another value page 0 stays up without a load, and Button1 keeps the state it
    // had.
    if (m_summarySetting == u"Y") {
        eBtnZH->setText(kSummaryCaption);
        ShowSection(PageSummary);
        BuildBranchSummary();
    } else if (m_summarySetting == u"N") {
        if (eBtnZH->isEnabled()) {
            loadComprehensive(runStartDate(), runStopDate());
            Button1->setEnabled(true);
        } else {
            Button1->setEnabled(false);
        }
    }
    // Both buttons run Button1Click, so they must be enabled and disabled together.
    BtnCx->setEnabled(Button1->isEnabled());

    const QColor launch = Profile().blackFontTheme == u"Y" ? QColor(Qt::black) : kLaunchColour;
    for (QPushButton *b : {eBtnZH, eBtnMZ, eBtnZY, eBtnCW, eBtnSF, epEfTrRndBtn2})
        setTextColour(b, launch);
    // The section on show keeps its red button.
    if (pNZH->currentIndex() == PageAll)
        setTextColour(eBtnZH, Qt::red);

    for (QWidget *w : {m_outpatient->campusLabel(), static_cast<QWidget *>(m_outpatient->campusCombo()),
                       static_cast<QWidget *>(m_incomeCampusLabel), static_cast<QWidget *>(ECB_SFRB),
                       static_cast<QWidget *>(m_bedCampusLabel), static_cast<QWidget *>(ECB_YZRB)})
        w->setVisible(MultiHospital);
    CheckBox2->setVisible(StatSetting::ZH_XSYSZ == u"Y");
    CheckBox1->setVisible(StatSetting::ZH_XSKS == u"Y");
    // ZH_ZYSLSFXSZXKS chooses the income queries; the income section reads it at each run.
}

void TFrm_YZRB::fillCampusCombos()
{
    QComboBox *EcombFY = m_panel->campusCombo();
    QComboBox *ECB_MZ = m_outpatient->campusCombo();
    const QList<QComboBox *> combos = {ECB_YZRB, ECB_SFRB, ECB_MZ, EcombFY};
    for (QComboBox *combo : combos) {
        // Signals are held back while the lists are rebuilt, as the indicator panel reacts to its
        // campus choice and would otherwise do so on half-filled lists.
        const QSignalBlocker block(combo);
        combo->clear();
        // The first entry stands for all campuses. This form recognises it by index 0 or by its
        // text, so it must stay first and keep the caption kAll.
        combo->addItem(kAll, combo == EcombFY ? QStringLiteral("0") : QStringLiteral(" "));
    }
    ReadGuarded(QString(), [&combos](TfrmDB &db) {
        QSqlQuery q = db.open(daily_report_sql::Campuses);
        while (q.next()) {
            for (QComboBox *combo : combos) {
                const QSignalBlocker block(combo);
                // The second column of the query is shown and the first is stored as the entry's
                // data, which the runs later pass on as the campus code. After a failed read the
                // "全部" entry is still there.
                combo->addItem(q.value(1).toString(), q.value(0).toString());
            }
        }
    });
    for (QComboBox *combo : combos) {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(0);
    }
}

// --- sections -----------------------------------------------------------------------------

int TFrm_YZRB::currentPage() const { return pNZH->currentIndex(); }

bool TFrm_YZRB::rangeMode() const { return StatSetting::ZH_YZRB_CXXZRQ == u"Y"; }

QString TFrm_YZRB::runStartDate() const { return rangeMode() ? StartDateText : ReportDate; }

QString TFrm_YZRB::runStopDate() const { return rangeMode() ? StopDateText : ReportDate; }

// In range mode the run dates come from these two texts and not from the pickers, so a handler has
// to call this before it asks for runStartDate() or runStopDate().
void TFrm_YZRB::takeRangeDates()
{
    StartDateText = DtpStartDate->date().toString(kYmd);
    StopDateText = DtpStopDate->date().toString(kYmd);
}

void TFrm_YZRB::ShowSection(int index)
{
    // Section 6 borrows the income page, but the index itself still decides the bar and the red
    // button below.
    const int page = index == 6 ? PageIncome : index;
    if (pNZH->currentIndex() != page)
        pNZH->setCurrentIndex(page);
    // Hidden for every section first; only the outpatient case brings it back.
    m_outpatient->groupingBox()->hide();

    // Panel2 serves a single day and PanelND a range, and at most one of them is shown. The bed
    // page can need the range panel although the rest of the form works by single day.
    const bool range = rangeMode() || (index == PageBeds && bedRangeVariant());
    Panel2->setVisible(!range);
    PanelND->setVisible(range);

    // The arguments cover the print button, the chart button, the end of the range with its dash,
    // and the ChbJZ tick. With stop false, only the start picker is left of the range.
    auto bar = [this](bool print, bool chart, bool stop, bool emergency) {
        Button2->setVisible(print);
        Button3->setVisible(chart);
        m_rangeDash->setVisible(stop);
        DtpStopDate->setVisible(stop);
        ChbJZ->setVisible(emergency);
    };
    QPushButton *red = nullptr;
    switch (index) {
    case 0:
        bar(true, true, true, false);
        PaymentDefaultDate.clear();
        m_panel->exportButton()->show();
        red = eBtnZH;
        break;
    case 1:
        bar(true, false, true, false);
        PaymentDefaultDate.clear();
        m_outpatient->groupingBox()->show();
        red = eBtnMZ;
        break;
    case 2:
        bar(true, false, true, true);
        // The tick is set again at each entry to the page, so one removed earlier does not last.
        // LoadInpatientReport reads it, which is why this method must run before that load.
        ChbJZ->setChecked(true);
        PaymentDefaultDate.clear();
        red = eBtnZY;
        break;
    case 3:
        bar(false, false, true, false);
        PaymentDefaultDate.clear();
        red = eBtnSF;
        break;
    case 4:
        bar(false, false, true, false);
        // eBtnJKClick moves the report date to this value right after the switch. If the read
        // fails, the field keeps what it held before.
        ReadGuarded(QString(),
                    [this](TfrmDB &db) { PaymentDefaultDate = db.queryValue(daily_report_sql::Yesterday).toString(); });
        red = eBtnJK;
        break;
    case 5:
        bar(false, false, bedRangeVariant(), true);
        // Any value but "N" ticks the box. RunBedReport turns the tick into "1" or "0", so this
        // too must be settled before the run.
        ChbJZ->setChecked(StatSetting::ZH_ZYLGSFTJ != u"N");
        // The bed grid's BQBCS0 column and the chart title come with the bed section. The
        // campus choice is offered where there is more than one campus.
        m_bedCampusLabel->setVisible(MultiHospital);
        ECB_YZRB->setVisible(MultiHospital);
        red = eBtnCW;
        break;
    case 6:
        bar(false, false, true, false);
        PaymentDefaultDate.clear();
        red = eBtnMZSF;
        break;
    case 8:
    case 9:
    case 10:
        // The material pages show neither date panel nor the form's print and chart buttons, so
        // bar() is not used here. The index goes on to SetUpPage because three sections share this
        // case.
        Button2->hide();
        Button3->hide();
        ChbJZ->hide();
        Panel2->hide();
        PanelND->hide();
        m_materials->SetUpPage(index);
        red = eBtnMZSF;
        break;
    default:  // 7: the campus summary leaves the bar and the colours as they are
        break;
    }
    if (red)
        applyButtonColours(red);
    // isHidden() tells whether the button itself was hidden. isVisible() would also be false while
    // a parent is not yet on screen, and the companion buttons would then vanish during the first
    // show.
    BtnDYLD->setVisible(!Button2->isHidden());
    BtnTXXSND->setVisible(!Button3->isHidden());
}

// All seven buttons are restyled at each call, so the red mark moves to the new section and does
// not stay behind on the old one.
void TFrm_YZRB::applyButtonColours(QPushButton *red)
{
    const QColor other = Profile().blackFontTheme != u"N" ? QColor(Qt::black) : kLaunchColour;
    for (QPushButton *b : {eBtnZH, eBtnMZ, eBtnZY, eBtnSF, eBtnJK, eBtnCW, eBtnMZSF})
        setTextColour(b, b == red ? QColor(Qt::red) : other);
}

void TFrm_YZRB::RefreshSection(int page)
{
    takeRangeDates();
    const QString start = runStartDate();
    const QString stop = runStopDate();
    switch (page) {
    case PageAll:
        if (eBtnZH->isEnabled()) {
            const QComboBox *campus = m_panel->campusCombo();
            // Index 0 is "全部" and takes the whole-hospital load. Mind the argument order of the
            // branch load: the campus stands between start and stop.
            if (campus->currentIndex() > 0)
                LoadBranchComprehensiveReport(start, campus->currentData().toString(), stop);
            else
                loadComprehensive(start, stop);
        } else {
            m_panel->ResetIndicatorEdits(QStringLiteral("1"));
        }
        break;
    case PageOutpatient:
        if (eBtnMZ->isEnabled()) {
            m_outpatient->LoadOutpatientReport(start, stop);
            // The section works out the pattern during its run, so it can be copied only after the
            // load.
            CampusPattern = m_outpatient->run().campusPattern();
        }
        break;
    case PageInpatient:
        if (eBtnZY->isEnabled())
            LoadInpatientReport(start, stop);
        break;
    case PageIncome:
        // The income page answers to the outpatient right, as it always has.
        if (eBtnMZ->isEnabled())
            RunIncomeReport();
        break;
    case PagePayment:
        // eBtnSF follows the income right, so this is the same condition that eBtnJKClick sets for
        // opening the page.
        if (eBtnSF->isEnabled())
            LoadPaymentReport(start, stop);
        break;
    case PageBeds:
        if (eBtnCW->isEnabled())
            RunBedReport();
        break;
    case PageSummary:
        BuildBranchSummary();
        break;
    // Material pages 8 to 10 end here: RefreshSection does not reload them.
    default:
        break;
    }
}

bool TFrm_YZRB::loadComprehensive(const QString &start, const QString &stop, const QString &campusId)
{
    const bool loaded = m_panel->LoadComprehensiveReport(start, stop, campusId);
    m_panel->ResetIndicatorEdits(QStringLiteral("1"));
    // The export list always carries the figures on show, never another day's.
    if (loaded)
        m_panel->RebuildExportList();
    else
        m_panel->ClearExportList();
    return loaded;
}

void TFrm_YZRB::LoadInpatientReport(const QString &start, const QString &stop)
{
    // On the inpatient page PaymentDefaultDate is normally empty, because ShowSection clears it on
    // the way in.
    m_inpatient->LoadInpatientReport(start, stop, ChbJZ->isChecked(), PaymentDefaultDate);
}

void TFrm_YZRB::RunIncomeReport()
{
    // The report last chosen, for the dates now on the form; before any, the parameter row only.
    takeRangeDates();
    // A mode found by IncomeReportOf runs as an ordinary report. "BQKS" has a run of its own, and
    // an empty mode means that no report has been chosen yet.
    if (IncomeReportOf(IncomeMode)) {
        m_income->RunReport(IncomeMode, runStartDate(), runStopDate(), incomeCampusCode());
        CampusPattern = m_income->campusPattern();
    } else if (IncomeMode == u"BQKS") {
        // N4Click shows the page and also loads the report, so no further run follows; only the
        // column settings are applied afterwards.
        N4Click();
        m_income->grid()->setColumnVisible(1, true);
        m_income->grid()->setFrozenColumns(3);
    } else {
        m_income->WriteParameterRow(runStartDate(), runStopDate(), incomeCampusCode());
    }
}

QString TFrm_YZRB::incomeCampusCode() const
{
    // An empty code means all campuses. A padded code such as "02 " is trimmed to "02" before it
    // reaches the queries.
    return ECB_SFRB->currentText() == kAll ? QString() : ECB_SFRB->currentData().toString().trimmed();
}

void TFrm_YZRB::showIncomeReport(const QString &mode, int section)
{
    // Remembering the mode lets RunIncomeReport repeat the same report when the date changes.
    IncomeMode = mode;
    ShowSection(section);
    takeRangeDates();
    m_income->RunReport(mode, runStartDate(), runStopDate(), incomeCampusCode());
    CampusPattern = m_income->campusPattern();
    // The lookup is used without a null test, so callers may pass only modes that IncomeReportOf
    // knows.
    Label5->setText(IncomeReportOf(mode)->title);
}

// Section 6 and not PageIncome: the page is the same, but eBtnMZSF turns red instead of eBtnSF.
void TFrm_YZRB::eBtnMZSFClick() { showIncomeReport(QStringLiteral("MZ"), 6); }

void TFrm_YZRB::LoadPaymentReport(const QString &start, const QString &stop)
{
    m_payment->LoadPaymentReport(start, stop);
}

bool TFrm_YZRB::RunBedReport()
{
    // Every run takes all of its inputs from the controls as they are now, by one date rule,
    // whichever entry point started it.
    takeRangeDates();
    BedRunInputs inputs;
    // The range variants report as of the end of the range and pass its start separately.
    // Otherwise one day counts: the start picker in range mode, else the report date, and
    // rangeStart keeps its default.
    if (bedRangeVariant()) {
        inputs.statDate = StopDateText;
        inputs.rangeStart = StartDateText;
    } else {
        inputs.statDate = rangeMode() ? StartDateText : ReportDate;
    }
    inputs.observation = ChbJZ->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    // The bed run takes "0" for all campuses, unlike the income reports, which take an empty code.
    inputs.campus = ECB_YZRB->currentIndex() > 0 ? ECB_YZRB->currentData().toString().trimmed() : QStringLiteral("0");
    inputs.byDepartment = ChkKSTJ->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    inputs.hiddenMark = ChkTYKS->isChecked() ? QStringLiteral("2") : QStringLiteral("4");
    // The "Y" variant counts the picked range's calendar days, both ends included.
    const qint64 picked = DtpStartDate->date().daysTo(DtpStopDate->date()) + 1;
    // From 1 to 3 March daysTo gives 2, so 3 days are counted. With the pickers reversed, 5 to 3
    // March gives -1, which is raised to 0. Without "Y" the run always gets 1.
    const int days = StatSetting::ZH_CWRB_XZRQ == u"Y" ? int(qMax<qint64>(0, picked)) : 1;
    return m_beds->RunBedReport(inputs, days);
}

void TFrm_YZRB::N3Click() { showIncomeReport(QStringLiteral("ZYKS"), PageIncome); }

void TFrm_YZRB::N2Click() { showIncomeReport(QStringLiteral("ZY"), PageIncome); }

void TFrm_YZRB::N4Click()
{
    // showIncomeReport does not fit here, since this report has its own run method and title. The
    // mode is still stored so that RunIncomeReport can find its way back.
    IncomeMode = QStringLiteral("BQKS");
    ShowSection(PageIncome);
    Label5->setText(IncomeSection::WardDepartmentTitle);
    takeRangeDates();
    m_income->RunWardDepartmentReport(runStartDate(), runStopDate(), incomeCampusCode());
    CampusPattern = m_income->campusPattern();
}

void TFrm_YZRB::showMaterialPage(int index)
{
    // The material pages show income figures: they need the income right.
    if (rightGranted(DailyReportRight::Income))
        openMaterialPage(index);
}

// --- report date --------------------------------------------------------------------------

bool TFrm_YZRB::MoveReportDate(int mode, const QString &dateText)
{
    takeRangeDates();
    return ReadGuarded(QString(), [this, mode, &dateText](TfrmDB &db) {
        // ReportDate must be settled first: the Chinese date text, the day count and the label are
        // all derived from it.
        StepReportDate(mode, dateText);
        MakeChineseDateText(ReportDate);
        const SqlParams day{{QStringLiteral("reportDate"), ReportDate}};
        // Button1Click turns this number back into a date, so a count left over from the former
        // day would send the next query to the wrong day.
        SpinEditTS->setValue(db.queryValue(daily_report_sql::DaysBack, day).toInt());
        ShowDateLabel(lRQ);
    });
}

void TFrm_YZRB::Button1Click()
{
    // By single day the spin box decides the date. In range mode it is passed over, and the
    // pickers are read during the refresh.
    if (!rangeMode()) {
        QString date;
        const bool read = ReadGuarded(QString(), [this, &date](TfrmDB &db) {
            const SqlParams back{{QStringLiteral("days"), SpinEditTS->value()}};
            date = db.queryValue(daily_report_sql::DateDaysAgo, back).toString();
        });
        // Going on with an empty date would make MoveReportDate jump to today, so a failed read
        // ends the query here.
        if (!read)
            return;
        MoveReportDate(0, date);
    }
    // The bed report runs from the query button only while it is on show, and only once.
    if (currentPage() == PageBeds) {
        if (eBtnCW->isEnabled())
            RunBedReport();
        return;
    }
    RefreshSection(currentPage());
}

void TFrm_YZRB::epLabel2Click()
{
    MoveReportDate(0);
    RefreshSection(currentPage());
}

void TFrm_YZRB::lRQClick()
{
    const QDate shown = QDate::fromString(ReportDate, kYmd);
    // If ReportDate does not parse, the calendar opens with the selection it already had.
    if (shown.isValid())
        cal1->setSelectedDate(shown);
    // The point is in screen coordinates, so the calendar has to be a top-level window to land
    // just below the label.
    cal1->move(lRQ->mapToGlobal(QPoint(0, lRQ->height())));
    cal1->show();
    cal1->setFocus();
}

void TFrm_YZRB::cal1Click(const QDate &date)
{
    cal1->hide();
    const QString picked = date.toString(kYmd);
    // Dates written as year, month and day sort as text in calendar order: "20240305" is less than
    // "20240310". A failed move is left out, because ReportDate may then still be the former day
    // and the warning would mislead.
    const bool moved = MoveReportDate(0, picked);
    // The report date never passes today: a later day picked is said so before today's report.
    if (moved && ReportDate < picked) {
        const QString shown = QStringLiteral("yyyy.MM.dd");
        ShowWarning(QStringLiteral("所选日期%1晚于今天，不能查询，改为查询今天%2的日报。")
                        .arg(date.toString(shown), QDate::fromString(ReportDate, kYmd).toString(shown)));
    }
    RefreshSection(currentPage());
}

void TFrm_YZRB::moveStopPicker(int days)
{
    // The step counts from the stop date and puts both pickers on the result, so a range shrinks
    // to one day: 1 to 5 March followed by "previous" gives 4 March alone.
    const QDate stop = DtpStopDate->date().addDays(days);
    DtpStopDate->setDate(stop);
    DtpStartDate->setDate(stop);
    Button1Click();
}

void TFrm_YZRB::BtnPreviousClick() { moveStopPicker(-1); }

void TFrm_YZRB::BtnNextClick() { moveStopPicker(1); }

// --- section buttons ----------------------------------------------------------------------

void TFrm_YZRB::eBtnZHClick()
{
    if (m_summarySetting == u"Y") {
        eBtnZH->setText(kSummaryCaption);
        // A click while the summary is already on show does nothing here; the query button reloads
        // it through RefreshSection.
        if (currentPage() != PageSummary) {
            ShowSection(PageSummary);
            BuildBranchSummary();
        }
        return;
    }
    // The whole hospital: the campus choice goes back to "全部" with its layout.
    QComboBox *campus = m_panel->campusCombo();
    // Signals are left on here, unlike in fillCampusCombos, so that the panel hears of the change
    // and restores its whole-hospital layout.
    if (campus->count() > 0 && campus->currentIndex() != 0)
        campus->setCurrentIndex(0);
    ShowSection(PageAll);
    takeRangeDates();
    loadComprehensive(runStartDate(), runStopDate());
}

void TFrm_YZRB::eBtnMZClick()
{
    OutpatientRun &run = m_outpatient->run();
    // With the page already on show, a click only sets the rebuild flag and runs no query;
    // Button1Click does the reload.
    if (currentPage() == PageOutpatient) {
        run.setRebuildPending(true);
        return;
    }
    m_outpatient->ResetGrouping();
    run.setRebuildPending(true);
    ShowSection(PageOutpatient);
    takeRangeDates();
    m_outpatient->LoadOutpatientReport(runStartDate(), runStopDate());
    CampusPattern = run.campusPattern();
    // The flag is lowered only after the load, so it is still set while LoadOutpatientReport runs.
    run.setRebuildPending(false);
}

void TFrm_YZRB::eBtnZYClick()
{
    // Clicking again does not repeat the query, and a ChbJZ tick changed by the user stays as it
    // is.
    if (currentPage() == PageInpatient)
        return;
    ShowSection(PageInpatient);
    takeRangeDates();
    LoadInpatientReport(runStartDate(), runStopDate());
}

// Only the page changes and nothing is loaded. The figures come from a choice in PopupMenu1, or
// from the query button, which repeats the last IncomeMode.
void TFrm_YZRB::eBtnSFClick() { ShowSection(PageIncome); }

void TFrm_YZRB::eBtnJKClick()
{
    // The payment figures are income figures: they need the income right.
    if (!rightGranted(DailyReportRight::Income) || currentPage() == PagePayment)
        return;
    ShowSection(PagePayment);
    m_payment->ShowPaymentPage(0);
    // ShowSection has just filled PaymentDefaultDate, so the move must follow it. An empty value
    // would lead to today.
    MoveReportDate(0, PaymentDefaultDate);
    LoadPaymentReport(QString(), QString());
}

void TFrm_YZRB::eBtnCWClick()
{
    // There is no test for the page already being on show, so each click runs the bed report
    // afresh with the current controls.
    ShowSection(PageBeds);
    RunBedReport();
}

void TFrm_YZRB::epEfTrRndBtn2Click()
{
    m_helpTimer->stop();
    closeForm();
}

void TFrm_YZRB::closeForm() { close(); }

void TFrm_YZRB::pressSection(QPushButton *button, void (TFrm_YZRB::*handler)())
{
    // Qt blocks clicks on a disabled button, but keys and double clicks call the handler directly,
    // so the right has to be tested here.
    if (button->isEnabled())
        (this->*handler)();
}

void TFrm_YZRB::fieldDoubleClicked(const QString &name)
{
    // The field names are compared without regard to case. The last one leads to N3Click and not
    // eBtnSFClick, as it has to load a report and not just switch the page.
    if (name.compare(QLatin1String("edt03"), Qt::CaseInsensitive) == 0)
        pressSection(eBtnMZ, &TFrm_YZRB::eBtnMZClick);
    else if (name.compare(QLatin1String("edt08"), Qt::CaseInsensitive) == 0)
        pressSection(eBtnZY, &TFrm_YZRB::eBtnZYClick);
    else if (name.compare(QLatin1String("edt34"), Qt::CaseInsensitive) == 0)
        pressSection(eBtnSF, &TFrm_YZRB::N3Click);
}

// --- keys and mouse -----------------------------------------------------------------------

void TFrm_YZRB::stepReportDay(int mode)
{
    MoveReportDate(mode);
    RefreshSection(currentPage());
}

bool TFrm_YZRB::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // Labels have no clicked signal, so a left-button release stands in for it. Returning true
    // ends the handling of that event; other buttons go on to the base class.
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            break;
        if (watched == lRQ) {
            lRQClick();
            return true;
        }
        if (watched == epLabel2 || watched == lblDate || watched == lblWeek) {
            epLabel2Click();
            return true;
        }
        break;
    // Without a pressed button, moves arrive only when the widget has mouse tracking on. The
    // visibility tests keep a menu from being opened again at every move. BtnCLSRFX has no linked
    // action in connectSignals, so its right is tested at the hover itself.
    case QEvent::MouseMove:
        if (watched == eBtnSF && eBtnSF->isEnabled() && !PopupMenu1->isVisible()) {
            // The menu opens 5 pixels right of the button, level with the pointer: a button 100
            // wide at screen x 20 puts it at x 125.
            const auto *move = static_cast<QMouseEvent *>(event);
            PopupMenu1->popup(QPoint(eBtnSF->mapToGlobal(QPoint(eBtnSF->width() + 5, 0)).x(),
                                     move->globalPosition().toPoint().y()));
        } else if (watched == BtnCLSRFX && !PopupMenu2->isVisible() && rightGranted(DailyReportRight::Income)) {
            const auto *move = static_cast<QMouseEvent *>(event);
            PopupMenu2->popup(QPoint(BtnCLSRFX->mapToGlobal(QPoint(BtnCLSRFX->width() + 5, 0)).x(),
                                     move->globalPosition().toPoint().y()));
        }
        break;
    default:
        break;
    }
    return TfrmOperateModel::eventFilter(watched, event);
}

void TFrm_YZRB::advanceHelp()
{
    // A slow vertical marquee: the lines roll up one step per tick.
    QStringList shown;
    for (qsizetype i = 0; i < kHelpLines.size(); ++i)
        shown << kHelpLines.at((m_helpOffset + i) % kHelpLines.size());
    HelpStr->setText(shown.join(u'\n'));
    // The offset wraps from 5 to 0, so it stays a valid index however long the form is open.
    m_helpOffset = (m_helpOffset + 1) % int(kHelpLines.size());
}
