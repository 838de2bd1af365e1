// Changes in the home project against a page that shows its objects: which names go missing,
// what is proposed for each, and the page file after each choice; and nothing written while a
// name is undecided.
#include "tests/support/TempDir.h"

#include "editor/page/PageFile.h"
#include "editor/project/CrossReference.h"
#include "editor/project/MissingObjects.h"
#include "editor/project/RefreshAllPages.h"
#include "shared/Cp1252.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

using namespace vexo;

namespace {

// Builds small homes from entry lists, puts a fixed page file beside them and follows each missing
// name from the survey through a decision to the rewritten page. Home fills a model and its index,
// Group holds the data folder and the editor values, and survey() runs the search on both. The
// model has to be swapped into Group's values before RefreshAllPages runs, because the refresh
// takes the model from there and the index as a separate argument. The last two tests need less:
// one scores pairs of names, the other looks up which rows and pages use a name.
struct EntrySpec {
    const char* name;
    char16_t source; // 'O' object, 'V' variable
    char16_t kind;
    qint32 varIdx;
    qint32 objIdx;
};

// The home as the page was made against it.
const QList<EntrySpec> kHome = {
    {"Licht Küche", u'O', u'U', 10, 1},
    {"Temp Bad", u'O', u'N', 11, 2},
    {"Pumpe", u'O', u'S', 12, 3},
    {"Pumpe", u'V', u'S', 21, -1},
    {"Steckdose Flur", u'O', u'S', 13, 4},
    {"Licht Bad", u'O', u'U', 14, 5},
    {"Alles Aus", u'O', u'M', 0, 20},
    {"Heizung Keller", u'O', u'S', 15, 6},
};

// Raw Windows-1252 bytes, as the file holds them. The literal is split after \xFC because the c of
// "che" is a hex digit and would be read as part of the escape. An OBJROW carries the name, its
// description, then further on the source and the VarIdx of kHome, such as O and 10 for the first.
// The MACRO row ends with the objIdx 20 instead. Seven OBJROW and one MACRO line make the eight
// rows the tests count.
const char* const kPage =
    "@V=HTM100\r\n#001000=Start\r\nFILEVERS=140\r\n#005000\r\nPAGEPOS=1x;2x;0;3;4;5;\r\n#010000\r\n"
    "OBJROW=Licht K\xFC" "che@Decke hell@1@O@10@U@0@\r\n"
    "OBJROW=Temp Bad@W\xE4rme@3@O@11@N@0@0@0@100\r\n"
    "OBJROW=Pumpe@Umw\xE4lzung@3@O@12@S@0\r\n"
    "OBJROW=Pumpe@Sollwert@3@V@21@S@@\r\n"
    "OBJROW=Steckdose Flur@Strom@0@O@13@S@0\r\n"
    "OBJROW=Licht Bad@Spiegel@1@O@14@U@0@\r\n"
    "OBJROW=Heizung Keller@Heizung@3@O@15@S@0\r\n"
    "#011000\r\nMACRO=Alles Aus@Nachtruhe@20\r\n#099000\r\n";

// Keep the model and its index together: objBox refers to entries owned by model, so it is usable
// only while those entries live, here or in the values they are swapped into.
struct Home {
    ProjectModel model;
    ObjectIndex objBox;

