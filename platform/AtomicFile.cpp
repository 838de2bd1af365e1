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

} // namespace

int writeFileAtomically(const QString& path, const QByteArray& bytes, WriteOptions options)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temp = target + ".XXXXXX";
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
    if (!err && ::rename(temp.constData(), target.constData()) != 0)
        err = errno;
    if (err)
        ::unlink(temp.constData());
    return err;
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
