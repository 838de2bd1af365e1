#include "editor/project/RefreshAllPages.h"

#include "editor/page/PageFile.h"
#include "editor/page/PageTextRules.h"
#include "editor/project/RestorePoints.h"
#include "platform/AtomicFile.h"
#include "shared/ExtFuncs.h"
#include "shared/FileLimits.h"
#include "shared/ResourceStrings.h"
#include "shared/TextLines.h"

#include <QFileInfo>

#include <algorithm>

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
    for (const QString& name : pages) {
        PageRefresh refresh;
        refresh.page = name;
        if (isBlank(name) || forbiddenCharacter(name, PageText::PageName)) {
            messages.error(rs::format(rs::PageNameNotFileName, {name}));
        } else {
            refresh.path = pageFilePath(values.DataDir, values.GroupName, name);
            PageDefinition page;
            page.SiteName = name;
            QByteArray before;
            if (LoadHTMLSourcePage(refresh.path, page, objBox, messages, &before) == PageReadResult::Complete) {
                refresh.rewritable = true;
                refresh.rows = namedRows(page.Objects) + namedRows(page.Macros);
                AppliedDecisions applied = applyMissingDecisions(page, decisions);
                refresh.replacedRows = applied.replaced;
                refresh.droppedObjects = std::move(applied.removedObjects);
                refresh.droppedMacros = std::move(applied.removedMacros);
                if (decisions.undecided == MissingDecisions::Undecided::Hold)
                    refresh.undecided = std::move(applied.undecided);
                const QByteArray after = pageFileBytes(page, values.Model.TypeList, locale);
                const bool same = before == after;
                refresh.updatedRows = same ? 0 : changedRowLines(before, after);
                // Written beside the page until the guard has seen all pages. A page whose bytes
                // stay as they are already holds what a write would give it: it costs no new
                // file, no replacement and no flush. A write-protected one goes the way of every
                // write, which refuses it.
                if (mode != RefreshMode::DryRun && same && writable(refresh.path)) {
                    refresh.written = true;
                } else if (mode != RefreshMode::DryRun) {
                    const int err = batch.add(refresh.path, after);
                    if (err != 0)
                        messages.error(writeFailureMessage(err, refresh.path));
                    refresh.written = err == 0;
                    if (refresh.written && !same)
                        changed.append({refresh.path, before});
                    byPath.insert(refresh.path, report.pages.size());
                }
            }
        }
        report.pages.append(refresh);
        if (progress && !progress(report.pages.size(), pages.size()) && report.pages.size() < pages.size()) {
            report.stopped = true;
            break;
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
