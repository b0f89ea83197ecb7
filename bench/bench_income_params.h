#pragma once
// The parameters the income screens send for a whole hospital run from `start` to `stop`
// ("YYYYMMDD"), all patients and departments; `settlement` adds the daily fee report's one.
#include "data/data_module.h"

inline SqlParams IncomeRunParams(const QString &start, const QString &stop, bool settlement)
{
    SqlParams p{{QStringLiteral("ksrq"), start}, {QStringLiteral("kssj"), QStringLiteral("00:00:00")},
                {QStringLiteral("jsrq"), stop}, {QStringLiteral("jssj"), QStringLiteral("23:59:59")},
                {QStringLiteral("ksmc"), QStringLiteral("所有科室")}, {QStringLiteral("sfyb"), QStringLiteral("0")},
                {QStringLiteral("tjlb"), QStringLiteral("0")}, {QStringLiteral("fyfslb"), QStringLiteral("0")},
                {QStringLiteral("ybmc"), QStringLiteral("所有病人")}, {QStringLiteral("yyid"), QStringLiteral("0")},
                {QStringLiteral("mzzybz"), QStringLiteral("0")}};
    if (settlement)
        p.insert(QStringLiteral("sfjs"), QStringLiteral("0"));
    return p;
}
