#pragma once
// The statistics benchmarks' common frame: a day, a month and a year up to yesterday, and the
// table of three figures per run and range, each the median of its rounds:
//   function  the statistics function (or statement) alone, sent as psql sends it;
//   plain     one set-wise SELECT over the same rows computing the same figures;
//   program   the screen's run path, as the user's click starts it;
// with program/function (what the client adds) and function/plain (what the function adds to
// reading the rows). The three are taken one after the other in each round, so they see the
// same load.
#include <QApplication>
#include <QFile>
#include <QList>
#include <QString>
#include <QTextStream>

#include <map>

#include "bench_settings.h"
#include "platform/fonts.h"

struct BenchRange {
    QString name, start, stop;  // "YYYYMMDD"
};

// Yesterday, the 30 days and the 365 days up to yesterday.
inline QList<BenchRange> benchRanges(TfrmDB &db)
{
    const QString yesterday = benchDayBack(db, 1);
    return {{QStringLiteral("a day"), yesterday, yesterday},
            {QStringLiteral("a month"), benchDayBack(db, 30), yesterday},
            {QStringLiteral("a year"), benchDayBack(db, 365), yesterday}};
}

inline SqlParams rangeParams(const BenchRange &r)
{
    return {{QStringLiteral("s"), r.start}, {QStringLiteral("e"), r.stop}};
}

class ThreeWayTable {
public:
    void add(const QString &run, const BenchRange &range, double program, double function, double plain)
    {
        const QString key = run + QStringLiteral(", ") + range.name;
        if (!m_program.count(key))
            m_order << key;
        m_program[key] << program;
        m_function[key] << function;
        m_plain[key] << plain;
    }

    void print(QTextStream &out) const
    {
        const auto line = [&out](const QString &figure, const QStringList &cells) {
            QString text = QStringLiteral("%1").arg(figure, -34);
            for (const QString &cell : cells)
                text += QStringLiteral(" %1").arg(cell, 10);
            out << text << '\n';
        };
        line(QStringLiteral("run, range"), {QStringLiteral("function"), QStringLiteral("plain"), QStringLiteral("program"),
                                            QStringLiteral("prog/func"), QStringLiteral("func/plain")});
        for (const QString &key : m_order) {
            const double p = median(m_program.at(key)), f = median(m_function.at(key)), pl = median(m_plain.at(key));
            line(key, {QString::number(f, 'f', 1), QString::number(pl, 'f', 1), QString::number(p, 'f', 1),
                       QString::number(f > 0 ? p / f : 0, 'f', 2), QString::number(pl > 0 ? f / pl : 0, 'f', 2)});
        }
    }

private:
    QStringList m_order;
    std::map<QString, QList<double>> m_program, m_function, m_plain;
};

// The load while the figures were taken, for the report beside them.
inline QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2) : QStringLiteral("?");
}

// The offscreen platform unless another is asked for; before the QApplication is made.
inline int &useOffscreenPlatform(int &argc)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}

// The benchmarks' application: offscreen unless told otherwise, with the forms' Chinese font.
class BenchApplication : public QApplication {
public:
    BenchApplication(int &argc, char **argv) : QApplication(useOffscreenPlatform(argc), argv) { useChineseApplicationFont(); }
};

// One run of a statistics benchmark: the command line's settings and rounds, a copy of the demo
// database (its loads and runs write) signed on as the program's role, every message answered
// and the errors counted; finish() prints the table and drops the copy.
class StatBenchRun {
public:
    explicit StatBenchRun(bool warningsAreErrors = true) : presenter(warningsAreErrors) {}

    // False (with the reason on stderr) when the settings, the copy or the sign-on fail.
    bool open(int argc, char **argv, const QString &copyName, int defaultRounds)
    {
        rounds = benchRounds(argc, argv, defaultRounds);
        const QMap<QString, QString> env = readBenchSettings(argc, argv);
        if (env.isEmpty())
            return false;
        source = env.value(QStringLiteral("PGDATABASE"));
        copy = copyName;
        if (!copyBenchDatabase(env, copy))
            return false;
        setMessagePresenter(&presenter);
        if (!openBenchSession(db, env, copy))
            return false;
        CurUserId = QStringLiteral("1001");
        return true;
    }

    // Prints what was timed with the table and the load beside it, drops the copy; the exit
    // code: 1 when an error made the figures void.
    int finish(const QString &what, const ThreeWayTable &table, int failures = 0)
    {
        setMessagePresenter(nullptr);
        db.closeAll();
        dropBenchDatabase(copy);
        QTextStream out(stdout);
        out << what << " on a copy of " << source << ", " << rounds << " rounds, medians in ms, load average "
            << loadAverage() << '\n';
        table.print(out);
        if (presenter.errors > 0)
            out << presenter.errors << " errors: the figures are void\n";
        return presenter.errors + failures > 0 ? 1 : 0;
    }

    CountingPresenter presenter;
    TfrmDB db;
    QString source, copy;
    int rounds = 1;
};
