/*
 * Turns the text typed into a dictionary edit into a checked lookup statement, then either takes
 * its single row or hands the text to the pop-up list. The edit's settings pass through
 * LookupSettings::of and buildLookupQuery to runLookupQuery, where a statement without text means
 * the settings were refused. A key press filters characters and runs the Enter lookup, and the key
 * release then decides whether the list opens. The two handlers talk through ValueJustChosen,
 * LastEnterLookupResult and LastTypedChar, which all edits share. Preferences loaded into
 * InputPrefs reach an edit only through ApplyInputEditPrefs.
 */
#include "controls/input_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "controls/controls_sql.h"
#include "controls/enter_key.h"
#include "controls/input_popup.h"
#include "data/binding.h"
#include "platform/ansi_text.h"

Q_LOGGING_CATEGORY(lcLookup, "quorvane.lookup", QtWarningMsg)

bool ValueJustChosen = false;
bool LastEnterLookupResult = false;
QChar LastTypedChar;
QString LastLookupSql;
QPointer<QWidget> CurrentLookupForm;
TInputPrefs InputPrefs;

namespace {

constexpr int kPrefBytes = 30;

// A field or table name, optionally qualified ("a.BMMC00", "his.BM_BMBM00").
const QString kName = QStringLiteral("[\\p{L}_][\\p{L}\\p{N}_$]*(?:\\.[\\p{L}_][\\p{L}\\p{N}_$]*)?");

// Accepts at most one dot, so "a.BMMC00" passes while "x.a.BMMC00", "a b" and an empty name fail.
// The builder trims names before it asks.
bool isIdentifier(const QString &name)
{
    static const QRegularExpression re(u'^' + kName + u'$');
    return re.match(name).hasMatch();
}

// The tables of a dictionary: one table or view, or several with their aliases
// ("BM_YGBM00 a,BM_BMBM00 b"), the fields then carrying the alias.
bool isTableList(const QString &tables)
{
    // The optional second word is the alias. "BM_YGBM00 a" passes, but "BM_YGBM00 as a" has one
    // word too many and is refused.
    static const QString item = kName + QStringLiteral("(?:\\s+[\\p{L}_][\\p{L}\\p{N}_$]*)?");
    static const QRegularExpression re(u'^' + item + QStringLiteral("(?:\\s*,\\s*") + item + QStringLiteral(")*$"));
    return re.match(tables).hasMatch();
}

// A fixed condition is pasted between "and(" and ")": it must be read by the server as one
// piece of one statement. QPSQL prepares through a simple query, where a ";" the server sees
// would start a second statement, so the text is read with the server's own lexical rules:
// quotes inside comments, dollar quotes or identifiers hide nothing from it, and nothing may
// be left open at the end (a string, a comment, a parenthesis). A backslash in a plain string
// is refused: it would read differently with standard_conforming_strings off.
bool isSingleCondition(const QString &filter)
{
    const qsizetype n = filter.size();
    // Past the end this gives a null character, which equals no delimiter, so the look-aheads
    // below need no bounds check.
    auto at = [&](qsizetype i) { return i < n ? filter.at(i) : QChar(); };
    auto identStart = [](QChar c) { return c.isLetter() || c == u'_' || c.unicode() >= 0x80; };
    auto identChar = [&](QChar c) { return identStart(c) || (c >= u'0' && c <= u'9') || c == u'$'; };
    // A dollar-quote delimiter at i ("$$" or "$tag$"): its length, or 0.
    auto dollarDelimiter = [&](qsizetype i) -> qsizetype {
        if (at(i) != u'$')
            return 0;
        qsizetype j = i + 1;
        if (identStart(at(j)))
            while (identChar(at(j)) && at(j) != u'$')
                ++j;
        return at(j) == u'$' ? j - i + 1 : 0;
    };

    // Counting alone would not do: "a=1) or (b=2" has balanced parentheses, yet its first ")"
    // takes the depth to -1 and is refused, since it would close the surrounding "and(".
    int depth = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = filter.at(i);
        if (c.isNull())
            return false;  // libpq would cut the statement here
        // A word is consumed whole, so the "$" signs in a name such as a$b$c open no dollar quote,
        // and an "e" counts as the escape prefix only when it is the entire word.
        if (identStart(c)) {
            qsizetype j = i;
            while (j < n && identChar(filter.at(j)))
                ++j;
            const bool escapeString = j == i + 1 && (c == u'e' || c == u'E') && at(j) == u'\'';
            i = j;
            if (!escapeString)
                continue;
            // E'...': a backslash escapes the next character, '' is a quote as well.
            for (++i;; ++i) {
                if (i >= n)
                    return false;
                // Steps over the escaped character, so in E'a\'b' the middle quote does not end
                // the string.
                if (filter.at(i) == u'\\')
                    ++i;
                else if (filter.at(i) == u'\'') {
                    if (at(i + 1) != u'\'')
                        break;
                    ++i;
                }
            }
            ++i;
        } else if (c == u'\'' || c == u'"') {
            // A string or a quoted identifier; a doubled quote stands for one.
            for (++i;; ++i) {
                if (i >= n || (c == u'\'' && filter.at(i) == u'\\'))
                    return false;
                if (filter.at(i) == c) {
                    if (at(i + 1) != c)
                        break;
                    ++i;
                }
            }
            ++i;
        } else if (c == u'-' && at(i + 1) == u'-') {
            // To the end of the line; one running to the end would swallow the ")".
            while (i < n && filter.at(i) != u'\n' && filter.at(i) != u'\r')
                ++i;
            if (i >= n)
                return false;
        } else if (c == u'/' && at(i + 1) == u'*') {
            // Comments nest.
            int level = 0;
            do {
                if (i >= n)
                    return false;
                if (filter.at(i) == u'/' && at(i + 1) == u'*') {
                    ++level;
                    i += 2;
                } else if (filter.at(i) == u'*' && at(i + 1) == u'/') {
                    --level;
                    i += 2;
                } else {
                    ++i;
                }
            } while (level > 0);
        } else if (const qsizetype open = dollarDelimiter(i)) {
            const QStringView tag = QStringView(filter).mid(i, open);
            const qsizetype close = filter.indexOf(tag, i + open);
            if (close < 0)
                return false;
            i = close + open;
        } else {
            if (c == u';')
                return false;
            if (c == u'(')
                ++depth;
            else if (c == u')' && --depth < 0)
                return false;
            ++i;
        }
    }
    // An empty condition ends here with depth 0 and is accepted.
    return depth == 0;
}

