#include "daily_report/daily_report_sql.h"

namespace daily_report_sql {

// TEMP01..TEMP15 trimmed, the rest as stored; the whole hospital (-9999) first, the departments
// by their sort number (none: 8888), the rest (9999) last.
QString outpatientResultText()
{
    QString fields = QStringLiteral("a.GHHJ00, a.FYHJ00");
    for (int k = 1; k <= 40; ++k) {
        const QString name = QStringLiteral("TEMP%1").arg(k, 2, 10, QLatin1Char('0'));
        fields += k <= 15 ? QStringLiteral(", trim(a.%1) AS %1").arg(name) : QStringLiteral(", a.") + name;
    }
    fields += QStringLiteral(", a.BMBH00, trim(a.BMMC00) AS BMMC00, a.FLAG00, a.TEMP99, a.TEMP100, a.TEMP101,"
                             " a.TEMP102, a.TEMP103, a.TEMP111, a.TEMP112, a.TEMP104, a.TEMP105, a.TEMP106, a.TEMP107");
    return QStringLiteral("SELECT ") + fields
           + QStringLiteral(" FROM BM_ZHTJ00_TEMP00 a LEFT JOIN BM_BMBM00 b ON b.BMBH00 = a.BMBH00"
                            " WHERE trim(a.FLAG00) = trim(:flag)"
                            " ORDER BY COALESCE(b.PXXH00, CASE a.BMBH00 WHEN -9999 THEN -9999 WHEN 9999 THEN 9999 ELSE 8888 END),"
                            " a.BMBH00, a.TEMP98");
}

}  // namespace daily_report_sql
