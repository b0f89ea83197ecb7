#pragma once
// The update check of start-up: when the program's files on the workstation differ from those
// on the update share, the updater beside the executable is started and the program ends; the
// updater replaces the files and starts the program again. The check itself copies only the
// file list.
//
// "AutoUpdate.ini" in the program folder: [Option] AutoUpdateMode (an integer, 0 off),
// DefaultServer (the key of [ServerList] to use, "server" by default) and ExeName (written
// here before the program ends for an update); [ServerList] holds the shares as
// "path[@user[/password]]". On this platform the path is a folder where the administrator has
// mounted the share; the user name and password are ignored (never decoded).
//
// "UpdateFileList.ini" on the share names under [ExeIDList] the section of each system's files
// (paths relative to the program folder and to the share), beside [PublicFile].
//
// Nothing from the share is trusted unless the administrator signed it: the share holds
// "UpdateManifest.sha256" (lines as sha256sum writes them, paths relative to the share) and
// "UpdateManifest.sig" (the Ed25519 signature of its exact bytes), checked with the public key
// "AutoUpdate.pub" (PEM) of the program folder. The file list must match its line before it is
// copied, and the bytes copied must match it again (the share may change in between: a list
// that no longer matches is not kept); every file of the two sections present on the share must
// match before the updater starts, which copies them itself and so must check them again.
//
// Every failure is reported in its own box and the check returns false: start-up goes on with
// the program as it is installed. A missing "AutoUpdate.ini" or a switched-off check is silent.
#include <QDateTime>
#include <QString>

#include <optional>

// True when an update was needed and the updater was started; the application has then been
// told to end (TerminateApplication). `mode` 1 is start-up's.
bool CheckForUpdate(const QString &sysCode, int mode);

// The share folder of a connection text ("path@user/password": what stands before the first
// "@"), ending with "/"; nothing, after the connection error box, when it is not a readable
// folder.
std::optional<QString> OpenUpdateShare(const QString &connection);

// True when a file listed in `section` of the program folder's "UpdateFileList.ini" exists
// in `shareFolder` with an age different from the local copy's (a missing local copy differs).
bool SectionChanged(const QString &shareFolder, const QString &section);

// Copies `source` over `destination` when their ages differ, keeping the source's time, and
// creates the destination's folder when needed. True when they now have the same age (also
// when nothing was copied); false when the source is missing or the copy failed.
bool CopyIfChanged(const QString &source, const QString &destination);

// Two file ages are the same when their modification times agree to two seconds (the
// resolution of the stamps the Windows programs compared); a missing file has none.
std::optional<QDateTime> FileAge(const QString &path);
bool SameFileAge(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b);

// Starts "WyndalAutoUpdate" of the program folder with the system code ("ALL" when empty) and,
// in mode 1, "a"; then writes [Option] ExeName and tells the application to end. False, after
// the box "错误更新", when it cannot be started.
bool RunUpdater(const QString &sysCode, int mode);

// Fixed names of the update.
namespace update_files {
inline const QString Settings = QStringLiteral("AutoUpdate.ini");
inline const QString FileList = QStringLiteral("UpdateFileList.ini");
inline const QString Manifest = QStringLiteral("UpdateManifest.sha256");
inline const QString Signature = QStringLiteral("UpdateManifest.sig");
inline const QString PublicKey = QStringLiteral("AutoUpdate.pub");
inline const QString Updater = QStringLiteral("WyndalAutoUpdate");
}  // namespace update_files
