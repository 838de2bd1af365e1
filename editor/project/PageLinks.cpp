/*
 * Changes links in two stages. The first reads the pages and works out in memory the new bytes of
 * those that link to the given target; no file is touched. The second stores the old bytes from
 * that reading as a restore point and then replaces the files in one batch.
 */
#include "editor/project/PageLinks.h"

#include "editor/page/PageFile.h"
#include "editor/project/CrossReference.h"
#include "editor/project/GroupFiles.h"
#include "platform/AtomicFile.h"
#include "shared/FileLimits.h"
#include "shared/ResourceStrings.h"

#include <QFileInfo>

namespace vexo {

QList<PageRewrite> linksFollowingPage(const QString& dataDir, const QString& groupName, const QStringList& pages,
                                      const QString& from, const QString& to, Messages& messages, QStringList* failed)
{
    QList<PageRewrite> rewrites;
    for (const QString& name : pages) {
        if (!isPageFileName(name))
            continue;
        PageRewrite rewrite{name, pageFilePath(dataDir, groupName, name), {}, {}};
        PageDefinition page;
        RecordingMessages reading;
        // Only the links matter, so the page is read against an empty object index. Messages are
        // collected apart, because a file that does not exist is passed over silently.
        if (LoadHTMLSourcePage(rewrite.path, page, ObjectIndex(), reading, &rewrite.before) != PageReadResult::Complete) {
            // A page that is not there has no links to change.
            if (QFileInfo::exists(rewrite.path)) {
                for (const QString& text : reading.texts())
                    messages.error(text);
                if (failed)
                    failed->append(name);
            }
            continue;
        }
        QList<PageLink> links;
        bool changed = false;
        for (const PageLink& link : page.Links) {
            if (internalLinkTarget(link) != from) {
                links.append(link);
                continue;
            }
            // Order is kept: with links A, B, A and `from` A, the result is C, B, C for `to` C,
            // and just B for an empty `to`.
            changed = true;
            if (to.isEmpty())
                continue;
            links.append({link.name, to});
        }
        if (!changed)
            continue;
        // The new bytes are made from the old ones, not from `page`, whose rows were read without
        // any objects.
        const std::optional<QByteArray> after = pageBytesWithLinks(rewrite.before, rewrite.path, links);
        if (!after) {
            messages.error(rs::format(rs::PageLinksNotChanged, {rewrite.path}));
            if (failed)
                failed->append(name);
            continue;
        }
        rewrite.after = *after;
        rewrites.append(rewrite);
    }
    return rewrites;
}

bool writePageRewrites(const QList<PageRewrite>& rewrites, const QList<KeptFile>& alsoKeep, RestoreStore store,
                       const QString& action, Messages& messages, QStringList* written)
{
    QList<KeptFile> kept = alsoKeep;
    for (const PageRewrite& rewrite : rewrites)
        kept.append({rewrite.path, rewrite.before});
    // Must come before the batch: when the old bytes are not kept, no page has been changed yet.
    if (!store.keep(action, kept, messages))
        return false;
    platform::AtomicFileBatch batch;
    bool ok = true;
    QStringList added;
    for (const PageRewrite& rewrite : rewrites) {
        // A page that cannot be added does not stop the others, so a false result can still go
        // with pages written.
        if (const int err = batch.add(rewrite.path, rewrite.after)) {
            messages.error(writeFailureMessage(err, rewrite.path));
            ok = false;
        } else {
            added.append(rewrite.path);
        }
    }
    for (const auto& failure : batch.commit()) {
        messages.error(writeFailureMessage(failure.error, failure.path));
        // Being added is not yet being written. If of three pages the second fails here and the
        // first failed in add, only the third is named in `written`.
        added.removeAll(failure.path);
        ok = false;
    }
    if (written)
        for (const PageRewrite& rewrite : rewrites)
            if (added.contains(rewrite.path))
                written->append(rewrite.page);
    return ok;
}

} // namespace vexo
