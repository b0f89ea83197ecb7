#include "notices/notices_screens.h"

#include "notices/notice_window.h"

const ScreenDeclaration &NoticeWindowScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("FrmXT_Message"), QString(), QStringLiteral("消息查询"),
                                          &NewScreen<TFrmXT_Message>};
    return screen;
}

const QList<ScreenDeclaration> &NoticesScreens()
{
    static const QList<ScreenDeclaration> screens{NoticeWindowScreen()};
    return screens;
}
