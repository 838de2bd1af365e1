/*
 * Turns a PageDefinition into the lines and bytes of a page file, reads such bytes into a page
 * again, and compares both with literal expectations. The helpers fix what would otherwise vary:
 * the locale numbers are written in and the file name that messages carry. Writer tests look at
 * lines or whole byte arrays; reader tests feed handwritten bytes and check the page, the
 * PageReadResult and the recorded messages. Round trips join the two directions, and there
 * SiteName is set again by hand where it matters, because reading does not supply it. Rows refer
 * to project entries through an ObjectIndex, which has to be filled from the model before rows are
 * looked up in it.
 */
#include "PageTestSupport.h"

#include "editor/page/NumberFormat.h"
#include "editor/page/PageFile.h"
#include "editor/page/PageTextRules.h"
#include "shared/ResourceStrings.h"
#include "shared/TextLines.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#ifdef Q_OS_WIN
#include "platform/AtomicFile.h"
#else
#include <csignal>
#include <sys/resource.h>
#endif

using namespace vexo;

namespace {

// A fixed locale, because the limits in an object row are written with regional separators: the
// upper limit of Temp1 must come out as 100,0 whatever the machine running the tests is set to.
const QLocale kGerman(QLocale::German, QLocale::Germany);

// A fixture that cannot be opened gives an empty array, so it shows up as a byte mismatch in the
// comparing test and not as an error of its own.
QByteArray fixture(const char* name)
{
    QFile f(QStringLiteral(VEXO_TEST_DATA "/") + QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The page as it would stand on disk: encodeLines brings the lines into the file's code page and
// ends them with CR LF, so a € in the page is the single byte 80 here.
QByteArray pageBytes(const PageDefinition& page, const ProjectModel& model)
{
    return encodeLines(pageFileLines(page, model.TypeList, kGerman));
}

// The same lines before encoding. Tests that care about the wording of a line use these and need
// not think of code page or line ends.
QStringList writtenLines(const PageDefinition& page, const ProjectModel& model)
{
    return pageFileLines(page, model.TypeList, kGerman);
}

// Reads into a page with default settings, so whatever the bytes do not mention shows its default
// afterwards. The name X_P.SHT reaches the messages, and tests expect it there. Callers that care
// whether the reading was complete pass a result; the others judge by the page alone.
PageDefinition readBack(const QByteArray& bytes, const ObjectIndex& objBox, RecordingMessages& messages,
                        PageReadResult* result = nullptr)
{
    PageDefinition page;
    const PageReadResult r = readPageFile(bytes, QStringLiteral("X_P.SHT"), page, objBox, messages);
    if (result)
        *result = r;
    return page;
}

// The description is the name itself, which is why expected lines repeat it, as in
// OBJROW=Lampe@Lampe. The name is taken as Latin-1: an umlaut in a UTF-8 literal would become two
// characters here and the lookup would miss.
PageObjectRow rowOf(const ObjectIndex& objBox, const char* name, RowInput input = RowInput::Off)
{
    const QString n = QString::fromLatin1(name);
    return {n, n, input, objBox.find(n)};
}

// Taken as UTF-8, unlike in rowOf, so that Küche can be written plainly. A leading > belongs to
// the target and is neither added nor removed here.
PageLink link(const char* name, const char* target)
{
    return {QString::fromUtf8(name), QString::fromUtf8(target)};
}

// The name given here is part of the written file, so it has to agree with the one inside the
// fixture. An empty model is enough, as a new page has no rows that refer to a project.
TEST(PageFileWriter, DefaultNewPageIsByteExact)
{
    PageDefinition page;
    page.SiteName = QStringLiteral("Start");
    EXPECT_EQ(pageBytes(page, ProjectModel()), fixture("default-page.SHT"));
}

// After name and description comes the input state as a number: Off is 0, On is 1 and NotPossible
// is 3. The source letter O or V, the entry's number and its kind letter follow, and what stands
// behind the kind letter differs from kind to kind, hence one row for each form.
TEST(PageFileWriter, ObjectReferenceForms)
{
    test::SmallProject p;
    PageDefinition page;
    page.Objects = {
        {QStringLiteral("Temp1"), QStringLiteral("Temperatur"), RowInput::Off, p.objBox.find(QStringLiteral("Temp1"))},
        rowOf(p.objBox, "Lampe", RowInput::On),
        rowOf(p.objBox, "AllesAus", RowInput::NotPossible),
        rowOf(p.objBox, "Pumpe", RowInput::Off),
        rowOf(p.objBox, "Sollwert", RowInput::On),
    };
    const QStringList lines = writtenLines(page, p.model);
    const QStringList expected = {
        QStringLiteral("OBJROW=Temp1@Temperatur@0@O@12@N@40@1@0,0@100,0"),
        QStringLiteral("OBJROW=Lampe@Lampe@1@O@5@U@7@L&Aus&Ein"),
        QStringLiteral("OBJROW=AllesAus@AllesAus@3@O@3@M@0"),
        QStringLiteral("OBJROW=Pumpe@Pumpe@0@V@21@U@Schalter@2&Aus&Ein&"),
        QStringLiteral("OBJROW=Sollwert@Sollwert@1@V@22@N@99@"),
    };
    // The rows are compared as one slice directly behind the section line, which checks their
    // order and that nothing is written between them. Without the assertion a missing section
    // would give -1 and the slice would begin at the top of the file.
    const qsizetype start = lines.indexOf(QStringLiteral("#010000"));
    ASSERT_GE(start, 0);
    EXPECT_EQ(lines.mid(start + 1, expected.size()), expected);
}

TEST(PageFileWriter, KindLetterOfCodeZeroIsWrittenAsItStands)
{
    ProjectModel model;
    TPSObj* plain = model.NewPSObj(QStringLiteral("Roh"), 1);
    // Source is set but ObjKind is left as NewPSObj made it, with code 0. The expected line
    // therefore holds a real NUL character between two @, appended as a QChar because it must
    // count as a character and not as the end of a string.
    plain->Source = u'O';
    ObjectIndex objBox;
    objBox.FillObjBox(model);
    PageDefinition page;
    page.Objects = {rowOf(objBox, "Roh", RowInput::NotPossible)};
    EXPECT_TRUE(writtenLines(page, model).contains(QStringLiteral("OBJROW=Roh@Roh@3@O@0@") + QChar(0) + QStringLiteral("@0")));
}

// The value is first rounded to seven significant digits, then padded to the decimals asked for:
// 123456.789 with 2 places becomes 123456.8 and is written 123.456,80. From 10000000 on, judged
// after rounding, the exponent form takes over and the decimals no longer matter: 9999999.6 gives
// 1E7, and -12345678 with 3 places gives -1,234568E7.
TEST(NumberFormat, SevenSignificantDigitsAndRegionalSeparators)
{
    struct Case {
        double value;
        int decimals;
        const char* german;
        const char* english;
    };
    // Zero carries no sign, whether it came in as -0.0 or was rounded to it from -0.01. A half is
    // rounded up in its decimal form, so 0.05 with one place gives 0,1, although the binary value
    // is not exactly a half.
    const Case cases[] = {
        {0, 1, "0,0", "0.0"},
        {100, 1, "100,0", "100.0"},
        {1000, 1, "1.000,0", "1,000.0"},
        {-5, 0, "-5", "-5"},
        {999, 0, "999", "999"},
        {-1000, 2, "-1.000,00", "-1,000.00"},
        {-0.0, 2, "0,00", "0.00"},
        {9999999, 0, "9.999.999", "9,999,999"},
        {10000000, 1, "1E7", "1E7"},
        {1234567, 0, "1.234.567", "1,234,567"},
        {1234567, 2, "1.234.567,00", "1,234,567.00"},
        {123456.789, 2, "123.456,80", "123,456.80"},
        {999999999, 0, "1E9", "1E9"},
        {12345678, 0, "1,234568E7", "1.234568E7"},
        {-12345678, 3, "-1,234568E7", "-1.234568E7"},
        {9999999.6, 0, "1E7", "1E7"},
        {0.05, 1, "0,1", "0.1"},
        {-0.01, 1, "0,0", "0.0"},
        {2147483647, 0, "2,147484E9", "2.147484E9"},
        {-2147483648.0, 0, "-2,147484E9", "-2.147484E9"},
        {0.5, 20, "0,50000000000000000000", "0.50000000000000000000"}, // past 18 places too
    };
    // The second locale swaps the roles of point and comma. Digits, rounding and the choice of the
    // exponent form must stay the same in both columns.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const auto& c : cases) {
        EXPECT_EQ(formatObjectNumber(c.value, c.decimals, kGerman), QString::fromUtf8(c.german)) << c.value;
        EXPECT_EQ(formatObjectNumber(c.value, c.decimals, english), QString::fromUtf8(c.english)) << c.value;
        // Appended to a line being written, the same.
        QString line = QStringLiteral("@");
        // The line already holds an @, so the comparison also shows that appending keeps what was
        // there.
        appendObjectNumber(line, c.value, c.decimals, kGerman);
        EXPECT_EQ(line, u'@' + QString::fromUtf8(c.german)) << c.value;
    }
    // The largest format a byte can hold: exactly that many places.
    EXPECT_EQ(formatObjectNumber(12.5, 255, kGerman), QStringLiteral("12,5") + QString(254, u'0'));
}

// Umlauts and ß are stored as HTML entities, while <, > and & stay as typed, so that markup in a
// headline keeps working: <b>Ä & ö</b> is written as <b>&Auml; & &ouml;</b>. Reading has to turn
// the entities back, or a page would show them as text after being opened again.
TEST(PageFile, HeadlineInEntityForm)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Grüße"), QStringLiteral("SHEAD=Gr&uuml;&szuml;e")},
        {QStringLiteral("Fuß"), QStringLiteral("SHEAD=Fu&szuml;")},
        {QStringLiteral("<b>Ä & ö</b>"), QStringLiteral("SHEAD=<b>&Auml; & &ouml;</b>")},
    };
    for (const auto& [head, line] : cases) {
        PageDefinition page;
        page.PageHead = head;
        const QStringList lines = writtenLines(page, ProjectModel());
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
        RecordingMessages messages;
        EXPECT_EQ(readBack(encodeLines(lines), ObjectIndex(), messages).PageHead, head);
    }
}

