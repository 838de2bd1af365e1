// Lines of the data files: CR LF or a lone LF ends a line; a CR that no LF follows is dropped.
// Writers end every line with CR LF.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace vexo {

// Calls f(QByteArrayView line) for every line of the bytes, without its line end. A last line
// without a line end counts; a file ending in a line end has no empty line after it.
template <typename F>
void forEachLine(QByteArrayView bytes, F&& f)
{
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    QByteArray withoutCr;
    while (p < end) {
        const char* nl = static_cast<const char*>(memchr(p, '\n', size_t(end - p)));
        const char* lineEnd = nl ? nl : end;
        QByteArrayView line(p, lineEnd - p);
        if (!line.isEmpty() && line.back() == '\r')
            line.chop(1);
        if (line.contains('\r')) {
            withoutCr = line.toByteArray();
            withoutCr.removeIf([](char c) { return c == '\r'; });
            f(QByteArrayView(withoutCr));
        } else {
            f(line);
        }
        p = nl ? nl + 1 : end;
    }
}

// Decodes Windows-1252 bytes into lines.
QStringList decodeLines(QByteArrayView bytes);

// Encodes lines as Windows-1252, each ended by CR LF.
QByteArray encodeLines(const QStringList& lines);

} // namespace vexo
