#pragma once
// TFrmZH_BRFYCX "病人费用信息查询": the fees of outpatients or inpatients booked in a date range,
// as drugs, treatment items or disposable materials, one row per patient, item, time, price
// and state, narrowed by offset state, case number, fee name, executing department and
// executor. Printing and typing a fee name may need a reviewer (ZH_BRFYXXCXDYQX,
// ZH_BRFYXXCXFYMCQX); a confirmation holds until the screen is shown again. Opened by name by
// the medical-information hub; it reads nothing from its caller and sends no markers of its own.
#include <QString>

#include "analyses/analyses_sql.h"
#include "kit/base_forms.h"
#include "reporting/data_grid.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TInputEditBDE;

class TFrmZH_BRFYCX : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TFrmZH_BRFYCX(QWidget *parent = nullptr);

    analyses_sql::FeeClass feeClass() const;
    analyses_sql::PatientKind patientKind() const;
    // The grid of the chosen patient kind, the one shown.
    DataGrid *visibleGrid() const;
    DataGrid *outpatientGrid() const { return DBEHMZ; }
    DataGrid *inpatientGrid() const { return DBEHZY; }
    bool printConfirmed() const { return m_printConfirmed; }
    bool feeNameConfirmed() const { return m_feeNameConfirmed; }
    template <typename T> T *control(const QString &name) const { return findChild<T *>(name); }

    // --- published handlers ----------------------------------------------------------------
    void RBMZFY00Click();
    void RBZYFY00Click();
    void closeResult();
    void BtnQueryClick();
    void BtnTSDYClick();

protected:
    void FirstShow() override { FormShow(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void connectSignals();
    void FormShow();
    // The fee-name confirmation: true when the name may be used; a refusal clears it.
    bool confirmFeeName();

    QDateEdit *BeginDate = nullptr, *EndDate = nullptr;
    QRadioButton *RBMZFY00 = nullptr, *RBZYFY00 = nullptr;
    QRadioButton *RBYP0000 = nullptr, *RBZLXM00 = nullptr, *RBYCXCL0 = nullptr;
    TInputEditBDE *edSFXM00 = nullptr, *edZXKSMC = nullptr, *edzxrxm = nullptr;
    QLineEdit *edblh00 = nullptr;
    QLabel *lblBLH = nullptr;
    QComboBox *CBCXZT00 = nullptr;
    QPushButton *BtnQuery = nullptr, *BtnTSDY = nullptr, *BtnExit = nullptr;
    DataGrid *DBEHMZ = nullptr, *DBEHZY = nullptr;
    bool m_printConfirmed = false;
    bool m_feeNameConfirmed = false;
};
