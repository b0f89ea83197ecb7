/*
 * Runs a patient browsing window with two sides in one stack: outpatient registrations with their
 * chart, and the inpatient list with its detail panel. A button, hover or menu choice picks the
 * side, and for inpatients it also sets the pair of status codes. BuildInpatientQuery() turns
 * those codes and the filter edits into a statement shape with matching parameters, fills the grid
 * and then tells the panel that its row changed. The panel reads its keys back from the grid, so
 * the grid must be filled or emptied before the panel is notified. Editing a filter empties the
 * list until the next query.
 */
#include "patients/patient_hub.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "controls/enter_key.h"
#include "controls/input_edit.h"
#include "controls/input_popup.h"
#include "kit/guarded_work.h"
#include "kit/open_screen.h"
#include "kit/screen_registry.h"
#include "patients/case_home_form.h"
#include "patients/patient_widgets.h"
#include "patients/patients_screens.h"
#include "patients/patients_sql.h"
#include "patients/registration_chart.h"
#include "patients/registration_view.h"
#include "platform/date_formats.h"
#include "reporting/grid_filter.h"
#include "reporting/grid_layouts.h"
#include "session/login_profile.h"
#include "session/message_service.h"
#include "session/shared_settings.h"
#include "session/sign_on_state.h"

namespace {

// BuildInpatientQuery() pads shorter inpatient numbers with trailing spaces to this width before
// they become a query parameter.
constexpr int kInpatientNumberLength = 12;

// A text that reads as a decimal number ("12", "12.5", ".5").
bool isDecimal(const QString &text)
{
    // The first alternative must end in a digit; the second exists only to admit a trailing point
    // such as "12.". Surrounding blanks are accepted, while an empty text, a lone ".", "1.2.3" and
    // signed values such as "-5" all fail.
    static const QRegularExpression decimal(QStringLiteral("^\\s*[0-9]*\\.?[0-9]+\\s*$|^\\s*[0-9]+\\.\\s*$"));
    return decimal.match(text).hasMatch();
}

}  // namespace

// The order of the build steps matters: buildMenus() hangs the case menu on the grid that
// buildWidgets() creates, and connectSignals() indexes the action list that buildMenus() fills.
Tfrm_brxx::Tfrm_brxx(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(PatientHubScreen().formName);
    setWindowTitle(QStringLiteral("病人信息"));
    buildWidgets();
    buildMenus();
    connectSignals();
    bindFormKey(Qt::Key_Escape, [this] { close(); });
}

// --- widgets ----------------------------------------------------------------------------------

void Tfrm_brxx::buildWidgets()
{
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(buildSidePanel());

    // Page positions are used as plain numbers elsewhere: in MzZyZH 0 is the outpatient side and 1
    // the inpatient side; in MZBR 0 is the registration list and 1 the chart. Adding pages in
    // another order would make the Show methods display the wrong one.
    MzZyZH = new QStackedWidget(this);
    MzZyZH->setObjectName(QStringLiteral("MzZyZH"));
    MZBR = new QStackedWidget(MzZyZH);
    MZBR->setObjectName(QStringLiteral("MZBR"));
    m_registrations = new RegistrationView(MZBR);
    m_chart = new RegistrationChart(MZBR);
    MZBR->addWidget(m_registrations);
    MZBR->addWidget(m_chart);
    MzZyZH->addWidget(MZBR);
    MzZyZH->addWidget(buildInpatientSide());
    layout->addWidget(MzZyZH, 1);
}

QWidget *Tfrm_brxx::buildSidePanel()
{
    NotBR = new QWidget(this);
    NotBR->setObjectName(QStringLiteral("NotBR"));
    auto *side = new QVBoxLayout(NotBR);
    auto button = [&](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, NotBR);
        b->setObjectName(QLatin1String(name));
        side->addWidget(b);
        return b;
    };
    epShadowBtn2 = button("epShadowBtn2", QStringLiteral("病人关联信息"));
    BtnMZ = button("BtnMZ", QStringLiteral("门诊病人信息"));
    BtnZY = button("BtnZY", QStringLiteral("住院病人信息"));
    epShadowBtn3 = button("epShadowBtn3", QStringLiteral("医 生 信 息"));
    epEfTrRndBtn2 = button("epEfTrRndBtn2", QStringLiteral("关闭窗口"));
    // The stretch takes up the spare height, which keeps the buttons at the top and the caption
    // strip at the bottom.
    side->addStretch(1);
    MZZY = new QLabel(NotBR);
    MZZY->setObjectName(QStringLiteral("MZZY"));
    side->addWidget(MZZY);
    return NotBR;
}

