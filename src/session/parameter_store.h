#pragma once
// The system parameters (rows of XT_XTCS00) that apply to the signed-on department's hospital
// and to this program, loaded once per sign-on and looked up by name from memory.
#include <QList>
#include <QString>

#include <memory>

#include "session/parameter_keys.h"

struct TCS {
    QString name;
    QString value;
};

class Tparameter {
public:
    // Loads the parameters of `sysCode` for the hospital of the signed-on department.
    explicit Tparameter(const QString &sysCode);

    // Replaces the loaded rows. A database error is shown in a message box; what was read
    // before it stays, so later lookups give their defaults.
    void LoadParameter(const QString &sysCode);
    // The value of `name` (blanks around it and case ignored); `defaultValue` when the
    // parameter is missing or its value empty.
    QString GetCS(const QString &name, const QString &defaultValue) const;
    QString GetCS(const ParameterKey &key) const;

    const QList<TCS> &parameters() const { return m_parameters; }

private:
    QList<TCS> m_parameters;
};

// The shared store; null before the first sign-on. Rebuilt after every sign-on, so a user who
// signs on to a department of another hospital gets that hospital's parameters.
Tparameter *SysParameter();
void ReloadSysParameter();
// The value of a parameter in the shared store; `defaultValue` also before the first sign-on.
QString SysParameterValue(const QString &name, const QString &defaultValue);
QString SysParameterValue(const ParameterKey &key);