// Tests the ASCII range only, since QChar::isDigit would also admit the digits of other scripts.
// An empty text is not a number, so it never brings in the code column.
bool isAsciiDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// For "ab" the prefix direction gives "ab%", contains gives "%ab%" and every-character gives
// "%a%b%". Nothing is escaped here, so a typed "%" stays in the pattern as a wildcard.
QString likePattern(const QString &text, TInputEditBDE::TPPFXValue ppfx)
{
    switch (ppfx) {
    case TInputEditBDE::pvXHPP:
        return text + u'%';
    case TInputEditBDE::pvQHPP:
        return u'%' + text + u'%';
    case TInputEditBDE::pvWQPP:
        break;
    }
    // One wildcard after every character, a Chinese one counting as one.
    QString pattern(1, u'%');
    // Going through UCS-4 keeps a surrogate pair together; a loop over QChar would put a "%"
    // between its halves.
    for (char32_t c : text.toUcs4())
        pattern += QString::fromUcs4(&c, 1) + u'%';
    return pattern;
}

// The field that is matched and also sorted by. For svALL the pinyin field stands in for the
// three, and the builder checks the other two itself. An unset field comes back empty and then
// fails isIdentifier.
QString matchField(const TQueryOption &o, TInputEditBDE::TSRMValue index)
{
    switch (index) {
    case TInputEditBDE::svBM: return o.InputFieldBM.trimmed();
    case TInputEditBDE::svMC: return o.InputFieldMC.trimmed();
    case TInputEditBDE::svPYM:
    case TInputEditBDE::svALL: return o.InputFieldPYM.trimmed();
    case TInputEditBDE::svWBM: return o.InputFieldWBM.trimmed();
    }
    return {};
}

