/*
 * Lets a user change a password and forces a new one when the old has expired. TfrmChangePasswd
 * verifies the old password and writes a login password, card PIN or second password;
 * TFrmConfirmpasswd takes only a new login password and reports success through its result flag.
 * Both hash with the number from CurUserId, commit, and then update the session's CurPassword and
 * the renewal demand. CheckPasswordExpiry decides whether the second dialog is needed, and the
 * entry points run dialogs through execPasswordDialog, where a driver can stand in for the event
 * loop.
 */
#include "signon/password_dialogs.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

#include "controls/enter_key.h"
#include "controls/named_widget.h"
#include "data/data_module.h"
#include "session/credential_codecs.h"
#include "session/message_service.h"
#include "session/parameter_store.h"
#include "session/sign_on_state.h"
#include "session/text_helpers.h"
#include "signon/password_check.h"
#include "signon/signon_sql.h"

namespace {

const QString kOldPasswordWrong = QStringLiteral("旧密码输入有误，修改失败！");
const QString kMismatch = QStringLiteral("新密码两次输入不一致，修改失败！");
const QString kTooShort = QStringLiteral("新密码长度最少要8位，修改失败！");
const QString kTooWeak = QStringLiteral("新密码强度不够，要包含“字母、数字及特殊符号”等多种字符组成，修改失败！");
const QString kEmptyRefused = QStringLiteral("新密码不能为空，修改失败！");
const QString kChanged = QStringLiteral("密码修改成功！");
const QString kChangeFailed = QStringLiteral("修改密码失败！");
const QString kChangeFailedCaption = QStringLiteral("提示");
const QString kChangeFirst = QStringLiteral("请先修改密码！");

constexpr int kMinimumLength = 8;
constexpr int kMinimumClasses = 3;

PasswordDialogDriver g_driver;

// Gives 0 when CurUserId is empty or not a number.
qint64 currentUserNumber() { return CurUserId.trimmed().toLongLong(); }

SqlParams userParams() { return {{QStringLiteral("id"), currentUserNumber()}}; }

// The server's own sentence only: its detail lines may quote row values.
QString serverReason(const DbError &e) { return e.message().section(u'\n', 0, 0).trimmed(); }

void reportWriteFailure(TfrmDB &db, const DbError &e)
{
    // The rollback may fail silently, because the user has been told of the failure by then.
    ShowErrorMessage(kChangeFailedCaption, kChangeFailed, serverReason(e));
    try {
        db.ExecSQLText(QStringLiteral("RollBack"));
    } catch (const DbError &) {
    }
}

QLineEdit *passwordEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

}  // namespace

// --- policy and strength ---------------------------------------------------------------

PasswordPolicy PasswordPolicy::fromParameter(const QString &value)
{
    // The value has the form switch|start date. Only "Y" switches the policy on, and the date
    // stays text for appliesTo.
    PasswordPolicy p;
    p.switchedOn = GetTokenByDelimiter(value, QStringLiteral("|"), 1).trimmed() == u"Y";
    p.startDate = GetTokenByDelimiter(value, QStringLiteral("|"), 2).trimmed();
    return p;
}

PasswordPolicy PasswordPolicy::current()
{
    return fromParameter(SysParameterValue(Param::XT_SFKQMMQDYZ));
}

bool PasswordPolicy::appliesTo(const QString &creationDate) const
{
    // The dates are compared as text, which follows the calendar only if both are written year
    // first with fixed width. An account created on the start date itself is covered. An empty
    // start date covers every account, while an empty creation date falls before any start date
    // that is given.
    return switchedOn && creationDate.trimmed().compare(startDate) >= 0;
}

QString PasswordPolicy::refusal(const QString &password)
{
    // An empty result means the password is accepted. Length is judged first: 7 characters are too
    // short whatever they contain, 8 characters of 2 classes are too weak, and 8 of 3 classes
    // pass.
    const QString p = password.trimmed();
    if (p.size() < kMinimumLength)
        return kTooShort;
    if (CountCharClasses(p) < kMinimumClasses)
        return kTooWeak;
    return {};
}

