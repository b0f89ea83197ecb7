/*
 * Runs the main window: one table of module actions feeds its menus, tool bar and launch panel,
 * and a press opens the screen by form name or brings the open one forward. The constructor builds
 * the widgets, registers the window and ends with FormCreate(), which needs them all. Each show by
 * the program then checks the ADO connection, prepares the statistics session and loads settings.
 * m_closingFlag is shared by these steps: "Y" skips the work of showing and the question on
 * closing. Copy-data events show or hide the launch panel as children come and go.
 */
#include "frame/main_window.h"
#include "kit/stat_services.h"
#include "frame/about_box.h"
#include "signon/lock_dialog.h"
#include "reporting/data_grid.h"
#include "reporting/template_preview.h"
#include "platform/machine_info.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <exception>

#include "kit/base_forms.h"
#include "data/data_module.h"
#include "frame/frame_screens.h"
#include "frame/frame_sql.h"
#include "signon/db_connection.h"
#include "signon/login_log.h"
#include "session/login_profile.h"
#include "session/message_service.h"
#include "session/parameter_store.h"
#include "signon/password_dialogs.h"
#include "kit/open_screen.h"
#include "kit/screen_registry.h"
#include "session/shared_settings.h"
#include "session/dialog_driver.h"
#include "session/sign_on_state.h"

namespace {

const QString kRefusedText = QStringLiteral("此电脑IP不允许登录Quorvane!");
const QString kExitQuestion = QStringLiteral("要退出系统吗？");
const QString kAdoFailed = QStringLiteral("连接ADO数据库失败");
const QString kCannotInitialise = QStringLiteral("无法初始化，程序中止！");

// Launch-button font colour unless the black theme is chosen (6351390 as the Windows program
// stored it: blue 96, green 234, red 30).
const QColor kLaunchFontColour(30, 234, 96);

// The module actions (AT_NAME) in the form's order. A screen that is built declares its
// action's caption and form name itself (kit/screen_declaration.h); the others open the form
// named here, which tells the user it is not registered until its screen is.
struct ModuleOpener {
    // Also becomes the object name of the QAction made from the row, by which moduleAction() finds
    // it.
    QLatin1String action;
    QString caption;   // empty: the screen's declaration gives it
    QString formName;  // empty: the screen's declaration gives it
};

// Each action named by the common menu, the tool bar or the launch panel must have a row here:
// moduleAction() returns null otherwise, and the builders use the pointer as it is.
const QList<ModuleOpener> &moduleOpeners()
{
    using namespace ModuleAction;
    static const QList<ModuleOpener> openers = {
        {ZH_YZRB, {}, {}},
        {ZH_CWXX, QStringLiteral("财务信息管理"), QStringLiteral("Frm_CWXX")},
        {ZH_YPXX, QStringLiteral("药品信息管理"), QStringLiteral("Frm_Ypxx")},
        {ZH_YLXX, QStringLiteral("医疗信息管理"), QStringLiteral("Frm_Ylxx")},
        {ZH_BRXX, QStringLiteral("病人信息管理"), QStringLiteral("Frm_BRXX")},
        {ZH_WXCFTJ, QStringLiteral("无效门诊处方统计"), QStringLiteral("FrmYS_WXCFTJ")},
        {ZH_XTCZRZ, QStringLiteral("操作日志查询"), QStringLiteral("FrmMzSf_BrXxCzRz")},
        {ZH_ICDJBFL, QStringLiteral("ICD疾病分类维护"), QStringLiteral("FRMWH_ICDJBFL")},
        {ZH_JBFLCX, QStringLiteral("科室疾病分类统计"), QStringLiteral("FrmZH_MZKSJBTJ")},
        {ZH_BRCZRZ, QStringLiteral("费别修改日志查询"), QStringLiteral("frmMZSF_BRFBXG_CX")},
        {ZH_KSSRTBFX, QStringLiteral("科室收入同比分析"), QStringLiteral("frmZH_KSSRTBFX")},
        {ZH_GRSRTBFX, QStringLiteral("门诊个人收入同比分析"), QStringLiteral("frmZH_GRSRTBFX")},
        {ZH_SFXMTJ, QStringLiteral("收费项目汇总"), QStringLiteral("frmZH_SFXMHZ")},
        {ZH_JZCXTJ, QStringLiteral("就诊统计"), QStringLiteral("FrmZH_BRJZTJ")},
        {ZH_GRSRTBFX_ZY, QStringLiteral("住院个人收入同比分析"), QStringLiteral("FrmZH_GSRTBFX_ZY")},
        {ZH_YSGZLTJ, QStringLiteral("医生工作量统计"), QStringLiteral("FrmZH_GZLTJ0")},
        {ZH_TJRZCX, QStringLiteral("统计日志查询"), QStringLiteral("FrmZH_TJRZCX")},
        {ZH_DXFZWH, QStringLiteral("短信分组维护"), QStringLiteral("FrmZH_DXFZWH")},
    };
    return openers;
}

// "常用功能" as built into the form; an empty name stands for a separator.
const QList<QLatin1String> kCommonMenuLayout = {
    ModuleAction::ZH_YZRB,     ModuleAction::ZH_DXFZWH,  {},
    ModuleAction::ZH_CWXX,     ModuleAction::ZH_YPXX,    ModuleAction::ZH_YLXX,
    {},                        ModuleAction::ZH_BRXX,    ModuleAction::ZH_WXCFTJ,
    ModuleAction::ZH_ICDJBFL,  ModuleAction::ZH_JBFLCX,  ModuleAction::ZH_XTCZRZ,
    ModuleAction::ZH_BRCZRZ,   {},                       ModuleAction::ZH_KSSRTBFX,
    ModuleAction::ZH_GRSRTBFX, ModuleAction::ZH_GRSRTBFX_ZY, ModuleAction::ZH_SFXMTJ,
    ModuleAction::ZH_JZCXTJ,   ModuleAction::ZH_YSGZLTJ, ModuleAction::ZH_TJRZCX,
};

// The wheel over a data grid, for every event of the application.
class ApplicationEvents : public QObject {
public:
    explicit ApplicationEvents(QObject *owner) : QObject(owner)
    {
        setObjectName(QStringLiteral("ApplicationEvents1"));
        // Installed on the application object, the filter sees an event before the widget it is
        // meant for.
        qApp->installEventFilter(this);
    }
    ~ApplicationEvents() override { qApp->removeEventFilter(this); }

