// The tabs "Navigation" and "HTML-Einfügungen": page links, external links and their editor,
// the browser button, and HTML lines.
#include "SiteDefTestSupport.h"

#include "tests/support/FakeDesktop.h"
#include "shared/ResourceStrings.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace vexo;
using namespace vexo::test;

namespace {

// Puts the row texts in display order into one list, so that a single comparison checks texts,
// count and order. An empty widget gives an empty list.
QStringList itemsOf(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->item(i)->text());
    return items;
}

} // namespace

// Opens the stored page "Start" of a group of three and turns to the Navigation tab. The widget
// pointers are taken once in SetUp() and used again after reject() and a second show(), so the
// window has to keep its widgets while it is closed.
class SiteDefNaviTest : public SiteDefTest {
protected:
    void SetUp() override
    {
        // The group, the stored file and the request have to be in place before show(). Tests that
        // want another group or file therefore close the window first, change them and show it
        // again.
        pages = {QStringLiteral("Start"), QStringLiteral("Garten"), QStringLiteral("Keller")};
        values.BrowserPath = QStringLiteral("/opt/browser/bin/browser");
        dir.write(QStringLiteral("Haus_Start.SHT"), encodeLines({QStringLiteral("#001000=Start")}));
        request.SiteName = QStringLiteral("Start");
        request.NewPage = false;
        show();
        find<QTabWidget>("PageControl")->setCurrentIndex(2);
        navi = find<QListWidget>("NaviLB");
        panel = find<QWidget>("LinkNamPnl");
        name = find<QLineEdit>("LinkNamEdt");
        target = find<QLineEdit>("LinkTargetEdt");
    }

    // Adds a link the way a user does, by choosing the page and pressing the add button. The name
    // must match an entry exactly; value(0) turns an unknown one into a null item instead of
    // reading past the end.
    void addPageLink(const char* page)
    {
        auto* others = find<QListWidget>("SeitenLB");
        others->setCurrentItem(others->findItems(QString::fromLatin1(page), Qt::MatchExactly).value(0));
        click("SelectNaviBtn");
    }

    // Takes the link editor from opening to OK. If a text is refused the panel stays open, and the
    // caller has to close it before the next link.
    void newExternalLink(const QString& linkName, const QString& address)
    {
        click("NewLinkBtn");
        name->setText(linkName);
        target->setText(address);
        click("OKLinkBtn");
    }

    QListWidget* navi = nullptr;
    QWidget* panel = nullptr;
    QLineEdit* name = nullptr;
    QLineEdit* target = nullptr;
};

TEST_F(SiteDefNaviTest, PageLinksNameTheOtherPages)
{
    EXPECT_EQ(itemsOf(find<QListWidget>("SeitenLB")),
              (QStringList{QStringLiteral("Garten"), QStringLiteral("Keller")})); // sorted, without itself
    addPageLink("Garten");
    // A list entry reads "name : target". A fresh page link uses the page's name for both halves,
    // hence the doubled word.
    EXPECT_EQ(itemsOf(navi), QStringList{QStringLiteral("Garten : Garten")});
    EXPECT_TRUE(doc.isModified());

    navi->setCurrentRow(0);
    EXPECT_EQ(find<QLabel>("NaviFontPnl")->text(), QStringLiteral("Garten"));
    click("LinkNamBtn");
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(name->text(), QStringLiteral("Garten"));
    EXPECT_EQ(target->text(), QStringLiteral("Garten"));
    // The target of a page link is fixed: its field and the browser button are disabled, and just
    // the name can be changed.
    EXPECT_FALSE(target->isEnabled());
    EXPECT_FALSE(find<QPushButton>("SelectLinkBt")->isEnabled());

    // Renaming keeps the target.
    name->setText(QStringLiteral("Draußen"));
    click("OKLinkBtn");
    EXPECT_TRUE(panel->isHidden());
    // The field disabled for the page link is enabled again when the panel closes; otherwise the
    // next external link could not be typed.
    EXPECT_TRUE(target->isEnabled());
    EXPECT_EQ(itemsOf(navi), QStringList{QStringLiteral("Draußen : Garten")});

    const QStringList lines = confirm(QStringLiteral("Start"));
    EXPECT_TRUE(lines.contains(QStringLiteral("#009000=1")));
    // In the file the ß of the name is written as an entity. Character 3 separates name and target
    // and character 11 ends the link, the places where the file in
    // ReadLinksShowTheFirstInTheSample has ":" and "@".
    EXPECT_TRUE(lines.contains(QString(QStringLiteral("NAVI=Drau&szuml;en") + QChar(3) + QStringLiteral("Garten") + QChar(11))));
}

