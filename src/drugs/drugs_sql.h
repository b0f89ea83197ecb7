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
inline const SqlStatement WardIncomeByIssue{catalog(), "WardIncomeByIssue",
    []() -> QString {
        return wardIncomeText(
            QStringLiteral("FYRQ00"), QStringLiteral("FYSJ00"));
    }};
inline const SqlStatement WardIncomeByBilling{catalog(), "WardIncomeByBilling",
    []() -> QString {
        return wardIncomeText(
            QStringLiteral("JZRQ00"), QStringLiteral("JZSJ00"));
    }};

// --- Drug top-N ranking, its top-ten prescribing doctors, the special-drug ranking -----------
// The top-N ranking and its doctors read the charged lines of VW_ZH_QYYPXXST from :start to
// :stop ("YYYYMMDD") on the charging (JZRQ00) or the dispensing date (FYRQ00), in the hospitals
// :hospitals ("100001" or "100001,100002") and the kinds :kinds ("0", "1" or "0,1"). Ranks are
// numbered after every join and ties go to the lower drug or employee number, so a rank always
// names one row.

// The drugs by :basis (0 retail amount, 1 purchase amount, 2 DDDs; drugs without a DDD value
// blank and last), ranks 1 to :pms. :reporttype 0 all drugs of the classes :classes ("0,1")
// with the pharmacology :ylbh and the dosage form :jxbh (NULL any), 1 antibiotics, 2 the
// key-monitored drugs.
inline QString topDrugsText(const char *dateColumn)
{
    return QStringLiteral(
               "with r as (select b.YPNM00, coalesce(sum(b.LSJE00), 0) as LSJE00, coalesce(sum(b.GJJE00), 0) as GJJE00,"
               " sum(b.KCDWSL) as KCDWSL"
               " from VW_ZH_QYYPXXST b"
               " where b.%1 between cast(:start as text) and cast(:stop as text)"
               " and b.YYID00 = any (string_to_array(cast(:hospitals as text), ',')::bpchar[])"
               " and b.MZZYBZ = any (string_to_array(cast(:kinds as text), ',')::integer[])"
               " and case cast(:reporttype as integer) when 1 then b.KSSJB0 > 0 when 2 then b.ZDJKDJ > 0"
               " else b.LBBH00 = any (string_to_array(cast(:classes as text), ',')::bpchar[])"
               " and (cast(:ylbh as text) is null or b.YLBH00 = cast(:ylbh as text))"
               " and (cast(:jxbh as text) is null or b.JXBH00 = cast(:jxbh as text)) end"
               " group by b.YPNM00),"
               " n as (select r.*, case when coalesce(d.DDD000, 0) = 0 then null else round(r.KCDWSL / d.DDD000, 2) end as DDDS,"
               " d.YPBM00, d.YPMC00, d.YPTYM0, d.YPGG00, d.DDD000, d.KCDW00, d.YPMLBZ, d.LBMC00, d.JXMC00, d.YLMC00,"
               " d.GHDWMC, d.SCCJZW, d.LSDJKC, d.GJDJKC"
               " from r join VW_ZH_YPMCXX d on d.YPNM00 = r.YPNM00),"
               " k as (select n.*, row_number() over (order by case cast(:basis as integer) when 1 then n.GJJE00"
               " when 2 then n.DDDS else n.LSJE00 end desc nulls last, n.YPNM00) as PX0000 from n)"
               " select k.PX0000, k.YPNM00, k.YPBM00, k.YPMC00, k.YPTYM0, k.YPGG00, k.DDD000, k.KCDW00, k.YPMLBZ, k.LBMC00,"
               " k.JXMC00, k.YLMC00, k.GHDWMC, k.SCCJZW, k.LSDJKC, k.GJDJKC, k.LSJE00, k.GJJE00,"
               " coalesce(trim_scale(k.DDDS)::text, ' ') as DDDS00, ' ' as BZ0000, ' ' as SWYS00"
               " from k where k.PX0000 <= cast(:pms as integer) order by k.PX0000")
        .arg(QLatin1String(dateColumn));
}
inline const SqlStatement TopDrugsByCharging{catalog(), "TopDrugsByCharging",
    []() -> QString { return topDrugsText("JZRQ00"); }};
inline const SqlStatement TopDrugsByDispensing{catalog(), "TopDrugsByDispensing",
    []() -> QString { return topDrugsText("FYRQ00"); }};

