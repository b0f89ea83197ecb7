#pragma once
// TFrmZH_BRJZTJ "病人就诊统计": the outpatient registrations and admissions of a date range, by
// visit kind and insurance kind, with a total line; exported through the grid printer and
// printed through a band layout: "医保就诊统计.fr3" in the program folder when there is one (in
// the program's own band format), else the layout built in here.
#include <QPointer>
#include <QString>

#include "kit/base_forms.h"
#include "reporting/band_report.h"
#include "reporting/data_grid.h"
#include "reporting/page_document.h"
#include "reporting/template_preview.h"

class QDateEdit;
class QPushButton;
class TDbGridEhFilter;
class TExpandComboBox;

// The file a hospital may put beside the program in place of the built-in layout.
inline const QString VisitReportFileName = QStringLiteral("医保就诊统计.fr3");
// The built-in layout (page 227 mm × 297 mm, margins 10 mm).
QByteArray BuiltInVisitReportLayout();

class TFrmZH_BRJZTJ : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TFrmZH_BRJZTJ(QWidget *parent = nullptr);
    ~TFrmZH_BRJZTJ() override;

    DataGrid *grid() const { return DBGridEh1; }
    TExpandComboBox *visitKind() const { return ExpComJZLB; }
    TExpandComboBox *insuranceKind() const { return ExpBLFL; }
    QDateEdit *startDate() const { return StartD; }
    QDateEdit *stopDate() const { return StopD; }
    // The pages the last "打印" laid out, and its preview (none before).
    const PageDocument &printedDocument() const { return m_document; }
    TFrm_Tpl_Preview *preview() const { return m_preview; }

    // --- published handlers ----------------------------------------------------------------
    void BitBtncxClick();
    void BtnFilterClick();
    void BtnPrintClick();
    void BitBtn1Click();

protected:
    void FirstShow() override { FormShow(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void connectSignals();
    void FormShow();

    TExpandComboBox *ExpComJZLB = nullptr, *ExpBLFL = nullptr;
    QDateEdit *StartD = nullptr, *StopD = nullptr;
    QPushButton *BitBtncx = nullptr, *BtnPrint = nullptr, *BitBtn1 = nullptr, *BtnFilter = nullptr,
                *BitBtntc = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    TDbGridEhFilter *m_filter = nullptr;
    PageDocument m_document;
    QPointer<TFrm_Tpl_Preview> m_preview;
};
