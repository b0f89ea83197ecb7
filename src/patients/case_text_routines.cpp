/*
 * Turns the home page's texts into values and back: masked date texts into dates, separated lists
 * into items with caret spans, and the dates of a case into an age, a stay and an order message.
 * Date input runs through NormalizeDateMask, which fills blank places, then JoinDateParts and
 * TextToDate, which does the checking and throws. A doctor delete finds the item under the caret
 * with listItems and changes the returned text, the scratch lists in the shared state and the save
 * batch together, so the three stay in step. Adding an item changes the text alone.
 */
#include "patients/case_text_routines.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

#include "patients/case_record_state.h"
#include "platform/ansi_text.h"
#include "patients/case_save_batch.h"

namespace {

const QChar MaskBlank = QLatin1Char('_');

// Marked noreturn because callers use it as the failing branch and go straight on with the parsed
// value afterwards.
[[noreturn]] void notADate(const QString &text)
{
    throw ConversionError(QStringLiteral("'%1' is not a valid date").arg(text));
}

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == MaskBlank; }

// A place of the mask without its blanks at either end.
QString withoutBlanks(const QString &part)
{
    // Only the ends are stripped. A blank between two digits stays in the part, so "2_3" counts as
    // three characters and is turned down later by the pattern in TextToDate.
    qsizetype from = 0;
    qsizetype to = part.size();
    while (from < to && isBlank(part.at(from)))
        ++from;
    while (to > from && isBlank(part.at(to - 1)))
        --to;
    return part.mid(from, to - from);
}

// Fills the year from the left with the digits of 2000: "" gives 2000, "3" gives 2003, "03" gives
// 2003 and "003" gives 2003. Four or more characters pass unchanged.
QString normalYear(const QString &part)
{
    const QString year = withoutBlanks(part);
    switch (year.size()) {
    case 0:
        return QStringLiteral("2000");
    case 1:
        return QStringLiteral("200") + year;
    case 2:
        return QStringLiteral("20") + year;
    case 3:
        return QStringLiteral("2") + year;
    default:
        return year;
    }
}

QString normalMonthOrDay(const QString &part)
{
    const QString value = withoutBlanks(part);
    if (value.isEmpty())
        return QStringLiteral("01");
    return value.size() == 1 ? QStringLiteral("0") + value : value;
}

// The year, month and day places of a date-mask text, found by the literals 年, 月 and 日 so
// that a trimmed text reads the same as the edit's display text. False when a literal is missing.
bool splitMask(const QString &text, QString &year, QString &month, QString &day)
{
    // Each search starts after the literal before it, so the three must stand in order. In
    // "2003年04月05日" they are found at 4, 7 and 10, which gives the parts "2003", "04" and "05".
    const qsizetype y = text.indexOf(QStringLiteral("年"));
    const qsizetype m = text.indexOf(QStringLiteral("月"), y + 1);
    const qsizetype d = text.indexOf(QStringLiteral("日"), m + 1);
    if (y < 0 || m < 0 || d < 0)
        return false;
    year = text.left(y);
    month = text.mid(y + 1, m - y - 1);
    day = text.mid(m + 1, d - m - 1);
    return true;
}

// An item with its caret span. Both ends of the span count as inside, so neighbouring spans may
// share a position.
struct ListItem {
    QString text;  // without its separator
    qsizetype from = 0;
    qsizetype to = 0;  // the caret may stand anywhere from `from` to `to`
};

// The items of a separated list with their spans. With `leadingSeparator` an item may begin
// with its separator, which belongs to its span; empty items are dropped then.
QList<ListItem> listItems(const QString &list, const QString &separator, bool leadingSeparator)
{
    // Without leading separators "A;B" gives A the span 0–1 and B 2–3, so a caret right before the
    // separator belongs to A. With them ";A;B" gives A 0–2 and B 2–4, since each separator belongs
    // to the item after it.
    QList<ListItem> items;
    if (separator.isEmpty()) {
        items.append({list, 0, list.size()});
        return items;
    }
    qsizetype start = 0;
    qsizetype spanStart = 0;
    while (true) {
        const qsizetype at = list.indexOf(separator, start);
        const qsizetype end = at < 0 ? list.size() : at;
        const QString text = list.mid(start, end - start);
        if (!leadingSeparator || !text.isEmpty())
            items.append({text, spanStart, end});
        if (at < 0)
            break;
        start = at + separator.size();
        // After a dropped empty item the span start stays put, so a run of separators joins the
        // span of the next real item: in "A;;B" the span of B is 1–4.
        spanStart = leadingSeparator && text.isEmpty() ? spanStart : (leadingSeparator ? at : start);
    }
    return items;
}

QStringList itemTexts(const QList<ListItem> &items)
{
    QStringList texts;
    for (const ListItem &item : items)
        texts << item.text;
    return texts;
}

// The operation and birth roles belong to a row; the others to the whole case.
int rowOfRole(const QString &role, int row)
{
    static const QString rowRoles = QStringLiteral("BCDEF");
    // The length test comes first because contains() is also true for an empty text and for runs
    // such as "BC", neither of which is a row role.
    return role.size() == 1 && rowRoles.contains(role.toUpper()) ? row : -1;
}

}  // namespace

