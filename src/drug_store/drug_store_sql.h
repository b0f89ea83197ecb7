/*
 * Holds the SQL text of the reports as named constants in two groups. The report queries on the
 * VW_ views carry no range of their own: the views take it from the XT_GYBBCS row, so that row has
 * to be written before they are opened. The statistics and ledgers read YK_YPMXZ0 directly and
 * bind the range themselves. Shared fragments are macros because they are joined to the
 * surrounding string literals at compile time, and each is undefined after its last use so it does
 * not reach the including files.
 */
#pragma once
// The statements of the drug-store and pharmacy stock reports. The stores of a run are bound as
// one text of codes joined by "," (:stores) and compared as an array.
#include "data/sql_catalog.h"

namespace drug_store_sql {
QV_SQL_CATALOG("drug_store")

#define QV_STORES " = any (string_to_array(cast(:stores as text), ',')::integer[])"

inline const SqlStatement DrugStores{catalog(), "DrugStores",
    QStringLiteral("SELECT BMBH00, BMMC00 FROM BM_BMBM00 WHERE BMXZ00 = '6' AND FLAG00 = '1' ORDER BY BMBH00")};
// A row whose CZBZ00 is NULL is left out as well, because the comparison with '2' is then not
// true.
inline const SqlStatement Pharmacies{catalog(), "Pharmacies",
    QStringLiteral("SELECT BMBH00, BMMC00 FROM BM_BMBM00 WHERE BMXZ00 IN ('2', '3') AND FLAG00 = '1' AND CZBZ00 <> '2'"
                   " ORDER BY BMBH00")};

// The session's parameter row of a report (:key is the report's code followed by the session tag).
inline const SqlStatement DeleteReportRow{catalog(), "DeleteReportRow",
    QStringLiteral("DELETE FROM XT_GYBBCS WHERE BBDH00 = :key")};
// A plain insert without a conflict clause: DeleteReportRow has to run with the same key first, or
// the range of the session's previous run would still be there.
inline const SqlStatement InsertReportRow{catalog(), "InsertReportRow",
    QStringLiteral("INSERT INTO XT_GYBBCS (BBDH00, KSRQ00, KSSJ00, JSRQ00, JSSJ00)"
                   " VALUES (:key, :startDate, :startTime, :endDate, :endTime)")};

// --- drug-store report ---------------------------------------------------------------------
inline const SqlStatement StoreOpening{catalog(), "StoreOpening",
    QStringLiteral("SELECT TJXMMC, sum(XYLSJE) AS XYLSJE, sum(ZYLSJE) AS ZYLSJE, sum(CYLSJE) AS CYLSJE,"
                   " sum(XYGJJE) AS XYGJJE, sum(CYGJJE) AS CYGJJE, sum(ZYGJJE) AS ZYGJJE"
                   " FROM VW_YK_SYJCTJ2_JC0000 WHERE YKBMBH" QV_STORES " GROUP BY TJXMMC")};
// Every type is listed, with empty amounts where nothing moved.
inline const SqlStatement StoreIn{catalog(), "StoreIn",
    QStringLiteral("SELECT L.RKLXMC, L.RKLXBH,"
                   " sum(XYLSJE) AS XYLSJE, sum(CYLSJE) AS CYLSJE, sum(ZYLSJE) AS ZYLSJE,"
                   " sum(XYGJJE) AS XYGJJE, sum(CYGJJE) AS CYGJJE, sum(ZYGJJE) AS ZYGJJE"
                   " FROM BM_YKRKLX L LEFT JOIN (SELECT * FROM VW_YK_RKSRTJ_RK0000 WHERE YKBMBH" QV_STORES ") X"
                   " ON L.RKLXBH = X.TJXMBH GROUP BY L.RKLXMC, L.RKLXBH ORDER BY L.RKLXBH")};
// The store filter sits inside the subquery on purpose. In an outer WHERE it would drop the types
// without a match and turn the left join into an inner one. A type without movement gets NULL
// sums, not 0, which lets a reader tell the two apart. The sums stand in another order than
// AmountColumn, so they have to be fetched by field name.
inline const SqlStatement StoreOut{catalog(), "StoreOut",
    QStringLiteral("SELECT L.CKLXMC, L.CKLXBH,"
                   " sum(XYLSJE) AS XYLSJE, sum(CYLSJE) AS CYLSJE, sum(ZYLSJE) AS ZYLSJE,"
                   " sum(XYGJJE) AS XYGJJE, sum(CYGJJE) AS CYGJJE, sum(ZYGJJE) AS ZYGJJE"
                   " FROM BM_YKCKLX L LEFT JOIN (SELECT * FROM VW_YK_CKSRTJ_CK0000 WHERE YKBMBH" QV_STORES ") X"
                   " ON L.CKLXBH = X.TJXMBH GROUP BY L.CKLXMC, L.CKLXBH ORDER BY L.CKLXBH")};

// --- stock-in and stock-out statistics -----------------------------------------------------
inline const SqlStatement InTypes{catalog(), "InTypes",
    QStringLiteral("SELECT RKLXBH, RKLXMC FROM BM_YKRKLX ORDER BY RKLXBH")};
// Code first, then name, the reverse of StoreOut; a reader that goes by position cannot be shared
// between the two.
inline const SqlStatement OutTypes{catalog(), "OutTypes",
    QStringLiteral("SELECT CKLXBH, CKLXMC FROM BM_YKCKLX ORDER BY CKLXBH")};

// The arguments must be string literals, since they are pasted into the text. LBBH00 sends each
// entry to one of three column pairs; any other value adds 0 to all six sums. The purchase amount
// is rounded per entry before summing: two entries of 0.125 give 0.13 + 0.13 = 0.26, not 0.25.
// Date and time are joined and compared as text, so the start time limits only the first day and
// the end time only the last; an entry late on a day between them still counts.
#define QV_STATS(kind, amount, quantity)                                                                      \
    "SELECT Z.CRBMBH, Z.ZY0000 AS TJXMMC,"                                                                    \
    " sum(CASE D.LBBH00 WHEN '0' THEN Z." amount " ELSE 0 END) AS XYLSJE,"                                     \
    " sum(CASE D.LBBH00 WHEN '1' THEN Z." amount " ELSE 0 END) AS CYLSJE,"                                     \
    " sum(CASE D.LBBH00 WHEN '2' THEN Z." amount " ELSE 0 END) AS ZYLSJE,"                                     \
    " sum(CASE D.LBBH00 WHEN '0' THEN round(Z." quantity " * Z.GJDJ00, 2) ELSE 0 END) AS XYGJJE,"              \
    " sum(CASE D.LBBH00 WHEN '1' THEN round(Z." quantity " * Z.GJDJ00, 2) ELSE 0 END) AS CYGJJE,"              \
    " sum(CASE D.LBBH00 WHEN '2' THEN round(Z." quantity " * Z.GJDJ00, 2) ELSE 0 END) AS ZYGJJE"               \
    " FROM YK_YPMXZ0 Z JOIN BM_YD0000 D ON D.YPNM00 = Z.YPNM00"                                               \
    " WHERE Z.JZXZ00 = '" kind "' AND Z.RCLXBH LIKE :type"                                                    \
    " AND Z.JZRQ00 >= :startDate AND Z.JZRQ00 <= :endDate"                                                    \
    " AND Z.JZRQ00 || Z.JZSJ00 >= :t1 AND Z.JZRQ00 || Z.JZSJ00 <= :t2"                                        \
    " AND Z.YKBMBH" QV_STORES                                                                                 \
    " GROUP BY Z.CRBMBH, Z.ZY0000 ORDER BY Z.CRBMBH, Z.ZY0000"
// Entries of kind 'R', valued by SLJE00 and SLSL00. :type is a LIKE pattern: a full code takes one
// type, while '%' takes every entry that has a type.
inline const SqlStatement InStats{catalog(), "InStats",
    []() -> QString { return QStringLiteral(QV_STATS("R", "SLJE00", "SLSL00")); }};
// Returns the same column names as InStats although it sums FCJE00 and FCSL00, so one reader can
// serve both directions.
inline const SqlStatement OutStats{catalog(), "OutStats",
    []() -> QString { return QStringLiteral(QV_STATS("C", "FCJE00", "FCSL00")); }};
#undef QV_STATS

// --- stock-in and stock-out ledgers --------------------------------------------------------
inline const SqlStatement InParties{catalog(), "InParties",
    QStringLiteral("SELECT RKDWBH, RKDWMC FROM VW_YK_YPRKLY ORDER BY RKDWBH")};
// The column names differ from those of InParties, but the order is again code, then name, so
// shared code has to read by position.
inline const SqlStatement OutParties{catalog(), "OutParties",
    QStringLiteral("SELECT BMBH00, BMMC00 FROM VW_YK_YPCKQX ORDER BY BMBH00")};

// :party empty (NULL): every counterpart; otherwise exactly that one.
#define QV_LEDGER(kind)                                                                                       \
    " FROM YK_YPMXZ0 WHERE (cast(:party as text) IS NULL OR CRBMBH::text = cast(:party as text))"             \
    " AND JZRQ00 >= :startDate AND JZRQ00 <= :endDate"                                                        \
    " AND JZRQ00 || JZSJ00 >= :t1 AND JZRQ00 || JZSJ00 <= :t2"                                                \
    " AND JZXZ00 = '" kind "' AND YKBMBH" QV_STORES " ORDER BY MXZLSH"
// The casts around :party give the parameter a type, which PostgreSQL cannot infer from a bare
// parameter tested with IS NULL. Entries come in MXZLSH order, not sorted by date.
inline const SqlStatement InLedger{catalog(), "InLedger",
    []() -> QString {
        // SLGJDJ is the unit price GJDJ00 a second time under another name; no purchase amount is
        // computed here.
        return QStringLiteral("SELECT RCLXMC, YPMC00, YPGG00, JZRQ00, JZSJ00, CRBMBH, ZY0000, JZDW00, ZHL000, GJDJ00, SLDJ00,"
                              " SLSL00, SLJE00, GJDJ00 AS SLGJDJ" QV_LEDGER("R"));
    }};
// Has no ZHL000, so the columns after JZDW00 stand one place earlier than in InLedger: GJDJ00 is
// at index 8 here and at 9 there.
inline const SqlStatement OutLedger{catalog(), "OutLedger",
    []() -> QString {
        return QStringLiteral("SELECT RCLXMC, YPMC00, YPGG00, JZRQ00, JZSJ00, CRBMBH, ZY0000, JZDW00, GJDJ00, FCDJ00, FCSL00,"
                              " FCJE00, GJDJ00 AS FCGJDJ" QV_LEDGER("C"));
    }};
#undef QV_LEDGER

// --- pharmacy report -----------------------------------------------------------------------
inline const SqlStatement PharmacyInTypes{catalog(), "PharmacyInTypes",
    QStringLiteral("SELECT RKLXBH, RKLXMC FROM BM_YFRKLX ORDER BY RKLXBH")};
// The order of this list becomes the order of the stock-out rows in PharmacyStockTable.
inline const SqlStatement PharmacyOutTypes{catalog(), "PharmacyOutTypes",
    QStringLiteral("SELECT CKLXBH, CKLXMC FROM BM_YFCKLX ORDER BY CKLXBH")};
// Grouped by item name too, so one pharmacy can return several rows; addOpening adds them up. The
// coalesce turns a group without any amount into 0.
inline const SqlStatement PharmacyOpening{catalog(), "PharmacyOpening",
    QStringLiteral("SELECT YFBMBH, TJXMMC, coalesce(sum(JCJE00), 0) AS JCJE00 FROM VW_YF_SYJCTJ2_JC0000"
                   " WHERE YFBMBH" QV_STORES " GROUP BY YFBMBH, TJXMMC")};
// Returns only the types that moved. The table fills the gaps from PharmacyInTypes and matches on
// the code, so TJXMBH has to carry the same codes as RKLXBH there.
inline const SqlStatement PharmacyIn{catalog(), "PharmacyIn",
    QStringLiteral("SELECT YFBMBH, TJXMBH, sum(RKJE00) AS RKJE00 FROM VW_YF_RKSRTJ_RK0000"
                   " WHERE YFBMBH" QV_STORES " GROUP BY YFBMBH, TJXMBH")};
// closing() subtracts these sums, so an outflow has to arrive as a positive amount. The codes are
// matched against CKLXBH of PharmacyOutTypes.
inline const SqlStatement PharmacyOut{catalog(), "PharmacyOut",
    QStringLiteral("SELECT YFBMBH, TJXMBH, sum(CKJE00) AS CKJE00 FROM VW_YF_CKSRTJ_CK0000"
                   " WHERE YFBMBH" QV_STORES " GROUP BY YFBMBH, TJXMBH")};

#undef QV_STORES
}  // namespace drug_store_sql
