// What the readers refuse, and the messages of files that cannot be read or written. The limits
// lie far above any real installation and keep a damaged or hostile file from taking the memory
// of the machine: docs/file-formats.md names them. The write commands of vexoweb refuse what the
// readers would refuse, in the readers' words: they check a file's size here and read their bytes
// back with the readers, so each limit and its check stay in one place.
#pragma once

#include <QString>
#include <QStringView>

namespace vexo {

// A line of any data file (the host product's own lines are at most 32767 characters).
inline constexpr qsizetype kMaxLineBytes = qsizetype(4) << 20;
// A project, users or page file, and the JSON given to the write commands; read whole.
inline constexpr qint64 kMaxTextFileBytes = qint64(16) << 20;
// Lines of a project, users or page file: a large page has a few thousand, a large group's
// project file a thousand pages.
inline constexpr qint64 kMaxTextFileLines = 20000;
// Links of one navigation line of a page, and password-free addresses of a group.
inline constexpr int kMaxLinks = 10000;
inline constexpr int kMaxFreeIPs = 10000;
// Entries of one execution file. The largest installations have some ten thousand objects and
// a few hundred types; each entry costs a few hundred bytes however short its lines are.
inline constexpr qint64 kMaxExecObjects = 1000000;
inline constexpr qint64 kMaxExecVariables = 1000000;
inline constexpr qint64 kMaxExecTypes = 100000;

// Why the file at path cannot be read: notFound (a pattern with %s for the path) when it is not
// there, else the system's reason, or ours for a device, a pipe or a file beyond maxBytes.
QString readFailureMessage(int error, const QString& path, QStringView notFound, qint64 maxBytes);

// "Fehler %d beim Schreiben der Datei %s" with the system's reason, or, for a write-protected
// file, that it is write-protected.
QString writeFailureMessage(int error, const QString& path);

// Empty while a file of size bytes lies within maxBytes; else why a reader refuses it.
QString fileSizeLimitMessage(const QString& path, qint64 size, qint64 maxBytes = kMaxTextFileBytes);

// Empty while the line lies within the limits; else why the reading stops at it.
QString lineLimitMessage(const QString& path, qint64 lineNumber, qsizetype lineBytes,
                         qint64 maxLines = kMaxTextFileLines);

} // namespace vexo
