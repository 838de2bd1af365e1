/*
 * Builds the lines of a synthetic host project, has them scrambled into an execution file, and
 * writes a project file, a users file and pages that refer to its objects. The group is made from
 * the execution file as the editor's reader returns it, not from the generated lines, so the file
 * must exist first. Random choices come from fixed seeds, which makes the names depend on the
 * count alone. Failures travel up as texts, and an empty text means success.
 */
#include "tools/projectgen/ProjectGenerator.h"

#include "editor/model/ReadExecFile.h"
#include "editor/page/PageFile.h"
#include "editor/project/ProjectFile.h"
#include "editor/project/UsersFile.h"
#include "tools/execwriter/ExecFileWriter.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace vexo::projectgen {

namespace {

// Object i takes letter i % 6; the blank becomes an empty "OK=" value.
const char kKinds[] = {'N', 'U', 'S', 'B', 'M', ' '};

const char* const kDevices[] = {
    "Licht", "Deckenlicht", "Stehlampe", "Steckdose", "Rollladen", "Jalousie", "Heizung",
    "Fußbodenheizung", "Temperatur", "Luftfeuchte", "Fensterkontakt", "Türkontakt",
    "Bewegungsmelder", "Rauchmelder", "Lüftung", "Dimmer", "Szene", "Markise", "Sollwert",
    "Präsenz", "Helligkeit", "Wasserzähler", "Stromzähler", "Klingel", "Wärmepumpe", "Schalter",
    "Taster", "Außenbeleuchtung", "Gartenpumpe", "Türöffner"};
const char* const kRooms[] = {
    "Küche", "Wohnzimmer", "Schlafzimmer", "Bad", "Gäste-WC", "Flur", "Diele", "Arbeitszimmer",
    "Kinderzimmer", "Keller", "Dachboden", "Garage", "Terrasse", "Garten", "Wintergarten",
    "Heizungsraum", "Waschküche", "Speisekammer", "Büro", "Esszimmer", "Ankleide", "Treppenhaus",
    "Eingang", "Carport", "Balkon", "Hauswirtschaftsraum"};
// The empty first entry gives names without a part of the room.
const char* const kParts[] = {"", "Nord", "Süd", "Ost", "West", "oben", "unten", "links", "rechts",
                              "EG", "OG", "DG", "Mitte"};

// The same on every platform, unlike the standard distributions and std::shuffle.
qsizetype below(std::mt19937& random, qsizetype n)
{
    // The standard fixes the output of mt19937 for a seed, and the remainder adds nothing that
    // varies by library. n must be above 0 and fit in 32 bits.
    return qsizetype(random() % quint32(n));
}

template <typename List>
void shuffle(List& list, std::mt19937& random)
{
    // Walks down from the end and swaps each place with a random one at or before it; i + 1 lets
    // an element stay where it is.
    for (qsizetype i = qsizetype(list.size()) - 1; i > 0; --i)
        std::swap(list[i], list[below(random, i + 1)]);
}

// Numbers each combination of device, room and part, shuffles the numbers, and decodes one for
// each name. With 30 devices, 26 rooms and 13 parts there are 10140 combinations.
QStringList homeNames(int count, quint32 seed)
{
    std::mt19937 random(seed);
    const size_t devices = std::size(kDevices), rooms = std::size(kRooms), parts = std::size(kParts);
    // Every combination once before any takes a number, in random order.
    std::vector<quint32> combinations(devices * rooms * parts);
    std::iota(combinations.begin(), combinations.end(), 0u);
    shuffle(combinations, random);

    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        const quint32 c = combinations[size_t(i) % combinations.size()];
        // The round through the combinations: 1 for i up to 10139, which gets no number, then 2
        // from i = 10140 on.
        const int number = int(size_t(i) / combinations.size()) + 1;
        // c is a mixed-radix number with the device as its lowest digit. For c = 812, 812 % 30 = 2
        // is "Stehlampe", 812 / 30 = 27 and 27 % 26 = 1 is "Wohnzimmer", and 27 / 26 = 1 is
        // "Nord".
        QString name = QString::fromUtf8(kDevices[c % devices]) + u' ' + QString::fromUtf8(kRooms[c / devices % rooms]);
        if (const char* part = kParts[c / devices / rooms]; *part)
            name += u' ' + QString::fromUtf8(part);
        if (number > 1)
            name += u' ' + QString::number(number);
        names.append(name);
    }
    // Shuffled again because the numbered names would otherwise all stand behind the plain ones.
    shuffle(names, random);
    // Overwrites fixed places with copies of earlier names: 199, 399, ... exactly, 49, 249, ... in
    // upper case and 149, 349, ... in lower case. Starting at 1 keeps the range for below() from
    // being empty.
    for (qsizetype i = 1; i < names.size(); ++i) {
        if (i % 200 == 199)
            names[i] = names[below(random, i)];
        else if (i % 100 == 49)
            names[i] = i % 200 == 49 ? names[below(random, i)].toUpper() : names[below(random, i)].toLower();
    }
    return names;
}

