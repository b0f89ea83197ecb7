#pragma once
// "Corvan.dll", the outside library that does the work of the common menu's entries.
#include <QString>

struct Tallvar;

enum class CorvanCall {
    Done,
    NoEntryPoint,  // the library is not there, cannot be loaded or lacks dll_public
    Failed,        // the call raised an error
};

// Loads "Corvan.dll" from the program folder by its exact path, calls its dll_public for the
// entry `entryName` and unloads it.
CorvanCall CallCorvanEntry(const QString &entryName, const Tallvar &record, const QString &serverAlias,
                           const QString &schemaUser, unsigned long long mainWindowId);
