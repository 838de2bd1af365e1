// Page names with control characters, as a project file may hold them: the ones that cannot be
// file names are refused, the character of code 0 among them, and every message shows the
// control characters by their code instead of handing them to the terminal.
#include "tests/cli/CliRunner.h"
#include "tests/support/TempDir.h"
#include "tools/execwriter/ExecFileWriter.h"

#include "shared/Cp1252.h"
#include "shared/Messages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace vexo;
using test::runVexoweb;

namespace {

// Whether the text holds a control character other than the line feed.
bool holdsControl(const QString& text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control && c != u'\n')
            return true;
    return false;
}

TEST(ControlCharacters, PageNamesAreCheckedAndShownByTheirCode)
{
    test::TempDir dir;
    const QString exec = dir.file(QStringLiteral("Haus.VEX"));
    ASSERT_TRUE(execwriter::ExecFileWriter(7)
                    .write(exec, {QStringLiteral("@OBJECT=1"), QStringLiteral("NA=Temp1"), QStringLiteral("OK=N"),
                                  QStringLiteral("@ENDOBJ")})
                    .isEmpty());
    const QByteArray start = "@V=HTM100\r\n#001000=Start\r\nFILEVERS=140\r\n#099000\r\n";
    const QString project = dir.file(QStringLiteral("Haus.VWS"));
    dir.write(QStringLiteral("Haus_WEBUSERS.USR"), " \r\n");

    const struct {
        QByteArray name; // as the project file holds it, Windows-1252
        QString shown;   // as the messages show it
        bool fileName;   // whether it can name a page file
    } cases[] = {
        {"K\xFC\x1b[31mche", QStringLiteral("Kü<1B>[31mche"), false},
        {QByteArray("Start.SHT\0x", 11), QStringLiteral("Start.SHT<00>x"), false},
        {"a\x1f\tb", QStringLiteral("a<1F><09>b"), false},
        {"Entf\x7F", QStringLiteral("Entf<7F>"), true},
        {"C1\x81", QStringLiteral("C1<81>"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        dir.write(QStringLiteral("Haus_Start.SHT"), start);
        dir.write(QStringLiteral("Haus.VWS"), "*Site=Start\r\n*Site=" + c.name + "\r\n");

        const auto refresh = runVexoweb({QStringLiteral("refresh"), project, QStringLiteral("--exec"), exec});
        EXPECT_EQ(refresh.exitCode, 1);
        const QString expected =
            c.fileName ? QStringLiteral("Datei nicht gefunden: %1").arg(dir.nativeFile(QStringLiteral("Haus_%1.SHT").arg(c.shown)))
                       : QStringLiteral("Der Seitenname \"%1\" kann kein Dateiname sein; die Seite wird übergangen.").arg(c.shown);
        EXPECT_EQ(refresh.err, expected + u'\n');
        EXPECT_FALSE(holdsControl(refresh.err));
        EXPECT_FALSE(holdsControl(QString::fromUtf8(refresh.out)));
        // Only the page of its own name was rewritten, under its own name.
        EXPECT_TRUE(dir.read(QStringLiteral("Haus_Start.SHT")).startsWith("@V=HTM100\r\n#001000=Start\r\n"));

        const auto check = runVexoweb({QStringLiteral("check"), project, QStringLiteral("--json")});
        QStringList findings;
        for (const QJsonValue& f : QJsonDocument::fromJson(check.out).object().value(QStringLiteral("findings")).toArray())
            findings.append(f.toObject().value(QStringLiteral("kind")).toString() + u':'
                            + f.toObject().value(QStringLiteral("page")).toString());
        const QString finding = (c.fileName ? QStringLiteral("missing-page-file:") : QStringLiteral("page-name-invalid:"))
                                + cp1252::decode(c.name);
        EXPECT_EQ(findings, QStringList{finding}) << withVisibleControls(findings.join(u' ')).toStdString();
        const auto lines = runVexoweb({QStringLiteral("check"), project});
        EXPECT_TRUE(QString::fromUtf8(lines.out).contains(c.shown)) << lines.out.toStdString();
        EXPECT_FALSE(holdsControl(QString::fromUtf8(lines.out)));
    }
}

} // namespace
