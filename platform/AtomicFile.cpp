#include "platform/AtomicFile.h"

#include <QFile>
#include <QSaveFile>

#ifndef Q_OS_WIN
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

#else

int writeFileAtomically(const QString& path, const QByteArray& bytes, WriteOptions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return int(file.error()) ? int(file.error()) : 1;
    if (file.write(bytes) != bytes.size() || !file.commit())
        return int(file.error()) ? int(file.error()) : 1;
    return 0;
}

// Windows replaces each file at once; the batch only keeps the interface.
AtomicFileBatch::~AtomicFileBatch() = default;

int AtomicFileBatch::add(const QString& path, const QByteArray& bytes, WriteOptions options)
{
    return writeFileAtomically(path, bytes, options);
}

QList<AtomicFileBatch::Failure> AtomicFileBatch::commit()
{
    return {};
}

#endif

int readWholeFile(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
#ifndef Q_OS_WIN
        return errno ? errno : ENOENT;
#else
        return int(file.error());
#endif
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return int(file.error());
    return 0;
}

} // namespace vexo::platform
