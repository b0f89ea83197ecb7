// The field rules of the case-record home page while a page is in Add or Edit: the date masks
// (separator keys, completion on Enter, the order checks when a date is left), the basic page's
// completions and earlier-case prompts, the quality rules of the other page, the text setters of
// the birth and operation grids and the diagnosis grid's copies of an outpatient diagnosis, and
// the hand-off of a typed character to the lookup pop-up. In Browse only the moves between fields
// act (case_home_form.cpp).
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include "patients/case_home_form.h"
#include "patients/case_record_state.h"
#include "patients/case_save_batch.h"
#include "patients/case_text_routines.h"
#include "patients/patients_sql.h"
#include "patients/short_ime.h"
#include "kit/guarded_work.h"
#include "session/message_service.h"

namespace {

const QString Error = QStringLiteral("错误");
const QString Hint = QStringLiteral("提示");

// Matches exactly "Edit1" to "Edit4". The rules below treat them as the birth, admission,
// discharge and confirmed-diagnosis date in that order.
bool isDateEdit(const QString &name) { return name.size() == 5 && name.startsWith(u"Edit") && name.at(4) >= u'1' && name.at(4) <= u'4'; }

// displayText is used because it shows the mask as the user sees it, blanks and separators
// included, which is the form the mask routines are given here.
bool blank(const QLineEdit *edit) { return IsBlankDateMask(edit->displayText()); }

// The date of a mask edit; an invalid date when it is blank or no date.
QDate dateOf(const QLineEdit *edit)
{
    if (blank(edit))
        return {};
    try {
        // A conversion error becomes an invalid date, so callers need only isValid(). A caller
        // that must tell an empty date from a wrong one has to ask blank() first.
        return MaskTextToDate(edit->displayText());
    } catch (const ConversionError &) {
        return {};
    }
}

// Completes a partly typed date in the edit itself, then reads it.
QDate complete(QLineEdit *edit)
{
    // The completed text stays in the edit even when it turns out to be no date, so the user sees
    // what was judged.
    edit->setText(NormalizeDateMask(edit->displayText(), true));
    return dateOf(edit);
}

// The form in which this code writes dates to the record, for example 20010305 for 5 March 2001.
QString ymdText(const QDate &date) { return date.toString(QStringLiteral("yyyyMMdd")); }

}  // namespace

// Today by the database's clock, read once and then kept for the life of the form. If the read
// fails the computer's own date is returned but not kept, so the next call asks the server again.
QDate Tfm_BAXX::serverToday()
{
    if (!m_serverToday.isValid())
        ReadGuarded(QString(), [this](TfrmDB &db) {
            m_serverToday = QDate::fromString(db.queryValue(patients_sql::CaseServerToday).toString(), QStringLiteral("yyyyMMdd"));
        });
    return m_serverToday.isValid() ? m_serverToday : QDate::currentDate();
}

// Returns true when the event is used up and must not reach the edit. Entering a field is handled
// before the inEdit() test because part of fieldEntered also applies in Browse; everything after
// that test is for Add and Edit only.
bool Tfm_BAXX::fieldRule(QLineEdit *edit, QEvent *event)
{
    // The exit rules open message boxes and move the focus, which sends further focus events
    // through here. While a rule runs these are ignored, so a rule cannot set off another one or
    // itself.
    if (m_inFieldRule)
        return false;
    const QString name = edit->objectName();
    if (event->type() == QEvent::FocusIn) {
        fieldEntered(edit);
        return false;
    }
    // The occupation and the inpatient number show their whole text as the hint.
    if (event->type() == QEvent::Enter && (name == u"edtZY" || name == u"edtZYH")) {
        edit->setToolTip(edit->text());
        return false;
    }
    if (!inEdit())
        return false;
    if (event->type() == QEvent::FocusOut) {
        // A message box or another window taking the focus is no leaving of the field.
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason)
            return false;
        m_inFieldRule = true;
        // Date edits are told by name and go to dateLeft whatever the page. For the other edits
        // the page decides, and on pages other than the basic and the other page nothing is
        // checked.
        if (isDateEdit(name))
            dateLeft(edit);
        else if (CaseRecord().CasePage == OtherPage)
            otherFieldLeft(edit);
        else if (CaseRecord().CasePage == BasicPage)
            basicFieldLeft(edit);
        m_inFieldRule = false;
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (!isDateEdit(name))
        return plainKey(edit, key);
    // Enter's move leaves the field, so its exit check follows.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        return dateEnter(edit);
    // ".", "-" and "/" jump from the year to the month and from the month to the day.
    if (key->text() == u"." || key->text() == u"-" || key->text() == u"/") {
        // The separator key is used up wherever the caret is, so it does not reach the mask. With
        // the caret exactly at MonthAt nothing moves: pressing the key again right after a jump
        // from the year does not skip the month.
        const int at = edit->cursorPosition();
        if (at <= DateMaskLayout::YearLength)
            edit->setCursorPosition(DateMaskLayout::MonthAt);
        else if (at > DateMaskLayout::MonthAt && at <= DateMaskLayout::DayAt - 1)
            edit->setCursorPosition(DateMaskLayout::DayAt);
        return true;
    }
    return false;
}

