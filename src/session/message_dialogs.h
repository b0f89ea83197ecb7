#pragma once
// The program's own message windows: the detailed error dialog TfrmMessage and the
// self-closing notice TFrmMsgBox. Both are shown by the application's message presenter; their
// logic (what the dialog saves and prints, how the notice counts down) is callable without a
// person, so tests drive them directly.
#include <QDialog>
#include <QString>
#include <QWidget>

#include "session/message_service.h"

class QKeyEvent;
class QMessageBox;
class QCloseEvent;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QTextEdit;
class QTimer;
class TfrmDB;

// Who files an error report: the signed-on user at this workstation.
struct ErrorReportSender {
    QString userId;    // E_YGBH (an employee number; not a number is stored as NULL)
    QString userName;  // E_NAME
    QString hostName;  // E_JSJ0
    QString sysCode;   // E_XTDM

    static ErrorReportSender current();
};

class TfrmMessage : public QDialog {
    Q_OBJECT
public:
    static constexpr int FormWidth = 336;
    static constexpr int ClosedHeight = 143;
    static constexpr int OpenHeight = 286;

    // Takes the texts as ShowErrorMessage prepared them; opens the pane when the request asks.
    explicit TfrmMessage(const MessageRequest &request, QWidget *parent = nullptr);

    QString message() const;
    QString details() const;  // the pane's text exactly as given (line breaks "\r\n")
    bool detailsOpen() const;
    QString advice() const;
    void setAdvice(const QString &advice);

    // E_MSG0: the advice, "\n\r" and the details when the trimmed advice is not empty, else
    // the details alone.
    QString reportText() const;

    ErrorReportSender reportSender() const { return m_sender; }
    void setReportSender(const ErrorReportSender &sender) { m_sender = sender; }

    // btnDetails: opens or closes the details pane.
    void toggleDetails();
    // Button1: inserts the report into XT_ERROR0 and commits; on an error rolls back and shows
    // the database's message. The dialog stays open either way.
    bool saveReport(TfrmDB &db);
    // btnPrint: prints the details, one line after another, on `printer`; on an error shows
    // "打印时出错！" followed by the reason.
    bool printReport(QPrinter &printer);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildWidgets();
    void connectSignals();
    void onSaveClicked();
    void onPrintClicked();

    QString m_message;
    QString m_details;
    ErrorReportSender m_sender;

    QPlainTextEdit *MemoMsg = nullptr;
    QPushButton *btnDetails = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *Button1 = nullptr;
    QPlainTextEdit *memoMsgDetails = nullptr;
    QPlainTextEdit *mnoUser = nullptr;
};

// The self-closing notice. Each notice counts its own seconds down on its own timer; one
// notice never changes another's caption or counter.
class TFrmMsgBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int NoticeWidth = 604;
    static constexpr int NoticeHeight = 220;

    // Seconds below 1 count as 1. The notice deletes itself when it closes.
    TFrmMsgBox(QWidget *owner, const QString &text, int seconds);

    QString text() const;
    int remaining() const { return m_remaining; }
    bool isCounting() const;
    // Places the notice on its owner (or the screen when it has none).
    void placeOn(QWidget *owner, ToastPosition position);
    // Shows the notice activated and starts the countdown.
    void start();

    // tmr1: caption "友情提示 <n> 秒"; closes when n is 0, else counts one down.
    void tick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QTextEdit *mmo1 = nullptr;
    QTimer *tmr1 = nullptr;
    int m_remaining = 1;
};

// Shows a notice for the request (owner, text, position, seconds) and returns it; nullptr for
// an empty text.
TFrmMsgBox *showToastWindow(const MessageRequest &request);

// The width a window needs for its whole caption in the title bar, beside the window's icon and
// its buttons (the title bar's font is the window manager's: the bold application font stands
// in for it).
int CaptionFitWidth(const QString &caption);
// Keeps a small window at least as wide as its caption needs.
void FitCaptionWidth(QWidget *window);
// The same for a message box, which sets its own size whenever it is shown.
void FitCaptionWidth(QMessageBox &box);
