#include "editor/project/RefreshAllPages.h"

#include "editor/page/PageFile.h"
#include "editor/page/PageTextRules.h"
#include "shared/ExtFuncs.h"
#include "shared/ResourceStrings.h"

namespace vexo {

namespace {

QStringList droppedRows(const QList<PageObjectRow>& rows)
{
    QStringList names;
    for (const PageObjectRow& row : rows)
        if (!row.entry && !row.name.trimmed().isEmpty())
            names.append(row.name);
    return names;
}

} // namespace

RefreshReport RefreshAllPages(EditorValues& values, const QStringList& pages,
                              const ObjectIndex& objBox, Messages& messages, const QLocale& locale)
{
    RefreshReport report;
    if (values.Model.ObjectList.isEmpty() || values.GroupName.isEmpty())
        return report;
    report.ran = true;
    for (const QString& name : pages) {
        PageRefresh refresh;
        refresh.page = name;
        if (isBlank(name) || !forbiddenCharacter(name, PageText::PageName).isNull()) {
            messages.error(rs::format(rs::PageNameNotFileName, {name}));
            report.pages.append(refresh);
            continue;
        }
        refresh.path = pageFilePath(values.DataDir, values.GroupName, name);
        PageDefinition page;
        page.SiteName = name;
        if (LoadHTMLSourcePage(refresh.path, page, objBox, messages) == PageReadResult::Complete) {
            refresh.droppedObjects = droppedRows(page.Objects);
            refresh.droppedMacros = droppedRows(page.Macros);
            refresh.written = CreateHTMLSourcePage(refresh.path, page, values.Model.TypeList, messages, locale);
        }
        report.pages.append(refresh);
    }
    values.StoredExecFileDate = values.Model.ExecFileDate;
    return report;
}

} // namespace vexo