// Handles a key in an edit that is no date. True means the key was used, either for removing a
// transfer or by the lookup; false lets the edit treat it as ordinary typing.
bool Tfm_BAXX::plainKey(QLineEdit *edit, const QKeyEvent *key)
{
    CaseRecordState &state = CaseRecord();
    const QString name = edit->objectName();
    // Delete and Backspace take the whole department under the caret out of the transfers.
    if (name == u"edtZKQK" && (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace)) {
        BaSaveBatch none;  // the transfers are no doctors: nothing is queued
        const QString list = EditDoctorList(state, none, QStringLiteral("→"), edit->text().trimmed(), {},
                                            DoctorListMode::Delete, {}, edit->cursorPosition(), DoctorListKind::Names, -1);
        // The same list is held twice, with arrows in the edit and with semicolons in
        // ListNamesScratch, so both are renewed together.
        state.ListNamesScratch = SwapListSeparator(QStringLiteral("→"), QStringLiteral(";"), ListDirection::In, list);
        edit->setText(list);
        return true;
    }
    const QString typed = key->text();
    // Only a single printable character can start a lookup. Arrows, Tab and control combinations
    // have no such text and go on to the edit.
    if (typed.size() != 1 || !typed.at(0).isPrint() || (state.CasePage != BasicPage && state.CasePage != OtherPage))
        return false;
    // The allergy drugs are typed; with the input method on, Space looks one up as well.
    if (name == u"edtGMYW") {
        // The lookup's answer is ignored and false is returned, so the space is typed as well.
        if (state.ImeSwitchOn && typed == u" ")
            ConfigureLookup(typed, edit, state.CurrentGridColumn);
        return false;
    }
    // The work unit and home address are free text while the input method is on.
    if (state.ImeSwitchOn && (name == u"edtGZDW" || name == u"edtJTDZ"))
        return false;
    // The offsets live in the shared state, so they are reset lest those of another lookup shift
    // this pop-up.
    state.LookupOffsetX = 0;
    state.LookupOffsetY = 0;
    return ConfigureLookup(typed, edit, state.CurrentGridColumn);
}

