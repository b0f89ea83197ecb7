#include "kit/guarded_work.h"

#include <exception>

#include "data/data_module.h"
#include "data/transaction_guard.h"
#include "session/message_service.h"

namespace {

bool guarded(const QString &purpose, bool writing, const std::function<void(TfrmDB &)> &body)
{
    try {
        TfrmDB &db = RequireDataModule();
        if (!writing) {
            body(db);
            return true;
        }
        TransactionGuard guard(db);
        body(db);
        guard.commit();
        return true;
    } catch (const DbError &e) {
        ShowErrorMessage(GuardedErrorCaption, purpose + e.message(), e.details());
    } catch (const std::exception &e) {
        // A value that does not convert, a date that does not exist: shown the same way.
        ShowErrorMessage(GuardedErrorCaption, purpose + QString::fromUtf8(e.what()));
    }
    return false;
}

}  // namespace

bool RunGuarded(const QString &purpose, const std::function<void(TfrmDB &)> &body)
{
    return guarded(purpose, true, body);
}

bool ReadGuarded(const QString &purpose, const std::function<void(TfrmDB &)> &body)
{
    return guarded(purpose, false, body);
}
