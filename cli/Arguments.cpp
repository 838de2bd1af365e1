/*
 * Sorts a command's arguments in one pass into values, switches and positional ones by the option
 * names the caller lists, checks the positional count at the end, and gives up at the first
 * problem without a partial result.
 */
#include "cli/Arguments.h"

#include "cli/Commands.h"

namespace vexo::cli {

std::optional<Arguments> parseArguments(const char* command, const QStringList& args,
                                        const QStringList& valueOptions,
                                        const QStringList& switchOptions, int positionalCount,
                                        int& exitCode)
{
    Arguments parsed;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (valueOptions.contains(arg)) {
            if (i + 1 >= args.size()) {
                exitCode = usageError(command, QStringLiteral("%1 braucht einen Wert").arg(arg));
                return std::nullopt;
            }
            // The next argument is taken whatever it looks like, so "--exec --json" stores
            // "--json" as the value. ++i keeps it from being read again as an option.
            parsed.values.insert(arg, args[++i]);
        } else if (switchOptions.contains(arg)) {
            parsed.switches.insert(arg);
        } else if (arg.startsWith(u"--")) {
            exitCode = usageError(command, QStringLiteral("unbekannte Option %1").arg(arg));
            return std::nullopt;
        } else {
            parsed.positional.append(arg);
        }
    }
    if (parsed.positional.size() != positionalCount) {
        exitCode = usageError(command, QStringLiteral("%1 Datei(en) erwartet").arg(positionalCount));
        return std::nullopt;
    }
    exitCode = 0;
    return parsed;
}

} // namespace vexo::cli