// Runs on every entry that is not caused by a running rule. The part above the inEdit() test
// prepares the checks and the pop-up in Browse too; the part below it fills empty fields with
// proposals and leaves text that is already there.
void Tfm_BAXX::fieldEntered(QLineEdit *edit)
{
    CaseRecordState &state = CaseRecord();
    const QString name = edit->objectName();
    // Arms the exit checks again. After dateEnter has reported a wrong date, dateLeft stays silent
    // until a date edit or edtZYH is entered.
    if (isDateEdit(name) || name == u"edtZYH")
        m_dateErrorShown = false;
    // Remembers the number as it was before any typing, for the comparison in basicFieldLeft.
    if (name == u"edtBAH")
        state.KeptCaseNumber = edit->text().trimmed();
    // After a pick the pop-up sends Enter to a coded field, which then moves on; the transfer
    // list and the allergy drugs collect several picks and stay.
    static const QStringList coded{QStringLiteral("edtCSSF"), QStringLiteral("edtCSXS"), QStringLiteral("edtMZ"),
                                   QStringLiteral("edtGJ"),   QStringLiteral("edtZY"),   QStringLiteral("edtHYZK"),
                                   QStringLiteral("edtLXRGX"), QStringLiteral("edtXB"),  QStringLiteral("edtBRLY"),
                                   QStringLiteral("edtRYZT"), QStringLiteral("edtRYKB"), QStringLiteral("edtCYKB"),
                                   QStringLiteral("edtEJKSMC")};
    // These two are tested first, so they keep the preview off on whichever page they are. A field
    // that fits neither branch leaves the last setting in force.
    if (name == u"edtZKQK" || name == u"edtGMYW")
        sInputSrf->setKeyPreview(false);
    else if (coded.contains(name) || state.CasePage == OtherPage)
        sInputSrf->setKeyPreview(true);
    if (!inEdit())
        return;
    // The names must be keys of m_entries, since the looked-up pointer is used unchecked.
    const auto entryText = [this](const char *entry) { return m_entries.value(QLatin1String(entry))->text().trimmed(); };
    // A new case's inpatient number is usually its case number.
    if (name == u"edtZYH" && edit->text().trimmed().isEmpty() && !entryText("edtBAH").isEmpty()) {
        edit->setText(entryText("edtBAH"));
        edit->selectAll();
    }
    if ((name == u"edtGZDW" || name == u"edtJTDZ") && edit->text().trimmed().isEmpty()) {
        // The two birth-place entries are joined without a separator. The proposal is selected, so
        // typing replaces it.
        edit->setText(entryText("edtCSSF") + entryText("edtCSXS"));
        edit->selectAll();
    }
    if (name == u"edtLXRDZ" && edit->text().trimmed().isEmpty()) {
        // Uses the address as it now stands in edtJTDZ, whether typed or proposed by the step
        // above on an earlier entry.
        edit->setText(entryText("edtJTDZ"));
        edit->selectAll();
    }
    if (name == u"edtLXRDH" && edit->text().trimmed().isEmpty())
        edit->setText(entryText("edtJTDH"));
    // A new case's agreement fields propose the entry default.
    if (state.CaseEditState == case_verb::Add && edit->text().trimmed().isEmpty()
        && QStringList{QStringLiteral("edtMCZFH"), QStringLiteral("edtRCYFH"), QStringLiteral("edtSQSH"),
                       QStringLiteral("edtLCBL"), QStringLiteral("edtFSBL")}.contains(name))
        edit->setText(state.Defaults.DefaultAgreeValue());
}

// Completes the date and moves to the next field when it is good. The move itself triggers
// dateLeft, which makes the comparisons with the other dates; here only the discharge date is
// compared, with the admission date. False leaves Enter to the general handling.
bool Tfm_BAXX::dateEnter(QLineEdit *edit)
{
    if (!inEdit())
        return false;
    const QString name = edit->objectName();
    const auto wrongAt = [this](const char *entry, const QString &text, const QString &caption = {}) {
        focusEntry(QLatin1String(entry));
        ShowErrorMessage(caption, text);
        // Set last on purpose: the focus changes made by focusEntry and by the closing message box
        // can pass through fieldEntered, which clears the flag.
        m_dateErrorShown = true;
    };
    if (name == u"Edit3") {
        QLineEdit *admission = m_entries.value(QStringLiteral("Edit2"));
        // A stay cannot be counted from one date, so with either one blank Enter is treated as in
        // an ordinary field.
        if (blank(edit) || blank(admission))
            return false;
        const QDate out = complete(edit);
        const QDate in = dateOf(admission);
        if (!out.isValid() || !in.isValid()) {
            wrongAt("Edit2", QStringLiteral("入院日期输入有误!"));
            return true;
        }
        // Discharge on the day of admission is accepted. On an error the focus stays in the edit
        // and m_dateErrorShown is not set, so leaving the field checks it again.
        if (out < in) {
            ShowErrorMessage(QString(), QStringLiteral("出院日期必须大于入院日期!"));
            return true;
        }
        const QString days = QString::number(CaseStayDays(in, out));
        // The day count goes both to the edit and to the record, since setting the text alone is
        // not relied on to update qryBaseInfo. dateLeft repeats this with the same function, so
        // the two agree.
        m_entries.value(QStringLiteral("edtZYTS"))->setText(days);
        qryBaseInfo.setValue(QStringLiteral("ZYTS00"), days);
        focusEntry(QStringLiteral("edtCYSJ"));
        return true;
    }
    if (blank(edit)) {
        // The confirmed-diagnosis date may be left out: Enter then goes on to the diagnosis page's
        // button. A blank birth or admission date falls through to the general handling.
        if (name == u"Edit4") {
            m_pageButtons.at(DiagnosisPage)->setFocus();
            return true;
        }
        return false;
    }
    const QDate date = complete(edit);
    if (name == u"Edit1") {
        if (date.isValid())
            focusEntry(QStringLiteral("edtHYZK"));
        else
            wrongAt("Edit1", QStringLiteral("出生日期输入有误!"));
    } else if (name == u"Edit2") {
        if (date.isValid())
            focusEntry(QStringLiteral("edtRYSJ"));
        else
            wrongAt("Edit2", QStringLiteral("入院日期输入有误!"));
    } else if (date.isValid()) {
        m_pageButtons.at(DiagnosisPage)->setFocus();
    } else {
        wrongAt("Edit4", QStringLiteral("确诊日期输入有误!"), Error);
    }
    return true;
}