// The ten doctors who prescribed most of the drug :ypnm (DDD value :ddd, 0 none), with an
// employee row and a department, by :basis as above (DDDs summed per prescription; a drug
// without a DDD value ranks by retail amount and shows the DDDs blank). With each: the doctor's
// retail amount and prescriptions of all drugs in the range, and seven 120-character slices of
// the doctor's outpatient and inpatient samples of the drug (blank for a kind not counted);
// the drug's trade name :ypmc on every row.
inline QString topDoctorsText(const char *dateColumn)
{
    QString slices;
    for (const char *kind : {"MZ", "ZY"}) {
        for (int i = 0; i < 7; ++i)
            slices += QStringLiteral(" coalesce(nullif(substr(%1.s, %2, 120), ''), ' ') as %3CQ0%4,").arg(
                QLatin1String(kind) == QLatin1String("MZ") ? QStringLiteral("m") : QStringLiteral("z"))
                          .arg(1 + 120 * i).arg(QLatin1String(kind)).arg(i + 1);
    }
    return QStringLiteral(
               "with f as (select b.YSGZH0, b.MZZYBZ, b.CFLSH0, sum(b.LSJE00) as LSJE00, sum(b.GJJE00) as GJJE00,"
               " sum(b.KCDWSL) as KCDWSL"
               " from VW_ZH_QYYPXXST b"
               " where b.YPNM00 = cast(:ypnm as integer) and b.%1 between cast(:start as text) and cast(:stop as text)"
               " and b.YYID00 = any (string_to_array(cast(:hospitals as text), ',')::bpchar[])"
               " and b.MZZYBZ = any (string_to_array(cast(:kinds as text), ',')::integer[])"
               " group by b.YSGZH0, b.MZZYBZ, b.CFLSH0),"
               " a as (select f.YSGZH0, coalesce(sum(f.LSJE00), 0) as LSJE00, coalesce(sum(f.GJJE00), 0) as GJJE00,"
               " sum(f.KCDWSL) as KCDWSL, sum(round(f.KCDWSL / nullif(cast(:ddd as numeric), 0), 2)) as DDDS, count(*) as CFSL00"
               " from f group by f.YSGZH0),"
               " k as (select a.*, c.ZWXM00 as YSXM00, e.BMMC00 as KSMC00, coalesce(d.YSLBMC, ' ') as ZC0000,"
               " row_number() over (order by case when cast(:basis as integer) = 1 then a.GJJE00"
               " when cast(:basis as integer) = 2 and a.DDDS is not null then a.DDDS else a.LSJE00 end desc, a.YSGZH0) as PX0000"
               " from a join BM_YGBM00 c on c.YGBH00 = a.YSGZH0 join BM_BMBM00 e on e.BMBH00 = c.BMBH00"
               " left join BM_YSLB00 d on d.YSLB00 = c.YSLB00),"
               " t as (select * from k where k.PX0000 <= 10),"
               " s as (select v.YSGZH0, coalesce(sum(v.LSJE00), 0) as DYCFJE,"
               // the prescriptions of each kind apart (numbers never NULL, kinds 0 and 1):
               // cheaper than distinct pairs
               " count(distinct v.CFLSH0) filter (where v.MZZYBZ = 0)"
               " + count(distinct v.CFLSH0) filter (where v.MZZYBZ = 1) as DYCFSL"
               " from VW_ZH_QYYPXXST v"
               " where v.YSGZH0 in (select t.YSGZH0 from t) and v.%1 between cast(:start as text) and cast(:stop as text)"
               " and v.YYID00 = any (string_to_array(cast(:hospitals as text), ',')::bpchar[])"
               " and v.MZZYBZ = any (string_to_array(cast(:kinds as text), ',')::integer[])"
               " group by v.YSGZH0)"
               " select t.PX0000, cast(:ypmc as text) as YPMC00, t.YSXM00, t.KSMC00, ' ' as ZW0000, t.ZC0000,"
               " coalesce(s.DYCFJE, 0) as DYCFJE, ' ' as BZ0000, t.LSJE00, t.GJJE00,"
               " case when cast(:basis as integer) = 2 then coalesce(trim_scale(t.DDDS)::text, ' ')"
               " else coalesce(trim_scale(round(t.KCDWSL / nullif(cast(:ddd as numeric), 0), 2))::text, ' ') end as DDDS00,"
               "%2"
               " t.CFSL00, coalesce(s.DYCFSL, 0) as DYCFSL, t.YSGZH0, t.KCDWSL"
               " from t left join s on s.YSGZH0 = t.YSGZH0"
               " left join lateral (select trim(SF_ZH_MZZYYZSJCQ(cast(:start as text), cast(:stop as text),"
               " cast(:hospitals as text), 0, cast(:ypnm as integer), t.YSGZH0)) as s"
               " where '0' = any (string_to_array(cast(:kinds as text), ','))) m on true"
               " left join lateral (select trim(SF_ZH_MZZYYZSJCQ(cast(:start as text), cast(:stop as text),"
               " cast(:hospitals as text), 1, cast(:ypnm as integer), t.YSGZH0)) as s"
               " where '1' = any (string_to_array(cast(:kinds as text), ','))) z on true"
               " order by t.PX0000")
        .arg(QLatin1String(dateColumn), slices);
}
inline const SqlStatement TopDoctorsByCharging{catalog(), "TopDoctorsByCharging",
    []() -> QString { return topDoctorsText("JZRQ00"); }};
inline const SqlStatement TopDoctorsByDispensing{catalog(), "TopDoctorsByDispensing",
    []() -> QString { return topDoctorsText("FYRQ00"); }};

// The special-drug ranking into the scratch rows of :flag; the session's "SUMSR" row gives the
// range. :sxbh00 the attribute and :ybzxlb the insurance centre, "-1" for all.
inline const SqlStatement SpecialDrugRankingProcedure{catalog(), "SpecialDrugRankingProcedure", QStringLiteral(
    "select SP_ZH_TSYPXLCX(cast(:flag as text), cast(:ghorjz as numeric), cast(:yfbmbh as numeric),"
    " cast(:kdks00 as numeric), cast(:kdys00 as numeric), cast(:ypnm00 as numeric), cast(:ypzsl0 as numeric),"
    " cast(:yspx00 as text), cast(:ypzje0 as numeric), cast(:sfzbyp as text), cast(:fbbh00 as integer),"
    " cast(:lbbh00 as text), cast(:ylbh00 as text), cast(:ejyl00 as text), cast(:jxbh00 as text),"
    " cast(:mzzy00 as text), cast(:yplsj0 as numeric), cast(:sxbh00 as text), cast(:ybzxlb as text))")};

