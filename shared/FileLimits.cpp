/*
 * Builds the message texts for failed reads, failed writes and exceeded limits, filling resource
 * formats with paths, numbers and reasons. The two limit checks return an empty text while the
 * limit is kept, so their result is verdict and message in one. The size check takes its wording
 * from the read failure function.
 */
#include "shared/FileLimits.h"

#include "platform/AtomicFile.h"
#include "shared/ResourceStrings.h"

#include <cerrno>

namespace vexo {

namespace {

QString mebibytes(qint64 bytes)
{
    // Whole mebibytes, rounded down: 1572864 bytes give 1.
    return QString::number(bytes >> 20);
}

} // namespace

QString readFailureMessage(int error, const QString& path, QStringView notFound, qint64 maxBytes)
{
#ifdef Q_OS_WIN
    const bool missing = error == 2 || error == 3; // ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND
#else
    const bool missing = error == ENOENT;
#endif
    // A missing file is settled first, in the caller's own wording; the other codes share one
    // format and differ only in the reason.
    if (missing)
        return rs::format(notFound, {path});
    QString reason;
    switch (error) {
    case platform::NotARegularFile: reason = QString::fromUtf16(rs::NotARegularFile); break;
    case platform::FileTooLarge: reason = rs::format(rs::LargerThan, {mebibytes(maxBytes)}); break;
    default: reason = platform::systemErrorText(error); break;
    }
    return rs::format(rs::CannotRead, {path, reason});
}

QString writeFailureMessage(int error, const QString& path)
{
    if (error == platform::ReadOnlyTarget)
        return rs::format(rs::ReadOnlyFile, {path});
    return rs::format(rs::WriteError, {QString::number(error), path}) + QStringLiteral(": ")
           + platform::systemErrorText(error);
}

QString fileSizeLimitMessage(const QString& path, qint64 size, qint64 maxBytes)
{
    if (size <= maxBytes)
        return {};
    return readFailureMessage(platform::FileTooLarge, path, {}, maxBytes);
}

QString lineLimitMessage(const QString& path, qint64 lineNumber, qsizetype lineBytes, qint64 maxLines)
{
    if (lineBytes > kMaxLineBytes)
        return rs::format(rs::LineTooLong, {path, QString::number(lineNumber), mebibytes(kMaxLineBytes)});
    if (lineNumber > maxLines)
        return rs::format(rs::TooManyLines, {path, QString::number(lineNumber), QString::number(maxLines)});
    return {};
}

} // namespace vexo