QWidget *Tfrm_brxx::buildInpatientSide()
{
    auto *page = new QWidget(MzZyZH);
    auto *layout = new QVBoxLayout(page);
    auto *tools = new QWidget(page);
    tools->setObjectName(QStringLiteral("Panel7"));
    auto *bar = new QHBoxLayout(tools);
    bar->setContentsMargins(0, 0, 0, 0);
    Lztxx = new QLabel(QStringLiteral("在院病人"), tools);
    Lztxx->setObjectName(QStringLiteral("Lztxx"));
    datqs1 = PatientDatePicker(tools, QStringLiteral("datqs1"));
    datzz = PatientDatePicker(tools, QStringLiteral("datzz"));
    // The enabled state is more than appearance: BuildInpatientQuery() applies the discharge date
    // range exactly when datqs1 is enabled. Both pickers start disabled and are enabled only for
    // the discharged list.
    datqs1->setEnabled(false);
    datzz->setEnabled(false);

    // Name comes first and number second in this column list, matching Refresh(), which takes
    // selected value 0 as the ward name and value 1 as the ward number.
    sinput = PatientCodedEdit(tools, QStringLiteral("sinput"), QLatin1String(patients_sql::WardDictionary),
                              {{QStringLiteral("bmmc00"), QStringLiteral("部门名称"), 100},
                               {QStringLiteral("bmbh00"), QStringLiteral("部门编号")},
                               {QStringLiteral("PYSM00"), QStringLiteral("拼音首码")},
                               {QStringLiteral("WBSM00"), QStringLiteral("五笔首码")}},
                              QStringLiteral("bmbh00"), QStringLiteral("bmmc00"), QStringLiteral("pysm00"),
                              QStringLiteral("wbsm00"), TInputEditBDE::pvXHPP, TInputEditBDE::svBM);
    FbInput = PatientCodedEdit(tools, QStringLiteral("FbInput"), QLatin1String(patients_sql::FeeClassDictionary),
                               {{QStringLiteral("FBMC00"), QStringLiteral("费别名称"), 100},
                                {QStringLiteral("FBBH00"), QStringLiteral("编号"), 50},
                                {QStringLiteral("PY0000"), QStringLiteral("拼音首码")},
                                {QStringLiteral("WB0000"), QStringLiteral("五笔首码")}},
                               QStringLiteral("FBBH00"), QStringLiteral("FBMC00"), QStringLiteral("PY0000"),
                               QStringLiteral("WB0000"), TInputEditBDE::pvQHPP, TInputEditBDE::svPYM);
    edtZDMC = PatientCodedEdit(tools, QStringLiteral("edtZDMC"), QLatin1String(patients_sql::DiseaseDictionary),
                               {{QStringLiteral("JBMC00"), QStringLiteral("诊断名称"), 140},
                                {QStringLiteral("ICD900"), QStringLiteral("诊断代码")},
                                {QStringLiteral("PYSM00"), QStringLiteral("拼音首码")},
                                {QStringLiteral("WBSM00"), QStringLiteral("五笔首码")}},
                               QStringLiteral("ICD900"), QStringLiteral("JBMC00"), QStringLiteral("PYSM00"),
                               QStringLiteral("WBSM00"), TInputEditBDE::pvQHPP, TInputEditBDE::svPYM);

    edt_kyye = new QLineEdit(tools);
    edt_kyye->setObjectName(QStringLiteral("edt_kyye"));
    edt_ZYH000 = new QLineEdit(tools);
    edt_ZYH000->setObjectName(QStringLiteral("edt_ZYH000"));
    BitBtn7 = new QPushButton(QStringLiteral("刷新(&R)"), tools);
    BitBtn7->setObjectName(QStringLiteral("BitBtn7"));
    Button1 = new QPushButton(QStringLiteral("打印"), tools);
    Button1->setObjectName(QStringLiteral("Button1"));

    bar->addWidget(Lztxx);
    bar->addWidget(new QLabel(QStringLiteral("出院日期"), tools));
    bar->addWidget(datqs1);
    bar->addWidget(new QLabel(QStringLiteral("--"), tools));
    bar->addWidget(datzz);
    bar->addWidget(new QLabel(QStringLiteral("病区"), tools));
    bar->addWidget(sinput);
    bar->addWidget(new QLabel(QStringLiteral("费别"), tools));
    bar->addWidget(FbInput);
    bar->addWidget(new QLabel(QStringLiteral("可用额<="), tools));
    bar->addWidget(edt_kyye);
    bar->addWidget(new QLabel(QStringLiteral("住院号"), tools));
    bar->addWidget(edt_ZYH000);
    bar->addWidget(new QLabel(QStringLiteral("诊断"), tools));
    bar->addWidget(edtZDMC);
    bar->addWidget(BitBtn7);
    bar->addWidget(Button1);
    layout->addWidget(tools);

    DBGBRMX = new DataGrid(QStringLiteral("DBGBRMX"), page);
    DBGBRMX->setSortMode(DataGrid::SortMode::Requery);
    // ZDMC00 and BRZDMC carry the same title but are separate fields. ZDMC00 and RYSQK0 start
    // hidden and are switched by field name when a list is chosen, whereas BRZDMC stays visible.
    DBGBRMX->setColumns({
        PatientColumn(QStringLiteral("ZYH000"), QStringLiteral("住院号"), 100, true, FooterKind::Text, QStringLiteral("合计")),
        PatientColumn(QStringLiteral("BQMC00"), QStringLiteral("病区")),
        PatientColumn(QStringLiteral("RYCWH0"), QStringLiteral("床位号"), 50),
        PatientColumn(QStringLiteral("XM0000"), QStringLiteral("姓名"), 70, true, FooterKind::Count),
        PatientColumn(QStringLiteral("XB0000"), QStringLiteral("性别"), 40),
        PatientColumn(QStringLiteral("BRNL00"), QStringLiteral("年龄"), 50),
        PatientColumn(QStringLiteral("FBMC00"), QStringLiteral("缴费方式")),
        PatientColumn(QStringLiteral("RYRQSJ"), QStringLiteral("入院日期"), 130),
        PatientColumn(QStringLiteral("ZYTS00"), QStringLiteral("住院天数"), 60),
        PatientColumn(QStringLiteral("CYDJRQ"), QStringLiteral("出院登记日期")),
        PatientColumn(QStringLiteral("FYZE00"), QStringLiteral("费用总额"), 80, true, FooterKind::Sum),
        PatientColumn(QStringLiteral("YJJ000"), QStringLiteral("预交金总额"), 80, true, FooterKind::Sum),
        PatientColumn(QStringLiteral("YJJYE0"), QStringLiteral("预交金余额"), 80, true, FooterKind::Sum),
        PatientColumn(QStringLiteral("KYYE00"), QStringLiteral("可用额"), 80, true, FooterKind::Sum),
        PatientColumn(QStringLiteral("ZDMC00"), QStringLiteral("诊断名称"), 120, false),
        PatientColumn(QStringLiteral("RYSQK0"), QStringLiteral("入院情况"), 60, false),
        PatientColumn(QStringLiteral("CZYXM0"), QStringLiteral("入院操作员")),
        PatientColumn(QStringLiteral("CYRQ00"), QStringLiteral("出院日期"), 80, false),
        PatientColumn(QStringLiteral("CYYGXM"), QStringLiteral("出院操作员"), 80, false),
        PatientColumn(QStringLiteral("SXYSXM"), QStringLiteral("住院医生")),
        PatientColumn(QStringLiteral("ZZYSXM"), QStringLiteral("主治医生")),
        PatientColumn(QStringLiteral("ZRYSXM"), QStringLiteral("主任医生")),
        PatientColumn(QStringLiteral("BRZDMC"), QStringLiteral("诊断名称"), 120),
        PatientColumn(QStringLiteral("BRDH00"), QStringLiteral("病人电话"), 100),
        PatientColumn(QStringLiteral("BRJTDZ"), QStringLiteral("病人家庭地址"), 160),
        PatientColumn(QStringLiteral("BRLXDZ"), QStringLiteral("联系人地址"), 160),
    });
    DBGBRMX->setFooterVisible(true);
    m_filter = new TDbGridEhFilter(this);
    m_filter->SetDbGridEh(DBGBRMX);
    layout->addWidget(DBGBRMX, 2);

    m_inpatientPanel = new DetailPanel(InpatientPanelSpec(), page);
    // The panel asks for the keys through this callback instead of being handed them, so what it
    // loads depends on the grid's content at the moment it asks.
    m_inpatientPanel->setRowSource([this] { return currentInpatient(); });
    layout->addWidget(m_inpatientPanel, 2);
    return page;
}

