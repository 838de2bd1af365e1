#include "platform/AtomicFile.h"

#include <QFile>

#ifdef Q_OS_WIN
#include "platform/win32/FileReplace.h"

#include <QDir>

#include <string>
#include <string_view>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vexo::platform {

#ifndef Q_OS_WIN

namespace {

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
    temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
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

} // namespace

int writeFileAtomically(const QString& path, const QByteArray& bytes, WriteOptions options)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temp;
    int err = writeBeside(target, bytes, options, temp);
    if (!err && ::rename(temp.constData(), target.constData()) != 0) {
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
    options.flush = false;
    QByteArray temp;
    const int err = writeBeside(QFile::encodeName(path), bytes, options, temp);
    if (!err)
        pending_.append({path, temp});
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
        if (::rename(p.tempName.constData(), QFile::encodeName(p.path).constData()) != 0) {
            failures.append({p.path, errno});
            ::unlink(p.tempName.constData());
        }
    }
    pending_.clear();
    return failures;
}

int readWholeFile(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return errno ? errno : ENOENT;
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return int(file.error());
    return 0;
}

#else

namespace {

std::wstring nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

std::string_view view(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

} // namespace

// The owner-only option has nothing to do here: a new file takes the folder's access rights,
// and the user's profile is the user's own.
int writeFileAtomically(const QString& path, const QByteArray& bytes, WriteOptions options)
{
    return int(win32::writeFileAtomically(nativePath(path), view(bytes), options.flush));
}

// The temporary names are kept as UTF-8 in the QByteArray that the other systems use for theirs.
AtomicFileBatch::~AtomicFileBatch()
{
    for (const Pending& p : pending_)
        win32::removeFile(QString::fromUtf8(p.tempName).toStdWString());
}

int AtomicFileBatch::add(const QString& path, const QByteArray& bytes, WriteOptions)
{
    std::wstring temp;
    const unsigned long err = win32::writeBeside(nativePath(path), view(bytes), false, temp);
    if (!err)
        pending_.append({path, QString::fromStdWString(temp).toUtf8()});
    return int(err);
}

// Windows has no flush of a whole file system, so each file is flushed just before its move.
QList<AtomicFileBatch::Failure> AtomicFileBatch::commit()
{
    QList<Failure> failures;
    for (const Pending& p : pending_) {
        const unsigned long err = win32::replaceWith(QString::fromUtf8(p.tempName).toStdWString(),
                                                     nativePath(p.path), true);
        if (err)
            failures.append({p.path, int(err)});
    }
    pending_.clear();
    return failures;
}

int readWholeFile(const QString& path, QByteArray& bytes)
{
    std::string content;
    const unsigned long err = win32::readWholeFile(nativePath(path), content);
    if (!err)
        bytes = QByteArray(content.data(), qsizetype(content.size()));
    return int(err);
}

#endif

} // namespace vexo::platform
