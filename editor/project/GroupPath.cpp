/*
 * Splits a project file's path, made absolute, into the folder and the group name that the group's
 * other file paths are built from.
 */
#include "editor/project/GroupPath.h"

#include <QDir>
#include <QFileInfo>

namespace vexo {

GroupPath groupPathOfProjectFile(const QString& projectFile)
{
    const QFileInfo file(projectFile);
    GroupPath group;
    group.dataDir = QDir::toNativeSeparators(file.absolutePath());
    if (!group.dataDir.endsWith(QDir::separator()))
        group.dataDir += QDir::separator();
    group.groupName = file.completeBaseName();
    return group;
}

} // namespace vexo
