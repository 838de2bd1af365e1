/*
 * Turns an argument list into an Invocation that asks to run a command, show help or report a
 * usage error; it neither prints nor runs anything itself. parseCommandLine finds the command by
 * one or two words and hands the rest to parseCommandArguments, which sorts it by the command's
 * specs, checks what is missing or too much, and then brings paths into the system's form. The
 * first problem ends the parse. The result points into the list of commands passed in, so that
 * list must outlive it and stay unchanged.
 */
#include "cli/CommandLine.h"

#include <QDir>

#include <algorithm>

namespace vexo::cli {

namespace {

const QString kProgram = QStringLiteral("vexoweb");
const QString kHelpSwitch = QStringLiteral("--help");
const QString kHelpShort = QStringLiteral("-h");
const QString kHelpWord = QStringLiteral("help");
const QString kEndOfOptions = QStringLiteral("--");

bool isHelp(const QString& arg)
{
    return arg == kHelpSwitch || arg == kHelpShort;
}

// A lone "-" and an empty string count as positional. A negative number such as "-5" counts as an
// option and has to stand after "--". "--" itself matches too, so the parser must test for it
// first.
bool looksLikeOption(const QString& arg)
{
    return arg.size() > 1 && arg.startsWith(u'-');
}

// Used for the usage line and for the error about a missing option, so both show the same form:
// "[--exec DATEI]" when optional, "--out ORDNER" when required.
QString optionUsage(const OptionSpec& option)
{
    const QString text = option.valueName.isEmpty() ? option.name : option.name + u' ' + option.valueName;
    return option.required ? text : u'[' + text + u']';
}

// Two columns, the first as wide as its widest entry.
QString table(const QList<std::pair<QString, QString>>& rows)
{
    // With "page-copy" (9) and "history restore" (15) the width is 15, and two more spaces keep
    // the columns apart, so both descriptions start at the same place.
    qsizetype width = 0;
    for (const auto& row : rows)
        width = std::max(width, row.first.size());
    QString text;
    for (const auto& [left, right] : rows)
        text += QStringLiteral("  ") + left.leftJustified(width + 2) + right + u'\n';
    return text;
}

Invocation helpFor(const Command* command, const QList<Command>& commands)
{
    Invocation help;
    help.kind = Invocation::Kind::Help;
    help.command = command;
    help.text = command ? commandHelp(*command) : programHelp(commands);
    return help;
}

// kind is left at its default, which is UsageError.
Invocation usageError(const Command* command, const QString& problem)
{
    Invocation error;
    error.command = command;
    error.text = usageErrorText(command, problem);
    return error;
}

// Returns a pointer into the caller's list, not a copy; names must match in case.
const Command* findCommand(const QList<Command>& commands, const QString& name)
{
    for (const Command& command : commands)
        if (command.name == name)
            return &command;
    return nullptr;
}

const OptionSpec* findOption(const Command& command, const QString& name)
{
    for (const OptionSpec& option : command.options)
        if (option.name == name)
            return &option;
    return nullptr;
}

Invocation parseCommandArguments(const Command& command, const QStringList& args)
{
    // A help switch before "--" wins over everything else, even over errors in the remaining
    // arguments. After "--" it is plain text: "replace Haus.VWS -- --help x" searches for
    // "--help".
    const qsizetype optionsEnd = args.indexOf(kEndOfOptions);
    const QStringList optionPart = optionsEnd < 0 ? args : args.first(optionsEnd);
    if (std::any_of(optionPart.begin(), optionPart.end(), isHelp))
        return helpFor(&command, {});

    Invocation run;
    run.kind = Invocation::Kind::Run;
    run.command = &command;
    Arguments& parsed = run.arguments;
    bool options = true;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (options && arg == kEndOfOptions) {
            options = false;
            continue;
        }
        if (!options || !looksLikeOption(arg)) {
            parsed.positional.append(arg);
            continue;
        }
        // Only the first "=" splits, and only after a double dash: "--rename=A=B" gives the name
        // "--rename" and the value "A=B", while "-x=1" is looked up whole.
        const qsizetype equals = arg.startsWith(u"--") ? arg.indexOf(u'=') : -1;
        const QString name = equals < 0 ? arg : arg.left(equals);
        const OptionSpec* option = findOption(command, name);
        if (!option)
            return usageError(&command, QStringLiteral("unbekannte Option %1").arg(name));
        // A repeatable option passes here; values then keeps its last value and lists collects
        // them all in order.
        if (parsed.has(name) && !option->repeatable)
            return usageError(&command, QStringLiteral("%1 ist mehrfach angegeben").arg(name));
        if (option->valueName.isEmpty()) {
            if (equals >= 0)
                return usageError(&command, QStringLiteral("%1 nimmt keinen Wert").arg(name));
            parsed.switches.insert(name);
        } else if (equals >= 0 || i + 1 < args.size()) {
            // A separate value is taken even if it starts with a dash, and ++i skips it. "--out="
            // gives an empty value, which still counts as given in the check for required options
            // below.
            const QString value = equals >= 0 ? arg.mid(equals + 1) : args[++i];
            parsed.values.insert(name, value);
            parsed.lists[name].append(value);
        } else {
            return usageError(&command, QStringLiteral("%1 braucht einen Wert (%2)").arg(name, option->valueName));
        }
    }
    for (const OptionSpec& option : command.options)
        if (option.required && !parsed.has(option.name))
            return usageError(&command, QStringLiteral("%1 fehlt").arg(optionUsage(option)));
    // Relies on the optional arguments standing last: "history show" needs two of its three, so
    // with one given the index 1 names KENNUNG as missing, and a fourth is quoted as too much.
    const qsizetype required = std::count_if(command.arguments.begin(), command.arguments.end(),
                                             [](const ArgumentSpec& a) { return !a.optional; });
    if (parsed.positional.size() < required)
        return usageError(&command, QStringLiteral("%1 fehlt").arg(command.arguments[parsed.positional.size()].name));
    if (parsed.positional.size() > command.arguments.size())
        return usageError(&command, QStringLiteral("zu viele Argumente: %1").arg(parsed.positional[command.arguments.size()]));
    // Runs after the count check, which keeps the index within command.arguments. Texts are left
    // alone, as a slash in a search text must not become a backslash.
    for (qsizetype i = 0; i < parsed.positional.size(); ++i)
        if (!command.arguments[i].text)
            parsed.positional[i] = QDir::toNativeSeparators(parsed.positional[i]);
    for (const OptionSpec& option : command.options)
        if (option.path && parsed.values.contains(option.name)) {
            // values and lists hold the same value separately, so both must be converted or
            // value() and valuesOf() would disagree.
            parsed.values[option.name] = QDir::toNativeSeparators(parsed.values.value(option.name));
            for (QString& value : parsed.lists[option.name])
                value = QDir::toNativeSeparators(value);
        }
    return run;
}

} // namespace

