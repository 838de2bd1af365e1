// The input dialog: what each kind gives the input field, edit and list mode, OK and cancel,
// short texts, and the notices in the status line.
#include "editor/ui/Eingabe.h"
#include "editor/ui/ExtInpEdt.h"
#include "tests/gui/TypeText.h"
#include "widgets/UiMessages.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using vexo::InputKind;
using vexo::InputRequest;
using vexo::TEingabeF;

namespace {

const QString kInvalid = QStringLiteral("Ungültiges Zeichen");

// The members are built before SetUp runs, so the dialog is constructed while this fixture's
// receiver is not yet set. TearDown withdraws the pointer to messages before the members are
// destroyed.
class InputDialog : public ::testing::Test {
protected:
    void SetUp() override { vexo::setUiMessages(&messages); }
    void TearDown() override { vexo::setUiMessages(nullptr); }

    // Only hands over the request; the test shows the dialog itself, because the checks on
    // correction and selection depend on that moment. The prompt is fixed, and the edit mode test
    // expects its wording.
    void ask(quint8 kind, qint32 length, const QString& initial,
             const QString& caption = QStringLiteral("Neue Dateigruppe"))
    {
        dlg.setRequest({InputKind(kind), length, initial, caption, QStringLiteral("Name der Dateigruppe:")});
    }
    // The request carries no entries, so they go straight into the list box. Clearing it first
    // matters where one test asks several times with the same dialog. The prompt becomes the
    // window title in list mode.
    void askList(quint8 kind, const QStringList& entries)
    {
        dlg.setRequest({InputKind(kind), 0, {}, {}, QStringLiteral("Seite wählen")});
        dlg.UsrInpLBox->clear();
        dlg.UsrInpLBox->addItems(entries);
    }
    QString status() const { return dlg.StatusBar->currentMessage(); }

    vexo::RecordingMessages messages;
    TEingabeF dlg;
};

TEST_F(InputDialog, EachKindGivesTheFieldItsModeAndLength)
{
    // Each row holds the kind, the requested length, and the mode and limit expected of the field.
    // Kinds 11, 20 and 31 turn a request for 100 into 32, while kind 32 keeps 20. The tried kinds
    // below 10 and above 40 pass their own number on as the mode. In the last two rows 0x10005
    // leaves 5, and 40000 read as a signed 16-bit number is 40000 - 65536 = -25536.
    const struct {
        quint8 kind;
        qint32 length;
        qint16 mode;
        qint16 maxcnt;
    } cases[] = {
        {11, 100, 3, 32}, {20, 100, 6, 32}, {30, 7, 9, 7}, {31, 100, 1, 32}, {32, 20, 2, 20},
        {10, 5, 0, 5}, {15, 12, 0, 12}, {40, 12, 0, 12},
        {0, 9, 0, 9}, {5, 12, 5, 12}, {41, 3, 41, 3}, {89, 3, 89, 3}, {90, 3, 90, 3}, {255, 4, 255, 4},
        // Only the low 16 bits of the length count.
        {32, 0x10005, 2, 5}, {15, 40000, 0, -25536},
    };
    for (const auto& c : cases) {
        ask(c.kind, c.length, QString());
        // The kind is converted to int for the failure text, since a quint8 would be printed as a
        // character. One dialog serves all rows, so each request must replace the mode and limit
        // of the one before.
        EXPECT_EQ(dlg.EingFeld->inputMode(), vexo::InputMode(c.mode)) << int(c.kind);
        EXPECT_EQ(dlg.EingFeld->lengthLimit(), c.maxcnt) << int(c.kind);
    }
}

TEST_F(InputDialog, EditModeShowsCaptionPromptAndSelectedValue)
{
    ask(32, 32, QStringLiteral("Haus"));
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Neue Dateigruppe"));
    EXPECT_EQ(dlg.BezLb->text(), QStringLiteral("Name der Dateigruppe:"));
    EXPECT_FALSE(dlg.EingFeld->isHidden());
    EXPECT_TRUE(dlg.UsrInpLBox->isHidden());
    EXPECT_EQ(dlg.EingFeld->text(), QStringLiteral("Haus"));
    EXPECT_EQ(dlg.EingFeld->selectedText(), QStringLiteral("Haus"));
    // The value is selected with the cursor in front of it, not behind it as after selectAll().
    EXPECT_EQ(dlg.EingFeld->cursorPosition(), 0);

    vexo::test::typeText(dlg.EingFeld, QStringLiteral("Garten"));
    EXPECT_EQ(dlg.EingFeld->text(), QStringLiteral("Garten")) << "typing replaces the value";
    dlg.OKBt->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.answer().InpStr, QStringLiteral("Garten"));
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(InputDialog, InitialValueIsCorrectedOnShowing)
{
    ask(32, 32, QString(40, u'a'));
    dlg.show();
    EXPECT_EQ(dlg.EingFeld->text(), QString(32, u'a'));
    EXPECT_EQ(status(), kInvalid);
    // The correction belongs to showing, so the dialog has to be hidden before the second value
    // can be tested.
    dlg.hide();

    // Here the length is fine and the leading digit is the fault: "1abc" loses only the "1".
    ask(32, 32, QStringLiteral("1abc"));
    dlg.show();
    EXPECT_EQ(dlg.EingFeld->text(), QStringLiteral("abc"));
    EXPECT_EQ(status(), kInvalid);

    // The status line stays until the change after the correction.
    vexo::test::typeText(dlg.EingFeld, QStringLiteral("x"));
    // The corrected value was selected, so "x" replaces it, and this valid change empties the
    // status line. The space after it is refused: the notice returns and the text stays "x".
    EXPECT_EQ(status(), QString());
    vexo::test::typeText(dlg.EingFeld, QStringLiteral(" "));
    EXPECT_EQ(status(), kInvalid);
    EXPECT_EQ(dlg.EingFeld->text(), QStringLiteral("x"));
}

TEST_F(InputDialog, OkWithEmptyFieldGivesEmptyValue)
{
    ask(32, 32, QStringLiteral("Haus"));
    dlg.show();
    dlg.EingFeld->clear();
    dlg.OKBt->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.answer().InpStr, QString());
    // The kind tells an empty answer from a cancelled one: kind 32 is still there as GroupName,
    // where cancelling would leave Cancelled.
    EXPECT_EQ(dlg.answer().InpArt, InputKind::GroupName);
}

