// Rewriting every page of a file group after the execution file changed: each page file is read
// and written back under its own name, so its object references follow the current host project
// and rows whose objects left the project are dropped.
#pragma once

#include "editor/page/ObjectIndex.h"
#include "editor/settings/EditorValues.h"
#include "shared/Messages.h"

#include <QLocale>
#include <QStringList>

#include <functional>

namespace vexo {

struct PageRefresh {
    QString page;
    QString path;
    bool written = false;
    QStringList droppedObjects; // rows whose object the project no longer has
    QStringList droppedMacros;
};

struct RefreshReport {
    bool ran = false;     // false when there was no host project or no group
    bool stopped = false; // the progress callback stopped it before the last page
    QList<PageRefresh> pages; // the pages handled, in order
    qsizetype rewritten() const;
};

// One line for the status area: how many pages were rewritten, how many rows were removed, and
// the first page that could not be written, if any.
QString refreshSummary(const RefreshReport& report);

// Told after each page how many of the pages are done and how many there are; returns false to
// stop there.
using RefreshProgress = std::function<bool(qsizetype done, qsizetype total)>;

// Does nothing without an entry in ObjectList or without a group name. Otherwise every page of
// the list, in order: a page that cannot be read completely, or a file that is not a page file,
// is reported by the reader and not written (writing it would replace a page that exists but
// could not be read); a page name that cannot be a file name is reported and skipped. Then
// StoredExecFileDate := ExecFileDate.
// When progress stops it, the pages done so far are replaced and the others keep their files;
// StoredExecFileDate then stays, so that the next Save or closing rewrites them all again.
// objBox must have been filled from values.Model.
RefreshReport RefreshAllPages(EditorValues& values, const QStringList& pages,
                              const ObjectIndex& objBox, Messages& messages,
                              const QLocale& locale = QLocale(), const RefreshProgress& progress = {});

} // namespace vexo
