// The editor's session without windows: the start-up from the settings store, a group open in
// a second editor, and the closing in its order.
#include "editor/session/EditorSession.h"

#include "editor/settings/EditorSettings.h"
#include "editor/settings/NewPageTemplates.h"
#include "platform/MemorySettingsStore.h"
#include "shared/ResourceStrings.h"
#include "tests/support/TempDir.h"
#include "tools/execwriter/ExecFileWriter.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace vexo;
using platform::Hive;

namespace {

class EditorSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto key = store.openKey(Hive::CurrentUser, QString::fromUtf16(settingskeys::Editor), true);
        key->writeString(QStringLiteral("DIRDAT"), data.nativePath());
        key->writeString(QStringLiteral("LASTFILE"), QStringLiteral("Haus"));
        data.write("Haus.VWS", "FILEVERS=140\r\n*Site=Start\r\nVEXFile=" + data.nativeFile("Haus.VEX").toUtf8() + "\r\n");
        data.write("Haus_WEBUSERS.USR", "Anna;geheim;Start\r\n");
    }
    void writeExecFile()
    {
        ASSERT_EQ(execwriter::ExecFileWriter(0x33).write(data.file("Haus.VEX"),
                                                         {QStringLiteral("@OBJECT=7"), QStringLiteral("NA=Licht"),
                                                          QStringLiteral("OK=U"), QStringLiteral("@ENDOBJ")}),
                  QString());
    }
    // A host project large enough that reading it takes a while: objects "Licht 0", "Licht 1", ...
    void writeLargeExecFile(int objects, const QStringList& tail = {})
    {
        QStringList lines;
        for (int i = 0; i < objects; ++i)
            lines << QStringLiteral("@OBJECT=%1").arg(i) << QStringLiteral("NA=Licht %1").arg(i)
                  << QStringLiteral("OD=Licht im Raum %1").arg(i) << QStringLiteral("OK=U") << QStringLiteral("@ENDOBJ");
        ASSERT_EQ(execwriter::ExecFileWriter(0x33).write(data.file("Haus.VEX"), lines + tail), QString());
    }
    std::unique_ptr<EditorSession> session(EditorValues& of)
    {
        return std::make_unique<EditorSession>(of, store, messages, locks.path());
    }

    test::TempDir data;
    test::TempDir locks;
    platform::MemorySettingsStore store;
    RecordingMessages messages;
    EditorValues values;
};

TEST_F(EditorSessionTest, StartUpReadsTheLastGroupAndItsExecutionFile)
{
    for (const bool execFileThere : {false, true}) {
        if (execFileThere)
            writeExecFile();
        EditorValues v;
        auto s = session(v);
        QSignalSpy model(s.get(), &EditorSession::modelChanged);
        s->start();
        s->waitForModel();
        EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
        EXPECT_EQ(s->group().name(), QStringLiteral("Haus"));
        EXPECT_EQ(s->group().pages(), QStringList{QStringLiteral("Start")});
        EXPECT_EQ(s->group().users().value(0).name, QStringLiteral("Anna"));
        EXPECT_FALSE(s->group().isChanged());
        EXPECT_EQ(v.ExecFileName, data.nativeFile("Haus.VEX"));
        EXPECT_EQ(model.count(), 1);
        EXPECT_EQ(s->objectIndex().count(), execFileThere ? 1 : 0);
        EXPECT_EQ(s->execFileState(),
                  execFileThere ? EditorSession::ExecFileState::Read : EditorSession::ExecFileState::Missing);
    }
}

TEST_F(EditorSessionTest, AGroupOpenInAnotherEditor)
{
    auto first = session(values);
    first->start();

    EditorValues refusedValues;
    messages.answers = {Messages::Answer::No};
    auto refused = session(refusedValues);
    refused->start();
    EXPECT_EQ(messages.texts(), QStringList{rs::format(rs::GroupOpenElsewhere, {QStringLiteral("Haus")})});
    EXPECT_TRUE(refused->group().name().isEmpty()); // a first start: the name is asked for
    EXPECT_TRUE(refused->group().pages().isEmpty());

    EditorValues readOnlyValues;
    messages.answers = {Messages::Answer::Yes};
    auto readOnly = session(readOnlyValues);
    readOnly->start();
    EXPECT_TRUE(readOnly->group().isReadOnly());
    EXPECT_EQ(readOnly->group().pages().size(), 1);
}