TEST_F(InputDialog, CancelAndEscapeGiveNoAnswer)
{
    ask(32, 32, QStringLiteral("Haus"));
    dlg.show();
    vexo::test::typeText(dlg.EingFeld, QStringLiteral("Garten"));
    dlg.CancelBtn->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.answer().InpArt, InputKind::Cancelled);
    // Cancelling keeps the initial text and drops the typed "Garten". InpStr is therefore not
    // empty, and a caller has to look at InpArt or the result to notice the cancelling.
    EXPECT_EQ(dlg.answer().InpStr, QStringLiteral("Haus"));

    ask(32, 32, QStringLiteral("Haus"));
    // exec() blocks until the dialog closes, so the input is queued beforehand and runs inside its
    // event loop. Without the timer nothing would end the dialog.
    QTimer::singleShot(0, &dlg, [this] {
        vexo::test::typeText(dlg.EingFeld, QStringLiteral("Garten"));
        QTest::keyClick(dlg.EingFeld, Qt::Key_Escape);
    });
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    EXPECT_EQ(dlg.answer().InpArt, InputKind::Cancelled);
    EXPECT_EQ(dlg.answer().InpStr, QStringLiteral("Haus"));
}

TEST_F(InputDialog, EnterInTheFieldIsOk)
{
    ask(32, 32, QString());
    QTimer::singleShot(0, &dlg, [this] {
        vexo::test::typeText(dlg.EingFeld, QStringLiteral("Keller"));
        QTest::keyClick(dlg.EingFeld, Qt::Key_Return);
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(dlg.answer().InpStr, QStringLiteral("Keller"));
}

TEST_F(InputDialog, ShortTextsHold64WindowsCharacters)
{
    // This makes 4 + 70 = 74 characters. Windows-1252 has no "Ł" and no "ź", so each becomes "?",
    // while "ó" stays; 4 + 60 gives the 64 that are kept.
    const QString longValue = QStringLiteral("Łódź") + QString(70, u'x');
    ask(15, 100, longValue, QString(80, u'c'));
    EXPECT_EQ(dlg.answer().InpStr, QStringLiteral("?ód?") + QString(60, u'x')) << "stored by Init";
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QString(64, u'c'));

    // The first part has 7 characters, so 57 of the "y" fit into 64. The euro sign exists in
    // Windows-1252 and stays, the check mark becomes "?". The requested length of 100 leaves room
    // for all 77, so the cut is made in the answer and not in the field.
    dlg.EingFeld->setText(QStringLiteral("€ und ✓") + QString(70, u'y'));
    dlg.OKBt->click();
    EXPECT_EQ(dlg.answer().InpStr, QStringLiteral("€ und ?") + QString(57, u'y'));
}

TEST_F(InputDialog, ListModeChoosesAnEntry)
{
    const QStringList pages{QStringLiteral("Start"), QStringLiteral("Licht"), QStringLiteral("Heizung")};
    askList(100, pages);
    dlg.show();
    dlg.UsrInpLBox->setCurrentRow(2);
    dlg.OKBt->click();
    EXPECT_EQ(dlg.answer().InpWert, 2);

    // Kinds other than 90 and 100 store nothing on OK.
    askList(95, pages);
    dlg.show();
    dlg.UsrInpLBox->setCurrentRow(1);
    dlg.OKBt->click();
    // The 2 is left from kind 100, though row 1 was current when OK was clicked. The order of the
    // three requests matters: this one needs an older value to keep, and the next must overwrite
    // it with -1.
    EXPECT_EQ(dlg.answer().InpWert, 2);

    askList(90, pages);
    dlg.show();
    EXPECT_TRUE(dlg.EingFeld->isHidden());
    EXPECT_TRUE(dlg.BezLb->isHidden());
    EXPECT_FALSE(dlg.UsrInpLBox->isHidden());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Seite wählen"));
    EXPECT_TRUE(dlg.UsrInpLBox->selectedItems().isEmpty());
    dlg.OKBt->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.answer().InpWert, -1) << "nothing chosen";
}

