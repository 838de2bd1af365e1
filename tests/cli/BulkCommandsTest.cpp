// vexoweb page-copy, apply-layout and replace: the files each leaves, its output and exit code.
#include "CliRunner.h"

#include "tests/support/TempDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace vexo::test;

namespace {

// Each *Site line belongs to a page file named after the group and the page: Bad to Haus_Bad.SHT,
// Flur to Haus_Flur.SHT.
const QByteArray kProject = "FILEVERS=140\r\nSTARTPAGE=Bad\r\nFREEIPS=\r\n*Site=Bad\r\n*Site=Flur\r\nDIRDAT=\r\nBW=0\r\nVEXFile=\r\n";
// BG, FSHEAD and OBWIDTH all differ from those of kFlur, so a layout case shows which values were
// carried over. "Küche" is stored with an entity, so a search for it has to work on the decoded
// text.
const QByteArray kBad = "@V=HTM100\r\n#001000=Bad\r\nFILEVERS=140\r\nBG=102030\r\n#003000\r\nFSHEAD=14\r\nOBWIDTH=250\r\n"
                        "#008000\r\nSHEAD=Bad und K&uuml;che\r\n#010000\r\nOBJROW=Weg@Lampe K&uuml;che@0@O@99@U@1\r\n#099000\r\n";
// "Flurlicht" gives the search for "Flur" a second hit, inside a word.
const QByteArray kFlur = "@V=HTM100\r\n#001000=Flur\r\nFILEVERS=140\r\nBG=FFFFFF\r\n#003000\r\nFSHEAD=8\r\nOBWIDTH=180\r\n"
                         "#008000\r\nSHEAD=Flur\r\n#010000\r\nOBJROW=Licht@Flurlicht@0@O@5@U@7@Aus&Ein\r\n#099000\r\n";

} // namespace

