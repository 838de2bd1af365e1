// The info dialog's texts and link, and where the help opens.
#include "editor/ui/EditorVersion.h"
#include "editor/ui/Help.h"
#include "editor/ui/Info.h"
#include "tests/support/FakeDesktop.h"
#include "tests/support/TempDir.h"
#include "widgets/UiMessages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

using vexo::test::FakeDesktop;
using vexo::test::ScopedDesktop;

namespace {

TEST(InfoDialog, ShowsNameVersionReleaseAndHomePage)
{
    FakeDesktop fake;
    ScopedDesktop scoped(fake);
    vexo::TInfoF info;
    info.showHomePage(QStringLiteral("https://www.example.org/"));
    // The second round shows the same dialog again after OK has closed it, so texts and link must
    // survive a close.
    for (int round = 0; round < 2; ++round) {
        info.show();
        EXPECT_EQ(info.windowTitle(), QStringLiteral("Info"));
        EXPECT_EQ(info.TitleLb->text(), QStringLiteral("Vexo-WEB-Server"));
        EXPECT_EQ(info.VersionCaptionLb->text(), QStringLiteral("Version"));
        EXPECT_EQ(info.VersionLb->text(), QStringLiteral("2.2"));
        EXPECT_EQ(info.ReleaseCaptionLb->text(), QStringLiteral("Release"));
        EXPECT_EQ(info.ReleaseLb->text(), QStringLiteral("200910"));
        EXPECT_EQ(info.TavemarkLinkLb->text(), QStringLiteral("https://www.example.org/"));
        EXPECT_TRUE(info.TavemarkLinkLb->isVisible());
        info.OKBtn->click();
        EXPECT_EQ(info.result(), QDialog::Accepted);
        EXPECT_FALSE(info.isVisible());
    }
    // The button must also be reachable by its object name, and be the same object as the public
    // member.
    EXPECT_EQ(info.findChild<QPushButton*>(QStringLiteral("OKBtn")), info.OKBtn);
}

TEST(InfoDialog, LinkOpensTheHomePageAndTheDialogStaysOpen)
{
    FakeDesktop fake;
    ScopedDesktop scoped(fake);
    vexo::TInfoF info;
    info.showHomePage(QStringLiteral("https://www.example.org/"));
    info.show();
    QTest::mouseClick(info.TavemarkLinkLb, Qt::LeftButton);
    // Comparing the whole list proves both the address and that one click opens it exactly once.
    EXPECT_EQ(fake.openedUrls, QStringList{QStringLiteral("https://www.example.org/")});
    EXPECT_TRUE(info.isVisible());
    QTest::mouseClick(info.VersionLb, Qt::LeftButton);
    EXPECT_EQ(fake.openedUrls.size(), 1) << "only the link opens anything";
}

// A build that names no home page shows no link line, and nothing is opened in its place.
TEST(InfoDialog, WithoutAHomePageTheLinkLineIsLeftOut)
{
    FakeDesktop fake;
    ScopedDesktop scoped(fake);
    vexo::TInfoF info;
    // Compared with the function, not a literal, so this holds for whatever address the build
    // sets.
    EXPECT_EQ(info.TavemarkLinkLb->text(), vexo::homePageAddress()); // the build's setting
    // The empty address replaces the build's own, which keeps the rest of the test independent of
    // that setting.
    info.showHomePage(QString());
    info.show();
    EXPECT_FALSE(info.TavemarkLinkLb->isVisible());
    // The handler is called directly because a hidden label gets no click; it must cope with an
    // empty address by itself.
    info.TavemarkLinkLbClick();
    EXPECT_TRUE(fake.openedUrls.isEmpty());
    EXPECT_EQ(info.VersionLb->text(), QStringLiteral("2.2"));
}

// A program folder with the files named, and a PATH that holds only the viewers named.
class Help : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(dir.path()).mkdir(QStringLiteral("bin"));
        savedPath = qgetenv("PATH");
        // PATH is replaced, not extended, so a viewer installed on the machine running the tests
        // cannot be found.
        qputenv("PATH", dir.file(QStringLiteral("bin")).toLocal8Bit());
        vexo::setUiMessages(&messages);
    }
    void TearDown() override
    {
        qputenv("PATH", savedPath);
        // The recorder is a member and dies with the fixture, so its pointer is withdrawn first.
        vexo::setUiMessages(nullptr);
    }
    // Puts a stub into the PATH folder. A PATH search accepts only executable files, hence the
    // owner's execute bit.
    void viewer(const QString& name)
    {
        const QString path = dir.file(QStringLiteral("bin/") + name);
        dir.write(QStringLiteral("bin/") + name, "#!/bin/sh\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString programDir() const { return dir.path() + u'/'; }

    vexo::test::TempDir dir;
    QByteArray savedPath;
    // Declared before scoped: members are destroyed in reverse order, so the fake outlives the
    // object that refers to it.
    FakeDesktop fake;
    ScopedDesktop scoped{fake};
    vexo::RecordingMessages messages;
};

// The help file exists, but the PATH folder is empty; on Windows both ways of opening it are made
// to fail instead. Either way only the page is left.
TEST_F(Help, HtmlPageAtItsAnchorWhenNoViewerForTheHelpFile)
{
    dir.write(QStringLiteral("WEBServerVexo.chm"), "ITSF");
    dir.write(QStringLiteral("WEBServerVexo.html"), "<html></html>");
#ifdef Q_OS_WIN
    fake.openHelpSucceeds = false;
    fake.openFileSucceeds = false;
#endif
    vexo::showHelp(dir.path()); // without a trailing separator
    ASSERT_EQ(fake.openedUrls.size(), 1);
    // Parsing splits the address, so the file and the anchor after "#" are checked separately.
    const QUrl url(fake.openedUrls.first());
    EXPECT_EQ(url.toLocalFile(), QDir(dir.path()).absoluteFilePath(QStringLiteral("WEBServerVexo.html")));
    EXPECT_EQ(url.fragment(), QStringLiteral("WEB-Server"));
    EXPECT_TRUE(fake.started.isEmpty());
}

#ifdef Q_OS_WIN
// HTML Help at the keyword; without it, the shell opens the help file at its first page.
TEST_F(Help, HelpFileInAViewerWhenThereIsOne)
{
    dir.write(QStringLiteral("WEBServerVexo.chm"), "ITSF");
    dir.write(QStringLiteral("WEBServerVexo.html"), "<html></html>");
    const QString helpFile = programDir() + QStringLiteral("WEBServerVexo.chm");
    vexo::showHelp(programDir());
    EXPECT_EQ(fake.helpOpened, QStringList{helpFile + QStringLiteral("|WEB-Server")});
    EXPECT_TRUE(fake.opened.isEmpty());

    // Only the first way fails now, so the shell must get the same file, with the program folder
    // as working folder.
    fake.openHelpSucceeds = false;
    vexo::showHelp(programDir());
    ASSERT_EQ(fake.opened.size(), 1);
    EXPECT_EQ(fake.opened[0].program, helpFile);
    EXPECT_EQ(fake.opened[0].workingFolder, programDir());
    EXPECT_TRUE(fake.openedUrls.isEmpty());
}
#else
TEST_F(Help, HelpFileInAViewerWhenThereIsOne)
{
    dir.write(QStringLiteral("WEBServerVexo.chm"), "ITSF");
    dir.write(QStringLiteral("WEBServerVexo.html"), "<html></html>");
    // xchm is created first, yet kchmviewer is expected: the order of preference does not follow
    // the order of creation.
    viewer(QStringLiteral("xchm"));
    viewer(QStringLiteral("kchmviewer"));
    vexo::showHelp(programDir());
    ASSERT_EQ(fake.started.size(), 1);
    EXPECT_TRUE(fake.started[0].program.endsWith(QStringLiteral("/kchmviewer")));
    EXPECT_EQ(fake.started[0].arguments,
              (QStringList{QStringLiteral("-sindex"), QStringLiteral("WEB-Server"),
                           programDir() + QStringLiteral("WEBServerVexo.chm")}));
    EXPECT_TRUE(fake.openedUrls.isEmpty());

    // A viewer that does not start: the next one.
    fake.started.clear();
    // The fake records failed starts too. With the list cleared, kchmviewer is entry 0 and xchm
    // entry 1, and the page follows once both have failed.
    fake.startSucceeds = false;
    vexo::showHelp(programDir());
    ASSERT_EQ(fake.started.size(), 2);
    EXPECT_TRUE(fake.started[1].program.endsWith(QStringLiteral("/xchm")));
    EXPECT_EQ(fake.openedUrls.size(), 1) << "and then the page";
}
#endif

// Nothing on this system opens the page: the editor shows it itself instead of doing nothing.
TEST_F(Help, PageInAWindowOfItsOwnWhenNothingOpensIt)
{
    dir.write(QStringLiteral("WEBServerVexo.html"),
              "<html><body><h1 id=\"WEB-Server\">Hilfe zum Web-Server</h1></body></html>");
    fake.openUrlSucceeds = false;
    vexo::showHelp(programDir());
    // Showing the page in a window counts as success, so no error may be reported.
    EXPECT_TRUE(messages.entries.isEmpty());
    QWidget* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("HelpBrowser") && w->isVisible())
            window = w;
    ASSERT_NE(window, nullptr);
    auto* text = window->findChild<QTextBrowser*>(QStringLiteral("HelpText"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("Hilfe zum Web-Server")));
    window->close(); // deletes itself
}

TEST_F(Help, NoHelpAtAllIsReported)
{
    // A viewer without any help file must not be started; the message then names the HTML page,
    // not the help file.
    viewer(QStringLiteral("kchmviewer"));
    vexo::showHelp(programDir());
    EXPECT_TRUE(fake.started.isEmpty());
    EXPECT_TRUE(fake.openedUrls.isEmpty());
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(messages.texts().first(),
              QStringLiteral("Datei %1 nicht gefunden")
                  .arg(QDir::toNativeSeparators(programDir() + QStringLiteral("WEBServerVexo.html"))));
}

TEST(HelpPage, ShippedPageHasTheKeywordAnchor)
{
    QFile page(QStringLiteral(VEXO_HELP_PAGE));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    // This id is the fragment showHelp puts into the address; without it a browser would open the
    // page at its top.
    EXPECT_TRUE(html.contains(QStringLiteral("id=\"WEB-Server\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("charset=\"utf-8\""), Qt::CaseInsensitive));
    for (const char* heading : {"Seitendefinitionen", "Benutzer und Startseiten", "IPs ohne Kennwortabfrage",
                                "Allgemein", "Datei"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(heading))) << heading;
}

} // namespace
