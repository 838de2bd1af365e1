// Generated projects and groups for the benchmarks, made once per size and process in a
// temporary folder.
#pragma once

#include "tools/projectgen/ProjectGenerator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

#include <sys/resource.h>

namespace vexo::bench {

inline QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// Names as in a home, or with VEXO_BENCH_NAMES=ascii the numbered ASCII names, for comparison.
inline projectgen::Names names()
{
    return qEnvironmentVariable("VEXO_BENCH_NAMES") == u"ascii" ? projectgen::Names::Ascii : projectgen::Names::Home;
}

// The execution file of a project with this many objects.
inline QString execFile(int objects)
{
    static QHash<int, QString> made;
    if (!made.contains(objects)) {
        const QString path = scratch().filePath(QStringLiteral("Haus%1.VEX").arg(objects));
        const QString error = projectgen::writeExecFile(path, objects, names());
        if (!error.isEmpty())
            qFatal("%s", qPrintable(error));
        made.insert(objects, path);
    }
    return made.value(objects);
}

// The folder of a group "Haus" with this many pages of `rows` object rows, over a project of
// `objects` objects.
inline QString groupFolder(int objects, int pages, int rows)
{
    static QHash<QString, QString> made;
    const QString key = QStringLiteral("%1-%2-%3").arg(objects).arg(pages).arg(rows);
    if (!made.contains(key)) {
        const QString dir = scratch().filePath(QStringLiteral("group-") + key);
        QDir().mkpath(dir);
        const QString error = projectgen::writeGroup(dir, QStringLiteral("Haus"), execFile(objects), pages, rows);
        if (!error.isEmpty())
            qFatal("%s", qPrintable(error));
        made.insert(key, dir);
    }
    return made.value(key);
}

inline qint64 fileSize(const QString& path)
{
    return QFileInfo(path).size();
}

// Seconds that a command takes, for the ratios against the system's own tools: the best of three
// runs, so that one run slowed by the rest of the machine does not flatter the ratio.
inline double secondsOf(const QString& program, const QStringList& args, const std::function<void()>& before = {})
{
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        if (before)
            before();
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        process.start(program, args);
        process.waitForFinished(-1);
        const double seconds = timer.nsecsElapsed() / 1e9;
        best = run == 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

// The page faults of the process so far that needed no reading from disk: each a first touch of
// memory fresh from the system.
inline long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

} // namespace vexo::bench
