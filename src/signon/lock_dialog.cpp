/*
 * Runs the modal dialog that unlocks the session for its current user (mode 0) or signs on a user
 * anew (mode 1). Leaving the password field starts edtPasswdExit, which checks the login and fills
 * the department list; btnOKClick goes on only after that check has passed, then rewrites the
 * session globals and the login log. Until a sign-on is accepted or the program is ended, closing
 * is refused. In card mode a timer polls the reader while the user field is empty, and the card's
 * holder must be the user whose password was checked. ShowLogoutDialog wraps all this and reports
 * the mode in which the dialog ended.
 */
#include "signon/lock_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <memory>

#include "controls/enter_key.h"
#include "signon/card_reader.h"
#include "data/data_module.h"
#include "signon/login_dialog.h"
#include "signon/login_log.h"
#include "session/message_service.h"
#include "session/sign_on_record.h"
#include "session/parameter_store.h"
#include "signon/password_check.h"
#include "session/dialog_driver.h"
#include "signon/sign_on_checks.h"
#include "signon/sign_on_form.h"
#include "signon/signon_sql.h"
#include "session/sign_on_state.h"
#include "signon/version_check.h"

namespace {

const QString kSignOffCaption = QStringLiteral("注销");
const QString kConfirmText = QStringLiteral("确定(&Y)");
const QString kUnlockText = QStringLiteral("解锁(&Y)");

}  // namespace

// The locked user's id is copied here because btnOKClick overwrites CurUserId before its last
// checks, and the card comparison needs the user who locked the screen.
TfrmLogout::TfrmLogout(int mode, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_mode(mode), m_lockedUserId(CurUserId)
{
    setObjectName(QStringLiteral("frmLogout"));
    setWindowTitle(kSignOffCaption);
    setModal(true);
    // The widgets must exist before connectSignals, which also needs cmbDept to be editable
    // already: only then does the box have a lineEdit() to filter.
    buildWidgets();
    connectSignals();
    TimerCheckIC->start();
}

TfrmLogout::~TfrmLogout() { TimerCheckIC->stop(); }

void TfrmLogout::buildWidgets()
{
    lblPrompt = new QLabel(QStringLiteral("请输入有效的用户名与口令"), this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));

    const SignOnFields shared = CreateSignOnFields(this);
    edtUser = shared.user;
    edtPasswd = shared.password;
    cmbDept = shared.dept;
    cmbDept->setEditable(true);
    cmbDept->setInsertPolicy(QComboBox::NoInsert);  // a typed text is checked, never added

    btnOK = new QPushButton(kConfirmText, this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnExit = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnZX = new QPushButton(QStringLiteral("注销(&X)"), this);
    btnZX->setObjectName(QStringLiteral("btnZX"));

    TimerCheckIC = new QTimer(this);
    TimerCheckIC->setObjectName(QStringLiteral("TimerCheckIC"));
    TimerCheckIC->setInterval(CardPollMs);

    QGridLayout *fields = SignOnFieldGrid(this, shared);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnZX);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    // Enter walks this same chain through focusNextChild(), so the order decides that leaving the
    // user name leads to the password and from there, by way of the check, to the department.
    setTabOrder(edtUser, edtPasswd);
    setTabOrder(edtPasswd, cmbDept);
    setTabOrder(cmbDept, btnOK);
    setTabOrder(btnOK, btnExit);
    setTabOrder(btnExit, btnZX);
}

void TfrmLogout::connectSignals()
{
    connect(btnOK, &QPushButton::clicked, this, &TfrmLogout::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &TfrmLogout::btnExitClick);
    connect(btnZX, &QPushButton::clicked, this, &TfrmLogout::btnZXClick);
    connect(TimerCheckIC, &QTimer::timeout, this, &TfrmLogout::TimerCheckICTimer);
    // The inner line edit of cmbDept is a widget of its own and gets the key presses typed into
    // the box, so it needs the filter too.
    for (QWidget *w : std::initializer_list<QWidget *>{edtUser, edtPasswd, cmbDept, cmbDept->lineEdit()})
        w->installEventFilter(this);
}

