// vexoweb exec-dump: the JSON of a small execution file, the summary, a failed reading and the
// usage errors.
#include "shared/DateTimeValue.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/TempDir.h"
#include "tools/execwriter/ExecFileWriter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using vexo::test::CliResult;
using vexo::test::runVexoweb;
using vexo::test::TempDir;

namespace {

// Execution files are built from plain text lines with ExecFileWriter in a temporary folder, then
// vexoweb exec-dump runs on them and its JSON, messages and exit code are checked. kProject is the
// content the tests share; those that need more append lines to a copy. kStamp is the modification
// time given to each written file, which makes the date in the dump predictable. The last test
// needs no file, as its lines are refused for their form.
const QDateTime kStamp(QDate(2023, 7, 1), QTime(12, 0, 0));

QString writeExecFile(const TempDir& dir, const QStringList& lines)
{
    // The checks are EXPECT, not ASSERT, because gtest's fatal assertions need a function that
    // returns void.
    const QString path = dir.file(QStringLiteral("Haus.VEX"));
    // write() returns the text of an error, so the empty string means success.
    EXPECT_EQ(vexo::execwriter::ExecFileWriter(0x33).write(path, lines), QString());
    QFile file(path);
    // setFileTime needs an open file. ReadWrite keeps the content, while WriteOnly alone would cut
    // the file to nothing.
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    // Set after the content is written, since a later write would replace the time.
    EXPECT_TRUE(file.setFileTime(kStamp, QFileDevice::FileModificationTime));
    return path;
}

QJsonObject json(const CliResult& run)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(run.out, &error);
    // Output that is no JSON is reported here. The returned object is then empty, so the caller's
    // checks go on without a crash.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    return doc.object();
}

// One type, one variable and two objects in 15 lines. The second object has neither an OK line nor
// an @ENDOBJ, so it covers a kind letter that is not set and an object that the end of the file
// closes.
const QStringList kProject = {
    QStringLiteral("@TYPES"),
    QStringLiteral("Schalter;1:Aus;2:Ein;MAX=2"),
    QStringLiteral("@VAR=12"),
    QStringLiteral("NA=Temp"),
    QStringLiteral("VT=3"),
    QStringLiteral("VS=1"),
    QStringLiteral("@OBJECT=7"),
    QStringLiteral("NA=Küche \"Licht\" \\ 1"),
    QStringLiteral("OK=U"),
    QStringLiteral("MI=-5"),
    QStringLiteral("TI=x;AZ:Aus;AZ:Ein"),
    QStringLiteral("SV=3;4"),
    QStringLiteral("@ENDOBJ"),
    QStringLiteral("@OBJECT=8"),
    QStringLiteral("NA=Ohne Art"),
};

TEST(ExecDump, PrintsTheWholeModel)
{
    TempDir dir;
    const QString path = writeExecFile(dir, kProject);
    const CliResult run = runVexoweb({QStringLiteral("exec-dump"), path});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const QJsonObject o = json(run);

    EXPECT_EQ(o.value(u"ok"), QJsonValue(true));
    // The dump takes this date from the file's modification time, which writeExecFile set to
    // kStamp.
    EXPECT_DOUBLE_EQ(o.value(u"ExecFileDate").toDouble(), vexo::toDateTimeValue(kStamp));
    // "1:Aus;2:Ein;MAX=2" comes out as a 2 followed by the texts, each closed by "&"; the numbers
    // before the colons are gone.
    EXPECT_EQ(o.value(u"TypeList").toArray(),
              QJsonArray({QJsonObject{{"name", "Schalter"}, {"s", "2&Aus&Ein&"}}}));
    // Idx is the number of the @VAR line and VType that of the VT line. Objects are compared by
    // members, so their order does not matter.
    EXPECT_EQ(o.value(u"VariableList").toArray(),
              QJsonArray({QJsonObject{{"Name", "Temp"}, {"Idx", 12}, {"Kind", 1}, {"VType", 3},
                                      {"VCode", 0}, {"ObjIdx", -1}, {"TypeIdx", -1}, {"NK", 0}}}));

    const QJsonArray objects = o.value(u"ObjectList").toArray();
    ASSERT_EQ(objects.size(), 2);
    const QJsonObject first = objects[0].toObject();
    // keys() returns the names sorted, capitals before small letters, which puts maxVal and minVal
    // last. The list shows which fields exist, not the order in which they are printed. A field
    // added or dropped fails here.
    EXPECT_EQ(first.keys(),
              QStringList({"DevCode", "Format", "HdwKind", "HdwTyp", "ObjDescr", "ObjIdx", "ObjKind",
                           "ObjName", "ObjType", "Source", "SysVarCnt", "SysVars", "TypInfo",
                           "TypInfoB", "VType", "VTypeIdx", "ValCode", "VarIdx", "VarKind", "maxVal",
                           "minVal"}));
    EXPECT_EQ(first.value(u"Source").toString(), u"O");
    // Quotes, backslash and umlaut come back unchanged after escaping and parsing.
    EXPECT_EQ(first.value(u"ObjName").toString(), u"Küche \"Licht\" \\ 1");
    EXPECT_EQ(first.value(u"ObjIdx").toInt(), 7);
    EXPECT_EQ(first.value(u"ObjKind").toString(), u"U");
    EXPECT_EQ(first.value(u"minVal").toDouble(), -5.0);
    // The object has an MI line but no MA line, so the lower limit is its own and the upper one is
    // the default.
    EXPECT_EQ(first.value(u"maxVal").toDouble(), 999999999.0);
    // From "x;AZ:Aus;AZ:Ein" the two texts after "AZ:" remain, behind a leading "A".
    EXPECT_EQ(first.value(u"TypInfo").toString(), u"A;Aus;Ein;");
    EXPECT_EQ(first.value(u"SysVars").toString(), u"3;4");
    EXPECT_EQ(first.value(u"VType").toInt(), -1);

    // A kind letter that no line set is the character of code 0.
    EXPECT_EQ(objects[1].toObject().value(u"ObjKind").toString(), QString(QChar(0)));
    // The raw output is searched too, as the parsed value does not show how it was written. In the
    // raw string literal the escape is six plain characters, not a zero that would end the text.
    EXPECT_TRUE(run.out.contains(R"("ObjKind": "\u0000")")) << run.out.toStdString();
}

