// The whole site of a file group as HTML files in one folder, to look through or hand on before
// it goes live: one file per page, named after its page file (G_P.html), with the navigation
// links between them, and index.html with the pages and the users.
#pragma once

#include "editor/page/ObjectIndex.h"
#include "editor/project/ProjectFile.h"
#include "editor/project/UsersFile.h"

#include <QLocale>
#include <QString>

namespace vexo {

struct SiteSource {
    QString dataDir;
    QString groupName;
    ProjectSettings project;
    QList<WebUser> users;
    QString usersProblem; // why the users file could not be read; empty when it was
    const ObjectIndex* objBox = nullptr; // filled from the host project
    const NamedList<TStrObj>* typeList = nullptr;
    QLocale locale;
};

struct PagePreviewResult {
    QString page;
    QString fileName; // in the output folder; empty when no file was written for the page
    QString problem;  // why the page could not be shown; empty when it was
};

struct SitePreviewResult {
    QList<PagePreviewResult> pages;
    QString indexProblem; // why index.html could not be written
    bool complete() const;
};

// The file of a page's preview: the page file's name with ".html" in place of ".SHT".
QString pagePreviewFileName(const QString& groupName, const QString& pageName);

// Writes every page of the project's list and index.html into outDir, which is created when
// missing. A page that cannot be read gets a file that says why, so that links to it still
// lead somewhere; a page whose name cannot be a file name gets none. Links to pages of the
// group lead to their files, links to other pages nowhere.
SitePreviewResult writeSitePreview(const SiteSource& site, const QString& outDir);

} // namespace vexo
