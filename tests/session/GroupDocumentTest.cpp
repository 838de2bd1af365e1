// The open file group without windows: each group command against the files on disk and the
// unsaved-changes flag, and the one reading of a project file's path.
#include "editor/project/GroupDocument.h"
#include "editor/project/GroupPath.h"
#include "editor/project/RestorePoints.h"

#include "editor/model/ReadExecFile.h"
#include "shared/ResourceStrings.h"
#include "tests/support/TempDir.h"
#include "tools/execwriter/ExecFileWriter.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace vexo;

namespace {

// Written as the writers write them, so that a save of the group read gives the same bytes.
const QByteArray kProject = "FILEVERS=140\r\nAUTHMSG=Bitte anmelden\r\nSTARTPAGE=Start\r\nFREEIPS=(10.0.0.1);\r\n"
                            "*Site=Start\r\n*Site=Bad\r\nDIRDAT=%DIR%\r\nBW=640\r\nVEXFile=\r\nAUTOWIDTH=1\r\n";
const QByteArray kUsers = "Anna;geheim;Start\r\nBen;;Bad\r\n";
const QByteArray kPage = "#001000\r\n#010000\r\nOBJROW=Licht@Licht@0@O@99@U@1\r\n#099000\r\n";

class GroupDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QByteArray project = kProject;
        project.replace("%DIR%", dir.nativePath().toUtf8() + QDir::separator().toLatin1());
        dir.write("Haus.VWS", project);
        dir.write("Haus_WEBUSERS.USR", kUsers);
        dir.write("Haus_Start.SHT", kPage);
        dir.write("Haus_Bad.SHT", kPage);
    }
    QByteArray project() const
    {
        QByteArray bytes = kProject;
        return bytes.replace("%DIR%", dir.nativePath().toUtf8() + QDir::separator().toLatin1());
    }

    test::TempDir dir;
    RecordingMessages messages;
    EditorValues values;
    GroupDocument doc{values, messages};
};

TEST(GroupPathTest, NameAndFolderOfAProjectFile)
{
    test::TempDir dir;
    const QString sep = QDir::separator();
    const struct {
        QString path;
        QString dataDir;
        const char* name;
    } cases[] = {
        {dir.file("Haus.VWS"), dir.nativePath() + sep, "Haus"},
        {dir.file("Haus.alt.VWS"), dir.nativePath() + sep, "Haus.alt"},
        {dir.file("Ordner/Garten.VWS"), QDir::toNativeSeparators(dir.file("Ordner")) + sep, "Garten"},
        {QDir::rootPath() + QStringLiteral("Wurzel.VWS"), QDir::toNativeSeparators(QDir::rootPath()), "Wurzel"},
    };
    for (const auto& c : cases) {
        const GroupPath group = groupPathOfProjectFile(c.path);
        EXPECT_EQ(group.dataDir, c.dataDir) << c.path.toStdString();
        EXPECT_EQ(group.groupName, QString::fromLatin1(c.name)) << c.path.toStdString();
    }
}

