// The page editor's preview pane: it follows every kind of change at once, never changes the
// page, shows rows the project lacks, and the browser button opens the whole page.
#include "SiteDefTestSupport.h"

#include "editor/settings/PreviewFolders.h"
#include "editor/ui/SiteDefPreview.h"
#include "platform/AtomicFile.h"
#include "tests/support/FakeDesktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <functional>

using namespace vexo;
using namespace vexo::test;

namespace {

// Drives the pane through the editor window of the base fixture and judges it by fragments of the
// HTML that shownHtml returns. A test opens a page, shows the pane with PreviewBtn, operates
// controls found by object name and waits for the expected fragment. Colour and font dialogs are
// answered from colorAnswer and fontAnswer, which must be set before the click that asks for them.
// The browser test records program starts in a fake desktop and reads the written page back from
// disk.
class SiteDefPreviewTest : public SiteDefTest {
protected:
    SiteDefPreview* pane() const { return find<SiteDefPreview>("PreviewPnl"); }

    void showPane()
    {
        find<QPushButton>("PreviewBtn")->setChecked(true);
        ASSERT_TRUE(pane()->isVisible());
        // Checked without running the event loop: showing the pane must draw it at once, while
        // later changes may be drawn with a delay.
        ASSERT_FALSE(pane()->shownHtml().isEmpty());
    }

