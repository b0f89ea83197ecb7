#pragma once
// The statements of the drug screens: the drug hub's outpatient prescription analysis, the
// returned-drug list and the pharmacies' drug income by ward. Every value is bound.
#include <QString>

#include "data/sql_catalog.h"

namespace drugs_sql {

QV_SQL_CATALOG("drugs")

// The signed-on user's department, for the reviewers' department rules.
inline const SqlStatement UserDepartment{catalog(), "UserDepartment", QStringLiteral(
    "select BMBH00 from BM_YGBM00 where YGBH00 = :YGBH00")};

// The analysis of the range of this session's "SUMZCFFX" row (the view reads the package flag):
// the whole hospital ("0") first, then the departments in display order. The columns come in
// the grid's order, the department number last.
inline const SqlStatement PrescriptionAnalysis{catalog(), "PrescriptionAnalysis", QStringLiteral(
    "select BMMC00, ALLCFS, ALLCFJ, ALLPJJ, ALLZDC, ALLZXC, MXCFS0, MXJE00, MXCFS1, MXJE01,"
    " XYCFSL, XYCFJE, XYPJJE, XYZDCF, XYZXCF, CYCFSL, CYCFJE, CYPJJE, CYZDCF, CYZXCF,"
    " ZYCFSL, ZYCFJE, ZYPJJE, ZYZDCF, ZYZXCF, BMBH00 from VW_ZH_MZCFFX_JG0000")};

// The session's scratch row of a run, by its whole flag (key and session tag).
inline const SqlStatement DeleteScratchRow{catalog(), "DeleteScratchRow", QStringLiteral(
    "delete from BM_ZHTJ00_TEMP00 where trim(FLAG00) = trim(:flag)")};

// Returned-drug lines entered from :qsrq to :tzrq ("YYYYMMDD"), by prescription number.
inline const SqlStatement ReturnedDrugs{catalog(), "ReturnedDrugs", QStringLiteral(
    "select CFLSH0, YFBMBH, BMMC00, GHH000, BRXM00, YSGZH0, YSXM00, KSBH00, KSMC00, YPDLBH,"
    " SRRY00, SRRXM0, FYRY00, FYRXM0, LYRY00, LYRXM0, SRRQ00, SRSJ00, FYRQ00, FYSJ00, JZRQ00, JZSJ00,"
    " YPMC00, YPGG00, CFDW00, LSDJ00, YPZSL0, CXBZ00, TYMZZY, cxcfid, cfid00,"
    " (SRRQ00||' '||SRSJ00) AS SRRQSJ, (FYRQ00||' '||FYSJ00) AS FYRQSJ, (JZRQ00||' '||JZSJ00) AS JZRQSJ,"
    " (LSDJ00*YPZSL0) AS HJJE00"
    " from VW_MZ_ZYCF00_MZZYTF"
    " where ((cxbz00='-') or (cxbz00='*')) and (SRrq00 between :qsrq and :tzrq)"
    " order by cflsh0")};

// The pharmacies in use: outpatient ('2') first, then inpatient ('3').
inline const SqlStatement Pharmacies{catalog(), "Pharmacies", QStringLiteral(
    "select BMBH00, BMMC00, BMXZ00 from BM_BMBM00"
    " where FLAG00 = '1' and BMXZ00 in ('2', '3') and CZBZ00 <> '2' order by BMXZ00, PXXH00, BMBH00")};

// The drugs issued to the wards between two moments: dates :ksrq..:jsrq ("YYYYMMDD") and the
// bounds :ksbound..:jsbound (date and time run together), by the issue (FY) or the billing (JZ)
// time; from the pharmacies of kind :kind ('2', '3'; NULL any) or the one pharmacy :yfbm (NULL
// any). One row per ward name.
QString wardIncomeText(const QString &dateColumn, const QString &timeColumn);
inline const SqlStatement WardIncomeByIssue{catalog(), "WardIncomeByIssue", wardIncomeText(
    QStringLiteral("FYRQ00"), QStringLiteral("FYSJ00"))};
inline const SqlStatement WardIncomeByBilling{catalog(), "WardIncomeByBilling", wardIncomeText(
    QStringLiteral("JZRQ00"), QStringLiteral("JZSJ00"))};

}  // namespace drugs_sql