// Handlers ask this first, because queued events and timer ticks can still arrive after the dialog
// or the program has ended.
bool TfrmLogout::finished() const { return m_done || ApplicationTerminated(); }

void TfrmLogout::setFieldLook(QLineEdit *edit, bool editable, int readOnlyRole)
{
    SetUserFieldLook(edit, editable, QPalette::ColorRole(readOnlyRole));
}

void TfrmLogout::endProgram()
{
    // The session of the locked or previous user ends with the program.
    EndSignOnProgram(true);
    // Set before done(), so that closeEvent and reject() let the dialog go although no sign-on was
    // accepted.
    m_done = true;
    TimerCheckIC->stop();
    done(QDialog::Rejected);
}

void TfrmLogout::acceptSignOn()
{
    LoginAccepted = true;
    m_done = true;
    TimerCheckIC->stop();
    accept();
}

// --- showing, keys and closing ---------------------------------------------------------------

void TfrmLogout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show initializes; a later show event must not wipe typed text or a check that
    // has passed.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmLogout::FormShow()
{
    LoginAccepted = false;
    m_passwordChecked = false;
    m_deptCodes.clear();
    edtUser->setText(CurLoginNo);
    applyMode();
    // Comes after applyMode, which sets the field for typing in mode 1; card mode makes it
    // read-only again. Clearing the user name in mode 1 is what starts the polling, since
    // TimerCheckICTimer does nothing while a name is there. Locked, the name stays, and the card
    // is read during the password check instead.
    if (IsCardLoginMode()) {
        if (m_mode == 1)
            edtUser->clear();
        setFieldLook(edtUser, false, QPalette::Window);
        btnOK->setEnabled(true);
        edtPasswd->setFocus();
        CardNumber.clear();
    }
}

// Sets texts, field looks and focus for m_mode; runs at the first show and again when btnZX
// changes the mode. The cancel button is disabled in both modes.
void TfrmLogout::applyMode()
{
    btnZX->setVisible(true);
    btnExit->setEnabled(false);
    if (m_mode == 0) {
        setWindowTitle(QStringLiteral("该系统被") + CurUserName + QStringLiteral("锁定"));
        btnOK->setText(kUnlockText);
        edtUser->setText(CurLoginNo);
        setFieldLook(edtUser, false, QPalette::Button);
        cmbDept->setEnabled(false);
        edtPasswd->setFocus();
        return;
    }
    setWindowTitle(kSignOffCaption);
    btnOK->setText(kConfirmText);
    setFieldLook(edtUser, true, QPalette::Base);
    edtUser->setFocus();
    cmbDept->setEnabled(true);
}

// The one condition under which the title bar, close() and reject() may close the dialog before
// m_done is set.
bool TfrmLogout::FormCloseQuery() const { return LoginAccepted; }

