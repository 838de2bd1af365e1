// The site preview of a small group: which pages get files, where links lead, what the index
// lists and what it keeps back.
#include "editor/page/PageFile.h"
#include "editor/preview/SitePreview.h"
#include "shared/TextLines.h"
#include "tests/page/PageTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace vexo;
using namespace vexo::test;

// Of the three pages in the group only the first has a file on disk. One run therefore covers a
// page that reads, a page whose file is missing and a page whose name cannot be part of a file
// name.
TEST(SitePreviewTest, PagesLinksAndIndex)
{
    SmallProject project;
    TempDir data;
    TempDir out;
    const QString kitchen = QStringLiteral("Küche & Bad");
    // Each NAVI entry is a caption, \x03, the target page and \x0B. The first leads to "flur",
    // which differs from the page Flur in letter case; the second leads to Garage, which is no
    // page of the group. The literal is split after \x03 because the f of "flur" is a hex digit
    // and would be read as part of the escape.
    data.write(QStringLiteral("Haus_Küche & Bad.SHT"),
               encodeLines({QStringLiteral("@V=HTM100"), QStringLiteral("#001000=K&uuml;che & Bad"),
                            QStringLiteral("FILEVERS=140"), QStringLiteral("#008000"), QStringLiteral("SHEAD=K&uuml;che"),
                            QStringLiteral("#009000=2"), QStringLiteral("NAVI=Flur\x03" "flur\x0BGarage\x03Garage\x0B"),
                            QStringLiteral("#010000"), QStringLiteral("OBJROW=Lampe@Licht@0@O@5@U@7@L&Aus&Ein"),
                            QStringLiteral("#099000")}));

    SiteSource site;
    site.dataDir = data.path();
    site.groupName = QStringLiteral("Haus");
    site.project.pages = {kitchen, QStringLiteral("Flur"), QStringLiteral("Ober/Dach")};
    site.project.StartPage = QStringLiteral("Flur");
    // One user starts on a page of the group, the other on an unknown one. The angle brackets show
    // whether names are escaped in the index.
    site.users = {{QStringLiteral("anna"), QStringLiteral("geheim1"), kitchen},
                  {QStringLiteral("<bob>"), QStringLiteral("pw2"), QStringLiteral("Garage")}};
    site.objBox = &project.objBox;
    site.typeList = &project.model.TypeList;

    // The test creates neither folder of this path, so the call has to make both.
    const SitePreviewResult result = writeSitePreview(site, out.file(QStringLiteral("neu/vorschau")));
    EXPECT_FALSE(result.complete());
    ASSERT_EQ(result.pages.size(), 3);
    EXPECT_EQ(result.pages[0].fileName, QStringLiteral("Haus_Küche & Bad.html"));
    EXPECT_TRUE(result.pages[0].problem.isEmpty()) << result.pages[0].problem.toStdString();
    // A missing page file still gets a file, which says why, so that links to it lead somewhere.
    EXPECT_EQ(result.pages[1].fileName, QStringLiteral("Haus_Flur.html"));
    EXPECT_TRUE(result.pages[1].problem.contains(QStringLiteral("Haus_Flur.SHT"))) << result.pages[1].problem.toStdString();
    // Unlike Flur, this page gets no file at all, so nothing may link to it.
    EXPECT_TRUE(result.pages[2].fileName.isEmpty());
    EXPECT_FALSE(result.pages[2].problem.isEmpty());
    EXPECT_TRUE(result.indexProblem.isEmpty());

    const QString dir = QStringLiteral("neu/vorschau/");
    const QByteArray page = out.read(dir + QStringLiteral("Haus_Küche & Bad.html"));
    EXPECT_TRUE(page.contains("<span class=\"vx-head\">K\xC3\xBC" "che</span>"));
    EXPECT_TRUE(page.contains("<a class=\"vx-link\" href=\"Haus_Flur.html\">Flur</a>")) << "targets ignore letter case";
    // An unknown target keeps its name as the title but has no href.
    EXPECT_TRUE(page.contains("<a class=\"vx-link\" title=\"Garage\">Garage</a>"));
    EXPECT_TRUE(page.contains(">Aus</td>"));
    EXPECT_TRUE(out.read(dir + QStringLiteral("Haus_Flur.html")).contains("Die Seite konnte nicht gelesen werden"));
    // Taken as a path, "Ober/Dach" would have created the folder Haus_Ober.
    EXPECT_FALSE(out.exists(dir + QStringLiteral("Haus_Ober")));

    const QString index = QString::fromUtf8(out.read(dir + QStringLiteral("index.html")));
    // The address is percent-encoded from UTF-8 (ü is C3 BC, so %C3%BC), while the visible text is
    // escaped as HTML.
    EXPECT_TRUE(index.contains(QStringLiteral("<li><a href=\"Haus_K%C3%BCche%20%26%20Bad.html\">Küche &amp; Bad</a></li>")))
        << index.toStdString();
    EXPECT_TRUE(index.contains(QStringLiteral("<li><a href=\"Haus_Flur.html\">Flur</a> – <strong>Startseite ohne Anmeldung</strong> – "
                                              "<span class=\"problem\">nicht lesbar: ")));
    // No link here, while the unreadable Flur above keeps its link because its file exists.
    EXPECT_TRUE(index.contains(QStringLiteral("<li>Ober/Dach – <span class=\"problem\">nicht lesbar: ")));
    EXPECT_TRUE(index.contains(QStringLiteral("<tr><td>anna</td><td><a href=\"Haus_K%C3%BCche%20%26%20Bad.html\">Küche &amp; Bad</a></td></tr>")));
    EXPECT_TRUE(index.contains(QStringLiteral("<tr><td>&lt;bob&gt;</td><td>Garage</td></tr>")));
    EXPECT_FALSE(index.contains(QStringLiteral("geheim1")));
    EXPECT_FALSE(index.contains(QStringLiteral("pw2")));
}
