// The project file: the writer's lines, the reader's in-place rules and the atomic replacement.
#include "editor/project/ProjectFile.h"

#include "shared/ResourceStrings.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <functional>
#include <ostream>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace vexo {

// Runs ProjectSettings through the project file in both directions and compares whole structures,
// so a field that changes unasked is noticed. projectFileLines and WriteProjectFile are checked
// against exact lines and bytes, readProjectLines and ReadProjectFile against settings already
// filled by before(). Reading changes the settings it is given, and fields without a line mostly
// keep their old value, so a caller opening another group runs ClearGroupFields first. GoogleTest
// finds this PrintTo through the type's namespace and uses it to show both sides of a failed
// comparison.
void PrintTo(const ProjectSettings& s, std::ostream* os)
{
    *os << "{pages=" << s.pages.join(u'|').toStdString() << " AuthMsg=" << s.AuthMsg.toStdString()
        << " StartPage=" << s.StartPage.toStdString() << " FreeIPs=" << s.FreeIPs.join(u'|').toStdString()
        << " DirDat=" << s.DirDat.toStdString() << " BW=" << s.BrowserWidth
        << " VEXFile=" << s.ExecFileName.toStdString() << " auto=" << s.AutoHandyDetect
        << " noscale=" << s.NoAutoScale << " test=" << s.TestMode << "}";
}

} // namespace vexo

using namespace vexo;