void Tfrm_brxx::buildMenus()
{
    pMZ = new QMenu(this);
    pMZ->setObjectName(QStringLiteral("pMZ"));
    QAction *n1 = pMZ->addAction(QStringLiteral("病人综合信息"));
    n1->setObjectName(QStringLiteral("N1"));
    QAction *n2 = pMZ->addAction(QStringLiteral("病人挂号信息"));
    n2->setObjectName(QStringLiteral("N2"));
    connect(n1, &QAction::triggered, this, &Tfrm_brxx::ShowRegistrations);
    connect(n2, &QAction::triggered, this, &Tfrm_brxx::ShowRegistrationChart);

    PZY = new QMenu(this);
    PZY->setObjectName(QStringLiteral("PZY"));
    // This list and the captions below are parallel and matched by index, so an entry added to one
    // needs its counterpart at the same position in the other.
    const QList<std::pair<const char *, InpatientList>> entries{{"N3", InpatientList::InHospital},
                                                                 {"N4", InpatientList::DischargeRegistered},
                                                                 {"N5", InpatientList::Discharged}};
    const QStringList captions{QStringLiteral("在院病人信息"), QStringLiteral("登记出院病人"), QStringLiteral("出院病人信息")};
    for (int k = 0; k < entries.size(); ++k) {
        QAction *entry = PZY->addAction(captions.at(k));
        entry->setObjectName(QLatin1String(entries.at(k).first));
        // Copied into a local so that the lambda can hold it by value; the entries list is gone by
        // the time the menu is used.
        const InpatientList list = entries.at(k).second;
        connect(entry, &QAction::triggered, this, [this, list] { ShowInpatientList(list); });
    }

    // "病案信息" on the inpatient list: the case record of the current admission (0 for none).
    auto *caseMenu = new QMenu(DBGBRMX);
    caseMenu->setObjectName(QStringLiteral("pmCase"));
    QAction *n6 = caseMenu->addAction(QStringLiteral("病案信息"));
    n6->setObjectName(QStringLiteral("N6"));
    connect(n6, &QAction::triggered, this, [this] {
        const DetailRowKeys row = currentInpatient();
        ShowCaseHomePage(this, row.hasRow ? row.admissionId : 0);
    });
    DBGBRMX->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // Item views report this position in viewport coordinates, so it is mapped through the
    // viewport. Mapping from the view itself would shift the menu by the size of the headers.
    connect(DBGBRMX->view(), &QWidget::customContextMenuRequested, caseMenu,
            [this, caseMenu](const QPoint &at) { caseMenu->popup(DBGBRMX->view()->viewport()->mapToGlobal(at)); });

    // The action list AT_BR: the module rights decide which of them the user may run.
    for (const QString &name : {patient_action::Outpatients, patient_action::Inpatients, patient_action::Doctors}) {
        // The order of appending is relied on by connectSignals(): index 0 is outpatients, 1
        // inpatients and 2 doctors.
        auto *action = new QAction(this);
        action->setObjectName(name);
        m_actions << action;
    }
}

