// Undo and redo in the page editor: every kind of change by the user's own input, one step
// each, the change flag following, the buttons naming the step, the preview following, and the
// page file after undoing everything.
#include "SiteDefTestSupport.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>

#include <functional>

using namespace vexo;
using namespace vexo::test;

namespace {

// Edits the page with simulated mouse and key input and checks the undo history in the document
// against snapshots of what the window shows. Input goes through the focused widget, because
// leaving a field is what closes a burst of typing into one step. The main test runs a table of
// edits, each on a freshly opened page, and undoes and redoes them. The other two cover a text
// field's own undo and the page file after everything is undone.
class SiteDefUndoTest : public SiteDefTest {
protected:
    // As the cases use them, tab 1 holds the object grid, 2 the link lists and 3 the HTML inserts.
    // A control has to be on the current tab before it is clicked.
    void tab(int index) { find<QTabWidget>("PageControl")->setCurrentIndex(index); }
    // Unlike click() of the base fixture, this sends a real press and release, so it also moves
    // the focus and works on widgets that are not buttons.
    void mouse(const char* name) { QTest::mouseClick(find<QWidget>(name), Qt::LeftButton); }
    // A check box's box, at its left end.
    void tick(const char* name)
    {
        QWidget* box = find<QWidget>(name);
        // A check box reacts only over its box and label, so the centre of a wide one could miss.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QApplication::processEvents();
    }
    // Clicks into the field, types and leaves it with Tab: one burst of editing.
    void type(const char* name, const QString& text, bool replace = false)
    {
        QWidget* field = find<QWidget>(name);
        QTest::mouseClick(field, Qt::LeftButton);
        // Selects the old content so that typing replaces it. Without this, 300 typed into a spin
        // box would mix with the digits already there.
        if (replace)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
        // Leaving the field ends the burst, so the step is complete when the caller counts steps.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
    }
    void clickCell(const char* grid, int row, int column)
    {
        auto* g = find<QTableWidget>(grid);
        // Item views take mouse input on their viewport, and visualRect is in the viewport's
        // coordinates.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualRect(g->model()->index(row, column)).center());
    }
    void clickEntry(const char* list, int row)
    {
        auto* l = find<QListWidget>(list);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
    }
    // What a step restores: the page and the name typed for it.
    std::pair<PageDefinition, QString> shown() const
    {
        // Returned by value, so a snapshot stays as it was while the page changes.
        return {doc.page(), find<QLineEdit>("PageNameEdt")->text()};
    }
    // Ctrl+Z and the redo keys where no text field has the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        // The OK button only serves as a place for the focus; it is not pressed.
        find<QWidget>("OKBtn")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QApplication::processEvents();
    }
};

