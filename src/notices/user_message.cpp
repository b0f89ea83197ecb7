/*
 * Shows the polled messages one at a time in a small frameless window and records them as read for
 * the signed-on user. setMessages only stores the rows; showPending starts a round at the first
 * row, and ImgNextClick then shows one row per click until m_count reaches 0. Depending on
 * opensItself, either ImgNextClick records the row it has just shown or ImgCloseClick records the
 * whole list. Closing ends in discard, which empties the list, so recording has to come before it.
 */
#include "notices/user_message.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/data_module.h"
#include "kit/guarded_work.h"
#include "notices/notice_params.h"
#include "notices/notices_sql.h"
#include "notices/rich_text.h"
#include "session/parameter_store.h"
#include "session/sign_on_state.h"

namespace {

// Chooses between the two ways of recording, and is asked again on each call. ImgNextClick and
// ImgCloseClick test it in opposite senses, so under one setting a row is written by one of them
// and not by both.
bool opensItself() { return SysParameterValue(Param::JY_XTXXSFZDTC) == u"Y"; }

}  // namespace

TFrmUserMessage::TFrmUserMessage(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmUserMessage"));
    setWindowTitle(QStringLiteral("系统消息"));
    resize(320, 220);
    buildWidgets();
}

void TFrmUserMessage::buildWidgets()
{
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblSender = new QLabel(this);
    lblSender->setObjectName(QStringLiteral("lblSender"));
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    // The pictures of the form: "next" (its disabled look is the disabled twin) and "close".
    ImgNext = new QToolButton(this);
    ImgNext->setObjectName(QStringLiteral("ImgNext"));
    ImgNext->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    ImgNext->setToolTip(QStringLiteral("下一条"));
    ImgNext->setAutoRaise(true);
    ImgClose = new QToolButton(this);
    ImgClose->setObjectName(QStringLiteral("ImgClose"));
    ImgClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    ImgClose->setToolTip(QStringLiteral("关闭"));
    ImgClose->setAutoRaise(true);
    connect(ImgNext, &QToolButton::clicked, this, &TFrmUserMessage::ImgNextClick);
    connect(ImgClose, &QToolButton::clicked, this, &TFrmUserMessage::ImgCloseClick);

    auto *top = new QHBoxLayout;
    top->addWidget(lblTitle, 1);
    top->addWidget(ImgNext);
    top->addWidget(ImgClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addLayout(top);
    layout->addWidget(lblSender);
    layout->addWidget(RichEdit1, 1);
    setStyleSheet(QStringLiteral("TFrmUserMessage { border: 1px solid palette(mid); }"));
    // A label does not hand its mouse events to the window's own handlers in a usable form for
    // dragging, so eventFilter picks them up here.
    lblTitle->installEventFilter(this);
}

// The window has no frame: it is moved by dragging its title.
bool TFrmUserMessage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblTitle) {
        if (event->type() == QEvent::MouseButtonPress) {
            // The grip is the pointer's offset from the window's corner. With the window at (100,
            // 100) and a press at (130, 110) it is (30, 10); dragging to (150, 120) then moves the
            // window to (120, 110).
            m_grip = static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - pos();
        } else if (event->type() == QEvent::MouseMove
                   && (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)) {
            move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_grip);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmUserMessage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The greeting is set on showing, not in buildWidgets, because another user may have signed on
    // since the window was created.
    lblTitle->setText(CurUserName + QStringLiteral("（") + CurLoginNo + QStringLiteral("），您好"));
    placeInCorner();
}

// Bottom right, above the task bar.
void TFrmUserMessage::placeInCorner()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // QRect::right() and bottom() name the last pixel inside the area, hence the + 1. In an area
    // 1920 wide starting at 0, right() is 1919, so a frame 320 wide lands at x = 1600 and touches
    // the edge.
    move(area.right() + 1 - frameGeometry().width(), area.bottom() + 1 - frameGeometry().height());
}

void TFrmUserMessage::setMessages(const QList<UserMessage> &rows)
{
    m_rows = rows;
    m_pos = 0;
    // Marks the rows as ready for a round; m_count stays as it is until showPending sets it.
    m_open = true;
}

void TFrmUserMessage::showPending()
{
    show();
    raise();
    // Without rows handed over since the last discard there is no round to start, and the window
    // is only shown and raised. Otherwise a repeated call begins again at the first row.
    if (m_open) {
        m_pos = 0;
        m_count = int(m_rows.size());
        ImgNextClick();
        // The signal goes out once the first row is up, however many follow, so a listener can
        // receive it again at the last row.
        Q_EMIT lastShown();
    }
}

void TFrmUserMessage::ImgNextClick()
{
    if (m_count <= 0 || m_pos >= m_rows.size()) {
        m_count = 0;
        ImgNext->setEnabled(false);
        Q_EMIT lastShown();
        return;
    }
    // m_count still includes the row about to be shown. With three rows it is 3, 2 and 1 on the
    // successive calls, so the button goes dark and lastShown is emitted together with the third
    // row.
    ImgNext->setEnabled(m_count > 1);
    if (m_count == 1)
        Q_EMIT lastShown();
    const UserMessage &row = m_rows[m_pos];
    showRow(row);
    if (!opensItself())
        writeReadLog(row);
    ++m_pos;
    --m_count;
}

void TFrmUserMessage::showRow(const UserMessage &row)
{
    lblSender->setText(row.sender + QStringLiteral("    ") + row.date);
    RichEdit1->setReadOnly(false);
    RichEdit1->clear();
    QFont font = RichEdit1->font();
    font.setPointSize(9);
    RichEdit1->document()->setDefaultFont(font);
    QPalette palette = RichEdit1->palette();
    palette.setColor(QPalette::Text, QApplication::palette().color(QPalette::Text));
    RichEdit1->setPalette(palette);
    QTextCursor cursor(RichEdit1->document());
    cursor.insertText(row.text);
    // The same cursor carries on behind the plain text, so the rich body follows it in the
    // document.
    InsertRichBody(cursor, row.body);
    RichEdit1->moveCursor(QTextCursor::Start);
    RichEdit1->ensureCursorVisible();
    RichEdit1->setReadOnly(true);
}

void TFrmUserMessage::writeReadLog(const UserMessage &row)
{
    RunGuarded(QString(), [&](TfrmDB &db) {
        db.execute(notices_sql::WriteReadLog, {{QStringLiteral("number"), row.number},
                                               {QStringLiteral("code"), row.code},
                                               {QStringLiteral("dept"), CurDeptNo},
                                               {QStringLiteral("user"), CurUserId}});
    });
}

void TFrmUserMessage::ImgCloseClick()
{
    if (opensItself()) {
        // Has to run before discard, which clears m_rows.
        for (const UserMessage &row : std::as_const(m_rows))
            writeReadLog(row);
    }
    discard();
}

void TFrmUserMessage::discard()
{
    m_rows.clear();
    m_pos = 0;
    m_count = 0;
    m_open = false;
    hide();
}
