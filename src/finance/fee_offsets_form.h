#pragma once
// The fee offsets Tfrm_czxx ("frm_czxx", "医院冲帐信息"): the offset charge lines (negative amounts)
// of a booking range, and below them the lines of the voucher that the current line takes back.
#include <QDate>

#include "kit/base_forms.h"
#include "reporting/data_grid.h"

class QDateEdit;
class QPushButton;
class TDbGridEhFilter;

class Tfrm_czxx : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit Tfrm_czxx(QWidget *parent = nullptr);

    template <typename T> T *control(const QString &name) const { return findChild<T *>(name); }
    DataGrid *offsetGrid() const { return DBGridEh1; }
    DataGrid *targetGrid() const { return DBGridEh2; }

    // --- published handlers --------------------------------------------------------------------
    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn2Click() { close(); }
    bool QueryOffsets();
    void OpenOffsetTarget();

protected:
    void FirstShow() override { FormShow(); }

private:
    void buildWidgets();
    void connectSignals();
    void FormShow();

    QDateEdit *dtqs = nullptr, *dtqz = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn3 = nullptr, *BitBtn2 = nullptr;
    DataGrid *DBGridEh1 = nullptr, *DBGridEh2 = nullptr;
    TDbGridEhFilter *m_offsetFilter = nullptr, *m_targetFilter = nullptr;
    // The range the queries run on, kept by the pickers' change handlers.
    QDate m_start, m_stop;
};