// Checks a date against the other three when its field is left. Blank dates, an error already
// reported by dateEnter and a record without a current row are passed over. A failed check shows
// one message and returns, so the writes to the record further down in the branch do not happen;
// the typed text remains.
void Tfm_BAXX::dateLeft(QLineEdit *edit)
{
    if (blank(edit) || m_dateErrorShown || qryBaseInfo.currentRow() < 0)
        return;
    const QString name = edit->objectName();
    QLineEdit *birthEdit = m_entries.value(QStringLiteral("Edit1"));
    QLineEdit *inEdit_ = m_entries.value(QStringLiteral("Edit2"));
    QLineEdit *outEdit = m_entries.value(QStringLiteral("Edit3"));
    QLineEdit *sureEdit = m_entries.value(QStringLiteral("Edit4"));
    // All four are read before the edit is completed. For the edit being left its variable may
    // therefore still be invalid, and the branches that complete the text must work with their own
    // `date`.
    const QDate birth = dateOf(birthEdit), in = dateOf(inEdit_), out = dateOf(outEdit), sure = dateOf(sureEdit);
    const QString format = QStringLiteral("\n\r格式为:") + serverToday().toString(CaseDateFormat);
    const auto fail = [](const QString &text, const QString &caption = {}) { ShowErrorMessage(caption, text); };
    if (name == u"Edit1") {
        const QDate date = complete(edit);
        if (!date.isValid())
            return fail(QStringLiteral("输入非法日期!格式: 2001年01月01日"));
        // The other dates count only when they are valid, so the fields can be filled in any
        // order. Equal dates pass: birth, admission, discharge and confirmation may all fall on
        // one day.
        if (in.isValid() && date > in)
            return fail(QStringLiteral("出生日期不能大于入院日期!"));
        if (out.isValid() && date > out)
            return fail(QStringLiteral("出生日期不能大于出院日期!"));
        if (sure.isValid() && date > sure)
            return fail(QStringLiteral("出生日期不能大于确诊日期!"));
        qryBaseInfo.setValue(QStringLiteral("BRCSRQ"), ymdText(date));
        // The marital status is proposed while it is empty: a child is unmarried, an adult married.
        QLineEdit *marital = m_entries.value(QStringLiteral("edtHYZK"));
        // The age is the difference of the calendar years alone. Someone born on 31 December 2001
        // counts as 15 on 1 January 2016 and is proposed as unmarried. From 16 to 22 nothing is
        // proposed; from 23 on it is married.
        const int age = serverToday().year() - date.year();
        if (marital->text().trimmed().isEmpty() && (age <= 15 || age > 22)) {
            const QString status = age <= 15 ? QStringLiteral("未婚") : QStringLiteral("已婚");
            marital->setText(status);
            qryBaseInfo.setValue(QStringLiteral("HYZK00"), status);
        }
    } else if (name == u"Edit2") {
        const QDate date = complete(edit);
        if (!date.isValid())
            return fail(QStringLiteral("入院日期输入有误!") + format);
        if (birth.isValid() && date < birth)
            return fail(QStringLiteral("入院日期应大、等于出生日期"));
        if (out.isValid() && out < date)
            return fail(QStringLiteral("入院日期不能大于出院日期！"));
        if (sure.isValid() && sure < date)
            return fail(QStringLiteral("入院日期不能大于确诊日期！"));
        // The confirmed-diagnosis date is proposed as the admission date, in the edit and in the
        // record, but only while it is blank. This stands after the checks so that a refused date
        // is not copied.
        if (blank(sureEdit)) {
            sureEdit->setText(edit->displayText());
            qryBaseInfo.setValue(QStringLiteral("QZRQ00"), ymdText(date));
        }
        qryBaseInfo.setValue(QStringLiteral("RYRQ00"), ymdText(date));
    } else if (name == u"Edit3") {
        // Without an admission date there is nothing to count or compare with, so the discharge
        // date is left unexamined.
        if (blank(inEdit_))
            return;
        const QDate date = complete(edit);
        if (!date.isValid() || !in.isValid())
            return fail(QStringLiteral("入出院日期输入有误!") + format, Error);
        if (date < in)
            return fail(QStringLiteral("出院日期不能小于入院日期！"));
        if (birth.isValid() && date < birth)
            return fail(QStringLiteral("出院日期不能小于出生日期！"));
        // The stay is counted here as well because the field can be left with Tab or the mouse,
        // without dateEnter.
        const QString days = QString::number(CaseStayDays(in, date));
        m_entries.value(QStringLiteral("edtZYTS"))->setText(days);
        qryBaseInfo.setValue(QStringLiteral("ZYTS00"), days);
    } else {
        // Read as it stands: unlike the other three branches this one does not complete a partly
        // typed date, so only Enter does that for Edit4.
        const QDate date = dateOf(edit);
        if (!date.isValid())
            return fail(QStringLiteral("确诊日期输入有误!") + format, Error);
        if (in.isValid() && date < in)
            return fail(QStringLiteral("确诊日期不能小于入院日期(%1)!").arg(inEdit_->displayText()), Hint);
        if (out.isValid() && date > out)
            return fail(QStringLiteral("确诊日期不能大于出院日期(%1)!").arg(outEdit->displayText()), Hint);
        if (birth.isValid() && date < birth)
            return fail(QStringLiteral("确诊日期不能小于出生日期(%1)!").arg(birthEdit->displayText()), Hint);
    }
}

