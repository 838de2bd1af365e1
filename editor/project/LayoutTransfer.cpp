/*
 * Works out in memory what each target page file would contain with the source page's look, and
 * writes nothing itself. The source is read once, then every target is read, changed and compared
 * on its own, so one bad target does not stop the rest.
 */
#include "editor/project/LayoutTransfer.h"

#include "editor/page/PageFile.h"
#include "shared/ResourceStrings.h"

namespace vexo {

std::optional<QList<PageRewrite>> layoutRewrites(const QString& dataDir, const QString& groupName, const QString& source,
                                                 const QStringList& targets, LayoutParts parts, Messages& messages,
                                                 QStringList* failed)
{
    PageDefinition look;
    // An empty object index is enough, as only the look is taken from this page.
    if (LoadHTMLSourcePage(pageFilePath(dataDir, groupName, source), look, ObjectIndex(), messages) != PageReadResult::Complete)
        return std::nullopt;
    QList<PageRewrite> rewrites;
    for (const QString& name : targets) {
        if (name.compare(source, Qt::CaseInsensitive) == 0)
            continue;
        PageRewrite rewrite{name, pageFilePath(dataDir, groupName, name), {}, {}};
        PageDefinition page;
        // Held back so that messages of a complete reading are dropped and only those of a failed
        // one reach the user.
        RecordingMessages reading;
        std::optional<QByteArray> after;
        const PageReadResult read = LoadHTMLSourcePage(rewrite.path, page, ObjectIndex(), reading, &rewrite.before);
        if (read != PageReadResult::Complete) {
            for (const QString& text : reading.texts())
                messages.error(text);
        } else if (!(after = pageBytesWithLayout(rewrite.before, rewrite.path, look, parts))) {
            messages.error(rs::format(rs::PageLayoutNotChanged, {rewrite.path}));
        }
        if (!after) {
            if (failed)
                failed->append(name);
            continue;
        }
        if (*after == rewrite.before)
            continue;
        rewrite.after = *after;
        rewrites.append(rewrite);
    }
    return rewrites;
}

} // namespace vexo
