/*
 * Shows a laid-out page document in a preview window with thumbnails, zoom, printing and export to
 * a spreadsheet. The form owns the template, the document and the export sheet: PaginateTemplate
 * fills the last two from the first, while setDocument takes a document laid out elsewhere.
 * Actions carry an integer tag that one routine per group evaluates, and m_busy keeps printing
 * from being started again while pages are made or printed. The functions at the end are the ways
 * in: a report with a refresh loop, a batch from given SQL that prints or previews, and a
 * non-modal preview of a finished document.
 */
#include "reporting/template_preview.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "controls/adv_controls.h"
#include "reporting/template_layout.h"
#include "reporting/template_param_dialog.h"
#include "reporting/template_sheet.h"
#include "session/dialog_driver.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"

namespace {

const QString kCaption = QStringLiteral("打印预览");
const QString kCaptionBusy = QStringLiteral("打印预览 - 创建打印页...");
const QString kPrintJobTitle = QStringLiteral("Wyndal科技票据打印");
const QString kNoPageInRange = QStringLiteral("指定的页码范围内没有可打印的页。");
// A template whose data gave no page: said once, instead of a blank preview or a silent print.
const QString kNothingToPrint = QStringLiteral("没有统计数据，不能打印！");

// Tags of the print, page and zoom actions, as the one routine of each group reads them.
enum PrintTag { PrintCurrent = 1, PrintAll = 2, PrintRange = 3 };
enum MoveTag { MoveFirst = 1, MovePrior = 2, MoveNext = 3, MoveLast = 4 };
// These are positions in ZoomEntries, used both as action tags and as indexes of the zoom list, so
// the enum and the list must change together; Zoom100 is 5 because "100%" is the sixth entry.
enum ZoomEntry { ZoomWholePage = 0, ZoomPageWidth = 1, ZoomPageHeight = 2, ZoomFirstPercent = 3, Zoom100 = 5 };

// Gives 0 for a null action or one without a number. No print or move tag is 0, but ZoomWholePage
// is, so 0 does not mean "no tag" for the zoom group.
int tagOf(const QAction *action) { return action ? action->data().toInt() : 0; }

}  // namespace

// From the fourth entry on the text itself is the data: chooseZoomEntry reads the number from it
// and showZoomEntry searches for it, so such an entry must be a whole number followed by a percent
// sign.
const QStringList TFrm_Tpl_Preview::ZoomEntries{
    QStringLiteral("整页"), QStringLiteral("适合宽度"), QStringLiteral("适合高度"), QStringLiteral("200%"),
    QStringLiteral("150%"), QStringLiteral("100%"),     QStringLiteral("75%"),      QStringLiteral("50%"),
    QStringLiteral("40%"),  QStringLiteral("30%"),      QStringLiteral("25%"),      QStringLiteral("20%"),
    QStringLiteral("15%"),  QStringLiteral("10%")};

// For a document of 20 pages "7" gives 7 to 7, "5-12" gives 5 to 12, "5-" gives 5 to 20 and "-3"
// gives 1 to 3. Blank text means all pages.
PageRange ParsePageRange(const QString &text, int pageCount)
{
    PageRange range{1, pageCount};
    const QString t = text.trimmed();
    if (t.isEmpty())
        return range;
    // A part that is no number counts as 1. In "3-5-8" the text after the first dash is "5-8",
    // which is no number, so the range becomes 3 to 1.
    const auto number = [](const QString &part) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        return ok ? n : 1;
    };
    const qsizetype dash = t.indexOf(u'-');
    if (dash < 0) {
        range.from = range.to = number(t);
    } else {
        range.from = number(t.left(dash));
        const QString after = t.mid(dash + 1);
        range.to = after.trimmed().isEmpty() ? pageCount : number(after);
    }
    // Each end is limited on one side and the two are not swapped: "30" of 20 pages becomes 30 to
    // 20. Such a range has its start behind its end, and printClick must test for that before
    // printing.
    range.from = std::max(range.from, 1);
    range.to = std::min(range.to, pageCount);
    return range;
}

// --- the form ----------------------------------------------------------------------------------