// The exit rules of the basic page, one block per field name. They run under m_inFieldRule, so
// focus moves made here do not set off the entry or exit rules of the fields concerned. Rules that
// work on the record first make sure there is a current row where they depend on one being loaded.
void Tfm_BAXX::basicFieldLeft(QLineEdit *edit)
{
    CaseRecordState &state = CaseRecord();
    const QString name = edit->objectName();
    const auto entry = [this](const char *e) { return m_entries.value(QLatin1String(e)); };
    // Changes the edit and the record together; an empty text is stored as a null value, not as an
    // empty string.
    const auto setField = [this, &entry](const char *e, const char *field, const QString &text) {
        entry(e)->setText(text);
        qryBaseInfo.setValue(QLatin1String(field), text.isEmpty() ? QVariant() : QVariant(text));
    };
    const QString byNumber = QStringLiteral("BAH"), byName = QStringLiteral("BRXM");
    const QString text = edit->text().trimmed();
    if (name == u"edtBAH" && !text.isEmpty() && qryBaseInfo.currentRow() >= 0) {
        const int cases = OpenEarlierCases(byNumber, text);
        // Browsing through earlier cases is switched off first and switched on again only where
        // there are some to browse in Add.
        state.CaseBrowseActive = false;
        setCaseBrowseKind({});
        if (state.CaseEditState == case_verb::Add) {
            if (cases == 0) {
                // An unknown case number means a first admission, so the count is 1.
                setField("edtZYCS", "ZYCS00", QStringLiteral("1"));
            } else {
                ShowErrorMessage(Hint, QStringLiteral("该病案号病人以前有在案记录！请按PageUp或PageDown进行选择！"));
                // The name comes from the first earlier case, so the user need not type it again
                // for a known patient.
                setField("edtXM", "BRXM00", earlierCases(byNumber).text(0, QStringLiteral("BRXM00")).trimmed());
                // If the read fails the count stays at 1 and the user has to correct it.
                int next = 1;
                ReadGuarded(QString(), [&](TfrmDB &db) { next = NextAdmissionCount(db, text); });
                setField("edtZYCS", "ZYCS00", QString::number(next));
                setCaseBrowseKind(byNumber);
                state.CaseBrowseActive = true;
                focusEntry(QStringLiteral("edtXM"));
            }
            // Read back from the edit after both branches, so the archive is searched with the
            // number and the count just proposed.
            const QString count = entry("edtZYCS")->text().trimmed();
            if (!count.isEmpty())
                FillFromArchive(text, count);
        } else if (text != state.KeptCaseNumber) {
            // Only a changed case number counts its admissions again.
            setField("edtZYCS", "ZYCS00", QString::number(cases));
        }
    }
    if (name == u"edtXM" && !text.isEmpty() && state.CaseEditState == case_verb::Add) {
        const bool cases = OpenEarlierCases(byName, text) > 0;
        state.CaseBrowseActive = cases;
        setCaseBrowseKind({});
        // Both numbers are compared in capitals, so a12 and A12 are the same patient. Only the
        // first case found under the name is compared.
        const QString number = entry("edtBAH")->text().trimmed().toUpper();
        const QString theirs = earlierCases(byName).text(0, QStringLiteral("BAH000")).trimmed().toUpper();
        if (cases && number != theirs) {
            ShowErrorMessage(Hint, QStringLiteral("该姓名已经存在,但病人的病案号是:%1,请按Pagedwon或Pageup进行选择").arg(theirs));
            setCaseBrowseKind(byName);
            // Set only when the name matches while no case number has been entered; a differing
            // number gives the message alone.
            if (number.isEmpty())
                state.NameMatchFlag = QStringLiteral("1");
        } else if (cases) {
            // The name belongs to the number already entered, which is also what happens after a
            // known number has filled in the name. Browsing then goes by the number and no message
            // is shown.
            setCaseBrowseKind(byNumber);
        }
    }
    if (name == u"edtXB")
        state.BaseInfo.CaseSexText = edit->text().trimmed();
    // A child of 15 or younger is unmarried; a birth date that cannot be read clears the status.
    if (name == u"edtHYZK" && !blank(entry("Edit1"))) {
        // The blank case is excluded by the condition above, so an invalid date here means one
        // that was typed but cannot be read.
        const QDate birth = dateOf(entry("Edit1"));
        if (!birth.isValid())
            setField("edtHYZK", "HYZK00", QString());
        else if (serverToday().year() - birth.year() <= 15 && text != u"未婚")
            setField("edtHYZK", "HYZK00", QStringLiteral("未婚"));
    }
    // Without a case number the inpatient number stands for it.
    if (name == u"edtZYH" && !edit->text().trimmed().isEmpty() && entry("edtBAH")->text().trimmed().isEmpty())
        entry("edtBAH")->setText(edit->text().trimmed());
    // Without transfers the patient left from the admission department and ward.
    if (name == u"edtZKQK" && edit->text().trimmed().isEmpty() && qryBaseInfo.currentRow() >= 0) {
        // The record is changed first and the two edits are then filled from it, so the code,
        // which has no edit here, stays in step with the name shown.
        for (const auto &[to, from] : {std::pair{"CYKB00", "RYKB00"}, {"CYKBMC", "RYKBMC"}, {"CYBF00", "RYBF00"}})
            qryBaseInfo.setValue(QLatin1String(to), qryBaseInfo.value(QLatin1String(from)));
        entry("edtCYKB")->setText(qryBaseInfo.text(QStringLiteral("CYKBMC")));
        entry("edtCYBF")->setText(qryBaseInfo.text(QStringLiteral("CYBF00")));
    }
    if (name == u"edtJTDZ" && entry("edtLXRDZ")->text().trimmed().isEmpty())
        entry("edtLXRDZ")->setText(edit->text().trimmed());
}