    // True ends the delivery of the event, false lets it go on to its receiver.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Wheel)
            return wheelOverGrid(watched, static_cast<QWheelEvent *>(event));
        return false;
    }

private:
    // Each notch over a grid becomes one arrow key, so the current row follows the wheel as
    // users of the grids are used to; over anything else the wheel works as usual.
    static bool wheelOverGrid(QObject *watched, QWheelEvent *wheel)
    {
        // Only the sign of the vertical turn is used: an event of 120 and one of 240 both send one
        // key. A purely horizontal turn gives 0 and passes.
        const int delta = wheel->angleDelta().y();
        if (delta == 0 || !watched->isWidgetType())
            return false;
        QWidget *grid = nullptr;
        // Climbs from the widget under the pointer towards its window; the window itself is still
        // looked at, then the loop ends.
        for (auto *w = static_cast<QWidget *>(watched); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
            // The innermost scroll area decides: a text field with its own scrolling inside a grid
            // keeps the wheel and the grid's row stays.
            if (qobject_cast<QAbstractScrollArea *>(w)) {
                grid = isDataGrid(w) ? w : nullptr;
                break;
            }
            if (isDataGrid(w)) {
                grid = w;
                break;
            }
        }
        if (!grid)
            return false;
        // A negative delta is a turn towards the user, which goes one row down.
        const auto key = delta < 0 ? Qt::Key_Down : Qt::Key_Up;
        // Posted, not sent: the keys arrive after the wheel event is done with, and the event
        // queue owns and deletes them.
        QCoreApplication::postEvent(grid, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        QCoreApplication::postEvent(grid, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
        return true;
    }
};

// The built-in background: a quiet gradient, drawn once at the screen's size.
QPixmap builtInBackground(const QSize &size)
{
    QPixmap pixmap(size.isValid() ? size : QSize(1280, 800));
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, 0, pixmap.height());
    g.setColorAt(0.0, QColor(0xd7, 0xe6, 0xf5));
    g.setColorAt(1.0, QColor(0x6f, 0x9c, 0xc8));
    p.fillRect(pixmap.rect(), g);
    return pixmap;
}

QPushButton *launchButton(QWidget *panel, const QString &name, bool elliptic)
{
    auto *b = new QPushButton(panel);
    b->setObjectName(name);
    // Both forms are 64 high; applyLaunchColours() rounds the elliptic one with 32, half of that,
    // so its ends become semicircles.
    b->setFixedSize(elliptic ? QSize(160, 64) : QSize(220, 64));
    b->setCursor(Qt::PointingHandCursor);
    QFont f = b->font();
    f.setPointSize(16);
    f.setBold(true);
    b->setFont(f);
    return b;
}

// A launch button follows its action's caption and enabling, and runs it.
void bindToAction(QPushButton *button, QAction *action)
{
    auto update = [button, action] {
        button->setText(action->text());
        button->setEnabled(action->isEnabled());
    };
    update();
    // A later setText() or setEnabled() of the action emits changed, so captions set by
    // applyScreenDeclarations() reach the button too. With the button as context, the connection
    // ends when the button does.
    QObject::connect(action, &QAction::changed, button, update);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
}

// The full geometry of the screen, task bar included. Without any screen 1280 x 800 is assumed, so
// the layout still gets usable numbers.
QSize screenSize(const QWidget *w)
{
    const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1280, 800);
}

