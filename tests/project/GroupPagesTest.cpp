/*
 * Runs page refreshes and group checks on small groups built in temporary folders, and compares
 * the files left on disk byte for byte with what they held before. A refresh reads each page,
 * matches its rows with the project's entries through the object index, drops rows without an
 * entry and writes the page back; a check returns a list of findings. StoredExecFileDate serves as
 * the sign of a finished refresh: it takes the value of ExecFileDate when a refresh has gone
 * through the group, and keeps its old value when the refresh was stopped, held back or only a dry
 * run. The index has to be filled from the same entries that the model passed along with it holds.
 */
#include "tests/page/PageTestSupport.h"
#include "tests/support/TempDir.h"

#include "editor/page/PageFile.h"
#include "editor/project/GroupCheck.h"
#include "editor/project/RefreshAllPages.h"
#include "shared/ResourceStrings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <QDir>

#include <gtest/gtest.h>

using namespace vexo;

namespace {

// A readable page with one row the project knows, Temp1, carrying the outdated number 99, and one
// row it does not know, Weg. A refresh therefore always changes these bytes, which the tests below
// rely on to tell old content from new.
const QByteArray kKitchen = "@V=HTM100\r\n#001000=Küche\r\nFILEVERS=140\r\nBW=640\r\n#005000\r\nPAGEPOS=1x;0;2;3;4;5;\r\n"
                            "#010000\r\nOBJROW=Temp1@Innen@1@O@99@N@1@0@0@1\r\nOBJROW=Weg@Alt@0@O@3@S@1\r\n#099000\r\n";
// Has the general section, so it counts as a page file, but the value of AutoAkt cannot be read.
const QByteArray kBroken = "#001000=Bad\r\nBW=5\r\n#007000\r\nAutoAkt=vielleicht\r\n";

// A plain struct and not a test fixture, so that one test can hold several independent groups and
// compare them.
struct Group {
    test::TempDir dir;
    test::SmallProject project;
    EditorValues values;

