// The page editor as a whole and its tab "Seitenlayout": opening, page name, change flag,
// automatic refresh, fonts and colours, build order, window resizing.
#include "SiteDefTestSupport.h"

#include "editor/page/PageTextRules.h"
#include "editor/page/PageFile.h"
#include "editor/project/RestorePoints.h"
#include "shared/ResourceStrings.h"
#include "tests/support/FakeDesktop.h"

#include <QFileInfo>

#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

using namespace vexo;
using namespace vexo::test;

namespace {

// Without a length, fromUtf16 reads up to the terminating zero and copies, so the text handed in
// has to be zero-terminated.
QString res(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// The two resource texts form a single message parted by one newline. The tests compare it with
// the whole list of recorded texts, so splitting it into two messages would fail them.
const QString kRefreshMessage =
    res(rs::AutoRefreshInputs) + QStringLiteral("\n") + res(rs::AutoRefreshOff);

// The lines in more are put between FILEVERS and the closing #099000 exactly as given. Callers
// therefore write the section marks such as #003000 themselves, and a line placed before the first
// of them, like BW=800, still belongs to the part opened by #001000.
QByteArray minimalPage(const QString& name, const QStringList& more = {})
{
    QStringList lines{QStringLiteral("@V=HTM100"), QStringLiteral("#001000=") + name,
                      QStringLiteral("FILEVERS=140")};
    lines += more;
    lines.append(QStringLiteral("#099000"));
    return encodeLines(lines);
}

} // namespace

// exec() blocks until the dialog is closed, so the user's part is queued beforehand and runs
// inside the dialog's own event loop. The other tests of this group open the window without
// blocking and act on it directly.
TEST_F(SiteDefTest, NewPageThroughExecWritesTheDefaultPageAndReturnsItsName)
{
    request.SiteName.clear();
    request.NewPage = true;
    window->setRequest(request);
    bool openedClean = false;
    // A zero timer started before exec() fires once the loop runs, that is after the opening. The
    // state found there is stored in openedClean and judged after the loop has ended; capturing it
    // by reference works because exec() returns before this function does.
    QTimer::singleShot(0, window.get(), [this, &openedClean] {
        openedClean = !doc.isModified() && find<QTabWidget>("PageControl")->currentIndex() == 0
                      && find<QLineEdit>("PageNameEdt")->text().isEmpty();
        find<QLineEdit>("PageNameEdt")->setText(QStringLiteral("Küche"));
        click("OKBtn");
    });
    // Never left hanging in the loop should OK fail.
    QTimer::singleShot(5000, window.get(), [this] { window->done(QDialog::Rejected); });

    // An assertion, since the lines read further down would mean nothing if the page had been
    // refused. The recorded messages are printed to tell why OK did not accept.
    ASSERT_EQ(window->exec(), QDialog::Accepted) << messages.texts().join(u'|').toStdString();
    EXPECT_TRUE(openedClean);
    EXPECT_EQ(window->request().SiteName, QStringLiteral("Küche"));
    EXPECT_FALSE(doc.isModified());
    const QStringList lines = fileLines(QStringLiteral("Küche"));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[1], QStringLiteral("#001000=Küche"));
    // The numbers are the entries of the build order and an x marks a checked one, so a default
    // page has entries 0 to 3 switched on and the two last, 4 and 5, switched off.
    EXPECT_TRUE(lines.contains(QStringLiteral("PAGEPOS=0x;1x;2x;3x;4;5;")));
    EXPECT_TRUE(lines.contains(QStringLiteral("OBJCOLS=0x;1x;2x;")));
    const qsizetype navi1 = lines.indexOf(QStringLiteral("#009000=0"));
    ASSERT_GE(navi1, 0);
    EXPECT_EQ(lines[navi1 + 1], QStringLiteral("NAVI="));
    EXPECT_TRUE(lines.contains(QStringLiteral("#010000")));
    EXPECT_TRUE(lines.contains(QStringLiteral("#009001=0")));
    // #011000 heads the MACRO rows. Entry 2 of PAGEPOS is checked, yet a page without macros gets
    // no such block, while #010000 is written for the equally empty objects.
    EXPECT_FALSE(lines.contains(QStringLiteral("#011000")));
    EXPECT_EQ(lines.last(), QStringLiteral("#099000"));
    EXPECT_TRUE(messages.entries.isEmpty());
}

// Runs the same steps for accepted and refused names on one window and one folder. Files written
// by an accepted case stay for the following ones, so a new case must not reuse a name that an
// earlier one has created.
TEST_F(SiteDefTest, PageNameIsCheckedOnConfirming)
{
    struct Case {
        const char* what;
        bool newPage;
        const char* site;
        const char* typed;
        QString message; // empty: accepted
    };
    // The comparison with existing names ignores case, and a page's own name is exempt only when
    // it is left exactly as it was: "Garten" to "Garten" passes, "Garten" to "GARTEN" is taken.
    const Case cases[] = {
        {"new page with the name of another in other case", true, "", "garten", res(rs::NameTaken)},
        {"renaming only the letter case", false, "Garten", "GARTEN", res(rs::NameTaken)},
        {"keeping the name", false, "Garten", "Garten", {}},
        {"renaming to a free name, blanks trimmed", false, "Garten", "  Hof ", {}},
        {"blanks only", true, "", "   ", res(rs::NameRequired)},
        {"a character a file name cannot hold", true, "", "Keller/Flur",
         rs::format(rs::CharacterNotAllowed, {QStringLiteral("\"/\""), QStringLiteral("Seitenname")})},
        {"a separator of the page file", true, "", "Keller@1",
         rs::format(rs::CharacterNotAllowed, {QStringLiteral("\"@\""), QStringLiteral("Seitenname")})},
    };
    pages = {QStringLiteral("Garten"), QStringLiteral("Flur")};
    dir.write(QStringLiteral("Haus_Garten.SHT"), minimalPage(QStringLiteral("Garten")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        request.SiteName = QString::fromUtf8(c.site);
        request.NewPage = c.newPage;
        show();
        // Starting on another tab makes the jump back visible: a refusal must bring the user to
        // tab 0, where the name field is.
        find<QTabWidget>("PageControl")->setCurrentIndex(2);
        // Cleared after show(), so that what is counted below comes from the OK click and not from
        // the opening.
        messages.clear();
        const QString typed = QString::fromUtf8(c.typed);
        find<QLineEdit>("PageNameEdt")->setText(typed);
        click("OKBtn");
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.entries.isEmpty());
            // The caller sees the trimmed name: "  Hof " comes back as "Hof" and the file is
            // Haus_Hof.SHT. In the refused cases the request still holds the name it was opened
            // with.
            EXPECT_EQ(window->request().SiteName, typed.trimmed());
            EXPECT_EQ(window->result(), QDialog::Accepted);
            EXPECT_TRUE(dir.exists(QStringLiteral("Haus_") + typed.trimmed() + QStringLiteral(".SHT")));
            EXPECT_FALSE(window->isVisible());
        } else {
            EXPECT_EQ(messages.texts(), QStringList{c.message});
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(find<QTabWidget>("PageControl")->currentIndex(), 0);
            EXPECT_EQ(window->request().SiteName, QString::fromUtf8(c.site));
            EXPECT_EQ(find<QLineEdit>("PageNameEdt")->text(), typed.trimmed()); // kept for correction
            // The typed name counts as a change, and closing a changed page asks first. Marking
            // the document clean lets reject() close without that question, so the window is ready
            // for the next case.
            doc.setClean();
            window->reject();
        }
    }
}