// The hospitals of the check lists, in the order they are listed.
inline const SqlStatement RankingHospitals{catalog(), "RankingHospitals", QStringLiteral(
    "select YYID00, YYQC00, FLAG00 from XT_YYXX00 order by YYID00")};

// --- drug consumption rankings (daily, monthly; the special-drug statistics share the reads) ---
// The procedures write the ranking under :flag ("SUMYPSH" + SessionTag) from the range of the
// session's "SUMSR" row; the screen reads every row, then deletes them (DeleteScratchRow).
inline const SqlStatement DailyRankingProcedure{catalog(), "DailyRankingProcedure", QStringLiteral(
    "select SP_ZH_YPXSCX(cast(:flag as text), cast(:ghorjz as numeric), cast(:yfbmbh as numeric),"
    " cast(:yyid00 as text), cast(:kdks00 as numeric), cast(:kdys00 as numeric), cast(:ypnm00 as numeric),"
    " cast(:ypzsl0 as numeric), cast(:yspx00 as text), cast(:ypzje0 as numeric), cast(:sfzbyp as text),"
    " cast(:fbbh00 as integer), cast(:lbbh00 as text), cast(:ylbh00 as text), cast(:ejyl00 as text),"
    " cast(:jxbh00 as text), cast(:mzzy00 as text), cast(:yplsj0 as numeric), cast(:sfnhzz as numeric))")};
inline const SqlStatement MonthlyRankingProcedure{catalog(), "MonthlyRankingProcedure", QStringLiteral(
    "select SP_ZH_YPXSCX_YS(cast(:flag as text), cast(:kdys00 as numeric), cast(:yyid00 as text),"
    " cast(:ypnm00 as numeric), cast(:yspx00 as text), cast(:sfzbyp as text), cast(:lbbh00 as text),"
    " cast(:ylbh00 as text), cast(:ejyl00 as text), cast(:jxbh00 as text), cast(:mzzy00 as text))")};

// The ranking rows of :flag with their names, only essential drugs when :jbyp is 1, the first
// :n rows (NULL: all) in the inner order, shown in the outer one. Numbers are numbers.
inline QString rankingSelectText(const char *innerOrder, const char *outerOrder)
{
    return QStringLiteral(
               "select * from (select e.ZWXM00 as YSXM00, r.YPMC00, r.YPGG00, r.KCDW00, r.DQDJ00, r.JJJE00, r.YPJE00,"
               " r.YPZSL0, jx.JXMC00, g.GHDWMC, s.SCCJZW, r.YPNM00, r.GHID00"
               " from (select cast(t.TEMP01 as integer) as YPNM00, trim(t.TEMP02) as YPMC00, trim(t.TEMP03) as YPGG00,"
               " trim(t.TEMP04) as KCDW00, cast(t.TEMP05 as numeric) as DQDJ00, cast(t.TEMP06 as numeric) as YPZSL0,"
               " cast(t.TEMP07 as numeric) as YPJE00, cast(t.TEMP08 as bigint) as GHID00,"
               " cast(coalesce(t.TEMP09, '0') as numeric) as JJJE00"
               " from BM_ZHTJ00_TEMP00 t where trim(t.FLAG00) = trim(cast(:flag as text))) r"
               " left join BM_YGBM00 e on e.YGBH00 = r.GHID00"
               " left join BM_YD0000 y on y.YPNM00 = r.YPNM00"
               " left join lateral (select j.JXMC00 from BM_YPJX00 j where j.LBBH00 = y.LBBH00 and j.JXBH00 = y.JXBH00"
               " limit 1) jx on true"
               " left join BM_YPGHDW g on g.GHDWNM = y.GHDWNM"
               " left join BM_YPSCCJ s on s.SCCJBH = y.SCCJBH"
               " where cast(:jbyp as integer) = 0 or y.YPXZ00 = 1"
               " order by %1, r.GHID00 limit cast(:n as integer)) x order by %2, x.GHID00")
        .arg(QLatin1String(innerOrder), QLatin1String(outerOrder));
}
inline const SqlStatement RankingByAmount{catalog(), "RankingByAmount",
    []() -> QString {
        return rankingSelectText(
            "r.YPJE00 desc, r.YPZSL0 desc", "x.YPJE00 desc, x.YPZSL0 desc");
    }};
inline const SqlStatement RankingByQuantity{catalog(), "RankingByQuantity",
    []() -> QString {
        return rankingSelectText(
            "r.YPZSL0 desc, r.YPJE00 desc", "x.YPZSL0 desc, x.YPJE00 desc");
    }};
inline const SqlStatement RankingByDoctor{catalog(), "RankingByDoctor",
    []() -> QString {
        return rankingSelectText(
            "r.YPZSL0 desc, r.YPJE00 desc", "x.YSXM00, x.YPZSL0 desc, x.YPJE00 desc");
    }};

