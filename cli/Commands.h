// The commands of vexoweb. Each takes the arguments after its name and returns the exit code:
// 0 done, 1 a failed read or write (or, for check, findings), 2 a usage error.
#pragma once

#include <QStringList>

#include <functional>

namespace vexo::cli {

struct Command {
    const char* name;
    const char* usage;   // one line: arguments and options
    const char* summary; // one line: what it does
    std::function<int(const QStringList& args)> run;
};

// Every command, in the order the help lists them.
const QList<Command>& commands();

// Shared by the commands: prints a usage error for the command on stderr and returns 2.
int usageError(const char* command, const QString& problem);

// Writes text to stdout as UTF-8.
void printOut(const QByteArray& utf8);

} // namespace vexo::cli
