#pragma once
// Opening a screen by its form name from another screen: the hubs' buttons, pop-up entries and
// drill-downs. The main window's menus have their own opener in the frame.
#include <QString>

class QWidget;

struct OpenScreenOptions {
    // Shows an open screen of that name instead of creating another (drill-downs that fill
    // the new screen themselves create one each time).
    bool reuseOpen = true;
    // Every screen of the root model goes into the frame, not only the operate models (the
    // drug rankings are root models that work beside the other children).
    bool rootModelsInFrame = false;
    // Screens put into the frame start maximised.
    bool maximised = false;
};

// A screen that sets no name of its own keeps the one of the base form it was built on, which
// like every form's default name is its class name without the "T"; the openers then give it
// the name it was opened by, so that it is found again.
bool CarriesBaseFormName(const QWidget *form);

// An open screen of that name (compared without regard to case; the frame's children, newest
// first, then windows of their own other than `from`) is shown and made active. Otherwise the
// registered class "T" + name is created, named, and put into the frame of `from` (the main
// window's when `from` is none of its children) when it is an operate model, or else shown as a
// window of its own, deleted when closed. A name that is not registered, or a screen that fails
// while it is built, is reported; nullptr then.
QWidget *OpenScreenByName(const QString &formName, QWidget *from, const OpenScreenOptions &options = {});
