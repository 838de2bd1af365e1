// Saves that are interrupted or run out of room, writers that share the settings store, and
// readers fed with damaged files: nothing crashes, nothing is half written, nothing is lost.
#include "editor/project/RestorePoints.h"
#include "editor/model/ReadExecFile.h"
#include "editor/page/PageFile.h"
#include "editor/project/ProjectFile.h"
#include "editor/project/UsersFile.h"
#include "platform/AtomicFile.h"
#include "platform/JsonSettingsStore.h"
#include "tests/support/TempDir.h"
#include "tools/execwriter/ExecFileWriter.h"
#include "tools/projectgen/ProjectGenerator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/mount.h>
#include <unistd.h>
#endif

using namespace vexo;

namespace {

// Whole means exactly 4 MiB (4 << 20 = 4194304 bytes) of a single letter. A file cut short fails
// on its size, and one that mixes both letters fails on the counts, because neither count then
// reaches the size. An empty file is not whole either.
bool isWhole(const QByteArray& bytes)
{
    return bytes.size() == (4 << 20) && (bytes.count('A') == bytes.size() || bytes.count('B') == bytes.size());
}

// The files of ours in the folder that are temporary files.
QStringList temporaryFilesIn(const QString& folder)
{
    // Hidden files are listed too, so a temporary file with a leading dot is counted. The target
    // and process id are filled only because the parser needs somewhere to put them; its result
    // alone decides.
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QString target;
        qint64 processId = 0;
        if (platform::parseTemporaryName(name, target, processId))
            found.append(name);
    }
    return found;
}

TEST(Faults, SaveKilledAtAnyPointLeavesOldOrNewFileWhole)
{
    // The folder is kept through all rounds, so each saver starts on whatever the killed one
    // before it left behind.
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("G.VWS"));
    for (int round = 0; round < 12; ++round) {
        QProcess saver;
        saver.start(QStringLiteral(VEXO_SAVE_LOOP), {path});
        // The first output shows that the saver is running. Without this wait a slow process start
        // could use up the delay, and the kill would hit no save at all.
        ASSERT_TRUE(saver.waitForReadyRead(30000));
        // bounded(160) gives 0 to 159, so the kill comes 40 to 199 ms after the first output and
        // falls at a different point in each round.
        QThread::msleep(40 + QRandomGenerator::global()->bounded(160));
        saver.kill();
        saver.waitForFinished();
        // A kill before the very first save has finished may leave no file, which is allowed; a
        // partial file is not. The check after the loop then demands that at least one save got
        // through in the twelve rounds.
        if (QFile::exists(path)) {
            EXPECT_TRUE(isWhole(dir.read(QStringLiteral("G.VWS")))) << "round " << round;
        }
    }
    EXPECT_TRUE(QFile::exists(path));

    // What the killed saves left behind goes with the next save of the file.
    EXPECT_EQ(platform::staleTemporaryFiles(dir.path()).size(), temporaryFilesIn(dir.path()).size());
    // Nothing is deleted by the test itself: this one undisturbed save must clear the leftovers.
    // The result 0 means success.
    ASSERT_EQ(platform::writeFileAtomically(path, QByteArray(4 << 20, 'A')), 0);
    EXPECT_EQ(temporaryFilesIn(dir.path()), QStringList());
}

// The lines of a host project whose objects keep their names but not their numbers: rewriting
// a page against it changes every reference.
QStringList renumbered(const QStringList& lines)
{
    // Works on a copy, so the caller's lines stay as they were. "IV=7" becomes "IV=1007": mid(3)
    // drops the prefix and 1000 is added. Since every number moves by the same amount, numbers
    // that were distinct stay distinct.
    QStringList out = lines;
    for (QString& line : out)
        if (line.startsWith(u"IV="))
            line = QStringLiteral("IV=%1").arg(line.mid(3).toInt() + 1000);
    return out;
}

QHash<QString, QByteArray> pageFilesIn(const QString& folder)
{
    // The key is the bare file name, so pages from two folders can be compared directly. A page
    // that cannot be opened is left out, which the callers notice when they count 400 pages.
    QHash<QString, QByteArray> pages;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.SHT")}, QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            pages.insert(name, file.readAll());
    }
    return pages;
}

