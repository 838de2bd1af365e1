// Lines of the data files: CR LF or a lone LF ends a line; a CR that no LF follows is dropped.
// Writers end every line with CR LF.
#pragma once

#include "shared/Cp1252.h"
#include "shared/FileLimits.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <type_traits>

namespace vexo {

// Calls f(QByteArrayView line) for every line of the bytes, without its line end. A last line
// without a line end counts; a file ending in a line end has no empty line after it. An f that
// returns bool ends the walk by returning false.
template <typename F>
void forEachLine(QByteArrayView bytes, F&& f)
{
    constexpr bool canStop = std::is_same_v<std::invoke_result_t<F&, QByteArrayView>, bool>;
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
            line = QByteArrayView(withoutCr);
        }
        if constexpr (canStop) {
            if (!f(line))
                return;
        } else {
            f(line);
        }
        p = nl ? nl + 1 : end;
    }
}

// Decodes the lines of a file read whole and hands each to f(QString line), which returns false
// to end the walk. A line beyond the limits of FileLimits.h ends it too: the result is then the
// message naming the file (path) and the line, else empty.
template <typename F>
QString forEachTextLine(QByteArrayView bytes, const QString& path, F&& f)
{
    qint64 number = 0;
    QString refusal;
    forEachLine(bytes, [&](QByteArrayView line) {
        refusal = lineLimitMessage(path, ++number, line.size());
        return refusal.isEmpty() && f(cp1252::decode(line));
    });
    return refusal;
}

// Decodes Windows-1252 bytes into lines.
QStringList decodeLines(QByteArrayView bytes);

// Encodes lines as Windows-1252, each ended by CR LF.
QByteArray encodeLines(const QStringList& lines);

} // namespace vexo
