// Renaming, copying and deleting the files of a group on disk.
#include "editor/project/GroupFiles.h"

#include "shared/ResourceStrings.h"
#include "tests/support/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace vexo;

namespace {

// Group A with the pages X and Y and its users file, each file holding its own name.
struct GroupA : ::testing::Test {
    // The test framework builds a new fixture object for each test, so no test sees files or
    // messages of another.
    test::TempDir dir;
    RecordingMessages messages;
    const QStringList pages{QStringLiteral("X"), QStringLiteral("Y")};

    void SetUp() override
    {
        // The content records where a file came from: B_Y.SHT holding "A_Y.SHT" must be the old
        // A_Y.SHT.
        for (const char* name : {"A.VWS", "A_X.SHT", "A_Y.SHT", "A_WEBUSERS.USR"})
            dir.write(QString::fromLatin1(name), name);
    }
    // The data folder as the editor holds it, in the system's own form.
    QString path(const char* name) const { return dir.nativeFile(QString::fromLatin1(name)); }
};

TEST_F(GroupA, RenameMovesEveryFile)
{
    EXPECT_TRUE(RenameGroupFiles(dir.nativePath(), "A", "B", pages, messages));
    EXPECT_TRUE(messages.entries.isEmpty());
    for (const char* name : {"B.VWS", "B_X.SHT", "B_Y.SHT", "B_WEBUSERS.USR"})
        EXPECT_TRUE(dir.exists(QString::fromLatin1(name))) << name;
    EXPECT_EQ(dir.read("B_Y.SHT"), "A_Y.SHT");
    // Four files before and four after: no old name and no helper file stays behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}

TEST_F(GroupA, RenameAndCopyRefuseAnExistingGroup)
{
    // The project file alone is enough to make B an existing group; it has no pages here.
    dir.write("B.VWS", "other group");
    using Command = bool (*)(const QString&, const QString&, const QString&, const QStringList&, Messages&);
    for (Command command : {Command(&RenameGroupFiles), Command(&CopyGroupFiles)}) {
        messages.clear();
        EXPECT_FALSE(command(dir.nativePath(), "A", "B", pages, messages));
        // The refusal comes before the first file is touched, so there is one message, A_X.SHT
        // stays and B_X.SHT never appears.
        EXPECT_EQ(messages.texts(), QStringList{rs::format(rs::FileExists, {path("B.VWS")})});
        EXPECT_EQ(dir.read("B.VWS"), "other group");
        EXPECT_TRUE(dir.exists("A_X.SHT"));
        EXPECT_FALSE(dir.exists("B_X.SHT"));
    }
}

TEST_F(GroupA, RenameNamesTheFilesItCouldNotMoveInOneMessage)
{
    dir.write("B_Y.SHT", "stranger");
    QFile::remove(path("A_X.SHT")); // missing: nothing to move, nothing to say
    // Y cannot move because B_Y.SHT is taken, and Z never had a file. The result is still true: a
    // single file that stays behind does not fail the rename, and the files after it are still
    // moved.
    EXPECT_TRUE(RenameGroupFiles(dir.nativePath(), "A", "B", {"X", "Y", "Z"}, messages));
    EXPECT_EQ(messages.texts(), QStringList{rs::format(rs::RenameFailed, {path("A_Y.SHT")})});
    EXPECT_EQ(dir.read("A_Y.SHT"), "A_Y.SHT");
    EXPECT_EQ(dir.read("B_Y.SHT"), "stranger");
    EXPECT_TRUE(dir.exists("B.VWS"));
    EXPECT_TRUE(dir.exists("B_WEBUSERS.USR"));
}

TEST_F(GroupA, RenameToTheSameNameLeavesTheFiles)
{
    // Here the target A.VWS exists as well, yet this must not count as the clash with another
    // group tested above.
    EXPECT_TRUE(RenameGroupFiles(dir.nativePath(), "A", "A", pages, messages));
    EXPECT_TRUE(messages.entries.isEmpty());
    EXPECT_EQ(dir.read("A.VWS"), "A.VWS");
}

TEST_F(GroupA, CopyKeepsTheOriginalsAndReportsEachFailure)
{
    QFile::remove(path("A_WEBUSERS.USR"));
    dir.write("B_X.SHT", "stranger");
    EXPECT_TRUE(CopyGroupFiles(dir.nativePath(), "A", "B", pages, messages));
    // Copying reports a missing source, which renaming passes over in silence. The order is fixed
    // too: the users file comes before the pages.
    EXPECT_EQ(messages.texts(), (QStringList{rs::format(rs::CopyFailed, {path("A_WEBUSERS.USR")}),
                                             rs::format(rs::CopyFailed, {path("A_X.SHT")})}));
    EXPECT_EQ(dir.read("B.VWS"), "A.VWS");
    EXPECT_EQ(dir.read("B_X.SHT"), "stranger");
    EXPECT_EQ(dir.read("B_Y.SHT"), "A_Y.SHT");
    EXPECT_EQ(dir.read("A.VWS"), "A.VWS");
    EXPECT_EQ(dir.read("A_Y.SHT"), "A_Y.SHT");
}

// A page name from a project file may hold a separator or the character of code 0, which ends
// a file name early; the file it would reach is not touched.
TEST_F(GroupA, PageNamesThatAreNoFileNamesAreSkipped)
{
    QDir(dir.path()).mkdir("A_sub");
    dir.write("A_sub/P.SHT", "elsewhere");
    // Put between "A_" and ".SHT", the first name reaches into the folder A_sub. The third gives
    // "A_Y.SHT", code 0 and a rest, which a system call would cut to the real file A_Y.SHT.
    const QStringList odd{QStringLiteral("sub/P"), QStringLiteral(" "), QStringLiteral("Y.SHT") + QChar(0) + u'x'};
    const QStringList expected{rs::format(rs::PageNameNotFileName, {odd[0]}),
                               rs::format(rs::PageNameNotFileName, {odd[1]}),
                               rs::format(rs::PageNameNotFileName, {odd[2]})};

    // Only the odd pages are skipped; the group itself is renamed. That is why the copy below
    // starts from B, while A_X.SHT and A_Y.SHT, not named in the list, keep their names.
    EXPECT_TRUE(RenameGroupFiles(dir.nativePath(), "A", "B", odd, messages));
    EXPECT_EQ(messages.texts(), expected);
    messages.clear();
    EXPECT_TRUE(CopyGroupFiles(dir.nativePath(), "B", "C", odd, messages));
    EXPECT_EQ(messages.texts(), expected);
    EXPECT_FALSE(DeletePageFile(dir.nativePath(), "A", odd[0]));
    EXPECT_FALSE(DeletePageFile(dir.nativePath(), "A", odd[2]));
    EXPECT_EQ(dir.read("A_sub/P.SHT"), "elsewhere");
    EXPECT_EQ(dir.read("A_Y.SHT"), "A_Y.SHT");
    EXPECT_FALSE(QDir(dir.path()).exists("B_sub"));
}

TEST_F(GroupA, DeletePageFile)
{
    EXPECT_TRUE(DeletePageFile(dir.nativePath(), "A", "X"));
    EXPECT_FALSE(dir.exists("A_X.SHT"));
    EXPECT_TRUE(dir.exists("A_Y.SHT"));
    // The result tells whether the file is absent afterwards, so deleting twice succeeds twice.
    EXPECT_TRUE(DeletePageFile(dir.nativePath(), "A", "X")); // already gone
}

} // namespace
