#pragma once
// The one path of a screen's database work. A body runs against the shared data module; a
// failure is shown once through the message service, with what the work was for, the server's
// message, and the statement with the driver's whole text in the details, and the call returns
// false: nothing is thrown out of a slot.
// Without a data module the failure is NotConnectedText.
//
//     int days = 0;
//     if (!ReadGuarded(QString(), [&](TfrmDB &db) { days = db.queryValue(sql, params).toInt(); }))
//         return;
#include <QString>

#include <functional>

class TfrmDB;

// The caption of the error a guarded call shows.
inline const QString GuardedErrorCaption = QStringLiteral("异常");

// Writing work as one unit under a TransactionGuard, committed when the body returns. A failure
// rolls back what the body did and nothing else: work another screen has pending stays pending.
// `purpose` is put before the server's message ("插入数据错误"); it may be empty.
bool RunGuarded(const QString &purpose, const std::function<void(TfrmDB &)> &body);
// Reading work. It opens no transaction: reads run on their own, or inside the transaction that
// pending work keeps open, under the data module's savepoint.
bool ReadGuarded(const QString &purpose, const std::function<void(TfrmDB &)> &body);
