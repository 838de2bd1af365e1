// The commands of vexoweb. Each takes its parsed arguments and returns the exit code (see
// CommandLine.h).
#pragma once

#include "cli/CommandLine.h"
#include "shared/Messages.h"

#include <QByteArray>

namespace vexo::cli {

// Every command, in the order the help lists them.
const QList<Command>& commands();

int runExecDump(const Arguments& args);    // ExecDumpCommand.cpp
int runPageDump(const Arguments& args);    // PageCommands.cpp
int runPageWrite(const Arguments& args);   // PageCommands.cpp
int runRefresh(const Arguments& args);     // GroupCommands.cpp
int runCheck(const Arguments& args);       // GroupCommands.cpp
int runWhereUsed(const Arguments& args);   // WhereUsedCommand.cpp
int runProjectDump(const Arguments& args); // ProjectCommands.cpp
int runProjectWrite(const Arguments& args); // ProjectCommands.cpp
int runUsersDump(const Arguments& args);   // ProjectCommands.cpp
int runUsersWrite(const Arguments& args);  // ProjectCommands.cpp
int runPreview(const Arguments& args);     // PreviewCommand.cpp
int runPageCopy(const Arguments& args);    // BulkCommands.cpp
int runApplyLayout(const Arguments& args); // BulkCommands.cpp
int runReplace(const Arguments& args);     // BulkCommands.cpp
int runHistoryList(const Arguments& args);    // HistoryCommands.cpp
int runHistoryShow(const Arguments& args);    // HistoryCommands.cpp
int runHistoryRestore(const Arguments& args); // HistoryCommands.cpp

// A value the command line gave that the command cannot use: the same form as the parser's
// errors on stderr; returns kExitUsage.
int usageError(const QString& command, const QString& problem);

// Whether a file of these bytes at path lies within the size the readers read; else reports the
// readers' message. A write command checks this, then reads its bytes back with the reader, so
// that it never writes a file that the readers would refuse.
bool withinReadSize(const QByteArray& bytes, const QString& path, Messages& messages);

// Writes text to stdout as UTF-8.
void printOut(const QByteArray& utf8);

} // namespace vexo::cli