// The check on leaving the field is a second one beside the check on OK. It reports and does
// nothing more: the text stays, and the SiteNamPnl label goes on showing what was typed although
// the name is not usable.
TEST_F(SiteDefTest, ForbiddenPageNameIsRefusedWhenTheFieldIsLeft)
{
    openNew();
    auto* name = find<QLineEdit>("PageNameEdt");
    name->setText(QStringLiteral("a:b"));
    focusOut(name);
    // Lets anything the focus change has queued run before the messages are read.
    QApplication::processEvents();
    EXPECT_EQ(messages.texts(),
              QStringList{rs::format(rs::CharacterNotAllowed,
                                     {QStringLiteral("\":\""), QStringLiteral("Seitenname")})});
    EXPECT_EQ(name->text(), QStringLiteral("a:b"));
    EXPECT_EQ(find<QLabel>("SiteNamPnl")->text(), QStringLiteral("a:b"));
}

// Opens two pages one after the other in the same window. The second has none of the first one's
// settings in its file, so any value of A still showing in B would mean that the definition was
// not started afresh.
TEST_F(SiteDefTest, ExistingPageIsReadFromAFreshDefinition)
{
    openExisting(QStringLiteral("A"),
                 minimalPage(QStringLiteral("A"),
                             {QStringLiteral("AUTOWIDTH=1"), QStringLiteral("BW=800"),
                              QStringLiteral("#003000"), QStringLiteral("OBWIDTH=5"),
                              QStringLiteral("OWWIDTH=-3"), QStringLiteral("#008000"),
                              QStringLiteral("SHEAD=Gr&uuml;&szuml;e")}));
    EXPECT_TRUE(find<QCheckBox>("AutoHandyDetectCB")->isChecked());
    // The width stays readable while its box is greyed out: 800 from the file is shown, but it
    // cannot be edited as long as AUTOWIDTH is on.
    EXPECT_FALSE(find<QSpinBox>("BrowserWidthSE")->isEnabled());
    EXPECT_FALSE(find<QLabel>("FixWidthLb")->isEnabled());
    EXPECT_EQ(find<QSpinBox>("BrowserWidthSE")->value(), 800);
    // The stored 5 is raised to 20, while the negative OWWIDTH below is shown unchanged as -3. A
    // correction made while loading must not count as an edit, which the check of isModified()
    // further down secures.
    EXPECT_EQ(find<QSpinBox>("ObjBreiteSE")->value(), 20);
    EXPECT_EQ(find<QSpinBox>("WertBreiteSE")->value(), -3);
    // Entities of the file are decoded for the field, so the user edits "Grüße" and not
    // "Gr&uuml;&szlig;e".
    EXPECT_EQ(find<QLineEdit>("PageHeadEdt")->text(), QStringLiteral("Grüße"));
    EXPECT_EQ(find<QLabel>("HeadFontPnl")->text(), QStringLiteral("Grüße"));
    EXPECT_EQ(find<QLabel>("SiteNamPnl")->text(), QStringLiteral("A"));
    EXPECT_EQ(doc.page().FileVersion, 140);
    EXPECT_FALSE(doc.isModified());

    window->reject();
    openExisting(QStringLiteral("B"), minimalPage(QStringLiteral("B")));
    EXPECT_FALSE(find<QCheckBox>("AutoHandyDetectCB")->isChecked());
    EXPECT_TRUE(find<QSpinBox>("BrowserWidthSE")->isEnabled());
    // B names no width, so 0 and, below, 180 are the values of a fresh definition; 800 and 20 here
    // would be left over from A.
    EXPECT_EQ(find<QSpinBox>("BrowserWidthSE")->value(), 0);
    EXPECT_EQ(find<QSpinBox>("ObjBreiteSE")->value(), 180);
    EXPECT_TRUE(find<QLineEdit>("PageHeadEdt")->text().isEmpty());
    EXPECT_TRUE(messages.entries.isEmpty());
}

// The counterpart to opening a readable page: when reading fails, the settings of the page before
// stay (BW=640), but its contents such as the headline are emptied. The user gets one message and
// a usable window.
TEST_F(SiteDefTest, UnreadablePageOpensEmptiedWithTheOtherSettingsKept)
{
    openExisting(QStringLiteral("A"), minimalPage(QStringLiteral("A"), {QStringLiteral("BW=640")}));
    find<QLineEdit>("PageHeadEdt")->setText(QStringLiteral("Alt"));
    window->reject(); // asked, and answered Yes
    // Removes the question asked by reject(), so that the single message expected below can only
    // be the one about the file.
    messages.clear();
    request.SiteName = QStringLiteral("Fehlt");
    show();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(res(rs::FileNotFound) + QStringLiteral(": ")));
    EXPECT_EQ(find<QSpinBox>("BrowserWidthSE")->value(), 640);
    EXPECT_TRUE(find<QLineEdit>("PageHeadEdt")->text().isEmpty());
}

