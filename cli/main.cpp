// vexoweb: the editor's core without windows, for scripts and integrators.
#include "cli/Commands.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace vexo::cli;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vexoweb"));
    const Invocation invocation = parseCommandLine(commands(), app.arguments().mid(1));
    switch (invocation.kind) {
    case Invocation::Kind::Run:
        return invocation.command->run(invocation.arguments);
    case Invocation::Kind::Help:
        printOut(invocation.text.toUtf8());
        return kExitDone;
    case Invocation::Kind::UsageError:
        std::fputs(invocation.text.toLocal8Bit().constData(), stderr);
        return kExitUsage;
    }
    return kExitUsage;
}
