// The values that the editor's windows share from start-up to the end of the run. One object,
// owned by the program and handed to whoever needs it.
#pragma once

#include "editor/model/GlobalDefs.h"

#include <QString>
#include <QStringList>

namespace vexo {

// The six blocks of a page and the three columns of its objects table, in index order.
const QStringList& DefaultBlockOrder();
const QStringList& DefaultColumnOrder();

// How many restore points of a group are kept and how much content they may hold together.
struct RestoreLimits {
    int points = 100;
    qint64 bytes = 200LL * 1024 * 1024;
};

struct EditorValues {
    QString GroupName;
    QString DataDir;
    QString ProgramDir;      // always with a trailing separator
    QString ExecFileName;
    double StoredExecFileDate = 0.0;
    QString BrowserPath;
    ProjectModel Model;      // ObjectList, VariableList, TypeList and ExecFileDate
    QString ModelFile;       // the execution file Model was read from; empty while none was
    RestoreLimits Restore;   // the settings RESTOREPOINTS and RESTOREMB of the editor's key
};

// DataDir joined with a file name: the system's separator in between unless DataDir ends with
// one. The paths go into the group's files, where the web server on Windows reads "C:\Daten\…".
QString pathInDataDir(const QString& dataDir, const QString& fileName);

} // namespace vexo
