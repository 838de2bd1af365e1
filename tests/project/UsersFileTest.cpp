// The users file: one line per user, the reader's limits and skipped lines, atomic replacement.
#include "editor/project/UsersFile.h"

#include "shared/ResourceStrings.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <ostream>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vexo {

// Pins how a list of users becomes file lines and how lines become users again, first on string
// lists in memory and then on real files in a temporary folder. The in-memory cases fix the
// format, and checkUserFields is then held to it by writing an accepted user and reading it back.
// The file cases add the encoding, the reported messages, the access rights and what a failed
// write leaves behind. PrintTo sits in the namespace of WebUser because GoogleTest finds it by
// argument-dependent lookup; it makes a failed comparison show the three fields.
void PrintTo(const WebUser& u, std::ostream* os)
{
    *os << "{" << u.name.toStdString() << "|" << u.password.toStdString() << "|"
        << u.startPage.toStdString() << "}";
}

} // namespace vexo

using namespace vexo;

namespace {

// Rows with an empty name are dropped whatever their other fields hold. If none remain, the result
// is one line holding a single blank, not an empty list.
TEST(UsersFileWriter, OneLinePerNamedRow)
{
    struct Case {
        const char* name;
        QList<WebUser> rows;
        QStringList lines;
    };
    const QList<Case> cases = {
        {"three fields", {{"anna", "geheim", "Start"}}, {"anna;geheim;Start"}},
        {"empty password and start page", {{"bert", "", ""}}, {"bert;;"}},
        {"no named row gives one blank line", {{"", "pw", "Start"}, {}, {}}, {" "}},
        {"no rows at all", {}, {" "}},
        {"rows without a name are skipped", {{}, {"", "x", ""}, {"carl", "", "Küche"}},
         {"carl;;Küche"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(usersFileLines(c.rows), c.lines) << c.name;
}

TEST(UsersFileReader, FillsRowsFromTheLines)
{
    // Five lines more than the reader takes, each a valid user, so the limit alone decides where
    // reading stops.
    QStringList seventy;
    for (int i = 1; i <= 70; ++i)
        seventy.append(QStringLiteral("u%1;p;s").arg(i));
    struct Case {
        const char* name;
        QStringList lines;
        QList<WebUser> rows;
    };
    // Quotes protect a separator but are not removed. Without them "anna;a;b;Start" splits into
    // four parts, of which the first three fill the row and "Start" is lost.
    const QList<Case> cases = {
        {"three fields", {"anna;geheim;Start"}, {{"anna", "geheim", "Start"}}},
        {"one field", {"anna"}, {{"anna", "", ""}}},
        {"quoted ; stays with its quotes", {"anna;\"a;b\";Start"}, {{"anna", "\"a;b\"", "Start"}}},
        {"unquoted ; splits", {"anna;a;b;Start"}, {{"anna", "a", "b"}}},
        {"empty and blank lines are skipped", {"", " ", "anna;;", "\t ", "bert"},
         {{"anna", "", ""}, {"bert", "", ""}}},
        {"a line without a name is still a row", {";pw;Start"}, {{"", "pw", "Start"}}},
    };
    for (const Case& c : cases) {
        // A fresh list for each case, since the reader overwrites rows by position and leftovers
        // of a longer case would stay behind.
        QList<WebUser> rows;
        readUsersLines(c.lines, rows);
        EXPECT_EQ(rows, c.rows) << c.name;
    }

    QList<WebUser> rows;
    readUsersLines(seventy, rows);
    ASSERT_EQ(rows.size(), MaxUsersRead);
    // The last row shows that the first 65 lines are kept in order and u66 to u70 are dropped.
    EXPECT_EQ(rows.back().name, "u65");
}

// One line read into three rows replaces row 0 only; a caller wanting just the file's users must
// pass an empty list.
TEST(UsersFileReader, FillsInPlaceAndKeepsLaterRows)
{
    QList<WebUser> rows = {{"a", "", ""}, {"b", "", ""}, {"c", "", ""}};
    readUsersLines({"x;1;S"}, rows);
    EXPECT_EQ(rows, QList<WebUser>({{"x", "1", "S"}, {"b", "", ""}, {"c", "", ""}}));
}

// What the grid and vexoweb refuse: every user that checkUserFields lets pass reads back as
// written, and every refusal names the character and the field.
TEST(UsersFile, CheckNamesWhatWouldNotReadBack)
{
    // An unpaired quote in the password would hide the separator after it, so "ab"c" is refused,
    // while "Gar"ten" passes because the start page is the last field. A separator inside a closed
    // pair of quotes passes too. The euro sign has a byte in the file's encoding, the arrow has
    // none.
    const struct {
        WebUser user;
        const char* message; // null: kept
    } cases[] = {
        {{"carla", "a;b\"c", "Garten"}, "Das Zeichen \";\" kann im Feld \"Kennwort\" nicht gespeichert werden."},
        {{"carla", "ab\"c", "Garten"}, "Das Zeichen \"\"\" kann im Feld \"Kennwort\" nicht gespeichert werden."},
        {{"car;la", "pw", ""}, "Das Zeichen \";\" kann im Feld \"Benutzer\" nicht gespeichert werden."},
        {{"carla", "pw", "Start;2"}, "Das Zeichen \";\" kann im Feld \"Startseite\" nicht gespeichert werden."},
        {{"carla", QString::fromUtf8("a→b"), ""}, "Das Zeichen \"→\" kann im Feld \"Kennwort\" nicht gespeichert werden."},
        {{"carla", QString::fromUtf8("€uro \"a;b\""), "Gar\"ten"}, nullptr},
        {{"", "a;b", ""}, nullptr}, // a row without a name is not written
    };
    for (const auto& c : cases) {
        const QString message = checkUserFields(c.user);
        EXPECT_EQ(message, c.message ? QString::fromUtf8(c.message) : QString()) << c.user.password.toStdString();
        // A refused user is not expected to survive the round trip, and a nameless one is dropped
        // by the writer, so there is nothing to compare.
        if (c.message || c.user.name.isEmpty())
            continue;
        QList<WebUser> back;
        readUsersLines(usersFileLines({c.user}), back);
        // value(0) yields a default user if no row came back, so the comparison fails instead of
        // indexing an empty list.
        EXPECT_EQ(back.value(0), c.user);
    }
}

TEST(UsersFile, RoundTripThroughTheFile)
{
    test::TempDir dir;
    RecordingMessages messages;
    // A name of one blank counts as a name: its line " ;;" has separators and so is not skipped as
    // blank.
    const QList<WebUser> users = {{"", "", ""}, {"Jörg", "\"€uro;x\"", "Küche"}, {" ", "", ""}};
    ASSERT_TRUE(WriteUsersFile(dir.path(), "Haus", users, messages));
    // The bytes are Windows-1252, with the euro sign as 0x80. The literal is split after \xFC
    // because the "c" of "che" would otherwise be read as another hex digit.
    EXPECT_EQ(dir.read("Haus_WEBUSERS.USR"), QByteArray("J\xF6rg;\"\x80uro;x\";K\xFC" "che\r\n ;;\r\n"));

    QList<WebUser> read;
    ASSERT_TRUE(ReadUsersFile(dir.path(), "Haus", read, messages));
    EXPECT_EQ(read, QList<WebUser>({{"Jörg", "\"€uro;x\"", "Küche"}, {" ", "", ""}}));
    EXPECT_TRUE(messages.entries.isEmpty());
}

TEST(UsersFile, GroupWithoutUsersReadsBackEmpty)
{
    test::TempDir dir;
    RecordingMessages messages;
    ASSERT_TRUE(WriteUsersFile(dir.path(), "Leer", {}, messages));
    // The blank placeholder line reaches the disk, and the reader skips it, so no empty user
    // appears.
    EXPECT_EQ(dir.read("Leer_WEBUSERS.USR"), QByteArray(" \r\n"));
    QList<WebUser> rows;
    ASSERT_TRUE(ReadUsersFile(dir.path(), "Leer", rows, messages));
    EXPECT_TRUE(rows.isEmpty());
}

TEST(UsersFile, MissingFileReportsAndKeepsTheRows)
{
    test::TempDir dir;
    RecordingMessages messages;
    QList<WebUser> rows = {{"anna", "", ""}};
    EXPECT_FALSE(ReadUsersFile(dir.nativePath(), "Fehlt", rows, messages));
    // A failed read must leave the caller's rows as they were.
    EXPECT_EQ(rows, QList<WebUser>({{"anna", "", ""}}));
    EXPECT_EQ(messages.texts(), QStringList({"Datei nicht gefunden: " + dir.nativeFile("Fehlt_WEBUSERS.USR")}));
}

#ifndef Q_OS_WIN
TEST(UsersFile, OnlyTheOwnerMayReadThePasswords)
{
    test::TempDir dir;
    RecordingMessages messages;
    dir.write("G_WEBUSERS.USR", "alt\r\n");
    // The old file is readable by others, so the test fails if the replacement takes over its
    // rights.
    ASSERT_TRUE(QFile::setPermissions(dir.file("G_WEBUSERS.USR"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    ASSERT_TRUE(WriteUsersFile(dir.path(), "G", {{"anna", "geheim", ""}}, messages));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.file("G_WEBUSERS.USR")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(UsersFile, FailedWriteReportsTheErrorAndKeepsTheOldFile)
{
    test::TempDir dir;
    RecordingMessages messages;
    const QList<WebUser> users = {{"anna", "neu", ""}};
    EXPECT_FALSE(WriteUsersFile(dir.file("fehlt"), "G", users, messages));
    EXPECT_EQ(messages.texts(),
              QStringList({rs::format(rs::WriteError, {QString::number(ENOENT),
                                                       dir.file("fehlt") + "/G_WEBUSERS.USR"})
                           + ": " + qt_error_string(ENOENT)}));

    // The missing folder above fails for root as well; only the part below depends on permissions
    // being enforced.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    ASSERT_TRUE(QDir(dir.path()).mkdir("ro"));
    dir.write("ro/G_WEBUSERS.USR", "anna;alt;\r\n");
    const QString ro = dir.file("ro");
    // The folder loses its write permission while the file in it stays writable. The write still
    // has to fail, because replacing the file needs a new entry in the folder.
    ASSERT_TRUE(QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner));
    messages.clear();
    EXPECT_FALSE(WriteUsersFile(ro, "G", users, messages));
    // Write permission comes back before the checks, since entries of a folder without it cannot
    // be removed.
    QFile::setPermissions(ro, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(messages.texts(), QStringList({rs::format(rs::WriteError, {QString::number(EACCES),
                                                                         ro + "/G_WEBUSERS.USR"})
                                             + ": " + qt_error_string(EACCES)}));
    EXPECT_EQ(dir.read("ro/G_WEBUSERS.USR"), QByteArray("anna;alt;\r\n"));
    // The old file is the only entry, so the failed attempt left no temporary file.
    EXPECT_EQ(QDir(ro).entryList(QDir::Files), QStringList({"G_WEBUSERS.USR"}));
}
#endif

} // namespace
