// vexoweb's manual pages as the build wrote them: their command list is the table's, in both
// languages, and the table's texts reach roff as text, options typed with minus signs.
#include "cli/Commands.h"
#include "cli/ManPage.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace vexo::cli;

namespace {

// The manual pages on disk are read back as lines and compared with the command table that
// commands() returns, once for each language. The test first finds the section of commands,
// collects its subsections with their positions, and then looks into the body of each one for the
// usage, summary and options that roffText gives. The last test checks roffText itself on single
// texts.
struct Page {
    const char* path;
    ManLanguage language;
    const char* commandsSection;
};

const Page kPages[] = {
    {VEXO_MAN_DIR "/de/man1/vexoweb.1", ManLanguage::German, ".SH BEFEHLE"},
    {VEXO_MAN_DIR "/man1/vexoweb.1", ManLanguage::English, ".SH COMMANDS"},
};

QStringList pageLines(const char* path)
{
    QFile file(QString::fromUtf8(path));
    // An unreadable file gives no lines, which the test reports as a page that was not written.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n');
}

// The lines of one command's subsection, without its ".SS" line.
QStringList section(const QStringList& lines, qsizetype start)
{
    QStringList body;
    // ".S" ends the body at the next ".SS" as well as at the next ".SH", while lines such as ".B"
    // stay in it.
    for (qsizetype i = start + 1; i < lines.size() && !lines[i].startsWith(u".S"); ++i)
        body.append(lines[i]);
    return body;
}

} // namespace

TEST(ManPage, GeneratedPagesListTheTablesCommandsWithTheirUsageAndOptions)
{
    for (const Page& page : kPages) {
        SCOPED_TRACE(page.path);
        const QStringList lines = pageLines(page.path);
        ASSERT_FALSE(lines.isEmpty()) << "the build wrote no page";
        const qsizetype commandsAt = lines.indexOf(QString::fromUtf8(page.commandsSection));
        ASSERT_GE(commandsAt, 0);

        QStringList listed;
        QList<qsizetype> starts;
        for (qsizetype i = commandsAt + 1; i < lines.size() && !lines[i].startsWith(u".SH"); ++i) {
            if (lines[i].startsWith(u".SS ")) {
                // mid(4) drops ".SS ", and the escaped minus signs are turned back so that the
                // name equals the table's.
                listed.append(lines[i].mid(4).replace(QStringLiteral("\\-"), QStringLiteral("-")));
                starts.append(i);
            }
        }
        QStringList table;
        for (const Command& command : commands())
            table.append(command.name);
        // Same names in the same order. This has to hold before the loop below, which uses one
        // index for both commands() and starts.
        ASSERT_EQ(listed, table);

        const bool german = page.language == ManLanguage::German;
        for (qsizetype c = 0; c < commands().size(); ++c) {
            const Command& command = commands()[c];
            SCOPED_TRACE(command.name.toStdString());
            const QStringList body = section(lines, starts[c]);
            // body[0] and body[1] are read next.
            ASSERT_GE(body.size(), 4);
            EXPECT_EQ(body[0], QStringLiteral(".B vexoweb ") + roffText(command.name));
            EXPECT_EQ(body[1], roffText(command.usage()));
            // contains() on a list compares whole lines, so the summary has to stand on a line of
            // its own.
            EXPECT_TRUE(body.contains(roffText(german ? command.summary : command.english)));
            for (const OptionSpec& option : command.options) {
                const QString name = option.valueName.isEmpty() ? option.name : option.name + u' ' + option.valueName;
                EXPECT_TRUE(body.contains(QStringLiteral(".B ") + roffText(name))) << name.toStdString();
                // Checks only that the table has a text in this language, not that the page shows
                // it.
                EXPECT_FALSE((german ? option.description : option.english).isEmpty()) << name.toStdString();
            }
            for (const ArgumentSpec& argument : command.arguments)
                EXPECT_FALSE((german ? argument.description : argument.english).isEmpty()) << argument.name.toStdString();
        }
    }
}

TEST(ManPage, TextBecomesRoffTextNeverARequest)
{
    // A minus is escaped within an option, also the inner one of "--dry-run", but not in
    // "JSON-Datei" or "...-dump". A line that starts with a dot or an apostrophe gets "\&" in
    // front, since roff would read it as a request, and a backslash becomes "\e".
    const struct Case {
        const char16_t* text;
        const char16_t* roff;
    } cases[] = {
        {u"GRUPPE.VWS [--exec DATEI] [--dry-run]", u"GRUPPE.VWS [\\-\\-exec DATEI] [\\-\\-dry\\-run]"},
        {u"Kennwörter nur mit --with-passwords", u"Kennwörter nur mit \\-\\-with\\-passwords"},
        {u"-h, --help", u"\\-h, \\-\\-help"},
        {u"die JSON-Datei, wie der passende ...-dump sie ausgibt", u"die JSON-Datei, wie der passende ...-dump sie ausgibt"},
        {u"(--out)", u"(\\-\\-out)"},
        {u".VEX oder .VEP", u"\\&.VEX oder .VEP"},
        {u"'Haus' zuerst", u"\\&'Haus' zuerst"},
        {u"C:\\Daten\\Haus.VEX", u"C:\\eDaten\\eHaus.VEX"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roffText(QString::fromUtf16(c.text)), QString::fromUtf16(c.roff));
}
