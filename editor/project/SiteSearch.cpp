/*
 * Searches the pages of a group and works out what they would hold after a replacement, without
 * writing a file. findInPages loads each page and marks its hits with the page's name;
 * replacementRewrites groups the hits by that name, loads the pages again and returns their bytes
 * before and after. One page that fails ends the whole replacement, while the search goes on
 * without it.
 */
#include "editor/project/SiteSearch.h"

#include "editor/page/PageFile.h"
#include "editor/project/GroupFiles.h"
#include "shared/ResourceStrings.h"

namespace vexo {

QList<TextHit> findInPages(const QString& dataDir, const QString& groupName, const QStringList& pages,
                           const SearchOptions& options, Messages& messages)
{
    QList<TextHit> hits;
    for (const QString& name : pages) {
        if (!isPageFileName(name))
            continue;
        PageDefinition page;
        if (LoadHTMLSourcePage(pageFilePath(dataDir, groupName, name), page, ObjectIndex(), messages) != PageReadResult::Complete)
            continue;
        for (TextHit hit : findInPage(page, options)) {
            hit.page = name;
            hits.append(hit);
        }
    }
    return hits;
}

std::optional<QList<PageRewrite>> replacementRewrites(const QString& dataDir, const QString& groupName,
                                                      const QList<TextHit>& hits, const QString& replacement,
                                                      Messages& messages)
{
    QStringList pages;
    for (const TextHit& hit : hits)
        if (!pages.contains(hit.page))
            pages.append(hit.page);
    QList<PageRewrite> rewrites;
    for (const QString& name : pages) {
        PageRewrite rewrite{name, pageFilePath(dataDir, groupName, name), {}, {}};
        PageDefinition page;
        // Read afresh, since the file may have changed after the search; the new bytes are built
        // from these.
        if (LoadHTMLSourcePage(rewrite.path, page, ObjectIndex(), messages, &rewrite.before) != PageReadResult::Complete)
            return std::nullopt;
        QList<TextHit> own;
        for (const TextHit& hit : hits)
            if (hit.page == name)
                own.append(hit);
        if (const QString problem = replaceInPage(page, own, replacement); !problem.isEmpty()) {
            messages.error(problem);
            return std::nullopt;
        }
        const auto after = pageBytesWithTexts(rewrite.before, rewrite.path, page);
        if (!after) {
            messages.error(rs::format(rs::PageTextNotChanged, {rewrite.path}));
            return std::nullopt;
        }
        // Bytes that stay the same make no rewrite, so the result can be an empty list, which
        // unlike no result is a success.
        if (*after == rewrite.before)
            continue;
        rewrite.after = *after;
        rewrites.append(rewrite);
    }
    return rewrites;
}

} // namespace vexo
