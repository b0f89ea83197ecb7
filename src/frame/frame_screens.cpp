/*
 * Builds the declarations of the two frame screens as function-local statics, so each is made at
 * the first call and the references handed out stay valid until the program ends.
 */
#include "frame/frame_screens.h"

#include "controls/input_settings.h"
#include "frame/about_box.h"

const ScreenDeclaration &AboutScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("frmAbout"), QString(), QStringLiteral("关于.."),
                                          &NewScreen<TfrmAbout>};
    return screen;
}

const ScreenDeclaration &SysParamsScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("frmZH_SysParams"), QString(), QStringLiteral("系统参数设置"),
                                          &NewScreen<TfrmZH_SysParams>};
    return screen;
}

const QList<ScreenDeclaration> &FrameScreens()
{
    // The list holds copies of both declarations.
    static const QList<ScreenDeclaration> screens{AboutScreen(), SysParamsScreen()};
    return screens;
}