// setChecked() emits toggled but not clicked, so this passes only if the enabling hangs on the
// state of the box. Tied to clicks alone, it would be missed whenever code sets the box.
TEST_F(SiteDefTest, CallerSettingOfTheMobileBoxDisablesTheFixedWidth)
{
    find<QCheckBox>("AutoHandyDetectCB")->setChecked(true);
    EXPECT_FALSE(find<QSpinBox>("BrowserWidthSE")->isEnabled());
    EXPECT_FALSE(find<QLabel>("FixWidthLb")->isEnabled());
    find<QCheckBox>("AutoHandyDetectCB")->setChecked(false);
    EXPECT_TRUE(find<QSpinBox>("BrowserWidthSE")->isEnabled());
}

// The first page of a fresh window has the fonts a page starts with: headline "MS Sans Serif"
// 8 point bold, object names and values "Arial" 8 point bold, navigation "Arial" 8 point
// underlined; the same as a page written by the command line.
TEST_F(SiteDefTest, FirstNewPageHasTheStartingFonts)
{
    openNew();
    const QStringList written = confirm(QStringLiteral("Neu"));
    // The expected lines come from a default PageDefinition that never passes through the window,
    // which catches controls whose initial fonts drift from those of the definition.
    PageDefinition fresh;
    fresh.SiteName = QStringLiteral("Neu");
    const QStringList expected = decodeLines(pageFileBytes(fresh, values.Model.TypeList));
    // Three keys times four blocks give twelve comparisons. The equals sign belongs to the prefix,
    // and FS with HEAD= gives "FSHEAD=", which does not match the FSTHEAD line.
    for (const QString& key : {QStringLiteral("FN"), QStringLiteral("FS"), QStringLiteral("FST")}) {
        for (const char* block : {"HEAD=", "OBJ=", "VAL=", "NAV="}) {
            const QString start = key + QString::fromLatin1(block);
            EXPECT_EQ(linesStartingWith(written, start), linesStartingWith(expected, start)) << start.toStdString();
        }
    }
    // Pins one absolute value, since the comparison above would also pass if both sides lacked a
    // line or had the same wrong font.
    EXPECT_TRUE(written.contains(QStringLiteral("FNHEAD=MS Sans Serif")));
}

// Fonts carry over from the page opened before, backgrounds do not: the file gives FCBHEAD, FCBNAV
// and BG three different colours, and each must come out as FFFFFF, while name, size and style of
// the headline stay.
TEST_F(SiteDefTest, NewPageKeepsTheFontsOfThePageBeforeWithWhiteBackgrounds)
{
    openExisting(QStringLiteral("A"),
                 minimalPage(QStringLiteral("A"),
                             {QStringLiteral("BG=00FF00"), QStringLiteral("#003000"),
                              QStringLiteral("FNHEAD=Arial"), QStringLiteral("FSHEAD=12"),
                              QStringLiteral("FSTHEAD=0"), QStringLiteral("FCBHEAD=0000FF"),
                              QStringLiteral("FCBNAV=FF0000")}));
    window->reject();
    openNew();
    const QStringList lines = confirm(QStringLiteral("Neu"));
    for (const char* expected : {"FNHEAD=Arial", "FSHEAD=12", "FSTHEAD=0", "FCBHEAD=FFFFFF",
                                 "FCBNAV=FFFFFF", "BG=FFFFFF"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(expected))) << expected;
}

// With a template chosen for the group, a new page is written with the template's look and
// navigation, and nothing of the page opened before.
TEST_F(SiteDefTest, NewPageTakesTheLookOfTheGroupsTemplate)
{
    // This page is opened merely to leave Arial 12 behind in the window. Without a template the
    // next new page would take it over, so finding Georgia 16 proves that the template wins.
    openExisting(QStringLiteral("A"), minimalPage(QStringLiteral("A"), {QStringLiteral("#003000"),
                                                                       QStringLiteral("FNHEAD=Arial"),
                                                                       QStringLiteral("FSHEAD=12")}));
    window->reject();
    PageDefinition look;
    look.HeadFont = {QStringLiteral("Georgia"), 16, 0, 0x000000, 0x00FF00};
    look.Background = 0x0000FF;
    look.Links = {{QStringLiteral("Zur Startseite"), QStringLiteral("A")}};
    request.TemplatePage = look;
    openNew();
    const QStringList lines = confirm(QStringLiteral("Neu"));
    // Colour values carry red in the low byte, so the background 0x0000FF is written as BG=FF0000.
    // The headline's 0x00FF00 reads the same both ways.
    for (const char* expected : {"FNHEAD=Georgia", "FSHEAD=16", "FCBHEAD=00FF00", "BG=FF0000"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(expected))) << expected;
    // Only the start is compared because the link name is followed by a control character and the
    // target.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        return line.startsWith(QStringLiteral("NAVI=Zur Startseite"));
    })) << lines.join(u'\n').toStdString();
}

