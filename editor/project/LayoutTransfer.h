// Carrying the look of one page of a group over to others (pageBytesWithLayout), every page file
// read and checked before one of them is written.
#pragma once

#include "editor/page/PageLayout.h"
#include "editor/project/PageLinks.h"
#include "shared/Messages.h"

#include <optional>

namespace vexo {

// For every target page other than the source: its bytes with the chosen parts of the source
// page. A target whose file cannot be read completely or changed so alone is reported and named
// in failed; its file stays. A target the parts leave as it is needs no rewrite and gets none.
// None when the source page cannot be read (reported).
std::optional<QList<PageRewrite>> layoutRewrites(const QString& dataDir, const QString& groupName, const QString& source,
                                                 const QStringList& targets, LayoutParts parts, Messages& messages,
                                                 QStringList* failed = nullptr);

} // namespace vexo
