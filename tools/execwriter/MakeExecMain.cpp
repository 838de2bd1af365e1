// vexo-make-exec: turns a UTF-8 file of plain lines into a scrambled execution file, for trying
// the editor and vexoweb on hand-made projects.
#include "tools/execwriter/ExecFileWriter.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

// Returns the exit status for wrong arguments, so that main can return the call itself; file
// errors end with 1.
int usage()
{
    std::fprintf(stderr, "Aufruf: vexo-make-exec [--key N] KLARTEXT AUSFUEHRUNGSDATEI\n"
                         "  KLARTEXT: UTF-8, eine Zeile je Zeile nach dem Kopf; N: 0 bis 255\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int key = 42;
    // The option counts only in first place with exactly four arguments: "--key 7 a" has three and
    // falls to the size check below.
    if (args.size() == 4 && args[0] == u"--key") {
        bool ok = false;
        key = args[1].toInt(&ok);
        if (!ok || key < 0 || key > 255)
            return usage();
        args = args.mid(2);
    }
    if (args.size() != 2)
        return usage();

    QFile in(args[0]);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(args[0]), qUtf8Printable(in.errorString()));
        return 1;
    }
    // A final line feed leaves one empty last element: "a\nb\n" splits into "a", "b" and "". Just
    // that one is dropped, so blank lines before it stay lines of the result.
    QStringList lines = QString::fromUtf8(in.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    // The writer has no byte for a carriage return, so one left over from CR LF would make write()
    // refuse the file.
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);

    const vexo::execwriter::ExecFileWriter writer{quint8(key)};
    const QString problem = writer.write(args[1], lines);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(problem));
        return 1;
    }
    return 0;
}
