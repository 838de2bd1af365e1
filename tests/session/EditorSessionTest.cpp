// The editor's session without windows: the start-up from the settings store, a group open in
// a second editor, and the closing in its order.
#include "editor/session/EditorSession.h"

#include "editor/settings/EditorSettings.h"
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

// Closing: the pages rewritten when the execution file changed, the settings written, and only
// then the question; Cancel keeps the editor open.
TEST_F(EditorSessionTest, ClosingInItsOrder)
{
    writeExecFile();
    auto s = session(values);
    s->start();
    values.StoredExecFileDate = 1.5;
    s->group().setChanged(true);
    QStringList steps;
    messages.answers = {Messages::Answer::Cancel};
    EXPECT_FALSE(s->close([&] { steps.append(QStringLiteral("refresh")); },
                          [&] { steps.append(QStringLiteral("save")); return true; }));
    EXPECT_EQ(steps, QStringList{QStringLiteral("refresh")});
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf16(rs::UnsavedGroup)});
    QString last;
    store.openKey(Hive::CurrentUser, QString::fromUtf16(settingskeys::Editor), false)
        ->readString(QStringLiteral("LASTFILE"), last);
    EXPECT_EQ(last, QStringLiteral("Haus"));

    messages.answers = {Messages::Answer::Yes};
    steps.clear();
    EXPECT_TRUE(s->close([&] { steps.append(QStringLiteral("refresh")); },
                         [&] { steps.append(QStringLiteral("save")); return true; }));
    EXPECT_EQ(steps, (QStringList{QStringLiteral("refresh"), QStringLiteral("save")}));
}

} // namespace
