// Rows of missing objects decided before they go: the refresh of all pages and a page written
// from the page editor ask once, before any byte is written, and "Abbrechen" leaves every file as
// it was.
#include "editor/project/GroupDocument.h"
#include "editor/project/MissingObjectsQuestion.h"

#include "shared/ResourceStrings.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace vexo;

namespace {

// "Licht Kueche" was renamed "Licht Küche" in the home (same reference O 10); "Alt" is gone.
const QByteArray kStart = "#001000=Start\r\n#010000\r\nOBJROW=Licht Kueche@Decke@1@O@10@U@0@\r\n"
                          "OBJROW=Licht Bad@Spiegel@1@O@14@U@0@\r\nOBJROW=Alt@Weg damit@0@O@99@U@0@\r\n#099000\r\n";
const QByteArray kBad = "#001000=Bad\r\n#010000\r\nOBJROW=Licht Bad@Spiegel@1@O@14@U@0@\r\n#099000\r\n";
constexpr double kStored = 1.5;

class DecidedRefreshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.write("Haus.VWS", "FILEVERS=140\r\n*Site=Start\r\n*Site=Bad\r\n");
        dir.write("Haus_Start.SHT", kStart);
        dir.write("Haus_Bad.SHT", kBad);
        ASSERT_TRUE(doc.open(dir.file("Haus.VWS")));
        objBox.clear();
        values.Model.ClearProjectModel();
        for (const auto& [name, varIdx, objIdx] : {std::tuple{"Licht Küche", 10, 1}, std::tuple{"Licht Bad", 14, 2}}) {
            TPSObj* entry = values.Model.NewPSObj(QString::fromUtf8(name), objIdx);
            entry->Source = u'O';
            entry->ObjKind = u'U';
            entry->VarIdx = varIdx;
        }
        values.Model.ExecFileDate = 46000;
        values.StoredExecFileDate = kStored;
        objBox.FillObjBox(values.Model);
    }
    QByteArray files() const { return dir.read("Haus_Start.SHT") + '|' + dir.read("Haus_Bad.SHT"); }

    test::TempDir dir;
    RecordingMessages messages;
    EditorValues values;
    GroupDocument doc{values, messages};
    ObjectIndex objBox;
    RecordingMissingObjectsQuestion question;
};

TEST_F(DecidedRefreshTest, TheQuestionComesBeforeAnyWriteAndItsAnswerIsWhatIsWritten)
{
    const struct {
        const char* what;
        RefreshOccasion occasion;
        bool answers; // false: "Abbrechen"
        bool replace; // true: every name by its best proposal, false: every name removed
        bool written;
        const char* startAfter; // a line the page has after it, when written
    } cases[] = {
        {"cancelled", RefreshOccasion::Always, false, false, false, nullptr},
        {"cancelled after reading", RefreshOccasion::WhenRowsWouldGo, false, false, false, nullptr},
        {"replaced", RefreshOccasion::Always, true, true, true, "OBJROW=Licht K\xFC" "che@Decke@1@O@10@U"},
        {"removed", RefreshOccasion::Always, true, false, true, "OBJROW=Licht Bad@Spiegel@1@O@14@U"},
        {"decided after reading", RefreshOccasion::WhenRowsWouldGo, true, true, true, "@Decke@"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const QByteArray before = files();
        question = {};
        messages.clear();
        if (c.answers) {
            const MissingSurvey seen = doc.missingObjects(objBox);
            question.answers = {c.replace ? replaceByBestProposals(seen) : removeAllMissing(seen)};
        }
        const DecidedRefresh result = refreshAllPagesDecided(doc, objBox, question, {}, c.occasion);
        ASSERT_EQ(question.asked.size(), 1);
        const MissingSurvey& asked = question.asked.first();
        ASSERT_EQ(asked.names().size(), 2);
        EXPECT_EQ(asked.names()[0].name, QStringLiteral("Licht Kueche"));
        EXPECT_EQ(asked.names()[0].proposals.value(0).name, QStringLiteral("Licht Küche"));
        EXPECT_TRUE(asked.names()[0].proposals.value(0).sameReference);
        EXPECT_EQ(asked.names()[1].rows.value(0).description, QStringLiteral("Weg damit"));
        EXPECT_TRUE(result.asked);
        EXPECT_EQ(result.cancelled, !c.answers);
        // The dialog told how many rows go; the guard does not ask a second time.
        EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
        if (!c.written) {
            EXPECT_EQ(files(), before);
            EXPECT_EQ(values.StoredExecFileDate, kStored); // the next Save or closing asks again
            continue;
        }
        EXPECT_EQ(values.StoredExecFileDate, 46000);
        const QByteArray start = dir.read("Haus_Start.SHT");
        EXPECT_TRUE(start.contains(c.startAfter)) << start.toStdString();
        EXPECT_FALSE(start.contains("Kueche"));
        EXPECT_FALSE(start.contains("OBJROW=Alt@"));
        EXPECT_EQ(start.contains("@Decke@"), c.replace);
    }
}

// Nothing would go: a refresh runs without a question, and after reading an execution file
// nothing at all is written (the next Save rewrites the pages).
TEST_F(DecidedRefreshTest, NoQuestionWhenNoRowWouldGo)
{
    dir.write("Haus_Start.SHT", kBad);
    for (const RefreshOccasion occasion : {RefreshOccasion::WhenRowsWouldGo, RefreshOccasion::Always}) {
        const DecidedRefresh result = refreshAllPagesDecided(doc, objBox, question, {}, occasion);
        EXPECT_TRUE(question.asked.isEmpty());
        EXPECT_FALSE(result.asked);
        EXPECT_EQ(result.report.ran, occasion == RefreshOccasion::Always);
        EXPECT_EQ(values.StoredExecFileDate, occasion == RefreshOccasion::Always ? 46000 : kStored);
    }
}

TEST_F(DecidedRefreshTest, APageOfTheEditorWithMissingRows)
{
    PageDefinition page;
    page.Objects = {PageObjectRow{}, PageObjectRow{}};
    page.Objects[0].name = QStringLiteral("Licht Bad");
    page.Objects[0].entry = objBox.find(QStringLiteral("Licht Bad"));
    page.Objects[1].name = QStringLiteral("Licht Kueche");
    page.Objects[1].fileSource = u'O';
    page.Objects[1].fileNumber = 10;
    page.Objects[1].description = QStringLiteral("Decke");

    PageDefinition whole = page;
    whole.Objects.removeLast();
    const std::optional<MissingDecisions> none = decideMissingRows(QStringLiteral("Start"), whole, objBox, question);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
    EXPECT_TRUE(question.asked.isEmpty());

    EXPECT_FALSE(decideMissingRows(QStringLiteral("Start"), page, objBox, question));
    ASSERT_EQ(question.asked.size(), 1);
    question.answers = {replaceByBestProposals(question.asked.first())};
    const std::optional<MissingDecisions> decided = decideMissingRows(QStringLiteral("Start"), page, objBox, question);
    ASSERT_TRUE(decided);
    applyMissingDecisions(page, *decided);
    EXPECT_EQ(page.Objects[1].name, QStringLiteral("Licht Küche"));
    EXPECT_EQ(page.Objects[1].description, QStringLiteral("Decke"));
}

} // namespace
