#pragma once
// Facts about this workstation that the sign-on records and the card interfaces read.
#include <QString>

// The first non-loopback IPv4 address of this workstation; `fallback` when there is none.
QString GetLocalIP(const QString &fallback = {});
// True when a running process has this executable file name (case ignored, folder optional).
bool IsProcessRunning(const QString &exeName);
