// The mark of a group open in an editor: one holder at a time, whatever way the path is written,
// a refused group keeps the mark held before, and a mark whose program is gone is free.
#include "editor/project/GroupLock.h"

#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace vexo;

TEST(GroupLock, OneHolderAtATime)
{
    test::TempDir marks;
    const QString haus = QDir::toNativeSeparators(marks.file(QStringLiteral("daten/Haus.VWS")));
    const QString hausAgain = marks.file(QStringLiteral("daten/../daten/Haus.VWS"));
    const QString garten = marks.file(QStringLiteral("daten/Garten.VWS"));
    GroupLock first(marks.path());
    GroupLock second(marks.path());
    GroupLock third(marks.path());

    EXPECT_TRUE(first.acquire(haus));
    EXPECT_TRUE(first.acquire(hausAgain)); // held already
    EXPECT_FALSE(second.acquire(hausAgain));
    EXPECT_TRUE(second.acquire(garten));
    EXPECT_FALSE(second.acquire(haus));
    EXPECT_EQ(second.held(), garten); // the refused group took nothing away
    EXPECT_FALSE(third.acquire(garten));

    first.release();
    EXPECT_TRUE(second.acquire(haus)); // and gives Garten up
    EXPECT_TRUE(third.acquire(garten));
}

// A mark naming this very process that no lock of it holds was left by an earlier editor that had
// the same process number: free. One that a lock of this process holds stays taken.
TEST(GroupLock, AMarkOfAnEarlierEditorWithOurProcessNumberIsFree)
{
    test::TempDir marks;
    const QString haus = marks.file(QStringLiteral("Haus.VWS"));
    {
        GroupLock earlier(marks.path());
        ASSERT_TRUE(earlier.acquire(haus));
        const QStringList files = QDir(marks.path()).entryList({QStringLiteral("*.lock")}, QDir::Files);
        ASSERT_EQ(files.size(), 1);
        QFile file(marks.file(files[0]));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        file.close();
        earlier.release();
        marks.write(files[0], content); // as a crash of that editor would have left it
    }
    GroupLock next(marks.path());
    EXPECT_TRUE(next.acquire(haus));
    GroupLock second(marks.path());
    EXPECT_FALSE(second.acquire(haus));
}

#ifndef Q_OS_WIN
TEST(GroupLock, AMarkWhoseProgramIsGoneIsFree)
{
    test::TempDir marks;
    const QString haus = marks.file(QStringLiteral("Haus.VWS"));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        GroupLock crashed(marks.path());
        _exit(crashed.acquire(haus) ? 0 : 1); // no release: as after a crash
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(QDir(marks.path()).entryList({QStringLiteral("*.lock")}, QDir::Files).isEmpty());

    GroupLock next(marks.path());
    EXPECT_TRUE(next.acquire(haus));
}
#endif
