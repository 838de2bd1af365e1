// Carrying chosen parts of one page's settings onto other page files: each target changes in
// the lines of those parts alone, and reads back with the source's values in them.
#include "editor/page/PageFile.h"
#include "editor/page/PageLayout.h"
#include "editor/settings/EditorValues.h"
#include "shared/TextLines.h"

#include <gtest/gtest.h>

#include <map>

using namespace vexo;

namespace {

// Written by the writer: rows of objects and macros the project no longer has, an input on,
// navigation line 2 and the second insert hidden.
const QByteArray kBad = "@V=HTM100\r\n#001000=Bad\r\nFILEVERS=140\r\nBW=0\r\nBG=FFFFFF\r\nBGPIC=\r\n"
                        "#003000\r\nFNHEAD=Arial\r\nFSHEAD=12\r\nFSTHEAD=1\r\nFCHEAD=000000\r\nFCBHEAD=FFFFFF\r\n"
                        "OBWIDTH=180\r\nXYZ=bleibt\r\nPICSTR=0\r\n#005000\r\nPAGEPOS=0x;1x;2x;3;4x;5;\r\n"
                        "#006000\r\nOBJCOLS=0x;1x;2x;\r\n#007000\r\nAutoAkt=0\r\nAutoAktSec=10\r\n"
                        "#008000\r\nSHEAD=Bad &amp; K&uuml;che\r\n#009000=1\r\nNAVI=Start\x03Start\x0b\r\n"
                        "#010000\r\nOBJROW=Weg@Alte Lampe@1@O@99@U@1\r\n#011000\r\nMACRO=Fort@Makro@77\r\n"
                        "#020000\r\nHTML1=<b>alt</b>\r\n#099000\r\n";
// Of an old version, by hand: old link separators, sections missing, blocks in its own order.
const QByteArray kFlur = "@V=HTM100\r\n#001000=Flur\r\nFILEVERS=130\r\nAUTOWIDTH=1\r\nBW=800\r\n"
                         "#003000\r\nFNOBJ=Tahoma\r\n#005000\r\nPAGEPOS=4x;0x;1x;5x;\r\n#008000\r\nSHEAD=Flur\r\n"
                         "#020000\r\nHTML1=&#228; bleibt\r\n#009000=2\r\nNAVI=A:Start@B:>http://b@\r\n"
                         "#010000\r\nOBJROW=Licht@Flurlicht@0@O@5@U@7@Aus&Ein\r\n#021000\r\nHTML2=weg\r\n#099000\r\n";

PageDefinition sourcePage()
{
    PageDefinition p;
    p.SiteName = QStringLiteral("Küche");
    p.Background = 0x102030;
    p.BGPict = QStringLiteral("holz.jpg");
    p.HeadFont = {QStringLiteral("Verdana"), 14, StyleItalic, 0x0000FF, 0xEEEEEE};
    p.NaviFont.color = 0x00FF00;
    p.ObjBreite = 250;
    p.LeftMarginObj = 7;
    p.InputWidth = 60;
    p.PictStretch = true;
    p.BrowserWidth = 1024;
    p.NoAutoScale = true;
    const QStringList& blocks = DefaultBlockOrder();
    p.PagePos = {{blocks[0], true}, {blocks[4], true}, {blocks[1], true}, {blocks[2], true}, {blocks[3], true}, {blocks[5], false}};
    const QStringList& columns = DefaultColumnOrder();
    p.ObjSeq = {{columns[2], true}, {columns[0], true}, {columns[1], false}};
    p.AutoAkt = true;
    p.AutoAktSec = 30;
    p.Links = {{QStringLiteral("Küche"), QStringLiteral("Küche")}, {QStringLiteral("Web"), QStringLiteral(">http://x")}};
    p.Html1 = {QStringLiteral("<i>neu →</i>")};
    p.Html2 = {QStringLiteral("zwei")};
    return p;
}

PageDefinition read(const QByteArray& bytes)
{
    PageDefinition page;
    RecordingMessages quiet;
    EXPECT_EQ(readPageFile(bytes, QStringLiteral("x.SHT"), page, ObjectIndex(), quiet), PageReadResult::Complete);
    return page;
}

// The parts a line of a page file may change under: its key's part, and for the lines of the
// blocks the build order besides.
LayoutParts ownerOf(const QString& line)
{
    const QString key = line.section(u'=', 0, 0);
    if (line.startsWith(u'#')) {
        const int section = line.mid(2, 5).toInt();
        switch (section) {
        case 3000: return LayoutPart::Fonts | LayoutPart::Sizes;
        case 5000:
        case 6000: return LayoutPart::Order;
        case 7000: return LayoutPart::Refresh;
        case 9000:
        case 9001: return LayoutPart::Links | LayoutPart::Order;
        case 10000:
        case 11000:
        case 20000:
        case 21000: return LayoutPart::Order;
        default: return {};
        }
    }
    static const std::map<QString, LayoutParts> keys = {
        {QStringLiteral("BG"), LayoutPart::Fonts}, {QStringLiteral("BGPIC"), LayoutPart::Fonts},
        {QStringLiteral("BW"), LayoutPart::Sizes}, {QStringLiteral("AUTOWIDTH"), LayoutPart::Sizes},
        {QStringLiteral("NOAUTOSCALE"), LayoutPart::Sizes}, {QStringLiteral("PICSTR"), LayoutPart::Sizes},
        {QStringLiteral("PAGEPOS"), LayoutPart::Order}, {QStringLiteral("OBJCOLS"), LayoutPart::Order},
        {QStringLiteral("AutoAkt"), LayoutPart::Refresh}, {QStringLiteral("AutoAktSec"), LayoutPart::Refresh},
        {QStringLiteral("FILEVERS"), LayoutPart::Links | LayoutPart::Order},
        {QStringLiteral("NAVI"), LayoutPart::Links | LayoutPart::Order},
        {QStringLiteral("HTML1"), LayoutPart::Html | LayoutPart::Order},
        {QStringLiteral("HTML2"), LayoutPart::Html | LayoutPart::Order},
    };
    if (const auto it = keys.find(key); it != keys.end())
        return it->second;
    for (const char* prefix : {"FCB", "FST", "FN", "FS", "FC"})
        for (const char* sample : {"HEAD", "OBJ", "VAL", "NAV"})
            if (key == QLatin1String(prefix) + QLatin1String(sample))
                return LayoutPart::Fonts;
    for (const char* size : {"OBWIDTH", "OWWIDTH", "OPWIDTH", "LMHL", "LMOBJ", "LMMAC", "PW", "RHM", "FW", "CELLD", "TXD", "INPW"})
        if (key == QLatin1String(size))
            return LayoutPart::Sizes;
    return {};
}

// The lines of a that b lacks, counted as often as they stand.
QStringList linesNotIn(const QStringList& a, QStringList b)
{
    QStringList missing;
    for (const QString& line : a)
        if (!b.removeOne(line))
            missing.append(line);
    return missing;
}

bool shows(const PageDefinition& page, int block)
{
    return page.PagePos.value(qsizetype(std::find_if(page.PagePos.begin(), page.PagePos.end(),
                                                     [&](const CheckedName& c) { return c.name == DefaultBlockOrder()[block]; })
                                        - page.PagePos.begin()))
        .checked;
}

} // namespace

