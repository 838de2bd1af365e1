#include "editor/project/RefreshAllPages.h"

#include "editor/page/PageFile.h"
#include "editor/page/PageTextRules.h"
#include "editor/project/RestorePoints.h"
#include "platform/AtomicFile.h"
#include "shared/ExtFuncs.h"
#include "shared/FileLimits.h"
#include "shared/ResourceStrings.h"
#include "shared/TextLines.h"
#include "shared/WorkSharing.h"

#include <QFileInfo>

#include <algorithm>
#include <thread>
#include <vector>

namespace vexo {

namespace {

qsizetype namedRows(const QList<PageObjectRow>& rows)
{
    return std::count_if(rows.begin(), rows.end(), [](const PageObjectRow& row) { return !isBlank(row.name); });
}

// Whether a write would take the file: write permission for someone, and for this user.
bool writable(const QString& path)
{
    const QFileInfo info(path);
    return info.isWritable() && (info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
}

bool isRowLine(QByteArrayView line)
{
    return line.startsWith("OBJROW=") || line.startsWith("MACRO=");
}

// The rows of the new file whose line the old file does not hold as it stands.
qsizetype changedRowLines(const QByteArray& before, const QByteArray& after)
{
    QHash<QByteArray, qsizetype> old;
    forEachLine(before, [&](QByteArrayView line) {
        if (isRowLine(line))
            ++old[line.toByteArray()];
    });
    qsizetype changed = 0;
    forEachLine(after, [&](QByteArrayView line) {
        if (!isRowLine(line))
            return;
        const auto it = old.find(line.toByteArray());
        if (it == old.end() || it.value() == 0)
            ++changed;
        else
            --it.value();
    });
    return changed;
}

// A page read and built anew, before anything is written: work that any thread may do, as it
// reads the files, the index and the types and changes nothing they share.
struct PreparedPage {
    PageRefresh refresh; // rewritable when the page was read completely
    QByteArray before;
    QByteArray after;
    bool same = false;          // after holds the bytes of before
    bool sameWritable = false;  // and a write would take the file
    RecordingMessages messages; // told in the order of the pages once they are handled
};

void preparePage(PreparedPage& prepared, const QString& name, const EditorValues& values,
                 const ObjectIndex& objBox, const MissingDecisions& decisions, const QLocale& locale)
{
    PageRefresh& refresh = prepared.refresh;
    refresh.page = name;
    if (isBlank(name) || forbiddenCharacter(name, PageText::PageName)) {
        prepared.messages.error(rs::format(rs::PageNameNotFileName, {name}));
        return;
    }
    refresh.path = pageFilePath(values.DataDir, values.GroupName, name);
    PageDefinition page;
    page.SiteName = name;
    if (LoadHTMLSourcePage(refresh.path, page, objBox, prepared.messages, &prepared.before) != PageReadResult::Complete)
        return;
    refresh.rewritable = true;
    refresh.rows = namedRows(page.Objects) + namedRows(page.Macros);
    AppliedDecisions applied = applyMissingDecisions(page, decisions);
    refresh.replacedRows = applied.replaced;
    refresh.droppedObjects = std::move(applied.removedObjects);
    refresh.droppedMacros = std::move(applied.removedMacros);
    if (decisions.undecided == MissingDecisions::Undecided::Hold)
        refresh.undecided = std::move(applied.undecided);
    prepared.after = pageFileBytes(page, values.Model.TypeList, locale);
    prepared.same = prepared.before == prepared.after;
    // Asked here, beside the reading, and not where the pages are handled one after the other.
    prepared.sameWritable = prepared.same && writable(refresh.path);
    refresh.updatedRows = prepared.same ? 0 : changedRowLines(prepared.before, prepared.after);
}

// The pages of a run prepared on every core: a refresh of a large group is reading and building
// text, which the cores share page by page.
void preparePages(std::vector<PreparedPage>& run, const QStringList& pages, qsizetype first,
                  const EditorValues& values, const ObjectIndex& objBox, const MissingDecisions& decisions,
                  const QLocale& locale)
{
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, run.size());
    shareWork(run.size(), threads, [&] {
        // A copy of the locale of its own for each thread.
        return [&, own = locale](size_t i) {
            preparePage(run[i], pages[first + qsizetype(i)], values, objBox, decisions, own);
        };
    });
}

void tell(Messages& messages, const RecordingMessages& recorded)
{
    for (const RecordingMessages::Entry& entry : recorded.entries) {
        switch (entry.kind) {
        case RecordingMessages::Entry::Error: messages.error(entry.text); break;
        case RecordingMessages::Entry::Warning: messages.warning(entry.text); break;
        case RecordingMessages::Entry::Question: messages.ask(entry.text, Messages::Buttons::Ok); break;
        case RecordingMessages::Entry::Beep: messages.beep(); break;
        }
    }
}

} // namespace

QString refreshSummaryText(const RefreshReport& report)
{
    if (report.heldForDecisions) {
        QStringList names;
        for (const PageRefresh& page : report.pages)
            for (const QString& name : page.undecided)
                if (!names.contains(name, Qt::CaseInsensitive))
                    names.append(name);
        return rs::format(rs::RefreshUndecided, {QString::number(names.size())});
    }
    if (report.heldBack)
        return rs::format(rs::RefreshHeldBack, {QString::number(report.removedRows()), QString::number(report.rows())});
    qsizetype written = 0;
    qsizetype removed = 0;
    QString firstFailure;
    for (const PageRefresh& page : report.pages) {
        if (page.written) {
            ++written;
            removed += page.droppedObjects.size() + page.droppedMacros.size();
        } else if (firstFailure.isNull()) {
            firstFailure = page.page;
        }
    }
    QString summary = rs::format(rs::RefreshSummary, {QString::number(written), QString::number(removed)});
    if (!firstFailure.isNull())
        summary += rs::format(rs::RefreshFirstFailure, {firstFailure});
    return summary;
}

qsizetype RefreshReport::rewritten() const
{
    return std::count_if(pages.begin(), pages.end(), [](const PageRefresh& page) { return page.written; });
}

qsizetype RefreshReport::rows() const
{
    qsizetype count = 0;
    for (const PageRefresh& page : pages)
        count += page.rewritable ? page.rows : 0;
    return count;
}

bool RefreshReport::removesMostRows() const
{
    return 2 * removedRows() > rows();
}

qsizetype RefreshReport::removedRows() const
{
    qsizetype count = 0;
    for (const PageRefresh& page : pages)
        count += page.rewritable ? page.droppedObjects.size() + page.droppedMacros.size() : 0;
    return count;
}

RefreshReport RefreshAllPages(EditorValues& values, const QStringList& pages, const ObjectIndex& objBox,
                              Messages& messages, const QLocale& locale, const RefreshProgress& progress,
                              RefreshMode mode)
{
    return RefreshAllPages(values, pages, objBox, MissingDecisions::asRead(), messages, locale, progress, mode);
}

RefreshReport RefreshAllPages(EditorValues& values, const QStringList& pages, const ObjectIndex& objBox,
                              const MissingDecisions& decisions, Messages& messages, const QLocale& locale,
                              const RefreshProgress& progress, RefreshMode mode)
{
    RefreshReport report;
    if (values.Model.isEmpty() || values.GroupName.isEmpty())
        return report;
    report.ran = true;
    // All pages are written beside their files first and replaced after one flush of the disk:
    // a thousand pages need not wait for a thousand flushes.
    platform::AtomicFileBatch batch;
    QHash<QString, qsizetype> byPath;
    // The old bytes of every page the refresh changes: one restore point for the whole refresh,
    // whole on disk before the first page is replaced. A page that stays as it was costs nothing.
    QList<KeptFile> changed;
    // Pages are prepared a run at a time and then handled in their order, as if one by one: the
    // messages of a page come after the progress of the one before, and a stop leaves the rest
    // of its run unwritten. A run is short enough for the progress to move smoothly.
    constexpr qsizetype kRun = 32;
    for (qsizetype first = 0; first < pages.size() && !report.stopped; first += kRun) {
        std::vector<PreparedPage> run(size_t(std::min(kRun, pages.size() - first)));
        preparePages(run, pages, first, values, objBox, decisions, locale);
        for (PreparedPage& prepared : run) {
            tell(messages, prepared.messages);
            PageRefresh& refresh = prepared.refresh;
            if (refresh.rewritable && mode != RefreshMode::DryRun) {
                // Written beside the page until the guard has seen all pages. A page whose bytes
                // stay as they are already holds what a write would give it: it costs no new
                // file, no replacement and no flush. A write-protected one goes the way of every
                // write, which refuses it.
                if (prepared.sameWritable) {
                    refresh.written = true;
                } else {
                    const int err = batch.add(refresh.path, prepared.after);
                    if (err != 0)
                        messages.error(writeFailureMessage(err, refresh.path));
                    refresh.written = err == 0;
                    if (refresh.written && !prepared.same)
                        changed.append({refresh.path, prepared.before});
                    byPath.insert(refresh.path, report.pages.size());
                }
            }
            report.pages.append(refresh);
            if (progress && !progress(report.pages.size(), pages.size()) && report.pages.size() < pages.size()) {
                report.stopped = true;
                break;
            }
        }
    }
    if (mode == RefreshMode::DryRun)
        return report;
    if (std::any_of(report.pages.begin(), report.pages.end(), [](const PageRefresh& page) { return !page.undecided.isEmpty(); })) {
        // Not a row goes before the user has said what becomes of it; the batch goes uncommitted.
        report.heldForDecisions = true;
        for (PageRefresh& page : report.pages)
            page.written = false;
        return report;
    }
    if (mode == RefreshMode::Guarded && report.removesMostRows()
        && messages.ask(rs::format(rs::RefreshRemovesMostRows, {QString::number(report.removedRows()),
                                                                QString::number(report.rows())}),
                        Messages::Buttons::YesNoDefaultNo)
               != Messages::Answer::Yes) {
        // The batch goes without a commit: every page keeps its file, no temporary file stays.
        report.heldBack = true;
        for (PageRefresh& page : report.pages)
            page.written = false;
        return report;
    }
    if (!RestoreStore(values.DataDir, values.GroupName, {}, values.Restore).keep(QString::fromUtf16(rs::RefreshedAction), changed, messages)) {
        // Without a way back and without the user's word nothing is replaced.
        for (PageRefresh& page : report.pages)
            page.written = false;
        return report;
    }
    for (const auto& failure : batch.commit()) {
        messages.error(writeFailureMessage(failure.error, failure.path));
        report.pages[byPath.value(failure.path)].written = false;
    }
    if (!report.stopped)
        values.StoredExecFileDate = values.Model.ExecFileDate;
    return report;
}

} // namespace vexo
