// vexoweb: the editor's core without windows, for scripts and integrators.
#include "cli/Commands.h"
#include "platform/StdStreams.h"

#include <QCoreApplication>

#include <cstdio>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv)
{
    using namespace vexo::cli;
#ifdef Q_OS_WIN
    // Redirected, the same bytes on every system: UTF-8 with LF line ends, never translated to
    // CR LF. A console gets the text itself (platform/StdStreams.h).
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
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
        vexo::StderrMessages::write(invocation.text);
        return kExitUsage;
    }
    return kExitUsage;
}