TFrm_Tpl_Preview::TFrm_Tpl_Preview(QWidget *parent)
    : QDialog(parent), m_template(std::make_unique<TPrintTemplate>()), m_sheet(std::make_unique<TemplateSheet>())
{
    setObjectName(QStringLiteral("Frm_Tpl_Preview"));
    setWindowTitle(kCaption);
    // The order of the build steps matters: menus and tool bar take the actions, the layout takes
    // the finished menu bar and tool bar and creates the preview, and the connections need all of
    // them.
    buildActions();
    buildMenus();
    buildToolBar();
    buildPrintPagePanel();
    buildLayout();
    connectSignals();
    setWindowState(windowState() | Qt::WindowMaximized);
    // The document is passed by address, so m_document must stay in place; later content is
    // assigned into the same member and announced with another setDocument.
    m_preview->setDocument(&m_document);
    m_preview->setZoom(1.0);
    updateActions();
}

// Defined here, where the types held by the unique_ptr members are complete, as their deletion
// requires.
TFrm_Tpl_Preview::~TFrm_Tpl_Preview() = default;

void TFrm_Tpl_Preview::buildActions()
{
    const auto action = [this](const char *name, const QString &text, int tag, const QKeySequence &key = {}) {
        auto *a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setData(tag);
        a->setShortcut(key);
        // Adding the action to the form itself makes its shortcut work independently of the menu
        // or tool bar that shows it.
        addAction(a);
        return a;
    };
    m_actPrint = action("actPrint", QStringLiteral("打印当前页"), PrintCurrent);
    m_actPrintAll = action("actPrintAll", QStringLiteral("打印所有"), PrintAll, QKeySequence(Qt::Key_P));
    m_actPrintNo = action("actPrintNo", QStringLiteral("打印指定页"), PrintRange, QKeySequence(Qt::CTRL | Qt::Key_P));
    // Printer and close have slots of their own that do not read the tag, hence 0.
    m_actPrinter = action("actPrinter", QStringLiteral("打印机"), 0);
    m_actClose = action("actClose", QStringLiteral("关  闭"), 0);
    m_actFirst = action("actFirst", QStringLiteral("第一笔"), MoveFirst);
    m_actPrior = action("actPrior", QStringLiteral("上一笔"), MovePrior);
    m_actNext = action("actNext", QStringLiteral("下一笔"), MoveNext);
    m_actLast = action("actLast", QStringLiteral("末一笔"), MoveLast);
    m_actOrg = action("actOrg", QStringLiteral("缩放至100%"), Zoom100);
    m_actPageWidth = action("actPageWidth", QStringLiteral("缩放至页宽"), ZoomPageWidth);
    m_actFullPage = action("actFullPage", QStringLiteral("整页"), ZoomWholePage);
}

void TFrm_Tpl_Preview::buildMenus()
{
    m_menuBar = new QMenuBar(this);
    QMenu *file = m_menuBar->addMenu(QStringLiteral("文件(&F)"));
    // Menus and tool bar share the same action objects, so enabling or disabling one in
    // updateActions shows in both.
    file->addActions({m_actPrint, m_actPrintAll, m_actPrintNo});
    file->addSeparator();
    file->addAction(m_actPrinter);
    file->addSeparator();
    file->addAction(m_actClose);
    m_menuBar->addMenu(QStringLiteral("移动(&G)"))->addActions({m_actFirst, m_actPrior, m_actNext, m_actLast});
    m_menuBar->addMenu(QStringLiteral("缩放(&Z)"))->addActions({m_actOrg, m_actPageWidth, m_actFullPage});
}