    // Waits until the pane shows the text; the pane draws once the event loop is free.
    ::testing::AssertionResult paneShows(const QString& text) const
    {
        // Stops at the first match, so a fragment only proves a change if the HTML before that
        // change did not contain it.
        if (QTest::qWaitFor([&] { return pane()->shownHtml().contains(text); }, 2000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the pane does not show " << text.toStdString() << "\n"
                                             << pane()->shownHtml().toStdString();
    }
};

} // namespace

// The changes build on one another on a single page, so their order matters: the last two need the
// object rows and the HTML insert made before them.
TEST_F(SiteDefPreviewTest, PaneFollowsEveryKindOfChange)
{
    openNew();
    showPane();
    struct Change {
        const char* what;
        std::function<void()> make;
        QString shown;
    };
    // Colours are held with red in the lowest byte, so 0x332211 must come out as #112233. The page
    // width reaches the style sheet as typed, 640 as 640px, but the headline margin is converted,
    // 10 to 38px. The font answer passes on name, size, style and colour only, so its kWhite does
    // not reach the page.
    const Change changes[] = {
        {"headline typed", [this] { find<QLineEdit>("PageHeadEdt")->setText(QStringLiteral("Wohnzimmer <EG>")); },
         QStringLiteral("<span class=\"vx-head\">Wohnzimmer &lt;EG&gt;</span>")},
        {"page background chosen",
         [this] { colorAnswer = 0x332211; click("ColBGPnl"); },
         QStringLiteral("<body bgcolor=\"#112233\">")},
        {"headline background chosen",
         [this] { colorAnswer = 0x00FF00; click("HeadBGColBtn"); },
         QStringLiteral("color:#000000;background-color:#00FF00;}\n.vx-nav")},
        {"headline font chosen",
         [this] { fontAnswer = FontSample{QStringLiteral("Verdana"), 20, StyleItalic, 0x0000FF, kWhite}; click("HeadFontBtn"); },
         QStringLiteral(".vx-head{font-family:\"Verdana\",sans-serif;font-size:20pt;font-weight:normal;font-style:italic;")},
        {"page width set", [this] { find<QSpinBox>("PageWidthSE")->setValue(640); }, QStringLiteral(".vx-page{width:640px;}")},
        {"headline margin set", [this] { find<QSpinBox>("LeftMarginHeadlineSE")->setValue(10); },
         QStringLiteral("margin-left:38px;")},
        {"object added", [this] { addObject(QStringLiteral("Temp1")); },
         QStringLiteral("<td class=\"vx-name\" width=\"180\">Temperatur</td>")},
        {"frame width set", [this] { find<QSpinBox>("RahmenbreiteSE")->setValue(2); }, QStringLiteral("border=\"2\"")},
        {"description edited",
         [this] { find<QTableWidget>("SG")->item(0, 1)->setText(QStringLiteral("Wärme")); },
         QStringLiteral(">Wärme</td>")},
        {"macro added", [this] { addMacro(QStringLiteral("AllesAus")); }, QStringLiteral(">AllesAus</td>")},
        {"first HTML insert enabled and typed",
         [this] {
             // Row 4 is the first HTML insert here. Its text appears in the page only while the
             // entry is checked.
             find<QListWidget>("PagePosLB")->item(4)->setCheckState(Qt::Checked);
             find<QPlainTextEdit>("HTMLCode1MB")->setPlainText(QStringLiteral("<p>Hallo</p>"));
         },
         QStringLiteral("<p>Hallo</p>")},
        {"objects block moved below the insert",
         [this] {
             // The objects block starts in row 1. Each click moves it one row down and the
             // selection goes with it, 1 to 2 to 3 to 4, which pushes the insert up to row 3. Row
             // 4 therefore means the objects block in the next change.
             auto* order = find<QListWidget>("PagePosLB");
             order->setCurrentRow(1);
             for (int i = 0; i < 3; ++i)
                 click("PagePosDownBtn");
         },
         QStringLiteral("<p>Hallo</p>\n<table class=\"vx-objects\"")},
        {"objects block disabled",
         [this] { find<QListWidget>("PagePosLB")->item(4)->setCheckState(Qt::Unchecked); },
         QStringLiteral("<p>Hallo</p>\n</div>")},
    };
    for (const Change& change : changes) {
        // Names the change in a failure message, since all of them share the same check below.
        SCOPED_TRACE(change.what);
        change.make();
        EXPECT_TRUE(paneShows(change.shown));
    }
}

// The second row names Abgebaut, which the fixture's project does not contain. The preview has to
// draw such a row without resolving, dropping or rewriting it.
TEST_F(SiteDefPreviewTest, PaneLeavesThePageAsItIs)
{
    openExisting(QStringLiteral("Flur"),
                 pageFile({QStringLiteral("@V=HTM100"), QStringLiteral("#001000=Flur"), QStringLiteral("FILEVERS=140"),
                           QStringLiteral("#008000"), QStringLiteral("SHEAD=Flur"), QStringLiteral("#010000"),
                           QStringLiteral("OBJROW=Temp1@Temperatur@1@O@11@N@7@0@0@999999999"),
                           QStringLiteral("OBJROW=Abgebaut@Alte Lampe@0@O@1@U@7@"), QStringLiteral("#099000")}));
    // A copy, so it keeps the state from before the pane was first drawn.
    const PageDefinition before = doc.page();
    showPane();
    // The description is struck through, and the object's own name appears only in the marker's
    // tool tip.
    EXPECT_TRUE(paneShows(QStringLiteral("<s>Alte Lampe</s> <span class=\"vx-marker\" title=\"Abgebaut\">(nicht im Projekt)</span>")));
    EXPECT_TRUE(paneShows(QStringLiteral("<td class=\"vx-field\" width=\"40\">")));
    find<QPushButton>("PreviewBtn")->setChecked(false);
    EXPECT_FALSE(pane()->isVisible());
    // Covers showing, drawing and hiding together: none of them may count as an edit.
    EXPECT_FALSE(doc.isModified());
    const PageDefinition after = doc.page();
    EXPECT_EQ(after.PageHead, before.PageHead);
    // Stops the test here if a row is gone, because the next check reads the second one.
    ASSERT_EQ(after.Objects.size(), 2);
    // A null entry is what marks the row as absent from the project, and drawing must not fill it
    // in.
    EXPECT_EQ(after.Objects[1].entry, nullptr);
}

TEST_F(SiteDefPreviewTest, HiddenPaneDrawsNothingUntilShownAndThenShowsTheLatestPage)
{
    openNew();
    auto* toggle = find<QPushButton>("PreviewBtn");
    // The ampersand makes Alt+V the access key that the end of this test presses.
    EXPECT_TRUE(toggle->text().contains(QStringLiteral("&Vorschau")));
    find<QLineEdit>("PageHeadEdt")->setText(QStringLiteral("Keller"));
    // Gives a redraw that might be pending its chance to run. Without this, the empty HTML below
    // could just mean that it had not run yet.
    QApplication::processEvents();
    EXPECT_TRUE(pane()->shownHtml().isEmpty());
    // A button's shortcut presses it the way a click animates: a moment later.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([this] { return pane()->isVisible(); }, 5000));
    // No further wait: the headline typed while the pane was hidden must be drawn by the time the
    // pane is visible.
    EXPECT_TRUE(pane()->shownHtml().contains(QStringLiteral(">Keller<")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !pane()->isVisible(); }, 5000));

