/*
 * Lets a second person approve an action: he is identified by typed login or by employee card,
 * must differ from the signed-on user and must hold a right on the module asked for. The
 * CheckReviewer routines clear their outputs, pack their texts into a Request and hand it to
 * confirmReviewer, which picks the way of identification by LoginMode. Both ways share
 * createDialog and askReviewer; the dialog itself checks nothing and reports its outcome through
 * the global ReviewerConfirmed. Secrets are compared after the dialog has closed, by the system's
 * login mode. Two replaceable hooks stand in for the modal showing and the card reader.
 */
#include "signon/reviewer.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <memory>
#include <optional>

#include "controls/enter_key.h"
#include "controls/named_widget.h"
#include "data/data_module.h"
#include "kit/base_forms.h"
#include "session/credential_codecs.h"
#include "session/message_service.h"
#include "session/parameter_store.h"
#include "session/sign_on_state.h"
#include "signon/card_reader.h"
#include "signon/password_check.h"
#include "signon/signon_sql.h"

int ReviewerId = -1;
QString ReviewerName;
int ReviewerDept = -1;
QString ReviewerReason;
// The dialog's confirm and cancel handlers write this, and askReviewer reads it instead of the
// dialog result. A driver therefore has to go through BtnConfirmClick for its answer to count.
QString ReviewerConfirmed = QStringLiteral("N");

namespace {

// Value of the parameter named after the module that narrows CheckReviewer to rights granted to
// administrators.
const QString kAdministratorsOnly = QStringLiteral("S");

// Appended to the remark label: a label "备注" gives "备注不能为空!".
const QString kNotEmpty = QStringLiteral("不能为空!");
const QString kUnknownReviewer = QStringLiteral("对不起，用户名或密码错误!");
// Also shown for an inactive account, so the message does not tell the two cases apart.
const QString kWrongPassword = QStringLiteral("密码不对!");
const QString kNoRight = QStringLiteral("对不起，您没有权限!");

// While these two are empty, the dialog runs with exec() and the card is read through
// ReadLoginCard.
ReviewerDialogDriver g_reviewerDriver;
ReviewerCardReader g_cardReader;

struct Request {
    QString caption;
    QString reviewerLabel;
    QString moduleName;
    QString remarkLabel;
    bool withRemark = false;
    bool administratorsOnly = false;
};

struct Reviewer {
    // -1 means nobody; 0 cannot serve for that, because hasModuleRight treats 0 as a reviewer of
    // its own.
    int number = -1;
    QString name;
    int dept = -1;
    QString remark;
};

struct SystemLogin {
    QString mode;  // "0" password, "1" card with PIN; anything else admits nobody
    QString flag;  // MMXSF0, "-1" when the column is missing
};

std::optional<SystemLogin> readSystemLogin(TfrmDB &db)
{
    const SqlParams code{{QStringLiteral("code"), SysCode}};
    QSqlQuery q;
    // A database whose table lacks the flag column makes the first statement fail. The second one
    // is then tried, and an error from it goes on to the caller.
    try {
        q = db.open(signon_sql::SystemLoginMode, code);
    } catch (const DbError &) {
        q = db.open(signon_sql::SystemLoginModeWithoutFlag, code);
    }
    // Without a row for this SysCode there is no login mode; typedSecretMatches then admits
    // nobody.
    if (!q.next())
        return std::nullopt;
    QString mode = q.value(0).toString().trimmed();
    // Card alone would admit a typed login number without any secret: a reviewer types his
    // password instead, as in password mode.
    if (mode == u"Z" || mode == u"2")
        mode = QStringLiteral("0");
    return SystemLogin{mode, q.value(1).toString().trimmed()};
}

// The two password schemes as the sign-on checks them, without its write-back: a reviewer's
// check must neither upgrade his stored form nor show anything. An empty secret proves nothing.
bool passwordMatches(qint64 number, const QString &stored, const QString &old, const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return false;
    // Once a new form is stored it alone decides: a mismatch does not fall back to the old form.
    // The old form counts only while the new one is empty.
    if (!stored.isEmpty())
        return PasswordHash(number, typed) == stored;
    return MatchesOldSchemePassword(old, typed);
}

// A PIN can sit in two places: `stored`, valid only with flag "1", and `cardPin`, which holds
// either a hash or an old-scheme text. With flag "0" or "-1" `stored` is ignored and `cardPin`
// decides alone.
bool pinMatches(qint64 number, const QString &stored, const QString &cardPin, const QString &flag,
                const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return false;
    const QString hash = PasswordHash(number, typed);
    const bool newScheme = !stored.isEmpty() && flag == u"1";
    if (newScheme && hash == stored)
        return true;
    // Reached under the new scheme too, when `stored` did not match: a hash kept with the card is
    // still accepted there.
    if (IsStoredPasswordForm(cardPin))
        return hash == cardPin;
    // An old-scheme text counts only while the new scheme is off. With flag "1" and a filled
    // `stored`, a PIN that matches just the old text is refused.
    return !newScheme && MatchesOldSchemePassword(cardPin, typed);
}

// Expects the new form in column 0 and the card's PIN in column 1, as both PIN statements must
// deliver them. Only the first row is tried; no row means no match.
bool pinOfRowMatches(QSqlQuery &q, qint64 number, const SystemLogin &system, const QString &typed)
{
    return q.next() && pinMatches(number, q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                                  system.flag, typed);
}

// The typed secret of an active employee, by the system's login mode.
bool typedSecretMatches(TfrmDB &db, qint64 number, const QString &typed)
{
    const std::optional<SystemLogin> system = readSystemLogin(db);
    if (!system)
        return false;
    const SqlParams employee{{QStringLiteral("number"), number}};
    if (system->mode == u"0") {
        // The flag "-1" from readSystemLogin also picks the statement here, since the plain one
        // would name a column this database does not have.
        QSqlQuery q = db.open(system->flag == u"-1" ? signon_sql::PasswordFormsWithoutFlag : signon_sql::PasswordForms,
                              employee);
        return q.next() &&
               passwordMatches(number, q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), typed);
    }
    if (system->mode == u"1") {
        // The reviewer typed his login, so no card number is known and the PIN is looked up by
        // employee; identifyByCard uses PinOfCard instead.
        QSqlQuery q = db.open(signon_sql::PinOfEmployee, employee);
        return pinOfRowMatches(q, number, *system, typed);
    }
    return false;
}

