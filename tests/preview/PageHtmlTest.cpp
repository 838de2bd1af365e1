// The HTML generator of the preview: what reaches the page and where, what is escaped and what
// goes in as written, and the sample values.
#include "editor/page/PageFile.h"
#include "editor/preview/PageHtml.h"
#include "editor/preview/SampleValue.h"
#include "shared/TextLines.h"
#include "tests/page/PageTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vexo;
using namespace vexo::test;

namespace {

// Passed explicitly so that expected numbers such as 50,0 do not depend on the machine's locale.
const QLocale kGerman(QLocale::German, QLocale::Germany);

// Builds pages in memory, runs them through the generator and compares pieces of the resulting
// HTML. Rows point into the fixture's project, which lives as long as the test and is new for each
// one.
class PageHtmlTest : public ::testing::Test {
protected:
    // The object is looked up by name. A name the project lacks gives a row with a null object,
    // which the generator draws as missing, so a typing error in a test shows up as a struck-out
    // row.
    PageObjectRow row(const char* name, const QString& description, RowInput input = RowInput::Off) const
    {
        const QString n = QString::fromLatin1(name);
        return {n, description, input, project.objBox.find(n)};
    }

    // Runs the generator with German number format and the project's type list. Tests that need
    // other options call pageHtml themselves.
    QString html(const PageDefinition& page, HtmlFlavour flavour = HtmlFlavour::Browser) const
    {
        PageHtmlOptions options;
        options.flavour = flavour;
        options.locale = kGerman;
        options.typeList = &project.model.TypeList;
        // Stands in for the group's list of pages: Garten is the only page with a file. The empty
        // answer for other targets makes the generator write a link without href that carries the
        // target in its title.
        options.pageAddress = [](const QString& target) {
            return target == u"Garten" ? QStringLiteral("Haus_Garten.html") : QString();
        };
        return pageHtml(page, options);
    }

    SmallProject project;
};

// Plain, case-sensitive substring search, so the expected texts fix the order of attributes and
// the spacing too. The checks are not fatal: one run reports each text that is missing or
// unexpected, together with the whole page.
void check(const QString& html, const QStringList& present, const QStringList& absent)
{
    for (const QString& text : present)
        EXPECT_TRUE(html.contains(text)) << "missing: " << text.toStdString() << "\n" << html.toStdString();
    for (const QString& text : absent)
        EXPECT_FALSE(html.contains(text)) << "unexpected: " << text.toStdString() << "\n" << html.toStdString();
}

// The texts appear in this order.
void checkOrder(const QString& html, const QStringList& texts)
{
    // Starting at -1 makes the first search begin at position 0 and lets one comparison cover both
    // failures: indexOf gives -1 for a text that is absent, which is never greater than the last
    // position. Each later search begins just behind the start of the text found before.
    qsizetype at = -1;
    for (const QString& text : texts) {
        const qsizetype next = html.indexOf(text, at + 1);
        EXPECT_GT(next, at) << text.toStdString() << " out of order\n" << html.toStdString();
        at = next;
    }
}

// One row of the table below: edit changes a prepared page, then the HTML must contain each text
// of present and none of absent. A std::function is needed because one of the lambdas captures the
// fixture to call row().
struct Case {
    const char* name;
    std::function<void(PageDefinition&)> edit;
    QStringList present;
    QStringList absent;
};

} // namespace

