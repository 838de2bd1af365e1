// A page file's lines grouped by section, for edits that change some lines of a page file and
// keep every other line as it was (rows of objects the project no longer has included).
#pragma once

#include "editor/page/PageDefinition.h"
#include "editor/page/PageFileFormat.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vexo::pagefile {

// The lines of one section, its section line first; the lines before the first section line
// form a section of number 0 without one.
struct SectionLines {
    qint32 number = 0; // as the reader takes it: the digits up to "=", the first dropped; -1
                       // for a section line the reader refuses
    QStringList lines;
};

// The section a section line opens, as the reader takes it: the digits up to "=", the first
// dropped. -1 for a line the reader would refuse.
qint32 sectionNumber(QStringView line);

// A page file's text lines; none when they cannot be had whole.
std::optional<QStringList> textLines(const QByteArray& bytes, const QString& DatNam);
// What the reader makes of a page file without a project; none unless it read the whole file.
// An edit of some lines checks both the page before and the page it wrote with it.
std::optional<PageDefinition> readWholePage(const QByteArray& bytes, const QString& DatNam);
// Whether bytes an edit made read back whole as the page it meant (the file version aside, which
// the writer sets): checked before any such edit is written.
bool readsBackAs(const QByteArray& bytes, const QString& DatNam, PageDefinition expected);

QList<SectionLines> splitSections(const QStringList& lines);
QStringList joinSections(const QList<SectionLines>& sections);

// Whether the line is the key's line as the reader matches it.
bool isKeyLine(QStringView key, const QString& line);

// The first line of the key in the sections of this number, or none.
std::optional<QString> keyLineIn(const QList<SectionLines>& sections, Section section, QStringView key);

// Gives the key in the sections of this number the line given, in place of its first line;
// its further lines go, as the reader would let the last of them win. Without a line the key's
// lines go. A key the sections lack is appended to the first section of the number, or in a
// section of its own before the first section of a higher number.
void setKeyLine(QList<SectionLines>& sections, Section section, QStringView key, const std::optional<QString>& line);

} // namespace vexo::pagefile
