// The page being edited, without a window: each operation is one step, undone to the exact bytes
// of the page file it came from and redone to the edited bytes; typing merges; refusals leave no
// step; the clean state follows saving and undoing.
#include "editor/page/PageDocument.h"

#include "PageTestSupport.h"
#include "shared/Messages.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace vexo;
using namespace vexo::test;

namespace {

struct PageDocumentTest : ::testing::Test {
    SmallProject project;
    TempDir dir;
    RecordingMessages messages;
    PageDocument doc;

    QString path(const QString& name = QStringLiteral("Haus_Flur.SHT")) const { return dir.file(name); }

    QByteArray bytes()
    {
        PageDefinition written = doc.page();
        written.SiteName = doc.name();
        return pageFileBytes(written, project.model.TypeList);
    }

    // A page with two objects, a macro, two links and HTML, written and read back.
    void openPage()
    {
        PageDefinition page;
        page.SiteName = QStringLiteral("Flur");
        page.PageHead = QStringLiteral("Flur und Diele");
        page.Objects = {{QStringLiteral("Temp1"), QStringLiteral("Temperatur"), RowInput::Off,
                         project.objBox.find(QStringLiteral("Temp1"))},
                        {QStringLiteral("Lampe"), QStringLiteral("Licht"), RowInput::On,
                         project.objBox.find(QStringLiteral("Lampe"))}};
        page.Macros = {{QStringLiteral("AllesAus"), QStringLiteral("Alles aus"), RowInput::Off,
                        project.objBox.find(QStringLiteral("AllesAus"))}};
        page.Links = {{QStringLiteral("Küche"), QStringLiteral("Küche")},
                      {QStringLiteral("Wetter"), QStringLiteral(">https://example.org/wetter")}};
        page.Html1 = {QStringLiteral("<hr>")};
        ASSERT_TRUE(CreateHTMLSourcePage(path(), page, project.model.TypeList, messages));
        ASSERT_EQ(doc.load(path(), QStringLiteral("Flur"), project.objBox, messages), PageReadResult::Complete);
    }
};

TEST_F(PageDocumentTest, EveryOperationUndoesToTheFileBytesAndRedoesToTheEditedOnes)
{
    const struct {
        const char* what;
        std::function<void(PageDocument&, const ObjectIndex&)> act;
    } cases[] = {
        {"object added", [](PageDocument& d, const ObjectIndex& i) { d.addObject(i.find(QStringLiteral("Pumpe"))); }},
        {"macro added", [](PageDocument& d, const ObjectIndex& i) { d.addMacro(i.find(QStringLiteral("AllesAus"))); }},
        {"object moved down", [](PageDocument& d, const ObjectIndex&) { d.moveRow(PageDocument::Rows::Objects, 0, 1); }},
        {"object removed", [](PageDocument& d, const ObjectIndex&) { d.removeRow(PageDocument::Rows::Objects, 1); }},
        {"macro removed", [](PageDocument& d, const ObjectIndex&) { d.removeRow(PageDocument::Rows::Macros, 0); }},
        {"description", [](PageDocument& d, const ObjectIndex&) {
             d.setDescription(PageDocument::Rows::Objects, 0, QStringLiteral("Außen °C"));
         }},
        {"input switched on", [](PageDocument& d, const ObjectIndex&) { d.clickInput(0); }},
        {"input switched off", [](PageDocument& d, const ObjectIndex&) { d.clickInput(1); }},
        {"link added", [](PageDocument& d, const ObjectIndex&) { d.addLink({QStringLiteral("Bad"), QStringLiteral("Bad")}); }},
        {"link changed", [](PageDocument& d, const ObjectIndex&) {
             d.setLink(1, {QStringLiteral("Wetter : heute"), QStringLiteral(">https://example.org/heute")});
         }},
        {"link removed", [](PageDocument& d, const ObjectIndex&) { d.removeLink(0); }},
        {"link moved up", [](PageDocument& d, const ObjectIndex&) { d.moveLink(1, -1); }},
        {"build order", [](PageDocument& d, const ObjectIndex&) { d.moveOrder(PageDocument::Order::Blocks, 2, -1); }},
        {"column hidden", [](PageDocument& d, const ObjectIndex&) { d.setOrderChecked(PageDocument::Order::Columns, 1, false); }},
        {"font", [](PageDocument& d, const ObjectIndex&) {
             d.edit(QStringLiteral("Schrift"), PageDocument::Settings, [](PageDefinition& p) {
                 p.HeadFont = {QStringLiteral("Courier New"), 14, StyleItalic, 0x0000FF, kWhite};
             });
         }},
        {"renamed", [](PageDocument& d, const ObjectIndex&) { d.setName(QStringLiteral("Diele")); }},
    };
    // Each on the page as read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openPage();
        const QByteArray before = bytes();
        ASSERT_EQ(before, dir.read(QStringLiteral("Haus_Flur.SHT")));
        c.act(doc, project.objBox);
        const QByteArray edited = bytes();
        ASSERT_NE(edited, before);
        EXPECT_EQ(doc.stepCount(), 1);
        EXPECT_TRUE(doc.isModified());
        doc.undo();
        EXPECT_EQ(bytes(), before);
        EXPECT_FALSE(doc.isModified());
        doc.redo();
        EXPECT_EQ(bytes(), edited);
    }