// For each case the history is walked one step back and forth, then to the opening state, then one
// step forward again.
TEST_F(SiteDefUndoTest, EachKindOfChangeIsOneStepBackAndForth)
{
    struct Case {
        const char* what;
        std::function<void()> prepare; // steps before the one under test
        std::function<void()> act;
        // Null leaves the tool tip unchecked.
        const char* step;              // the undo button's tool tip names it
    };
    // The actions run later, inside the loop, so fontAnswer and colorAnswer are set within the
    // action that needs them.
    const Case cases[] = {
        {"page name", [] {}, [this] { type("PageNameEdt", QStringLiteral("Bad")); }, "Text ändern"},
        {"headline", [] {}, [this] { type("PageHeadEdt", QStringLiteral("Willkommen")); }, "Text ändern"},
        {"spin box", [] {}, [this] { type("ObjBreiteSE", QStringLiteral("300"), true); }, "Zahl ändern"},
        {"box", [] {}, [this] { tick("NoAutoScaleCB"); }, "Skalierung deaktivieren"},
        {"automatic refresh", [] {}, [this] { tick("AutoAktCB"); }, nullptr},
        {"refresh seconds", [] {}, [this] { type("AutoAktSecSE", QStringLiteral("30"), true); }, "Zahl ändern"},
        {"font", [] {}, [this] {
             fontAnswer = FontSample{QStringLiteral("Courier New"), 14, StyleItalic, 0x0000FF, kWhite};
             mouse("HeadFontBtn");
         }, "Schrift"},
        {"colour", [] {}, [this] { colorAnswer = 0x336699; mouse("ColBGPnl"); }, nullptr},
        {"build order", [] {}, [this] { clickEntry("PagePosLB", 2); mouse("PagePosUpBtn"); }, nullptr},
        {"build list check", [] {}, [this] {
             // The click only selects the entry; Space then switches its check mark. If the click
             // switched it too, the case would count two steps.
             clickEntry("PagePosLB", 1);
             QTest::keyClick(find<QWidget>("PagePosLB"), Qt::Key_Space);
         }, nullptr},
        {"object row added", [this] { tab(1); }, [this] { selectObject(QStringLiteral("Temp1")); mouse("SelectObjBtn"); }, nullptr},
        {"macro row added", [this] { tab(1); }, [this] { selectObject(QStringLiteral("AllesAus")); mouse("SelectMakroBtn"); }, nullptr},
        {"object row deleted", [this] { tab(1); addObject(QStringLiteral("Temp1")); addObject(QStringLiteral("Lampe")); },
         [this] { clickCell("SG", 0, 0); mouse("DelActRowBtn"); }, "Objekt löschen"},
        {"object row moved", [this] { tab(1); addObject(QStringLiteral("Temp1")); addObject(QStringLiteral("Lampe")); },
         [this] { clickCell("SG", 0, 0); mouse("MoveDownBtn"); }, nullptr},
        {"input switch", [this] { tab(1); addObject(QStringLiteral("Temp1")); clickCell("SG", 0, 0); },
         [this] { clickCell("SG", 0, 2); }, nullptr},
        {"page link", [this] { tab(2); },
         [this] { clickEntry("SeitenLB", 0); mouse("SelectNaviBtn"); }, nullptr},
        {"external link", [this] { tab(2); }, [this] {
             // The button, both texts and Return together have to make a single step.
             mouse("NewLinkBtn");
             QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Wetter"));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
             QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("wetter.example"));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         }, nullptr},
        {"link deleted", [this] { tab(2); clickEntry("SeitenLB", 0); click("SelectNaviBtn"); },
         [this] { clickEntry("NaviLB", 0); mouse("DelLinkBtn"); }, nullptr},
        {"HTML insert", [this] { tab(3); }, [this] { type("HTMLCode1MB", QStringLiteral("<hr>")); }, "Text ändern"},
        {"HTML insert of one line break", [this] { tab(3); }, [this] {
             // The insert goes from empty to a lone line break, a difference that must not be
             // trimmed away as no change.
             mouse("HTMLCode2MB");
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
         }, "Text ändern"},
    };
    // The window asks for this list through the callback set in the fixture, so it is filled
    // before the page opens. The link cases click its first entry.
    pages = {QStringLiteral("Garten"), QStringLiteral("Keller")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases reuse one window, so opening must also drop the history of the case before.
        openNew();
        const auto opened = shown();
        EXPECT_FALSE(find<QWidget>("UndoBtn")->isEnabled());
        c.prepare();
        QApplication::processEvents();
        // Counted after the preparation. Deleting a row first takes two added rows, so the one
        // step expected is on top of those.
        const int prepared = doc.stepCount();
        const auto before = shown();
        c.act();
        QApplication::processEvents();
        const auto after = shown();
        // Proves that the input reached its control. After a missed click, the comparisons below
        // would hold without testing anything.
        ASSERT_NE(after, before);
        // One step however many keys were pressed: the ten letters of Willkommen count once.
        EXPECT_EQ(doc.stepCount(), prepared + 1);
        EXPECT_TRUE(doc.isModified());
        auto* undo = find<QPushButton>("UndoBtn");
        EXPECT_TRUE(undo->isEnabled());
        if (c.step) {
            EXPECT_EQ(undo->toolTip(), QStringLiteral("Rückgängig: ") + QString::fromUtf8(c.step));
        }

        press(Qt::Key_Z);
        EXPECT_EQ(shown(), before);
        EXPECT_TRUE(find<QWidget>("RedoBtn")->isEnabled());
        press(Qt::Key_Y);
        EXPECT_EQ(shown(), after);
        // Undone again so that Ctrl+Shift+Z, the second redo key, has something to restore.
        press(Qt::Key_Z);
        press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(shown(), after);

        // Also takes back the steps of the preparation, which is why the result is compared with
        // opened and not with before.
        while (undo->isEnabled())
            press(Qt::Key_Z);
        EXPECT_EQ(shown(), opened);
        EXPECT_FALSE(doc.isModified());
        // One step away from the opening state is enough to set the change flag again.
        press(Qt::Key_Y);
        EXPECT_TRUE(doc.isModified());
        window->reject(); // Yes: closes
        // Drops the question recorded on closing, so the next case starts with an empty list.
        messages.clear();
    }
}

