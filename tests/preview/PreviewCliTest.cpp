// vexoweb preview on a generated group of a hundred pages: every page written, every link to a
// page leads to a file that is there; one damaged page is listed, fails the run and keeps none
// of the others from being written.
#include "tests/cli/CliRunner.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

using namespace vexo::test;

namespace {

// Drives both the generated group and the counts expected from it, so changing it here is enough.
constexpr int kPages = 100;

// The generated group is built once and shared by all tests of the suite, while the output folder
// belongs to a single test. A test that changes the group must therefore put it back.
class PreviewCliTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Held by pointer so that the folder is created and removed with the suite and not with
        // the program's static objects.
        group_ = new TempDir;
        QProcess make;
        make.start(QStringLiteral(VEXO_MAKE_PROJECT_PATH),
                   {group_->path(), QStringLiteral("3000"), QString::number(kPages), QStringLiteral("50")});
        ASSERT_TRUE(make.waitForFinished(120000));
        ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete group_;
        group_ = nullptr;
    }

    static QString project() { return group_->file(QStringLiteral("Haus.VWS")); }
    // Pads the number to four digits: page 42 is Haus_Seite0042.SHT. This is a full path in the
    // group's folder, while previewFile gives only a name, to be looked up in the output folder.
    static QString pageFile(int page) { return group_->file(QStringLiteral("Haus_Seite%1.SHT").arg(page, 4, 10, QLatin1Char('0'))); }
    static QString previewFile(int page) { return QStringLiteral("Haus_Seite%1.html").arg(page, 4, 10, QLatin1Char('0')); }

    CliResult preview() const
    {
        // The locale is fixed so that the output does not follow the machine's settings.
        return runVexoweb({QStringLiteral("preview"), project(), QStringLiteral("--exec"), group_->file(QStringLiteral("Haus.VEX")),
                           QStringLiteral("--out"), out.path(), QStringLiteral("--locale"), QStringLiteral("de_DE")});
    }

    QString read(const QString& name) const { return QString::fromUtf8(out.read(name)); }

    // The addresses of the page's links that are not addresses on the net.
    QStringList localLinks(const QString& name) const
    {
        // Takes every href in the file, whatever tag it stands in, and returns it still
        // percent-encoded; callers decode it before comparing it with file names.
        static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
        QStringList links;
        for (const QRegularExpressionMatch& m : href.globalMatch(read(name)))
            if (!m.captured(1).startsWith(QStringLiteral("https:")))
                links.append(m.captured(1));
        return links;
    }

    static TempDir* group_;
    TempDir out;
};

TempDir* PreviewCliTest::group_ = nullptr;

} // namespace

TEST_F(PreviewCliTest, EveryPageIsWrittenAndEveryLinkLeadsToAFile)
{
    const CliResult result = preview();
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    // One file for each page, plus index.html.
    EXPECT_EQ(QDir(out.path()).entryList({QStringLiteral("*.html")}, QDir::Files).size(), kPages + 1);

    int links = 0;
    for (int page = 0; page < kPages; ++page) {
        for (const QString& link : localLinks(previewFile(page))) {
            // The address is decoded first, because names on disk are not percent-encoded.
            EXPECT_TRUE(out.exists(QUrl::fromPercentEncoding(link.toUtf8()))) << link.toStdString() << " on page " << page;
            ++links;
        }
    }
    // 100 pages with 5 links in each of 2 navigation lines make 1000. Without this count the loop
    // above would also pass if the pages had no links at all.
    EXPECT_EQ(links, kPages * 5 * 2) << "five links to other pages in both navigation lines";

    const QString index = read(QStringLiteral("index.html"));
    EXPECT_EQ(localLinks(QStringLiteral("index.html")).size(), kPages + 20) << "the pages and the users' start pages";
    EXPECT_TRUE(index.contains(QStringLiteral("<li><a href=\"Haus_Seite0000.html\">Seite0000</a> – <strong>Startseite ohne Anmeldung</strong></li>")));
    EXPECT_TRUE(index.contains(QStringLiteral("<tr><td>benutzer19</td><td><a href=\"Haus_Seite0019.html\">Seite0019</a></td></tr>")));
    EXPECT_FALSE(index.contains(QStringLiteral("kennwort"))) << "passwords are never shown";
    EXPECT_TRUE(read(previewFile(7)).contains(QStringLiteral("Bezeichnung 49 äöü")));
}

TEST_F(PreviewCliTest, DamagedPageIsListedAndFailsTheRunWhileTheOthersAreWritten)
{
    QFile damaged(pageFile(42));
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    const QByteArray intact = damaged.readAll();
    damaged.close();
    QByteArray broken = intact;
    broken.replace("AutoAkt=0", "AutoAkt=vielleicht");
    // Makes sure that the setting was found and replaced; otherwise the test would run on an
    // undamaged page.
    ASSERT_NE(broken, intact);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(broken);
    // Closing writes the buffered bytes to disk before the other program reads the file.
    damaged.close();

    // No check stands between this run and the restoring below. A fatal one that failed here would
    // leave the damaged page in the shared group.
    const CliResult result = preview();

    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate)); // the group for the other tests
    damaged.write(intact);
    damaged.close();

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("Seite0042"))) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("vielleicht"))) << "names the value that stopped the reading";
    for (int page = 0; page < kPages; ++page) {
        if (page != 42) {
            EXPECT_TRUE(read(previewFile(page)).contains(QStringLiteral("vx-objects"))) << page;
        }
    }
    // The damaged page still gets a file, with a message in place of its content, so links from
    // other pages and from the index do not lead nowhere.
    EXPECT_TRUE(read(previewFile(42)).contains(QStringLiteral("Die Seite konnte nicht gelesen werden")));
    EXPECT_TRUE(read(QStringLiteral("index.html")).contains(QStringLiteral("Seite0042</a> – <span class=\"problem\">nicht lesbar:")));
}

TEST_F(PreviewCliTest, WithoutOutputFolderItIsAUsageError)
{
    const CliResult result = runVexoweb({QStringLiteral("preview"), project()});
    // Usage errors have their own exit code: 2 here, against 1 for a run in which a page could not
    // be read and 0 for a complete one.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains(QStringLiteral("--out"))) << result.err.toStdString();
}
