/*
 * Reports argument values a command cannot use, checks the size of bytes about to be written, and
 * prints output.
 */
#include "cli/Commands.h"

#include "platform/StdStreams.h"
#include "shared/FileLimits.h"

#include <algorithm>

namespace vexo::cli {

int usageError(const QString& command, const QString& problem)
{
    const auto& table = commands();
    const auto it = std::find_if(table.begin(), table.end(), [&](const Command& c) { return c.name == command; });
    // A name missing from the table passes null, so usageErrorText then gets only the problem.
    const QString text = usageErrorText(it == table.end() ? nullptr : &*it, problem);
    StderrMessages::write(text);
    return kExitUsage;
}

bool withinReadSize(const QByteArray& bytes, const QString& path, Messages& messages)
{
    // An empty text means the size is accepted.
    const QString refusal = fileSizeLimitMessage(path, bytes.size());
    if (!refusal.isEmpty())
        messages.error(refusal);
    return refusal.isEmpty();
}

void printOut(const QByteArray& utf8)
{
    platform::writeStdout(utf8);
}

} // namespace vexo::cli