// Two copies of one project are refreshed against the same renumbered execution file. The copy in
// "done" runs to its end and shows what each new page looks like; the one in "Haus" is killed
// again and again and compared with both states.
TEST(Faults, RefreshKilledAtAnyPointLeavesEveryPageOldOrNew)
{
    test::TempDir dir;
    const QString group = dir.file(QStringLiteral("Haus"));
    const QString done = dir.file(QStringLiteral("done"));
    QDir().mkpath(group);
    QDir().mkpath(done);
    const QString oldExec = dir.file(QStringLiteral("Alt.VEX"));
    const QString newExec = dir.file(QStringLiteral("Neu.VEX"));
    ASSERT_EQ(projectgen::writeExecFile(oldExec, 3000), QString());
    ASSERT_EQ(execwriter::ExecFileWriter(42).write(newExec, renumbered(projectgen::execLines(3000))), QString());
    ASSERT_EQ(projectgen::writeGroup(group, QStringLiteral("Haus"), oldExec, 400, 30), QString());
    // Must be taken before any refresh runs: from here on it is the test's only record of the old
    // bytes.
    const QHash<QString, QByteArray> before = pageFilesIn(group);

    // The pages as a whole refresh writes them, and how long it takes.
    for (const QString& name : QDir(group).entryList(QDir::Files))
        QFile::copy(QDir(group).filePath(name), QDir(done).filePath(name));
    const QStringList refresh{QStringLiteral("refresh"), QStringLiteral("--exec"), newExec};
    QElapsedTimer timer;
    timer.start();
    QProcess whole;
    whole.start(QStringLiteral(VEXOWEB_PATH), refresh + QStringList{QDir(done).filePath(QStringLiteral("Haus.VWS"))});
    ASSERT_TRUE(whole.waitForFinished(120000));
    ASSERT_EQ(whole.exitCode(), 0) << whole.readAllStandardError().left(1500).toStdString();
    // The time includes starting the program, as do the delays below, so both are measured from
    // the same point.
    const int wholeMs = int(timer.elapsed());
    const QHash<QString, QByteArray> after = pageFilesIn(done);
    ASSERT_EQ(after.size(), 400);

    const QStringList args = refresh + QStringList{QDir(group).filePath(QStringLiteral("Haus.VWS"))};
    for (int round = 0; round < 8; ++round) {
        QProcess refresher;
        refresher.start(QStringLiteral(VEXOWEB_PATH), args);
        ASSERT_TRUE(refresher.waitForStarted());
        // bounded() leaves out its upper limit, hence the + 1: with a whole refresh of 2000 ms the
        // kill comes after 0 to 2000 ms, anywhere from before the first page to about the end.
        QThread::msleep(QRandomGenerator::global()->bounded(wholeMs + 1));
        refresher.kill();
        refresher.waitForFinished();
        const QHash<QString, QByteArray> now = pageFilesIn(group);
        // Replacing a page must not leave a moment in which it is gone, so the count holds after
        // every kill.
        ASSERT_EQ(now.size(), 400) << "round " << round;
        // A page counts as mixed when it equals neither its old nor its new bytes. Old and new
        // pages side by side are fine, since the promise is made for each page and not for the
        // group.
        int mixed = 0;
        for (auto it = now.begin(); it != now.end(); ++it)
            mixed += it.value() != before.value(it.key()) && it.value() != after.value(it.key());
        EXPECT_EQ(mixed, 0) << "round " << round;
        // Each run removes what the runs before it left of the pages it writes: one killed run's
        // worth at most, never a pile.
        EXPECT_LE(temporaryFilesIn(group).size(), 400) << "round " << round;
        // Every restore point is whole, and a page replaced has its old bytes in one.
        const RestoreStore store(group, QStringLiteral("Haus"));
        // Collected over all restore points, not just the latest: a page replaced in round 2 may
        // have its old bytes in a point of that round, while later points hold the new ones, which
        // do not count here.
        QSet<QString> keptOld;
        for (const RestorePoint& point : store.points()) {
            for (const RestoreFile& file : point.files) {
                // No value means that the point names a file whose bytes the store cannot deliver,
                // so the point is not whole.
                const std::optional<QByteArray> bytes = store.bytes(file);
                EXPECT_TRUE(bytes) << "round " << round << " " << file.name.toStdString();
                if (bytes && *bytes == before.value(file.name))
                    keptOld.insert(file.name);
            }
        }
        // Checked in one direction only: a page that is still old needs no copy. For this to hold
        // at any kill, the old bytes must be in the store before the page is replaced.
        for (auto it = now.begin(); it != now.end(); ++it) {
            if (it.value() != before.value(it.key())) {
                EXPECT_TRUE(keptOld.contains(it.key())) << "round " << round << " " << it.key().toStdString();
            }
        }
    }

    // check names what the killed runs left; the next refresh removes it and completes the pages.
    QProcess check;
    check.start(QStringLiteral(VEXOWEB_PATH), {QStringLiteral("check"), QDir(group).filePath(QStringLiteral("Haus.VWS")),
                                               QStringLiteral("--exec"), newExec, QStringLiteral("--json")});
    ASSERT_TRUE(check.waitForFinished(120000));
    // Output that is not JSON parses to an empty document and gives 0, which fails the comparison
    // as soon as there is a leftover.
    qsizetype leftovers = 0;
    for (const QJsonValue& f : QJsonDocument::fromJson(check.readAllStandardOutput()).object().value(u"findings").toArray())
        leftovers += f.toObject().value(u"kind").toString() == u"leftover-temporary-file";
    EXPECT_EQ(leftovers, temporaryFilesIn(group).size());

    QProcess last;
    // The same command as in the rounds, but left to finish. It starts from a mixture of old and
    // new pages and must still end with the same bytes as the undisturbed run.
    last.start(QStringLiteral(VEXOWEB_PATH), args);
    ASSERT_TRUE(last.waitForFinished(120000));
    EXPECT_EQ(last.exitCode(), 0);
    EXPECT_EQ(temporaryFilesIn(group), QStringList());
    EXPECT_TRUE(pageFilesIn(group) == after);
    const RestoreStore store(group, QStringLiteral("Haus"));
    // The store's own folders are looked at separately, because the listing of the group does not
    // go into subfolders.
    for (const char* folder : {"/objects", "/points"})
        EXPECT_EQ(temporaryFilesIn(store.folder() + QString::fromLatin1(folder)), QStringList()) << folder;
}