TEST(PageLayout, OnlyTheChosenPartsChangeOnEachTarget)
{
    const PageDefinition source = sourcePage();
    const struct {
        const char* label;
        LayoutParts parts;
    } partCases[] = {
        {"fonts", LayoutPart::Fonts},   {"sizes", LayoutPart::Sizes}, {"order", LayoutPart::Order},
        {"refresh", LayoutPart::Refresh}, {"links", LayoutPart::Links}, {"html", LayoutPart::Html},
        {"fonts and links", LayoutPart::Fonts | LayoutPart::Links},   {"all", kAllLayoutParts},
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } targets[] = {{"Bad", kBad}, {"Flur", kFlur}};
    for (const auto& target : targets) {
        for (const auto& c : partCases) {
            const std::string label = std::string(target.name) + ", " + c.label;
            const auto after = pageBytesWithLayout(target.bytes, QStringLiteral("x.SHT"), source, c.parts);
            ASSERT_TRUE(after) << label;
            const QStringList beforeLines = decodeLines(target.bytes);
            const QStringList afterLines = decodeLines(*after);
            for (const QString& line : linesNotIn(beforeLines, afterLines) + linesNotIn(afterLines, beforeLines))
                EXPECT_TRUE(ownerOf(line) & c.parts) << label << ": " << line.toStdString();

            PageDefinition expected = read(target.bytes);
            takeLayout(expected, source, c.parts);
            PageDefinition got = read(*after);
            // Inserts and links stand only where the page shows their blocks.
            if (!shows(got, 4))
                expected.Html1.clear();
            if (!shows(got, 5))
                expected.Html2.clear();
            expected.FileVersion = got.FileVersion;
            EXPECT_EQ(got, expected) << label;
        }
    }
}

