#include "editor/project/RefreshAllPages.h"

#include "editor/page/PageFile.h"
#include "editor/page/PageTextRules.h"
#include "platform/AtomicFile.h"
#include "shared/ExtFuncs.h"
#include "shared/FileLimits.h"
#include "shared/ResourceStrings.h"

#include <algorithm>

namespace vexo {

namespace {

QStringList droppedRows(const QList<PageObjectRow>& rows)
{
    QStringList names;
    for (const PageObjectRow& row : rows)
        if (!row.entry && !isBlank(row.name))
            names.append(row.name);
    return names;
}

} // namespace

QString refreshSummary(const RefreshReport& report)
{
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

RefreshReport RefreshAllPages(EditorValues& values, const QStringList& pages, const ObjectIndex& objBox,
                              Messages& messages, const QLocale& locale, const RefreshProgress& progress)
{
    RefreshReport report;
    if (values.Model.isEmpty() || values.GroupName.isEmpty())
        return report;
    report.ran = true;
    // All pages are written beside their files first and replaced after one flush of the disk:
    // a thousand pages need not wait for a thousand flushes.
    platform::AtomicFileBatch batch;
    QHash<QString, qsizetype> byPath;
    for (const QString& name : pages) {
        PageRefresh refresh;
        refresh.page = name;
        if (isBlank(name) || !forbiddenCharacter(name, PageText::PageName).isNull()) {
            messages.error(rs::format(rs::PageNameNotFileName, {name}));
        } else {
            refresh.path = pageFilePath(values.DataDir, values.GroupName, name);
            PageDefinition page;
            page.SiteName = name;
            if (LoadHTMLSourcePage(refresh.path, page, objBox, messages) == PageReadResult::Complete) {
                refresh.droppedObjects = droppedRows(page.Objects);
                refresh.droppedMacros = droppedRows(page.Macros);
                const int err = batch.add(refresh.path, pageFileBytes(page, values.Model.TypeList, locale));
                if (err != 0)
                    messages.error(writeFailureMessage(err, refresh.path));
                refresh.written = err == 0;
                byPath.insert(refresh.path, report.pages.size());
            }
        }
        report.pages.append(refresh);
        if (progress && !progress(report.pages.size(), pages.size()) && report.pages.size() < pages.size()) {
            report.stopped = true;
            break;
        }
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
