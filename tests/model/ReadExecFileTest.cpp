// The execution file reader against files made by the test writer, and a few made byte by byte
// where the bytes themselves are the point.
#include "editor/model/ReadExecFile.h"

#include "shared/Cp1252.h"
#include "shared/DateTimeValue.h"
#include "shared/FileLimits.h"
#include "tests/support/TempDir.h"
#include "tools/execwriter/ExecFileWriter.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace vexo;
using vexo::execwriter::ExecFileWriter;

namespace {

// Key 0 would only reverse the lines; with a key other than 0 the ordinary tests exercise the
// unscrambling as well.
constexpr quint8 kKey = 0x25;

// What one run of the reader left behind. The model and the messages are kept after a failure too,
// because several tests check what was read up to the bad line.
struct Reading {
    bool ok = false;
    ProjectModel model;
    QStringList messages;
};

// Gives each test a temporary folder of its own, in which a single file name is written again for
// every reading.
class ReadExecFileTest : public ::testing::Test {
protected:
    QString path() const { return dir_.file(QStringLiteral("Haus.VEX")); }

    // Takes the bytes as they are, header included, so a test can write files that the writer
    // would not produce. Each call replaces the file of the call before; afterwards the file stays
    // in the folder and can be read back.
    Reading readBytes(const QByteArray& bytes) const
    {
        dir_.write(QStringLiteral("Haus.VEX"), bytes);
        Reading r;
        RecordingMessages messages;
        r.ok = ReadExecFile(path(), r.model, messages);
        r.messages = messages.texts();
        return r;
    }

    // The plain lines after the header, scrambled with the key.
    Reading read(const QStringList& lines, quint8 key = kKey) const
    {
        // The writer adds the header line itself and returns no value when the key cannot express
        // one of the lines. Such a case is reported here, and an empty file is then read in its
        // place, which gives an empty model.
        const auto bytes = ExecFileWriter(key).file(lines);
        EXPECT_TRUE(bytes.has_value()) << lines.join(u'|').toStdString();
        return readBytes(bytes.value_or(QByteArray()));
    }

    // The line number counts from 1 and includes the header; the text is the line in its plain,
    // unscrambled form.
    QString readError(int line, const QString& text) const
    {
        return QStringLiteral("Fehler beim Lesen der Datei %1: %2").arg(line).arg(text);
    }

