#pragma once
// The statements of the integrated reports: the report tree by the user's groups, a report with
// its parameters, SQL pieces and pre-processing arguments, and the functions a report calls,
// looked up in pg_proc before their names are quoted into a call.
#include <QString>
#include <QStringList>

#include "data/sql_catalog.h"

namespace integrated_reports_sql {

QV_SQL_CATALOG("integrated_reports")

// The reports in use that :uid may run, by type order and report order. User 0 sees every
// report; anyone else those whose module is switched on and granted to one of his groups.
inline const SqlStatement ReportTree{catalog(), "ReportTree", QStringLiteral(
    "select B.MBLX00, C.MBMC00, B.BBID00, B.BBNAME"
    "  from XT_XTMK00 A, BB_FR3BB0 B, BB_MBLX00 C"
    " where A.XTDM00 = '0' and trim(A.MKDM00) = '0@' || trim(B.BBID00::text)"
    "   and B.ZT0000 = '0' and B.MBLX00 = C.MBLX00"
    "   and ((:uid = 0) or (A.BZ0000 <> '0'"
    "        and A.MKDM00 in (select MKDM00 from XT_ZBQX00"
    "                          where XTDM00 = '0'"
    "                            and ZBDM00 in (select ZBDM00 from VW_XT_YHZB00 where YGBH00 = :uid))))"
    " order by C.MBBH00, B.BBBH00")};

inline const SqlStatement Report{catalog(), "Report", QStringLiteral(
    "select BBID00, BBNAME, SQLLX0, YCLPRO, bbdata from BB_FR3BB0 where BBID00 = :report")};

inline const SqlStatement ReportParams{catalog(), "ReportParams", QStringLiteral(
    "select CSMC00, CSWBMC, CSBJLX, CSZLX0, XH0000, CSZSQL, SFXTCS, SFBT00, NAME00"
    "  from BB_CSMX00 where BBID00 = :report order by WBXH00, XH0000")};

inline const SqlStatement ReportSqlPieces{catalog(), "ReportSqlPieces", QStringLiteral(
    "select SQL000 from BB_SQL000 where BBID00 = :report order by XH0000")};

inline const SqlStatement PreprocessArguments{catalog(), "PreprocessArguments", QStringLiteral(
    "select CSMC00, CSLX00, OUTBZ0, CSZ000 from BB_YCLPCS where BBID00 = :report order by XH0000")};

// A function the session can call by the name :name (compared without regard to case): its
// name as stored and the names of its input arguments, comma-separated.
inline const SqlStatement VisibleFunction{catalog(), "VisibleFunction", QStringLiteral(
    "select p.proname,"
    "       coalesce((select string_agg(a.name, ',' order by a.n)"
    "                   from unnest(coalesce(p.proargnames, '{}'::text[]),"
    "                               coalesce(p.proargmodes::text[],"
    "                                        array_fill('i'::text, array[cardinality(coalesce(p.proargnames, '{}'::text[]))])))"
    "                        with ordinality as a (name, mode, n)"
    "                  where a.mode in ('i', 'b', 'v')), '') as arguments,"
    "       p.proretset"
    "  from pg_proc p"
    " where lower(p.proname) = lower(:name) and p.prokind = 'f' and pg_function_is_visible(p.oid)"
    " order by p.oid limit 1")};

// An identifier read from pg_proc, quoted.
QString quotedIdentifier(const QString &name);
// "select * from f(a => :p1, b => :p2)": the procedure kind, with names read from pg_proc.
QString procedureCallText(const QString &function, const QStringList &arguments);
// "select * from f(:p1, :p2)": the pre-processing function with its input values in order.
QString preprocessCallText(const QString &function, int inputs);
// The columns of a coded-value input's choice SQL (a stored text run as it is), without rows.
QString choiceProbeText(const QString &choiceSql);
// The placeholder of the n-th value (1-based) of the two calls above.
QString callValueName(int n);

// Sample expansions of the builders.
inline const SqlStatement ProcedureCallSample{catalog(), "ProcedureCallSample",
                                              []() -> QString {
                                                  return procedureCallText(QStringLiteral("bb_gc_ysgzl"),
                                                                           {QStringLiteral("ksrq"), QStringLiteral("jsrq"),
                                                                            QStringLiteral("zdrc")});
                                              }};
inline const SqlStatement PreprocessCallSample{catalog(), "PreprocessCallSample",
                                               []() -> QString {
                                                   return preprocessCallText(QStringLiteral("bb_ycl_mzsr"), 2);
                                               }};
inline const SqlStatement ChoiceProbeSample{catalog(), "ChoiceProbeSample",
                                            []() -> QString {
                                                return choiceProbeText(QStringLiteral("select BMMC00, BMBH00, PYSM00, WBSM00"
                                                                                      " from BM_BMBM00 where FLAG00 = '1'"));
                                            }};

}  // namespace integrated_reports_sql
