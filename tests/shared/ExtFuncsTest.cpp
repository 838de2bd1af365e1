/*
 * Pins the text helpers: cutting the value out of a key line, splitting at a separator, numbered
 * fields, searching outside quotes, number bases and strict parsing. Field numbers and search
 * positions count from 1. Since splitOutsideQuotes and SemicolonField must see the same fields,
 * one is compared with the other instead of with literals.
 */
#include "shared/ExtFuncs.h"

#include <gtest/gtest.h>

using namespace vexo;

namespace {

struct MatchCase {
    const char16_t* line;
    bool matches;
    const char16_t* result;
};

TEST(MatchKeyValue, KeyAndValueRules)
{
    // Outer blanks and tabs go first, then the key must stand directly before the first '=' in the
    // same case. A blank after the '=' belongs to the value. A value that is just ";" becomes
    // empty, while "a;b;" keeps its last semicolon. Where nothing matches, the line stays as it
    // was.
    const MatchCase cases[] = {
        {u" BW=800 ", true, u"800"},
        {u"BW =800", false, u"BW =800"},
        {u"BW=", true, u""},
        {u"BW=;", true, u""},
        {u"BW=a;b;", true, u"a;b;"},
        {u"bw=800", false, u"bw=800"},
        {u"\t BW= 800\t ", true, u" 800"},
        {u"BW=x=y", true, u"x=y"},
        {u"BW800", false, u"BW800"},
        {u"BWX=1", false, u"BWX=1"},
    };
    for (const auto& c : cases) {
        QString line = QString::fromUtf16(c.line);
        const QString copy = line; // the value is cut out of the line itself: a copy keeps the line
        EXPECT_EQ(MatchKeyValue(u"BW", line), c.matches) << QString::fromUtf16(c.line).toStdString();
        EXPECT_EQ(line, QString::fromUtf16(c.result)) << QString::fromUtf16(c.line).toStdString();
        EXPECT_EQ(copy, QString::fromUtf16(c.line));
    }
}

TEST(MatchKeyValue, KeepsValuesOfAnyLength)
{
    const QString value(10000, u'x');
    QString line = QStringLiteral("NAVI=") + value;
    ASSERT_TRUE(MatchKeyValue(u"NAVI", line));
    EXPECT_EQ(line, value);
}

TEST(SplitAtChar, FindsFirstSeparatorAnywhere)
{
    QString left, right;
    const QString text = QString(300, u'a') + QStringLiteral("=b=c");
    ASSERT_TRUE(SplitAtChar(text, u'=', left, right));
    EXPECT_EQ(left.size(), 300);
    EXPECT_EQ(right, u"b=c");
    // Both strings still hold the parts of the call above, so this shows that a failed split
    // empties them.
    EXPECT_FALSE(SplitAtChar(u"abc", u'=', left, right));
    EXPECT_TRUE(left.isEmpty());
    EXPECT_TRUE(right.isEmpty());
}

struct FieldCase {
    int n;
    const char16_t* text;
    const char16_t* field;
};

TEST(SemicolonField, Fields)
{
    // Field 0 reads as field 1, and a number past the end gives an empty text. A quote that is
    // never closed hides all later semicolons: field 2 of a;"open;b;c runs to the end, and field 3
    // is empty.
    const FieldCase cases[] = {
        {2, u"a;b;c", u"b"},
        {4, u"a;b;c", u""},
        {2, u"a;;c", u""},
        {1, u";b", u""},
        {0, u"a;b", u"a"},
        {1, u"abc", u"abc"},
        {1, u"\"x;y\";z", u"\"x;y\""},
        {2, u"\"x;y\";z", u"z"},
        {2, u"a;\"open;b;c", u"\"open;b;c"},
        {3, u"a;\"open;b;c", u""},
        {3, u"a;b;", u""},
        {1, u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SemicolonField(c.n, QString::fromUtf16(c.text)), QString::fromUtf16(c.field))
            << c.n << " of " << QString::fromUtf16(c.text).toStdString();
}

TEST(SeparatedField, OtherSeparators)
{
    EXPECT_EQ(SeparatedField(1, u"@x@y", u'@'), u"");
    EXPECT_EQ(SeparatedField(2, u"@x@y", u'@'), u"x");
    EXPECT_EQ(SeparatedField(3, u"@x@y", u'@'), u"y");
    EXPECT_EQ(SeparatedField(2, u"1:Aus", u':'), u"Aus");
}

TEST(SplitOutsideQuotes, AgreesWithSemicolonField)
{
    const char16_t* texts[] = {u"a;b;c", u"a;;c", u";b", u"\"x;y\";z", u"a;\"open;b;c", u"a;b;", u"x"};
    for (const char16_t* raw : texts) {
        const QString text = QString::fromUtf16(raw);
        const auto fields = splitOutsideQuotes(text, u';');
        // One number more than there are fields, so that the empty answer past the end is compared
        // too.
        for (int k = 1; k <= fields.size() + 1; ++k) {
            const QString expected = SemicolonField(k, text);
            const QString got = k <= fields.size() ? fields[k - 1].toString() : QString();
            EXPECT_EQ(got, expected) << k << " of " << text.toStdString();
        }
    }
}

TEST(PosOutsideQuotes, EditorAndUpdaterRules)
{
    EXPECT_EQ(PosOutsideQuotes(u';', u"a\";\";b", 1), 5);
    // The open quote hides the semicolon under the default rule; the updater's rule ignores a
    // quote without a partner and finds it at 2. A closed pair hides its content under both.
    EXPECT_EQ(PosOutsideQuotes(u';', u"\";", 1), -1);
    EXPECT_EQ(PosOutsideQuotes(u';', u"\";", 1, QuoteRule::Updater), 2);
    EXPECT_EQ(PosOutsideQuotes(u';', u"a\";\";b", 1, QuoteRule::Updater), 5);
    EXPECT_EQ(PosOutsideQuotes(u'"', u"ab\"c", 1), 3);
    EXPECT_EQ(PosOutsideQuotes(u';', u"", 1), -1);
    EXPECT_EQ(PosOutsideQuotes(u';', u"a;b", 5), -1);
    // The quote state starts outside at the start position, whatever precedes it.
    EXPECT_EQ(PosOutsideQuotes(u';', u"\"a;b", 3), 3);
}

TEST(BaseConversion, Digits)
{
    EXPECT_EQ(IntToBaseStr(0, 16), u"0");
    EXPECT_EQ(IntToBaseStr(255, 16), u"FF");
    EXPECT_EQ(IntToBaseStr(36, 36), u"10");
    EXPECT_EQ(IntToBaseStr(-1, 16), u"");
    EXPECT_EQ(BaseStrToInt(u"ff", 16), 255);
    EXPECT_EQ(BaseStrToInt(u"FF", 16), 255);
    EXPECT_EQ(BaseStrToInt(u"", 16), 0);
    // A digit too large for the base still counts with its own value: 1 * 16 + 16 = 32.
    EXPECT_EQ(BaseStrToInt(u"1G", 16), 32);
    // All 32 bits set come back as the signed number -1.
    EXPECT_EQ(BaseStrToInt(u"FFFFFFFF", 16), -1);
}

TEST(TextHelpers, TrimAndParse)
{
    EXPECT_EQ(TrimTrailingBlanks(u"ab \t  "), u"ab \t");
    // A leading blank is accepted, but the trailing one in "12 " below is not.
    EXPECT_EQ(parseInt32(u" -5"), -5);
    EXPECT_EQ(parseInt32(u"+7"), 7);
    EXPECT_EQ(parseInt32(u"2147483647"), 2147483647);
    EXPECT_EQ(parseInt32(u"-2147483648"), -2147483647 - 1);
    EXPECT_FALSE(parseInt32(u"2147483648"));
    EXPECT_FALSE(parseInt32(u""));
    EXPECT_FALSE(parseInt32(u"-"));
    EXPECT_FALSE(parseInt32(u"12 "));
    EXPECT_FALSE(parseInt32(u"1x"));
}

} // namespace
