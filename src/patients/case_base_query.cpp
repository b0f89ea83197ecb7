/*
 * Finds a case by number or by name in a modal dialog and lets the home page open it. Both query
 * buttons end in findCase, which leaves its result in the shared CaseRecord() state: the serial
 * and the CaseFound flag. Tfm_BAXX::spbSearchClick runs the dialog and afterwards looks at that
 * flag, not at the dialog's result, so the flag must be false on every way out except a successful
 * search. The event filter adds the keyboard behaviour: Enter walks through the fields, Esc closes
 * on release, and leaving a key field proposes an admission count.
 */
#include "patients/case_base_query.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "controls/enter_key.h"
#include "data/data_module.h"
#include "kit/guarded_work.h"
#include "patients/case_home_form.h"
#include "patients/case_record_state.h"
#include "patients/case_text_routines.h"
#include "patients/patients_sql.h"
#include "session/dialog_driver.h"
#include "session/message_service.h"

namespace {

const QString Caption = QStringLiteral("提示");

// An admission count as the statements bind it: the number, or no value for an empty or
// non-numeric text (which no case has).
QVariant countValue(const QString &text)
{
    // Blanks around the number are dropped first: " 2 " binds 2, while "" and "2a" bind a null
    // value.
    bool ok = false;
    const int count = text.trimmed().toInt(&ok);
    return ok ? QVariant(count) : QVariant();
}

}  // namespace

TfmBaseQuery::TfmBaseQuery(QWidget *parent) : QDialog(parent)
{
    buildWidgets();
    connectSignals();
}

void TfmBaseQuery::buildWidgets()
{
    setObjectName(QStringLiteral("fmBaseQuery"));
    setWindowTitle(QStringLiteral("病案首页--查询"));
    // The dialog is created on the stack by spbSearchClick, so closing it must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(this);

    // Builds one search box. The widget pointers are taken by reference, so the calls below fill
    // the members, which must happen before connectSignals uses them.
    const auto group = [this, layout](const QString &title, const QString &caption, QLineEdit *&key,
                                      const char *keyName, QLineEdit *&count, const char *countName,
                                      QPushButton *&query, const char *queryName, QPushButton *&quit,
                                      const char *quitName) {
        auto *box = new QGroupBox(title, this);
        auto *grid = new QGridLayout(box);
        key = new QLineEdit(box);
        key->setObjectName(QLatin1String(keyName));
        count = new QLineEdit(box);
        count->setObjectName(QLatin1String(countName));
        query = new QPushButton(QStringLiteral("查询"), box);
        query->setObjectName(QLatin1String(queryName));
        quit = new QPushButton(QStringLiteral("退出(&X)"), box);
        quit->setObjectName(QLatin1String(quitName));
        grid->addWidget(new QLabel(caption, box), 0, 0);
        grid->addWidget(key, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("住院次数:"), box), 1, 0);
        grid->addWidget(count, 1, 1);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(query);
        buttons->addWidget(quit);
        grid->addLayout(buttons, 2, 0, 1, 2);
        layout->addWidget(box);
        // The filter sits on all four controls because Esc must work wherever the focus is.
        for (QWidget *control : std::initializer_list<QWidget *>{key, count, query, quit})
            control->installEventFilter(this);
    };
    group(QStringLiteral("按病案号查询"), QStringLiteral("病 案 号:"), edtBAH, "edtBAH", edtZYCS, "edtZYCS", btnQuery,
          "btnQuery", btnExit, "btnExit");
    group(QStringLiteral("按姓名查询"), QStringLiteral("病人姓名:"), edtXM, "edtXM", edtZYCS01, "edtZYCS01", btnSearch,
          "btnSearch", btnQuit, "btnQuit");
    // A fixed-size dialog; centred on its parent or the screen by the window system.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfmBaseQuery::connectSignals()
{
    connect(btnQuery, &QPushButton::clicked, this, &TfmBaseQuery::btnQueryClick);
    connect(btnSearch, &QPushButton::clicked, this, &TfmBaseQuery::btnSearchClick);
    connect(btnExit, &QPushButton::clicked, this, &TfmBaseQuery::leave);
    connect(btnQuit, &QPushButton::clicked, this, &TfmBaseQuery::leave);
}

void TfmBaseQuery::showEvent(QShowEvent *event)
{
    // Clears the result of an earlier search, so that closing the dialog without searching does
    // not open the old case again.
    CaseRecord().CaseFound = false;
    QDialog::showEvent(event);
}

void TfmBaseQuery::leave()
{
    CaseRecord().CaseFound = false;
    reject();
}

// `key` is the bind name of the statement's search value. The flag is dropped first and raised
// only when a serial was read; CurrentCaseSerial keeps its old value on an error or when no case
// is found, so the open case stays the open one.
void TfmBaseQuery::findCase(const QString &sql, const QString &key, const QString &value, const QString &count,
                            const QString &notFound)
{
    CaseRecordState &state = CaseRecord();
    state.CaseFound = false;
    QVariant serial;
    if (!ReadGuarded(QString(), [&](TfrmDB &db) {
            serial = db.queryValue(sql, {{key, value.trimmed()}, {QStringLiteral("ZYCS"), countValue(count)}});
        }))
        return;  // the error box was the answer
    if (serial.isNull()) {
        ShowMsgBox(notFound, Caption, QMessageBox::Information);
        return;
    }
    // Both values must be in place before accept() ends the modal loop, since the caller reads
    // them right after it.
    state.CurrentCaseSerial = serial.toLongLong();
    state.CaseFound = true;
    accept();
}

