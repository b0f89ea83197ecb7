#pragma once
// The statements of the audit-log viewers: the operation log of master-data changes, the log of
// outpatient fee-category changes and this program's statistics-use log. Every value is bound;
// long texts are cut to their byte widths in the workstations' code page, as the Windows
// programs counted them, by left_bytes (db/schema/071_audit_logs.sql), never in half a character.
#include <QList>
#include <QString>

#include "data/sql_catalog.h"

namespace audit_logs_sql {

QV_SQL_CATALOG("audit_logs")

// A table of the operation log as the screen offers it: the choice, the value of CZTABLE and
// the name shown for its rows.
struct LoggedTable {
    QString choice;
    QString table;
    QString name;
};
// The tables, "全部" (any table) first.
const QList<LoggedTable> &LoggedTables();

// The operation log between two moments ("YYYYMMDDHH:MI:SS"), of the tables like :table, with
// the content like :content (its wildcards escaped with a backslash) and of the kind :kind when
// those are given (NULL: any). The names of the tables are put in from LoggedTables()
// (audit_logs_sql.cpp), e.g.
//   case a.CZTABLE when 'BM_BRXXB0' then '病人基本信息' ... when 'IC_YHXX00' then 'IC卡用户信息表(换卡)' end
QString operationLogText();
inline const SqlStatement OperationLog{catalog(), "OperationLog", []() -> QString { return operationLogText(); }};

// Outpatient fee-category changes of the days :fromDate to :toDate ("YYYYMMDD").
inline const SqlStatement FeeCategoryChanges{catalog(), "FeeCategoryChanges", QStringLiteral(
    "select a.BRBLH0, a.BRXM00, a.BRXB00, b.CZYXM0, b.CZRQ00, b.NEWXX0, b.OLDXX0"
    " from BM_BRXXB0 a join BM_BRCZRZ b on a.BRID00 = b.BRID00"
    " where b.BZ0000 = '门诊费别修改' and b.CZRQ00 >= :fromDate and b.CZRQ00 <= :toDate"
    " order by a.BRBLH0, b.CZRQ00")};

// Statistics-use rows of a system between two days and two moments; the date is shown as
// "YYYY.MM.DD". Rows in the order they were written.
inline const SqlStatement StatisticsLog{catalog(), "StatisticsLog", QStringLiteral(
    "select CDMC00, concat_ws('.', substr(TJRQ00, 1, 4), substr(TJRQ00, 5, 2), substr(TJRQ00, 7, 2)) as TJRQ00,"
    " TJSJ00, CZRYXX, TJYY00, left_bytes(TJTJ00, 252) as TJTJ00"
    " from XT_XTTJRZ"
    " where TJRQ00 >= :QSRQ00 and TJRQ00 <= :JSRQ00"
    " and concat(TJRQ00, TJSJ00) >= :QSRQSJ and concat(TJRQ00, TJSJ00) <= :JSRQSJ"
    " and XTDM00 = :system"
    " order by TJID00")};

}  // namespace audit_logs_sql
