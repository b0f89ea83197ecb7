/*
 * Wraps one libcurl handle as an FTP session. The library's functions are resolved at run time
 * into a table shared by the whole process, and a handle is created only if that table is
 * complete. setAccount comes first, as it stores host and port and gives the handle the login;
 * connect, makeFolder and download then each build a URL and go through perform, which sets the
 * options, runs the request and leaves the result in m_lastCode and m_error. After disconnect the
 * handle is gone, and setAccount must be called again before further requests.
 */
#include "records/ftp_client.h"

#include <QIODevice>
#include <QStringList>
#include <QUrl>

#include <curl/curl.h>

#include "platform/system_library.h"

namespace {

// libcurl is loaded when the first client is made, not with the program: with the TLS,
// Kerberos and LDAP libraries it pulls in, it would add a good part of the start-up before the
// sign-on dialog. Not there: every client fails with "libcurl not available".
struct CurlApi {
    decltype(&curl_easy_init) easy_init = nullptr;
    // This function is variadic, so the compiler does not convert its arguments: numeric options
    // must be passed as long, which is why the calls below write 1L or cast with long().
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

const CurlApi *curlApi()
{
    // The lambda runs once and its result is kept, a null one included: after a failed load, later
    // clients get null at once and the library is not tried again.
    static const CurlApi *const api = []() -> const CurlApi * {
        static CurlApi a;
        SystemLibrary library(QStringLiteral("curl"), 4);  // libcurl.so.4
        library.resolve(a.easy_init, "curl_easy_init");
        library.resolve(a.easy_setopt, "curl_easy_setopt");
        library.resolve(a.easy_perform, "curl_easy_perform");
        library.resolve(a.easy_strerror, "curl_easy_strerror");
        library.resolve(a.easy_cleanup, "curl_easy_cleanup");
        library.resolve(a.slist_append, "curl_slist_append");
        library.resolve(a.slist_free_all, "curl_slist_free_all");
        return library.complete() ? &a : nullptr;
    }();
    return api;
}

// A handle exists only where the library was loaded, so the calls below find it there.
const CurlApi &curl() { return *curlApi(); }

void *newHandle() { return curlApi() ? curl().easy_init() : nullptr; }

CURL *handle(void *p) { return static_cast<CURL *>(p); }

size_t writeTo(char *data, size_t size, size_t count, void *device)
{
    const qint64 bytes = qint64(size * count);
    const qint64 written = static_cast<QIODevice *>(device)->write(data, bytes);
    return written == bytes ? size_t(bytes) : 0;  // anything less stops the transfer
}

void wipe(QByteArray &secret)
{
    // Filling comes first, because after clear() the array is empty and there is nothing left to
    // overwrite.
    secret.fill('\0');
    secret.clear();
}

}  // namespace

FtpClient::FtpClient() { m_curl = newHandle(); }

FtpClient::~FtpClient() { disconnect(); }

void FtpClient::setAccount(const QString &host, int port, const QString &user, QByteArray &password)
{
    // disconnect() leaves no handle, so an account set after it starts with a new one.
    if (!m_curl)
        m_curl = newHandle();
    m_host = host;
    m_port = port > 0 ? port : 21;
    if (m_curl) {
        curl().easy_setopt(handle(m_curl), CURLOPT_USERNAME, user.toUtf8().constData());
        // libcurl keeps its own copy; ours is wiped right away.
        curl().easy_setopt(handle(m_curl), CURLOPT_PASSWORD, password.constData());
    }
    // Outside the handle test, so the caller's password is wiped even when libcurl could not be
    // loaded.
    wipe(password);
}

void FtpClient::setTimeouts(int connectMs, int stallSeconds)
{
    m_connectMs = connectMs;
    m_stallSeconds = stallSeconds;
}

bool FtpClient::perform(const QByteArray &url, QIODevice *out)
{
    // Both results are reset first, so a call that ends early does not report the error of the one
    // before. The handle keeps its options between calls, so whatever differs from call to call
    // has to be set again here.
    m_error.clear();
    m_lastCode = 0;
    if (!m_curl) {
        m_error = QStringLiteral("libcurl not available");
        return false;
    }
    CURL *c = handle(m_curl);
    char errorText[CURL_ERROR_SIZE] = {};
    curl().easy_setopt(c, CURLOPT_URL, url.constData());
    curl().easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl().easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl().easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    if (m_connectMs > 0) {
        curl().easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(m_connectMs));
        // This option counts whole seconds, so the milliseconds are rounded up: 1500 gives 2 and
        // 200 gives 1, where plain division would give 0.
        curl().easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long((m_connectMs + 999) / 1000));
    }
    if (m_stallSeconds > 0) {
        // Together these two give up a transfer that stays below 1 byte per second for
        // m_stallSeconds; a slow one that still moves goes on.
        curl().easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl().easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(m_stallSeconds));
    }
    // Without an output device the request logs in and runs its commands but transfers no body.
    curl().easy_setopt(c, CURLOPT_NOBODY, out ? 0L : 1L);
    curl().easy_setopt(c, CURLOPT_WRITEFUNCTION, &writeTo);
    curl().easy_setopt(c, CURLOPT_WRITEDATA, static_cast<void *>(out));
    const CURLcode code = curl().easy_perform(c);
    // errorText lives on this stack frame while the handle lives on, so libcurl must let go of the
    // buffer before the function returns.
    curl().easy_setopt(c, CURLOPT_ERRORBUFFER, static_cast<char *>(nullptr));
    m_lastCode = int(code);
    if (code == CURLE_OK)
        return true;
    m_error = QString::fromUtf8(curl().easy_strerror(code));
    if (errorText[0])
        m_error += QStringLiteral(": ") + QString::fromUtf8(errorText).trimmed();
    return false;
}

