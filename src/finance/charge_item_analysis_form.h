#pragma once
// The charge-item analysis TFrm_FYCX ("Frm_fycx", "收费项目分析"): the charges of a booking range
// totalled by charge item or by accounting item (SP_ZH_SFXMCX), filtered by item, accounting
// item, fee category, price, amount and patient kind; below the totals the charge lines behind
// the total row that is current, with the number of their patients.
#include <QDateTime>
#include <QString>

#include "kit/base_forms.h"
#include "reporting/data_grid.h"
#include "reporting/grid_printer.h"

class QCheckBox;
class QDateEdit;
class QPushButton;
class TDbGridFilter;
class TInputEditBDE;
class TUserMaskEdit;

class TFrm_FYCX : public TfrmRootModel {
    Q_OBJECT
public:
    explicit TFrm_FYCX(QWidget *parent = nullptr);

    template <typename T> T *control(const QString &name) const { return findChild<T *>(name); }
    DataGrid *totalsGrid() const { return DBGSH; }
    DataGrid *detailGrid() const { return DBGridEh1; }
    // The grid printing and saving act on: the one last entered.
    DataGrid *currentGrid() const;
    // The patients of the detail's lines, as its footer shows them.
    QString patientCount() const;
    // The condition line of the printout of the current grid; `forSaving` ends it as the saved
    // sheet's subtitle does.
    QString conditionLine(bool forSaving) const;
    GridReportTexts saveTexts() const;
    // The current grid's own print: the report's title and the condition line on the first
    // page, the department, the preparer and the print time `now` under the rows of each page.
    PageDocument PrintDocument(const QDateTime &now = QDateTime::currentDateTime()) const;

    // --- published handlers --------------------------------------------------------------------
    void BtnSUMClick();
    void BitBtnPrintClick();
    void BitBtn1Click();
    void BitBtnExitClick() { close(); }
    void InputEditBDESFXMEnter();

protected:
    void FirstShow() override { FormShow(); }
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void connectSignals();
    void FormShow();
    void refillDetail();
    void detailLoaded();
    QString chosenCode(const TInputEditBDE *edit) const;
    QString patientKind() const;
    QString reportName() const;

    QDateEdit *StartD = nullptr, *StopD = nullptr;
    TInputEditBDE *InputEditBDESFXM = nullptr, *InputEditBDEFB = nullptr, *InputEditBDEHSXM = nullptr;
    TUserMaskEdit *UMEditDJ = nullptr, *UMEditJE = nullptr;
    QCheckBox *CheckBoxMZ = nullptr, *CheckBoxZY = nullptr, *CheckBoxSFXM = nullptr;
    QPushButton *BtnSUM = nullptr, *BitBtnPrint = nullptr, *BitBtn1 = nullptr, *BitBtnExit = nullptr;
    DataGrid *DBGSH = nullptr, *DBGridEh1 = nullptr;
    TDbGridFilter *m_totalsFilter = nullptr, *m_detailFilter = nullptr;
    QString m_currentGrid = QStringLiteral("DBGSH");

    // The inputs of the run on show, which the detail follows.
    struct RunInputs {
        QString start, stop;
        bool byItem = false;
        QString feeCategory = QStringLiteral("0");
        QString price = QStringLiteral("0");
        QString chargeItem = QStringLiteral("0");  // the charge item chosen, "0" none
        bool outpatient = false, inpatient = false;
    } m_run;
    bool m_ran = false;
    bool m_detailFilled = false;  // the detail was refilled since the run began
};
