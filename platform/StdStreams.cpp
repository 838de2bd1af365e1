#include "platform/StdStreams.h"

#include <cstdio>

#ifdef Q_OS_WIN
#include "platform/win32/Console.h"

#include <QString>
#include <QStringDecoder>
#endif

namespace vexo::platform {

namespace {

void writeBytes(std::FILE* file, QByteArrayView bytes)
{
    std::fwrite(bytes.data(), 1, size_t(bytes.size()), file);
    std::fflush(file);
}

#ifdef Q_OS_WIN

struct Stream {
    std::FILE* file;
    win32::StdStream which;
    bool console;
    // Keeps the start of a character cut off at the end of a write for the next one.
    QStringDecoder decoder{QStringDecoder::Utf8};
};

Stream& streamOf(win32::StdStream which)
{
    static Stream out{stdout, win32::StdStream::Output, win32::isConsole(win32::StdStream::Output)};
    static Stream err{stderr, win32::StdStream::Error, win32::isConsole(win32::StdStream::Error)};
    return which == win32::StdStream::Output ? out : err;
}

void write(win32::StdStream which, QByteArrayView utf8)
{
    Stream& stream = streamOf(which);
    if (!stream.console)
        return writeBytes(stream.file, utf8);
    std::fflush(stream.file); // whatever the C runtime still holds comes first
    const QString text = stream.decoder.decode(utf8);
    win32::writeConsole(which, text.toStdWString());
}

#endif

} // namespace

void writeStdout(QByteArrayView utf8)
{
#ifdef Q_OS_WIN
    write(win32::StdStream::Output, utf8);
#else
    writeBytes(stdout, utf8);
#endif
}

void writeStderr(QByteArrayView utf8)
{
#ifdef Q_OS_WIN
    write(win32::StdStream::Error, utf8);
#else
    writeBytes(stderr, utf8);
#endif
}

} // namespace vexo::platform
