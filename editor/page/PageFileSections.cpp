/*
 * Breaks a page file into its sections, changes single key lines and puts the lines together
 * again, leaving the other lines as they were. An edit runs from textLines through splitSections
 * and setKeyLine to joinSections; readsBackAs then compares the encoded result with the intended
 * page by way of the reader. Section numbers and key matches have to follow the reader's rules, or
 * an edit would change lines the reader sees differently.
 */
#include "editor/page/PageFileSections.h"

#include "editor/page/PageFile.h"
#include "shared/ExtFuncs.h"
#include "shared/TextLines.h"

namespace vexo::pagefile {

qint32 sectionNumber(QStringView line)
{
    QStringView number = line.mid(1);
    if (const qsizetype eq = number.indexOf(u'='); eq >= 0)
        number = number.left(eq);
    if (number.isEmpty())
        return -1;
    return parseInt32(number.mid(1)).value_or(-1);
}

std::optional<QStringList> textLines(const QByteArray& bytes, const QString& DatNam)
{
    QStringList lines;
    if (!forEachTextLine(bytes, DatNam, [&](QString line) {
             lines.append(std::move(line));
             return true;
         }).isEmpty())
        return std::nullopt;
    return lines;
}

std::optional<PageDefinition> readWholePage(const QByteArray& bytes, const QString& DatNam)
{
    PageDefinition page;
    RecordingMessages quiet;
    // With an empty index and messages that are only recorded, the result depends on the file
    // alone and the user sees nothing.
    if (readPageFile(bytes, DatNam, page, ObjectIndex(), quiet) != PageReadResult::Complete)
        return std::nullopt;
    return page;
}

bool readsBackAs(const QByteArray& bytes, const QString& DatNam, PageDefinition expected)
{
    const std::optional<PageDefinition> after = readWholePage(bytes, DatNam);
    if (!after)
        return false;
    expected.FileVersion = after->FileVersion;
    return *after == expected;
}

QList<SectionLines> splitSections(const QStringList& lines)
{
    // Starts with one section so that last() is valid for lines before the first "#". Joining the
    // result gives back exactly the lines passed in.
    QList<SectionLines> sections{SectionLines{}};
    for (const QString& line : lines) {
        if (line.startsWith(u'#'))
            sections.append(SectionLines{sectionNumber(line), {}});
        sections.last().lines.append(line);
    }
    return sections;
}

QStringList joinSections(const QList<SectionLines>& sections)
{
    QStringList lines;
    for (const SectionLines& s : sections)
        lines += s.lines;
    return lines;
}

bool isKeyLine(QStringView key, const QString& line)
{
    // MatchKeyValue changes a line that matches, so it works on a copy.
    QString copy = line;
    return MatchKeyValue(key, copy);
}

std::optional<QString> keyLineIn(const QList<SectionLines>& sections, Section section, QStringView key)
{
    for (const SectionLines& s : sections)
        if (s.number == qint32(section))
            for (qsizetype i = 1; i < s.lines.size(); ++i)
                if (isKeyLine(key, s.lines[i]))
                    return s.lines[i];
    return std::nullopt;
}

void setKeyLine(QList<SectionLines>& sections, Section section, QStringView key, const std::optional<QString>& line)
{
    bool placed = false;
    for (SectionLines& s : sections) {
        if (s.number != qint32(section))
            continue;
        // Starts after the section line. The index moves on only when a line stays, since removal
        // shifts the next line into its place.
        for (qsizetype i = 1; i < s.lines.size();) {
            if (!isKeyLine(key, s.lines[i])) {
                ++i;
            } else if (!placed && line) {
                s.lines[i++] = *line;
                placed = true;
            } else {
                s.lines.removeAt(i);
            }
        }
    }
    if (placed || !line)
        return;
    for (SectionLines& s : sections) {
        if (s.number == qint32(section)) {
            s.lines.append(*line);
            return;
        }
    }
    // With sections 0, 1000 and 3000, a new section 2000 goes in at position 2, before 3000.
    // Refused sections, numbered -1, are passed over.
    qsizetype at = 0;
    while (at < sections.size() && (sections[at].number <= qint32(section)))
        ++at;
    sections.insert(at, SectionLines{qint32(section), {sectionLine(section), *line}});
}

} // namespace vexo::pagefile
