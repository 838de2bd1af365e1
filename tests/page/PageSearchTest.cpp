// Finding text in a page's own texts as the editor shows them, and replacing it in the page file
// so that only the lines of the changed texts differ.
#include "editor/page/PageFile.h"
#include "editor/page/PageSearch.h"
#include "shared/ResourceStrings.h"
#include "shared/TextLines.h"

#include <gtest/gtest.h>

using namespace vexo;

namespace {

// Umlauts in the entity form where the file stores them so, an HTML line with an entity typed
// by the user and one with a character beyond the code page, a row whose object is gone.
const QByteArray kPage = "@V=HTM100\r\n#001000=K\xfc" "che\r\nFILEVERS=140\r\n#005000\r\nPAGEPOS=0x;1x;2x;3;4x;5x;\r\n"
                         "#008000\r\nSHEAD=K&uuml;che &amp; Flur\r\n"
                         "#009000=2\r\nNAVI=Zur K&uuml;che\x03K&uuml;che\x0bWeb\x03>http://kueche.de\x0b\r\n"
                         "#010000\r\nOBJROW=Licht@Licht K&uuml;che@0@O@5@U@7@Aus&Ein\r\n"
                         "OBJROW=Weg@K&uuml;chenlampe alt@1@O@99@U@1\r\n"
                         "#011000\r\nMACRO=AllesAus@Alles aus in der K&uuml;che@9\r\n"
                         "#020000\r\nHTML1=<p>K&uuml;che &#8594; Bad</p>\r\nHTML1=&#8594; K\xfc" "che\r\n"
                         "#021000\r\nHTML2=kueche\r\n#099000\r\n";

// Parses the bytes under a fixed name with an empty object index. The expectation sits in here so
// that each parse in these tests is checked as complete. It is an EXPECT because the ASSERT macros
// need a function returning void, so after a failure the page is still returned as far as it was
// filled.
PageDefinition read(const QByteArray& bytes)
{
    PageDefinition page;
    RecordingMessages quiet;
    EXPECT_EQ(readPageFile(bytes, QStringLiteral("x.SHT"), page, ObjectIndex(), quiet), PageReadResult::Complete);
    return page;
}

// Turns each hit into one string of place, line, start and matched text, such as "link-name 0 4
// Küche". The text is cut out of the hit's own text by start and length, so a wrong length shows
// up as well as a wrong position.
QStringList described(const QList<TextHit>& hits)
{
    QStringList list;
    // The + binds tighter than the <<, so the whole sum becomes one list entry.
    for (const TextHit& hit : hits)
        list << placeKey(hit.place) + u' ' + QString::number(hit.line) + u' ' + QString::number(hit.start) + u' '
                    + hit.text.mid(hit.start, hit.length);
    return list;
}

} // namespace

// Positions count characters of the decoded text, not of the file: "Licht K&uuml;che" has its hit
// at 6. In the inserts only the numeric reference is decoded while a named entity stays as typed,
// so "küche" is found in the second HTML1 line at 2 but not in the first, where "&uuml;" itself
// stands at 4 and the arrow at 14.
TEST(PageSearch, FindsInTheChosenFieldsWithTheOptions)
{
    const PageDefinition page = read(kPage);
    // The options are given in the order text, match case, whole word, fields. Hits are compared
    // in order, too: headline, objects, macros, link names, link targets, then inserts. The number
    // after the place counts the rows, links or lines within it, from 0.
    const struct {
        const char* label;
        SearchOptions options;
        QStringList hits;
    } cases[] = {
        {"umlaut, any case, every field", {QStringLiteral("küche")},
         {"headline 0 0 Küche", "object-description 0 6 Küche", "object-description 1 0 Küche",
          "macro-description 0 17 Küche", "link-name 0 4 Küche", "link-target 0 0 Küche", "html1 1 2 Küche"}},
        {"a capital umlaut finds the small one", {QStringLiteral("ÜCHE")},
         {"headline 0 1 üche", "object-description 0 7 üche", "object-description 1 1 üche",
          "macro-description 0 18 üche", "link-name 0 5 üche", "link-target 0 1 üche", "html1 1 3 üche"}},
        {"whole word", {QStringLiteral("Küche"), false, true},
         {"headline 0 0 Küche", "object-description 0 6 Küche", "macro-description 0 17 Küche", "link-name 0 4 Küche",
          "link-target 0 0 Küche", "html1 1 2 Küche"}},
        {"match case", {QStringLiteral("kueche"), true}, {"link-target 1 8 kueche", "html2 0 0 kueche"}},
        {"match case misses", {QStringLiteral("KUECHE"), true}, {}},
        {"an entity typed into an insert is text", {QStringLiteral("&uuml;")}, {"html1 0 4 &uuml;"}},
        {"a character beyond the code page", {QStringLiteral("→")}, {"html1 0 14 →", "html1 1 0 →"}},
        {"some fields", {QStringLiteral("küche"), false, false, SearchField::Headline | SearchField::LinkTarget},
         {"headline 0 0 Küche", "link-target 0 0 Küche"}},
        {"every hit of a text", {QStringLiteral("e"), true, false, SearchField::Description},
         {"object-description 0 10 e", "object-description 1 4 e", "object-description 1 10 e", "macro-description 0 3 e",
          "macro-description 0 14 e", "macro-description 0 21 e"}},
        {"nothing to find", {QString()}, {}},
    };
    // The last case matters for callers: an empty search text gives no hits instead of matching at
    // each position.
    for (const auto& c : cases)
        EXPECT_EQ(described(findInPage(page, c.options)), c.hits) << c.label;
}