// A hit of the search across the site opens its page at the text, on its tab, with the control
// that holds it focused and the hit selected where the control can select a part.
TEST_F(SiteDefTest, SearchHitOpensThePageAtItsText)
{
    // A link is written as name, character 3, target, character 11, so the NAVI line holds two
    // entries. The word "Flur" occurs in several places on purpose: a hit has to lead to its own
    // place and not to the first match.
    const QByteArray file = encodeLines(
        {QStringLiteral("#001000=Flur"), QStringLiteral("FILEVERS=140"), QStringLiteral("#008000"),
         QStringLiteral("SHEAD=Licht im Flur"), QStringLiteral("#009000=2"),
         QString(QStringLiteral("NAVI=Start") + QChar(3) + QStringLiteral("Start") + QChar(11) + QStringLiteral("Flur")
                 + QChar(3) + QStringLiteral(">flur") + QChar(11)),
         QStringLiteral("#010000"), QStringLiteral("OBJROW=Temp1@Temperatur@1@O@1@N@1@0@0@1"),
         QStringLiteral("OBJROW=Lampe@Licht Flur@1@O@2@U@1@"), QStringLiteral("#011000"),
         QStringLiteral("MACRO=AllesAus@Flur aus@1"), QStringLiteral("#020000"), QStringLiteral("HTML1=<p>"),
         QStringLiteral("HTML1=Im Flur</p>"), QStringLiteral("#099000")});
    const struct {
        TextPlace place;
        int line;
        int start;
        const char* control;
        int tab;
    } cases[] = {
        {TextPlace::Headline, 0, 9, "PageHeadEdt", 0},
        {TextPlace::ObjectDescription, 1, 6, "SG", 1},
        {TextPlace::MacroDescription, 0, 0, "MG", 1},
        {TextPlace::LinkName, 1, 0, "NaviLB", 2},
        {TextPlace::Html1, 1, 3, "HTMLCode1MB", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        window->reject();
        // The hit has to be in the request before the page is opened, since it is the opening that
        // acts on it.
        request.ShowText = TextHit{QStringLiteral("Flur"), c.place, c.line, c.start, 4, {}};
        openExisting(QStringLiteral("Flur"), file);
        EXPECT_EQ(find<QTabWidget>("PageControl")->currentIndex(), c.tab);
        // QWidget::focusWidget() names the child that has, or would get, the focus inside this
        // window, so the check does not depend on the window being active. It can be null, hence
        // the assertion before it is used.
        ASSERT_NE(window->focusWidget(), nullptr);
        EXPECT_EQ(window->focusWidget()->objectName(), QString::fromLatin1(c.control));
        if (auto* line = qobject_cast<QLineEdit*>(window->focusWidget())) {
            EXPECT_EQ(line->selectedText(), QStringLiteral("Flur"));
        }
        if (auto* text = qobject_cast<QPlainTextEdit*>(window->focusWidget())) {
            EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("Flur"));
        }
        // The grids and the list cannot select part of a text, so for them the current row has to
        // be the hit's line; in both grids column 1 is the one with the description.
        if (auto* grid = qobject_cast<QTableWidget*>(window->focusWidget())) {
            EXPECT_EQ(grid->currentRow(), c.line);
            EXPECT_EQ(grid->currentColumn(), 1);
        }
        if (auto* list = qobject_cast<QListWidget*>(window->focusWidget())) {
            EXPECT_EQ(list->currentRow(), c.line);
        }
    }
    // Without a hit the page opens as always: the layout tab, the name field.
    window->reject();
    // The request keeps its values between openings, so the hit has to be removed or the last case
    // would be shown again.
    request.ShowText.reset();
    openExisting(QStringLiteral("Flur"), file);
    EXPECT_EQ(find<QTabWidget>("PageControl")->currentIndex(), 0);
    EXPECT_EQ(window->focusWidget(), find<QLineEdit>("PageNameEdt"));
}

TEST_F(SiteDefTest, FontsAndColoursReachTheWrittenFile)
{
    // Colour values hold red in the low byte; the file writes RRGGBB.
    struct Sample {
        const char* fontButton;
        const char* colorButton;
        const char* suffix;
        qint32 font;
        qint32 background;
        const char* fontText;
        const char* backgroundText;
    };
    // The byte order turns round on writing: 0x123456 has red 56, green 34 and blue 12 and becomes
    // "563412". Values with three different bytes reveal a swap that a plain green, 0x00FF00,
    // would hide.
    const Sample samples[] = {
        {"HeadFontBtn", "HeadBGColBtn", "HEAD", 0x0000FF, 0x00FF00, "FF0000", "00FF00"},
        {"ObjektFontBtn", "ObjektBGColBtn", "OBJ", 0x123456, 0xABCDEF, "563412", "EFCDAB"},
        {"ValueFontBtn", "ValueBGColBtn", "VAL", 0x010203, 0x0A0B0C, "030201", "0C0B0A"},
        {"NaviFontlBtn", "NaviBGColBtn", "NAV", 0xFF0000, 0x000001, "0000FF", "010000"},
    };
    openNew();
    for (const Sample& s : samples) {
        // The answer also carries a black background. The colour button is clicked after the font
        // button, so the FCB line must show the colour chosen there and not this black.
        fontAnswer = FontSample{QStringLiteral("Courier New"), 14, StyleBold | StyleItalic, s.font, kBlack};
        click(s.fontButton);
        colorAnswer = s.background;
        click(s.colorButton);
    }
    colorAnswer = 0x336699;
    click("ColBGPnl");
    // Has to be checked before confirm(), because a successful save marks the document clean
    // again.
    EXPECT_TRUE(doc.isModified()); // confirmed fonts and colours change the page

    const QStringList lines = confirm(QStringLiteral("Bunt"));
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.suffix);
        const QString suffix = QString::fromLatin1(s.suffix);
        for (const QString& expected :
             {QStringLiteral("FN") + suffix + QStringLiteral("=Courier New"),
              QStringLiteral("FS") + suffix + QStringLiteral("=14"),
              QStringLiteral("FST") + suffix + QStringLiteral("=3"),
              QStringLiteral("FC") + suffix + u'=' + QString::fromLatin1(s.fontText),
              QStringLiteral("FCB") + suffix + u'=' + QString::fromLatin1(s.backgroundText)})
            EXPECT_TRUE(lines.contains(expected)) << expected.toStdString();
    }
    EXPECT_TRUE(lines.contains(QStringLiteral("BG=996633")));
}