// FILEVERS decides how a NAVI line is split. Version 130 separates name and target with a colon
// and ends a link with @; version 140 uses the control characters 03 and 0B, which leaves colons
// and @ free for names and addresses.
TEST(PageFile, NavigationLineByVersion)
{
    const QByteArray v130 = "#001000=P\r\nFILEVERS=130\r\n#009000=2\r\nNAVI=Start:Start@Info:>info@\r\n";
    RecordingMessages messages;
    EXPECT_EQ(readBack(v130, ObjectIndex(), messages).Links,
              QList<PageLink>({link("Start", "Start"), link("Info", ">info")}));

    QByteArray v140 = v130;
    // The text is the same and only the version differs. Without an 03 in it the whole line is
    // taken as the target of one link with an empty name, and the section's count of 2 then adds
    // an empty second link.
    v140.replace("FILEVERS=130", "FILEVERS=140");
    EXPECT_EQ(readBack(v140, ObjectIndex(), messages).Links,
              QList<PageLink>({link("", "Start:Start@Info:>info@"), link("", "")}));

    PageDefinition page;
    page.Links = {link("Küche", "Küche"), link("Wetter", ">http://example.org/a?b=c")};
    const QByteArray bytes = pageBytes(page, ProjectModel());
    // A link's name and target are written in entity form, and an 0B closes the last link too. K
    // and W are no hex digits, so the escapes end before them; in literals where an A or B
    // follows, the string has to be split, or the escape would swallow the letter.
    EXPECT_TRUE(bytes.contains("#009000=2\r\nNAVI=K&uuml;che\x03K&uuml;che\x0bWetter\x03>http://example.org/a?b=c\x0b\r\n"));
    // The second navigation bar has a section of its own with its own count, though both bars show
    // the same list of links.
    EXPECT_TRUE(bytes.contains("#009001=2\r\n"));
    EXPECT_EQ(readBack(bytes, ObjectIndex(), messages).Links, page.Links);

    // A link count beyond the links held adds empty links.
    const QByteArray more = "#001000=P\r\nFILEVERS=140\r\n#009001=3\r\nNAVI=A\x03" "B\x0b\r\n";
    EXPECT_EQ(readBack(more, ObjectIndex(), messages).Links,
              QList<PageLink>({link("A", "B"), link("", ""), link("", "")}));
    EXPECT_TRUE(messages.texts().isEmpty());
}

