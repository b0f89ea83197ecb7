#pragma once
// Report dates and their Chinese texts, date pickers and date texts shared by the statistics
// screens (and by the drug and patient screens under the same names).
#include <QDateTime>
#include <QString>

#include "controls/conversion_error.h"
#include "session/shared_settings.h"  // MaxReportDate, kept current by the main window's clock

class QDateTimeEdit;
class QLabel;

extern QString ReportDate;         // "YYYYMMDD", moved by StepReportDate
extern QString ReportDateText;     // Chinese reading of the last date given to MakeChineseDateText
extern QString ReportWeekdayText;  // "星期一" … "星期日" of that date

// Moves ReportDate and returns the new date. Mode 0: today from the database, or `dateText`
// ("YYYYMMDD") when one is given; mode 1: the day before ReportDate; mode 2: the day after.
// ReportDate never passes MaxReportDate; the returned date is not capped. Any other mode
// changes nothing and returns ReportDate. Database errors and a `dateText` that is not a
// valid "YYYYMMDD" date throw DbError.
QString StepReportDate(int mode, const QString &dateText = {});

// "0" to "9" put the Chinese numeral into `text`; any other text leaves it unchanged.
void ChineseDigit(const QString &digit, QString &text);
// kind "DAY": "1" to "7" set `text` to 一 … 六, 日; kind "DATE": appends the reading of a
// "YYYYMMDD" text (二零二四年三月五日).
void ChineseDateOrWeekday(const QString &value, const QString &kind, QString &text);
// Sets ReportDateText and ReportWeekdayText (the weekday comes from the database) and returns
// the date text. Database errors throw DbError.
QString MakeChineseDateText(const QString &date);
// Shows the report date and weekday; the width fits the caption as the Windows font measured it.
void ShowDateLabel(QLabel *label);

// Tomorrow by the server's clock; database errors throw DbError and leave the picker alone.
void SetPickerToTomorrow(QDateTimeEdit *picker);
// Today at midnight.
void SetPickerToToday(QDateTimeEdit *picker);
// Reads "yyyy.mm.dd" with an optional "hh:mm[:ss]"; throws ConversionError otherwise.
void SetPickerFromText(QDateTimeEdit *picker, const QString &text);
QDateTime ParseDateTimeText(const QString &text);

// "hh:mm:ss".
QString FormatTimeText(const QDateTime &time);
// "yyyy.mm.dd" with the date separator, or "yyyymmdd".
QString FormatDateYMD(bool withSeparators, const QDate &date);
// "2024年03月05日"; a blank text gives "2000年01月01日".
QString YmdToChineseText(const QString &ymd);
// The date of a "YYYYMMDD" text at midnight; a blank text gives the current date and time.
// Throws ConversionError when the text is no such date.
QDateTime YmdToDate(const QString &ymd);
