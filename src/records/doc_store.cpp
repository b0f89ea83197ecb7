/*
 * Finds a case document on the configured file share or FTP server and puts a copy of it into the
 * working folder for viewing. LoadDocStoreConfig() fills the state shared through DocStore() and
 * has to run first, since the default state names no store. Both transfers check the file name,
 * look up the admission date that names the folder, and give WriteWorkingCopy() a function that
 * supplies the bytes. The copy gets its final name only when it is complete. The names of copied
 * documents are collected, so that RemoveAllWorkingCopies() can find and delete their copies
 * later.
 */
#include "records/doc_store.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUrl>

#include <cerrno>

#include <unistd.h>

#include "data/data_module.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "records/ftp_client.h"
#include "records/records_sql.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"

using namespace records_sql;

namespace {

const QString kShareFailed = QStringLiteral("连接网络服务器失败，或者服务器未正确配置共享！");
const QString kServerFailed = QStringLiteral("连接服务器失败！");
const QString kFtpFailed = QStringLiteral("连接FTP服务器失败!");
// Differs from the text above only in its full-width exclamation mark; TransferDocByFtp() uses
// this one, the connect routines the other.
const QString kFtpFailedWide = QStringLiteral("连接FTP服务器失败！");
const QString kCopyFailed = QStringLiteral("复制文件失败，请与系统管理员联系！");
const QString kDownloadFailed = QStringLiteral("从FTP服务器下载病历文件失败！");

// The folder preparation waits at most this long for the server; a transfer also gives up on a
// connection that does not come up, or a download that stalls.
constexpr int kPrepareTimeoutMs = 10000;
constexpr int kTransferConnectMs = 15000;
constexpr int kTransferStallSeconds = 30;
// The share copy is tried this many times in all.
constexpr int kCopyAttempts = 6;

bool isAdmissionDate(const QString &date)
{
    // Checks the form, not the calendar: "99999999" passes. What matters is that the text can
    // stand as one folder name, without separators or dots.
    static const QRegularExpression eightDigits(QStringLiteral("^[0-9]{8}$"));
    return eightDigits.match(date).hasMatch();
}

// The admission date of `admissionId`, as stored; empty when it cannot be a folder name: no
// folder of the store can hold the document then, and the caller takes the database copy.
QString admissionFolder(TfrmDB &db, qint64 admissionId)
{
    const QString date = db.queryValue(AdmissionDate, {{QStringLiteral("zyid"), admissionId}}).toString().trimmed();
    return isAdmissionDate(date) ? date : QString();
}

// A copy's name is <base>-<time>[-n]<suffix>, so the viewer still knows the kind.
struct CopyName {
    QString base;
    QString suffix;
};
CopyName copyNameOf(const QString &fileName)
{
    // "report.v2.doc" gives the base "report.v2" and the suffix ".doc". A name such as ".doc" has
    // no base, so the whole name becomes the base and the suffix stays empty.
    const QFileInfo info(fileName);
    if (info.completeBaseName().isEmpty())
        return {fileName, QString()};
    return {info.completeBaseName(), info.suffix().isEmpty() ? QString() : u'.' + info.suffix()};
}

// The documents whose copies this program wrote, for the clean-up when the browser closes.
QSet<QString> &copiedDocuments()
{
    // Holds document names, not the paths of copies: RemoveWorkingCopies() finds the copies by
    // their name pattern, so a document opened several times needs one entry.
    static QSet<QString> names;
    return names;
}

// The password of `mode`'s account, read now for one connection.
QByteArray accountPassword(TfrmDB &db, const QString &mode)
{
    QString text = db.queryValue(FtpPassword, {{QStringLiteral("mode"), mode}}).toString().trimmed();
    QByteArray bytes = text.toUtf8();
    text.fill(QChar(0));
    return bytes;
}

bool connectFtp(FtpClient &client, TfrmDB &db, const QString &mode, int connectMs, int stallSeconds)
{
    const DocStoreState &s = DocStore();
    QByteArray password = accountPassword(db, mode);
    // The user name comes from the loaded state, the password from the database, both chosen by
    // `mode`; the two belong to the same account only while the state matches the configuration.
    client.setAccount(s.ftpHost, s.ftpPort, mode == doc_store::ReadAccount ? s.readUser : s.writeUser, password);
    client.setTimeouts(connectMs, stallSeconds);
    return client.connect();
}

}  // namespace

DocStoreState &DocStore()
{
    static DocStoreState state;
    return state;
}

