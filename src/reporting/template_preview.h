#pragma once
// TFrm_Tpl_Preview: the print preview of a template ("打印预览"), with page thumbnails, zoom,
// page navigation, printing of the current page, all pages or a range, and the export of the
// grid to a spreadsheet. ShowTemplateReport runs one template through it; PrintTemplateBatch
// prints one template for every row of a caller's statement. View, zoom and printing work on
// any page document, so reports laid out elsewhere can be shown in the same form.
#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>

#include "data/data_module.h"
#include "reporting/page_document.h"
#include "reporting/page_preview.h"
#include "reporting/print_template.h"

class QAction;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QToolBar;
class QToolButton;
class TCCAdvComboBox;
class TCCAdvEdit;
class TemplateSheet;

// The pages a range text of the range dialog asks for, 1-based and inclusive: "7" one page,
// "5-12", "-3" from 1, "5-" to the last page; an empty text all pages; a part that is not a
// number counts 1. Clipped to `pageCount`; from > to when no page is left.
struct PageRange {
    int from = 1;
    int to = 0;
    bool isEmpty() const { return from > to; }
};
PageRange ParsePageRange(const QString &text, int pageCount);

class TFrm_Tpl_Preview;
// A screen's report in the preview beside it (not modal, no export): `slot` holds the screen's
// preview, which a new report replaces. Returns the new preview.
TFrm_Tpl_Preview *ShowReportPreview(QPointer<TFrm_Tpl_Preview> &slot, const PageDocument &document, QWidget *parent);

class TFrm_Tpl_Preview : public QDialog {
    Q_OBJECT
public:
    // The zoom list's entries; the zoom actions choose the entry of their tag.
    static const QStringList ZoomEntries;

    explicit TFrm_Tpl_Preview(QWidget *parent = nullptr);
    ~TFrm_Tpl_Preview() override;

    TPrintTemplate &Template() { return *m_template; }
    const PageDocument &document() const { return m_document; }

    // Lays the loaded template out: every master record, page numbers running on, into the
    // export sheet as well while the export button is shown. Makes page 1 current.
    void PaginateTemplate();
    // Shows a document laid out elsewhere.
    void setDocument(PageDocument document);

    void setExportVisible(bool visible);
    bool exportVisible() const { return m_exportVisible; }
    // The refresh button runs the template again: only ShowTemplateReport's preview has it.
    void setRefreshVisible(bool visible);
    TemplateSheet &sheet() { return *m_sheet; }

    // Prints pages [from, to] (1-based) on the preview printer; false when nothing could be
    // printed. The form stays open.
    bool printPages(int from, int to);
    // True after TlBtnRefresh closed the form: the template is to be run again.
    bool refreshRequested() const { return m_refresh; }

    PagePreview *PrintPreview() const { return m_preview; }
    PageThumbnails *ThumbnailPreview1() const { return m_thumbnails; }
    TCCAdvComboBox *cbbZoomComboBox() const { return m_zoomList; }
    QLineEdit *EdtPage() const { return m_pageEdit; }
    QWidget *pnlPrintPage() const { return m_pnlPrintPage; }
    QToolButton *TlBtnRefresh() const { return m_refreshButton; }
    QToolButton *TlBtnExport() const { return m_exportButton; }

private:
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void buildPrintPagePanel();
    void buildLayout();
    void connectSignals();

    void showZoomEntry(double zoom, PreviewZoomMode mode);
    void chooseZoomEntry(int index);
    void movePage(QAction *action);
    void goToTypedPage();
    void showPage(int page);
    void printClick(QAction *action);
    // The range dialog; false when cancelled.
    bool askPageRange(PageRange &range);
    void printerSetup();
    void exportClick();
    void refreshClick();
    // Captions and enabling while the document is made or printed.
    void setBusy(bool busy);
    void updateActions();

    std::unique_ptr<TPrintTemplate> m_template;
    std::unique_ptr<TemplateSheet> m_sheet;
    PageDocument m_document;
    bool m_exportVisible = false;
    bool m_busy = false;
    bool m_refresh = false;

    QAction *m_actPrint = nullptr, *m_actPrintAll = nullptr, *m_actPrintNo = nullptr, *m_actPrinter = nullptr;
    QAction *m_actClose = nullptr;
    QAction *m_actFirst = nullptr, *m_actPrior = nullptr, *m_actNext = nullptr, *m_actLast = nullptr;
    QAction *m_actOrg = nullptr, *m_actPageWidth = nullptr, *m_actFullPage = nullptr;
    QMenuBar *m_menuBar = nullptr;
    QToolBar *m_toolBar = nullptr;
    QToolButton *m_refreshButton = nullptr;
    QToolButton *m_exportButton = nullptr;
    QAction *m_exportAction = nullptr;
    QAction *m_refreshAction = nullptr;
    TCCAdvComboBox *m_zoomList = nullptr;
    QLineEdit *m_pageEdit = nullptr;
    PagePreview *m_preview = nullptr;
    PageThumbnails *m_thumbnails = nullptr;

    QWidget *m_pnlPrintPage = nullptr;
    QRadioButton *m_rbAllPage = nullptr, *m_rbCurPage = nullptr, *m_rbPrintPage = nullptr;
    TCCAdvEdit *m_edtPageRange = nullptr;
    QPushButton *m_printRangeOk = nullptr, *m_printRangeCancel = nullptr;
};

// Runs template `templateNo` of the signed-on system: asks its parameters, lays every master
// record out and shows the preview modally. False when the template fails to load or its
// parameter dialog is cancelled; true once a preview was shown and closed. The preview's
// refresh runs the template again, asking the parameters again.
bool ShowTemplateReport(int templateNo);

// Prints template `templateNo` once for every row of `masterSql`, each with the rows of
// `detailSql` that the grid's master field links to it, pages numbered on across the rows.
// Both statements take their `:name` values from `values`. With `directFlag` "0" the preview
// opens on page 1; otherwise every page goes to the printer without a window. Nothing is shown
// or printed when the template fails to load or its dialog is cancelled. A failing statement
// throws DbError before any window is made.
void PrintTemplateBatch(const QString &masterSql, const QString &detailSql, const QString &directFlag,
                        const QString &templateNo, const SqlParams &values = {});
