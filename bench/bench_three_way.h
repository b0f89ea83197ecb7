#pragma once
// The statistics benchmarks' common frame: a day, a month and a year up to yesterday, and the
// table of three figures per run and range, each the median of its rounds:
//   function  the statistics function (or statement) alone, sent as psql sends it;
//   plain     one set-wise SELECT over the same rows computing the same figures;
//   program   the screen's run path, as the user's click starts it;
// with program/function (what the client adds) and function/plain (what the function adds to
// reading the rows). The three are taken one after the other in each round, so they see the
// same load. The run itself (settings, copy, sign-on, printing) is bench_settings.h's BenchRun;
// the parameter rows the statistics procedures read are written here as the screens write them.
#include <QList>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <map>

#include "bench_settings.h"
#include "kit/kit_sql.h"

struct BenchRange {
    QString name, start, stop;  // "YYYYMMDD"
};

// The days from `fromDaysBack` to `toDaysBack` days ago (0 is today), named for the table.
inline BenchRange benchRange(TfrmDB &db, const QString &name, int fromDaysBack, int toDaysBack)
{
    return {name, benchDayBack(db, fromDaysBack), benchDayBack(db, toDaysBack)};
}

// Yesterday, the 30 days and the 365 days up to yesterday.
inline QList<BenchRange> benchRanges(TfrmDB &db)
{
    return {benchRange(db, QStringLiteral("a day"), 1, 1), benchRange(db, QStringLiteral("a month"), 30, 1),
            benchRange(db, QStringLiteral("a year"), 365, 1)};
}

inline SqlParams rangeParams(const BenchRange &r)
{
    return {{QStringLiteral("s"), r.start}, {QStringLiteral("e"), r.stop}};
}

// The figures' medians, a row per figure in the order first added. Where the program's call is
// part of a larger run (a parameter row written before it, its rows read and deleted after it),
// addWhole() gives that run's time too, shown in a "whole" column beside the program's.
class ThreeWayTable {
public:
    explicit ThreeWayTable(QString heading = QStringLiteral("run, range")) : m_heading(std::move(heading)) {}

    void add(const QString &figure, double program, double function, double plain)
    {
        Samples &s = samples(figure);
        s.program << program;
        s.function << function;
        s.plain << plain;
    }
    void add(const QString &run, const BenchRange &range, double program, double function, double plain)
    {
        add(key(run, range), program, function, plain);
    }
    void addWhole(const QString &figure, double whole) { samples(figure).whole << whole; }
    void addWhole(const QString &run, const BenchRange &range, double whole) { addWhole(key(run, range), whole); }

    void print(QTextStream &out) const
    {
        qsizetype width = 34;
        bool wholes = false;
        for (const QString &figure : m_order) {
            width = std::max(width, figure.size());
            wholes = wholes || !m_samples.at(figure).whole.isEmpty();
        }
        const auto line = [&out, width](const QString &figure, const QStringList &cells) {
            QString text = QStringLiteral("%1").arg(figure, -int(width));
            for (const QString &cell : cells)
                text += QStringLiteral(" %1").arg(cell, 10);
            out << text << '\n';
        };
        QStringList heads{QStringLiteral("function"), QStringLiteral("plain"), QStringLiteral("program")};
        if (wholes)
            heads << QStringLiteral("whole");
        line(m_heading, heads << QStringLiteral("prog/func") << QStringLiteral("func/plain"));
        for (const QString &figure : m_order) {
            const Samples &s = m_samples.at(figure);
            const double p = median(s.program), f = median(s.function), pl = median(s.plain);
            QStringList cells{QString::number(f, 'f', 1), QString::number(pl, 'f', 1), QString::number(p, 'f', 1)};
            if (wholes)
                cells << (s.whole.isEmpty() ? QString() : QString::number(median(s.whole), 'f', 1));
            line(figure, cells << QString::number(f > 0 ? p / f : 0, 'f', 2) << QString::number(pl > 0 ? f / pl : 0, 'f', 2));
        }
    }

private:
    struct Samples {
        QList<double> program, function, plain, whole;
    };
    static QString key(const QString &run, const BenchRange &range) { return run + QStringLiteral(", ") + range.name; }
    Samples &samples(const QString &figure)
    {
        if (!m_samples.count(figure))
            m_order << figure;
        return m_samples[figure];
    }

    QString m_heading;
    QStringList m_order;
    std::map<QString, Samples> m_samples;
};

// The parameter row of `flag` for the days [start, stop], committed, as the statistics screens
// write it before their procedures.
inline void writeRangeRow(TfrmDB &db, const QString &flag, const QString &start, const QString &stop)
{
    db.execute(kit_sql::DeleteFlagRows, {{QStringLiteral("flag"), flag}});
    db.execute(kit_sql::InsertParameterRow,
               {{QStringLiteral("flag"), flag}, {QStringLiteral("startd"), start}, {QStringLiteral("stopda"), stop}});
    db.ExecSQLText(QStringLiteral("Commit"));
}

// The income runs' parameter row: whole days, every hospital and insurance, no department.
inline void writeIncomeRangeRow(TfrmDB &db, const QString &flag, const QString &start, const QString &stop)
{
    db.execute(kit_sql::DeleteFlagRows, {{QStringLiteral("flag"), flag}});
    db.execute(kit_sql::InsertParameterRowEx,
               {{QStringLiteral("flag"), flag}, {QStringLiteral("startd"), start}, {QStringLiteral("stopda"), stop},
                {QStringLiteral("startt"), QStringLiteral("00:00:00")}, {QStringLiteral("stopti"), QStringLiteral("23:59:59")},
                {QStringLiteral("YYID00"), QStringLiteral("%")}, {QStringLiteral("BRYBLB"), QStringLiteral("%")},
                {QStringLiteral("TJBMBH"), QStringLiteral("0")}});
    db.ExecSQLText(QStringLiteral("Commit"));
}