// The prescription lines behind a ranking row, from three sources that give the same columns:
// outpatient and inpatient prescription lines (a) under their prescriptions (b), and the wards'
// drug requests (a) of inpatients (z). `head` holds the dates, doctor and pharmacy, `patient`
// the sex and birth date, `insured` the fee class and insurance centre.
inline QString rankingUsageText(const char *herbalHead, const char *herbal, const char *other)
{
    return QStringLiteral(
               "trim(case when %1.YPDLBH = '2' then concat(trim_scale(a.CSL000), '(', trim(a.JLDW00), ') ', %2)"
               " else concat(trim_scale(a.CSL000), '(', trim(a.JLDW00), ') ', %3) end)")
        .arg(QLatin1String(herbalHead), QLatin1String(herbal), QLatin1String(other));
}
inline QString rankingPrescriptionUsage()
{
    return rankingUsageText("b", "trim(a.ZJYFMC), ' ', trim(a.XMYFMC)",
                            "trim(a.PCMC00), ' ', trim(a.YYSJ00), case when coalesce(trim(a.YYSJDW), '') <> ''"
                            " then concat('(', trim(a.YYSJDW), ') ') end, trim(a.YPYFMC), ' ', trim(a.YFSMMC)");
}
inline QString rankingDetailPart(const char *number, const char *head, const char *unit, const QString &usage,
                                 const char *remark, const char *admission, const char *name, const char *patient,
                                 const char *insured, const char *dept, const char *from, const char *where)
{
    return QStringLiteral(
               "select %1 as CFLSH0, concat(%2.JZRQ00, ' ', %2.JZSJ00) as JZSJ00, e.ZWXM00 as YSXM00,"
               " trim(a.YPMC00) as YPMC00, trim(a.YPGG00) as YPGG00,"
               " concat(trim_scale(a.YPZSL0), '(', trim(a.%3), ')') as YPZSL0, a.LSDJ00,"
               " round(a.LSDJ00 * a.YPZSL0, 2) as YPJE00, %4 as XXYF00,"
               " case when %2.YPDLBH = '2' then cast(%2.ZYTS00 as text) end as ZYTS00, cast('%5' as text) as BZ0000,"
               " cast(%6 as text) as ZYHGHH, cast(%7 as text) as BRXM00, %8.XB0000, %8.CSRQ00, k.BMMC00 as KDKS00,"
               " concat(%2.FYRQ00, ' ', %2.FYSJ00) as FYSJ00, a.YPZSL0 as YPSL00 from ")
               .arg(QLatin1String(number), QLatin1String(head), QLatin1String(unit), usage, QString::fromUtf8(remark),
                    QLatin1String(admission), QLatin1String(name), QLatin1String(patient))
        + QLatin1String(from)
        + QStringLiteral(
              " left join BM_YGBM00 e on e.YGBH00 = %1.YSGZH0 left join BM_BMBM00 k on k.BMBH00 = %1.%2 where %3"
              " and (cast(:fbbh as text) is null or %4.FBBH00 = cast(:fbbh as text))"
              " and (cast(:ybzx as text) is null or %4.YBZXLB = cast(:ybzx as text))"
              " and (cast(:ys as integer) is null or %1.YSGZH0 = cast(:ys as integer))"
              " and (cast(:ks as integer) is null or %1.%2 = cast(:ks as integer))"
              " and (cast(:yf as integer) is null or %1.YFBMBH = cast(:yf as integer))")
              .arg(QLatin1String(head), QLatin1String(dept), QLatin1String(where), QLatin1String(insured));
}
inline QString rankingOutpatientPart(const char *where)
{
    return rankingDetailPart("b.CFLSH0", "b", "CFDW00", rankingPrescriptionUsage(), "门诊处方", "r.GHH000", "b.XM0000", "r", "r",
                             "GHKS00",
                             "YF_MZCFMX a join YF_MZCF00 b on b.CFLSH0 = a.CFLSH0 left join SF_BRXXB0 r on r.GHID00 = b.GHID00",
                             where);
}

// The rows of a detail statement once, with their count and amount beside every row
// (DETAIL_LINES, DETAIL_SUM): the grid shows the first rows while the rest still arrive, and
// its footer has the whole detail's figures. For the few lines of one registration.
inline QString withDetailTotals(const QString &lines)
{
    return QStringLiteral("with d as (") + lines
        + QStringLiteral(") select d.*, t.DETAIL_LINES, t.DETAIL_SUM from d"
                         " cross join (select count(*) as DETAIL_LINES, sum(YPJE00) as DETAIL_SUM from d) t");
}

// The rows of a range's detail statement as they come, with the count and amount of the whole
// detail beside every row (DETAIL_LINES, DETAIL_SUM) from ZH_YPXS_DETAIL_TOTALS, which reads the
// stored days from the day store: the first rows arrive before the last line has been read.
// The limit is none (NULL), but one the server cannot know when it plans: it plans for the first
// rows and does not compile the statement to machine code first, which took longer than
// reading a year's lines.
inline QString withStoredDetailTotals(const QString &lines)
{
    return QStringLiteral("select d.*, t.lines as DETAIL_LINES, t.amount as DETAIL_SUM from (") + lines
        + QStringLiteral(") d cross join ZH_YPXS_DETAIL_TOTALS(cast(:start as text), cast(:stop as text),"
                         " cast(:ypnm00 as integer), cast(:mz as integer), cast(:zy as integer), cast(:rowdoctor as integer),"
                         " cast(:ghid00 as bigint), cast(:fbbh as text), cast(:ybzx as text), cast(:ys as integer),"
                         " cast(:ks as integer), cast(:yf as integer)) t"
                         " limit (select cast(null as bigint))");
}