// The template for new pages is the user's choice for one group: it comes back with the group
// in the next run, follows its page's renaming and the group's, goes with its page's deletion,
// and another group has none.
TEST_F(EditorSessionTest, TemplateForNewPagesStaysWithItsGroup)
{
    data.write("Haus.VWS", "FILEVERS=140\r\n*Site=Start\r\n*Site=Bad\r\n");
    data.write("Haus_Start.SHT", "#001000=Start\r\n#099000\r\n");
    data.write("Haus_Bad.SHT", "#001000=Bad\r\n#003000\r\nFNHEAD=Georgia\r\n#099000\r\n");
    data.write("Garten.VWS", "FILEVERS=140\r\n*Site=Bad\r\n");
    data.write("Garten_WEBUSERS.USR", "");
    {
        auto s = session(values);
        s->start();
        GroupDocument& group = s->group();
        EXPECT_TRUE(group.newPageTemplate().isEmpty());
        EXPECT_FALSE(group.readNewPageTemplate());
        EXPECT_FALSE(group.setNewPageTemplate(QStringLiteral("Keller")));
        EXPECT_TRUE(group.setNewPageTemplate(QStringLiteral("Bad")));
        const std::optional<PageDefinition> look = group.readNewPageTemplate();
        ASSERT_TRUE(look);
        EXPECT_EQ(look->HeadFont.name, QStringLiteral("Georgia"));
        group.renamePage(1, QStringLiteral("Bäder"));
        EXPECT_EQ(group.newPageTemplate(), QStringLiteral("Bäder"));
        // Its file is not there under the new name yet: said, and a new page starts without it.
        EXPECT_FALSE(group.readNewPageTemplate());
        EXPECT_EQ(messages.entries.size(), 1);
        messages.clear();

        ASSERT_TRUE(s->openGroup(data.file("Garten.VWS")));
        EXPECT_TRUE(group.newPageTemplate().isEmpty());
        ASSERT_TRUE(s->openGroup(data.file("Haus.VWS")));
        EXPECT_TRUE(group.newPageTemplate().isEmpty()); // the rename was not saved: no page "Bäder"
        EXPECT_TRUE(group.setNewPageTemplate(QStringLiteral("Bad")));
    }
    EditorValues next;
    auto s = session(next);
    s->start();
    EXPECT_EQ(s->group().newPageTemplate(), QStringLiteral("Bad"));
    ASSERT_TRUE(s->renameGroup(QStringLiteral("Villa")));
    EXPECT_EQ(s->group().newPageTemplate(), QStringLiteral("Bad"));
    EXPECT_EQ(readNewPageTemplate(store, data.file("Villa.VWS")), QStringLiteral("Bad"));
    EXPECT_TRUE(readNewPageTemplate(store, data.file("Haus.VWS")).isEmpty());
    ASSERT_TRUE(s->copyGroup(QStringLiteral("Ferienhaus")));
    EXPECT_EQ(readNewPageTemplate(store, data.file("Ferienhaus.VWS")), QStringLiteral("Bad"));
    EXPECT_EQ(readNewPageTemplate(store, data.file("Villa.VWS")), QStringLiteral("Bad"));
    const QString elsewhere = locks.path() + QStringLiteral("/anderswo/");
    s->group().setDataDir(elsewhere);
    EXPECT_EQ(readNewPageTemplate(store, elsewhere + QStringLiteral("Ferienhaus.VWS")), QStringLiteral("Bad"));
    s->group().setDataDir(data.path() + u'/');
    ASSERT_TRUE(s->group().deletePage(1));
    EXPECT_TRUE(s->group().newPageTemplate().isEmpty());
    EXPECT_TRUE(readNewPageTemplate(store, data.file("Ferienhaus.VWS")).isEmpty());
    EXPECT_EQ(readNewPageTemplate(store, data.file("Villa.VWS")), QStringLiteral("Bad")); // the copy's original
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
}

// Closing: the pages rewritten when the execution file changed, the settings written, and only
// then the question; Cancel keeps the editor open.
TEST_F(EditorSessionTest, ClosingInItsOrder)
{
    writeExecFile();
    auto s = session(values);
    s->start();
    s->waitForModel();
    values.StoredExecFileDate = 1.5;
    s->group().setChanged(true);
    QStringList steps;
    // The decisions on missing objects cancelled: the editor stays, nothing else is done or asked.
    EXPECT_FALSE(s->close([&] { steps.append(QStringLiteral("refresh")); return false; },
                          [&] { steps.append(QStringLiteral("save")); return true; }));
    EXPECT_EQ(steps, QStringList{QStringLiteral("refresh")});
    EXPECT_TRUE(messages.entries.isEmpty());

    steps.clear();
    messages.answers = {Messages::Answer::Cancel};
    EXPECT_FALSE(s->close([&] { steps.append(QStringLiteral("refresh")); return true; },
                          [&] { steps.append(QStringLiteral("save")); return true; }));
    EXPECT_EQ(steps, QStringList{QStringLiteral("refresh")});
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf16(rs::UnsavedGroup)});
    QString last;
    store.openKey(Hive::CurrentUser, QString::fromUtf16(settingskeys::Editor), false)
        ->readString(QStringLiteral("LASTFILE"), last);
    EXPECT_EQ(last, QStringLiteral("Haus"));

    messages.answers = {Messages::Answer::Yes};
    steps.clear();
    EXPECT_TRUE(s->close([&] { steps.append(QStringLiteral("refresh")); return true; },
                         [&] { steps.append(QStringLiteral("save")); return true; }));
    EXPECT_EQ(steps, (QStringList{QStringLiteral("refresh"), QStringLiteral("save")}));
}

