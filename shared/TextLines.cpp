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
    // One byte for each code unit: the whole text is written in place, without a text of bytes
    // for each line.
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    QByteArray out(size, Qt::Uninitialized);
    char* at = out.data();
    for (const QString& line : lines) {
        at = cp1252::encodeTo(line, at);
        *at++ = '\r';
        *at++ = '\n';
    }
    return out;
}

} // namespace vexo
