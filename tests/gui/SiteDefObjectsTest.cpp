// The tab "Objekte": the add buttons and their kind-letter rules, inputs, moving and deleting
// with the empty last row, the filter, the column order and the descriptions.
#include "SiteDefTestSupport.h"

#include "shared/ResourceStrings.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QTabWidget>
#include <QTableWidget>

using namespace vexo;
using namespace vexo::test;

namespace {

// Turns a UTF-16 resource text into a QString, so that it can be compared with the recorded
// messages.
QString res(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// The grid's rows as "name|description|input" (or "name|description"), the empty row last.
QStringList rowsOf(const QTableWidget* grid)
{
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        // A cell without an item counts as empty text, so the number of separators stays the same:
        // the empty row reads "||" in the object grid with three columns and "|" in the macro grid
        // with two.
        for (int c = 0; c < grid->columnCount(); ++c)
            cells.append(grid->item(r, c) ? grid->item(r, c)->text() : QString());
        rows.append(cells.join(u'|'));
    }
    return rows;
}

} // namespace

// Starts on the objects tab of a new page. sg is the grid of page objects with name, description
// and input, mg the grid of macros with name and description. Both end in an empty row that takes
// the next addition, so a grid without entries has rowCount() 1. The pointers stay in use when a
// test closes the window and opens another page.
class SiteDefObjectsTest : public SiteDefTest {
protected:
    void SetUp() override
    {
        openNew();
        find<QTabWidget>("PageControl")->setCurrentIndex(1);
        sg = find<QTableWidget>("SG");
        mg = find<QTableWidget>("MG");
    }

    // Sends a real mouse click to the middle of the cell. It goes to the viewport because item
    // views take their mouse events there, and visualRect() gives viewport coordinates. The
    // toggling of the input cell depends on such a user action.
    void clickCell(QTableWidget* grid, int row, int column)
    {
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // As the window system delivers it: a click, then the double click.
    static void doubleClick(QAbstractItemView* view)
    {
        // The position comes from the current entry, so the caller has to select one first.
        const QPoint at = view->visualRect(view->currentIndex()).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }

    QTableWidget* sg = nullptr;
    QTableWidget* mg = nullptr;
};

TEST_F(SiteDefObjectsTest, KindLettersDecideWhichAddButtonsAreEnabled)
{
    // The two flags are the expected states of the buttons for page objects and for macros while
    // the named entry is selected.
    struct Case {
        const char* name;
        bool asObject;
        bool asMacro;
    };
    const Case cases[] = {
        {"AllesAus", false, true}, // M
        {"Taster", false, true},   // B
        {"Temp1", true, false},    // N
        {"Heizung", true, false},  // S
        {"Pumpe", true, false},    // a variable
        {"Lampe", true, true},     // U without input
        {"Rollo", true, false},    // U with input
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selectObject(QString::fromLatin1(c.name));
        EXPECT_EQ(find<QPushButton>("SelectObjBtn")->isEnabled(), c.asObject);
        EXPECT_EQ(find<QPushButton>("SelectMakroBtn")->isEnabled(), c.asMacro);
    }
    // By the mouse, each entry after one of another kind: the buttons follow the click.
    auto* box = find<QAbstractItemView>("ObjBox");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("click ") + c.name);
        // Starting from "Lampe", where both buttons are enabled, a button that belongs disabled
        // has to be switched by the click itself. Without this step a state left from the previous
        // case could pass for the right one.
        selectObject(QStringLiteral("Lampe")); // both buttons enabled
        const QAbstractItemModel* model = box->model();
        // The row is looked up by its text, so the test does not depend on the order in which the
        // list shows the entries.
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toString() == QString::fromLatin1(c.name))
                QTest::mouseClick(box->viewport(), Qt::LeftButton, {},
                                  box->visualRect(model->index(row, 0)).center());
        EXPECT_EQ(find<QPushButton>("SelectObjBtn")->isEnabled(), c.asObject);
        EXPECT_EQ(find<QPushButton>("SelectMakroBtn")->isEnabled(), c.asMacro);
    }
}

