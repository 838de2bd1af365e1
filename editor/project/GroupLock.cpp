#include "editor/project/GroupLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vexo {

GroupLock::GroupLock(QString folder) : folder_(folder.isEmpty() ? defaultFolder() : std::move(folder)) {}

GroupLock::~GroupLock() = default;

QString GroupLock::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/Sperren");
}

QString GroupLock::lockPath(const QString& projectFile) const
{
    // One name per group whatever way its path was written; Windows does not tell letter case apart.
    QString key = QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(projectFile)).absoluteFilePath());
#ifdef Q_OS_WIN
    key = key.toLower();
#endif
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    return folder_ + u'/' + QString::fromLatin1(digest) + QStringLiteral(".lock");
}

bool GroupLock::acquire(const QString& projectFile)
{
    const QString path = lockPath(projectFile);
    if (lock_ && lock_->fileName() == path) {
        held_ = projectFile;
        return true;
    }
    // The mark held so far stays until the new one is taken: a group refused keeps the old one.
    auto lock = std::make_unique<QLockFile>(path);
    // Only a dead owner frees a mark, never its age: an editor may stay open for weeks.
    lock->setStaleLockTime(0);
    if (QDir().mkpath(folder_) && !lock->tryLock(0) && lock->error() == QLockFile::LockFailedError)
        return false;
    // Taken, or no mark could be written at all, which leaves nothing to go by: the group opens.
    lock_ = lock->isLocked() ? std::move(lock) : nullptr;
    held_ = projectFile;
    return true;
}

void GroupLock::release()
{
    lock_.reset();
    held_.clear();
}

} // namespace vexo
