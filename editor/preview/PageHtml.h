// A page definition as HTML + CSS: how the page will roughly look on the web server, which
// renders it itself. Every text of the page is escaped; the two HTML inserts go in as written.
#pragma once

#include "editor/page/PageDefinition.h"

#include <QLocale>
#include <QString>

#include <functional>

namespace vexo {

enum class HtmlFlavour {
    Browser,  // standard HTML + CSS for a web browser: input fields and macro buttons as such
    RichText, // for Qt's rich text, which has no form controls: they become framed cells
};

struct PageHtmlOptions {
    HtmlFlavour flavour = HtmlFlavour::Browser;
    QLocale locale; // of the sample values
    const NamedList<TStrObj>* typeList = nullptr; // state names of variables
    // The address of the file that shows a page of the group, by the link target's page name;
    // an empty text (or no function) leaves the link without an address.
    std::function<QString(const QString& pageName)> pageAddress;
    // At most this many rows of the objects table; a line after them tells how many more the
    // page has and how many of those the project lacks. Negative: every row.
    qsizetype maxObjectRows = -1;
};

QString pageHtml(const PageDefinition& page, const PageHtmlOptions& options = {});

// Left margins are set in millimetres; CSS pixels are 1/96 inch.
int millimetresToPixels(int millimetres);

// The marker beside a row whose object the project does not have.
QString missingObjectMarker();

} // namespace vexo
