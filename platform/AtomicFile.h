// Replacing a file safely: the bytes go to a temporary file in the same folder, which replaces
// the target only when it is complete. A failure leaves the old file whole. Reading a whole file,
// refusing what is no file or far too large.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class QFile;

namespace vexo::platform {

// Refusals of our own, beside the system's error numbers (which are positive).
enum FileRefusal : int {
    ReadOnlyTarget = -1,   // the file to be replaced is write-protected: it stays as it is
    NotARegularFile = -2,  // a device, a pipe or a folder: it may never end
    FileTooLarge = -3,     // beyond the reader's limit
};

// The system's text for an error number (errno, or on Windows GetLastError()); empty for the
// refusals above, which the callers word themselves.
QString systemErrorText(int error);

struct WriteOptions {
    bool ownerOnly = false; // create readable and writable by the owner only
    bool flush = true;      // force the bytes to the disk before replacing
};

// Writes the file at path, or, when path is a symbolic link, the file the link leads to: the
// link stays a link. Returns 0 on success, ReadOnlyTarget for a write-protected file, else the
// system's error number of the step that failed (errno, or on Windows GetLastError()).
int writeFileAtomically(const QString& path, const QByteArray& bytes, WriteOptions options = {});

// Replaces many files with one flush of the disk instead of one per file: add() writes each
// new content beside its target, commit() flushes once and then replaces the targets. Until
// commit() every old file stays whole; a batch destroyed without commit() leaves no trace.
class AtomicFileBatch {
public:
    AtomicFileBatch() = default;
    AtomicFileBatch(const AtomicFileBatch&) = delete;
    AtomicFileBatch& operator=(const AtomicFileBatch&) = delete;
    ~AtomicFileBatch();

    // Returns 0, ReadOnlyTarget or the system's error number; a failed file is not part of the
    // batch.
    int add(const QString& path, const QByteArray& bytes, WriteOptions options = {});

    struct Failure {
        QString path;
        int error;
    };
    // Flushes and replaces; the files that could not be replaced keep their old content.
    QList<Failure> commit();

private:
    struct Pending {
        QString path;   // as the caller named it
        QString target; // the file replaced: path, or the file its links lead to
        QByteArray tempName;
    };
    QList<Pending> pending_;
    // The temporary files of ours found in each folder, by the name of their target: listed once
    // per folder, since a batch writes hundreds of files into one.
    QHash<QString, QHash<QString, QStringList>> leftoversByFolder_;
};

// Temporary files of ours are named "<target>.~vexo-<process id>-<six characters>.tmp". One left
// behind by a program that no longer runs (killed, or the machine went down) is stale: every write
// of a file removes the stale ones of that file, and never any other file.
struct TemporaryFile {
    QString path;
    QString targetName; // the file name it was to replace, in the same folder
    qint64 processId = 0;
};

// Whether a process of that id runs; one of another user counts as running. What makes a file or
// a folder that a process left behind stale.
bool processRuns(qint64 processId);

// Whether the file name has our pattern; fills in the target's name and the process.
bool parseTemporaryName(const QString& fileName, QString& targetName, qint64& processId);

// The stale temporary files of ours in the folder.
QList<TemporaryFile> staleTemporaryFiles(const QString& folder);

// Reads a whole regular file of at most maxBytes. Returns 0 on success, NotARegularFile,
// FileTooLarge, else the system's error number.
int readWholeFile(const QString& path, QByteArray& bytes, qint64 maxBytes);

// Opens a regular file for reading in pieces. A device or a pipe is refused (NotARegularFile)
// without waiting for it. Returns 0 or an error as readWholeFile does.
int openRegularFile(const QString& path, QFile& file);

} // namespace vexo::platform