TEST_F(SiteDefObjectsTest, AddedObjectsTakeTheirInputFromTheEntry)
{
    // "Temp1" comes twice to show that a repeated entry gets a row of its own. Entries that can
    // take input start with "nein", the others show "###".
    for (const char* name : {"Temp1", "Lampe", "Pumpe", "Sollwert", "Temp1"})
        addObject(QString::fromLatin1(name));
    EXPECT_EQ(rowsOf(sg), (QStringList{
                              QStringLiteral("Temp1|Temperatur|nein"),
                              QStringLiteral("Lampe|Licht|###"),
                              QStringLiteral("Pumpe|Pumpe|nein"), // variable of kind 3
                              QStringLiteral("Sollwert|Sollwert|###"),
                              QStringLiteral("Temp1|Temperatur|nein"), // twice is allowed
                              QStringLiteral("||"),
                          }));
    // Row 4 is the fifth and last addition; the empty row 5 below it is not selected.
    EXPECT_EQ(sg->currentRow(), 4);
    EXPECT_TRUE(doc.isModified());
    const QStringList lines = confirm(QStringLiteral("Objekte"));
    // The third field holds the input: 0 stands for "nein", 1 for "ja" and 3 for "###", as the
    // other tests with written and read rows show. Five rows were added and five lines come out,
    // so the empty row is not written.
    EXPECT_EQ(linesStartingWith(lines, QStringLiteral("OBJROW=Temp1@Temperatur@0@")).size(), 2);
    EXPECT_EQ(linesStartingWith(lines, QStringLiteral("OBJROW=")).size(), 5);
}

TEST_F(SiteDefObjectsTest, EmptyDescriptionTakesTheNameAlsoInTheProject)
{
    addObject(QStringLiteral("Leer"));
    EXPECT_EQ(sg->item(0, 1)->text(), QStringLiteral("Leer"));
    // The name is filled in at the project's entry too, not just in the grid row.
    EXPECT_EQ(values.Model.ObjectList.find(QStringLiteral("Leer"))->ObjDescr, QStringLiteral("Leer"));
}

TEST_F(SiteDefObjectsTest, AddingWithoutSelectionSaysSo)
{
    for (const char* button : {"SelectObjBtn", "SelectMakroBtn"}) {
        messages.clear();
        click(button);
        EXPECT_EQ(messages.texts(), QStringList{res(rs::NothingSelected)}) << button;
    }
    // One row is the empty one, so neither click added anything.
    EXPECT_EQ(sg->rowCount(), 1);
    EXPECT_EQ(mg->rowCount(), 1);
}

TEST_F(SiteDefObjectsTest, InputCellTogglesWhenTheUserSelectsIt)
{
    addObject(QStringLiteral("Temp1"));
    addObject(QStringLiteral("Lampe"));
    clickCell(sg, 0, 2);
    EXPECT_EQ(sg->item(0, 2)->text(), QStringLiteral("ja"));
    // The click on the description moves the selection away, so that the next click selects the
    // input cell anew and toggles it back from "ja" to "nein".
    clickCell(sg, 0, 1);
    clickCell(sg, 0, 2);
    EXPECT_EQ(sg->item(0, 2)->text(), QStringLiteral("nein"));
    // Space toggles the cell while it stays current, so the keyboard does not have to leave it
    // first.
    QTest::keyClick(sg, Qt::Key_Space); // the current input cell again
    EXPECT_EQ(sg->item(0, 2)->text(), QStringLiteral("ja"));
    // "###" means that the entry takes no input. Neither the click that selects the cell nor the
    // one on the cell already selected may change it.
    clickCell(sg, 1, 2);
    clickCell(sg, 1, 2);
    EXPECT_EQ(sg->item(1, 2)->text(), QStringLiteral("###"));
    clickCell(sg, 2, 2); // the empty row
    EXPECT_TRUE(sg->item(2, 2)->text().isEmpty());
    EXPECT_TRUE(messages.entries.isEmpty());
}

