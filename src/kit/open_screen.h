#pragma once
// Opening a screen by its form name from another screen: the hubs' buttons, pop-up entries and
// drill-downs. The main window's menus have their own opener in the frame.
#include <QString>

#include "kit/screen_declaration.h"

class QMdiArea;
class QWidget;

struct OpenScreenOptions {
    // Shows an open screen of that name instead of creating another (drill-downs that fill
    // the new screen themselves create one each time).
    bool reuseOpen = true;
    // Every screen of the root model goes into the frame, not only the operate models (the
    // drug rankings are root models that work beside the other children).
    bool rootModelsInFrame = false;
    // Screens put into the frame start maximised. A declared screen goes where its
    // declaration places it, whatever these say.
    bool maximised = false;
};

// A screen that sets no name of its own keeps the one of the base form it was built on, which
// like every form's default name is its class name without the "T"; the openers then give it
// the name it was opened by, so that it is found again.
bool CarriesBaseFormName(const QWidget *form);

// Where a new screen opened by `formName` goes: its declaration's placement (a dialog always in a window of its
// own); an undeclared one into the frame when it is an operate model (any root model with
// `rootModelsInFrame`), maximised when `maximised`, and otherwise into a window of its own.
struct PlacedScreen {
    bool inFrame = false;
    bool maximised = false;
};
PlacedScreen PlacementOf(const QWidget *form, const QString &formName, const OpenScreenOptions &options = {});

// Shows a new screen where `placement` puts it: a child of `area` (its frame window maximised
// when asked; without an area a window of its own) or a window of its own, made active and
// deleted when closed. The frame windows of `area` follow their screens' closes.
void ShowPlacedScreen(QWidget *form, QMdiArea *area, const PlacedScreen &placement);

// A frame window closes when the screen in it closes, for every window of `area`, however it
// was put there: no screen leaves an empty frame window behind. Installing it twice is harmless.
void CloseFrameWindowsWithTheirScreens(QMdiArea *area);

// An open screen of that name (compared without regard to case; the frame's children, newest
// first, then windows of their own other than `from`) is shown and made active. Otherwise the
// registered class "T" + name is created, named, and put into the frame of `from` (the main
// window's when `from` is none of its children) when it is an operate model, or else shown as a
// window of its own, deleted when closed. A name that is not registered, or a screen that fails
// while it is built, is reported; nullptr then.
QWidget *OpenScreenByName(const QString &formName, QWidget *from, const OpenScreenOptions &options = {});
