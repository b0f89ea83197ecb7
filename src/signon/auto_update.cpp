#include "signon/auto_update.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QProcess>
#include <QSaveFile>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "platform/system_library.h"
#include "session/message_service.h"
#include "session/sign_on_state.h"

namespace {

const QString kErrorCaption = QStringLiteral("错误提示");
const QString kProgramSection = QStringLiteral("ExeIDList");
const QString kPublicSection = QStringLiteral("PublicFile");
// A manifest lists a program's files; anything far larger is not one.
constexpr qint64 kManifestLimit = 4 * 1024 * 1024;

// CopyIfChanged that, given a digest, copies only the file that has it; a copy with another
// digest is dropped and sets `mismatch`.
bool copyIfChanged(const QString &source, const QString &destination, const QByteArray &digest,
                   bool *mismatch = nullptr);

void showUpdateError(const QString &text) { ShowMsgBox(text, kErrorCaption, QMessageBox::Critical); }

void verificationFailed(const QString &file)
{
    showUpdateError(QStringLiteral("升级文件校验失败：") + file + QStringLiteral("，本次不进行更新！"));
}

// A listed path as a path inside the share and the program folder ("\" of the Windows lists
// read as "/"); nothing for one that is empty, absolute or climbs out with "..".
std::optional<QString> relativePath(const QString &listed)
{
    QString path = listed;
    path.replace(u'\\', u'/');
    if (path.startsWith(u'/') || (path.size() >= 2 && path.at(1) == u':'))
        return std::nullopt;
    QStringList segments;
    for (const QString &segment : path.split(u'/', Qt::SkipEmptyParts)) {
        if (segment == u"..")
            return std::nullopt;
        if (segment != u".")
            segments << segment;
    }
    if (segments.isEmpty())
        return std::nullopt;
    return segments.join(u'/');
}

std::optional<QByteArray> readLimited(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kManifestLimit)
        return std::nullopt;
    return f.readAll();
}

// libcrypto is loaded for the check, not with the program. Not there, or lacking a function:
// no signature verifies, so nothing is installed.
struct VerifyApi {
    decltype(&BIO_new_mem_buf) bio_new_mem_buf = nullptr;
    decltype(&BIO_free) bio_free = nullptr;
    decltype(&PEM_read_bio_PUBKEY) read_pubkey = nullptr;
    decltype(&EVP_PKEY_get_id) pkey_id = nullptr;
    decltype(&EVP_PKEY_free) pkey_free = nullptr;
    decltype(&EVP_MD_CTX_new) md_ctx_new = nullptr;
    decltype(&EVP_MD_CTX_free) md_ctx_free = nullptr;
    decltype(&EVP_DigestVerifyInit) verify_init = nullptr;
    decltype(&EVP_DigestVerify) verify = nullptr;

    bool load()
    {
        SystemLibrary library(QStringLiteral("crypto"), 3);
        library.resolve(bio_new_mem_buf, "BIO_new_mem_buf");
        library.resolve(bio_free, "BIO_free");
        library.resolve(read_pubkey, "PEM_read_bio_PUBKEY");
        library.resolve(pkey_id, "EVP_PKEY_get_id");
        library.resolve(pkey_free, "EVP_PKEY_free");
        library.resolve(md_ctx_new, "EVP_MD_CTX_new");
        library.resolve(md_ctx_free, "EVP_MD_CTX_free");
        library.resolve(verify_init, "EVP_DigestVerifyInit");
        library.resolve(verify, "EVP_DigestVerify");
        return library.complete();
    }
};

// True when `signature` is the Ed25519 signature of `data` by the PEM public key `keyPem`.
bool ed25519Verifies(const QByteArray &keyPem, const QByteArray &data, const QByteArray &signature)
{
    VerifyApi api;
    if (!api.load())
        return false;
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(api.bio_new_mem_buf(keyPem.constData(), int(keyPem.size())),
                                                 api.bio_free);
    if (!bio)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(api.read_pubkey(bio.get(), nullptr, nullptr, nullptr),
                                                            api.pkey_free);
    if (!key || api.pkey_id(key.get()) != EVP_PKEY_ED25519)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(api.md_ctx_new(), api.md_ctx_free);
    if (!ctx || api.verify_init(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return api.verify(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()), size_t(signature.size()),
                      reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()))
        == 1;
}

// The administrator's signed list of the share's files and their SHA-256 digests.
class SignedManifest {
public:
    explicit SignedManifest(QString shareFolder) : m_share(std::move(shareFolder)) {}

