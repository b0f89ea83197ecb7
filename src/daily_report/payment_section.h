#pragma once
// The payment section of the director's daily report (page 4 "pJK", "缴 款 日 报"): how much of
// the money the cashiers took in the session's "SUMJK" period has been handed in. The summary
// (DBGJK) shows the whole hospital, outpatient and inpatient; the detail (DBGWJK) one row per
// cashier of the kind chosen, or one cashier. "未缴金额" is worked out per row from the two
// amounts read. A double click on the detail opens the cashiers' hand-in list of that kind.
// The payment state (PaymentKind, AllCashiers, CashierId, PaymentDefaultDate) is the form's.
#include <QString>
#include <QVariant>
#include <QWidget>

class DataGrid;
struct GridColumn;
class QPushButton;
class QStackedWidget;
class TFrm_YZRB;
class TInputEditBDE;

// Money in whole cents, so sums and differences are exact: a numeric text or number rounded to
// the cent (halves away from zero); 0 for NULL and what is no number.
qint64 AmountCents(const QVariant &value);
// "-12.30", "0.00".
QString CentsText(qint64 cents);

// A column of the payment and hand-in grids: an amount shows two decimals.
enum class ColumnKind { Text, Hidden, Amount };
GridColumn PaymentGridColumn(const char *field, const char *title, int width, ColumnKind kind = ColumnKind::Text);

class PaymentSection : public QWidget {
    Q_OBJECT
public:
    // Detail kinds of OpenPaymentQuery.
    enum Kind { BothKinds = 0, OutpatientKind = 1, InpatientKind = 2 };

    PaymentSection(TFrm_YZRB &form, QWidget *parent = nullptr);

    // The parameter row "SUMJK" for the dates (empty ones take PaymentDefaultDate), then the
    // view on show. False after an error, which has been shown.
    bool LoadPaymentReport(const QString &start, const QString &stop);
    // 0 reopens the summary; 1 the detail of PaymentKind.
    bool OpenPaymentGrid(int view);
    // Shows view 0 (summary) or 1 (detail) and sets the buttons for it.
    void ShowPaymentPage(int view);
    // The buttons after a kind was chosen.
    void SetPaymentButtons(int mode);
    // Opens the detail of `kind` for all cashiers, or for CashierId when AllCashiers is false.
    bool OpenPaymentQuery(int kind);

    // --- handlers ----------------------------------------------------------------------------
    void BtnJKClick();
    void BtnWJKClick();
    void BtnMZClick();
    void BtnZYClick();
    // A name typed into the picker without choosing a row is refused (ChooseCashierText) and
    // nothing runs.
    void BtnTJClick();
    void DBGWJKDblClick();

    DataGrid *summaryGrid() const { return DBGJK; }
    DataGrid *detailGrid() const { return DBGWJK; }
    TInputEditBDE *cashierInput() const { return Input; }
    int currentView() const;

private:
    void buildWidgets();
    bool openGrid(DataGrid *grid, const QString &sql, const QVariantMap &params);

    TFrm_YZRB &m_form;
    QPushButton *BtnWJK = nullptr, *BtnJK = nullptr;
    QWidget *pMX = nullptr;
    TInputEditBDE *Input = nullptr;
    QPushButton *BtnMZ = nullptr, *BtnZY = nullptr, *BtnTJ = nullptr;
    QStackedWidget *NbJKRB = nullptr;
    DataGrid *DBGJK = nullptr, *DBGWJK = nullptr;
};