TEST_F(SiteDefTest, CancelledFontDialogChangesNothing)
{
    openNew();
    const QFont before = find<QLabel>("HeadFontPnl")->font();
    // An empty answer stands for a cancelled dialog.
    fontAnswer.reset();
    click("HeadFontBtn");
    EXPECT_EQ(find<QLabel>("HeadFontPnl")->font(), before);
}

// A sample is as wide as its text until it reaches its maximum, which keeps large fonts from
// pushing the layout apart. The height has no such limit and follows the font.
TEST_F(SiteDefTest, SamplesStopAtTheirWidths)
{
    struct Case {
        const char* button;
        const char* sample;
        int maxWidth;
    };
    const Case cases[] = {{"HeadFontBtn", "HeadFontPnl", 240},
                          {"ObjektFontBtn", "ObjektFontPnl", 175},
                          {"ValueFontBtn", "ValueFontPnl", 175},
                          {"NaviFontlBtn", "NaviFontPnl", 440}};
    openNew();
    // HeadFontPnl shows the headline, so it needs some text before its width can be measured.
    find<QLineEdit>("PageHeadEdt")->setText(QStringLiteral("Willkommen im Haus"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        auto* sample = find<QLabel>(c.sample);
        fontAnswer = FontSample{QStringLiteral("Arial"), 8, 0, kBlack, kWhite};
        click(c.button);
        const int small = sample->width();
        EXPECT_LT(small, c.maxWidth);
        EXPECT_EQ(small, QFontMetrics(sample->font()).horizontalAdvance(sample->text()));
        // Changes just the size in the stored answer, so the second click differs from the first
        // in nothing else. At 200 point the text is wider than any of the four limits.
        fontAnswer->size = 200;
        click(c.button);
        EXPECT_EQ(sample->width(), c.maxWidth);
        EXPECT_EQ(sample->height(), QFontMetrics(sample->font()).height());
    }
}

// The actions are closures because each must run on a page opened anew; a change left over from
// one case would make the next one ask as well.
TEST_F(SiteDefTest, CancelAsksOnlyAfterChangesThatCount)
{
    struct Case {
        const char* what;
        std::function<void()> act;
        bool asks;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"a colour and a font",
         [this] {
             colorAnswer = 0x123456;
             click("ColBGPnl");
             click("HeadBGColBtn");
             fontAnswer = FontSample{QStringLiteral("Arial"), 12, 0, kBlack, kWhite};
             click("HeadFontBtn");
         },
         true},
        {"build order", [this] {
             find<QListWidget>("PagePosLB")->setCurrentRow(2);
             click("PagePosUpBtn");
         }, true},
        {"a box", [this] { find<QCheckBox>("NoAutoScaleCB")->click(); }, true},
        {"fields entered and left unchanged",
         [this] {
             // Covers a line edit, spin boxes and an HTML field: gaining and losing the focus must
             // not write a value back as a change.
             for (const char* name : {"PageNameEdt", "ObjBreiteSE", "HTMLCode2MB", "RahmenbreiteSE"}) {
                 focusIn(find<QWidget>(name));
                 focusOut(find<QWidget>(name));
             }
         },
         false},
        {"headline typed and left",
         [this] {
             auto* head = find<QLineEdit>("PageHeadEdt");
             focusIn(head);
             head->setText(QStringLiteral("Neu"));
             focusOut(head);
         },
         true},
        {"a width of the objects group changed", [this] { find<QSpinBox>("ObjBreiteSE")->setValue(300); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openNew();
        c.act();
        // Drops whatever the action itself has reported, leaving the question of the Cancel click
        // as the one thing counted.
        messages.clear();
        click("CancelBtn");
        if (c.asks)
            EXPECT_EQ(messages.texts(), QStringList{res(rs::UnsavedPage)});
        else
            EXPECT_TRUE(messages.entries.isEmpty());
        EXPECT_FALSE(window->isVisible()); // the recorder answers Yes
        EXPECT_EQ(window->result(), QDialog::Rejected);
    }
}

TEST_F(SiteDefTest, AnsweringNoKeepsTheWindowOpen)
{
    openNew();
    find<QLineEdit>("PageNameEdt")->setText(QStringLiteral("Bad"));
    // The list is used up question by question: the first takes this No, and the Escape below
    // finds it empty and gets the recorder's usual Yes. Both questions are recorded, hence the two
    // texts at the end.
    messages.answers = {Messages::Answer::No};
    click("CancelBtn");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(doc.isModified());
    QTest::keyClick(window.get(), Qt::Key_Escape); // Yes now
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(messages.texts().size(), 2);
}

// Walks through one window in a fixed order, each step building on the state left by the one
// before: box on, input on, refused click, then the HTML tab.
TEST_F(SiteDefTest, AutomaticRefreshAndInputsExcludeEachOther)
{
    openNew();
    auto* refresh = find<QCheckBox>("AutoAktCB");
    auto* grid = find<QTableWidget>("SG");
    find<QTabWidget>("PageControl")->setCurrentIndex(1);
    addObject(QStringLiteral("Temp1"));
    // The cell's rectangle is in viewport coordinates, so the click goes to the viewport and not
    // to the grid. The grid's tab has to be the current one for the cell to be laid out.
    const auto clickInput = [grid] {
        const QRect cell = grid->visualRect(grid->model()->index(0, 2));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    };

    // 1: checking the box with inputs all "nein" keeps it checked
    refresh->click();
    EXPECT_TRUE(refresh->isChecked());
    EXPECT_TRUE(messages.entries.isEmpty());

    // 2: switching an input to "ja" while it is on
    clickInput();
    EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("ja"));
    EXPECT_EQ(messages.texts(), QStringList{kRefreshMessage});
    // The later choice wins here: the input stays "ja" and the box goes off. In the next step the
    // order is reversed, and it is the click on the box that is refused.
    EXPECT_FALSE(refresh->isChecked());

    // 1: checking the box with an input "ja"; the refused click is no step to take back
    messages.clear();
    QApplication::processEvents();
    // Read after the queued events have run, so that a step recorded late by the earlier clicks is
    // not blamed on the refused one. The events are run again before the second count for the same
    // reason.
    const int steps = doc.stepCount();
    refresh->click();
    QApplication::processEvents();
    EXPECT_EQ(messages.texts(), QStringList{kRefreshMessage});
    EXPECT_FALSE(refresh->isChecked());
    EXPECT_EQ(doc.stepCount(), steps);

    // 4: entering the HTML tab disables the box silently while an input is on
    messages.clear();
    find<QTabWidget>("PageControl")->setCurrentIndex(3);
    // The enabling is worked out on entering the HTML tab and not when an input changes. That is
    // why the box stays disabled after the input is back at "nein" and recovers on the next visit.
    EXPECT_FALSE(refresh->isEnabled());
    EXPECT_FALSE(refresh->isChecked());
    find<QTabWidget>("PageControl")->setCurrentIndex(1);
    clickInput(); // back to "nein"
    EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("nein"));
    EXPECT_FALSE(refresh->isEnabled()); // until the tab is entered again
    find<QTabWidget>("PageControl")->setCurrentIndex(3);
    EXPECT_TRUE(refresh->isEnabled());
    EXPECT_TRUE(messages.entries.isEmpty());
}

