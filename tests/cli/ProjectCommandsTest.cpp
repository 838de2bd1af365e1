// vexoweb project-dump/-write and users-dump/-write: JSON out, JSON in, and what is refused.
#include "tests/support/TempDir.h"
#include "tests/cli/CliRunner.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using vexo::test::CliResult;
using vexo::test::runVexoweb;
using vexo::test::TempDir;

namespace {

// A group file as raw bytes, with CRLF line ends and ü as the byte 0xFC. It has no AUTOWIDTH line
// and a negative BW, so the dump has to cope with an absent switch and a sign.
const QByteArray kProject = "FILEVERS=140\r\nAUTHMSG=Bitte anmelden\r\nSTARTPAGE=Start\r\n"
                            "FREEIPS=(192.168.1.20);(ALL);\r\n*Site=Start\r\n*Site=K\xFC" "che\r\n"
                            "DIRDAT=C:\\Daten\\\r\nBW=-5\r\nVEXFile=C:\\Vexo\\Haus.VEX\r\n"
                            "NOAUTOSCALE=1\r\nTESTMODE=1\r\n";

// Bytes that are not valid JSON give a null document, whose object and array are empty; a broken
// output thus shows up as failed comparisons on the values.
QJsonDocument json(const QByteArray& bytes)
{
    return QJsonDocument::fromJson(bytes);
}

// Checks the dumped values one by one, then feeds the dump unchanged to project-write and expects
// the original bytes.
TEST(ProjectCommands, DumpAndWriteBackGiveTheSameFile)
{
    TempDir dir;
    dir.write("Haus.VWS", kProject);
    const CliResult dump = runVexoweb({"project-dump", dir.file("Haus.VWS")});
    ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    const QJsonObject o = json(dump.out).object();
    EXPECT_EQ(o.value("AUTHMSG").toString(), "Bitte anmelden");
    EXPECT_EQ(o.value("FREEIPS").toArray(), QJsonArray({"192.168.1.20", "ALL"}));
    EXPECT_EQ(o.value("pages").toArray(), QJsonArray({"Start", "Küche"}));
    EXPECT_EQ(o.value("BW").toInt(), -5);
    EXPECT_EQ(o.value("DIRDAT").toString(), "C:\\Daten\\");
    // The default of true makes this fail if the key is missing, so the dump has to state the
    // absent switch as false.
    EXPECT_FALSE(o.value("AUTOWIDTH").toBool(true));
    EXPECT_TRUE(o.value("NOAUTOSCALE").toBool());
    EXPECT_TRUE(o.value("TESTMODE").toBool());

    dir.write("haus.json", dump.out);
    const CliResult write = runVexoweb({"project-write", dir.file("haus.json"), dir.file("Neu.VWS")});
    ASSERT_EQ(write.exitCode, 0) << write.err.toStdString();
    // AUTOWIDTH is false in the dump and must not gain a line on the way back, or the bytes would
    // differ.
    EXPECT_EQ(dir.read("Neu.VWS"), kProject);
}

// A blank AUTHMSG is trimmed to nothing and its line left out, as are the switches. STARTPAGE,
// FREEIPS, DIRDAT, BW and VEXFile are written even when the JSON lacks them.
TEST(ProjectCommands, WriteFillsMissingKeysAndTrimsThePrompt)
{
    TempDir dir;
    dir.write("p.json", R"({"AUTHMSG": "  ", "pages": ["A"]})");
    const CliResult r = runVexoweb({"project-write", dir.file("p.json"), dir.file("G.VWS")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(dir.read("G.VWS"),
              "FILEVERS=140\r\nSTARTPAGE=\r\nFREEIPS=\r\n*Site=A\r\nDIRDAT=\r\nBW=0\r\nVEXFile=\r\n");
}

// Each input must be refused as a whole, with a message naming the field and no file written.
TEST(ProjectCommands, WriteRefusesWhatTheFileCannotHold)
{
    struct Case {
        const char* json;
        // List entries count from 1 in these messages: the a;b in second place of FREEIPS is
        // Eintrag 2.
        const char* message; // part of the message on stderr
    };
    // Values are not converted: "800" as text and 1.5 are no whole number for BW, and 1 is no
    // switch. "Start " is refused because the reader would drop the space and return a different
    // name.
    const QList<Case> cases = {
        {R"({"STARTPAGE": "Ā"})", "Feld \"STARTPAGE\": enthält Zeichen, die Windows-1252"},
        {R"({"pages": ["a\nb"]})", "Feld \"pages\", Eintrag 1: enthält einen Zeilenumbruch"},
        {R"({"FREEIPS": ["1.2.3.4", "a;b"]})", "Feld \"FREEIPS\", Eintrag 2: ein \";\""},
        {R"({"STARTPAGE": "Start "})", "Feld \"STARTPAGE\": käme beim Lesen als \"Start\" zurück"},
        {R"({"BW": "800"})", "Feld \"BW\": eine ganze Zahl"},
        {R"({"BW": 1.5})", "Feld \"BW\": eine ganze Zahl"},
        {R"({"TESTMODE": 1})", "Feld \"TESTMODE\": true oder false"},
        {R"({"STARTPAGES": ""})", "Feld \"STARTPAGES\": unbekannter Schlüssel"},
        {R"(["x"])", "ein Objekt erwartet"},
        {R"({"BW": )", "kein gültiges JSON"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        dir.write("p.json", c.json);
        const CliResult r = runVexoweb({"project-write", dir.file("p.json"), dir.file("G.VWS")});
        EXPECT_EQ(r.exitCode, 1) << c.json;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << c.json << "\n" << r.err.toStdString();
        // The target name is the same for all cases, so a file written by one would be noticed
        // here.
        EXPECT_FALSE(dir.exists("G.VWS")) << c.json;
    }
}

TEST(ProjectCommands, ReadAndUsageErrors)
{
    TempDir dir;
    const CliResult missing = runVexoweb({"project-dump", dir.file("Fehlt.VWS")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("Datei " + dir.nativeFile("Fehlt.VWS") + " nicht gefunden"));

    // An empty object is enough as input, so what fails next is the missing target folder, which
    // the command does not create.
    dir.write("p.json", "{}");
    const CliResult noFolder = runVexoweb({"project-write", dir.file("p.json"), dir.file("fehlt/G.VWS")});
    EXPECT_EQ(noFolder.exitCode, 1);
    EXPECT_TRUE(noFolder.err.contains("beim Schreiben der Datei " + dir.nativeFile("fehlt/G.VWS")));

    // Wrong calls end with 2: an argument missing, an unknown option, one argument too many. The
    // files a.USR and a.json do not exist, so the arguments are judged before any file is opened.
    EXPECT_EQ(runVexoweb({"project-dump"}).exitCode, 2);
    EXPECT_EQ(runVexoweb({"project-write", dir.file("p.json")}).exitCode, 2);
    EXPECT_EQ(runVexoweb({"users-dump", "a.USR", "--all"}).exitCode, 2);
    EXPECT_EQ(runVexoweb({"users-write", "a.json", "b.USR", "c"}).exitCode, 2);
}

TEST(UsersCommands, DumpMasksPasswordsUnlessAsked)
{
    TempDir dir;
    // Three users: one with a password, one with neither password nor start page, and one whose
    // quoted password contains the separator.
    dir.write("G_WEBUSERS.USR", "anna;geheim;Start\r\nbert;;\r\nJ\xF6rg;\"a;b\";K\xFC" "che\r\n");
    const CliResult masked = runVexoweb({"users-dump", dir.file("G_WEBUSERS.USR")});
    ASSERT_EQ(masked.exitCode, 0) << masked.err.toStdString();
    const QJsonArray users = json(masked.out).array();
    ASSERT_EQ(users.size(), 3);
    // The mask has eight characters although geheim has six, so it does not give away the length.
    EXPECT_EQ(users[0].toObject(), QJsonObject({{"name", "anna"}, {"password", "********"},
                                                {"startPage", "Start"}}));
    EXPECT_EQ(users[1].toObject().value("password").toString(), "") << "no password is shown as none";

    const CliResult clear = runVexoweb({"users-dump", "--with-passwords", dir.file("G_WEBUSERS.USR")});
    ASSERT_EQ(clear.exitCode, 0);
    // The semicolon inside the quotes does not split the field, and the quotes remain part of the
    // password; without them the line could not be written back the same.
    EXPECT_EQ(json(clear.out).array()[2].toObject(),
              QJsonObject({{"name", "Jörg"}, {"password", "\"a;b\""}, {"startPage", "Küche"}}));

    // Written back from the clear dump, the file is the same.
    dir.write("u.json", clear.out);
    // Only the clear dump can be written back, as users-write refuses the mask as a password.
    const CliResult write = runVexoweb({"users-write", dir.file("u.json"), dir.file("Neu.USR")});
    ASSERT_EQ(write.exitCode, 0) << write.err.toStdString();
    EXPECT_EQ(dir.read("Neu.USR"), dir.read("G_WEBUSERS.USR"));

    // A line with a single space is how a users file without users looks; it gives an empty list,
    // not an error. Writing an empty list produces the same bytes.
    dir.write("Leer.USR", " \r\n");
    const CliResult empty = runVexoweb({"users-dump", dir.file("Leer.USR")});
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(json(empty.out).array(), QJsonArray());

    const CliResult missing = runVexoweb({"users-dump", dir.file("Fehlt.USR")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("Datei nicht gefunden: " + dir.nativeFile("Fehlt.USR")));
}

// Covers single fields, the shape of the list and the number of users; a refused list must leave
// no file.
TEST(UsersCommands, WriteRefusesWhatTheFileCannotHold)
{
    // Builds [{"name": "u0"},{"name": "u1"}, … up to u69, with a comma before each entry except
    // the first. The entries are valid, so only their number can be the reason for the refusal.
    QByteArray seventy = "[";
    for (int i = 0; i < 70; ++i)
        seventy += QByteArray(i ? "," : "") + R"({"name": "u)" + QByteArray::number(i) + "\"}";
    seventy += "]";
    struct Case {
        // A QByteArray rather than a plain literal, because the list of seventy is put together at
        // run time.
        QByteArray json;
        const char* message;
    };
    const QList<Case> cases = {
        {R"([{"name": "anna", "password": "********"}])", "Benutzer 1, Feld \"password\": \"********\" ist die Maske"},
        {R"([{"name": "anna"}, {"name": "bert", "password": "a;b"}])", "Benutzer 2, Feld \"password\": ein \";\""},
        {R"([{"name": "an\"na"}])", "Benutzer 1, Feld \"name\": ein \";\""},
        {R"([{"name": "anna", "startPage": "Ω"}])", "Benutzer 1, Feld \"startPage\": enthält Zeichen, die Windows-1252"},
        {R"([{"name": "anna", "password": "a\r\nb"}])", "Benutzer 1, Feld \"password\": enthält einen Zeilenumbruch"},
        {R"([{"password": "x"}])", "Benutzer 1: der Name ist leer"},
        {R"([{"name": "anna", "pass": "x"}])", "Benutzer 1, Feld \"pass\": unbekannter Schlüssel"},
        {R"([{"name": 5}])", "Benutzer 1, Feld \"name\": ein Text erwartet"},
        {R"({"name": "anna"})", "eine Liste erwartet"},
        {seventy, "70 Benutzer"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        dir.write("u.json", c.json);
        const CliResult r = runVexoweb({"users-write", dir.file("u.json"), dir.file("G.USR")});
        EXPECT_EQ(r.exitCode, 1) << c.json.constData();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << c.json.constData() << "\n"
                                                                  << r.err.toStdString();
        EXPECT_FALSE(dir.exists("G.USR")) << c.json.constData();
    }

    // No users at all is valid, unlike too many. This comes after the loop, which requires that
    // G.USR does not exist.
    dir.write("u.json", "[]");
    const CliResult none = runVexoweb({"users-write", dir.file("u.json"), dir.file("G.USR")});
    ASSERT_EQ(none.exitCode, 0) << none.err.toStdString();
    EXPECT_EQ(dir.read("G.USR"), " \r\n");
}

} // namespace