QString Command::usage() const
{
    QStringList parts;
    for (const ArgumentSpec& argument : arguments)
        parts.append(argument.optional ? u'[' + argument.name + u']' : argument.name);
    for (const OptionSpec& option : options)
        parts.append(optionUsage(option));
    return parts.join(u' ');
}

Invocation parseCommandLine(const QList<Command>& commands, const QStringList& args)
{
    if (args.isEmpty())
        return usageError(nullptr, QStringLiteral("Befehl fehlt"));
    const QString& first = args.first();
    if (isHelp(first) || first == kHelpWord) {
        // "help" alone gives the program's help, and so does a leading "--help" or "-h" whatever
        // follows it.
        if (args.size() == 1 || first != kHelpWord)
            return helpFor(nullptr, commands);
        // The two-word name is tried first, for "help history list"; for "help page-copy" or when
        // the pair is unknown, the first word alone decides.
        const Command* command = args.size() > 2 ? findCommand(commands, args[1] + u' ' + args[2]) : nullptr;
        if (!command)
            command = findCommand(commands, args[1]);
        return command ? helpFor(command, commands)
                       : usageError(nullptr, QStringLiteral("unbekannter Befehl \"%1\"").arg(args[1]));
    }
    if (looksLikeOption(first))
        return usageError(nullptr, QStringLiteral("unbekannte Option %1").arg(first));
    // A family of commands is named by two words ("history list").
    if (args.size() > 1)
        if (const Command* command = findCommand(commands, first + u' ' + args[1]))
            return parseCommandArguments(*command, args.mid(2));
    const Command* command = findCommand(commands, first);
    if (!command) {
        // A word that only begins two-word names gets the list of its actions: "history" alone
        // names "history list", "history show" and "history restore". The added space keeps "hist"
        // from matching.
        QStringList family;
        for (const Command& c : commands)
            if (c.name.startsWith(first + u' '))
                family.append(c.name);
        if (!family.isEmpty())
            return usageError(nullptr, QStringLiteral("\"%1\" braucht eine Aktion: %2").arg(first, family.join(QStringLiteral(", "))));
        return usageError(nullptr, QStringLiteral("unbekannter Befehl \"%1\"").arg(first));
    }
    return parseCommandArguments(*command, args.mid(1));
}

QString programHelp(const QList<Command>& commands)
{
    QList<std::pair<QString, QString>> rows;
    for (const Command& command : commands)
        rows.append({command.name, command.summary});
    return QStringLiteral("Aufruf: %1 BEFEHL [ARGUMENTE]\n"
                          "Der Kern des Editors WEBServerVexo ohne Fenster: Dateien als JSON ausgeben und "
                          "schreiben, Dateigruppen prüfen und neu schreiben.\n\nBefehle:\n")
               .arg(kProgram)
        + table(rows)
        + QStringLiteral("\nHilfe zu einem Befehl: %1 BEFEHL --help\n"
                         "Rückgabewert: 0 erledigt, 1 Lesen oder Schreiben fehlgeschlagen (bei check: Befunde), "
                         "2 falscher Aufruf.\n")
              .arg(kProgram);
}

QString commandHelp(const Command& command)
{
    QString text = QStringLiteral("Aufruf: %1 %2 %3\n%4\n").arg(kProgram, command.name, command.usage(), command.summary);
    QList<std::pair<QString, QString>> arguments;
    for (const ArgumentSpec& argument : command.arguments)
        arguments.append({argument.name, argument.description});
    QList<std::pair<QString, QString>> options;
    for (const OptionSpec& option : command.options)
        options.append({option.valueName.isEmpty() ? option.name : option.name + u' ' + option.valueName,
                        option.description});
    // Added by hand because the parser handles the help switches before it looks at the command's
    // options, so no command lists them.
    options.append({kHelpShort + QStringLiteral(", ") + kHelpSwitch, QStringLiteral("zeigt diese Hilfe")});
    text += QStringLiteral("\nArgumente:\n") + table(arguments);
    text += QStringLiteral("\nOptionen:\n") + table(options);
    return text;
}

QString usageErrorText(const Command* command, const QString& problem)
{
    // All values go in through one arg call, so a "%1" that the user typed and problem quotes
    // stays as it is and is not filled in again.
    if (!command)
        return QStringLiteral("%1: %2\nAufruf: %1 BEFEHL [ARGUMENTE]\nHilfe: %1 --help\n").arg(kProgram, problem);
    return QStringLiteral("%1 %2: %3\nAufruf: %1 %2 %4\nHilfe: %1 %2 --help\n")
        .arg(kProgram, command->name, problem, command->usage());
}

} // namespace vexo::cli
