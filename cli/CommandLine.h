// The command line of vexoweb: one table of commands with their arguments and options, from
// which the parser, the usage lines, the help texts and the usage errors all come.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace vexo::cli {

// Exit codes of every command.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1; // a failed read or write (or, for check, findings)
inline constexpr int kExitUsage = 2;  // the command line is wrong

// The arguments of a command as parsed: positional ones in order, options with a value
// ("--exec FILE" or "--exec=FILE") and switches ("--json").
struct Arguments {
    QStringList positional;
    QHash<QString, QString> values;    // the last value of each option
    QHash<QString, QStringList> lists; // every value of a repeatable option, in order
    QSet<QString> switches;

    QString value(const QString& option) const { return values.value(option); }
    QStringList valuesOf(const QString& option) const { return lists.value(option); }
    bool has(const QString& option) const { return switches.contains(option) || values.contains(option); }
};

// Each text is German, as the help shows it, and English, for the English manual page, so that
// both pages come from this one table. Arguments name files (or ids without a separator), and
// files and folders reach the command in the system's own form ("C:\Daten\Haus.VWS" for
// "C:/Daten/Haus.VWS" on Windows), so that messages name them as Windows names them.
struct ArgumentSpec {
    QString name;        // as the usage line shows it: "DATEI.SHT"
    QString description;
    QString english;
    bool optional = false; // only after the required ones; shown as "[NAME]"
    bool text = false;     // a name, not a file: taken as typed
};

struct OptionSpec {
    QString name;        // "--exec"
    QString valueName;   // "DATEI"; empty for a switch
    QString description;
    QString english;
    bool required = false;
    bool path = false;   // the value names a file or a folder
    bool repeatable = false; // may be given more than once; Arguments::valuesOf has every value
};

struct Command {
    QString name;                   // one word, or two for a family of commands ("history list")
    QString summary;                // one line: what it does
    QString english;                // the summary in English
    QList<ArgumentSpec> arguments;  // in this order, the optional ones last
    QList<OptionSpec> options;
    std::function<int(const Arguments&)> run;

    // The arguments and options as one line: "DATEI.SHT [--exec DATEI]".
    QString usage() const;
};

// What a command line asks for. A usage error's text is the one form every error of the command
// line takes: the problem, the usage line and where to find the help.
struct Invocation {
    enum class Kind { Run, Help, UsageError };
    Kind kind = Kind::UsageError;
    const Command* command = nullptr; // none for the program's own help and errors
    Arguments arguments;
    QString text;                     // Help: for stdout; UsageError: for stderr
};

// args without the program's name.
Invocation parseCommandLine(const QList<Command>& commands, const QStringList& args);

QString programHelp(const QList<Command>& commands);
QString commandHelp(const Command& command);
// command: null for an error before a command was named.
QString usageErrorText(const Command* command, const QString& problem);

} // namespace vexo::cli
