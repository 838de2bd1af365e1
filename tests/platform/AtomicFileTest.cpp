/*
 * Checks writing files by replacement, singly and in batches, against real files in a temporary
 * folder. Most tests compare the folder's listing afterwards as well as the contents, since a
 * leftover temporary file counts as a failure just like a wrong result. Temporary names carry the
 * id of the writing process, and that is how a later write tells the remains of a dead process
 * from the file of a running one. The tests of names, stale files, links, permissions and pipes
 * build on Unix calls and are compiled only outside Windows.
 */
#include "platform/AtomicFile.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace vexo;

namespace {

// The system's number for a folder that is not there.
#ifdef Q_OS_WIN
constexpr int kNoFolder = 3; // ERROR_PATH_NOT_FOUND
#else
constexpr int kNoFolder = ENOENT;
#endif

// Sorted by name, so that it can be compared with a sorted list. Folders and hidden files are left
// out, so a temporary file whose name began with a dot would go unnoticed on Unix.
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
    // A missing folder is not created; the system's error number comes back.
    EXPECT_EQ(platform::writeFileAtomically(dir.file(QStringLiteral("missing/a.txt")), "x"), kNoFolder);
    // One listing covers both writes: neither the successful nor the failed one leaves a temporary
    // file.
    EXPECT_EQ(filesIn(dir), QStringList{QStringLiteral("a.txt")});
}