    Group()
    {
        values.DataDir = dir.nativePath();
        values.GroupName = QStringLiteral("Haus");
        // After the swap the entries belong to values while the index stays in project. Calls
        // therefore pass g.values together with g.project.objBox, and both must live as long as
        // the group is used.
        std::swap(values.Model, project.model); // the index points into the entries, which move along
        // An arbitrary date that the tests look for in StoredExecFileDate.
        values.Model.ExecFileDate = 45000.5;
        dir.write(QString::fromUtf8("Haus_Küche.SHT"), kKitchen);
        dir.write(QStringLiteral("Haus_Bad.SHT"), kBroken);
    }
};

// The four pages are one that reads, one with a broken value, one without a file and one whose
// name leads out of the folder. Each gets its entry in the report, in the order of the list.
TEST(RefreshAllPages, RewritesReadablePagesAndLeavesTheRest)
{
    Group g;
    RecordingMessages messages;
    const QStringList pages = {QString::fromUtf8("Küche"), QStringLiteral("Bad"), QStringLiteral("Fehlt"), QStringLiteral("../x")};
    const RefreshReport report = RefreshAllPages(g.values, pages, g.project.objBox, messages, QLocale(QLocale::German));

    ASSERT_TRUE(report.ran);
    ASSERT_EQ(report.pages.size(), 4);
    EXPECT_TRUE(report.pages[0].written);
    EXPECT_EQ(report.pages[0].droppedObjects, QStringList{QStringLiteral("Weg")});
    const QByteArray kitchen = g.dir.read(QString::fromUtf8("Haus_Küche.SHT"));
    // The number 99 in the file gives way to 12, the project's number for Temp1, while the caption
    // Innen and the 1 after it stay. The decimal commas in 0,0 and 100,0 come from the German
    // locale passed above.
    EXPECT_TRUE(kitchen.contains("\r\nOBJROW=Temp1@Innen@1@O@12@N@40@1@0,0@100,0\r\n"));
    EXPECT_FALSE(kitchen.contains("Weg"));
    // The ü is written as the single byte FC. The literal is split because the c of "che" is a hex
    // digit and would extend the escape.
    EXPECT_TRUE(kitchen.contains("#001000=K\xFC" "che\r\n"));
    // Settings that have nothing to do with the project must come through unchanged.
    EXPECT_TRUE(kitchen.contains("\r\nPAGEPOS=1x;0;2;3;4;5;\r\n"));
    EXPECT_TRUE(kitchen.contains("\r\nBW=640\r\n"));

    EXPECT_FALSE(report.pages[1].written);
    EXPECT_EQ(g.dir.read(QStringLiteral("Haus_Bad.SHT")), kBroken);
    EXPECT_FALSE(report.pages[2].written);
    EXPECT_FALSE(g.dir.exists(QStringLiteral("Haus_Fehlt.SHT")));
    EXPECT_FALSE(report.pages[3].written);
    // A name that cannot be a file name yields no path, so nothing outside the folder is opened.
    EXPECT_TRUE(report.pages[3].path.isEmpty());
    EXPECT_EQ(messages.texts().size(), 3); // the broken value, the missing file, the bad name
    // Three pages failed, but the refresh went through the whole list, and that is what counts for
    // the date.
    EXPECT_EQ(g.values.StoredExecFileDate, 45000.5);
}

// A file without the general section "#001000" is no page, whatever made it: rewriting it would
// put a page of start values in its place.
TEST(RefreshAllPages, NeverRewritesWhatIsNotAPageFile)
{
    // The same content as the good page with other line ends, so the refusal can only come from
    // the line ends.
    QByteArray crOnly = kKitchen;
    crOnly.replace("\r\n", "\r");
    const std::pair<const char*, QByteArray> cases[] = {
        {"lines ended by CR alone", crOnly},
        {"empty", QByteArray()},
        {"some other text", "Einkaufsliste\r\nMilch\r\n"},
    };
    for (const auto& [what, bytes] : cases) {
        Group g;
        // Replaces the readable page that the fixture has just written.
        g.dir.write(QString::fromUtf8("Haus_Küche.SHT"), bytes);
        RecordingMessages messages;
        const RefreshReport report = RefreshAllPages(g.values, {QString::fromUtf8("Küche")}, g.project.objBox, messages);
        ASSERT_EQ(report.pages.size(), 1) << what;
        EXPECT_FALSE(report.pages[0].written) << what;
        EXPECT_EQ(g.dir.read(QString::fromUtf8("Haus_Küche.SHT")), bytes) << what;
        // All three cases end in the same single message, the empty file included.
        EXPECT_EQ(messages.texts(), QStringList{rs::format(rs::NotAPageFile, {g.dir.nativeFile(QString::fromUtf8("Haus_Küche.SHT"))})})
            << what;
    }
}

#ifndef Q_OS_WIN
TEST(RefreshAllPages, WritesThroughLinksAndLeavesWriteProtectedPages)
{
    Group g;
    QDir(g.dir.path()).mkdir(QStringLiteral("echt"));
    g.dir.write(QStringLiteral("echt/Garten.SHT"), kKitchen);
    // A relative link target is resolved from the folder of the link, so this leads to
    // echt/Garten.SHT inside the data folder.
    ASSERT_TRUE(QFile::link(QStringLiteral("echt/Garten.SHT"), g.dir.file(QStringLiteral("Haus_Garten.SHT"))));
    const QString kitchen = g.dir.file(QString::fromUtf8("Haus_Küche.SHT"));
    // On these systems, putting a new file in place of this one by renaming needs write permission
    // for the folder only. The protection of the file itself therefore has to be looked at before
    // writing.
    QFile::setPermissions(kitchen, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

    RecordingMessages messages;
    const RefreshReport report = RefreshAllPages(g.values, {QString::fromUtf8("Küche"), QStringLiteral("Garten")},
                                                 g.project.objBox, messages);
    ASSERT_EQ(report.pages.size(), 2);
    EXPECT_FALSE(report.pages[0].written);
    EXPECT_EQ(g.dir.read(QString::fromUtf8("Haus_Küche.SHT")), kKitchen);
    EXPECT_EQ(messages.texts(), QStringList{rs::format(rs::ReadOnlyFile, {kitchen})});
    EXPECT_TRUE(report.pages[1].written);
    // Had the write replaced the link by a plain file, the page would look refreshed here while
    // echt/Garten.SHT kept its old content.
    EXPECT_TRUE(QFileInfo(g.dir.file(QStringLiteral("Haus_Garten.SHT"))).isSymbolicLink());
    EXPECT_NE(g.dir.read(QStringLiteral("echt/Garten.SHT")), kKitchen);
    EXPECT_FALSE(g.dir.read(QStringLiteral("echt/Garten.SHT")).contains("Weg"));
}
#endif

// A second refresh against the same project finds every page as it would write it: the files
// stay byte for byte as the first refresh left them, each page counts as written, and a page
// made write-protected meanwhile is refused as before.
TEST(RefreshAllPages, PagesThatStayAsTheyAreKeepTheirBytes)
{
    Group g;
    RecordingMessages messages;
    const QStringList pages = {QString::fromUtf8("Küche")};
    ASSERT_TRUE(RefreshAllPages(g.values, pages, g.project.objBox, messages).pages[0].written);
    const QString kitchen = g.dir.file(QString::fromUtf8("Haus_Küche.SHT"));
    // Messages show paths with the separators of the system, unlike the path used to reach the
    // file.
    const QString kitchenShown = QDir::toNativeSeparators(kitchen);
    const QByteArray refreshed = g.dir.read(QString::fromUtf8("Haus_Küche.SHT"));
    // Without a real change in the first refresh, the comparison of bytes below would prove
    // nothing.
    ASSERT_NE(refreshed, kKitchen);

    // The unprotected round must come first, since the protection set in the second is not taken
    // off again.
    for (const bool writeProtected : {false, true}) {
        if (writeProtected)
            QFile::setPermissions(kitchen, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        messages.clear();
        const RefreshReport report = RefreshAllPages(g.values, pages, g.project.objBox, messages);
        ASSERT_EQ(report.pages.size(), 1);
        // With nothing to change the page still counts as written, but only if it could have been
        // written.
        EXPECT_EQ(report.pages[0].written, !writeProtected);
        EXPECT_EQ(report.pages[0].updatedRows, 0);
        EXPECT_EQ(g.dir.read(QString::fromUtf8("Haus_Küche.SHT")), refreshed);
        EXPECT_EQ(messages.texts(), writeProtected ? QStringList{rs::format(rs::ReadOnlyFile, {kitchenShown})} : QStringList{});
    }
}

// An execution file cut short reads as a smaller project: a refresh would drop most rows. It
// holds back and asks ("Nein" the default); a dry run only tells what a refresh would change.
TEST(RefreshAllPages, GuardAndDryRun)
{
    // Temp1 and AllesAus remain; Weg, Alt and Fort left the project: three rows of five go.
    const QByteArray hall = "@V=HTM100\r\n#001000=Flur\r\nFILEVERS=140\r\n#010000\r\nOBJROW=Temp1@Innen@1@O@99@N@1@0@0@1\r\n"
                            "OBJROW=Weg@Alt@0@O@3@S@1\r\nOBJROW=Alt@Alt@0@O@3@S@1\r\n#011000\r\nMACRO=AllesAus@Aus@1\r\n"
                            "MACRO=Fort@Fort@2\r\n#099000\r\n";
    // Each case states what is asked and what ends up on disk. The first two differ only in the
    // answer; the last two must not ask at all, so they have no answer ready.
    const struct {
        const char* what;
        RefreshMode mode;
        QList<Messages::Answer> answers;
        bool asked;
        bool written;
    } cases[] = {
        {"guarded, answered Nein", RefreshMode::Guarded, {Messages::Answer::No}, true, false},
        {"guarded, answered Ja", RefreshMode::Guarded, {Messages::Answer::Yes}, true, true},
        {"forced", RefreshMode::Forced, {}, false, true},
        {"dry run", RefreshMode::DryRun, {}, false, false},
    };
    for (const auto& c : cases) {
        Group g;
        g.dir.write(QStringLiteral("Haus_Flur.SHT"), hall);
        // Differs from ExecFileDate, so that the check below can tell a date taken over from one
        // left alone.
        g.values.StoredExecFileDate = 1.0;
        RecordingMessages messages;
        messages.answers = c.answers;
        const RefreshReport report =
            RefreshAllPages(g.values, {QStringLiteral("Flur")}, g.project.objBox, messages, QLocale::c(), {}, c.mode);
        ASSERT_EQ(report.pages.size(), 1) << c.what;
        const PageRefresh& page = report.pages[0];
        // Says that the page could be rewritten, not that it was: it holds for the dry run and for
        // the answer Nein as well.
        EXPECT_TRUE(page.rewritable) << c.what;
        // Objects and macros count together: three OBJROW and two MACRO lines. Three of these five
        // go, more than half, which brings up the question.
        EXPECT_EQ(page.rows, 5) << c.what;
        EXPECT_EQ(report.removedRows(), 3) << c.what;
        EXPECT_EQ(page.updatedRows, 2) << c.what; // Temp1 and AllesAus take the project's numbers
        EXPECT_EQ(page.written, c.written) << c.what;
        // Only a refusal counts as held back. A dry run writes nothing either, but nobody was
        // asked.
        EXPECT_EQ(report.heldBack, c.asked && !c.written) << c.what;
        const QStringList questions = c.asked ? QStringList{rs::format(rs::RefreshRemovesMostRows, {"3", "5"})} : QStringList();
        EXPECT_EQ(messages.texts(), questions) << c.what;
        // The two sides are compared as truth values: the file equals its old content exactly when
        // nothing was to be written.
        EXPECT_EQ(g.dir.read(QStringLiteral("Haus_Flur.SHT")) == hall, !c.written) << c.what;
        EXPECT_EQ(g.values.StoredExecFileDate, c.written ? 45000.5 : 1.0) << c.what;
        // The full list of files shows that no run, written or not, leaves a helper file in the
        // folder.
        QStringList files = QDir(g.dir.path()).entryList(QDir::Files);
        files.sort();
        EXPECT_EQ(files, QStringList({QStringLiteral("Haus_Bad.SHT"), QStringLiteral("Haus_Flur.SHT"),
                                      QString::fromUtf8("Haus_Küche.SHT")})) << c.what;
    }
}

TEST(RefreshAllPages, NothingWithoutObjectsOrGroup)
{
    // The first round has objects but no group name, the second a group name but an empty model.
    // Either lack alone must keep the refresh from starting.
    for (int withGroup = 0; withGroup < 2; ++withGroup) {
        Group g;
        if (withGroup)
            g.values.Model.ClearProjectModel();
        else
            g.values.GroupName.clear();
        g.values.StoredExecFileDate = 1.0;
        RecordingMessages messages;
        const RefreshReport report = RefreshAllPages(g.values, {QString::fromUtf8("Küche")}, g.project.objBox, messages);
        // Tells a refresh that never started from one that ran and found nothing to write. The
        // date stays, so the group does not pass as refreshed.
        EXPECT_FALSE(report.ran);
        EXPECT_EQ(g.values.StoredExecFileDate, 1.0);
        EXPECT_EQ(g.dir.read(QString::fromUtf8("Haus_Küche.SHT")), kKitchen);
    }
}

// Ten pages "P0".."P9" beside the fixture's two; the names in the order of the group.
QStringList writeTenPages(const Group& g)
{
    QStringList names;
    for (int i = 0; i < 10; ++i) {
        names.append(QStringLiteral("P%1").arg(i));
        // Works on a copy of kKitchen and puts the page's own name into the title, so the files
        // differ from one another.
        g.dir.write(QStringLiteral("Haus_P%1.SHT").arg(i), QByteArray(kKitchen).replace("=Küche", "=P" + QByteArray::number(i)));
    }
    return names;
}

TEST(RefreshAllPages, ToldOfEveryPageUpToTheTotal)
{
    Group g;
    // Bad cannot be read and "../x" is no file name. Both still count towards the total of 12, or
    // the progress would never reach its end.
    const QStringList pages = writeTenPages(g) + QStringList{QStringLiteral("Bad"), QStringLiteral("../x")};
    RecordingMessages messages;
    QList<qsizetype> done;
    const RefreshReport report = RefreshAllPages(g.values, pages, g.project.objBox, messages, QLocale(),
                                                 [&](qsizetype d, qsizetype total) {
                                                     EXPECT_EQ(total, 12);
                                                     done.append(d);
                                                     return true;
                                                 });
    // The count starts at 1, is told once for each page and rises without gaps, whether or not the
    // page was written.
    EXPECT_EQ(done, QList<qsizetype>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_FALSE(report.stopped);
    EXPECT_EQ(report.rewritten(), 10);
    EXPECT_EQ(g.values.StoredExecFileDate, 45000.5);
}

// Stopped halfway, every page holds either its old or its new content, and the report counts
// the new ones; the group is not taken as being in step with the host project.
TEST(RefreshAllPages, StoppedHalfwayLeavesEveryPageWhole)
{
    // This group is refreshed to the end and supplies the new content of each page for the
    // comparison below.
    Group refreshed;
    const QStringList pages = writeTenPages(refreshed);
    RecordingMessages messages;
    RefreshAllPages(refreshed.values, pages, refreshed.project.objBox, messages);

    for (const int stopAfter : {1, 5, 9}) {
        Group g;
        writeTenPages(g);
        g.values.StoredExecFileDate = 1.0;
        // The page just told of is already finished when the callback answers. With stopAfter 5 it
        // returns true for 1 to 4 and false for 5, so five pages are done and the report holds
        // five entries.
        const RefreshReport report = RefreshAllPages(g.values, pages, g.project.objBox, messages, QLocale(),
                                                     [&](qsizetype done, qsizetype) { return done < stopAfter; });
        EXPECT_TRUE(report.stopped);
        EXPECT_EQ(report.pages.size(), stopAfter);
        EXPECT_EQ(report.rewritten(), stopAfter);
        // An untouched group supplies the old content.
        Group old;
        writeTenPages(old);
        int rewritten = 0;
        for (const QString& page : pages) {
            const QString file = QStringLiteral("Haus_%1.SHT").arg(page);
            const QByteArray bytes = g.dir.read(file);
            // Old and new bytes always differ, because the refresh drops the row Weg, so a page
            // cannot match both.
            const bool isNew = bytes == refreshed.dir.read(file);
            EXPECT_TRUE(isNew || bytes == old.dir.read(file)) << qPrintable(file);
            rewritten += isNew;
        }
        EXPECT_EQ(rewritten, stopAfter);
        // Ten pages plus the fixture's two files.
        EXPECT_EQ(QDir(g.dir.path()).entryList(QDir::Files).size(), 12) << "no files left beside the pages";
        // Some pages still have their old rows, so the date must not say that the group is up to
        // date.
        EXPECT_EQ(g.values.StoredExecFileDate, 1.0);
    }
    // Being stopped is not an error, and one recorder served all the runs, so this covers the full
    // refresh too.
    EXPECT_TRUE(messages.texts().isEmpty()) << qPrintable(messages.texts().join(u'\n'));
}

// A group larger than the pages prepared at a time, with pages that cannot be read among them:
// every message comes in the order of the pages, each after the progress of the page before, and
// a stop leaves later pages unread and unwritten, as when the pages went one by one.
TEST(RefreshAllPages, ManyPagesAreToldInTheirOrder)
{
    Group g;
    QStringList pages;
    for (int i = 0; i < 100; ++i) {
        const QString name = QStringLiteral("P%1").arg(i);
        pages.append(name);
        // The first condition wins where both hold: 38 leaves 3 when divided by 7 and 5 when
        // divided by 11, and gets a broken file. Page 3 is broken as well, while page 5 is
        // missing.
        if (i % 7 == 3)
            g.dir.write(QStringLiteral("Haus_%1.SHT").arg(name), QByteArray(kBroken).replace("=Bad", "=" + name.toLatin1()));
        else if (i % 11 != 5) // the others of i % 11 == 5 are missing
            g.dir.write(QStringLiteral("Haus_%1.SHT").arg(name), QByteArray(kKitchen).replace("=Küche", "=" + name.toLatin1()));
    }
    // Errors go into the same list as the progress lines, which makes their order relative to each
    // other visible.
    struct Log : RecordingMessages {
        QStringList told;
        void error(const QString& text) override { told.append(text); }
    };
    // The second round works on the files the first has rewritten. This does no harm: refreshed
    // pages remain readable, and the broken and missing ones remain as they were.
    for (const qsizetype stopAfter : {qsizetype(100), qsizetype(45)}) {
        Log log;
        const RefreshReport report = RefreshAllPages(g.values, pages, g.project.objBox, log, QLocale(),
                                                     [&](qsizetype done, qsizetype) {
                                                         log.told.append(QStringLiteral("done %1").arg(done));
                                                         return done < stopAfter;
                                                     });
        ASSERT_EQ(report.pages.size(), stopAfter);
        QStringList expected;
        for (qsizetype i = 0; i < stopAfter; ++i) {
            const bool unreadable = i % 7 == 3 || i % 11 == 5;
            EXPECT_EQ(report.pages[i].page, pages[i]);
            EXPECT_EQ(report.pages[i].written, !unreadable) << i;
            // The message comes before the progress of its own page: for i = 3 the list gets "P3"
            // and then "done 4".
            if (unreadable)
                expected.append(pages[i]);
            expected.append(QStringLiteral("done %1").arg(i + 1));
        }
        // Must stop the test on a difference, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(log.told.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            // Entries starting with P stand for an error, of which only the file name is checked;
            // the progress lines must match exactly. The ending .SHT keeps P1 from matching a
            // message about P10.
            if (expected[i].startsWith(u'P'))
                EXPECT_TRUE(log.told[i].contains(QStringLiteral("Haus_%1.SHT").arg(expected[i]))) << qPrintable(log.told[i]);
            else
                EXPECT_EQ(log.told[i], expected[i]);
        }
    }
}

TEST(GroupCheck, FindsWhatWouldSurpriseTheServer)
{
    Group g;
    // Of the two links the first leads to Küche, written with an entity, and is fine; Keller is no
    // page of the group. Temp1 is known to the project, so the finding about the row concerns its
    // caption with the quotation marks.
    g.dir.write(QStringLiteral("Haus_Garten.SHT"),
                "#001000=Garten\r\nFILEVERS=140\r\n#009000=2\r\nNAVI=Zur K&uuml;che\x03K&uuml;che\x0bNirgends\x03Keller\x0b\r\n"
                "#010000\r\nOBJROW=Temp1@Mit \"Zitat\"@0\r\n");
    GroupToCheck group;
    group.dataDir = g.dir.path();
    group.groupName = QStringLiteral("Haus");
    // Küche has a row for the unknown object Weg, "garten" clashes with Garten except for letter
    // case, Fehlt has no file and "a/b" holds a separator.
    group.project.pages = {QString::fromUtf8("Küche"), QStringLiteral("Garten"), QStringLiteral("garten"),
                           QStringLiteral("Fehlt"), QStringLiteral("a/b")};
    group.project.StartPage = QStringLiteral("Start");
    group.project.FreeIPs = {QStringLiteral("ALL")};
    // Only bert's page is unknown; anna shows that a valid start page brings no finding.
    group.users = {{QStringLiteral("anna"), QStringLiteral("x"), QStringLiteral("Garten")},
                   {QStringLiteral("bert"), QStringLiteral("y"), QStringLiteral("Dach")}};
    group.objBox = &g.project.objBox;

    QStringList kinds;
    for (const GroupFinding& f : CheckGroup(group))
        kinds.append(f.kind + u':' + f.page);
    // Both lists are sorted, so the order in which the findings arrive does not matter here.
    kinds.sort();
    QStringList expected = {
        QStringLiteral("free-ips-all:"),
        QStringLiteral("missing-object:") + QString::fromUtf8("Küche"),
        QStringLiteral("missing-page-file:Fehlt"),
        QStringLiteral("page-name-clash:garten"),
        QStringLiteral("page-name-invalid:a/b"),
        QStringLiteral("unknown-link-target:Garten"),
        QStringLiteral("unknown-start-page:Start"),
        QStringLiteral("unknown-user-start-page:Dach"),
        QStringLiteral("unstorable-text:Garten"),
    };
#ifdef Q_OS_WIN
    // Windows' file names ignore letter case: "garten" reads Haus_Garten.SHT too, with its findings.
    expected += {QStringLiteral("unknown-link-target:garten"), QStringLiteral("unstorable-text:garten")};
#else
    expected += QStringLiteral("missing-page-file:garten");
#endif
    // Has to come after the additions for the platform, which are appended at the end.
    expected.sort();
    EXPECT_EQ(kinds, expected);

    // Without the host project the objects are not judged.
    group.objBox = nullptr;
    for (const GroupFinding& f : CheckGroup(group))
        EXPECT_NE(f.kind, u"missing-object");
}

#ifndef Q_OS_WIN
// What an interrupted write left of the group's files (and only of those), and a page file that
// is no page file.
TEST(GroupCheck, NamesLeftoversAndFilesThatAreNoPages)
{
    Group g;
    QProcess ended;
    ended.start(QStringLiteral("true"));
    ASSERT_TRUE(ended.waitForStarted());
    // QProcess gives the number only while it regards the program as running, so it is read before
    // waitForFinished. Afterwards the number belongs to a program that has ended.
    const qint64 gone = ended.processId();
    ended.waitForFinished();
    // The name of a temporary file carries the number of the process that was writing it. As that
    // process is gone, nobody will finish the file.
    const QString leftover = QStringLiteral("Haus_Bad.SHT.~vexo-%1-q1w2e3.tmp").arg(gone);
    g.dir.write(leftover, "half");
    // Also begins with "Haus", so comparing the start of the name alone would wrongly count it to
    // this group.
    g.dir.write(QStringLiteral("Hausboot.VWS.~vexo-%1-q1w2e3.tmp").arg(gone), "another group");
    g.dir.write(QStringLiteral("Haus_Bad.SHT"), "@V=HTM100\r#001000=Bad\rBW=5\r");

    GroupToCheck group;
    group.dataDir = g.dir.path();
    group.groupName = QStringLiteral("Haus");
    group.project.pages = {QStringLiteral("Bad")};
    QStringList found;
    for (const GroupFinding& f : CheckGroup(group))
        found.append(f.kind + u':' + f.page);
    // Not sorted, so the order counts: findings about pages come before leftovers, which name no
    // page. Küche lies in the folder as well but is not in the page list, and so is not mentioned.
    EXPECT_EQ(found, QStringList({QStringLiteral("not-a-page-file:Bad"), QStringLiteral("leftover-temporary-file:")}));
}
#endif

} // namespace

// A refresh keeps each row on the entry it names where several answer to one name: an object
// and a variable of one name, names differing in letter case only. The page stays byte-identical.
TEST(RefreshAllPages, RowsOfOneNameKeepTheirOwnEntry)
{
    test::TempDir dir;
    EditorValues values;
    values.DataDir = dir.nativePath();
    values.GroupName = QStringLiteral("Haus");
    values.Model.ExecFileDate = 45000.5;
    // Gives the entry the same number in both places, so the number in a row tells which entry it
    // belongs to.
    const auto add = [&](const char* name, QChar source, qint32 number) {
        TPSObj* e = values.Model.NewPSObj(QString::fromUtf8(name), number);
        e->Source = source;
        e->ObjKind = u'U';
        e->VarIdx = number;
    };
    // Two pairs that a search by name alone could mix up: one name as object 218 and as variable
    // 110, and two objects, 23 and 49, whose names differ in letter case only.
    add("Temperatur Dachboden oben", u'O', 218);
    add("Temperatur Dachboden oben", u'V', 110);
    add("Bewegungsmelder Waschküche rechts", u'O', 23);
    add("BEWEGUNGSMELDER WASCHKÜCHE RECHTS", u'O', 49);
    ObjectIndex objBox;
    // Filled after the last entry is added, since the index covers the entries the model holds at
    // this moment.
    objBox.FillObjBox(values.Model);
    // The rows name the variable 110 first and the object 218 second, the reverse of the order in
    // the model, so taking the first match would be noticed. For the other pair only the later
    // entry, 49, is used, in a row and in a macro.
    const QByteArray page = "@V=HTM100\r\n#001000=Dach\r\nFILEVERS=140\r\n#005000\r\nPAGEPOS=1x;2x;0;3;4;5;\r\n"
                            "#010000\r\nOBJROW=Temperatur Dachboden oben@Objekt@0@V@110@U@0@\r\n"
                            "OBJROW=Temperatur Dachboden oben@Variable@0@O@218@U@0@\r\n"
                            "OBJROW=BEWEGUNGSMELDER WASCHK\xDC" "CHE RECHTS@rechts@0@O@49@U@0@\r\n"
                            "#011000\r\nMACRO=BEWEGUNGSMELDER WASCHK\xDC" "CHE RECHTS@rechts@49\r\n#099000\r\n";
    // The page as the writer puts it, so that only a changed row can change a byte.
    PageDefinition read;
    RecordingMessages messages;
    ASSERT_EQ(readPageFile(page, QStringLiteral("Haus_Dach.SHT"), read, objBox, messages), PageReadResult::Complete);
    read.SiteName = QStringLiteral("Dach");
    // Uses the same locale as the refresh below, so that the form of numbers cannot cause a
    // difference.
    const QByteArray written = pageFileBytes(read, values.Model.TypeList, QLocale::c());
    // Reading and writing alone must already keep the right entries. Otherwise the refresh would
    // be compared with a page that was wrong from the start.
    EXPECT_TRUE(written.contains("OBJROW=Temperatur Dachboden oben@Objekt@0@V@110@")) << written.toStdString();
    EXPECT_TRUE(written.contains("MACRO=BEWEGUNGSMELDER WASCHK\xDC" "CHE RECHTS@rechts@49\r\n")) << written.toStdString();
    dir.write(QStringLiteral("Haus_Dach.SHT"), written);

    const RefreshReport report = RefreshAllPages(values, {QStringLiteral("Dach")}, objBox, messages, QLocale::c());
    ASSERT_TRUE(report.ran);
    // value(0) returns an empty entry if the report has no pages, so the check fails instead of
    // reading past the end.
    EXPECT_TRUE(report.pages.value(0).written);
    EXPECT_EQ(dir.read(QStringLiteral("Haus_Dach.SHT")), written);
    // The recorder was also used for reading the page above, so neither step may have complained
    // about the shared names.
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
}