// Related settings get different values, such as 5, 6 and 7 for the three left margins, so that
// two keys mixed up in writing or reading would show. Negative widths are included because they
// must come back as they are.
TEST(PageFile, RoundTripOfEverySetting)
{
    test::SmallProject p;
    PageDefinition page;
    page.SiteName = QStringLiteral("Küche");
    page.AutoHandyDetect = true;
    page.NoAutoScale = true;
    page.BrowserWidth = -800;
    page.Background = 0x123456;
    page.BGPict = QStringLiteral("bild.jpg");
    page.AutoAkt = true;
    page.AutoAktSec = 30;
    page.HeadFont = {QStringLiteral("Arial"), 12, StyleBold | StyleItalic, 0x0000FF, 0x00FF00};
    page.ObjFont = {QStringLiteral("Tahoma"), 9, 0, 0x010203, 0x040506};
    page.ValueFont = {QStringLiteral("Courier New"), 10, StyleUnderline | StyleStrikeOut, 1, 2};
    page.NaviFont = {QStringLiteral("Verdana"), 11, StyleItalic, 3, 4};
    page.ObjBreite = 300;
    page.WertBreite = -3;
    page.Bildbreite = 77;
    page.LeftMarginHeadline = 5;
    page.LeftMarginObj = 6;
    page.LeftMarginMacro = 7;
    page.PageWidth = 1024;
    page.RowHeightMacro = 22;
    page.Rahmenbreite = 2;
    page.Zellenabstand = 3;
    page.Textabstand = 4;
    page.InputWidth = 99;
    page.PictStretch = true;
    // The blocks stand in an order other than the default, and one is switched off. Links still
    // survive, because Navigationszeile 2 stays checked and carries them.
    page.PagePos = {{QStringLiteral("HTML-Einfügung 2"), true}, {QStringLiteral("Makros"), true},
                    {QStringLiteral("Objekte"), true}, {QStringLiteral("Navigationszeile 1"), false},
                    {QStringLiteral("HTML-Einfügung 1"), true}, {QStringLiteral("Navigationszeile 2"), true}};
    page.ObjSeq = {{QStringLiteral("Eingabe"), true}, {QStringLiteral("Bezeichnung"), false},
                   {QStringLiteral("Zustand/Wert"), true}};
    page.PageHead = QStringLiteral("Überschrift mit ß;");
    page.Links = {link("Garten", "Garten"), link("Wetter", ">http://example.org")};
    // Temp1 stands in the list twice with different input states: rows are kept by position, and a
    // repeated name is not merged.
    page.Objects = {rowOf(p.objBox, "Temp1", RowInput::On), rowOf(p.objBox, "Lampe", RowInput::Off),
                    rowOf(p.objBox, "Temp1", RowInput::NotPossible)};
    page.Objects[0].description = QStringLiteral("Außentemperatur");
    page.Macros = {{QStringLiteral("AllesAus"), QStringLiteral("Alles ausschalten"), RowInput::Off, p.objBox.find(QStringLiteral("AllesAus"))}};
    // The empty line in the middle must be written as a bare HTML1= and come back as an empty
    // string; skipping it would change the user's HTML.
    page.Html1 = {QStringLiteral("<p>"), QString(), QStringLiteral("</p>")};
    page.Html2 = {QStringLiteral("<hr>")};

    const QByteArray bytes = pageBytes(page, p.model);
    // The macro row ends in 9, whereas an object row of the same entry carries 3, as
    // ObjectReferenceForms shows. The two kinds of row do not share their number.
    EXPECT_TRUE(bytes.contains("MACRO=AllesAus@Alles ausschalten@9\r\n"));
    EXPECT_TRUE(bytes.contains("#020000\r\nHTML1=<p>\r\nHTML1=\r\nHTML1=</p>\r\n"));
    RecordingMessages messages;
    PageReadResult result;
    PageDefinition back = readBack(bytes, p.objBox, messages, &result);
    EXPECT_EQ(result, PageReadResult::Complete);
    EXPECT_TRUE(messages.texts().isEmpty());
    back.SiteName = page.SiteName; // the first section's name is not read back
    // Equal bytes cover whatever is written. The fields below are compared directly as well,
    // because a value dropped in writing would be absent from both byte arrays.
    EXPECT_EQ(pageBytes(back, p.model), bytes);
    EXPECT_EQ(back.PagePos, page.PagePos);
    EXPECT_EQ(back.HeadFont, page.HeadFont);
    EXPECT_EQ(back.Objects.size(), 3);
    EXPECT_EQ(back.Objects[0].description, u"Außentemperatur");
    EXPECT_EQ(back.Objects[0].entry, p.objBox.find(QStringLiteral("Temp1")));
    EXPECT_EQ(back.Html1, page.Html1);
}

