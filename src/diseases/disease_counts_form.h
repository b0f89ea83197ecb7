#pragma once
// TFrmZH_MZKSJBTJ "科室疾病分类统计": per department, the outpatient or inpatient cases of each
// classified disease diagnosed in a date range and the basic-skill operations charged with them,
// optionally for one department and one disease; printed through the band layout built in here
// (frxReport1) or through the grid printer.
#include <QPointer>
#include <QString>

#include "kit/base_forms.h"
#include "reporting/data_grid.h"
#include "reporting/page_document.h"
#include "reporting/template_preview.h"

class QDateEdit;
class QPushButton;
class TExpandComboBox;
class TInputEditBDE;

// The report's data set, as the layout names it.
inline const QString DiseaseCountsDataSet = QStringLiteral("frxDBDataset1");
// The built-in layout of frxReport1 (A4, margins 10 mm).
QByteArray BuiltInDiseaseCountsLayout();

class TFrmZH_MZKSJBTJ : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TFrmZH_MZKSJBTJ(QWidget *parent = nullptr);
    ~TFrmZH_MZKSJBTJ() override;

    TExpandComboBox *systemBox() const { return ExpComxt; }
    TExpandComboBox *departmentBox() const { return ExpComksmc; }
    QDateEdit *startDate() const { return Dtpstart; }
    QDateEdit *stopDate() const { return Dtpend; }
    TInputEditBDE *diseaseEdit() const { return InputEditjbmc; }
    DataGrid *grid() const { return DBGridEh1; }
    // The classification picked in the disease edit; empty when none.
    QString chosenDisease() const { return m_chosenDisease; }
    bool resultOpen() const { return m_resultOpen; }
    // The pages the last "打印" laid out, and its preview (none before).
    const PageDocument &printedDocument() const { return m_document; }
    TFrm_Tpl_Preview *preview() const { return m_preview; }

    // --- published handlers ----------------------------------------------------------------
    void ExpComxtChange();
    void BitBtncxClick();
    void BitBtnprintClick();
    void BitBtntsClick();

protected:
    void FirstShow() override { FormShow(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void configureDiseaseEdit();
    void connectSignals();
    void FormShow();
    void fillDepartments();
    void closeResult();
    void diseaseEditEnter();
    void diseaseEditExit();
    QString systemText() const;
    bool hasRows() const;

    TExpandComboBox *ExpComxt = nullptr, *ExpComksmc = nullptr;
    QDateEdit *Dtpstart = nullptr, *Dtpend = nullptr;
    TInputEditBDE *InputEditjbmc = nullptr;
    QPushButton *BitBtncx = nullptr, *BitBtnprint = nullptr, *BitBtnts = nullptr, *BitBtntc = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    QString m_chosenDisease;
    bool m_resultOpen = false;
    PageDocument m_document;
    QPointer<TFrm_Tpl_Preview> m_preview;
};
