#pragma once
// What the medical-information screens share: opening a screen by name, the pickers with a code
// behind every item, the grid's own print, and averages rounded as the hospital's reports do.
#include <QString>
#include <QVariant>

#include "reporting/grid_printer.h"

class DataGrid;
class QWidget;
class SqlStatement;
class TExpandComboBox;

// Shows the application's form of that name (compared without regard to case) or creates the
// registered class "T" + name as a child of the frame `from` lives in; an unknown name is
// reported with the not-registered message.
void OpenMedicalFormByName(const QString &formName, QWidget *from);

// Fills a picker: the first item with its code, then one item per row (text the second column,
// code the first); it starts on the first item. Throws DbError.
void FillPicker(TExpandComboBox *combo, const QString &firstText, const QString &firstCode,
                const SqlStatement &statement);
// The LIKE pattern of a picker: "%" for "全部" (by the text shown), else the code trimmed and "%".
QString PickerPattern(const TExpandComboBox *combo);

// The grid's own print: its columns and footer as on screen, titles and cells black, 2 mm
// margins, in the preview window; the grid's colours are back afterwards, also when the
// printer fails (which reaches the caller as an exception).
void PrintGridDirect(DataGrid *grid, const GridReportTexts &texts, QWidget *parent);

// sum / count with two decimals, halves to even, in decimal arithmetic; empty when count is 0
// or the sum is no number.
QString HalfEvenAverage(const QVariant &sum, qint64 count);