// Every command from a freshly opened, unchanged group: the files afterwards, the name, the
// pages and whether something is unsaved.
TEST_F(GroupDocumentTest, GroupCommandsOnTheFilesAndTheChangeFlag)
{
    const struct {
        const char* label;
        std::function<bool(GroupDocument&)> command;
        bool result;
        const char* name;
        QStringList pages;
        QStringList present;
        QStringList absent;
        bool changed;
    } cases[] = {
        {"new", [](GroupDocument& d) { d.startNew(QStringLiteral("Villa")); return true; }, true, "Villa", {},
         {"Haus.VWS", "Haus_Start.SHT"}, {"Villa.VWS"}, false},
        {"new with a blank name", [](GroupDocument& d) { d.startNew(QStringLiteral(" ")); return true; }, true,
         "VEXOWEBSERVER", {}, {"Haus.VWS"}, {"VEXOWEBSERVER.VWS"}, false},
        {"save", [](GroupDocument& d) { return d.save(); }, true, "Haus", {"Start", "Bad"},
         {"Haus.VWS", "Haus_WEBUSERS.USR"}, {}, false},
        {"rename", [](GroupDocument& d) { return d.rename(QStringLiteral("Villa")); }, true, "Villa", {"Start", "Bad"},
         {"Villa.VWS", "Villa_Start.SHT", "Villa_Bad.SHT", "Villa_WEBUSERS.USR"}, {"Haus.VWS", "Haus_Start.SHT"}, true},
        {"copy", [](GroupDocument& d) { return d.copyTo(QStringLiteral("Kopie")); }, true, "Kopie", {"Start", "Bad"},
         {"Haus.VWS", "Haus_Bad.SHT", "Kopie.VWS", "Kopie_Start.SHT", "Kopie_Bad.SHT", "Kopie_WEBUSERS.USR"}, {}, false},
        {"add a page", [](GroupDocument& d) { d.addPage(QStringLiteral("Flur")); return true; }, true, "Haus",
         {"Start", "Bad", "Flur"}, {"Haus_Start.SHT"}, {}, true},
        {"rename a page", [](GroupDocument& d) { d.renamePage(1, QStringLiteral("Wanne")); return true; }, true, "Haus",
         {"Start", "Wanne"}, {"Haus_Start.SHT", "Haus_Bad.SHT"}, {}, true},
        {"rename a page to its name", [](GroupDocument& d) { d.renamePage(1, QStringLiteral("Bad")); return true; },
         true, "Haus", {"Start", "Bad"}, {"Haus_Bad.SHT"}, {}, false},
        {"delete a page", [](GroupDocument& d) { return d.deletePage(0); }, true, "Haus", {"Bad"},
         {"Haus_Bad.SHT", "Haus.VWS", "Haus_Start.SHT"}, {}, true},
        {"delete no page", [](GroupDocument& d) { return d.deletePage(5); }, false, "Haus", {"Start", "Bad"},
         {"Haus_Start.SHT", "Haus_Bad.SHT"}, {}, false},
        // Page files alone change: the group has nothing unsaved.
        {"carry a layout", [](GroupDocument& d) { return d.applyLayout(0, {0, 1}, LayoutPart::Fonts); }, true, "Haus",
         {"Start", "Bad"}, {"Haus_Start.SHT", "Haus_Bad.SHT"}, {}, false},
        {"replace a text",
         [](GroupDocument& d) {
             const QList<TextHit> hits = d.findText({QStringLiteral("licht")});
             return hits.size() == 2 && d.replaceText(hits, QStringLiteral("Lampe"));
         },
         true, "Haus", {"Start", "Bad"}, {"Haus_Start.SHT", "Haus_Bad.SHT"}, {}, false},
        {"copy a page", [](GroupDocument& d) { return d.copyPage(1, QStringLiteral("Gäste Bad")); }, true, "Haus",
         {"Start", "Bad", "Gäste Bad"}, {"Haus_Bad.SHT", "Haus_Gäste Bad.SHT"}, {}, true},
    };
    for (const auto& c : cases) {
        SetUp();
        messages.clear();
        ASSERT_TRUE(doc.open(dir.file("Haus.VWS"))) << c.label;
        ASSERT_FALSE(doc.isChanged()) << c.label;
        EXPECT_EQ(c.command(doc), c.result) << c.label;
        EXPECT_TRUE(messages.entries.isEmpty()) << c.label << ' ' << messages.texts().join(u'\n').toStdString();
        EXPECT_EQ(doc.name(), QString::fromLatin1(c.name)) << c.label;
        EXPECT_EQ(doc.pages(), c.pages) << c.label;
        EXPECT_EQ(doc.isChanged(), c.changed) << c.label;
        for (const QString& file : c.present)
            EXPECT_TRUE(dir.exists(file)) << c.label << ' ' << file.toStdString();
        for (const QString& file : c.absent)
            EXPECT_FALSE(dir.exists(file)) << c.label << ' ' << file.toStdString();
        // What was not touched on disk keeps its bytes.
        if (dir.exists("Haus.VWS")) {
            EXPECT_EQ(dir.read("Haus.VWS"), project()) << c.label;
        }
        if (dir.exists("Haus_WEBUSERS.USR")) {
            EXPECT_EQ(dir.read("Haus_WEBUSERS.USR"), kUsers) << c.label;
        }
        // Start again from a fresh folder.
        for (const QString& file : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.file(file));
    }
}