void LoadDocStoreConfig(TfrmDB &db)
{
    // Filled apart and assigned at the end: a database error thrown on the way leaves the former
    // state whole, and no value of an earlier configuration lingers in the new one.
    DocStoreState s;
    QSqlQuery ftp = db.open(FtpConfig);
    if (ftp.next()) {
        s.ftpPort = ftp.value(QStringLiteral("FTPDKH")).toInt();
        s.ftpHost = ftp.value(QStringLiteral("FTPDZ0")).toString().trimmed();
        s.readUser = ftp.value(QStringLiteral("ZDYHM0")).toString().trimmed();
        s.writeUser = ftp.value(QStringLiteral("DXYHM0")).toString().trimmed();
        s.mode = 'F';
    } else {
        QSqlQuery share = db.open(ShareConfig);
        if (share.next()) {
            // Server "SRV1" and share "docs" give "\\SRV1\docs". DocShareMount() looks this text
            // up as the key in Login.INI, so the entry there has to be written the same way.
            s.sharePath = QStringLiteral("\\\\") + share.value(QStringLiteral("FWQIP0")).toString().trimmed() + u'\\'
                + share.value(QStringLiteral("GXM000")).toString().trimmed();
            s.readUser = share.value(QStringLiteral("ZDYHM0")).toString().trimmed();
            s.writeUser = share.value(QStringLiteral("DXYHM0")).toString().trimmed();
            s.serverDate = share.value(QStringLiteral("TODATE0")).toString();
            s.mode = 'Y';
        }
    }
    DocStore() = s;
}

QString DocShareMount()
{
    const QString path = DocStore().sharePath;
    if (path.isEmpty())
        return {};
    QString folder = IniFile(programFile(QStringLiteral("Login.INI"))).readString(doc_store::ShareSection, path);
    // "/mnt/share" becomes "/mnt/share/", so a caller can append the instance folder directly. An
    // empty answer stays empty and does not turn into the root folder.
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

bool ConnectDocShare(const QString &mode)
{
    Q_UNUSED(mode);  // the mount was made with its own account
    // Without a share there is nothing to check and the answer is true, so true alone does not
    // mean that a share can be used; callers look at the store's mode first.
    if (DocStore().mode != 'Y')
        return true;
    const QString folder = DocShareMount();
    const QFileInfo info(folder);
    // Nothing is mounted here, the folder is only examined. On a folder the execute permission is
    // what lets its entries be reached, so reading rights alone are not enough.
    return !folder.isEmpty() && info.isDir() && info.isReadable() && info.isExecutable();
}

// ConnectDocShare() opens nothing, so there is nothing to close; the callers still pair the two.
bool DisconnectDocShare() { return true; }

void PrepareDocFolders(TfrmDB &db)
{
    const DocStoreState &s = DocStore();
    if (s.mode == 'Y') {
        ConnectDocShare(doc_store::WriteAccount);
        DisconnectDocShare();
        if (ConnectDocShare(doc_store::WriteAccount)) {
            if (IsPlainFileName(DbInstanceName)) {
                QDir share(DocShareMount());
                // mkdir() makes a single level, so the instance's folder must exist before the
                // date folder can be made inside it.
                if (share.exists(DbInstanceName) || share.mkdir(DbInstanceName)) {
                    QDir instance(share.filePath(DbInstanceName));
                    // The server's date is empty when the configuration gave none; the check keeps
                    // such a value from being used as a folder name.
                    if (isAdmissionDate(s.serverDate) && !instance.exists(s.serverDate))
                        instance.mkdir(s.serverDate);
                }
            }
        } else {
            ShowWarning(kShareFailed);
        }
        DisconnectDocShare();
    } else if (s.mode == 'F') {
        FtpClient client;
        if (ConnectDocFtp(client, db, doc_store::WriteAccount)) {
            if (IsPlainFileName(DbInstanceName))
                client.makeFolder(DbInstanceName);  // refused when it exists
            DisconnectDocFtp(client);
        }
    }
}

bool ConnectDocFtp(FtpClient &client, TfrmDB &db, const QString &mode)
{
    // The connect limit is in milliseconds and the stall limit in seconds: 10000 ms becomes 10 s.
    if (connectFtp(client, db, mode, kPrepareTimeoutMs, kPrepareTimeoutMs / 1000))
        return true;
    client.disconnect();
    ShowWarning(kFtpFailed);
    return false;
}

bool DisconnectDocFtp(FtpClient &client)
{
    if (DocStore().mode == 'F')
        client.disconnect();
    return true;
}

bool ConnectTransferFtp(FtpClient &client, TfrmDB &db, const QString &mode)
{
    if (connectFtp(client, db, mode, kTransferConnectMs, kTransferStallSeconds))
        return true;
    // Taken before the disconnect, so the message does not depend on what disconnect() does to the
    // error text.
    const QString error = client.errorString();
    client.disconnect();
    ShowWarning(kFtpFailed + error);
    return false;
}

bool DisconnectTransferFtp(FtpClient &client) { return DisconnectDocFtp(client); }

QString TransferDocByShare(TfrmDB &db, const QString &fileName, qint64 admissionId, QString *localCopy)
{
    if (DocStore().mode != 'Y')
        return doc_store::NotOnServer;
    ConnectDocShare(doc_store::ReadAccount);
    DisconnectDocShare();
    if (!ConnectDocShare(doc_store::ReadAccount)) {
        ShowWarning(kServerFailed);
        DisconnectDocShare();
        return doc_store::Failed;
    }
    // The destructor runs on every return below and also when the date query throws a DbError.
    struct Disconnect {
        ~Disconnect() { DisconnectDocShare(); }
    } disconnect;
    // Both names become parts of the source path, so they are checked before it is built.
    if (!IsPlainFileName(fileName) || !IsPlainFileName(DbInstanceName)) {
        ShowWarning(BadFileNameText(fileName));
        return doc_store::Failed;
    }
    const QString date = admissionFolder(db, admissionId);
    if (date.isEmpty())
        return doc_store::NotOnServer;
    const QString source = DocShareMount() + DbInstanceName + u'/' + date + u'/' + fileName;
    if (!QFileInfo(source).isFile())
        return doc_store::NotOnServer;
    QString error;
    for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
        // Each attempt gets a new temporary file, so the bytes of a broken attempt never mix with
        // those of the next. The source is opened anew as well.
        const QString copy = WriteWorkingCopy(fileName, [&source](QFile &out) {
            QFile in(source);
            if (!in.open(QIODevice::ReadOnly))
                return false;
            QByteArray block;
            // Blocks hold at most 65536 bytes: a document of 150000 bytes goes over as 65536,
            // 65536 and 18928. An empty block means either the end or a read error, which the
            // check of in.error() after the loop tells apart.
            while (!(block = in.read(1 << 16)).isEmpty())
                if (out.write(block) != block.size())
                    return false;
            return in.error() == QFileDevice::NoError;
        }, &error);
        if (!copy.isEmpty()) {
            if (localCopy)
                *localCopy = copy;
            return doc_store::Copied;
        }
    }
    ShowWarning(kCopyFailed);
    return doc_store::Failed;
}