// What the reader puts right by itself. A key counts only inside its own section, a value out of
// range is moved to the nearest limit, and an incomplete order is filled up, without a message and
// without ending the reading.
TEST(PageFileReader, KeysAndSectionsRules)
{
    struct Case {
        const char* name;
        QByteArray file;
        std::function<bool(const PageDefinition&)> check;
    };
    // A value that is no number is handled key by key: BW=abc and FSHEAD=x leave the setting as it
    // was (0 and 8 on a new page), FSTHEAD=x clears the style to 0, and PICSTR=ja counts as
    // checked. For AUTOWIDTH the presence of the key is enough, so even 0 checks it.
    const Case cases[] = {
        {"no format tag, lines before the first section",
         "BW=5\r\n#001000=X\r\nBW=7\r\n", [](const PageDefinition& p) { return p.BrowserWidth == 7; }},
        {"key in another section ignored",
         "#003000\r\nBW=5\r\n", [](const PageDefinition& p) { return p.BrowserWidth == 0; }},
        {"integer value that is none keeps the setting",
         "#001000\r\nBW=abc\r\n#003000\r\nFSHEAD=x\r\n",
         [](const PageDefinition& p) { return p.BrowserWidth == 0 && p.HeadFont.size == 8; }},
        {"limits clamp, no limits keep",
         "#003000\r\nOBWIDTH=5\r\nOWWIDTH=-3\r\nINPW=5000\r\nFW=-1\r\n",
         [](const PageDefinition& p) {
             // Traced: 5 is raised to 20, 5000 is lowered to 1000 and -1 is raised to 0, while -3
             // stays, since OWWIDTH has no limits.
             return p.ObjBreite == 20 && p.WertBreite == -3 && p.InputWidth == 1000 && p.Rahmenbreite == 0;
         }},
        {"AUTOWIDTH with any value checks",
         "#001000\r\nAUTOWIDTH=0\r\n", [](const PageDefinition& p) { return p.AutoHandyDetect && !p.NoAutoScale; }},
        {"style cleared, bits taken", "#003000\r\nFSTHEAD=x\r\nFSTNAV=3\r\n",
         [](const PageDefinition& p) { return p.HeadFont.style == 0 && p.NaviFont.style == 3; }},
        {"PICSTR 0 unchecks, anything else checks", "#003000\r\nPICSTR=ja\r\n",
         [](const PageDefinition& p) { return p.PictStretch; }},
        {"AutoAktSec clamped", "#007000\r\nAutoAkt=1\r\nAutoAktSec=1\r\n",
         [](const PageDefinition& p) { return p.AutoAkt && p.AutoAktSec == 5; }},
        {"build order completed: named first, repeats dropped, missing unchecked",
         "#005000\r\nPAGEPOS=2x;0;2;\r\n",
         [](const PageDefinition& p) {
             // The numbers count the blocks in their default order, and an x marks a checked one.
             // In 2x;0;2; the 2 puts Makros first and checked, the 0 adds Navigationszeile 1
             // unchecked, and the second 2 is dropped. The four blocks not named follow in default
             // order, unchecked.
             return p.PagePos == QList<CheckedName>{{QStringLiteral("Makros"), true},
                                                    {QStringLiteral("Navigationszeile 1"), false},
                                                    {QStringLiteral("Objekte"), false},
                                                    {QStringLiteral("Navigationszeile 2"), false},
                                                    {QStringLiteral("HTML-Einfügung 1"), false},
                                                    {QStringLiteral("HTML-Einfügung 2"), false}};
         }},
        {"any line of the order section empties the list", "#006000\r\nX=1\r\n",
         [](const PageDefinition& p) {
             // X=1 names no part, so the emptied list is filled up again with the three parts in
             // default order. They come back unchecked, because what the page held before is gone.
             return p.ObjSeq == QList<CheckedName>{{QStringLiteral("Bezeichnung"), false},
                                                   {QStringLiteral("Zustand/Wert"), false},
                                                   {QStringLiteral("Eingabe"), false}};
         }},
        {"second macro section starts the macros anew",
         "#011000\r\nMACRO=AllesAus@a@1\r\n#011000\r\nMACRO=AllesAus@b@1\r\n",
         [](const PageDefinition& p) { return p.Macros.size() == 1 && p.Macros[0].description == u"b"; }},
        {"links only from the first NAVI line",
         "#001000\r\nFILEVERS=140\r\n#009000=1\r\nNAVI=A\x03" "A\x0b\r\n#009001=1\r\nNAVI=B\x03" "B\x0b\r\n",
         [](const PageDefinition& p) { return p.Links == QList<PageLink>{link("A", "A")}; }},
    };
    test::SmallProject project;
    for (const auto& c : cases) {
        RecordingMessages messages;
        PageReadResult result;
        // Every page file has the general section; these cases are about what follows it.
        const QByteArray file = c.file.contains("#001000") ? c.file : "#001000\r\n" + c.file;
        const PageDefinition page = readBack(file, project.objBox, messages, &result);
        EXPECT_TRUE(c.check(page)) << c.name;
        // Both checks matter for saving: a result other than Complete or a stray message would
        // treat these harmless oddities like the damaged files of the tests further down.
        EXPECT_EQ(result, PageReadResult::Complete) << c.name;
        EXPECT_TRUE(messages.texts().isEmpty()) << c.name;
    }
}

// A check box is stored by the presence of its key, so a general section without it means
// unchecked. Value settings work the other way round and keep what the page held. The page is
// prepared by hand and readPageFile called directly, because readBack starts from a new page and
// could not show the difference.
TEST(PageFileReader, MissingBoxesUncheckWhateverThePageHeld)
{
    PageDefinition page;
    page.AutoHandyDetect = true;
    page.NoAutoScale = true;
    RecordingMessages messages;
    readPageFile("#001000=X\r\nBW=1\r\n", QStringLiteral("f"), page, ObjectIndex(), messages);
    EXPECT_FALSE(page.AutoHandyDetect);
    EXPECT_FALSE(page.NoAutoScale);
}

// Some values cannot be put right, and reading ends at them: a section number that is none, a link
// count or refresh setting that cannot be read, a block number outside 0 to 5. Compare BW=abc
// above, which is merely skipped.
TEST(PageFileReader, ValuesThatStopTheReading)
{
    const std::pair<QByteArray, QString> cases[] = {
        {"#001000\r\nBW=5\r\n#0x9000\r\nBW=6\r\n", QStringLiteral("0x9000")},
        {"#001000\r\nBW=5\r\n#009000=zwei\r\nBW=6\r\n", QStringLiteral("zwei")},
        {"#001000\r\nBW=5\r\n#007000\r\nAutoAktSec=x\r\n#001000\r\nBW=6\r\n", QStringLiteral("x")},
        {"#001000\r\nBW=5\r\n#007000\r\nAutoAkt=vielleicht\r\n#001000\r\nBW=6\r\n", QStringLiteral("vielleicht")},
        {"#001000\r\nBW=5\r\n#005000\r\nPAGEPOS=0x;9x;\r\n#001000\r\nBW=6\r\n", QStringLiteral("9x")},
    };
    for (const auto& [file, value] : cases) {
        RecordingMessages messages;
        PageReadResult result;
        const PageDefinition page = readBack(file, ObjectIndex(), messages, &result);
        EXPECT_EQ(result, PageReadResult::Stopped) << value.toStdString();
        // What came before the bad value stays in the page, and what follows is not read. The
        // files that open #001000 a second time would end with 6 if the reading went on.
        EXPECT_EQ(page.BrowserWidth, 5) << value.toStdString();
        ASSERT_EQ(messages.texts().size(), 1);
        // The message has to name the file and quote the value itself, so that the user can find
        // the place in the file.
        EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("X_P.SHT"))) << value.toStdString();
        EXPECT_TRUE(messages.texts()[0].contains(u'"' + value + u'"')) << messages.texts()[0].toStdString();
        // Whatever stopped, the orders stay complete for the writer.
        EXPECT_EQ(page.PagePos.size(), 6);
    }
}

