// vexoweb-manpage LANGUAGE VERSION OUTPUT: writes vexoweb's manual page (LANGUAGE "de" or "en")
// at build time, from the table the program itself is built from.
#include "cli/Commands.h"
#include "cli/ManPage.h"

#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace vexo::cli;
    const QByteArray language = argc == 4 ? QByteArray(argv[1]) : QByteArray();
    if (language != "de" && language != "en") {
        std::fputs("Aufruf: vexoweb-manpage de|en VERSION AUSGABE\n", stderr);
        return kExitUsage;
    }
    const QString page = manPage(commands(), language == "de" ? ManLanguage::German : ManLanguage::English,
                                 QString::fromLocal8Bit(argv[2]));
    QFile out(QString::fromLocal8Bit(argv[3]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(page.toUtf8()) < 0 || !out.flush()) {
        std::fprintf(stderr, "vexoweb-manpage: %s: %s\n", argv[3], qPrintable(out.errorString()));
        return kExitFailed;
    }
    return kExitDone;
}