// The stored group stays whole until a save: a renamed or deleted page's file goes with the save
// that writes a project file without it, so a closing without saving leaves every listed page
// its file. A name taken again before the save keeps its file; a group renamed or copied
// meanwhile takes those files along, as its stored project file still lists them.
TEST_F(GroupDocumentTest, FilesOfRenamedAndDeletedPagesGoWithTheSave)
{
    // As the page editor renames a page: written under the new name, then renamed in the group.
    const auto renameBad = [this](GroupDocument& d) {
        dir.write("Haus_Wanne.SHT", kPage);
        d.renamePage(1, QStringLiteral("Wanne"));
    };
    const struct {
        const char* label;
        std::function<void(GroupDocument&)> edit;
        bool save;
        QStringList present;
        QStringList absent;
    } cases[] = {
        {"deleted, not saved", [](GroupDocument& d) { d.deletePage(0); }, false, {"Haus_Start.SHT", "Haus_Bad.SHT"}, {}},
        {"deleted, saved", [](GroupDocument& d) { d.deletePage(0); }, true, {"Haus_Bad.SHT"}, {"Haus_Start.SHT"}},
        {"renamed, not saved", [&renameBad](GroupDocument& d) { renameBad(d); }, false,
         {"Haus_Bad.SHT"}, {}},
        {"renamed, saved", [&renameBad](GroupDocument& d) { renameBad(d); }, true, {"Haus_Start.SHT"},
         {"Haus_Bad.SHT"}},
        {"renamed and back, saved",
         [&renameBad](GroupDocument& d) {
             renameBad(d);
             d.renamePage(1, QStringLiteral("Bad"));
         },
         true, {"Haus_Bad.SHT"}, {}},
        {"deleted, a page of its name added, saved",
         [](GroupDocument& d) {
             d.deletePage(1);
             d.addPage(QStringLiteral("Bad"));
         },
         true, {"Haus_Bad.SHT"}, {}},
        {"deleted, group renamed, saved",
         [](GroupDocument& d) {
             d.deletePage(0);
             d.rename(QStringLiteral("Villa"));
         },
         false, {"Villa_Start.SHT", "Villa_Bad.SHT"}, {"Haus_Start.SHT"}},
        {"deleted, group copied, saved",
         [](GroupDocument& d) {
             d.deletePage(0);
             d.copyTo(QStringLiteral("Kopie"));
             d.save();
         },
         false, {"Haus_Start.SHT", "Haus_Bad.SHT", "Kopie_Bad.SHT"}, {"Kopie_Start.SHT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        messages.clear();
        ASSERT_TRUE(doc.open(dir.file("Haus.VWS")));
        c.edit(doc);
        if (c.save) {
            ASSERT_TRUE(doc.save());
        }
        EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
        for (const QString& file : c.present)
            EXPECT_TRUE(dir.exists(file)) << file.toStdString();
        for (const QString& file : c.absent)
            EXPECT_FALSE(dir.exists(file)) << file.toStdString();
        // Every page the stored project file lists has its file.
        EditorValues storedValues;
        GroupDocument stored(storedValues, messages);
        ASSERT_TRUE(stored.open(dir.file(doc.name() + QStringLiteral(".VWS"))));
        for (const QString& page : stored.pages())
            EXPECT_TRUE(dir.exists(doc.name() + u'_' + page + QStringLiteral(".SHT"))) << page.toStdString();
        for (const QString& file : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.file(file));
    }
}

// A copy is the page's file with its name line alone changed, rows of objects long gone
// included; a name the rules refuse or that is taken, or a page without its file, is refused
// with the reason and writes nothing.
TEST_F(GroupDocumentTest, CopyOfAPageChangesOnlyItsNameLine)
{
    const QByteArray source = "@V=HTM100\r\n#001000=Bad\r\nFILEVERS=140\r\n#010000\r\n"
                              "OBJROW=Weg@Alte Lampe@1@O@99@U@1\r\n#099000\r\n";
    dir.write("Haus_Bad.SHT", source);
    ASSERT_TRUE(doc.open(dir.file("Haus.VWS")));
    ASSERT_TRUE(doc.copyPage(1, QStringLiteral("Bad Süd")));
    QByteArray expected = source;
    expected.replace("#001000=Bad\r\n", "#001000=Bad S\xfc" "d\r\n");
    EXPECT_EQ(dir.read("Haus_Bad Süd.SHT"), expected);
    EXPECT_EQ(dir.read("Haus_Bad.SHT"), source);

    const struct {
        int row;
        const char* name;
        const char* message;
    } refused[] = {
        {1, "bad", "Dieser Name ist schon vergeben"},
        {1, " ", "Name muss angegeben werden"},
        {1, "Bad→Süd", nullptr}, // a character the file cannot keep
    };
    for (const auto& r : refused) {
        messages.clear();
        EXPECT_FALSE(doc.copyPage(r.row, QString::fromUtf8(r.name))) << r.name;
        ASSERT_EQ(messages.entries.size(), 1) << r.name;
        if (r.message) {
            EXPECT_EQ(messages.texts().first(), QString::fromUtf8(r.message));
        }
    }
    QFile::remove(dir.file("Haus_Start.SHT"));
    messages.clear();
    EXPECT_FALSE(doc.copyPage(0, QStringLiteral("Neu")));
    EXPECT_EQ(messages.texts(), QStringList{rs::format(rs::FileNotFoundNamed, {QDir::toNativeSeparators(dir.file("Haus_Start.SHT"))})});
    EXPECT_EQ(doc.pages(), (QStringList{QStringLiteral("Start"), QStringLiteral("Bad"), QStringLiteral("Bad Süd")}));
    EXPECT_FALSE(dir.exists("Haus_Neu.SHT"));
}

TEST_F(GroupDocumentTest, OpenReadsTheGroupAndSaveWritesItBack)
{
    ASSERT_TRUE(doc.open(dir.file("Haus.VWS")));
    EXPECT_EQ(doc.dataDir(), dir.nativePath() + QDir::separator());
    EXPECT_EQ(doc.project().AuthMsg, QStringLiteral("Bitte anmelden"));
    EXPECT_EQ(doc.project().StartPage, QStringLiteral("Start"));
    EXPECT_EQ(doc.freeIPs(), QStringList{QStringLiteral("10.0.0.1")});
    EXPECT_EQ(doc.project().BrowserWidth, 640);
    EXPECT_EQ(doc.users().value(1), (WebUser{"Ben", "", "Bad"}));
    EXPECT_EQ(doc.users().size(), GroupDocument::kFirstUserRows); // rows to fill stay rows

    // A user and a prompt text edited, then saved: the files hold them, trimmed where the
    // writer trims, and nothing is unsaved.
    doc.setUser(2, WebUser{"Cleo", "pw", "Bad"});
    doc.setAuthMsg(QStringLiteral("  Hallo  "));
    doc.setChanged(true);
    ASSERT_TRUE(doc.save());
    EXPECT_FALSE(doc.isChanged());
    EXPECT_EQ(doc.project().AuthMsg, QStringLiteral("Hallo"));
    EXPECT_EQ(dir.read("Haus_WEBUSERS.USR"), kUsers + "Cleo;pw;Bad\r\n");
    EXPECT_EQ(dir.read("Haus.VWS"), project().replace("Bitte anmelden", "Hallo"));

    // A file that is not there: said, and the group stays.
    messages.clear();
    EXPECT_FALSE(doc.open(dir.file("Fehlt.VWS")));
    EXPECT_EQ(messages.texts(), QStringList{rs::format(rs::FileNotFoundNamed, {dir.file("Fehlt.VWS")})});
    EXPECT_EQ(doc.name(), QStringLiteral("Haus"));
}

// The flag is the fields' mark and the history's clean state together: a change taken back in
// the history leaves nothing unsaved, a save makes the present step the saved one.
TEST_F(GroupDocumentTest, ChangeFlagFollowsTheFieldsAndTheHistory)
{
    QSignalSpy saved(&doc, &GroupDocument::savedStateReached);
    QSignalSpy modified(&doc, &GroupDocument::modifiedChanged);
    doc.setHistoryClean(false);
    EXPECT_TRUE(doc.isChanged());
    doc.setHistoryClean(true);
    EXPECT_FALSE(doc.isChanged());
    doc.setChanged(true);
    doc.setHistoryClean(false);
    doc.setHistoryClean(true);
    EXPECT_TRUE(doc.isChanged()); // the field's change stays
    doc.setChanged(false);
    EXPECT_FALSE(doc.isChanged());
    EXPECT_EQ(saved.count(), 1);
    EXPECT_EQ(modified.last().at(0).toBool(), false);
}

TEST_F(GroupDocumentTest, ReadOnlyWritesNothing)
{
    ASSERT_TRUE(doc.open(dir.file("Haus.VWS")));
    doc.setReadOnly(true);
    doc.setChanged(true);
    dir.write("Haus.VWS", "fremd");
    EXPECT_FALSE(doc.save());
    EXPECT_FALSE(doc.rename(QStringLiteral("Villa")));
    EXPECT_FALSE(doc.deletePage(0));
    EXPECT_EQ(messages.texts(), QStringList(3, QString::fromUtf16(rs::GroupReadOnly)));
    EXPECT_EQ(dir.read("Haus.VWS"), "fremd");
    EXPECT_TRUE(dir.exists("Haus_Start.SHT"));
}

// Refresh rewrites the pages against the host project and leaves the flag alone; without a
// host project it does nothing.
TEST_F(GroupDocumentTest, RefreshRewritesThePages)
{
    ASSERT_TRUE(doc.open(dir.file("Haus.VWS")));
    EXPECT_FALSE(doc.refreshAllPages(ObjectIndex()).ran);
    EXPECT_EQ(dir.read("Haus_Start.SHT"), kPage);

    ASSERT_EQ(execwriter::ExecFileWriter(0x33).write(dir.file("Haus.VEX"),
                                                     {QStringLiteral("@OBJECT=7"), QStringLiteral("NA=Licht"),
                                                      QStringLiteral("OK=U"), QStringLiteral("@ENDOBJ")}),
              QString());
    ASSERT_TRUE(ReadExecFile(dir.file("Haus.VEX"), values.Model, messages));
    ObjectIndex objBox;
    objBox.FillObjBox(values.Model);
    const RefreshReport report = doc.refreshAllPages(objBox);
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(report.rewritten(), 2);
    EXPECT_NE(dir.read("Haus_Start.SHT"), kPage);
    EXPECT_TRUE(dir.read("Haus_Bad.SHT").contains("OBJROW=Licht@"));
    EXPECT_FALSE(doc.isChanged());
    EXPECT_EQ(values.StoredExecFileDate, values.Model.ExecFileDate);
}

} // namespace

namespace {

// Start and Flur link to Bad; Bad holds a row whose object no project has, which a rewrite of
// the page would drop: only the links of a page may change.
const QByteArray kLinksToBad = "@V=HTM100\r\n#001000=Start\r\nFILEVERS=140\r\n#005000\r\nPAGEPOS=0x;1x;2;3;4;5;\r\n"
                               "#009000=2\r\nNAVI=Bad\x03" "Bad\x0bWetter\x03>https://example.org\x0b\r\n#010000\r\n"
                               "OBJROW=Verschwunden@Alt@0@O@99@S@1\r\n#099000\r\n";

struct PageLinkCase {
    const char* label;
    std::function<bool(GroupDocument&)> command;
    bool linksFollow;    // the links on Start lead to the new name (or are gone after a delete)
    const char* link;    // the NAVI line of Start afterwards
    const char* userStart;
    const char* groupStart;
};

} // namespace

TEST_F(GroupDocumentTest, RenamedAndDeletedPagesKeepTheSiteLinked)
{
    const PageLinkCase cases[] = {
        {"renamed, everything follows",
         [](GroupDocument& d) { return d.renamePage(1, QStringLiteral("Wanne"), {}); }, true,
         "NAVI=Bad\x03Wanne\x0bWetter\x03>https://example.org\x0b", "Wanne", "Wanne"},
        {"renamed, nothing follows",
         [](GroupDocument& d) { return d.renamePage(1, QStringLiteral("Wanne"), {false, false, false}); }, false,
         "NAVI=Bad\x03" "Bad\x0bWetter\x03>https://example.org\x0b", "Bad", "Bad"},
        {"deleted with its links", [](GroupDocument& d) { return d.deletePage(1, true); }, true,
         "NAVI=Wetter\x03>https://example.org\x0b", "Bad", "Bad"},
        {"deleted, its links kept", [](GroupDocument& d) { return d.deletePage(1, false); }, false,
         "NAVI=Bad\x03" "Bad\x0bWetter\x03>https://example.org\x0b", "Bad", "Bad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        dir.write("Haus_Start.SHT", kLinksToBad);
        messages.clear();
        ASSERT_TRUE(doc.open(dir.file("Haus.VWS")));
        doc.setStartPage(QStringLiteral("Bad"));

        // What the question before the command names.
        const PageUses uses = doc.usesOfPage(QStringLiteral("Bad"));
        ASSERT_EQ(uses.links.size(), 1);
        EXPECT_EQ(uses.links[0].page, QStringLiteral("Start"));
        EXPECT_EQ(uses.users, QStringList{QStringLiteral("Ben")});
        EXPECT_TRUE(uses.groupStartPage);

        const QList<RestorePoint> pointsBefore = RestoreStore(doc.dataDir(), doc.name()).points();
        EXPECT_TRUE(c.command(doc));
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
        const QByteArray start = dir.read("Haus_Start.SHT");
        EXPECT_TRUE(start.contains("\r\n" + QByteArray(c.link) + "\r\n")) << start.toStdString();
        EXPECT_TRUE(start.contains("\r\nOBJROW=Verschwunden@Alt@0@O@99@S@1\r\n")); // the rest as it was
        EXPECT_EQ(doc.users().value(1).startPage, QString::fromLatin1(c.userStart));
        EXPECT_EQ(doc.project().StartPage, QString::fromLatin1(c.groupStart));
        EXPECT_TRUE(doc.isChanged());
        EXPECT_TRUE(dir.exists("Haus_Bad.SHT")); // until a save writes a project file without it
        // One restore point for the page and the links that went with it.
        const QList<RestorePoint> points = RestoreStore(doc.dataDir(), doc.name()).points();
        if (c.linksFollow) {
            ASSERT_GT(points.size(), pointsBefore.size());
            EXPECT_TRUE(points.first().file(QStringLiteral("Haus_Start.SHT")));
        }
        ASSERT_TRUE(doc.save());
        EXPECT_FALSE(dir.exists("Haus_Bad.SHT"));
        for (const QString& file : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.file(file));
    }
}
