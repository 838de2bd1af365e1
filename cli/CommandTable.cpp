// The table of commands: one line per command, the implementation in a file of its own.
#include "cli/Commands.h"

namespace vexo::cli {

int runExecDump(const QStringList& args); // ExecDumpCommand.cpp
int runPageDump(const QStringList& args);  // PageCommands.cpp
int runPageWrite(const QStringList& args); // PageCommands.cpp
int runRefresh(const QStringList& args);   // GroupCommands.cpp
int runCheck(const QStringList& args);     // GroupCommands.cpp
int runProjectDump(const QStringList& args); // ProjectCommands.cpp
int runProjectWrite(const QStringList& args); // ProjectCommands.cpp
int runUsersDump(const QStringList& args); // ProjectCommands.cpp
int runUsersWrite(const QStringList& args); // ProjectCommands.cpp
int runPreview(const QStringList& args);   // PreviewCommand.cpp

const QList<Command>& commands()
{
    static const QList<Command> table = {
        {"exec-dump", "DATEI [--summary] [--objbox]", "liest eine Ausführungsdatei und gibt das Projektmodell als JSON aus", runExecDump},
        {"page-dump", "DATEI.SHT [--exec DATEI]", "gibt eine Seitendatei als JSON aus", runPageDump},
        {"page-write", "DATEI.json AUSGABE.SHT [--exec DATEI] [--site NAME] [--locale NAME]", "schreibt eine Seitendatei aus JSON", runPageWrite},
        {"refresh", "GRUPPE.VWS [--exec DATEI] [--locale NAME]", "schreibt alle Seiten der Dateigruppe neu (nach einer geänderten Ausführungsdatei)", runRefresh},
        {"check", "GRUPPE.VWS [--exec DATEI] [--json]", "prüft eine Dateigruppe auf fehlende Seiten, Objekte, Linkziele und Ähnliches", runCheck},
        {"project-dump", "DATEI.VWS", "gibt eine Projektdatei als JSON aus", runProjectDump},
        {"project-write", "DATEI.json AUSGABE.VWS", "schreibt eine Projektdatei aus JSON", runProjectWrite},
        {"users-dump", "DATEI.USR [--with-passwords]", "gibt eine Benutzerdatei als JSON aus; Kennwörter nur mit --with-passwords", runUsersDump},
        {"users-write", "DATEI.json AUSGABE.USR", "schreibt eine Benutzerdatei aus JSON", runUsersWrite},
        {"preview", "GRUPPE.VWS --out ORDNER [--exec DATEI] [--locale NAME]", "schreibt eine Vorschau aller Seiten der Dateigruppe als HTML mit index.html", runPreview},
    };
    return table;
}

} // namespace vexo::cli
