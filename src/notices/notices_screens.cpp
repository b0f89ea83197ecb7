/*
 * Declares the screens of the notices area, tying each form name to a title, an optional module
 * action and a function that creates the form. The declarations are local statics built on first
 * call, so NoticesScreens can copy them into its list without depending on initialisation order.
 */
#include "notices/notices_screens.h"

#include "notices/notice_window.h"
#include "notices/sms_groups_form.h"

const ScreenDeclaration &NoticeWindowScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("FrmXT_Message"), QString(), QStringLiteral("消息查询"),
                                          &NewScreen<TFrmXT_Message>};
    return screen;
}

const ScreenDeclaration &SmsGroupsScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("FrmZH_DXFZWH"), ModuleAction::ZH_DXFZWH,
                                          QStringLiteral("短信分组维护"), &NewScreen<TFrmZH_DXFZWH>};
    return screen;
}

const QList<ScreenDeclaration> &NoticesScreens()
{
    static const QList<ScreenDeclaration> screens{NoticeWindowScreen(), SmsGroupsScreen()};
    return screens;
}