// The lines of drug :ypnm00 booked from :start to :stop: the outpatient lines when :mz is 1, the
// inpatient lines and drug requests when :zy is 1; the row's doctor :ghid00 when :rowdoctor is 1;
// the picked doctor, department, pharmacy, fee class and insurance centre when given (NULL:
// all). The drug is compared as the plain column, so that the drug's lines or the booking
// dates, whichever are fewer, choose the rows.
// YPSL00 is the quantity as a number.
inline const SqlStatement RankingDetail{catalog(), "RankingDetail",
    []() -> QString {
        return withStoredDetailTotals(rankingOutpatientPart(
            "cast(:mz as integer) = 1 and a.YPNM00 = cast(:ypnm00 as integer) and a.SFZBY0 = 'N'"
            " and b.JZRQ00 between cast(:start as text) and cast(:stop as text) and coalesce(b.CFZT00, '0') <> '9'"
            " and (cast(:rowdoctor as integer) = 0 or b.YSGZH0 = cast(:ghid00 as bigint))")
            + QStringLiteral(" union all ") + rankingDetailPart(
            "b.CFLSH0", "b", "CFDW00", rankingPrescriptionUsage(), "住院处方", "b.ZYH000", "b.BRXM00", "b", "z", "DQKS00",
            "YF_ZYCFMX a join YF_ZYCF00 b on b.CFLSH0 = a.CFLSH0 left join ZY_BRXXB0 z on z.ZYID00 = b.ZYID00",
            "cast(:zy as integer) = 1 and a.YPNM00 = cast(:ypnm00 as integer) and a.SFZBY0 = 'N'"
            " and b.JZRQ00 between cast(:start as text) and cast(:stop as text) and coalesce(b.CFZT00, '0') <> '9'"
            " and (cast(:rowdoctor as integer) = 0 or b.YSGZH0 = cast(:ghid00 as bigint))")
            + QStringLiteral(" union all ") + rankingDetailPart(
            "a.CKDH00", "a", "QLDW00", rankingUsageText("a", "trim(a.YPYFMC), ' ', trim(a.XMYFMC)",
                                                        "trim(a.PCMC00), ' ', trim(a.YPYFMC), ' ', trim(a.YFSMMC)"),
            "医嘱", "a.ZYH000", "a.BRXM00", "z", "z", "DQKS00",
            "YF_YZYPSQ a left join ZY_BRXXB0 z on z.ZYID00 = a.ZYID00",
            "cast(:zy as integer) = 1 and a.YPNM00 = cast(:ypnm00 as integer)"
            " and a.JZRQ00 between cast(:start as text) and cast(:stop as text)"
            " and (cast(:rowdoctor as integer) = 0 or a.YSGZH0 = cast(:ghid00 as bigint))"));
    }};

// The outpatient lines of drug :ypnm00 on registration :ghid00, whatever their date, with the
// picked filters as above.
inline const SqlStatement RankingRegistrationDetail{catalog(), "RankingRegistrationDetail",
    []() -> QString {
        return withDetailTotals(rankingOutpatientPart(
            "a.YPNM00 = cast(:ypnm00 as integer) and b.GHID00 = cast(:ghid00 as bigint) and a.SFZBY0 = 'N'"
            " and coalesce(b.CFZT00, '0') <> '9'"));
    }};

// The class state of the rankings: the rank mode (no row: "Y"), the default row limit and the
// user's membership of the unlimited group and of group "00".
inline const SqlStatement RankModeParameter{catalog(), "RankModeParameter", QStringLiteral(
    "select trim(VALUE0) as VALUE0 from XT_XTCS00 where NAME00 = 'ZH_YPPMSFXSAYSTJ' limit 1")};
inline const SqlStatement RankMaxRowsParameter{catalog(), "RankMaxRowsParameter", QStringLiteral(
    "select coalesce(trim(VALUE0), '') as VALUE0 from XT_XTCS00 where NAME00 = 'ZH_YPXSZDJLS' limit 1")};
inline const SqlStatement RankUnlimitedMember{catalog(), "RankUnlimitedMember", QStringLiteral(
    "select 'Y' as VALUE0 from XT_YHZB00 where YGBH00 = cast(:ygbh00 as integer) and trim(ZBDM00) ="
    " (select coalesce(trim(max(VALUE0)), 'Z') from XT_XTCS00 where NAME00 = 'ZH_YPXSBSXZB') limit 1")};
inline const SqlStatement Group00Member{catalog(), "Group00Member", QStringLiteral(
    "select ZBDM00 from VW_XT_YHZB00 where ZBDM00 = '00' and YGBH00 = cast(:ygbh00 as integer) limit 1")};
// The hospitals of the rankings' hospital box, as the database returns them.
inline const SqlStatement RankingHospitalBox{catalog(), "RankingHospitalBox", QStringLiteral(
    "select YYID00, YYJC00 from XT_YYXX00")};