QString TransferDocByFtp(TfrmDB &db, const QString &fileName, qint64 admissionId, QString *localCopy)
{
    if (DocStore().mode != 'F')
        return doc_store::NotOnServer;
    FtpClient client;
    if (!ConnectTransferFtp(client, db, doc_store::ReadAccount)) {
        ShowWarning(kFtpFailedWide);
        DisconnectTransferFtp(client);
        return doc_store::Failed;
    }
    // Declared after `client`, so it is destroyed first and its reference is still valid when it
    // disconnects.
    struct Disconnect {
        FtpClient &client;
        ~Disconnect() { DisconnectTransferFtp(client); }
    } disconnect{client};
    if (!IsPlainFileName(fileName) || !IsPlainFileName(DbInstanceName)) {
        ShowWarning(BadFileNameText(fileName));
        return doc_store::Failed;
    }
    const QString date = admissionFolder(db, admissionId);
    if (date.isEmpty())
        return doc_store::NotOnServer;
    // Set from inside the function below. A missing document and a broken download both make that
    // function return false and leave the copy's path empty; only this value tells them apart.
    FtpClient::Fetch fetched = FtpClient::Fetch::Failed;
    QString error;
    const QString copy = WriteWorkingCopy(fileName, [&](QFile &out) {
        fetched = client.download({DbInstanceName, date, fileName}, out);
        return fetched == FtpClient::Fetch::Done;
    }, &error);
    if (fetched == FtpClient::Fetch::Missing)
        return doc_store::NotOnServer;
    if (fetched == FtpClient::Fetch::Failed) {
        ShowWarning(kDownloadFailed + client.errorString());
        return doc_store::Failed;
    }
    // The download itself went through, but the local copy could not be finished: flushing,
    // setting the permissions or giving the final name failed.
    if (copy.isEmpty()) {
        ShowWarning(kCopyFailed + error);
        return doc_store::Failed;
    }
    if (localCopy)
        *localCopy = copy;
    return doc_store::Copied;
}

