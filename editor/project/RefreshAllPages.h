// Rewriting every page of a file group after the execution file changed: each page file is read
// and written back under its own name, so its object references follow the current host project
// and rows whose objects left the project are dropped.
#pragma once

#include "editor/page/ObjectIndex.h"
#include "editor/project/MissingObjects.h"
#include "editor/settings/EditorValues.h"
#include "shared/Messages.h"

#include <QLocale>
#include <QStringList>

#include <functional>

namespace vexo {

struct PageRefresh {
    QString page;
    QString path;
    bool rewritable = false; // read completely: the refresh writes it (or would, in a dry run)
    bool written = false;
    qsizetype rows = 0;         // object and macro rows the page held
    qsizetype updatedRows = 0;  // rows kept whose line changes: a reference the project renumbered
    qsizetype replacedRows = 0; // missing rows that a decision gave another entry
    QStringList droppedObjects; // rows whose object the project no longer has
    QStringList droppedMacros;
    QStringList undecided;      // missing rows without a decision, while they hold the refresh
};

// Guarded writes unless the refresh would remove more than half of the rows of all pages, which
// is what an execution file cut short looks like (the format has no end mark): then it asks,
// "Nein" being the default, and writes nothing unless the answer is "Ja". Forced writes whatever
// it removes; DryRun writes nothing and only reports.
enum class RefreshMode { Guarded, Forced, DryRun };

struct RefreshReport {
    bool ran = false;      // false when there was no host project or no group
    bool stopped = false;  // the progress callback stopped it before the last page
    bool heldBack = false; // the guard held it back: nothing was written
    // Rows of missing objects or macros were left undecided (MissingDecisions::Undecided::Hold):
    // nothing was written.
    bool heldForDecisions = false;
    QList<PageRefresh> pages; // the pages handled, in order
    qsizetype rewritten() const;
    qsizetype rows() const;        // of the pages read completely
    qsizetype removedRows() const; // likewise
    // More than half of the rows go: what an execution file cut short looks like.
    bool removesMostRows() const;
};

// One line for the status area: how many pages were rewritten, how many rows were removed, and
// the first page that could not be written, if any; or that the guard held all pages back.
QString refreshSummaryText(const RefreshReport& report);

// Told after each page how many of the pages are done and how many there are; returns false to
// stop there.
using RefreshProgress = std::function<bool(qsizetype done, qsizetype total)>;

// Rows whose object or macro the project no longer has are replaced or removed as decisions say
// (applyMissingDecisions); while one is left undecided under Undecided::Hold nothing is written.
// The guard counts the rows the decisions remove.
// Does nothing without an entry in ObjectList or without a group name. Otherwise every page of
// the list, in order: a page that cannot be read completely, or a file that is not a page file,
// is reported by the reader and not written (writing it would replace a page that exists but
// could not be read); a page name that cannot be a file name is reported and skipped. Then
// StoredExecFileDate := ExecFileDate.
// When progress stops it, the pages done so far are replaced and the others keep their files;
// StoredExecFileDate then stays, so that the next Save or closing rewrites them all again, as it
// does after a dry run or when the guard held the pages back (see RefreshMode).
// objBox must have been filled from values.Model.
RefreshReport RefreshAllPages(EditorValues& values, const QStringList& pages,
                              const ObjectIndex& objBox, const MissingDecisions& decisions,
                              Messages& messages, const QLocale& locale = QLocale(),
                              const RefreshProgress& progress = {}, RefreshMode mode = RefreshMode::Guarded);
// Without decisions: every row as the reader resolved it (MissingDecisions::asRead()).
RefreshReport RefreshAllPages(EditorValues& values, const QStringList& pages,
                              const ObjectIndex& objBox, Messages& messages,
                              const QLocale& locale = QLocale(), const RefreshProgress& progress = {},
                              RefreshMode mode = RefreshMode::Guarded);

} // namespace vexo
