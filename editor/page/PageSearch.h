// Finding and replacing text in the texts of a page that the user wrote: the headline, the
// descriptions of rows, the links' names and targets and the HTML inserts. Texts are searched
// as the page editor shows them, so "ü" finds a headline stored as "&uuml;".
#pragma once

#include "editor/page/PageDefinition.h"

#include <QByteArray>
#include <QFlags>
#include <QList>
#include <QString>

#include <optional>

namespace vexo {

enum class SearchField {
    Headline = 0x01,
    Description = 0x02, // of object and macro rows
    LinkName = 0x04,
    LinkTarget = 0x08,
    Html = 0x10,
};
Q_DECLARE_FLAGS(SearchFields, SearchField)
Q_DECLARE_OPERATORS_FOR_FLAGS(SearchFields)
inline constexpr SearchFields kAllSearchFields = SearchFields(0x1F);

struct SearchFieldName {
    SearchField field;
    const char16_t* key;   // as vexoweb takes it
    const char16_t* label; // as the editor shows it
};
inline constexpr SearchFieldName kSearchFields[] = {
    {SearchField::Headline, u"headline", u"Überschrift"},
    {SearchField::Description, u"descriptions", u"Bezeichnungen"},
    {SearchField::LinkName, u"link-names", u"Linknamen"},
    {SearchField::LinkTarget, u"link-targets", u"Linkziele"},
    {SearchField::Html, u"html", u"HTML-Einfügungen"},
};

struct SearchOptions {
    QString text;
    bool matchCase = false;
    bool wholeWord = false; // no letter, digit or "_" on either side
    SearchFields fields = kAllSearchFields;
};

// The text of a page a hit stands in.
enum class TextPlace { Headline, ObjectDescription, MacroDescription, LinkName, LinkTarget, Html1, Html2 };

SearchField fieldOf(TextPlace place);
// "Überschrift", "Bezeichnung (Objekt)", "HTML-Einfügung 2", ...
QString placeLabel(TextPlace place);
// "headline", "object-description", "html2", ... for vexoweb's lists.
QString placeKey(TextPlace place);

struct TextHit {
    QString page; // the page's name, where hits of several pages are listed
    TextPlace place = TextPlace::Headline;
    int line = 0;   // the row, the link or the insert's line, from 0; 0 for the headline
    int start = 0;  // in text
    int length = 0;
    QString text;   // the whole text the hit stands in, as it was found

    bool operator==(const TextHit&) const = default;
};

// Every hit of the options' text in the page, in the order of the fields above, each text from
// its start; hits of one text do not overlap. Nothing for an empty text.
QList<TextHit> findInPage(const PageDefinition& page, const SearchOptions& options);

// Replaces the text of these hits (found in this page as it is) by replacement. Refused, with
// the message to show and nothing changed, when a hit's text is no longer the page's or a new
// text holds a character its field cannot keep (checkPageText).
QString replaceInPage(PageDefinition& page, const QList<TextHit>& hits, const QString& replacement);

// The bytes of a page file with its headline, descriptions, links and inserts those of page and
// every other line as it was (rows of objects the project no longer has included); only the
// lines whose text changed are written anew. page is the file's page as read without a
// project, with its texts changed. None when the file does not read back so.
std::optional<QByteArray> pageBytesWithTexts(const QByteArray& bytes, const QString& DatNam, const PageDefinition& page);

} // namespace vexo