    test::TempDir dir_;
};

// Comparing the joined text checks number, order and wording of the messages at once, and a
// mismatch is printed readably.
std::string str(const QStringList& texts)
{
    return texts.join(u'\n').toStdString();
}

// The name comes before the code line because codes ahead of the first NA= of a section are
// ignored.
QStringList objectWith(const QString& codeLine)
{
    return {QStringLiteral("@OBJECT=7"), QStringLiteral("NA=Lampe"), codeLine};
}

TEST_F(ReadExecFileTest, EmptyFileIsReadAndSetsTheDate)
{
    dir_.write(QStringLiteral("Haus.VEX"), {});
    QFile file(path());
    // A time in the past cannot be mistaken for the moment of the test run, so the check of
    // ExecFileDate proves that the file's modification time was used.
    const QDateTime stamp(QDate(2021, 3, 4), QTime(5, 6, 7));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();

    ProjectModel model;
    RecordingMessages messages;
    ASSERT_TRUE(ReadExecFile(path(), model, messages));
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(model.ObjectList.isEmpty());
    EXPECT_TRUE(model.VariableList.isEmpty());
    EXPECT_TRUE(model.TypeList.isEmpty());
    // An empty file has no header to check, yet it counts as read successfully and sets the date.
    EXPECT_DOUBLE_EQ(model.ExecFileDate, toDateTimeValue(stamp));
}

TEST_F(ReadExecFileTest, PathAndHeaderFailures)
{
    enum Message { None, NotFound, NotARegularFile, Invalid };
    struct Case {
        const char* what;
        QString path;
        QByteArray bytes;
        bool ok;
        Message message;
    };
    const QString file = path();
    const QString missing = file + QStringLiteral("x");
    // Only a header that starts with an at sign is checked for the mark, which needs the blank and
    // the hyphen after it but nothing more. Any other header is accepted, even a single character.
    // Empty and blank paths fail without a message.
    const Case cases[] = {
        {"empty path", QString(), {}, false, None},
        {"blank path", QStringLiteral("  "), {}, false, None},
        {"missing file", missing, {}, false, NotFound},
        {"a folder", dir_.path(), {}, false, NotARegularFile},
        {"wrong product", file, "@QDM318 - A.\r\n", false, Invalid},
        {"no blank before the hyphen", file, "@QDM317- AB.\r\n", false, Invalid},
        {"too short to hold the mark", file, "@QDM317\r\n", false, Invalid},
        {"only the at sign", file, "@", false, Invalid},
        {"mark in lower case", file, "@qdm317 - A.\r\n", false, Invalid},
        {"mark and nothing else", file, "@QDM317 -\r\n", true, None},
        {"header without at sign", file, "Vexo-Projekt A.\r\n", true, None},
        {"header of one character", file, "X", true, None},
    };
    for (const Case& c : cases) {
        ProjectModel model;
        // The entry made beforehand shows that the reader does not clear the model: the count
        // stays 1 after success as well as after failure. Emptying it is up to the caller, for
        // instance with ClearProjectModel.
        model.NewPSObj(QStringLiteral("vorher"), 1);
        dir_.write(QStringLiteral("Haus.VEX"), c.bytes);
        RecordingMessages messages;
        EXPECT_EQ(ReadExecFile(c.path, model, messages), c.ok) << c.what;
        QStringList expected;
        if (c.message == NotFound)
            expected << QStringLiteral("Datei %1 nicht gefunden").arg(c.path);
        else if (c.message == NotARegularFile)
            expected << QStringLiteral("Datei %1 kann nicht gelesen werden: keine gewöhnliche Datei "
                                       "(ein Gerät, eine Pipe oder ein Ordner)").arg(c.path);
        else if (c.message == Invalid)
            expected << QStringLiteral("Ungültige Datei ") + c.path;
        EXPECT_EQ(str(messages.texts()), str(expected)) << c.what;
        EXPECT_EQ(model.ObjectList.count(), 1) << c.what;
        // The date is set exactly when the reading succeeds, so 0.0 marks a model whose file was
        // not read to its end.
        EXPECT_EQ(model.ExecFileDate != 0.0, c.ok) << c.what;
    }
}

// Bytes before an "OD=" written by the writer end up, unscrambled and reversed, as the
// description, so each case shows what the reader makes of single bytes.
TEST_F(ReadExecFileTest, UnscramblesTheLowEightBitsOfEachCharacter)
{
    struct Case {
        const char* what;
        QByteArray header;
        QByteArray probe;
        QString description;
    };
    // The key is the distance of the character before the final dot from 'A': B gives 1, a gives
    // 0x20. Each character is cut to its low 8 bits and combined with the key by exclusive or,
    // unless it or the result is below 32. With key 1 the last probe byte 0x80, the euro sign
    // U+20AC, becomes 0xAC and then 0xAD, and stands first because the line is reversed.
    const Case cases[] = {
        {"key 0 only reverses; 0x80 keeps its low 8 bits", "@QDM317 - A.", "abc\x80\xff",
         QStringLiteral("\u00ff\u00accba")},
        {"key 1; characters below 32 stay", "@QDM317 - B.", "A\x01! \x80",
         QStringLiteral("\u00ad! \x01@")},
        {"key 0x20; a result below 32 leaves the character alone", "@QDM317 - a.", "A0\tB",
         QStringLiteral("b\t0a")},
        {"key character 0x80 counts as 0xAC", "@QDM317 - \x80.", "kA", QStringLiteral("*k")},
        {"header without at sign carries the key", "Projekt B.", "A", QStringLiteral("@")},
        {"header of one character gives key 0", "X", "\x80q", QStringLiteral("q\u00ac")},
    };
    for (const Case& c : cases) {
        // Writer and reader get their key from the same function, but a wrong key would still
        // show: the probe bytes are raw, and the expected texts are worked out by hand.
        const quint8 key = execfile::keyOfHeader(cp1252::decode(c.header));
        const ExecFileWriter writer(key);
        QByteArray bytes = c.header + "\r\n";
        for (const char* line : {"@OBJECT=1", "NA=x"})
            writer.appendLine(bytes, QString::fromLatin1(line));
        bytes += c.probe + writer.scrambleLine(u"OD=").value() + "\r\n";
        const Reading r = readBytes(bytes);
        ASSERT_TRUE(r.ok) << c.what;
        ASSERT_EQ(r.model.ObjectList.count(), 1) << c.what;
        EXPECT_EQ(r.model.ObjectList.at(0)->ObjDescr, c.description) << c.what;
    }
}

TEST_F(ReadExecFileTest, LineEndsAndLongLines)
{
    const ExecFileWriter writer(kKey);
    // 3 << 20 is 3145728 characters, which stays below the 4 MiB allowed for one line.
    const QString longText(3 << 20, u'x'); // longer than the chunks the reader reads in
    QByteArray bytes = writer.headerLine() + "\n";
    writer.appendLine(bytes, u"@OBJECT=1", "\n");
    writer.appendLine(bytes, u"NA=Lampe", "\r\n");
    QByteArray descr = writer.scrambleLine(QStringLiteral("OD=") + longText).value();
    descr.insert(1000, '\r'); // a carriage return that no line feed follows is dropped
    bytes += descr + "\r\n";
    bytes += writer.scrambleLine(u"OT=Dimmer").value(); // a last line without line end
    const Reading r = readBytes(bytes);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.model.ObjectList.count(), 1);
    EXPECT_EQ(r.model.ObjectList.at(0)->ObjDescr, longText);
    EXPECT_EQ(r.model.ObjectList.at(0)->ObjType, u"Dimmer");
}

