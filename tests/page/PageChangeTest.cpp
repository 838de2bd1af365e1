// A page's change taken back and done again gives the same pages, whatever changed where.
#include "editor/page/PageChange.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace vexo;

// Equal numbers give equal rows and different numbers differ in both name and description, so a
// row put back in the wrong place shows up in the comparison. The entry stays null, as no project
// model is needed here.
PageObjectRow row(int n)
{
    return {QStringLiteral("Licht Küche %1").arg(n), QStringLiteral("Beschreibung %1").arg(n), RowInput::Off, nullptr};
}

// Objects are numbered from 0 and the macros 100 and 101, so with the ten rows used below no macro
// equals an object row, and the row 50 that some cases add is new to the page.
PageDefinition pageOfRows(int rows)
{
    PageDefinition page;
    page.PageHead = QStringLiteral("Erdgeschoss");
    for (int i = 0; i < rows; ++i)
        page.Objects.append(row(i));
    page.Macros = {row(100), row(101)};
    page.Links = {{QStringLiteral("Garten"), QStringLiteral("Garten")}, {QStringLiteral("Keller"), QStringLiteral("Keller")}};
    page.Html1 = {QStringLiteral("<hr>"), QString()};
    return page;
}

TEST(PageChange, TakenBackAndDoneAgainGivesBothPages)
{
    // The change edits its page in place; the label names the case when an expectation fails.
    struct Case {
        const char* what;
        std::function<void(PageDefinition&)> change;
    };
    const Case cases[] = {
        {"nothing", [](PageDefinition&) {}},
        {"a row in the middle", [](PageDefinition& p) { p.Objects[5].description = QStringLiteral("Süd"); }},
        {"the first row", [](PageDefinition& p) { p.Objects[0].input = RowInput::On; }},
        {"the last row", [](PageDefinition& p) { p.Objects.last().name = QStringLiteral("Außen"); }},
        {"a row added at the end", [](PageDefinition& p) { p.Objects.append(row(50)); }},
        {"a row added at the start", [](PageDefinition& p) { p.Objects.prepend(row(50)); }},
        {"a row deleted", [](PageDefinition& p) { p.Objects.removeAt(3); }},
        {"a row equal to its neighbour added", [](PageDefinition& p) { p.Objects.insert(4, p.Objects[4]); }},
        {"a row equal to its neighbour deleted", [](PageDefinition& p) {
             p.Objects.insert(4, p.Objects[4]);
             p.Objects.removeAt(5);
         }},
        {"a row moved down", [](PageDefinition& p) { p.Objects.move(2, 3); }},
        {"all rows deleted", [](PageDefinition& p) { p.Objects.clear(); }},
        {"the build order", [](PageDefinition& p) { p.PagePos.move(0, 5); p.PagePos[1].checked = true; }},
        {"a column unchecked", [](PageDefinition& p) { p.ObjSeq[2].checked = false; }},
        {"a link and a macro", [](PageDefinition& p) { p.Links.removeFirst(); p.Macros.append(row(7)); }},
        {"an HTML line", [](PageDefinition& p) { p.Html1.last() = QStringLiteral("<br>"); p.Html2 = {QString()}; }},
        {"the headline and a font", [](PageDefinition& p) {
             p.PageHead = QStringLiteral("Obergeschoss");
             p.HeadFont.size = 14;
         }},
        {"everything at once", [](PageDefinition& p) {
             // Assigning a default page drops the rows, macros, links, HTML and headline together,
             // so the difference spans several members at once.
             p = PageDefinition{};
             p.SiteName = QStringLiteral("Neu");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PageDefinition before = pageOfRows(10);
        // Each case starts from a fresh page and edits a copy, leaving the first page untouched
        // for the comparison.
        PageDefinition after = before;
        c.change(after);
        const PageChange change(before, after);
        // Either page is rebuilt from the opposite one, as undo and redo would do it.
        EXPECT_EQ(change.before(after), before);
        EXPECT_EQ(change.after(before), after);
        // A change made from the other direction undoes this one.
        EXPECT_EQ(PageChange(after, before).after(after), before);
    }
}

TEST(PageChange, AListOtherThanItsOwnIsNotReadBeyondItsEnd)
{
    PageDefinition before = pageOfRows(10);
    PageDefinition after = before;
    // Rows 6 to 9 go, so the change starts at row 6 and holds four removed rows.
    after.Objects.remove(6, 4);
    const PageChange change(before, after);
    const PageDefinition shorter = pageOfRows(2);
    // The page passed in ends before row 6: its 2 rows stay and the 4 removed ones follow, which
    // makes 6.
    EXPECT_EQ(change.before(shorter).Objects.size(), 6);
}

} // namespace