// Beyond its limits a page stops the reading with the line where it went too far, so that it
// is not rewritten; a file without the general section is no page file at all.
TEST(PageFileReader, LimitsAndFilesThatAreNoPages)
{
    const QString path = QStringLiteral("X_P.SHT");
    const struct {
        const char* what;
        QByteArray file;
        PageReadResult result;
        QString message;
    } cases[] = {
        {"too many lines", "#001000\r\n#020000\r\n" + QByteArray("HTML1=x\r\n").repeated(20000), PageReadResult::Stopped,
         QStringLiteral("Datei X_P.SHT, Zeile 20001: mehr als 20000 Zeilen werden nicht gelesen")},
        {"a line too long", "#001000\r\n#020000\r\nHTML1=" + QByteArray(4 << 20, 'x'), PageReadResult::Stopped,
         QStringLiteral("Datei X_P.SHT, Zeile 3: die Zeile ist länger als 4 MiB und wird nicht gelesen")},
        {"too many links", "#001000\r\n#009000=10001\r\nNAVI=\r\n", PageReadResult::Stopped,
         QStringLiteral("Datei X_P.SHT, Zeile 2: mehr als 10000 Links einer Navigationszeile werden nicht gelesen")},
        {"no general section", "@V=HTM100\r\n#010000\r\nOBJROW=Temp1@T@0\r\n", PageReadResult::NotAPageFile,
         QStringLiteral("Die Datei X_P.SHT ist keine Seitendatei (sie hat keinen Abschnitt #001000) und wird nicht neu geschrieben.")},
        {"lines ended by CR alone", "@V=HTM100\r#001000=X\rBW=640\r", PageReadResult::NotAPageFile,
         QStringLiteral("Die Datei X_P.SHT ist keine Seitendatei (sie hat keinen Abschnitt #001000) und wird nicht neu geschrieben.")},
    };
    for (const auto& c : cases) {
        RecordingMessages messages;
        PageDefinition page;
        EXPECT_EQ(readPageFile(c.file, path, page, ObjectIndex(), messages), c.result) << c.what;
        // Comparing the whole list also checks that there is exactly one message, with the line
        // number where the reading gave up.
        EXPECT_EQ(messages.texts(), QStringList{c.message}) << c.what;
    }
}

// The page editor's OK writes over a page file at once; anything else there is replaced only
// when the user says so.
TEST(PageFile, OnlyAPageFileIsReplacedWithoutAsking)
{
    test::TempDir dir;
    // Three existing files: a proper page; the same content with CR line ends, which the reader
    // does not recognise as a page; and plain text. Looking at the name or the format tag would
    // not be enough to tell the second from the first.
    dir.write(QStringLiteral("page.SHT"), "@V=HTM100\r\n#001000=A\r\nBW=5\r\n");
    dir.write(QStringLiteral("cr.SHT"), "@V=HTM100\r#001000=A\rBW=5\r");
    dir.write(QStringLiteral("text.SHT"), "Einkaufsliste\r\n");
    const struct {
        const char* name;
        // The answers are scripted in advance. cr.SHT comes twice with opposite answers, to show
        // that for a file that is no page the user's answer alone decides.
        QList<Messages::Answer> answers; // empty: no question
        bool mayReplace;
    } cases[] = {
        {"missing.SHT", {}, true},
        {"page.SHT", {}, true},
        {"cr.SHT", {Messages::Answer::No}, false},
        {"cr.SHT", {Messages::Answer::Yes}, true},
        {"text.SHT", {Messages::Answer::No}, false},
    };
    for (const auto& c : cases) {
        RecordingMessages messages;
        messages.answers = c.answers;
        const QString path = dir.file(QString::fromLatin1(c.name));
        EXPECT_EQ(mayReplacePageFile(path, messages), c.mayReplace) << c.name;
        const QStringList asked = c.answers.isEmpty() ? QStringList()
                                                      : QStringList{rs::format(rs::ReplaceNonPageFile, {path})};
        // A missing file and a real page file must pass without a question. For the others the
        // question has to carry the full path, since it is about overwriting that very file.
        EXPECT_EQ(messages.texts(), asked) << c.name;
    }
}