// Reviewer 0 needs no grant: for him it is enough that the module exists in this system, whatever
// `administratorsOnly` says. Everyone else needs a row from one of the two grant statements.
bool hasModuleRight(TfrmDB &db, int reviewer, const QString &moduleName, bool administratorsOnly)
{
    SqlParams params{{QStringLiteral("sys"), SysCode}, {QStringLiteral("module"), moduleName.trimmed()}};
    const SqlStatement *sql = &signon_sql::ModuleExists;
    if (reviewer != 0) {
        params.insert(QStringLiteral("reviewer"), reviewer);
        sql = administratorsOnly ? &signon_sql::ModuleGrantedToAdministrators : &signon_sql::ModuleGranted;
    }
    try {
        return db.open(*sql, params).next();
    } catch (const DbError &) {
        // A failed query counts as no right, so a database error ends in the refusal message
        // rather than in an approval.
        return false;
    }
}

void execReviewerDialog(TfrmYF_UserCheck &dialog)
{
    if (!g_reviewerDriver) {
        dialog.exec();
        return;
    }
    // Without exec() no window activation arrives, so the fields are prepared by hand before the
    // driver fills them.
    dialog.FormActivate();
    g_reviewerDriver(dialog);
}

std::unique_ptr<TfrmYF_UserCheck> createDialog(const Request &request)
{
    std::unique_ptr<TfrmYF_UserCheck> dialog;
    if (request.withRemark) {
        // The remark label exists only in the derived class, so it is set before the pointer is
        // moved into the base type.
        auto withRemark = std::make_unique<TfrmYF_UserCheck1>(mainForm());
        withRemark->setRemarkLabel(request.remarkLabel);
        dialog = std::move(withRemark);
    } else {
        dialog = std::make_unique<TfrmYF_UserCheck>(mainForm());
    }
    dialog->setWindowTitle(request.caption);
    dialog->setReviewerLabel(request.reviewerLabel);
    return dialog;
}