void Tfrm_brxx::connectSignals()
{
    // The button copies the action's state only when the action emits changed(); nothing is copied
    // at connection time. The links must therefore exist before FirstShow() applies the rights,
    // otherwise a refused right would leave its button enabled.
    const auto bindButton = [this](QPushButton *button, QAction *action) {
        connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    };
    bindButton(BtnMZ, m_actions.at(0));
    bindButton(BtnZY, m_actions.at(1));
    bindButton(epShadowBtn3, m_actions.at(2));
    // The outpatient right also governs the query button inside the registration view, which could
    // otherwise still be used with BtnMZ disabled.
    connect(m_actions.at(0), &QAction::changed, this,
            [this] { m_registrations->queryButton()->setEnabled(m_actions.at(0)->isEnabled()); });

    // A click only brings the side to the front and opens its menu. Hovering, handled in
    // eventFilter(), additionally resets the registration list.
    connect(BtnMZ, &QPushButton::clicked, this, [this] {
        ShowOutpatientSide();
        popUp(pMZ, BtnMZ);
    });
    connect(BtnZY, &QPushButton::clicked, this, [this] {
        ShowInpatientSide();
        popUp(PZY, BtnZY);
    });
    connect(epShadowBtn2, &QPushButton::clicked, this, &Tfrm_brxx::SwitchDetailPanels);
    connect(epShadowBtn3, &QPushButton::clicked, this, &Tfrm_brxx::OpenDoctorBrowser);
    connect(epEfTrRndBtn2, &QPushButton::clicked, this, &QWidget::close);
    for (QWidget *w : {static_cast<QWidget *>(BtnMZ), static_cast<QWidget *>(BtnZY), static_cast<QWidget *>(epEfTrRndBtn2)})
        w->installEventFilter(this);

    connect(BitBtn7, &QPushButton::clicked, this, &Tfrm_brxx::Refresh);
    connect(Button1, &QPushButton::clicked, this, &Tfrm_brxx::PrintInpatientList);
    connect(DBGBRMX->view(), &QTableView::doubleClicked, m_filter, [this] { m_filter->FilterCurrentColumn(); });
    connect(DBGBRMX, &DataGrid::sortMarkersChanged, this,
            [this] { ReadGuarded(QString(), [this](TfrmDB &) { SortQueryByGridMarkers(DBGBRMX); }); });
    // The connection is tied to the view's present selection model. Giving the view another model
    // later would create a new selection model, and the panel would stop following the current row
    // until this is connected again.
    connect(DBGBRMX->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, m_inpatientPanel,
            [this] { m_inpatientPanel->rowChanged(); });

    // Any change of a filter closes the list until the next refresh.
    for (QLineEdit *edit : {static_cast<QLineEdit *>(sinput), static_cast<QLineEdit *>(FbInput), edt_kyye, edt_ZYH000,
                            static_cast<QLineEdit *>(edtZDMC)}) {
        connect(edit, &QLineEdit::textChanged, this, &Tfrm_brxx::listChanged);
        // The filter on these edits provides the Enter key navigation and, for edt_kyye, the
        // number check.
        edit->installEventFilter(this);
    }
    // Both dates are copied whichever picker changed, and the list is closed as for the other
    // filters. The query uses these copies, so code that sets the pickers with signals blocked
    // must update the copies itself.
    for (QDateEdit *picker : {datqs1, datzz})
        connect(picker, &QDateEdit::dateChanged, this, [this] {
            m_dischargeFrom = datqs1->date();
            m_dischargeTo = datzz->date();
            listChanged();
        });
}

