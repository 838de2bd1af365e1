// vexoweb's command line: every command's lines parsed into what the command gets, or refused in
// the one form of a usage error; generated help for the program and each command; exit codes.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "tests/cli/CliRunner.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vexo::cli;
using Kind = Invocation::Kind;

namespace {

// Most tests here call parseCommandLine and the help functions directly with the table that
// commands() returns; the last one starts the built program and checks its exit code and both
// streams. words() turns a literal line into an argument list, and described() flattens the parsed
// arguments into one sorted line, so a table row can state input and expected result as plain
// text. The loops over commands() follow the table by themselves. The expected lines, usage texts
// and the number of commands are written out by hand and have to change with it.
QStringList words(const char* line)
{
    // Empty parts are skipped, so "" gives an empty list, the case of no command at all. There is
    // no quoting: an argument that is empty or holds a blank cannot be written this way.
    return QString::fromUtf8(line).split(u' ', Qt::SkipEmptyParts);
}

// What the command gets, as one line: positional arguments, then options and switches by name.
QString described(const Arguments& args)
{
    QStringList options;
    // An option with an empty value keeps its equals sign, as "--exec=", and so differs from a
    // switch, which is its bare name.
    for (auto it = args.values.begin(); it != args.values.end(); ++it)
        options.append(it.key() + u'=' + it.value());
    for (const QString& name : args.switches)
        options.append(name);
    // Only the options are sorted, since the order of the positional arguments has a meaning.
    // "--summary --objbox" and "--objbox --summary" both give "--objbox --summary".
    options.sort();
    return (args.positional + options).join(u' ');
}

TEST(CommandLine, EveryCommandsLinesGiveTheirArgumentsOrOneFormOfError)
{
    const struct Case {
        // The line leaves out the program's own name, so its first word is the command or an
        // option of the program.
        const char* line;
        Kind kind;
        // For Help it is the name of the command whose help is shown, empty for the help of the
        // program.
        const char* result; // Run: what the command gets; UsageError: the first line of the error
    } cases[] = {
        {"exec-dump Haus.VEX", Kind::Run, "Haus.VEX"},
        {"exec-dump Haus.VEX --summary --objbox", Kind::Run, "Haus.VEX --objbox --summary"},
        {"exec-dump", Kind::UsageError, "vexoweb exec-dump: DATEI fehlt"},
        {"exec-dump a.VEX b.VEX", Kind::UsageError, "vexoweb exec-dump: zu viele Argumente: b.VEX"},
        {"exec-dump Haus.VEX --kurz", Kind::UsageError, "vexoweb exec-dump: unbekannte Option --kurz"},
        {"exec-dump Haus.VEX --summary=ja", Kind::UsageError, "vexoweb exec-dump: --summary nimmt keinen Wert"},
        {"exec-dump Haus.VEX --summary --summary", Kind::UsageError,
         "vexoweb exec-dump: --summary ist mehrfach angegeben"},

        {"page-dump Haus_Flur.SHT --exec Haus.VEX", Kind::Run, "Haus_Flur.SHT --exec=Haus.VEX"},
        {"page-dump --exec=Haus.VEX Haus_Flur.SHT", Kind::Run, "Haus_Flur.SHT --exec=Haus.VEX"},
        {"page-dump Haus_Flur.SHT --exec=", Kind::Run, "Haus_Flur.SHT --exec="},
        {"page-dump -- -Flur.SHT", Kind::Run, "-Flur.SHT"},
        {"page-dump Haus_Flur.SHT --exec", Kind::UsageError, "vexoweb page-dump: --exec braucht einen Wert (DATEI)"},
        {"page-dump Haus_Flur.SHT -x", Kind::UsageError, "vexoweb page-dump: unbekannte Option -x"},

        {"page-write p.json Haus_Küche.SHT --exec Haus.VEX --site Küche --locale de_DE", Kind::Run,
         "p.json Haus_Küche.SHT --exec=Haus.VEX --locale=de_DE --site=Küche"},
        {"page-write p.json", Kind::UsageError, "vexoweb page-write: AUSGABE.SHT fehlt"},
        {"page-write p.json a.SHT --site", Kind::UsageError, "vexoweb page-write: --site braucht einen Wert (NAME)"},

        {"refresh Haus.VWS --dry-run --force --locale C", Kind::Run, "Haus.VWS --dry-run --force --locale=C"},
        {"refresh --exec Haus.VEX", Kind::UsageError, "vexoweb refresh: GRUPPE.VWS fehlt"},

        {"check Haus.VWS --json --exec Haus.VEX", Kind::Run, "Haus.VWS --exec=Haus.VEX --json"},
        {"check Haus.VWS --json=ja", Kind::UsageError, "vexoweb check: --json nimmt keinen Wert"},

        {"project-dump Haus.VWS", Kind::Run, "Haus.VWS"},
        {"project-dump", Kind::UsageError, "vexoweb project-dump: DATEI.VWS fehlt"},
        {"project-dump Haus.VWS --json", Kind::UsageError, "vexoweb project-dump: unbekannte Option --json"},

        {"project-write p.json Haus.VWS", Kind::Run, "p.json Haus.VWS"},
        {"project-write p.json", Kind::UsageError, "vexoweb project-write: AUSGABE.VWS fehlt"},

        {"users-dump Haus_WEBUSERS.USR --with-passwords", Kind::Run, "Haus_WEBUSERS.USR --with-passwords"},
        {"users-dump Haus_WEBUSERS.USR --all", Kind::UsageError, "vexoweb users-dump: unbekannte Option --all"},

        {"users-write u.json Haus_WEBUSERS.USR", Kind::Run, "u.json Haus_WEBUSERS.USR"},
        {"users-write u.json b.USR c", Kind::UsageError, "vexoweb users-write: zu viele Argumente: c"},

        {"preview Haus.VWS --out vorschau", Kind::Run, "Haus.VWS --out=vorschau"},
        {"preview Haus.VWS --exec Haus.VEX", Kind::UsageError, "vexoweb preview: --out ORDNER fehlt"},

        // Before and instead of a command.
        {"", Kind::UsageError, "vexoweb: Befehl fehlt"},
        {"gibtsnicht a", Kind::UsageError, "vexoweb: unbekannter Befehl \"gibtsnicht\""},
        {"--version", Kind::UsageError, "vexoweb: unbekannte Option --version"},
        {"help gibtsnicht", Kind::UsageError, "vexoweb: unbekannter Befehl \"gibtsnicht\""},
        {"--help", Kind::Help, ""},
        {"-h", Kind::Help, ""},
        {"help", Kind::Help, ""},
        {"help page-dump", Kind::Help, "page-dump"},
        // Help wins over what else is wrong; after "--" it is a file name.
        {"page-dump --unbekannt --help", Kind::Help, "page-dump"},
        {"page-dump -- --help", Kind::Run, "--help"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Invocation parsed = parseCommandLine(commands(), words(c.line));
        // A wrong kind ends the whole test, because the switch below reads the fields that belong
        // to the expected kind. The text is printed along, so an unexpected usage error shows its
        // message.
        ASSERT_EQ(parsed.kind, c.kind) << parsed.text.toStdString();
        const QString result = QString::fromUtf8(c.result);
        switch (c.kind) {
        case Kind::Run:
            EXPECT_EQ(described(parsed.arguments), result);
            break;
        case Kind::Help:
            // No command is set for the program's own help. The null QString then equals the "" of
            // the row.
            EXPECT_EQ(parsed.command ? parsed.command->name : QString(), result);
            break;
        case Kind::UsageError: {
            const QStringList lines = parsed.text.split(u'\n');
            // The number of lines is asserted because lines[0] to lines[2] are read below.
            ASSERT_EQ(lines.size(), 4) << parsed.text.toStdString(); // three lines and the line end
            EXPECT_EQ(lines[0], result);
            // An error found before a command is known points to the program, a later one to the
            // command: "--version" ends with "Hilfe: vexoweb --help", "exec-dump" without a file
            // with "Hilfe: vexoweb exec-dump --help".
            const QString program = parsed.command ? QStringLiteral("vexoweb ") + parsed.command->name
                                                   : QStringLiteral("vexoweb");
            const QString usage = parsed.command ? parsed.command->usage() : QStringLiteral("BEFEHL [ARGUMENTE]");
            EXPECT_EQ(lines[1], QStringLiteral("Aufruf: ") + program + u' ' + usage);
            EXPECT_EQ(lines[2], QStringLiteral("Hilfe: ") + program + QStringLiteral(" --help"));
            break;
        }
        }
    }
}

// Messages name files as the system does: on Windows "C:\\Daten\\Haus.VWS", also for a file given
// as "C:/Daten/Haus.VWS". Values that name no file stay as given.
TEST(CommandLine, FilesAndFoldersReachTheCommandInTheSystemsOwnForm)
{
    // One line with a path as positional argument, one after an equals sign and one as a separate
    // word. The slash in the locale is there to show that this value is not converted.
    const Invocation run = parseCommandLine(
        commands(), words("preview C:/Daten/Haus.VWS --out=C:/Vorschau/neu --exec ../Vexo/Haus.VEX --locale de/DE"));
    ASSERT_EQ(run.kind, Kind::Run);
#ifdef Q_OS_WIN
    EXPECT_EQ(described(run.arguments),
              QStringLiteral("C:\\Daten\\Haus.VWS --exec=..\\Vexo\\Haus.VEX --locale=de/DE --out=C:\\Vorschau\\neu"));
#else
    // The slash is already the system's form here, so the values stay as typed and only the order
    // of the options changes through described().
    EXPECT_EQ(described(run.arguments),
              QStringLiteral("C:/Daten/Haus.VWS --exec=../Vexo/Haus.VEX --locale=de/DE --out=C:/Vorschau/neu"));
#endif
}

TEST(CommandLine, HelpComesFromTheTableForTheProgramAndEachCommand)
{
    const QString program = programHelp(commands());
    EXPECT_TRUE(program.startsWith(QStringLiteral("Aufruf: vexoweb BEFEHL [ARGUMENTE]\n")));
    for (const Command& command : commands()) {
        SCOPED_TRACE(command.name.toStdString());
        // The blanks on both sides keep a name from being found as a part of a longer one.
        EXPECT_TRUE(program.contains(QStringLiteral("  ") + command.name + u' '));
        const QString help = commandHelp(command);
        // The arg() call with three texts fills all places in one pass, so a percent sign inside a
        // usage or summary is not taken for a place.
        EXPECT_TRUE(help.startsWith(QStringLiteral("Aufruf: vexoweb %1 %2\n%3\n").arg(command.name, command.usage(), command.summary)));
        for (const ArgumentSpec& argument : command.arguments)
            EXPECT_TRUE(help.contains(argument.name + QStringLiteral("  ")));
        for (const OptionSpec& option : command.options)
            EXPECT_TRUE(help.contains(option.name)) << option.name.toStdString();
        EXPECT_TRUE(help.contains(QStringLiteral("-h, --help")));
    }
    // Adding or removing a command makes this line fail until the number is changed as well.
    EXPECT_EQ(commands().size(), 17);
    const auto usageOf = [](const char* name) {
        // Held by one reference, so that begin and end belong to the same container.
        const auto& table = commands();
        // The name must be in the table, as the found entry is used directly.
        return std::find_if(table.begin(), table.end(), [&](const Command& c) { return c.name == QLatin1String(name); })->usage();
    };
    // Brackets mark what may be left out. --out stands without them because preview refuses a line
    // that lacks it, as the "--out ORDNER fehlt" case above shows.
    EXPECT_EQ(usageOf("preview"), QStringLiteral("GRUPPE.VWS --out ORDNER [--exec DATEI] [--locale NAME]"));
    EXPECT_EQ(usageOf("refresh"), QStringLiteral("GRUPPE.VWS [--exec DATEI] [--locale NAME] [--dry-run] [--force] "
                                                 "[--rename ALT=NEU] [--rename-map DATEI] [--drop-missing]"));
    EXPECT_EQ(usageOf("where-used"), QStringLiteral("GRUPPE.VWS NAME [--exec DATEI] [--json]"));
    // The two words are the name of one entry in the table, and an optional positional argument
    // gets brackets like an option.
    EXPECT_EQ(usageOf("history show"), QStringLiteral("GRUPPE.VWS KENNUNG [DATEI]"));
    EXPECT_EQ(usageOf("page-copy"), QStringLiteral("GRUPPE.VWS SEITE NEU"));
    EXPECT_EQ(usageOf("apply-layout"), QStringLiteral("GRUPPE.VWS QUELLE [--to SEITE,…] [--all] --parts TEIL,…"));
    EXPECT_EQ(usageOf("replace"), QStringLiteral("GRUPPE.VWS SUCHEN ERSETZEN [--fields FELD,…] [--match-case] [--whole-word] [--dry-run]"));
}

// The program itself: help on stdout with 0, every usage error on stderr with 2 and nothing on
// stdout, also a value the command refuses after parsing.
TEST(CommandLine, ExitCodesAndStreamsOfTheProgram)
{
    using vexo::test::runVexoweb;
    const auto help = runVexoweb({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, kExitDone);
    // The bytes on stdout have to be the same text that programHelp gives inside the test, read as
    // UTF-8 and with nothing added.
    EXPECT_EQ(QString::fromUtf8(help.out), programHelp(commands()));
    EXPECT_TRUE(help.err.isEmpty());

    const auto commandHelpRun = runVexoweb({QStringLiteral("check"), QStringLiteral("-h")});
    EXPECT_EQ(commandHelpRun.exitCode, kExitDone);
    EXPECT_TRUE(commandHelpRun.out.startsWith("Aufruf: vexoweb check GRUPPE.VWS"));

    const struct {
        // A list instead of a line, because words() could not produce the argument that is a
        // single blank.
        QStringList args;
        const char* firstLine;
    } errors[] = {
        {{}, "vexoweb: Befehl fehlt"},
        {{QStringLiteral("page-dump")}, "vexoweb page-dump: DATEI.SHT fehlt"},
        {{QStringLiteral("page-write"), QStringLiteral("p.json"), QStringLiteral("a.SHT"), QStringLiteral("--locale"),
          QStringLiteral("xx_Unsinn")},
         "vexoweb page-write: unbekannte Regionaleinstellung"},
        {{QStringLiteral("exec-dump"), QStringLiteral(" ")}, "vexoweb exec-dump: DATEI ist leer"},
        {{QStringLiteral("preview"), QStringLiteral("G.VWS"), QStringLiteral("--out=")},
         "vexoweb preview: --out ORDNER ist leer"},
    };
    for (const auto& e : errors) {
        SCOPED_TRACE(e.args.join(u' ').toStdString());
        const auto run = runVexoweb(e.args);
        // runVexoweb leaves -1 after a crash or a timeout, so neither can pass for a usage error.
        EXPECT_EQ(run.exitCode, kExitUsage);
        EXPECT_TRUE(run.out.isEmpty());
        const QStringList lines = run.err.split(u'\n');
        // The same form as in the parser's test, now also for errors that come from the command
        // itself, such as an unknown locale.
        ASSERT_EQ(lines.size(), 4) << run.err.toStdString();
        EXPECT_EQ(lines[0], QString::fromUtf8(e.firstLine));
        // Only the start is compared, since the rest depends on the command.
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Aufruf: vexoweb")));
        EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Hilfe: vexoweb")));
    }
}

} // namespace