struct DialogAnswer {
    QString user;
    QString password;
    QString remark;
    QString remarkLabel;
};

// Shows the dialog; nothing when it was not confirmed. The password leaves the edit at once.
std::optional<DialogAnswer> askReviewer(TfrmYF_UserCheck &dialog)
{
    // Reset before every showing: Escape or the window's close button bypasses BtnCancelClick, and
    // a "Y" left from an earlier approval would otherwise count as this one's.
    ReviewerConfirmed = QStringLiteral("N");
    execReviewerDialog(dialog);
    // The texts are copied before clearPassword empties the edit, and all are trimmed, so a remark
    // of blanks counts as empty.
    DialogAnswer answer{dialog.userText().trimmed(), dialog.passwordText().trimmed(), dialog.remarkText().trimmed(),
                        {}};
    dialog.clearPassword();
    if (ReviewerConfirmed != u"Y")
        return std::nullopt;
    if (auto *withRemark = qobject_cast<TfrmYF_UserCheck1 *>(&dialog))
        answer.remarkLabel = withRemark->remarkLabel();
    return answer;
}

// Runs after the dialog has closed, so an empty remark ends the whole check with a warning instead
// of reopening the dialog.
bool remarkGiven(const Request &request, const DialogAnswer &answer)
{
    if (!request.withRemark || !answer.remark.isEmpty())
        return true;
    ShowWarning(answer.remarkLabel + kNotEmpty);
    return false;
}

// Login number and password typed into the dialog.
std::optional<Reviewer> identifyByPassword(TfrmDB &db, const Request &request)
{
    const std::unique_ptr<TfrmYF_UserCheck> dialog = createDialog(request);
    const std::optional<DialogAnswer> answer = askReviewer(*dialog);
    if (!answer || !remarkGiven(request, *answer))
        return std::nullopt;

    // The login is looked up in upper case: "ab12" is searched as "AB12".
    QSqlQuery q = db.open(signon_sql::ReviewerByLogin, {{QStringLiteral("login"), answer->user.toUpper()}});
    if (!q.next()) {
        ShowWarning(kUnknownReviewer);
        return std::nullopt;
    }
    const int number = q.value(0).toInt();
    const bool active = q.value(3).toString().trimmed() == u"1";
    // An inactive account is refused before its secret is queried.
    if (!active || !typedSecretMatches(db, number, answer->password)) {
        ShowWarning(kWrongPassword);
        return std::nullopt;
    }
    // A NULL department must be tested for, as toInt() would turn it into 0 instead of the -1 that
    // means none.
    return Reviewer{number, q.value(1).toString(), q.value(2).isNull() ? -1 : q.value(2).toInt(), answer->remark};
}

