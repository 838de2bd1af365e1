// The cross-reference of a file group: for every object and macro name the pages and rows that
// show it, and for every page the links that lead to it, the users who start on it and whether it
// is the group's start page. Built from the page files and the project and users files, so that a
// user sees where a device is used before changing it, and a page before renaming or deleting it.
#pragma once

#include "editor/page/ObjectIndex.h"
#include "editor/page/PageDefinition.h"
#include "editor/project/ReplacementIndex.h"
#include "editor/project/UsersFile.h"
#include "shared/Messages.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace vexo {

// One row of a page that shows a name.
struct RowUse {
    QString page;
    RowKind kind = RowKind::Object;
    qsizetype row = 0;    // position among the page's object rows or macro rows
    QString name;         // as the page spells it
    QString description;
    QChar source;         // the row's stored reference: "O", "V", "M", or none
    qint32 number = 0;
    bool resolved = false; // the current project has its entry (false without a project)
};

// One link of a page that leads to another page.
struct LinkUse {
    QString page;         // the page that holds the link
    qsizetype link = 0;   // its position in the page's links
    QString linkName;
};

struct PageUses {
    QList<LinkUse> links;   // links on other pages (and on the page itself) that lead to it
    QStringList users;      // users whose start page it is
    bool groupStartPage = false;

    bool isEmpty() const { return links.isEmpty() && users.isEmpty() && !groupStartPage; }
};

class CrossReference {
public:
    // Adds what a page shows and where its links lead. Rows without a name are not counted.
    void addPage(const QString& pageName, const PageDefinition& page);
    void setStartPage(const QString& page) { startPage_ = page; }
    void setUsers(const QList<WebUser>& users);

    // The rows that show the name, without regard to letter case, in the order the pages were
    // added.
    QList<RowUse> rowsUsing(const QString& name) const;
    // How many pages show the name at least once.
    qsizetype pagesUsing(const QString& name) const;
    // Every name the pages show, as first spelled, in the order first seen.
    const QStringList& names() const { return names_; }
    // The pages added, in order.
    const QStringList& pages() const { return pages_; }

    // What leads to the page (its name as the project file lists it; links must name it exactly).
    PageUses usesOfPage(const QString& page) const;

private:
    QStringList pages_;
    QStringList names_;
    QHash<QString, QList<RowUse>> rowsByName_; // by case-folded name
    QHash<QString, QList<LinkUse>> linksByTarget_;
    QList<WebUser> users_;
    QString startPage_;
};

// The page a link leads to ("Flur" → "Küche" gives "Küche"); empty for an
// external link (">https://…") and a link without a target.
QString internalLinkTarget(const PageLink& link);

// Reads every page of the list (pages that cannot be read are reported through messages and
// counted with what was read of them) and takes the start page from the project settings'
// StartPage. objBox decides RowUse::resolved; an empty index leaves every row unresolved.
CrossReference buildCrossReference(const QString& dataDir, const QString& groupName, const QStringList& pages,
                                   const QString& startPage, const QList<WebUser>& users,
                                   const ObjectIndex& objBox, Messages& messages);

} // namespace vexo
