#pragma once
// The drug ranking family: the screens that rank the drugs given out through a ranking
// procedure, show the prescription lines behind a ranking row and print both. DrugRankingForm
// holds everything the members share; each member is a small class that names its differences.
//
// How a member plugs in:
// 1. Describe it in a RankingMember: form name, caption, which of the shared filters it shows
//    (month pickers, the 统计 radio, department/pharmacy/fee class, thresholds, hospital box),
//    whether a click on a ranking cell rebuilds the detail, whether the drug picker is hidden.
// 2. Keep one RankClassState per class (a function-local static) and hand both to the base
//    constructor, then call buildForm() from the member's constructor; the base calls
//    addFilters() to let the member put its own widgets on the filter panel.
// 3. Override the hooks: collectChoice() (start from the base's sharedChoice()), checkChoice()
//    (messages before any database work), callProcedure() (the member's statement with
//    ranking::ScopeCode & co.), rowLimit(), afterRun() (detail and statistics-use log, with
//    openDetail(detailFilterOf(choice)) and writeStatLog()) and printCondition(); order() and
//    detailFilterOf() have defaults that a member narrows.
// 4. Declare it in drugs_screens.cpp. Statements live in drugs_sql.h.
//
// A run (BtnSUMClick): checkChoice, then one guarded unit "插入数据错误": the "SUMSR" scratch row,
// callProcedure, every ranking row read into the grid, the rows under the flag deleted; a
// failure empties the ranking and the detail. Then afterRun.
#include <QList>
#include <QString>

#include <optional>

#include "drugs/ranking_rules.h"
#include "kit/base_forms.h"

class DataGrid;
class QButtonGroup;
class QCheckBox;
class QCloseEvent;
class QDateEdit;
class QGridLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class TDbGridEhFilter;
class TExpandComboBox;
class TInputEditBDE;
class TUserMaskEdit;
class TfrmDB;

// What a member shows of the shared filters and how it behaves.
struct RankingMember {
    QString formName;
    QString caption;
    bool monthPickers = false;       // "YYYY-MM" pickers under "记账月份"
    bool groupRadio = true;          // 统计: 按单个挂号 / 按所有病人
    bool deptPharmacyFee = true;     // 科室, 药房, 费别 pickers
    bool thresholds = true;          // 数量>=, 金额>=, 单价>=
    bool hospitalBox = true;         // 医院简称
    bool doctorSortChoice = true;    // the sort radio offers 医生 with the doctor box
    bool cellClickDetail = true;     // a click on a ranking cell rebuilds the detail
    bool drugPickerHidden = false;   // shown only in mode "MW" without the doctor box
    bool scopeBoxRules = true;       // 门诊/住院 unchecked disable 招标/非招标; 住院 off per registration
    bool purchaseColumn = true;      // the ranking's 进 价 column
};

// Per-class state, read again whenever a window of the class is shown.
struct RankClassState {
    QString rankMode = ranking::ModeFull;
    int rankMaxRows = ranking::RankNoLimit;
    QString rankUnlimited = QStringLiteral("N");
    qint64 menuLogNo = 0;
};

// The detail's filters besides the ranking row's drug and registration or doctor.
struct DetailFilter {
    bool perRegistration = false;  // the outpatient lines of the row's registration, any date
    bool outpatient = true, inpatient = true;
    bool byRowDoctor = false;      // YSGZH0 = the row's GHID00
    QString start, stop;
    QString doctor, dept, pharmacy, feeClass, insuranceCentre;  // codes; empty for all
};

class DrugRankingForm : public TfrmRootModel {
    Q_OBJECT
public:
    DataGrid *rankingGrid() const { return DBGSH; }
    DataGrid *detailGrid() const { return DBGridEh1; }
    template <typename T> T *control(const QString &name) const { return findChild<T *>(name); }
    const RankClassState &classState() const { return m_state; }
    const RankingMember &member() const { return m_member; }
    QString focusedGrid() const { return m_focusedGrid; }
    // Whether the last run or click opened the detail.
    bool detailOpen() const;

    // --- handlers -----------------------------------------------------------------------------
    void FormShow();
    void BtnSUMClick();
    // 0: the button's preview (nothing for an empty grid); 1: F2, the grid printer.
    void PrintRanking(int flag);
    // "Execl": the ranking grid in the grid printer, for the spreadsheet.
    void ExportClick();
    void CheckBoxYSClick();
    // Rebuilds the detail for the current ranking row (a click on a ranking cell).
    void RankingCellClick();
    // The condition line of the prints: 0 the ranking's, 1 the detail's.
    QString RankingPrintCondition(int flag) const { return printCondition(flag == 1, currentRow()); }

protected:
    DrugRankingForm(const RankingMember &member, RankClassState &state, QWidget *parent);
    // Builds the widgets, the member's own through addFilters(), and binds the keys.
    void buildForm();