// The employee card in the reader; its PIN where the system's mode asks for one, and the remark
// where the routine asks for one, in the dialog with the holder filled in.
std::optional<Reviewer> identifyByCard(TfrmDB &db, const Request &request)
{
    QString cardNumber;
    int holder = -1;
    const bool read = g_cardReader ? g_cardReader(cardNumber, holder) : [&] {
        // The card read at sign-on stays the signed-on user's: the reviewer's must not replace it.
        const QString userCard = CardNumber, userInnerNumber = CardInnerNumber;
        QString kmh, patientId;
        const bool ok = ReadLoginCard(QStringLiteral("0"), cardNumber, holder, kmh, patientId);
        CardNumber = userCard;
        CardInnerNumber = userInnerNumber;
        return ok;
    }();
    // No warning is given here when no card was read. Holder 0 is accepted; only negative numbers
    // mean nobody.
    if (!read || holder < 0)
        return std::nullopt;

    QSqlQuery q = db.open(signon_sql::ReviewerByNumber, {{QStringLiteral("number"), holder}});
    if (!q.next()) {
        ShowWarning(kUnknownReviewer);
        return std::nullopt;
    }
    Reviewer reviewer{holder, q.value(1).toString(), q.value(2).isNull() ? -1 : q.value(2).toInt(), {}};
    const QString loginNumber = q.value(3).toString().trimmed();

    const std::optional<SystemLogin> system = readSystemLogin(db);
    // Only mode "1" asks for the PIN. If no remark is wanted either, the card alone identifies the
    // reviewer and no dialog opens.
    const bool pinWanted = system && system->mode == u"1";
    if (!pinWanted && !request.withRemark)
        return reviewer;

    const std::unique_ptr<TfrmYF_UserCheck> dialog = createDialog(request);
    // Must come before askReviewer: FormActivate runs at the showing and would empty the user
    // field without the holder set here.
    dialog->setCardHolder(loginNumber, pinWanted);
    const std::optional<DialogAnswer> answer = askReviewer(*dialog);
    if (!answer || !remarkGiven(request, *answer))
        return std::nullopt;
    if (pinWanted) {
        // Looked up by holder and card number together, so the PIN belongs to the card that was
        // read, not to another one of the same employee.
        QSqlQuery pin =
            db.open(signon_sql::PinOfCard, {{QStringLiteral("number"), holder}, {QStringLiteral("card"), cardNumber}});
        if (!pinOfRowMatches(pin, holder, *system, answer->password)) {
            ShowWarning(kWrongPassword);
            return std::nullopt;
        }
    }
    reviewer.remark = answer->remark;
    return reviewer;
}

bool confirmReviewer(const Request &request, Reviewer &out)
{
    // Cleared first and filled only at the very end, so every refusal leaves number -1, an empty
    // name and no department.
    out = Reviewer{};
    TfrmDB &db = RequireDataModule();
    const std::optional<Reviewer> reviewer =
        LoginMode.trimmed() == u"IC" ? identifyByCard(db, request) : identifyByPassword(db, request);
    if (!reviewer)
        return false;
    // Compared as text: reviewer 42 is refused when CurUserId is " 42 ". This comes before the
    // right check, so a user who holds the right still cannot approve his own action.
    if (QString::number(reviewer->number) == CurUserId.trimmed()) {
        ShowWarning(QStringLiteral("对不起，") + request.reviewerLabel.trimmed() + QStringLiteral("不允许为当前登陆用户!"));
        return false;
    }
    if (!hasModuleRight(db, reviewer->number, request.moduleName, request.administratorsOnly)) {
        ShowWarning(kNoRight);
        return false;
    }
    out = *reviewer;
    return true;
}

QLineEdit *edit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

}  // namespace

// --- routines --------------------------------------------------------------------------------

bool CheckReviewer(const QString &caption, const QString &reviewerLabel, const QString &moduleName,
                   int &reviewerId, QString &reviewerName)
{
    // Cleared before the parameter is read: with the check switched off the caller gets true
    // together with -1 and an empty name, and must not take the id for a real reviewer.
    reviewerId = -1;
    reviewerName.clear();
    const bool administratorsOnly = SysParameterValue(moduleName.trimmed(), {}) == kAdministratorsOnly;
    if (SysParameterValue(Param::ZH_YPXHPMSFXYSH) == u"N")
        return true;
    Reviewer reviewer;
    const bool ok = confirmReviewer({caption, reviewerLabel, moduleName, {}, false, administratorsOnly}, reviewer);
    reviewerId = reviewer.number;
    reviewerName = reviewer.name;
    return ok;
}

// Reads neither parameter that CheckReviewer does: the reviewer is asked for even where that check
// is switched off, and an ordinary grant is enough.
bool CheckReviewerAlways(const QString &caption, const QString &reviewerLabel, const QString &moduleName,
                         int &reviewerId, QString &reviewerName)
{
    reviewerId = -1;
    reviewerName.clear();
    Reviewer reviewer;
    const bool ok = confirmReviewer({caption, reviewerLabel, moduleName, {}, false, false}, reviewer);
    reviewerId = reviewer.number;
    reviewerName = reviewer.name;
    return ok;
}

