/*
 * Runs the vexoweb command line on small files in a temporary folder and checks exit codes,
 * message texts and the exact bytes of the files left behind. Group supplies the folder with an
 * execution file made from kProject, and the tests add page, group and user files before each
 * command. Page tests go from JSON to a page file and back; group tests run check, refresh and
 * where-used over a group file and its pages. Commands share state only through the files, so
 * later steps in a test build on what earlier ones wrote.
 */
#include "tests/cli/CliRunner.h"
#include "tests/support/TempDir.h"
#include "tools/execwriter/ExecFileWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace vexo;
using test::runVexoweb;

namespace {

// A host project with a numeric object, a switch variable named by a device, and a macro.
const QStringList kProject = {
    QStringLiteral("@TYPES"), QStringLiteral("Schalter;1:Aus;2:Ein;MAX=2"),
    QStringLiteral("@VAR=0"), QStringLiteral("NA=Pumpe"), QStringLiteral("VS=3"), QStringLiteral("VT=2"), QStringLiteral("YI=0"),
    QStringLiteral("@OBJECT=1"), QStringLiteral("NA=Temp1"), QStringLiteral("OK=N"), QStringLiteral("IV=12"),
    QStringLiteral("OF=1"), QStringLiteral("MI=0"), QStringLiteral("MA=1000"), QStringLiteral("DC=40"), QStringLiteral("@ENDOBJ"),
    QStringLiteral("@OBJECT=2"), QStringLiteral("NA=Heizung"), QStringLiteral("OK=S"), QStringLiteral("DC=55"),
    QStringLiteral("SV=0"), QStringLiteral("@ENDOBJ"),
    QStringLiteral("@OBJECT=3"), QStringLiteral("NA=AllesAus"), QStringLiteral("OK=M"), QStringLiteral("@ENDOBJ"),
};

// Fixture created by each test that needs the host project, so no test sees files of another. The
// execution file stays in the same folder as the pages and therefore shows up in a listing of that
// folder.
struct Group {
    test::TempDir dir;
    QString exec;

    Group()
    {
        // The group tests name their group file Haus.VWS and its pages Haus_….SHT, next to this
        // file.
        exec = dir.file(QStringLiteral("Haus.VEX"));
        // An empty return value means the write succeeded. This is EXPECT, not ASSERT, because a
        // fatal gtest assertion returns from the function and cannot be used in a constructor;
        // after a failure the test body still runs.
        EXPECT_TRUE(execwriter::ExecFileWriter(7).write(exec, kProject).isEmpty());
    }

