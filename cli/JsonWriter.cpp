/*
 * Writes JSON piece by piece as text, without building a document in memory first. Output gathers
 * in a buffer that goes to the sink in large chunks, with the rest following on destruction. A
 * stack of open levels decides on commas and on the indentation of four spaces per level, and a
 * flag ties a key to the value after it. Calls must therefore nest properly: in an object a key
 * before each value, and one end() for each begin.
 */
#include "cli/JsonWriter.h"

#include "cli/Commands.h"

#include <QCborValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace vexo::cli {

namespace {

// What is kept back before it goes to the sink.
constexpr qsizetype kChunk = 1 << 20;

// The largest whole number a double holds exactly; QJsonValue keeps those as integers.
constexpr double kExactIntegers = 9007199254740992.0; // 2^53

// Takes 0 to 15 and gives lower case: 11 becomes 'a' + 11 - 10 = 'b'.
char hexDigit(unsigned value)
{
    return char(value < 10 ? '0' + value : 'a' + value - 10);
}

void appendEscape(QByteArray& out, char16_t c)
{
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += hexDigit((c >> shift) & 0xF);
}

// As QJsonDocument escapes: the quote, the backslash and control characters; everything else as
// UTF-8, a lone surrogate (which has no UTF-8 form) as \uXXXX.
void appendString(QByteArray& out, QStringView text)
{
    out += '"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            switch (c) {
            case u'"': out += "\\\""; break;
            case u'\\': out += "\\\\"; break;
            case u'\b': out += "\\b"; break;
            case u'\f': out += "\\f"; break;
            case u'\n': out += "\\n"; break;
            case u'\r': out += "\\r"; break;
            case u'\t': out += "\\t"; break;
            default:
                if (c < 0x20)
                    appendEscape(out, c);
                else
                    out += char(c);
            }
        } else if (c < 0x800) {
            // Two bytes, the upper five bits and the lower six: U+00E4 becomes 0xC3 0xA4.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // The ++i consumes the low surrogate too, otherwise the loop would meet it again and
            // escape it as a lone one. The pair D83D DE00 is U+1F600 and becomes F0 9F 98 80.
            const char32_t u = QChar::surrogateToUcs4(c, text[++i].unicode());
            out += char(0xF0 | (u >> 18));
            out += char(0x80 | ((u >> 12) & 0x3F));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        } else if (QChar::isSurrogate(c)) {
            appendEscape(out, c);
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    out += '"';
}

} // namespace

JsonWriter::JsonWriter()
    : JsonWriter([](const QByteArray& utf8) { printOut(utf8); })
{
}

JsonWriter::JsonWriter(Sink sink)
    : sink_(std::move(sink))
{
}

// Sends what is left, so whatever the sink refers to must outlive the writer. Levels still open
// are not closed here.
JsonWriter::~JsonWriter()
{
    flush();
}

void JsonWriter::flush()
{
    if (buffer_.isEmpty())
        return;
    sink_(buffer_);
    buffer_.clear();
}

// Called after strings and closing brackets but not after numbers or booleans, so kChunk is a
// threshold for flushing and not an upper limit for the buffer.
void JsonWriter::afterBuffered()
{
    if (buffer_.size() >= kChunk)
        flush();
}

// Prepares the place for a value. After a key it stands on the same line, at the top level nothing
// is needed, and in an array it gets a comma if it is not the first, then its indentation.
void JsonWriter::beforeValue()
{
    if (keyWritten_) {
        keyWritten_ = false;
        return;
    }
    if (levels_.isEmpty())
        return;
    Level& level = levels_.last();
    Q_ASSERT(!level.object); // an object's members come with their keys
    if (level.count++ > 0)
        buffer_ += ",\n";
    buffer_ += QByteArray(4 * levels_.size(), ' ');
}

void JsonWriter::begin(bool object)
{
    // Must come before the new level is pushed, as the bracket belongs to the enclosing level and
    // is counted and indented there.
    beforeValue();
    buffer_ += object ? "{\n" : "[\n";
    levels_.append(Level{object});
}

JsonWriter& JsonWriter::beginObject()
{
    begin(true);
    return *this;
}

JsonWriter& JsonWriter::beginArray()
{
    begin(false);
    return *this;
}

JsonWriter& JsonWriter::end()
{
    Q_ASSERT(!levels_.isEmpty() && !keyWritten_);
    const Level level = levels_.takeLast();
    // Entries are written without a line end, so the last one needs it here. An empty container
    // already has the one after its opening bracket.
    if (level.count > 0)
        buffer_ += '\n';
    buffer_ += QByteArray(4 * levels_.size(), ' ');
    buffer_ += level.object ? '}' : ']';
    if (levels_.isEmpty())
        buffer_ += '\n';
    afterBuffered();
    return *this;
}

void JsonWriter::beginMember()
{
    Q_ASSERT(!levels_.isEmpty() && levels_.last().object && !keyWritten_);
    if (levels_.last().count++ > 0)
        buffer_ += ",\n";
    buffer_ += QByteArray(4 * levels_.size(), ' ');
    keyWritten_ = true;
}

// The name is copied without escaping, so it must be ASCII without quotes, backslashes or control
// characters; other names go through the overload below.
JsonWriter& JsonWriter::key(const char* ascii)
{
    beginMember();
    buffer_ += '"';
    buffer_ += ascii;
    buffer_ += "\": ";
    return *this;
}

JsonWriter& JsonWriter::key(QStringView name)
{
    beginMember();
    appendString(buffer_, name);
    buffer_ += ": ";
    return *this;
}

JsonWriter& JsonWriter::string(QStringView text)
{
    beforeValue();
    appendString(buffer_, text);
    afterBuffered();
    return *this;
}

JsonWriter& JsonWriter::number(qint64 value)
{
    beforeValue();
    buffer_ += QByteArray::number(value);
    return *this;
}

JsonWriter& JsonWriter::number(double value)
{
    // Whole numbers are written as integers, so 3.0 gives 3. Up to 2^53 the cast is exact and
    // within the range of qint64; larger ones take the double form below.
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) <= kExactIntegers)
        return number(qint64(value));
    beforeValue();
    // JSON has no infinity or NaN, so these become null. Other numbers get the shortest digits
    // that read back as the same double, such as 0.1.
    buffer_ += std::isfinite(value) ? QByteArray::number(value, 'g', QLocale::FloatingPointShortest)
                                    : QByteArray("null");
    return *this;
}

JsonWriter& JsonWriter::boolean(bool value)
{
    beforeValue();
    buffer_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::value(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Object: {
        beginObject();
        const QJsonObject object = value.toObject();
        // QJsonObject iterates in the order of its keys, so the members come out sorted whatever
        // order they were inserted in.
        for (auto it = object.begin(); it != object.end(); ++it) {
            key(it.key());
            this->value(it.value());
        }
        return end();
    }
    case QJsonValue::Array:
        beginArray();
        for (const QJsonValue& entry : value.toArray())
            this->value(entry);
        return end();
    case QJsonValue::String:
        return string(value.toString());
    case QJsonValue::Double: {
        const QCborValue stored = QCborValue::fromJsonValue(value);
        return stored.isInteger() ? number(stored.toInteger()) : number(value.toDouble());
    }
    case QJsonValue::Bool:
        return boolean(value.toBool());
    case QJsonValue::Null:
    // An undefined value is written as null too, because a key already written must be followed by
    // some value.
    case QJsonValue::Undefined:
        beforeValue();
        buffer_ += "null";
        return *this;
    }
    return *this;
}

} // namespace vexo::cli