// A file can hold the combination that the controls exclude. It is opened with the box checked,
// and the conflict is settled on saving: the refresh goes off, its 30 seconds are kept and the
// object's row keeps its 1.
TEST_F(SiteDefTest, ConfirmingTurnsAutomaticRefreshOffWhenAnInputIsOn)
{
    openExisting(QStringLiteral("A"),
                 minimalPage(QStringLiteral("A"),
                             {QStringLiteral("#007000"), QStringLiteral("AutoAkt=1"),
                              QStringLiteral("AutoAktSec=30"), QStringLiteral("#010000"),
                              QStringLiteral("OBJROW=Temp1@Temperatur@1@O@12@N@7@0@0@100")}));
    EXPECT_TRUE(find<QCheckBox>("AutoAktCB")->isChecked());
    const QStringList lines = confirm(QStringLiteral("A"));
    EXPECT_EQ(messages.texts(), QStringList{kRefreshMessage});
    EXPECT_TRUE(lines.contains(QStringLiteral("AutoAkt=0")));
    EXPECT_TRUE(lines.contains(QStringLiteral("AutoAktSec=30")));
    EXPECT_EQ(linesStartingWith(lines, QStringLiteral("OBJROW=Temp1@Temperatur@1@")).size(), 1);
}

// From the order 0 1 2 3 4 5, moving row 2 up gives 0 2 1 3 4 5, and the selection goes along to
// row 1. Unchecking row 2 then hits entry 1, so the file reads "0x;2x;1;3x;4;5;".
TEST_F(SiteDefTest, BuildOrderEntriesMoveWithTheirCheckMarks)
{
    openNew();
    auto* order = find<QListWidget>("PagePosLB");
    order->setCurrentRow(2); // "Makros"
    click("PagePosUpBtn");
    EXPECT_EQ(order->item(1)->text(), QStringLiteral("Makros"));
    EXPECT_EQ(order->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(order->currentRow(), 1);
    order->setCurrentRow(0);
    click("PagePosUpBtn"); // the first stays first
    order->setCurrentRow(5);
    click("PagePosDownBtn"); // the last stays last
    EXPECT_EQ(order->item(0)->text(), QStringLiteral("Navigationszeile 1"));
    EXPECT_EQ(order->item(5)->text(), QStringLiteral("HTML-Einfügung 2"));
    order->item(2)->setCheckState(Qt::Unchecked); // "Objekte"
    EXPECT_TRUE(doc.isModified());

    const QStringList lines = confirm(QStringLiteral("Ohne"));
    EXPECT_TRUE(lines.contains(QStringLiteral("PAGEPOS=0x;2x;1;3x;4;5;")));
    // An unchecked entry loses its block as well as its x: with "Objekte" off, no #010000 is
    // written, although a default page has one.
    EXPECT_FALSE(lines.contains(QStringLiteral("#010000")));

    // Reopened: the entry unchecked in its place, the objects grid empty.
    request.SiteName = QStringLiteral("Ohne");
    request.NewPage = false;
    show();
    // The list is the same widget as before, since the window is used again; its contents come
    // from the file just written.
    EXPECT_EQ(order->item(2)->text(), QStringLiteral("Objekte"));
    EXPECT_EQ(order->item(2)->checkState(), Qt::Unchecked);
    // The one row is what an objects grid without objects shows.
    EXPECT_EQ(find<QTableWidget>("SG")->rowCount(), 1);
}

TEST_F(SiteDefTest, GridColumnsFollowTheWindowWidth)
{
    openNew();
    find<QTabWidget>("PageControl")->setCurrentIndex(1);
    auto* sg = find<QTableWidget>("SG");
    auto* mg = find<QTableWidget>("MG");
    // Two sizes, so that fixed widths which happen to fit one of them fail at the other. The
    // resize reaches the grids through the event loop, hence processEvents() before measuring.
    for (const QSize size : {QSize(1000, 600), QSize(1400, 800)}) {
        window->resize(size);
        QApplication::processEvents();
        const int w = sg->width();
        // For a grid 900 wide this gives 350 and 450, which leaves 100 for the rest. A macro grid
        // of 895 gets 375 and 495, leaving 25.
        EXPECT_EQ(sg->columnWidth(0), w / 2 - 100);
        EXPECT_EQ(sg->columnWidth(1), w / 2);
        const int m = mg->width();
        EXPECT_EQ(mg->columnWidth(0), (m - 295) / 2 + 75);
        EXPECT_EQ(mg->columnWidth(1), (m - 295) / 2 + 195);
    }
}

TEST_F(SiteDefTest, AccessKeysAreUniqueOnEveryTab)
{
    // An access key used twice only moves the focus between the two; it must be unique among the
    // tabs' captions, the controls of the tab and the editor's own buttons.
    auto* tabs = find<QTabWidget>("PageControl");
    // The tab captions can be reached from any tab, so they are put into the list of every page
    // before its own controls.
    QStringList shared;
    for (int i = 0; i < tabs->count(); ++i)
        shared.append(tabs->tabText(i));
    // Takes the character after the first ampersand in lower case, so "&Seite" and "Aus&schalten"
    // clash on s. A caption without one, or with one at its very end, gives a null character and
    // is skipped.
    const auto key = [](const QString& caption) {
        const qsizetype amp = caption.indexOf(u'&');
        return amp >= 0 && amp + 1 < caption.size() ? caption[amp + 1].toLower() : QChar();
    };
    for (int i = 0; i < tabs->count(); ++i) {
        SCOPED_TRACE(tabs->tabText(i).toStdString());
        QStringList captions = shared;
        const QWidget* page = tabs->widget(i);
        // findChildren() searches all levels, so controls nested in group boxes are included.
        for (const QLabel* l : page->findChildren<QLabel*>())
            captions.append(l->text());
        for (const QAbstractButton* b : page->findChildren<QAbstractButton*>())
            captions.append(b->text());
        for (const QGroupBox* g : page->findChildren<QGroupBox*>())
            captions.append(g->title());
        QHash<QChar, QString> seen;
        for (const QString& caption : captions) {
            const QChar k = key(caption);
            if (k.isNull())
                continue;
            EXPECT_FALSE(seen.contains(k)) << caption.toStdString() << " and "
                                           << seen.value(k).toStdString();
            seen.insert(k, caption);
        }
    }
}

// A file stands where the data folder would be: the folder names itself in the message.
TEST_F(SiteDefTest, FailedWriteKeepsTheWindowOpenAndTheCallersName)
{
    dir.write(QStringLiteral("Datei"), "kein Ordner");
    request.DirDat = dir.file(QStringLiteral("Datei"));
    openNew();
    confirm(QStringLiteral("Garage"));
    ASSERT_EQ(messages.texts().size(), 1);
    // Only the start is compared, which leaves open what the message adds after naming the folder.
    EXPECT_TRUE(messages.texts()[0].startsWith(rs::format(rs::FolderNotCreated, {request.DirDat, {}})))
        << messages.texts()[0].toStdString();
    EXPECT_TRUE(window->isVisible());
    // The name is handed to the caller after a successful write; set earlier, the caller would go
    // on with a page that does not exist.
    EXPECT_TRUE(window->request().SiteName.isEmpty());
}

// The first page of a new installation: the proposed data folder is created with its parents.
TEST_F(SiteDefTest, FirstPageCreatesTheDataFolder)
{
    // Neither of the two folder levels exists in the fresh temporary folder, so creating just the
    // last one would fail.
    request.DirDat = dir.file(QStringLiteral("Dokumente/Vexo WEB-Server"));
    openNew();
    confirm(QStringLiteral("Garage"));
    EXPECT_TRUE(QFileInfo(request.DirDat + QStringLiteral("/Haus_Garage.SHT")).isFile());
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_FALSE(window->isVisible());
}

// A file of the page's name that is no page file (lines ended by CR alone read as one line) is
// only replaced when the user answers "Ja"; "Nein" leaves it and the window open.
TEST_F(SiteDefTest, FileThatIsNoPageIsReplacedOnlyOnRequest)
{
    const QByteArray crOnly = "@V=HTM100\r#001000=Keller\rBW=640\r";
    dir.write(QStringLiteral("Haus_Keller.SHT"), crOnly);
    request.SiteName = QStringLiteral("Keller");
    show();
    // Opening such a file may itself report something; cleared, the last entry below belongs to
    // the OK click.
    messages.clear();
    messages.answers = {Messages::Answer::No};
    click("OKBtn");
    EXPECT_EQ(messages.entries.last().kind, RecordingMessages::Entry::Question);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(dir.read(QStringLiteral("Haus_Keller.SHT")), crOnly);

    // The refusal is not remembered: the second OK asks again, and this Yes lets the file be
    // replaced. The new content starts with lines ended by CR and LF.
    messages.answers = {Messages::Answer::Yes};
    click("OKBtn");
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(dir.read(QStringLiteral("Haus_Keller.SHT")).startsWith("@V=HTM100\r\n#001000=Keller\r\n"));
}

TEST_F(SiteDefTest, KeyboardReachesEveryControlAndEnterConfirms)
{
    openNew();
    // Tab walks the first tab in reading order and ends at the editor's buttons.
    QStringList visited;
    // The limit of 60 ends the walk if the buttons are never reached. The key goes to whatever
    // holds the focus at that moment, as it would for a user.
    for (int i = 0; i < 60 && !visited.contains(QStringLiteral("CancelBtn")); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget()->objectName());
    }
    // Only landmarks are listed, and other stops may lie between them. PageNameEdt is left out
    // because the focus starts there.
    const QStringList order{QStringLiteral("ColBGPnl"),    QStringLiteral("PageHeadEdt"),
                            QStringLiteral("HeadFontBtn"), QStringLiteral("LeftMarginHeadlineSE"),
                            QStringLiteral("ObjektFontBtn"), QStringLiteral("InputWidthSE"),
                            QStringLiteral("PageWidthSE"), QStringLiteral("RowHeightMacroSE"),
                            QStringLiteral("PagePosLB"),   QStringLiteral("AutoHandyDetectCB"),
                            QStringLiteral("AutoAktSecSE"), QStringLiteral("OKBtn"),
                            QStringLiteral("CancelBtn")};
    qsizetype at = -1;
    for (const QString& name : order) {
        const qsizetype found = visited.indexOf(name);
        // One comparison checks both presence and order: a control never visited has index -1,
        // which is not greater than any value of at, not even the first.
        EXPECT_GT(found, at) << name.toStdString() << " in " << visited.join(u' ').toStdString();
        at = std::max(at, found);
    }

    auto* head = find<QLineEdit>("PageHeadEdt");
    head->setFocus();
    find<QLineEdit>("PageNameEdt")->setText(QStringLiteral("Tastatur"));
    // Return is pressed in a field and not on the button, so it has to reach OK as the default
    // button.
    QTest::keyClick(head, Qt::Key_Return);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_TRUE(dir.exists(QStringLiteral("Haus_Tastatur.SHT")));
}