    // Stores the bytes unchanged and returns the full path to pass to a command. A name used twice
    // overwrites the earlier file, which the table of refused texts relies on. The name is read as
    // Latin-1, the JSON is handed on as it is.
    QString writeJson(const char* name, const QByteArray& json) const
    {
        dir.write(QString::fromLatin1(name), json);
        return dir.file(QString::fromLatin1(name));
    }
};

// Follows one page through page-write, page-dump with and without the project, and page-write
// again. The bytes of the first write are the reference for the last one.
TEST(PageCommands, WriteResolvesAgainstTheProjectAndDumpReadsBack)
{
    Group g;
    // Temp1 matches its project name exactly, pumpe differs from Pumpe in case, and Weg does not
    // exist there. The three rows thus cover an exact match, a match regardless of case and a
    // miss.
    const QString json = g.writeJson("page.json", R"({"SiteName": "Küche", "SHEAD": "Grüße",
        "objects": [{"name": "Temp1", "description": "Temperatur", "input": "ja"}, {"name": "pumpe"}, {"name": "Weg"}],
        "macros": [{"name": "AllesAus"}],
        "links": [{"name": "Wetter", "target": ">https://example.org"}],
        "HTML1": ["<p>", ""]})");
    const QString page = g.dir.file(QStringLiteral("Haus_Küche.SHT"));
    const auto written = runVexoweb({QStringLiteral("page-write"), json, page, QStringLiteral("--exec"), g.exec,
                                     QStringLiteral("--locale"), QStringLiteral("de_DE")});
    // An object unknown to the project is only a warning: its name goes to stderr, the page is
    // still written and the exit code stays 0.
    EXPECT_EQ(written.exitCode, 0) << written.err.toStdString();
    EXPECT_TRUE(written.err.contains(QStringLiteral("\"Weg\""))) << written.err.toStdString();
    const QByteArray bytes = g.dir.read(QStringLiteral("Haus_Küche.SHT"));
    // The file holds ü as the single byte 0xFC. The literal is split because "\xFCche" would take
    // the following c as another hex digit.
    EXPECT_TRUE(bytes.contains("\r\n#001000=K\xFC" "che\r\n"));
    // The heading is stored with HTML entities, unlike SiteName, which keeps the raw byte; both
    // must come back as plain text in the dump.
    EXPECT_TRUE(bytes.contains("\r\nSHEAD=Gr&uuml;&szuml;e\r\n"));
    // Name, description and input come from the JSON, the rest from the project: IV=12 and DC=40
    // appear as they are, while MA=1000 becomes 1.000,0 under de_DE. Another locale would give
    // other bytes, so the option is passed explicitly.
    EXPECT_TRUE(bytes.contains("\r\nOBJROW=Temp1@Temperatur@1@O@12@N@40@1@0,0@1.000,0\r\n"));
    // The row keeps the name as typed, but the missing description is filled with the project's
    // spelling Pumpe. The type Schalter adds its states as a count followed by the names:
    // 2&Aus&Ein&.
    EXPECT_TRUE(bytes.contains("\r\nOBJROW=pumpe@Pumpe@0@V@0@U@Schalter@2&Aus&Ein&\r\n"));
    // Without a description the macro's own name is used; the 3 is its number from @OBJECT=3.
    EXPECT_TRUE(bytes.contains("\r\nMACRO=AllesAus@AllesAus@3\r\n"));

    const auto dumped = runVexoweb({QStringLiteral("page-dump"), page, QStringLiteral("--exec"), g.exec});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.err.toStdString();
    const QJsonObject dump = QJsonDocument::fromJson(dumped.out).object();
    EXPECT_EQ(dump.value(QStringLiteral("SiteName")).toString(), QString::fromUtf8("Küche"));
    EXPECT_EQ(dump.value(QStringLiteral("SHEAD")).toString(), QString::fromUtf8("Grüße"));
    const QJsonArray objects = dump.value(QStringLiteral("objects")).toArray();
    // Three objects were given, but Weg was left out of the file, so two rows remain. The size is
    // asserted before the rows are indexed.
    ASSERT_EQ(objects.size(), 2);
    EXPECT_EQ(objects[0].toObject().value(QStringLiteral("input")).toString(), u"ja");
    EXPECT_TRUE(objects[0].toObject().value(QStringLiteral("resolved")).toBool());
    EXPECT_EQ(dump.value(QStringLiteral("links")).toArray()[0].toObject().value(QStringLiteral("target")).toString(),
              u">https://example.org");

    // Without the project the rows are unresolved but keep what the file says.
    const auto bare = runVexoweb({QStringLiteral("page-dump"), page});
    const QJsonObject first = QJsonDocument::fromJson(bare.out).object().value(QStringLiteral("objects")).toArray()[0].toObject();
    EXPECT_EQ(first.value(QStringLiteral("input")).toString(), u"ja");
    EXPECT_FALSE(first.value(QStringLiteral("resolved")).toBool());

    // A dump written back gives the same file.
    const QString again = g.writeJson("again.json", dumped.out);
    const QString copy = g.dir.file(QStringLiteral("copy.SHT"));
    EXPECT_EQ(runVexoweb({QStringLiteral("page-write"), again, copy, QStringLiteral("--exec"), g.exec,
                          QStringLiteral("--locale"), QStringLiteral("de_DE")}).exitCode, 0);
    // The target is called copy.SHT, yet the bytes match, so the page name in the file comes from
    // SiteName and not from the file name. It also shows that page-write accepts the keys that
    // page-dump adds to a row, such as resolved.
    EXPECT_EQ(g.dir.read(QStringLiteral("copy.SHT")), bytes);
}

