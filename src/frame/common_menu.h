#pragma once
// "Corvan.dll", the outside library that does the work of the common menu's entries.
#include <QString>

struct Tallvar;

// Loads "Corvan.dll" from the program folder by its exact path, calls its dll_public for the
// entry `entryName` and unloads it. False when the library cannot be loaded, lacks the export
// or the call raised an error.
bool CallCorvanEntry(const QString &entryName, const Tallvar &record, const QString &serverAlias,
                     const QString &schemaUser, unsigned long long mainWindowId);
