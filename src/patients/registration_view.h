#pragma once
// The registration list of the patient hub's outpatient side: the registrations of one clinic,
// of the clinics outside the clinic list or of all clinics for a date range, a totals strip by
// registration kind from the registration-fee ledger, print, and the outpatient detail panel
// below the list.
#include <QDate>
#include <QString>
#include <QWidget>

#include "patients/detail_pages.h"
#include "reporting/grid_printer.h"

class QDateEdit;
class QLabel;
class QPushButton;
class TDbGridEhFilter;
class TInputEditBDE;

class RegistrationView : public QWidget {
    Q_OBJECT
public:
    explicit RegistrationView(QWidget *parent);

    // The clinic names that choose a scope of their own.
    static inline const QString AllClinics = QStringLiteral("所有科室");
    static inline const QString OtherClinics = QStringLiteral("其他科室");

    // Today, all clinics, detail panel off, and the list run.
    void Reset();
    // Rebuilds and opens the list and fills the totals strip.
    void LoadRegistrations();
    // "查询(&S)": the clinic from the edit, then the list.
    void Query();
    // "打印(&P)": the grid printer over the list when it holds a registration.
    void Print();
    GridReportTexts printTexts() const;

    void setClinic(const QString &name, const QString &number);
    QString clinicName() const { return m_clinicName; }
    void setRange(const QDate &from, const QDate &to);

    DetailRowKeys currentKeys() const;
    DataGrid *grid() const { return EBGGH; }
    DetailPanel *panel() const { return m_panel; }
    QLabel *totalsStrip() const { return Panel_GHXXX; }
    TInputEditBDE *clinicEdit() const { return Input; }
    QPushButton *queryButton() const { return btnref; }
    QDateEdit *fromPicker() const { return DTGHB; }
    QDateEdit *toPicker() const { return DTBHE; }
    void setHomeAddressShown(bool shown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void connectSignals();
    void fillTotals();

    QDateEdit *DTGHB = nullptr;
    QDateEdit *DTBHE = nullptr;
    TInputEditBDE *Input = nullptr;
    QPushButton *btnref = nullptr;
    QPushButton *BitBtn12 = nullptr;
    DataGrid *EBGGH = nullptr;
    TDbGridEhFilter *m_filter = nullptr;
    QLabel *Panel_GHXXX = nullptr;
    DetailPanel *m_panel = nullptr;
    QString m_clinicName;
    QString m_clinicNumber;
    QDate m_from;
    QDate m_to;
};
