#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vexo::platform {

bool makeFolder(const QString& path)
{
    return QFileInfo(path).isDir() || QDir().mkpath(path);
}

bool removeFile(const QString& path)
{
    return !QFileInfo::exists(path) || QFile::remove(path);
}

bool removeEmptyFolder(const QString& path)
{
    return QDir().rmdir(path) || !QFileInfo::exists(path);
}

StagedFile::StagedFile(const QString& target)
    : file_(target)
{
    // Writing straight into the target would show a half file under its name.
    file_.setDirectWriteFallback(false);
}

bool StagedFile::open()
{
    return file_.open(QIODevice::WriteOnly);
}

bool StagedFile::write(const QByteArray& bytes)
{
    return file_.isOpen() && file_.write(bytes) == bytes.size();
}

bool StagedFile::commit()
{
    return file_.isOpen() && file_.commit();
}

void StagedFile::discard()
{
    if (file_.isOpen()) {
        file_.cancelWriting();
        file_.commit(); // closes and removes the temporary file; the target stays untouched
    }
}

} // namespace vexo::platform
