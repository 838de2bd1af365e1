// The table of commands: one line per command, the implementation in a file of its own.
#include "cli/Commands.h"

namespace vexo::cli {

const QList<Command>& commands()
{
    static const QList<Command> table = {
    };
    return table;
}

} // namespace vexo::cli