// The only routine with a remark: it makes createDialog choose the larger dialog, and an empty
// remark is refused. The reviewer's department is handed out as well, -1 when he has none.
bool CheckReviewerWithDept(const QString &caption, const QString &reviewerLabel, const QString &moduleName,
                           const QString &remarkLabel, int &reviewerId, QString &reviewerName, int &reviewerDept,
                           QString &remark)
{
    reviewerId = -1;
    reviewerName.clear();
    reviewerDept = -1;
    remark.clear();
    Reviewer reviewer;
    const bool ok = confirmReviewer({caption, reviewerLabel, moduleName, remarkLabel, true, false}, reviewer);
    reviewerId = reviewer.number;
    reviewerName = reviewer.name;
    reviewerDept = reviewer.dept;
    remark = reviewer.remark;
    return ok;
}

// The previous driver is handed back so that a test can put it in again afterwards; an empty one
// restores exec().
ReviewerDialogDriver setReviewerDialogDriver(ReviewerDialogDriver driver)
{
    ReviewerDialogDriver previous = std::move(g_reviewerDriver);
    g_reviewerDriver = std::move(driver);
    return previous;
}

ReviewerCardReader setReviewerCardReader(ReviewerCardReader reader)
{
    ReviewerCardReader previous = std::move(g_cardReader);
    g_cardReader = std::move(reader);
    return previous;
}

// --- TfrmYF_UserCheck ------------------------------------------------------------------------

TfrmYF_UserCheck::TfrmYF_UserCheck(QWidget *parent) : TfrmYF_UserCheck(false, parent) {}

// A modal dialog that closes by hiding: it announces no close to the main window, whose launch
// panel follows the screens of its frame only.
TfrmYF_UserCheck::TfrmYF_UserCheck(bool withRemark, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(withRemark ? QStringLiteral("frmYF_UserCheck1") : QStringLiteral("frmYF_UserCheck"));
    setModal(true);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    setFont(f);
    // The widgets must exist before connectSignals attaches handlers and filters to them.
    buildWidgets(withRemark);
    connectSignals();
    setFixedSize(245, withRemark ? 153 : 132);
}

void TfrmYF_UserCheck::buildWidgets(bool withRemark)
{
    auto *group = new QGroupBox(this);
    LbUser = namedLabel(group, QStringLiteral("审核人"), QStringLiteral("LbUser"));
    EdtUser = edit(group, QStringLiteral("EdtUser"));
    EdtPasswd = edit(group, QStringLiteral("EdtPasswd"));
    EdtPasswd->setEchoMode(QLineEdit::Password);
    auto *fields = new QGridLayout(group);
    fields->addWidget(LbUser, 0, 0);
    fields->addWidget(EdtUser, 0, 1);
    fields->addWidget(namedLabel(group, QStringLiteral("口  令")), 1, 0);
    fields->addWidget(EdtPasswd, 1, 1);
    // Only this variant creates EdtBZ, which is why connectSignals and FormActivate test it for
    // null.
    if (withRemark) {
        lblBZ = namedLabel(group, QStringLiteral("备    注"), QStringLiteral("lblBZ"));
        EdtBZ = edit(group, QStringLiteral("EdtBZ"));
        fields->addWidget(lblBZ, 2, 0);
        fields->addWidget(EdtBZ, 2, 1);
    }

    BtnConfirm = namedButton(this, QStringLiteral("BtnConfirm"), QStringLiteral("确定(&Q)"));
    BtnCancel = namedButton(this, QStringLiteral("BtnCancel"), QStringLiteral("取消(&C)"));
    // Enter belongs to the edits' own handlers, not to a default button.
    BtnConfirm->setAutoDefault(false);
    BtnCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnConfirm);
    buttons->addWidget(BtnCancel);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(6, 4, 6, 6);
    page->setSpacing(4);
    page->addWidget(group);
    page->addLayout(buttons);
}

void TfrmYF_UserCheck::connectSignals()
{
    connect(BtnConfirm, &QPushButton::clicked, this, &TfrmYF_UserCheck::BtnConfirmClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TfrmYF_UserCheck::BtnCancelClick);
    // The dialog watches its edits so that eventFilter sees Enter before the edit does.
    for (QLineEdit *e : {EdtUser, EdtPasswd, EdtBZ}) {
        if (e)
            e->installEventFilter(this);
    }
}

