/*
 * Implements the error dialog, the countdown notice and the helpers that keep a window as wide as
 * its caption. The dialog keeps the request's texts as members, shows them in fixed-position
 * widgets, and builds what it saves or prints from those members plus the user's advice. The
 * notice is created on the heap, placed, then started; its timer drives tick() once a second until
 * the window closes and deletes itself. Failures while saving or printing are shown through
 * ShowError and returned as false.
 */
#include "session/message_dialogs.h"

#include <QCloseEvent>
#include <QFont>
#include <algorithm>
#include <QFontMetricsF>
#include <QApplication>
#include <QGuiApplication>
#include <QSysInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpacerItem>
#include <QTextEdit>
#include <QTextOption>
#include <QTimer>

#include "data/data_module.h"
#include "session/printer_setup.h"
#include "session/session_sql.h"
#include "session/sign_on_state.h"

namespace {

// These two captions also hold the pane's state: detailsOpen() compares the button's text with
// kDetailsOpen, so nothing else may change that text.
const QString kDetailsClosed = QStringLiteral("详细情况>>>");
const QString kDetailsOpen = QStringLiteral("<<<详细情况");
const QString kAdvicePrompt = QStringLiteral("建议：");
const QString kToastCaption = QStringLiteral("友情提示 ");

// The report was laid out in the device units of the workstation printers of its day
// (600 dots per inch); other resolutions are scaled so the lines neither overlap nor spread.
constexpr double kReportDotsPerInch = 600.0;
// At 600 dots per inch the pitch of 150 is a quarter of an inch, and the top margin of 100 a
// sixth.
constexpr double kReportLeft = 50;
constexpr double kReportTop = 100;
constexpr double kReportLinePitch = 150;

// Sized in pixels because the dialog's widgets have fixed pixel positions; a point size would grow
// with the screen's resolution and overrun them.
QFont songTi(int pixelSize)
{
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(pixelSize);
    return f;
}

// Yields screen coordinates in each case, as move() on a top-level window needs them. Without an
// owner it is the primary screen less its reserved areas, or an empty rectangle when there is no
// screen. A child widget's own geometry is relative to its parent, hence the mapping.
QRect ownerArea(QWidget *owner)
{
    if (!owner) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect();
    }
    if (owner->isWindow())
        return owner->frameGeometry();
    return QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
}

}  // namespace

// --- TfrmMessage -------------------------------------------------------------------------

ErrorReportSender ErrorReportSender::current()
{
    ErrorReportSender s;
    // The values are copied when the dialog is built, so a later change of user does not alter an
    // open dialog's sender. userName stays empty here.
    s.userId = CurUserId;
    // The user's name joins once the sign-on state carries it.
    s.hostName = QSysInfo::machineHostName();
    s.sysCode = SysCode;
    return s;
}

// The member texts are set first because buildWidgets() shows them. The details are opened last,
// since toggleDetails() works on the finished widgets.
TfrmMessage::TfrmMessage(const MessageRequest &request, QWidget *parent)
    : QDialog(parent), m_message(request.text), m_details(request.details), m_sender(ErrorReportSender::current())
{
    setObjectName(QStringLiteral("frmMessage"));
    setWindowTitle(request.caption.isEmpty() ? AppTitle : request.caption);
    setFont(songTi(12));
    buildWidgets();
    connectSignals();
    // buildWidgets() leaves the pane closed, so a single toggle opens it.
    if (request.detailsExpanded)
        toggleDetails();
}

