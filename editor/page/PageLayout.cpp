/*
 * Carries chosen parts of one page's look over to another, between pages in memory or into the
 * bytes of a stored page file. For a file, the wanted page is built first and run through the page
 * writer; key lines and block sections are then lifted from that text into the file's own
 * sections, so the remaining lines keep their form. The result has to read back as the wanted
 * page, or no bytes come out. The key list and the field copying must cover the same settings for
 * each part.
 */
#include "editor/page/PageLayout.h"

#include "editor/page/PageFile.h"
#include "editor/page/PageFileSections.h"
#include "editor/settings/EditorValues.h"
#include "shared/TextLines.h"

#include <algorithm>
#include <map>

namespace vexo {

namespace {

using namespace pagefile;

struct SettingKey {
    Section section;
    QString key;
};

// Where a file stores the settings of these parts. Each key answers a field that takeLayout copies
// for the same part; a copied field without its key here would leave the old line in the file, and
// the read-back in pageBytesWithLayout would refuse the change. Links and Html add no keys, as
// their sections are rewritten as a whole.
QList<SettingKey> settingKeys(LayoutParts parts)
{
    QList<SettingKey> keys;
    if (parts & LayoutPart::Fonts) {
        for (const FontKey& f : kFonts)
            for (const char16_t* property : {key::FontName, key::FontSize, key::FontStyle, key::FontColor, key::FontBackground})
                keys.append({Section::Layout, f.of(property)});
        keys.append({Section::General, QString::fromUtf16(key::Background)});
        keys.append({Section::General, QString::fromUtf16(key::BackgroundPicture)});
    }
    if (parts & LayoutPart::Sizes) {
        for (const SizeKey& s : kSizes)
            keys.append({Section::Layout, QString::fromUtf16(s.key)});
        keys.append({Section::Layout, QString::fromUtf16(key::PictureStretch)});
        for (const char16_t* k : {key::BrowserWidth, key::AutoWidth, key::NoAutoScale})
            keys.append({Section::General, QString::fromUtf16(k)});
    }
    if (parts & LayoutPart::Order) {
        keys.append({Section::BuildOrder, QString::fromUtf16(key::BuildOrder)});
        keys.append({Section::ColumnOrder, QString::fromUtf16(key::ColumnOrder)});
    }
    if (parts & LayoutPart::Refresh) {
        keys.append({Section::AutoRefresh, QString::fromUtf16(key::AutoRefresh)});
        keys.append({Section::AutoRefresh, QString::fromUtf16(key::AutoRefreshSeconds)});
    }
    return keys;
}

std::optional<Block> blockOf(qint32 section)
{
    switch (Section(section)) {
    case Section::Navigation1: return Block::Navigation1;
    case Section::Objects: return Block::Objects;
    case Section::Macros: return Block::Macros;
    case Section::Navigation2: return Block::Navigation2;
    case Section::Html1: return Block::Html1;
    case Section::Html2: return Block::Html2;
    // No value for sections such as General or End, which orderBlocks therefore leaves where they
    // stand.
    default: return std::nullopt;
    }
}

bool hasSection(const QList<SectionLines>& sections, Section section)
{
    return std::any_of(sections.begin(), sections.end(), [&](const SectionLines& s) { return s.number == qint32(section); });
}

// The block sections in the build order given: the file's own where it has them, the writer's
// for a block shown anew; hidden blocks go. They stand where the first block stood, else
// before the end section. True when a navigation section came from the writer.
bool orderBlocks(QList<SectionLines>& sections, const QList<SectionLines>& written, const QList<CheckedName>& order)
{
    std::map<int, QList<SectionLines>> own;
    qsizetype at = -1;
    // takeAt moves the next section to index i, so i only advances past sections that stay. No
    // section in front of the first block is taken out, so at stays valid. With General, Html1,
    // AutoRefresh, Objects, End and the order Objects, Html1, at is 1 and the result is General,
    // Objects, Html1, AutoRefresh, End.
    for (qsizetype i = 0; i < sections.size();) {
        if (const auto block = blockOf(sections[i].number)) {
            if (at < 0)
                at = i;
            own[int(*block)].append(sections.takeAt(i));
        } else {
            ++i;
        }
    }
    // Without an end section the loop runs through and the new blocks are appended.
    if (at < 0) {
        at = 0;
        while (at < sections.size() && sections[at].number != qint32(Section::End))
            ++at;
    }
    QList<SectionLines> blocks;
    bool newNavigation = false;
    for (const CheckedName& entry : order) {
        // The position in DefaultBlockOrder serves as the Block value, so that list and the enum
        // have to keep the same order. An unknown name gives -1 and is skipped like a hidden
        // block.
        const int block = int(DefaultBlockOrder().indexOf(entry.name));
        if (!entry.checked || block < 0)
            continue;
        if (own.count(block)) {
            blocks += own[block];
            continue;
        }
        for (const SectionLines& s : written) {
            if (blockOf(s.number) == Block(block)) {
                blocks.append(s);
                newNavigation = newNavigation || Block(block) == Block::Navigation1 || Block(block) == Block::Navigation2;
            }
        }
    }
    for (qsizetype i = 0; i < blocks.size(); ++i)
        sections.insert(at + i, blocks[i]);
    return newNavigation;
}

// The HTML lines of the sections of this number replaced by the writer's.
void replaceBodies(QList<SectionLines>& sections, const QList<SectionLines>& written, Section section)
{
    QStringList body;
    for (const SectionLines& s : written)
        if (s.number == qint32(section))
            body = s.lines.mid(1);
    bool first = true;
    for (SectionLines& s : sections) {
        if (s.number != qint32(section))
            continue;
        // The header line stays the file's own. Only the first section takes the body, so that the
        // insert stands in the file once.
        s.lines = QStringList{s.lines.first()} + (first ? body : QStringList());
        first = false;
    }
}

// What a page read back from these sections holds of its blocks: nothing of a block without a
// section.
void onlyStoredBlocks(PageDefinition& page, const QList<SectionLines>& sections)
{
    // Either navigation section can hold the links, so they go only when both are missing.
    if (!hasSection(sections, Section::Navigation1) && !hasSection(sections, Section::Navigation2))
        page.Links.clear();
    if (!hasSection(sections, Section::Html1))
        page.Html1.clear();
    if (!hasSection(sections, Section::Html2))
        page.Html2.clear();
    if (!hasSection(sections, Section::Objects))
        page.Objects.clear();
    if (!hasSection(sections, Section::Macros))
        page.Macros.clear();
}

} // namespace

// Fonts and sizes are copied through the member pointers of kFonts and kSizes, the tables
// settingKeys walks too, so a new table row takes effect in both places.
void takeLayout(PageDefinition& target, const PageDefinition& source, LayoutParts parts)
{
    if (parts & LayoutPart::Fonts) {
        for (const FontKey& f : kFonts)
            target.*f.font = source.*f.font;
        target.Background = source.Background;
        target.BGPict = source.BGPict;
    }
    if (parts & LayoutPart::Sizes) {
        for (const SizeKey& s : kSizes)
            target.*s.value = source.*s.value;
        target.PictStretch = source.PictStretch;
        target.BrowserWidth = source.BrowserWidth;
        target.AutoHandyDetect = source.AutoHandyDetect;
        target.NoAutoScale = source.NoAutoScale;
    }
    if (parts & LayoutPart::Order) {
        target.PagePos = source.PagePos;
        target.ObjSeq = source.ObjSeq;
    }
    if (parts & LayoutPart::Refresh) {
        // The rows asked are the target's, not the source's. A source refreshing every 30 seconds
        // gives a target with one input switched on AutoAkt false, while AutoAktSec still becomes
        // 30.
        const bool inputs = std::any_of(target.Objects.begin(), target.Objects.end(),
                                        [](const PageObjectRow& row) { return row.input == RowInput::On; });
        target.AutoAkt = source.AutoAkt && !inputs;
        target.AutoAktSec = source.AutoAktSec;
    }
    if (parts & LayoutPart::Links)
        target.Links = source.Links;
    if (parts & LayoutPart::Html) {
        target.Html1 = source.Html1;
        target.Html2 = source.Html2;
    }
}

PageDefinition newPageLook(const PageDefinition& pageBefore, const PageDefinition* templatePage)
{
    PageDefinition page = pageBefore;
    // Runs before takeLayout, so that the refresh rule there looks at the rows InitData leaves,
    // not at those of the page before.
    page.InitData();
    if (templatePage) {
        takeLayout(page, *templatePage, kAllLayoutParts);
        return page;
    }
    for (FontSample* sample : {&page.HeadFont, &page.ObjFont, &page.ValueFont, &page.NaviFont})
        sample->background = kWhite;
    page.Background = kWhite;
    return page;
}

std::optional<QByteArray> pageBytesWithLayout(const QByteArray& bytes, const QString& DatNam, const PageDefinition& source,
                                              LayoutParts parts)
{
    const std::optional<QStringList> read = textLines(bytes, DatNam);
    const std::optional<PageDefinition> readPage = readWholePage(bytes, DatNam);
    if (!read || !readPage)
        return std::nullopt;
    const QStringList& lines = *read;
    const PageDefinition& before = *readPage;
    PageDefinition wanted = before;
    takeLayout(wanted, source, parts);
    // The writer's lines give each key its form; rows without an entry are not in them, which
    // is why only keys and new blocks are taken from there.
    const QList<SectionLines> written = splitSections(pageFileLines(wanted, {}));

    QList<SectionLines> sections = splitSections(lines);
    for (const SettingKey& k : settingKeys(parts))
        setKeyLine(sections, k.section, k.key, keyLineIn(written, k.section, k.key));
    bool newNavigation = false;
    // With an unchanged order the block sections are not touched at all.
    if ((parts & LayoutPart::Order) && wanted.PagePos != before.PagePos)
        newNavigation = orderBlocks(sections, written, wanted.PagePos);
    if (parts & LayoutPart::Html) {
        replaceBodies(sections, written, Section::Html1);
        replaceBodies(sections, written, Section::Html2);
    }
    QByteArray result = encodeLines(joinSections(sections));
    // Without a navigation section there is no place for links; the step below is left out and
    // onlyStoredBlocks drops them from wanted as well.
    const bool hasNavigation = hasSection(sections, Section::Navigation1) || hasSection(sections, Section::Navigation2);
    // The links' own edit gives the navigation sections one count and line, and a file of an
    // old version the separators of the written one, which a navigation section of the writer
    // has.
    if (hasNavigation && ((parts & LayoutPart::Links) || newNavigation)) {
        const auto withLinks = pageBytesWithLinks(result, DatNam, wanted.Links);
        if (!withLinks)
            return std::nullopt;
        result = *withLinks;
    }

    // Has to come before the comparison. If the source has three Html1 lines and the file no Html1
    // section, none were written, yet wanted would still ask for three and the whole change would
    // be refused.
    onlyStoredBlocks(wanted, sections);
    if (!readsBackAs(result, DatNam, wanted))
        return std::nullopt;
    return result;
}

} // namespace vexo