TEST(PageFile, RowsWhoseObjectLeftTheProject)
{
    test::SmallProject p;
    // These bytes have no #001000, so the result would be NotAPageFile; the rows are read all the
    // same, and they are what is checked here. The numbers behind Temp1 are deliberately out of
    // date: 99 instead of 12, and other limits.
    const QByteArray file = "#010000\r\nOBJROW=Temp1@Temperatur@1@O@99@N@1@1@0,0@1,0\r\n"
                            "OBJROW=Weg@Alt@0@O@1@S@1\r\nOBJROW=  @leer@0\r\nOBJROW=lampe@Licht@0@x\r\n"
                            "#011000\r\nMACRO=Verschwunden@x@3\r\nMACRO=AllesAus@Aus@1\r\n";
    RecordingMessages messages;
    const PageDefinition page = readBack(file, p.objBox, messages);
    // Four OBJROW lines give three rows: the one whose name is nothing but blanks is dropped,
    // while Weg, unknown to the project, stays with a null entry. Code that walks the rows must
    // therefore expect a null entry.
    ASSERT_EQ(page.Objects.size(), 3);
    EXPECT_EQ(page.Objects[0].input, RowInput::On);
    EXPECT_EQ(page.Objects[1].input, RowInput::Off); // as the file says, though the object is gone
    EXPECT_EQ(page.Objects[1].entry, nullptr);
    EXPECT_EQ(page.Objects[2].entry, p.objBox.find(QStringLiteral("Lampe"))); // letter case ignored
    EXPECT_EQ(page.Objects[2].name, u"lampe");
    ASSERT_EQ(page.Macros.size(), 2);
    EXPECT_EQ(page.Macros[0].entry, nullptr);

    // Writing drops the rows without an entry; the reference is taken anew from the project.
    const QStringList lines = writtenLines(page, p.model);
    EXPECT_TRUE(lines.contains(QStringLiteral("OBJROW=Temp1@Temperatur@1@O@12@N@40@1@0,0@100,0")));
    // The name keeps the letter case of the file, lampe, while everything behind the input state
    // comes from the project's entry Lampe.
    EXPECT_TRUE(lines.contains(QStringLiteral("OBJROW=lampe@Licht@0@O@5@U@7@L&Aus&Ein")));
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("Weg")));
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("Verschwunden")));
    EXPECT_TRUE(lines.contains(QStringLiteral("MACRO=AllesAus@Aus@9")));
}

// Names are trimmed of blanks as the file means them, codes up to 32: a non-breaking space
// (byte A0) belongs to the name, so "Hof" + A0 keeps its row through a refresh.
TEST(PageFileReader, TrimsCodesUpTo32Only)
{
    ProjectModel model;
    // Both names exist in the project. If the non-breaking space were trimmed, the row would not
    // fail but quietly attach itself to the other object, which is why the entry's own name is
    // checked at the end.
    for (const QString& name : {QStringLiteral("Hof"), QStringLiteral("Hof\u00A0")}) {
        TPSObj* obj = model.NewPSObj(name, 1);
        obj->Source = u'O';
        obj->ObjKind = u'U';
    }
    ObjectIndex objBox;
    objBox.FillObjBox(model);
    const struct {
        QByteArray name;
        QString read;
    } cases[] = {
        {"Hof\xA0", QStringLiteral("Hof\u00A0")},
        {" Hof\xA0 ", QStringLiteral("Hof\u00A0")},
        {"\tHof", QStringLiteral("Hof")},
        {"Hof  ", QStringLiteral("Hof")},
        {"\x1FHof\x01", QStringLiteral("Hof")},
    };
    for (const auto& c : cases) {
        RecordingMessages messages;
        // The object name goes in with its blanks, the macro name already trimmed, because the
        // reader looks macros up by the name as it stands.
        const PageDefinition page = readBack("#010000\r\nOBJROW=" + c.name + "@Hof@0\r\n#011000\r\nMACRO="
                                                 + c.read.toLatin1() + "@Hof@1\r\n",
                                             objBox, messages);
        // The later checks index into the list and follow the entry pointer, so a lost row or
        // entry has to end the test here.
        ASSERT_EQ(page.Objects.size(), 1) << c.name.toHex().toStdString();
        EXPECT_EQ(page.Objects[0].name, c.read) << c.name.toHex().toStdString();
        ASSERT_NE(page.Objects[0].entry, nullptr) << c.name.toHex().toStdString();
        EXPECT_EQ(page.Objects[0].entry->ObjName, c.read) << c.name.toHex().toStdString();
        ASSERT_EQ(page.Macros.size(), 1); // macro names are taken as they stand
        ASSERT_NE(page.Macros[0].entry, nullptr) << c.name.toHex().toStdString();
    }
}

// Switching a block off takes its contents out of the file: the object row is gone after saving
// and reading, and only the block's place and its unchecked state remain. Links are the exception
// as long as one of the two navigation bars is on.
TEST(PageFile, DisabledBlocksHaveNoSection)
{
    test::SmallProject p;
    PageDefinition page;
    page.PagePos[1].checked = false; // Objekte
    page.PagePos[0].checked = false; // Navigationszeile 1
    page.Objects = {rowOf(p.objBox, "Temp1")};
    page.Links = {link("A", "A")};
    const QStringList lines = writtenLines(page, p.model);
    EXPECT_FALSE(lines.contains(QStringLiteral("#010000")));
    // The count belongs to the section line, so the 1 here is the one link of the page. The same
    // list is written under #009001, whose block is still checked.
    EXPECT_FALSE(lines.contains(QStringLiteral("#009000=1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("#009001=1")));
    EXPECT_FALSE(lines.contains(QStringLiteral("#011000"))); // no macros, no section

    RecordingMessages messages;
    const PageDefinition back = readBack(encodeLines(lines), p.objBox, messages);
    EXPECT_TRUE(back.Objects.isEmpty());
    EXPECT_EQ(back.PagePos[1], (CheckedName{QStringLiteral("Objekte"), false}));
    EXPECT_EQ(back.Links, page.Links); // kept through Navigationszeile 2 alone
}

TEST(PageFile, FailedWriteReportsErrorAndKeepsOldFile)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("G_P.SHT"));
    // Known content in place of a page, so that a partly written or emptied file would be noticed.
    dir.write(QStringLiteral("G_P.SHT"), "old");
    PageDefinition page;
    RecordingMessages messages;

#ifdef Q_OS_WIN
    // Another program holding the file open, without letting it be deleted, keeps it from being
    // replaced once the temporary file is written: access denied.
    QFile holder(path);
    ASSERT_TRUE(holder.open(QIODevice::ReadOnly));
    const bool written = CreateHTMLSourcePage(path, page, ProjectModel().TypeList, messages);
    // Released before the checks below, which read the file and list the directory.
    holder.close();
    const int error = 5; // ERROR_ACCESS_DENIED
    const QString reason = platform::systemErrorText(error);
#else
    // A file size limit makes the write fail after the temporary file was created, for any user.
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    // Just the soft limit is lowered; the hard one stays, so that the old value can be set again
    // without special rights.
    small.rlim_cur = 16;
    // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write fail with EFBIG instead. This has to happen before the limit takes effect.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written = CreateHTMLSourcePage(path, page, ProjectModel().TypeList, messages);
    // The limit holds for the whole process, so it is lifted at once, ahead of the checks, whose
    // output might go to a file too. The signal handler is put back last, when no write can run
    // into the limit any more.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    const int error = EFBIG;
    const QString reason = qt_error_string(EFBIG);
#endif

    EXPECT_FALSE(written);
    EXPECT_EQ(dir.read(QStringLiteral("G_P.SHT")), QByteArray("old"));
    ASSERT_EQ(messages.texts().size(), 1);
    // Path and reason are filled in by one call, so a percent sign with a digit in the path is not
    // taken for a placeholder.
    EXPECT_EQ(messages.texts()[0], QStringLiteral("Fehler %1 beim Schreiben der Datei %2: %3")
                                       .arg(error).arg(path, reason));
    // The old file is the only one left: the temporary file must be removed after a failure as
    // well.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("G_P.SHT")});

    // The list still holds the message of the failed write, and the next check compares it as a
    // whole.
    messages.clear();
    EXPECT_EQ(LoadHTMLSourcePage(dir.file(QStringLiteral("fehlt.SHT")), page, ObjectIndex(), messages),
              PageReadResult::NotOpened);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Datei nicht gefunden: ") + dir.file(QStringLiteral("fehlt.SHT"))});
}

} // namespace

