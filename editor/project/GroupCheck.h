// Looking over a file group for what would surprise the web server or the user: pages without
// their files, objects the project no longer has, links and start pages into nothing, page names
// that clash or cannot be file names, texts the files cannot keep, and a password-free address
// list that lets every visitor in.
#pragma once

#include "editor/page/ObjectIndex.h"
#include "editor/project/ProjectFile.h"
#include "editor/project/UsersFile.h"

#include <QList>
#include <QString>

namespace vexo {

struct GroupFinding {
    QString kind;    // a stable word for scripts, e.g. "missing-page-file"
    QString page;    // the page concerned, if any
    QString message; // German, for the user
    QStringList proposals; // missing objects and macros: the entries that could replace them, best first
};

struct GroupToCheck {
    QString dataDir;
    QString groupName;
    ProjectSettings project;
    QList<WebUser> users;
    // The host project's entries; null when no execution file could be read, which skips the
    // checks of objects and macros.
    const ObjectIndex* objBox = nullptr;
};

QList<GroupFinding> CheckGroup(const GroupToCheck& group);

} // namespace vexo
