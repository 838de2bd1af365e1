#include "editor/settings/ColorText.h"
#include "editor/settings/Entities.h"

#include <gtest/gtest.h>

using namespace vexo;

namespace {

TEST(ColorText, ColourValueAndText)
{
    EXPECT_EQ(ColorToHexRGB(255), u"FF0000");
    EXPECT_EQ(ColorToHexRGB(0), u"000000");
    EXPECT_EQ(ColorToHexRGB(0xABCDEF), u"EFCDAB");
    EXPECT_EQ(ColorToHexRGB(-1), u"FFFFFF");
    // The low 24 bits here are all zero, so masking alone would give 000000: negative numbers are
    // a case of their own.
    EXPECT_EQ(ColorToHexRGB(-2147483647 - 1), u"FFFFFF");
    EXPECT_EQ(HexRGBToColor(u"FF0000"), 255);
    EXPECT_EQ(HexRGBToColor(u"0000ff"), 0xFF0000);
    // Only the first six digits count: 12, 34, 56 become the low, middle and high byte.
    EXPECT_EQ(HexRGBToColor(u"123456789"), 0x563412);
    EXPECT_EQ(HexRGBToColor(u""), 0);
    for (qint32 c : {0, 1, 0x123456, 0xFFFFFF})
        EXPECT_EQ(HexRGBToColor(ColorToHexRGB(c)), c);
}

TEST(Entities, GermanLettersRoundTrip)
{
    EXPECT_EQ(UmlautsToEntities(QStringLiteral("Grüße")), u"Gr&uuml;&szuml;e");
    EXPECT_EQ(EntitiesToUmlauts(QStringLiteral("Gr&uuml;&szuml;e")), u"Grüße");
    const QString all = QStringLiteral("äöüÄÖÜß & <b>");
    EXPECT_EQ(UmlautsToEntities(all), u"&auml;&ouml;&uuml;&Auml;&Ouml;&Uuml;&szuml; & <b>");
    EXPECT_EQ(EntitiesToUmlauts(UmlautsToEntities(all)), all);
    // A text that already holds a sequence comes back with the letter instead.
    EXPECT_EQ(EntitiesToUmlauts(UmlautsToEntities(QStringLiteral("&auml;"))), u"ä");
    EXPECT_EQ(EntitiesToUmlauts(QStringLiteral("&amp;&szlig;")), u"&amp;&szlig;");
    // Sequences side by side, cut short, or at the very end.
    EXPECT_EQ(EntitiesToUmlauts(QStringLiteral("&&uuml;&ouml&ouml;&Uuml;")), u"&ü&oumlöÜ");
    EXPECT_EQ(EntitiesToUmlauts(QStringLiteral("x&szuml;")), u"xß");
    EXPECT_EQ(UmlautsToEntities(QStringLiteral("ßx")), u"&szuml;x");
    EXPECT_EQ(EntitiesToUmlauts(QStringLiteral("a&")), u"a&");
    // A part of a line, as a page's rows are read: nothing beyond the part counts.
    const QString line = QStringLiteral("Gr&uuml;n@&ouml;");
    EXPECT_EQ(EntitiesToUmlauts(QStringView(line).first(4)), u"Gr&u");
    EXPECT_EQ(EntitiesToUmlauts(QStringView(line).first(9)), u"Grün");
    EXPECT_EQ(EntitiesToUmlauts(QStringView(line).sliced(10)), u"ö");
    QString written = QStringLiteral("OBJROW=");
    appendUmlautsAsEntities(written, QStringView(all).first(3));
    EXPECT_EQ(written, u"OBJROW=&auml;&ouml;&uuml;");
}

} // namespace
