#pragma once
// What the tests of the case-record home page share: administrator statements written with the
// schema placeholder "qvs.", and the home page opened offscreen on a case, as the hub opens it.
#include <QApplication>

#include <memory>

#include "patients/case_home_form.h"
#include "patients/case_record_state.h"
#include "support/database_fixture.h"
#include "support/test_database.h"

namespace casetest {

using qvtest::inSchema;

// "qvs.TABLE" in the clone's schema.
inline QVariant admin(const qvtest::DatabaseFixture &fx, const QString &sql) { return fx.db().adminValue(inSchema(sql)); }
inline QVariantMap row(const qvtest::DatabaseFixture &fx, const QString &sql) { return fx.db().adminRow(inSchema(sql)); }

inline std::unique_ptr<Tfm_BAXX> openCase(qint64 serial)
{
    CaseRecord().CurrentCaseSerial = serial;
    auto form = std::make_unique<Tfm_BAXX>();
    form->show();
    QApplication::setActiveWindow(form.get());
    return form;
}

}  // namespace casetest
