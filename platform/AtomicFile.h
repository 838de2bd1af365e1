// Replacing a file safely: the bytes go to a temporary file in the same folder, which replaces
// the target only when it is complete. A failure leaves the old file whole.
#pragma once

#include <QByteArray>
#include <QString>

namespace vexo::platform {

struct WriteOptions {
    bool ownerOnly = false; // create readable and writable by the owner only
    bool flush = true;      // force the bytes to the disk before replacing
};

// Returns 0 on success, else the system's error number of the step that failed.
int writeFileAtomically(const QString& path, const QByteArray& bytes, WriteOptions options = {});

// Reads a whole file. Returns 0 on success, else the system's error number.
int readWholeFile(const QString& path, QByteArray& bytes);

} // namespace vexo::platform
