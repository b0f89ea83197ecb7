#include "notices/system_notices.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSqlQuery>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>

#include <exception>

#include "data/data_module.h"
#include "notices/notice_params.h"
#include "notices/notice_window.h"
#include "notices/notices_sql.h"
#include "notices/user_message.h"
#include "session/dialog_driver.h"
#include "session/parameter_store.h"
#include "session/sign_on_state.h"
#include "signon/lock_dialog.h"

namespace {

const QString kTimerName = QStringLiteral("NoticeTimer");
constexpr int kDefaultIntervalMs = 10000;
constexpr int kShortestIntervalMs = 1000;
constexpr int kBlinkMs = 500;

QString withMessages() { return SysParameterValue(Param::XT_SFTPTSXXGN) == u"Y" ? QStringLiteral("Y") : QStringLiteral("N"); }

// The tray icon that blinks while unread messages wait; its double click shows the pop-up.
// Without a system tray it only keeps its state.
class NoticeTray : public QObject {
public:
    explicit NoticeTray(QObject *parent) : QObject(parent)
    {
        m_blink.setInterval(kBlinkMs);
        connect(&m_blink, &QTimer::timeout, this, [this] {
            m_lit = !m_lit;
            if (m_icon)
                m_icon->setIcon(m_lit ? messageIcon() : blankIcon());
        });
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            m_icon = new QSystemTrayIcon(messageIcon(), this);
            m_icon->setToolTip(QStringLiteral("系统消息"));
            connect(m_icon, &QSystemTrayIcon::activated, this, [](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::DoubleClick) {
                    if (TFrmUserMessage *popup = userMessageWindow())
                        popup->showPending();
                }
            });
        }
    }

    bool available() const { return m_icon != nullptr; }
    bool running() const { return m_running; }

    void start()
    {
        m_running = true;
        if (m_icon) {
            m_icon->show();
            m_blink.start();
        }
    }
    void stop()
    {
        m_running = false;
        m_blink.stop();
        if (m_icon)
            m_icon->setIcon(messageIcon());
    }

private:
    static QIcon messageIcon() { return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation); }
    static QIcon blankIcon()
    {
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        return QIcon(blank);
    }

    QSystemTrayIcon *m_icon = nullptr;
    QTimer m_blink;
    bool m_lit = true;
    bool m_running = false;
};

QPointer<NoticeTray> g_tray;
QPointer<TFrmUserMessage> g_popup;

NoticeTray &tray()
{
    if (!g_tray)
        g_tray = new NoticeTray(qApp);
    return *g_tray;
}

// The pop-up belongs to the application and lives until the program ends.
TFrmUserMessage &popup()
{
    if (!g_popup) {
        g_popup = new TFrmUserMessage;
        QObject::connect(g_popup, &TFrmUserMessage::lastShown, g_popup, [] { tray().stop(); });
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, g_popup, &QObject::deleteLater);
    }
    return *g_popup;
}

QList<UserMessage> unreadMessages(TfrmDB &db)
{
    QList<UserMessage> rows;
    QSqlQuery q = db.open(notices_sql::UnreadMessages, {{QStringLiteral("withMessages"), withMessages()},
                                                        {QStringLiteral("code"), SysCode},
                                                        {QStringLiteral("dept"), CurDeptNo},
                                                        {QStringLiteral("user"), CurUserId}});
    while (q.next()) {
        rows.append({q.value(0).toString(), q.value(1).toString().trimmed(), q.value(2).toString(),
                     q.value(3).toString(), q.value(4).toString(), q.value(5).toByteArray()});
    }
    return rows;
}

// Messages polled for the user signed on before are not the new user's to see or to mark read.
void forgetPolledMessages()
{
    if (g_popup)
        g_popup->discard();
    if (g_tray)
        g_tray->stop();
}

}  // namespace

void CheckSystemNotices(const QString &sysCode)
{
    forgetPolledMessages();  // a sign-on: the user before's pop-up must not stay over the notices
    try {
        TfrmDB &db = RequireDataModule();
        const qlonglong count = db.queryValue(notices_sql::PendingNoticeCount,
                                              {{QStringLiteral("dept"), CurDeptNo},
                                               {QStringLiteral("withMessages"), withMessages()},
                                               {QStringLiteral("code"), sysCode}})
                                    .toLongLong();
        if (count == 0)
            return;
        TFrmXT_Message window;
        execShellDialog(window);
    } catch (const std::exception &) {
        // The notices are a courtesy: a failure must not keep the user from working.
    }
}

std::optional<int> NoticeTimerInterval(const std::optional<QString> &value)
{
    if (!value)
        return kDefaultIntervalMs;
    bool ok = false;
    const int ms = value->trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return qMax(ms, kShortestIntervalMs);
}

QTimer *noticeTimer()
{
    TfrmDB *db = frmDB();
    return db ? db->findChild<QTimer *>(kTimerName, Qt::FindDirectChildrenOnly) : nullptr;
}

void StartNoticeTimer()
{
    forgetPolledMessages();
    TfrmDB *db = frmDB();
    if (!db)
        return;
    QString enabled = QStringLiteral("N");
    std::optional<int> interval = kDefaultIntervalMs;
    try {
        QSqlQuery sw = db->open(notices_sql::TimerSwitch, {{QStringLiteral("code"), SysCode}});
        if (sw.next())
            enabled = sw.value(0).toString().trimmed();
        QSqlQuery ms = db->open(notices_sql::TimerInterval);
        interval = NoticeTimerInterval(ms.next() ? std::optional<QString>(ms.value(0).toString()) : std::nullopt);
    } catch (const std::exception &) {
        enabled = QStringLiteral("N");
    }
    if (enabled != u"Y" || !interval)
        return;
    delete noticeTimer();
    auto *timer = new QTimer(db);
    timer->setObjectName(kTimerName);
    timer->setInterval(*interval);
    QObject::connect(timer, &QTimer::timeout, timer, &PollNotices);
    timer->start();
}

void InstallNoticeRoutines()
{
    ReSignOnRoutines &routines = reSignOnRoutines();
    routines.checkSystemNotices = [] { CheckSystemNotices(SysCode); };
    routines.startNoticeTimer = &StartNoticeTimer;
}

void PollNotices()
{
    TFrmUserMessage &window = popup();
    QList<UserMessage> rows;
    try {
        rows = unreadMessages(RequireDataModule());
    } catch (const std::exception &) {
        return;  // tried again at the next tick
    }
    window.setMessages(rows);
    if (rows.isEmpty()) {
        tray().stop();
        return;
    }
    tray().start();
    // Without a tray to blink in, the pop-up itself tells the user, once per showing.
    if (SysParameterValue(Param::JY_XTXXSFZDTC) == u"Y" || (!tray().available() && !window.isVisible()))
        window.showPending();
}

TFrmUserMessage *userMessageWindow() { return g_popup; }

bool noticeTrayRunning() { return g_tray && g_tray->running(); }