// Reads a file from the data folder fixed at compile time. A file that cannot be opened gives an
// empty array rather than a failure, so callers have to check for that themselves.
QByteArray testData(const char* name)
{
    QFile file(QStringLiteral(VEXO_TEST_DATA "/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A page with every section and key, each block shown, rows of every kind (a number in the
// regional form, states, a device, variables with and without a type, an input on, off and not
// possible): its file is the one the writer wrote before the sections and keys were named in one
// table (data/every-section.SHT), and reading it and writing it again gives it back.
TEST(PageCommands, EverySectionAndKeyAsTheFileHasAlwaysHeldThem)
{
    test::TempDir dir;
    const QString exec = dir.file(QStringLiteral("Haus.VEX"));
    // The project text is UTF-8 with one line per entry; skipping empty parts drops the one after
    // a final line break.
    const QStringList project = QString::fromUtf8(testData("every-section-project.txt")).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_TRUE(execwriter::ExecFileWriter(7).write(exec, project).isEmpty());
    const QByteArray expected = testData("every-section.SHT");
    // Stops here if the reference file could not be read, since the comparisons below would
    // otherwise be made against nothing.
    ASSERT_FALSE(expected.isEmpty());

    const QString written = dir.file(QStringLiteral("Haus_Küche.SHT"));
    // Both writes share these options, because project and locale decide the values in the rows
    // and the two results must equal the same reference.
    const QStringList options = {QStringLiteral("--exec"), exec, QStringLiteral("--locale"), QStringLiteral("de_DE")};
    const auto run = runVexoweb(QStringList{QStringLiteral("page-write"), QStringLiteral(VEXO_TEST_DATA "/every-section.json"), written} + options);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(dir.read(QStringLiteral("Haus_Küche.SHT")), expected);

    // The dump reads the stored reference, not the file written above, so reading is tested even
    // if the first write went wrong.
    dir.write(QStringLiteral("Alt.SHT"), expected);
    const auto dumped = runVexoweb({QStringLiteral("page-dump"), dir.file(QStringLiteral("Alt.SHT")), QStringLiteral("--exec"), exec});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.err.toStdString();
    dir.write(QStringLiteral("alt.json"), dumped.out);
    const auto again = runVexoweb(QStringList{QStringLiteral("page-write"), dir.file(QStringLiteral("alt.json")),
                                              dir.file(QStringLiteral("Neu.SHT"))} + options);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(dir.read(QStringLiteral("Neu.SHT")), expected);
}

// Each entry has one value that page-write has to reject, and stderr must name the field at fault.
// No project is passed, so these checks do not depend on one.
TEST(PageCommands, WriteRefusesTextsTheFileCannotKeep)
{
    Group g;
    const struct {
        const char* json;
        // The path expected on stderr. Rows of objects and links count from 0, whereas HTML1 is
        // named without the number of its line.
        const char* field;
    } cases[] = {
        {R"({"objects": [{"name": "Temp1", "description": "a@b"}]})", "objects[0].description"},
        {R"({"links": [{"name": "x", "target": "say \"hi\""}]})", "links[0].target"},
        {R"({"links": [{"name": "a : b", "target": "c"}]})", "links[0].name"},
        {R"({"SiteName": "a/b"})", "SiteName"},
        {R"({"SiteName": "a\u0000b"})", "SiteName"},
        {R"({"HTML1": ["a\nb"]})", "HTML1"},
        {R"({"SHEAD": "Ā"})", "SHEAD"},
        {R"({"BG": "12345"})", "BG"},
        {R"({"BW": "wide"})", "BW"},
        {R"({"Unbekannt": 1})", "Unbekannt"},
    };
    for (const auto& c : cases) {
        const QString json = g.writeJson("bad.json", c.json);
        const auto run = runVexoweb({QStringLiteral("page-write"), json, g.dir.file(QStringLiteral("out.SHT"))});
        EXPECT_EQ(run.exitCode, 1) << c.json;
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.field))) << c.json << " -> " << run.err.toStdString();
        // One output name serves all cases, so a file left by any of them would also make the
        // later ones fail.
        EXPECT_FALSE(g.dir.exists(QStringLiteral("out.SHT")));
    }
    // Exit code 2 stands for a wrong call, here a missing output path; 1 stands for a proper call
    // that could not be carried out, here a page file that does not exist.
    EXPECT_EQ(runVexoweb({QStringLiteral("page-write"), QStringLiteral("only-one")}).exitCode, 2);
    EXPECT_EQ(runVexoweb({QStringLiteral("page-dump"), g.dir.file(QStringLiteral("none.SHT"))}).exitCode, 1);
}