namespace {

QByteArray ftpUrl(const QString &host, int port, const QStringList &segments, bool folder)
{
    QByteArray url = "ftp://";
    // The colons of an IPv6 address would be read as the port separator, so such a host goes in
    // brackets.
    url += host.contains(u':') ? '[' + host.toUtf8() + ']' : QUrl::toPercentEncoding(host);
    url += ':' + QByteArray::number(port) + '/';
    QByteArrayList parts;
    // Each segment is encoded on its own, so a slash inside one becomes %2F and does not open a
    // new level. On port 21, the segments "12" and "a b.doc" end the URL in ":21/12/a%20b.doc".
    for (const QString &s : segments)
        parts << QUrl::toPercentEncoding(s);
    url += parts.join('/');
    if (folder && !parts.isEmpty())
        url += '/';
    return url;
}

}  // namespace

bool FtpClient::connect() { return perform(ftpUrl(m_host, m_port, {}, true), nullptr); }

bool FtpClient::makeFolder(const QString &folder)
{
    if (!m_curl)
        return false;
    const QByteArray command = "MKD " + folder.toUtf8();
    curl_slist *quote = curl().slist_append(nullptr, command.constData());
    curl().easy_setopt(handle(m_curl), CURLOPT_QUOTE, quote);
    const bool ok = perform(ftpUrl(m_host, m_port, {}, true), nullptr);
    // libcurl does not copy the list, so the handle must drop it before it is freed; left set, MKD
    // would also run again with the next request.
    curl().easy_setopt(handle(m_curl), CURLOPT_QUOTE, static_cast<curl_slist *>(nullptr));
    curl().slist_free_all(quote);
    return ok;
}

FtpClient::Fetch FtpClient::download(const QStringList &segments, QIODevice &out)
{
    // writeTo passes data on as it arrives, so after a failure `out` may already hold part of the
    // file.
    if (perform(ftpUrl(m_host, m_port, segments, false), &out))
        return Fetch::Done;
    // A folder that cannot be entered, or a file the server does not have.
    if (m_lastCode == CURLE_REMOTE_ACCESS_DENIED || m_lastCode == CURLE_REMOTE_FILE_NOT_FOUND)
        return Fetch::Missing;
    // A missing libcurl ends here too, since perform then leaves m_lastCode at 0.
    return Fetch::Failed;
}

void FtpClient::disconnect()
{
    if (m_curl)
        curl().easy_cleanup(handle(m_curl));  // closes the connection, frees libcurl's copy of the account
    m_curl = nullptr;
}
