// vexo-make-project: writes a large host project and a file group for trying the editor.
#include "tools/projectgen/ProjectGenerator.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // Taken out wherever it stands, so that the positions read below hold with or without it.
    const bool ascii = args.removeAll(QStringLiteral("--ascii")) > 0;
    bool okObjects = false, okPages = false, okRows = false;
    // value() gives an empty text past the end, which toInt() refuses. A missing count is
    // therefore caught by its flag, while the row count falls back to 100.
    const int objects = args.value(1).toInt(&okObjects);
    const int pages = args.value(2).toInt(&okPages);
    const int rows = args.value(3, QStringLiteral("100")).toInt(&okRows);
    if (args.size() < 3 || !okObjects || !okPages || !okRows || objects < 1 || pages < 1 || rows < 0) {
        std::fprintf(stderr, "Aufruf: vexo-make-project [--ascii] ORDNER OBJEKTE SEITEN [ZEILEN_JE_SEITE]\n"
                             "  schreibt ORDNER/Haus.VEX und die Dateigruppe Haus; die Objekte heißen wie\n"
                             "  in einem Haus (\"Licht Küche Süd 2\"), mit --ascii Obj000000, Obj000001, ...\n");
        return 2;
    }
    const QString dir = args[0];
    // The result is not looked at: without the folder, writing the execution file fails and its
    // message is the one shown.
    QDir().mkpath(dir);
    const QString exec = QDir(dir).filePath(QStringLiteral("Haus.VEX"));
    QString error = vexo::projectgen::writeExecFile(exec, objects,
                                                    ascii ? vexo::projectgen::Names::Ascii : vexo::projectgen::Names::Home);
    // writeGroup() reads the execution file back, so it can run only once that file is written.
    if (error.isEmpty())
        error = vexo::projectgen::writeGroup(dir, QStringLiteral("Haus"), exec, pages, rows);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return 1;
    }
    return 0;
}
