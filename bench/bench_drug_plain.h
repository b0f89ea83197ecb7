#pragma once
// The plain query of the drug consumption rankings (daily, special drugs): the given-out lines
// of [:s, :e] (outpatient prescriptions by booking date without the drugs patients brought,
// inpatient prescriptions, the wards' drug requests; void prescriptions left out) summed by drug,
// or by drug and doctor, with the drug's names, price and purchase amount; `drugWhere` narrows
// the drugs (over d, BM_YD0000).
#include <QString>

inline QString plainRankingText(bool perDoctor, const QString &drugWhere = QString())
{
    const QString doctor = perDoctor ? QStringLiteral(", h.YSGZH0") : QStringLiteral(", 0");
    const QString requestDoctor = perDoctor ? QStringLiteral(", a.YSGZH0") : QStringLiteral(", 0");
    return QStringLiteral(
               "SELECT d.YPNM00, d.YPMC00, d.YPGG00, d.KCDW00, d.LSJ000, g.doc, g.q, g.amt, round(g.q * coalesce(d.JJ0000, 0), 2)"
               " FROM (SELECT x.ypnm, x.doc, sum(x.q) AS q, sum(x.amt) AS amt FROM ("
               " SELECT l.YPNM00 AS ypnm%1 AS doc, l.YPZSL0 AS q, round(l.LSDJ00 * l.YPZSL0, 2) AS amt FROM YF_MZCF00 h"
               " JOIN YF_MZCFMX l ON l.CFLSH0 = h.CFLSH0"
               " WHERE h.JZRQ00 BETWEEN :s AND :e AND coalesce(h.CFZT00, '0') <> '9' AND l.SFZBY0 = 'N'"
               " UNION ALL SELECT l.YPNM00%1, l.YPZSL0, round(l.LSDJ00 * l.YPZSL0, 2) FROM YF_ZYCF00 h"
               " JOIN YF_ZYCFMX l ON l.CFLSH0 = h.CFLSH0"
               " WHERE h.JZRQ00 BETWEEN :s AND :e AND coalesce(h.CFZT00, '0') <> '9' AND l.SFZBY0 = 'N'"
               " UNION ALL SELECT a.YPNM00%2, a.YPZSL0, round(a.LSDJ00 * a.YPZSL0, 2) FROM YF_YZYPSQ a"
               " WHERE a.JZRQ00 BETWEEN :s AND :e) x"
               " GROUP BY x.ypnm, x.doc) g JOIN BM_YD0000 d ON d.YPNM00 = g.ypnm%3")
        .arg(doctor, requestDoctor, drugWhere.isEmpty() ? QString() : QStringLiteral(" WHERE ") + drugWhere);
}
