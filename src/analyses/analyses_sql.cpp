/*
 * Assembles the SQL text of the patient fee query for a fee class and a patient kind. Charge
 * lines, prescription lines and ward requests are each written as a select with the same column
 * list; patientFeeText joins the parts a class needs, then filters and sums them in an outer
 * select. The catalog statements in the header call patientFeeText to make their text, and
 * PatientFeeQuery picks the matching statement. The bound dates stand inside every part, the
 * optional filters only once, outside.
 */
#include "analyses/analyses_sql.h"

#include <QStringList>

namespace analyses_sql {

namespace {

// Every part yields these columns, in this order and of these types.
QString columns(const QString &caseNo, const QString &orderingDept, const QString &name, const QString &visitNo,
                const QString &item, const QString &time, const QString &spec, const QString &unit,
                const QString &price, const QString &quantity, const QString &amount, const QString &settled,
                const QString &offset, const QString &executor, const QString &executingDept)
{
    // The casts give every part the same column types, which union all needs. The first arg() call
    // fills %1 to %9 and the next one the lowest numbers left, %10 and %11, so an argument must
    // not itself contain a % followed by a digit. The second literal is filled on its own and
    // counts from %1 again. A null or 0 in settled or offset gives '未结算' or '未冲销', any other
    // number '已结算' or '已冲销'. The text ends without a space, so callers begin the rest with "
    // from".
    return QStringLiteral("select cast(%1 as text) brblh0, cast(%2 as text) kdksmc, cast(%3 as text) brxm00,"
                          " cast(%4 as text) MZH000, cast(%5 as text) XMMC00, cast(%6 as text) czsj00,"
                          " cast(%7 as text) XMGG00, cast(%8 as text) DW0000, cast(%9 as numeric) DJ0000,"
                          " cast(%10 as numeric) XMSL00, cast(%11 as numeric) hjje00,")
               .arg(caseNo, orderingDept, name, visitNo, item, time, spec, unit, price)
               .arg(quantity, amount)
           + QStringLiteral(" case when coalesce(%1, 0) = 0 then '未结算' else '已结算' end JSZT00,"
                            " case when coalesce(%2, 0) = 0 then '未冲销' else '已冲销' end cxzt00,"
                            " cast(%3 as text) ZXRXM0, cast(%4 as text) zxksmc")
                 .arg(settled, offset, executor, executingDept);
}

// A function, not a constant: the catalog's statements are built during static initialisation.
QString dates() { return QStringLiteral(" A.CZRQ00 between :LVKSRQ00 and :lvJSRQ00"); }

// Charge lines: the amount with a reduction of mark "4" added back, the price that amount per
// unit (per line when the quantity is 0).
QString chargeLines(PatientKind kind, bool materials)
{
    const bool out = kind == PatientKind::Outpatient;
    // With mark '4', HJJE00 80 and JMJE00 20 the amount is 100; with another mark or none it stays
    // 80. The price divides this by the quantity: 100 over 3 gives 33.33, and over 0 it is taken
    // as 100 over 1. A null JMJE00 adds 0.
    const QString amount = QStringLiteral("(case when A.JMBZ00 = '4' then A.HJJE00 + coalesce(A.JMJE00, 0) else A.HJJE00 end)");
    QString caseNo, name, visitNo, patient;
    // Each branch must define the alias K and the three expressions read from it. The patient join
    // is an inner one, so a charge without a matching patient row drops out of the result, while a
    // missing department or employee only leaves its name null because those joins are left joins.
    if (!out) {
        caseNo = QStringLiteral("K.MRN000");
        name = QStringLiteral("K.XM0000");
        visitNo = QStringLiteral("K.RYCWH0");
        patient = QStringLiteral(" join ZY_BRXXB0 K on B.ZYID00 = K.ZYID00");
    } else if (materials) {
        // Outpatient materials find the patient by BRID00 and take the visit number from the
        // charge header B; other outpatient charges find the row by MZID00 = GHID00 and take
        // GHH000 from it. The name column differs too, BRXM00 here and XM0000 there.
        caseNo = QStringLiteral("K.BRBLH0");
        name = QStringLiteral("K.BRXM00");
        visitNo = QStringLiteral("B.MZID00");
        patient = QStringLiteral(" join BM_BRXXB0 K on B.BRID00 = K.BRID00");
    } else {
        caseNo = QStringLiteral("K.BRBLH0");
        name = QStringLiteral("K.XM0000");
        visitNo = QStringLiteral("K.GHH000");
        patient = QStringLiteral(" join SF_BRXXB0 K on B.MZID00 = K.GHID00");
    }
    // Drug lines share the item numbers of the charge items: only charge-item lines count here.
    return columns(caseNo, QStringLiteral("KD.BMMC00"), name, visitNo, QStringLiteral("C.XMMC00"),
                   QStringLiteral("concat(A.CZRQ00, ' ', B.CZSJ00)"),
                   QStringLiteral("trim(substrb(case when C.JSXM00 = '2' then C.GG0000 else C.BZ0000 end, 1, 50))"),
                   QStringLiteral("C.DW0000"),
                   QStringLiteral("round(%1 / (case when A.XMSL00 = 0 then 1 else A.XMSL00 end), 2)").arg(amount),
                   QStringLiteral("A.XMSL00"), amount, QStringLiteral("B.JSID00"), QStringLiteral("B.CXDJH0"),
                   QStringLiteral("YS.ZWXM00"), QStringLiteral("ZX.BMMC00"))
           + (out ? QStringLiteral(" from SF_FYMX00 A join SF_BRFY00 B on A.DJH000 = B.DJH000")
                  : QStringLiteral(" from ZY_FYMX00 A join ZY_BRFY00 B on A.DJH000 = B.DJH000"))
           + QStringLiteral(" join BM_YYSFXM C on A.XMBH00 = C.SFXMID")
           + (out ? QStringLiteral(" join BM_FPXM00 D on C.MZFPID = D.FPXMID")
                  : QStringLiteral(" join BM_FPXM00 D on C.ZYFPID = D.FPXMID"))
           + patient
           + QStringLiteral(" left join BM_BMBM00 KD on KD.BMBH00 = A.KDKS00"
                            " left join BM_BMBM00 ZX on ZX.BMBH00 = A.ZXKS00"
                            " left join BM_YGBM00 YS on YS.YGBH00 = A.ZXYS00"
                            " where") + dates()
           + QStringLiteral(" and A.XMLB00 = '0' and A.XMBH00 < 9999999990")
           + (materials ? QStringLiteral(" and C.JSXM00 = '2'") : QString());
}

// Prescription lines: a drug the patient brought along counts 0.
QString prescriptions(PatientKind kind, bool materials)
{
    const bool out = kind == PatientKind::Outpatient;
    // Price 2.50 and quantity 4 give 10.00; with SFZBY0 = 'Y' the line still appears with its
    // price, but quantity and amount are 0. The same expression feeds both columns, so they cannot
    // disagree.
    const QString quantity = QStringLiteral("(case when C.SFZBY0 = 'Y' then 0 else C.YPZSL0 end)");
    // The department KS serves as both ordering and executing department, so a filter on zxksmc
    // compares it for drug lines. It comes from GHKS00 for outpatients and DQKS00 for inpatients.
    return columns(out ? QStringLiteral("K.BRBLH0") : QStringLiteral("K.MRN000"), QStringLiteral("KS.BMMC00"),
                   out ? QStringLiteral("K.BRXM00") : QStringLiteral("K.XM0000"),
                   out ? QStringLiteral("A.MZID00") : QStringLiteral("K.RYCWH0"), QStringLiteral("trim(C.YPMC00)"),
                   QStringLiteral("concat(A.CZRQ00, ' ', A.CZSJ00)"), QStringLiteral("C.YPGG00"), QStringLiteral("C.CFDW00"),
                   QStringLiteral("C.LSDJ00"), quantity, QStringLiteral("round(C.LSDJ00 * %1, 2)").arg(quantity),
                   QStringLiteral("A.JSID00"), QStringLiteral("A.CXDJH0"), QStringLiteral("YS.ZWXM00"),
                   QStringLiteral("KS.BMMC00"))
           + (out ? QStringLiteral(" from SF_BRFY00 A join YF_MZCF00 B on A.DJH000 = B.DJH000"
                                   " join YF_MZCFMX C on B.CFLSH0 = C.CFLSH0")
                  : QStringLiteral(" from ZY_BRFY00 A join YF_ZYCF00 B on A.DJH000 = B.DJH000"
                                   " join YF_ZYCFMX C on B.CFLSH0 = C.CFLSH0"))
           + QStringLiteral(" join BM_YPLB00 D on B.YPDLBH = D.LBBH00 join BM_YYSFXM E on D.SFDM00 = E.SFXMID")
           + (out ? QStringLiteral(" join BM_FPXM00 F on E.MZFPID = F.FPXMID join BM_BRXXB0 K on A.BRID00 = K.BRID00"
                                   " left join BM_BMBM00 KS on KS.BMBH00 = B.GHKS00")
                  : QStringLiteral(" join BM_FPXM00 F on E.ZYFPID = F.FPXMID join ZY_BRXXB0 K on A.ZYID00 = K.ZYID00"
                                   " left join BM_BMBM00 KS on KS.BMBH00 = B.DQKS00"))
           + QStringLiteral(" left join BM_YGBM00 YS on YS.YGBH00 = B.YSGZH0 where") + dates()
           + (materials ? QStringLiteral(" and E.JSXM00 = '2'") : QString());
}

// Drug lines from YF_YZYPSQ, read through the inpatient charge header ZY_BRFY00; patientFeeText
// therefore adds them for inpatients only. Quantity is YPZSL0 as stored, and the amount is price
// times quantity rounded to 2 places. As with prescriptions, one department fills both department
// columns.
QString wardRequests(bool materials)
{
    return columns(QStringLiteral("K.MRN000"), QStringLiteral("KS.BMMC00"), QStringLiteral("K.XM0000"),
                   QStringLiteral("K.RYCWH0"), QStringLiteral("trim(B.YPMC00)"),
                   QStringLiteral("concat(A.CZRQ00, ' ', A.CZSJ00)"), QStringLiteral("B.YPGG00"), QStringLiteral("B.QLDW00"),
                   QStringLiteral("B.LSDJ00"), QStringLiteral("B.YPZSL0"), QStringLiteral("round(B.LSDJ00 * B.YPZSL0, 2)"),
                   QStringLiteral("A.JSID00"), QStringLiteral("A.CXDJH0"), QStringLiteral("YS.ZWXM00"),
                   QStringLiteral("KS.BMMC00"))
           + QStringLiteral(" from ZY_BRFY00 A join YF_YZYPSQ B on A.DJH000 = B.DJH000"
                            " join BM_YPLB00 D on B.YPDLBH = D.LBBH00 join BM_YYSFXM E on D.SFDM00 = E.SFXMID"
                            " join BM_FPXM00 F on E.ZYFPID = F.FPXMID join ZY_BRXXB0 K on A.ZYID00 = K.ZYID00"
                            " left join BM_BMBM00 KS on KS.BMBH00 = B.DQKS00"
                            " left join BM_YGBM00 YS on YS.YGBH00 = B.CZY000 where") + dates()
           + (materials ? QStringLiteral(" and E.JSXM00 = '2'") : QString());
}

}  // namespace

// Runs while the catalog's statements are set up, so it must not rely on a global object of
// another source file that may not be constructed yet.
QString patientFeeText(FeeClass feeClass, PatientKind kind)
{
    const bool inpatient = kind == PatientKind::Inpatient;
    QStringList parts;
    // The flag false sets no condition on JSXM00, so Drugs and Treatment do not leave out the
    // lines marked '2' that Materials asks for. A new fee class needs a case here, as an empty
    // list of parts would leave "from ()" in the statement.
    switch (feeClass) {
    case FeeClass::Drugs:
        parts << prescriptions(kind, false);
        if (inpatient)
            parts << wardRequests(false);
        break;
    case FeeClass::Treatment:
        parts << chargeLines(kind, false);
        break;
    case FeeClass::Materials:
        parts << chargeLines(kind, true) << prescriptions(kind, true);
        if (inpatient)
            parts << wardRequests(true);
        break;
    }
    // Union all keeps equal lines from the parts, which plain union would drop before the sum.
    // Lines alike in every column but quantity and amount become one row: quantities 2 and 3 at
    // the same price and time show as 5. Filters stand outside because they compare finished
    // columns such as cxzt00. A filter bound as NULL passes every row, whereas an empty string
    // would be compared as a value. Only brblh0 is trimmed, so its parameter must come without
    // surrounding blanks.
    return QStringLiteral("select brblh0, kdksmc, brxm00, MZH000, XMMC00, czsj00, XMGG00, DW0000, DJ0000,"
                          " SUM(XMSL00) XMSL00, SUM(hjje00) hjje00, JSZT00, cxzt00, ZXRXM0, zxksmc from (")
           + parts.join(QStringLiteral(" union all "))
           + QStringLiteral(") X where 1 = 1"
                            " and (cast(:lvcxzt00 as text) is null or cxzt00 = :lvcxzt00)"
                            " and (cast(:lvzxksmc as text) is null or zxksmc = :lvzxksmc)"
                            " and (cast(:lvZXRXM0 as text) is null or ZXRXM0 = :lvZXRXM0)"
                            " and (cast(:lvXMMC00 as text) is null or XMMC00 = :lvXMMC00)"
                            " and (cast(:lvbrblh0 as text) is null or trim(brblh0) = :lvbrblh0)"
                            " GROUP BY brblh0, kdksmc, brxm00, MZH000, XMMC00, czsj00, XMGG00, DW0000, DJ0000,"
                            " JSZT00, cxzt00, ZXRXM0, zxksmc");
}

// Returns the text of a catalog statement by reference and assembles nothing itself.
const QString &PatientFeeQuery(FeeClass feeClass, PatientKind kind)
{
    const bool out = kind == PatientKind::Outpatient;
    switch (feeClass) {
    case FeeClass::Drugs: return out ? OutpatientDrugFees.text() : InpatientDrugFees.text();
    case FeeClass::Treatment: return out ? OutpatientTreatmentFees.text() : InpatientTreatmentFees.text();
    // Materials leaves the switch for the final return, so every path returns a text. With no
    // default label a compiler can warn when a new FeeClass is not handled.
    case FeeClass::Materials: break;
    }
    return out ? OutpatientMaterialFees.text() : InpatientMaterialFees.text();
}

}  // namespace analyses_sql
