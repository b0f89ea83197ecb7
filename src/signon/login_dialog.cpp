/*
 * Signs a user on: the login number and password are checked when the password field loses focus,
 * the user's departments are then offered, and confirming fills the session globals and runs the
 * remaining checks. m_connected chooses between opening the connection and checking on the open
 * one, m_passwordChecked gates the confirmation, and m_checking keeps focus changes during a check
 * from starting another. The card poll and the automatic sign-on fill the same fields and go
 * through the same handlers. Once m_done is set, posted callbacks and the handling of field exits
 * return early, so nothing runs on a dialog that has already been decided.
 */
#include "signon/login_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSysInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <exception>
#include <utility>

#include "controls/enter_key.h"
#include "signon/card_reader.h"
#include "signon/voice_display.h"
#include "data/data_module.h"
#include "signon/login_log.h"
#include "session/login_profile.h"
#include "session/message_service.h"
#include "session/parameter_store.h"
#include "signon/password_check.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "signon/sign_on_checks.h"
#include "signon/sign_on_form.h"
#include "signon/signon_sql.h"
#include "session/sign_on_state.h"
#include "signon/version_check.h"

namespace {

// --- texts and parameters ----------------------------------------------------------------
const QString kCaption = QStringLiteral("系统友好登陆");
const QString kQueryDatabaseNotice = QStringLiteral("请注意：您当前登录的是查询库!");
const QString kWarningCaption = QStringLiteral("警告");
const QString kLeaveQuestion = QStringLiteral("真得要退出该系统吗?");
const QString kLeaveCaption = QStringLiteral("退出系统");

// Timer1Timer steps through these with a modulus of 3, so a colour added or removed here needs
// that number changed too. The first entry is also the title's colour before the first tick.
const QColor kTitleColours[] = {QColor(0, 0, 255), QColor(0, 128, 128), QColor(255, 0, 0)};

// The automatic sign-on's check starts at the dialog's first paint, at the latest after this.
constexpr int kAutomaticCheckLatestMs = 500;

}  // namespace

// Widgets are built before the signals are connected, because connectSignals() needs the objects
// to exist. The reset of the fields' state and the start of the timers wait for FormShow(), which
// the first show event runs.
TfrmLogin::TfrmLogin(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(kCaption);
    buildWidgets();
    connectSignals();
    LoginMode = Profile().loginMode;
    TestBuildFlag = Profile().testBuildFlag;
}

// The timers are children of the dialog and are deleted later by QObject's destructor, so they can
// still be stopped here.
TfrmLogin::~TfrmLogin() { FormClose(); }