    explicit Home(const QList<EntrySpec>& entries)
    {
        for (const EntrySpec& e : entries) {
            TPSObj* entry = model.NewPSObj(QString::fromUtf8(e.name), e.objIdx);
            entry->Source = QChar(e.source);
            entry->ObjKind = QChar(e.kind);
            entry->VarIdx = e.varIdx;
            entry->HdwTyp = e.kind == u'U' ? 0 : 2;
        }
        // Differs from the 0.0 expected in StoredExecFileDate after a held refresh, so a refresh
        // that took this date over too early would be noticed.
        model.ExecFileDate = 46000;
        // Comes after the loop, since the index is built from the entries the model has at this
        // moment.
        objBox.FillObjBox(model);
    }
};

// Works on a copy of kHome, so one case's change can't reach the next.
QList<EntrySpec> homeWith(const std::function<void(QList<EntrySpec>&)>& change)
{
    QList<EntrySpec> entries = kHome;
    change(entries);
    return entries;
}

// Matches name and source together, which lets a case rename the object Pumpe and leave the
// variable Pumpe alone. The default -2 for varIdx means keep the number; any other value replaces
// it. The entry stores just the pointer, so pass string literals for the new name.
void renameEntry(QList<EntrySpec>& entries, const char* from, char16_t source, const char* to, qint32 varIdx = -2)
{
    for (EntrySpec& e : entries)
        if (qstrcmp(e.name, from) == 0 && e.source == source) {
            e.name = to;
            if (varIdx != -2)
                e.varIdx = varIdx;
        }
}

void removeEntry(QList<EntrySpec>& entries, const char* name)
{
    // Ignores the source: removing "Pumpe" this way would take the object and the variable.
    entries.removeIf([&](const EntrySpec& e) { return qstrcmp(e.name, name) == 0; });
}

struct Group {
    test::TempDir dir;
    EditorValues values;

