// Restore points: the old bytes of every replaced or deleted file of a group, one point per action,
// whole before the first file is replaced, each content stored once, the newest kept within limits,
// and every point brought back byte for byte, the restoring itself taken back the same way.
#include "editor/project/RefreshAllPages.h"
#include "editor/project/RestorePoints.h"

#include "tests/page/PageTestSupport.h"
#include "tests/support/TempDir.h"
#include "shared/ResourceStrings.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace vexo;

namespace {

QStringList objectsIn(const RestoreStore& store)
{
    return QDir(store.folder() + QStringLiteral("/objects")).entryList(QDir::Files);
}

struct Group {
    test::TempDir data;
    test::TempDir points;
    RestoreStore store{data.nativePath(), QStringLiteral("Haus"), points.path()};
    RecordingMessages messages;
};

} // namespace

TEST(RestorePoints, KeepsOldBytesAndBringsThemBack)
{
    Group g;
    g.data.write("Haus.VWS", "FILEVERS=140\r\n*Site=K\xFC" "che\r\n");
    g.data.write(QString::fromUtf8("Haus_Küche.SHT"), "#001000=K\xFC" "che\r\nalt\r\n");
    const QStringList paths{g.data.file("Haus.VWS"), g.data.file(QString::fromUtf8("Haus_Küche.SHT")),
                            g.data.file("Haus_WEBUSERS.USR")}; // the last is not there
    ASSERT_TRUE(g.store.keepFiles(QStringLiteral("Dateigruppe Haus gespeichert"), paths, g.messages));
    g.data.write(QString::fromUtf8("Haus_Küche.SHT"), "#001000=K\xFC" "che\r\nneu\r\n");
    QFile::remove(g.data.file("Haus.VWS"));

    const QList<RestorePoint> points = g.store.points();
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(points[0].action, QStringLiteral("Dateigruppe Haus gespeichert"));
    ASSERT_EQ(points[0].files.size(), 3);
    EXPECT_EQ(points[0].files[1].name, QString::fromUtf8("Haus_Küche.SHT"));
    EXPECT_TRUE(points[0].files[2].absent()); // restoring the point removes what the action made
    EXPECT_EQ(g.store.bytes(points[0].files[1]).value_or(QByteArray()), "#001000=K\xFC" "che\r\nalt\r\n");

    // One file, then the whole group; each restoring is a point of its own.
    ASSERT_TRUE(g.store.restore(points[0], {QString::fromUtf8("Haus_Küche.SHT")}, g.messages));
    EXPECT_EQ(g.data.read(QString::fromUtf8("Haus_Küche.SHT")), "#001000=K\xFC" "che\r\nalt\r\n");
    EXPECT_FALSE(g.data.exists("Haus.VWS"));
    ASSERT_TRUE(g.store.restore(points[0], {}, g.messages));
    EXPECT_EQ(g.data.read("Haus.VWS"), "FILEVERS=140\r\n*Site=K\xFC" "che\r\n");
    const QList<RestorePoint> after = g.store.points();
    ASSERT_EQ(after.size(), 3);
    EXPECT_TRUE(after[0].action.startsWith(QStringLiteral("Stand vom "))) << after[0].action.toStdString();
    // Taking the first restoring back gives the page as it was before it.
    ASSERT_TRUE(g.store.restore(after[1], {}, g.messages));
    EXPECT_EQ(g.data.read(QString::fromUtf8("Haus_Küche.SHT")), "#001000=K\xFC" "che\r\nneu\r\n");
    EXPECT_TRUE(g.messages.entries.isEmpty()) << g.messages.texts().join(u'\n').toStdString();
}