// The exit rules of the other page, where fields depend on one another. Most refusals show a
// message and clear the field, so the contradictory value does not stay in the edit. An empty text
// passes the rules that judge a value.
void Tfm_BAXX::otherFieldLeft(QLineEdit *edit)
{
    const QString name = edit->objectName();
    const auto entry = [this](const char *e) { return m_entries.value(QLatin1String(e)); };
    const QString text = edit->text().trimmed();
    const auto noFollowUp = [&] { return entry("edtSFSZ")->text().trimmed() == u"否"; };
    if (name == u"edtSFSZ" && noFollowUp()) {
        // Without follow-up its period has no meaning and goes silently. The branch below covers
        // the opposite order, a period typed after the answer was given.
        entry("edtSFQX")->clear();
    } else if (name == u"edtSFQX" && !text.isEmpty() && noFollowUp()) {
        ShowErrorMessage(Error, QStringLiteral("无随诊时,其随诊期限必须为空"));
        edit->clear();
    } else if (name == u"edtCGCS" && !text.isEmpty()) {
        // Text that is no number counts as 0. With 2 rescues, 3 successes are refused and cleared,
        // 2 pass without a question, and 1 leads to the check that the main diagnosis ended in
        // death.
        const int success = text.toInt();
        const int rescues = entry("edtQJCS")->text().trimmed().toInt();
        if (success > rescues) {
            ShowErrorMessage(Error, QStringLiteral("成功次数不能大于抢救次数"));
            edit->clear();
        } else if (success < rescues) {
            QString outcome;
            bool found = false;
            ReadGuarded(QString(), [&](TfrmDB &db) {
                // Asks the database, not the diagnosis grid, so rows changed there but not yet
                // saved play no part. With no main diagnosis stored, or a failed read, no message
                // appears.
                QSqlQuery main = db.open(patients_sql::CaseMainDiagnosisOutcome,
                                         {{QStringLiteral("LSH"), CaseRecord().CurrentCaseSerial}});
                found = main.next();
                if (found)
                    outcome = main.value(0).toString().trimmed();
            });
            // A reminder only: the typed count is kept, since the outcome may be what needs
            // changing.
            if (found && outcome != u"死亡" && outcome != u"24小时死亡")
                ShowErrorMessage(QString(), QStringLiteral("成功次数<抢救次数时，主要诊断的治疗效果应为“死亡”！"));
        }
    } else if (name == u"edtSJQK" && text == u"是") {
        // Starts as false, so if the read fails the autopsy is refused like for a patient who did
        // not die.
        bool death = false;
        ReadGuarded(QString(), [&](TfrmDB &db) { death = MainDiagnosisIsDeath(db, CaseRecord().CurrentCaseSerial); });
        if (!death) {
            ShowErrorMessage(Error, QStringLiteral("出院情况为非'死亡' 时,不能进行尸检"));
            edit->clear();
        }
    } else if ((name == u"edtMCZFH" || name == u"edtRCYFH") && text == u"不肯定"
               && !qrySHARE.text(0, QStringLiteral("QZRQ00")).trimmed().isEmpty()) {
        ShowErrorMessage(QString(), QStringLiteral("已录入确诊日期,入院与出院诊断或门诊与出院诊断符合情况不能为'不肯定'"));
        // Both agreement fields are emptied, also when only the one just left held the uncertain
        // value.
        entry("edtMCZFH")->clear();
        entry("edtRCYFH")->clear();
    } else if (name == u"edtLCBL" || name == u"edtFSBL") {
        // The two directions differ: agreement without a pathology diagnosis is set back to not
        // done, while not done with a diagnosis present only asks the user to check.
        const bool pathology = !entry("edtBLZD")->text().trimmed().isEmpty();
        if (text == u"符合" && !pathology) {
            ShowErrorMessage(QString(), QStringLiteral("如果该项目为<符合>，请输入<病理诊断>"));
            edit->setText(QStringLiteral("未做"));
        } else if (text == u"未做" && pathology) {
            ShowErrorMessage(QString(), QStringLiteral("如果该项目为<未做>，请核实是否输入<病理诊断>"));
        }
    }
}

