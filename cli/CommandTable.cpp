// The table of commands: one entry per command with its arguments and options, the
// implementation in a file of its own.
#include "cli/Commands.h"

namespace vexo::cli {

namespace {

OptionSpec execOption(const QString& use)
{
    return {QStringLiteral("--exec"), QStringLiteral("DATEI"), use, false, true};
}

OptionSpec execOptionOfGroup()
{
    return execOption(QStringLiteral("die Ausführungsdatei; ohne die Option die der Zeile \"VEXFile\" der Projektdatei"));
}

OptionSpec localeOption()
{
    return {QStringLiteral("--locale"), QStringLiteral("NAME"),
            QStringLiteral("die Regionaleinstellung der Zahlenform, etwa de_DE (sonst die der Umgebung)")};
}

ArgumentSpec jsonInput()
{
    return {QStringLiteral("DATEI.json"), QStringLiteral("die JSON-Datei, wie der passende ...-dump sie ausgibt")};
}

ArgumentSpec groupArgument()
{
    return {QStringLiteral("GRUPPE.VWS"), QStringLiteral("die Projektdatei der Dateigruppe; Datenordner und Gruppenname folgen aus dem Pfad")};
}

} // namespace

const QList<Command>& commands()
{
    static const QList<Command> table = {
        {QStringLiteral("exec-dump"),
         QStringLiteral("liest eine Ausführungsdatei und gibt das Projektmodell als JSON aus"),
         {{QStringLiteral("DATEI"), QStringLiteral("die Ausführungsdatei (.VEX oder .VEP)")}},
         {{QStringLiteral("--summary"), {}, QStringLiteral("nur die Anzahl der Objekte, Variablen und Typen")},
          {QStringLiteral("--objbox"), {}, QStringLiteral("auch die abgeleiteten Einträge und die Objektliste des Seiteneditors")}},
         runExecDump},
        {QStringLiteral("page-dump"),
         QStringLiteral("gibt eine Seitendatei als JSON aus"),
         {{QStringLiteral("DATEI.SHT"), QStringLiteral("die Seitendatei")}},
         {execOption(QStringLiteral("die Ausführungsdatei, in deren Projekt die Objekte und Makros gesucht werden"))},
         runPageDump},
        {QStringLiteral("page-write"),
         QStringLiteral("schreibt eine Seitendatei aus JSON"),
         {jsonInput(), {QStringLiteral("AUSGABE.SHT"), QStringLiteral("die Seitendatei, die geschrieben wird")}},
         {execOption(QStringLiteral("die Ausführungsdatei, in deren Projekt die Objekte und Makros gesucht werden")),
          {QStringLiteral("--site"), QStringLiteral("NAME"), QStringLiteral("der Seitenname (sonst \"SiteName\" der JSON-Datei)")},
          localeOption()},
         runPageWrite},
        {QStringLiteral("refresh"),
         QStringLiteral("schreibt alle Seiten der Dateigruppe neu (nach einer geänderten Ausführungsdatei)"),
         {groupArgument()},
         {execOptionOfGroup(), localeOption(),
          {QStringLiteral("--dry-run"), {}, QStringLiteral("schreibt nichts, nennt nur, was sich änderte")},
          {QStringLiteral("--force"), {}, QStringLiteral("schreibt auch, wenn mehr als die Hälfte der Zeilen wegfiele")}},
         runRefresh},
        {QStringLiteral("check"),
         QStringLiteral("prüft eine Dateigruppe auf fehlende Seiten, Objekte, Linkziele und Ähnliches"),
         {groupArgument()},
         {execOptionOfGroup(),
          {QStringLiteral("--json"), {}, QStringLiteral("die Befunde als JSON")}},
         runCheck},
        {QStringLiteral("project-dump"),
         QStringLiteral("gibt eine Projektdatei als JSON aus"),
         {{QStringLiteral("DATEI.VWS"), QStringLiteral("die Projektdatei")}},
         {},
         runProjectDump},
        {QStringLiteral("project-write"),
         QStringLiteral("schreibt eine Projektdatei aus JSON"),
         {jsonInput(), {QStringLiteral("AUSGABE.VWS"), QStringLiteral("die Projektdatei, die geschrieben wird")}},
         {},
         runProjectWrite},
        {QStringLiteral("users-dump"),
         QStringLiteral("gibt eine Benutzerdatei als JSON aus; Kennwörter nur mit --with-passwords"),
         {{QStringLiteral("DATEI.USR"), QStringLiteral("die Benutzerdatei")}},
         {{QStringLiteral("--with-passwords"), {}, QStringLiteral("die Kennwörter im Klartext statt ********")}},
         runUsersDump},
        {QStringLiteral("users-write"),
         QStringLiteral("schreibt eine Benutzerdatei aus JSON"),
         {jsonInput(), {QStringLiteral("AUSGABE.USR"), QStringLiteral("die Benutzerdatei, die geschrieben wird")}},
         {},
         runUsersWrite},
        {QStringLiteral("preview"),
         QStringLiteral("schreibt eine Vorschau aller Seiten der Dateigruppe als HTML mit index.html"),
         {groupArgument()},
         {{QStringLiteral("--out"), QStringLiteral("ORDNER"), QStringLiteral("der Ordner der HTML-Dateien"), true, true},
          execOptionOfGroup(), localeOption()},
         runPreview},
    };
    return table;
}

} // namespace vexo::cli
