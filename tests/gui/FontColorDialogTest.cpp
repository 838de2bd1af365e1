// The font dialog of the page editor: one OK returns name, size, style and colour together.
#include "editor/ui/FontColorDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

#include <gtest/gtest.h>

using namespace vexo;

TEST(FontColorDialog, ReturnsWhatItWasGivenAndWhatWasChanged)
{
    FontColorDialog dialog;
    // A font the system lacks keeps its name: the page is shown by other machines.
    const FontSample given{QStringLiteral("MS Sans Serif"), 8, StyleBold | StyleStrikeOut, 0x0000FF, 0x00FFFF};
    dialog.setSample(given);
    EXPECT_EQ(dialog.sample(), given);

    dialog.findChild<QSpinBox*>(QStringLiteral("FontSizeSE"))->setValue(12);
    dialog.findChild<QCheckBox*>(QStringLiteral("FontBoldCB"))->setChecked(false);
    dialog.findChild<QCheckBox*>(QStringLiteral("FontUnderlineCB"))->setChecked(true);
    dialog.findChild<QComboBox*>(QStringLiteral("FontNameCB"))->setEditText(QStringLiteral("Arial"));
    const FontSample changed = dialog.sample();
    EXPECT_EQ(changed.name, QStringLiteral("Arial"));
    EXPECT_EQ(changed.size, 12);
    EXPECT_EQ(changed.style, StyleUnderline | StyleStrikeOut);
    EXPECT_EQ(changed.color, 0x0000FF);
    EXPECT_EQ(changed.background, 0x00FFFF); // not the dialog's to change
}
