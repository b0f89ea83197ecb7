#pragma once
// The text, date and list routines of the case-record home page: texts with defaults, the
// dates of its masked date edits, the separated lists of transfer departments and doctors,
// and the key tests of its grid handlers. No database and no widgets: the doctor-list edits
// work on the shared state and the save batch handed to them.
#include <QDate>
#include <QString>

#include "controls/conversion_error.h"

struct CaseRecordState;
class BaSaveBatch;

// --- texts ------------------------------------------------------------------------------------
// The text itself when its trimmed form is not empty, else the default.
QString TextOrDefault(const QString &text, const QString &defaultText);
// Every occurrence of `oldText`, compared without regard to case, replaced by `newText`.
QString ReplaceText(const QString &text, const QString &oldText, const QString &newText);

// --- dates ------------------------------------------------------------------------------------
// The program's short date format, whatever the locale.
inline const QString CaseDateFormat = QStringLiteral("yyyy.MM.dd");
// The date written as year, month and day separated by "." (month and day may have one digit).
// Throws ConversionError for any other text.
QDate TextToDate(const QString &text);

// The masked date edits of the home page. The Qt mask keeps one character per place, so the
// year lies at 0–3, 年 at 4, the month at 5–6, 月 at 7, the day at 8–9 and 日 at 10. Read an
// edit through its display text, which keeps the unfilled places (shown as the blank "_").
inline const QString CaseDateMask = QStringLiteral("0000年00月00日;_");
struct DateMaskLayout {
    static constexpr int YearAt = 0, YearLength = 4;
    static constexpr int MonthAt = 5, DayAt = 8, PartLength = 2;
    static constexpr int Length = 11;
};
// The display text of a date: "2003年04月05日"; an invalid date gives the blank mask.
QString DateToMaskText(const QDate &date);
// A stored "YYYYMMDD" text as the masked edits show it; blank or no date: empty.
QString StoredDateToMaskText(const QString &ymd);
// The year part, trimmed, becomes four digits (empty → 2000, d → 200d, dd → 20dd, ddd → 2ddd);
// a blank month becomes "01" and a month of one digit is zero-padded ("5 " and " 5" → "05");
// with `withDay` the day likewise. Blanks are spaces or the mask's "_". A text shorter than the
// mask is padded with blanks first.
QString NormalizeDateMask(const QString &text, bool withDay);
// Trims, normalises with the day and converts; throws ConversionError for no such date.
QDate MaskTextToDate(const QString &text);
// True when the text without its blanks is exactly "年月日".
bool IsBlankDateMask(const QString &text);
// The four-, two- and two-character parts of an eight-character date text joined by the
// separators: ("20030405", ".", ".") → "2003.04.05"; ("20030405", "年", "月", "日") →
// "2003年04月05日". A text of another length is returned unchanged.
QString JoinDateParts(const QString &ymd, const QString &afterYear, const QString &afterMonth,
                      const QString &afterDay = {});

// A fee name as its slot shows it: a name of exactly six code-page bytes (three Chinese
// characters) gets a blank after its second and fourth byte ("护理费" → "护 理 费"); a byte
// boundary inside a character takes no blank.
QString SpacedFeeName(const QString &name);

// --- separated lists ----------------------------------------------------------------------------
enum class ListDirection { Out, In };  // stored to shown ("OUT"), shown to stored ("IN")
// Out turns every separator into the arrow (";" → "→"), In every arrow into the separator.
QString SwapListSeparator(const QString &arrow, const QString &separator, ListDirection direction,
                          const QString &text);
// Occurrences of the separator plus 1.
int CountListItems(const QString &separator, const QString &list);
// False for an empty list; true when the item equals one of the list's items (exactly).
bool ListContains(const QString &item, const QString &list, const QString &separator);

// --- doctor lists -------------------------------------------------------------------------------
// How the names and codes of a doctor list are separated: Names by the list separator and codes
// by ";"; NamesOnly without codes; BothSemicolon both by ";", an item possibly beginning with it.
enum class DoctorListKind { Names = 0, NamesOnly = 1, BothSemicolon = 2 };
enum class DoctorListMode { Add, Delete };

// Mode Add appends the item (with the separator when the list is not empty; an empty item changes
// nothing). Mode Delete acts when the list is not empty, is not "无" and the caret lies within
// it (not after its last character): a list of one item is emptied with the scratch lists, and
// the delete of every doctor of the role (of row `row` for the operation and birth roles) is
// queued; a longer list goes to RemoveDoctorAt with the scratch lists. Returns the new list.
QString EditDoctorList(CaseRecordState &state, BaSaveBatch &batch, const QString &separator, const QString &list,
                       const QString &item, DoctorListMode mode, const QString &role, int caret,
                       DoctorListKind kind, int row);
// Removes the item whose span holds the caret from the names and the parallel codes, stores both
// in the scratch lists, queues the delete of that doctor and returns the names. The removed
// doctor's name and code are the item's text without its separator.
QString RemoveDoctorAt(CaseRecordState &state, BaSaveBatch &batch, int caret, DoctorListKind kind, int row,
                       const QString &role, const QString &codeSeparator, const QString &nameSeparator,
                       const QString &codes, const QString &names);

// --- keys of the grid handlers ------------------------------------------------------------------
// Space, the digits (keypad digits included) and the Latin letters open a lookup.
bool IsLookupKey(int qtKey);
// The operation grid's (kind 0) doctor columns 6, 7, 8, 9, 11 and the birth grid's (kind 1) 13.
bool IsDoctorListColumn(int kind, int column);

// --- the dates of a case at its save --------------------------------------------------------------
// The age BRNL00 at discharge: with the discharge 12 or more calendar months after the birth
// (months counted as year×12 + month), 1 plus the whole years of those months; otherwise the
// days between the dates divided by 365, to three decimals. Empty when either date is invalid.
QString CaseAgeText(const QDate &birth, const QDate &discharge);
// ZYTS00: the days from admission to discharge, 1 for a stay within one day; 0 when either date
// is invalid.
int CaseStayDays(const QDate &admission, const QDate &discharge);
// The order of the case's dates (invalid dates are blank and not compared): the message of the
// first rule broken, empty when none is.
QString CaseDateOrderFault(const QDate &birth, const QDate &admission, const QDate &discharge,
                           const QDate &confirmation);
