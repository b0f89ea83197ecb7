#pragma once
// The dictionaries of the case-record home page's lookup pop-up (sInputSrf): twenty items, each
// a base query of the area's catalog with its columns, captions and filter field.
#include <QList>

#include "patients/short_ime.h"

QList<TImeItem> CaseLookupItems();

// Puts the home page's settings on a pop-up: the dictionaries, the Oracle flavour (every
// matching row listed), always active, the hint of the home page.
void ConfigureCaseLookup(TShortIme *ime);
