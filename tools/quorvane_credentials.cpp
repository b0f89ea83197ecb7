// Writes stored credential values for the demo database and profiles, with the program's own
// codecs: used by the database loader and the run script, not installed with the program.
//
//   quorvane-credentials encrypt KEY TEXT      credential format ("FirstLogin.INI", XT_DBMS00.SJKKL0)
//   quorvane-credentials hash EMPNO PASSWORD   stored password form (BM_YGBM00.YHKL00)
//   quorvane-credentials profile TEXT          old-scheme profile-coded text
//
// Secrets are taken from the environment variable named by --env NAME in place of an argument,
// so that they do not show in the process list: e.g. `encrypt HIS --env QV_PASSWORD`.
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

#include "session/credential_codecs.h"

namespace {

int usage()
{
    std::fputs("usage: quorvane-credentials encrypt KEY TEXT | hash EMPNO PASSWORD | profile TEXT\n"
               "       (any TEXT or PASSWORD may be given as --env NAME)\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // "--env NAME" stands for the value of that environment variable.
    for (qsizetype i = 0; i + 1 < args.size(); ++i) {
        if (args.at(i) == u"--env") {
            args[i] = qEnvironmentVariable(args.at(i + 1).toLocal8Bit().constData());
            args.removeAt(i + 1);
        }
    }
    QString out;
    if (args.size() == 3 && args[0] == u"encrypt") {
        out = EncryptPassword(args[1], args[2]);
        if (out.isEmpty()) {
            std::fputs("quorvane-credentials: the key is longer than 8 bytes\n", stderr);
            return 1;
        }
    } else if (args.size() == 3 && args[0] == u"hash") {
        bool ok = false;
        const qint64 employee = args[1].toLongLong(&ok);
        if (!ok)
            return usage();
        out = PasswordHash(employee, args[2]);
    } else if (args.size() == 2 && args[0] == u"profile") {
        out = EncodeProfileText(args[1]);
    } else {
        return usage();
    }
    std::printf("%s\n", out.toUtf8().constData());
    return 0;
}
