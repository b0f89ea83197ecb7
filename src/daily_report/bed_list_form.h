#pragma once
// TFrm_cwmx "病区床位使用详细信息" (opened by name "Frm_cwmx" from the bed report): the patients
// who occupy beds now, of one ward or of every ward, by bed number, with their bed charges and a
// footer of the count and the charges' sum. Nothing is handed over: it opens on every ward.
// It prints through the grid's own print, with page header and footer texts.
#include <QDate>
#include <QString>

#include "kit/base_forms.h"
#include "reporting/page_document.h"

class DataGrid;
class QPushButton;
class TInputEditBDE;

// Texts at the left, in the centre and at the right of a page's header or footer line. In them
// "&[page]" stands for the page's number and "&[pages]" for the count of pages.
struct PageLineTexts {
    QString left;
    QString centre;
    QString right;
};
// Writes the header texts above and the footer texts below the content of every page of
// `document`, within its margins, in 宋体 10 or `font`.
void DrawPageLines(PageDocument &document, const PageLineTexts &header, const PageLineTexts &footer);
void DrawPageLines(PageDocument &document, const PageLineTexts &header, const PageLineTexts &footer, const QFont &font);

class TFrm_cwmx : public TfrmOperateModel {
    Q_OBJECT
public:
    explicit TFrm_cwmx(QWidget *parent = nullptr);

    DataGrid *grid() const { return DBGMX; }
    TInputEditBDE *wardEdit() const { return input; }
    // The ward listed: its number as text, "-1" for every ward.
    QString ward() const { return m_ward; }

    // "刷新(&R)": the chosen ward when a row of the ward edit is chosen and the edit is not empty,
    // else every ward; then the list.
    void BitBtn1Click();
    // Lists the occupied beds of the ward; a database error is shown once by the guarded read.
    void QueryWardBeds();
    // "打印(&P)": nothing for an empty list, else the preview of PrintDocument().
    void BitBtn3Click();
    // The grid's own print: the whole title, the operator and the page number above, the print
    // date below; `today` is the workstation's date.
    PageDocument PrintDocument(const QDate &today = QDate::currentDate()) const;

protected:
    void FirstShow() override { BitBtn1Click(); }
    void showEvent(QShowEvent *event) override;

private:
    void buildWidgets();
    void connectSignals();

    TInputEditBDE *input = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn3 = nullptr, *BitBtn2 = nullptr;
    DataGrid *DBGMX = nullptr;
    QString m_ward = QStringLiteral("-1");
};