// While the workstation is locked nothing of the hospital's data may show around the lock
// dialog: the frame's client area (its screens and launch panel) and status bar, and every
// window of the program's own, stay hidden until the dialog has closed.
class LockedView {
public:
    // m_active is taken in the initialiser, before the hiding below moves the activation
    // elsewhere.
    explicit LockedView(QMainWindow &frame) : m_active(QApplication::activeWindow())
    {
        hide(frame.centralWidget());
        hide(frame.statusBar());
        // The list is a copy, so hiding windows does not disturb the loop. The frame is left out
        // because only parts of it are hidden.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w != &frame && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
                hide(w);
        }
        frame.activateWindow();
    }
    ~LockedView()
    {
        if (m_kept)
            return;
        // A window deleted while the dialog ran has become null and is passed over.
        for (const QPointer<QWidget> &w : std::as_const(m_hidden)) {
            if (w)
                w->show();
        }
        if (m_active)
            m_active->activateWindow();
    }
    // A copy would show the windows again at its own end, while the first object still means to
    // keep them hidden.
    LockedView(const LockedView &) = delete;
    LockedView &operator=(const LockedView &) = delete;

    // The program ends: what was hidden stays hidden.
    void keepHidden() { m_kept = true; }

private:
    void hide(QWidget *w)
    {
        // Widgets that were not showing stay off the list, so the destructor does not bring up a
        // window that was hidden before the lock.
        if (w && w->isVisible()) {
            w->hide();
            m_hidden << w;
        }
    }

    QPointer<QWidget> m_active;
    QList<QPointer<QWidget>> m_hidden;
    bool m_kept = false;
};

}  // namespace

namespace {
// Empty until setInputPrefsLoader() is called; FormShow() tests for that.
InputPrefsLoader g_inputPrefsLoader;
}

void setInputPrefsLoader(InputPrefsLoader loader) { g_inputPrefsLoader = std::move(loader); }
const InputPrefsLoader &inputPrefsLoader() { return g_inputPrefsLoader; }

// The first four results come from the height less 104, the last three from the width, all cut
// down to whole pixels. A screen of 1920 x 1080 leaves h = 976 and gives 263, 458, 653 and 780,
// then 384, 1248 and 1440.
LaunchLayout launchLayout(const QSize &screen)
{
    const double h = screen.height() - 104;
    const double w = screen.width();
    return {int(h * 0.27), int(h * 0.47), int(h * 0.67), int(h * 0.8), int(w * 0.2), int(w * 0.65), int(w * 0.75)};
}

// --- construction --------------------------------------------------------------------------

TfrmMAIN::TfrmMAIN(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMAIN"));
    buildWidgets();
    buildActions();
    buildMenus();
    buildToolBar();
    buildLaunchPanel();
    buildStatusBar();
    connectSignals();
    // The window is registered after the builders have run, so whoever reaches it through
    // menuHost() or mainForm() finds its menus and panels in place.
    setMenuHost(this);
    setTemplateReportOpener([](int templateNumber) { ShowTemplateReport(templateNumber); });
    setMainForm(this);
    ApplicationEvents1 = new ApplicationEvents(this);
    reSignOnRoutines().renewSession = [this] { renewSession(); };
    FormCreate();
}

TfrmMAIN::~TfrmMAIN()
{
    // Each registration is withdrawn only while it is still this window's own; one that has since
    // passed to another window stays.
    if (menuHost() == this)
        setMenuHost(nullptr);
    if (mainForm() == this)
        setMainForm(nullptr);
    // The installed lambda holds this, so a call after the window has gone would reach a destroyed
    // object.
    reSignOnRoutines().renewSession = nullptr;
}