void TfrmYF_UserCheck::setReviewerLabel(const QString &text) { LbUser->setText(text); }
QString TfrmYF_UserCheck::reviewerLabel() const { return LbUser->text(); }

// The holder comes from the card, so his number is shown but cannot be edited. The password edit
// is enabled only when a PIN is wanted, which also steers the focus in FormActivate.
void TfrmYF_UserCheck::setCardHolder(const QString &loginNumber, bool pinWanted)
{
    m_cardPath = true;
    m_cardHolder = loginNumber;
    EdtUser->setText(loginNumber);
    EdtUser->setReadOnly(true);
    EdtPasswd->setEnabled(pinWanted);
}

QString TfrmYF_UserCheck::userText() const { return EdtUser->text(); }
QString TfrmYF_UserCheck::passwordText() const { return EdtPasswd->text(); }
void TfrmYF_UserCheck::clearPassword() { EdtPasswd->clear(); }

// Prepares the fields for typing and puts the focus on the first one the person has to fill. The
// remark is left as it is.
void TfrmYF_UserCheck::FormActivate()
{
    EdtUser->setText(m_cardPath ? m_cardHolder : QString());
    EdtPasswd->clear();
    if (!m_cardPath)
        EdtUser->setFocus();
    else if (EdtPasswd->isEnabled())
        EdtPasswd->setFocus();
    else if (EdtBZ)
        EdtBZ->setFocus();
}

// True means the key was consumed and goes no further; any other key returns false and reaches the
// edit as usual.
bool TfrmYF_UserCheck::EdtUserKeyDown(int key)
{
    if (!IsEnterKey(key))
        return false;
    EdtPasswd->setFocus();
    return true;
}

bool TfrmYF_UserCheck::EdtPasswdKeyDown(int key)
{
    if (!IsEnterKey(key))
        return false;
    BtnConfirmClick();
    return true;
}

void TfrmYF_UserCheck::BtnConfirmClick()
{
    // Set before accept(), which ends exec() and lets askReviewer read it.
    ReviewerConfirmed = QStringLiteral("Y");
    accept();
}

void TfrmYF_UserCheck::BtnCancelClick()
{
    ReviewerConfirmed = QStringLiteral("N");
    reject();
}

bool TfrmYF_UserCheck::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == EdtUser)
            return EdtUserKeyDown(key);
        if (watched == EdtPasswd)
            return EdtPasswdKeyDown(key);
        // The remark's key handler is declared in the derived class, hence the cast; in the plain
        // dialog it yields null and the branch is skipped.
        if (auto *withRemark = qobject_cast<TfrmYF_UserCheck1 *>(this); withRemark && watched == EdtBZ)
            return withRemark->EdtBZKeyDown(key);
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmYF_UserCheck::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Qt sends this event on losing activation too, so only the gaining side prepares the fields.
    // It happens at each return to the window: a password half typed before switching away has to
    // be typed again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// --- TfrmYF_UserCheck1 -----------------------------------------------------------------------

TfrmYF_UserCheck1::TfrmYF_UserCheck1(QWidget *parent) : TfrmYF_UserCheck(true, parent) {}

// lblBZ and EdtBZ can be used without a null test in this class, because its constructor always
// asks for the remark row.
void TfrmYF_UserCheck1::setRemarkLabel(const QString &text) { lblBZ->setText(text); }
QString TfrmYF_UserCheck1::remarkLabel() const { return lblBZ->text(); }
QString TfrmYF_UserCheck1::remarkText() const { return EdtBZ->text(); }

// Enter leads on to the remark here instead of confirming, since the remark has to be filled in
// before the dialog is confirmed.
bool TfrmYF_UserCheck1::EdtPasswdKeyDown(int key)
{
    if (!IsEnterKey(key))
        return false;
    EdtBZ->setFocus();
    return true;
}

// The remark is the last field, so Enter confirms from here, as it does from the password in the
// plain dialog.
bool TfrmYF_UserCheck1::EdtBZKeyDown(int key)
{
    if (!IsEnterKey(key))
        return false;
    BtnConfirmClick();
    return true;
}
