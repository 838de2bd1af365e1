// The arguments of a command: positional ones in order, options with a value ("--exec FILE")
// and switches ("--json").
#pragma once

#include <QHash>
#include <QSet>
#include <QStringList>

namespace vexo::cli {

struct Arguments {
    QStringList positional;
    QHash<QString, QString> values;
    QSet<QString> switches;

    QString value(const QString& option) const { return values.value(option); }
    bool has(const QString& option) const { return switches.contains(option) || values.contains(option); }
};

// Splits args by the options the command knows. An unknown option, a value option without its
// value or a wrong count of positional arguments prints a usage error; the result is then empty
// and exitCode is 2.
std::optional<Arguments> parseArguments(const char* command, const QStringList& args,
                                        const QStringList& valueOptions,
                                        const QStringList& switchOptions, int positionalCount,
                                        int& exitCode);

} // namespace vexo::cli
