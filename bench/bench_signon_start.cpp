// Start-up to the painted sign-on dialog beside a bare Qt dialog (not a test: run by hand).
//   bench_signon_start [settings file] [rounds] [program]
// Starts, round-robin, the program as a user starts it (its program folder with the demo's
// profiles, as scripts/run writes them) until its sign-on dialog has been painted once
// (QUORVANE_BENCH_END_AT_SIGN_ON, see frame/startup.cpp), and the floor (bench_signon_floor:
// QApplication and a QDialog with two QLineEdits, ended after the first paint), plain and with
// Chinese texts and the CJK font; process start to exit, wall clock (and, beside it, to the
// "painted" line each prints at its first paint, and the CPU time the process used). Offscreen, and under Xvfb
// (started here, once, so its own start is not counted) when it is installed. The settings
// file only gives the program folder its server alias: nothing before the dialog reaches the
// database. `program` times another build of the program (a baseline) the same way.
#include <QDir>
#include <QFile>
#include <QList>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench_settings.h"

extern char **environ;

namespace {

struct Run {
    double ms = 0;         // spawn to exit
    double paintedMs = 0;  // spawn to the "painted" line
    double cpuMs = 0;      // user + system CPU time of the process: less swayed by a busy machine
    bool painted = false;
};

// The environment of this process with `overrides` set (an empty value removes the name).
std::vector<std::string> childEnvironment(const std::map<std::string, std::string> &overrides)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        if (!overrides.count(name))
            env.push_back(entry);
    }
    for (const auto &[name, value] : overrides)
        if (!value.empty())
            env.push_back(name + '=' + value);
    return env;
}