TEST_F(SiteDefNaviTest, ExternalLinksKeepTheirMarkAndOpenInTheBrowser)
{
    // The fake desktop records program starts in started, so the test can check program and
    // arguments without a browser.
    FakeDesktop desktop;
    ScopedDesktop scoped(desktop);
    newExternalLink(QStringLiteral("Wetter"), QStringLiteral("https://example.org/wetter?ort=a b"));
    // The ">" before the target marks an external link in the list. The editor shows the address
    // without it, as the check on target below tells.
    EXPECT_EQ(itemsOf(navi), QStringList{QStringLiteral("Wetter : >https://example.org/wetter?ort=a b")});

    navi->setCurrentRow(0);
    click("LinkNamBtn");
    EXPECT_EQ(target->text(), QStringLiteral("https://example.org/wetter?ort=a b"));
    EXPECT_TRUE(target->isEnabled());
    ASSERT_TRUE(find<QPushButton>("SelectLinkBt")->isEnabled());
    click("SelectLinkBt");
    ASSERT_EQ(desktop.started.size(), 1);
    EXPECT_EQ(desktop.started[0].program, values.BrowserPath);
    // As an address in its encoded form, never as an option of the browser.
    EXPECT_EQ(desktop.started[0].arguments, QStringList{QStringLiteral("https://example.org/wetter?ort=a%20b")});
    // A text with leading dashes would be taken by a browser as an option, not as an address.
    target->setText(QStringLiteral("--user-data-dir=/tmp/x"));
    click("SelectLinkBt");
    // Two results are accepted: a start whose argument does not begin with "-", or no further
    // start at all. In the second case started still holds the one entry from before, and the
    // message has to name the refused text.
    for (const FakeDesktop::Started& s : desktop.started)
        EXPECT_FALSE(s.arguments.value(0).startsWith(u'-')) << s.arguments.value(0).toStdString();
    if (desktop.started.size() == 1) {
        EXPECT_EQ(messages.texts(), QStringList{rs::format(rs::AddressNotShown, {target->text()})});
    }
    messages.clear();
    target->setText(QStringLiteral("https://example.org/"));
    // The address is a good one here, so the message can come from the failed start alone; it
    // names the program instead of the address.
    desktop.startSucceeds = false;
    click("SelectLinkBt");
    EXPECT_EQ(messages.texts(), QStringList{rs::format(rs::ProgramNotStarted, {values.BrowserPath})});
    messages.clear();
    click("CancelLinkBtn");
    EXPECT_TRUE(panel->isHidden());

    // Without a known browser the button stays disabled.
    values.BrowserPath.clear();
    // Cancel dropped the edited target, so the editor opens with the same weather address whose
    // button was enabled before. The emptied path is the one thing that differs, and opening the
    // editor takes it into account.
    click("LinkNamBtn");
    EXPECT_FALSE(find<QPushButton>("SelectLinkBt")->isEnabled());
}

TEST_F(SiteDefNaviTest, NewExternalLinkOpensAnEmptyEditor)
{
    // From here on isModified() speaks just of the click on the new-link button.
    doc.setClean();
    click("NewLinkBtn");
    EXPECT_FALSE(panel->isHidden());
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_TRUE(target->text().isEmpty());
    EXPECT_TRUE(target->isEnabled());
    EXPECT_FALSE(doc.isModified()); // the page changes with the link's OK
}

TEST_F(SiteDefNaviTest, LeavingTheTabCancelsTheLinkEditor)
{
    addPageLink("Keller");
    click("NewLinkBtn");
    name->setText(QStringLiteral("Verworfen"));
    // Turning to another tab discards the typed name like a cancel. Coming back must not bring the
    // panel up again with the old text.
    find<QTabWidget>("PageControl")->setCurrentIndex(0);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(itemsOf(navi), QStringList{QStringLiteral("Keller : Keller")});
    find<QTabWidget>("PageControl")->setCurrentIndex(2);
    EXPECT_TRUE(panel->isHidden());
}