void CloseAdoConnection()
{
    if (!frmDB())
        return;
    // A QSqlDatabase is a handle to a shared connection, so closing it through this local object
    // closes the connection for its other users too.
    QSqlDatabase ado = frmDB()->adoDb();
    if (ado.isOpen())
        ado.close();
}

bool IsPlainFileName(const QString &name)
{
    // The backslash is refused although Linux allows it in a name. A null character would cut the
    // path short in system calls, and blanks at either end make " a.doc" invalid.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\')
        && !name.contains(QChar(0)) && name.trimmed() == name;
}

QString BadFileNameText(const QString &name) { return QStringLiteral("病历文件名不正确，不能取得病历文件：") + name; }

QString WriteWorkingCopy(const QString &fileName, const std::function<bool(QFile &)> &write, QString *error)
{
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return QString();
    };
    if (!IsPlainFileName(fileName))
        return fail(BadFileNameText(fileName));
    const QDir folder(TemplateFolder);
    if (!folder.exists())
        return fail(QStringLiteral("工作目录不存在：") + TemplateFolder);
    // Made in the target folder because link() cannot cross file systems. The object deletes its
    // file when it goes out of scope, so every early return below cleans up.
    QTemporaryFile part(folder.filePath(QStringLiteral(".qv-XXXXXX.part")));
    if (!part.open())
        return fail(part.errorString());
    // The flush hands buffered bytes to the system, so that a write error such as a full disk
    // shows before the copy gets its name.
    if (!write(part) || !part.flush())
        return fail(part.errorString());
    part.close();
    // Permissions belong to the file and not to one of its names, so the copy is already read-only
    // when its final name appears.
    if (!part.setPermissions(QFileDevice::ReadOwner))
        return fail(part.errorString());
    // A name of its own for every copy.
    const CopyName parts = copyNameOf(fileName);
    // The stamp has 17 digits, the length RemoveWorkingCopies() looks for; change both together.
    // When report-<stamp>.doc is taken, report-<stamp>-1.doc is tried next.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    for (int n = 0; n < 1000; ++n) {
        const QString name = parts.base + u'-' + stamp + (n ? u'-' + QString::number(n) : QString()) + parts.suffix;
        const QString target = folder.filePath(name);
        if (QFileInfo::exists(target))
            continue;
        // A second name for the complete file: link() refuses a name that exists, where
        // rename() would replace a copy a viewer may still show. The temporary name goes with `part`.
        if (::link(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(target).constData()) == 0) {
            // The document opened again: its earlier copies go (a viewer that still shows one
            // keeps what it has open).
            RemoveWorkingCopies(fileName, target);
            copiedDocuments().insert(fileName);
            return target;
        }
        // EEXIST means the name was taken after the check above, so the next number is tried.
        // Other errors would not go away with another name.
        if (errno != EEXIST)
            break;
    }
    return fail(QStringLiteral("不能在工作目录中建立病历文件：") + fileName);
}

void RemoveWorkingCopies(const QString &fileName, const QString &keep)
{
    // An empty path makes QDir mean the current folder, so without this check files could be
    // deleted there.
    if (!IsPlainFileName(fileName) || TemplateFolder.isEmpty())
        return;
    const CopyName parts = copyNameOf(fileName);
    // Escaping keeps a dot in the name literal. For "report.doc" the pattern takes report-<17
    // digits>.doc, with or without a number after the stamp, but leaves "report-2.doc" alone.
    const QRegularExpression copy(u'^' + QRegularExpression::escape(parts.base) + QStringLiteral("-[0-9]{17}(-[0-9]+)?")
                                  + QRegularExpression::escape(parts.suffix) + u'$');
    QDir folder(TemplateFolder);
    // Only the name part is compared. An empty `keep` gives an empty name, which equals no entry,
    // so all matching copies go.
    const QString kept = QFileInfo(keep).fileName();
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name != kept && copy.match(name).hasMatch())
            folder.remove(name);
    }
}

void RemoveAllWorkingCopies()
{
    // RemoveWorkingCopies() does not touch the set, so it may be called while the set is walked;
    // the names are dropped afterwards.
    for (const QString &fileName : std::as_const(copiedDocuments()))
        RemoveWorkingCopies(fileName, QString());
    copiedDocuments().clear();
}

namespace {
DocumentOpener &opener()
{
    static DocumentOpener open = [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    return open;
}
}  // namespace

DocumentOpener setDocumentOpener(DocumentOpener replacement)
{
    // Copied out first, so the caller can put the earlier opener back.
    DocumentOpener previous = opener();
    opener() = std::move(replacement);
    return previous;
}

bool OpenDocumentOnDesktop(const QString &path) { return opener()(path); }
