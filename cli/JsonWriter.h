// The one JSON writer of vexoweb: the layout of QJsonDocument's indented form (four blanks a
// level, UTF-8), written piece by piece into a sink in the order the caller gives, so that a dump
// of a million entries never stands in memory as a document. A value built as a QJsonObject or
// QJsonArray is written whole, byte for byte as QJsonDocument would write it.
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QStringView>

#include <functional>

namespace vexo::cli {

class JsonWriter {
public:
    using Sink = std::function<void(const QByteArray& utf8)>;

    // Writes into stdout.
    JsonWriter();
    explicit JsonWriter(Sink sink);
    // Hands over what is still buffered.
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    JsonWriter& beginObject();
    JsonWriter& beginArray();
    // Closes the innermost object or array; after the outermost the document ends with a line end.
    JsonWriter& end();

    // A member's name; its value follows. An ASCII name is written as it is: it holds nothing
    // that JSON escapes.
    JsonWriter& key(const char* ascii);
    JsonWriter& key(QStringView name);

    JsonWriter& string(QStringView text);
    JsonWriter& string(QChar c) { return string(QStringView(&c, 1)); }
    JsonWriter& number(qint64 value);
    JsonWriter& number(int value) { return number(qint64(value)); }
    // Whole numbers up to 2^53 as integers, others in the shortest form that reads back the same;
    // infinities and NaN as null, as QJsonDocument writes them.
    JsonWriter& number(double value);
    JsonWriter& boolean(bool value);
    JsonWriter& value(const QJsonValue& value);

    // Shortcuts for a member: key and value.
    template <class T>
    JsonWriter& member(const char* name, const T& v)
    {
        key(name);
        return put(v);
    }

    void flush();

private:
    struct Level {
        bool object;
        qsizetype count = 0;
    };

    JsonWriter& put(const QString& v) { return string(v); }
    JsonWriter& put(QChar v) { return string(v); }
    JsonWriter& put(bool v) { return boolean(v); }
    JsonWriter& put(qint64 v) { return number(v); }
    JsonWriter& put(int v) { return number(v); }
    JsonWriter& put(double v) { return number(v); }

    // Before a value: the separator and indentation of an array entry, nothing after a key.
    void beforeValue();
    void begin(bool object);
    // The separator and indentation of an object's member.
    void beginMember();
    void afterBuffered();

    Sink sink_;
    QByteArray buffer_;
    QList<Level> levels_;
    bool keyWritten_ = false;
};

} // namespace vexo::cli