// Runs check on a group with two defects, then refresh, then check on a repaired group. The last
// check finds nothing only because refresh has already taken the row Alt off the page.
TEST(GroupCommands, RefreshRewritesAndCheckReports)
{
    Group g;
    // The group lists Start and Bad, but only Start gets a file. VEXFile names the execution file,
    // so the first check and the refresh need no --exec.
    g.dir.write(QStringLiteral("Haus.VWS"), "FILEVERS=140\r\nSTARTPAGE=Start\r\nFREEIPS=\r\n*Site=Start\r\n*Site=Bad\r\n"
                                            "DIRDAT=x\r\nBW=0\r\nVEXFile=" + g.exec.toLocal8Bit() + "\r\n");
    g.dir.write(QStringLiteral("Haus_WEBUSERS.USR"), "anna;geheim;Start\r\n");
    // The Temp1 row holds outdated values and Alt is not in the project: one row to update and one
    // to drop.
    g.dir.write(QStringLiteral("Haus_Start.SHT"), "#001000=Start\r\nFILEVERS=140\r\n#010000\r\n"
                                                  "OBJROW=Temp1@T@0@O@1@N@1@0@0@0\r\nOBJROW=Alt@A@0@O@1@S@1\r\n");
    const QString project = g.dir.file(QStringLiteral("Haus.VWS"));

    const auto check = runVexoweb({QStringLiteral("check"), project, QStringLiteral("--json")});
    EXPECT_EQ(check.exitCode, 1);
    QStringList kinds;
    for (const QJsonValue& f : QJsonDocument::fromJson(check.out).object().value(QStringLiteral("findings")).toArray())
        kinds.append(f.toObject().value(QStringLiteral("kind")).toString());
    // Sorted so that the comparison does not depend on the order in which check reports.
    kinds.sort();
    // One finding is for Alt and one for Bad. The outdated values of Temp1 are no finding.
    EXPECT_EQ(kinds, QStringList({"missing-object", "missing-page-file"}));

    const auto refresh = runVexoweb({QStringLiteral("refresh"), project, QStringLiteral("--locale"), QStringLiteral("de_DE"),
                                     QStringLiteral("--drop-missing")});
    EXPECT_EQ(refresh.exitCode, 1); // the page Bad has no file
    EXPECT_TRUE(refresh.out.contains("entfernt: Objekt Alt"));
    const QByteArray start = g.dir.read(QStringLiteral("Haus_Start.SHT"));
    EXPECT_TRUE(start.contains("\r\nOBJROW=Temp1@T@0@O@12@N@40@1@0,0@1.000,0\r\n"));
    EXPECT_FALSE(start.contains("Alt"));

    // The group no longer lists Bad and has no VEXFile line, so the next check gets the execution
    // file through --exec.
    g.dir.write(QStringLiteral("Haus.VWS"), "FILEVERS=140\r\nSTARTPAGE=Start\r\nFREEIPS=\r\n*Site=Start\r\n");
    const auto clean = runVexoweb({QStringLiteral("check"), project, QStringLiteral("--exec"), g.exec});
    EXPECT_EQ(clean.exitCode, 0) << clean.out.toStdString();
    EXPECT_EQ(runVexoweb({QStringLiteral("refresh"), g.dir.file(QStringLiteral("none.VWS"))}).exitCode, 1);
}