namespace {

// Fills each field so that the optional lines appear too. Blanks and a tab around two texts, a
// page listed twice and a negative width show what the writer trims and what it passes on
// untouched.
ProjectSettings fullSettings()
{
    ProjectSettings s;
    s.pages = {"Start", "Küche", "Start"};
    s.AuthMsg = "  Bitte anmelden \t";
    s.StartPage = "Start";
    s.FreeIPs = {"192.168.1.20", "192.168.1.21"};
    s.DirDat = " C:\\Daten\\ ";
    s.BrowserWidth = -5;
    s.ExecFileName = "C:\\Vexo\\Haus.VEX";
    s.AutoHandyDetect = true;
    s.NoAutoScale = true;
    s.TestMode = true;
    return s;
}

TEST(ProjectFileWriter, LinesInWriterOrder)
{
    ProjectSettings empty;
    empty.DirDat = "/daten";
    empty.BrowserWidth = 800;
    empty.ExecFileName = "/vexo/Haus.VEX";
    // AUTHMSG and the three switches have no line when empty or off, while STARTPAGE and FREEIPS
    // are written even without a value.
    EXPECT_EQ(projectFileLines(empty),
              QStringList({"FILEVERS=140", "STARTPAGE=", "FREEIPS=", "DIRDAT=/daten", "BW=800",
                           "VEXFile=/vexo/Haus.VEX"}));

    // Texts lose their outer blanks, and each address is put in brackets and closed with a
    // semicolon, the last one too. The repeated page and the width -5 go out as they are.
    EXPECT_EQ(projectFileLines(fullSettings()),
              QStringList({"FILEVERS=140", "AUTHMSG=Bitte anmelden", "STARTPAGE=Start",
                           "FREEIPS=(192.168.1.20);(192.168.1.21);", "*Site=Start", "*Site=Küche",
                           "*Site=Start", "DIRDAT=C:\\Daten\\", "BW=-5", "VEXFile=C:\\Vexo\\Haus.VEX",
                           "AUTOWIDTH=1", "NOAUTOSCALE=1", "TESTMODE=1"}));

    ProjectSettings one;
    // Blanks alone are trimmed to nothing, and the line is then left out as for an empty text.
    one.AuthMsg = "   ";
    one.NoAutoScale = true;
    EXPECT_EQ(projectFileLines(one), QStringList({"FILEVERS=140", "STARTPAGE=", "FREEIPS=",
                                                  "DIRDAT=", "BW=0", "VEXFile=", "NOAUTOSCALE=1"}));
}

TEST(ProjectFileWriter, WritesWindows1252WithCrLfAndPutsTrimmedTextsBack)
{
    test::TempDir dir;
    RecordingMessages messages;
    ProjectSettings s;
    s.AuthMsg = "   ";
    s.DirDat = "  /daten ";
    s.pages = {"Küche"};
    ASSERT_TRUE(WriteProjectFile(dir.path(), "Haus", s, messages));
    EXPECT_TRUE(messages.entries.isEmpty());
    EXPECT_EQ(dir.read("Haus.VWS"), QByteArray("FILEVERS=140\r\nSTARTPAGE=\r\nFREEIPS=\r\n*Site=K\xFC"
                                               "che\r\nDIRDAT=/daten\r\nBW=0\r\nVEXFile=\r\n"));
    // The write changes the settings passed in: after it they hold the trimmed texts, the same as
    // the file.
    EXPECT_EQ(s.AuthMsg, "");
    EXPECT_EQ(s.DirDat, "/daten");
}

TEST(ProjectFileWriter, RoundTripThroughTheFile)
{
    test::TempDir dir;
    RecordingMessages messages;
    ProjectSettings written = fullSettings();
    for (int i = 0; i < 400; ++i) // a FREEIPS value of several thousand characters
        written.FreeIPs.append(QStringLiteral("10.0.%1.%2").arg(i / 256).arg(i % 256));
    // The folder ends in a slash here and has none in the test above; both must lead to the same
    // file name.
    ASSERT_TRUE(WriteProjectFile(dir.path() + '/', "Haus", written, messages));

    ProjectSettings read;
    // Without ServerLines::Read, DIRDAT and TESTMODE would be skipped and the comparison below
    // would fail.
    ASSERT_TRUE(ReadProjectFile(dir.file("Haus.VWS"), read, messages, ServerLines::Read));
    // Holds because the write has put the trimmed texts back into written; a new fullSettings()
    // with its blanks would differ.
    EXPECT_EQ(read, written);
    EXPECT_GT(dir.read("Haus.VWS").size(), 5000);

    // The editor does not read back what is written for the web server only.
    ProjectSettings editor;
    // The default mode leaves the server's fields at their initial values but still takes the
    // address list.
    ASSERT_TRUE(ReadProjectFile(dir.file("Haus.VWS"), editor, messages));
    EXPECT_EQ(editor.DirDat, "");
    EXPECT_FALSE(editor.TestMode);
    EXPECT_EQ(editor.FreeIPs, written.FreeIPs);
    EXPECT_TRUE(messages.entries.isEmpty());
}

// Every case starts from the same filled settings: the expectation says what the lines change,
// so a reader that touches anything else fails too.
struct ReadCase {
    const char* name;
    QStringList lines;
    // Applied to a second copy of the starting settings to make the expectation.
    std::function<void(ProjectSettings&)> change;
};

// Gives each field a value other than its default, and both boxes are on, so a field the reader
// clears or resets by mistake stands out.
ProjectSettings before()
{
    ProjectSettings s;
    s.pages = {"Alt"};
    s.AuthMsg = "alt";
    s.StartPage = "alt";
    s.FreeIPs = {"1.2.3.4"};
    s.DirDat = "/alt";
    s.BrowserWidth = 640;
    s.ExecFileName = "alt.VEX";
    s.AutoHandyDetect = true;
    s.NoAutoScale = true;
    s.TestMode = true;
    return s;
}

// The part shared by the expectations below: the writer leaves a switch out when it is off, so the
// reader must take a missing line as off. TestMode is not touched, since the editor doesn't read
// it.
void uncheckBoxes(ProjectSettings& s)
{
    s.AutoHandyDetect = false;
    s.NoAutoScale = false;
}

TEST(ProjectFileReader, ChangesOnlyWhatTheLinesSay)
{
    // In the FREEIPS case with quotes, the first field gives ALL and the second "x;y" with its
    // quotes kept, because the semicolon inside them doesn't divide. The third field is empty and
    // ends the list, so z is never reached. A lone ; as a value reads as empty, yet a;b; stays
    // whole in AUTHMSG.
    const QList<ReadCase> cases = {
        {"no lines unchecks both boxes and keeps the rest", {}, uncheckBoxes},
        {"blanks around the line", {"  STARTPAGE=Start  "},
         [](ProjectSettings& s) { uncheckBoxes(s); s.StartPage = "Start"; }},
        {"blank before = and lower-case key are other keys", {"STARTPAGE =x", "startpage=x", "Start"},
         uncheckBoxes},
        {"value ; reads as empty", {"STARTPAGE=;", "AUTHMSG=a;b;"},
         [](ProjectSettings& s) { uncheckBoxes(s); s.StartPage = ""; s.AuthMsg = "a;b;"; }},
        {"AUTOWIDTH with any value checks", {"AUTOWIDTH=0"},
         [](ProjectSettings& s) { uncheckBoxes(s); s.AutoHandyDetect = true; }},
        {"NOAUTOSCALE with empty value checks", {"NOAUTOSCALE="},
         [](ProjectSettings& s) { uncheckBoxes(s); s.NoAutoScale = true; }},
        {"BW that is no integer keeps the width", {"BW=abc"}, uncheckBoxes},
        {"BW negative", {"BW=-5"}, [](ProjectSettings& s) { uncheckBoxes(s); s.BrowserWidth = -5; }},
        {"pages are appended in order with duplicates", {"*Site=A", "*Site=B", "*Site=A"},
         [](ProjectSettings& s) { uncheckBoxes(s); s.pages += {"A", "B", "A"}; }},
        {"second FREEIPS line wins", {"FREEIPS=(a1);(a2);", "FREEIPS=(b1);"},
         [](ProjectSettings& s) { uncheckBoxes(s); s.FreeIPs = {"b1"}; }},
        {"empty FREEIPS empties the list", {"FREEIPS="},
         [](ProjectSettings& s) { uncheckBoxes(s); s.FreeIPs.clear(); }},
        {"FREEIPS stops at the first empty field; quotes hide ;", {"FREEIPS=(ALL);(\"x;y\");;(z);"},
         [](ProjectSettings& s) { uncheckBoxes(s); s.FreeIPs = {"ALL", "\"x;y\""}; }},
        {"the editor ignores DIRDAT, TESTMODE, FILEVERS and unknown keys",
         {"FILEVERS=999", "DIRDAT=/neu", "TESTMODE=0", "XYZ=1", "", "ohne Gleichheitszeichen"},
         uncheckBoxes},
        {"prompt, start page and execution file",
         {"AUTHMSG= Kennwort: ", "VEXFile=C:\\a=b.VEX", "STARTPAGE=Küche"},
         [](ProjectSettings& s) {
             uncheckBoxes(s);
             // The line is trimmed as a whole before it is divided, so the blank after = survives
             // and the one at the end is lost.
             s.AuthMsg = " Kennwort:";
             // Only the first = divides key and value; a later one belongs to the path.
             s.ExecFileName = "C:\\a=b.VEX";
             s.StartPage = "Küche";
         }},
    };
    for (const ReadCase& c : cases) {
        ProjectSettings actual = before();
        ProjectSettings expected = before();
        c.change(expected);
        readProjectLines(c.lines, actual);
        // Doesn't stop the loop, so one run names each failing case.
        EXPECT_EQ(actual, expected) << c.name;
    }
}

TEST(ProjectFileReader, DumpReadsTheServerLines)
{
    ProjectSettings s = before();
    readProjectLines({"DIRDAT=/neu"}, s, ServerLines::Read);
    EXPECT_EQ(s.DirDat, "/neu");
    // before() had it on. In this mode a missing TESTMODE line means off, just as for the two
    // boxes.
    EXPECT_FALSE(s.TestMode);
    readProjectLines({"TESTMODE=1"}, s, ServerLines::Read);
    EXPECT_TRUE(s.TestMode);
}

TEST(ProjectFileReader, MissingFileChangesNothing)
{
    test::TempDir dir;
    RecordingMessages messages;
    ProjectSettings s = before();
    const QString path = dir.file("Fehlt.VWS");
    EXPECT_FALSE(ReadProjectFile(path, s, messages));
    // Includes the two boxes: they may be reset only once the file could be read, or a wrong path
    // would uncheck them.
    EXPECT_EQ(s, before());
    EXPECT_EQ(messages.texts(), QStringList({QStringLiteral("Datei %1 nicht gefunden").arg(path)}));
}

// A file beyond a limit is refused as a whole, naming the line where it went too far.
TEST(ProjectFileReader, FileBeyondALimitChangesNothing)
{
    test::TempDir dir;
    const QString path = dir.file("Groß.VWS");
    // Each file begins with a good *Site=a line, so a reader that applied lines as it went would
    // leave page a behind. The first has 1 + 20000 lines, one too many, and the second 10001
    // addresses. In the third the value alone is exactly 4 MiB, and the key in front takes the
    // line over the limit.
    const struct {
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"*Site=a\r\n" + QByteArray("*Site=b\r\n").repeated(20000),
         QStringLiteral("Datei %1, Zeile 20001: mehr als 20000 Zeilen werden nicht gelesen").arg(path)},
        {"*Site=a\r\nFREEIPS=" + QByteArray("(1.2.3.4);").repeated(10001) + "\r\n",
         QStringLiteral("Datei %1, Zeile 2: mehr als 10000 Adressen ohne Kennwortabfrage werden nicht gelesen").arg(path)},
        {"*Site=a\r\nAUTHMSG=" + QByteArray(4 << 20, 'x') + "\r\n",
         QStringLiteral("Datei %1, Zeile 2: die Zeile ist länger als 4 MiB und wird nicht gelesen").arg(path)},
    };
    for (const auto& c : cases) {
        dir.write("Groß.VWS", c.bytes);
        RecordingMessages messages;
        ProjectSettings s = before();
        EXPECT_FALSE(ReadProjectFile(path, s, messages));
        EXPECT_EQ(s, before());
        // One message for the whole file; reading ends at the first limit passed.
        EXPECT_EQ(messages.texts(), QStringList{c.message});
    }
}