// --- showing and closing --------------------------------------------------------------------------

void Tfrm_brxx::FirstShow()
{
    applyRights(m_actions);
    MzZyZH->setCurrentIndex(0);
    MZBR->setCurrentIndex(0);
    const QDate today = QDate::currentDate();
    m_registrations->fromPicker()->setDate(today);
    m_registrations->toPicker()->setDate(today);
    m_registrations->setRange(today, today);
    m_registrations->panel()->setRange(outpatient_page::Charges, today, today);
    m_registrations->setClinic({}, {});
    m_inpatientPanel->setRange(inpatient_page::DrugSummary, today, today);
    // Both panels start in the same state because SwitchDetailPanels() flips each one separately.
    m_registrations->panel()->setSwitchedOn(false);
    m_inpatientPanel->setSwitchedOn(false);
    m_registrations->setHomeAddressShown(StatSetting::BRCX_MZBRZHXXXSJTDZ == u"Y");
    if (Profile().blackFontTheme == u"Y")
        drawCaptionsBlack();
}

void Tfrm_brxx::drawCaptionsBlack()
{
    for (QPushButton *button : {epShadowBtn2, BtnMZ, BtnZY, epShadowBtn3}) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, Qt::black);
        button->setPalette(palette);
    }
    // The search is recursive, so it also reaches the grids inside the registration view and the
    // detail panels, but only those that exist at this moment. A grid created afterwards keeps its
    // own title colour.
    for (DataGrid *grid : findChildren<DataGrid *>())
        grid->setTitleFontColor(Qt::black);
}

void Tfrm_brxx::closeEvent(QCloseEvent *event)
{
    DBGBRMX->clear();
    m_registrations->grid()->clear();
    TfrmOperateModel::closeEvent(event);
}

// --- side panel ------------------------------------------------------------------------------------

void Tfrm_brxx::setStrip(const QString &text)
{
    m_strip = text;
    MZZY->setText(text);
}

QString Tfrm_brxx::stripCaption() const { return m_strip; }