// The execution file is read beside the start-up: the session goes on at once, with nothing of
// the model until the reading hands it over whole.
TEST_F(EditorSessionTest, ExecutionFileIsReadInTheBackground)
{
    writeLargeExecFile(20000);
    auto s = session(values);
    QSignalSpy model(s.get(), &EditorSession::modelChanged);
    QSignalSpy reading(s.get(), &EditorSession::modelReadingChanged);
    s->start();
    EXPECT_EQ(s->group().pages(), QStringList{QStringLiteral("Start")});
    EXPECT_TRUE(s->isReadingModel());
    EXPECT_EQ(s->modelStatus(), QString::fromUtf16(rs::ProjectReading));
    EXPECT_TRUE(values.Model.isEmpty());
    EXPECT_EQ(s->objectIndex().count(), 0);
    EXPECT_EQ(model.count(), 0);

    ASSERT_TRUE(model.wait(20000));
    EXPECT_EQ(model.count(), 1);
    EXPECT_FALSE(s->isReadingModel());
    EXPECT_TRUE(s->modelStatus().isEmpty());
    EXPECT_EQ(values.Model.ObjectList.count(), 20000);
    EXPECT_EQ(s->objectIndex().count(), 20000);
    EXPECT_EQ(s->execFileState(), EditorSession::ExecFileState::Read);
    ASSERT_EQ(reading.count(), 2);
    EXPECT_TRUE(reading[0][0].toBool());
    EXPECT_FALSE(reading[1][0].toBool());
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
}

// The program holds the reading back until its window has been drawn: the window's first
// drawing does not share the machine with it. Whatever needs the model does not wait for a window.
TEST_F(EditorSessionTest, ReadingHeldForTheWindowBeginsWhenItIsDrawnOrNeeded)
{
    writeLargeExecFile(5000);
    for (const bool windowDrawn : {true, false}) {
        SCOPED_TRACE(windowDrawn ? "window drawn" : "model needed");
        auto s = session(values);
        QSignalSpy model(s.get(), &EditorSession::modelChanged);
        s->start(EditorSession::ModelReading::AfterFirstPaint);
        EXPECT_TRUE(s->isReadingModel());
        EXPECT_EQ(s->modelStatus(), QString::fromUtf16(rs::ProjectReading));
        EXPECT_FALSE(model.wait(300)); // held: nothing is read meanwhile
        EXPECT_TRUE(values.Model.isEmpty());
        if (windowDrawn) {
            s->windowShown();
            ASSERT_TRUE(model.wait(20000));
        } else {
            s->waitForModel();
        }
        EXPECT_FALSE(s->isReadingModel());
        EXPECT_EQ(values.Model.ObjectList.count(), 5000);
        EXPECT_EQ(s->objectIndex().count(), 5000);
        // Later readings are not held: the window is there.
        s->loadExecFile();
        ASSERT_TRUE(model.wait(20000));
        EXPECT_EQ(values.Model.ObjectList.count(), 5000);
    }
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
}

// A damaged file is reported when its reading ends, once, however the end is reached; nothing
// of it stays in the model. Reading again gives up the reading going on without a word.
TEST_F(EditorSessionTest, DamagedFileReadInTheBackgroundIsReportedOnce)
{
    writeLargeExecFile(5000, {QStringLiteral("@OBJECT=9"), QStringLiteral("NA=Kaputt"), QStringLiteral("IV=zwei")});
    auto s = session(values);
    QSignalSpy model(s.get(), &EditorSession::modelChanged);
    s->start();
    s->loadExecFile();
    EXPECT_TRUE(messages.entries.isEmpty());
    ASSERT_TRUE(model.wait(20000));
    s->waitForModel();
    QCoreApplication::processEvents();
    EXPECT_EQ(model.count(), 1);
    ASSERT_EQ(messages.texts().size(), 1) << messages.texts().join(u'\n').toStdString();
    EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("IV=zwei")));
    EXPECT_TRUE(values.Model.isEmpty());
    EXPECT_EQ(s->execFileState(), EditorSession::ExecFileState::Unreadable);
}

// Closing while the file is read does not wait for it: no refresh against a model that is not
// there, and the reading ends with the session.
TEST_F(EditorSessionTest, ClosingDuringTheReadEndsCleanly)
{
    writeLargeExecFile(20000);
    auto s = session(values);
    s->start();
    values.StoredExecFileDate = 1.5;
    QStringList steps;
    EXPECT_TRUE(s->close([&] { steps.append(QStringLiteral("refresh")); return true; }, [&] { return true; }));
    EXPECT_TRUE(s->isReadingModel());
    s.reset();
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_EQ(values.StoredExecFileDate, 1.5); // the pages are rewritten next time
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
}

} // namespace