TEST(ProjectFileReader, DecodesWindows1252AndLoneLineFeeds)
{
    test::TempDir dir;
    // Mixes bare \n with \r\n, and both must end a line without leaving a \r in the text. The byte
    // \x80 is the euro sign in Windows-1252 but a control character in Latin-1, so it tells the
    // two decoders apart. The split before "e" keeps that letter out of the hex escape.
    dir.write("G.VWS", "FILEVERS=140\nAUTHMSG=Gr\xFC\xDF" "e\r\n*Site=\x80\n");
    RecordingMessages messages;
    ProjectSettings s;
    ASSERT_TRUE(ReadProjectFile(dir.file("G.VWS"), s, messages));
    EXPECT_EQ(s.AuthMsg, "Grüße");
    EXPECT_EQ(s.pages, QStringList({"€"}));
}

#ifndef Q_OS_WIN
TEST(ProjectFileWriter, FailedWriteReportsTheErrorAndKeepsTheOldFile)
{
    test::TempDir dir;
    RecordingMessages messages;
    ProjectSettings s;
    // Has blanks to trim, so a trim done before the write succeeded would show.
    s.AuthMsg = " x ";

    // A folder that does not exist: the error number is the system's "no such file".
    const QString missing = dir.file("fehlt");
    EXPECT_FALSE(WriteProjectFile(missing, "G", s, messages));
    EXPECT_EQ(messages.texts(), QStringList({rs::format(rs::WriteError, {QString::number(ENOENT),
                                                                         missing + "/G.VWS"})
                                             + ": " + qt_error_string(ENOENT)}));
    EXPECT_EQ(s.AuthMsg, " x ") << "fields are trimmed only by a write that happened";

    // Root may write despite the permission bits, so the second half can't fail as intended; the
    // missing folder has been checked by then.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    ASSERT_TRUE(QDir(dir.path()).mkdir("ro"));
    const QString ro = dir.file("ro");
    // Has to be written while the folder still allows new files.
    dir.write("ro/G.VWS", "OLD\r\n");
    // Takes away the right to create or rename files in the folder, not the right to write to
    // G.VWS. Overwriting the old file in place could therefore still succeed; the expected EACCES
    // shows that the writer starts with a new file.
    ASSERT_TRUE(QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner));
    messages.clear();
    EXPECT_FALSE(WriteProjectFile(ro, "G", s, messages));
    // Given back before the checks, because the temporary folder can't be emptied without it.
    QFile::setPermissions(ro, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(messages.texts(), QStringList({rs::format(rs::WriteError, {QString::number(EACCES),
                                                                         ro + "/G.VWS"})
                                             + ": " + qt_error_string(EACCES)}));
    EXPECT_EQ(dir.read("ro/G.VWS"), QByteArray("OLD\r\n"));
    EXPECT_EQ(QDir(ro).entryList(QDir::Files), QStringList({"G.VWS"})) << "no temporary file left";
}
#endif

TEST(ProjectFile, ClearGroupFieldsEmptiesWhatTheReaderAppendsOrKeeps)
{
    ProjectSettings s = before();
    // Without this the pages would read Alt, Neu, since *Site lines are appended, and the prompt
    // and start page of the former group would stay, as no line here replaces them.
    ClearGroupFields(s);
    readProjectLines({"*Site=Neu"}, s);
    EXPECT_EQ(s.pages, QStringList({"Neu"}));
    EXPECT_EQ(s.AuthMsg, "");
    EXPECT_EQ(s.StartPage, "");
    EXPECT_EQ(s.FreeIPs, before().FreeIPs) << "the address list belongs to the reader";
}

} // namespace
