#include "editor/project/GroupLock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace vexo {

namespace {

// The marks this process holds. A mark that names this process but is none of them was left by
// an earlier editor that had the same process number (Windows hands numbers out again soon after):
// it is as free as the mark of any editor that is gone, though the number is taken.
QSet<QString>& heldHere()
{
    static QSet<QString> paths;
    return paths;
}

// The marks lie in the user's local application data, so the process number is one of this
// machine (the host name QLockFile writes there need not be the one QSysInfo gives).
bool leftByAnEarlierHolderOfOurNumber(QLockFile& lock)
{
    qint64 pid = 0;
    QString host;
    QString app;
    return !heldHere().contains(lock.fileName()) && lock.getLockInfo(&pid, &host, &app)
        && pid == QCoreApplication::applicationPid();
}

} // namespace

GroupLock::GroupLock(QString folder) : folder_(folder.isEmpty() ? defaultFolder() : std::move(folder)) {}

GroupLock::~GroupLock()
{
    release();
}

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
    if (QDir().mkpath(folder_) && !lock->tryLock(0) && lock->error() == QLockFile::LockFailedError
        && !(leftByAnEarlierHolderOfOurNumber(*lock) && lock->removeStaleLockFile() && lock->tryLock(0)))
        return false;
    // Taken, or no mark could be written at all, which leaves nothing to go by: the group opens.
    release();
    if (lock->isLocked()) {
        heldHere().insert(lock->fileName());
        lock_ = std::move(lock);
    }
    held_ = projectFile;
    return true;
}

void GroupLock::release()
{
    if (lock_)
        heldHere().remove(lock_->fileName());
    lock_.reset();
    held_.clear();
}

} // namespace vexo