void Tfrm_brxx::popUp(QMenu *menu, QPushButton *button)
{
    // The menu opens five pixels right of the button, level with the mouse. For a button 120 wide
    // whose left edge is at screen x 10, that is x = 10 + 120 + 5 = 135. popup() returns at once,
    // so callers can go on to set the strip while the menu is open.
    const QPoint corner = button->mapToGlobal(QPoint(button->width() + 5, 0));
    menu->popup(QPoint(corner.x(), QCursor::pos().y()));
}

bool Tfrm_brxx::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter) {
        if (watched == BtnMZ && BtnMZ->isEnabled()) {
            ShowOutpatientSide();
            ShowRegistrations();
            popUp(pMZ, BtnMZ);
            // Must come after ShowRegistrations(), which writes its own caption to the strip; this
            // one replaces it.
            setStrip(QStringLiteral("门诊病人信息"));
        } else if (watched == BtnZY && BtnZY->isEnabled()) {
            ShowInpatientSide();
            setColumnShown(QStringLiteral("ZDMC00"), false);
            setColumnShown(QStringLiteral("RYSQK0"), false);
            popUp(PZY, BtnZY);
            setStrip(QStringLiteral("住院病人信息"));
        } else if (watched == epEfTrRndBtn2) {
            setStrip(QStringLiteral("关闭窗口"));
        }
        // The event is only observed, not consumed, so the buttons still receive it and draw their
        // hover state.
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == edt_kyye && !IsEnterKey(key)) {
            // Only a number may be typed as the balance bound.
            const QString text = key->text();
            const bool control = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Escape;
            // Keys that produce no text, such as the arrows, pass. The check sees one key at a
            // time, so "1.2.3" can still be typed; the whole text is tested when the field loses
            // focus and again before the query.
            if (!control && !text.isEmpty() && !(text.size() == 1 && (text.at(0).isDigit() || text.at(0) == u'.')))
                return true;
        }
        if (IsEnterKey(key)) {
            // While the edit's popup is open, Enter is left to the edit itself. Moving the focus
            // here would take the key away from the popup.
            if (auto *coded = qobject_cast<TInputEditBDE *>(watched); coded && coded->popup() && coded->popup()->isVisible())
                return false;
            // Enter walks through this list in order: from sinput (0) to FbInput (1), and finally
            // from edtZDMC (4) to BitBtn7 (5). A watched widget that is not listed gives index -1
            // and falls through to the normal handling.
            const QList<QWidget *> chain{sinput, FbInput, edt_kyye, edt_ZYH000, edtZDMC, BitBtn7};
            const qsizetype at = chain.indexOf(qobject_cast<QWidget *>(watched));
            if (at >= 0 && at + 1 < chain.size()) {
                chain.at(at + 1)->setFocus();
                return true;
            }
        }
    }
    // Clearing a non-empty text here emits textChanged, so the list is closed as after any other
    // filter edit. An empty text also fails the test, but clearing it changes nothing.
    if (event->type() == QEvent::FocusOut && watched == edt_kyye && !isDecimal(edt_kyye->text()))
        edt_kyye->clear();
    return TfrmOperateModel::eventFilter(watched, event);
}

void Tfrm_brxx::ShowOutpatientSide() { MzZyZH->setCurrentIndex(0); }

void Tfrm_brxx::ShowInpatientSide()
{
    MzZyZH->setCurrentIndex(1);
    resetInpatientSide();
}

// Returns the query state to in-hospital patients and today's dates. It runs whenever the
// inpatient side is shown, so a caller wanting another status has to set it afterwards. The filter
// edits and the rows already loaded are left alone.
void Tfrm_brxx::resetInpatientSide()
{
    m_statusA = QStringLiteral("2");
    m_statusB = QStringLiteral("2");
    const QDate today = QDate::currentDate();
    {
        // Without the blockers a changed date would reach the dateChanged handler and empty the
        // list merely because the side was shown. The stored dates are therefore assigned by hand
        // below; the inner scope ends the blocking before that.
        const QSignalBlocker a(datqs1), b(datzz);
        datqs1->setDate(today);
        datzz->setDate(today);
    }
    m_inpatientPanel->setRange(inpatient_page::Charges, today, today);
    m_dischargeFrom = today;
    m_dischargeTo = today;
}

void Tfrm_brxx::ShowRegistrations()
{
    ShowOutpatientSide();
    MZBR->setCurrentIndex(0);
    m_registrations->Reset();
    setStrip(QStringLiteral("病人综合信息"));
}

