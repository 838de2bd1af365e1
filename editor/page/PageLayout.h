// Carrying the look of one page over to others: chosen parts of a page's settings, and nothing
// else of the page that takes them.
#pragma once

#include "editor/page/PageDefinition.h"

#include <QByteArray>
#include <QFlags>
#include <QString>

#include <optional>

namespace vexo {

enum class LayoutPart {
    Fonts = 0x01,   // the four samples, the background colour and picture
    Sizes = 0x02,   // sizes, margins and widths, picture stretch, the browser width and scaling
    Order = 0x04,   // build order and the object table's columns
    Refresh = 0x08, // the automatic refresh and its seconds
    Links = 0x10,   // the navigation links
    Html = 0x20,    // both HTML inserts
};
Q_DECLARE_FLAGS(LayoutParts, LayoutPart)
Q_DECLARE_OPERATORS_FOR_FLAGS(LayoutParts)

struct LayoutPartName {
    LayoutPart part;
    const char16_t* key;   // as vexoweb takes it
    const char16_t* label; // as the editor shows it
};
inline constexpr LayoutPartName kLayoutParts[] = {
    {LayoutPart::Fonts, u"fonts", u"Schriften und Farben"},
    {LayoutPart::Sizes, u"sizes", u"Größen, Ränder und Breiten"},
    {LayoutPart::Order, u"order", u"Reihenfolge des Seitenaufbaus und Spalten"},
    {LayoutPart::Refresh, u"refresh", u"Automatische Aktualisierung"},
    {LayoutPart::Links, u"links", u"Navigationslinks"},
    {LayoutPart::Html, u"html", u"HTML-Einfügungen"},
};
inline constexpr LayoutParts kAllLayoutParts = LayoutParts(0x3F);

// The target with the chosen parts of the source. A target with an input switched on keeps its
// automatic refresh off, as a page with inputs cannot refresh itself.
void takeLayout(PageDefinition& target, const PageDefinition& source, LayoutParts parts);

// How a new page starts, its content empty. With a template page (the group's "Vorlage für neue
// Seiten"): every part of the template's look above, links and HTML inserts included, as a
// site's pages share their navigation. Without one: the look of the page opened before, its
// backgrounds white.
PageDefinition newPageLook(const PageDefinition& pageBefore, const PageDefinition* templatePage);

// The bytes of a page file with the chosen parts of the source, every line outside them as it
// was: the lines of the chosen keys take the writer's form, a build order that shows other
// blocks moves the file's block sections into it (a block shown anew starts from what the page
// holds, a block hidden loses its lines, as the page editor would store it). HTML inserts and
// links go only where the page shows their blocks. None when the file is no page file that
// reads back as the page with these parts.
std::optional<QByteArray> pageBytesWithLayout(const QByteArray& bytes, const QString& DatNam, const PageDefinition& source,
                                              LayoutParts parts);

} // namespace vexo
