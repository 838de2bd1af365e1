// vexoweb: the editor's core without windows, for scripts and integrators.
#include "cli/Commands.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace {

void printHelp(FILE* to)
{
    std::fprintf(to, "Aufruf: vexoweb BEFEHL [ARGUMENTE]\n\nBefehle:\n");
    for (const auto& command : vexo::cli::commands())
        std::fprintf(to, "  %s %s\n      %s\n", command.name, command.usage, command.summary);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vexoweb"));
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        printHelp(stderr);
        return 2;
    }
    const QString name = args.takeFirst();
    if (name == u"--help" || name == u"-h" || name == u"help") {
        printHelp(stdout);
        return 0;
    }
    for (const auto& command : vexo::cli::commands())
        if (name == QLatin1String(command.name))
            return command.run(args);
    std::fprintf(stderr, "vexoweb: unbekannter Befehl \"%s\"\n\n", name.toLocal8Bit().constData());
    printHelp(stderr);
    return 2;
}
