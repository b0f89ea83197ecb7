/*
 * Keeps one shared report date, and converts between dates, fixed-format texts and date pickers.
 * StepReportDate moves ReportDate, and needs a first call with mode 0 because modes 1 and 2 count
 * from the stored value. MakeChineseDateText takes the date it is handed, not ReportDate, and
 * stores the two Chinese texts that ShowDateLabel later joins. Day steps and the weekday are asked
 * of the database, while parsing and formatting work in memory.
 */
#include "controls/date_routines.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QRegularExpression>

#include "platform/ansi_text.h"
#include "controls/controls_sql.h"
#include "data/data_module.h"

QString ReportDate;
QString ReportDateText;
QString ReportWeekdayText;

namespace {

const QString kDigits = QStringLiteral("零一二三四五六七八九");
// Starts with Monday, so a weekday number from 1 to 7 less one is the index.
const QString kWeekdays = QStringLiteral("一二三四五六日");
const QChar kDateSeparator = u'.';
const QChar kTimeSeparator = u':';

// A character other than 0 to 9 gives an empty string, because ChineseDigit then leaves `out`
// untouched.
QString digitNumeral(QChar c)
{
    QString out;
    ChineseDigit(QString(c), out);
    return out;
}

bool isYmd(const QString &text)
{
    // The pattern alone would let "20240230" through; the date parse alone is not relied on for
    // the shape of the text.
    static const QRegularExpression eightDigits(QStringLiteral("^[0-9]{8}$"));
    return eightDigits.match(text).hasMatch() && QDate::fromString(text, QStringLiteral("yyyyMMdd")).isValid();
}

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

}  // namespace

QString StepReportDate(int mode, const QString &dateText)
{
    QString date;
    switch (mode) {
    case 0:
        if (dateText.trimmed().isEmpty()) {
            date = RequireDataModule().queryValue(controls_sql::Today).toString();
        } else {
            // Callers hand over a calendar's or a row's date; anything else is refused rather
            // than run as part of a statement.
            date = dateText.trimmed();
            if (!isYmd(date))
                throw DbError(QStringLiteral("日期无效: %1").arg(dateText));
        }
        break;
    case 1:
    case 2:
        // The database does the calendar arithmetic, so month ends and leap years come out right:
        // a day before "20240301" is "20240229".
        date = RequireDataModule()
                   .queryValue(mode == 1 ? controls_sql::DayBefore : controls_sql::DayAfter,
                               {{QStringLiteral("HowTime"), ReportDate}})
                   .toString();
        break;
    default:
        return ReportDate;
    }
    // Reached only once the new date is known; a DbError thrown above leaves ReportDate as it was.
    ReportDate = date;
    // Comparing as text works because "YYYYMMDD" sorts in date order. With both ReportDate and
    // MaxReportDate at "20240305", mode 2 returns "20240306" while ReportDate stays "20240305". An
    // empty maximum means no cap.
    if (!MaxReportDate.isEmpty() && MaxReportDate < ReportDate)
        ReportDate = MaxReportDate;
    return date;
}

void ChineseDigit(const QString &digit, QString &text)
{
    if (digit.size() == 1 && digit.at(0) >= u'0' && digit.at(0) <= u'9')
        text = kDigits.at(digit.at(0).unicode() - u'0');
}

void ChineseDateOrWeekday(const QString &value, const QString &kind, QString &text)
{
    if (kind == QLatin1String("DAY")) {
        if (value.size() == 1 && value.at(0) >= u'1' && value.at(0) <= u'7')
            text = kWeekdays.at(value.at(0).unicode() - u'1');
        return;
    }
    if (kind != QLatin1String("DATE"))
        return;
    // A short text reads as far as it goes.
    for (qsizetype i = 0; i < qMin<qsizetype>(value.size(), 8); ++i) {
        const QChar c = value.at(i);
        // Each position of "YYYYMMDD" adds its own piece: four year digits read one by one, then
        // month and day read as numbers with their zeros left silent.
        switch (i) {
        case 0:
        case 1:
        case 2:
            text += digitNumeral(c);
            break;
        case 3:
            text += digitNumeral(c) + u'年';
            break;
        case 4:
            // Month tens: "03" reads 三月, "10" reads 十月 and "12" reads 十二月.
            if (c != u'0')
                text += u'十';
            break;
        case 5:
            text += (c != u'0' ? digitNumeral(c) : QString()) + u'月';
            break;
        case 6:
            // Day tens: a leading 1 is a bare 十, a higher digit is named first. "05" reads 五日,
            // "15" reads 十五日 and "20" reads 二十日.
            if (c == u'1')
                text += u'十';
            else if (c != u'0')
                text += digitNumeral(c) + u'十';
            break;
        case 7:
            text += (c != u'0' ? digitNumeral(c) : QString()) + u'日';
            break;
        }
    }
}

