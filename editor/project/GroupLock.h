// The mark that a file group is open in an editor, so that a second editor on the same machine is
// told before two windows overwrite each other's saves. The mark is a lock file outside the data
// folder, where the web server never sees it; one left behind by an editor that crashed counts as
// free, since its process is gone.
#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace vexo {

class GroupLock {
public:
    // folder holds the lock files; empty: the user's application data.
    explicit GroupLock(QString folder = {});
    ~GroupLock();
    GroupLock(const GroupLock&) = delete;
    GroupLock& operator=(const GroupLock&) = delete;

    // Takes the mark of the group whose project file this is, giving up the one held before.
    // False when another editor holds it; the mark held before is then kept.
    bool acquire(const QString& projectFile);
    void release();
    // The project file whose mark is held; empty when none is.
    const QString& held() const { return held_; }

    static QString defaultFolder();

private:
    QString lockPath(const QString& projectFile) const;

    QString folder_;
    QString held_;
    std::unique_ptr<QLockFile> lock_;
};

} // namespace vexo
