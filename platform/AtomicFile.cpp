#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include "platform/win32/FileReplace.h"

#include <QDir>

#include <string>
#include <string_view>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vexo::platform {

namespace {

constexpr QStringView kTempMark = u".~vexo-";
constexpr QStringView kTempEnd = u".tmp";
constexpr int kTempRandomChars = 6;

#ifdef Q_OS_WIN
constexpr int kLinkLoop = 1921; // ERROR_CANT_RESOLVE_FILENAME
#else
constexpr int kLinkLoop = ELOOP;
#endif

// The file that a write of path replaces: path itself, or where its symbolic links lead (also
// into nothing: the file is then created there). Replacing the link would cut it off from the
// file it stands for.
int resolveLinks(const QString& path, QString& target)
{
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(target);
        if (!info.isSymbolicLink())
            return 0;
        target = info.symLinkTarget();
    }
    return kLinkLoop;
}

// Temporary files of a process that no longer runs; our own count as running, since they may
// belong to a write under way.
bool isStale(qint64 processId)
{
    return processId != QCoreApplication::applicationPid() && !processRuns(processId);
}

// The stale temporary files of ours in the folder, by the name of their target.
QHash<QString, QStringList> staleByTarget(const QString& folder)
{
    QHash<QString, QStringList> stale;
    for (const TemporaryFile& file : staleTemporaryFiles(folder))
        stale[file.targetName].append(file.path);
    return stale;
}

void removeAll(const QStringList& paths)
{
    for (const QString& path : paths)
        QFile::remove(path);
}

} // namespace

bool parseTemporaryName(const QString& fileName, QString& targetName, qint64& processId)
{
    QStringView name(fileName);
    if (!name.endsWith(kTempEnd) || name.size() < kTempEnd.size() + kTempRandomChars + 2)
        return false;
    name.chop(kTempEnd.size() + kTempRandomChars);
    if (!name.endsWith(u'-'))
        return false;
    name.chop(1);
    const qsizetype mark = name.lastIndexOf(kTempMark);
    if (mark < 1)
        return false;
    const QStringView digits = name.sliced(mark + kTempMark.size());
    bool ok = false;
    processId = digits.toLongLong(&ok);
    if (!ok || digits.isEmpty() || !digits.front().isDigit() || processId <= 0)
        return false;
    targetName = name.first(mark).toString();
    return true;
}

QList<TemporaryFile> staleTemporaryFiles(const QString& folder)
{
    QList<TemporaryFile> stale;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        TemporaryFile file;
        if (parseTemporaryName(it.fileName(), file.targetName, file.processId) && isStale(file.processId)) {
            file.path = it.filePath();
            stale.append(file);
        }
    }
    return stale;
}

#ifndef Q_OS_WIN

bool processRuns(qint64 processId)
{
    return ::kill(pid_t(processId), 0) == 0 || errno == EPERM;
}

