/*
 * Collects where the pages of a group use objects and macros, and what leads to each page, so that
 * later questions are answered from memory. Pages are added one at a time; rows are filed under
 * the object name with case folded, links under the exact page name. Users and the group's start
 * page are kept apart and compared when a page is asked about.
 */
#include "editor/project/CrossReference.h"

#include "editor/page/PageFile.h"
#include "editor/project/GroupFiles.h"
#include "shared/ExtFuncs.h"

#include <QSet>

namespace vexo {

QString internalLinkTarget(const PageLink& link)
{
    if (link.target.isEmpty() || link.target.startsWith(u'>'))
        return {};
    return link.target;
}

void CrossReference::addPage(const QString& pageName, const PageDefinition& page)
{
    pages_.append(pageName);
    for (const RowKind kind : {RowKind::Object, RowKind::Macro}) {
        const QList<PageObjectRow>& rows = kind == RowKind::Object ? page.Objects : page.Macros;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const PageObjectRow& row = rows[i];
            if (isBlank(row.name))
                continue;
            const QString folded = row.name.toCaseFolded();
            QList<RowUse>& uses = rowsByName_[folded];
            // An empty list means the name is new, so this test must come before the append. With
            // "Temp" first and "TEMP" later, both uses share one list and the name list holds only
            // "Temp".
            if (uses.isEmpty())
                names_.append(row.name);
            // The index counts blank rows too, so it is the row's position in the page's own list.
            uses.append({pageName, kind, i, row.name, row.description, row.fileSource, row.fileNumber,
                         row.entry != nullptr});
        }
    }
    for (qsizetype i = 0; i < page.Links.size(); ++i) {
        const QString target = internalLinkTarget(page.Links[i]);
        if (target.isEmpty())
            continue;
        linksByTarget_[target].append({pageName, i, page.Links[i].name});
    }
}

void CrossReference::setUsers(const QList<WebUser>& users)
{
    users_.clear();
    for (const WebUser& user : users)
        if (!isBlank(user.name))
            users_.append(user);
}

QList<RowUse> CrossReference::rowsUsing(const QString& name) const
{
    return rowsByName_.value(name.toCaseFolded());
}

qsizetype CrossReference::pagesUsing(const QString& name) const
{
    // A set, because an object in three rows of one page counts as one page.
    QSet<QString> pages;
    for (const RowUse& use : rowsByName_.value(name.toCaseFolded()))
        pages.insert(use.page);
    return pages.size();
}

PageUses CrossReference::usesOfPage(const QString& page) const
{
    PageUses uses;
    uses.links = linksByTarget_.value(page);
    for (const WebUser& user : users_)
        if (user.startPage == page)
            uses.users.append(user.name);
    // Without the first test an empty name would match a group that has no start page.
    uses.groupStartPage = !page.isEmpty() && startPage_ == page;
    return uses;
}

CrossReference buildCrossReference(const QString& dataDir, const QString& groupName, const QStringList& pages,
                                   const QString& startPage, const QList<WebUser>& users,
                                   const ObjectIndex& objBox, Messages& messages)
{
    CrossReference reference;
    reference.setStartPage(startPage);
    reference.setUsers(users);
    for (const QString& name : pages) {
        if (!isPageFileName(name))
            continue; // names no file
        PageDefinition page;
        page.SiteName = name;
        const PageReadResult result = LoadHTMLSourcePage(pageFilePath(dataDir, groupName, name), page, objBox, messages);
        // Any other result, even an incomplete read, still adds the rows and links that were
        // loaded.
        if (result == PageReadResult::NotOpened || result == PageReadResult::NotAPageFile)
            continue;
        reference.addPage(name, page);
    }
    return reference;
}

} // namespace vexo
