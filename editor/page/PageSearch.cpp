/*
 * Finds text in a page, replaces it there and brings changed texts back into the bytes of the
 * page's file. A hit gives its place, line and span and carries a copy of the whole text around
 * it; replacing goes by that address and uses the copy to notice a page that changed since the
 * search. Writing back compares the given page with the one read from the bytes and rewrites the
 * lines of texts that differ. Row lines are counted by the reader's rules to match them to the
 * page's lists.
 */
#include "editor/page/PageSearch.h"

#include "editor/page/PageFile.h"
#include "editor/page/PageFileSections.h"
#include "editor/page/PageTextRules.h"
#include "editor/settings/Entities.h"
#include "shared/ResourceStrings.h"
#include "shared/ExtFuncs.h"
#include "shared/TextLines.h"

#include <algorithm>
#include <functional>

namespace vexo {

namespace {

using namespace pagefile;

// Umlauts and other letters beyond ASCII count as well, since isLetterOrNumber goes by Unicode.
bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

void findInText(QList<TextHit>& hits, TextPlace place, int line, const QString& text, const SearchOptions& options)
{
    const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype at = text.indexOf(options.text, 0, cs); at >= 0;) {
        const qsizetype end = at + options.text.size();
        // Both ends of the text count as word borders. For "Pumpe" in "Pumpe Pumpe2" the hit at 0
        // holds, while the one at 6 ends at 11 in front of "2" and is dropped.
        const bool word = !options.wholeWord
                          || ((at == 0 || !isWordCharacter(text[at - 1])) && (end == text.size() || !isWordCharacter(text[end])));
        if (word) {
            hits.append({{}, place, line, int(at), int(options.text.size()), text});
            at = text.indexOf(options.text, end, cs);
        } else {
            // A good hit can overlap a rejected one, so the search moves on by one character only:
            // "a a" in "xa a a" fails at 1 because of the "x" and holds at 3. Going on from end,
            // which is 4, would miss it.
            at = text.indexOf(options.text, at + 1, cs);
        }
    }
}

// The page's text at a place, for reading and for changing.
QString* textAt(PageDefinition& page, TextPlace place, int line)
{
    // Null for a line out of range, which lets replaceInPage refuse an outdated hit. The pointer
    // holds only as long as the list is not resized.
    const auto item = [&](auto& list) -> decltype(&list[0]) {
        return line >= 0 && line < list.size() ? &list[line] : nullptr;
    };
    switch (place) {
    case TextPlace::Headline: return line == 0 ? &page.PageHead : nullptr;
    case TextPlace::ObjectDescription: return item(page.Objects) ? &item(page.Objects)->description : nullptr;
    case TextPlace::MacroDescription: return item(page.Macros) ? &item(page.Macros)->description : nullptr;
    case TextPlace::LinkName: return item(page.Links) ? &item(page.Links)->name : nullptr;
    case TextPlace::LinkTarget: return item(page.Links) ? &item(page.Links)->target : nullptr;
    case TextPlace::Html1: return item(page.Html1);
    case TextPlace::Html2: return item(page.Html2);
    }
    return nullptr;
}

PageText kindOf(TextPlace place)
{
    switch (place) {
    case TextPlace::Headline: return PageText::PlainText;
    case TextPlace::ObjectDescription:
    case TextPlace::MacroDescription: return PageText::Description;
    case TextPlace::LinkName: return PageText::LinkName;
    case TextPlace::LinkTarget: return PageText::LinkTarget;
    case TextPlace::Html1:
    case TextPlace::Html2: return PageText::HtmlLine;
    }
    return PageText::PlainText;
}

// The line of a row with its second "@" field, the description, replaced.
QString withDescription(const QString& line, const QString& description)
{
    // In "X=Pumpe@alt@1" the two "@" stand at 7 and 11; the text between them is replaced, giving
    // "X=Pumpe@neu@1". A line without "@" gets one added, and with a single "@" the new text ends
    // the line.
    const qsizetype eq = line.indexOf(u'=');
    const qsizetype first = line.indexOf(u'@', eq + 1);
    if (first < 0)
        return line + u'@' + UmlautsToEntities(description);
    const qsizetype second = line.indexOf(u'@', first + 1);
    return line.left(first + 1) + UmlautsToEntities(description) + (second < 0 ? QString() : line.mid(second));
}

// Calls f(line, row) for each row line of the sections as the reader counts the rows: object
// rows with a name across all object sections, macro rows from the last macro section on.
void forEachRowLine(QList<SectionLines>& sections, Section section, QStringView key,
                    const std::function<void(QString&, int)>& f)
{
    int row = 0;
    for (SectionLines& s : sections) {
        if (s.number != qint32(section))
            continue;
        // With two sections of two rows each, object rows are numbered 0 to 3, macro rows 0, 1 and
        // again 0, 1.
        if (section == Section::Macros)
            row = 0;
        for (qsizetype i = 1; i < s.lines.size(); ++i) {
            // Matched on a copy, so that f gets the file's line whole, key included.
            QString value = s.lines[i];
            if (!MatchKeyValue(key, value))
                continue;
            // Skipped before row++, or later rows would no longer match page.Objects. Without an
            // "@" indexOf gives -1, and left then takes the whole value as the name.
            if (section == Section::Objects && trimControl(QStringView(value).left(value.indexOf(u'@'))).isEmpty())
                continue;
            f(s.lines[i], row++);
        }
    }
}

// The first section of this number takes all new lines, later ones keep just their header. Without
// such a section nothing is written.
void replaceHtml(QList<SectionLines>& sections, Section section, QStringView key, const QStringList& html)
{
    bool first = true;
    for (SectionLines& s : sections) {
        if (s.number != qint32(section))
            continue;
        QStringList lines{s.lines.first()};
        if (first)
            for (const QString& line : html)
                lines << keyLine(key, withCharacterReferences(line));
        s.lines = lines;
        first = false;
    }
}

} // namespace

