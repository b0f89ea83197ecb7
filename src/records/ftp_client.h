#pragma once
// A small FTP client over libcurl for the case-document store: log in, create a folder, fetch
// a file. One client keeps one logged-in control connection for its calls. TLS is used when the
// server offers it (certificates checked as usual); plain FTP otherwise.
//
// The password is handed to libcurl and wiped from this side at once: the client never keeps
// it, and no text it returns (the error texts included) holds it.
#include <QByteArray>
#include <QString>

class QIODevice;

class FtpClient {
public:
    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    // Where and as whom to log in. `password` is wiped after it was handed over.
    void setAccount(const QString &host, int port, const QString &user, QByteArray &password);
    // How long connecting and waiting for a server reply may take (0: libcurl's defaults), and
    // how long a transfer may stall before it is given up.
    void setTimeouts(int connectMs, int stallSeconds);

    // Logs in (connecting first when needed). False with errorString() on failure.
    bool connect();
    // Creates `folder` under the root ("MKD"); false when the server refuses (it may exist).
    bool makeFolder(const QString &folder);

    enum class Fetch { Done, Missing, Failed };
    // Downloads "/" + the segments joined by "/" into `out`. Missing: the folder or the file is
    // not on the server. Failed: anything else, a transfer broken off included.
    Fetch download(const QStringList &segments, QIODevice &out);

    // Ends the connection and forgets the account.
    void disconnect();
    QString errorString() const { return m_error; }

private:
    bool perform(const QByteArray &url, QIODevice *out);

    void *m_curl = nullptr;  // CURL *
    QString m_host;
    int m_port = 21;
    int m_connectMs = 0;
    int m_stallSeconds = 0;
    int m_lastCode = 0;
    QString m_error;
};
