#include "TextLines.h"

#include "Cp1252.h"

namespace vexo {

QStringList decodeLines(QByteArrayView bytes)
{
    QStringList lines;
    forEachLine(bytes, [&](QByteArrayView line) { lines.append(cp1252::decode(line)); });
    return lines;
}

QByteArray encodeLines(const QStringList& lines)
{
    QByteArray out;
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    out.reserve(size);
    for (const QString& line : lines) {
        out += cp1252::encode(line);
        out += "\r\n";
    }
    return out;
}

} // namespace vexo
