#pragma once
// The inpatient statistics run and page 2 "pZY" of the director's daily report: per ward,
// optionally per department and per doctor, the movement of the inpatients, their stays and the
// costs of the discharged, for a date range. A run writes the parameter row "SUMZYRB" and runs
// SP_ZH_ZYRB00, which leaves its rows in BM_YYSFTJ under a result number; the page shows that
// result in one of four views and switches views without running again. The rows stay until a
// newer run replaces them or the form closes, when they are deleted.
#include <QString>
#include <QWidget>

#include <functional>

class DataGrid;
class QCheckBox;
class QComboBox;
class QPushButton;
class TDBgridEhAgent;
class TDbGridEhFilter;

// The campus of the bed page's combo: its code when the combo is not hidden, has a choice and
// does not show "全部"; otherwise "0", all campuses.
QString InpatientCampusCode(const QComboBox *combo);

class InpatientSection : public QWidget {
    Q_OBJECT
public:
    explicit InpatientSection(QWidget *parent = nullptr);
    ~InpatientSection() override;

    // Where the campus comes from (the bed page's ECB_YZRB); without one, all campuses.
    void setCampusCombo(std::function<const QComboBox *()> combo) { m_campusCombo = std::move(combo); }

    // LoadInpatientReport: the parameter row of the range (with the payment section's default
    // date), the procedure with the emergency flag, then the report. The result it replaces is
    // deleted with the run. False when the run failed (the error has been shown; the grid keeps
    // what it showed).
    bool LoadInpatientReport(const QString &start, const QString &stop, bool includeEmergency,
                             const QString &defaultDate = {});
    // OpenInpatientReport: the rows of the last result in the view of the check boxes, for the
    // campus. Before any run the result number is 0 and nothing is found.
    bool OpenInpatientReport();
    // Deletes the last result's rows (committed at once); errors are shown.
    void DiscardResult();

    // "选项": the column chooser, then the user's own layout of the grid saved.
    void Button4Click();

    qint64 resultNumber() const { return m_number; }
    DataGrid *grid() const { return DBGZY; }
    QCheckBox *departmentBox() const { return CheckBox1; }
    QCheckBox *doctorBox() const { return CheckBox2; }
    QPushButton *optionsButton() const { return Button4; }
    QPushButton *exportButton() const { return BtnZYDC; }
    TDbGridEhFilter *filter() const { return DbGridEhFilterZYRB; }
    TDBgridEhAgent *chooser() const { return DBgridEhAgentZYRB; }

protected:
    // The form's close deletes the last result.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchForm();

    DataGrid *DBGZY;
    QCheckBox *CheckBox1;
    QCheckBox *CheckBox2;
    QPushButton *Button4;
    QPushButton *BtnZYDC;
    TDbGridEhFilter *DbGridEhFilterZYRB;
    TDBgridEhAgent *DBgridEhAgentZYRB;
    std::function<const QComboBox *()> m_campusCombo;
    QWidget *m_form = nullptr;
    qint64 m_number = 0;
};
