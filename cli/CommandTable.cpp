// The table of commands: one entry per command with its arguments and options, the
// implementation in a file of its own.
#include "cli/Commands.h"

namespace vexo::cli {

namespace {

// Takes a pointer where QStringLiteral needs a literal in place, so that output and pageArgument
// can pass their parameters on. No length is given, so the text must end with a null character, as
// each u"" literal does.
QString q(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// The specs are filled by position, so the order of the fields in OptionSpec counts: the last two
// values here are required (false) and path (true). Most fields are strings, and swapping two of
// them would still compile but put the wrong text into the help. As a path, the value reaches the
// command with the system's separators.
OptionSpec execOption(const QString& use, const QString& english)
{
    return {q(u"--exec"), q(u"DATEI"), use, english, false, true};
}

// For page-dump and page-write, which are given a single page and no project file that could name
// the execution file. This variant and the next differ only in their texts; the parser treats them
// alike.
OptionSpec execOptionOfPage()
{
    return execOption(q(u"die Ausführungsdatei, in deren Projekt die Objekte und Makros gesucht werden"),
                      q(u"the execution file whose project holds the objects and macros"));
}

// For refresh, check, where-used and preview. The parser fills in no default: without the option,
// has("--exec") is false and value("--exec") is empty, so the fallback the text describes is up to
// the command.
OptionSpec execOptionOfGroup()
{
    return execOption(q(u"die Ausführungsdatei; ohne die Option die der Zeile \"VEXFile\" der Projektdatei"),
                      q(u"the execution file; without the option that of the line \"VEXFile\" of the project file"));
}

// Shared by page-write, refresh and preview. The flags are left out and stay false, so the value
// is optional and reaches the command as typed; the parser does not check that it names a locale.
OptionSpec localeOption()
{
    return {q(u"--locale"), q(u"NAME"),
            q(u"die Regionaleinstellung der Zahlenform, etwa de_DE (sonst die der Umgebung)"),
            q(u"the locale of the number format, such as de_DE (otherwise that of the environment)")};
}

// The first argument of page-write, project-write and users-write, with the output file second.
// Commands read their arguments by index, so changing this order in the table means changing the
// command as well.
ArgumentSpec jsonInput()
{
    return {q(u"DATEI.json"), q(u"die JSON-Datei, wie der passende ...-dump sie ausgibt"),
            q(u"the JSON file, as the matching ...-dump prints it")};
}

// Stands first for each command that works on a group, and runPageCopy, runApplyLayout and
// runReplace read it as positional[0]. It is a file and not a text, so its separators are
// converted.
ArgumentSpec groupArgument()
{
    return {q(u"GRUPPE.VWS"), q(u"die Projektdatei der Dateigruppe; Datenordner und Gruppenname folgen aus dem Pfad"),
            q(u"the project file of the file group; the data folder and the group's name follow from the path")};
}

// Both flags stay false: the file to write is required and is treated as a path.
ArgumentSpec output(const char16_t* name, const char16_t* description, const char16_t* english)
{
    return {q(name), q(description), q(english)};
}

// A page's name or a text, taken as typed.
ArgumentSpec pageArgument(const char16_t* name, const char16_t* description, const char16_t* english)
{
    // The last value sets text, which keeps the separators as typed. Without it, a search in
    // replace for "bilder/plan" would look for "bilder\plan" on Windows and miss the links written
    // with a slash.
    return {q(name), q(description), q(english), false, true};
}

// text stays false here, which does no harm as long as an id holds no slash. An id with slashes
// would be changed on Windows before history show or history restore saw it, and would need the
// flag.
ArgumentSpec pointArgument()
{
    return {q(u"KENNUNG"), q(u"die Kennung eines Stands, wie history list sie nennt"),
            q(u"the id of a state, as history list names it")};
}

} // namespace

// Hands out one table, built on the first call and kept until the program ends.
// Invocation::command points into it, so returning a copy here would leave that pointer dangling
// once the copy is gone. The order of the entries is the order in the program's help.
const QList<Command>& commands()
{
    // Each entry holds name, German summary, English summary, arguments, options and function, in
    // that order. An empty value name makes an option a switch, and the parser then refuses
    // "--json=x". Option names are repeated as strings in the commands: if "--dry-run" of replace
    // were renamed only here, runReplace would no longer see it and would write. Optional
    // arguments must come last, since the parser counts by position. --rename is repeatable and no
    // path, so its command needs valuesOf to get more than the last pair.
    static const QList<Command> table = {
        {q(u"exec-dump"),
         q(u"liest eine Ausführungsdatei und gibt das Projektmodell als JSON aus"),
         q(u"reads an execution file and prints the project model as JSON"),
         {{q(u"DATEI"), q(u"die Ausführungsdatei (.VEX oder .VEP)"), q(u"the execution file (.VEX or .VEP)")}},
         {{q(u"--summary"), {}, q(u"nur die Anzahl der Objekte, Variablen und Typen"),
           q(u"only the numbers of objects, variables and types")},
          {q(u"--objbox"), {}, q(u"auch die abgeleiteten Einträge und die Objektliste des Seiteneditors"),
           q(u"also the derived entries and the object list of the page editor")}},
         runExecDump},
        {q(u"page-dump"),
         q(u"gibt eine Seitendatei als JSON aus"),
         q(u"prints a page file as JSON"),
         {{q(u"DATEI.SHT"), q(u"die Seitendatei"), q(u"the page file")}},
         {execOptionOfPage()},
         runPageDump},
        {q(u"page-write"),
         q(u"schreibt eine Seitendatei aus JSON"),
         q(u"writes a page file from JSON"),
         {jsonInput(), output(u"AUSGABE.SHT", u"die Seitendatei, die geschrieben wird", u"the page file to write")},
         {execOptionOfPage(),
          {q(u"--site"), q(u"NAME"), q(u"der Seitenname (sonst \"SiteName\" der JSON-Datei)"),
           q(u"the page's name (otherwise \"SiteName\" of the JSON file)")},
          localeOption()},
         runPageWrite},
        {q(u"refresh"),
         q(u"schreibt alle Seiten der Dateigruppe neu (nach einer geänderten Ausführungsdatei)"),
         q(u"writes every page of the file group anew (after a changed execution file)"),
         {groupArgument()},
         {execOptionOfGroup(), localeOption(),
          {q(u"--dry-run"), {}, q(u"schreibt nichts, nennt nur, was sich änderte"),
           q(u"writes nothing, only names what would change")},
          {q(u"--force"), {}, q(u"schreibt auch, wenn mehr als die Hälfte der Zeilen wegfiele"),
           q(u"writes even when more than half of the rows would go")},
          {q(u"--rename"), q(u"ALT=NEU"),
           q(u"ersetzt in den Zeilen des Objekts oder Makros ALT, das es im Projekt nicht mehr gibt, den Namen durch NEU; mehrfach möglich"),
           q(u"replaces, in the rows of the object or macro ALT that the project no longer has, the name by NEU; may be given more than once"),
           false, false, true},
          {q(u"--rename-map"), q(u"DATEI"),
           q(u"die Umbenennungen aus einer Datei: ein JSON-Objekt {\"ALT\": \"NEU\"} oder CSV mit zwei Spalten ALT;NEU"),
           q(u"the renames from a file: a JSON object {\"ALT\": \"NEU\"} or CSV of two columns ALT;NEU"), false, true},
          {q(u"--drop-missing"), {},
           q(u"entfernt die Zeilen der Objekte und Makros, die es nicht mehr gibt und die keine Umbenennung nennt; ohne die Option schreibt refresh dann nichts"),
           q(u"removes the rows of the objects and macros that are gone and that no rename names; without it refresh then writes nothing")}},
         runRefresh},
        {q(u"check"),
         q(u"prüft eine Dateigruppe auf fehlende Seiten, Objekte, Linkziele und Ähnliches; nennt für fehlende Objekte Ersatzvorschläge"),
         q(u"checks a file group for missing pages, objects, link targets and the like; proposes replacements for missing objects"),
         {groupArgument()},
         {execOptionOfGroup(),
          {q(u"--json"), {}, q(u"die Befunde als JSON"), q(u"the findings as JSON")}},
         runCheck},
        {q(u"where-used"),
         q(u"zeigt, auf welchen Seiten und in welchen Zeilen ein Objekt oder Makro steht und was auf eine Seite führt"),
         q(u"shows on which pages and rows an object or macro stands and what leads to a page"),
         {groupArgument(),
          {q(u"NAME"), q(u"der Name eines Objekts, Makros oder einer Seite (Groß- und Kleinschreibung zählt bei Objekten nicht)"),
           q(u"the name of an object, macro or page (letter case does not count for objects)"), false, true}},
         {execOptionOfGroup(),
          {q(u"--json"), {}, q(u"die Verwendung als JSON"), q(u"the uses as JSON")}},
         runWhereUsed},
        {q(u"page-copy"),
         q(u"kopiert eine Seite der Dateigruppe unter einem neuen Namen, mit allen Einstellungen, Zeilen, Links und HTML-Zeilen"),
         q(u"copies a page of the file group under a new name, with every setting, row, link and HTML line"),
         {groupArgument(), pageArgument(u"SEITE", u"die Seite, die kopiert wird", u"the page to copy"),
          pageArgument(u"NEU", u"der Name der neuen Seite (die Regeln für Seitennamen gelten)",
                       u"the new page's name (the rules of page names hold)")},
         {},
         runPageCopy},
        {q(u"apply-layout"),
         q(u"überträgt gewählte Teile der Einstellungen einer Seite auf andere Seiten; alles andere in deren Dateien bleibt, wie es ist"),
         q(u"carries chosen parts of a page's settings onto other pages; everything else in their files stays as it is"),
         {groupArgument(), pageArgument(u"QUELLE", u"die Seite, deren Einstellungen übertragen werden",
                                        u"the page whose settings are carried over")},
         {{q(u"--to"), q(u"SEITE,…"), q(u"die Seiten, die die Einstellungen erhalten, durch Kommas getrennt"),
           q(u"the pages that receive the settings, separated by commas")},
          {q(u"--all"), {}, q(u"alle Seiten der Dateigruppe außer der Quelle"), q(u"every page of the file group but the source")},
          {q(u"--parts"), q(u"TEIL,…"),
           q(u"was übertragen wird: fonts (Schriften und Farben), sizes (Größen, Ränder und Breiten), order (Reihenfolge des Seitenaufbaus und Spalten), refresh (automatische Aktualisierung), links (Navigationslinks), html (HTML-Einfügungen)"),
           q(u"what is carried over: fonts (fonts and colours), sizes (sizes, margins and widths), order (build order and columns), refresh (automatic refresh), links (navigation links), html (HTML inserts)"),
           true}},
         runApplyLayout},
        {q(u"replace"),
         q(u"sucht einen Text in Überschriften, Bezeichnungen, Links und HTML-Einfügungen aller Seiten und ersetzt ihn"),
         q(u"finds a text in the headlines, descriptions, links and HTML inserts of every page and replaces it"),
         {groupArgument(), pageArgument(u"SUCHEN", u"der gesuchte Text", u"the text to find"),
          pageArgument(u"ERSETZEN", u"der Text, der an seine Stelle tritt", u"the text that takes its place")},
         {{q(u"--fields"), q(u"FELD,…"),
           q(u"nur diese Felder: headline, descriptions, link-names, link-targets, html (sonst alle)"),
           q(u"only these fields: headline, descriptions, link-names, link-targets, html (otherwise all)")},
          {q(u"--match-case"), {}, q(u"Groß- und Kleinschreibung beachten"), q(u"match letter case")},
          {q(u"--whole-word"), {}, q(u"nur ganze Wörter"), q(u"whole words only")},
          {q(u"--dry-run"), {}, q(u"nennt die Fundstellen und schreibt nichts"), q(u"names the hits and writes nothing")}},
         runReplace},
        {q(u"project-dump"),
         q(u"gibt eine Projektdatei als JSON aus"),
         q(u"prints a project file as JSON"),
         {{q(u"DATEI.VWS"), q(u"die Projektdatei"), q(u"the project file")}},
         {},
         runProjectDump},
        {q(u"project-write"),
         q(u"schreibt eine Projektdatei aus JSON"),
         q(u"writes a project file from JSON"),
         {jsonInput(), output(u"AUSGABE.VWS", u"die Projektdatei, die geschrieben wird", u"the project file to write")},
         {},
         runProjectWrite},
        {q(u"users-dump"),
         q(u"gibt eine Benutzerdatei als JSON aus; Kennwörter nur mit --with-passwords"),
         q(u"prints a users file as JSON; passwords only with --with-passwords"),
         {{q(u"DATEI.USR"), q(u"die Benutzerdatei"), q(u"the users file")}},
         {{q(u"--with-passwords"), {}, q(u"die Kennwörter im Klartext statt ********"),
           q(u"the passwords in plain text instead of ********")}},
         runUsersDump},
        {q(u"users-write"),
         q(u"schreibt eine Benutzerdatei aus JSON"),
         q(u"writes a users file from JSON"),
         {jsonInput(), output(u"AUSGABE.USR", u"die Benutzerdatei, die geschrieben wird", u"the users file to write")},
         {},
         runUsersWrite},
        {q(u"preview"),
         q(u"schreibt eine Vorschau aller Seiten der Dateigruppe als HTML mit index.html"),
         q(u"writes a preview of every page of the file group as HTML with index.html"),
         {groupArgument()},
         {{q(u"--out"), q(u"ORDNER"), q(u"der Ordner der HTML-Dateien"), q(u"the folder of the HTML files"), true, true},
          execOptionOfGroup(), localeOption()},
         runPreview},
        {q(u"history list"),
         q(u"nennt die gesicherten Stände der Dateigruppe, den neuesten zuerst (Kennung, Zeit, Aktion, Dateien)"),
         q(u"lists the kept states of the file group, newest first (id, time, action, files)"),
         {groupArgument()},
         {{q(u"--json"), {}, q(u"die Stände als JSON"), q(u"the states as JSON")}},
         runHistoryList},
        {q(u"history show"),
         q(u"zeigt einen gesicherten Stand, mit DATEI deren Text von damals"),
         q(u"shows a kept state, with DATEI that file's text as it was"),
         {groupArgument(), pointArgument(),
          {q(u"DATEI"), q(u"eine Datei des Stands, etwa Haus_Küche.SHT"), q(u"a file of the state, such as Haus_Küche.SHT"), true}},
         {},
         runHistoryShow},
        {q(u"history restore"),
         q(u"stellt einen gesicherten Stand wieder her, mit DATEI nur diese Datei; der jetzige Stand wird vorher gesichert"),
         q(u"brings a kept state back, with DATEI that file only; the present state is kept first"),
         {groupArgument(), pointArgument(),
          {q(u"DATEI"), q(u"nur diese Datei des Stands"), q(u"only this file of the state"), true}},
         {},
         runHistoryRestore},
    };
    // The table can only say that a single option is required. Rules between options belong in the
    // command: --to and --all are both optional here, and runApplyLayout insists on exactly one.
    // The same goes for the contents of lists such as --parts and --fields, which the parser
    // passes on as one string without looking inside.
    return table;
}

} // namespace vexo::cli