namespace {

// A file that nobody may write, or that this user may not write, is not replaced behind its
// owner's back: the rename would succeed all the same, since it needs only the folder's rights.
int refuseReadOnly(const QByteArray& target)
{
    struct stat st {};
    if (::stat(target.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0; // nothing there yet; anything else shows at the write
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return ReadOnlyTarget;
    if (::access(target.constData(), W_OK) != 0 && errno == EACCES)
        return ReadOnlyTarget;
    return 0;
}

int writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        size -= n;
    }
    return 0;
}

// Writes the bytes into a new temporary file beside the target; the name of that file is left in
// temp. Returns 0 or the error number; on error no temporary file is left.
int writeBeside(const QByteArray& target, const QByteArray& bytes, WriteOptions options, QByteArray& temp)
{
    temp = target + QStringView(kTempMark).toLatin1() + QByteArray::number(::getpid()) + "-"
           + QByteArray(kTempRandomChars, 'X') + QStringView(kTempEnd).toLatin1();
    const int fd = ::mkstemps(temp.data(), int(kTempEnd.size()));
    if (fd < 0)
        return errno;

    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    mode_t mode = 0;
    struct stat st {};
    if (options.ownerOnly) {
        mode = S_IRUSR | S_IWUSR;
    } else if (::stat(target.constData(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    int err = ::fchmod(fd, mode) == 0 ? 0 : errno;
    if (!err)
        err = writeAll(fd, bytes.constData(), bytes.size());
    if (!err && options.flush && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && !err)
        err = errno;
    if (err)
        ::unlink(temp.constData());
    return err;
}

// The target to write for path, checked: 0, or why it must not be written.
int writableTarget(const QString& path, QString& target)
{
    if (const int err = resolveLinks(path, target))
        return err;
    return refuseReadOnly(QFile::encodeName(target));
}

// Opens a regular file without waiting: opening a pipe for reading would wait for a writer.
int openRegularFd(const QString& path, int& fd, qint64& size)
{
    fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st {};
    int err = ::fstat(fd, &st) == 0 ? 0 : errno;
    if (!err && !S_ISREG(st.st_mode))
        err = NotARegularFile;
    if (!err && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        err = errno;
    if (err) {
        ::close(fd);
        fd = -1;
        return err;
    }
    size = qint64(st.st_size);
    return 0;
}

} // namespace

QString systemErrorText(int error)
{
    return error > 0 ? qt_error_string(error) : QString();
}

int writeFileAtomically(const QString& path, const QByteArray& bytes, WriteOptions options)
{
    QString target;
    if (const int err = writableTarget(path, target))
        return err;
    const QFileInfo info(target);
    removeAll(staleByTarget(info.absolutePath()).value(info.fileName()));

    const QByteArray name = QFile::encodeName(target);
    QByteArray temp;
    int err = writeBeside(name, bytes, options, temp);
    if (!err && ::rename(temp.constData(), name.constData()) != 0) {
        err = errno;
        ::unlink(temp.constData());
    }
    return err;
}

AtomicFileBatch::~AtomicFileBatch()
{
    for (const Pending& p : pending_)
        ::unlink(p.tempName.constData());
}

int AtomicFileBatch::add(const QString& path, const QByteArray& bytes, WriteOptions options)
{
    QString target;
    if (const int err = writableTarget(path, target))
        return err;
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    if (!leftoversByFolder_.contains(folder))
        leftoversByFolder_.insert(folder, staleByTarget(folder));
    removeAll(leftoversByFolder_[folder].take(info.fileName()));

    options.flush = false;
    QByteArray temp;
    const int err = writeBeside(QFile::encodeName(target), bytes, options, temp);
    if (!err)
        pending_.append({path, target, temp});
    return err;
}

QList<AtomicFileBatch::Failure> AtomicFileBatch::commit()
{
    QList<Failure> failures;
    if (pending_.isEmpty())
        return failures;
    // One flush of the file system that holds the files, then the replacements.
    const int dirFd = ::open(pending_.front().tempName.constData(), O_RDONLY);
    if (dirFd >= 0) {
        ::syncfs(dirFd);
        ::close(dirFd);
    } else {
        ::sync();
    }
    for (const Pending& p : pending_) {
        if (::rename(p.tempName.constData(), QFile::encodeName(p.target).constData()) != 0) {
            failures.append({p.path, errno});
            ::unlink(p.tempName.constData());
        }
    }
    pending_.clear();
    return failures;
}

int readWholeFile(const QString& path, QByteArray& bytes, qint64 maxBytes)
{
    int fd = -1;
    qint64 size = 0;
    if (const int err = openRegularFd(path, fd, size))
        return err;
    if (size > maxBytes) {
        ::close(fd);
        return FileTooLarge;
    }
    // The size may change while the file is read: read to its end, but never beyond the limit.
    QByteArray content(qMin(size, maxBytes) + 1, Qt::Uninitialized);
    qint64 filled = 0;
    int err = 0;
    for (;;) {
        if (filled == content.size()) {
            if (filled > maxBytes) {
                err = FileTooLarge;
                break;
            }
            content.resize(qMin(2 * content.size(), maxBytes + 1));
        }
        const ssize_t n = ::read(fd, content.data() + filled, size_t(content.size() - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            err = errno;
        if (n <= 0)
            break;
        filled += n;
    }
    ::close(fd);
    if (err)
        return err;
    content.truncate(filled);
    bytes = std::move(content);
    return 0;
}

int openRegularFile(const QString& path, QFile& file)
{
    int fd = -1;
    qint64 size = 0;
    if (const int err = openRegularFd(path, fd, size))
        return err;
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return EIO;
    }
    return 0;
}

#else

bool processRuns(qint64 processId)
{
    return win32::processRuns((unsigned long)(processId));
}

namespace {

std::wstring nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

std::string_view view(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

int writableTarget(const QString& path, QString& target)
{
    if (const int err = resolveLinks(path, target))
        return err;
    return win32::isReadOnly(nativePath(target)) ? ReadOnlyTarget : 0;
}

int fromWin32(unsigned long err)
{
    switch (err) {
    case win32::kNotARegularFile: return NotARegularFile;
    case win32::kFileTooLarge: return FileTooLarge;
    default: return int(err);
    }
}

} // namespace

QString systemErrorText(int error)
{
    return error > 0 ? qt_error_string(error) : QString();
}

// The owner-only option has nothing to do here: a new file takes the folder's access rights,
// and the user's profile is the user's own.
int writeFileAtomically(const QString& path, const QByteArray& bytes, WriteOptions options)
{
    QString target;
    if (const int err = writableTarget(path, target))
        return err;
    const QFileInfo info(target);
    removeAll(staleByTarget(info.absolutePath()).value(info.fileName()));
    return int(win32::writeFileAtomically(nativePath(target), view(bytes), options.flush));
}

// The temporary names are kept as UTF-8 in the QByteArray that the other systems use for theirs.
AtomicFileBatch::~AtomicFileBatch()
{
    for (const Pending& p : pending_)
        win32::removeFile(QString::fromUtf8(p.tempName).toStdWString());
}

int AtomicFileBatch::add(const QString& path, const QByteArray& bytes, WriteOptions)
{
    QString target;
    if (const int err = writableTarget(path, target))
        return err;
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    if (!leftoversByFolder_.contains(folder))
        leftoversByFolder_.insert(folder, staleByTarget(folder));
    removeAll(leftoversByFolder_[folder].take(info.fileName()));

    std::wstring temp;
    const unsigned long err = win32::writeBeside(nativePath(target), view(bytes), false, temp);
    if (!err)
        pending_.append({path, target, QString::fromStdWString(temp).toUtf8()});
    return int(err);
}

// Windows has no flush of a whole file system, so each file is flushed just before its move.
QList<AtomicFileBatch::Failure> AtomicFileBatch::commit()
{
    QList<Failure> failures;
    for (const Pending& p : pending_) {
        const unsigned long err = win32::replaceWith(QString::fromUtf8(p.tempName).toStdWString(),
                                                     nativePath(p.target), true);
        if (err)
            failures.append({p.path, int(err)});
    }
    pending_.clear();
    return failures;
}

int readWholeFile(const QString& path, QByteArray& bytes, qint64 maxBytes)
{
    std::string content;
    const unsigned long err = win32::readWholeFile(nativePath(path), content, quint64(maxBytes));
    if (!err)
        bytes = QByteArray(content.data(), qsizetype(content.size()));
    return fromWin32(err);
}

int openRegularFile(const QString& path, QFile& file)
{
    if (const unsigned long err = win32::checkRegularFile(nativePath(path)))
        return fromWin32(err);
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return int(win32::lastError());
    return 0;
}

#endif

} // namespace vexo::platform
