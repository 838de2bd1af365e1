// Runs the vexoweb program as a child process and keeps its exit code and output.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vexo::test {

struct CliResult {
    int exitCode = -1; // -1 when the program crashed or did not finish
    QByteArray out;
    QString err;
};

inline CliResult runVexoweb(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(VEXOWEB_PATH), args);
    CliResult result;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace vexo::test