void Tfrm_brxx::ShowRegistrationChart()
{
    ShowOutpatientSide();
    MZBR->setCurrentIndex(1);
    m_chart->ShowChart();
    setStrip(QStringLiteral("病人挂号信息"));
}

// Each panel is inverted from its own state rather than set to a common value. They stay in step
// as long as both are switched together, as FirstShow() and this method do.
void Tfrm_brxx::SwitchDetailPanels()
{
    DetailPanel *outpatient = m_registrations->panel();
    outpatient->setSwitchedOn(!outpatient->switchedOn());
    m_inpatientPanel->setSwitchedOn(!m_inpatientPanel->switchedOn());
}

void Tfrm_brxx::OpenDoctorBrowser() { OpenScreenByName(DoctorBrowserFormName, this); }

// --- the inpatient list ------------------------------------------------------------------------------

void Tfrm_brxx::setColumnShown(const QString &field, bool shown)
{
    DBGBRMX->setColumnVisible(DBGBRMX->findColumn(field), shown);
}

void Tfrm_brxx::listChanged()
{
    // The grid is emptied first so that the panel finds no row and drops its data. In the reverse
    // order it would read the keys of the row about to disappear.
    DBGBRMX->clear();
    m_inpatientPanel->rowChanged();
}

void Tfrm_brxx::ShowInpatientList(InpatientList list)
{
    // Has to come first, since it resets the statuses to "2" and the dates to today; the switch
    // below then overrides the statuses.
    ShowInpatientSide();
    const bool discharged = list == InpatientList::Discharged;
    switch (list) {
    case InpatientList::InHospital:
        m_statusA = m_statusB = QStringLiteral("2");
        setStrip(QStringLiteral("在院病人信息"));
        Lztxx->setText(QStringLiteral("在院病人"));
        break;
    case InpatientList::DischargeRegistered:
        m_statusA = m_statusB = QStringLiteral("3");
        setStrip(QStringLiteral("登记出院病人"));
        Lztxx->setText(QStringLiteral("登记出院病人"));
        break;
    case InpatientList::Discharged:
        // The query takes two status patterns. This list covers two codes, 4 and 5, while the
        // other lists put the same code in both.
        m_statusA = QStringLiteral("4");
        m_statusB = QStringLiteral("5");
        setStrip(QStringLiteral("出院病人信息"));
        Lztxx->setText(QStringLiteral("出院病人"));
        break;
    }
    // This also decides the query: with the pickers disabled, no date condition or date parameters
    // are used.
    datqs1->setEnabled(discharged);
    datzz->setEnabled(discharged);
    if (discharged) {
        m_dischargeFrom = datqs1->date();
        m_dischargeTo = datzz->date();
    }
    setColumnShown(QStringLiteral("KYYE00"), list == InpatientList::InHospital);
    setColumnShown(QStringLiteral("ZDMC00"), discharged);
    setColumnShown(QStringLiteral("RYSQK0"), discharged);
    BuildInpatientQuery();
    // Runs after the query so that the basic information comes from the new list's row, or is
    // emptied when the list has none.
    m_inpatientPanel->LoadPatientBasics();
}

// The ward is taken over only here and kept in members for later queries; the other filters are
// read from their edits each time BuildInpatientQuery() runs.
void Tfrm_brxx::Refresh()
{
    const QStringList ward = sinput->selectedValues();
    // The text decides, not the selection: an emptied edit drops the ward even if selected values
    // are still held. With text but no selection, value(0) yields an empty string, which
    // BuildInpatientQuery() then treats as all wards.
    if (sinput->text().trimmed().isEmpty()) {
        m_wardName.clear();
        m_wardNumber.clear();
    } else {
        m_wardName = ward.value(0);
        m_wardNumber = ward.value(1);
    }
    BuildInpatientQuery();
    m_filter->ClearFilters();
}

