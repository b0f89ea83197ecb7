#pragma once
// The grid filter: a condition on the column under the cursor (a text to look for, or a from-to
// range of numbers or dates) narrows the grid's rows in memory, together with the conditions
// given before, until ClearFilters. The entries live in GridFilterList (data_grid.h).
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "reporting/data_grid.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

inline const QString GiveUpFlag = QStringLiteral("giveupFlag");

// The values a filter component and its dialog share.
struct FilterDialogValues {
    QString FilterLowText;
    QString FilterHighText;
    QString FilterKind;
    QString FilterFieldName;
    QString FilterCaption;
};

// The dialog "查询条件". Its logic runs without exec(): FormShow() fills it from the values,
// BtnOkClick()/BtnCancelClick() write them back and close it (or keep it open on a bad bound).
class LookForDialog : public QDialog {
    Q_OBJECT
public:
    LookForDialog(FilterDialogValues &values, QWidget *parent);

    void FormShow();
    void BtnOkClick();
    void BtnCancelClick();

    QStackedWidget *pages() const { return m_pages; }
    QWidget *PnlString = nullptr;
    QWidget *PnlNotString = nullptr;
    QLabel *Lblstring = nullptr;
    QLabel *LblNotString = nullptr;
    QLineEdit *EdtString = nullptr;
    QLineEdit *EdtNotString1 = nullptr;
    QLineEdit *EdtNotString2 = nullptr;
    QDateEdit *DtPck1 = nullptr;
    QDateEdit *DtPck2 = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

protected:
    // Enter in the text edit confirms, in the first bound goes to the second, in the second to
    // the OK button; anywhere else it moves to the next control.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    FilterDialogValues &m_values;
    QStackedWidget *m_pages = nullptr;
};

class TFrmLookFor_GridEh : public LookForDialog {
    Q_OBJECT
public:
    TFrmLookFor_GridEh(FilterDialogValues &values, QWidget *parent = nullptr);
};

class TFrmLookFor : public LookForDialog {
    Q_OBJECT
public:
    TFrmLookFor(FilterDialogValues &values, QWidget *parent = nullptr);
};

// Shared by both components: which dialog they build is their only difference.
class GridFilterBase : public QObject {
    Q_OBJECT
public:
    using DialogRunner = std::function<void(LookForDialog &)>;

    // Asks for a condition on the current column and adds it; nothing unless the column can be
    // filtered. A cancelled or empty dialog adds nothing and hides no row.
    void FilterCurrentColumn();
    // Removes this grid's entries; other grids keep theirs.
    void ClearFilters();
    FilterDialogValues values() const { return m_values; }

    // Replaces the modal run of the dialog (tests drive it through its handlers).
    static void setDialogRunner(DialogRunner runner);

protected:
    explicit GridFilterBase(QObject *parent);
    virtual LookForDialog *createDialog(FilterDialogValues &values) = 0;
    QPointer<DataGrid> m_grid;

private:
    FilterDialogValues m_values;
};

class TDbGridEhFilter : public GridFilterBase {
    Q_OBJECT
public:
    explicit TDbGridEhFilter(QObject *parent = nullptr);
    DataGrid *DbGridEh() const { return m_grid; }
    void SetDbGridEh(DataGrid *grid);

protected:
    LookForDialog *createDialog(FilterDialogValues &values) override;
};

class TDbGridFilter : public GridFilterBase {
    Q_OBJECT
public:
    explicit TDbGridFilter(QObject *parent = nullptr);
    DataGrid *Dbgrid() const { return m_grid; }
    void setDbgrid(DataGrid *grid);

protected:
    LookForDialog *createDialog(FilterDialogValues &values) override;
};
