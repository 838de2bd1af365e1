// The write commands refuse what the readers refuse (shared/FileLimits.h): a file one beyond a
// limit is not written and the command says what the reader says of that file; a file filled
// exactly to the limit is written as the editor's writer writes it and reads back.
#include "tests/cli/CliRunner.h"
#include "tests/support/TempDir.h"

#include "cli/PageJson.h"
#include "editor/page/PageFile.h"
#include "editor/project/ProjectFile.h"
#include "editor/project/UsersFile.h"
#include "shared/FileLimits.h"
#include "shared/TextLines.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace vexo;
using test::runVexoweb;

namespace {

// The input of a write command and the file the editor's writer makes of the same content.
struct Written {
    QString command;
    QString dump; // the command that reads the file
    QJsonDocument json;
    QByteArray file;
    QString refusal; // the reader's message for the file, %1 for its path
};

Written project(const ProjectSettings& s, const QString& refusal)
{
    const QJsonObject o{{"AUTHMSG", s.AuthMsg},
                        {"STARTPAGE", s.StartPage},
                        {"FREEIPS", QJsonArray::fromStringList(s.FreeIPs)},
                        {"pages", QJsonArray::fromStringList(s.pages)},
                        {"DIRDAT", s.DirDat},
                        {"VEXFile", s.ExecFileName}};
    return {"project-write", "project-dump", QJsonDocument(o), encodeLines(projectFileLines(s)), refusal};
}

Written page(const PageDefinition& p, const QString& refusal)
{
    return {"page-write", "page-dump", QJsonDocument(cli::pageToJson(p)), pageFileBytes(p, {}), refusal};
}

Written users(const QList<WebUser>& list, const QString& refusal)
{
    QJsonArray array;
    for (const WebUser& u : list)
        array.append(QJsonObject{{"name", u.name}, {"password", u.password}, {"startPage", u.startPage}});
    return {"users-write", "users-dump", QJsonDocument(array), encodeLines(usersFileLines(list)), refusal};
}

// The number of the first line that begins with start.
qsizetype lineOf(const QByteArray& file, const QByteArray& start)
{
    return file.left(file.indexOf("\r\n" + start)).count('\n') + 2;
}

QString tooManyLines()
{
    return QStringLiteral("Datei %1, Zeile 20001: mehr als 20000 Zeilen werden nicht gelesen");
}

QString tooLong(qsizetype line)
{
    return QStringLiteral("Datei %1, Zeile ") + QString::number(line)
           + QStringLiteral(": die Zeile ist länger als 4 MiB und wird nicht gelesen");
}

QString tooLarge()
{
    return QStringLiteral("Datei %1 kann nicht gelesen werden: größer als 16 MiB");
}

// A page that shows its HTML blocks.
PageDefinition htmlPage()
{
    PageDefinition p;
    p.SiteName = QStringLiteral("P");
    for (CheckedName& block : p.PagePos)
        block.checked = true;
    return p;
}

// Fills the texts evenly until the file has exactly size bytes; many short lines make the file
// larger than the JSON that gives them. Each text is not empty from the start: an empty one may
// leave out its line.
template <typename Bytes>
void fillTo(qint64 size, const QList<QString*>& texts, Bytes bytes)
{
    for (QString* text : texts)
        *text = QStringLiteral("x");
    const qint64 missing = size - bytes();
    for (qsizetype i = 0; i < texts.size(); ++i)
        *texts[i] += QString(missing / texts.size() + (i == 0 ? missing % texts.size() : 0), u'x');
}

struct LimitCase {
    const char* what;
    std::function<Written(int excess)> make; // excess 0: at the limit, 1: one beyond
};

QList<LimitCase> limitCases()
{
    return {
        {"project file: lines",
         [](int excess) {
             ProjectSettings s;
             s.pages = QStringList(kMaxTextFileLines - projectFileLines(s).size() + excess, QStringLiteral("S"));
             return project(s, tooManyLines());
         }},
        {"project file: a line's length",
         [](int excess) {
             ProjectSettings s;
             s.AuthMsg = QString(kMaxLineBytes - qsizetype(sizeof("AUTHMSG=") - 1) + excess, u'x');
             return project(s, tooLong(2));
         }},
        {"project file: addresses without password",
         [](int excess) {
             ProjectSettings s;
             s.FreeIPs = QStringList(kMaxFreeIPs + excess, QStringLiteral("10.0.0.1"));
             return project(s, QStringLiteral("Datei %1, Zeile 3: mehr als 10000 Adressen ohne Kennwortabfrage werden nicht gelesen"));
         }},
        {"project file: size",
         [](int excess) {
             ProjectSettings s;
             s.pages = QStringList(19000, QStringLiteral("S"));
             fillTo(kMaxTextFileBytes + excess, {&s.AuthMsg, &s.StartPage, &s.DirDat, &s.ExecFileName},
                    [&] { return encodeLines(projectFileLines(s)).size(); });
             return project(s, tooLarge());
         }},
        {"page file: lines",
         [](int excess) {
             PageDefinition p = htmlPage();
             p.Html1 = QStringList(kMaxTextFileLines - pageFileLines(p, {}).size() + excess, QStringLiteral("<br>"));
             return page(p, tooManyLines());
         }},
        {"page file: a line's length",
         [](int excess) {
             PageDefinition p = htmlPage();
             p.Html1 = {QString(kMaxLineBytes - qsizetype(sizeof("HTML1=") - 1) + excess, u'x')};
             return page(p, tooLong(lineOf(pageFileBytes(p, {}), "HTML1=")));
         }},
        {"page file: links of a navigation line",
         [](int excess) {
             PageDefinition p;
             p.SiteName = QStringLiteral("P");
             p.Links = QList<PageLink>(kMaxLinks + excess, PageLink{QStringLiteral("Start"), QStringLiteral("Start")});
             return page(p, QStringLiteral("Datei %1, Zeile ")
                                + QString::number(lineOf(pageFileBytes(p, {}), "#009000"))
                                + QStringLiteral(": mehr als 10000 Links einer Navigationszeile werden nicht gelesen"));
         }},
        {"page file: size",
         [](int excess) {
             PageDefinition p = htmlPage();
             p.Html1 = QStringList(19000);
             QList<QString*> lines;
             for (QString& line : p.Html1)
                 lines.append(&line);
             fillTo(kMaxTextFileBytes + excess, lines, [&] { return pageFileBytes(p, {}).size(); });
             return page(p, tooLarge());
         }},
        {"users file: a line's length",
         [](int excess) {
             return users({{QString(kMaxLineBytes - 2 + excess, u'x'), {}, {}}}, tooLong(1));
         }},
    };
}

TEST(WriteCommands, RefuseWhatTheReadersRefuseInTheReadersWords)
{
    test::TempDir dir;
    const QString input = dir.file(QStringLiteral("in.json"));
    for (const LimitCase& c : limitCases()) {
        SCOPED_TRACE(c.what);
        const Written within = c.make(0);
        ASSERT_LE(within.json.toJson(QJsonDocument::Compact).size(), kMaxTextFileBytes) << "the input itself is read";
        dir.write(QStringLiteral("in.json"), within.json.toJson(QJsonDocument::Compact));
        const QString written = dir.file(QStringLiteral("within"));
        const auto write = runVexoweb({within.command, input, written});
        EXPECT_EQ(write.exitCode, 0) << write.err.toStdString();
        EXPECT_TRUE(dir.read(QStringLiteral("within")) == within.file);
        const auto readBack = runVexoweb({within.dump, written});
        EXPECT_EQ(readBack.exitCode, 0) << readBack.err.toStdString();

        const Written beyond = c.make(1);
        dir.write(QStringLiteral("in.json"), beyond.json.toJson(QJsonDocument::Compact));
        const QString refused = dir.file(QStringLiteral("beyond"));
        const auto refusal = runVexoweb({beyond.command, input, refused});
        EXPECT_EQ(refusal.exitCode, 1);
        EXPECT_EQ(refusal.err, beyond.refusal.arg(QDir::toNativeSeparators(refused)) + u'\n');
        EXPECT_FALSE(QFile::exists(refused));

        // The reader says the same of the file the writer would have made.
        dir.write(QStringLiteral("made"), beyond.file);
        const QString made = dir.file(QStringLiteral("made"));
        const auto read = runVexoweb({beyond.dump, made});
        EXPECT_EQ(read.exitCode, 1);
        EXPECT_EQ(read.err, beyond.refusal.arg(QDir::toNativeSeparators(made)) + u'\n');
        QFile::remove(written);
    }
}

} // namespace