TEST_F(PageHtmlTest, EachSettingReachesThePage)
{
    // Colours are held with red in the low byte, so 0x102030 comes out as #302010. Margins are in
    // millimetres and are turned into pixels at 96 to the inch: 10 mm gives 37.8, rounded to 38,
    // and 25 mm gives 94.5, written as 94. A margin of 0 means centred and a page width of 0 means
    // no fixed width. In the font name, special characters become CSS hex escapes such as \22 for
    // the quote; the space after the digits ends the escape, so a following letter is not read as
    // part of it.
    const Case cases[] = {
        {"headline font, size, style and colours",
         [](PageDefinition& p) { p.HeadFont = {QStringLiteral("Verdana"), 14, StyleBold | StyleItalic, 0x0000FF, 0x00FF00}; },
         {QStringLiteral(".vx-head{font-family:\"Verdana\",sans-serif;font-size:14pt;font-weight:bold;font-style:italic;"
                         "text-decoration:none;color:#FF0000;background-color:#00FF00;}")},
         {}},
        {"object name font, underlined and struck out",
         [](PageDefinition& p) { p.ObjFont = {QStringLiteral("Courier New"), 9, StyleUnderline | StyleStrikeOut, 0x102030, 0xFFFFFF}; },
         {QStringLiteral("td.vx-name{font-family:\"Courier New\",sans-serif;font-size:9pt;font-weight:normal;font-style:normal;"
                         "text-decoration:underline line-through;color:#302010;background-color:#FFFFFF;}")},
         {}},
        {"value font",
         [](PageDefinition& p) { p.ValueFont = {QStringLiteral("Tahoma"), 11, 0, 0x000080, 0xC0C0C0}; },
         {QStringLiteral("td.vx-value{font-family:\"Tahoma\",sans-serif;font-size:11pt;font-weight:normal;font-style:normal;"
                         "text-decoration:none;color:#800000;background-color:#C0C0C0;}"),
          QStringLiteral("td.vx-input{background-color:#C0C0C0;}")},
         {}},
        {"navigation font",
         [](PageDefinition& p) { p.NaviFont = {QStringLiteral("Arial"), 10, StyleUnderline, 0x00FF00, 0x000000}; },
         {QStringLiteral("a.vx-link{font-family:\"Arial\",sans-serif;font-size:10pt;font-weight:normal;font-style:normal;"
                         "text-decoration:underline;color:#00FF00;background-color:#000000;}")},
         {}},
        {"a font name cannot leave its string",
         [](PageDefinition& p) { p.HeadFont.name = QStringLiteral("A\"}</style><script>"); },
         {QStringLiteral("font-family:\"A\\22 \\7d \\3c \\2f style\\3e \\3c script\\3e \",sans-serif")},
         {QStringLiteral("<script>")}},
        {"page background and picture",
         [](PageDefinition& p) { p.Background = 0x332211; p.BGPict = QStringLiteral("bilder/wand \"1\".png"); },
         {QStringLiteral("<body bgcolor=\"#112233\" background=\"bilder/wand &quot;1&quot;.png\">")},
         {}},
        {"headline centred",
         [](PageDefinition& p) { p.LeftMarginHeadline = 0; },
         {QStringLiteral(".vx-headline{margin:0.4em 0;text-align:center;}")},
         {}},
        {"headline 10 mm from the left",
         [](PageDefinition& p) { p.LeftMarginHeadline = 10; },
         {QStringLiteral(".vx-headline{margin:0.4em 0;margin-left:38px;}")},
         {QStringLiteral("text-align:center")}},
        {"objects table centred",
         [](PageDefinition& p) { p.LeftMarginObj = 0; },
         {QStringLiteral("<table class=\"vx-objects\" cellspacing=\"0\" cellpadding=\"0\" border=\"0\" align=\"center\">")},
         {}},
        {"objects table 25 mm from the left, macros 5 mm",
         [](PageDefinition& p) { p.LeftMarginObj = 25; p.LeftMarginMacro = 5; },
         {QStringLiteral("<table class=\"vx-objects\" cellspacing=\"0\" cellpadding=\"0\" border=\"0\" style=\"margin-left:94px\">"),
          QStringLiteral("<table class=\"vx-macros\" cellspacing=\"0\" cellpadding=\"0\" style=\"margin-left:19px\">")},
         {}},
        {"variable page width",
         [](PageDefinition& p) { p.PageWidth = 0; },
         {QStringLiteral(".vx-page{}")},
         {}},
        {"page 800 pixels wide",
         [](PageDefinition& p) { p.PageWidth = 800; },
         {QStringLiteral(".vx-page{width:800px;}")},
         {}},
        {"column widths, frame, spacing, text distance, macro row height",
         [](PageDefinition& p) {
             // The numbers all differ, so a value that lands in the wrong attribute is noticed.
             // The first two become the widths of the name and value cells, while InputWidth sets
             // the width of the field itself in the style sheet and not that of its cell.
             p.ObjBreite = 250; p.WertBreite = 70; p.InputWidth = 60;
             // These become the table's border, cellspacing and cellpadding, in this order, and
             // the height of the macro cell.
             p.Rahmenbreite = 3; p.Zellenabstand = 4; p.Textabstand = 5; p.RowHeightMacro = 20;
         },
         {QStringLiteral("<table class=\"vx-objects\" cellspacing=\"4\" cellpadding=\"5\" border=\"3\""),
          QStringLiteral("<td class=\"vx-name\" width=\"250\">"), QStringLiteral("<td class=\"vx-value\" width=\"70\">"),
          QStringLiteral("input.vx-field{width:60px;}"), QStringLiteral("<td height=\"20\"><button")},
         {}},
        {"mobile devices: the device's width, no scaling",
         [](PageDefinition& p) { p.AutoHandyDetect = true; p.NoAutoScale = true; p.BrowserWidth = 1024; },
         {QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1, user-scalable=no\">")},
         {QStringLiteral("width=1024")}},
        {"fixed browser width",
         [](PageDefinition& p) { p.BrowserWidth = 1024; },
         {QStringLiteral("<meta name=\"viewport\" content=\"width=1024\">")},
         {}},
        {"texts are escaped, the HTML inserts are not",
         [this](PageDefinition& p) {
             // Each text that comes from the page's settings carries markup of its own, so a place
             // that forgets to escape shows up in the absent list. Html1 is the exception: it must
             // arrive exactly as written, script included.
             p.SiteName = QStringLiteral("A&B");
             p.PageHead = QStringLiteral("Wohnen & \"Schlafen\" <oben>");
             p.Objects = {row("Temp1", QStringLiteral("<script>alert(1)</script>"))};
             p.Macros = {row("AllesAus", QStringLiteral("Aus & <b>vorbei</b>"))};
             p.Links = {PageLink(QStringLiteral("<i>Garten</i>"), QStringLiteral("Garten"))};
             p.Html1 = {QStringLiteral("<b>fett</b> & <script>los()</script>")};
             // Switches on the block that shows Html1. The index relies on the default block
             // order; if that order changes, this turns on another block and the insert is not
             // found.
             p.PagePos[4].checked = true;
         },
         {QStringLiteral("<title>A&amp;B</title>"),
          QStringLiteral("<span class=\"vx-head\">Wohnen &amp; &quot;Schlafen&quot; &lt;oben&gt;</span>"),
          QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;"), QStringLiteral("Aus &amp; &lt;b&gt;vorbei&lt;/b&gt;"),
          QStringLiteral(">&lt;i&gt;Garten&lt;/i&gt;</a>"), QStringLiteral("\n<b>fett</b> & <script>los()</script>\n")},
         {QStringLiteral("<script>alert"), QStringLiteral("<b>vorbei"), QStringLiteral("<i>Garten")}},
        {"a row whose object the project lacks is struck through and marked",
         [](PageDefinition& p) { p.Objects = {{QStringLiteral("Weg"), QStringLiteral("Alte Lampe"), RowInput::Off, nullptr}}; },
         {QStringLiteral("<tr class=\"vx-missing\"><td class=\"vx-name\" width=\"180\"><s>Alte Lampe</s> "
                         "<span class=\"vx-marker\" title=\"Weg\">(nicht im Projekt)</span></td><td class=\"vx-value\" width=\"50\"></td>"
                         "<td class=\"vx-input\"></td></tr>")},
         {}},
        {"links: pages of the group lead to their files, external addresses stay, others lead nowhere",
         [](PageDefinition& p) {
             // A leading > marks an external address. The https address is kept, with & escaped
             // for the attribute. The last one hides its scheme behind a tab, which browsers drop
             // when they read an address, so it must not become an href and is shown only as a
             // title.
             p.Links = {PageLink(QStringLiteral("Garten"), QStringLiteral("Garten")),
                        PageLink(QStringLiteral("Alt"), QStringLiteral("Abgerissen")),
                        PageLink(QStringLiteral("Wetter"), QStringLiteral(">https://example.org/?a=1&b=2")),
                        PageLink(QStringLiteral("Böse"), QStringLiteral(">java\tscript:alert(1)"))};
         },
         {QStringLiteral("<a class=\"vx-link\" href=\"Haus_Garten.html\">Garten</a>"),
          QStringLiteral("<a class=\"vx-link\" title=\"Abgerissen\">Alt</a>"),
          QStringLiteral("<a class=\"vx-link\" href=\"https://example.org/?a=1&amp;b=2\">Wetter</a>"),
          QStringLiteral("<a class=\"vx-link\" title=\"&gt;java\tscript:alert(1)\">Böse</a>")},
         {QStringLiteral("href=\"java")}},
    };
    // Each case starts from a new page, so no edit carries over to the next case. The one object
    // and one macro are there because the table settings would otherwise have no rows to appear
    // with; an edit may replace them.
    for (const Case& c : cases) {
        // Adds the case's name to failure messages, since the checks inside are shared by all
        // cases.
        SCOPED_TRACE(c.name);
        PageDefinition page;
        page.Objects = {row("Temp1", QStringLiteral("Temperatur"))};
        page.Macros = {row("AllesAus", QStringLiteral("Alles aus"))};
        c.edit(page);
        check(html(page), c.present, c.absent);
    }
}