QStringList numberedNames(const QString& prefix, int count)
{
    QStringList names;
    names.reserve(count);
    // Six digits with leading zeros keep text order equal to number order up to 999999.
    for (int i = 0; i < count; ++i)
        names.append(prefix + QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
    return names;
}

} // namespace

QStringList execLines(int objects, Names names)
{
    QStringList lines;
    // The added 1 keeps both counts above zero for small projects, since they serve as divisors
    // below. 250 objects give 3 types and 126 variables.
    const int types = objects / 100 + 1;
    const int variables = objects / 2 + 1;
    const bool home = names == Names::Home;
    // Different seeds, so that objects and variables do not run through the same order of names.
    const QStringList objectNames = home ? homeNames(objects, 1) : numberedNames(QStringLiteral("Obj"), objects);
    const QStringList variableNames = home ? homeNames(variables, 2) : numberedNames(QStringLiteral("Var"), variables);
    // A variable takes six lines and an object at most thirteen.
    lines.reserve(types + variables * 6 + objects * 14);
    lines << QStringLiteral("@TYPES");
    for (int t = 0; t < types; ++t)
        lines << QStringLiteral("Typ%1;1:Aus;2:Ein;3:Auto;MAX=3").arg(t);
    for (int v = 0; v < variables; ++v) {
        lines << QStringLiteral("@VAR=%1").arg(v) << QStringLiteral("NA=") + variableNames[v]
              << QStringLiteral("VS=%1").arg(v % 4) << QStringLiteral("VT=%1").arg(2 + v % 4)
              << QStringLiteral("YI=%1").arg(v % types) << QStringLiteral("VO=%1").arg(v);
    }
    for (int i = 0; i < objects; ++i) {
        const char kind = kKinds[i % 6];
        lines << QStringLiteral("@OBJECT=%1").arg(i) << QStringLiteral("NA=") + objectNames[i]
              << QStringLiteral("OD=Beschreibung von Objekt %1").arg(i)
              << QStringLiteral("OK=") + (kind == ' ' ? QString() : QString(QChar::fromLatin1(kind)))
              << QStringLiteral("IV=%1").arg(i) << QStringLiteral("OF=%1").arg(i % 3)
              << QStringLiteral("MI=-%1").arg(i % 50) << QStringLiteral("MA=%1").arg(100 + i % 1000)
              << QStringLiteral("HT=%1").arg(i % 4);
        // Object 19 names the neighbouring variables 9 and 10; the remainder keeps both numbers
        // within the variables written above.
        if (i % 10 == 9)
            lines << QStringLiteral("DC=55") << QStringLiteral("SV=%1;%2").arg(i / 2 % variables).arg((i / 2 + 1) % variables);
        else
            lines << QStringLiteral("DC=%1").arg(i % 200);
        if (kind == 'U')
            lines << QStringLiteral("TI=x;1Z:Aus;2Z:Ein");
        lines << QStringLiteral("@ENDOBJ");
    }
    return lines;
}