// --- outpatient prescription list (TFrm_zdcfmx) ---------------------------------------------
// The prescriptions of a date range (entry or booking date by :byEntry "Y"), of one ordering
// department (:department, null: all) or of one campus's departments (:campus, null or "0":
// the whole hospital, rows without a department included), voided prescriptions and returns
// left out as the daily report counts them: with :amount the prescriptions of exactly that
// amount; else with :xyAmount, :cyAmount, :zyAmount those of each category's given amount (the
// drug hub's row); with neither the largest of each drug category. Largest first.
inline const SqlStatement LargestPrescriptions{catalog(), "LargestPrescriptions", QStringLiteral(
    "with rx as (select a.*, max(a.CFZJE0) over (partition by a.YPDLBH) as LBZDJE from YF_MZCF00 a"
    " where (cast(:byEntry as text) = 'Y' and a.SRRQ00 between :start and :stop"
    "  or cast(:byEntry as text) <> 'Y' and a.JZRQ00 between :start and :stop)"
    " and coalesce(a.CFZT00, '0') <> '9' and coalesce(a.CXBZ00, '+') not in ('-', '*')"
    " and (cast(:department as integer) is null or a.GHKS00 = cast(:department as integer))"
    " and (coalesce(trim(cast(:campus as text)), '0') in ('', '0')"
    "  or a.GHKS00 in (select bmbh00 from ZH_RB_KS(cast(:campus as text)))))"
    " select cast(a.CFLSH0 as text) as CFLSH0,"
    " case a.YPDLBH when '0' then '西药' when '1' then '成药' when '2' then '中药' end as YPDLBH,"
    " cast(' ' as varchar(1)) as FBMC00, a.CFZJE0, a.YSXM00,"
    " (select BMMC00 from BM_BMBM00 where BMBH00 = a.GHKS00) as GHKSMC,"
    " trim(substr(SF_YF_GETZD0(a.GHH000), 1, 100)) as YSZD00,"
    " concat(a.JZRQ00, ' ', a.JZSJ00) as JZRQ01,"
    " case a.CFXZ00 when '1' then '毒' when '2' then '麻' when '3' then '神经' else '普通' end as CFXZ00,"
    " a.GHH000, a.XM0000 as BRXM00, a.XB0000, a.CSRQ00,"
    " concat(a.FYRQ00, ' ', a.FYSJ00) as FYRQ00, concat(a.SRRQ00, ' ', a.SRSJ00) as SRRQ00,"
    " case a.CFZT00 when '0' then '未记帐' when '1' then '已记帐' when '2' then '已发药' when '3' then '已发药'"
    "  when '9' then '作废' end as CFZT00,"
    " case a.CFSRBZ when '0' then '医生' when '1' then '药房' when '2' then '收费处' when '3' then '医技'"
    "  when '4' then '病区' end as CFSRBZ,"
    " (select ZWXM00 from BM_YGBM00 where YGBH00 = a.SRRY00) as CZYXM0,"
    " a.GHKS00, a.YSGZH0, (select BMMC00 from BM_BMBM00 where BMBH00 = a.SSKS00) as SSKSMC,"
    " a.BZMC00, a.JZRQ00, a.BRDZ00, a.BZ0000"
    " from rx a"
    " where case when cast(:amount as numeric) is not null then a.CFZJE0 = cast(:amount as numeric)"
    "  when coalesce(cast(:xyAmount as numeric), cast(:cyAmount as numeric), cast(:zyAmount as numeric)) is not null"
    "  then a.YPDLBH = '0' and a.CFZJE0 = cast(:xyAmount as numeric) or a.YPDLBH = '1' and a.CFZJE0 = cast(:cyAmount as numeric)"
    "   or a.YPDLBH = '2' and a.CFZJE0 = cast(:zyAmount as numeric)"
    "  else a.CFZJE0 = a.LBZDJE end"
    " order by a.CFZJE0 desc, a.JZRQ00, a.CFLSH0")};
// The drug lines of one prescription: quantity with its unit, price and amount (0 for a drug the
// patient brought), the usage as the prescription form writes it.
inline const SqlStatement PrescriptionLines{catalog(), "PrescriptionLines", QStringLiteral(
    "select trim(l.YPMC00) as YPMC00, trim(l.YPGG00) as YPGG00,"
    " concat(trim_scale(l.YPZSL0), '(', trim(l.CFDW00), ')') as YPZSL0,"
    " case when coalesce(l.SFZBY0, 'N') = 'N' then l.LSDJ00 else 0 end as LSDJ00,"
    " case when coalesce(l.SFZBY0, 'N') = 'N' then round(l.LSDJ00 * l.YPZSL0, 2) else 0 end as YPJE00,"
    " case when h.YPDLBH = '2'"
    "  then concat(trim_scale(l.CSL000), '(', l.JLDW00, ') ', l.ZJYFMC, ' ', l.XMYFMC)"
    "  else concat(trim_scale(l.CSL000), '(', l.JLDW00, ') ', l.PCMC00, ' ', l.YYSJ00,"
    "   case when coalesce(l.YYSJDW, '') <> '' then concat('(', l.YYSJDW, ') ') end, l.YPYFMC, ' ', l.YFSMMC) end as XXYF00,"
    " case when h.YPDLBH = '2' then cast(h.ZYTS00 as text) end as ZYTS00,"
    " case when l.SFZBY0 = 'Y' then '自备药' end as BZ0000"
    " from YF_MZCFMX l join YF_MZCF00 h on h.CFLSH0 = l.CFLSH0"
    " where l.CFLSH0 = cast(:CFLSH0 as bigint)"
    " order by l.CFID00")};

// --- outpatient prescription lists: threshold list, reprint, invalid and uncharged ----------
// The prescriptions of the range of this session's "SUMZCFFX" row (VW_ZH_MZCFFX reads it
// through the package flag) whose amount reaches :cfzje, of the ordering department :bmbh, the
// category :lbbh and the doctor :ysgzh ("0" for each: all). Largest first; the date and number
// texts are digits, which byte order sorts as the Chinese collation does, at a fraction of its
// cost.
inline const SqlStatement ThresholdPrescriptions{catalog(), "ThresholdPrescriptions", QStringLiteral(
    "select CFLSH0, YPDLBH, FBMC00, CFZJE0, YSXM00, GHKSMC, YSZD00, JZRQ01, CFXZ00, GHH000, BRXM00, XB0000, CSRQ00,"
    " FYRQ00, SRRQ00, CFZT00, CFSRBZ, CZYXM0, GHKS00, YSGZH0, SSKSMC, BZMC00, JZRQ00, BRDZ00, BZ0000"
    " from VW_ZH_MZCFFX"
    " where (cast(:bmbh as text) = '0' or GHKS00 = cast(:bmbh as integer))"
    " and (cast(:lbbh as text) = '0' or LBBH00 = cast(:lbbh as text))"
    " and (cast(:ysgzh as text) = '0' or YSGZH0 = cast(:ysgzh as integer))"
    " and CFZJE0 >= cast(:cfzje as numeric)"
    " order by CFZJE0 desc, JZRQ00 collate \"C\", CFLSH0 collate \"C\"")};

