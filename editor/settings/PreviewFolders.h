// The folders in which the page editor's "Im Browser öffnen" writes its page: one per running
// editor in the system's temporary folder, "WEBServerVexo-preview-<process id>-<random>". The
// editor removes its own when it ends; one left by an editor that was killed is removed at the
// next start.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace vexo {

// A new preview folder of this process in tempRoot; check isValid().
std::unique_ptr<QTemporaryDir> makePreviewFolder(const QString& tempRoot = QDir::tempPath());

// The process a folder name of that pattern belongs to; 0 for any other name.
qint64 previewFolderProcess(const QString& folderName);

// Removes the preview folders in tempRoot whose editor no longer runs, with everything in them.
// Never reports anything; a folder that cannot be removed stays.
void CleanUpPreviewFolders(const QString& tempRoot = QDir::tempPath());

} // namespace vexo