QString writeExecFile(const QString& path, int objects, Names names)
{
    // Every character of the lines must be one that key 42 can carry, or nothing is written. A
    // degree sign in a new name would fail, as 0xB0 XOR 42 is 0x9A, which no byte decodes to.
    return execwriter::ExecFileWriter(42).write(path, execLines(objects, names));
}

// Stops at the first failure and leaves the files written until then in place. pages must be at
// least 1, because the users are spread over the pages by a remainder.
QString writeGroup(const QString& dir, const QString& groupName, const QString& execPath,
                   int pages, int rowsPerPage)
{
    ProjectModel model;
    RecordingMessages messages;
    if (!ReadExecFile(execPath, model, messages))
        return messages.texts().join(u'\n');
    ObjectIndex objBox;
    objBox.FillObjBox(model);
    // The rows and macros below take their objects modulo this count.
    if (objBox.count() == 0)
        return QStringLiteral("the execution file holds no objects");

    ProjectSettings project;
    project.ExecFileName = execPath;
    project.DirDat = dir;
    for (int p = 0; p < pages; ++p)
        project.pages << QStringLiteral("Seite%1").arg(p, 4, 10, QLatin1Char('0'));
    project.StartPage = project.pages.value(0);
    if (!WriteProjectFile(dir, groupName, project, messages))
        return messages.texts().join(u'\n');
    QList<WebUser> users;
    for (int u = 0; u < 20; ++u)
        users.append({QStringLiteral("benutzer%1").arg(u), QStringLiteral("kennwort%1").arg(u), project.pages.value(u % pages)});
    if (!WriteUsersFile(dir, groupName, users, messages))
        return messages.texts().join(u'\n');

    for (int p = 0; p < pages; ++p) {
        PageDefinition page;
        page.SiteName = project.pages[p];
        page.PageHead = QStringLiteral("Überschrift der Seite %1").arg(p);
        page.PagePos[4].checked = true;
        page.PagePos[5].checked = true;
        for (int r = 0; r < rowsPerPage; ++r) {
            // Each page goes on where the one before stopped and wraps at the end: with 100 rows
            // and 150 objects, row 5 of page 2 takes object 205 % 150 = 55. The product is formed
            // in qsizetype, since int could overflow with many pages.
            const ObjBoxItem& item = objBox.at((qsizetype(p) * rowsPerPage + r) % objBox.count());
            page.Objects.append({item.name, QStringLiteral("Bezeichnung %1 äöü").arg(r), RowInput::Off, item.entry});
        }
        for (int m = 0; m < 10; ++m) {
            // Pages start 7 objects apart but take 10, so neighbours share three macros when there
            // are enough objects.
            const ObjBoxItem& item = objBox.at((qsizetype(p) * 7 + m) % objBox.count());
            page.Macros.append({item.name, QStringLiteral("Makro %1").arg(m), RowInput::Off, item.entry});
        }
        // Links to the next pages in a ring. l stays below pages, so no page links to itself: of
        // three pages, the last links to the first two.
        for (int l = 1; l <= 5 && l < pages; ++l)
            page.Links.append({project.pages[(p + l) % pages], project.pages[(p + l) % pages]});
        page.Links.append({QStringLiteral("Wetter"), QStringLiteral(">https://example.org/wetter")});
        page.Html1 << QStringLiteral("<p>Hinweis</p>") << QString() << QStringLiteral("<hr>");
        page.Html2 << QStringLiteral("<small>Fußzeile</small>");
        if (!CreateHTMLSourcePage(pageFilePath(dir, groupName, page.SiteName), page, model.TypeList, messages))
            return messages.texts().join(u'\n');
    }
    return {};
}

} // namespace vexo::projectgen