TEST_F(PageHtmlTest, OnlyEnabledBlocksAppearInBuildOrder)
{
    // Every block gets content, including the two that are switched off, so a block can be absent
    // only because of its entry in PagePos.
    PageDefinition page;
    page.Links = {PageLink(QStringLiteral("Garten"), QStringLiteral("Garten"))};
    page.Objects = {row("Temp1", QStringLiteral("Temperatur"))};
    page.Macros = {row("AllesAus", QStringLiteral("Alles aus"))};
    page.Html1 = {QStringLiteral("<p>EINS</p>")};
    page.Html2 = {QStringLiteral("<p>ZWEI</p>")};
    // HTML-Einfügung 2, Objekte, Navigationszeile 1 (off), HTML-Einfügung 1, Makros (off),
    // Navigationszeile 2
    page.PagePos = {{QStringLiteral("HTML-Einfügung 2"), true}, {QStringLiteral("Objekte"), true},
                    {QStringLiteral("Navigationszeile 1"), false}, {QStringLiteral("HTML-Einfügung 1"), true},
                    {QStringLiteral("Makros"), false}, {QStringLiteral("Navigationszeile 2"), true}};
    page.PageHead = QStringLiteral("Oben");
    const QString out = html(page);
    // The second HTML insert must come before the objects and the first one after them, the
    // reverse of their numbering, which shows that the list decides the order.
    checkOrder(out, {QStringLiteral("vx-headline"), QStringLiteral("<p>ZWEI</p>"), QStringLiteral("<table class=\"vx-objects\""),
                     QStringLiteral("<p>EINS</p>"), QStringLiteral("<p class=\"vx-nav\">")});
    // Both navigation lines draw the same links, so the count tells whether the one that is
    // switched off stayed out. The whole tag is counted, so a mention of the class elsewhere does
    // not matter.
    EXPECT_EQ(out.count(QStringLiteral("<p class=\"vx-nav\">")), 1);
    EXPECT_FALSE(out.contains(QStringLiteral("vx-macros")));
}

