#pragma once
#include <QApplication>

// The application object. An error that escapes an event handler while the message loop runs
// is shown in an error box and the program goes on, instead of tearing the process down.
class QuorvaneApplication : public QApplication {
public:
    QuorvaneApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
