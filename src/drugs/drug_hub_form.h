#pragma once
// TFrm_Ypxx "药品管理", the drug hub: a column of launch buttons, each bound to its module
// action (rights enable them), and the outpatient prescription analysis of a date range by
// department. Sensitive screens open only after their reviewer checks (reviewer_chains.h).
#include <QList>
#include <QString>

#include "kit/base_forms.h"

class DataGrid;
class QAction;
class QDateEdit;
class QPushButton;

class TFrm_Ypxx : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TFrm_Ypxx(QWidget *parent = nullptr);

    DataGrid *grid() const { return DBGridEh1; }
    QAction *action(const QString &name) const;
    QPushButton *button(const QString &name) const;
    QDateEdit *startPicker() const { return StartD; }
    QDateEdit *stopPicker() const { return StopD; }
    double amountThreshold() const { return m_amountThreshold; }
    QString startDateText() const { return m_startDateText; }
    QString stopDateText() const { return m_stopDateText; }

    // --- handlers ---------------------------------------------------------------------------
    void FormShow();
    void BtnSumClick();
    void BitBtn1Click();
    void SalesRankingClick(const QString &formName);
    void SpecialDrugsClick();
    void TopNClick();
    // Shows the open form of that name or creates the registered class "T" + name.
    void OpenByName(const QString &formName);

    // The threshold handed to the prescription drill-down from the whole hospital's western
    // prescriptions: their average rounded up to a multiple of 50; 100 without any.
    static double AmountThresholdOf(double westernAmount, double westernCount);

protected:
    // The show steps run once: maximising or restoring the window keeps the dates, the last
    // run's range and threshold.
    void FirstShow() override { FormShow(); }

private:
    void buildWidgets();
    void createActions();
    void connectSignals();
    void applySettings();
    QPushButton *launchButton(const QString &name, const QString &caption, QAction *action);

    QList<QAction *> AT_YP;
    QList<QPushButton *> m_launchButtons;
    QDateEdit *StartD = nullptr;
    QDateEdit *StopD = nullptr;
    QPushButton *BtnSum = nullptr;
    QPushButton *BitBtn1 = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    QString m_startDateText;
    QString m_stopDateText;
    double m_amountThreshold = 100;
};
