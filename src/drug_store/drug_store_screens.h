#pragma once
// The screens of the drug-store area, each declared once (see kit/screen_declaration.h). The
// drug hub opens both by name; the statistics and ledgers they lead to are opened by them.
#include <QList>

#include "kit/screen_declaration.h"

// 药库药品进、出、存报表, TfrmYK_JCCYB.
const ScreenDeclaration &DrugStoreReportScreen();
// 药房药品进、销、存报表, TFrm_yfsrtj.
const ScreenDeclaration &PharmacyStockScreen();

// Every screen of the area, for the application's registration.
const QList<ScreenDeclaration> &DrugStoreScreens();