void TFrm_Tpl_Preview::buildToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto button = [this](const char *name, const QString &text, const QString &hint) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        return b;
    };
    m_refreshButton = button("TlBtnRefresh", QStringLiteral("刷新"), QStringLiteral("重新查询统计"));
    // A widget in a tool bar is shown and hidden through the action that addWidget returns, not
    // through the widget, so that action is kept. It starts hidden; setRefreshVisible and
    // setExportVisible switch the two buttons.
    m_refreshAction = m_toolBar->addWidget(m_refreshButton);
    m_refreshAction->setVisible(false);
    m_exportButton = button("TlBtnExport", QStringLiteral("导出"), QStringLiteral("结果导出"));
    m_exportAction = m_toolBar->addWidget(m_exportButton);
    m_exportAction->setVisible(false);
    m_toolBar->addSeparator();
    m_toolBar->addActions({m_actPrinter, m_actPrintAll});
    m_toolBar->addSeparator();
    m_toolBar->addActions({m_actOrg, m_actPageWidth, m_actFullPage});
    m_zoomList = new TCCAdvComboBox(this);
    m_zoomList->setObjectName(QStringLiteral("cbbZoomComboBox"));
    m_zoomList->addItems(ZoomEntries);
    m_zoomList->setFocusPolicy(Qt::StrongFocus);
    m_toolBar->addWidget(m_zoomList);
    m_toolBar->addSeparator();
    m_toolBar->addActions({m_actFirst, m_actPrior});
    m_pageEdit = new QLineEdit(this);
    m_pageEdit->setObjectName(QStringLiteral("EdtPage"));
    m_pageEdit->setMaximumWidth(60);
    m_pageEdit->setAlignment(Qt::AlignCenter);
    m_toolBar->addWidget(m_pageEdit);
    m_toolBar->addActions({m_actNext, m_actLast});
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_actClose);
}

void TFrm_Tpl_Preview::buildPrintPagePanel()
{
    m_pnlPrintPage = new QWidget(this);
    m_pnlPrintPage->setObjectName(QStringLiteral("pnlPrintPage"));
    auto *panel = new QVBoxLayout(m_pnlPrintPage);
    auto *group = new QGroupBox(QStringLiteral("页码范围"), m_pnlPrintPage);
    auto *choices = new QVBoxLayout(group);
    m_rbAllPage = new QRadioButton(QStringLiteral("全部(&A)"), group);
    m_rbAllPage->setObjectName(QStringLiteral("rbAllPage"));
    m_rbAllPage->setChecked(true);
    m_rbCurPage = new QRadioButton(QStringLiteral("当前页(&E)"), group);
    m_rbCurPage->setObjectName(QStringLiteral("rbCurPage"));
    m_rbPrintPage = new QRadioButton(QStringLiteral("页码范围(&G):"), group);
    m_rbPrintPage->setObjectName(QStringLiteral("rbPrintPage"));
    m_edtPageRange = new TCCAdvEdit(group);
    m_edtPageRange->setObjectName(QStringLiteral("edtPageRange"));
    // Lets in digits and dashes in any order, so "--" or "3-5-8" can still be typed;
    // ParsePageRange has to cope with them.
    m_edtPageRange->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), m_edtPageRange));
    auto *rangeRow = new QHBoxLayout;
    rangeRow->addWidget(m_rbPrintPage);
    rangeRow->addWidget(m_edtPageRange);
    choices->addWidget(m_rbAllPage);
    choices->addWidget(m_rbCurPage);
    choices->addLayout(rangeRow);
    choices->addWidget(new QLabel(QStringLiteral("请键入页码或用\"-\"分隔的页码范围\n例如：1或5-12"), group));
    panel->addWidget(group);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_printRangeOk = new QPushButton(QStringLiteral("打印(&P)"), m_pnlPrintPage);
    m_printRangeOk->setDefault(true);
    m_printRangeCancel = new QPushButton(QStringLiteral("取消(&C)"), m_pnlPrintPage);
    buttons->addWidget(m_printRangeOk);
    buttons->addWidget(m_printRangeCancel);
    panel->addLayout(buttons);
    // The panel stays hidden on the form between questions, which also keeps the last choice and
    // the typed range for the next time.
    m_pnlPrintPage->hide();
}

void TFrm_Tpl_Preview::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(m_toolBar);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    // The preview is created first because the thumbnails take it in their constructor; the
    // addWidget calls below then put the thumbnails at the left and the preview at the right.
    m_preview = new PagePreview(splitter);
    m_preview->setObjectName(QStringLiteral("PrintPreview"));
    m_thumbnails = new PageThumbnails(m_preview, splitter);
    m_thumbnails->setObjectName(QStringLiteral("ThumbnailPreview1"));
    splitter->addWidget(m_thumbnails);
    splitter->addWidget(m_preview);
    // Index 1 is the preview: it takes the extra width when the window grows.
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    // The size for the window when it is not maximized.
    resize(1000, 760);
}