// Runs `argv` in `folder` with `env` and waits for it: wall clock from the spawn to the exit,
// and whether it printed "painted".
Run runOnce(const std::vector<std::string> &argv, const std::vector<std::string> &env, const std::string &folder)
{
    Run run;
    int out[2];
    if (pipe(out) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char *> args, envp;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string printed;
    char buffer[256];
    ssize_t n;
    while (spawned == 0 && ((n = read(out[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))) {
        if (n <= 0)
            continue;
        printed.append(buffer, size_t(n));
        if (run.paintedMs == 0 && printed.find("painted") != std::string::npos)
            run.paintedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    close(out[0]);
    int status = 0;
    struct rusage usage {};
    if (spawned == 0)
        wait4(pid, &status, 0, &usage);
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
                + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    run.painted = spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0
                  && printed.find("painted") != std::string::npos;
    return run;
}

// An Xvfb of this benchmark on a free display; stopped by the destructor.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        int fd[2];
        if (pipe(fd) != 0)
            return;
        const std::string path = xvfb.toStdString(), displayFd = std::to_string(fd[1]);
        std::vector<std::string> argv{path, "-displayfd", displayFd, "-screen", "0", "1280x800x24", "-nolisten", "tcp"};
        std::vector<char *> args;
        for (std::string &a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fd[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fd[1]);
        std::string number;
        char c;
        while (spawned == 0 && read(fd[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fd[0]);
        if (spawned != 0)
            m_pid = 0;
        else if (!number.empty())
            m_display = ':' + number;
    }
    ~VirtualDisplay()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    // ":N", or empty when there is no Xvfb.
    std::string display() const { return m_display; }

private:
    pid_t m_pid = 0;
    std::string m_display;
};

QString spread(QList<double> values)
{
    std::sort(values.begin(), values.end());
    if (values.isEmpty())
        return QStringLiteral("-");
    return QStringLiteral("%1 (%2–%3)")
        .arg(median(values), 0, 'f', values.first() < 10 ? 2 : 1)
        .arg(values.first(), 0, 'f', values.first() < 10 ? 2 : 1)
        .arg(values.last(), 0, 'f', values.first() < 10 ? 2 : 1);
}

bool writeText(const QString &path, const QString &text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(text.toUtf8());
    return true;
}

// The program folder as scripts/run writes it for the demo: profile, server alias, skins, layouts.
bool writeProgramFolder(const QString &home, const QMap<QString, QString> &env)
{
    const QString source = QStringLiteral(QUORVANE_SOURCE_DIR);
    QDir().mkpath(home + QStringLiteral("/skins"));
    for (const QString &skin : QDir(source + QStringLiteral("/skins")).entryList({QStringLiteral("*.skn")}, QDir::Files))
        QFile::copy(source + QStringLiteral("/skins/") + skin, home + QStringLiteral("/skins/") + skin);
    for (const QString &layout : QDir(source + QStringLiteral("/layouts")).entryList({QStringLiteral("*.fr3")}, QDir::Files))
        QFile::copy(source + QStringLiteral("/layouts/") + layout, home + u'/' + layout);
    const QString user = env.value(QStringLiteral("QV_SCHEMA_USER"), QStringLiteral("his"));
    return writeText(home + QStringLiteral("/Login.INI"),
                     QStringLiteral("[MAIN]\nSERVERNAME=HIS\nUSERNAME=%1\nZSKSERVERNAME=HIS\nCXKSERVERNAME=N\nLoginType=0\n\n"
                                    "[OTHER]\nSFDXTYX=N\n")
                         .arg(user))
           && writeText(home + QStringLiteral("/pg_service.conf"),
                        QStringLiteral("[HIS]\nhost=%1\nport=%2\ndbname=%3\n")
                            .arg(env.value(QStringLiteral("PGHOST"), QStringLiteral("/tmp")),
                                 env.value(QStringLiteral("PGPORT"), QStringLiteral("5432")),
                                 env.value(QStringLiteral("PGDATABASE"), QStringLiteral("quorvane"))));
}

}  // namespace

int main(int argc, char **argv)
{
    // The settings are optional here: without them the alias points nowhere, which the dialog
    // never notices.
    QMap<QString, QString> settings;
    if (argc > 1 && argv[1][0] != '\0')
        settings = readBenchSettings(QString::fromLocal8Bit(argv[1]));
    const int rounds = benchRounds(argc, argv, 11);
    const std::string program = argc > 3 ? argv[3] : QUORVANE_PROGRAM_PATH;
    const std::string floor = SIGNON_FLOOR_PATH;

    QTemporaryDir scratch;
    const QString home = scratch.filePath(QStringLiteral("home"));
    if (!scratch.isValid() || !QDir().mkpath(home) || !writeProgramFolder(home, settings)) {
        QTextStream(stderr) << "cannot write the program folder in " << scratch.path() << '\n';
        return 1;
    }
    // A session's runtime folder (the single-instance lock lives there) is a private tmpfs
    // folder; without one here, a private folder in /dev/shm stands in for it.
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    std::optional<QTemporaryDir> ownRuntime;
    if (runtime.isEmpty()) {
        ownRuntime.emplace(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/bench-signon-XXXXXX")
                                                                     : scratch.filePath(QStringLiteral("runtime-XXXXXX")));
        runtime = ownRuntime->path();
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    struct Case {
        QString name;
        std::vector<std::string> argv;
        bool isProgram;
    };
    const QList<Case> cases{{QStringLiteral("program"), {program}, true},
                            {QStringLiteral("floor"), {floor}, false},
                            {QStringLiteral("floor zh"), {floor, "zh"}, false}};

    VirtualDisplay xvfb;
    QList<QString> platforms{QStringLiteral("offscreen")};
    if (!xvfb.display().empty())
        platforms << QStringLiteral("xcb");

    QTextStream out(stdout);
    out << "start to the painted sign-on dialog, process start to exit, " << rounds
        << " rounds (+1 warm-up) round-robin, ms: median (min–max); load average " << loadAverage() << '\n'
        << "program " << QString::fromStdString(program) << '\n';
    if (platforms.size() == 1)
        out << "no Xvfb: offscreen only\n";
    int unpainted = 0;
    for (const QString &platform : platforms) {
        const std::string homeDir = home.toStdString();
        std::map<std::string, std::string> common{{"QT_QPA_PLATFORM", platform.toStdString()},
                                                  {"XDG_RUNTIME_DIR", runtime.toStdString()},
                                                  {"DISPLAY", platform == u"xcb" ? xvfb.display() : std::string()}};
        std::map<std::string, std::string> programVars = common;
        programVars["QUORVANE_HOME"] = homeDir;
        programVars["PGSERVICEFILE"] = homeDir + "/pg_service.conf";
        programVars["QUORVANE_BENCH_END_AT_SIGN_ON"] = "1";
        const std::vector<std::string> programEnv = childEnvironment(programVars), floorEnv = childEnvironment(common);

        QMap<QString, QList<double>> times, paintedTimes, cpuTimes;
        QList<double> ratioPlain, ratioZh, cpuRatioZh;
        for (int round = 0; round <= rounds; ++round) {
            QMap<QString, double> thisRound, paintedThisRound, cpuThisRound;
            // The order turns each round, so no case always follows the same one.
            for (qsizetype i = 0; i < cases.size(); ++i) {
                const Case &c = cases.at((i + round) % cases.size());
                const Run run = runOnce(c.argv, c.isProgram ? programEnv : floorEnv, homeDir);
                if (!run.painted) {
                    ++unpainted;
                    QTextStream(stderr) << platform << ' ' << c.name << ": no painted dialog\n";
                }
                thisRound[c.name] = run.ms;
                paintedThisRound[c.name] = run.paintedMs;
                cpuThisRound[c.name] = run.cpuMs;
            }
            if (round == 0)
                continue;  // warm-up
            for (auto it = thisRound.cbegin(); it != thisRound.cend(); ++it) {
                times[it.key()] << it.value();
                paintedTimes[it.key()] << paintedThisRound.value(it.key());
                cpuTimes[it.key()] << cpuThisRound.value(it.key());
            }
            cpuRatioZh << cpuThisRound[QStringLiteral("program")] / cpuThisRound[QStringLiteral("floor zh")];
            ratioPlain << thisRound[QStringLiteral("program")] / thisRound[QStringLiteral("floor")];
            ratioZh << thisRound[QStringLiteral("program")] / thisRound[QStringLiteral("floor zh")];
        }
        out << platform << ":            to exit                (to the painted line)    [CPU time]\n";
        for (const Case &c : cases)
            out << QStringLiteral("  %1 %2  %3  %4\n")
                       .arg(c.name, -10)
                       .arg(spread(times.value(c.name)), -22)
                       .arg(u'(' + spread(paintedTimes.value(c.name)) + u')', -24)
                       .arg(u'[' + spread(cpuTimes.value(c.name)) + u']');
        out << QStringLiteral("  program / floor     %1 per round\n").arg(spread(ratioPlain));
        out << QStringLiteral("  program / floor zh  %1 per round\n").arg(spread(ratioZh));
        out << QStringLiteral("  CPU time, program / floor zh  %1 per round\n").arg(spread(cpuRatioZh));
    }
    if (unpainted > 0)
        out << unpainted << " runs without a painted dialog: the figures are void\n";
    return unpainted > 0 ? 1 : 0;
}
