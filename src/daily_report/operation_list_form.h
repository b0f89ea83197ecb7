#pragma once
// Tfrm_ssmx "手术例数明细" (opened by name "frm_ssmx"): the operation cases of a date range with
// the patient, the requesting department, the surgeon and the operation, by patient category and
// department, with a count in the footer and the grid filter. The daily report hands it its
// range through OperationListStartDate and OperationListStopDate before it opens a new one.
#include <QString>

#include "kit/base_forms.h"
#include "reporting/grid_printer.h"

class DataGrid;
class QDateEdit;
class QPushButton;
class TDbGridEhFilter;

// The range the daily report hands over, "YYYYMMDD"; empty: today.
extern QString OperationListStartDate;
extern QString OperationListStopDate;

class Tfrm_ssmx : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit Tfrm_ssmx(QWidget *parent = nullptr);

    // Stores the range and opens a new list beside `from`; the new screen, or null.
    static Tfrm_ssmx *Open(QWidget *from, const QString &startDate, const QString &stopDate);

    DataGrid *grid() const { return SSLSMX; }
    TDbGridEhFilter *filter() const { return m_filter; }
    QDateEdit *startPicker() const { return StartD; }
    QDateEdit *stopPicker() const { return StopD; }

    // "统计": the filter's conditions cleared, the cases of the pickers' range listed (a stop
    // before the start lists nothing).
    void RefreshSSMX();
    // "打印" (also F2): the grid printer with PrintTexts().
    void btnPrintClick();
    GridReportTexts PrintTexts() const;

protected:
    void FirstShow() override;
    void showEvent(QShowEvent *event) override;

private:
    void buildWidgets();
    void connectSignals();

    QDateEdit *StartD = nullptr, *StopD = nullptr;
    QPushButton *btnBtnSUM = nullptr, *btnPrint = nullptr, *btnExit = nullptr;
    DataGrid *SSLSMX = nullptr;
    TDbGridEhFilter *m_filter = nullptr;
};