// Redirected into a pipe, messages and output are UTF-8 on every system, and they name files in
// the system's own form, also those formed from the folder of a file given with "/" (on Windows
// "C:\\…\\Küche\\Haus_Küche.SHT", never "C:/…/Küche\\Haus_Küche.SHT").
TEST(GroupCommands, MessagesNameFilesAsTheSystemDoesInUtf8)
{
    Group g;
    ASSERT_TRUE(QDir(g.dir.path()).mkdir(QStringLiteral("Küche")));
    // Lists the page Küche but creates no file for it; the missing file is what makes both
    // commands below print its path.
    g.dir.write(QStringLiteral("Küche/Haus.VWS"), "FILEVERS=140\r\n*Site=K\xfc" "che\r\n");
    g.dir.write(QStringLiteral("Küche/Haus_WEBUSERS.USR"), "anna;geheim;Start\r\n");
    const QString project = g.dir.file(QStringLiteral("Küche/Haus.VWS")); // with "/" everywhere
    // The commands are given paths with "/", the expected text uses the system's separators. On
    // systems whose separator is "/" the two forms are equal.
    const QString pageFile = QDir::toNativeSeparators(g.dir.file(QStringLiteral("Küche/Haus_Küche.SHT")));

    const auto check = runVexoweb({QStringLiteral("check"), project, QStringLiteral("--exec"), g.exec});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_TRUE(check.out.contains(QStringLiteral("Die Seitendatei %1 fehlt.\n").arg(pageFile).toUtf8()))
        << check.out.toStdString();

    const auto dump = runVexoweb({QStringLiteral("page-dump"), g.dir.file(QStringLiteral("Küche/Haus_Küche.SHT"))});
    EXPECT_EQ(dump.exitCode, 1);
    EXPECT_TRUE(dump.err.contains(pageFile)) << dump.err.toStdString();
    // Qt puts U+FFFD where bytes cannot be decoded, so its presence would mean the message was not
    // valid in the expected encoding.
    EXPECT_FALSE(dump.err.contains(QChar::ReplacementCharacter));
}

// A look before the leap: --dry-run writes nothing; an execution file cut short, which would take
// most rows off the pages, holds the refresh back unless --force says otherwise.
TEST(GroupCommands, DryRunAndTheGuardOfAShortExecutionFile)
{
    Group g;
    g.dir.write(QStringLiteral("Haus.VWS"), "FILEVERS=140\r\n*Site=Start\r\n");
    // Three rows whose references are all out of date. Kept in a variable because the page must
    // still equal these bytes after each run that may not write.
    const QByteArray start = "@V=HTM100\r\n#001000=Start\r\nFILEVERS=140\r\n#010000\r\nOBJROW=Temp1@T@0@O@1@N@1@0@0@0\r\n"
                             "OBJROW=Heizung@H@3@O@1@S@1\r\n#011000\r\nMACRO=AllesAus@A@1\r\n#099000\r\n";
    g.dir.write(QStringLiteral("Haus_Start.SHT"), start);
    const QString project = g.dir.file(QStringLiteral("Haus.VWS"));
    const QString cut = g.dir.file(QStringLiteral("Kurz.VEX"));
    // The first 16 lines end with the @ENDOBJ of Temp1, so Heizung and AllesAus are missing and
    // two of the three rows lose their object.
    ASSERT_TRUE(execwriter::ExecFileWriter(7).write(cut, kProject.mid(0, 16)).isEmpty()); // up to Temp1
    // Project path and command are the same in each run; only the execution file and the options
    // differ.
    const auto refresh = [&](const QString& exec, const QStringList& options) {
        return runVexoweb(QStringList{QStringLiteral("refresh"), project, QStringLiteral("--exec"), exec} + options);
    };

    const auto look = refresh(g.exec, {QStringLiteral("--dry-run")});
    EXPECT_EQ(look.exitCode, 0) << look.err.toStdString();
    EXPECT_TRUE(look.out.contains("würde neu geschrieben: Start")) << look.out.toStdString();
    EXPECT_TRUE(look.out.contains("  Verweise aktualisiert: 3")) << look.out.toStdString();
    EXPECT_TRUE(look.out.contains("Probelauf, nichts geschrieben: 0 von 3 Zeilen würden entfernt, 3 Verweise aktualisiert."));
    EXPECT_EQ(g.dir.read(QStringLiteral("Haus_Start.SHT")), start);

    // Two of three rows is more than half, so the warning appears. A dry run still ends with 0 and
    // lists the rows that would go, even without --drop-missing.
    const auto lookShort = refresh(cut, {QStringLiteral("--dry-run")});
    EXPECT_EQ(lookShort.exitCode, 0);
    EXPECT_TRUE(lookShort.out.contains("  entfernt: Objekt Heizung\n  entfernt: Makro AllesAus\n"));
    EXPECT_TRUE(lookShort.out.contains("Mehr als die Hälfte der Zeilen")) << lookShort.out.toStdString();

    // --drop-missing alone does not lift the guard: with 2 of 3 rows to go the run ends with 1 and
    // the page keeps its bytes.
    const auto held = refresh(cut, {QStringLiteral("--drop-missing")});
    EXPECT_EQ(held.exitCode, 1);
    EXPECT_TRUE(held.err.contains("Es wurde nichts geschrieben: 2 von 3 Zeilen wären entfernt worden.")) << held.err.toStdString();
    EXPECT_EQ(g.dir.read(QStringLiteral("Haus_Start.SHT")), start);
    QStringList files = QDir(g.dir.path()).entryList(QDir::Files);
    files.sort();
    // The complete listing shows that neither the dry runs nor the held refresh left an extra file
    // behind.
    EXPECT_EQ(files, QStringList({"Haus.VEX", "Haus.VWS", "Haus_Start.SHT", "Kurz.VEX"}));

    const auto forced = refresh(cut, {QStringLiteral("--force"), QStringLiteral("--drop-missing")});
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    EXPECT_TRUE(forced.out.contains("neu geschrieben: Start"));
    EXPECT_FALSE(g.dir.read(QStringLiteral("Haus_Start.SHT")).contains("Heizung"));
}