bool sameField(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

// --- options ---------------------------------------------------------------------------

void TQueryOption::addField(const QString &name, const QString &caption, int width, bool shown)
{
    FieldList << name << caption << QString::number(width) << (shown ? QStringLiteral("是") : QStringLiteral("否"));
    ++FieldNumber;
}

LookupSettings LookupSettings::of(const TInputEditBDE &edit)
{
    LookupSettings s;
    s.option = edit.queryOption();
    s.dataBaseType = edit.dataBaseType();
    s.ppfx = edit.ppfx();
    s.inputFieldIndex = edit.inputFieldIndex();
    s.orderField = edit.orderField();
    s.orderField1 = edit.orderField1();
    return s;
}

// --- statements --------------------------------------------------------------------------

LookupQuery buildLookupQuery(const LookupSettings &s, const QString &text, LookupFlavour flavour)
{
    const TQueryOption &o = s.option;
    const QString table = o.TableName.trimmed();
    const QString m = matchField(o, s.inputFieldIndex);
    const QString code = o.InputFieldBM.trimmed();
    // A text of digits only is searched in the code column as well, whatever the match field. With
    // pinyin matching, "123" looks in both pinyin and code and sorts by code before pinyin; when
    // the match field is already the code, nothing is added.
    const bool codeSearched = isAsciiDigits(text) && !code.isEmpty();
    const bool codeAdded = codeSearched && !sameField(code, m);
    const QString orderField = s.orderField.trimmed();
    const QString orderField1 = s.orderField1.trimmed();
    const QString memo = o.MemoFieldName.trimmed();
    const QString color = o.ColorFieldName.trimmed();
    const bool memoShown = o.DisplayMemo && !memo.isEmpty();

    // The size test guards the FieldList.at(i * 4) below: 3 fields need at least 12 entries.
    if (!isTableList(table) || !isIdentifier(m) || o.FieldNumber <= 0 || o.FieldList.size() < o.FieldNumber * 4)
        return {};
    // Optional names are checked only when they will be used, and an empty one simply drops its
    // part of the statement.
    if ((codeSearched && !isIdentifier(code)) || (memoShown && !isIdentifier(memo)) ||
        (!color.isEmpty() && !isIdentifier(color)) || (!orderField.isEmpty() && !isIdentifier(orderField)) ||
        (!orderField1.isEmpty() && !isIdentifier(orderField1)) || !isSingleCondition(o.FilterStr))
        return {};
    if (s.inputFieldIndex == TInputEditBDE::svALL &&
        (!isIdentifier(o.InputFieldBM.trimmed()) || !isIdentifier(o.InputFieldWBM.trimmed())))
        return {};

    QStringList fields;
    for (int i = 0; i < o.FieldNumber; ++i) {
        const QString name = o.FieldList.at(i * 4).trimmed();
        if (!isIdentifier(name))
            return {};
        fields << name;
    }
    // Memo and colour follow the described fields in this order. With 3 fields the memo is column
    // 3 and the colour column 4, or column 3 when no memo is shown, so swapping these steps moves
    // the columns for whoever reads them by index.
    if (memoShown)
        fields << memo;
    if (!color.isEmpty())
        fields << color;

    controls_sql::LookupParts parts;
    parts.fields = fields;
    parts.tables = table;
    parts.filter = o.FilterStr;
    if (s.inputFieldIndex == TInputEditBDE::svALL)
        parts.matchFields = {code, o.InputFieldPYM.trimmed(), o.InputFieldWBM.trimmed()};
    else if (codeAdded)
        parts.matchFields = {m, code};
    else
        parts.matchFields = {m};

    LookupQuery q;
    q.params.insert(controls_sql::LookupPatternParam, likePattern(text, s.ppfx));
    // Sort keys rank in the order they are appended: the screen's own field, the code for a
    // number, the position of the text, the match field, and last OrderField1 descending.
    if (!orderField.isEmpty())
        parts.order << orderField;
    if (codeAdded)
        parts.order << code;
    // The position key and its bound text are added together, so the statement and its parameters
    // stay in step. An empty text has no position to sort by.
    if (flavour == LookupFlavour::Popup && s.ppfx == TInputEditBDE::pvQHPP && !text.isEmpty()) {
        parts.order << controls_sql::lookupPositionKey(m);
        q.params.insert(controls_sql::LookupTextParam, text);
    }
    parts.order << m;
    if (!orderField1.isEmpty())
        parts.order << orderField1 + QStringLiteral(" DESC");
    // A negative RecordNumber is passed on as 0. For dvOther the limit keeps the default of
    // LookupParts.
    if (s.dataBaseType != TInputEditBDE::dvOther)
        parts.limit = qMax(0, o.RecordNumber);
    q.sql = controls_sql::lookupSql(parts);
    return q;
}

QSqlQuery runLookupQuery(const QString &dataBaseName, const LookupQuery &query)
{
    // Refused settings surface here as a DbError, so callers need to handle only one kind of
    // failure.
    if (!query.isValid())
        throw DbError(QStringLiteral("输入法查询设置不完整"));
    const QString name = dataBaseName.trimmed();
    if (name.isEmpty() || name.compare(conn::HisDb, Qt::CaseInsensitive) == 0)
        return RequireDataModule().open(query.sql, query.params);
    if (!QSqlDatabase::contains(name))
        throw DbError(QStringLiteral("没有数据库连接 %1").arg(name), query.sql);
    // The false keeps Qt from opening a closed connection behind the caller's back.
    QSqlQuery q(QSqlDatabase::database(name, false));
    if (!PrepareAndBind(q, query.sql, query.params) || !q.exec())
        throw DbError::fromSqlError(q.lastError(), query.sql);
    return q;
}

// --- the edit ------------------------------------------------------------------------------

TInputEditBDE::TInputEditBDE(QWidget *parent) : QLineEdit(parent)
{
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(14);
    setFont(f);
    // Codes are typed as letters and digits; Chinese is entered in the pop-up's own box.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // This pointer is shared, so creating any edit resets it for all of them.
    CurrentLookupForm = nullptr;
    m_popup = new TfrmdisplayinputBDE(this);
}

TInputEditBDE::~TInputEditBDE() = default;

void TInputEditBDE::setDataBaseName(const QString &name)
{
    // An empty name keeps the previous connection for both the edit and its pop-up.
    if (name.isEmpty())
        return;
    m_dataBaseName = name;
    m_popup->SetPopupDatabase(name);
}

void TInputEditBDE::setActAsEdit(bool on)
{
    // Plain-edit mode has to admit composed text, so the attribute follows the flag that
    // inputMethodEvent also tests.
    m_actAsEdit = on;
    setAttribute(Qt::WA_InputMethodEnabled, on);
}

LookupQuery TInputEditBDE::BuildLookupSql(const QString &text) const
{
    // The statement is recorded even when it is empty, so LastLookupSql then shows that the last
    // settings gave none.
    const LookupQuery q = buildLookupQuery(LookupSettings::of(*this), text.trimmed().toLower(), LookupFlavour::Edit);
    LastLookupSql = q.sql;
    return q;
}

bool TInputEditBDE::LookupExact(const QString &text)
{
    if (!m_enterBh)
        return false;
    const LookupQuery query = BuildLookupSql(text.trimmed());
    try {
        QSqlQuery rows = runLookupQuery(m_dataBaseName, query);
        QList<QStringList> found;
        // Two stored rows are enough to tell a unique match from an ambiguous one, so the rest are
        // not collected.
        while (rows.next() && found.size() < 2) {
            QStringList values;
            for (int i = 0; i < rows.record().count(); ++i)
                values << rows.value(i).toString().trimmed();
            found << values;
        }
        if (found.isEmpty()) {
            m_selectedValues.clear();
            return false;
        }
        if (found.size() > 1)
            return false;
        // The values cover every query column, including memo and colour. The edit shows the first
        // one, which need not be the match field, so looking that text up again could fail. The
        // flag prevents this when the same Enter moves the focus on.
        m_selectedValues = found.first();
        setText(m_selectedValues.value(0));
        ValueJustChosen = true;
        return true;
    } catch (const DbError &e) {
        // Caught here because the callers are Qt event handlers, which must not let an exception
        // escape. The text and the chosen values stay as they were.
        qCWarning(lcLookup).noquote() << e.message() << query.sql;
        return false;
    }
}

namespace {

bool isDigitKey(int key) { return key >= Qt::Key_0 && key <= Qt::Key_9; }
bool isLetterKey(int key) { return key >= Qt::Key_A && key <= Qt::Key_Z; }
bool isKeypad(const QKeyEvent *e) { return e->modifiers() & Qt::KeypadModifier; }

// Keys whose own action the edit performs; every other key is swallowed.
bool isProcessedKey(const QKeyEvent *e)
{
    const int key = e->key();
    return IsEnterKey(key) || key == Qt::Key_Space || key == Qt::Key_Left || key == Qt::Key_Down ||
           key == Qt::Key_Delete || isDigitKey(key) || isLetterKey(key) || isKeypad(e) ||
           (key >= Qt::Key_F1 && key <= Qt::Key_F12);
}

bool isAcceptedChar(QChar c)
{
    return c == u'\r' || c == u' ' || c == u'%' || c == u'.' || (c >= u'0' && c <= u'9') ||
           (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Differs from isAcceptedChar in leaving out the carriage return and the space; the release
// handler judges those two by their key. A null character opens nothing.
bool opensList(QChar c)
{
    return c == u'%' || c == u'.' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ||
           (c >= u'a' && c <= u'z');
}

Qt::KeyboardModifiers heldModifiers(const QKeyEvent *e)
{
    Qt::KeyboardModifiers held = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // The release of a modifier key itself: that key is no longer held.
    switch (e->key()) {
    case Qt::Key_Shift: held &= ~Qt::ShiftModifier; break;
    case Qt::Key_Control: held &= ~Qt::ControlModifier; break;
    case Qt::Key_Alt: held &= ~Qt::AltModifier; break;
    default: break;
    }
    return held;
}

}  // namespace

void TInputEditBDE::keyPressEvent(QKeyEvent *event)
{
    if (!lookupsEnabled()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    // Reset on each press, so the release handler never sees the result of an earlier Enter.
    LastEnterLookupResult = false;
    // Deletes the whole entry, not one character, and drops the chosen row with it so that text
    // and values cannot disagree.
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        clear();
        m_selectedValues.clear();
    }
    const QString typed = event->text();
    if (!typed.isEmpty())
        LastTypedChar = typed.at(0);

    if (IsEnterKey(key)) {
        if (m_enterBh && !text().trimmed().isEmpty() && !ValueJustChosen) {
            LastEnterLookupResult = LookupExact(text().trimmed());
            // Ending the event here keeps returnPressed from being emitted and the dialog's
            // default button from answering an Enter whose text gave no single row.
            if (!LastEnterLookupResult) {
                event->accept();
                return;
            }
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Escape) {
        event->ignore();  // the dialog's cancel button still answers it
        return;
    }
    // A key that types a character is governed by the characters the edit admits, any other
    // key by the keys it processes.
    const bool typesChar = !typed.isEmpty() && typed.at(0).isPrint();
    // Ctrl+V reaches the base class either way: its key is a letter, even where its text is a
    // control character. Backspace is swallowed at this point, but the edit was already cleared
    // above.
    if (typesChar ? isAcceptedChar(typed.at(0)) : isProcessedKey(event))
        QLineEdit::keyPressEvent(event);
    else
        event->accept();
}

void TInputEditBDE::keyReleaseEvent(QKeyEvent *event)
{
    // Auto-repeat releases are left out, so holding a key down does not open the list before it is
    // let go.
    if (!lookupsEnabled() || event->isAutoRepeat()) {
        QLineEdit::keyReleaseEvent(event);
        return;
    }
    event->accept();
    // Must come before openPopup, which sets the flag again.
    ValueJustChosen = false;
    // LastTypedChar survives this return. For "%" typed with Shift, the release of "%" stops here
    // while Shift is held, and the release of Shift then opens the list.
    if (heldModifiers(event))
        return;
    const int key = event->key();
    const bool keypadDigit = isKeypad(event) && isDigitKey(key);
    // In Enter mode codes are typed to the end without the list. After "12" these releases do
    // nothing, Enter looks the text up, and if that gives no single row the release of Enter opens
    // the list with "12".
    if (m_enterBh && (isDigitKey(key) || isLetterKey(key) || keypadDigit || (isKeypad(event) && key == Qt::Key_Period)))
        return;
    const bool open = opensList(LastTypedChar) || isDigitKey(key) || isLetterKey(key) || key == Qt::Key_Space ||
                      (IsEnterKey(key) && m_enterBh && !LastEnterLookupResult);
    if (open)
        openPopup();
    // Forgotten once judged; otherwise releasing an arrow key later would open the list for an old
    // character.
    LastTypedChar = QChar();
}

void TInputEditBDE::openPopup()
{
    const QString typed = text().trimmed();
    if (typed.isEmpty())
        m_selectedValues.clear();
    // The text moves into the pop-up's own box, so it has to be handed over before the edit is
    // cleared.
    m_popup->setInputText(typed);
    clear();
    m_popup->setShowMark(true);
    // Queued so that the list opens after this key release has been fully handled. The flag set
    // next keeps focusOutEvent from looking up the emptied edit meanwhile.
    QMetaObject::invokeMethod(m_popup, &TfrmdisplayinputBDE::ShowOrHidePopup, Qt::QueuedConnection);
    ValueJustChosen = true;
}

void TInputEditBDE::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Opening the list, a menu or another window is not leaving the edit.
    const Qt::FocusReason reason = event->reason();
    if (!lookupsEnabled() || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;
    // Has an effect in Enter mode only, because LookupExact returns at once otherwise.
    if (!ValueJustChosen)
        LookupExact(text().trimmed());
}

void TInputEditBDE::inputMethodEvent(QInputMethodEvent *event)
{
    if (m_actAsEdit)
        QLineEdit::inputMethodEvent(event);
    else
        event->accept();
}

// --- preferences ----------------------------------------------------------------------------

void TInputPrefs::assign(const QString &inputMethod, const QString &queryKind, const QString &direction,
                         const QString &rowCount)
{
    HZSRF0 = leftAnsiBytes(inputMethod, kPrefBytes);
    FZSRF0 = leftAnsiBytes(queryKind, kPrefBytes);
    IPTDRT = leftAnsiBytes(direction, kPrefBytes);
    RTNRUM = leftAnsiBytes(rowCount, kPrefBytes);
}

void LoadInputPrefs(const QString &employeeId)
{
    // Starts from the defaults, not from InputPrefs, so nothing of a previous employee carries
    // over. A failing query throws before InputPrefs is touched. Unknown names are ignored, and of
    // repeated names the last row counts.
    TInputPrefs prefs;
    QSqlQuery rows = RequireDataModule().open(controls_sql::InputPrefs, {{QStringLiteral("YGBH00"), employeeId}});
    while (rows.next()) {
        const QString name = rows.value(0).toString().trimmed();
        const QString value = rows.value(1).toString().trimmed();
        if (name == u"HZSRF0")
            prefs.HZSRF0 = value;
        else if (name == u"FZSRF0")
            prefs.FZSRF0 = value;
        else if (name == u"IPTDRT")
            prefs.IPTDRT = value;
        else if (name == u"RTNRUM")
            prefs.RTNRUM = value;
    }
    InputPrefs.assign(prefs.HZSRF0, prefs.FZSRF0, prefs.IPTDRT, prefs.RTNRUM);
}

void ApplyInputEditPrefs(TInputEditBDE *edit)
{
    // A kind outside these five leaves the edit's match field as the screen set it.
    const QString kind = InputPrefs.FZSRF0;
    if (kind == u"五笔码")
        edit->setInputFieldIndex(TInputEditBDE::svWBM);
    else if (kind == u"编码")
        edit->setInputFieldIndex(TInputEditBDE::svBM);
    else if (kind == u"名称")
        edit->setInputFieldIndex(TInputEditBDE::svMC);
    else if (kind == u"拼音码")
        edit->setInputFieldIndex(TInputEditBDE::svPYM);
    else if (kind == u"所有")
        edit->setInputFieldIndex(TInputEditBDE::svALL);

    // Any value other than N and Y, an empty one included, selects the every-character direction.
    const QString direction = InputPrefs.IPTDRT;
    edit->setPPFX(direction == u"N" ? TInputEditBDE::pvQHPP
                                     : direction == u"Y" ? TInputEditBDE::pvXHPP : TInputEditBDE::pvWQPP);

    if (!InputPrefs.RTNRUM.isEmpty()) {
        bool ok = false;
        const int rows = InputPrefs.RTNRUM.trimmed().toInt(&ok);
        if (ok)
            edit->queryOption().RecordNumber = rows;
    }
    // No chosen row means the text is only a leftover of typing; a chosen value survives repeated
    // calls.
    if (edit->selectedValues().isEmpty())
        edit->clear();
}
