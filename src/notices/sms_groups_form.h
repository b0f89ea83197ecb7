#pragma once
// TFrmZH_DXFZWH "院长日报短信分组维护": the recipient groups of the director's daily report's
// text messages, with the statistics items each group's messages carry and its members. Three
// lists held on the screen with the state of each row; "保存" applies a list's new and changed
// rows in one transaction, and a row counts as stored only once that transaction committed.
#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

#include "kit/base_forms.h"

class QPushButton;
class QTableView;
class TInputEditBDE;
class DbError;
class TfrmDB;

// One list's rows with their states; only editable rows take edits (see setEditable).
class SmsListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class RowState { Stored, New, Changed };
    struct Column {
        QString field;
        QString caption;
        bool readOnly = false;
        bool check = false;  // a check box: checked "Y", unchecked "N"
    };

    explicit SmsListModel(QList<Column> columns, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    int fieldColumn(const QString &field) const;
    QVariant value(int row, const QString &field) const;
    void setValue(int row, const QString &field, const QVariant &value);
    RowState state(int row) const { return m_states.at(row); }
    void setState(int row, RowState state) { m_states[row] = state; }
    bool hasUnsaved() const;

    // Replaces the rows by stored ones, values in column order.
    void load(const QList<QVariantList> &rows);
    int appendNew(const QVariantList &values);
    void removeRowAt(int row);
    // Drops new rows and takes changed rows back to their stored values.
    void discardUnsaved();

    // Which rows take edits: none, new rows only (ADD), or every row (EDIT).
    enum class Editable { None, NewRows, AllRows };
    void setEditable(Editable editable) { m_editable = editable; }
    bool rowEditable(int row) const;

private:
    QList<Column> m_columns;
    QList<QVariantList> m_rows;
    QList<QVariantList> m_stored;  // the values as read, for discarding changes
    QList<RowState> m_states;
    Editable m_editable = Editable::None;
};

class TFrmZH_DXFZWH : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TFrmZH_DXFZWH(QWidget *parent = nullptr);

    enum class Mode { Browse, Add, Edit };
    Mode groupMode() const { return m_groupMode; }
    Mode itemMode() const { return m_itemMode; }
    Mode memberMode() const { return m_memberMode; }
    SmsListModel *groups() const { return m_groups; }
    SmsListModel *items() const { return m_items; }
    SmsListModel *members() const { return m_members; }
    QTableView *groupGrid() const { return DBGridEh1; }
    QTableView *itemGrid() const { return DBGridEh2; }
    QTableView *memberGrid() const { return DBGridEh3; }
    TInputEditBDE *itemPicker() const { return InputEditxmmc; }
    TInputEditBDE *employeePicker() const { return IEdt_YGBM; }
    QStringList areaNames() const { return m_areas; }
    template <typename T> T *control(const QString &name) const { return findChild<T *>(name); }

    // --- published handlers ----------------------------------------------------------------
    void btnAddDXFZClick();
    void btnDeleteDXFZClick();
    void btnCancelDXFZClick();
    void btnSaveDXFZClick();
    void btnAddTJLBClick();
    void btnDeleteTJLBClick();
    void btnCancelTJLBClick();
    void btnSaveTJLBClick();
    void btnAddCYLBClick();
    void btnAtlerCYLBClick();
    void btnDeleteCYLBClick();
    void btnCancelCYLBClick();
    void btnSaveCYLBClick();
    // The pickers: leaving takes the chosen row into the list's current row.
    void InputEditxmmcExit();
    void IEdt_YGBMExit();

protected:
    void FirstShow() override { FormShow(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void connectSignals();
    void FormShow();
    void reloadGroups();
    void reloadItems();
    void reloadMembers();
    void groupChanged();
    void applyModes();
    // The current group's number; 0 without one.
    qint64 currentGroup() const;
    // The guards of an item or member action; false after their message.
    bool itemActionAllowed();
    bool listsBusy() const;
    void openPicker(TInputEditBDE *picker, QTableView *grid, const QString &typed);
    bool gridKey(QTableView *grid, QKeyEvent *event);
    // Writing work as one unit: committed, or rolled back and `failed` told why.
    bool runUnit(const std::function<void(TfrmDB &)> &body, const std::function<void(const DbError &)> &failed);
    // A save as one unit: false after the error dialog ("出错", `failure` and the error).
    bool saveUnit(const QString &failure, const std::function<void(TfrmDB &)> &body);
    // Deletes the current row of an item or member list by its id, after the question and the
    // guards; a failure shows its text.
    void deleteCurrent(QTableView *grid, const QString &question, const QString &statement, void (TFrmZH_DXFZWH::*reload)());

    SmsListModel *m_groups = nullptr, *m_items = nullptr, *m_members = nullptr;
    QTableView *DBGridEh1 = nullptr, *DBGridEh2 = nullptr, *DBGridEh3 = nullptr;
    TInputEditBDE *InputEditxmmc = nullptr, *IEdt_YGBM = nullptr;
    QPushButton *btnAddDXFZ = nullptr, *btnDeleteDXFZ = nullptr, *btnCancelDXFZ = nullptr, *btnSaveDXFZ = nullptr;
    QPushButton *btnAddTJLB = nullptr, *btnDeleteTJLB = nullptr, *btnCancelTJLB = nullptr, *btnSaveTJLB = nullptr;
    QPushButton *btnAddCYLB = nullptr, *btnAtlerCYLB = nullptr, *btnDeleteCYLB = nullptr, *btnCancelCYLB = nullptr,
                *btnSaveCYLB = nullptr;
    Mode m_groupMode = Mode::Browse, m_itemMode = Mode::Browse, m_memberMode = Mode::Browse;
    QStringList m_areas;
    bool m_reloading = false;
};