void TfrmMAIN::buildWidgets()
{
    auto *client = new QWidget(this);
    auto *grid = new QGridLayout(client);
    grid->setContentsMargins(0, 0, 0, 0);
    m_mdiArea = new QMdiArea(client);
    m_mdiArea->setObjectName(QStringLiteral("MDIClient"));
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    CloseFrameWindowsWithTheirScreens(m_mdiArea);
    TopBtn = new QWidget(client);
    TopBtn->setObjectName(QStringLiteral("TopBtn"));
    // Lets a plain QWidget draw the border and background of its style sheet.
    TopBtn->setAttribute(Qt::WA_StyledBackground);
    TopBtn->setStyleSheet(QStringLiteral("#TopBtn { background: rgba(255, 255, 255, 40); border: 2px solid rgba(255, 255, 255, 120);"
                                         " border-radius: 24px; }"));
    // The launch panel lies over the frame and hides it while no child is active.
    grid->addWidget(m_mdiArea, 0, 0);
    // Both widgets sit in cell 0, 0 and fill it; raise() makes the panel the upper one.
    grid->addWidget(TopBtn, 0, 0);
    TopBtn->raise();
    setCentralWidget(client);

    // A hidden label that serves as the store of the background pixmap, filled by FormCreate() and
    // cleared by FormClose().
    img_bk = new QLabel(this);
    img_bk->setObjectName(QStringLiteral("img_bk"));
    img_bk->hide();
    auto *bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("epBevel1"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->hide();

    TimeSev = new QTimer(this);
    TimeSev->setObjectName(QStringLiteral("TimeSev"));
    // Only the interval is set here. FormCreate() starts the timer after the workstation has been
    // admitted, so a refused one has no clock running.
    TimeSev->setInterval(ClockIntervalMs);
}

void TfrmMAIN::buildActions()
{
    // One action per row, owned by the window and shared by menu, tool bar and launch panel, so a
    // changed caption shows in all three.
    for (const ModuleOpener &o : moduleOpeners()) {
        auto *action = new QAction(this);
        action->setObjectName(o.action);
        // The form name is read from data() when the action fires, not captured here; a name set
        // by a later applyScreenDeclarations() therefore takes effect.
        connect(action, &QAction::triggered, this, [this, action] { OpenFormByName(action->data().toString()); });
        m_moduleActions << action;
    }
    // The captions come from the screens' declarations, registered before the window shows.
    RegisterScreenClasses();
    applyScreenDeclarations();
}

// Runs when the actions are built and again at each FormShow(), so a screen declared in between
// replaces the texts of the table.
void TfrmMAIN::applyScreenDeclarations()
{
    for (const ModuleOpener &o : moduleOpeners()) {
        QAction *action = moduleAction(o.action);
        const std::optional<ScreenDeclaration> screen = DeclaredScreenForAction(o.action);
        // A built screen whose area is not registered opens nothing but says so under its action.
        action->setText(screen ? screen->caption : o.caption.isEmpty() ? QString(o.action) : o.caption);
        // The declaration goes first, then the table, then the action's own name. ZH_CWXX without
        // a declaration gets "Frm_CWXX"; ZH_YZRB has no name in the table, so without a
        // declaration it gets the action name itself.
        action->setData(screen ? screen->formName : o.formName.isEmpty() ? QString(o.action) : o.formName);
    }
}

void TfrmMAIN::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MMenu"));

    QMenu *system = bar->addMenu(QStringLiteral("系统维护"));
    system->setObjectName(QStringLiteral("N1"));
    system->addAction(QStringLiteral("注销系统"), this, &TfrmMAIN::SwitchUserClick)->setObjectName(QStringLiteral("N_ZXXT"));
    system->addAction(QStringLiteral("锁定系统"), this, &TfrmMAIN::LockClick)->setObjectName(QStringLiteral("N_SDXT"));
    system->addAction(QStringLiteral("修改密码"), this, &TfrmMAIN::ChangePasswordClick)->setObjectName(QStringLiteral("N_XGMM"));
    system->addAction(SysParamsScreen().caption, this, &TfrmMAIN::SysParamsClick)->setObjectName(QStringLiteral("N_XTCSSZ"));
    system->addSeparator();
    // close() leads to closeEvent(), so this entry asks the same question as the close button of
    // the window.
    system->addAction(QStringLiteral("退出(&X)"), this, &QWidget::close)->setObjectName(QStringLiteral("N_EXIT"));

    QMenu *common = bar->addMenu(QStringLiteral("常用功能"));
    common->setObjectName(QStringLiteral("N2"));
    for (const QLatin1String &name : kCommonMenuLayout) {
        if (name.isEmpty())
            common->addSeparator();
        else
            common->addAction(moduleAction(name));
    }

    m_reportMenu = bar->addMenu(QStringLiteral("报表"));
    m_reportMenu->setObjectName(QStringLiteral("N3"));
    m_reportMenu->addSeparator();

    m_windowMenu = bar->addMenu(QStringLiteral("窗口"));
    m_windowMenu->setObjectName(QStringLiteral("N4"));
    // Kept as the anchor of this menu: fillWindowMenu() removes whatever stands after it.
    m_closeAllAction = m_windowMenu->addAction(QStringLiteral("关闭所有窗口(&A)"), this, &TfrmMAIN::CloseAllClick);
    m_closeAllAction->setObjectName(QStringLiteral("N_GBSYCK"));

    m_helpMenu = bar->addMenu(QStringLiteral("帮助"));
    m_helpMenu->setObjectName(QStringLiteral("N5"));
    m_helpMenu->addAction(AboutScreen().caption, this, &TfrmMAIN::AboutClick)->setObjectName(QStringLiteral("N_GY"));
}

void TfrmMAIN::buildToolBar()
{
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    const QList<std::pair<QString, QString>> buttons = {
        {QStringLiteral("BtnYZRB"), ModuleAction::ZH_YZRB}, {QStringLiteral("BtnFYXX"), ModuleAction::ZH_CWXX},
        {QStringLiteral("BtnYPXX"), ModuleAction::ZH_YPXX}, {QStringLiteral("BtnYLXX"), ModuleAction::ZH_YLXX},
        {QStringLiteral("BtnBRXX"), ModuleAction::ZH_BRXX},
    };
    for (const auto &[button, action] : buttons) {
        QAction *a = moduleAction(action);
        ToolBar1->addAction(a);
        // The tool bar makes the button itself in addAction(), so its name can only be set
        // afterwards.
        if (QWidget *w = ToolBar1->widgetForAction(a))
            w->setObjectName(button);
    }
    // The receiver is the frame itself, so this button takes the same way out as the exit entry of
    // the menu.
    QAction *closeWindow = ToolBar1->addAction(QStringLiteral("关闭窗口"), this, &QWidget::close);
    if (QWidget *w = ToolBar1->widgetForAction(closeWindow))
        w->setObjectName(QStringLiteral("ToolButton9"));
    ToolBar1->hide();
}