    // The access key too, from a text field that keeps its text.
    auto* name = find<QLineEdit>("PageNameEdt");
    // The field gets the key first, so this shows that Alt+V reaches the button instead of typing
    // a letter.
    name->setFocus();
    const QString before = name->text();
    QTest::keyClick(name, Qt::Key_V, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return pane()->isVisible(); }, 5000));
    EXPECT_EQ(name->text(), before);
}

TEST_F(SiteDefPreviewTest, LongPagesShowTheirFirstRowsInThePaneAndAllInTheBrowser)
{
    openNew();
    // The same object may be added repeatedly and each time gets a row of its own, which the row
    // count further down relies on.
    for (int i = 0; i < SiteDefPreview::kPaneRows + 5; ++i)
        addObject(QStringLiteral("Temp1"));
    showPane();
    EXPECT_TRUE(paneShows(QStringLiteral("… 5 weitere Objekte")));

    FakeDesktop desktop;
    ScopedDesktop scoped(desktop);
    // Set long after the window was built, so the editor has to read the path at the click.
    values.BrowserPath = QStringLiteral("/usr/bin/webbrowser");
    click("PreviewBrowserBtn");
    ASSERT_EQ(desktop.started.size(), 1);
    EXPECT_EQ(desktop.started[0].program, values.BrowserPath);
    ASSERT_EQ(desktop.started[0].arguments.size(), 1);
    // The browser is given a file URL rather than a plain path, hence the conversion wherever the
    // file itself is needed.
    const QUrl address(desktop.started[0].arguments[0]);
    ASSERT_TRUE(address.isLocalFile());
    // In this editor's preview folder, which the next start removes should the editor be killed.
    EXPECT_EQ(previewFolderProcess(QFileInfo(address.toLocalFile()).dir().dirName()),
              QCoreApplication::applicationPid());
    QString html;
    {
        // Closed again, as a browser does: an open file cannot be replaced on Windows.
        QFile file(address.toLocalFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        html = QString::fromUtf8(file.readAll());
    }
    // Every row is in the written page, the five beyond the pane's limit included.
    EXPECT_EQ(html.count(QStringLiteral(">Temperatur</td>")), SiteDefPreview::kPaneRows + 5);
    EXPECT_FALSE(html.contains(QStringLiteral("weitere Objekte")));
    EXPECT_TRUE(messages.entries.isEmpty());

    // A browser that does not start is said so.
    desktop.startSucceeds = false;
    click("PreviewBrowserBtn");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Das Programm /usr/bin/webbrowser konnte nicht gestartet werden.")});
    // Leaves only the messages of the later clicks to be counted.
    messages.clear();

    // Without a browser path the desktop opens the file its own way.
    values.BrowserPath.clear();
    click("PreviewBrowserBtn");
    // Exactly one also shows that the failed browser start before did not fall back to the
    // desktop.
    ASSERT_EQ(desktop.openedUrls.size(), 1);
    // The same address as at the first click: the file is written anew under its old name, which
    // lets the next step block that path.
    EXPECT_EQ(desktop.openedUrls[0], address.toString());

    // A page that cannot be written for the browser is said so with the system's reason, and
    // nothing is opened.
    ASSERT_TRUE(QFile::remove(address.toLocalFile()));
    // A folder in the file's place makes the write fail whatever rights the test runs with.
    ASSERT_TRUE(QDir().mkdir(address.toLocalFile()));
    click("PreviewBrowserBtn");
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("Fehler "))) << messages.texts()[0].toStdString();
    EXPECT_TRUE(messages.texts()[0].contains(address.toLocalFile()));
#ifdef Q_OS_WIN
    const QString reason = platform::systemErrorText(5); // ERROR_ACCESS_DENIED: a folder in the way
#else
    // Taken from the system at run time, so the check does not depend on its language; strerror
    // answers in the local encoding.
    const QString reason = QString::fromLocal8Bit(std::strerror(EISDIR));
#endif
    EXPECT_TRUE(messages.texts()[0].contains(reason)) << messages.texts()[0].toStdString();
    // Still the one from the click before.
    EXPECT_EQ(desktop.openedUrls.size(), 1);
}