    // Reads the manifest and checks its signature with the program folder's key; on failure
    // `failed` names the file at fault.
    bool load(QString &failed)
    {
        const QString keyPath = programFile(update_files::PublicKey);
        const QString manifestPath = m_share + update_files::Manifest;
        const QString signaturePath = m_share + update_files::Signature;
        const std::optional<QByteArray> key = readLimited(keyPath);
        if (!key) {
            failed = keyPath;
            return false;
        }
        const std::optional<QByteArray> manifest = readLimited(manifestPath);
        if (!manifest) {
            failed = manifestPath;
            return false;
        }
        const std::optional<QByteArray> signature = readLimited(signaturePath);
        if (!signature || !ed25519Verifies(*key, *manifest, *signature)) {
            failed = signaturePath;
            return false;
        }
        return parse(*manifest, manifestPath, failed);
    }

    // True when the share's file `listed` is there and matches its line.
    bool matches(const QString &listed, QString &failed) const
    {
        failed = listed;
        const QByteArray line = digest(listed);
        if (line.isEmpty())
            return false;
        QFile f(m_share + *relativePath(listed));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        return f.open(QIODevice::ReadOnly) && hash.addData(&f) && hash.result().toHex() == line;
    }

    // The hexadecimal digest of the line of `listed`; empty without one.
    QByteArray digest(const QString &listed) const
    {
        const std::optional<QString> path = relativePath(listed);
        return path ? m_digests.value(*path) : QByteArray();
    }

private:
    // Lines as sha256sum writes them: 64 hex digits, " " and " " (text) or "*" (binary), the
    // path; a line starting with "\" has "\\" and "\n" escaped in its path.
    bool parse(const QByteArray &manifest, const QString &manifestPath, QString &failed)
    {
        for (QByteArray line : manifest.split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.trimmed().isEmpty())
                continue;
            const bool escaped = line.startsWith('\\');
            if (escaped)
                line.remove(0, 1);
            const QByteArray digest = line.left(64).toLower();
            if (line.size() < 67 || line.at(64) != ' ' || (line.at(65) != ' ' && line.at(65) != '*')
                || QByteArray::fromHex(digest).toHex() != digest || QByteArray::fromHex(digest).size() != 32) {
                failed = manifestPath;
                return false;
            }
            QString name = QString::fromUtf8(line.mid(66));
            if (escaped)
                name = unescaped(name);
            const std::optional<QString> path = relativePath(name);
            if (!path) {
                failed = name;
                return false;
            }
            m_digests.insert(*path, digest);
        }
        return true;
    }

    static QString unescaped(const QString &name)
    {
        QString out;
        for (qsizetype i = 0; i < name.size(); ++i) {
            if (name.at(i) == u'\\' && i + 1 < name.size()) {
                ++i;
                out += name.at(i) == u'n' ? QChar(u'\n') : name.at(i);
            } else {
                out += name.at(i);
            }
        }
        return out;
    }

    QString m_share;
    QHash<QString, QByteArray> m_digests;
};

// The paths of the two sections of the local file list; false, after the box, when one is
// absolute or climbs out of the folders.
bool listedPaths(const IniFile &list, const QString &section, QStringList &paths)
{
    for (const QString &name : {section, kPublicSection}) {
        for (const QString &listed : list.readSectionValues(name)) {
            if (listed.isEmpty())
                continue;
            if (!relativePath(listed)) {
                verificationFailed(listed);
                return false;
            }
            paths << listed;
        }
    }
    return true;
}

}  // namespace

std::optional<QDateTime> FileAge(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    return info.lastModified().toUTC();
}

bool SameFileAge(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b)
{
    if (!a || !b)
        return false;
    return a->toSecsSinceEpoch() / 2 == b->toSecsSinceEpoch() / 2;
}

std::optional<QString> OpenUpdateShare(const QString &connection)
{
    // The user name and password after "@" are the Windows share's; the mounted folder needs none.
    const QString path = connection.section(u'@', 0, 0).trimmed();
    const QFileInfo folder(path);
    if (path.isEmpty() || !folder.isDir() || !folder.isReadable() || !folder.isExecutable()) {
        showUpdateError(path + QStringLiteral("无法连接;无效的连接字符串；或者用户名/口令不正确！！！!!!"));
        return std::nullopt;
    }
    return path.endsWith(u'/') ? path : path + u'/';
}