void TFrm_Tpl_Preview::connectSignals()
{
    for (QAction *a : {m_actPrint, m_actPrintAll, m_actPrintNo})
        connect(a, &QAction::triggered, this, [this, a] { printClick(a); });
    for (QAction *a : {m_actFirst, m_actPrior, m_actNext, m_actLast})
        connect(a, &QAction::triggered, this, [this, a] { movePage(a); });
    for (QAction *a : {m_actOrg, m_actPageWidth, m_actFullPage})
        connect(a, &QAction::triggered, this, [this, a] { chooseZoomEntry(tagOf(a)); });
    connect(m_actPrinter, &QAction::triggered, this, &TFrm_Tpl_Preview::printerSetup);
    connect(m_actClose, &QAction::triggered, this, &QDialog::accept);
    // `activated` comes from a choice by the user and not from setCurrentIndex, so showZoomEntry
    // can select an entry without setting the zoom again.
    connect(m_zoomList, &QComboBox::activated, this, &TFrm_Tpl_Preview::chooseZoomEntry);
    connect(m_preview, &PagePreview::zoomChanged, this, &TFrm_Tpl_Preview::showZoomEntry);
    connect(m_preview, &PagePreview::pageChanged, this, &TFrm_Tpl_Preview::showPage);
    // Comes on Enter and also when the edit loses the focus, so leaving the field goes to the
    // typed page too.
    connect(m_pageEdit, &QLineEdit::editingFinished, this, &TFrm_Tpl_Preview::goToTypedPage);
    connect(m_refreshButton, &QToolButton::clicked, this, &TFrm_Tpl_Preview::refreshClick);
    connect(m_exportButton, &QToolButton::clicked, this, &TFrm_Tpl_Preview::exportClick);
}

// --- document ----------------------------------------------------------------------------------

void TFrm_Tpl_Preview::PaginateTemplate()
{
    setBusy(true);
    // Runs on every way out, an exception included, so the window cannot stay busy. The preview
    // and the thumbnails get the new pages before setBusy updates the actions from the page count.
    const auto done = qScopeGuard([this] {
        m_preview->setDocument(&m_document);
        m_thumbnails->reload();
        setBusy(false);
    });
    // Cleared here because without the export button the layout gets no sheet and would leave the
    // rows of an earlier run in it. The call below is the free function from template_layout.h,
    // not this method.
    m_sheet->clear();
    ::PaginateTemplate(*m_template, m_document, m_exportVisible ? m_sheet.get() : nullptr);
}

void TFrm_Tpl_Preview::setDocument(PageDocument document)
{
    m_document = std::move(document);
    // The views are told of the new content each time, and the actions are updated last because
    // printing depends on the page count.
    m_preview->setDocument(&m_document);
    m_thumbnails->reload();
    updateActions();
}

// Call this before PaginateTemplate: the flag decides there whether the export sheet is filled,
// and a button shown afterwards would export an empty sheet.
void TFrm_Tpl_Preview::setExportVisible(bool visible)
{
    m_exportVisible = visible;
    m_exportAction->setVisible(visible);
}

void TFrm_Tpl_Preview::setRefreshVisible(bool visible) { m_refreshAction->setVisible(visible); }

// --- zoom and pages ----------------------------------------------------------------------------

void TFrm_Tpl_Preview::chooseZoomEntry(int index)
{
    // The index comes from an action tag or from the zoom list; anything outside the list is
    // ignored.
    if (index < 0 || index >= ZoomEntries.size())
        return;
    switch (index) {
    case ZoomWholePage: m_preview->setZoomMode(PreviewZoomMode::WholePage); break;
    case ZoomPageWidth: m_preview->setZoomMode(PreviewZoomMode::PageWidth); break;
    case ZoomPageHeight: m_preview->setZoomMode(PreviewZoomMode::PageHeight); break;
    // "75%" loses its sign and becomes the factor 0.75. The entry is copied first because remove()
    // changes the string in place.
    default: m_preview->setZoom(QString(ZoomEntries.at(index)).remove(u'%').toDouble() / 100.0); break;
    }
    // Hands the keyboard back from the zoom list to the pages.
    m_preview->setFocus();
}

