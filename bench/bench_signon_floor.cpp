// The floor of start-up to a painted sign-on dialog: a bare QApplication and a QDialog with a
// QFormLayout of two QLineEdits (the second in Password mode), ended after the dialog's first
// paint. Started by bench_signon_start beside the program; not run by hand.
//   bench_signon_floor [zh]
//     zh  Chinese texts and the CJK application font, as the sign-on dialog has them
// Prints "painted" when the dialog is painted.
#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

bool g_painted = false;

// Ends the program once the first paint is over (a 0-ms timer queued after show() would fire
// before it).
class QuitAfterFirstPaint : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !g_painted) {
            g_painted = true;
            std::puts("painted");
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int main(int argc, char **argv)
{
    const bool zh = argc > 1 && std::strcmp(argv[1], "zh") == 0;
    QApplication app(argc, argv);
    if (zh) {
        QFont f = QApplication::font();
        f.setFamilies({QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC")});
        QApplication::setFont(f);
    }
    QDialog dialog;
    auto *form = new QFormLayout(&dialog);
    auto *user = new QLineEdit;
    auto *password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    user->setPlaceholderText(zh ? QStringLiteral("工号") : QStringLiteral("user"));
    password->setPlaceholderText(zh ? QStringLiteral("密码") : QStringLiteral("password"));
    form->addRow(zh ? QStringLiteral("用户：") : QStringLiteral("User:"), user);
    form->addRow(zh ? QStringLiteral("密码：") : QStringLiteral("Password:"), password);
    dialog.setWindowTitle(zh ? QStringLiteral("登录") : QStringLiteral("Login"));
    QuitAfterFirstPaint quit;
    dialog.installEventFilter(&quit);
    dialog.show();
    return app.exec();
}