bool SectionChanged(const QString &shareFolder, const QString &section)
{
    const IniFile list(programFile(update_files::FileList));
    for (const QString &listed : list.readSectionValues(section)) {
        const std::optional<QString> path = relativePath(listed);
        if (!path)
            continue;
        const std::optional<QDateTime> onShare = FileAge(shareFolder + *path);
        if (onShare && !SameFileAge(onShare, FileAge(programFolder() + *path)))
            return true;
    }
    return false;
}

bool CopyIfChanged(const QString &source, const QString &destination) { return copyIfChanged(source, destination, {}); }

namespace {

bool copyIfChanged(const QString &source, const QString &destination, const QByteArray &digest, bool *mismatch)
{
    const std::optional<QDateTime> age = FileAge(source);
    if (!age)
        return false;
    if (SameFileAge(age, FileAge(destination)))
        return true;
    if (!QDir().mkpath(QFileInfo(destination).absolutePath()))
        return false;
    QFile in(source);
    QSaveFile out(destination);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 16);
        if (block.isEmpty() || out.write(block) != block.size()) {
            out.cancelWriting();
            return false;
        }
        hash.addData(block);
    }
    // The share may have changed since its digest was checked: what was copied must be the
    // signed file, or the destination stays as it was.
    if (!digest.isEmpty() && hash.result().toHex() != digest) {
        out.cancelWriting();
        if (mismatch)
            *mismatch = true;
        return false;
    }
    if (!out.commit())
        return false;
    QFile copy(destination);
    return copy.open(QIODevice::ReadWrite) && copy.setFileTime(*age, QFileDevice::FileModificationTime);
}

}  // namespace

bool RunUpdater(const QString &sysCode, int mode)
{
    const QString updater = programFolder() + update_files::Updater;
    QStringList arguments{sysCode.isEmpty() ? QStringLiteral("ALL") : sysCode};
    if (mode == 1)
        arguments << QStringLiteral("a");
    if (!QProcess::startDetached(updater, arguments, programFolder())) {
        ShowMsgBox(QStringLiteral("更新文件：") + updater + QStringLiteral("不存在！！！"), QStringLiteral("错误更新"),
                   QMessageBox::Critical);
        return false;
    }
    // The updater starts this program again by that name.
    IniFile settings(programFile(update_files::Settings));
    settings.writeString(QStringLiteral("Option"), QStringLiteral("ExeName"),
                         QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    TerminateApplication();
    return true;
}

bool CheckForUpdate(const QString &sysCode, int mode)
{
    const IniFile settings(programFile(update_files::Settings));
    if (settings.readInteger(QStringLiteral("Option"), QStringLiteral("AutoUpdateMode"), 0).value_or(0) == 0)
        return false;
    const QString server = settings.readString(QStringLiteral("Option"), QStringLiteral("DefaultServer"), QStringLiteral("server"));
    const QString connection = settings.readString(QStringLiteral("ServerList"), server).trimmed();
    if (connection.isEmpty())
        return false;
    const std::optional<QString> share = OpenUpdateShare(connection);
    if (!share)
        return false;

    const QString sharedList = *share + update_files::FileList;
    if (!QFileInfo(sharedList).isFile()) {
        showUpdateError(QStringLiteral("服务器连接失败，无法完成") + sharedList + QStringLiteral("的更新！！\n")
                        + QStringLiteral("无法从服务器:") + *share + QStringLiteral(";取得升级信息!!!"));
        return false;
    }
    SignedManifest manifest(*share);
    QString failed;
    if (!manifest.load(failed) || !manifest.matches(update_files::FileList, failed)) {
        verificationFailed(failed);
        return false;
    }
    bool changedSinceChecked = false;
    if (!copyIfChanged(sharedList, programFile(update_files::FileList), manifest.digest(update_files::FileList),
                       &changedSinceChecked)) {
        if (changedSinceChecked)
            verificationFailed(update_files::FileList);
        return false;
    }

    const IniFile list(programFile(update_files::FileList));
    const QString section = list.readString(kProgramSection, sysCode).trimmed();
    if (section.isEmpty())
        return false;
    QStringList paths;
    if (!listedPaths(list, section, paths))
        return false;
    if (!SectionChanged(*share, section) && !SectionChanged(*share, kPublicSection))
        return false;

    // The updater copies what the share holds: every listed file there must be the signed one.
    for (const QString &listed : std::as_const(paths)) {
        if (QFileInfo::exists(*share + *relativePath(listed)) && !manifest.matches(listed, failed)) {
            verificationFailed(failed);
            return false;
        }
    }
    return RunUpdater(sysCode, mode);
}