TEST_F(InputDialog, DoubleClickAndEnterOnTheListChooseAndKeepTheDialogOpen)
{
    // Kind 95 stores nothing on OK, so the values checked here can only come from the double click
    // and the Return key on the list.
    askList(95, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    dlg.show();
    QListWidget* list = dlg.UsrInpLBox;
    QCoreApplication::processEvents(); // lets the list lay out its entries
    const QPoint second = list->visualItemRect(list->item(1)).center();
    // A double click as the window system delivers it: a click, then the double click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(dlg.answer().InpWert, 1);
    EXPECT_TRUE(dlg.isVisible());

    // Row 2 differs from the row the double click stored, so the check after Return cannot pass on
    // the old value.
    list->setCurrentRow(2);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(dlg.answer().InpWert, 2);
    EXPECT_TRUE(dlg.isVisible());
}

// Uses a dialog of its own because the outcome depends on which kinds it has been given before.
// There is no TearDown here, so an ASSERT that returned early would leave the receiver pointing at
// a destroyed object; the checks are EXPECTs for that reason to hold.
TEST(InputDialogNotices, ReachTheStatusLineOnlyAfterAKindFrom10To40)
{
    vexo::RecordingMessages messages;
    vexo::setUiMessages(&messages);
    TEingabeF dlg;
    dlg.setRequest({InputKind(5), 32, QStringLiteral("1ab"), {}, {}});
    dlg.show();
    EXPECT_EQ(dlg.EingFeld->text(), QStringLiteral("ab")) << "mode 5 still applies";
    EXPECT_EQ(dlg.StatusBar->currentMessage(), QString());
    dlg.hide();

    // This request is never shown. A kind from 10 to 40 having been set once is enough for the
    // notice of the following kind 5 to reach the status line.
    dlg.setRequest({InputKind::Alphanumeric, 32, {}, {}, {}});
    dlg.setRequest({InputKind(5), 32, QStringLiteral("2cd"), {}, {}});
    dlg.show();
    EXPECT_EQ(dlg.EingFeld->text(), QStringLiteral("cd"));
    EXPECT_EQ(dlg.StatusBar->currentMessage(), kInvalid) << "the receiver of the earlier Init";
    vexo::setUiMessages(nullptr);
}

TEST_F(InputDialog, ShowRequestShowsWithoutBeingModal)
{
    ask(32, 32, QStringLiteral("Haus"));
    // Returns at once instead of waiting for an answer as exec() does, so the checks can follow
    // directly without a timer.
    dlg.EingAnf();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(dlg.EingFeld->text(), QStringLiteral("Haus"));
    EXPECT_EQ(TEingabeF::kShowRequest, 3026);
}

} // namespace
