/*
 * Builds named child widgets and prepares list prints, keeping no state between calls. Both
 * builders set the object name, by which the hub's control lookup can find a widget later. For a
 * print, the texts are composed first, then handed over with the grid, whose rows decide whether
 * the printer opens at all.
 */
#include "patients/patient_widgets.h"

#include <QDate>
#include <QDateEdit>
#include <QDateTime>

#include "reporting/data_grid.h"
#include "session/sign_on_state.h"

QDateEdit *PatientDatePicker(QWidget *parent, const QString &name)
{
    auto *picker = new QDateEdit(QDate::currentDate(), parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return picker;
}

TInputEditBDE *PatientCodedEdit(QWidget *parent, const QString &name, const QString &table, const QList<CodedColumn> &columns,
                                const QString &codeField, const QString &nameField, const QString &pinyinField,
                                const QString &wubiField, TInputEditBDE::TPPFXValue match, TInputEditBDE::TSRMValue firstField)
{
    auto *edit = new TInputEditBDE(parent);
    edit->setObjectName(name);
    edit->setDataBaseName(conn::HisDb);
    edit->setPPFX(match);
    edit->setInputFieldIndex(firstField);
    // Must stay a reference: the lines below fill the edit's own option, and a copy would leave
    // the edit without table, columns or match fields.
    TQueryOption &option = edit->queryOption();
    option.TableName = table;
    for (const CodedColumn &column : columns)
        option.addField(column.field, column.caption, column.width);
    option.InputFieldBM = codeField;
    option.InputFieldMC = nameField;
    option.InputFieldPYM = pinyinField;
    option.InputFieldWBM = wubiField;
    return edit;
}

GridReportTexts PatientReportTexts(const QString &title, const QString &conditions)
{
    GridReportTexts texts;
    texts.title = title;
    texts.subtitle = conditions;
    // The user name and the clock are read here, so texts built early and printed later still show
    // the time they were built.
    texts.footer = QStringLiteral("制表人：") + CurUserName.trimmed() + QStringLiteral("        审核：") +
                   QStringLiteral("             打印时间:") +
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
    return texts;
}

void PrintPatientList(DataGrid *grid, const GridReportTexts &texts, QWidget *parent)
{
    // The query is tested first, so rows are counted only on a grid that has one. Either case
    // returns silently, with no message to the user.
    if (!grid->hasQuery() || grid->rowCount() == 0)
        return;
    PrintGridReport(grid->printSource(), texts, parent);
}