TEST_F(PageHtmlTest, ColumnsFollowTheColumnOrderAndUncheckedOnesDrop)
{
    PageDefinition page;
    page.Objects = {row("Temp1", QStringLiteral("Temperatur"), RowInput::On), row("Lampe", QStringLiteral("Licht"), RowInput::NotPossible)};
    // The input column moves to the front, the value column is off and the name comes last.
    page.ObjSeq = {{QStringLiteral("Eingabe"), true}, {QStringLiteral("Zustand/Wert"), false},
                   {QStringLiteral("Bezeichnung"), true}};
    const QString out = html(page);
    // The row that allows no input still gets an empty input cell; without it, its name would
    // slide into the first column. The width of 180 is the default, as the page sets none. Only
    // the tag of the value cell is searched for, because the class name also occurs in the style
    // sheet.
    check(out,
          {QStringLiteral("<tr><td class=\"vx-input\"><input type=\"text\" class=\"vx-field\"></td>"
                          "<td class=\"vx-name\" width=\"180\">Temperatur</td></tr>"),
           QStringLiteral("<tr><td class=\"vx-input\"></td><td class=\"vx-name\" width=\"180\">Licht</td></tr>")},
          {QStringLiteral("<td class=\"vx-value\"")});

    page.ObjSeq = {{QStringLiteral("Bezeichnung"), false}, {QStringLiteral("Zustand/Wert"), false},
                   {QStringLiteral("Eingabe"), false}};
    // With no column checked, not even the table's class name may be left in the output, although
    // the page still has two rows.
    EXPECT_FALSE(html(page).contains(QStringLiteral("vx-objects"))) << "no column, no table";
}