SearchField fieldOf(TextPlace place)
{
    switch (place) {
    case TextPlace::Headline: return SearchField::Headline;
    case TextPlace::ObjectDescription:
    case TextPlace::MacroDescription: return SearchField::Description;
    case TextPlace::LinkName: return SearchField::LinkName;
    case TextPlace::LinkTarget: return SearchField::LinkTarget;
    case TextPlace::Html1:
    case TextPlace::Html2: return SearchField::Html;
    }
    return SearchField::Headline;
}

QString placeLabel(TextPlace place)
{
    switch (place) {
    case TextPlace::Headline: return QStringLiteral("Überschrift");
    case TextPlace::ObjectDescription: return QStringLiteral("Bezeichnung (Objekt)");
    case TextPlace::MacroDescription: return QStringLiteral("Bezeichnung (Makro)");
    case TextPlace::LinkName: return QStringLiteral("Linkname");
    case TextPlace::LinkTarget: return QStringLiteral("Linkziel");
    case TextPlace::Html1: return QStringLiteral("HTML-Einfügung 1");
    case TextPlace::Html2: return QStringLiteral("HTML-Einfügung 2");
    }
    return {};
}

QString placeKey(TextPlace place)
{
    switch (place) {
    case TextPlace::Headline: return QStringLiteral("headline");
    case TextPlace::ObjectDescription: return QStringLiteral("object-description");
    case TextPlace::MacroDescription: return QStringLiteral("macro-description");
    case TextPlace::LinkName: return QStringLiteral("link-name");
    case TextPlace::LinkTarget: return QStringLiteral("link-target");
    case TextPlace::Html1: return QStringLiteral("html1");
    case TextPlace::Html2: return QStringLiteral("html2");
    }
    return {};
}

// Leaves the hits' page empty, for a caller listing several pages to fill in.
QList<TextHit> findInPage(const PageDefinition& page, const SearchOptions& options)
{
    QList<TextHit> hits;
    // findInText relies on this: an empty text would be found at the same spot without end.
    if (options.text.isEmpty())
        return hits;
    const auto rows = [&](const QList<PageObjectRow>& list, TextPlace place) {
        for (int i = 0; i < list.size(); ++i)
            findInText(hits, place, i, list[i].description, options);
    };
    if (options.fields & SearchField::Headline)
        findInText(hits, TextPlace::Headline, 0, page.PageHead, options);
    if (options.fields & SearchField::Description) {
        rows(page.Objects, TextPlace::ObjectDescription);
        rows(page.Macros, TextPlace::MacroDescription);
    }
    // Goes link by link, so a link's target hits come before the name hits of the next link.
    for (int i = 0; i < page.Links.size(); ++i) {
        if (options.fields & SearchField::LinkName)
            findInText(hits, TextPlace::LinkName, i, page.Links[i].name, options);
        if (options.fields & SearchField::LinkTarget)
            findInText(hits, TextPlace::LinkTarget, i, page.Links[i].target, options);
    }
    if (options.fields & SearchField::Html) {
        for (int i = 0; i < page.Html1.size(); ++i)
            findInText(hits, TextPlace::Html1, i, page.Html1[i], options);
        for (int i = 0; i < page.Html2.size(); ++i)
            findInText(hits, TextPlace::Html2, i, page.Html2[i], options);
    }
    return hits;
}