// A text field takes Ctrl+Z for its own typing while it has the focus.
TEST_F(SiteDefUndoTest, TextFieldKeepsItsOwnUndo)
{
    openNew();
    // Makes one step in the page's history that Ctrl+Z in the text field could take back by
    // mistake.
    tick("NoAutoScaleCB");
    ASSERT_EQ(doc.stepIndex(), 1);
    auto* head = find<QLineEdit>("PageHeadEdt");
    QTest::mouseClick(head, Qt::LeftButton);
    QTest::keyClicks(head, QStringLiteral("Alt"));
    QTest::keyClick(head, Qt::Key_Z, Qt::ControlModifier);
    // The field takes back all three letters at once, as a line edit joins continuous typing.
    EXPECT_EQ(head->text(), QString());
    EXPECT_TRUE(find<QCheckBox>("NoAutoScaleCB")->isChecked());
    // Still 1: the page's history did not move, and typing in a field that has not been left is
    // not a step yet.
    EXPECT_EQ(doc.stepIndex(), 1);
}

// Undoing every step and confirming writes the page file as it was read; the preview follows.
TEST_F(SiteDefUndoTest, UndoToTheOpeningStateWritesTheSamePageFile)
{
    openNew();
    tab(1);
    addObject(QStringLiteral("Temp1"));
    addMacro(QStringLiteral("AllesAus"));
    find<QLineEdit>("PageHeadEdt")->setText(QStringLiteral("Haus"));
    // Two lines, so the line break has to survive writing and reading too.
    find<QPlainTextEdit>("HTMLCode2MB")->setPlainText(QStringLiteral("<p>\nEnde"));
    const QStringList written = confirm(QStringLiteral("Alt"));
    ASSERT_FALSE(written.isEmpty());
    // The raw bytes, since the decoded lines from confirm would hide differences in encoding or
    // line ends.
    const QByteArray stored = dir.read(QStringLiteral("Haus_Alt.SHT"));

    request.SiteName = QStringLiteral("Alt");
    request.NewPage = false;
    show();
    mouse("PreviewBtn");
    auto* preview = find<QTextBrowser>("PreviewView");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview->toHtml().isEmpty(); }));
    // Taken before the first edit, as the picture to which the preview must return.
    const QString openedHtml = preview->toHtml();

    type("PageHeadEdt", QStringLiteral(" neu"));
    tab(1);
    clickCell("SG", 0, 0);
    mouse("DelActRowBtn");
    // The blue byte is the highest, so this is a blue font, set for the values and not for the
    // headline.
    fontAnswer = FontSample{QStringLiteral("Arial"), 20, 0, 0xFF0000, kWhite};
    mouse("ValueFontBtn");
    tick("AutoAktCB");
    // Waits until the edits are visible. Otherwise the comparison after undoing could succeed on a
    // preview that was never redrawn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->toHtml() != openedHtml; }));

    // Uses the button where the table of cases uses the keys, and ends when the button reports
    // nothing left.
    while (find<QWidget>("UndoBtn")->isEnabled())
        mouse("UndoBtn");
    EXPECT_FALSE(doc.isModified());
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview->toHtml() == openedHtml; }));
    // Confirms a page without changes; the file must hold the same bytes whether or not it is
    // written again.
    mouse("OKBtn");
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(dir.read(QStringLiteral("Haus_Alt.SHT")), stored);
    // Neither the undoing nor the confirming may ask or report anything.
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'|').toStdString();
}

} // namespace