// Completes a diagnosis row when the user moves off it. Any row gets the default for SFYZ00; only
// an outpatient diagnosis, kind 1, is then copied to the kinds 2 and 3 that the grid lacks. An
// index outside the rows is ignored.
void Tfm_BAXX::DiagnosisRowLeft(int row)
{
    if (!inEdit() || row < 0 || row >= qryZDXX.recordCount())
        return;
    const QString suspicion = QStringLiteral("SFYZ00");
    if (qryZDXX.text(row, suspicion).trimmed().isEmpty())
        qryZDXX.setValue(row, suspicion, QStringLiteral("否"));
    if (qryZDXX.text(row, QStringLiteral("ZDLB00")).trimmed() != u"1")
        return;
    const auto has = [this](const QString &kind) {
        for (int r = 0; r < qryZDXX.recordCount(); ++r)
            if (qryZDXX.text(r, QStringLiteral("ZDLB00")).trimmed() == kind)
                return true;
        return false;
    };
    // Taken after the default above was set, so the copies carry it too.
    QVariantList values;
    const QStringList copied{QStringLiteral("ICD900"), QStringLiteral("ZDMC00"), QStringLiteral("ZLXG00"), suspicion,
                             QStringLiteral("ZDRQ00")};
    for (const QString &field : copied)
        values << qryZDXX.value(row, field);
    for (const auto &[kind, caption] : {std::pair{"2", "入院诊断"}, {"3", "主要诊断"}}) {
        // A kind that is present is left alone. With only kind 1 in the grid two rows are added,
        // with 1 and 3 only kind 2, and leaving the row a second time adds none. Later changes to
        // the outpatient row are therefore not carried over to the copies.
        if (has(QLatin1String(kind)))
            continue;
        const int copy = qryZDXX.AppendRow();
        qryZDXX.setValue(copy, QStringLiteral("ZDLB00"), QLatin1String(kind));
        qryZDXX.setValue(copy, QStringLiteral("ZDLBMC"), QString::fromUtf8(caption));
        for (int k = 0; k < copied.size(); ++k)
            qryZDXX.setValue(copy, copied.at(k), values.at(k));
    }
    // The rows were appended to the model, so the grid is shown again from it.
    showGrid(DBGZDXX, qryZDXX);
}