// What the table's pages show by each part's own values.
TEST(PageLayout, RefreshOrderAndInsertsFollowThePageRules)
{
    const PageDefinition source = sourcePage();
    // A page with an input on cannot refresh itself: the seconds come, the refresh stays off.
    const PageDefinition bad = read(*pageBytesWithLayout(kBad, QStringLiteral("x.SHT"), source, LayoutPart::Refresh));
    EXPECT_FALSE(bad.AutoAkt);
    EXPECT_EQ(bad.AutoAktSec, 30);
    const PageDefinition flur = read(*pageBytesWithLayout(kFlur, QStringLiteral("x.SHT"), source, LayoutPart::Refresh));
    EXPECT_TRUE(flur.AutoAkt);

    // The build order moves the file's own blocks, rows of missing objects with them; navigation
    // line 2, shown anew, carries the page's own links in the written separators; the hidden
    // second insert goes.
    const auto ordered = pageBytesWithLayout(kFlur, QStringLiteral("x.SHT"), source, LayoutPart::Order);
    ASSERT_TRUE(ordered);
    EXPECT_EQ(decodeLines(*ordered).mid(13).join(u'|').toStdString(),
              QStringList({QStringLiteral("#009000=2"), QStringLiteral("NAVI=A\x03Start\x0b" "B\x03>http://b\x0b"),
                           QStringLiteral("#020000"), QStringLiteral("HTML1=&#228; bleibt"), QStringLiteral("#010000"),
                           QStringLiteral("OBJROW=Licht@Flurlicht@0@O@5@U@7@Aus&Ein"), QStringLiteral("#009001=2"),
                           QStringLiteral("NAVI=A\x03Start\x0b" "B\x03>http://b\x0b"), QStringLiteral("#099000")}).join(u'|').toStdString());

    // Inserts keep characters beyond the code page as references.
    const auto html = pageBytesWithLayout(kBad, QStringLiteral("x.SHT"), source, LayoutPart::Html);
    ASSERT_TRUE(html);
    EXPECT_TRUE(decodeLines(*html).contains(QStringLiteral("HTML1=<i>neu &#8594;</i>")));

    // What is no page file is left alone.
    EXPECT_FALSE(pageBytesWithLayout("kein\r\nSeite\r\n", QStringLiteral("x.SHT"), source, kAllLayoutParts));
}

// A new page is empty whatever it starts from; its look comes from the group's template when
// there is one (links and inserts too), otherwise from the page before with white backgrounds.
TEST(PageLayout, NewPageTakesTheTemplatesLookOrThePageBefore)
{
    PageDefinition before = sourcePage();
    before.PageHead = QStringLiteral("Küche");
    before.Objects = {PageObjectRow{}};
    before.Macros = {PageObjectRow{}};
    PageDefinition templatePage = read(kBad);
    templatePage.HeadFont = {QStringLiteral("Georgia"), 16, 0, 0x112233, 0x445566};

    const PageDefinition plain = newPageLook(before, nullptr);
    const PageDefinition fromTemplate = newPageLook(before, &templatePage);
    for (const PageDefinition* page : {&plain, &fromTemplate}) {
        EXPECT_TRUE(page->Objects.isEmpty());
        EXPECT_TRUE(page->Macros.isEmpty());
        EXPECT_TRUE(page->PageHead.isEmpty());
    }
    EXPECT_EQ(plain.HeadFont.name, QStringLiteral("Verdana"));
    EXPECT_EQ(plain.HeadFont.background, kWhite);
    EXPECT_EQ(plain.Background, kWhite);
    EXPECT_EQ(plain.ObjBreite, 250);
    EXPECT_TRUE(plain.Links.isEmpty());
    EXPECT_TRUE(plain.Html1.isEmpty());

    EXPECT_EQ(fromTemplate.HeadFont.name, QStringLiteral("Georgia"));
    EXPECT_EQ(fromTemplate.HeadFont.background, 0x445566);
    EXPECT_EQ(fromTemplate.Background, templatePage.Background);
    EXPECT_EQ(fromTemplate.ObjBreite, templatePage.ObjBreite);
    EXPECT_EQ(fromTemplate.PagePos, templatePage.PagePos);
    EXPECT_EQ(fromTemplate.Links, templatePage.Links);
    EXPECT_EQ(fromTemplate.Html1, templatePage.Html1);
    EXPECT_EQ(fromTemplate.AutoAktSec, templatePage.AutoAktSec);
}