// A refresh drops no row without the user's word: a missing object is renamed by --rename or a
// map, or its rows go with --drop-missing; otherwise nothing is written and the missing names are
// listed with their proposals.
TEST(GroupCommands, RefreshFollowsRenamesAndDropsOnlyWhenTold)
{
    Group g;
    g.dir.write(QStringLiteral("Haus.VWS"), "FILEVERS=140\r\nSTARTPAGE=Start\r\n*Site=Start\r\nVEXFile=" + g.exec.toLocal8Bit() + "\r\n");
    // Temperatur was renamed Temp1 in the host project (same number), Weg is gone.
    const QByteArray start = "@V=HTM100\r\n#001000=Start\r\nFILEVERS=140\r\n#005000\r\nPAGEPOS=1x;0;2;3;4;5;\r\n#010000\r\n"
                             "OBJROW=Temperatur@Innen@1@O@12@N@40@1@0,0@1.000,0\r\nOBJROW=Weg@Alt@0@O@77@S@1\r\n"
                             "OBJROW=Heizung@Hz@3@O@0@S@55\r\n#099000\r\n";
    const QString project = g.dir.file(QStringLiteral("Haus.VWS"));
    g.dir.write(QStringLiteral("map.json"), R"({"Temperatur": "Temp1"})");
    // The CSV map has a header row and one quoted name, so both have to be understood for the
    // rename to work.
    g.dir.write(QStringLiteral("map.csv"), "ALT;NEU\r\n\"Temperatur\";Temp1\r\n");
    // The row expected after each successful rename: only the name differs, the description Innen
    // and the input 1 are kept. The case typed as temperatur=temp1 must give it too, so names
    // match regardless of case and the project's spelling is written.
    const QString renamed = QStringLiteral("OBJROW=Temp1@Innen@1@O@12@N@40@1@0,0@1.000,0");
    const struct {
        const char* what;
        QStringList options;
        int exitCode;
        // False means the page must keep its bytes, even if part of the request, such as one of
        // two missing names, was settled.
        bool written;
        const char* said; // on stderr
    } cases[] = {
        {"no word", {}, 1, false, "Objekt \"Temperatur\" auf der Seite Start: Vorschlag: \"Temp1\" (gleicher Verweis)"},
        {"one rename, Weg undecided", {QStringLiteral("--rename"), QStringLiteral("Temperatur=Temp1")}, 1, false,
         "Objekt \"Weg\" auf der Seite Start: kein Vorschlag"},
        {"a rename to a name the project lacks", {QStringLiteral("--rename=Temperatur=Tempo"), QStringLiteral("--drop-missing")}, 1,
         false, "\"Tempo\" gibt es im Projekt nicht als Objekt."},
        {"rename and drop", {QStringLiteral("--rename"), QStringLiteral("temperatur=temp1"), QStringLiteral("--drop-missing")}, 0,
         true, ""},
        {"a JSON map and drop", {QStringLiteral("--rename-map"), g.dir.file(QStringLiteral("map.json")), QStringLiteral("--drop-missing")},
         0, true, ""},
        {"a CSV map and drop", {QStringLiteral("--rename-map"), g.dir.file(QStringLiteral("map.csv")), QStringLiteral("--drop-missing")},
         0, true, ""},
        {"a rename without a new name", {QStringLiteral("--rename"), QStringLiteral("Temperatur=")}, 2, false, "--rename erwartet ALT=NEU"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the page back before each case, since a successful one renames and removes rows.
        g.dir.write(QStringLiteral("Haus_Start.SHT"), start);
        const auto run = runVexoweb(QStringList{QStringLiteral("refresh"), project, QStringLiteral("--locale"), QStringLiteral("de_DE")}
                                    + c.options);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        // An empty text is contained in any string, so the successful cases expect nothing
        // particular on stderr.
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.said))) << run.err.toStdString();
        const QByteArray page = g.dir.read(QStringLiteral("Haus_Start.SHT"));
        if (!c.written) {
            EXPECT_EQ(page, start);
            continue;
        }
        // Matching both rows in one piece shows that Weg is gone from between them and that the
        // order is kept.
        EXPECT_TRUE(page.contains("\r\n" + renamed.toLatin1() + "\r\nOBJROW=Heizung@Hz@3@O@0@S@55\r\n")) << page.toStdString();
        EXPECT_FALSE(page.contains("Weg"));
        EXPECT_TRUE(run.out.contains("  entfernt: Objekt Weg\n  ersetzt: 1 Zeilen\n")) << run.out.toStdString();
    }

    // check names the proposal, where-used the rows and what leads to the page.
    g.dir.write(QStringLiteral("Haus_Start.SHT"), start);
    const auto check = runVexoweb({QStringLiteral("check"), project, QStringLiteral("--json")});
    // Compares the raw text, so the indentation of the JSON output is part of what is expected
    // here.
    EXPECT_TRUE(check.out.contains("\"proposals\": [\n                \"Temp1\"\n            ]")) << check.out.toStdString();
    g.dir.write(QStringLiteral("Haus_WEBUSERS.USR"), "anna;geheim;Start\r\n");
    const auto used = runVexoweb({QStringLiteral("where-used"), project, QStringLiteral("weg")});
    EXPECT_EQ(used.exitCode, 0) << used.err.toStdString();
    // The heading repeats the name as typed, the row shows it as the page has it. Row numbers
    // count from 1 here: Weg is the second object row.
    EXPECT_EQ(used.out, "\"weg\": 1 Zeilen auf 1 Seiten\n  Seite Start, Objektzeile 2: Weg (Alt) – nicht mehr im Projekt\n");
    // The same command also takes the name of a page. It then tells that STARTPAGE points to it
    // and which users start there, which is why the users file was added just before.
    const auto page = runVexoweb({QStringLiteral("where-used"), project, QStringLiteral("Start"), QStringLiteral("--json")});
    const QJsonObject pageUses = QJsonDocument::fromJson(page.out).object().value(QStringLiteral("page")).toObject();
    EXPECT_TRUE(pageUses.value(QStringLiteral("groupStartPage")).toBool()) << page.out.toStdString();
    EXPECT_EQ(pageUses.value(QStringLiteral("users")).toArray().at(0).toString(), QStringLiteral("anna"));
}

} // namespace
