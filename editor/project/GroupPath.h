// Where a file group lies, read from the path of its project file (G.VWS): the one reading of
// that path for Open, the editor's command-line argument and every vexoweb command.
#pragma once

#include <QString>

namespace vexo {

struct GroupPath {
    // The project file's folder, absolute, in the system's own form and with a trailing
    // separator, as the editor keeps it and writes it into the group's files.
    QString dataDir;
    // The file name without its last extension: "Haus.alt.VWS" is the group "Haus.alt".
    QString groupName;
};

GroupPath groupPathOfProjectFile(const QString& projectFile);

} // namespace vexo