TEST_F(ReadExecFileTest, SectionsNumberTheirEntries)
{
    // All sections share one current number. A bare @VAR keeps it, so the second variable gets 12
    // again; @FREMD=3 is an unknown section, but its 3 is passed on to the next @VAR. After @VAR=x
    // the number is 0, as the bare @OBJECT shows, and "@TYPES= 4" sets the 4 for the last
    // variable.
    const Reading r = read({
        QStringLiteral("NA=VorDemErstenAbschnitt"),
        QStringLiteral("@VAR=12"),
        QStringLiteral("VS=1"), // before the name: ignored
        QStringLiteral("NA=Temp"),
        QStringLiteral("NA=Zweiter"),
        QStringLiteral("  VS=3"),
        QStringLiteral("VT =9"),
        QStringLiteral("VT=2"),
        QStringLiteral("YI=4"),
        QStringLiteral("OI=-1"),
        QStringLiteral("VO=77"),
        QStringLiteral("MI=abc"), // not a code of variables: ignored, not an error
        QStringLiteral("ohne Gleichheitszeichen"),
        QStringLiteral("@VAR"),
        QStringLiteral("NA=Gleicher Abschnitt"),
        QStringLiteral("@OBJECT=7"),
        QStringLiteral("NA=Lampe"),
        QStringLiteral("@ENDOBJ"),
        QStringLiteral("NA=NachEndobj"),
        QStringLiteral("@FREMD=3"),
        QStringLiteral("NA=NachFremdemAbschnitt"),
        QStringLiteral("@VAR"),
        QStringLiteral("NA=Drei"),
        QStringLiteral("@VAR=x"), // no number: matches no section, the variable goes on
        QStringLiteral("VT=5"),
        QStringLiteral("@OBJECT"),
        QStringLiteral("NA=Null"),
        QStringLiteral("@TYPES= 4"),
        QStringLiteral("@VAR"),
        QStringLiteral("NA=Vier"),
    });
    ASSERT_TRUE(r.ok) << str(r.messages);
    const auto& vars = r.model.VariableList;
    // Four sections gave a variable. The names before the first section, after @ENDOBJ and in the
    // unknown section made no entry, nor did the second NA= within one section.
    ASSERT_EQ(vars.count(), 4);
    const TVar& temp = *vars.at(0);
    EXPECT_EQ(temp.Name, u"Temp");
    EXPECT_EQ(temp.Idx, 12);
    EXPECT_EQ(temp.Kind, 3);
    EXPECT_EQ(temp.VType, 2);
    EXPECT_EQ(temp.TypeIdx, 4);
    EXPECT_EQ(temp.ObjIdx, -1);
    EXPECT_EQ(temp.VCode, 77);
    EXPECT_EQ(vars.name(1), u"Gleicher Abschnitt");
    EXPECT_EQ(vars.at(1)->Idx, 12);
    EXPECT_EQ(vars.name(2), u"Drei");
    EXPECT_EQ(vars.at(2)->Idx, 3);
    EXPECT_EQ(vars.at(2)->VType, 5);
    EXPECT_EQ(vars.name(3), u"Vier");
    EXPECT_EQ(vars.at(3)->Idx, 4);

    const auto& objs = r.model.ObjectList;
    ASSERT_EQ(objs.count(), 2);
    EXPECT_EQ(objs.name(0), u"Lampe");
    EXPECT_EQ(objs.at(0)->ObjIdx, 7);
    EXPECT_EQ(objs.at(0)->Source, u'O');
    EXPECT_EQ(objs.at(0)->OwnP(), objs.at(0));
    EXPECT_EQ(objs.name(1), u"Null");
    EXPECT_EQ(objs.at(1)->ObjIdx, 0);
}