// The reverse of chooseZoomEntry: finds the entry for a zoom set in any way, and selects none when
// there is no match.
void TFrm_Tpl_Preview::showZoomEntry(double zoom, PreviewZoomMode mode)
{
    int index = -1;
    switch (mode) {
    case PreviewZoomMode::WholePage: index = ZoomWholePage; break;
    case PreviewZoomMode::PageWidth: index = ZoomPageWidth; break;
    case PreviewZoomMode::PageHeight: index = ZoomPageHeight; break;
    case PreviewZoomMode::Percent: {
        const double percent = zoom * 100;
        // The tolerance absorbs rounding of the factor. 1.5 gives "150%" and finds its entry;
        // 0.333 gives 33.3 and is no whole percent; 0.85 gives "85%", which is not in the list, so
        // the index is -1 as well.
        if (std::abs(percent - std::round(percent)) < 0.01)
            index = int(ZoomEntries.indexOf(QString::number(std::lround(percent)) + u'%'));
        break;
    }
    }
    const QSignalBlocker block(m_zoomList);
    m_zoomList->setCurrentIndex(index);
}

void TFrm_Tpl_Preview::movePage(QAction *action)
{
    // Prior on the first page asks for page 0 and next on the last for one past the end; the
    // limits are left to the preview.
    const int page = m_preview->currentPage();
    switch (tagOf(action)) {
    case MoveFirst: m_preview->setCurrentPage(1); break;
    case MovePrior: m_preview->setCurrentPage(page - 1); break;
    case MoveNext: m_preview->setCurrentPage(page + 1); break;
    case MoveLast: m_preview->setCurrentPage(m_preview->pageCount()); break;
    default: break;
    }
}

void TFrm_Tpl_Preview::goToTypedPage()
{
    bool ok = false;
    const int page = m_pageEdit->text().trimmed().toInt(&ok);
    // Text that is no number goes to page 1.
    m_preview->setCurrentPage(ok ? page : 1);
    // Written back explicitly, so the edit shows the page the preview is really on even if the
    // page did not change and no signal came.
    showPage(m_preview->currentPage());
}

void TFrm_Tpl_Preview::showPage(int page) { m_pageEdit->setText(QString::number(page)); }

// --- printing ----------------------------------------------------------------------------------

void TFrm_Tpl_Preview::setBusy(bool busy)
{
    // The flag is set before updateActions reads it. The title is reset on both changes, which
    // also removes the progress text left by printPages.
    m_busy = busy;
    setWindowTitle(busy ? kCaptionBusy : kCaption);
    updateActions();
}

// Must run after each change of what it reads: the busy flag, the printer and the document. Print
// all and print range are not disabled here; printClick and printPages test for themselves.
void TFrm_Tpl_Preview::updateActions()
{
    m_actPrint->setEnabled(!m_busy && previewPrinter().isValid() && m_document.pageCount() > 0);
    m_actPrinter->setEnabled(!m_busy);
}

// Prints the pages `from` to `to`, counted from 1, and reports its own errors. False if a job or
// layout is under way, there are no pages, or the printing failed.
bool TFrm_Tpl_Preview::printPages(int from, int to)
{
    if (m_busy)
        return false;
    if (m_document.pageCount() == 0) {
        ShowInfo(kNothingToPrint);
        return false;
    }
    QPrinter &printer = previewPrinter();
    printer.setDocName(kPrintJobTitle);
    const int total = m_document.pageCount();
    // At least 1, as the progress divides by it.
    const int count = std::max(1, to - from + 1);
    int done = 0;
    bool printed = false;
    {
        // The inner block ends the busy state and the wait cursor before an error message is
        // shown, even when print() throws.
        setBusy(true);
        const auto idle = qScopeGuard([this] { setBusy(false); });
        const WaitCursor wait;
        printed = m_document.print(printer, from, to, [&](int page) {
            // `done` is raised after the title is set, so a job of four pages shows 0, 25, 50 and
            // 75 percent. QString::arg knows no escaped percent sign: in "%%4" the first one stays
            // as text and %4 is replaced. %2 is the page count of the document, not of the chosen
            // range.
            setWindowTitle(QStringLiteral("%1 - 打印共%2页，当前正在打印第%3页。（完成%%4）...")
                               .arg(AppTitle)
                               .arg(total)
                               .arg(page)
                               .arg(done * 100 / count));
            ++done;
            // Paints at once, since the event loop does not run while the pages are printed.
            repaint();
        });
    }
    if (!printed)
        ShowError(QStringLiteral("打印失败！"));
    return printed;
}