// Runs the whole path for each case: parse, find, narrow the hits, replace in the page, write the
// texts into the original bytes, and parse again. The whole word case has six hits but five
// changed lines, as the link's name and target share one NAVI line.
TEST(PageSearch, ReplacesOnlyTheLinesOfTheChosenHits)
{
    const struct {
        const char* label;
        SearchOptions options;
        QString replacement;
        QList<int> chosen; // of the hits; empty: all
        QStringList lines; // the changed lines, in file order; empty: refused
        const char* message = nullptr;
    } cases[] = {
        {"a word everywhere", {QStringLiteral("Küche"), false, true}, QStringLiteral("Kochnische"), {},
         {"SHEAD=Kochnische &amp; Flur", "NAVI=Zur Kochnische\x03Kochnische\x0bWeb\x03>http://kueche.de\x0b",
          "OBJROW=Licht@Licht Kochnische@0@O@5@U@7@Aus&Ein", "MACRO=AllesAus@Alles aus in der Kochnische@9",
          "HTML1=&#8594; Kochnische"}},
        {"chosen hits only, umlauts stored as entities", {QStringLiteral("Küche")}, QStringLiteral("Bäder"), {1, 2},
         {"OBJROW=Licht@Licht B&auml;der@0@O@5@U@7@Aus&Ein", "OBJROW=Weg@B&auml;dernlampe alt@1@O@99@U@1"}},
        {"an insert takes any character", {QStringLiteral("Bad")}, QStringLiteral("Süd→"), {},
         {"HTML1=<p>K&uuml;che &#8594; Süd&#8594;</p>"}},
        {"the headline does not", {QStringLiteral("Flur")}, QStringLiteral("Diele→"), {}, {},
         "Das Zeichen \"→\" kann im Feld \"Überschrift\" nicht gespeichert werden."},
        {"a description holds no separator", {QStringLiteral("alt")}, QStringLiteral("a@b"), {}, {},
         "Das Zeichen \"@\" kann im Feld \"Bezeichnung (Objekt)\" nicht gespeichert werden."},
        {"a link name holds no \" : \"", {QStringLiteral("Zur")}, QStringLiteral("A : B"), {}, {},
         "Das Zeichen \":\" kann im Feld \"Linkname\" nicht gespeichert werden."},
    };
    const QStringList before = decodeLines(kPage);
    for (const auto& c : cases) {
        // Parsed anew for each case, because replaceInPage changes the page it is given.
        PageDefinition page = read(kPage);
        QList<TextHit> hits = findInPage(page, c.options);
        // The numbers index the hits in the order findInPage returns them. For "Küche", {1, 2}
        // picks the two object descriptions out of seven hits, so headline, macro, link and insert
        // have to stay as they are.
        if (!c.chosen.isEmpty()) {
            QList<TextHit> chosen;
            for (const int i : c.chosen)
                chosen.append(hits.value(i));
            hits = chosen;
        }
        // An empty string means the replacement was done; otherwise it is the message for the
        // user, naming the refused character and the field.
        const QString problem = replaceInPage(page, hits, c.replacement);
        if (c.lines.isEmpty()) {
            EXPECT_EQ(problem, QString::fromUtf8(c.message)) << c.label;
            // A refusal must leave the page as it was, so it is compared with a fresh parse.
            EXPECT_EQ(page, read(kPage)) << c.label;
            continue;
        }
        ASSERT_TRUE(problem.isEmpty()) << c.label << ": " << problem.toStdString();
        // The new texts go into the original bytes, which is why the link lines, separators and
        // entities around them can be compared with the old file line by line.
        const auto bytes = pageBytesWithTexts(kPage, QStringLiteral("x.SHT"), page);
        ASSERT_TRUE(bytes) << c.label;
        const QStringList after = decodeLines(*bytes);
        // Replacing text neither adds nor drops lines. The loop below relies on that when it uses
        // one index for both lists, so a difference ends the test here.
        ASSERT_EQ(after.size(), before.size()) << c.label;
        QStringList changed;
        for (qsizetype i = 0; i < after.size(); ++i)
            if (after[i] != before[i])
                changed << after[i];
        EXPECT_EQ(changed, c.lines) << c.label;
        // Reading the written bytes must give the page as edited in memory, which shows that the
        // stored form, such as "B&auml;der", decodes back to "Bäder".
        EXPECT_EQ(read(*bytes), page) << c.label;
    }
}

// A hit found before the page changed no longer stands where it was found.
TEST(PageSearch, AHitOfAnotherTextIsRefused)
{
    PageDefinition page = read(kPage);
    // The one hit is in the headline "Küche & Flur", at 8.
    const QList<TextHit> hits = findInPage(page, {QStringLiteral("Flur")});
    // The new headline still contains the word, now at 0. The hit must therefore be refused
    // because its text has changed, not because the word is gone.
    page.PageHead = QStringLiteral("Flur und Küche");
    EXPECT_EQ(replaceInPage(page, hits, QStringLiteral("Diele")), rs::format(rs::PageTextChanged, {page.SiteName}));
    // The refused replacement leaves the newer headline in place.
    EXPECT_EQ(page.PageHead, QStringLiteral("Flur und Küche"));
}