TEST_F(PageHtmlTest, GermanLettersFromThePageFileComeOutAsUtf8Letters)
{
    // In the NAVI line \x03 separates the link's text from its target and \x0B ends the entry. The
    // A of the target is written as \x41 because a plain A after \x03 would be read as one more
    // hex digit. The file spells the sharp s as &szuml;, so that form is decoded, while &szlig; is
    // not known to it and remains ordinary text.
    const QByteArray file = encodeLines({QStringLiteral("@V=HTM100"), QStringLiteral("#001000=K&uuml;che"),
                                         QStringLiteral("FILEVERS=140"), QStringLiteral("#008000"),
                                         QStringLiteral("SHEAD=Gr&uuml;&szuml;e aus der K&uuml;che"),
                                         QStringLiteral("#009000=1"),
                                         QStringLiteral("NAVI=&Auml;u&szlig;eres\x03\x41u&szuml;en\x0B"),
                                         QStringLiteral("#020000"), QStringLiteral("HTML1=<p>&auml; bleibt</p>"),
                                         QStringLiteral("#099000")});
    PageDefinition page;
    RecordingMessages messages;
    // Nothing below makes sense for a page that was read only in part, so the test ends here
    // unless the result is Complete.
    ASSERT_EQ(readPageFile(file, QStringLiteral("Haus_Küche.SHT"), page, project.objBox, messages),
              PageReadResult::Complete);
    // Set after reading, so that the page file's contents cannot undo it. The HTML insert then
    // shows up in the output.
    page.PagePos[4].checked = true;
    const QString out = html(page);
    // The undecoded &szlig; has its & escaped like any other text, so the reader sees it as it
    // stands in the file. The insert keeps its own &auml; because neither reading nor generating
    // touches it. The target has no file in this fixture and therefore appears as a title.
    check(out,
          {QStringLiteral("<meta charset=\"utf-8\">"), QStringLiteral(">Grüße aus der Küche<"),
           QStringLiteral("title=\"Außen\">Äu&amp;szlig;eres</a>"), QStringLiteral("<p>&auml; bleibt</p>")},
          {QStringLiteral("&szuml;"), QStringLiteral("&uuml;")});
    // C3 BC is ü and C3 9F is ß in UTF-8. The literal is split before the e, which would otherwise
    // count as a further digit of the last hex escape.
    EXPECT_TRUE(out.toUtf8().contains("Gr\xC3\xBC\xC3\x9F" "e"));
}