void TFrm_Tpl_Preview::printClick(QAction *action)
{
    // Tested before the range question too, so that no dialog opens while a job is running.
    if (m_busy)
        return;
    const int count = m_document.pageCount();
    switch (tagOf(action)) {
    case PrintCurrent: printPages(m_preview->currentPage(), m_preview->currentPage()); break;
    case PrintAll: printPages(1, count); break;
    case PrintRange: {
        PageRange range;
        if (!askPageRange(range))
            return;
        if (range.isEmpty())
            ShowWarning(kNoPageInRange);
        else
            printPages(range.from, range.to);
        break;
    }
    default: break;
    }
}

// False when the user cancels, with `range` left unchanged. The result may be an empty range,
// which the caller has to check.
bool TFrm_Tpl_Preview::askPageRange(PageRange &range)
{
    // The panel lives hidden on the form and is lent to a dialog made for the question.
    QDialog dialog(this, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog.setObjectName(QStringLiteral("PrintPageDialog"));
    dialog.setWindowTitle(QStringLiteral("指定打印页码范围"));
    // The panel takes over the font of its new parent, so the dialog is given the panel's font to
    // keep it looking the same.
    dialog.setFont(m_pnlPrintPage->font());
    auto *layout = new QVBoxLayout(&dialog);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_pnlPrintPage);
    // The panel was hidden explicitly, so showing the dialog alone would not bring it up.
    m_pnlPrintPage->show();
    // The dialog is the receiver, so these connections end with it and do not pile up from one
    // question to the next.
    connect(m_printRangeOk, &QPushButton::clicked, &dialog, &QDialog::accept);
    connect(m_printRangeCancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    const int result = execShellDialog(dialog);
    // The panel must go back to the form before the dialog goes out of scope; as a child of the
    // dialog it would be deleted with it, and the next question would use a dangling pointer.
    layout->removeWidget(m_pnlPrintPage);
    m_pnlPrintPage->hide();
    m_pnlPrintPage->setParent(this);
    if (result != QDialog::Accepted)
        return false;
    const int count = m_document.pageCount();
    if (m_rbCurPage->isChecked())
        range = {m_preview->currentPage(), m_preview->currentPage()};
    else if (m_rbPrintPage->isChecked())
        range = ParsePageRange(m_edtPageRange->text(), count);
    else
        range = {1, count};
    return true;
}

// Uses the print dialog to choose and set up the printer; nothing is printed here.
// previewPrinter() is the same printer that printPages uses, and whether it is valid can change,
// so the actions are updated.
void TFrm_Tpl_Preview::printerSetup()
{
    QPrintDialog dialog(&previewPrinter(), this);
    dialog.setObjectName(QStringLiteral("PrinterSetupDialog"));
    execShellDialog(dialog);
    updateActions();
}

// --- export and refresh ------------------------------------------------------------------------

void TFrm_Tpl_Preview::exportClick()
{
    // Saves the sheet filled by the last PaginateTemplate rather than the pages on screen; the
    // dialog starts from the template's name.
    QFileDialog dialog(this, QStringLiteral("结果导出"), m_template->templateName,
                       QStringLiteral("Excel 工作簿 (*.xlsx)"));
    dialog.setObjectName(QStringLiteral("ExportFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (execShellDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString path = dialog.selectedFiles().constFirst();
    // "result" becomes "result.xlsx", while "result.XLSX" stays as it is.
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    QString error;
    if (!m_sheet->save(path, &error))
        ShowError(error.isEmpty() ? QStringLiteral("无法写入文件：") + path : error);
}

void TFrm_Tpl_Preview::refreshClick()
{
    // Only marks the wish and closes the form; ShowTemplateReport sees the mark and starts again
    // with a new one.
    m_refresh = true;
    accept();
}

// --- entry points ------------------------------------------------------------------------------

bool ShowTemplateReport(int templateNo)
{
    // Must come before LoadTemplate, which otherwise would not ask for the parameters through this
    // dialog.
    UseTemplateParamDialog();
    bool shown = false;
    for (;;) {
        // Each round makes a new form and with it a new template, so a refresh loads and asks
        // afresh and nothing of the previous round remains.
        TFrm_Tpl_Preview form(QApplication::activeWindow());
        TPrintTemplate &tpl = form.Template();
        if (!tpl.LoadTemplate({}, 0, SysCode, templateNo)) {
            // An empty error text gets no message, as when loading ended without a failure to
            // report.
            if (!tpl.loadError().isEmpty())
                ShowError(tpl.loadError());
            // After a refresh this is still true: the report was shown in an earlier round, even
            // if this one was broken off.
            return shown;
        }
        form.setRefreshVisible(true);
        form.setExportVisible(tpl.exportFlag == 1);
        form.PaginateTemplate();
        if (form.document().pageCount() == 0) {
            ShowInfo(kNothingToPrint);
            return shown;
        }
        execShellDialog(form);
        shown = true;
        if (!form.refreshRequested())
            return true;
    }
}

// Lays out a template over data from the caller's SQL, both statements with the same `values`,
// then prints it or shows the preview depending on `directFlag`.
void PrintTemplateBatch(const QString &masterSql, const QString &detailSql, const QString &directFlag,
                        const QString &templateNo, const SqlParams &values)
{
    TfrmDB &db = RequireDataModule();
    // Every master row takes the same detail statement, so its rows are read once; the grid's
    // master field picks each row's own.
    TemplateDataSet master, detail;
    {
        QSqlQuery q = db.open(masterSql, values);
        master.load(q);
    }
    // A blank detail statement leaves `detail` closed, and the template's own grid query is then
    // not replaced further down.
    if (!detailSql.trimmed().isEmpty()) {
        QSqlQuery q = db.open(detailSql, values);
        detail.load(q);
    }
    bool isNumber = false;
    // Text that is no number selects template 0.
    const int number = templateNo.trimmed().toInt(&isNumber);

    UseTemplateParamDialog();
    TFrm_Tpl_Preview form(QApplication::activeWindow());
    TPrintTemplate &tpl = form.Template();
    // Open data sets are taken as they are: the loader runs neither the main nor the grid SQL.
    tpl.mainQuery = master;
    if (detail.isOpen())
        tpl.detailQuery = detail;
    if (!tpl.LoadTemplate({}, 0, SysCode, isNumber ? number : 0)) {
        if (!tpl.loadError().isEmpty())
            ShowError(tpl.loadError());
        return;
    }
    // Five empty strings, set after loading and before the layout, so they are there when the
    // pages are made.
    tpl.callerStrings = QStringList(5);
    form.setExportVisible(true);
    form.PaginateTemplate();
    if (form.document().pageCount() == 0) {
        ShowInfo(kNothingToPrint);
        return;
    }
    // Every value but "0" prints straight away without showing the form; printPages gives its own
    // messages, so its result is not needed.
    if (directFlag != u"0") {
        form.printPages(1, form.document().pageCount());
        return;
    }
    form.PrintPreview()->setCurrentPage(1);
    execShellDialog(form);
}

// Shows a finished document without blocking the caller. `slot` keeps at most one such preview per
// caller, and becomes null by itself when the form is deleted.
TFrm_Tpl_Preview *ShowReportPreview(QPointer<TFrm_Tpl_Preview> &slot, const PageDocument &document, QWidget *parent)
{
    // Closing also deletes the old form, because it was created with WA_DeleteOnClose; the slot
    // can then take the new one.
    if (slot)
        slot->close();
    slot = new TFrm_Tpl_Preview(parent);
    slot->setAttribute(Qt::WA_DeleteOnClose);
    slot->setExportVisible(false);
    slot->setDocument(document);
    slot->show();
    return slot;
}
