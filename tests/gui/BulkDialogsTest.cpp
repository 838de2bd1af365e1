// The dialogs "Layout übertragen" and "Suchen und Ersetzen" driven by mouse and keyboard: what
// the choice gives the group operation, and the files a replacement leaves.
#include "editor/project/GroupDocument.h"
#include "editor/ui/LayoutTransferDialog.h"
#include "editor/ui/SiteSearchDialog.h"
#include "tests/gui/TypeText.h"
#include "tests/support/WidgetDriving.h"
#include "tests/support/TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace vexo;

namespace {

// The click goes to the list's viewport because visualItemRect gives viewport coordinates. The row
// must exist, since item() returns null past the end, and the dialog must be shown so that the
// entries have a place.
void clickItem(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Without modifiers the click makes this row the whole selection, while Ctrl toggles the row and
// leaves the others alone. The row counts top-level entries and must be below topLevelItemCount().
void clickHit(QTreeWidget* list, int row, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(list->topLevelItem(row)).center());
}

// Does nothing unless VEXO_DIALOG_PNG names a folder. The result of save() is ignored, so a
// missing folder gives no picture but does not fail the test.
void saveLook(QWidget& widget, const char* name)
{
    if (!qEnvironmentVariableIsEmpty("VEXO_DIALOG_PNG"))
        widget.grab().save(qEnvironmentVariable("VEXO_DIALOG_PNG") + u'/' + QString::fromLatin1(name));
}

} // namespace

TEST(LayoutTransferDialog, ChoiceOfSourcePartsAndTargets)
{
    // The 1 is the source row: "Flur" gives the layout, which leaves rows 0 and 2 as possible
    // targets.
    LayoutTransferDialog dialog({QStringLiteral("Bad"), QStringLiteral("Flur"), QStringLiteral("Küche")}, 1);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QPushButton* ok = dialog.Buttons->button(QDialogButtonBox::Ok);
    EXPECT_EQ(dialog.parts(), LayoutPart::Fonts | LayoutPart::Sizes | LayoutPart::Order);
    EXPECT_FALSE(ok->isEnabled()); // no target yet

    // "alle" takes every page but the source, which cannot be chosen.
    test::clickBox(dialog.AllBox);
    EXPECT_EQ(dialog.targetRows(), (QList<int>{0, 2}));
    // Row 1 is the source, so this click must leave the targets at 0 and 2.
    clickItem(dialog.TargetList, 1);
    EXPECT_EQ(dialog.targetRows(), (QList<int>{0, 2}));
    EXPECT_TRUE(ok->isEnabled());
    // A click on a chosen target takes it out again. With only row 0 left, "alle" no longer holds
    // and its box must lose its tick.
    clickItem(dialog.TargetList, 2);
    EXPECT_EQ(dialog.targetRows(), QList<int>{0});
    EXPECT_FALSE(dialog.AllBox->isChecked());

    // Clicking only the ticked boxes clears all parts whichever are set by default. Row 0 is still
    // a target, so OK can only be disabled for want of a part.
    for (QCheckBox* box : dialog.PartBoxes)
        if (box->isChecked())
            test::clickBox(box);
    EXPECT_FALSE(ok->isEnabled()); // no part
    test::clickBox(dialog.findChild<QCheckBox*>(QStringLiteral("Part_links")));
    EXPECT_EQ(dialog.parts(), LayoutParts(LayoutPart::Links));
    EXPECT_TRUE(ok->isEnabled());

    // Another source leaves the chosen pages but itself.
    dialog.SourceBox->setFocus();
    // Up moves the source from row 1 to row 0. Row 0 was the only target left and is now the
    // source itself, so no target remains.
    QTest::keyClick(dialog.SourceBox, Qt::Key_Up);
    EXPECT_EQ(dialog.sourceRow(), 0);
    EXPECT_TRUE(dialog.targetRows().isEmpty());
    saveLook(dialog, "layout-transfer.png");
}