TEST_F(ReadExecFileTest, ObjectCodesFillTheirFields)
{
    struct Case {
        const char* line;
        std::function<void(const TPSObj&)> check;
    };
    // Trailing blanks are cut, leading ones after the equals sign stay, and only the first equals
    // sign separates code and value. A lone semicolon stands for an empty value, while "a;" is
    // kept whole. Numbers are cut to the width of their field: 300 becomes 300 - 256 = 44 in
    // Format, and 65538 becomes 65538 - 65536 = 2 in HdwTyp. VS belongs to variables, so in an
    // object even a value that is no number is ignored.
    const Case cases[] = {
        {"OD=Licht Flur  ", [](const TPSObj& o) { EXPECT_EQ(o.ObjDescr, u"Licht Flur"); }},
        {"OD= a=b", [](const TPSObj& o) { EXPECT_EQ(o.ObjDescr, u" a=b"); }},
        {"OD=;", [](const TPSObj& o) { EXPECT_EQ(o.ObjDescr, u""); }},
        {"OD=a;", [](const TPSObj& o) { EXPECT_EQ(o.ObjDescr, u"a;"); }},
        {"OT=Dimmer", [](const TPSObj& o) { EXPECT_EQ(o.ObjType, u"Dimmer"); }},
        {"OK=Nummer", [](const TPSObj& o) { EXPECT_EQ(o.ObjKind, u'N'); }},
        {"OK=", [](const TPSObj& o) { EXPECT_EQ(o.ObjKind, u' '); }},
        {"OK=;", [](const TPSObj& o) { EXPECT_EQ(o.ObjKind, u' '); }},
        {"IV=-3", [](const TPSObj& o) { EXPECT_EQ(o.VarIdx, -3); }},
        {"OF=300", [](const TPSObj& o) { EXPECT_EQ(o.Format, 44); }},
        {"OF=-1", [](const TPSObj& o) { EXPECT_EQ(o.Format, 255); }},
        {"OC=-1", [](const TPSObj& o) { EXPECT_EQ(o.ValCode, 0xFFFF); }},
        {"DC=70000", [](const TPSObj& o) { EXPECT_EQ(o.DevCode, 70000 - 65536); }},
        {"HT=65538", [](const TPSObj& o) { EXPECT_EQ(o.HdwTyp, 2); }},
        {"HK=+5", [](const TPSObj& o) { EXPECT_EQ(o.HdwKind, 5); }},
        {"MI=-5", [](const TPSObj& o) { EXPECT_EQ(o.minVal, -5.0); }},
        {"MA= 2147483647", [](const TPSObj& o) { EXPECT_EQ(o.maxVal, 2147483647.0); }},
        {"SC=3", [](const TPSObj& o) { EXPECT_EQ(o.SysVarCnt, 3); }},
        {"SV=4;7;x;9", [](const TPSObj& o) { EXPECT_EQ(o.SysVars, u"4;7;x;9"); }},
        {"NA=Zweiter", [](const TPSObj& o) { EXPECT_EQ(o.ObjName, u"Lampe"); }},
        {"od=klein", [](const TPSObj& o) { EXPECT_EQ(o.ObjDescr, u""); }},
        {"XY=1", [](const TPSObj& o) { EXPECT_EQ(o.maxVal, 999999999.0); }},
        {"VS=x", [](const TPSObj& o) { EXPECT_EQ(o.VarKind, -1); }},
    };
    for (const Case& c : cases) {
        // The checks inside the lambdas carry no message of their own; the trace tells which line
        // of the table failed.
        SCOPED_TRACE(c.line);
        const Reading r = read(objectWith(QString::fromUtf8(c.line)));
        ASSERT_TRUE(r.ok) << str(r.messages);
        ASSERT_EQ(r.model.ObjectList.count(), 1);
        c.check(*r.model.ObjectList.at(0));
    }
}