void TfrmMAIN::buildLaunchPanel()
{
    BtnRB = launchButton(TopBtn, QStringLiteral("BtnRB"), false);
    BtnYP = launchButton(TopBtn, QStringLiteral("BtnYP"), false);
    BtnCW = launchButton(TopBtn, QStringLiteral("BtnCW"), false);
    BtnBR = launchButton(TopBtn, QStringLiteral("BtnBR"), false);
    BtnYL = launchButton(TopBtn, QStringLiteral("BtnYL"), false);
    BtnSD = launchButton(TopBtn, QStringLiteral("BtnSD"), false);
    BtnExit = launchButton(TopBtn, QStringLiteral("BtnExit"), true);
    bindToAction(BtnRB, moduleAction(ModuleAction::ZH_YZRB));
    bindToAction(BtnYP, moduleAction(ModuleAction::ZH_YPXX));
    bindToAction(BtnCW, moduleAction(ModuleAction::ZH_CWXX));
    bindToAction(BtnBR, moduleAction(ModuleAction::ZH_BRXX));
    bindToAction(BtnYL, moduleAction(ModuleAction::ZH_YLXX));
    // These two follow no action: their texts are fixed here and connectSignals() gives them their
    // clicks.
    BtnSD->setText(QStringLiteral("锁 定 系 统"));
    BtnExit->setText(QStringLiteral("关闭"));
    applyLaunchColours();
    applyLaunchLayout();
}

void TfrmMAIN::buildStatusBar()
{
    StusPan = statusBar();
    StusPan->setObjectName(QStringLiteral("StusPan"));
    StusPan->setSizeGripEnabled(false);
    // Panels 0 to 2 take user, department and hospital from ShowStatusInfo(), panel 3 the free
    // text of copy-data events. StatusPanelWidths needs an entry for each of the four.
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(StusPan);
        panel->setObjectName(QStringLiteral("StusPan%1").arg(i));
        panel->setAlignment(Qt::AlignCenter);
        panel->setFixedWidth(StatusPanelWidths[i]);
        panel->setFrameShape(QFrame::StyledPanel);
        StusPan->addWidget(panel);
        m_statusPanels << panel;
    }
}

void TfrmMAIN::connectSignals()
{
    connect(BtnSD, &QPushButton::clicked, this, &TfrmMAIN::LockClick);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(TimeSev, &QTimer::timeout, this, &TfrmMAIN::TimeSevTimer);
    // The list of windows is made anew whenever the menu opens, so nothing has to keep it in step
    // with the children.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TfrmMAIN::fillWindowMenu);
}

void TfrmMAIN::FormCreate()
{
    m_closingFlag = QStringLiteral("N");
    if (!workstationAdmitted()) {
        ShowMsgBox(kRefusedText, AppTitle, QMessageBox::NoIcon);
        // Set before close(), so that FormCloseQuery() does not ask a refused workstation whether
        // it wants to leave; showEvent() sees the flag as well and does nothing.
        m_closingFlag = QStringLiteral("Y");
        close();
        return;
    }
    setWindowTitle(HospitalShortName + QStringLiteral("[Quorvane]"));
    RequireDataModule().SyncClockWithServer();
    ShowStatusInfo();
    img_bk->setPixmap(builtInBackground(screenSize(this)));
    // A pixmap brush repeats as a tile. Drawn as large as the screen, it shows no seam on a frame
    // that fits that screen.
    m_mdiArea->setBackground(QBrush(img_bk->pixmap()));
    ApplyMenuVisibility();
    // Called once by hand, so the date texts are set before the first interval has passed.
    TimeSevTimer();
    TimeSev->start();
}

bool TfrmMAIN::workstationAdmitted()
{
    QSqlQuery q = RequireDataModule().open(frame_sql::BoundAddresses);
    QStringList allowed;
    while (q.next())
        allowed << q.value(0).toString().trimmed();
    // The whole text must match after the database value was trimmed; part of an address matches
    // nothing. A single bound address already shuts out every workstation but its own.
    return allowed.isEmpty() || allowed.contains(GetLocalIP());
}

// --- showing ---------------------------------------------------------------------------------

void TfrmMAIN::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised frame is restored, and
    // must not repeat the start-up work. A show() by the program after a hide() does run
    // FormShow() again.
    if (event->spontaneous() || m_closingFlag == u"Y")
        return;
    // Qt does not carry exceptions through its event loop, so none may leave this handler.
    try {
        FormShow();
    } catch (const std::exception &e) {
        ShowMsgBox(QString::fromUtf8(e.what()), AppTitle, QMessageBox::Critical);
    }
}

