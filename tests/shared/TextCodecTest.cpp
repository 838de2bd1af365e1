/*
 * Pins the step between bytes and text: the Windows-1252 code page in both directions, lines split
 * and joined, and messages filled in. Decoding must lose no byte, while encoding may replace
 * characters.
 */
#include "shared/Cp1252.h"
#include "shared/ResourceStrings.h"
#include "shared/TextLines.h"

#include <gtest/gtest.h>

using namespace vexo;

namespace {

TEST(Cp1252, RoundTripOfEveryDefinedByte)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    const QString text = cp1252::decode(all);
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0xE4], QChar(u'ä'));
    // The code page has no character for 0x81; it passes as the same number, which lets all 256
    // bytes survive the round trip.
    EXPECT_EQ(text[0x81], QChar(0x81));
    EXPECT_EQ(cp1252::encode(text), all);
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    EXPECT_EQ(cp1252::encode(u"a\u0100b\u20AC"), QByteArray("a?b\x80"));
    EXPECT_FALSE(cp1252::canEncode(u"\u0100"));
    EXPECT_TRUE(cp1252::canEncode(u"Grüße €"));
}

TEST(TextLines, LineEnds)
{
    EXPECT_EQ(decodeLines("a\r\nb\nc"), QStringList({"a", "b", "c"}));
    EXPECT_EQ(decodeLines("a\r\n"), QStringList({"a"}));
    EXPECT_EQ(decodeLines("a\r\n\r\nb"), QStringList({"a", "", "b"}));
    // A carriage return without a line feed is dropped and ends no line.
    EXPECT_EQ(decodeLines("x\ry\r\n"), QStringList({"xy"}));
    EXPECT_EQ(decodeLines(""), QStringList());
    // The length is given because a plain literal would end at the zero byte.
    EXPECT_EQ(decodeLines(QByteArray("n\0l\n", 4)), QStringList({QStringLiteral("n") + QChar(0) + QStringLiteral("l")}));
    EXPECT_EQ(encodeLines({"ä", ""}), QByteArray("\xE4\r\n\r\n"));
}

TEST(ResourceStrings, FillsPlaceholdersInOrder)
{
    EXPECT_EQ(rs::format(rs::WriteError, {QString::number(13), "/x/y.VWS"}),
              u"Fehler 13 beim Schreiben der Datei /x/y.VWS");
}

} // namespace
