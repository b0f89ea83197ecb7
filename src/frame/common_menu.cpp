/*
 * Runs one entry of an outside library: it loads the library, resolves the C entry point, turns
 * the sign-on values into UTF-8 texts and passes pointers to them. A failure before the call gives
 * NoEntryPoint, while an exception out of the call gives Failed, so the caller can tell the two
 * apart.
 */
#include "frame/common_menu.h"

#include <QByteArray>

#include "frame/corvan_interface.h"
#include "frame/module_rights.h"
#include "platform/outside_library.h"
#include "platform/program_folder.h"

CorvanCall CallCorvanEntry(const QString &entryName, const Tallvar &record, const QString &serverAlias,
                           const QString &schemaUser, unsigned long long mainWindowId)
{
    OutsideLibrary library(programFolder(), QStringLiteral("Corvan.dll"));
    if (!library.load())
        return CorvanCall::NoEntryPoint;
    const auto entryPoint = library.resolve<DllPublicFunction>(CORVAN_ENTRY_POINT);
    if (!entryPoint)
        return CorvanCall::NoEntryPoint;

    // The texts must outlive the call: the record only points into them.
    const QByteArray name = entryName.toUtf8();
    const QByteArray userName = record.userName.toUtf8();
    const QByteArray loginNo = record.loginNo.toUtf8();
    const QByteArray userId = QByteArray::number(record.userId);
    const QByteArray hospitalName = record.hospitalName.toUtf8();
    const QByteArray deptName = record.deptName.toUtf8();
    const QByteArray deptNo = QByteArray::number(record.deptNo);
    const QByteArray alias = serverAlias.toUtf8();
    const QByteArray user = schemaUser.toUtf8();
    // Filled by position, so the order must match SignOnRecordC. The fields share one type, and
    // the compiler would not notice a swap. A user id of 42 arrives as "42".
    const SignOnRecordC values{userName.constData(), loginNo.constData(),  userId.constData(),
                               hospitalName.constData(), deptName.constData(), deptNo.constData()};
    // A library written in C++ may still let an exception escape its C entry point.
    try {
        entryPoint(name.constData(), &values, alias.constData(), user.constData(), mainWindowId);
    } catch (...) {
        return CorvanCall::Failed;
    }
    return CorvanCall::Done;
}
