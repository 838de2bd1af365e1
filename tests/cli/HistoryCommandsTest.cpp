// vexoweb history: the restore points that the write commands keep, listed, shown and restored;
// a restore is itself a point, so it can be taken back.
#include "CliRunner.h"

#include "tests/support/TempDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace vexo::test;

// One page goes through a full round: it is dumped, changed in the JSON and written back, which
// leaves a restore point; that point is listed, shown and restored, and then the restore is itself
// taken back. Each step builds on the files and the point id of the earlier ones, so their order
// is fixed. The page file is compared throughout with two states, the bytes before the write and
// those after it.
TEST(HistoryCommands, WriteThenListShowAndRestore)
{
    TempDir data;
    data.write("Haus.VWS", "FILEVERS=140\r\n*Site=A\r\n");
    const QByteArray old = "#001000=A\r\n#008000\r\nSHEAD=Alt\r\n";
    data.write("Haus_A.SHT", old);
    const QString page = data.file("Haus_A.SHT");
    const QString group = data.file("Haus.VWS");
    const QString json = data.file("a.json");

    CliResult dump = runVexoweb({QStringLiteral("page-dump"), page});
    ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    // replace() changes dump.out itself. The quotes are part of the pattern, so only a complete
    // JSON string is changed.
    data.write("a.json", dump.out.replace("\"Alt\"", "\"Neu\""));
    ASSERT_EQ(runVexoweb({QStringLiteral("page-write"), json, page}).exitCode, 0);
    const QByteArray written = data.read("Haus_A.SHT");
    // Also proves that the replacement found its text; otherwise the page would have been written
    // unchanged.
    ASSERT_TRUE(written.contains("SHEAD=Neu"));

    const CliResult list = runVexoweb({QStringLiteral("history"), QStringLiteral("list"), group, QStringLiteral("--json")});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    const QJsonArray points = QJsonDocument::fromJson(list.out).object().value(QStringLiteral("points")).toArray();
    // Only the write leaves a point, the dump before it does not.
    ASSERT_EQ(points.size(), 1);
    const QString id = points[0].toObject().value(QStringLiteral("id")).toString();
    EXPECT_EQ(points[0].toObject().value(QStringLiteral("action")).toString(), QStringLiteral("Haus_A.SHT mit vexoweb geschrieben"));

    const CliResult shown = runVexoweb({QStringLiteral("history"), QStringLiteral("show"), group, id, QStringLiteral("Haus_A.SHT")});
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_EQ(shown.out, old);

    const struct {
        QStringList args;
        int exitCode;
    } refused[] = {
        {{QStringLiteral("history"), QStringLiteral("show"), group, QStringLiteral("gibtsnicht")}, 1},
        {{QStringLiteral("history"), QStringLiteral("restore"), group, id, QStringLiteral("Haus_B.SHT")}, 1},
        {{QStringLiteral("history"), QStringLiteral("restore"), group}, 2},
        {{QStringLiteral("history")}, 2},
    };
    for (const auto& c : refused)
        EXPECT_EQ(runVexoweb(c.args).exitCode, c.exitCode) << c.args.join(u' ').toStdString();
    // None of the refused calls, two of them restores, has touched the page.
    EXPECT_EQ(data.read("Haus_A.SHT"), written);

    ASSERT_EQ(runVexoweb({QStringLiteral("history"), QStringLiteral("restore"), group, id}).exitCode, 0);
    EXPECT_EQ(data.read("Haus_A.SHT"), old);
    // The restore is a point of its own: taking it back gives the written page again.
    const CliResult again = runVexoweb({QStringLiteral("history"), QStringLiteral("list"), group});
    const QList<QByteArray> lines = again.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains("wiederhergestellt")) << lines[0].toStdString();
    // Without --json each point is a line with fields parted by tabs, the id first.
    ASSERT_EQ(runVexoweb({QStringLiteral("history"), QStringLiteral("restore"), group,
                          QString::fromUtf8(lines[0].split('\t').value(0))})
                  .exitCode,
              0);
    EXPECT_EQ(data.read("Haus_A.SHT"), written);
}