// A batch works in two steps: add prepares the new content beside the untouched old file, and
// commit puts it in place. Without a commit the destructor clears up.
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
    // A failed add reports its error at once but does not spoil the batch: the commit below still
    // replaces a.txt, creates b.txt and returns an empty result.
    EXPECT_EQ(batch.add(dir.file(QStringLiteral("no/c.txt")), "c"), kNoFolder);
    EXPECT_TRUE(batch.commit().isEmpty());
    EXPECT_EQ(dir.read(QStringLiteral("a.txt")), QByteArray("new a"));
    EXPECT_EQ(dir.read(QStringLiteral("b.txt")), QByteArray("new b"));
    EXPECT_EQ(filesIn(dir), QStringList({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
}

} // namespace

#ifndef Q_OS_WIN

namespace vexo::test {

// The id of a process that has ended: its temporary files are stale.
qint64 deadProcessId()
{
    QProcess process;
    process.start(QStringLiteral("true"));
    process.waitForStarted();
    // Has to be read between start and end, as QProcess reports 0 once the process has finished.
    const qint64 id = process.processId();
    process.waitForFinished();
    return id;
}

// Builds a name in the form the platform code recognises, with six fixed characters at the end:
// "a.txt" and 12 give "a.txt.~vexo-12-aB3xYz.tmp".
QString temporaryName(const QString& target, qint64 processId)
{
    return target + QStringLiteral(".~vexo-%1-aB3xYz.tmp").arg(processId);
}

} // namespace vexo::test

namespace {

// The name is split at its last mark, so a target may itself look like a temporary name:
// "a.~vexo-1.~vexo-2-123456.tmp" belongs to the target "a.~vexo-1" and process 2. The process id
// has to be plain digits without a sign, and the ending is case-sensitive.
TEST(TemporaryFiles, NamesOfOursAndOthers)
{
    const struct {
        const char* name;
        const char* target; // nullptr: not ours
        qint64 processId;
    } cases[] = {
        {"G_Küche.SHT.~vexo-4711-aB3xYz.tmp", "G_Küche.SHT", 4711},
        {"a.~vexo-1.~vexo-2-123456.tmp", "a.~vexo-1", 2},
        {"G.VWS.~vexo-4711-aB3xY.tmp", nullptr, 0},   // five characters
        {"G.VWS.~vexo--aB3xYz.tmp", nullptr, 0},      // no process
        {"G.VWS.~vexo-+12-aB3xYz.tmp", nullptr, 0},
        {".~vexo-12-aB3xYz.tmp", nullptr, 0},          // no target
        {"G.VWS.~vexo-12-aB3xYz.TMP", nullptr, 0},
        {"G.VWS.XXXXXX", nullptr, 0},
        {"x.tmp", nullptr, 0},
    };
    for (const auto& c : cases) {
        QString target;
        qint64 processId = 0;
        const bool ours = platform::parseTemporaryName(QString::fromUtf8(c.name), target, processId);
        EXPECT_EQ(ours, c.target != nullptr) << c.name;
        // For a refused name only the return value counts; target and process id are not looked
        // at.
        if (ours && c.target) {
            EXPECT_EQ(target, QString::fromUtf8(c.target)) << c.name;
            EXPECT_EQ(processId, c.processId) << c.name;
        }
    }
}

// What a killed write leaves: the next write of the same file removes it, and nothing else.
TEST(TemporaryFiles, StaleOnesOfTheFileWrittenAreRemoved)
{
    test::TempDir dir;
    const qint64 dead = test::deadProcessId();
    // Process 1 exists as long as a Unix system runs, so a file with its id is not stale.
    const qint64 running = 1;
    // What writing a.txt must not touch: a stale file of another target, a file of a running
    // process, and two names that do not have the full form.
    const QStringList kept = {test::temporaryName(QStringLiteral("b.txt"), dead),
                              test::temporaryName(QStringLiteral("a.txt"), running),
                              QStringLiteral("a.txt.~vexo-x"), QStringLiteral("a.txt.XXXXXX")};
    for (const QString& name : kept + QStringList{test::temporaryName(QStringLiteral("a.txt"), dead)})
        dir.write(name, "half");

    // The scan covers the whole folder, whichever file is about to be written, so it reports the
    // remains of both a.txt and b.txt. Its order is not relied on, hence the sort.
    QList<platform::TemporaryFile> stale = platform::staleTemporaryFiles(dir.path());
    std::sort(stale.begin(), stale.end(), [](const auto& x, const auto& y) { return x.path < y.path; });
    ASSERT_EQ(stale.size(), 2);
    EXPECT_EQ(stale[0].targetName, u"a.txt");
    EXPECT_EQ(stale[1].targetName, u"b.txt");

    ASSERT_EQ(platform::writeFileAtomically(dir.file(QStringLiteral("a.txt")), "new"), 0);
    QStringList expected = kept + QStringList{QStringLiteral("a.txt")};
    expected.sort();
    EXPECT_EQ(filesIn(dir), expected);

    // A batch does the same for each file it writes.
    platform::AtomicFileBatch batch;
    ASSERT_EQ(batch.add(dir.file(QStringLiteral("b.txt")), "new b"), 0);
    EXPECT_TRUE(batch.commit().isEmpty());
    // Now b.txt is the file written, so its stale file goes too. Five files remain: a.txt, b.txt,
    // the running process's file and the two malformed names.
    expected.removeOne(test::temporaryName(QStringLiteral("b.txt"), dead));
    expected.append(QStringLiteral("b.txt"));
    expected.sort();
    EXPECT_EQ(filesIn(dir), expected);
    EXPECT_TRUE(platform::staleTemporaryFiles(dir.path()).isEmpty());
}

TEST(AtomicFile, WritesThroughLinksToTheFileTheyLeadTo)
{
    test::TempDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("real"));
    dir.write(QStringLiteral("real/a.txt"), "old");
    // Mode 0600, checked again after the writes through the links.
    QFile::setPermissions(dir.file(QStringLiteral("real/a.txt")), QFile::ReadOwner | QFile::WriteOwner);
    // The link texts are relative, so they resolve against the folder the link is in, not the
    // working directory.
    ASSERT_TRUE(QFile::link(QStringLiteral("real/a.txt"), dir.file(QStringLiteral("link.txt"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("link.txt"), dir.file(QStringLiteral("chain.txt"))));
    // The file it names does not exist yet, but its folder does, so a write through the link can
    // create it.
    ASSERT_TRUE(QFile::link(QStringLiteral("real/new.txt"), dir.file(QStringLiteral("dangling.txt"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("loop2.txt"), dir.file(QStringLiteral("loop1.txt"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("loop1.txt"), dir.file(QStringLiteral("loop2.txt"))));

    EXPECT_EQ(platform::writeFileAtomically(dir.file(QStringLiteral("link.txt")), "one"), 0);
    EXPECT_EQ(dir.read(QStringLiteral("real/a.txt")), "one");
    EXPECT_EQ(platform::writeFileAtomically(dir.file(QStringLiteral("chain.txt")), "two"), 0);
    EXPECT_EQ(dir.read(QStringLiteral("real/a.txt")), "two");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.file(QStringLiteral("real/a.txt"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the target keeps its permissions";
    EXPECT_EQ(platform::writeFileAtomically(dir.file(QStringLiteral("dangling.txt")), "new"), 0);
    EXPECT_EQ(dir.read(QStringLiteral("real/new.txt")), "new");
    // A circle of links has no file at its end, so the write fails with the system's own error for
    // it.
    EXPECT_EQ(platform::writeFileAtomically(dir.file(QStringLiteral("loop1.txt")), "x"), ELOOP);

    platform::AtomicFileBatch batch;
    ASSERT_EQ(batch.add(dir.file(QStringLiteral("link.txt")), "three"), 0);
    EXPECT_TRUE(batch.commit().isEmpty());
    EXPECT_EQ(dir.read(QStringLiteral("real/a.txt")), "three");

    // Renaming a new file onto the link's own path would turn the link into a regular file; the
    // write has to resolve the link first.
    for (const char* link : {"link.txt", "chain.txt", "dangling.txt"})
        EXPECT_TRUE(QFileInfo(dir.file(QString::fromLatin1(link))).isSymbolicLink()) << link;
    // The folder the links lead to must be free of temporary files as well.
    EXPECT_EQ(QDir(dir.file(QStringLiteral("real"))).entryList(QDir::Files, QDir::Name),
              QStringList({QStringLiteral("a.txt"), QStringLiteral("new.txt")}));
}

// On Unix, replacing a file by renaming needs write permission on the folder, not on the file, so
// the system would let it through. The read-only state therefore has to be refused explicitly,
// with its own code.
TEST(AtomicFile, WriteProtectedFileIsLeftAsItIs)
{
    test::TempDir dir;
    dir.write(QStringLiteral("a.txt"), "old");
    QFile::setPermissions(dir.file(QStringLiteral("a.txt")), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_EQ(platform::writeFileAtomically(dir.file(QStringLiteral("a.txt")), "new"), platform::ReadOnlyTarget);
    platform::AtomicFileBatch batch;
    // The batch refuses already in add, so the commit has nothing to replace and reports no
    // failure.
    EXPECT_EQ(batch.add(dir.file(QStringLiteral("a.txt")), "new"), platform::ReadOnlyTarget);
    EXPECT_TRUE(batch.commit().isEmpty());
    EXPECT_EQ(dir.read(QStringLiteral("a.txt")), "old");
    EXPECT_EQ(filesIn(dir), QStringList{QStringLiteral("a.txt")});
}

// Only regular files are read, and only up to the limit; a pipe is refused without waiting for
// a writer that never comes.
TEST(AtomicFile, ReadsRegularFilesWithinTheLimitOnly)
{
    test::TempDir dir;
    dir.write(QStringLiteral("a.txt"), "12345");
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file(QStringLiteral("fifo"))).constData(), 0600), 0);
    // The limit is inclusive: five bytes pass with a limit of 5 and fail with 4. The device would
    // deliver bytes without end, so its kind has to be refused rather than its size.
    const struct {
        const char* what;
        QString path;
        qint64 limit;
        int error;
    } cases[] = {
        {"within the limit", dir.file(QStringLiteral("a.txt")), 5, 0},
        {"beyond the limit", dir.file(QStringLiteral("a.txt")), 4, platform::FileTooLarge},
        {"missing", dir.file(QStringLiteral("b.txt")), 5, ENOENT},
        {"below a file", dir.file(QStringLiteral("a.txt/b")), 5, ENOTDIR},
        {"folder", dir.path(), 5, platform::NotARegularFile},
        {"pipe", dir.file(QStringLiteral("fifo")), 5, platform::NotARegularFile},
        {"device", QStringLiteral("/dev/zero"), 5, platform::NotARegularFile},
    };
    for (const auto& c : cases) {
        // Filled beforehand to show that a failed read leaves the caller's buffer unchanged.
        QByteArray bytes = "kept";
        EXPECT_EQ(platform::readWholeFile(c.path, bytes, c.limit), c.error) << c.what;
        EXPECT_EQ(bytes, c.error ? QByteArray("kept") : QByteArray("12345")) << c.what;
        QFile file;
        // Opening takes no limit, so the file that is too large to read still opens with 0; the
        // other errors are the same for both calls.
        EXPECT_EQ(platform::openRegularFile(c.path, file), c.error == platform::FileTooLarge ? 0 : c.error) << c.what;
    }
}

} // namespace

#endif
