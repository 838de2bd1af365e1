/*
 * Builds the roff source of vexoweb's manual page as one string. manPage() picks the fixed texts
 * of the language, writes the header and the frame sections, and has commandSection() add one
 * subsection for each command in the order of the list it is given. Texts from the command table
 * pass through roffText() before they land in the page, so that their characters are not read as
 * roff markup. Nothing is kept between calls apart from the two constant text tables, and writing
 * the page to a file is left to the caller.
 */
#include "cli/ManPage.h"

namespace vexo::cli {

namespace {

// The tables in texts() fill this by position and every field has the same type, so the compiler
// does not notice two swapped strings. A new field needs its string at the same place in both
// languages; a forgotten one shifts all that follow and leaves the last field null.
struct PageTexts {
    const char16_t* nameSection;
    const char16_t* whatis;
    const char16_t* synopsisSection;
    const char16_t* command;
    const char16_t* arguments;
    const char16_t* descriptionSection;
    const char16_t* description;
    const char16_t* commandsSection;
    const char16_t* helpDescription;
    const char16_t* exitSection;
    const char16_t* exitDone;
    const char16_t* exitFailed;
    const char16_t* exitUsage;
    const char16_t* seeAlsoSection;
    const char16_t* manual;
};

// The frame of the page; the commands come from the table. The section names are those man-db
// knows in each language, so that the page's whatis line is found.
const PageTexts& texts(ManLanguage language)
{
    static const PageTexts german{
        u"BEZEICHNUNG",
        u"Dateien des Vexo-WEB-Servers als JSON ausgeben, schreiben und prüfen",
        u"ÜBERSICHT",
        u"BEFEHL",
        u"ARGUMENTE",
        u"BESCHREIBUNG",
        u"vexoweb ist der Kern des Editors WEBServerVexo ohne Fenster: es gibt die Dateien einer "
        u"Dateigruppe (Projektdatei, Seitendateien, Benutzerdatei) und die Ausführungsdatei als JSON "
        u"aus, schreibt sie aus JSON, prüft eine Dateigruppe und schreibt ihre Seiten neu. Meldungen "
        u"gehen auf Deutsch nach stderr, JSON nach stdout, beides UTF-8.",
        u"BEFEHLE",
        u"zeigt die Hilfe des Programms oder des Befehls",
        u"RÜCKGABEWERT",
        u"erledigt",
        u"Lesen oder Schreiben fehlgeschlagen (bei check: Befunde)",
        u"falscher Aufruf",
        u"SIEHE AUCH",
        u"WEB-Server Vexo",
    };
    // The two argument words stay German here on purpose: they are the ones the program's own help
    // shows, and the description below translates them.
    static const PageTexts english{
        u"NAME",
        u"print, write and check the files of the Vexo web server as JSON",
        u"SYNOPSIS",
        u"BEFEHL",
        u"ARGUMENTE",
        u"DESCRIPTION",
        u"vexoweb is the core of the editor WEBServerVexo without windows: it prints the files of a "
        u"file group (project file, page files, users file) and the execution file as JSON, writes "
        u"them from JSON, checks a file group and writes its pages anew. Its messages, in German, "
        u"go to stderr, JSON goes to stdout, both in UTF-8. The names of arguments below are those "
        u"the program's own help shows (BEFEHL: command, DATEI: file, AUSGABE: output, GRUPPE: group, "
        u"ORDNER: folder).",
        u"COMMANDS",
        u"shows the help of the program or of the command",
        u"EXIT STATUS",
        u"done",
        u"a read or a write failed (for check: findings)",
        u"the command line is wrong",
        u"SEE ALSO",
        u"WEB-Server Vexo",
    };
    return language == ManLanguage::German ? german : english;
}

// Reads up to the terminating zero, so it suits literals such as those in PageTexts. It does no
// roff escaping; that is roffText()'s work.
QString s(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// One entry of a list: its name in bold, its text indented below.
QString entry(const QString& name, const QString& text)
{
    // Both texts go into one arg() call, which replaces all markers in a single pass. With two
    // chained calls, a "%2" inside the name would be taken for the marker of the text.
    return QStringLiteral(".TP\n.B %1\n%2\n").arg(roffText(name), roffText(text));
}

// One subsection: heading, the command in bold with its usage, the summary, then the arguments and
// after them the options, each in table order. The language decides between the German field and
// its "english" counterpart.
QString commandSection(const Command& command, ManLanguage language)
{
    const bool german = language == ManLanguage::German;
    QString page = QStringLiteral(".SS %1\n").arg(roffText(command.name));
    page += QStringLiteral(".B vexoweb %1\n%2\n.PP\n%3\n")
                .arg(roffText(command.name), roffText(command.usage()),
                     roffText(german ? command.summary : command.english));
    for (const ArgumentSpec& argument : command.arguments)
        page += entry(argument.name, german ? argument.description : argument.english);
    for (const OptionSpec& option : command.options) {
        // An option that takes a value shows both in its heading, so "--exec" with the value name
        // "DATEI" becomes "--exec DATEI"; a plain switch stands alone.
        const QString name = option.valueName.isEmpty() ? option.name : option.name + u' ' + option.valueName;
        page += entry(name, german ? option.description : option.english);
    }
    return page;
}

} // namespace

QString roffText(const QString& text)
{
    QString line = text;
    // Backslashes must go first. Done after the loop, this would also hit the backslash of every
    // "\-" the loop has added and print it as text.
    line.replace(u'\\', QStringLiteral("\\e"));
    // A hyphen at the start of a word begins an option: every hyphen of that word is typed as
    // a minus sign, so that a copied option works. Hyphens inside words stay hyphens.
    bool optionWord = false;
    QString escaped;
    // "[--site NAME]" becomes "[\-\-site NAME]": the hyphen after the bracket starts an option
    // word, the second one falls under neither test and leaves the flag set, and the blank ends
    // it. In "page-write" the hyphen follows a letter, so it stays as it is. The look back reads
    // line, not escaped, whose positions shift with each added backslash.
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c.isSpace() || c == u'[' || c == u'(' || c == u'"')
            optionWord = false;
        else if (c == u'-' && (i == 0 || line[i - 1].isSpace() || line[i - 1] == u'[' || line[i - 1] == u'('))
            optionWord = true;
        escaped += optionWord && c == u'-' ? QStringLiteral("\\-") : QString(c);
    }
    // "\&" prints nothing but takes the first column, so roff no longer sees a control character
    // there. Only the start of the text is tested, which is enough as long as the text is a single
    // line.
    if (escaped.startsWith(u'.') || escaped.startsWith(u'\''))
        escaped.prepend(QStringLiteral("\\&"));
    return escaped;
}

