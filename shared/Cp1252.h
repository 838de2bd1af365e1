// The one codec of the data files: 8-bit Windows-1252 text to UTF-16 and back.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>

namespace vexo::cp1252 {

// The UTF-16 code of every byte. The five bytes that Windows-1252 leaves undefined map to the
// control characters of the same code, as Windows converts them.
const std::array<char16_t, 256>& table();

inline QChar toUnicode(unsigned char byte) { return QChar(table()[byte]); }

QString decode(QByteArrayView bytes);

// Characters that Windows-1252 cannot hold become "?".
QByteArray encode(QStringView text);
// The same written at out, one byte for each code unit of the text; returns the end written.
char* encodeTo(QStringView text, char* out);

// True when every character of the text survives encode and decode unchanged.
bool canEncode(QStringView text);

} // namespace vexo::cp1252
