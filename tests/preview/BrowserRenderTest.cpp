// A generated site in a real browser engine: Debian's chromium in headless mode draws page A
// with the chosen colours, and page A's navigation link leads to page B's file.
#include "editor/page/PageFile.h"
#include "editor/preview/SitePreview.h"
#include "tests/page/PageTestSupport.h"
#include "tests/support/TempDir.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

using namespace vexo;
using namespace vexo::test;

namespace {

// Colour values as the page file holds them (red in the low byte) and as the screen shows them.
constexpr qint32 kHeadBackground = 0x40C020;
// The same colour as kHeadBackground with its bytes turned round: 0x40C020 has 0x20 in the low
// byte, so red is 0x20, green 0xC0 and blue 0x40. One constant goes into the page file and the
// other is compared with pixels, so both must change together.
const QRgb kHeadBackgroundRgb = qRgb(0x20, 0xC0, 0x40);
constexpr qint32 kPageBackground = 0x10E0F0;
const QRgb kPageBackgroundRgb = qRgb(0xF0, 0xE0, 0x10);

// Each test gets its own fixture object and with it its own browser profile. Where the browser is
// not installed, the skip in SetUp keeps the test body from running.
class BrowserRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        chromium_ = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (chromium_.isEmpty())
            GTEST_SKIP() << "Debian's chromium is not installed (apt-get install chromium; make test installs it)";
    }

    // Runs headless chromium on the address with these arguments and returns its stdout. No
    // profile of the user is touched and nothing is fetched from the net.
    QByteArray chromium(const QStringList& arguments, const QString& address)
    {
        // The fixed colour profile and the scale factor of 1 let the test compare pixels exactly,
        // and hidden scrollbars leave the right edge to the page's background.
        QProcess process;
        process.start(chromium_, QStringList{QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                                             QStringLiteral("--disable-gpu"), QStringLiteral("--hide-scrollbars"),
                                             QStringLiteral("--no-first-run"), QStringLiteral("--disable-extensions"),
                                             QStringLiteral("--disable-background-networking"),
                                             QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                                             QStringLiteral("--force-color-profile=srgb"),
                                             QStringLiteral("--force-device-scale-factor=1"),
                                             QStringLiteral("--user-data-dir=") + profile_.path()}
                                     + arguments + QStringList{address});
        // The wait also returns false when the program could not be started. After kill() a second
        // wait lets the process end before QProcess is destroyed. ADD_FAILURE is used because the
        // fatal assertions return without a value, which this function cannot do.
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "chromium did not finish";
        }
        return process.readAllStandardOutput();
    }

    QString chromium_;
    TempDir profile_;
};

PageDefinition page(const QString& name, const QString& headline)
{
    PageDefinition p;
    p.SiteName = name;
    p.PageHead = headline;
    p.HeadFont = {QStringLiteral("DejaVu Sans"), 36, StyleBold, 0x000000, kHeadBackground};
    p.Background = kPageBackground;
    return p;
}

} // namespace

TEST_F(BrowserRenderTest, ChromiumShowsTheColoursAndFollowsTheLinkToTheOtherPage)
{
    SmallProject project;
    TempDir data;
    TempDir out;
    PageDefinition a = page(QStringLiteral("A"), QStringLiteral("Seite A mit einer langen Überschrift"));
    a.Links = {PageLink(QStringLiteral("Zu B"), QStringLiteral("B"))};
    // The row keeps the pointer that find returns, so project has to outlive the page.
    a.Objects = {{QStringLiteral("Temp1"), QStringLiteral("Temperatur"), RowInput::On, project.objBox.find(QStringLiteral("Temp1"))}};
    const PageDefinition b = page(QStringLiteral("B"), QStringLiteral("Seite B"));
    RecordingMessages messages;
    // The cast gives both list elements one type: &a points to a non-const page and &b to a const
    // one, and the loop could not deduce a common type from them.
    for (const PageDefinition* p : {static_cast<const PageDefinition*>(&a), &b})
        ASSERT_TRUE(CreateHTMLSourcePage(pageFilePath(data.path(), QStringLiteral("Haus"), p->SiteName), *p,
                                         project.model.TypeList, messages));
    // The group name and page names must match those used for the page files above. The site holds
    // only pointers to the object box and the type list.
    SiteSource site;
    site.dataDir = data.path();
    site.groupName = QStringLiteral("Haus");
    site.project.pages = {QStringLiteral("A"), QStringLiteral("B")};
    site.objBox = &project.objBox;
    site.typeList = &project.model.TypeList;
    ASSERT_TRUE(writeSitePreview(site, out.path()).complete());
    const QUrl pageA = QUrl::fromLocalFile(out.file(QStringLiteral("Haus_A.html")));

    const QString shot = out.file(QStringLiteral("a.png"));
    chromium({QStringLiteral("--window-size=800,600"), QStringLiteral("--screenshot=") + shot}, pageA.toString());
    QImage image(shot);
    // Fatal, because the pixel reads below need an image.
    ASSERT_FALSE(image.isNull()) << "no screenshot";
    image = image.convertToFormat(QImage::Format_RGB32);
    // The bottom right corner lies far from the headline and the short table, so only the page
    // background can show there.
    EXPECT_EQ(QColor(image.pixel(image.width() - 5, image.height() - 5)), QColor(kPageBackgroundRgb))
        << "page background";
    // Only exact matches in the top 120 rows count. Smoothed letter edges differ from the
    // background, so the test asks for a minimum; three full rows of an 800 pixel wide image, 2400
    // pixels, would already do.
    int headPixels = 0;
    for (int y = 0; y < 120 && y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            headPixels += image.pixel(x, y) == kHeadBackgroundRgb ? 1 : 0;
    EXPECT_GT(headPixels, 2000) << "the headline's background at the top of the page";

    const QString dom = QString::fromUtf8(chromium({QStringLiteral("--dump-dom")}, pageA.toString()));
    static const QRegularExpression link(QStringLiteral("<a class=\"vx-link\" href=\"([^\"]+)\">Zu B</a>"));
    const QRegularExpressionMatch match = link.match(dom);
    ASSERT_TRUE(match.hasMatch()) << dom.toStdString();
    // The href is resolved against page A's address as a browser does it, so a bare file name
    // becomes a full file address in the same folder.
    const QUrl target = pageA.resolved(QUrl(match.captured(1)));
    EXPECT_EQ(target, QUrl::fromLocalFile(out.file(QStringLiteral("Haus_B.html"))));
    // Loading the target proves that the file exists and holds page B's headline, which the
    // address alone would not show.
    EXPECT_TRUE(QString::fromUtf8(chromium({QStringLiteral("--dump-dom")}, target.toString()))
                    .contains(QStringLiteral("<span class=\"vx-head\">Seite B</span>")));
}
