// Folders and files that a program builds up piece by piece: a file whose bytes arrive over time
// and that appears under its name only when complete, and the folder operations around it.
#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace vexo::platform {

// Creates the folder and any missing parents; true when it exists afterwards.
bool makeFolder(const QString& path);
// True when no file of that name is left (also when there was none).
bool removeFile(const QString& path);
// Removes the folder only when it is empty; true when it is gone.
bool removeEmptyFolder(const QString& path);

// The bytes go to a temporary file beside the target; commit() puts it in place. Destroyed or
// discarded without commit(), it leaves nothing behind, whatever was written.
class StagedFile {
public:
    explicit StagedFile(const QString& target);
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    bool open();
    bool write(const QByteArray& bytes);
    // Flushes and replaces the target; false leaves the target as it was.
    bool commit();
    void discard();
    QString target() const { return file_.fileName(); }

private:
    QSaveFile file_;
};

} // namespace vexo::platform