// The prescriptions a doctor wrote from :KSRQ00 to :JSRQ00 (entry date) that were never charged
// ('0') or were voided ('9'), of amount above 0; :bmbh -1, :lbbh "-1", :ysgzh 0 for all. Each
// unticked (XZ0000 "N"); the number also as a number for the grid (cflsh1).
inline const SqlStatement UnchargedPrescriptions{catalog(), "UnchargedPrescriptions", QStringLiteral(
    "select 'N' as XZ0000, a.CFLSH0 as cflsh1,"
    " case a.YPDLBH when '0' then '西药' when '1' then '中药' when '2' then '草药' end as YPDLBH,"
    " a.CFZJE0, a.YSXM00, k.BMMC00 as GHKSMC, concat(a.JZRQ00, ' ', a.JZSJ00) as JZRQ01, ZH_CFXZ_MC(a.CFXZ00) as CFXZ00,"
    " a.GHH000, a.XM0000 as BRXM00, a.XB0000, a.CSRQ00, concat(a.FYRQ00, ' ', a.FYSJ00) as FYRQ00,"
    " concat(a.SRRQ00, ' ', a.SRSJ00) as SRRQ00, ZH_CFZT_MC(a.CFZT00) as CFZT00, ZH_CFSRBZ_MC(a.CFSRBZ) as CFSRBZ,"
    " o.ZWXM00 as CZYXM0, cast(a.CFLSH0 as varchar(16)) as CFLSH0, a.YPDLBH as LBBH00, a.GHKS00, a.YSGZH0"
    " from YF_MZCF00 a"
    " left join BM_BMBM00 k on k.BMBH00 = a.GHKS00"
    " left join BM_YGBM00 o on o.YGBH00 = a.SRRY00"
    " where a.SRRQ00 between cast(:KSRQ00 as text) and cast(:JSRQ00 as text)"
    " and a.CFZT00 in ('0', '9') and a.CFZJE0 > 0"
    " and (cast(:bmbh as integer) = -1 or a.GHKS00 = cast(:bmbh as integer))"
    " and (cast(:lbbh as text) = '-1' or a.YPDLBH = cast(:lbbh as text))"
    " and (cast(:ysgzh as integer) = 0 or a.YSGZH0 = cast(:ysgzh as integer))"
    " order by a.CFLSH0")};

// The print of the ticked prescriptions: one master row (the doctor and the two dates) and
// the lines of :numbers ("n1,n2,...") in that order, an empty row between two prescriptions.
inline const SqlStatement UnchargedPrintMaster{catalog(), "UnchargedPrintMaster", QStringLiteral(
    "select cast(:KFYS00 as text) as KFYS00, cast(:KSRQ00 as text) as KSRQ00, cast(:JZRQ00 as text) as JZRQ00")};
inline const SqlStatement UnchargedPrintLines{catalog(), "UnchargedPrintLines", QStringLiteral(
    "with n as (select cast(u.x as bigint) as CFLSH0, u.i from unnest(string_to_array(cast(:numbers as text), ','))"
    " with ordinality u(x, i)),"
    " r as (select n.i, 1 as part, l.CFID00, trim(l.YPMC00) as YPMC00, trim(l.YPGG00) as YPGG00,"
    " cast(trim_scale(l.YPZSL0) as text) as YPZSL0, trim(l.CFDW00) as CFDW00,"
    " cast(case when coalesce(l.SFZBY0, 'N') = 'N' then l.LSDJ00 else 0 end as text) as LSDJ00,"
    " cast(case when coalesce(l.SFZBY0, 'N') = 'N' then round(l.LSDJ00 * l.YPZSL0, 2) else 0 end as text) as YPJE00"
    " from n join YF_MZCFMX l on l.CFLSH0 = n.CFLSH0"
    " union all select n.i, 0, 0, null, null, null, null, null, null from n where n.i > 1)"
    " select YPMC00, YPGG00, YPZSL0, CFDW00, LSDJ00, YPJE00 from r order by i, part, CFID00")};

