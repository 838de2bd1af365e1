// Every reader on files made to exhaust it: each is refused with a message or read within the
// memory aim of 3 times the file's size plus 50 MB, and never waits for a device or a pipe. The
// programs run as children, so that their peak memory is theirs alone.
#include "tests/support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

// Under AddressSanitizer the programs' memory is mostly the sanitizer's own (shadow memory, the
// quarantine of freed blocks): the aim is measured in the ordinary builds, the refusals in all.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryMeasured = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMemoryMeasured = false;
#else
constexpr bool kMemoryMeasured = true;
#endif
#else
constexpr bool kMemoryMeasured = true;
#endif

#include <algorithm>

#ifdef Q_OS_WIN
#include <QUuid>

#include <windows.h>
#else
#include <sys/stat.h>
#endif

using namespace vexo;

namespace {

struct Measured {
    int exitCode = -1; // -1: crashed or did not end in time
    qint64 peakBytes = 0;
};

Measured runMeasured(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(VEXO_PEAK_MEMORY), QStringList{program} + args);
    Measured result;
    if (!process.waitForFinished(180000))
        return result;
    const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() == 2) {
        result.exitCode = fields[0].toInt();
        result.peakBytes = fields[1].toLongLong();
    }
    return result;
}

// Writes head, then `bytes` bytes of line again and again, then tail; in pieces, so that the
// test itself stays small.
QString writeFile(const test::TempDir& dir, const char* name, const QByteArray& head,
                  const QByteArray& line = {}, qint64 bytes = 0, const QByteArray& tail = {})
{
    const QString path = dir.file(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(head);
    if (!line.isEmpty()) {
        const QByteArray chunk = line.repeated(std::max<qsizetype>(1, (1 << 20) / line.size()));
        for (qint64 written = 0; written < bytes; written += chunk.size())
            file.write(chunk.constData(), std::min<qint64>(chunk.size(), bytes - written));
    }
    file.write(tail);
    return path;
}

// A device that never ends (or, on Windows, the null device) and a pipe that nobody writes: a
// reader must refuse both without waiting.
#ifdef Q_OS_WIN
const QString kDevice = QStringLiteral("\\\\.\\NUL");

class Pipe {
public:
    Pipe()
        : path(QStringLiteral("\\\\.\\pipe\\vexo-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        handle_ = CreateNamedPipeW(reinterpret_cast<const wchar_t*>(path.utf16()), PIPE_ACCESS_DUPLEX,
                                   PIPE_TYPE_BYTE, PIPE_UNLIMITED_INSTANCES, 0, 0, 0, nullptr);
    }
    ~Pipe() { CloseHandle(handle_); }
    bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
    const QString path;

private:
    HANDLE handle_;
};
#else
const QString kDevice = QStringLiteral("/dev/zero");

class Pipe {
public:
    explicit Pipe(const test::TempDir& dir)
        : path(dir.file(QStringLiteral("fifo"))), made_(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0)
    {
    }
    bool ok() const { return made_; }
    const QString path;

private:
    bool made_;
};
#endif

// Under the key 0 the lines of an execution file after the header are only reversed.
QByteArray execLine(QByteArray plain)
{
    std::reverse(plain.begin(), plain.end());
    return plain + "\r\n";
}

const QByteArray kExecHeader = "@QDM317 - AA\r\n"; // "A" before the last character: key 0

struct Hostile {
    const char* what;
    QStringList args; // the command and its options; the file follows
    QString file;
    int exitCode;     // 0 read, 1 refused
};

TEST(HostileInput, EveryReaderRefusesOrStaysWithinTheMemoryAim)
{
    test::TempDir dir;
#ifdef Q_OS_WIN
    const Pipe pipe;
#else
    const Pipe pipe(dir);
#endif
    ASSERT_TRUE(pipe.ok());
    const QString& fifo = pipe.path;
    const QString& zero = kDevice;
    const qint64 mib = 1 << 20;

    const QStringList exec{QStringLiteral("exec-dump"), QStringLiteral("--summary")};
    const QStringList objBox{QStringLiteral("exec-dump"), QStringLiteral("--objbox")};
    const QStringList page{QStringLiteral("page-dump")};
    const QStringList project{QStringLiteral("project-dump")};
    const QStringList users{QStringLiteral("users-dump")};
    const Hostile cases[] = {
        {"execution file: a huge line", exec, writeFile(dir, "line.VEX", kExecHeader, "x", 64 * mib), 1},
        {"execution file: many short type lines", exec,
         writeFile(dir, "types.VEX", kExecHeader + execLine("@TYPES"), execLine("T;MAX=999"), 8 * mib), 1},
        {"execution file: short type lines below the limit", exec,
         writeFile(dir, "fewer.VEX", kExecHeader + execLine("@TYPES"), execLine("T;MAX=999"), 90000 * 11), 0},
        {"execution file: a device that names one variable two million times", objBox,
         writeFile(dir, "sysvars.VEX", kExecHeader + execLine("@VAR=0") + execLine("NA=v") + execLine("@OBJECT=1")
                                           + execLine("NA=Heizung") + execLine("DC=55") + "\r\n",
                   ";0", 4 * mib - 64, "=VS\r\n"), 0},
        {"execution file: a device", exec, zero, 1},
        {"execution file: a pipe", exec, fifo, 1},
        {"page file: a huge line", page, writeFile(dir, "line.SHT", "#001000\r\nHTML1=", "x", 5 * mib), 1},
        {"page file: larger than any page", page,
         writeFile(dir, "large.SHT", "#001000\r\n", "HTML1=" + QByteArray(1000, 'x') + "\r\n", 20 * mib), 1},
        {"page file: many short lines", page,
         writeFile(dir, "rows.SHT", "#001000\r\n#010000\r\n", "OBJROW=a\r\n", 8 * mib), 1},
        {"page file: a huge navigation line", page,
         writeFile(dir, "navi.SHT", "#001000\r\nFILEVERS=140\r\n#009000=10000\r\nNAVI=", "\x0b", 4 * mib - 64, "\r\n"), 0},
        {"page file: a huge link count", page,
         writeFile(dir, "count.SHT", "#001000\r\n#009000=2000000000\r\nNAVI=\r\n"), 1},
        {"page file: a device", page, zero, 1},
        {"page file: a pipe", page, fifo, 1},
        {"project file: a huge line", project, writeFile(dir, "line.VWS", "*Site=", "x", 64 * mib), 1},
        {"project file: many short lines", project, writeFile(dir, "pages.VWS", {}, "*Site=a\r\n", 8 * mib), 1},
        {"project file: a huge address list", project, writeFile(dir, "ips.VWS", "FREEIPS=", "(1);", 4 * mib - 64), 1},
        {"project file: a device", project, zero, 1},
        {"project file: a pipe", project, fifo, 1},
        {"users file: a huge line", users, writeFile(dir, "line.USR", "anna;", "x", 64 * mib), 1},
        {"users file: many blank lines", users, writeFile(dir, "blank.USR", {}, " \r\n", 8 * mib), 1},
        {"users file: many users", users, writeFile(dir, "many.USR", {}, "a;b;c\r\n", 8 * mib), 0},
        {"users file: a device", users, zero, 1},
        {"users file: a pipe", users, fifo, 1},
    };
#ifdef Q_OS_WIN
    // Windows' working set counts the pages of every DLL the program maps (under wine, wine's own
    // as well): the aim lies above what the program takes for an empty file.
    const qint64 base = runMeasured(QStringLiteral(VEXOWEB_PATH), project + QStringList{writeFile(dir, "empty.VWS", {})})
                            .peakBytes;
    std::printf("%-70s %4lld MiB\n", "the program on an empty file", base >> 20);
#else
    const qint64 base = 0;
#endif
    for (const Hostile& c : cases) {
        const Measured m = runMeasured(QStringLiteral(VEXOWEB_PATH), c.args + QStringList{c.file});
        const qint64 size = QFileInfo(c.file).isFile() ? QFileInfo(c.file).size() : 0;
        EXPECT_EQ(m.exitCode, c.exitCode) << c.what;
        if (kMemoryMeasured) {
            EXPECT_LE(m.peakBytes, base + 3 * size + 50 * mib) << c.what << ": " << (m.peakBytes >> 20) << " MiB for "
                                                               << (size >> 20) << " MiB";
        }
        std::printf("%-70s %4lld MiB for %4lld MiB\n", c.what, m.peakBytes >> 20, size >> 20);
    }

    // The one file beyond the aim: entries of nothing but a name cost the model's fields whatever
    // the file gave them. The limit of entries bounds them, at the cost that the docs name.
    const struct {
        const char* what;
        QString file;
        qint64 bytesPerEntry;
    } emptyEntries[] = {
        {"execution file: a million objects of a name only",
         writeFile(dir, "objects.VEX", kExecHeader, execLine("@OBJECT") + execLine("NA=a"), 1000000 * 15), 300},
        {"execution file: a million variables of a name only",
         writeFile(dir, "variables.VEX", kExecHeader, execLine("@VAR") + execLine("NA=a"), 1000000 * 12), 140},
    };
    for (const auto& c : emptyEntries) {
        const Measured m = runMeasured(QStringLiteral(VEXOWEB_PATH), exec + QStringList{c.file});
        EXPECT_EQ(m.exitCode, 0) << c.what;
        if (kMemoryMeasured) {
            EXPECT_LE(m.peakBytes, base + 1000000 * c.bytesPerEntry + 50 * mib) << c.what << ": " << (m.peakBytes >> 20) << " MiB";
        }
        std::printf("%-70s %4lld MiB\n", c.what, m.peakBytes >> 20);
    }

    // The settings store reads its file whole before every change.
    QByteArray distinct = "{";
    for (int i = 0; distinct.size() < mib / 2; ++i)
        distinct += "\"HKEY_CURRENT_USER\\\\" + QByteArray::number(i) + "\":{},";
    distinct += "\"x\":{}}";
    const struct {
        const char* what;
        QString file;
        int exitCode; // 0 written, 3 the file was damaged and moved aside
    } settings[] = {
        {"settings file: larger than any settings file", writeFile(dir, "large.json", "{\"k\": \"", "x", 5 * mib, "\"}"), 3},
        {"settings file: one short key again and again", writeFile(dir, "keys.json", "{", "\"k\":{},", mib - 300000, "\"x\":{}}"), 3},
        {"settings file: many short distinct keys", writeFile(dir, "distinct.json", distinct), 0},
    };
    for (const auto& c : settings) {
        const qint64 size = QFileInfo(c.file).size();
        const Measured m = runMeasured(QStringLiteral(VEXO_SETTINGS_WRITER), {c.file, QStringLiteral("a"), QStringLiteral("1")});
        EXPECT_EQ(m.exitCode, c.exitCode) << c.what;
        if (kMemoryMeasured) {
            EXPECT_LE(m.peakBytes, base + 3 * size + 50 * mib) << c.what << ": " << (m.peakBytes >> 20) << " MiB";
        }
        std::printf("%-70s %4lld MiB for %4lld MiB\n", c.what, m.peakBytes >> 20, size >> 20);
    }
}

} // namespace
