// Writing the page file: settings sections first, then the enabled blocks in build order.
#include "editor/page/PageFile.h"

#include "editor/page/NumberFormat.h"
#include "editor/page/PageFileFormat.h"
#include "editor/settings/ColorText.h"
#include "editor/settings/EditorValues.h"
#include "editor/settings/Entities.h"
#include "platform/AtomicFile.h"
#include "shared/ExtFuncs.h"
#include "shared/FileLimits.h"
#include "shared/ResourceStrings.h"
#include "shared/TextLines.h"

#include <charconv>

namespace vexo {

namespace {

using namespace pagefile;

// Numbers as QString::number writes them, without a text of their own: a refresh writes
// hundreds of thousands of them.
void appendNumber(QString& text, qint64 number)
{
    // The longest qint64 takes 20 characters, 19 digits and a minus sign, so std::to_chars cannot
    // run out of room here and its error code is not looked at. It writes no terminating zero,
    // which is why the length comes from the returned end.
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text.append(QLatin1StringView(digits, end - digits));
}

// Appends the numbers by which the web server reaches the object's value in the host project.
void appendObjectReference(QString& ref, const TPSObj& obj, const NamedList<TStrObj>& typeList,
                           const QLocale& locale)
{
    // Source O gives "O@", the index, the kind and the device code, and the kinds U and N add
    // fields of their own: index 12, kind U and device 3 start as "O@12@U@3@". Every other source
    // takes the "V@" form further down.
    if (obj.Source == u'O') {
        ref += QLatin1StringView("O@");
        appendNumber(ref, obj.VarIdx);
        ref += u'@';
        ref += obj.ObjKind;
        ref += u'@';
        appendNumber(ref, obj.DevCode);
        if (obj.ObjKind == u'U') {
            // The states with "&" between them, without the last separator.
            ref += u'@';
            // The text passed in already holds the start of the row, where entities in the
            // description end in ";" too. Replacing only from this position on leaves them intact.
            const qsizetype states = ref.size();
            ref += obj.TypInfo;
            for (qsizetype i = states; i < ref.size(); ++i)
                if (ref[i] == u';')
                    ref[i] = u'&';
            // Relies on a list that ends with its separator: "Aus;Ein;" becomes "Aus&Ein&" and
            // then "Aus&Ein". For an empty list the last character is the "@" before it, which has
            // to stay.
            if (!obj.TypInfo.isEmpty())
                ref.chop(1);
        } else if (obj.ObjKind == u'N') {
            ref += u'@';
            appendNumber(ref, obj.Format);
            ref += u'@';
            appendObjectNumber(ref, obj.minVal, obj.Format, locale);
            ref += u'@';
            appendObjectNumber(ref, obj.maxVal, obj.Format, locale);
        }
        return;
    }
    ref += QLatin1StringView("V@");
    appendNumber(ref, obj.VarIdx);
    ref += u'@';
    ref += obj.ObjKind;
    ref += u'@';
    // In each of the three cases two fields follow the kind, so the number of separators stays the
    // same: type name and type text, two empty fields ("V@7@K@@"), or, for a negative type
    // position, the value code and an empty field ("V@7@K@5@").
    if (obj.VTypeIdx >= 0) {
        // A type position outside the list (a damaged execution file) gives empty type fields
        // rather than a reference into nothing.
        if (obj.VTypeIdx < typeList.count()) {
            ref += typeList.name(obj.VTypeIdx);
            ref += u'@';
            ref += typeText(*typeList.at(obj.VTypeIdx));
        } else {
            ref += u'@';
        }
        return;
    }
    appendNumber(ref, obj.ValCode);
    ref += u'@';
}

bool isWritten(const PageObjectRow& row)
{
    // The row writers dereference the entry without a test of their own, so a row has to pass here
    // first.
    return row.entry && !isBlank(row.name);
}

// The PAGEPOS/OBJCOLS value; `shown` receives, in order, the index of each checked entry.
QString orderValue(const QList<CheckedName>& list, const QStringList& defaults,
                   QList<qsizetype>* shown)
{
    // Numbers are positions in the defaults, in the order of the list. With defaults A, B, C and a
    // list of C checked and A unchecked, the value is "2", the mark, ";0;", and shown receives 2.
    // A name the defaults lack is dropped, and a default the list lacks is not added.
    QString value;
    for (const CheckedName& entry : list) {
        const qsizetype index = defaults.indexOf(entry.name);
        if (index < 0)
            continue;
        value += QString::number(index);
        if (entry.checked)
            value += kShownMark;
        value += u';';
        if (shown && entry.checked)
            shown->append(index);
    }
    return value;
}

void addFont(QStringList& lines, const PageDefinition& page, const FontKey& sample)
{
    const FontSample& font = page.*sample.font;
    const auto line = [&](QStringView property, const QString& value) {
        return keyLine(sample.of(property), value);
    };
    lines << line(key::FontName, font.name) << line(key::FontSize, QString::number(font.size))
          << line(key::FontStyle, QString::number(font.style))
          << line(key::FontColor, ColorToHexRGB(font.color))
          << line(key::FontBackground, ColorToHexRGB(font.background));
}

void addNavi(QStringList& lines, const PageDefinition& page, Section section)
{
    // The section line carries the number of links. An empty list still gives both lines, with a
    // count of 0 and a navigation line without a value.
    lines << sectionLine(section, QString::number(page.Links.size())) << pageNaviLine(page.Links);
}

void addObjects(QStringList& lines, const PageDefinition& page,
                const NamedList<TStrObj>& typeList, const QLocale& locale)
{
    // Written even when no row follows, unlike the macro section, which appears only with its
    // first row.
    lines << sectionLine(Section::Objects);
    for (const PageObjectRow& row : page.Objects) {
        if (!isWritten(row))
            continue;
        // One text per row, built in place: the most frequent line of the largest files.
        QString line;
        // The 96 covers the key, the separators and the reference by estimate. A longer row, such
        // as one with many states or entities, only costs another allocation.
        line.reserve(96 + row.name.size() + row.description.size());
        line += QStringView(key::ObjectRow);
        line += u'=';
        line += row.name;
        line += u'@';
        appendUmlautsAsEntities(line, row.description);
        line += u'@';
        appendNumber(line, int(row.input));
        line += u'@';
        appendObjectReference(line, *row.entry, typeList, locale);
        lines << line;
    }
}

void addMacros(QStringList& lines, const PageDefinition& page)
{
    bool first = true;
    for (const PageObjectRow& row : page.Macros) {
        if (!isWritten(row))
            continue;
        // The section line waits for the first row that is written, so a page whose macro rows all
        // lack an entry or a name gets no macro section at all.
        if (first)
            lines << sectionLine(Section::Macros);
        first = false;
        lines << keyLine(key::MacroRow, row.name + u'@' + UmlautsToEntities(row.description) + u'@'
                                            + QString::number(row.entry->ObjIdx));
    }
}

void addHtml(QStringList& lines, const QStringList& html, Section section, QStringView key)
{
    // Each line of the insert becomes a key line of its own, an empty one included, so blank lines
    // inside the HTML keep their place.
    lines << sectionLine(section);
    for (const QString& line : html)
        lines << keyLine(key, withCharacterReferences(line));
}

QString boolText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QString pageNaviLine(const QList<PageLink>& links)
{
    // Every link is closed by its end character, the last one too. The entities are made once over
    // the finished line, so names and targets are covered alike.
    QString value;
    for (const PageLink& link : links)
        value += link.name + kLinkNameEnd + link.target + kLinkEnd;
    return UmlautsToEntities(keyLine(key::Navigation, value));
}

QStringList pageFileLines(const PageDefinition& page, const NamedList<TStrObj>& typeList,
                          const QLocale& locale)
{
    QStringList lines;
    lines << QString::fromUtf16(kFormatLine) << sectionLine(Section::General, page.SiteName)
          << keyLine(key::FileVersion, QString::number(kWrittenVersion));
    // These two switches are written only when on, while picture stretch and the automatic refresh
    // get a line with 1 or 0 in either case.
    if (page.AutoHandyDetect)
        lines << keyLine(key::AutoWidth, boolText(true));
    if (page.NoAutoScale)
        lines << keyLine(key::NoAutoScale, boolText(true));
    lines << keyLine(key::BrowserWidth, QString::number(page.BrowserWidth))
          << keyLine(key::Background, ColorToHexRGB(page.Background))
          << keyLine(key::BackgroundPicture, page.BGPict);

    lines << sectionLine(Section::Layout);
    for (const FontKey& sample : kFonts)
        addFont(lines, page, sample);
    for (const SizeKey& size : kSizes)
        lines << keyLine(size.key, QString::number(page.*size.value));
    lines << keyLine(key::PictureStretch, boolText(page.PictStretch));

    QList<qsizetype> blocks;
    // Building this line also fills blocks, which the loop below needs: the sections then follow
    // in the order the line states.
    lines << sectionLine(Section::BuildOrder)
          << keyLine(key::BuildOrder, orderValue(page.PagePos, DefaultBlockOrder(), &blocks));
    lines << sectionLine(Section::ColumnOrder)
          << keyLine(key::ColumnOrder, orderValue(page.ObjSeq, DefaultColumnOrder(), nullptr));
    lines << sectionLine(Section::AutoRefresh) << keyLine(key::AutoRefresh, boolText(page.AutoAkt))
          << keyLine(key::AutoRefreshSeconds, QString::number(page.AutoAktSec));
    lines << sectionLine(Section::Headline) << keyLine(key::Headline, UmlautsToEntities(page.PageHead));

    // The cast holds only while the values of Block equal the positions in DefaultBlockOrder(); a
    // change to one needs the same change to the other. A block that is not checked never gets
    // here, so its rows, links or HTML are not in the file.
    for (const qsizetype block : blocks) {
        switch (Block(block)) {
        case Block::Navigation1: addNavi(lines, page, Section::Navigation1); break;
        case Block::Objects: addObjects(lines, page, typeList, locale); break;
        case Block::Macros: addMacros(lines, page); break;
        case Block::Navigation2: addNavi(lines, page, Section::Navigation2); break;
        case Block::Html1: addHtml(lines, page.Html1, Section::Html1, key::Html1); break;
        case Block::Html2: addHtml(lines, page.Html2, Section::Html2, key::Html2); break;
        }
    }
    lines << sectionLine(Section::End);
    return lines;
}

QByteArray pageFileBytes(const PageDefinition& page, const NamedList<TStrObj>& typeList,
                         const QLocale& locale)
{
    return encodeLines(pageFileLines(page, typeList, locale));
}

QByteArray renamedPageBytes(const QByteArray& bytes, const QString& newName)
{
    // Dropping the last two bytes takes off the line break, so the marker matches the start of the
    // general section line whatever name follows it.
    const QByteArray marker = encodeLines({sectionLine(Section::General)}).chopped(2);
    // Works on the bytes without decoding them, so everything but the one line is copied
    // unchanged. A last line without a line break ends at the size of the data, and the step of
    // two then ends the loop.
    for (qsizetype at = 0; at < bytes.size();) {
        qsizetype end = bytes.indexOf("\r\n", at);
        if (end < 0)
            end = bytes.size();
        if (bytes.sliced(at, end - at).startsWith(marker)) {
            const QByteArray line = encodeLines({sectionLine(Section::General, newName)}).chopped(2);
            // The end lies before the old line's break, so that break is kept with the rest and
            // the new line must not bring one.
            return bytes.first(at) + line + bytes.sliced(end);
        }
        at = end + 2;
    }
    // Empty bytes tell the caller that no line opens a general section; empty input ends here as
    // well.
    return {};
}

bool CreateHTMLSourcePage(const QString& DatNam, const PageDefinition& page,
                          const NamedList<TStrObj>& typeList, Messages& messages,
                          const QLocale& locale)
{
    // The whole content is built in memory before the write starts. A result other than 0 becomes
    // a message naming the file, and the caller gets false.
    const int err = platform::writeFileAtomically(DatNam, pageFileBytes(page, typeList, locale));
    if (err != 0) {
        messages.error(writeFailureMessage(err, DatNam));
        return false;
    }
    return true;
}

QString pageFilePath(const QString& DirDat, const QString& MainName, const QString& SiteName)
{
    // Main name "Haus" and page "Start" give "Haus_Start.SHT", placed by pathInDataDir.
    return pathInDataDir(DirDat, MainName + u'_' + SiteName + QStringLiteral(".SHT"));
}

} // namespace vexo