void TfrmMAIN::FormShow()
{
    TfrmDB &db = RequireDataModule();
    // Already called by buildActions() and repeated at each show, so it has to bear being called
    // more than once.
    RegisterScreenClasses();
    applyScreenDeclarations();

    // A failed connection is reported and the start goes on without it.
    if (!db.adoDb().isOpen()) {
        try {
            ConnectADO(db, DbServerName, DbUserName);
        } catch (const std::exception &e) {
            ShowMsgBox(kAdoFailed + QStringLiteral("；") + QString::fromUtf8(e.what()), AppTitle, QMessageBox::NoIcon);
        }
        // Tested apart from the exception, so a ConnectADO() that returns without having opened
        // the connection is reported too. After an exception the user can see both messages, the
        // first with the reason.
        if (!db.adoDb().isOpen())
            ShowMsgBox(kAdoFailed, AppTitle, QMessageBox::NoIcon);
    }

    // Scratch rows of the statistics are keyed by this tag: a workstation without its own tag
    // would mix its figures with another's, so the program does not run without one.
    if (!PrepareStatisticsSession(db)) {
        ShowInfo(kCannotInitialise);
        // Returns at once: the closing is only queued, and the rest of this method still runs.
        abortProgram(false);
    }

    applyLaunchColours();
    // A count of 1 gives false, 2 gives true; an empty result converts to 0 and gives false.
    MultiHospital = db.queryValue(frame_sql::HospitalCount).toInt() > 1;
    // Without an installed loader the function is empty, and calling it would throw.
    if (const InputPrefsLoader &load = inputPrefsLoader())
        load(CurUserId);
    LoadSharedSettings(db);
    // Any value but "Y", an empty one included, hides the action; the property records that a
    // setting did it.
    if (StatSetting::ZH_SFSYDXFZWH != u"Y") {
        QAction *sms = moduleAction(ModuleAction::ZH_DXFZWH);
        sms->setProperty(kHiddenBySetting, true);
        sms->setVisible(false);
    }
    applyLaunchLayout();
}

void TfrmMAIN::applyLaunchColours()
{
    // Only an exact "Y" gives black; an empty or lower-case value keeps the launch colour.
    const QColor colour = Profile().blackFontTheme == u"Y" ? QColor(Qt::black) : kLaunchFontColour;
    for (QPushButton *b : {BtnYP, BtnRB, BtnSD, BtnCW, BtnBR, BtnExit, BtnYL}) {
        const bool elliptic = b == BtnExit;
        // The colour goes in as text, "#1eea60" for the launch colour 30, 234, 96.
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                                        " stop:0 #4a7fb5, stop:1 #1d4f86); border: 1px solid #0f3460; border-radius: %2px; }"
                                        " QPushButton:hover { background: #2f6aa6; }"
                                        " QPushButton:disabled { color: #9aa7b4; background: #5d6d7e; }")
                             .arg(colour.name())
                             .arg(elliptic ? 32 : 14));
    }
}

// Places two columns on three shared rows, with BtnExit by itself. The buttons are in no layout,
// so move() alone positions them, in coordinates of TopBtn; a new button needs its line here.
void TfrmMAIN::applyLaunchLayout()
{
    const LaunchLayout l = launchLayout(screenSize(this));
    BtnRB->move(l.rbLeft, l.rbTop);
    BtnYP->move(l.rbLeft, l.ypTop);
    BtnCW->move(l.rbLeft, l.cwTop);
    BtnYL->move(l.ylLeft, l.rbTop);
    BtnBR->move(l.ylLeft, l.ypTop);
    BtnSD->move(l.ylLeft, l.cwTop);
    BtnExit->move(l.exitLeft, l.exitTop);
}

// --- status bar and markers -------------------------------------------------------------------

void TfrmMAIN::ShowStatusInfo()
{
    m_statusPanels[0]->setText(CurUserName);
    m_statusPanels[1]->setText(CurDeptName);
    m_statusPanels[2]->setText(HospitalName);
}

QString TfrmMAIN::statusText(int panel) const
{
    // A number outside the panels gives an empty text instead of an invalid access.
    return panel >= 0 && panel < m_statusPanels.size() ? m_statusPanels[panel]->text() : QString();
}

bool TfrmMAIN::event(QEvent *event)
{
    // The cast rests on the type number alone, so nothing but a CopyDataEvent may be posted under
    // it.
    if (event->type() == CopyDataEvent::eventType()) {
        CopyDataReceived(static_cast<CopyDataEvent *>(event)->text());
        event->accept();
        return true;
    }
    return QMainWindow::event(event);
}

void TfrmMAIN::CopyDataReceived(const QString &text)
{
    // The markers are told apart without regard to case; any other text, even an empty one, is
    // status text for panel 3.
    if (text.compare(copy_data::CloseMarker, Qt::CaseInsensitive) == 0) {
        // A screen of a window of its own closes as well; the panel comes back only when no
        // child stays open. The closing child is still in the list.
        const QList<QMdiSubWindow *> children = m_mdiArea->subWindowList();
        // With two visible children of which one has accepted its closing, the other still counts
        // and the panel stays hidden; when that one closes too, nothing counts and the panel
        // returns. A visible child that is no TfrmRootModel counts as open.
        const bool childLeft = std::any_of(children.cbegin(), children.cend(), [](const QMdiSubWindow *sub) {
            const auto *form = qobject_cast<const TfrmRootModel *>(sub->widget());
            return sub->isVisible() && !(form && form->closeAccepted());
        });
        if (!childLeft)
            TopBtn->show();
    } else if (text.compare(copy_data::ActivateMarker, Qt::CaseInsensitive) == 0) {
        TopBtn->hide();
    } else {
        m_statusPanels[3]->setText(text);
    }
}