TEST_F(ReadExecFileTest, TypInfoFromTheFieldsWithZ)
{
    // The first field is skipped, even if it contains "Z:". From the others the text after "Z:" is
    // taken up to the next colon, so "CZ:Zu:mehr" gives "Zu". The leading prefix is what stands
    // before the Z in the last such field: BZ followed by CZ gives "C". An empty field ends the
    // list, and a semicolon inside quotes does not separate fields.
    const std::pair<const char*, const char*> cases[] = {
        {"TI=", ";"},
        {"TI=x;AZ:Aus;AZ:Ein", "A;Aus;Ein;"},
        {"TI=x;AZ:Aus;;BZ:Ein", "A;Aus;"},
        {"TI=x;ohne;BZ:Ein;CZ:Zu:mehr", "C;Ein;Zu;"},
        {"TI=AZ:NurErstesFeld", ";"},
        {"TI=x;\"a;b\"Z:c", "\"a;b\";c;"},
    };
    for (const auto& [line, typInfo] : cases) {
        const Reading r = read(objectWith(QString::fromUtf8(line)));
        ASSERT_EQ(r.model.ObjectList.count(), 1);
        EXPECT_EQ(r.model.ObjectList.at(0)->TypInfo, QString::fromUtf8(typInfo)) << line;
    }

    // No field with "Z:" gives an empty prefix, whatever an earlier object had.
    const Reading r = read({"@OBJECT=1", "NA=a", "TI=x;PZ:1", "@OBJECT=2", "NA=b", "TI=x;ohne"});
    ASSERT_EQ(r.model.ObjectList.count(), 2);
    EXPECT_EQ(r.model.ObjectList.at(0)->TypInfo, u"P;1;");
    EXPECT_EQ(r.model.ObjectList.at(1)->TypInfo, u";");
}

TEST_F(ReadExecFileTest, TypeLines)
{
    // The results match a count read from at most three characters after "MAX=": "0021" is read as
    // "002" and gives 2, while "2;" and "1;1" are no numbers and the line is dropped. "001" before
    // a further field therefore works where "1" does not. Counts below 1 are dropped too. In the
    // expected text the name is followed by the count and then one text per state, each closed by
    // an ampersand.
    const std::pair<const char*, const char*> cases[] = {
        {"Schalter;1:Aus;2:Ein;MAX=2", "Schalter=2&Aus&Ein&"},
        {"Schalter;1:Aus;2:Ein;MAX=2;", nullptr},
        {"Schalter;1:Aus;2:Ein", nullptr},
        {"Null;MAX=0", nullptr},
        {"Minus;MAX=-1", nullptr},
        {"Drei;1:a;MAX=3", "Drei=3&a&&&"},
        {"Vorne;MAX=1;1:a", nullptr},
        {"Vorne;MAX=001;1:a", "Vorne=1&&"},
        {"Lang;1:a;2:b:c;MAX=0021", "Lang=2&a&b&"},
        {"\"a;b\";1:x;MAX=1", "\"a;b\"=1&x&"},
        {"NAME=x;1:y;MAX=1", "NAME=x=1&y&"},
    };
    for (const auto& [line, expected] : cases) {
        const Reading r = read({QStringLiteral("@TYPES"), QString::fromUtf8(line)});
        ASSERT_TRUE(r.ok) << line;
        // A type line without a usable count is passed over in silence: the reading still
        // succeeds, but no type is stored.
        if (!expected) {
            EXPECT_TRUE(r.model.TypeList.isEmpty()) << line;
            continue;
        }
        ASSERT_EQ(r.model.TypeList.count(), 1) << line;
        const QString got = r.model.TypeList.name(0) + u'=' + typeText(*r.model.TypeList.at(0));
        EXPECT_EQ(got, QString::fromUtf8(expected)) << line;
    }

    // A count far beyond the states the line holds costs no more than the line: the missing
    // states are only counted.
    const Reading padded = read({QStringLiteral("@TYPES"), QStringLiteral("Viele;1:a;MAX=999")});
    ASSERT_EQ(padded.model.TypeList.count(), 1);
    EXPECT_EQ(padded.model.TypeList.at(0)->s, u"999&a&&"); // the field of "MAX=" counts too
    // typeText fills up to the full count: of 999 states one is named, which leaves 998 empty ones
    // with one ampersand each.
    EXPECT_EQ(typeText(*padded.model.TypeList.at(0)), QStringLiteral("999&a&") + QString(998, u'&'));

    // Types follow each other until the next section; duplicates are kept in order.
    const Reading r = read({"@TYPES", "A;1:x;MAX=1", "", "A;1:y;MAX=1", "@ENDOBJ", "B;1:z;MAX=1"});
    // The empty line neither adds a type nor ends the section. The line for B comes after @ENDOBJ
    // and is no longer taken as a type.
    ASSERT_EQ(r.model.TypeList.count(), 2);
    EXPECT_EQ(r.model.TypeList.at(0)->s, u"1&x&");
    EXPECT_EQ(r.model.TypeList.at(1)->s, u"1&y&");
    EXPECT_EQ(r.model.TypeList.find(QStringLiteral("A")), r.model.TypeList.at(0));
}