#ifndef Q_OS_WIN
// Mounting a small file system is a thing of Linux.
TEST(Faults, FullFileSystemReportsTheErrorAndKeepsTheOldFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    test::TempDir dir;
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    // The file system is mounted over the test's own folder, so everything written through dir
    // from here on shares its 64 KiB.
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "this machine does not allow mounting a tmpfs here";
    // Declared after dir and therefore destroyed before it: the folder is free again when
    // TempDir's destructor runs. It also unmounts when an ASSERT leaves the test early.
    struct Unmount {
        QByteArray point;
        ~Unmount() { ::umount(point.constData()); }
    } unmount{mountPoint};

    ProjectSettings settings;
    settings.pages = {QStringLiteral("Start")};
    RecordingMessages messages;
    // The small project must fit, otherwise there would be no old file to keep.
    ASSERT_TRUE(WriteProjectFile(dir.path(), QStringLiteral("G"), settings, messages));
    const QByteArray old = dir.read(QStringLiteral("G.VWS"));

    // Far more than 64 KiB of pages do not fit.
    for (int i = 0; i < 20000; ++i)
        settings.pages.append(QStringLiteral("Seite%1").arg(i));
    // The names Seite0 to Seite19999 alone take 188890 characters, nearly three times the 65536
    // bytes available, whatever each line adds to them.
    EXPECT_FALSE(WriteProjectFile(dir.path(), QStringLiteral("G"), settings, messages));
    EXPECT_EQ(dir.read(QStringLiteral("G.VWS")), old);
    // The same recorder served the successful save, so a single text also shows that the first
    // save reported nothing.
    ASSERT_EQ(messages.texts().size(), 1);
    // The path and the reason go in with one call of arg, so a percent sign in the path is not
    // taken for a placeholder.
    EXPECT_EQ(messages.texts()[0], QStringLiteral("Fehler %1 beim Schreiben der Datei %2: %3")
                                       .arg(ENOSPC)
                                       .arg(projectFilePath(dir.path(), QStringLiteral("G")), qt_error_string(ENOSPC)));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("G.VWS")});
}
#endif

