// The one JSON writer: what QJsonDocument writes, byte for byte, also when streamed piece by piece.
#include "cli/JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using vexo::cli::JsonWriter;

namespace {

// JsonWriter's output is gathered through its sink and compared with QJsonDocument's text or with
// a literal. Collected joins the pieces and counts them, written() sends a finished value through
// the writer, and the other tests stream members and entries one by one. The complete text is read
// only after the writer's life has ended.
struct Collected {
    QByteArray all;
    int chunks = 0;
    JsonWriter::Sink sink()
    {
        // The sink holds a pointer to this object, which therefore has to outlive the writer and
        // must not be moved meanwhile.
        return [this](const QByteArray& utf8) {
            all += utf8;
            ++chunks;
        };
    }
};

QByteArray written(const QJsonValue& value)
{
    Collected out;
    // The writer is a temporary and is gone at the end of this line, before out.all is returned.
    JsonWriter(out.sink()).value(value);
    return out.all;
}

TEST(JsonWriter, WritesWhatQJsonDocumentWrites)
{
    // The null string, the short escapes, control characters without one, text beyond ASCII, a
    // character outside the first 65536, and half of a surrogate pair, which has no valid UTF-8
    // form.
    const QString texts[] = {
        QString(),
        QStringLiteral("a\"b\\c/d"),
        QStringLiteral("\b\f\n\r\t"),
        QString(QChar(0)) + QChar(1) + QChar(0x1F) + QChar(0x7F),
        QStringLiteral("Grüße, 5 €"),
        QString::fromUcs4(U"\U0001F600"),
        QString(QChar(0xD800)) + u'x', // a lone surrogate
    };
    QJsonArray strings;
    for (const QString& text : texts)
        strings.append(text);
    // Whole numbers, fractions and exponents, and also NaN and infinity, which JSON cannot express
    // and QJsonDocument writes as null.
    const double numbers[] = {0, -0.0, 1e6, 1e15, 1e16, 2.5, 0.1, 1e-7, -5, 45108.5, 999999999,
                              std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    QJsonArray numberList;
    for (double d : numbers)
        numberList.append(d);
    numberList.append(qint64(1) << 60);
    numberList.append(std::numeric_limits<qint32>::min());

    const QJsonObject nested{
        {"strings", strings},
        {"numbers", numberList},
        {"flags", QJsonArray{true, false, QJsonValue::Null}},
        {"empty", QJsonObject{{"object", QJsonObject()}, {"array", QJsonArray()}}},
        {"deep", QJsonArray{QJsonArray{QJsonArray{1}, QJsonObject{{"ä", QJsonArray()}}}}},
        {"Zeilen", QJsonObject{{"b", 1}, {"a", 2}}},
    };
    const QJsonValue documents[] = {nested, QJsonArray{nested, nested}, QJsonObject(), QJsonArray()};
    for (const QJsonValue& document : documents) {
        // QJsonDocument takes only an object or an array at the top, and each has its own
        // constructor.
        const QByteArray expected = document.isObject() ? QJsonDocument(document.toObject()).toJson()
                                                        : QJsonDocument(document.toArray()).toJson();
        EXPECT_EQ(written(document), expected);
    }
}

TEST(JsonWriter, StreamedMembersKeepTheOrderGiven)
{
    Collected out;
    {
        JsonWriter json(out.sink());
        // Streamed members stay as given, "z" before "a", whereas a QJsonObject would sort them.
        json.beginObject().member("z", true).member("a", QStringLiteral("x")).member("n", 1.5);
        // Each end() closes the innermost open level: first the empty object, then the list.
        json.key("list").beginArray().number(1).beginObject().end().end();
        json.key(QStringLiteral("ö")).beginArray().end();
        json.end();
    }
    EXPECT_EQ(out.all, "{\n"
                       "    \"z\": true,\n"
                       "    \"a\": \"x\",\n"
                       "    \"n\": 1.5,\n"
                       "    \"list\": [\n"
                       "        1,\n"
                       "        {\n"
                       "        }\n"
                       "    ],\n"
                       "    \"\xC3\xB6\": [\n"
                       "    ]\n"
                       "}\n");
}

// A dump larger than the buffer goes out as it is written, not at the end.
TEST(JsonWriter, LongOutputLeavesInPieces)
{
    Collected out;
    QByteArray beforeEnd;
    {
        JsonWriter json(out.sink());
        json.beginArray();
        const QString entry(1000, u'x');
        for (int i = 0; i < 5000; ++i)
            json.string(entry);
        // Copied before end(). The 5000 entries make about 5 million bytes, of which at least 4
        // million must have left by now.
        beforeEnd = out.all;
        json.end();
    }
    EXPECT_GE(out.chunks, 4);
    EXPECT_GE(beforeEnd.size(), 4 * 1000 * 1000);
    // Parsing the joined pieces shows that nothing is lost or doubled where they meet.
    const QJsonDocument back = QJsonDocument::fromJson(out.all);
    ASSERT_TRUE(back.isArray());
    EXPECT_EQ(back.array().size(), 5000);
}

} // namespace