TEST_F(ReadExecFileTest, ReadErrorKeepsWhatWasReadBefore)
{
    struct Case {
        QString badLine;
        bool inObject;
    };
    // These codes need a whole number that fits into 32 signed bits; 2147483648 is one too large.
    // Empty, blank and half-numeric values fail as well, and "VO=;" counts as empty. The flag puts
    // the line into the section where its code is known, since elsewhere it would be ignored
    // without an error.
    const Case cases[] = {
        {QStringLiteral("MA="), true},
        {QStringLiteral("MA=  "), true},
        {QStringLiteral("MI=1.5"), true},
        {QStringLiteral("DC=2147483648"), true},
        {QStringLiteral("SC=7x"), true},
        {QStringLiteral("VO=;"), false},
        {QStringLiteral("YI=--1"), false},
    };
    for (const Case& c : cases) {
        QStringList lines = {QStringLiteral("@TYPES"), QStringLiteral("T;1:a;MAX=1")};
        for (int i = 0; i < 10; ++i)
            lines << QStringLiteral("@VAR=%1").arg(i) << QStringLiteral("NA=V%1").arg(i);
        // OD= takes effect only in an object and VS= only in a variable, so in either section one
        // of the two lines fills a field before the bad line. The section after it must not be
        // reached.
        lines << (c.inObject ? QStringLiteral("@OBJECT=1") : QStringLiteral("@VAR=99"))
              << QStringLiteral("NA=Halb") << QStringLiteral("OD=gesetzt") << QStringLiteral("VS=6")
              << c.badLine << QStringLiteral("@VAR=100") << QStringLiteral("NA=Danach");
        const int badLineNumber = int(lines.indexOf(c.badLine)) + 2; // the header is line 1

        const Reading r = read(lines);
        SCOPED_TRACE(c.badLine.toStdString());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(str(r.messages), readError(badLineNumber, c.badLine).toStdString());
        EXPECT_EQ(r.model.ExecFileDate, 0.0);
        EXPECT_EQ(r.model.TypeList.count(), 1);
        if (c.inObject) {
            EXPECT_EQ(r.model.VariableList.count(), 10);
            ASSERT_EQ(r.model.ObjectList.count(), 1);
            EXPECT_EQ(r.model.ObjectList.at(0)->ObjDescr, u"gesetzt");
        } else {
            // Ten complete variables and the one whose section was broken off. It stays in the
            // model with the fields set so far, here Kind 6.
            ASSERT_EQ(r.model.VariableList.count(), 11);
            EXPECT_EQ(r.model.VariableList.at(10)->Kind, 6);
        }
        EXPECT_EQ(r.model.VariableList.find(QStringLiteral("Danach")), nullptr);
    }
}