    // --- hooks ----------------------------------------------------------------------------------
    virtual void addFilters(QGridLayout *panel, int row) = 0;
    virtual ranking::RankingChoice collectChoice() const = 0;
    // Before any database work: false stops the run (the member has told the user why).
    virtual bool checkChoice(const ranking::RankingChoice &choice) = 0;
    virtual void callProcedure(TfrmDB &db, const ranking::RankingChoice &choice) = 0;
    virtual std::optional<int> rowLimit(const ranking::RankingChoice &choice) const = 0;
    // By default: the rank mode, the doctor box and the sort radio (ranking::OrderOf).
    virtual ranking::RankOrder order(const ranking::RankingChoice &choice) const;
    // After a successful run: the detail and the statistics-use log.
    virtual void afterRun(const ranking::RankingChoice &choice) = 0;
    virtual QString printCondition(bool detail, const ranking::RankingRow &row) const = 0;
    // The detail's filters for a run's choice; a click on a ranking cell uses the last run's.
    // By default every shared filter of the choice (per registration with the 统计 radio at 0).
    virtual DetailFilter detailFilterOf(const ranking::RankingChoice &choice) const;
    // Opening: after the shared steps, before the hospital list.
    virtual void memberShow() {}
    // The doctor box changed: after the shared column and picker handling.
    virtual void memberDoctorBox() {}

    // --- services for the members ---------------------------------------------------------------
    // The shared filters as picked (dates, pickers, boxes, thresholds, hospital).
    ranking::RankingChoice sharedChoice() const;
    // Opens the detail grid for the current ranking row; without a row it opens empty.
    void openDetail(const DetailFilter &filter);
    void closeDetail();
    void writeStatLog(const QString &menuName, const QString &conditions);
    bool detailRight() const;
    ranking::RankingRow currentRow() const;
    RankClassState &state() { return m_state; }
    TInputEditBDE *pickList(const QString &name, const QString &table, const QString &filter,
                            const QStringList &fields);
    static QString pickedName(const TInputEditBDE *edit);
    static QString pickedCode(const TInputEditBDE *edit);
    static ranking::Picked picked(const TInputEditBDE *edit);

    QDateEdit *StartD = nullptr;
    QDateEdit *StopD = nullptr;
    QLabel *labelDate = nullptr;
    QButtonGroup *RdGroupTJ = nullptr;
    TInputEditBDE *InputEditBDEYS = nullptr;
    TInputEditBDE *InputEditBDEKS = nullptr;
    TInputEditBDE *InputEditBDEYF = nullptr;
    TInputEditBDE *InputEditBDEYP = nullptr;
    TInputEditBDE *InputEditBDEFB = nullptr;
    TInputEditBDE *InputEditBDEYPLB = nullptr;
    TInputEditBDE *InputEditBDEYPYL = nullptr;
    TInputEditBDE *InputEditBDEEJYL = nullptr;
    TInputEditBDE *InputEditBDEYPJX = nullptr;
    TUserMaskEdit *UMEditSL = nullptr;
    TUserMaskEdit *UMEditJE = nullptr;
    TUserMaskEdit *UMEditDJ = nullptr;
    QLabel *labelDW = nullptr;
    QCheckBox *CheckBoxMZ = nullptr;
    QCheckBox *CheckBoxZY = nullptr;
    QCheckBox *CBoxZB = nullptr;
    QCheckBox *CBoxFZB = nullptr;
    QCheckBox *CheckBoxYS = nullptr;
    QButtonGroup *rgPx = nullptr;
    QRadioButton *rgPxDoctor = nullptr;
    TExpandComboBox *edYYJC00 = nullptr;
    QPushButton *BtnSUM = nullptr;
    QPushButton *BitBtnPrint = nullptr;
    QPushButton *BitBtnExit = nullptr;
    QPushButton *BitBtn1 = nullptr;
    DataGrid *DBGSH = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    TDbGridEhFilter *DbGridEhFilter1 = nullptr;
    TDbGridEhFilter *DbGridEhFilter2 = nullptr;

    void closeEvent(QCloseEvent *event) override;
    void FirstShow() override { FormShow(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildGrids();
    void connectSignals();
    void applyRankMode();
    void fillHospitals();
    void followLabels();
    void scopeBoxesChanged();
    void groupChanged();
    void enterPickList(TInputEditBDE *edit);
    void refreshQuantityFooter();
    void rankingRowMoved();
    // The detail's count and amount footers: the whole detail's, or the grid's own count and
    // sum of the rows it holds.
    void showWholeDetailFooter(bool whole);
    void detailLoaded();
    bool readRanking(TfrmDB &db, const ranking::RankingChoice &choice);
    void clearResults();

    const RankingMember m_member;
    RankClassState &m_state;
    QString m_focusedGrid = QStringLiteral("DBGSH");
    QList<QLabel *> m_labels;
    bool m_detailOpen = false;
    DetailFilter m_detailFilter;  // of the open detail, which follows the ranking row
    int m_detailRow = -1;         // the ranking row the detail shows
    ranking::RankingChoice m_lastChoice;
};