void TfmBaseQuery::btnQueryClick()
{
    // An empty count searches count 0, which no admission has.
    findCase(patients_sql::CaseSearchByNumber, QStringLiteral("BAH"), edtBAH->text(),
             TextOrDefault(edtZYCS->text(), QStringLiteral("0")), QStringLiteral("找不到该病案!"));
}

void TfmBaseQuery::btnSearchClick()
{
    // Unlike btnQueryClick this passes the count as typed, so an empty one is bound as null and
    // not as 0.
    findCase(patients_sql::CaseSearchByName, QStringLiteral("XM"), edtXM->text(), edtZYCS01->text(),
             QStringLiteral("找不到该病人的病案!"));
}

// Takes the second column of the first row as the count. No row or a null value empties the count
// field, while a failed read leaves it alone. A count typed earlier is replaced.
void TfmBaseQuery::proposeCount(const QString &sql, const QString &key, const QString &value, QLineEdit *count)
{
    QVariant latest;
    if (!ReadGuarded(QString(), [&](TfrmDB &db) {
            QSqlQuery rows = db.open(sql, {{key, value.trimmed()}});
            if (rows.next())
                latest = rows.value(1);
        }))
        return;
    count->setText(latest.isNull() ? QString() : latest.toString().trimmed());
}

void TfmBaseQuery::ProposeCountOfNumber()
{
    proposeCount(patients_sql::CaseLatestOfNumber, QStringLiteral("BAH"), edtBAH->text(), edtZYCS);
}

void TfmBaseQuery::ProposeCountOfName()
{
    proposeCount(patients_sql::CaseLatestOfName, QStringLiteral("BRXM00"), edtXM->text(), edtZYCS01);
}

bool TfmBaseQuery::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // Leaving for another control of the dialog, not the window losing the focus.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // The visibility test keeps the hiding of the dialog from starting a query. The event
        // still goes on to the edit afterwards.
        if (isVisible() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == edtBAH)
                ProposeCountOfNumber();
            else if (watched == edtXM)
                ProposeCountOfName();
        }
    } else if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // The dialog sees the keys before its controls: Esc closes when it is let go.
        if (!static_cast<QKeyEvent *>(event)->isAutoRepeat())
            reject();
        // Repeated releases of a held Esc are swallowed too, without closing.
        return true;
    } else if (event->type() == QEvent::KeyPress && IsEnterKey(static_cast<QKeyEvent *>(event))) {
        const QList<std::pair<QObject *, QWidget *>> moves{
            {edtBAH, edtZYCS}, {edtZYCS, btnQuery}, {edtXM, edtZYCS01}, {edtZYCS01, btnSearch}};
        for (const auto &[from, to] : moves) {
            if (watched == from) {
                // Moving the focus sends FocusOut to the old edit, so Enter in edtBAH also
                // proposes the count. The tab reason makes a line edit select its text on entry,
                // so the proposed count can be typed over. Returning true keeps Enter from also
                // pressing a button of the dialog.
                to->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfmBaseQuery::keyPressEvent(QKeyEvent *event)
{
    // Esc closes when the key is let go, not on the press as in other dialogs.
    if (event->key() == Qt::Key_Escape) {
        // QDialog would reject on the press; accepting the event here without calling it leaves
        // the closing to the release.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfmBaseQuery::keyReleaseEvent(QKeyEvent *event)
{
    // Serves the releases that reach the dialog itself; those aimed at its controls are dealt with
    // in eventFilter.
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        reject();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

// The home page's Search verb: a found case becomes the open one, the shown page is read again
// for it, and its case number is kept for the editing rules.
void Tfm_BAXX::spbSearchClick()
{
    if (inEdit())
        return;
    TfmBaseQuery dialog(this);
    execShellDialog(dialog);
    CaseRecordState &state = CaseRecord();
    if (!state.CaseFound)
        return;
    // The page is remembered up front so that the refresh and the later Edit both go to the page
    // the user was on.
    const int page = state.CasePage;
    state.PendingVerb = case_verb::Refresh;
    DispatchPageAction(case_verb::Refresh, page);
    if (page != BasicPage)
        showShared();
    // basicFieldLeft compares the case number with this value and counts the admissions again only
    // when they differ. Without a current row in qryBaseInfo the number comes from the shared
    // header values.
    state.KeptCaseNumber = qryBaseInfo.isOpen() && qryBaseInfo.currentRow() >= 0
                               ? qryBaseInfo.text(QStringLiteral("BAH000")).trimmed()
                               : m_shared.value(1);
    // Edit comes after the refresh, so it starts on the data of the case just found.
    if (state.Defaults.EditAfterSearch() == QStringLiteral("是")) {
        state.PendingVerb = case_verb::Edit;
        DispatchPageAction(case_verb::Edit, page);
    }
}
