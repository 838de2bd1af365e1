// Finding and replacing text across the pages of a group (findInPage, replaceInPage), every
// page read and checked before one of them is written.
#pragma once

#include "editor/page/PageSearch.h"
#include "editor/project/PageLinks.h"
#include "shared/Messages.h"

#include <optional>

namespace vexo {

// The hits in the pages, page by page in the list's order, each with its page's name. A page
// whose file cannot be read completely is reported and left out.
QList<TextHit> findInPages(const QString& dataDir, const QString& groupName, const QStringList& pages,
                           const SearchOptions& options, Messages& messages);

// The pages' bytes with the text of these hits replaced, each page's other lines as they were.
// None, after a message, when any page refuses: a text no longer as found, a character a field
// cannot keep, a file that cannot be read or changed so; then nothing is to be written.
std::optional<QList<PageRewrite>> replacementRewrites(const QString& dataDir, const QString& groupName,
                                                      const QList<TextHit>& hits, const QString& replacement,
                                                      Messages& messages);

} // namespace vexo