void TfrmLogout::closeEvent(QCloseEvent *event)
{
    if (m_done || FormCloseQuery())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void TfrmLogout::reject()
{
    if (m_done || FormCloseQuery())
        QDialog::reject();
}

void TfrmLogout::keyPressEvent(QKeyEvent *event)
{
    // QDialog would turn Escape into reject(); it is swallowed here.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Moves the focus on Enter, and that focus change is what triggers the exit handlers. Returning
// true consumes the key, so QDialog does not also click its default button.
bool TfrmLogout::edtUserKeyDown(QWidget *sender, int key)
{
    if (!IsEnterKey(key) || (sender != edtUser && sender != edtPasswd && sender != cmbDept && sender != cmbDept->lineEdit()))
        return false;
    focusNextChild();
    return true;
}

bool TfrmLogout::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        if (edtUserKeyDown(qobject_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event)->key()))
            return true;
    } else if (IsFieldExit(event) && !finished()) {
        // The check itself can move the focus or show a message, which makes the password field
        // lose focus again; m_checking keeps that from starting a second check inside the first.
        if (watched == edtUser)
            edtUserExit();
        else if (watched == edtPasswd && !m_checking)
            edtPasswdExit();
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmLogout::btnExitClick() { close(); }

void TfrmLogout::btnZXClick()
{
    // From locked to signing on another user. The dialog stays open, and the new mode reaches the
    // caller as the result of ShowLogoutDialog.
    m_mode = 1;
    applyMode();
}

// --- the check -------------------------------------------------------------------------------

void TfrmLogout::edtUserExit() { m_passwordChecked = false; }

int TfrmLogout::runCheck(const QString &loginNumber, const QString &password)
{
    // The session goes on: reconnecting would close what the open screens hold on it.
    TfrmDB &db = RequireDataModule();
    // An open connection is only asked to check the login; a closed one is made anew by
    // LoginSystem, which checks as part of it.
    if (db.isOpen())
        return CheckLogin(db, SysCode, loginNumber, QString(), password);
    m_reconnected = true;
    return LoginSystem(db, password, loginNumber, AppTitle, SysCode);
}

bool TfrmLogout::readCardOfLockedUser()
{
    int holder = 0;
    QString kmh, patientId;
    // A failed read is stored as -1, so no user id matches it, neither here nor in the later
    // comparison with the check's result.
    m_cardHolder = ReadLoginCard(QStringLiteral("0"), CardNumber, holder, kmh, patientId) ? holder : -1;
    return m_cardHolder >= 0 && QString::number(m_cardHolder) == m_lockedUserId.trimmed();
}

void TfrmLogout::edtPasswdExit()
{
    if (m_checking || finished())
        return;
    // Resets the flag on each way out, exceptions included; left at true, it would block all
    // further checks and the card polling.
    const QScopedValueRollback<bool> checking(m_checking, true);
    RunGuarded([this] {
        m_passwordChecked = false;
        bool tooMany = false;
        // A false result ends this attempt; tooMany tells that the allowed number of attempts is
        // used up, and then the program ends as well.
        if (!StartPasswordAttempt({edtUser, edtPasswd, cmbDept}, m_attempts, tooMany)) {
            if (tooMany)
                endProgram();
            return;
        }
        const QString user = edtUser->text().trimmed();
        const QString password = edtPasswd->text().trimmed();
        if (user.toUpper() == u"SUPER") {
            ShowError(QStringLiteral("该系统不能以\"超级用户\"的身份登录！"));
            return;
        }

        // The refusal code depends on the login mode; showResult turns it into the matching text
        // and field state.
        const int cardRefusal = LoginMode == u"1" ? check_result::NoCardHolder : check_result::NoCardHolderCardOnly;
        // Locked, the login field holds the locked user, so the card is read here: without the
        // locked user's own card in the reader nothing unlocks.
        int result = IsCardLoginMode() && m_mode == 0 && !readCardOfLockedUser() ? cardRefusal : runCheck(user, password);
        if (ApplicationTerminated()) {  // the connection failed for good; its message is shown
            endProgram();
            return;
        }
        // A right password is not enough in card mode: if the check yields employee 12 while the
        // card belongs to 15, the result becomes the card refusal.
        if (result >= 0 && IsCardLoginMode() && result != m_cardHolder)
            result = cardRefusal;
        // While this is false, the next card poll probes the connection again before it reads a
        // card.
        m_connected = result != check_result::NoSystemOrConnection;
        // Must precede fillDeptList, which filters the departments by the kinds read here.
        if (result > 0)
            ReadDeptKinds();
        showResult(result);
        // m_passwordChecked is still false at this point, so after a refusal btnOKClick does
        // nothing.
        if (result < 0 || result == NoEmployee)
            return;

        // Confirmation uses these copies, so what is signed on is what was checked, not what the
        // fields hold by then.
        m_checkedUser = result;
        m_checkedPassword = password;
        fillDeptList(user.toUpper());
        m_passwordChecked = true;
        if (cmbDept->count() == 1)
            postConfirmation();
    });
}

// Applies the outcome that belongs to the result: field state, focus and text. A result without an
// outcome changes nothing, and for a missing system or connection no text is shown here.
void TfrmLogout::showResult(int result)
{
    const CheckOutcome *o = ApplyCheckOutcome(result, TimerCheckIC);
    if (!o)
        return;
    // Locked, the login field stays the locked user's: another user signs on only through
    // "注销(&X)", so the caller knows to rebuild what belongs to the user.
    const bool editable = o->userEditable && m_mode == 1;
    setFieldLook(edtUser, editable, m_mode == 1 ? QPalette::Window : QPalette::Button);
    FocusAndSelect(editable ? edtUser : edtPasswd);
    if (result != check_result::NoSystemOrConnection)
        ShowError(QString::fromUtf8(o->text));
}

void TfrmLogout::fillDeptList(const QString &loginName)
{
    FillDeptChoices(cmbDept, m_deptCodes, loginName, m_allowedDeptKinds);
    // Unlocking keeps the department the user worked for (the list is not open to a choice).
    const int current = m_mode == 0 ? int(m_deptCodes.indexOf(CurDeptNo.trimmed())) : -1;
    cmbDept->setCurrentIndex(current >= 0 ? current : (cmbDept->count() > 0 ? 0 : -1));
}

void TfrmLogout::postConfirmation()
{
    // What the two Enter presses after a check with a single department do: confirm, once the
    // check's own event is over.
    QTimer::singleShot(0, this, [this] {
        // Asked again because the user field may have been left or the program ended since the
        // posting. The dialog is the timer's context, so nothing runs once it is destroyed.
        if (!finished() && m_passwordChecked)
            btnOKClick();
    });
}

// The "::" is needed: inside the class the plain name finds this member, which takes no argument.
void TfrmLogout::ReadDeptKinds() { m_allowedDeptKinds = ::ReadDeptKinds(SysCode); }

// --- card polling ----------------------------------------------------------------------------

void TfrmLogout::TimerCheckICTimer()
{
    // Ticks also arrive from event loops nested in a running check, for example under a message
    // box, and must not start a card read there.
    if (m_checking || !edtUser->text().trimmed().isEmpty())
        return;
    ProbeLoginMode();
}

void TfrmLogout::ProbeLoginMode()
{
    if (finished())
        return;
    RunGuarded([this] {
        if (!m_connected) {
            // The login name "0" asks only for the login mode; connecting with it skips the
            // employee check.
            const int mode = runCheck(QStringLiteral("0"), QStringLiteral("0"));
            if (ApplicationTerminated()) {
                endProgram();
                return;
            }
            // Only NoConnection takes this back, so only then does the next tick probe again;
            // another unknown answer just ends this tick.
            m_connected = true;
            const ProbedMode probed = ApplyProbedMode(mode, {edtUser, edtPasswd, cmbDept}, QPalette::Window);
            if (probed == ProbedMode::NoConnection)
                m_connected = false;
            if (probed != ProbedMode::Known)
                return;
        }
        ReadDeptKinds();
        // The holder is kept for edtPasswdExit, which compares it with the employee the password
        // check finds.
        if (IsCardLoginMode())
            m_cardHolder = ReadCardIntoFields(this, {edtUser, edtPasswd, cmbDept}, btnOK, TimerCheckIC, CardPollMs);
    });
}

// --- confirmation ----------------------------------------------------------------------------

bool TfrmLogout::CheckDeptChoice() const { return DeptChoiceValid(cmbDept); }

bool TfrmLogout::CheckSystemRights() const { return HoldsSystemRights(edtUser->text()); }

void TfrmLogout::FillSessionGlobals() { FillUserAndDeptGlobals(cmbDept, m_deptCodes); }

bool TfrmLogout::departmentHospitalKnown()
{
    // The position in the list gives the code at the same position in m_deptCodes. A text not in
    // the list gives -1 and so an empty code, but btnOKClick has refused such a text before.
    const int index = cmbDept->findText(cmbDept->currentText(), Qt::MatchExactly);
    const QString hospital =
        QueryFirstValue(signon_sql::DeptHospital, {{QStringLiteral("dept"), m_deptCodes.value(index).trimmed()}})
            .trimmed();
    if (QueryFirstValue(signon_sql::HospitalKnown, {{QStringLiteral("hospital"), hospital}}).trimmed() != u"0")
        return true;
    ShowMsgBox(QStringLiteral("您所登录科室的医院ID：(") + hospital + QStringLiteral(")不在系统中\r\n")
                   + QStringLiteral("请联系管理员，检查科室是否维护错误！"),
               QStringLiteral("警告"), QMessageBox::Critical);
    return false;
}

// Confirms a checked login. The refusals up to the system rights change no session data; after
// them the globals, the sign-on record and the login log are rewritten, in that order. The machine
// check can still refuse and leave the dialog open, while a failed limit or password policy ends
// the program.
void TfrmLogout::btnOKClick()
{
    if (finished())
        return;
    RunGuarded([this] {
        LoginAccepted = false;
        const QString user = edtUser->text().trimmed();
        if (user.isEmpty())
            return;
        if (cmbDept->currentText().trimmed().isEmpty()) {
            FocusAndSelect(edtPasswd);
            return;
        }
        if (!m_passwordChecked)
            return;
        if (!CheckDeptChoice()) {
            ShowError(QStringLiteral(" 请选择正确的部门！"));
            return;
        }
        if (!departmentHospitalKnown())
            return;
        if (!CheckSystemRights()) {
            ShowError(QStringLiteral("该员工无权操作该系统！"));
            return;
        }

        const bool switching = m_mode == 1;
        CurUserId = QString::number(m_checkedUser);
        CurPassword = m_checkedPassword;
        // Needs CurUserId already set to the checked user and the department chosen in cmbDept.
        FillSessionGlobals();
        FillSignOnRecord();
        // The previous session's log row is closed before the new one is written.
        CloseLoginLog();
        WriteLoginLog();
        if (ApplicationTerminated()) {
            endProgram();
            return;
        }
        if (!CheckMachineAndWindow()) {
            // Refused here: the row just written records no sign-on.
            CloseLoginLog();
            return;
        }
        // The department may belong to another hospital, whose parameters apply from now on.
        ReloadSysParameter();
        // Applies only when signing on through mode 1; unlocking skips both checks.
        if (switching && (!WithinSignOnLimit() || !MeetsPasswordPolicy(this, m_checkedPassword))) {
            endProgram();
            return;
        }
        // ReconnectSession signs on with this name if the connection is lost later.
        LoginName = user.toUpper();
        // An unset routine is empty and skipped.
        if (const auto &renew = reSignOnRoutines().renewSession)
            renew();
        // Comes last, so LoginAccepted turns true only after each step above has passed.
        acceptSignOn();
    });
}

ReSignOnRoutines &reSignOnRoutines()
{
    // One shared set for the whole program; other code installs its routines through the returned
    // reference.
    static ReSignOnRoutines routines;
    return routines;
}

// --- ShowLogoutDialog ------------------------------------------------------------------------

int ShowLogoutDialog(int mode)
{
    int endedIn = mode;
    {
        std::unique_ptr<TfrmLogout> dialog;
        {
            const WaitCursor wait;
            // The inner block ends the wait cursor before the dialog runs, so the user gets a
            // normal pointer.
            dialog = std::make_unique<TfrmLogout>(mode, QApplication::activeWindow());
        }
        execShellDialog(*dialog);
        // Read before the block ends, as the dialog is destroyed there. Started with 0 and
        // switched by btnZX, it gives 1, which tells the caller that the user may have changed.
        endedIn = dialog->mode();
    }
    // LoginAccepted is a global and outlives the dialog; the notices start only after an accepted
    // sign-on, with the dialog already gone.
    if (LoginAccepted) {
        const WaitCursor wait;
        const ReSignOnRoutines &routines = reSignOnRoutines();
        if (routines.checkSystemNotices)
            routines.checkSystemNotices();
        if (routines.startNoticeTimer)
            routines.startNoticeTimer();
    }
    return endedIn;
}