QString replaceInPage(PageDefinition& page, const QList<TextHit>& hits, const QString& replacement)
{
    // Work is done on a copy and assigned back only after the last hit, so a refusal halfway
    // leaves page unchanged.
    PageDefinition changed = page;
    // From the last hit of a text to its first, so that the spans before stay where they were.
    QList<TextHit> order = hits;
    // Places and lines ascend but starts descend, hence b.start on the left. For "ab ab" with hits
    // at 0 and 3 and the replacement "abc", 3 goes first and gives "ab abc", where 0 is still
    // right.
    std::sort(order.begin(), order.end(), [](const TextHit& a, const TextHit& b) {
        return std::tie(a.place, a.line, b.start) < std::tie(b.place, b.line, a.start);
    });
    for (qsizetype i = 0; i < order.size(); ++i) {
        const TextHit& hit = order[i];
        QString* text = textAt(changed, hit.place, hit.line);
        // Read from page, because the text in changed differs from hit.text once its first hit is
        // replaced. Both pages have lists of equal length, so found is null only where text is.
        const QString* found = textAt(page, hit.place, hit.line);
        // The hit before in this order starts further right or at the same spot, so reaching past
        // its start means an overlap. A hit listed twice fails too: with start 0 and length 2, 2 >
        // 0.
        const bool overlaps = i > 0 && order[i - 1].place == hit.place && order[i - 1].line == hit.line
                              && hit.start + hit.length > order[i - 1].start;
        if (!text || *found != hit.text || hit.start < 0 || hit.start + hit.length > text->size() || overlaps)
            return rs::format(rs::PageTextChanged, {hit.page.isEmpty() ? page.SiteName : hit.page});
        text->replace(hit.start, hit.length, replacement);
        // A text is checked once, after its last hit, when it has its final form.
        const bool last = i + 1 == order.size() || order[i + 1].place != hit.place || order[i + 1].line != hit.line;
        if (!last)
            continue;
        const QString field = hit.page.isEmpty() ? placeLabel(hit.place) : placeLabel(hit.place) + QStringLiteral(" (") + hit.page + u')';
        if (const QString problem = checkPageText(*text, kindOf(hit.place), field); !problem.isEmpty())
            return problem;
    }
    page = changed;
    return {};
}

std::optional<QByteArray> pageBytesWithTexts(const QByteArray& bytes, const QString& DatNam, const PageDefinition& page)
{
    const std::optional<QStringList> read = textLines(bytes, DatNam);
    const std::optional<PageDefinition> readPage = readWholePage(bytes, DatNam);
    if (!read || !readPage)
        return std::nullopt;
    const QStringList& lines = *read;
    const PageDefinition& before = *readPage;
    QList<SectionLines> sections = splitSections(lines);
    // The texts as read are compared, so an unchanged headline keeps its line in whatever form the
    // file has it.
    if (page.PageHead != before.PageHead)
        setKeyLine(sections, Section::Headline, key::Headline, keyLine(key::Headline, UmlautsToEntities(page.PageHead)));
    const auto rows = [&](Section section, QStringView key, const QList<PageObjectRow>& now, const QList<PageObjectRow>& was) {
        forEachRowLine(sections, section, key, [&](QString& line, int row) {
            // row counts along the file's lines, as was does; the bounds cover lists of different
            // length.
            if (row < now.size() && row < was.size() && now[row].description != was[row].description)
                line = withDescription(line, now[row].description);
        });
    };
    rows(Section::Objects, key::ObjectRow, page.Objects, before.Objects);
    rows(Section::Macros, key::MacroRow, page.Macros, before.Macros);
    if (page.Html1 != before.Html1)
        replaceHtml(sections, Section::Html1, key::Html1, page.Html1);
    if (page.Html2 != before.Html2)
        replaceHtml(sections, Section::Html2, key::Html2, page.Html2);
    QByteArray result = encodeLines(joinSections(sections));
    // Comes after the other texts are encoded, because pageBytesWithLinks takes bytes and checks
    // its result against them.
    if (page.Links != before.Links) {
        const auto withLinks = pageBytesWithLinks(result, DatNam, page.Links);
        if (!withLinks)
            return std::nullopt;
        result = *withLinks;
    }
    // Compares with page itself, so a new insert for which the file has no section ends here
    // without a result.
    if (!readsBackAs(result, DatNam, page))
        return std::nullopt;
    return result;
}

} // namespace vexo