// Runs each command on a fresh group and compares both page files, also after a failure, when they
// must be unchanged. Page names are found whatever their case: "flur" counts as taken and "bad"
// names the page Bad.
TEST(BulkCommands, FilesAndExitCodes)
{
    const struct {
        const char* label;
        QStringList args; // after the group's project file
        // 2 stands for a wrong call, such as a missing option, an unknown part or field or an
        // empty search text; 1 for a correct call that cannot be carried out.
        int exitCode;
        QByteArray bad, flur; // the page files after the command; for a layout, the lines Flur has
        const char* out = "";
        const char* err = "";
    } cases[] = {
        {"copy", {"page-copy", "@", "Bad", "Bad 2"}, 0, kBad, kFlur},
        {"copy to a name that is taken", {"page-copy", "@", "Bad", "flur"}, 1, kBad, kFlur, "", "Dieser Name ist schon vergeben"},
        {"copy of no page", {"page-copy", "@", "Keller", "Neu"}, 1, kBad, kFlur, "", "Die Seite \"Keller\" gibt es"},
        {"layout, fonts to all", {"apply-layout", "@", "Bad", "--all", "--parts", "fonts"}, 0, kBad,
         "\r\nBG=102030\r\nBGPIC=\r\n#003000\r\nFSHEAD=14\r\nOBWIDTH=180\r\nFNHEAD=MS Sans Serif\r\n", "Flur\n"},
        {"layout, sizes to one", {"apply-layout", "@", "bad", "--to", "Flur", "--parts", "sizes"}, 0, kBad,
         "\r\nBG=FFFFFF\r\nBW=0\r\n#003000\r\nFSHEAD=8\r\nOBWIDTH=250\r\nOWWIDTH=50\r\n", "Flur\n"},
        {"layout, neither --to nor --all", {"apply-layout", "@", "Bad", "--parts", "fonts"}, 2, kBad, kFlur, "", "--to"},
        {"layout, an unknown part", {"apply-layout", "@", "Bad", "--all", "--parts", "fonts,farben"}, 2, kBad, kFlur, "", "farben"},
        {"layout to no page", {"apply-layout", "@", "Bad", "--to", "Keller", "--parts", "fonts"}, 1, kBad, kFlur, "", "Keller"},
        {"replace", {"replace", "@", "küche", "Kochnische"}, 0,
         QByteArray(kBad).replace("SHEAD=Bad und K&uuml;che", "SHEAD=Bad und Kochnische").replace("Lampe K&uuml;che", "Lampe Kochnische"),
         kFlur, "Bad: Überschrift 1: Bad und [Küche]\nBad: Bezeichnung (Objekt) 1: Lampe [Küche]\n2 Stellen auf 1 Seiten ersetzt\n"},
        {"replace in one field", {"replace", "@", "Küche", "Bäder", "--fields", "headline", "--match-case"}, 0,
         QByteArray(kBad).replace("SHEAD=Bad und K&uuml;che", "SHEAD=Bad und B&auml;der"), kFlur,
         "Bad: Überschrift 1: Bad und [Küche]\n1 Stellen auf 1 Seiten ersetzt\n"},
        {"replace, dry run", {"replace", "@", "Flur", "Diele", "--dry-run"}, 0, kBad, kFlur,
         "Flur: Überschrift 1: [Flur]\nFlur: Bezeichnung (Objekt) 1: [Flur]licht\n2 Stellen auf 1 Seiten gefunden (nichts geschrieben)\n"},
        {"replace by what the file cannot hold", {"replace", "@", "Flur", "Diele→"}, 1, kBad, kFlur,
         "Flur: Überschrift 1: [Flur]\nFlur: Bezeichnung (Objekt) 1: [Flur]licht\n", "Das Zeichen \"→\""},
        {"replace, an unknown field", {"replace", "@", "Flur", "Diele", "--fields", "titel"}, 2, kBad, kFlur, "", "titel"},
        {"replace nothing", {"replace", "@", "", "Diele"}, 2, kBad, kFlur, "", "SUCHEN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Created anew for each case, so files changed by one case do not reach the next.
        TempDir data;
        data.write("Haus.VWS", kProject);
        data.write("Haus_Bad.SHT", kBad);
        data.write("Haus_Flur.SHT", kFlur);
        QStringList args = c.args;
        // Replaces the "@" of the table, as the path is known only once the directory exists.
        args[1] = data.file("Haus.VWS");
        const CliResult result = runVexoweb(args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
        // Compared in full. The case with the arrow therefore also checks that the hits are listed
        // before the command fails.
        EXPECT_EQ(QString::fromUtf8(result.out), QString::fromUtf8(c.out));
        // Every text contains the empty string, so cases without an expected message accept any
        // error output.
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.err))) << result.err.toStdString();
        EXPECT_EQ(data.read("Haus_Bad.SHT"), c.bad);
        // Applying a layout also writes lines that kFlur lacks, such as BGPIC, so the file is
        // checked in two parts: the expected layout lines and the unchanged rest from #008000 on.
        // With fonts, FSHEAD goes from 8 to 14 and OBWIDTH stays 180; with sizes, FSHEAD stays 8
        // and OBWIDTH becomes 250.
        if (c.args[0] == QLatin1String("apply-layout") && c.exitCode == 0)
            EXPECT_TRUE(data.read("Haus_Flur.SHT").contains(c.flur)
                        && data.read("Haus_Flur.SHT").endsWith(kFlur.mid(kFlur.indexOf("#008000"))))
                << data.read("Haus_Flur.SHT").toStdString();
        else
            EXPECT_EQ(data.read("Haus_Flur.SHT"), c.flur);
        // Checked in both directions: a refused copy, like any other command, must leave neither a
        // new page file nor a new *Site line.
        const bool copied = c.args[0] == QLatin1String("page-copy") && c.exitCode == 0;
        EXPECT_EQ(data.exists("Haus_Bad 2.SHT"), copied);
        EXPECT_EQ(data.read("Haus.VWS").contains("*Site=Bad 2\r\n"), copied);
    }
}

// apply-layout and replace keep one restore point for all pages they write.
TEST(BulkCommands, OneRestorePointForAllPagesWritten)
{
    TempDir data;
    data.write("Haus.VWS", kProject);
    data.write("Haus_Bad.SHT", kBad);
    data.write("Haus_Flur.SHT", kFlur);
    const QString group = data.file("Haus.VWS");
    // The small u occurs in "Bad und Küche" and in "Flur", so this one call changes both pages.
    ASSERT_EQ(runVexoweb({QStringLiteral("replace"), group, QStringLiteral("u"), QStringLiteral("U"), QStringLiteral("--match-case")}).exitCode, 0);
    const CliResult list = runVexoweb({QStringLiteral("history"), QStringLiteral("list"), group, QStringLiteral("--json")});
    const QJsonArray points = QJsonDocument::fromJson(list.out).object().value(QStringLiteral("points")).toArray();
    // Stops the test here if the number is wrong, as points[0] below needs an entry. One point for
    // each page would give 2.
    ASSERT_EQ(points.size(), 1) << list.out.toStdString();
    // The two files are the pages Bad and Flur, both changed by the replacement.
    EXPECT_EQ(points[0].toObject().value(QStringLiteral("files")).toArray().size(), 2);
}