// Per ordering department and doctor, the prescriptions written from :KSRQ00 to :JSRQ00 (entry
// date, amount above 0) and those of them charged ('1' to '3'), the doctors who wrote more than
// were charged, then the total row (999999). :YPLB00 "-1", :GHKS00 "-1", :YS0000 "0" for all.
inline const SqlStatement InvalidPrescriptionCounts{catalog(), "InvalidPrescriptionCounts", QStringLiteral(
    "with p as (select a.GHKS00, a.YSGZH0, count(*) as KFSL00, sum(a.CFZJE0) as KFJE00,"
    " count(*) filter (where a.CFZT00 in ('1', '2', '3')) as JZSL00,"
    " coalesce(sum(a.CFZJE0) filter (where a.CFZT00 in ('1', '2', '3')), 0) as JZJE00"
    " from YF_MZCF00 a"
    " where a.CFZJE0 > 0 and a.SRRQ00 between cast(:KSRQ00 as text) and cast(:JSRQ00 as text)"
    " and a.CFZT00 in ('0', '1', '2', '3', '9')"
    " and (cast(:YPLB00 as text) = '-1' or a.YPDLBH = cast(:YPLB00 as text))"
    " and (cast(:GHKS00 as text) = '-1' or a.GHKS00 = cast(:GHKS00 as integer))"
    " and (cast(:YS0000 as text) = '0' or a.YSGZH0 = cast(:YS0000 as integer))"
    " group by a.GHKS00, a.YSGZH0),"
    " k as (select p.*, round(p.KFSL00 - p.JZSL00, 2) as CL0000, round(p.KFJE00 - p.JZJE00, 2) as CE0000 from p"
    " where round(p.KFSL00 - p.JZSL00, 2) > 0)"
    " select * from (select e.ZWXM00 as KFYSXM, d.BMMC00 as KFKSMC, cast(k.KFSL00 as numeric) as KFSL00, k.KFJE00,"
    " cast(k.JZSL00 as numeric) as JZSL00, k.JZJE00, k.CL0000,"
    " round(k.CL0000 / k.KFSL00, 4) as CLBL00, k.CE0000, k.GHKS00, k.YSGZH0, 0 as HJ0000"
    " from k left join BM_YGBM00 e on e.YGBH00 = k.YSGZH0 left join BM_BMBM00 d on d.BMBH00 = k.GHKS00"
    " union all select '合计：', '', sum(k.KFSL00), sum(k.KFJE00), sum(k.JZSL00), sum(k.JZJE00), sum(k.CL0000),"
    " round(sum(k.CL0000) / sum(k.KFSL00), 4), sum(k.CE0000), 999999, 999999, 1 from k) t"
    " order by t.HJ0000, t.GHKS00, t.YSGZH0")};

// The departments of the invalid-prescription statistics, "全部部门" (-1) first.
inline const SqlStatement InvalidPrescriptionDepartments{catalog(), "InvalidPrescriptionDepartments", QStringLiteral(
    "select -1 as bmbh00, '全部部门' as bmmc00"
    " union all select bmbh00, bmmc00 from bm_bmbm00 where bmxz00 like '%1%'")};

// The first hospital of the site, for the reprint switch.
inline const SqlStatement FirstHospitalId{catalog(), "FirstHospitalId", QStringLiteral(
    "select trim(YYID00) from XT_YYXX00 order by YYID00 limit 1")};

// The reprint: the category and the printing format of a prescription (its own CFDGS0, else
// SF_YF_GETCFDGS0), outpatient or inpatient; the header and the lines of each kind and
// category (lines numbered "1.", "2." in ypmc01); the reviewer printed as operator.
inline const SqlStatement OutpatientPrescriptionFormat{catalog(), "OutpatientPrescriptionFormat", QStringLiteral(
    "select YPDLBH, coalesce(cast(CFDGS0 as text), SF_YF_GETCFDGS0(cast(CFLSH0 as text), '0')) as CFDGS0"
    " from YF_MZCF00 where CFLSH0 = cast(:CFLSH0 as bigint)")};
inline const SqlStatement InpatientPrescriptionFormat{catalog(), "InpatientPrescriptionFormat", QStringLiteral(
    "select YPDLBH, coalesce(cast(CFDGS0 as text), SF_YF_GETCFDGS0(cast(CFLSH0 as text), '1')) as CFDGS0"
    " from YF_ZYCF00 where CFLSH0 = cast(:CFLSH0 as bigint)")};
inline QString reprintHeaderText(const char *view)
{
    return QStringLiteral("select * from %1 where CFLSH0 = cast(:CFLSH0 as bigint)").arg(QLatin1String(view));
}
inline QString reprintLinesText(const char *view)
{
    return QStringLiteral("select v.*, concat(row_number() over (order by v.CFID00), '.', v.YPMC00) as ypmc01 from %1 v"
                          " where v.CFLSH0 = cast(:CFLSH0 as bigint) and v.CFID00 > 0 order by v.CFID00")
        .arg(QLatin1String(view));
}
inline const SqlStatement ReprintOutpatientHerbalHeader{catalog(), "ReprintOutpatientHerbalHeader",
    []() -> QString { return reprintHeaderText("VW_YF_MZZYDY_BZ"); }};
inline const SqlStatement ReprintOutpatientHerbalLines{catalog(), "ReprintOutpatientHerbalLines",
    []() -> QString { return reprintLinesText("VW_YF_MZZYMX_BZ"); }};
inline const SqlStatement ReprintInpatientHerbalHeader{catalog(), "ReprintInpatientHerbalHeader",
    []() -> QString { return reprintHeaderText("VW_YF_ZYZYDY_BZ"); }};
inline const SqlStatement ReprintInpatientHerbalLines{catalog(), "ReprintInpatientHerbalLines",
    []() -> QString { return reprintLinesText("VW_YF_ZYZYMX_BZ"); }};
inline const SqlStatement ReprintOutpatientHeader{catalog(), "ReprintOutpatientHeader",
    []() -> QString { return reprintHeaderText("VW_YF_MZXYDY_BZ"); }};
inline const SqlStatement ReprintOutpatientLines{catalog(), "ReprintOutpatientLines",
    []() -> QString { return reprintLinesText("VW_YF_MZXYMX_BZ"); }};
inline const SqlStatement ReprintInpatientHeader{catalog(), "ReprintInpatientHeader",
    []() -> QString { return reprintHeaderText("VW_YF_ZYXYDY_BZ"); }};
inline const SqlStatement ReprintInpatientLines{catalog(), "ReprintInpatientLines",
    []() -> QString { return reprintLinesText("VW_YF_ZYXYMX_BZ"); }};
inline const SqlStatement ReprintOperator{catalog(), "ReprintOperator", QStringLiteral(
    "select YGBH00, ZWXM00 from BM_YGBM00 where YGBH00 = cast(:YGBH00 as integer)")};

}  // namespace drugs_sql
