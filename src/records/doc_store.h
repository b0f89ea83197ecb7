#pragma once
// Where the case documents are stored, and the fetch of one document into the working folder
// (TemplateFolder) for viewing. A document lies on an FTP server or a file share under
// <instance>/<admission date>/<file name> (the instance is DbInstanceName, the date RYRQ00 of
// the admission), and always in the database as well (VW_ZS_BLJL00.JLNR00).
//
// The configuration is the first row of ZS_FTPXX0 (FTP, wins when both are filled) or of
// ZS_BLLJMS (share "\\server\share"); neither filled: no store, the database copy is used.
// The share is read in the folder it is mounted on: "Login.INI" of the program folder maps the
// configured share to it in the section [DocShare], "\\server\share=/mnt/share" (mounting it,
// with whatever account, is the system's business). The FTP passwords are read from the
// configuration only when a connection opens and handed straight to libcurl: the store's state
// never holds one, and no message or file shows one.
//
// Every fetch writes a new, uniquely named, owner-only read-only copy: filled as a temporary
// file and renamed when complete, so a broken transfer leaves nothing behind. The document's
// earlier copies are removed then, and every copy when the browser closes, so patients'
// documents do not pile up on a shared workstation; a viewer still showing a copy keeps what it
// has open.
//
// An admission date that cannot name a folder of the store means the document is not there:
// the database copy is taken.
//
// The transfers answer "1" (copied; the copy's path is handed back), "2" (no store of that
// kind, or the document is not on the server: the caller takes the database copy) or "0"
// (failed, the user has been told). Database errors are thrown (DbError) to the caller's
// guarded call.
#include <QString>

#include <functional>

class FtpClient;
class QFile;
class TfrmDB;

namespace doc_store {
inline const QString Copied = QStringLiteral("1");
inline const QString NotOnServer = QStringLiteral("2");
inline const QString Failed = QStringLiteral("0");
// The profile section that maps a configured share to its mount folder.
inline const QString ShareSection = QStringLiteral("DocShare");
// The read account ("0") and the write account (any other).
inline const QString ReadAccount = QStringLiteral("0");
inline const QString WriteAccount = QStringLiteral("1");
}  // namespace doc_store

struct DocStoreState {
    char mode = 'N';       // 'F' FTP, 'Y' share, 'N' neither
    QString sharePath;     // "\\server\share"
    QString ftpHost;
    int ftpPort = 21;
    QString readUser;      // the accounts' names; their passwords are never kept
    QString writeUser;
    QString serverDate;    // the server's date "YYYYMMDD" when the configuration was read
};
// The store's state, shared by the routines below.
DocStoreState &DocStore();

// Reads the configuration into DocStore().
void LoadDocStoreConfig(TfrmDB &db);
// Creates the instance's folder on the store (and on the share the folder of the server's
// date); errors of the creation itself are ignored.
void PrepareDocFolders(TfrmDB &db);

bool ConnectDocShare(const QString &mode);
bool DisconnectDocShare();
// The folder the configured share is mounted on; empty when the profile does not name one.
QString DocShareMount();

// Logs `client` in with the account of `mode`: the folder preparation's connection (10 s
// time-out, "连接FTP服务器失败!") and the transfer's (connect and stall time-outs, the error
// text after the message).
bool ConnectDocFtp(FtpClient &client, TfrmDB &db, const QString &mode);
bool DisconnectDocFtp(FtpClient &client);
bool ConnectTransferFtp(FtpClient &client, TfrmDB &db, const QString &mode);
bool DisconnectTransferFtp(FtpClient &client);

QString TransferDocByShare(TfrmDB &db, const QString &fileName, qint64 admissionId, QString *localCopy);
QString TransferDocByFtp(TfrmDB &db, const QString &fileName, qint64 admissionId, QString *localCopy);

// Closes the second connection "ADOHIS" when it is open.
void CloseAdoConnection();

// A file name from the database that may become part of a path: not empty, no folder parts,
// not "." or "..".
bool IsPlainFileName(const QString &name);
// The warning for a file name that is not one.
QString BadFileNameText(const QString &name);

// Writes a new copy of `fileName` in the working folder: `write` fills the open temporary
// file and returns false when it could not; the copy is then removed. Returns the copy's path,
// or an empty text with `error`. The earlier copies of `fileName` are removed.
QString WriteWorkingCopy(const QString &fileName, const std::function<bool(QFile &)> &write, QString *error);
// Removes the copies of `fileName` in the working folder but `keep` (a path; empty: none kept).
void RemoveWorkingCopies(const QString &fileName, const QString &keep);
// Removes the copies of every document this program copied (the browser closes).
void RemoveAllWorkingCopies();

// Opens a document with the desktop's viewer (QDesktopServices::openUrl); replaceable, so tests
// record the call instead. Returns the opener it replaced.
using DocumentOpener = std::function<bool(const QString &path)>;
DocumentOpener setDocumentOpener(DocumentOpener opener);
bool OpenDocumentOnDesktop(const QString &path);