// --- opening screens ----------------------------------------------------------------------------

QAction *TfrmMAIN::moduleAction(const QString &name) const
{
    for (QAction *a : m_moduleActions) {
        // Case matters here, unlike for the form names in OpenFormByName().
        if (a->objectName() == name)
            return a;
    }
    return nullptr;
}

QMenuBar *TfrmMAIN::mainMenuBar() const { return menuBar(); }

void TfrmMAIN::OpenFormByName(const QString &formName)
{
    // Searched from the newest child back, so of two with the same name the later one comes
    // forward. Only MDI children are looked at; a screen in a window of its own is not found here.
    const QList<QMdiSubWindow *> children = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        QWidget *form = (*it)->widget();
        if (form && form->objectName().compare(formName, Qt::CaseInsensitive) == 0) {
            (*it)->show();
            // Sub-window and form are both shown, since either may have been hidden by itself.
            form->show();
            m_mdiArea->setActiveSubWindow(*it);
            return;
        }
    }

    // A screen may delete itself while it is being shown; the pointer is then null and the handler
    // below does not delete it a second time.
    QPointer<QWidget> form;
    try {
        // Screens are created by class name, the form name with a T before it: "Frm_CWXX" is asked
        // for as "TFrm_CWXX".
        form = CreateScreen(u'T' + formName);
        if (!form) {
            ShowError(NotRegisteredText(formName));
            return;
        }
        // Found again by this name at the next press, instead of opening another copy.
        if (form->objectName().compare(formName, Qt::CaseInsensitive) != 0 && CarriesBaseFormName(form))
            form->setObjectName(formName);
        ShowPlacedScreen(form, m_mdiArea, PlacementOf(form, formName));
    } catch (const std::exception &e) {
        // The screen's own error says what went wrong; a half-built screen does not stay.
        if (form) {
            // Once placed as a child, the form has the sub-window as its parent. Deleting that
            // takes the form along, where deleting the form alone could leave an empty frame in
            // the MDI area.
            if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
                delete sub;
            else
                delete form;
        }
        // A DbError brings a message of its own; for other exceptions what() is read as UTF-8.
        const auto *db = dynamic_cast<const DbError *>(&e);
        ShowError(db ? db->message() : QString::fromUtf8(e.what()));
    }
}

void TfrmMAIN::CloseAllClick()
{
    const QList<QMdiSubWindow *> children = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    // Newest first. A child that refuses to close stays open, and the loop goes on with the
    // others.
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        (*it)->close();
}

void TfrmMAIN::fillWindowMenu()
{
    const QList<QAction *> entries = m_windowMenu->actions();
    // Starts behind the fixed entry: with that at index 0, everything from index 1 on goes, the
    // separator included.
    for (qsizetype i = entries.indexOf(m_closeAllAction) + 1; i < entries.size(); ++i) {
        m_windowMenu->removeAction(entries[i]);
        // removeAction() only takes the entry out of the menu; without the deletion the old
        // entries would pile up at each opening.
        entries[i]->deleteLater();
    }
    const QList<QMdiSubWindow *> children = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    if (children.isEmpty())
        return;
    m_windowMenu->addSeparator();
    int n = 0;
    for (QMdiSubWindow *sub : children) {
        // Numbers start at 1 and double as access keys: the second window titled "X" reads "&2 X".
        // From 10 on only the first digit is the key, so 10 shares that of 1. The title is filled
        // in last, so a "%1" inside it is left alone.
        QAction *entry = m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(sub->windowTitle()));
        entry->setCheckable(true);
        entry->setChecked(sub == m_mdiArea->activeSubWindow());
        // The child can go between the opening of the menu and the click; the entry then does
        // nothing.
        QPointer<QMdiSubWindow> target = sub;
        connect(entry, &QAction::triggered, this, [this, target] {
            if (target)
                m_mdiArea->setActiveSubWindow(target);
        });
    }
}

// --- menu handlers --------------------------------------------------------------------------------

void TfrmMAIN::SwitchUserClick()
{
    // The children of the leaving user are closed before the sign-off. One that refuses does not
    // stop the switch.
    CloseAllClick();
    signOnAgain(1);
}

void TfrmMAIN::LockClick() { signOnAgain(0); }