// The coordinates depend on the form constants: 8 + 320 + 8 gives FormWidth 336. The details start
// at y = 143, exactly ClosedHeight, and the advice box ends at 232 + 46 = 278, 8 pixels above
// OpenHeight. Move a widget and the constants must follow.
void TfrmMessage::buildWidgets()
{
    MemoMsg = new QPlainTextEdit(this);
    MemoMsg->setObjectName(QStringLiteral("MemoMsg"));
    MemoMsg->setReadOnly(true);
    MemoMsg->setFrameShape(QFrame::NoFrame);
    MemoMsg->setPlainText(m_message);
    MemoMsg->setGeometry(8, 8, 320, 92);

    btnDetails = new QPushButton(kDetailsClosed, this);
    btnDetails->setObjectName(QStringLiteral("btnDetails"));
    btnDetails->setGeometry(8, 106, 92, 28);
    btnPrint = new QPushButton(QStringLiteral("打印(&P)"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setGeometry(106, 106, 70, 28);
    Button1 = new QPushButton(QStringLiteral("保存(&S)"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(182, 106, 70, 28);
    btnOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(258, 106, 70, 28);
    // Enter presses this button while no other button has the focus.
    btnOK->setDefault(true);

    memoMsgDetails = new QPlainTextEdit(this);
    memoMsgDetails->setObjectName(QStringLiteral("memoMsgDetails"));
    memoMsgDetails->setReadOnly(true);
    memoMsgDetails->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoMsgDetails->setPlainText(m_details);
    memoMsgDetails->setGeometry(8, 143, 320, 84);
    memoMsgDetails->hide();

    // The one text box left editable: the user types the advice for the report here.
    mnoUser = new QPlainTextEdit(this);
    mnoUser->setObjectName(QStringLiteral("mnoUser"));
    mnoUser->setGeometry(8, 232, 320, 46);
    mnoUser->hide();

    setFixedSize(FormWidth, ClosedHeight);
}

void TfrmMessage::connectSignals()
{
    connect(btnDetails, &QPushButton::clicked, this, &TfrmMessage::toggleDetails);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmMessage::onPrintClicked);
    connect(Button1, &QPushButton::clicked, this, &TfrmMessage::onSaveClicked);
}

QString TfrmMessage::message() const { return m_message; }
// Returned from the member and not from the widget, because QPlainTextEdit gives its text back
// with "\n" in place of "\r\n".
QString TfrmMessage::details() const { return m_details; }
bool TfrmMessage::detailsOpen() const { return btnDetails->text() == kDetailsOpen; }
QString TfrmMessage::advice() const { return mnoUser->toPlainText(); }
void TfrmMessage::setAdvice(const QString &advice) { mnoUser->setPlainText(advice); }

QString TfrmMessage::reportText() const
{
    const QString a = advice();
    // Trimming only decides whether there is advice; the text goes in untrimmed. Advice "x" with
    // details "A" gives "x\n\rA", and advice of blanks gives "A".
    return a.trimmed().isEmpty() ? m_details : a + QStringLiteral("\n\r") + m_details;
}

void TfrmMessage::toggleDetails()
{
    const bool open = !detailsOpen();
    btnDetails->setText(open ? kDetailsOpen : kDetailsClosed);
    // Only blank advice receives the prompt, so text typed earlier survives closing and reopening.
    // The prompt is ordinary text: a report made after opening begins with it unless the user
    // removes it.
    if (open && advice().trimmed().isEmpty())
        setAdvice(kAdvicePrompt);
    memoMsgDetails->setVisible(open);
    mnoUser->setVisible(open);
    setFixedSize(FormWidth, open ? OpenHeight : ClosedHeight);
}

bool TfrmMessage::saveReport(TfrmDB &db)
{
    bool numeric = false;
    // The flag decides, not the number, because toInt() also returns 0 on failure. "0" is stored
    // as 0, while "" or "A01" becomes a null of integer type.
    const int userId = m_sender.userId.trimmed().toInt(&numeric);
    const SqlParams params{
        {QStringLiteral("E_YGBH"), numeric ? QVariant(userId) : QVariant(QMetaType::fromType<int>())},
        {QStringLiteral("E_NAME"), m_sender.userName},
        {QStringLiteral("E_JSJ0"), m_sender.hostName},
        {QStringLiteral("E_XTDM"), m_sender.sysCode},
        {QStringLiteral("E_MSG0"), reportText()},
    };
    try {
        db.execute(session_sql::SaveErrorReport, params);
        // Inside the same try as the insert, so a refused commit is also rolled back and reported,
        // and true means both statements succeeded.
        db.ExecSQLText(QStringLiteral("Commit"));
        return true;
    } catch (const DbError &e) {
        try {
            // Ends the failed transaction, since the connection is the caller's and remains in use
            // after this call.
            db.ExecSQLText(QStringLiteral("RollBack"));
        } catch (const DbError &) {
            // The connection is gone; the save's own error is the one to report.
        }
        ShowError(e.message());
        return false;
    }
}

bool TfrmMessage::printReport(QPrinter &printer)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowError(QStringLiteral("打印时出错！") + QStringLiteral("打印机无法开始打印作业"));
        return false;
    }
    // At 1200 dots per inch the factor is 2, so the line pitch becomes 300 dots, the same quarter
    // inch on paper.
    const double unit = printer.resolution() / kReportDotsPerInch;
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(11);
    font.setBold(true);
    painter.setFont(font);
    // Measured against the printer, so heights come in its dots and can be compared with
    // pageHeight; screen metrics would be in different units.
    const QFontMetricsF metrics(font, &printer);
    const double pageHeight = painter.device()->height();

    // "\r\n" stands first among the alternatives so that the pair counts as one break; otherwise
    // each such line end would add an empty line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = m_details.split(lineBreak);
    // Long details continue on a new page instead of running off the first one.
    int row = 0;
    for (const QString &line : lines) {
        double top = (kReportTop + kReportLinePitch * row) * unit;
        // A line that would cross the lower edge moves to a new page whole. The row > 0 condition
        // keeps the first line of a page from asking for another page, however short the paper is.
        if (row > 0 && top + metrics.height() > pageHeight) {
            if (!printer.newPage()) {
                // The print job is ended before the message appears, so it does not stay open
                // while the user reads.
                painter.end();
                ShowError(QStringLiteral("打印时出错！") + QStringLiteral("无法换页"));
                return false;
            }
            row = 0;
            top = kReportTop * unit;
        }
        // drawText() takes the baseline, so the ascent is added to make top the upper edge of the
        // line.
        painter.drawText(QPointF(kReportLeft * unit, top + metrics.ascent()), line);
        ++row;
    }
    // Some failures surface only when the job is closed, so true is returned only after this
    // succeeds.
    if (!painter.end()) {
        ShowError(QStringLiteral("打印时出错！") + QStringLiteral("打印作业未能完成"));
        return false;
    }
    return true;
}

void TfrmMessage::onSaveClicked()
{
    if (TfrmDB *db = frmDB())
        saveReport(*db);
    else
        ShowError(NotConnectedText);
}

// The result can be dropped because printReport() has already shown its own error.
void TfrmMessage::onPrintClicked() { printReport(currentPrinter()); }

void TfrmMessage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape counts as OK, so the dialog ends as accepted; QDialog's own handling would reject
        // it.
        btnOK->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- TFrmMsgBox ------------------------------------------------------------------------

TFrmMsgBox::TFrmMsgBox(QWidget *owner, const QString &text, int seconds)
    : QWidget(owner, Qt::Window), m_remaining(qMax(1, seconds))
{
    setObjectName(QStringLiteral("FrmMsgBox"));
    // Requires creation with new. A pointer to the notice must not be used once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kToastCaption);
    resize(NoticeWidth, NoticeHeight);

    mmo1 = new QTextEdit(this);
    mmo1->setObjectName(QStringLiteral("mmo1"));
    mmo1->setReadOnly(true);
    QFont youYuan(QStringLiteral("幼圆"));
    youYuan.setPixelSize(29);
    mmo1->setFont(youYuan);
    // Windows' default inactive-border colour.
    QPalette pal = mmo1->palette();
    pal.setColor(QPalette::Base, QColor(0xF4, 0xF7, 0xFC));
    mmo1->setPalette(pal);
    mmo1->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    mmo1->setPlainText(text);
    mmo1->setGeometry(rect());

    tmr1 = new QTimer(this);
    tmr1->setObjectName(QStringLiteral("tmr1"));
    // Only the interval is set here; counting begins in start().
    tmr1->setInterval(1000);
    connect(tmr1, &QTimer::timeout, this, &TFrmMsgBox::tick);
}

QString TFrmMsgBox::text() const { return mmo1->toPlainText(); }
bool TFrmMsgBox::isCounting() const { return tmr1->isActive(); }

// For an area of 1920 by 1040 at the origin and a notice of 604 by 220, BottomRight gives (1316,
// 820) and the centred case (658, 410). Left plus width is used because QRect::right() is one
// pixel less.
void TFrmMsgBox::placeOn(QWidget *owner, ToastPosition position)
{
    const QRect area = ownerArea(owner);
    if (position == ToastPosition::BottomRight)
        move(area.left() + area.width() - width(), area.top() + area.height() - height());
    else
        move(area.left() + area.width() / 2 - width() / 2, area.top() + area.height() / 2 - height() / 2);
}

void TFrmMsgBox::start()
{
    show();
    raise();
    activateWindow();
    tmr1->start();
}

// The caption shows the count before it is lowered. Started with 2, the ticks show 2, 1 and 0, and
// the window closes on the third, about three seconds after start().
void TFrmMsgBox::tick()
{
    setWindowTitle(kToastCaption + QString::number(m_remaining) + QStringLiteral(" 秒"));
    if (m_remaining == 0)
        close();
    else
        --m_remaining;
}

void TFrmMsgBox::closeEvent(QCloseEvent *event)
{
    // Deletion on close is deferred to the event loop, so the timer is stopped now to prevent
    // another tick on a closed window.
    tmr1->stop();
    QWidget::closeEvent(event);
}

TFrmMsgBox *showToastWindow(const MessageRequest &request)
{
    if (request.text.isEmpty())
        return nullptr;
    auto *notice = new TFrmMsgBox(request.owner, request.text, request.seconds);
    // Placed before it is shown, so it does not appear elsewhere first and jump.
    notice->placeOn(request.owner, request.position);
    notice->start();
    return notice;
}

// --- captions ------------------------------------------------------------------------------

int CaptionFitWidth(const QString &caption)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    // The icon on the left, minimise, maximise and close on the right, and the margins.
    constexpr int frameRoom = 24 + 3 * 28 + 24;
    // frameRoom comes to 132 pixels, so a caption measuring 200 needs a window of 332.
    return QFontMetrics(font).horizontalAdvance(caption) + frameRoom;
}

void FitCaptionWidth(QWidget *window)
{
    // Only ever raises the minimum, and measures the title as it is now, so set the title before
    // calling.
    if (window)
        window->setMinimumWidth(std::max(window->minimumWidth(), CaptionFitWidth(window->windowTitle())));
}

void FitCaptionWidth(QMessageBox &box)
{
    // The box sizes itself from its layout's minimum width each time it is shown: a spacer as
    // wide as the caption needs, across the whole layout, keeps it from being narrower.
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    // The layout adds its margins around the spacer, so they are taken off the width first.
    const int margins = grid->contentsMargins().left() + grid->contentsMargins().right();
    // Goes into a new last row with no height of its own and spans the columns present at this
    // moment; call this after the box's caption, buttons and details are set.
    grid->addItem(new QSpacerItem(std::max(0, CaptionFitWidth(box.windowTitle()) - margins), 0, QSizePolicy::Minimum,
                                  QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}
