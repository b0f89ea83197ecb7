#pragma once
// The codec settings of a deployment, read at start-up from "Credentials.INI" beside the
// program when that file is present (section [CODEC]):
//   CredentialKey, ProfileKey, EmptyPasswordText  texts
//   Regroup5, Regroup4, Regroup3                  comma lists, e.g. 3,0,4,1,2
// Keys missing from the file keep their defaults. The file holds keys that decode stored
// passwords: it belongs to the workstation's administrator and should be readable by the
// program's account only.
#include <QString>

// Applies the file's values; false with `error` set when a value is unusable (nothing then
// changes). A missing file is not an error.
bool loadCodecSettingsFile(const QString &path, QString *error = nullptr);