// Installs the functions that turn text typed into a grid cell into the stored value. Each one
// decides what the cell holds afterwards: the new value, the old one or null.
void Tfm_BAXX::installGridSetters()
{
    // An empty score keeps the one there is; above 10 is refused and cleared.
    qryJSXX.setTextSetter(QStringLiteral("APGAR0"), [](CachedQueryModel &model, int row, const QString &text) {
        const QString score = text.trimmed();
        if (score.isEmpty())
            return;
        bool whole = false;
        const int value = score.toInt(&whole);
        // Thrown before anything is stored, so the old score stays and the error goes to whoever
        // applied the text. For example 10 is stored, 11 is cleared with a message and 9.5 ends
        // here.
        if (!whole)
            throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(score));
        if (value > 10) {
            ShowErrorMessage(QString(), QStringLiteral("Apgar分必须小于或等于10"));
            model.setValue(row, QStringLiteral("APGAR0"), QVariant());
            return;
        }
        model.setValue(row, QStringLiteral("APGAR0"), value);
    });
    // The baby is born within the stay: on the admission day at the earliest, on the
    // discharge day at the latest.
    qryJSXX.setTextSetter(QStringLiteral("CSRQ00"), [this](CachedQueryModel &model, int row, const QString &text) {
        const QString field = QStringLiteral("CSRQ00");
        // Cleared before the checks, so each early return below leaves the cell empty and only a
        // date that passes them all is stored.
        model.setValue(row, field, QVariant());
        if (text.trimmed().isEmpty())
            return;
        QDate born;
        try {
            born = TextToDate(text.trimmed());
        } catch (const ConversionError &) {
            ShowErrorMessage(QString(), QStringLiteral("输入日期(%1)有误!").arg(text));
            return;
        }
        // The limits come from the shared row, whose dates are in yyyyMMdd form. An empty or
        // unreadable one gives an invalid date, and its check is then skipped.
        const auto stored = [this](const char *column) {
            return QDate::fromString(qrySHARE.text(0, QLatin1String(column)).trimmed(), QStringLiteral("yyyyMMdd"));
        };
        const QDate admitted = stored("RYRQ00"), discharged = stored("CYRQ00");
        // Both border days are allowed: for a stay from 20010305 to 20010310 the 5th and the 10th
        // are accepted, the 11th is refused here and the 4th by the next check.
        if (discharged.isValid() && born > discharged)
            return ShowErrorMessage(QString(), QStringLiteral("婴儿出生日期必须小于出院日期!"));
        if (admitted.isValid() && born < admitted)
            return ShowErrorMessage(QString(), QStringLiteral("入院日期必须小于婴儿出生日期!"));
        model.setValue(row, field, ymdText(born));
    });
    // The operation and diagnosis dates: empty clears, a wrong date is cleared with a message.
    const auto dateSetter = [](const QString &field, const QString &wrong, bool details) {
        // The captures are by value because the returned function is kept by the model and
        // outlives the arguments of this call.
        return [field, wrong, details](CachedQueryModel &model, int row, const QString &text) {
            model.setValue(row, field, QVariant());
            if (text.trimmed().isEmpty())
                return;
            try {
                model.setValue(row, field, ymdText(TextToDate(text.trimmed())));
            } catch (const ConversionError &error) {
                // The value was already cleared above, so only the message is left to do.
                // `details` adds the conversion error's own text, which the diagnosis date asks
                // for and the operation date does not.
                ShowErrorMessage(QString(), wrong, details ? QString::fromStdString(error.what()) : QString());
            }
        };
    };
    qrySSXX.setTextSetter(QStringLiteral("SSRQ00"), dateSetter(QStringLiteral("SSRQ00"), QStringLiteral("输入手术日期有误!"), false));
    qryZDXX.setTextSetter(QStringLiteral("ZDRQ00"), dateSetter(QStringLiteral("ZDRQ00"), QStringLiteral("诊断日期输入有误"), true));
}

// Stops the Down key on a birth recorded as a single one, so the user does not move on to a
// further baby. True uses the key up; in Browse, without a current row or for another kind of
// birth the grid gets it as usual.
bool Tfm_BAXX::birthGridKey(QEvent *event)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Down || !inEdit()
        || qryJSXX.currentRow() < 0 || qryJSXX.text(QStringLiteral("JSTS00")).trimmed() != u"单胎")
        return false;
    ShowErrorMessage(QString(), QStringLiteral("该产妇单胎!!"));
    return true;
}