TEST_F(SiteDefNaviTest, EscapeCancelsAndEnterConfirmsTheLinkEditorOnly)
{
    click("NewLinkBtn");
    name->setText(QStringLiteral("Nachrichten"));
    // A dialog usually takes Escape as cancel and Enter as OK for itself. The link editor has to
    // use up both keys, or the whole page editor would close; the isVisible() checks watch for
    // that.
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_TRUE(window->isVisible());
    click("NewLinkBtn");
    name->setText(QStringLiteral("Nachrichten"));
    target->setText(QStringLiteral("news.example"));
    QTest::keyClick(target, Qt::Key_Return);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(itemsOf(navi), QStringList{QStringLiteral("Nachrichten : >news.example")});
}

TEST_F(SiteDefNaviTest, WithoutSelectionNothingHappensButTheMessage)
{
    find<QListWidget>("SeitenLB")->clearSelection();
    EXPECT_FALSE(find<QPushButton>("SelectNaviBtn")->isEnabled()); // no page chosen: nothing to add
    // Unlike the add arrow, these two buttons can be pressed without a selection and answer with a
    // message. The messages add up, so they are cleared for each button.
    for (const char* button : {"LinkNamBtn", "DelLinkBtn"}) {
        messages.clear();
        click(button);
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf16(rs::NothingSelected)}) << button;
    }
    EXPECT_TRUE(panel->isHidden());
}

TEST_F(SiteDefNaviTest, LinksMoveAndDelete)
{
    addPageLink("Garten");
    addPageLink("Keller");
    newExternalLink(QStringLiteral("Wetter"), QStringLiteral("wetter.example"));
    const QStringList three = itemsOf(navi);
    doc.setClean();
    navi->setCurrentRow(0);
    // At the first row there is no place above, and at the last, row 2, none below. Both clicks
    // must leave the order as it was.
    click("NavMoveUpBt");
    navi->setCurrentRow(2);
    click("NavMoveDownBt");
    EXPECT_EQ(itemsOf(navi), three);
    // Row 2, the link "Wetter", is still current after the move that did nothing. It goes to row 1
    // and the selection goes with it, so the delete below hits "Wetter" and leaves the two page
    // links in their first order.
    click("NavMoveUpBt");
    EXPECT_EQ(itemsOf(navi)[1], QStringLiteral("Wetter : >wetter.example"));
    EXPECT_EQ(navi->currentRow(), 1);
    EXPECT_TRUE(doc.isModified());
    doc.setClean();
    click("DelLinkBtn");
    EXPECT_EQ(itemsOf(navi), (QStringList{QStringLiteral("Garten : Garten"), QStringLiteral("Keller : Keller")}));
    EXPECT_TRUE(doc.isModified());
}