TEST(Faults, TwoProgramsWritingTheSettingsStoreLoseNothing)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("settings.json"));
    // A thousand each; the sanitizer run, twenty times slower, asks for fewer.
    const int writes = qEnvironmentVariableIsSet("VEXO_SETTINGS_WRITES")
                           ? qEnvironmentVariableIntValue("VEXO_SETTINGS_WRITES") : 1000;
    // The writers and the check below must use the same number, or values would be missed or never
    // looked at.
    const QString count = QString::number(writes);
    QProcess first, second;
    first.start(QStringLiteral(VEXO_SETTINGS_WRITER), {path, QStringLiteral("a"), count});
    // Both are started before either is waited for, so that their writes overlap.
    second.start(QStringLiteral(VEXO_SETTINGS_WRITER), {path, QStringLiteral("b"), count});
    ASSERT_TRUE(first.waitForFinished(600000));
    ASSERT_TRUE(second.waitForFinished(600000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(second.exitCode(), 0);

    // Opened only after both writers have ended, so it sees the final state of the file.
    platform::JsonSettingsStore store(path);
    const auto key = store.openKey(platform::Hive::CurrentUser, QStringLiteral("Software\\Shared\\Key"), false);
    ASSERT_TRUE(key);
    // Losses are counted rather than reported one by one, so a failure gives one number instead of
    // up to 2000 messages.
    int missing = 0;
    for (const char* prefix : {"a", "b"}) {
        for (int i = 0; i < writes; ++i) {
            // The status matters as well as the value: for i = 0 the expected value equals this
            // starting value, so a lost a0 would otherwise pass.
            quint32 value = 0;
            if (key->readDWord(QString::fromLatin1(prefix) + QString::number(i), value) != platform::ReadStatus::Ok
                || value != quint32(i))
                ++missing;
        }
    }
    EXPECT_EQ(missing, 0);
}

// A file that is there but cannot be read is not "nicht gefunden": every reader gives the
// system's reason, or its own for what is no file.
TEST(Faults, ReadersSayWhyAFileCannotBeRead)
{
    test::TempDir dir;
    dir.write(QStringLiteral("plain"), "x");
    dir.write(QStringLiteral("locked"), "x");
    struct Case {
        QString path;
        QString reason;
    };
    QList<Case> cases = {
        {dir.path(), QStringLiteral("keine gewöhnliche Datei (ein Gerät, eine Pipe oder ein Ordner)")},
    };
#ifdef Q_OS_WIN
    // Another program holds the file open and shares it with nobody.
    const HANDLE holder = CreateFileW(reinterpret_cast<const wchar_t*>(
                                          QDir::toNativeSeparators(dir.file(QStringLiteral("locked"))).utf16()),
                                      GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    struct Release {
        HANDLE handle;
        ~Release() { CloseHandle(handle); }
    } release{holder};
    // The handle stays open until release goes out of scope at the end of the test, so all readers
    // meet the same lock.
    cases.append({dir.file(QStringLiteral("locked")), platform::systemErrorText(ERROR_SHARING_VIOLATION)});
#else
    // "plain" is a file, so a path that uses it as a folder fails with ENOTDIR rather than with a
    // plain "not found".
    cases.append({dir.file(QStringLiteral("plain/G.VWS")), qt_error_string(ENOTDIR)});
    QFile::setPermissions(dir.file(QStringLiteral("locked")), QFile::WriteOwner);
    if (::geteuid() != 0) // permissions do not stop root
        cases.append({dir.file(QStringLiteral("locked")), qt_error_string(EACCES)});
#endif

    for (const Case& c : cases) {
        const QString expected = QStringLiteral("Datei %1 kann nicht gelesen werden: %2").arg(c.path, c.reason);
        // New for each case but shared by the four readers: four equal texts at the end mean that
        // each reader reported once and in the same words.
        RecordingMessages messages;
        ProjectSettings settings;
        EXPECT_FALSE(ReadProjectFile(c.path, settings, messages));
        QList<WebUser> users;
        EXPECT_FALSE(readUsersFileAt(c.path, users, messages));
        PageDefinition page;
        EXPECT_EQ(LoadHTMLSourcePage(c.path, page, ObjectIndex(), messages), PageReadResult::NotOpened);
        ProjectModel model;
        EXPECT_FALSE(ReadExecFile(c.path, model, messages));
        EXPECT_EQ(messages.texts(), QStringList(4, expected)) << c.path.toStdString();
    }
}

// Odd bytes that any file may hold; every reader must give its documented result.
struct OddFile {
    const char* name;
    QByteArray bytes;
};

// The order is part of the contract: the project test pairs these entries with its expected pages
// by index, so a new entry needs its counterpart at the same place there. The entry with NUL bytes
// gives its length, because without it the array would end at the first NUL.
QList<OddFile> oddFiles()
{
    return {
        {"NUL bytes", QByteArray("FILEVERS=140\0\r\n*Site=a\0b\r\n", 27)},
        {"a megabyte line", "*Site=" + QByteArray(1 << 20, 'x') + "\r\n"},
        {"no line end", "*Site=last"},
        {"CR alone", "*Site=a\rb\r\n*Site=c\r"},
        {"undefined Windows-1252 bytes", "*Site=\x81\x8D\x8F\x90\x9D\r\n"},
        {"empty", ""},
    };
}

TEST(Faults, ProjectAndUsersReadersOnOddBytes)
{
    const QString megabyte = QStringLiteral("x").repeated(1 << 20);
    // A NUL stays a character of the name. A CR alone does not end a line but is dropped, so
    // "a\rb" reads as "ab" and the final "c\r" as "c". The undefined bytes keep their numbers,
    // 0x81 becoming U+0081. The empty file has no pages.
    const QList<QStringList> pages = {
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
        {megabyte},
        {QStringLiteral("last")},
        {QStringLiteral("ab"), QStringLiteral("c")},
        {QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D")},
        {},
    };
    test::TempDir dir;
    const QList<OddFile> files = oddFiles();
    for (qsizetype i = 0; i < files.size(); ++i) {
        dir.write(QStringLiteral("G.VWS"), files[i].bytes);
        ProjectSettings settings;
        RecordingMessages messages;
        EXPECT_TRUE(ReadProjectFile(dir.file(QStringLiteral("G.VWS")), settings, messages)) << files[i].name;
        EXPECT_EQ(settings.pages, pages[i]) << files[i].name;

        // The same bytes now serve as a users file. Only success is asked for, not which users
        // come out, and even the empty file must read and give lines to write again.
        dir.write(QStringLiteral("G_WEBUSERS.USR"), files[i].bytes);
        QList<WebUser> users;
        EXPECT_TRUE(ReadUsersFile(dir.path(), QStringLiteral("G"), users, messages)) << files[i].name;
        // Round trip: what was read writes again.
        EXPECT_FALSE(usersFileLines(users).isEmpty());
    }
}

TEST(Faults, PageAndExecutionReadersOnOddBytes)
{
    test::TempDir dir;
    for (const OddFile& file : oddFiles()) {
        PageDefinition page;
        RecordingMessages messages;
        QByteArray bytes = "#001000\r\n#010000\r\n" + file.bytes;
        // Turns "*Site=last" into "OBJROW=last", so that the odd bytes become values of a page
        // line, behind the two lines put in front.
        bytes.replace("*Site", "OBJROW");
        const PageReadResult result = readPageFile(bytes, QStringLiteral("P.SHT"), page, ObjectIndex(), messages);
        EXPECT_EQ(result, PageReadResult::Complete) << file.name;
        // The lines are not looked at: the call is there to show that a page read from odd bytes
        // can be written without a crash.
        pageFileLines(page, NamedList<TStrObj>());

        dir.write(QStringLiteral("H.VEX"), file.bytes);
        ProjectModel model;
        // The result is left open here; the reader only has to come back.
        ReadExecFile(dir.file(QStringLiteral("H.VEX")), model, messages);
    }

    // A scrambled execution file whose object line is a megabyte long keeps it whole.
    const QString longName = QStringLiteral("n").repeated(1 << 20);
    ASSERT_TRUE(execwriter::ExecFileWriter(3)
                    .write(dir.file(QStringLiteral("L.VEX")), {QStringLiteral("@OBJECT=1"), QStringLiteral("NA=") + longName})
                    .isEmpty());
    ProjectModel model;
    RecordingMessages messages;
    ASSERT_TRUE(ReadExecFile(dir.file(QStringLiteral("L.VEX")), model, messages));
    // Stops the test on a wrong count, since at(0) below needs an object to be there.
    ASSERT_EQ(model.ObjectList.count(), 1);
    EXPECT_EQ(model.ObjectList.at(0)->ObjName, longName);
}

} // namespace
