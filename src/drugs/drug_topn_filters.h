#pragma once
// The filter panel of the drug top-N ranking and of its top-ten doctors: dates and the date
// column, the hospital check list, the report type, prescription types, drug classes,
// pharmacology, dosage form and the sort basis; the checks in front of a run, the run's values
// and the texts of the statistics-use log and the export. The doctors' screen gets a copy of the
// ranking's panel, locked.
#include <QComboBox>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <optional>

#include "data/data_module.h"

class DataGrid;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QRadioButton;
class QStandardItemModel;
class TDBgridEhAgent;
class TInputEditBDE;
class TfrmDB;

// A drop-down of checkable entries that shows the checked ones as "[a,b]". Each entry keeps
// its code.
class CheckListCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CheckListCombo(QWidget *parent = nullptr);
    void addEntry(const QString &caption, const QString &code, bool checked);
    void clearEntries();
    int entryCount() const;
    QString caption(int entry) const;
    QString code(int entry) const;
    bool isChecked(int entry) const;
    void setChecked(int entry, bool checked);
    // "[a,b]": the checked captions.
    QString checkedText() const;

Q_SIGNALS:
    void checksChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStandardItemModel *m_model;
};

// A run's values, taken from the panel once the checks passed.
struct TopNRun {
    QString start, stop;          // "YYYYMMDD", in order
    bool dispensing = false;      // FYRQ00 instead of JZRQ00
    QStringList hospitalIds;      // checked, in list order
    QStringList hospitalNames;
    bool outpatient = true, inpatient = true;
    int reportType = 0;           // 0 all drugs, 1 antibiotics, 2 key-monitored drugs
    QStringList classes;          // "0", "1", "2", checked (report type 0)
    QString pharmacologyCode, pharmacologyName, dosageFormCode, dosageFormName;  // empty: none
    int basis = 0;                // 0 retail amount, 1 purchase amount, 2 DDDs

    QString kinds() const;        // "0,1", "0" or "1"
    QString hospitals() const { return hospitalIds.join(u','); }
    QString quotedHospitals() const;  // "'100001','100002'"
    // :start, :stop, :hospitals and :kinds of the statements.
    QVariantMap rangeParams() const;
};

class DrugTopNFilters : public QWidget {
    Q_OBJECT
public:
    static const QStringList ReportTypes;  // "全院药品", "抗菌药物", "重点监控药品"
    static const QStringList SortBases;    // "零售价金额", "购进价金额", "DDDs"

    explicit DrugTopNFilters(QWidget *parent = nullptr);

    // Lists the hospitals of XT_YYXX00, checked where FLAG00 is "1". Throws DbError.
    void loadHospitals(TfrmDB &db);
    // Both dates to today.
    void resetDates();
    // The checks of a run in their order, each failure told with ShowWarning; the dates are
    // put in order first. Nothing when a check fails.
    std::optional<TopNRun> collect() const;
    // The conditions of the statistics-use log.
    static QString conditionsText(const TopNRun &run);
    // The export's subtitle from the pickers as they stand (not ordered).
    QString exportSubtitle() const;
    QString reportTypeText() const;

    // Takes over every choice of `other` (hospitals by their code), then locks every filter.
    void copyFrom(const DrugTopNFilters &other);
    void lock();

    QDateEdit *StartD = nullptr;
    QDateEdit *StopD = nullptr;
    QRadioButton *rbJZ = nullptr;
    QRadioButton *rbFY = nullptr;
    CheckListCombo *chklist_YY = nullptr;
    QComboBox *RzComboBox1 = nullptr;
    QGroupBox *RzGroupBox1 = nullptr;  // 处方类型
    QCheckBox *chk_MZYZ = nullptr;
    QCheckBox *chk_ZYYZ = nullptr;
    QGroupBox *RzGroupBox2 = nullptr;  // 药品类别
    QCheckBox *chk_XY = nullptr;
    QCheckBox *chk_ZCY = nullptr;
    QCheckBox *chk_CY = nullptr;
    TInputEditBDE *InputEditBDEYPYL = nullptr;
    TInputEditBDE *InputEditBDEYPJX = nullptr;
    QComboBox *cbb_YY_PXYJ = nullptr;

Q_SIGNALS:
    // Any filter changed.
    void changed();

private:
    void buildWidgets();
    void connectSignals();
    void reportTypeChanged();
};

// What the ranking and its doctors share:
// - a run: the statement opened in the grid, then the run logged under `menuName` with the
//   conditions of the run; false when the statement failed (shown), and nothing is logged;
bool OpenTopNRun(DataGrid *grid, const QString &sql, const SqlParams &params, const QString &menuName,
                 const TopNRun &run);
// - 导出Excel: the grid printer with the title, the pickers' range and basis, "制表人:" and the
//   print date; nothing for an empty result;
void ExportTopN(DataGrid *grid, const QString &title, const DrugTopNFilters *filters, QWidget *parent);
// - 选项: the column chooser, then the grid's layout saved for the user and department.
void ChooseAndSaveColumns(TDBgridEhAgent *agent, DataGrid *grid, const QString &formName);