// Entries that answer to one name (an object and a variable, names differing in letter case
// only): each row keeps the entry its stored reference designates, else the one of exactly its
// name, else the first; a page read and written again keeps its bytes.
TEST(PageFile, RowsOfOneNameKeepTheirOwnEntry)
{
    ProjectModel model;
    // Builds an entry with both of its numbers. ObjKind and DevCode are the same for all four, so
    // they cannot help in telling the entries apart.
    const auto add = [&](const char* name, QChar source, qint32 varIdx, qint32 objIdx) {
        TPSObj* e = model.NewPSObj(QString::fromUtf8(name), objIdx);
        e->Source = source;
        e->ObjKind = u'U';
        e->VarIdx = varIdx;
        e->DevCode = 2;
        return e;
    };
    // The order of adding matters: where neither number nor letter case decides, the first entry
    // of the name wins, which makes 23 and not 49 the fallback for the Bewegungsmelder names.
    add("Temperatur Dachboden oben", u'O', 218, 218);
    add("Temperatur Dachboden oben", u'V', 110, 110);
    add("Bewegungsmelder Waschküche rechts", u'O', 23, 23);
    add("BEWEGUNGSMELDER WASCHKÜCHE RECHTS", u'O', 49, 49);
    ObjectIndex objBox;
    objBox.FillObjBox(model);

    const struct {
        // Lines as bytes of the file, where DC is Ü and FC is ü. The literals are split behind
        // these escapes because C and c are hex digits and would be read as part of them.
        const char* line;
        const char* written; // null: the line itself
    } cases[] = {
        {"OBJROW=Temperatur Dachboden oben@oben@0@O@218@U@2@", nullptr},
        {"OBJROW=Temperatur Dachboden oben@Variable@0@V@110@U@0@", nullptr},
        {"OBJROW=BEWEGUNGSMELDER WASCHK\xDC" "CHE RECHTS@rechts@0@O@49@U@2@", nullptr},
        {"OBJROW=Bewegungsmelder Waschk\xFC" "che rechts@links@0@O@23@U@2@", nullptr},
        {"MACRO=BEWEGUNGSMELDER WASCHK\xDC" "CHE RECHTS@Makro@49", nullptr},
        {"MACRO=Bewegungsmelder Waschk\xFC" "che rechts@Makro@23", nullptr},
        // A number no entry has: the entry of exactly this name.
        {"OBJROW=BEWEGUNGSMELDER WASCHK\xDC" "CHE RECHTS@neu@0@O@77@U@2@",
         "OBJROW=BEWEGUNGSMELDER WASCHK\xDC" "CHE RECHTS@neu@0@O@49@U@2@"},
        {"MACRO=Bewegungsmelder Waschk\xFC" "che rechts@neu@77", "MACRO=Bewegungsmelder Waschk\xFC" "che rechts@neu@23"},
        // Neither the number nor the letter case: the first, as ever.
        {"OBJROW=bewegungsmelder waschk\xFC" "che rechts@klein@0@O@77@U@2@",
         "OBJROW=bewegungsmelder waschk\xFC" "che rechts@klein@0@O@23@U@2@"},
        // The letter decides between object and variable of one name: a variable's row renumbered
        // in the project stays with the variable, not the object that has its old number.
        {"OBJROW=Temperatur Dachboden oben@V@0@V@218@U@2@", "OBJROW=Temperatur Dachboden oben@V@0@V@110@U@0@"},
        {"OBJROW=Temperatur Dachboden oben@O@0@O@110@U@0@", "OBJROW=Temperatur Dachboden oben@O@0@O@218@U@2@"},
    };
    // Two of the cases traced: O@77 fits no entry, so the row in capitals goes to 49, whose name
    // is written exactly so, and the row in small letters goes to 23. V@218 has the object's
    // number but the variable's letter; the letter counts first, and the row is written as V@110.
    for (const auto& c : cases) {
        const QByteArray line = c.line;
        const bool macro = line.startsWith("MACRO");
        // Names the one block the row belongs to, 1 for objects and 2 for macros. The reader adds
        // the rest unchecked, so the written page has no other row section.
        const QByteArray file = QByteArray("#001000=P\r\n#005000\r\nPAGEPOS=") + (macro ? "2x;" : "1x;")
                                + "\r\n" + (macro ? "#011000\r\n" : "#010000\r\n") + line + "\r\n";
        RecordingMessages messages;
        PageDefinition page = readBack(file, objBox, messages);
        const QByteArray written = pageBytes(page, model);
        const QByteArray expected = QByteArray(c.written ? c.written : c.line) + "\r\n";
        EXPECT_TRUE(written.contains(expected)) << c.line << "\n" << written.toStdString();
        // Read and written once more: the same bytes.
        PageDefinition again = readBack(written, objBox, messages);
        // Neither page has a SiteName, since reading leaves it empty, so the bytes can be compared
        // without setting it first.
        EXPECT_EQ(pageBytes(again, model), written) << c.line;
        EXPECT_TRUE(messages.entries.isEmpty()) << c.line;
    }

    // All of them on one page, objects and macros mixed in the file: the rows of a page are
    // resolved together, and each still gets its own entry.
    QByteArray objects = "#010000\r\n";
    QByteArray macros = "#011000\r\n";
    for (const auto& c : cases)
        (QByteArray(c.line).startsWith("MACRO") ? macros : objects) += QByteArray(c.line) + "\r\n";
    RecordingMessages messages;
    // The macros come first in the file although PAGEPOS puts the objects first. Finding the
    // entries must not depend on which section was read earlier.
    const PageDefinition page = readBack("#001000=P\r\n#005000\r\nPAGEPOS=1x;2x;\r\n" + macros + objects, objBox, messages);
    const QByteArray written = pageBytes(page, model);
    QByteArray expectedObjects;
    QByteArray expectedMacros;
    for (const auto& c : cases) {
        const QByteArray line = QByteArray(c.written ? c.written : c.line) + "\r\n";
        (line.startsWith("MACRO") ? expectedMacros : expectedObjects) += line;
    }
    // Searched for as one block, so the rows must also follow one another in the order of the
    // cases, with nothing between them.
    EXPECT_TRUE(written.contains(expectedObjects)) << written.toStdString();
    EXPECT_TRUE(written.contains(expectedMacros)) << written.toStdString();

    // A second macro section stands for the whole list: the rows of the first are gone before
    // the page's rows are resolved, and the one left gets its own entry.
    const PageDefinition twice = readBack("#001000=P\r\n#005000\r\nPAGEPOS=2x;\r\n#011000\r\n"
                                          "MACRO=BEWEGUNGSMELDER WASCHK\xDC" "CHE RECHTS@Makro@49\r\n"
                                          "MACRO=Temperatur Dachboden oben@Makro@218\r\n#011000\r\n"
                                          "MACRO=Bewegungsmelder Waschk\xFC" "che rechts@Makro@23\r\n",
                                          objBox, messages);
    ASSERT_EQ(twice.Macros.size(), 1);
    // Two entries answer to this name when letter case is ignored. The condition passed along
    // picks the one with number 23, which is also how a row can be tied to one particular entry.
    EXPECT_EQ(twice.Macros[0].entry, objBox.find(QString::fromUtf8("Bewegungsmelder Waschküche rechts"),
                                                 [](const TPSObj& entry) { return entry.ObjIdx == 23; }));
    EXPECT_EQ(twice.Macros[0].entry->ObjIdx, 23);
}

