#pragma once
// What the patient hub's views build alike: date pickers, coded-value input edits over a
// dictionary view, and the prints of their lists.
#include <QList>
#include <QString>

#include "controls/input_edit.h"
#include "reporting/grid_printer.h"

class DataGrid;
class QDateEdit;
class QWidget;

// A picker of dates, today at first, with its calendar.
QDateEdit *PatientDatePicker(QWidget *parent, const QString &name);

// A column of a coded edit's pick list.
struct CodedColumn {
    QString field;
    QString caption;
    int width = 60;
};
// A coded-value input edit on "His_DB" over `table`, listing `columns` (the name first, the code
// second), matched by its code, name, pinyin and wubi fields.
TInputEditBDE *PatientCodedEdit(QWidget *parent, const QString &name, const QString &table, const QList<CodedColumn> &columns,
                                const QString &codeField, const QString &nameField, const QString &pinyinField,
                                const QString &wubiField, TInputEditBDE::TPPFXValue match, TInputEditBDE::TSRMValue firstField);

// The texts of a printed list of the hub: its title, its conditions and the preparer's line
// with the time printed.
GridReportTexts PatientReportTexts(const QString &title, const QString &conditions);
// The grid printer over a list that holds at least one record; nothing for an empty list.
void PrintPatientList(DataGrid *grid, const GridReportTexts &texts, QWidget *parent);