void Tfrm_brxx::BuildInpatientQuery()
{
    if (m_wardName.isEmpty())
        m_wardName = AllWards;
    if (!edt_kyye->text().isEmpty() && !isDecimal(edt_kyye->text())) {
        // Blocked because clearing would otherwise run listChanged() in the middle of building the
        // query; the grid is emptied further down anyway.
        const QSignalBlocker blocker(edt_kyye);
        edt_kyye->clear();
    }
    // The fee class is matched by the name of the selected entry, so text typed without a
    // selection adds no condition. The diagnosis below uses the text itself.
    m_feeClassName = FbInput->text().trimmed().isEmpty() ? QString() : FbInput->selectedValues().value(0);
    m_balanceBound = edt_kyye->text().trimmed();
    m_inpatientNumber = edt_ZYH000->text().trimmed();
    m_diagnosisName = edtZDMC->text().trimmed();

    // The shape selects the optional parts of the statement, and the parameters below are inserted
    // under the same flags. A new condition needs both, or statement and parameters no longer
    // agree.
    patients_sql::InpatientListShape shape;
    shape.ward = m_wardName != AllWards;
    shape.inpatientNumber = !m_inpatientNumber.isEmpty();
    shape.feeClass = !m_feeClassName.isEmpty();
    shape.diagnosis = !m_diagnosisName.isEmpty();
    shape.dischargeRange = datqs1->isEnabled();
    shape.balanceBound = !m_balanceBound.isEmpty();
    // Depends on the text in the ward edit, not on the ward condition above, so the two flags can
    // differ.
    shape.orderByAdmission = !sinput->text().isEmpty();

    // The statuses become prefix patterns: "2" is passed as "2%". ZDLB00 is "2" only when both
    // statuses are "2"; the pairs 3/3 and 4/5 both give "3".
    SqlParams params{{QStringLiteral("BRZTAA"), m_statusA + u'%'},
                     {QStringLiteral("BRZTBB"), m_statusB + u'%'},
                     {QStringLiteral("ZDLB00"), m_statusA == u"2" && m_statusB == u"2" ? QStringLiteral("2") : QStringLiteral("3")}};
    if (shape.ward)
        params.insert(QStringLiteral("BMBH"), m_wardNumber);
    // leftJustified() adds the blanks on the right: "1234567" has seven characters and gets five
    // blanks to reach twelve. A number of twelve or more characters is passed unchanged.
    if (shape.inpatientNumber)
        params.insert(QStringLiteral("zyh000"), m_inpatientNumber.size() >= kInpatientNumberLength
                                                    ? m_inpatientNumber
                                                    : m_inpatientNumber.leftJustified(kInpatientNumberLength, u' '));
    if (shape.feeClass)
        params.insert(QStringLiteral("FBMC00"), m_feeClassName);
    if (shape.diagnosis)
        params.insert(QStringLiteral("ZDMC00"), m_diagnosisName);
    if (shape.dischargeRange) {
        params.insert(QStringLiteral("QSRQAA"), m_dischargeFrom.toString(kYmd));
        params.insert(QStringLiteral("ZZRQBB"), m_dischargeTo.toString(kYmd));
    }
    if (shape.balanceBound)
        params.insert(QStringLiteral("KYYE00"), m_balanceBound);

    // Old rows go before the read starts, and a failed read clears the grid again so that no
    // partial result remains. The panel is notified in either case, so it never keeps the details
    // of a row that is gone.
    DBGBRMX->clear();
    if (!ReadGuarded(QString(), [&](TfrmDB &) { DBGBRMX->openQuery(patients_sql::InpatientListText(shape), params); }))
        DBGBRMX->clear();
    m_inpatientPanel->rowChanged();
}

DetailRowKeys Tfrm_brxx::currentInpatient() const { return GridRowKeys(DBGBRMX); }

GridReportTexts Tfrm_brxx::inpatientPrintTexts() const
{
    QString conditions;
    // Adds a condition only when its edit has text, followed by four blanks as a separator: a
    // balance bound of "500" prints as "可用额<=500元" plus the blanks.
    const auto add = [&](const QString &label, const QString &text, const QString &unit) {
        if (!text.trimmed().isEmpty())
            conditions += label + text.trimmed() + unit + QStringLiteral("    ");
    };
    add(QStringLiteral("病区："), sinput->text(), {});
    add(QStringLiteral("费别："), FbInput->text(), {});
    add(QStringLiteral("可用额<="), edt_kyye->text(), QStringLiteral("元"));
    // The caption label serves as the test for the discharged list, so this text must stay
    // identical to the one ShowInpatientList() sets; otherwise the date range would vanish from
    // the printout.
    if (Lztxx->text() == u"出院病人")
        conditions += QStringLiteral("出院日期：") + datqs1->date().toString(kDotted) + QStringLiteral("—") +
                      datzz->date().toString(kDotted);
    return PatientReportTexts(HospitalShortName.trimmed() + Lztxx->text() + QStringLiteral("查询表"), conditions);
}

void Tfrm_brxx::PrintInpatientList() { PrintPatientList(DBGBRMX, inpatientPrintTexts(), this); }