QString AccountCreationDate(TfrmDB &db, const QString &userId)
{
    // A null value becomes empty text, which appliesTo treats as older than any given start date.
    return db.queryValue(signon_sql::EmployeeCreationDate, {{QStringLiteral("user"), userId.trimmed().toLongLong()}})
        .toString()
        .trimmed();
}

QString PasswordStrengthWord(const QString &password)
{
    // The word is a hint and does not follow the policy: 4 characters of 3 classes are weak and 5
    // of 2 classes medium, but 5 of 3 classes count as strong although the policy asks for 8.
    const QString p = password.trimmed();
    const int classes = CountCharClasses(p);
    if (p.size() <= 4 || classes == 1)
        return QStringLiteral("弱");
    if (classes == 2)
        return QStringLiteral("中");
    if (classes == 3)
        return QStringLiteral("强");
    return {};
}

PasswordDialogDriver setPasswordDialogDriver(PasswordDialogDriver driver)
{
    // The old driver is handed back so that the caller can restore it afterwards.
    PasswordDialogDriver previous = std::move(g_driver);
    g_driver = std::move(driver);
    return previous;
}

int execPasswordDialog(QDialog &dialog)
{
    // Without a driver the dialog runs modally. With one, no event loop is started: the driver
    // works the dialog itself, and the result is whatever accept() or reject() left, or QDialog's
    // initial 0, which means rejected.
    if (!g_driver)
        return dialog.exec();
    g_driver(dialog);
    return dialog.result();
}

// --- TfrmChangePasswd --------------------------------------------------------------------

TfrmChangePasswd::TfrmChangePasswd(QWidget *parent, TfrmDB *db) : QDialog(parent), m_db(db ? db : frmDB())
{
    setObjectName(QStringLiteral("frmChangePasswd"));
    setWindowTitle(QStringLiteral("修改密码"));
    // The widgets come first, since connecting signals and applying the parameters both use them.
    buildWidgets();
    connectSignals();
    applyParameters();
}

void TfrmChangePasswd::buildWidgets()
{
    edtOldPasswd = passwordEdit(this, QStringLiteral("edtOldPasswd"));
    edtNewPasswd = passwordEdit(this, QStringLiteral("edtNewPasswd"));
    edtAgainPasswd = passwordEdit(this, QStringLiteral("edtAgainPasswd"));
    lblMM = namedLabel(this, QStringLiteral("强度:"), QStringLiteral("lblMM"));
    lblMMQD = namedLabel(this, {}, QStringLiteral("lblMMQD"));
    // Hidden until edtNewPasswdChange finds something to rate.
    lblMM->hide();
    lblMMQD->hide();
    RBtnDLMM = new QRadioButton(QStringLiteral("登录密码"), this);
    RBtnDLMM->setObjectName(QStringLiteral("RBtnDLMM"));
    // The preset choice matters even when the buttons are hidden later, because target() reads the
    // other button's state.
    RBtnDLMM->setChecked(true);
    RBtnPWD2 = new QRadioButton(QStringLiteral("第二个密码"), this);
    RBtnPWD2->setObjectName(QStringLiteral("RBtnPWD2"));
    btnYes = namedButton(this, QStringLiteral("btnYes"), QStringLiteral("确定(&Q)"));
    BtnCancel = namedButton(this, QStringLiteral("BtnCancel"), QStringLiteral("退出(&X)"));

    auto *fields = new QGridLayout;
    fields->addWidget(namedLabel(this, QStringLiteral("旧密码：")), 0, 0);
    fields->addWidget(edtOldPasswd, 0, 1);
    fields->addWidget(namedLabel(this, QStringLiteral("新密码：")), 1, 0);
    fields->addWidget(edtNewPasswd, 1, 1);
    auto *strength = new QHBoxLayout;
    strength->addWidget(lblMM);
    strength->addWidget(lblMMQD);
    fields->addLayout(strength, 1, 2);
    fields->addWidget(namedLabel(this, QStringLiteral("再确认：")), 2, 0);
    fields->addWidget(edtAgainPasswd, 2, 1);
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(RBtnDLMM);
    kinds->addWidget(RBtnPWD2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnYes);
    buttons->addWidget(BtnCancel);
    auto *page = new QVBoxLayout(this);
    page->addLayout(fields);
    page->addLayout(kinds);
    page->addLayout(buttons);
}