// A page opened and left as it was closes by Escape without a question, whatever it holds; the
// title marks a change the Qt way. A headline the page file cannot keep is refused when the
// field is left and is no step: undoing its mending brings back the headline it replaced.
TEST_F(SiteDefTest, EscapeAndTheTitleFollowTheChangesThatCount)
{
    // The file deviates from what the editor writes: commas in PAGEPOS, no FILEVERS, a numeric
    // entity. Comparing the loaded page with the file's text would call it changed at once; it has
    // to open clean all the same.
    openExisting(QStringLiteral("Flur"),
                 pageFile({QStringLiteral("#001000=Flur"), QStringLiteral("#005000"), QStringLiteral("PAGEPOS=0,1,4"),
                           QStringLiteral("#008000"), QStringLiteral("SHEAD=Flur"),
                           QString(QStringLiteral("#009000=1")), QString(QStringLiteral("NAVI=Start") + QChar(3) + QStringLiteral("Start") + QChar(11)),
                           QStringLiteral("#010000"), QStringLiteral("OBJROW=Temp1@Temperatur@0@O@11@N@7@0@0@100"),
                           QStringLiteral("#020000"), QStringLiteral("HTML1=<b>&#8594;</b>"), QStringLiteral("#099000")}));
    EXPECT_FALSE(window->isWindowModified());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_FALSE(window->isVisible());

    show();
    auto* head = find<QLineEdit>("PageHeadEdt");
    focusIn(head);
    // The arrow is the character that &#8594; stands for in the HTML part above. There the file
    // keeps it as an entity, whereas the headline refuses it.
    head->setText(QStringLiteral("Pfeil → Flur"));
    focusOut(head);
    QApplication::processEvents();
    EXPECT_EQ(messages.texts(), QStringList{rs::format(rs::CharacterNotAllowed,
                                                       {QStringLiteral("\"→\""), QStringLiteral("Überschrift")})});
    EXPECT_EQ(head->text(), QStringLiteral("Pfeil → Flur")); // kept for mending
    EXPECT_EQ(doc.stepCount(), 0);

    messages.clear();
    head->setText(QStringLiteral("Pfeil Flur"));
    focusOut(head);
    QApplication::processEvents();
    EXPECT_TRUE(messages.entries.isEmpty());
    // The refused text and its mending make one step, from "Flur" to "Pfeil Flur". Had the refused
    // text been recorded, there would be two, and undoing would bring back the arrow.
    EXPECT_EQ(doc.stepCount(), 1);
    EXPECT_TRUE(window->isWindowModified());
    click("UndoBtn");
    EXPECT_EQ(head->text(), QStringLiteral("Flur"));
    // Undoing returns to the state as loaded, so the mark in the title goes away without a save.
    EXPECT_FALSE(window->isWindowModified());
}