    Group()
    {
        values.DataDir = dir.nativePath();
        values.GroupName = QStringLiteral("Haus");
        // Has the group name, an underscore and the page name, which is how the page "Start" of
        // group "Haus" is found when the tests pass only those two names.
        dir.write(QStringLiteral("Haus_Start.SHT"), kPage);
    }
    // Reads the file anew at each call, so it shows what the last refresh wrote. Decoding turns
    // \xFC back into ü and lets the expected rows be written as ordinary text.
    QString page() const { return cp1252::decode(dir.read(QStringLiteral("Haus_Start.SHT"))); }
};

MissingSurvey survey(const Group& g, const Home& home)
{
    // Messages of the survey end here and are not checked; the tests look at the result alone.
    RecordingMessages messages;
    return surveyMissingObjects(g.values.DataDir, g.values.GroupName, {QStringLiteral("Start")}, home.objBox, messages);
}

// Flattens proposals into comparable text. The suffix " =" keeps a match by reference apart from
// one found by a similar name, so an expectation covers the order and the kind of match at once.
QStringList names(const QList<Proposal>& proposals)
{
    QStringList list;
    for (const Proposal& p : proposals)
        list.append(p.name + (p.sameReference ? QStringLiteral(" =") : QString()));
    return list;
}

// Each case changes the home so that exactly one row of the page loses its entry, then runs
// survey, a refresh without decisions and a refresh with one. The renamed Temp Bad keeps objIdx 2
// but goes from VarIdx 11 to 31 and must lose the " =", so an object's reference hangs on its
// VarIdx. The macro, with VarIdx 0, is recognised by its objIdx 20.
TEST(MissingObjects, HomeChangesTheirProposalsAndThePageAfterEachChoice)
{
    // Can't be an index into the proposals, so it has to be tested before at() is called with the
    // choice.
    constexpr int kRemove = -1;
    const struct {
        const char* change;
        QList<EntrySpec> home;
        QString missing;       // the one missing name, as "kind name"
        QStringList proposals; // the first ones, " =" marking the designated entry
        int choice;            // the proposal taken, or kRemove
        // Most of these start with \r\n to pin the match to the start of a line. Umlauts in a
        // description are expected as entities, such as W&auml;rme, while those in a name stay as
        // they are.
        QStringList written;   // row lines the page holds afterwards
        QStringList gone;
    } cases[] = {
        {"an object renamed, its reference the same",
         homeWith([](auto& h) { renameEntry(h, "Licht Küche", u'O', "Deckenlicht Küche"); }),
         QStringLiteral("Objekt Licht Küche"), {QStringLiteral("Deckenlicht Küche =")}, 0,
         // first row still, its description and input as they were
         {QStringLiteral("#010000\r\nOBJROW=Deckenlicht Küche@Decke hell@1@O@10@U@")},
         {QStringLiteral("OBJROW=Licht Küche")}},
        {"an object renamed and renumbered",
         homeWith([](auto& h) { renameEntry(h, "Temp Bad", u'O', "Temperatur Bad", 31); }),
         QStringLiteral("Objekt Temp Bad"), {QStringLiteral("Temperatur Bad")}, 0,
         {QStringLiteral("\r\nOBJROW=Temperatur Bad@W&auml;rme@3@O@31@N@")}, {QStringLiteral("OBJROW=Temp Bad@")}},
        {"an object removed", homeWith([](auto& h) { removeEntry(h, "Steckdose Flur"); }),
         QStringLiteral("Objekt Steckdose Flur"), {}, kRemove, {QStringLiteral("OBJROW=Licht Bad@Spiegel@1@O@14@")},
         {QStringLiteral("Steckdose")}},
        {"two close candidates, the second taken",
         homeWith([](auto& h) {
             // Both newcomers have numbers the page doesn't know, 40 and 41, so neither is marked
             // as the same reference. Taking index 1 must move the row from 14 to 41 and leave the
             // first proposal out of the page.
             removeEntry(h, "Licht Bad");
             h.append({"Licht Bad Wand", u'O', u'U', 40, 7});
             h.append({"Licht Bad Decke", u'O', u'U', 41, 8});
         }),
         QStringLiteral("Objekt Licht Bad"), {QStringLiteral("Licht Bad Wand"), QStringLiteral("Licht Bad Decke")}, 1,
         {QStringLiteral("\r\nOBJROW=Licht Bad Decke@Spiegel@1@O@41@U@")}, {QStringLiteral("Licht Bad Wand")}},
        {"a macro renamed", homeWith([](auto& h) { renameEntry(h, "Alles Aus", u'O', "Alles aus EG"); }),
         QStringLiteral("Makro Alles Aus"), {QStringLiteral("Alles aus EG =")}, 0,
         {QStringLiteral("\r\nMACRO=Alles aus EG@Nachtruhe@20\r\n")}, {QStringLiteral("MACRO=Alles Aus")}},
        // Found by its name, the variable would take the object's row: the device changes unseen.
        {"an object and a variable of one name, the object renamed",
         homeWith([](auto& h) { renameEntry(h, "Pumpe", u'O', "Pumpe Heizkreis"); }),
         QStringLiteral("Objekt Pumpe"), {QStringLiteral("Pumpe Heizkreis ="), QStringLiteral("Pumpe")}, 0,
         {QStringLiteral("\r\nOBJROW=Pumpe Heizkreis@Umw&auml;lzung@3@O@12@S@"), QStringLiteral("\r\nOBJROW=Pumpe@Sollwert@3@V@21@")},
         {QStringLiteral("OBJROW=Pumpe@Umw&auml;lzung")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // New for each case, because the second refresh rewrites the page file.
        Group g;
        Home home(c.home);
        std::swap(g.values.Model, home.model); // the index points into the entries, which move along
        const MissingSurvey found = survey(g, home);
        // Stops the test here on a wrong count, since first() must not be called on an empty list.
        ASSERT_EQ(found.names().size(), 1);
        const MissingName& missing = found.names().first();
        EXPECT_EQ(missingKindText(missing) + u' ' + missing.name, c.missing);
        // Compares the leading proposals only; weaker ones may follow. For the removed object the
        // expected list is empty, so this says nothing about what is proposed there.
        EXPECT_EQ(names(missing.proposals).mid(0, c.proposals.size()), c.proposals);
        // Counts the rows looked at, found or missing, the macro row included.
        EXPECT_EQ(found.rows(), 8);
        ASSERT_EQ(missing.rows.size(), 1);

        // Without a decision nothing is written, whatever else is decided.
        const QByteArray before = g.dir.read(QStringLiteral("Haus_Start.SHT"));
        RecordingMessages messages;
        const RefreshReport held = RefreshAllPages(g.values, {QStringLiteral("Start")}, home.objBox, MissingDecisions(),
                                                   messages, QLocale(QLocale::German));
        EXPECT_TRUE(held.heldForDecisions);
        EXPECT_EQ(g.dir.read(QStringLiteral("Haus_Start.SHT")), before);
        // A held refresh must not leave a temporary or second file beside the page either.
        EXPECT_EQ(QDir(g.dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Haus_Start.SHT")});
        EXPECT_EQ(g.values.StoredExecFileDate, 0.0); // the next Save asks again

        MissingDecisions decisions;
        if (c.choice == kRemove)
            decisions.remove(missing);
        else
            decisions.replace(missing, missing.proposals.at(c.choice));
        // A replaced row stays on the page under another name, so only a removal counts here.
        EXPECT_EQ(found.removedRows(decisions), c.choice == kRemove ? 1 : 0);
        const RefreshReport report = RefreshAllPages(g.values, {QStringLiteral("Start")}, home.objBox, decisions,
                                                     messages, QLocale(QLocale::German));
        // With no page in the report, value(0) gives a default one, and the check fails instead of
        // reading past the end.
        EXPECT_TRUE(report.pages.value(0).written) << messages.texts().join(u'\n').toStdString();
        EXPECT_EQ(report.pages.value(0).replacedRows, c.choice == kRemove ? 0 : 1);
        const QString page = g.page();
        for (const QString& line : c.written)
            EXPECT_TRUE(page.contains(line)) << line.toStdString() << "\n" << page.toStdString();
        for (const QString& text : c.gone)
            EXPECT_FALSE(page.contains(text)) << text.toStdString();
        // Every other row stays, in its place.
        EXPECT_EQ(page.count(QStringLiteral("OBJROW=")) + page.count(QStringLiteral("MACRO=")), c.choice == kRemove ? 7 : 8);
        // The recorder has served both refreshes, so the held one must have been silent as well
        // and told its state through the report alone.
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    }
}

// The guard of a refresh that would take most rows counts what the decisions remove, and
// Drop takes undecided rows as a refresh always did.
TEST(MissingObjects, GuardAndUndecidedRows)
{
    Group g;
    Home home(homeWith([](auto& h) {
        // Leaves the two entries named Pumpe and the macro, so five of the page's rows have
        // nothing to refer to.
        for (const char* name : {"Licht Küche", "Temp Bad", "Steckdose Flur", "Licht Bad", "Heizung Keller"})
            removeEntry(h, name);
    }));
    std::swap(g.values.Model, home.model);
    const MissingSurvey found = survey(g, home);
    ASSERT_EQ(found.names().size(), 5);
    MissingDecisions decisions;
    // From here a name without a decision counts as removed. With the default decisions of the
    // test above, the refresh would be held before the guard mattered.
    decisions.undecided = MissingDecisions::Undecided::Drop;
    EXPECT_TRUE(found.removesMostRows(decisions)); // five of nine
    // One replacement brings the removals from five down to four of eight rows, and half is not
    // most.
    decisions.replace(found.names()[0], QStringLiteral("Pumpe"), home.objBox.find(QStringLiteral("Pumpe")));
    EXPECT_FALSE(found.removesMostRows(decisions));

    RecordingMessages messages;
    // The answer waiting for the guard's question, which the next refresh has to ask.
    messages.answers = {Messages::Answer::No};
    // Takes the replacement back, so the name is undecided again and Drop brings the count back to
    // five, over the guard's limit.
    decisions.forget(found.names()[0]);
    const RefreshReport held = RefreshAllPages(g.values, {QStringLiteral("Start")}, home.objBox, decisions, messages);
    // A different flag from heldForDecisions: here the decisions were complete and the guard
    // stopped the refresh.
    EXPECT_TRUE(held.heldBack);
    EXPECT_EQ(g.dir.read(QStringLiteral("Haus_Start.SHT")), QByteArray(kPage));

    // Same decisions, but Forced passes the guard that the No had just upheld.
    const RefreshReport forced = RefreshAllPages(g.values, {QStringLiteral("Start")}, home.objBox, decisions, messages,
                                                 QLocale(), {}, RefreshMode::Forced);
    EXPECT_EQ(forced.removedRows(), 5);
    // The object row and the variable row of Pumpe are what is left.
    EXPECT_EQ(g.page().count(QStringLiteral("OBJROW=")), 2);
}

TEST(MissingObjects, SimilarityCountsPiecesAndWords)
{
    EXPECT_DOUBLE_EQ(nameSimilarity(QStringLiteral("Licht Küche"), QStringLiteral("licht küche")), 1.0);
    // A capital inside a word and an underscore divide a name alike, so neither may cost any
    // score.
    EXPECT_DOUBLE_EQ(nameSimilarity(QStringLiteral("LichtKüche"), QStringLiteral("Licht_Küche")), 1.0);
    // Two whole words in another order, with a third added, must beat two words that merely begin
    // alike, as Licht and Lichtschalter do.
    EXPECT_GT(nameSimilarity(QStringLiteral("Licht Küche"), QStringLiteral("Küche Licht Decke")),
              nameSimilarity(QStringLiteral("Licht Küche"), QStringLiteral("Lichtschalter Kühlschrank")));
    // Unrelated names have to fall under the floor for a replacement.
    EXPECT_LT(nameSimilarity(QStringLiteral("Licht Küche"), QStringLiteral("Pumpe")), ReplacementIndex::kMinimumScore);
}

// The cross-reference: every row of a name, and what leads to a page.
TEST(CrossReference, RowsOfANameAndWhatLeadsToAPage)
{
    Group g;
    // In the NAVI line \x03 parts a link's name from its target and \x0b ends the link. The second
    // target starts with > and is a web address, so it must not count as a link to a page. The
    // object row spells pumpe in lower case on purpose.
    g.dir.write(QStringLiteral("Haus_Flur.SHT"), "@V=HTM100\r\n#001000=Flur\r\nFILEVERS=140\r\n#009000=2\r\n"
                                                 "NAVI=Zur\xFC" "ck\x03Start\x0bWetter\x03>https://example.org\x0b\r\n"
                                                 "#010000\r\nOBJROW=pumpe@Flurpumpe@0@O@12@S@0\r\n#099000\r\n");
    Home home(kHome);
    RecordingMessages messages;
    const CrossReference reference =
        buildCrossReference(g.values.DataDir, g.values.GroupName, {QStringLiteral("Start"), QStringLiteral("Flur")},
                            QStringLiteral("Start"), {WebUser{"anna", "x", "Start"}, WebUser{"", "", "Start"}}, home.objBox,
                            messages);
    // Case doesn't matter in the lookup. The uses come in the order the pages were passed, then in
    // row order: object and variable on Start, then the row on Flur.
    const QList<RowUse> uses = reference.rowsUsing(QStringLiteral("PUMPE"));
    ASSERT_EQ(uses.size(), 3);
    EXPECT_EQ(uses[1].description, QStringLiteral("Sollwert"));
    EXPECT_EQ(uses[1].source, QChar(u'V'));
    EXPECT_EQ(uses[2].page, QStringLiteral("Flur"));
    EXPECT_TRUE(uses[2].resolved);
    // Counts pages, not rows: three rows on two pages.
    EXPECT_EQ(reference.pagesUsing(QStringLiteral("Pumpe")), 2);
    EXPECT_EQ(reference.rowsUsing(QStringLiteral("Alles Aus")).value(0).kind, RowKind::Macro);

    const PageUses start = reference.usesOfPage(QStringLiteral("Start"));
    ASSERT_EQ(start.links.size(), 1);
    EXPECT_EQ(start.links[0].page, QStringLiteral("Flur"));
    EXPECT_EQ(start.links[0].linkName, QString::fromUtf8("Zurück"));
    // The second user has the same start page but an empty name, and is left out.
    EXPECT_EQ(start.users, QStringList{QStringLiteral("anna")});
    EXPECT_TRUE(start.groupStartPage);
    // No link, user or group start leads here; that Flur itself links to Start doesn't count.
    EXPECT_TRUE(reference.usesOfPage(QStringLiteral("Flur")).isEmpty());
}

} // namespace
