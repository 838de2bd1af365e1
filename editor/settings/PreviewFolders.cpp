/*
 * Creates, recognises and removes temporary folders that carry their owner's process id in the
 * name. makePreviewFolder writes the id and previewFolderProcess reads it back.
 * CleanUpPreviewFolders relies on that to spare the folders of running processes.
 */
#include "editor/settings/PreviewFolders.h"

#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QDirIterator>

namespace vexo {

namespace {

const QString kPrefix = QStringLiteral("WEBServerVexo-preview-");

} // namespace

std::unique_ptr<QTemporaryDir> makePreviewFolder(const QString& tempRoot)
{
    return std::make_unique<QTemporaryDir>(
        QDir(tempRoot).filePath(kPrefix + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX")));
}

qint64 previewFolderProcess(const QString& folderName)
{
    if (!folderName.startsWith(kPrefix))
        return 0;
    const QStringView rest = QStringView(folderName).sliced(kPrefix.size());
    const qsizetype dash = rest.indexOf(u'-');
    // Needs something on both sides of the dash: "-abc" and "1234-" give 0.
    if (dash < 1 || dash == rest.size() - 1)
        return 0;
    const QStringView digits = rest.first(dash);
    // toLongLong would also take a leading sign, as in "+12".
    if (!digits.front().isDigit())
        return 0;
    bool ok = false;
    const qint64 process = digits.toLongLong(&ok);
    return ok && process > 0 ? process : 0;
}

void CleanUpPreviewFolders(const QString& tempRoot)
{
    const qint64 self = QCoreApplication::applicationPid();
    // Folders only, never a link: what a link leads to is not ours to remove.
    QDirIterator it(tempRoot, {kPrefix + u'*'}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const qint64 owner = previewFolderProcess(it.fileName());
        // Owner 0 means the name only shares the prefix, so the folder stays.
        if (owner > 0 && owner != self && !platform::processRuns(owner))
            QDir(it.filePath()).removeRecursively();
    }
}

} // namespace vexo
