#pragma once
// The cashiers' hand-in lists behind the daily report's payment section: Tfrm_jkmx
// "住院收费员缴款明细" (inpatient billing) and Tfrm_jkmxmz "门诊收费员缴款明细" (outpatient).
// Each lists the payment lines handed in during the session's "SUMJK" period (the period the
// payment section set, whose date the caption shows), all or one cashier's, with the totals by
// payment method in the status bar and the hand-in records of the current line in a lower
// panel, and prints the list. From the inpatient list the current hand-in prints as the
// cashier sheet (cashier_sheet.h); the outpatient list has no sheet, so its detail button stays
// disabled.
#include <QString>
#include <QStringList>

#include "kit/base_forms.h"

class DataGrid;
class QCheckBox;
class QLabel;
class QPushButton;
class QStatusBar;
class TInputEditBDE;

// --- the cashier picker (also the payment section's) -------------------------------------------
inline const QString ChooseCashierText = QStringLiteral("请从列表中选择收费员！");
// The employees of the cashier kind, matched by their pinyin initials; the edit's text is the
// chosen name, its second value the employee number.
void SetUpCashierPicker(TInputEditBDE *edit);
// What the picker holds: nothing, a row chosen from its list, or a text typed without choosing.
enum class CashierPick { Empty, Chosen, Typed };
CashierPick CashierPickOf(const TInputEditBDE *edit);

class CashierHandinForm : public TfrmOperateModel {
    Q_OBJECT
public:
    enum class Billing { Inpatient, Outpatient };

    static const QString NotFoundText;  // "系统查找不到收费员的收费记录！"

    // FormShow: caption with the report date, then the query.
    void FormShow();
    // "查询(&S)": the list and the totals; false when nothing was found or the query failed.
    bool BitBtn1Click();
    // The list's current row changed: buttons, hand-in records of the line.
    void srcGetSFYJZ0DataChange();
    void ckShowDetailClick();
    void btnDetailClick();
    // The list's preview with the page header and the preparer's footer; the document is built
    // by listDocument().
    void BtnPrintClick();

    Billing billing() const { return m_billing; }
    QString title() const;
    DataGrid *list() const { return DBGridEh1; }
    DataGrid *records() const { return DBGridEh2; }
    TInputEditBDE *cashierInput() const { return Input; }
    QString statusText() const;
    QWidget *detailPanel() const { return pnlDetail; }
    QPushButton *printButton() const { return BtnPrint; }
    QPushButton *detailButton() const { return btnDetail; }
    QCheckBox *showDetailBox() const { return ckShowDetail; }

protected:
    CashierHandinForm(Billing billing, QWidget *parent);
    // Maximised in its frame, then FormShow.
    void FirstShow() override;

private:
    void buildWidgets();
    void bindKeys();
    void clearList();
    QString pageHeader() const;

    Billing m_billing;
    TInputEditBDE *Input = nullptr;
    QPushButton *BitBtn1 = nullptr, *BtnPrint = nullptr, *btnDetail = nullptr, *BtnExit = nullptr;
    QCheckBox *ckShowDetail = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    QWidget *pnlDetail = nullptr;
    DataGrid *DBGridEh2 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *m_statusPanel = nullptr;
    qint64 m_recordsOf = -1;  // hand-in whose records are shown
};

class Tfrm_jkmx : public CashierHandinForm {
    Q_OBJECT
public:
    explicit Tfrm_jkmx(QWidget *parent = nullptr) : CashierHandinForm(Billing::Inpatient, parent) {}
};

class Tfrm_jkmxmz : public CashierHandinForm {
    Q_OBJECT
public:
    explicit Tfrm_jkmxmz(QWidget *parent = nullptr) : CashierHandinForm(Billing::Outpatient, parent) {}
};
