// Restore points of the tests go to a folder of the run, never into the tester's own data.
#pragma once

#include <QTemporaryDir>

#include <memory>

namespace vexo::test {

inline std::unique_ptr<QTemporaryDir> restorePointsOfThisRun()
{
    if (!qEnvironmentVariableIsEmpty("VEXO_RESTORE_DIR"))
        return nullptr;
    auto folder = std::make_unique<QTemporaryDir>();
    qputenv("VEXO_RESTORE_DIR", folder->path().toUtf8());
    return folder;
}

} // namespace vexo::test
