#pragma once
// TFrm_Tpl_ParamValue: the dialog in which the user gives a print template's parameters, one
// input per parameter of the kind its edit kind names, and may pick an alternative grid SQL.
#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>

#include <utility>

#include "reporting/print_template.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;
class TCCAdvComboBox;
class TExpandComboBox;
class TFormKey;
class TInputEditBDE;
class QSqlRecord;
struct TQueryOption;

// A choice SQL taken apart for a coded-value lookup. "from" and "where" are found as words in
// any case. With a "where": the table is the text between them and the condition the text after
// "where"; without: the table is the first word after "from" and the condition what follows it.
// An "order by" ends the condition (the lookup orders by itself). Both empty without "from".
struct ChoiceSqlParts {
    QString table;
    QString condition;
};
ChoiceSqlParts SplitChoiceSql(const QString &sql);
// Points a coded-value lookup at a choice SQL: its table and condition, and its first four
// columns as name, code, pinyin and wubi code. The shown field list is emptied for the caller.
void SetChoiceLookup(TQueryOption &option, const QString &choiceSql, const QSqlRecord &columns);

class TFrm_Tpl_ParamValue : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Tpl_ParamValue(QWidget *parent = nullptr);

    // Lays out one input per non-placeholder parameter on PnlCtrl, in list order.
    void BuildParamControls(const QList<TSqlParamList> &params, int templateNo);
    // Sets display text and value of every parameter that has an input.
    void ReadParamValues(QList<TSqlParamList> &params) const;
    // Offers the t_SQLlist rows (shown name, SQL) behind an empty first entry.
    void FillOtherSqls(const QList<std::pair<QString, QString>> &sqlList);
    // The SQL of the chosen entry; empty for the empty first entry or without entries.
    QString chosenOtherSql() const;

    // The input of parameter `index`; null for placeholders and unknown kinds. Kind 5 gives the
    // panel that holds its date and time pickers.
    QWidget *paramControl(int index) const { return m_controls.value(index); }
    QWidget *PnlCtrl() const { return m_pnlCtrl; }
    TExpandComboBox *EcmbOtherSQLs() const { return m_otherSqls; }

private:
    void buildWidgets();
    void connectSignals();
    // Sizes the scrolling frame of PnlCtrl to the panel, within the screen's width.
    void fitScrollArea();
    // The date an input of kind 4 or 5 starts with (today, or yesterday for the listed templates).
    QDate defaultDate(int templateNo) const;
    QWidget *createInput(const TSqlParam &param, int templateNo, int left, int top);
    void fillChoiceList(TCCAdvComboBox &box, const TSqlParam &param);
    void setupCodedInput(TInputEditBDE &edit, const TSqlParam &param);

    QWidget *m_pnlCtrl = nullptr;
    QScrollArea *m_scroll = nullptr;
    TExpandComboBox *m_otherSqls = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    TFormKey *m_formKey = nullptr;
    QHash<int, QWidget *> m_controls;
};

// Shows the dialog for a template's parameters. False when the user cancels; the parameter
// values are then unchanged. `alternativeSql` is the chosen grid SQL, or empty.
bool AskTemplateParams(const QString &templateName, QList<TSqlParamList> &params, int templateNo,
                       const QList<std::pair<QString, QString>> &sqlList, QString &alternativeSql);

// Makes every template that loads from now on ask its parameters through the dialog.
void UseTemplateParamDialog();
