#pragma once
// The year-on-year income analyses, one class for three screens: department income
// ("科室收入同比分析", outpatient grid and the inpatient pages "住院病人分析" and "出院病人分析"),
// outpatient personal income and inpatient personal income. Each shows a view's monthly
// figures with their growth against the year before for a range of months, filters and prints
// them.
#include <QString>

#include "kit/base_forms.h"
#include "reporting/data_grid.h"

class QDateEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TDbGridFilter;

class TfrmZH_SRTBFX : public TfrmOperateModel {
    Q_OBJECT
public:
    enum class Kind { Department, OutpatientPersonal, InpatientPersonal };
    // The form name and caption of each kind, as the screen declarations give them.
    static QString formNameOf(Kind kind);
    static QString captionOf(Kind kind);

    explicit TfrmZH_SRTBFX(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    QDateEdit *startMonth() const { return StartD; }
    QDateEdit *stopMonth() const { return StopD; }
    // Department screen: the outpatient grid and the two inpatient pages; personal screens: the
    // one grid (outpatientGrid() or inpatientGrid()).
    DataGrid *outpatientGrid() const { return MZSFFX; }
    DataGrid *inpatientGrid() const { return m_kind == Kind::InpatientPersonal ? ZYSFFX : ZYSRFX; }
    DataGrid *dischargeGrid() const { return CYSRFX; }
    QTabWidget *pages() const { return m_pages; }
    TDbGridFilter *filterOf(const DataGrid *grid) const;
    template <typename T> T *control(const QString &name) const { return findChild<T *>(name); }

    // --- published handlers ----------------------------------------------------------------
    void RbZYClick();
    void RbMZClick();
    void BtnSUMClick();
    void BitBtnPrintClick();

protected:
    void FirstShow() override { FormShow(); }

private:
    void buildWidgets();
    void connectSignals();
    void FormShow();
    DataGrid *addGrid(const char *name, const QList<GridColumn> &columns);
    bool inpatientChosen() const;
    // The grid "打印" prints: the one in front.
    DataGrid *printedGrid() const;

    Kind m_kind;
    QDateEdit *StartD = nullptr, *StopD = nullptr;
    QPushButton *BtnSUM = nullptr, *BitBtnPrint = nullptr, *BitBtnExit = nullptr;
    QRadioButton *RbZY = nullptr, *RbMZ = nullptr;
    QTabWidget *m_pages = nullptr;
    DataGrid *MZSFFX = nullptr, *ZYSRFX = nullptr, *CYSRFX = nullptr, *ZYSFFX = nullptr;
    QList<std::pair<DataGrid *, TDbGridFilter *>> m_filters;
};
