// ExecFileWriter: builds the inverse of the reader's unscrambling, written here again from the
// rule rather than taken from the reader, so that a round trip checks the reader.
#include "tools/execwriter/ExecFileWriter.h"

#include "shared/Cp1252.h"

#include <QSaveFile>

#include <algorithm>

namespace vexo::execwriter {

namespace {

// What the reader makes of one byte of a scrambled line.
char16_t unscrambled(int byte, quint8 key)
{
    const char16_t decoded = cp1252::table()[byte];
    const unsigned low = decoded & 0xFF;
    return (low >= 32 && (low ^ key) >= 32) ? char16_t(low ^ key) : decoded;
}

bool endsLine(int byte)
{
    return byte == '\n' || byte == '\r';
}

} // namespace

ExecFileWriter::ExecFileWriter(quint8 key, QByteArrayView headerStart)
    : key_(key)
{
    byteOfLatin1_.fill(-1);
    for (int byte = 0; byte < 256; ++byte) {
        if (endsLine(byte))
            continue;
        const char16_t c = unscrambled(byte, key);
        if (c < 256) {
            if (byteOfLatin1_[c] < 0)
                byteOfLatin1_[c] = qint16(byte);
        } else if (!byteOfOther_.contains(c)) {
            byteOfOther_.insert(c, char(byte));
        }
    }

    // The reader takes the key from the low 8 bits of the decoded key character.
    const int wanted = (key + kKeyOffset) & 0xFF;
    std::optional<char> keyByte;
    for (int byte = 0; byte < 256 && !keyByte; ++byte)
        if (!endsLine(byte) && (cp1252::table()[byte] & 0xFF) == wanted)
            keyByte = char(byte);
    valid_ = keyByte.has_value();
    if (valid_) {
        header_ = headerStart.toByteArray();
        header_ += *keyByte;
        header_ += '.';
    }
}

std::optional<char> ExecFileWriter::byteFor(QChar plain) const
{
    const char16_t c = plain.unicode();
    if (c < 256) {
        const qint16 byte = byteOfLatin1_[c];
        return byte < 0 ? std::nullopt : std::optional<char>(char(byte));
    }
    const auto it = byteOfOther_.constFind(c);
    return it == byteOfOther_.constEnd() ? std::nullopt : std::optional<char>(*it);
}

bool ExecFileWriter::canScramble(QChar plain) const
{
    return byteFor(plain).has_value();
}

bool ExecFileWriter::appendLine(QByteArray& out, QStringView plain, QByteArrayView lineEnd) const
{
    const qsizetype start = out.size();
    // Grow geometrically: reserving the exact size for every line makes writing a large file
    // quadratic wherever realloc cannot grow in place.
    const qsizetype needed = start + plain.size() + lineEnd.size();
    if (needed > out.capacity())
        out.reserve(std::max(needed, 2 * out.capacity()));
    // The reader reverses every line after unscrambling, so the bytes go out last character
    // first.
    for (qsizetype i = plain.size() - 1; i >= 0; --i) {
        const auto byte = byteFor(plain[i]);
        if (!byte) {
            out.truncate(start);
            return false;
        }
        out += *byte;
    }
    out += lineEnd;
    return true;
}

std::optional<QByteArray> ExecFileWriter::scrambleLine(QStringView plain) const
{
    QByteArray out;
    if (!appendLine(out, plain, {}))
        return std::nullopt;
    return out;
}

std::optional<QByteArray> ExecFileWriter::file(const QStringList& lines, QByteArrayView lineEnd) const
{
    if (!valid_)
        return std::nullopt;
    QByteArray out = header_;
    out += lineEnd;
    for (const QString& line : lines)
        if (!appendLine(out, line, lineEnd))
            return std::nullopt;
    return out;
}

QString ExecFileWriter::write(const QString& path, const QStringList& lines) const
{
    if (!valid_)
        return QStringLiteral("Schlüssel %1 kann im Kopf nicht stehen").arg(key_);
    for (qsizetype n = 0; n < lines.size(); ++n)
        for (const QChar c : lines[n])
            if (!canScramble(c))
                return QStringLiteral("Zeile %1 der Ausführungsdatei: Zeichen U+%2 kann mit Schlüssel %3 nicht stehen")
                    .arg(n + 2) // the header is line 1
                    .arg(c.unicode(), 4, 16, QChar(u'0'))
                    .arg(key_);
    const QByteArray bytes = file(lines).value_or(QByteArray());
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return out.errorString();
    return {};
}

} // namespace vexo::execwriter
