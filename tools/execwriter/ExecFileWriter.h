// Writes execution files for tests and benchmarks: plain lines in, a scrambled file out. The
// editor never writes these files; the host product does, and this stands in for it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

namespace vexo::execwriter {

// The key character's code minus this is the key; the reader uses the same value.
inline constexpr int kKeyOffset = 65;

// The exact inverse of the reader for every character that the key can carry. A plain character
// comes back either as b XOR key from a byte whose decoded character has low 8 bits b (when b and
// b XOR key are both at least 32), or as the decoded character itself (otherwise). So it cannot
// carry:
// - line feed and carriage return, which would end or break the line;
// - a character c up to U+00FF with c >= 32 and c XOR key >= 32 when c XOR key lies in 0x80..0x9F
//   and is none of 0x81, 0x8D, 0x8F, 0x90, 0x92, 0x9D: no Windows-1252 byte decodes to a
//   character with the other low 8 bits of that range;
// - a character of U+0080..U+009F that the key leaves alone, other than U+0081, U+008D, U+008F,
//   U+0090 and U+009D (the bytes that Windows-1252 leaves undefined);
// - a character above U+00FF (the euro sign, typographic quotes) unless the key leaves its
//   Windows-1252 byte alone.
// canScramble() tells for one character. Some keys cannot be written at all: the header names the
// key by the low 8 bits of a decoded character, and 28 of the 256 values of key + 65 are the low
// 8 bits of no character that a header byte other than line feed and carriage return decodes to;
// isValid() is false for them.
class ExecFileWriter {
public:
    // The header is headerStart, the key character and ".", so the key stands last but one.
    explicit ExecFileWriter(quint8 key, QByteArrayView headerStart = "@QDM317 - Vexo ");

    quint8 key() const { return key_; }
    bool isValid() const { return valid_; }
    const QByteArray& headerLine() const { return header_; }

    bool canScramble(QChar plain) const;
    // The scrambled bytes of one plain line, without line end; nothing when the line holds a
    // character that this key cannot carry.
    std::optional<QByteArray> scrambleLine(QStringView plain) const;
    // Appends the scrambled line and the line end to out; false (out unchanged) as above.
    bool appendLine(QByteArray& out, QStringView plain, QByteArrayView lineEnd = "\r\n") const;
    // The header and then every line scrambled, each ended by lineEnd.
    std::optional<QByteArray> file(const QStringList& lines, QByteArrayView lineEnd = "\r\n") const;
    // Writes file(lines) to path. Returns an empty text, or what went wrong.
    QString write(const QString& path, const QStringList& lines) const;

private:
    std::optional<char> byteFor(QChar plain) const;

    quint8 key_;
    bool valid_ = false;
    QByteArray header_;
    std::array<qint16, 256> byteOfLatin1_{}; // plain code 0..0xFF -> byte, -1 for none
    QHash<char16_t, char> byteOfOther_;      // plain characters above 0xFF
};

} // namespace vexo::execwriter