// Beyond its limits a file is refused with the line where it went too far; what came before
// stays in the model, as after any failure.
TEST_F(ReadExecFileTest, LimitsRefuseNamingFileAndLine)
{
    const ExecFileWriter writer(kKey);
    QByteArray longLine = writer.headerLine() + "\r\n";
    writer.appendLine(longLine, u"@OBJECT=1", "\r\n");
    writer.appendLine(longLine, u"NA=Lampe", "\r\n");
    longLine += QByteArray(kMaxLineBytes + 1, 'x') + "\r\n";
    Reading r = readBytes(longLine);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.model.ObjectList.count(), 1);
    EXPECT_EQ(str(r.messages),
              QStringLiteral("Datei %1, Zeile 4: die Zeile ist länger als 4 MiB und wird nicht gelesen").arg(path()).toStdString());
    // The last line, without a line end, is measured too.
    longLine.chop(2);
    EXPECT_EQ(readBytes(longLine).messages, r.messages);

    QStringList types{QStringLiteral("@TYPES")};
    // The loop includes the limit itself, so there is one type more than allowed. The model must
    // then hold exactly the allowed number.
    for (qint64 i = 0; i <= kMaxExecTypes; ++i)
        types.append(QStringLiteral("T;MAX=1"));
    r = read(types);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.model.TypeList.count(), kMaxExecTypes);
    EXPECT_EQ(str(r.messages), QStringLiteral("Datei %1, Zeile %2: mehr als 100000 Typen werden nicht gelesen")
                                   .arg(path())
                                   .arg(kMaxExecTypes + 3)
                                   .toStdString());
}

TEST_F(ReadExecFileTest, ReadErrorOfTheSystemNamesTheLine)
{
#ifdef Q_OS_LINUX
    // The first page of a process's memory is never mapped: reading it fails with an I/O error.
    ProjectModel model;
    RecordingMessages messages;
    EXPECT_FALSE(ReadExecFile(QStringLiteral("/proc/self/mem"), model, messages));
    EXPECT_EQ(str(messages.texts()), "Fehler beim Lesen der Datei 1");
    EXPECT_EQ(model.ExecFileDate, 0.0);
#else
    GTEST_SKIP() << "needs a file whose reading fails";
#endif
}

TEST_F(ReadExecFileTest, ManyEntriesAcrossChunks)
{
    // Read from memory as well as from the file: the same entries, no date.
    // About 3 MB, so that lines straddle the boundaries of the chunks the reader reads.
    QStringList lines;
    // Stays below 65536, so that DC= fits into the 16 bits of DevCode and each object keeps a code
    // of its own.
    constexpr int kCount = 40000;
    for (int i = 0; i < kCount; ++i) {
        lines << QStringLiteral("@OBJECT=%1").arg(i) << QStringLiteral("NA=Objekt%1").arg(i)
              << QStringLiteral("OD=Beschreibung des Objekts Nummer %1 im Erdgeschoss").arg(i)
              << QStringLiteral("DC=%1").arg(i) << QStringLiteral("@ENDOBJ");
    }
    const Reading r = read(lines);
    // read() left its scrambled file in the folder; these are the same bytes, now passed through a
    // QBuffer.
    QByteArray bytes = dir_.read(QStringLiteral("Haus.VEX"));
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    Reading fromMemory;
    RecordingMessages messages;
    // This overload takes an open device, and the name is only passed along. A buffer has no
    // modification time, hence the date of 0.0.
    fromMemory.ok = ReadExecFile(buffer, QStringLiteral("Haus.VEX"), fromMemory.model, messages);
    EXPECT_EQ(fromMemory.model.ExecFileDate, 0.0);
    // The cast gives both pointers the same type, which the braced list needs: r is const and
    // fromMemory is not.
    for (const Reading* reading : {&r, static_cast<const Reading*>(&fromMemory)}) {
        ASSERT_TRUE(reading->ok);
        ASSERT_EQ(reading->model.ObjectList.count(), kCount);
        for (int i : {0, 1, 12345, kCount - 1}) {
            const TPSObj& o = *reading->model.ObjectList.at(i);
            EXPECT_EQ(o.ObjName, QStringLiteral("Objekt%1").arg(i));
            EXPECT_EQ(o.ObjIdx, i);
            EXPECT_EQ(o.ObjDescr, QStringLiteral("Beschreibung des Objekts Nummer %1 im Erdgeschoss").arg(i));
            EXPECT_EQ(o.DevCode, quint16(i));
        }
    }
}

