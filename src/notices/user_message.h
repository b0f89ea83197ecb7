#pragma once
// TFrmUserMessage ("系统消息"): the pop-up of the unread messages that the notice timer found,
// shown one at a time in the screen's bottom-right corner. Each message shown is recorded as
// read (XT_YHXXRZ) at once, unless the pop-up opens by itself (JY_XTXXSFZDTC "Y"): then all of
// them are recorded when the user closes it, so a message is never marked read unseen.
#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

class QLabel;
class QTextEdit;
class QToolButton;

// One row of the poll.
struct UserMessage {
    QString number;  // XH0000
    QString code;    // XTDM00
    QString sender;  // CZYKSM
    QString date;    // CZRQ00
    QString text;    // XXNR00
    QByteArray body; // XXNR01, rich text
};

class TFrmUserMessage : public QWidget {
    Q_OBJECT
public:
    explicit TFrmUserMessage(QWidget *parent = nullptr);

    // The poll's rows, from the first; an empty list closes nothing.
    void setMessages(const QList<UserMessage> &rows);
    const QList<UserMessage> &messages() const { return m_rows; }
    bool queryOpen() const { return m_open; }
    // Messages still to show in this round.
    int remaining() const { return m_count; }

    // --- published handlers --------------------------------------------------------------
    // The tray icon's double click: shows the window and the first message of the rows.
    void showPending();
    // ImgNext: the next message.
    void ImgNextClick();
    // ImgClose: records the rows as read when the pop-up opens by itself; hides the window.
    void ImgCloseClick();
    // A new sign-on: the rows were polled for the user before, so they are dropped unrecorded
    // and the window hides.
    void discard();

Q_SIGNALS:
    // Nothing more to show: the tray icon stops.
    void lastShown();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void placeInCorner();
    void showRow(const UserMessage &row);
    void writeReadLog(const UserMessage &row);

    QLabel *lblTitle = nullptr;
    QLabel *lblSender = nullptr;
    QTextEdit *RichEdit1 = nullptr;
    QToolButton *ImgNext = nullptr;
    QToolButton *ImgClose = nullptr;

    QList<UserMessage> m_rows;
    qsizetype m_pos = 0;
    int m_count = 0;
    bool m_open = false;
    QPoint m_grip;  // where the title was taken hold of
};