// Mode 1 is a switch of user, 0 a lock. The dialog returns the mode it ended in: a lock that comes
// back as 0 changes nothing, one that comes back as 1 goes through the refresh at the end.
void TfrmMAIN::signOnAgain(int mode)
{
    int endedIn = mode;
    {
        // The inner block bounds the hiding: the windows are back before the session's globals and
        // menus are renewed.
        LockedView locked(*this);
        endedIn = ShowLogoutDialog(mode);
        // Has to be asked inside the block, because at its end the destructor would already have
        // shown everything again.
        if (ApplicationTerminated())
            locked.keepHidden();
    }
    if (ApplicationTerminated()) {
        abortProgram(true);
        return;
    }
    // A lock that ended in another user's sign-on is a switch of user as well.
    if (endedIn == 1) {
        // The globals go before the display, as ShowStatusInfo() reads the names of user,
        // department and hospital from them.
        InitSystemGlobals();
        ShowStatusInfo();
        ApplyMenuVisibility();
    }
}

// Called through the hook set in the constructor. A failure only requests the end of the program;
// when this happens during ShowLogoutDialog(), signOnAgain() finds the request afterwards and
// closes the window.
void TfrmMAIN::renewSession()
{
    if (!PrepareStatisticsSession(RequireDataModule())) {
        ShowInfo(kCannotInitialise);
        TerminateApplication();
    }
}

void TfrmMAIN::abortProgram(bool closeNow)
{
    // Set before either way of closing, so FormCloseQuery() lets the window go without asking.
    m_closingFlag = QStringLiteral("Y");
    if (closeNow) {
        close();
        TerminateApplication();
    } else {
        // Called while the window is being shown: start-up sees the request and closes it.
        TerminateApplication();
        // Queued, so the close comes from the event loop and not from within the show event that
        // is still being handled.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

void TfrmMAIN::ChangePasswordClick()
{
    // Qt stacks override cursors, so this one set needs exactly one restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The hourglass lasts while the dialog opens, not while it is shown.
    QTimer::singleShot(0, [] { QApplication::restoreOverrideCursor(); });
    ShowChangePassword();
}

void TfrmMAIN::SysParamsClick()
{
    const ScreenDeclaration &screen = SysParamsScreen();
    QWidget *form = CreateScreen(screen.className());
    if (!form) {
        ShowError(NotRegisteredText(screen.formName));
        return;
    }
    if (auto *dialog = qobject_cast<QDialog *>(form)) {
        // With the attribute on, closing would delete the dialog and the delete below would meet
        // an object already gone.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->exec();
        delete dialog;
    } else {
        // A form that is no dialog has no exec(). It blocks the application through its modality
        // and deletes itself on closing, since this method has returned long before.
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->setWindowModality(Qt::ApplicationModal);
        form->show();
    }
}

void TfrmMAIN::AboutClick() { ShowAbout(); }

// Repeated at each tick, so a program left running past midnight takes on the new date.
void TfrmMAIN::TimeSevTimer() { SetTodayTexts(QDate::currentDate()); }

// --- closing ----------------------------------------------------------------------------------

void TfrmMAIN::keyPressEvent(QKeyEvent *event)
{
    // A held key repeats: without the auto-repeat test, the Esc that closed a child could go on to
    // close the program.
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat() && escapeIsTheFrames()) {
        event->accept();
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// Esc closes the program only when the frame itself has the keyboard: a menu or dialog that is
// open, or a child screen that has the focus, takes the key (and let it pass when it ignored it).
bool TfrmMAIN::escapeIsTheFrames() const
{
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return false;
    // Climbs from the focus to the frame; a sub-window or another window met on the way owns the
    // key. A focused launch button, or no focus at all, leaves Esc to the frame.
    for (QWidget *w = QApplication::focusWidget(); w && w != this; w = w->parentWidget()) {
        if (qobject_cast<QMdiSubWindow *>(w) || w->isWindow())
            return false;
    }
    return true;
}

void TfrmMAIN::closeEvent(QCloseEvent *event)
{
    // The question comes before any clearing up, so a "no" leaves timer, children and session as
    // they were.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

bool TfrmMAIN::FormCloseQuery()
{
    // The flag is tested first, so with "Y" no question appears.
    if (m_closingFlag != u"Y" && !AskYesNo(kExitQuestion, QStringLiteral("询问"), QMessageBox::No))
        return false;
    try {
        // Gives up whatever transaction is still open. If even that fails, the end of the program
        // is requested and the answer stays true: a broken connection must not hold the window
        // open.
        RequireDataModule().ExecSQLText(QStringLiteral("rollback"));
    } catch (const std::exception &) {
        TerminateApplication();
    }
    return true;
}

void TfrmMAIN::FormClose()
{
    // Stopped first, so no tick falls into the clearing up.
    TimeSev->stop();
    CloseAllClick();
    // The MDI children have been dealt with above; this round is for screens and dialogs in
    // windows of their own.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QWidget *w = *it;
        if (w != this && w->isVisible() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip))
            w->close();
    }
    // Done while the session is still open, as CloseSession() follows.
    DeleteStatParameterRows();
    try {
        CloseSession();
    } catch (const std::exception &) {
        // A failed sign-off is not shown to the user and does not stop the closing; it only
        // requests the end of the program.
        TerminateApplication();
    }
    img_bk->clear();
}