QString manPage(const QList<Command>& commands, ManLanguage language, const QString& version)
{
    const PageTexts& t = texts(language);
    QString page = QStringLiteral(".\\\" Generated from vexoweb's command table (cli/CommandTable.cpp).\n");
    page += QStringLiteral(".TH VEXOWEB 1 \"\" \"vexoweb %1\" \"%2\"\n").arg(version, s(t.manual));
    // Words, file names and options are never broken at the end of a line.
    page += QStringLiteral(".nh\n");
    // man-db takes the whatis entry from this form: the name, an escaped minus, then the short
    // description, all on one line.
    page += QStringLiteral(".SH %1\nvexoweb \\- %2\n").arg(s(t.nameSection), s(t.whatis));
    // %2 stands twice in the template and arg() fills both places with the command word. The
    // hyphens are escaped by hand here, since this template does not pass through roffText().
    page += QStringLiteral(".SH %1\n.B vexoweb\n.I %2\n.RI [ %3 ]\n.br\n.B vexoweb \\-\\-help\n.br\n"
                           ".B vexoweb\n.I %2\n.B \\-\\-help\n")
                .arg(s(t.synopsisSection), s(t.command), s(t.arguments));
    page += QStringLiteral(".SH %1\n%2\n").arg(s(t.descriptionSection), roffText(s(t.description)));
    page += entry(QStringLiteral("-h, --help"), s(t.helpDescription));
    // One subsection a command and nothing else: the command list is these subsections.
    page += QStringLiteral(".SH %1\n").arg(s(t.commandsSection));
    for (const Command& command : commands)
        page += commandSection(command, language);
    page += QStringLiteral(".SH %1\n").arg(s(t.exitSection));
    page += entry(QStringLiteral("0"), s(t.exitDone)) + entry(QStringLiteral("1"), s(t.exitFailed))
        + entry(QStringLiteral("2"), s(t.exitUsage));
    page += QStringLiteral(".SH %1\n.BR WEBServerVexo (1)\n").arg(s(t.seeAlsoSection));
    return page;
}

} // namespace vexo::cli
