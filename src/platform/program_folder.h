#pragma once
#include <QString>

// The folder the program's files lie in (profiles, outside libraries, skins): the
// executable's folder, or QUORVANE_HOME when that is set (the demo and the tests use it).
// Always ends with "/".
QString programFolder();

// Path of a file in the program folder, found without regard to case ("Login.INI" is also
// "login.ini"); when no such file exists, the path with the name as given.
QString programFile(const QString &fileName);

// The same lookup in any folder.
QString fileInFolder(const QString &folder, const QString &fileName);
