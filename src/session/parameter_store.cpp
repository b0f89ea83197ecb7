#include "session/parameter_store.h"

#include <QSqlQuery>

#include "data/data_module.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"

namespace {

// Rows of the department's hospital or of every hospital (null or "0"), for every system
// ("999") or with this system's code in the comma list. When a name occurs twice, the
// hospital's own row comes before the shared one, and this system's row before the row for
// all systems, so the first match is the most specific and the same on every run.
const QString kLoadSql = QStringLiteral(
    "SELECT trim(a.NAME00::text) AS name00, trim(a.VALUE0::text) AS value0 FROM XT_XTCS00 a"
    " WHERE (coalesce(a.YYID00::text, '0') = :hospital OR trim(coalesce(a.YYID00::text, '0')) = '0')"
    " AND (a.SYXT00 = '999' OR strpos(concat(',', a.SYXT00, ','), concat(',', :system::text, ',')) > 0)"
    " ORDER BY CASE WHEN trim(coalesce(a.YYID00::text, '0')) = '0' THEN 1 ELSE 0 END,"
    " CASE WHEN a.SYXT00 = '999' THEN 1 ELSE 0 END, a.NAME00, a.VALUE0");

std::unique_ptr<Tparameter> g_sysParameter;

}  // namespace

Tparameter::Tparameter(const QString &sysCode) { LoadParameter(sysCode); }

void Tparameter::LoadParameter(const QString &sysCode)
{
    m_parameters.clear();
    try {
        QSqlQuery q = frmDB()->open(kLoadSql, {{QStringLiteral("hospital"), CurDeptHospitalId.trimmed().isEmpty()
                                                                                  ? QStringLiteral("0")
                                                                                  : CurDeptHospitalId.trimmed()},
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

Tparameter *SysParameter() { return g_sysParameter.get(); }

void ReloadSysParameter() { g_sysParameter = std::make_unique<Tparameter>(SysCode); }

QString SysParameterValue(const QString &name, const QString &defaultValue)
{
    return g_sysParameter ? g_sysParameter->GetCS(name, defaultValue) : defaultValue;
}