TEST(RestorePoints, EqualContentsOnceAndTheOldestGoFirst)
{
    Group g;
    g.store = RestoreStore(g.data.nativePath(), QStringLiteral("Haus"), g.points.path(), RestoreLimits{3, 1000});
    const QString page = g.data.file("Haus_A.SHT");
    for (int i = 0; i < 5; ++i) {
        g.data.write("Haus_A.SHT", QByteArray("Stand ") + QByteArray::number(i % 2));
        ASSERT_TRUE(g.store.keepFiles(QStringLiteral("Schritt %1").arg(i), {page}, g.messages));
    }
    const QList<RestorePoint> points = g.store.points();
    ASSERT_EQ(points.size(), 3);
    EXPECT_EQ(points[0].action, QStringLiteral("Schritt 4"));
    EXPECT_EQ(points[2].action, QStringLiteral("Schritt 2"));
    EXPECT_EQ(objectsIn(g.store).size(), 2); // two contents, five times kept

    // Beyond the size the older go, the newest stays whatever its size.
    g.data.write("Haus_A.SHT", QByteArray(600, 'x'));
    ASSERT_TRUE(g.store.keepFiles(QStringLiteral("groß"), {page}, g.messages));
    g.data.write("Haus_A.SHT", QByteArray(700, 'y'));
    ASSERT_TRUE(g.store.keepFiles(QStringLiteral("größer"), {page}, g.messages));
    const QList<RestorePoint> big = g.store.points();
    ASSERT_EQ(big.size(), 1);
    EXPECT_EQ(big[0].action, QStringLiteral("größer"));
}

// A point file that names a path outside the data folder, or a content that is not there or was
// changed, restores nothing.
TEST(RestorePoints, DamagedPointsRestoreNothing)
{
    Group g;
    g.data.write("Haus_A.SHT", "alt");
    ASSERT_TRUE(g.store.keepFiles(QStringLiteral("A"), {g.data.file("Haus_A.SHT")}, g.messages));
    const RestorePoint point = g.store.points().value(0);
    QDir objects(g.store.folder() + QStringLiteral("/objects"));
    QFile object(objects.filePath(QString::fromLatin1(point.files[0].digest)));
    ASSERT_TRUE(object.open(QIODevice::WriteOnly));
    object.write("verändert");
    object.close();
    g.data.write("Haus_A.SHT", "neu");
    EXPECT_FALSE(g.store.restore(point, {}, g.messages));
    EXPECT_EQ(g.data.read("Haus_A.SHT"), "neu");
    EXPECT_EQ(g.messages.texts(), QStringList{rs::format(rs::RestoreContentMissing, {QStringLiteral("Haus_A.SHT")})});

    const QString pointsFolder = g.store.folder() + QStringLiteral("/points/");
    for (const char* name : {"../Haus_A.SHT", "x/y", "C:Haus"}) {
        QFile f(pointsFolder + QStringLiteral("20990101-000000-000-1-0001.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(R"({"time":"2099-01-01T00:00:00.000","action":"x","files":[{"name":")") + name
                + R"(","sha256":")" + point.files[0].digest + R"(","size":3}]})");
        f.close();
        EXPECT_EQ(g.store.points().size(), 1) << name; // left out as damaged
    }
}

// A refresh keeps one point for all pages it changes, and none for pages it leaves as they were.
TEST(RestorePoints, OneRefreshOnePointOfTheChangedPagesOnly)
{
    test::TempDir data;
    test::SmallProject project;
    EditorValues values;
    values.DataDir = data.nativePath();
    values.GroupName = QStringLiteral("Haus");
    std::swap(values.Model, project.model);
    const QByteArray stale = "#001000=A\r\n#010000\r\nOBJROW=Temp1@Innen@1@O@99@N@1@0@0@1\r\n";
    data.write("Haus_A.SHT", stale);
    data.write("Haus_B.SHT", stale);
    RecordingMessages messages;
    RefreshAllPages(values, {QStringLiteral("A"), QStringLiteral("B")}, project.objBox, messages);
    RestoreStore store(values.DataDir, values.GroupName);
    QList<RestorePoint> points = store.points();
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(points[0].action, QStringLiteral("Alle Seiten aktualisiert"));
    ASSERT_EQ(points[0].files.size(), 2);
    EXPECT_EQ(store.bytes(points[0].files[0]).value_or(QByteArray()), stale);

    // Nothing changes the second time: no point.
    RefreshAllPages(values, {QStringLiteral("A"), QStringLiteral("B")}, project.objBox, messages);
    EXPECT_EQ(store.points().size(), 1);
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join(u'\n').toStdString();
}