TEST_F(SiteDefObjectsTest, OnlyTheDescriptionColumnIsEditable)
{
    addObject(QStringLiteral("Temp1"));
    // The name comes from the project and the input changes by toggling, so neither is typed. In
    // the empty row even the description is locked, since there is no entry it could belong to.
    EXPECT_FALSE(sg->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(sg->item(0, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(sg->item(0, 2)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(sg->item(1, 1)->flags() & Qt::ItemIsEditable); // the empty row
}

TEST_F(SiteDefObjectsTest, MovingAndDeletingKeepTheEmptyLastRow)
{
    // Describes one grid with its buttons and its way of adding, so that the object and the macro
    // grid go through the same steps. add is a std::function because the two helpers are member
    // functions and have to carry the fixture along.
    struct Grid {
        const char* name;
        QTableWidget* grid;
        const char* up;
        const char* down;
        const char* del;
        std::function<void(const QString&)> add;
        QStringList names;
    };
    const Grid grids[] = {
        {"objects", sg, "MoveUpBtn", "MoveDownBtn", "DelActRowBtn", [this](const QString& n) { addObject(n); },
         {QStringLiteral("Lampe"), QStringLiteral("Temp1"), QStringLiteral("Rollo")}},
        {"macros", mg, "MakroMoveUpBtn", "MakroMoveDownBtn", "DelMakroBtn", [this](const QString& n) { addMacro(n); },
         {QStringLiteral("Lampe"), QStringLiteral("AllesAus"), QStringLiteral("Taster")}},
    };
    for (const Grid& g : grids) {
        SCOPED_TRACE(g.name);
        for (const QString& name : g.names)
            g.add(name);
        const QStringList three = rowsOf(g.grid);
        // Three entries and the empty row. The row numbers below rely on this, so the test stops
        // here if it does not hold.
        ASSERT_EQ(three.size(), 4);
        doc.setClean();

        // Nothing moves past the ends, into or out of the empty row; nothing deletes it.
        const std::pair<int, const char*> noOps[] = {
            {0, g.up}, {2, g.down}, {3, g.up}, {3, g.down}, {3, g.del}};
        // Rows 0 to 2 are filled and row 3 is empty. Moving row 2 down would swap it with the
        // empty row, moving row 3 up would do the same from the other side, and either would leave
        // the empty row in the middle.
        for (const auto& [row, button] : noOps) {
            g.grid->setCurrentCell(row, 0);
            click(button);
            EXPECT_EQ(rowsOf(g.grid), three) << button << " on row " << row;
        }
        // A click without effect must not mark the page as changed either, or the user would be
        // asked about changes that do not exist.
        EXPECT_FALSE(doc.isModified());

        // The next addition still goes into the empty row.
        g.add(QStringLiteral("Lampe"));
        // The second "Lampe" takes row 3 and a new empty row 4 follows, which makes five rows.
        ASSERT_EQ(g.grid->rowCount(), 5);
        EXPECT_EQ(rowsOf(g.grid).mid(0, 3), three.mid(0, 3));
        EXPECT_TRUE(g.grid->item(4, 0)->text().isEmpty());

        // A move carries the whole row, the selection follows.
        doc.setClean();
        // The current cell is in the description column on purpose: the move concerns the row,
        // whichever cell is current. For the objects the order changes from Lampe, Temp1, Rollo,
        // Lampe to Temp1, Lampe, Rollo, Lampe, with row 1 current.
        g.grid->setCurrentCell(0, 1);
        click(g.down);
        EXPECT_EQ(g.grid->item(1, 0)->text(), g.names[0]);
        EXPECT_EQ(g.grid->item(0, 0)->text(), g.names[1]);
        EXPECT_EQ(g.grid->currentRow(), 1);
        EXPECT_TRUE(doc.isModified());
        doc.setClean();

        // Deleting moves the rows below up and is a change.
        click(g.del);
        // The selection followed the move, so the first "Lampe" in row 1 is deleted. The third
        // name moves up into its place, and three entries and the empty row remain.
        EXPECT_EQ(g.grid->rowCount(), 4);
        EXPECT_EQ(g.grid->item(1, 0)->text(), g.names[2]);
        EXPECT_TRUE(doc.isModified());
    }
    // The entry moves with its row: the written page follows the grid.
    const QStringList lines = confirm(QStringLiteral("Reihen"));
    const QStringList macros = linesStartingWith(lines, QStringLiteral("MACRO="));
    // This is what the steps above leave in the macro grid: "Lampe" moved down and was deleted,
    // and the later "Lampe" stands behind "AllesAus" and "Taster".
    EXPECT_EQ(macros, (QStringList{QStringLiteral("MACRO=AllesAus@AllesAus@104"),
                                   QStringLiteral("MACRO=Taster@Taster@105"),
                                   QStringLiteral("MACRO=Lampe@Lampe@102")}));
}

TEST_F(SiteDefObjectsTest, MacrosWithADotAreRefused)
{
    // The name with the dot is in the project's list and can be selected, but the macro grid
    // refuses it with a message and keeps just its empty row.
    addMacro(QStringLiteral("Heizung.Modus"));
    EXPECT_EQ(messages.texts(), QStringList{res(rs::OnlyObjects)});
    EXPECT_EQ(mg->rowCount(), 1);
    // After a refusal the next permitted macro still lands in the first row.
    addMacro(QStringLiteral("AllesAus"));
    EXPECT_EQ(rowsOf(mg), (QStringList{QStringLiteral("AllesAus|AllesAus"), QStringLiteral("|")}));
}

// The object list tells on how many of the group's pages each entry is used, as the pages were
// stored when the editor opened; letter case does not count.
TEST_F(SiteDefObjectsTest, ObjectListCountsThePagesUsingEachEntry)
{
    // The pages have to be stored before the editor opens, as the counts are taken at that moment;
    // hence the window opened by SetUp() is closed first.
    window->reject();
    pages = {QStringLiteral("Eins"), QStringLiteral("Zwei")};
    // "Eins" uses temp1 and Lampe, "Zwei" uses temp1 and Temp1. Pages are counted, not rows: the
    // three rows for Temp1 give 2, and the lower-case spelling is counted with it.
    for (const QString& page : pages)
        dir.write(QStringLiteral("Haus_") + page + QStringLiteral(".SHT"),
                  encodeLines({QStringLiteral("#001000=") + page, QStringLiteral("#010000"),
                               QStringLiteral("OBJROW=temp1@T@1@O@11@N@1@0@0@1"),
                               page == QStringLiteral("Eins") ? QStringLiteral("OBJROW=Lampe@L@0@O@12@U@0@")
                                                              : QStringLiteral("OBJROW=Temp1@T@1@O@11@N@1@0@0@1"),
                               QStringLiteral("#099000")}));
    openNew();
    auto* box = find<QAbstractItemView>("ObjBox");
    const QAbstractItemModel* model = box->model();
    ASSERT_EQ(model->columnCount(), 4);
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Seiten"));
    QStringList counts;
    // Entries without a page have an empty cell in this column and are left out, so the list below
    // also proves that no other entry got a count.
    for (int r = 0; r < model->rowCount(); ++r)
        if (const QString n = model->index(r, 3).data().toString(); !n.isEmpty())
            counts.append(model->index(r, 0).data().toString() + u'=' + n);
    EXPECT_EQ(counts, (QStringList{QStringLiteral("Lampe=1"), QStringLiteral("Temp1=2")}));
}

TEST_F(SiteDefObjectsTest, FilterNarrowsTheListAndDoubleClickAdds)
{
    auto* box = find<QAbstractItemView>("ObjBox");
    auto* filter = find<QLineEdit>("ObjFilterEdt");
    // Reads the names from the view's own model, which holds just the rows that pass the filter at
    // the time of the call.
    const auto shown = [box] {
        QStringList names;
        for (int r = 0; r < box->model()->rowCount(); ++r)
            names.append(box->model()->index(r, 0).data().toString());
        return names;
    };
    const int all = box->model()->rowCount();
    selectObject(QStringLiteral("Lampe"));
    // "AMP" stands inside "Lampe" and in capitals, so the filter has to match in the middle of a
    // name and without regard to case.
    filter->setText(QStringLiteral("AMP"));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Lampe")});
    EXPECT_EQ(box->currentIndex().data().toString(), QStringLiteral("Lampe")); // still selected
    filter->setText(QStringLiteral("heiz"));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Heizung"), QStringLiteral("Heizung.Modus")}));

    // Lampe may be both: a double click adds it as page object.
    filter->setText(QStringLiteral("lampe"));
    selectObject(QStringLiteral("Lampe"));
    doubleClick(box);
    // One added row and the empty row make 2. The same sum holds for the macro grid below, where
    // the object grid has to stay at 2.
    EXPECT_EQ(sg->rowCount(), 2);
    // AllesAus may only be a macro.
    filter->setText(QStringLiteral("alles"));
    selectObject(QStringLiteral("AllesAus"));
    doubleClick(box);
    EXPECT_EQ(mg->rowCount(), 2);
    EXPECT_EQ(sg->rowCount(), 2);
    filter->clear();
    // Clearing the filter brings back the full list; the double clicks have not taken any entry
    // out of it.
    EXPECT_EQ(box->model()->rowCount(), all);
}

TEST_F(SiteDefObjectsTest, ColumnOrderIsWritten)
{
    auto* columns = find<QListWidget>("ObjSeqLB");
    // Column 2 moves up one place, so the order 0, 1, 2 becomes 0, 2, 1. Then the first row loses
    // its check mark. An "x" follows the number of a checked column, which gives "0;2x;1x;".
    columns->setCurrentRow(2);
    click("ObjColUpBtn");
    EXPECT_EQ(columns->currentRow(), 1);
    columns->item(0)->setCheckState(Qt::Unchecked);
    const QStringList lines = confirm(QStringLiteral("Spalten"));
    EXPECT_TRUE(lines.contains(QStringLiteral("OBJCOLS=0;2x;1x;")));
}

TEST_F(SiteDefObjectsTest, MissingObjectsShowErrorAndAreDroppedOnSaving)
{
    window->reject();
    // "Weg" and the macro "Verloren" are not in the project, while "Temp1" is. The bytes are kept
    // in file to be compared after the cancelled OK.
    const QByteArray file = encodeLines({QStringLiteral("#001000=Alt"), QStringLiteral("FILEVERS=140"),
                                         QStringLiteral("#005000"), QStringLiteral("PAGEPOS=1x;2x;"),
                                         QStringLiteral("#010000"), QStringLiteral("OBJROW=Weg@Fort@1@O@1@U@1@"),
                                         QStringLiteral("OBJROW=Temp1@Temperatur@1@O@1@N@1@0@0@1"),
                                         QStringLiteral("#011000"), QStringLiteral("MACRO=Verloren@V@1"),
                                         QStringLiteral("#099000")});
    openExisting(QStringLiteral("Alt"), file);
    // A row whose entry cannot be found is still shown, with its stored description and "Fehler"
    // in the input column. "Temp1" has a 1 in its third field and shows "ja".
    EXPECT_EQ(rowsOf(sg), (QStringList{QStringLiteral("Weg|Fort|Fehler"),
                                       QStringLiteral("Temp1|Temperatur|ja"), QStringLiteral("||")}));
    clickCell(sg, 0, 2); // no entry: no toggle
    EXPECT_EQ(sg->item(0, 2)->text(), QStringLiteral("Fehler"));

    // OK asks first; "Abbrechen" writes nothing and keeps the page open.
    missingSteps = [](MissingObjectsDialog& dialog) {
        // One missing name comes from the object rows and one from the macros; a single dialog
        // lists both.
        EXPECT_EQ(dialog.NamesGrid->topLevelItemCount(), 2);
        QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton);
    };
    confirm(QStringLiteral("Alt"));
    EXPECT_EQ(missingAsked, 1);
    // The comparison covers the whole content, so even a rewrite with the same rows in another
    // form would be noticed.
    EXPECT_EQ(dir.read(QStringLiteral("Haus_Alt.SHT")), file);
    EXPECT_TRUE(window->isVisible());

    // "Zeilen entfernen" for both, as preselected where nothing is like the name.
    missingSteps = nullptr;
    const QStringList lines = confirm(QStringLiteral("Alt"));
    // Cancelling left the missing rows in the grid, so the second OK has to ask again.
    EXPECT_EQ(missingAsked, 2);
    // Of the two object rows "Temp1" remains, and the one macro is gone.
    EXPECT_EQ(linesStartingWith(lines, QStringLiteral("OBJROW=")).size(), 1);
    EXPECT_TRUE(linesStartingWith(lines, QStringLiteral("MACRO=")).isEmpty());
}

// A missing object replaced by an entry chosen from the project's list keeps its description and
// place; the replacement is a step that "Rückgängig" takes back.
TEST_F(SiteDefObjectsTest, MissingObjectReplacedByAnEntryOfTheProject)
{
    window->reject();
    openExisting(QStringLiteral("Alt"), encodeLines({QStringLiteral("#001000=Alt"), QStringLiteral("FILEVERS=140"),
                                                     QStringLiteral("#010000"), QStringLiteral("OBJROW=Weg@Fort@1@O@1@U@1@"),
                                                     QStringLiteral("OBJROW=Temp1@Temperatur@1@O@1@N@1@0@0@1"),
                                                     QStringLiteral("#099000")}));
    missingSteps = [](MissingObjectsDialog& dialog) {
        // Straight into the filter: under wine the window may not have the keyboard yet, and
        // keys sent to "whatever has the focus" would land in the page editor behind it.
        test::typeInto(dialog.FilterEdt, QStringLiteral("rollo"));
        // Choosing an entry in the view also has to switch the choice to "replace by entry"; the
        // check on EntryRb makes sure of it before OK.
        clickItem(dialog.EntryView, QStringLiteral("Rollo"));
        EXPECT_TRUE(dialog.EntryRb->isChecked());
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    };
    const QStringList lines = confirm(QStringLiteral("Alt"));
    const QStringList rows = linesStartingWith(lines, QStringLiteral("OBJROW="));
    ASSERT_EQ(rows.size(), 2);
    // The name alone changes: the description "Fort" and the input 1 come from the old row, and
    // the row keeps its place before "Temp1".
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("OBJROW=Rollo@Fort@1@O@"))) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("OBJROW=Temp1@")));
    EXPECT_EQ(doc.undoText(), QStringLiteral("Fehlende Objekte"));
}

