// Links that follow a page: when a page is renamed, the links to it on the group's pages lead to
// the new name; when it is deleted, they can go with it. Only the links of those pages change.
#pragma once

#include "editor/project/RestorePoints.h"
#include "shared/Messages.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vexo {

// A page file's bytes before and after its links changed.
struct PageRewrite {
    QString page;
    QString path;
    QByteArray before;
    QByteArray after;
};

// For every page of the list whose links lead to `from`: its bytes with those links leading to
// `to`, or without them when `to` is empty. A page whose file cannot be read completely, or whose
// links cannot be changed alone, is reported and named in failed; its file stays.
QList<PageRewrite> linksFollowingPage(const QString& dataDir, const QString& groupName, const QStringList& pages,
                                      const QString& from, const QString& to, Messages& messages,
                                      QStringList* failed = nullptr);

// Keeps the old bytes of the rewritten pages and of alsoKeep as one restore point, then replaces
// the pages all at once (each file whole, old or new, whatever stops the program). False after a
// message when the point could not be kept (and the user did not go on) or a page could not be
// written; the pages written are in written.
bool writePageRewrites(const QList<PageRewrite>& rewrites, const QList<KeptFile>& alsoKeep, RestoreStore store,
                       const QString& action, Messages& messages, QStringList* written = nullptr);

} // namespace vexo