TEST(SiteSearchDialog, FindsListsAndReplacesTheChosenHits)
{
    test::TempDir dir;
    dir.write("Haus.VWS", "FILEVERS=140\r\n*Site=Bad\r\n*Site=Flur\r\n");
    // The umlaut is stored as an entity and the name begins with a capital, so typing "küche"
    // finds it only if the search compares decoded text and ignores case. The hits are this
    // headline, the object's text and the headline of "Flur".
    const QByteArray bad = "@V=HTM100\r\n#001000=Bad\r\nFILEVERS=140\r\n#008000\r\nSHEAD=Bad und K&uuml;che\r\n"
                           "#010000\r\nOBJROW=Weg@Lampe K&uuml;che@0@O@99@U@1\r\n#099000\r\n";
    dir.write("Haus_Bad.SHT", bad);
    dir.write("Haus_Flur.SHT", "@V=HTM100\r\n#001000=Flur\r\n#008000\r\nSHEAD=Flur zur K&uuml;che\r\n#099000\r\n");
    RecordingMessages messages;
    EditorValues values;
    GroupDocument group(values, messages);
    ASSERT_TRUE(group.openProjectFile(dir.file("Haus.VWS")));
    QList<TextHit> opened;
    SiteSearchDialog dialog(group, [&](const TextHit& hit) { opened.append(hit); });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    dialog.SearchEdt->setFocus();
    test::typeText(dialog.SearchEdt, QStringLiteral("küche"));
    QTest::keyClick(dialog.SearchEdt, Qt::Key_Return); // the default button searches
    // The later clicks rely on this order: row 0 is the headline of "Bad", row 1 its object, row 2
    // the headline of "Flur". The brackets in column 3 mark the found text.
    ASSERT_EQ(dialog.HitList->topLevelItemCount(), 3);
    EXPECT_EQ(dialog.HitList->topLevelItem(1)->text(0), QStringLiteral("Bad"));
    EXPECT_EQ(dialog.HitList->topLevelItem(1)->text(1), QStringLiteral("Bezeichnung (Objekt)"));
    EXPECT_EQ(dialog.HitList->topLevelItem(1)->text(3), QStringLiteral("Lampe [Küche]"));
    saveLook(dialog, "site-search.png");

    clickHit(dialog.HitList, 2); // a double click's first press
    QTest::mouseDClick(dialog.HitList->viewport(), Qt::LeftButton, {},
                       dialog.HitList->visualItemRect(dialog.HitList->topLevelItem(2)).center());
    // The single click before the double click must not open the hit as well, so exactly one call
    // is expected.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].page, QStringLiteral("Flur"));

    // The first hit and the third, chosen with Ctrl; the second stays.
    EXPECT_FALSE(dialog.ReplaceBtn->isEnabled() && dialog.HitList->selectedItems().isEmpty());
    // The plain click comes first because row 2 is still selected from the double click. It
    // reduces the selection to row 0, and Ctrl then adds row 2; with Ctrl alone, row 2 would be
    // toggled off.
    clickHit(dialog.HitList, 0);
    clickHit(dialog.HitList, 2, Qt::ControlModifier);
    dialog.ReplaceEdt->setFocus();
    test::typeText(dialog.ReplaceEdt, QStringLiteral("Bäder"));
    QTest::mouseClick(dialog.ReplaceBtn, Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    // The whole file is compared, so the object's line, which also holds the search text, and the
    // other lines must come back byte for byte. The typed "ä" must be written as an entity.
    EXPECT_EQ(dir.read("Haus_Bad.SHT"), QByteArray(bad).replace("SHEAD=Bad und K&uuml;che", "SHEAD=Bad und B&auml;der"));
    EXPECT_TRUE(dir.read("Haus_Flur.SHT").contains("SHEAD=Flur zur B&auml;der\r\n"));
    ASSERT_EQ(dialog.HitList->topLevelItemCount(), 1); // searched again: what is left
    EXPECT_EQ(dialog.HitList->topLevelItem(0)->text(3), QStringLiteral("Lampe [Küche]"));

    // A replacement the headline cannot keep is refused and writes nothing.
    dialog.SearchEdt->clear();
    test::typeText(dialog.SearchEdt, QStringLiteral("Flur"));
    QTest::mouseClick(dialog.SearchBtn, Qt::LeftButton);
    dialog.ReplaceEdt->clear();
    test::typeText(dialog.ReplaceEdt, QStringLiteral("Diele→"));
    // Taken after the first replacement, so this is the file with "Bäder" in its headline, and the
    // refusal must leave that state alone.
    const QByteArray flur = dir.read("Haus_Flur.SHT");
    QTest::mouseClick(dialog.ReplaceAllBtn, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Das Zeichen \"→\" kann im Feld \"Überschrift (Flur)\" nicht gespeichert werden.")});
    EXPECT_EQ(dir.read("Haus_Flur.SHT"), flur);
}
