#pragma once
// How an area declares its screens: each screen once, with the form name the main window opens
// it by, the module action that opens it and that action's caption, and how it is created. The
// application registers the areas' lists (RegisterScreens, kit/screen_registry.h); the class is
// then "T" + form name, and the main window's action takes its caption and form name from here.
//
//     const ScreenDeclaration &DirectorDailyReportScreen()
//     {
//         static const ScreenDeclaration screen{QStringLiteral("Frm_YZRB"), ModuleAction::ZH_YZRB,
//                                               QStringLiteral("院长日报"), &NewScreen<TFrm_YZRB>};
//         return screen;
//     }
#include <QLatin1String>
#include <QString>

#include <functional>

class QWidget;

// Creates a new, parentless screen; it may throw (a database error in its set-up).
using ScreenFactory = std::function<QWidget *()>;

// Where an opened screen goes. Most screens are children of the main window's frame that open
// maximised; the dialogs and the few screens that open as ordinary windows say so.
enum class ScreenPlacement { MaximisedChild, Window };

template <class Screen>
QWidget *NewScreen()
{
    return new Screen;
}

struct ScreenDeclaration {
    QString formName;  // the screen's objectName; OpenFormByName's argument ("Frm_YZRB")
    QString action;    // the main window's module action that opens it (AT_NAME); empty: none
    QString caption;   // that action's caption
    ScreenFactory create;
    ScreenPlacement placement = ScreenPlacement::MaximisedChild;

    // The registered class: "T" + form name ("TFrm_YZRB").
    QString className() const { return u'T' + formName; }
};

// The main window's module actions (AT_NAME), the MKNBMC of their XT_XTMK00 rows: the frame's
// menus, tool bar and launch buttons and the screens' declarations name them from here.
namespace ModuleAction {
inline constexpr QLatin1String ZH_YZRB{"ZH_YZRB"};
inline constexpr QLatin1String ZH_CWXX{"ZH_CWXX"};
inline constexpr QLatin1String ZH_YPXX{"ZH_YPXX"};
inline constexpr QLatin1String ZH_YLXX{"ZH_YLXX"};
inline constexpr QLatin1String ZH_BRXX{"ZH_BRXX"};
inline constexpr QLatin1String ZH_WXCFTJ{"ZH_WXCFTJ"};
inline constexpr QLatin1String ZH_XTCZRZ{"ZH_XTCZRZ"};
inline constexpr QLatin1String ZH_ICDJBFL{"ZH_ICDJBFL"};
inline constexpr QLatin1String ZH_JBFLCX{"ZH_JBFLCX"};
inline constexpr QLatin1String ZH_BRCZRZ{"ZH_BRCZRZ"};
inline constexpr QLatin1String ZH_KSSRTBFX{"ZH_KSSRTBFX"};
inline constexpr QLatin1String ZH_GRSRTBFX{"ZH_GRSRTBFX"};
inline constexpr QLatin1String ZH_SFXMTJ{"ZH_SFXMTJ"};
inline constexpr QLatin1String ZH_JZCXTJ{"ZH_JZCXTJ"};
inline constexpr QLatin1String ZH_GRSRTBFX_ZY{"ZH_GRSRTBFX_ZY"};
inline constexpr QLatin1String ZH_YSGZLTJ{"ZH_YSGZLTJ"};
inline constexpr QLatin1String ZH_TJRZCX{"ZH_TJRZCX"};
inline constexpr QLatin1String ZH_DXFZWH{"ZH_DXFZWH"};
}  // namespace ModuleAction