// F1 opens the help at the page editor's part of it.
TEST_F(SiteDefTest, HelpKeyOpensTheHelpAtThePageEditor)
{
    // Declared before the ScopedDesktop that uses it, so it is destroyed after it and outlives its
    // use.
    FakeDesktop desktop;
    ScopedDesktop scoped(desktop);
    TempDir program;
    program.write(QStringLiteral("WEBServerVexo.html"), "<html></html>");
    values.ProgramDir = program.path();
    openNew();
    QTest::keyClick(window.get(), Qt::Key_F1);
    ASSERT_EQ(desktop.openedUrls.size(), 1);
    // The folder is a temporary one with a changing path, so the end of the address is compared,
    // including the anchor.
    EXPECT_TRUE(desktop.openedUrls[0].endsWith(QStringLiteral("WEBServerVexo.html#seiteneditor"))) << desktop.openedUrls[0].toStdString();
    EXPECT_TRUE(messages.entries.isEmpty());
}

// OK keeps the page as it was as a restore point, under its old name too when it was renamed; a
// new page is kept as absent, so that restoring the point removes it again.
TEST_F(SiteDefTest, OkKeepsThePageAsItWasAsARestorePoint)
{
    // The bytes are kept for comparison: the restore point must hold the file exactly as it stood
    // on disk and not a page written anew.
    const QByteArray old = pageFile({QStringLiteral("#001000=Flur"), QStringLiteral("#008000"), QStringLiteral("SHEAD=Alt")});
    openExisting(QStringLiteral("Flur"), old);
    find<QLineEdit>("PageHeadEdt")->setText(QStringLiteral("Neu"));
    confirm(QStringLiteral("Diele"));
    RestoreStore store(dir.path(), QStringLiteral("Haus"));
    QList<RestorePoint> points = store.points();
    // One OK gives one point even though the renaming concerns two files; both are entries of that
    // point.
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(points[0].action, QStringLiteral("Seite Diele gespeichert"));
    const RestoreFile* flur = points[0].file(QStringLiteral("Haus_Flur.SHT"));
    ASSERT_NE(flur, nullptr);
    // A missing content becomes an empty array, which differs from old and fails the check in the
    // ordinary way.
    EXPECT_EQ(store.bytes(*flur).value_or(QByteArray()), old);
    ASSERT_NE(points[0].file(QStringLiteral("Haus_Diele.SHT")), nullptr);
    // Absent is a recorded state, different from a file the point does not mention, for which
    // file() gives null.
    EXPECT_TRUE(points[0].file(QStringLiteral("Haus_Diele.SHT"))->absent());

    openNew();
    confirm(QStringLiteral("Bad"));
    points = store.points();
    ASSERT_EQ(points.size(), 2);
    // points[0] is the newest point, the one made by saving "Bad". It recorded the page as absent,
    // so restoring it deletes Haus_Bad.SHT.
    ASSERT_TRUE(store.restore(points[0], {}, messages));
    EXPECT_FALSE(dir.exists(QStringLiteral("Haus_Bad.SHT")));
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
}