// Every key a header can carry: the writer refuses exactly the characters that no byte
// unscrambles to, and lines of random characters that it accepts come back unchanged.
TEST_F(ReadExecFileTest, RoundTripOfRandomTextInEveryKey)
{
    // The constant seed makes every run use the same texts, so a failure can be repeated.
    QRandomGenerator random(20240611);
    int validKeys = 0;
    int readKeys = 0;
    for (int key = 0; key < 256; ++key) {
        const ExecFileWriter writer{quint8(key)};
        if (!writer.isValid())
            continue;
        ++validKeys;

        std::vector<bool> reachable(0x10000);
        // Marks each character that some byte gives with this key. Line feed and carriage return
        // are left out even if a byte gives them, because they cannot stand inside a line.
        for (const char16_t c : execfile::unscrambleTable(quint8(key)))
            reachable[c] = c != u'\n' && c != u'\r';
        QString alphabet;
        // 0x2200 lies above U+2122, the highest character of code page 1252, so every character
        // that a byte can decode to is compared.
        for (char16_t c = 0; c < 0x2200; ++c) {
            ASSERT_EQ(writer.canScramble(QChar(c)), reachable[c]) << key << " " << int(c);
            // Blanks are cut from the end of a value and a lone semicolon reads as empty. Random
            // texts with either could come back changed, so the alphabet leaves them and the
            // control characters out.
            if (reachable[c] && c > 32 && c != u';')
                alphabet += QChar(c);
        }
        // The line holds the characters of the codes, names and numbers used below. A key that
        // cannot express one of them is checked only for its table. Getting past this point also
        // means that the alphabet is not empty, which the random choice below needs.
        if (!writer.scrambleLine(u"@OBJECT=12 NA=Zufall OD OT SV").has_value())
            continue; // the key cannot carry the file's own structure
        ++readKeys;

        QStringList lines = {QStringLiteral("@OBJECT=1"), QStringLiteral("NA=Zufall")};
        QStringList texts;
        for (int n = 0; n < 5; ++n) {
            QString text;
            // bounded(200) gives 0 to 199, so a text has 1 to 200 characters and is never empty.
            const int length = 1 + int(random.bounded(200));
            for (int i = 0; i < length; ++i)
                text += alphabet[int(random.bounded(int(alphabet.size())))];
            texts << text;
        }
        // The texts are spread over two objects and over name, description, type and system
        // variables, so a value that ended up in the wrong field or entry would be noticed.
        lines << QStringLiteral("OD=") + texts[0] << QStringLiteral("OT=") + texts[1]
              << QStringLiteral("SV=") + texts[2] << QStringLiteral("@OBJECT=2")
              << QStringLiteral("NA=") + texts[3] << QStringLiteral("OD=") + texts[4];
        const Reading r = read(lines, quint8(key));
        ASSERT_TRUE(r.ok) << key;
        ASSERT_EQ(r.model.ObjectList.count(), 2) << key;
        const TPSObj& first = *r.model.ObjectList.at(0);
        EXPECT_EQ(first.ObjDescr, texts[0]) << key;
        EXPECT_EQ(first.ObjType, texts[1]) << key;
        EXPECT_EQ(first.SysVars, texts[2]) << key;
        EXPECT_EQ(r.model.ObjectList.name(1), texts[3]) << key;
        EXPECT_EQ(r.model.ObjectList.at(1)->ObjDescr, texts[4]) << key;
    }
    // The writer calls 28 of the 256 key values invalid. The exact number is checked so that a
    // change in what it accepts is noticed here.
    EXPECT_EQ(validKeys, 256 - 28);
    // Guards against a loop that passes because nearly every key was skipped before anything was
    // read back.
    EXPECT_GT(readKeys, 100);
}

} // namespace