void TfrmChangePasswd::connectSignals()
{
    connect(edtNewPasswd, &QLineEdit::textChanged, this, &TfrmChangePasswd::edtNewPasswdChange);
    // The slot's bool result is lost here; it serves callers that invoke the handler directly.
    connect(btnYes, &QPushButton::clicked, this, &TfrmChangePasswd::btnYesClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TfrmChangePasswd::BtnCancelClick);
}

void TfrmChangePasswd::applyParameters()
{
    // In card mode the first choice stands for the card's PIN, in step with target().
    RBtnDLMM->setText(LoginMode.trimmed() == u"IC" ? QStringLiteral("IC卡密码") : QStringLiteral("登录密码"));
    const QString secondPassword = SysParameterValue(Param::XT_SFQYDEGMM);
    // Only the exact value "N" removes the choice. The first button stays checked while hidden, so
    // the dialog then works on the login password or PIN.
    if (secondPassword == u"N") {
        RBtnDLMM->hide();
        RBtnPWD2->hide();
    }
}

void TfrmChangePasswd::keyPressEvent(QKeyEvent *event)
{
    // Enter in a field moves on to the next control. Passed to QDialog, it could press the default
    // button and submit a half-filled form.
    if (IsEnterKey(event) && qobject_cast<QLineEdit *>(focusWidget())) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Only fills the field; btnYesClick still checks the value against the database.
void TfrmChangePasswd::setOldPassword(const QString &password) { edtOldPasswd->setText(password); }

TfrmChangePasswd::Target TfrmChangePasswd::target() const
{
    // The second password takes precedence over the login mode; only without it does "IC" decide
    // between PIN and login password.
    if (RBtnPWD2->isChecked())
        return Target::SecondPassword;
    return LoginMode.trimmed() == u"IC" ? Target::CardPin : Target::LoginPassword;
}

QString TfrmChangePasswd::strengthWord() const { return lblMMQD->text(); }
// Asks isHidden() because isVisible() is false for any child of a dialog not yet shown, which
// would hide the answer from code that works without exec().
bool TfrmChangePasswd::strengthVisible() const { return !lblMMQD->isHidden(); }

void TfrmChangePasswd::edtNewPasswdChange()
{
    const QString text = edtNewPasswd->text();
    // An emptied or blank field has no character class, so both labels disappear again instead of
    // rating nothing.
    const bool shown = CountCharClasses(text.trimmed()) > 0;
    lblMMQD->setText(PasswordStrengthWord(text));
    lblMM->setVisible(shown);
    lblMMQD->setVisible(shown);
}

// Compares with what is stored for the current target. Database errors are not caught here;
// btnYesClick reports them.
bool TfrmChangePasswd::oldPasswordMatches(const QString &oldPassword) const
{
    const qint64 user = currentUserNumber();
    const QString hash = PasswordHash(user, oldPassword);
    switch (target()) {
    case Target::LoginPassword: {
        QSqlQuery q = m_db->open(signon_sql::PasswordForms, {{QStringLiteral("number"), user}});
        if (!q.next())
            return false;
        const QString stored = q.value(0).toString().trimmed();
        // A user still on the old scheme has only the profile-coded password.
        if (stored.isEmpty())
            return MatchesOldSchemePassword(q.value(1).toString(), oldPassword);
        return stored == hash;
    }
    case Target::CardPin: {
        // A user may have several card rows, and matching one is enough. Each row is judged by its
        // own shape: 32 upper-case hex digits are compared as a hash, anything else as an
        // old-scheme value.
        QSqlQuery q = m_db->open(signon_sql::CardPins, userParams());
        while (q.next()) {
            const QString pin = q.value(0).toString().trimmed();
            if (IsStoredPasswordForm(pin) ? pin == hash : MatchesOldSchemePassword(pin, oldPassword))
                return true;
        }
        return false;
    }
    case Target::SecondPassword: {
        QSqlQuery q = m_db->open(signon_sql::SecondPasswordForm, userParams());
        // A missing row is refused even for an empty old password; only an existing row without a
        // second password accepts one.
        if (!q.next())
            return false;
        const QString stored = q.value(0).toString().trimmed();
        // No second password yet: it is set the first time against an empty old one.
        return stored.isEmpty() ? oldPassword.trimmed().isEmpty() : stored == hash;
    }
    }
    return false;
}

void TfrmChangePasswd::refuse(const QString &text)
{
    // The dialog stays open, with the cursor back in the new password for another try.
    ShowError(text);
    edtNewPasswd->setFocus();
}

bool TfrmChangePasswd::btnYesClick()
{
    // Read once at the start, so that the checks, the statement and the session update below all
    // concern the same password.
    const Target kind = target();
    const QString newPassword = edtNewPasswd->text().trimmed();
    const QString again = edtAgainPasswd->text().trimmed();
    // The reads lie inside the try as well, so a failed lookup of the old password or policy is
    // reported as a failed change and the dialog stays open.
    try {
        // Comes before the other checks: with a wrong old password the user hears of that first,
        // even if the two new entries differ.
        if (!oldPasswordMatches(edtOldPasswd->text().trimmed())) {
            ShowError(kOldPasswordWrong);
            return false;
        }
        if (newPassword != again) {
            ShowError(kMismatch);
            return false;
        }
        // The second password is exempt from the policy.
        if (kind != Target::SecondPassword) {
            const PasswordPolicy policy = PasswordPolicy::current();
            if (policy.switchedOn && policy.appliesTo(AccountCreationDate(*m_db, CurUserId))) {
                const QString refusal = PasswordPolicy::refusal(again);
                if (!refusal.isEmpty()) {
                    refuse(refusal);
                    return false;
                }
            }
        }
        const QString &write = kind == Target::LoginPassword ? signon_sql::WriteLoginPassword
                               : kind == Target::CardPin     ? signon_sql::WriteCardPins
                                                             : signon_sql::WriteSecondPassword;
        // The number hashed here must be the one used by oldPasswordMatches and CheckLogin, or the
        // new form would be compared with a hash made from other input.
        m_db->execute(write, {{QStringLiteral("hash"), PasswordHash(currentUserNumber(), again)},
                              {QStringLiteral("id"), currentUserNumber()}});
        m_db->ExecSQLText(QStringLiteral("Commit"));
    } catch (const DbError &e) {
        reportWriteFailure(*m_db, e);
        return false;
    }
    ShowInfo(kChanged);
    // Done only after the commit, so a failed write leaves the session with the password that is
    // still valid. The second password is not the one the session signed on with.
    if (kind != Target::SecondPassword)
        CurPassword = again;
    // An empty login password can get this far where the policy does not apply. The renewal demand
    // then stays, so the next expiry check asks again.
    if (kind == Target::LoginPassword && !again.isEmpty())
        setPasswordRenewalRequired(false);
    accept();
    return true;
}

void TfrmChangePasswd::BtnCancelClick() { reject(); }

// --- TFrmConfirmpasswd -------------------------------------------------------------------

TFrmConfirmpasswd::TFrmConfirmpasswd(int mode, QWidget *parent, TfrmDB *db)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_db(db ? db : frmDB()), m_mode(mode)
{
    setObjectName(QStringLiteral("FrmConfirmpasswd"));
    setWindowTitle(QStringLiteral("密码确认"));
    buildWidgets();
    connectSignals();
}

void TFrmConfirmpasswd::buildWidgets()
{
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *newPasswordPage = new QWidget(PageControl1);
    newPasswordPage->setObjectName(QStringLiteral("TabSheet1"));
    edtNewPasswd = passwordEdit(newPasswordPage, QStringLiteral("edtNewPasswd"));
    edtAgainPasswd = passwordEdit(newPasswordPage, QStringLiteral("edtAgainPasswd"));
    Button1 = namedButton(newPasswordPage, QStringLiteral("Button1"), QStringLiteral("确定(&Q)"));
    Button2 = namedButton(newPasswordPage, QStringLiteral("Button2"), QStringLiteral("退出(&E)"));

    auto *fields = new QGridLayout;
    fields->addWidget(namedLabel(newPasswordPage, QStringLiteral("新密码：")), 0, 0);
    fields->addWidget(edtNewPasswd, 0, 1);
    fields->addWidget(namedLabel(newPasswordPage, QStringLiteral("再确认：")), 1, 0);
    fields->addWidget(edtAgainPasswd, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *page = new QVBoxLayout(newPasswordPage);
    page->addWidget(namedLabel(newPasswordPage, QStringLiteral("密码到期，请重新设置密码"), QStringLiteral("Label1")));
    page->addLayout(fields);
    page->addLayout(buttons);
    // The other modes' pages belong to other programs of the family; this one shows only its own.
    PageControl1->addWidget(newPasswordPage);
    PageControl1->setCurrentWidget(newPasswordPage);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    // Qt remembers a focus set before the dialog is shown, so typing starts in the first field.
    edtNewPasswd->setFocus();
}

void TFrmConfirmpasswd::connectSignals()
{
    connect(Button1, &QPushButton::clicked, this, &TFrmConfirmpasswd::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFrmConfirmpasswd::Button2Click);
}

void TFrmConfirmpasswd::keyPressEvent(QKeyEvent *event)
{
    // Enter walks from the first field to the second and from there to the confirm button. Left to
    // QDialog, it could confirm while the second field is still empty.
    if (IsEnterKey(event) && focusWidget() == edtNewPasswd) {
        edtAgainPasswd->setFocus();
        return;
    }
    if (IsEnterKey(event) && focusWidget() == edtAgainPasswd) {
        Button1->setFocus();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmConfirmpasswd::refuse(const QString &text)
{
    ShowError(text);
    edtNewPasswd->setFocus();
}

bool TFrmConfirmpasswd::Button1Click()
{
    // Cleared at each attempt, so that the flag is 1 only if this one is stored.
    m_resultFlag = 0;
    const QString newPassword = edtNewPasswd->text().trimmed();
    // Two empty fields agree and pass this test; the next one stops them.
    if (newPassword != edtAgainPasswd->text().trimmed()) {
        refuse(kMismatch);
        return false;
    }
    // A renewed password must meet what a changed one meets: an empty one would undo the expiry.
    if (newPassword.isEmpty()) {
        refuse(kEmptyRefused);
        return false;
    }
    try {
        const PasswordPolicy policy = PasswordPolicy::current();
        // The policy comes on top of the empty check: for an account older than its start date, a
        // short but non-empty password is accepted.
        if (policy.switchedOn && policy.appliesTo(AccountCreationDate(*m_db, CurUserId))) {
            const QString refusal = PasswordPolicy::refusal(newPassword);
            if (!refusal.isEmpty()) {
                refuse(refusal);
                return false;
            }
        }
        m_db->execute(signon_sql::WriteLoginPassword,
                      {{QStringLiteral("hash"), PasswordHash(currentUserNumber(), newPassword)},
                       {QStringLiteral("id"), currentUserNumber()}});
        m_db->ExecSQLText(QStringLiteral("Commit"));
    } catch (const DbError &e) {
        reportWriteFailure(*m_db, e);
        return false;
    }
    ShowInfo(kChanged);
    // Set after the commit, because ShowConfirmPassword returns this flag as the outcome.
    m_resultFlag = 1;
    CurPassword = newPassword;
    // Without this the next CheckPasswordExpiry would ask again at once, as it looks at the demand
    // before any date.
    setPasswordRenewalRequired(false);
    accept();
    return true;
}

void TFrmConfirmpasswd::Button2Click()
{
    // The exit button closes the dialog only once a new password is stored. Until then it reminds
    // the user and returns to the first field.
    if (m_resultFlag == 1) {
        accept();
        return;
    }
    ShowMsgBox(kChangeFirst, -1);
    edtNewPasswd->setFocus();
}

// --- entry points --------------------------------------------------------------------------

void ShowChangePassword()
{
    // The result is not needed: on success the dialog itself has already updated the session
    // password and the renewal demand.
    TfrmChangePasswd dialog(QApplication::activeWindow());
    execPasswordDialog(dialog);
}

int ShowConfirmPassword(int mode)
{
    // Qt stacks override cursors, so this call needs exactly one restore on either path, including
    // when the constructor throws.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<TFrmConfirmpasswd> dialog;
    try {
        dialog = std::make_unique<TFrmConfirmpasswd>(mode, QApplication::activeWindow());
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    // The hourglass covers the preparation only; the person works in the dialog with the arrow.
    QApplication::restoreOverrideCursor();
    execPasswordDialog(*dialog);
    // The flag is returned rather than the dialog's result, so the caller learns whether a new
    // password was stored.
    return dialog->resultFlag();
}

// Returns 1 when the user may go on, either because nothing has expired or because a new password
// was stored; otherwise the flag of the unfinished dialog.
int CheckPasswordExpiry()
{
    // Comes before any setting is read, so a user admitted with an empty password must set one
    // even where passwords never expire.
    if (passwordRenewalRequired())
        return ShowConfirmPassword(1);
    TfrmDB &db = RequireDataModule();
    // Zero means no expiry, and an empty setting counts as zero. Text that is not a whole number
    // throws instead of silently switching the expiry off.
    int days = 0;
    const QString daysText = db.queryValue(signon_sql::PasswordValidityDays).toString().trimmed();
    if (!daysText.isEmpty()) {
        bool ok = false;
        days = daysText.toInt(&ok);
        if (!ok)
            throw std::runtime_error(QStringLiteral("DLXTMMXQ的值\"%1\"不是整数").arg(daysText).toStdString());
    }
    if (days == 0)
        return 1;

    const QString confirmed = db.queryValue(signon_sql::PasswordConfirmationDate, userParams()).toString().trimmed();
    // A user without a confirmation date skips the comparison and gets the dialog.
    if (!confirmed.isEmpty()) {
        // Text of the form yyyyMMdd is cut after 4 and 6 characters and joined with dots to
        // yyyy.MM.dd, the shape DateFormat has to describe. Anything past the eighth character is
        // ignored.
        const QString dateText = confirmed.left(4) + u'.' + confirmed.mid(4, 2) + u'.' + confirmed.mid(6, 2);
        const QDate date = QDate::fromString(dateText, DateFormat);
        if (!date.isValid())
            throw std::runtime_error(QStringLiteral("\"%1\"不是有效的日期").arg(dateText).toStdString());
        // With 90 days of validity, a password confirmed 89 days ago passes (90 > 89), and one
        // confirmed 90 days ago has expired. Today comes from this computer's clock.
        if (days > date.daysTo(QDate::currentDate()))
            return 1;
    }
    return ShowConfirmPassword(1);
}
