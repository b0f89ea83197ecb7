#pragma once
// The dictionaries of the case-record home page's lookup pop-up (sInputSrf): twenty items, each
// a base query of the area's catalog with its columns, captions and filter field.
#include <QList>

#include "patients/short_ime.h"

QList<TImeItem> CaseLookupItems();

// Puts the home page's settings on a pop-up: the dictionaries, the Oracle flavour (every
// matching row listed), always active, the hint of the home page.
void ConfigureCaseLookup(TShortIme *ime);

// The dictionary the lookup pop-up opens for a field or grid column of the home page.
struct CaseLookupRoute {
    const char *host;        // component name, upper-cased
    int column;              // grid data column; -1 for a plain field
    const char *tag;         // the pop-up's request tag (CurrentIme); empty: the host's name
    const char *table;       // the dictionary item's TableName
    const char *matchField;  // empty: the item's first column
    const char *filter;      // rows of XT_ZD0000 whose ZDBM00 begins with it
    int rowCount = 0;        // 0: the pop-up's own
    bool keyPreviewOff = false;
    bool atField = false;    // offsets 0, 0: the pop-up opens at the field
};
// Every route of the home page, in the order ConfigureLookup tries them.
const QList<CaseLookupRoute> &CaseLookupRoutes();
