#pragma once
// TFrm_CFMXFX "门诊处方详细信息": the prescriptions one doctor wrote in an entry-date range that
// were never charged or were voided, opened from a row of the invalid-prescription statistics
// (TFrmYS_WXCFTJ). The user ticks prescriptions (the ticks stay in the list, nothing is
// written) and "打印" prints the lines of the ticked ones but the herbal ones as one print
// template document, the template numbered by the setting ZH_ZDYDY_WXCFMX.
#include <QString>
#include <QStringList>

#include "data/data_module.h"
#include "drugs/prescription_list_form.h"

class QCheckBox;
class QPushButton;

// What "打印" hands to PrintTemplateBatch: the master and detail statements with their values.
struct UnchargedPrintJob {
    QStringList numbers;  // the ticked, non-herbal prescriptions in list order
    QString masterSql, detailSql;
    SqlParams values;
};

class TFrm_CFMXFX : public PrescriptionListScreen {
    Q_OBJECT
public:
    explicit TFrm_CFMXFX(QWidget *parent = nullptr);

    // Lists the prescriptions of `choice` with the lines of the first; false after an error.
    bool Open(const UnchargedChoice &choice);

    QCheckBox *selectAllBox() const { return CheckBoxAll; }
    QString printStartDate() const { return m_printStart; }
    QString printEndDate() const { return m_printEnd; }
    void SetPrintStartDate(const QString &text) { m_printStart = text; }
    void SetPrintEndDate(const QString &text) { m_printEnd = text; }

    // --- handlers ---------------------------------------------------------------------------
    void CheckBoxAllClick();
    void RefreshClick();
    void BtnPrintClick();
    // The print as it stands now.
    UnchargedPrintJob printJob() const;

private:
    void buildWidgets();
    void connectSignals();

    QPushButton *btnExit = nullptr;
    QPushButton *btnPrint = nullptr;
    QCheckBox *CheckBoxAll = nullptr;
    UnchargedChoice m_choice;
    QString m_printStart, m_printEnd;
};