// Without an execution file every row is unresolved: confirming would write the page without
// them, so it is refused and the file stays as it is.
TEST_F(SiteDefObjectsTest, WithoutAProjectAPageWithRowsIsNotWritten)
{
    window->reject();
    // One case has just an object row and the other just a macro, so each kind has to cause the
    // refusal by itself.
    const struct {
        const char* label;
        QStringList rows;
    } cases[] = {
        {"object row", {QStringLiteral("#010000"), QStringLiteral("OBJROW=Temp1@Temperatur@1@O@1@N@1@0@0@1")}},
        {"macro", {QStringLiteral("#011000"), QStringLiteral("MACRO=AllesAus@V@1")}},
    };
    // The order matters. The editor is told first, since it refers to entries that the clearing
    // removes; then the object list is filled from the emptied model, and InitAll() comes last to
    // take over the result.
    window->beginModelChange();
    values.Model.ClearProjectModel();
    objBox.FillObjBox(values.Model);
    window->InitAll();
    for (const auto& c : cases) {
        messages.clear();
        const QByteArray file = encodeLines(QStringList{QStringLiteral("#001000=Alt"),
                                                        QStringLiteral("FILEVERS=140")}
                                            + c.rows + QStringList{QStringLiteral("#099000")});
        openExisting(QStringLiteral("Alt"), file);
        confirm(QStringLiteral("Alt"));
        EXPECT_EQ(messages.texts(), QStringList{res(rs::NoExecFileRead)}) << c.label;
        EXPECT_EQ(dir.read(QStringLiteral("Haus_Alt.SHT")), file) << c.label;
        EXPECT_TRUE(window->isVisible()) << c.label; // the user can still cancel
        // The refusal left the page open. It is marked as unchanged so that reject() meets no
        // unsaved edits before the next case opens its own page.
        doc.setClean();
        window->reject();
    }
    // A page without rows has nothing to lose.
    messages.clear();
    // The model is still empty here. The missing project alone is therefore no reason to refuse;
    // it takes rows that would be lost.
    openNew();
    confirm(QStringLiteral("Leer"));
    EXPECT_TRUE(messages.entries.isEmpty());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(SiteDefObjectsTest, InitAllTakesEveryReferenceAnewFromTheRebuiltModel)
{
    // These three rows refer to entries of the old model. Of them just "Lampe" will exist again,
    // as a new entry.
    addObject(QStringLiteral("Temp1"));
    addObject(QStringLiteral("Lampe"));
    addMacro(QStringLiteral("AllesAus"));
    // The session clears the model, reads a new execution file and fills the index; then the
    // page editor takes them in.
    window->beginModelChange();
    values.Model.ClearProjectModel();
    // The new entry gets a source, a kind and a type but no description, so "Licht" in the grid
    // further down can come from the existing row alone.
    TPSObj* lamp = values.Model.NewPSObj(QStringLiteral("Lampe"), 1);
    lamp->Source = u'O';
    lamp->ObjKind = u'U';
    lamp->HdwTyp = 2;
    objBox.FillObjBox(values.Model);
    window->InitAll();
    EXPECT_EQ(objBox.count(), 1);
    EXPECT_EQ(find<QAbstractItemView>("ObjBox")->model()->rowCount(), 1);
    // "Temp1" has lost its entry and turns to "Fehler". "Lampe" is found again by its name and,
    // being an entry without input, still shows "###".
    EXPECT_EQ(rowsOf(sg), (QStringList{QStringLiteral("Temp1|Temperatur|Fehler"),
                                       QStringLiteral("Lampe|Licht|###"), QStringLiteral("||")}));
    const QStringList lines = confirm(QStringLiteral("Neu"));
    // The two rows without an entry, "Temp1" and the macro "AllesAus", are dropped on saving. The
    // line for "Lampe" is written with the values of the new entry.
    EXPECT_EQ(linesStartingWith(lines, QStringLiteral("OBJROW=")),
              QStringList{QStringLiteral("OBJROW=Lampe@Licht@3@O@0@U@0@")});
    EXPECT_TRUE(linesStartingWith(lines, QStringLiteral("MACRO=")).isEmpty());
}

TEST_F(SiteDefObjectsTest, DescriptionThatThePageFileCannotKeepIsRefused)
{
    addObject(QStringLiteral("Temp1"));
    sg->setFocus();
    sg->setCurrentCell(0, 1);
    sg->editItem(sg->item(0, 1));
    // The grid creates the line edit for the cell itself and gives it the focus, so the test gets
    // hold of it through the focus widget.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Innen\"Temp"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits after the key, the refusal follows from the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.texts().isEmpty() && qobject_cast<QLineEdit*>(QApplication::focusWidget()); }, 5000));
    EXPECT_EQ(messages.texts(),
              QStringList{rs::format(rs::CharacterNotAllowed,
                                     {QStringLiteral("\"\"\""), QStringLiteral("Bezeichnung")})});
    // The refused text does not reach the cell, which keeps the old description while the user
    // corrects the input.
    EXPECT_EQ(sg->item(0, 1)->text(), QStringLiteral("Temperatur"));
    // The editor is open again with the typed text, for correction.
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // The pointer is fetched anew because the first editor may be gone once the text was
    // committed.
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("Innen\"Temp"));
    editor->setText(QStringLiteral("Innen"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The text is committed from the event loop, so the test has to wait for it; five seconds is
    // the limit, not the usual duration.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sg->item(0, 1)->text() == u"Innen"; }, 5000));
    EXPECT_EQ(sg->item(0, 1)->text(), QStringLiteral("Innen"));
    // The corrected text brought no second message, so the count is still the one from the
    // refusal.
    EXPECT_EQ(messages.texts().size(), 1);
}

TEST_F(SiteDefObjectsTest, DescriptionFromTheProjectIsCheckedBeforeWriting)
{
    // This description was never typed in the grid, so the check on editing does not see it. OK
    // has to check it again, because "@" separates the fields of an OBJROW line.
    addObject(QStringLiteral("Klingel")); // its description holds an "@"
    find<QTabWidget>("PageControl")->setCurrentIndex(0);
    find<QLineEdit>("PageNameEdt")->setText(QStringLiteral("Tür"));
    click("OKBtn");
    EXPECT_EQ(messages.texts(),
              QStringList{rs::format(rs::CharacterNotAllowed,
                                     {QStringLiteral("\"@\""), QStringLiteral("Bezeichnung")})});
    EXPECT_FALSE(dir.exists(QStringLiteral("Haus_Tür.SHT")));
    // The page name was entered on tab 0. The refusal turns to the objects tab and makes the
    // description cell of the faulty row current, so that the user can correct it at once.
    EXPECT_EQ(find<QTabWidget>("PageControl")->currentIndex(), 1);
    EXPECT_EQ(sg->currentRow(), 0);
    EXPECT_EQ(sg->currentColumn(), 1);
}

TEST_F(SiteDefObjectsTest, EnterInTheFilterGoesToTheListAndAddsFromThere)
{
    auto* filter = find<QLineEdit>("ObjFilterEdt");
    filter->setFocus();
    QTest::keyClicks(filter, QStringLiteral("temp"));
    // Enter in the filter moves the focus to the list and makes the match "Temp1" current, without
    // adding it. The second Enter, sent to the list, adds it.
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_TRUE(window->isVisible()); // not the editor's OK
    auto* box = find<QAbstractItemView>("ObjBox");
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(box->currentIndex().data().toString(), QStringLiteral("Temp1"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(rowsOf(sg).first(), QStringLiteral("Temp1|Temperatur|nein"));
}

// The list tells an entry's kind and description beside its name, its filter finds descriptions
// too, and entries chosen with Ctrl are added in one step, in the list's order.
TEST_F(SiteDefObjectsTest, ListShowsKindAndDescriptionAndAddsSeveralAtOnce)
{
    auto* box = find<QAbstractItemView>("ObjBox");
    const QAbstractItemModel* model = box->model();
    // Finds the row of a name in the list as filtered at the moment, or -1. A result holds just
    // until the filter changes, so it is asked for again where it is needed.
    const auto rowOf = [&](const QString& name) {
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toString() == name)
                return row;
        return -1;
    };
    const struct {
        const char* name;
        const char* kind;
    } kinds[] = {{"Temp1", "Objekt"}, {"Pumpe", "Variable"}, {"AllesAus", "Makro"}};
    for (const auto& k : kinds) {
        const int row = rowOf(QString::fromLatin1(k.name));
        // Stops before a row of -1 would be used as an index.
        ASSERT_GE(row, 0) << k.name;
        EXPECT_EQ(model->index(row, 1).data().toString(), QString::fromLatin1(k.kind)) << k.name;
    }
    EXPECT_EQ(model->index(rowOf(QStringLiteral("Temp1")), 2).data().toString(), QStringLiteral("Temperatur"));

    auto* filter = find<QLineEdit>("ObjFilterEdt");
    // The text is part of "Temperatur" but not of "Temp1", so the match can come from the
    // description alone.
    filter->setText(QStringLiteral("peratu")); // in the description only
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("Temp1"));
    filter->clear();

    const qsizetype steps = doc.stepCount();
    // This local click hides the fixture's click() within the test. The add button is therefore
    // pressed with QTest::mouseClick() further down.
    const auto click = [&](const QString& name, Qt::KeyboardModifiers keys) {
        QTest::mouseClick(box->viewport(), Qt::LeftButton, keys,
                          box->visualRect(model->index(rowOf(name), 0)).center());
    };
    // The plain click selects "Temp1" alone, and the one with Ctrl adds "Lampe" to the selection.
    click(QStringLiteral("Temp1"), {});
    click(QStringLiteral("Lampe"), Qt::ControlModifier);
    QTest::mouseClick(find<QPushButton>("SelectObjBtn"), Qt::LeftButton);
    const int lampe = rowOf(QStringLiteral("Lampe"));
    const int temp = rowOf(QStringLiteral("Temp1"));
    // The rows have to follow the order of the list, not that of the clicks. The expected first
    // name is worked out from the two row numbers, so the test does not depend on how the list is
    // sorted.
    const QString first = lampe < temp ? QStringLiteral("Lampe") : QStringLiteral("Temp1");
    ASSERT_EQ(rowsOf(sg).size(), 3);
    EXPECT_TRUE(rowsOf(sg).first().startsWith(first + u'|'));
    // Both additions form one step, so a single undo takes both rows back.
    EXPECT_EQ(doc.stepCount(), steps + 1);
    EXPECT_EQ(doc.undoText(), QStringLiteral("Objekte hinzufügen"));
}