// HTML inserts carry any character: what Windows-1252 lacks is written as a character
// reference, which the browser shows as the character, and read back as the character. Every
// other field refuses such a character, with a message naming it and the field.
TEST(PageFile, CharactersBeyondTheCodePage)
{
    const QString arrow = QStringLiteral("→");
    // This character takes two UTF-16 units. The writer must join them into one reference,
    // &#128512;, since a reference for each half would mean nothing to a browser.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600
    const QString omega = QStringLiteral("Ω");
    const QString euro = QStringLiteral("€"); // in the code page
    // In the reading direction, just the plain decimal form the writer uses is turned back into a
    // character. &#08594; with its leading zero, &#x2192; and the empty &#; stay text, and so does
    // &#228;, because the file can hold an ä directly.
    const struct {
        QString typed;
        const char* written;
    } html[] = {
        {QStringLiteral("<b>Pfeil ") + arrow + QStringLiteral(" und Ende</b>"), "HTML1=<b>Pfeil &#8594; und Ende</b>"},
        {emoji + omega, "HTML1=&#128512;&#937;"},
        {euro + QStringLiteral(" 5"), "HTML1=\x80 5"},
        // References the user typed to characters the file can hold stay as typed.
        {QStringLiteral("&#228; &#08594; &#x2192; &#;"), "HTML1=&#228; &#08594; &#x2192; &#;"},
    };
    for (const auto& c : html) {
        PageDefinition page;
        page.SiteName = QStringLiteral("P");
        // An unchecked block has no section, so without this the HTML line would not reach the
        // file at all.
        for (CheckedName& block : page.PagePos)
            block.checked = block.checked || block.name == QStringLiteral("HTML-Einfügung 1");
        page.Html1 = {c.typed};
        const QByteArray bytes = pageBytes(page, ProjectModel());
        EXPECT_TRUE(bytes.contains(QByteArray(c.written) + "\r\n")) << c.written << "\n" << bytes.toStdString();
        RecordingMessages messages;
        const ObjectIndex none;
        PageDefinition back = readBack(bytes, none, messages);
        back.SiteName = page.SiteName; // the caller's, not the file's
        EXPECT_EQ(back.Html1, QStringList{c.typed});
        // Writing what was read must give the same file again; a reference whose own & was escaped
        // on the second pass would grow with each save.
        EXPECT_EQ(pageBytes(back, ProjectModel()), bytes);
        EXPECT_EQ(forbiddenCharacter(c.typed, PageText::HtmlLine), std::nullopt);
    }

    for (const PageText field : {PageText::Description, PageText::LinkName, PageText::LinkTarget,
                                 PageText::PageName, PageText::PlainText}) {
        for (const QString& c : {arrow, emoji, omega}) {
            const QString text = QStringLiteral("Wohnen ") + c;
            // A QChar holds one UTF-16 unit, so for the emoji the function returns just the first
            // half of the pair. The message checked next must nevertheless show the whole
            // character.
            EXPECT_EQ(forbiddenCharacter(text, field), std::optional<QChar>(c.at(0))) << int(field);
            EXPECT_EQ(checkPageText(text, field, QStringLiteral("Feld")),
                      rs::format(rs::CharacterNotAllowed, {u'"' + c + u'"', QStringLiteral("Feld")}));
        }
        // € lies outside Latin-1 but has a place in Windows-1252, so these fields accept it. The
        // measure is the file's code page, not a range of character codes.
        EXPECT_EQ(forbiddenCharacter(QStringLiteral("Preis ") + euro, field), std::nullopt) << int(field);
    }
}
