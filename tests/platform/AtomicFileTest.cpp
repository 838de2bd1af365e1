#include "platform/AtomicFile.h"
#include "tests/support/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace vexo;

namespace {

QStringList filesIn(const test::TempDir& dir)
{
    return QDir(dir.path()).entryList(QDir::Files, QDir::Name);
}

TEST(AtomicFile, ReplacesWholeOrReportsTheError)
{
    test::TempDir dir;
    dir.write(QStringLiteral("a.txt"), "old");
    EXPECT_EQ(platform::writeFileAtomically(dir.file(QStringLiteral("a.txt")), "new"), 0);
    EXPECT_EQ(dir.read(QStringLiteral("a.txt")), QByteArray("new"));
    EXPECT_EQ(platform::writeFileAtomically(dir.file(QStringLiteral("missing/a.txt")), "x"), ENOENT);
    EXPECT_EQ(filesIn(dir), QStringList{QStringLiteral("a.txt")});
}

TEST(AtomicFileBatch, OldFilesStayUntilCommitAndNothingIsLeftBehind)
{
    test::TempDir dir;
    dir.write(QStringLiteral("a.txt"), "old a");
    {
        platform::AtomicFileBatch batch;
        EXPECT_EQ(batch.add(dir.file(QStringLiteral("a.txt")), "new a"), 0);
        EXPECT_EQ(dir.read(QStringLiteral("a.txt")), QByteArray("old a"));
        // Destroyed without commit: the old file stays, no temporary file remains.
    }
    EXPECT_EQ(dir.read(QStringLiteral("a.txt")), QByteArray("old a"));
    EXPECT_EQ(filesIn(dir), QStringList{QStringLiteral("a.txt")});

    platform::AtomicFileBatch batch;
    EXPECT_EQ(batch.add(dir.file(QStringLiteral("a.txt")), "new a"), 0);
    EXPECT_EQ(batch.add(dir.file(QStringLiteral("b.txt")), "new b"), 0);
    EXPECT_EQ(batch.add(dir.file(QStringLiteral("no/c.txt")), "c"), ENOENT);
    EXPECT_TRUE(batch.commit().isEmpty());
    EXPECT_EQ(dir.read(QStringLiteral("a.txt")), QByteArray("new a"));
    EXPECT_EQ(dir.read(QStringLiteral("b.txt")), QByteArray("new b"));
    EXPECT_EQ(filesIn(dir), QStringList({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
}

} // namespace
