#pragma once
// The outpatient prescription list: the prescriptions above, the drug lines of the focused one
// below, each grid with its footer and the list's column filter (a double click filters by the
// current column). PrescriptionList is the part every prescription screen shares, in one of
// three modes:
// - Largest: TFrm_zdcfmx "门诊处方详细信息" (opened by name "Frm_zdcfmx") shows the largest
//   prescriptions of a range, as the daily report and the drug hub ask for them;
// - Threshold: TFrm_cfmx "门诊处方详细信息" lists a booking range's prescriptions from an
//   amount on, behind the drug hub's analysis, with its prints and the reprint;
// - Uncharged: TFrm_CFMXFX (uncharged_prescriptions_form.h) lists a doctor's prescriptions
//   never charged or voided, with a tick per row kept in the list alone.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include "kit/base_forms.h"
#include "reporting/grid_printer.h"
#include "reporting/page_document.h"
#include "session/prescription_filter.h"

class DataGrid;
class QDateEdit;
class QLabel;
class QPushButton;
class TDbGridEhFilter;
class TInputEditBDE;
class TUserMaskEdit;

enum class PrescriptionListMode { Largest, Threshold, Uncharged };

// The selection of the threshold list: codes of the picked rows, "0" for all; the threshold
// as typed (empty: every amount).
struct ThresholdChoice {
    QString department = QStringLiteral("0");
    QString category = QStringLiteral("0");
    QString doctor = QStringLiteral("0");
    QString threshold;
};

// The selection of the uncharged list, as the invalid-prescription statistics hand it over:
// department "-1", category "-1" and doctor "0" for all; entry dates "YYYYMMDD".
struct UnchargedChoice {
    QString department = QStringLiteral("-1");
    QString category = QStringLiteral("-1");
    QString doctor = QStringLiteral("0");
    QString doctorName;  // printed in the header of the print
    QString start, stop;
};

class PrescriptionList : public QWidget {
    Q_OBJECT
public:
    explicit PrescriptionList(PrescriptionListMode mode, QWidget *parent = nullptr);

    PrescriptionListMode mode() const { return m_mode; }

    DataGrid *listGrid() const { return DBGCFMX; }
    DataGrid *linesGrid() const { return DBGridEh1; }
    TDbGridEhFilter *filter() const { return m_filter; }
    // The grid last entered (the list at first).
    DataGrid *lastGrid() const { return m_lastGrid; }

    // Each lists the prescriptions of its selection and shows the lines of the first; false
    // after an error, which has been shown.
    bool OpenLargest(const PrescriptionListFilter &filter);
    bool OpenThreshold(const ThresholdChoice &choice);
    bool OpenUncharged(const UnchargedChoice &choice);
    // The lines of the focused prescription (none when the list is empty).
    void ReopenLines();
    // With the black-font theme both grids' titles are drawn black.
    void applyFontTheme();

    // The prescription number and the diagnosis of a row as shown (empty beyond the rows).
    QString numberAt(int row) const;
    QString diagnosisAt(int row) const;
    QString focusedNumber() const;

    // --- ticks (uncharged mode) -----------------------------------------------------------
    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    // Every row shown ticked or not.
    void setAllTicked(bool ticked);
    // The ticked prescriptions in list order, herbal ones (category "2") left out.
    QStringList tickedNonHerbalNumbers() const;

Q_SIGNALS:
    // A double click on a drug line.
    void lineDoubleClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void connectSignals();
    bool openList(const QString &sql, const QVariantMap &params);
    int tickColumn() const;

    PrescriptionListMode m_mode;
    DataGrid *DBGCFMX = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    TDbGridEhFilter *m_filter = nullptr;
    DataGrid *m_lastGrid = nullptr;
    QString m_shownPrescription;
};

// Shows a drill-down screen created by its opener: a child of the frame `from` lives in, else a
// window of its own; it is freed when closed.
void ShowDrillDown(QWidget *from, QWidget *screen);

class TFrm_zdcfmx : public QWidget, public PrescriptionListTarget {
    Q_OBJECT
public:
    explicit TFrm_zdcfmx(QWidget *parent = nullptr);

    void OpenPrescriptions(const PrescriptionListFilter &filter) override;

    PrescriptionList *list() const { return m_list; }
    QLabel *headingLabel() const { return Label1; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *Label1 = nullptr;
    QPushButton *btnExit = nullptr;
    PrescriptionList *m_list = nullptr;
};

// The base of the list screens on the screen kit (TFrm_cfmx, TFrm_CFMXFX): captioned
// "门诊处方详细信息"; Esc closes, Enter moves to the next control; with the black-font theme
// the list's titles are black from the first show.
class PrescriptionListScreen : public TfrmRootModel {
    Q_OBJECT
public:
    PrescriptionListScreen(const QString &formName, PrescriptionListMode mode, QWidget *parent);

    PrescriptionList *list() const { return m_list; }

protected:
    void FirstShow() override;

    PrescriptionList *m_list = nullptr;
};

// A date picker of a range: named, on today, with its calendar.
QDateEdit *NewRangePicker(QWidget *parent, const QString &name, const QString &format);

// The hub's prescription drill-down: a filter bar over the threshold list; "查询" writes the
// "SUMZCFFX" row around the query; three prints (the grid last entered, the lines of every
// prescription through the grid printer or the band layout "门诊处方使用明细表.fr3"); at the
// reprint site a line's double click reprints its prescription. The form-use log is
// countersigned with the hub's reviewer (CfmxReviewerId).
class TFrm_cfmx : public PrescriptionListScreen {
    Q_OBJECT
public:
    explicit TFrm_cfmx(QWidget *parent = nullptr);

    QDateEdit *startPicker() const { return StartD; }
    QDateEdit *stopPicker() const { return StopD; }
    TUserMaskEdit *thresholdEdit() const { return UMEditJE; }
    TInputEditBDE *departmentEdit() const { return Input; }
    TInputEditBDE *categoryEdit() const { return Input1; }
    TInputEditBDE *doctorEdit() const { return InputEditBDEYS; }
    bool reprintEnabled() const { return m_reprint; }
    qint64 menuLogNo() const { return MenuLogNo; }

    // --- handlers ---------------------------------------------------------------------------
    // False when nothing was listed (a typed text without a picked row, or an error).
    bool BtnQueryClick();
    void BtnPrintClick();
    void BtnDetailClick();
    void BtnFr3Click();
    void LinesDoubleClick();

    // The texts of "打印" for the list or for the lines of the focused prescription.
    GridReportTexts printTexts(bool lines) const;
    // The line prints of "fr3明细", one document per prescription, as laid out last.
    const QList<PageDocument> &fr3Documents() const { return m_fr3Documents; }

protected:
    void FirstShow() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWidgets();
    void connectSignals();
    QString conditionsLine() const;
    QString footerLeft() const;
    QString thresholdText() const;

    TInputEditBDE *Input = nullptr;
    QDateEdit *StartD = nullptr;
    QDateEdit *StopD = nullptr;
    TInputEditBDE *Input1 = nullptr;
    TUserMaskEdit *UMEditJE = nullptr;
    TInputEditBDE *InputEditBDEYS = nullptr;
    QPushButton *btnQuery = nullptr;
    QPushButton *btnExit = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnDetail = nullptr;
    QPushButton *btnFr3 = nullptr;
    QString m_startText, m_stopText;
    qint64 MenuLogNo = 0;
    bool m_reprint = false;
    QList<PageDocument> m_fr3Documents;
};
