#pragma once
// The outpatient prescription list: the prescriptions above, the drug lines of the focused one
// below, each grid with its footer and the list's column filter (a double click filters by the
// current column). PrescriptionList is the part every prescription screen shares; TFrm_zdcfmx
// "门诊处方详细信息" (opened by name "Frm_zdcfmx") shows the largest prescriptions of a range
// with it, as the daily report and the drug hub ask for them.
#include <QString>
#include <QWidget>

#include "session/prescription_filter.h"

class DataGrid;
class QLabel;
class QPushButton;
class TDbGridEhFilter;

// What a list shows: the largest prescriptions of a range (category '1' named "成药").
enum class PrescriptionListMode { Largest };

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

    // Lists the prescriptions of `filter` and shows the lines of the first; false after an
    // error, which has been shown.
    bool OpenLargest(const PrescriptionListFilter &filter);
    // The lines of the focused prescription (none when the list is empty).
    void ReopenLines();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void connectSignals();

    PrescriptionListMode m_mode;
    DataGrid *DBGCFMX = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    TDbGridEhFilter *m_filter = nullptr;
    DataGrid *m_lastGrid = nullptr;
    QString m_shownPrescription;
};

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
