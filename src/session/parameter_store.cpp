/*
 * Holds the system parameters in one process-wide store that ReloadSysParameter replaces as a
 * whole and SysParameterValue queries. Loading keeps the rows in the order the query sorted them,
 * and lookups scan from the front, so the SQL ordering decides which of several rows with one name
 * wins.
 */
#include "session/parameter_store.h"

#include <QSqlQuery>

#include "data/data_module.h"
#include "session/message_service.h"
#include "session/session_sql.h"
#include "session/sign_on_state.h"

namespace {

std::unique_ptr<Tparameter> g_sysParameter;

}  // namespace

Tparameter::Tparameter(const QString &sysCode) { LoadParameter(sysCode); }

void Tparameter::LoadParameter(const QString &sysCode)
{
    m_parameters.clear();
    try {
        // A blank hospital id becomes "0", which matches only the rows shared by every hospital.
        const QString hospital = CurDeptHospitalId.trimmed().isEmpty() ? QStringLiteral("0") : CurDeptHospitalId.trimmed();
        QSqlQuery q = RequireDataModule().open(session_sql::SystemParameters, {{QStringLiteral("hospital"), hospital},
                                                                               {QStringLiteral("system"), sysCode}});
        while (q.next())
            m_parameters.append({q.value(0).toString(), q.value(1).toString()});
    } catch (const DbError &e) {
        ShowMsgBox(e.message(), AppTitle, QMessageBox::NoIcon);
    }
}

QString Tparameter::GetCS(const QString &name, const QString &defaultValue) const
{
    const QString wanted = name.trimmed();
    for (const TCS &p : m_parameters) {
        if (p.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return p.value.isEmpty() ? defaultValue : p.value;
    }
    return defaultValue;
}

QString Tparameter::GetCS(const ParameterKey &key) const { return GetCS(key.nameText(), key.defaultText()); }

Tparameter *SysParameter() { return g_sysParameter.get(); }

// SysCode must be set before this call. The old store is destroyed here, so a pointer taken
// earlier from SysParameter() dangles afterwards.
void ReloadSysParameter() { g_sysParameter = std::make_unique<Tparameter>(SysCode); }

QString SysParameterValue(const QString &name, const QString &defaultValue)
{
    return g_sysParameter ? g_sysParameter->GetCS(name, defaultValue) : defaultValue;
}

QString SysParameterValue(const ParameterKey &key) { return SysParameterValue(key.nameText(), key.defaultText()); }