TEST(ExecDump, Summary)
{
    TempDir dir;
    const QString path = writeExecFile(dir, kProject);
    const CliResult run = runVexoweb({QStringLiteral("exec-dump"), QStringLiteral("--summary"), path});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The whole object is compared, so the summary may hold no lists besides the counts. The
    // option stands before the file here.
    EXPECT_EQ(json(run), (QJsonObject{{"ok", true}, {"objects", 2}, {"variables", 1}, {"types", 1}}));
}

TEST(ExecDump, ObjBoxAppendsDerivedEntriesAndListsDisplayOrder)
{
    TempDir dir;
    QStringList lines = kProject;
    // Object 8 is still open at the end of kProject; the next @OBJECT line closes it, so the file
    // holds three objects.
    lines << QStringLiteral("@OBJECT=9") << QStringLiteral("NA=anlage") << QStringLiteral("DC=55")
          << QStringLiteral("SV=0") << QStringLiteral("@ENDOBJ");
    const QString path = writeExecFile(dir, lines);
    const CliResult run = runVexoweb({QStringLiteral("exec-dump"), path, QStringLiteral("--objbox")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject dump = json(run);
    const QJsonArray objects = dump.value(QStringLiteral("ObjectList")).toArray();
    ASSERT_EQ(objects.size(), 4); // the three of the file and Temp, derived from variable 0
    EXPECT_EQ(objects[3].toObject().value(QStringLiteral("ObjName")).toString(), u"Temp");
    EXPECT_EQ(objects[3].toObject().value(QStringLiteral("Source")).toString(), u"V");
    QStringList order;
    for (const QJsonValue& item : dump.value(QStringLiteral("ObjBox")).toArray())
        order << item.toObject().value(QStringLiteral("name")).toString() + u'/'
                     + item.toObject().value(QStringLiteral("Source")).toString();
    // ObjectList keeps the file's order with the derived entry last, while ObjBox is sorted
    // without regard to case: "anlage" comes before "Küche", though a small letter has a higher
    // code than a capital.
    EXPECT_EQ(order, QStringList({QStringLiteral("anlage/O"), QString::fromUtf8("Küche \"Licht\" \\ 1/O"),
                                  QStringLiteral("Ohne Art/O"), QStringLiteral("Temp/V")}));
}

TEST(ExecDump, FailedReadingPrintsWhatWasRead)
{
    TempDir dir;
    QStringList lines = kProject;
    // The empty number after "MA=" stops the reading in the middle of object 9.
    lines << QStringLiteral("@OBJECT=9") << QStringLiteral("NA=Kaputt") << QStringLiteral("MA=");
    const QString path = writeExecFile(dir, lines);

    const CliResult run = runVexoweb({QStringLiteral("exec-dump"), path});
    EXPECT_EQ(run.exitCode, 1);
    // The reported number is one higher than the position in the list: "MA=" is entry 18 and is
    // reported as 19.
    EXPECT_EQ(run.err.trimmed(), QStringLiteral("Fehler beim Lesen der Datei %1: MA=").arg(lines.size() + 1));
    const QJsonObject o = json(run);
    EXPECT_EQ(o.value(u"ok"), QJsonValue(false));
    // The default of -1 tells a missing member from a date that is really 0.
    EXPECT_EQ(o.value(u"ExecFileDate").toDouble(-1), 0.0);
    // The object that was being read when the error came is kept, so there are three and not two.
    EXPECT_EQ(o.value(u"ObjectList").toArray().size(), 3);

    const CliResult missing = runVexoweb({QStringLiteral("exec-dump"), dir.file("Fehlt.VEX"), QStringLiteral("--summary")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err.trimmed(), QStringLiteral("Datei %1 nicht gefunden").arg(dir.nativeFile("Fehlt.VEX")));
    // Even without a file, stdout carries a complete JSON object, so a caller can parse it after
    // exit code 1 too.
    EXPECT_EQ(json(missing), (QJsonObject{{"ok", false}, {"objects", 0}, {"variables", 0}, {"types", 0}}));
}

TEST(ExecDump, UsageErrors)
{
    // No file, a blank name, one file too many, an unknown option, and an option without a file.
    const QStringList cases[] = {
        {},
        {QStringLiteral("  ")},
        {QStringLiteral("a.VEX"), QStringLiteral("b.VEX")},
        {QStringLiteral("a.VEX"), QStringLiteral("--kurz")},
        {QStringLiteral("--summary")},
    };
    for (const QStringList& args : cases) {
        const CliResult run = runVexoweb(QStringList{QStringLiteral("exec-dump")} + args);
        // 2 stands for a wrong line, unlike the 1 of a failed reading, and nothing may reach
        // stdout.
        EXPECT_EQ(run.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << args.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(u"Aufruf: vexoweb exec-dump")) << run.err.toStdString();
    }
}

} // namespace