TEST_F(PageHtmlTest, RichTextHasNoFormControls)
{
    // The same content as in the browser flavour, but the input field becomes a cell with a
    // non-breaking space and the macro button a cell with the button's text. The configured width
    // and height move to these cells, so the settings still take effect.
    PageDefinition page;
    page.Objects = {row("Temp1", QStringLiteral("Temperatur"), RowInput::On)};
    page.Macros = {row("AllesAus", QStringLiteral("Alles aus"))};
    page.InputWidth = 55;
    page.RowHeightMacro = 18;
    check(html(page, HtmlFlavour::RichText),
          {QStringLiteral("<td class=\"vx-field\" width=\"55\">&nbsp;</td>"),
           QStringLiteral("<td class=\"vx-macro vx-button\" height=\"18\">Alles aus</td>")},
          {QStringLiteral("<input"), QStringLiteral("<button")});
}

TEST_F(PageHtmlTest, LongTablesCanStopAfterSomeRowsAndCountTheRest)
{
    PageDefinition page;
    // A null object marks a row whose object is not in the project. It stands fourth, behind the
    // limit used below, so only the summary can report it.
    const PageObjectRow missing{QStringLiteral("Weg"), QStringLiteral("Alt"), RowInput::Off, nullptr};
    page.Objects = {row("Temp1", QStringLiteral("Eins")), row("Temp1", QStringLiteral("Zwei")),
                    row("Lampe", QStringLiteral("Drei")), missing, row("Lampe", QStringLiteral("Fünf"))};
    // The options are built here because html() has no parameter for the row limit.
    PageHtmlOptions options;
    options.maxObjectRows = 2;
    const QString out = pageHtml(page, options);
    // Five rows with a limit of 2 leave three: Drei, Alt and Fünf. One of them, Alt, has no
    // object, hence 3 and 1 in the text. The colspan of 3 lets the summary reach across all
    // columns.
    check(out, {QStringLiteral(">Eins<"), QStringLiteral(">Zwei<"),
                QStringLiteral("<tr class=\"vx-more\"><td colspan=\"3\">… 3 weitere Objekte, davon 1 nicht im Projekt</td></tr>")},
          {QStringLiteral(">Drei<")});
    // A limit equal to the number of rows cuts nothing off, so no summary row may appear.
    options.maxObjectRows = 5;
    EXPECT_FALSE(pageHtml(page, options).contains(QStringLiteral("class=\"vx-more\"")));
}

TEST_F(PageHtmlTest, SampleValuesComeFromTheObjectEntry)
{
    struct ValueCase {
        const char* name;
        QString expected;
    };
    const ValueCase cases[] = {
        {"Lampe", QStringLiteral("Aus")},         // first state name of TypInfo
        {"Pumpe", QStringLiteral("Aus")},         // a variable's type text
        {"Temp1", QStringLiteral("50,0")},        // middle of 0 and 100, one place
        {"Sollwert", QStringLiteral("500.000.000")}, // the default maximum, no places
        {"Heizung", QStringLiteral("…")},         // nothing to show
    };
    for (const ValueCase& c : cases) {
        const TPSObj* entry = project.objBox.find(QString::fromLatin1(c.name));
        // Fatal, because the next line dereferences the entry.
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ(sampleValue(*entry, &project.model.TypeList, kGerman), c.expected) << c.name;
    }
    // The middle of -20 and -10 is -15, and Format 2 asks for two decimal places. The English
    // locale gives a point where German would give a comma. A numeric object gets along without a
    // type list, so null is passed.
    TPSObj negative;
    negative.ObjKind = u'N';
    negative.minVal = -20;
    negative.maxVal = -10;
    negative.Format = 2;
    EXPECT_EQ(sampleValue(negative, nullptr, QLocale(QLocale::English, QLocale::UnitedStates)), QStringLiteral("-15.00"));
}