QString MakeChineseDateText(const QString &date)
{
    QString text;
    ChineseDateOrWeekday(date, QStringLiteral("DATE"), text);
    // The statement numbers Monday 1 to Sunday 7: for "20240305", a Tuesday, it gives "2", which
    // becomes 二.
    const QString weekday =
        RequireDataModule().queryValue(controls_sql::WeekdayOfDate, {{QStringLiteral("HowTime"), date}}).toString().left(1);
    QString numeral;
    if (weekday == QLatin1String("7")) {
        numeral = QStringLiteral("日");
    } else {
        ChineseDateOrWeekday(weekday, QStringLiteral("DAY"), numeral);
    }
    // Both texts are stored after the query, so a database error leaves the previous pair
    // together.
    ReportDateText = text;
    ReportWeekdayText = QStringLiteral("星期") + numeral;
    return text;
}

void ShowDateLabel(QLabel *label)
{
    const QString caption = ReportDateText + QStringLiteral("  ") + ReportWeekdayText;
    label->setText(caption);
    // Allows 16 pixels for each byte of the caption, plus 32 to spare.
    label->setFixedWidth(16 * (ansiByteLength(caption) + 2));
}

void SetPickerToTomorrow(QDateTimeEdit *picker)
{
    const QDateTime tomorrow = RequireDataModule().queryValue(controls_sql::Tomorrow).toDateTime();
    picker->setDateTime(tomorrow);
}

// Uses this computer's clock, unlike SetPickerToTomorrow, which asks the database server.
void SetPickerToToday(QDateTimeEdit *picker) { picker->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0))); }

QDateTime ParseDateTimeText(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        "^\\s*(\\d{1,4})\\.(\\d{1,2})\\.(\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (m.hasMatch()) {
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // Without a time part the result is midnight. Missing seconds are captured as an empty
        // text, which toInt() turns into 0, so "2024.3.5 8:05" gives 08:05:00.
        const QTime time = m.capturedLength(4) > 0
                               ? QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt())
                               : QTime(0, 0);
        // The pattern checks only digit counts; "2024.2.30" or an hour of 25 matches it and falls
        // through to the throw.
        if (date.isValid() && time.isValid())
            return QDateTime(date, time);
    }
    throw ConversionError(QStringLiteral("'%1' is not a valid date and time").arg(text));
}

void SetPickerFromText(QDateTimeEdit *picker, const QString &text) { picker->setDateTime(ParseDateTimeText(text)); }

QString FormatTimeText(const QDateTime &time)
{
    const QTime t = time.time();
    return twoDigits(t.hour()) + kTimeSeparator + twoDigits(t.minute()) + kTimeSeparator + twoDigits(t.second());
}

QString FormatDateYMD(bool withSeparators, const QDate &date)
{
    const QString year = QString::number(date.year());
    if (withSeparators)
        return year + kDateSeparator + twoDigits(date.month()) + kDateSeparator + twoDigits(date.day());
    return year + twoDigits(date.month()) + twoDigits(date.day());
}

QString YmdToChineseText(const QString &ymd)
{
    if (ymd.trimmed().isEmpty())
        return QStringLiteral("2000年01月01日");
    // Cuts by position without checking the digits, so the caller must pass "YYYYMMDD" without
    // leading blanks.
    return ymd.mid(0, 4) + u'年' + ymd.mid(4, 2) + u'月' + ymd.mid(6, 2) + u'日';
}

QDateTime YmdToDate(const QString &ymd)
{
    const QString text = ymd.trimmed();
    if (text.isEmpty())
        return QDateTime::currentDateTime();
    bool okYear = false, okMonth = false, okDay = false;
    // A text that is too short leaves an empty piece, whose conversion fails and leads to the
    // throw.
    const QDate date(text.mid(0, 4).toInt(&okYear), text.mid(4, 2).toInt(&okMonth), text.mid(6, 2).toInt(&okDay));
    if (!okYear || !okMonth || !okDay || !date.isValid())
        throw ConversionError(QStringLiteral("'%1' is not a valid date").arg(ymd));
    return QDateTime(date, QTime(0, 0));
}