void TfrmLogin::buildWidgets()
{
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->hide();  // its picture is painted as the form's background

    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label6 = new QLabel(this);
    Label6->setObjectName(QStringLiteral("Label6"));
    QFont titleFont = font();
    titleFont.setPointSize(22);
    titleFont.setBold(true);
    for (QLabel *title : {Label5, Label6}) {
        title->setFont(titleFont);
        title->setAlignment(Qt::AlignCenter);
    }
    // Label5 is the shadow under the coloured title.
    Label5->setContentsMargins(3, 3, 0, 0);
    QPalette shadow = Label5->palette();
    shadow.setColor(QPalette::WindowText, Qt::gray);
    Label5->setPalette(shadow);
    QPalette title = Label6->palette();
    title.setColor(QPalette::WindowText, kTitleColours[0]);
    Label6->setPalette(title);

    Label7 = new QLabel(this);
    Label7->setObjectName(QStringLiteral("Label7"));
    QPalette notice = Label7->palette();
    notice.setColor(QPalette::WindowText, Qt::red);
    Label7->setPalette(notice);

    const SignOnFields shared = CreateSignOnFields(this);
    edtUser = shared.user;
    edtPasswd = shared.password;
    cmbDept = shared.dept;
    cmbDept->setEditable(false);

    Label8 = new QLabel(this);
    Label8->setObjectName(QStringLiteral("Label8"));
    QPalette status = Label8->palette();
    status.setColor(QPalette::WindowText, Qt::red);
    Label8->setPalette(status);

    btnOK = new QPushButton(QStringLiteral("确定(&Y)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    // Enter belongs to the fields: it moves on, and confirms only in the department list.
    for (QPushButton *b : {btnOK, btnExit}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    TimerCheckIC = new QTimer(this);
    TimerCheckIC->setObjectName(QStringLiteral("TimerCheckIC"));
    // Only the interval is set here; the card poll is started by FormShow(), and there only in
    // login mode "1".
    TimerCheckIC->setInterval(CardPollFirstMs);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(TitleColourMs);

    auto *titles = new QGridLayout;
    // Both titles share one grid cell and so overlap. Label6 was created later and is drawn on
    // top, while the 3 pixel margins of Label5 shift its grey text down and to the right as a
    // shadow.
    titles->addWidget(Label5, 0, 0);
    titles->addWidget(Label6, 0, 0);

    QGridLayout *fields = SignOnFieldGrid(this, shared);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 24, 40, 20);
    layout->addLayout(titles);
    layout->addWidget(Label7);
    layout->addSpacing(12);
    layout->addLayout(fields);
    layout->addWidget(Label8);
    layout->addLayout(buttons);
    setFixedSize(440, 300);
    // Enter in a field uses focusNextChild(), so this order is also the path Enter takes: user,
    // password, department list. Changing it changes when the password gets checked.
    setTabOrder(edtUser, edtPasswd);
    setTabOrder(edtPasswd, cmbDept);
    setTabOrder(cmbDept, btnOK);
    setTabOrder(btnOK, btnExit);
}

void TfrmLogin::connectSignals()
{
    connect(btnOK, &QPushButton::clicked, this, &TfrmLogin::BtnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &TfrmLogin::btnExitClick);
    connect(TimerCheckIC, &QTimer::timeout, this, &TfrmLogin::TimerCheckICTimer);
    connect(Timer1, &QTimer::timeout, this, &TfrmLogin::Timer1Timer);
    // The filter gives the dialog the fields' Enter keys and focus losses, which start the
    // password check and the confirmation without subclassing the widgets.
    for (QWidget *w : std::initializer_list<QWidget *>{edtUser, edtPasswd, cmbDept})
        w->installEventFilter(this);
}

// Work posted to the event loop asks this first, since the dialog may have been closed or the
// program ended between posting and running.
bool TfrmLogin::finished() const { return m_done || ApplicationTerminated(); }

void TfrmLogin::setUserEditable(bool editable) { SetUserFieldLook(edtUser, editable, QPalette::Window); }

// The refusals that follow the written login log row pass true for closeSession; the earlier exits
// pass false.
void TfrmLogin::endProgram(bool closeSession)
{
    EndSignOnProgram(closeSession);
    // Set before done(), because hiding the dialog can take the focus from the password field, and
    // that focus loss must not start a new check.
    m_done = true;
    FormClose();
    done(QDialog::Rejected);
}

void TfrmLogin::acceptSignOn()
{
    // The global LoginAccepted lets FormCloseQuery() agree without a question, and m_done silences
    // the focus handlers while the dialog closes.
    LoginAccepted = true;
    m_done = true;
    FormClose();
    accept();
}

// --- showing and keys ----------------------------------------------------------------------

void TfrmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog that is hidden and shown again keeps its fields, its attempt counter and its
    // timers; FormShow() runs for the first show only.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmLogin::FormShow()
{
    RunGuarded([this] {
        const QString picture = fileInFolder(programFolder(), sign_on_defaults::BackgroundPicture);
        QPixmap background;
        // With a missing or unreadable picture the palette stays untouched and the dialog appears
        // with its normal background.
        if (QFileInfo::exists(picture) && background.load(picture)) {
            Image2->setPixmap(background);
            QPalette p = palette();
            p.setBrush(QPalette::Window, QBrush(background));
            setPalette(p);
            setAutoFillBackground(true);
        }

        const IniFile profile(programFile(QStringLiteral("Login.INI")));
        const QString server = profile.readString(QStringLiteral("MAIN"), QStringLiteral("SERVERNAME"), QStringLiteral("N"));
        const QString queryServer = profile.readString(QStringLiteral("MAIN"), QStringLiteral("CXKSERVERNAME"), QStringLiteral("N"));
        Label7->setText(server == queryServer ? kQueryDatabaseNotice : QString());

        // The fixed size makes rect() reliable before the first layout. With 1920 by 1040
        // available at the origin, the centre (959, 519) less the dialog's own centre (219, 149)
        // gives the position (740, 370).
        if (const QScreen *s = screen())
            move(s->availableGeometry().center() - rect().center());
        Timer1->start();
        m_colourStep = 0;
        m_connected = false;
        m_passwordChecked = false;
        Label5->setText(AppTitle);
        Label6->setText(AppTitle);

        // In this mode the user number comes from the card, so the poll starts and the focus waits
        // in the password field.
        if (LoginMode == u"1") {
            RestartTimer(TimerCheckIC, CardPollFirstMs);
            edtPasswd->setFocus();
        }
        LocalHostName = QSysInfo::machineHostName();
        m_deptCodes.clear();
        m_attempts = 0;

        const AutoSignOn automatic = automaticSignOn();
        if (automatic.enabled) {
            edtUser->setText(automatic.loginNumber);
            edtPasswd->setText(automatic.password);
            edtPasswd->setFocus();
            // The check connects to the database, which takes a while: on screen, the dialog is
            // painted first (a timer posted now would run before the first paint), so the user
            // sees whose sign-on runs; a window the system does not expose waits no longer than
            // kAutomaticCheckLatestMs. Off screen there is nothing to wait for.
            if (isVisible()) {
                // The first paint and the timer below both try to take this flag with
                // std::exchange. Whichever comes first clears it, so the check is posted once.
                m_checkAfterPaint = true;
                QTimer::singleShot(kAutomaticCheckLatestMs, this, [this] {
                    if (std::exchange(m_checkAfterPaint, false))
                        postAutomaticCheck();
                });
            } else {
                postAutomaticCheck();
            }
        }
    });
}

void TfrmLogin::postAutomaticCheck()
{
    // What the Enter in the password field does, once the dialog is up: focus moves on to the
    // department list, and leaving the field checks the password.
    QTimer::singleShot(0, this, [this] {
        if (finished())
            return;
        {
            // Moving the focus makes the password field report its exit. With m_checking set, the
            // event filter ignores that exit; the inner block then restores the flag, as
            // edtPasswdExit() below would otherwise return at once.
            const QScopedValueRollback<bool> quiet(m_checking, true);
            cmbDept->setFocus();
        }
        edtPasswdExit();
    });
}

// The event filter calls this for many events of the list; the test for an empty style sheet makes
// the costly part happen once.
void TfrmLogin::dropListUnderField()
{
    // A drop-down list under its edit, a page of departments at a time. The platform's own pop-up
    // of a fixed list would lay all of a user's departments over the dialog, from the screen's top.
    // The style sheet draws the field as it is drawn without one but takes a while to set up:
    // it is set when the list first gets focus, a click or a key, before it can drop down.
    if (cmbDept->styleSheet().isEmpty())
        cmbDept->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
}

bool TfrmLogin::event(QEvent *event)
{
    // The base class handles the event first, so the dialog's own painting is done before the
    // check is posted. The flag is taken only for a paint event, because the && stops at the type
    // for others.
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::Paint && std::exchange(m_checkAfterPaint, false))
        postAutomaticCheck();  // runs once this paint, the fields' included, is on screen
    return handled;
}

bool TfrmLogin::FormKeyDown(int key)
{
    if (key != Qt::Key_Escape)
        return false;
    if (AskYesNo(kLeaveQuestion, kLeaveCaption))
        endProgram(false);
    // True also when the user chose to stay: passed on, Escape would reach QDialog, whose default
    // is to reject and close the dialog.
    return true;
}

void TfrmLogin::keyPressEvent(QKeyEvent *event)
{
    if (FormKeyDown(event->key())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmLogin::FormCloseQuery() { return LoginAccepted || AskYesNo(kLeaveQuestion, kLeaveCaption); }

void TfrmLogin::closeEvent(QCloseEvent *event)
{
    // m_done is tested first so that a dialog already accepted or ended closes without asking
    // again.
    if (m_done || FormCloseQuery()) {
        m_done = true;
        FormClose();
        QDialog::closeEvent(event);
    } else {
        event->ignore();
    }
}

// Reached from endProgram(), acceptSignOn(), closeEvent() and the destructor, often more than once
// for one dialog. Stopping a stopped timer does nothing, so repeated calls are harmless.
void TfrmLogin::FormClose()
{
    TimerCheckIC->stop();
    Timer1->stop();
}

bool TfrmLogin::edtUserKeyPress(QChar c)
{
    // Plain ASCII ranges on purpose of the result: a full-width digit or a Chinese character gives
    // false, where QChar::isLetterOrNumber() would give true.
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool TfrmLogin::edtPasswdKeyPress(QChar c)
{
    // The range runs over the printable ASCII characters without the space. Both quotes and the
    // backslash are taken out of it, so 'a' and '#' pass while a space or '"' does not.
    return c >= u'!' && c <= u'~' && c != u'"' && c != u'\'' && c != u'\\';
}

bool TfrmLogin::edtUserKeyDown(QLineEdit *sender, int key)
{
    if (!IsEnterKey(key) || (sender != edtUser && sender != edtPasswd))
        return false;
    // Leaving the password field this way raises its focus loss, and the event filter then calls
    // edtPasswdExit(). Enter therefore checks the password without calling the check itself.
    focusNextChild();
    return true;
}

bool TfrmLogin::cmbDeptKeyDown(int key)
{
    if (!IsEnterKey(key))
        return false;
    BtnOKClick();
    return true;
}

bool TfrmLogin::eventFilter(QObject *watched, QEvent *event)
{
    // Runs before the key handling below and does not consume the event, so the list still gets
    // its focus, click or key with the style already set.
    if (watched == cmbDept
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::KeyPress))
        dropListUnderField();
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == cmbDept && cmbDeptKeyDown(key))
            return true;
        // Returning true for Enter keeps the key from the field and from QDialog, which could
        // otherwise act on it a second time.
        if ((watched == edtUser || watched == edtPasswd) && edtUserKeyDown(static_cast<QLineEdit *>(watched), key))
            return true;
    } else if (IsFieldExit(event) && !finished()) {
        if (watched == edtUser)
            edtUserExit();
        else if (watched == edtPasswd && !m_checking)
            edtPasswdExit();
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmLogin::Timer1Timer()
{
    QPalette p = Label6->palette();
    p.setColor(QPalette::WindowText, kTitleColours[m_colourStep]);
    Label6->setPalette(p);
    // The step runs 0, 1, 2 and back to 0, since (2 + 1) % 3 is 0; the index stays inside
    // kTitleColours.
    m_colourStep = (m_colourStep + 1) % 3;
}

// --- the check -----------------------------------------------------------------------------

void TfrmLogin::edtUserExit()
{
    // Leaving the user field, even unchanged, drops the earlier result. The next check goes
    // through LoginSystem() again, and the confirmation is blocked until it succeeds.
    m_connected = false;
    m_passwordChecked = false;
}

void TfrmLogin::edtPasswdExit()
{
    // The check can move the focus itself or show messages, and the resulting focus loss would
    // call this handler again while it is still running.
    if (m_checking || finished())
        return;
    const QScopedValueRollback<bool> checking(m_checking, true);
    RunGuarded([this] {
        m_passwordChecked = false;
        Label8->clear();
        bool tooMany = false;
        // False without tooMany only abandons this attempt and leaves the dialog open; with
        // tooMany the program ends.
        if (!StartPasswordAttempt({edtUser, edtPasswd, cmbDept}, m_attempts, tooMany)) {
            if (tooMany)
                endProgram(false);
            return;
        }
        const QString user = edtUser->text().trimmed();
        const QString password = edtPasswd->text().trimmed();
        // Upper case is taken before the comparison, so "super" and "Super" are refused just like
        // "SUPER". FillDeptList() later uses the same LoginName.
        LoginName = user.toUpper();
        if (LoginName == u"SUPER") {
            Label8->setText(QStringLiteral("该系统不能以\"超级用户\"的身份登录！"));
            return;
        }

        TfrmDB &db = RequireDataModule();
        // The two calls take user and password in opposite orders, which is easy to mix up when
        // editing. CheckLogin() serves a connection already marked open, for instance by the card
        // poll.
        int result = m_connected ? CheckLogin(db, SysCode, user, QString(), password)
                                 : LoginSystem(db, password, user, AppTitle, SysCode);
        if (ApplicationTerminated()) {  // the connection failed for good; its message is shown
            endProgram(false);
            return;
        }
        // In a card mode only the holder of the card that was read signs on.
        if (result >= 0 && IsCardLoginMode() && result != m_cardHolder)
            result = LoginMode == u"1" ? check_result::NoCardHolder : check_result::NoCardHolderCardOnly;
        // Set after the card comparison: with card holder 12 and a checked user 15, the
        // substituted code is stored here, not 15. Failure codes are stored as text too, so the
        // value alone does not prove a sign-on.
        CurUserId = QString::number(result);
        // Kept for the password dialogs of this session, and only after a successful check.
        CurPassword = result >= 0 ? password : QString();

        if (result >= 0) {
            m_connected = true;
            if (!LoadSignOnSettings())
                return;
        }
        showStatus(result);
        // NoEmployee is tested by name besides the negative codes. The general text is used only
        // where showStatus() left the label empty, so a more specific message survives.
        if (result < 0 || result == NoEmployee) {
            if (Label8->text().isEmpty())
                Label8->setText(QStringLiteral("用户名或密码错误！"));
            return;
        }

        // Must follow LoadSignOnSettings(), which hands m_allowedDeptKinds to the version check,
        // because the list is built with that value.
        FillDeptList();
        if (cmbDept->currentIndex() < 0 && cmbDept->count() > 0)
            cmbDept->setCurrentIndex(0);
        // Set last, once the departments are in place, because BtnOKClick() takes it as leave to
        // go on to the department. With one department the confirmation is posted at once; with
        // two or more the user chooses, unless the sign-on is automatic.
        m_passwordChecked = true;
        if (cmbDept->count() == 1 || automaticSignOn().enabled)
            postAutomaticConfirmation();
    });
}

void TfrmLogin::showStatus(int result)
{
    // A result without an outcome entry leaves the text, the user field and the focus as they are.
    // Otherwise the focus goes to the user field if it may be edited, else to the password.
    const CheckOutcome *o = ApplyCheckOutcome(result, TimerCheckIC);
    if (!o)
        return;
    Label8->setText(QString::fromUtf8(o->text));
    setUserEditable(o->userEditable);
    FocusAndSelect(o->userEditable ? edtUser : edtPasswd);
}

void TfrmLogin::postAutomaticConfirmation()
{
    // The Enter that follows a check which needs no choice: it confirms from the department
    // list once the check's own event is over.
    QTimer::singleShot(0, this, [this] {
        // The password state is tested again because the user field may have been left in the
        // meantime, which clears it. Without the test, BtnOKClick() would start a new check by
        // itself.
        if (!finished() && m_passwordChecked)
            BtnOKClick();
    });
}

void TfrmLogin::FillDeptList()
{
    FillDeptChoices(cmbDept, m_deptCodes, LoginName, m_allowedDeptKinds);
}

// False means that endProgram() has already run, so callers must return without touching the
// dialog's state further.
bool TfrmLogin::LoadSignOnSettings()
{
    RequireDataModule().SyncClockWithServer();
    ReadInstanceInfo();
    if (!CheckSoftwareVersion(&m_allowedDeptKinds)) {
        endProgram(false);
        return false;
    }
    // Once per run: the card poll calls this every two seconds.
    if (!CardReaders().loaded)
        LoadCardReaderSettings();
    return true;
}

void TfrmLogin::ReadInstanceInfo() { ReadServerInstance(); }

// --- card polling ---------------------------------------------------------------------------

void TfrmLogin::TimerCheckICTimer()
{
    // Stopped before the work so that a slow connection or a message box cannot let a second poll
    // run into the first. The timer is handed to ReadCardIntoFields() together with the interval
    // for the next poll.
    TimerCheckIC->stop();
    ProbeLoginMode();
}

void TfrmLogin::ProbeLoginMode()
{
    if (finished())
        return;
    RunGuarded([this] {
        // The mode is asked for once per connection, by a LoginSystem() call with "0" as both user
        // and password. Later polls find m_connected set and go straight to reading the card.
        if (!m_connected) {
            const int mode =
                LoginSystem(RequireDataModule(), QStringLiteral("0"), QStringLiteral("0"), AppTitle, SysCode);
            if (ApplicationTerminated()) {
                endProgram(false);
                return;
            }
            CurUserId = QString::number(mode);
            m_connected = true;
            // m_connected was set just above and is taken back when there was no connection, so
            // the next poll or check connects again. For results other than Known, no card is
            // read.
            const ProbedMode probed = ApplyProbedMode(mode, {edtUser, edtPasswd, cmbDept}, QPalette::Window);
            if (probed == ProbedMode::NoConnection)
                m_connected = false;
            if (probed != ProbedMode::Known)
                return;
        }
        if (!LoadSignOnSettings() || !IsCardLoginMode())
            return;
        // The holder is kept for edtPasswdExit(), which compares it with the user whose password
        // was right. A negative value means no usable holder and leaves CurUserId unchanged.
        m_cardHolder = ReadCardIntoFields(this, {edtUser, edtPasswd, cmbDept}, btnOK, TimerCheckIC, CardPollAgainMs);
        if (m_cardHolder >= 0)
            CurUserId = QString::number(m_cardHolder);
    });
}

// --- confirmation ----------------------------------------------------------------------------

bool TfrmLogin::CheckDeptChoice() const { return DeptChoiceValid(cmbDept); }

bool TfrmLogin::CheckSystemRights() { return HoldsSystemRights(edtUser->text()); }

void TfrmLogin::FillSessionGlobals()
{
    FillUserAndDeptGlobals(cmbDept, m_deptCodes);

    QSqlQuery hospital = RequireDataModule().open(signon_sql::MainHospital);
    // The columns are read by position: name, id, short name. Without a row the defaults apply,
    // and the name and the short name then share one text.
    if (hospital.next()) {
        HospitalName = hospital.value(0).toString().trimmed();
        HospitalId = hospital.value(1).toString().trimmed();
        HospitalShortName = hospital.value(2).toString().trimmed();
    } else {
        HospitalName = sign_on_defaults::HospitalTitle;
        HospitalShortName = sign_on_defaults::HospitalTitle;
        HospitalId = sign_on_defaults::HospitalId;
    }
    VoiceShowNotify(QStringLiteral("0"), QString());
}

// On false the program has already been ended with its session closed, so the caller just returns;
// checkPasswordPolicy() follows the same rule.
bool TfrmLogin::checkSimultaneousSignOns()
{
    if (WithinSignOnLimit())
        return true;
    endProgram(true);
    return false;
}

bool TfrmLogin::checkPasswordPolicy(const QString &password)
{
    if (MeetsPasswordPolicy(this, password))
        return true;
    endProgram(true);
    return false;
}

void TfrmLogin::BtnOKClick()
{
    if (finished())
        return;
    RunGuarded([this] {
        // Cleared at the start so that an attempt refused further down leaves closing the dialog
        // subject to the question.
        LoginAccepted = false;
        if (edtUser->text().trimmed().isEmpty()) {
            Label8->setText(QStringLiteral("请输入用户名（胸卡号）！"));
            return;
        }
        // Normally the focus loss has checked the password before the button is clicked; this
        // covers a confirmation that arrives without a valid check. If the nested check also posts
        // an automatic confirmation, finished() stops that one once this call has accepted the
        // sign-on.
        if (!m_passwordChecked) {
            edtPasswd->setFocus();
            edtPasswdExit();
            if (!m_passwordChecked || finished())
                return;
        }
        // A user without departments ends here as well, since the list is then empty, and is sent
        // back to the user field.
        if (cmbDept->currentText().trimmed().isEmpty()) {
            FocusAndSelect(edtUser);
            return;
        }
        if (!CheckDeptChoice()) {
            Label8->setText(QStringLiteral("请选择正确的部门！"));
            return;
        }
        if (!CheckSystemRights()) {
            Label8->setText(QStringLiteral("该员工无权操作该系统！"));
            return;
        }
        // The session globals are filled before the log row is written and before the hospital
        // check below, which reads CurDeptHospitalId.
        FillSessionGlobals();

        WriteLoginLog();
        if (ApplicationTerminated()) {
            endProgram(false);
            return;
        }
        // Unlike the refusals further down, this one keeps the dialog open, so the user can try
        // again.
        if (!CheckMachineAndWindow()) {
            // Refused here: the row just written records no sign-on.
            CloseLoginLog();
            return;
        }
        if (QueryFirstValue(signon_sql::HospitalKnown, {{QStringLiteral("hospital"), CurDeptHospitalId}})
            == u"0") {
            ShowMsgBox(QStringLiteral("您所登录科室的医院ID：(") + CurDeptHospitalId + QStringLiteral(")不在系统中\r\n")
                           + QStringLiteral("请联系管理员检查科室是否维护错误！"),
                       kWarningCaption, QMessageBox::Critical);
            endProgram(true);
            return;
        }
        // Parameters are reloaded first, then the sign-on limit and the password policy are
        // checked, and acceptance comes last. Each failed check has already ended the program when
        // it returns.
        ReloadSysParameter();
        if (!checkSimultaneousSignOns())
            return;
        // The policy sees the trimmed text, the same form in which edtPasswdExit() checked the
        // password.
        if (!checkPasswordPolicy(edtPasswd->text().trimmed()))
            return;
        acceptSignOn();
    });
}

void TfrmLogin::btnExitClick()
{
    if (AskYesNo(QStringLiteral("    要退出该系统吗?   "), QStringLiteral("确认"), QMessageBox::Yes)) {
        endProgram(false);
        return;
    }
    // After a refusal to leave, the focus returns to where typing starts: the user field in mode
    // "0", the password in the other modes.
    FocusAndSelect(LoginMode != u"0" ? edtPasswd : edtUser);
}
