// Replacing a file safely: the bytes go to a temporary file in the same folder, which replaces
// the target only when it is complete. A failure leaves the old file whole.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace vexo::platform {

struct WriteOptions {
    bool ownerOnly = false; // create readable and writable by the owner only
    bool flush = true;      // force the bytes to the disk before replacing
};

// Returns 0 on success, else the system's error number of the step that failed (errno, or on
// Windows GetLastError()).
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

    // Returns 0, or the system's error number; a failed file is not part of the batch.
    int add(const QString& path, const QByteArray& bytes, WriteOptions options = {});

    struct Failure {
        QString path;
        int error;
    };
    // Flushes and replaces; the files that could not be replaced keep their old content.
    QList<Failure> commit();

private:
    struct Pending {
        QString path;
        QByteArray tempName;
    };
    QList<Pending> pending_;
};

// Reads a whole file. Returns 0 on success, else the system's error number.
int readWholeFile(const QString& path, QByteArray& bytes);

} // namespace vexo::platform