    // All of them one after the other, back to the file and forward again.
    openPage();
    const QByteArray opened = bytes();
    QList<QByteArray> after;
    for (const auto& c : cases) {
        c.act(doc, project.objBox);
        if (bytes() != (after.isEmpty() ? opened : after.last())) // a row gone before is not moved
            after.append(bytes());
    }
    EXPECT_EQ(doc.stepCount(), after.size());
    while (doc.canUndo())
        doc.undo();
    EXPECT_EQ(bytes(), opened);
    EXPECT_FALSE(doc.isModified());
    for (const QByteArray& edited : after) {
        doc.redo();
        EXPECT_EQ(bytes(), edited);
    }

    // Saved under its new name and read back: the same page.
    ASSERT_TRUE(doc.save(path(QStringLiteral("Haus_Diele.SHT")), project.model.TypeList, messages));
    EXPECT_FALSE(doc.isModified());
    PageDocument back;
    ASSERT_EQ(back.load(path(QStringLiteral("Haus_Diele.SHT")), QStringLiteral("Diele"), project.objBox, messages),
              PageReadResult::Complete);
    EXPECT_EQ(back.page().Links, doc.page().Links);
    EXPECT_EQ(back.page().Links[1].name, QStringLiteral("Wetter : heute")); // a name the old shown form split
    // The same rows; the read ones also know the reference they were read with.
    ASSERT_EQ(back.page().Objects.size(), doc.page().Objects.size());
    for (qsizetype i = 0; i < doc.page().Objects.size(); ++i) {
        const PageObjectRow& read = back.page().Objects[i];
        const PageObjectRow& edited = doc.page().Objects[i];
        EXPECT_EQ(std::tie(read.name, read.description, read.input, read.entry),
                  std::tie(edited.name, edited.description, edited.input, edited.entry));
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
}

// Typing in one field is one step until it is left; typing back to where it began is none; an
// edit after an undo makes the saved state unreachable.
TEST_F(PageDocumentTest, TypingMergesAndTheCleanStateFollows)
{
    openPage();
    int field = 0;
    const auto type = [&](const QString& text) {
        doc.edit(QStringLiteral("Text ändern"), PageDocument::Settings, [&](PageDefinition& p) { p.PageHead = text; },
                 &field);
    };
    type(QStringLiteral("F"));
    type(QStringLiteral("Fl"));
    type(QStringLiteral("Flu"));
    EXPECT_EQ(doc.stepCount(), 1);
    EXPECT_EQ(doc.undoText(), QStringLiteral("Text ändern"));
    doc.endStep();
    type(QStringLiteral("Flur"));
    EXPECT_EQ(doc.stepCount(), 2);
    type(QStringLiteral("Flu")); // back to where this step began
    EXPECT_EQ(doc.stepCount(), 1);
    type(QStringLiteral("Flux"));
    EXPECT_EQ(doc.stepCount(), 2);
    doc.undo();
    doc.undo();
    EXPECT_EQ(doc.page().PageHead, QStringLiteral("Flur und Diele"));
    EXPECT_FALSE(doc.isModified());

    doc.redo();
    doc.setClean(); // written here
    doc.undo();
    EXPECT_TRUE(doc.isModified());
    doc.addLink({QStringLiteral("Bad"), QStringLiteral("Bad")});
    EXPECT_FALSE(doc.canRedo());
    while (doc.canUndo())
        doc.undo();
    EXPECT_TRUE(doc.isModified()); // the written state is gone with the redo
}

// Refused actions change nothing and leave no step: a description the file cannot keep, the
// automatic refresh while an input is on, an input click on a row that has none. An input
// switched on turns the refresh off in the same step.
TEST_F(PageDocumentTest, RefusalsLeaveNoStepAndInputAndRefreshGoTogether)
{
    openPage();
    const QByteArray opened = bytes();
    EXPECT_FALSE(doc.setDescription(PageDocument::Rows::Objects, 0, QStringLiteral("Pfeil →")).isEmpty());
    EXPECT_TRUE(doc.anyInputOn());
    EXPECT_FALSE(doc.setAutoRefresh(true));
    EXPECT_EQ(doc.clickInput(7), PageDocument::InputClick::Nothing);
    EXPECT_EQ(doc.stepCount(), 0);
    EXPECT_EQ(bytes(), opened);

    EXPECT_EQ(doc.clickInput(1), PageDocument::InputClick::SwitchedOff);
    EXPECT_TRUE(doc.setAutoRefresh(true));
    EXPECT_EQ(doc.clickInput(0), PageDocument::InputClick::SwitchedOnRefreshOff);
    EXPECT_FALSE(doc.page().AutoAkt);
    doc.undo();
    EXPECT_TRUE(doc.page().AutoAkt);
    EXPECT_EQ(doc.page().Objects[0].input, RowInput::Off);

    // A row whose object the project lost keeps the input its file gave, and takes no click.
    PageDefinition page = doc.page();
    page.Objects[1].entry = nullptr;
    doc.start(page, doc.name());
    EXPECT_EQ(doc.clickInput(1), PageDocument::InputClick::Nothing);
    EXPECT_EQ(doc.page().Objects[1].input, RowInput::Off);
}

} // namespace