QString TextOrDefault(const QString &text, const QString &defaultText)
{
    return text.trimmed().isEmpty() ? defaultText : text;
}

QString ReplaceText(const QString &text, const QString &oldText, const QString &newText)
{
    // QString::replace with an empty search text would insert the new text around every character.
    if (oldText.isEmpty())
        return text;
    QString result = text;
    return result.replace(oldText, newText, Qt::CaseInsensitive);
}

QDate TextToDate(const QString &text)
{
    static const QRegularExpression dateText(QStringLiteral("^\\s*(\\d{1,4})\\.(\\d{1,2})\\.(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch match = dateText.match(text);
    if (!match.hasMatch())
        notADate(text);
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // The pattern checks only the shape. A text such as "2003.2.30" matches it and is refused
    // here, because QDate holds no such day.
    if (!date.isValid())
        notADate(text);
    return date;
}

QString DateToMaskText(const QDate &date)
{
    if (!date.isValid())
        return QStringLiteral("____年__月__日");
    return date.toString(QStringLiteral("yyyy年MM月dd日"));
}

QString NormalizeDateMask(const QString &text, bool withDay)
{
    QString year, month, day;
    // Without all three literals there are no places to fill, so the text goes back as it came and
    // a later conversion has to reject it.
    if (!splitMask(text, year, month, day))
        return text;
    // Without `withDay` the day part is copied with its blanks, so "03年4_月__日" becomes
    // "2003年04月__日".
    return normalYear(year) + QStringLiteral("年") + normalMonthOrDay(month) + QStringLiteral("月")
           + (withDay ? normalMonthOrDay(day) : day) + QStringLiteral("日");
}

QDate MaskTextToDate(const QString &text)
{
    // An entirely blank mask becomes "2000年01月01日" and converts without an error. IsBlankDateMask
    // is what tells an unfilled edit from a real date.
    const QString normal = NormalizeDateMask(text.trimmed(), true);
    QString year, month, day;
    if (!splitMask(normal, year, month, day))
        notADate(text);
    // The three parts make eight characters only when each has its normal length. Otherwise
    // JoinDateParts returns them without the dots that TextToDate needs, and the conversion
    // throws.
    return TextToDate(JoinDateParts(year + month + day, QStringLiteral("."), QStringLiteral(".")));
}

bool IsBlankDateMask(const QString &text)
{
    QString rest;
    for (const QChar c : text)
        if (!isBlank(c))
            rest += c;
    return rest == QStringLiteral("年月日");
}

QString JoinDateParts(const QString &ymd, const QString &afterYear, const QString &afterMonth, const QString &afterDay)
{
    if (ymd.size() != 8)
        return ymd;
    return ymd.left(4) + afterYear + ymd.mid(4, 2) + afterMonth + ymd.mid(6, 2) + afterDay;
}

QString StoredDateToMaskText(const QString &ymd)
{
    const QDate date = QDate::fromString(ymd.trimmed(), QStringLiteral("yyyyMMdd"));
    return date.isValid() ? DateToMaskText(date) : QString();
}

QString SpacedFeeName(const QString &name)
{
    // The blanks go in by byte count: three Chinese characters reach 2, 4 and 6 bytes and get two
    // blanks. "A护理B" reaches 1, 3, 5 and 6, never 2 or 4, and comes back unchanged.
    if (ansiByteLength(name) != 6)
        return name;
    QString spaced;
    int bytes = 0;
    for (const QChar c : name) {
        spaced += c;
        bytes += ansiByteLength(QString(c));
        if (bytes == 2 || bytes == 4)
            spaced += QLatin1Char(' ');
    }
    return spaced;
}

QString SwapListSeparator(const QString &arrow, const QString &separator, ListDirection direction, const QString &text)
{
    const QString &from = direction == ListDirection::Out ? separator : arrow;
    const QString &to = direction == ListDirection::Out ? arrow : separator;
    if (text.isEmpty() || from.isEmpty() || !text.contains(from))
        return text;
    QString result = text;
    return result.replace(from, to);
}

int CountListItems(const QString &separator, const QString &list)
{
    return separator.isEmpty() ? 1 : int(list.count(separator)) + 1;
}

bool ListContains(const QString &item, const QString &list, const QString &separator)
{
    if (list.isEmpty())
        return false;
    // Without a separator in the list the whole text is its one item, so the comparison is with
    // all of it.
    if (separator.isEmpty() || !list.contains(separator))
        return item == list;
    return list.split(separator).contains(item);
}

QString EditDoctorList(CaseRecordState &state, BaSaveBatch &batch, const QString &separator, const QString &list,
                       const QString &item, DoctorListMode mode, const QString &role, int caret,
                       DoctorListKind kind, int row)
{
    // Add builds the new text only. It queues no statement and leaves the scratch lists alone, so
    // the caller has to see to both.
    if (mode == DoctorListMode::Add) {
        if (item.isEmpty())
            return list;
        return list.isEmpty() ? item : list + separator + item;
    }
    if (list.isEmpty() || list == QStringLiteral("无") || caret < 0 || caret >= list.size())
        return list;
    const QString nameSeparator = kind == DoctorListKind::BothSemicolon ? QStringLiteral(";") : separator;
    // At most one item covers a list of bare semicolons too, which has none in the BothSemicolon
    // form. The whole role is then deleted, with no need for a name or code.
    if (listItems(list, nameSeparator, kind == DoctorListKind::BothSemicolon).size() <= 1) {
        state.ListNamesScratch.clear();
        state.ListCodesScratch.clear();
        batch.queueRoleDelete(state.CurrentCaseSerial, role, rowOfRole(role, row));
        return {};
    }
    // The codes come from the scratch list, which must already hold those of the list being
    // edited, in the same order as its names.
    return RemoveDoctorAt(state, batch, caret, kind, row, role, QStringLiteral(";"), nameSeparator,
                          state.ListCodesScratch, list);
}

QString RemoveDoctorAt(CaseRecordState &state, BaSaveBatch &batch, int caret, DoctorListKind kind, int row,
                       const QString &role, const QString &codeSeparator, const QString &nameSeparator,
                       const QString &codes, const QString &names)
{
    const bool leading = kind == DoctorListKind::BothSemicolon;
    QList<ListItem> nameItems = listItems(names, nameSeparator, leading);
    // Both lists are split before anything is written, because `codes` may be the very scratch
    // list that is overwritten below.
    QList<ListItem> codeItems = kind == DoctorListKind::NamesOnly ? QList<ListItem>{}
                                                                  : listItems(codes, codeSeparator, leading);
    qsizetype at = -1;
    // The first matching span wins, so a caret on a shared boundary removes the earlier item. A
    // caret inside a longer separator may match none: in "A, B" split by ", " position 2 lies
    // between the spans 0–1 and 3–4, and nothing changes.
    for (qsizetype i = 0; i < nameItems.size() && at < 0; ++i)
        if (caret >= nameItems.at(i).from && caret <= nameItems.at(i).to)
            at = i;
    if (at < 0)
        return names;
    const QString name = nameItems.takeAt(at).text;
    // Codes are matched by position. With no code at that place the delete is queued with an empty
    // one, which stands for a delete by name alone.
    const QString code = at < codeItems.size() ? codeItems.takeAt(at).text : QString();
    const QString newNames = itemTexts(nameItems).join(nameSeparator);
    state.ListNamesScratch = newNames;
    state.ListCodesScratch = kind == DoctorListKind::NamesOnly ? codes : itemTexts(codeItems).join(codeSeparator);
    batch.queueDoctorDelete(state.CurrentCaseSerial, role, rowOfRole(role, row), code, name);
    return newNames;
}

bool IsLookupKey(int qtKey)
{
    return qtKey == Qt::Key_Space || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z);
}

bool IsDoctorListColumn(int kind, int column)
{
    if (kind == 0)
        return column == 6 || column == 7 || column == 8 || column == 9 || column == 11;
    return kind == 1 && column == 13;
}

QString CaseAgeText(const QDate &birth, const QDate &discharge)
{
    if (!birth.isValid() || !discharge.isValid())
        return {};
    // The day of the month plays no part: from 31 December 2002 to 1 December 2003 counts 12
    // months and gives "2". Below 12 the days decide, so 100 days give "0.274".
    const int months = (discharge.year() * 12 + discharge.month()) - (birth.year() * 12 + birth.month());
    if (months >= 12)
        return QString::number(1 + months / 12);
    return QString::number(double(birth.daysTo(discharge)) / 365.0, 'f', 3);
}

int CaseStayDays(const QDate &admission, const QDate &discharge)
{
    if (!admission.isValid() || !discharge.isValid())
        return 0;
    // The lower bound also turns a discharge before the admission into 1. The type is spelled out
    // because daysTo returns qint64 and the literal is an int.
    return std::max<qint64>(1, admission.daysTo(discharge));
}

QString CaseDateOrderFault(const QDate &birth, const QDate &admission, const QDate &discharge,
                           const QDate &confirmation)
{
    // The comparison is strict, so equal dates pass, as with a birth on the day of admission. The
    // tests run in a fixed order, and a case that breaks several rules reports the first.
    const auto later = [](const QDate &a, const QDate &b) { return a.isValid() && b.isValid() && a > b; };
    if (later(birth, admission))
        return QStringLiteral("出生日期不能大于入院日期!");
    if (later(birth, discharge))
        return QStringLiteral("出生日期不能大于出院日期!");
    if (later(birth, confirmation))
        return QStringLiteral("出生日期不能大于确诊日期!");
    if (later(admission, discharge))
        return QStringLiteral("出院日期不能小于入院日期！");
    if (later(admission, confirmation))
        return QStringLiteral("确诊日期不能小于入院日期(%1)!").arg(admission.toString(QStringLiteral("yyyy年MM月dd日")));
    if (later(confirmation, discharge))
        return QStringLiteral("确诊日期不能大于出院日期(%1)!").arg(discharge.toString(QStringLiteral("yyyy年MM月dd日")));
    return {};
}