TEST_F(SiteDefNaviTest, LinkTextsThePageFileCannotKeepAreRefused)
{
    struct Case {
        const char* linkName;
        const char* address;
        const char* character;
        const char* field;
    };
    // The characters "@" and ":" separate names, targets and links in a NAVI line, so a text
    // holding them could not be read back as typed. The message shows the character in quotes and
    // the label of the field concerned.
    const Case cases[] = {
        {"Mail@Home", "mail.example", "\"@\"", "Name"},
        {"Mail : Home", "mail.example", "\":\"", "Name"},
        {"Mail", "mail.example/?a=\"b\"", "\"\"\"", "Ziel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.linkName);
        messages.clear();
        newExternalLink(QString::fromUtf8(c.linkName), QString::fromUtf8(c.address));
        EXPECT_EQ(messages.texts(),
                  QStringList{rs::format(rs::CharacterNotAllowed,
                                         {QString::fromLatin1(c.character), QString::fromLatin1(c.field)})});
        EXPECT_FALSE(panel->isHidden()); // kept open with the text for correction
        EXPECT_EQ(name->text(), QString::fromUtf8(c.linkName));
        EXPECT_EQ(navi->count(), 0);
        // The refused link left the panel open; closing it lets the next case start from an empty
        // editor.
        click("CancelLinkBtn");
    }
}

TEST_F(SiteDefNaviTest, ReadLinksShowTheFirstInTheSample)
{
    window->reject();
    // The file is replaced while the window is closed, and the following show() reads it. In its
    // NAVI line ":" parts name and target, "@" ends a link and ">" marks the external one, so the
    // line yields two entries.
    dir.write(QStringLiteral("Haus_Start.SHT"),
              encodeLines({QStringLiteral("#001000=Start"), QStringLiteral("FILEVERS=130"),
                           QStringLiteral("#009001=2"), QStringLiteral("NAVI=Start:Start@Info:>info@")}));
    show();
    EXPECT_EQ(itemsOf(navi), (QStringList{QStringLiteral("Start : Start"), QStringLiteral("Info : >info")}));
    EXPECT_EQ(find<QLabel>("NaviFontPnl")->text(), QStringLiteral("Start"));

    // A new page after it has no link: its sample shows the word, not the link of the page before.
    window->reject();
    openNew();
    EXPECT_EQ(find<QLabel>("NaviFontPnl")->text(), QStringLiteral("home"));
}

TEST_F(SiteDefNaviTest, HtmlInsertsAreWrittenOneLinePerLine)
{
    auto* order = find<QListWidget>("PagePosLB");
    order->item(4)->setCheckState(Qt::Checked);
    order->item(5)->setCheckState(Qt::Checked);
    find<QTabWidget>("PageControl")->setCurrentIndex(3);
    // With its tags the line is 3 + 400 + 4 = 407 characters long and has to arrive in the file as
    // one HTML2 line, neither wrapped nor cut.
    const QString longLine = QStringLiteral("<p>") + QString(400, u'x') + QStringLiteral("</p>");
    // The text gives three lines: the blank one in the middle is kept as a bare "HTML1=", while
    // the newline at the end adds no fourth. Read back, the text therefore lacks that last
    // newline.
    find<QPlainTextEdit>("HTMLCode1MB")->setPlainText(QStringLiteral("<div>\n\n</div>\n"));
    find<QPlainTextEdit>("HTMLCode2MB")->setPlainText(longLine);
    const QStringList lines = confirm(QStringLiteral("Start"));
    EXPECT_EQ(linesStartingWith(lines, QStringLiteral("HTML1=")),
              (QStringList{QStringLiteral("HTML1=<div>"), QStringLiteral("HTML1="),
                           QStringLiteral("HTML1=</div>")}));
    EXPECT_EQ(linesStartingWith(lines, QStringLiteral("HTML2=")), QStringList{QStringLiteral("HTML2=") + longLine});

    // Read back into the fields line for line.
    show();
    EXPECT_EQ(find<QPlainTextEdit>("HTMLCode1MB")->toPlainText(), QStringLiteral("<div>\n\n</div>"));
}

// By keys alone: the arrow keys choose a page of the list, Enter adds it; the add arrow is
// enabled only while a page is chosen.
TEST_F(SiteDefNaviTest, ArrowKeysChooseAPageAndEnterAddsIt)
{
    auto* others = find<QListWidget>("SeitenLB");
    auto* add = find<QPushButton>("SelectNaviBtn");
    others->setFocus(Qt::TabFocusReason);
    // Which of the two pages the three keys end on is not fixed by the test; it reads the chosen
    // name from the list and expects that one as the link.
    QTest::keyClick(others, Qt::Key_Down);
    QTest::keyClick(others, Qt::Key_Down);
    QTest::keyClick(others, Qt::Key_Up);
    ASSERT_NE(others->currentItem(), nullptr);
    EXPECT_TRUE(others->currentItem()->isSelected());
    EXPECT_TRUE(add->isEnabled());
    const QString chosen = others->currentItem()->text();
    QTest::keyClick(others, Qt::Key_Return);
    EXPECT_EQ(itemsOf(navi), QStringList{chosen + QStringLiteral(" : ") + chosen});
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();

    // A group of one page offers none to link to: the arrow stays disabled.
    window->reject();
    // The group shrinks to the open page itself, which is not offered as a target, so the list has
    // to come out empty.
    pages = {QStringLiteral("Start")};
    show();
    EXPECT_EQ(others->count(), 0);
    EXPECT_FALSE(add->isEnabled());
}
