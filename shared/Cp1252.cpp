/*
 * Converts between Windows-1252 bytes and UTF-16 code units through a single 256-entry table,
 * built on first use. Decoding indexes it by byte. Encoding copies characters whose code equals
 * their byte and looks up the others in a hash built from the same table, so both directions
 * agree. One byte stands for one code unit either way.
 */
#include "Cp1252.h"

#include <QHash>

namespace vexo::cp1252 {

namespace {

std::array<char16_t, 256> makeTable()
{
    std::array<char16_t, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = char16_t(i);
    static constexpr char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    for (int i = 0; i < 32; ++i)
        t[0x80 + i] = high[i];
    return t;
}

const QHash<char16_t, char>& reverseTable()
{
    static const QHash<char16_t, char> reverse = [] {
        QHash<char16_t, char> r;
        // The undefined bytes are entered too: 0x81 maps back from U+0081, which would otherwise
        // encode as "?".
        for (int i = 0x80; i < 0xA0; ++i)
            r.insert(table()[i], char(i));
        return r;
    }();
    return reverse;
}

// The bytes whose code equals their character's code: everything but 0x80..0x9F.
bool isDirect(char16_t c)
{
    return c < 0x80 || (c >= 0xA0 && c <= 0xFF);
}

} // namespace

const std::array<char16_t, 256>& table()
{
    static const std::array<char16_t, 256> t = makeTable();
    return t;
}

QString decode(QByteArrayView bytes)
{
    const auto& t = table();
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    // Where char is signed, byte 0x80 would index at -128 without the cast.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        dst[i] = QChar(t[static_cast<unsigned char>(bytes[i])]);
    return out;
}

QByteArray encode(QStringView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    encodeTo(text, out.data());
    return out;
}

char* encodeTo(QStringView text, char* out)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (isDirect(c)) {
            *out++ = char(c);
        } else {
            const auto it = reverseTable().constFind(c);
            *out++ = it == reverseTable().constEnd() ? '?' : *it;
        }
    }
    return out;
}

bool canEncode(QStringView text)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (!isDirect(c) && !reverseTable().contains(c))
            return false;
    }
    return true;
}

} // namespace vexo::cp1252
