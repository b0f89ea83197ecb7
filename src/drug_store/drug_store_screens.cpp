/*
 * Builds each declaration once, on the first call, as a function-local static, so the returned
 * references stay valid for the rest of the program. The list holds copies of both declarations,
 * and a further screen reaches it only when added there.
 */
#include "drug_store/drug_store_screens.h"

#include "drug_store/drug_store_report_form.h"
#include "drug_store/pharmacy_stock_form.h"

const ScreenDeclaration &DrugStoreReportScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("frmYK_JCCYB"), QString(), QStringLiteral("药库药品进、出、存报表"),
                                          &NewScreen<TfrmYK_JCCYB>};
    return screen;
}

const ScreenDeclaration &PharmacyStockScreen()
{
    static const ScreenDeclaration screen{QStringLiteral("Frm_yfsrtj"), QString(), QStringLiteral("药房药品进、销、存报表"),
                                          &NewScreen<TFrm_yfsrtj>};
    return screen;
}

const QList<ScreenDeclaration> &DrugStoreScreens()
{
    static const QList<ScreenDeclaration> screens{DrugStoreReportScreen(), PharmacyStockScreen()};
    return screens;
}
