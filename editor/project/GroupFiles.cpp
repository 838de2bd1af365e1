// Renaming, copying and deleting the files of a file group in its data folder.
#include "editor/project/GroupFiles.h"

#include "editor/page/PageFile.h"
#include "editor/page/PageTextRules.h"
#include "editor/project/ProjectFile.h"
#include "editor/project/UsersFile.h"
#include "shared/ExtFuncs.h"
#include "shared/ResourceStrings.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace vexo {

// An empty folder name counts as success without anything being created, so a true result does not
// prove that there is a folder to write into.
bool CreateDataDir(const QString& dataDir, Messages& messages)
{
    if (dataDir.isEmpty() || QFileInfo(dataDir).isDir())
        return true;
    std::error_code error;
    // The overload with an error code reports failure without throwing. Its return value is of no
    // use here, since it is also false when the folder was there already, so only error decides.
    std::filesystem::create_directories(std::filesystem::path(dataDir.toStdU16String()), error);
    if (!error)
        return true;
    messages.error(rs::format(rs::FolderNotCreated,
                              {dataDir, QString::fromLocal8Bit(error.message())}));
    return false;
}

namespace {

struct FileMove {
    QString from;
    QString to;
};

// The page files of both names, in list order; unusable page names are reported and left out.
QList<FileMove> pageMoves(const QString& dataDir, const QString& oldName, const QString& newName,
                          const QStringList& pages, Messages& messages)
{
    QList<FileMove> moves;
    for (const QString& page : pages) {
        // Checked before any path is built from the name. One unusable name costs only its own
        // page, the others still get their entry.
        if (!isPageFileName(page)) {
            messages.error(rs::format(rs::PageNameNotFileName, {page}));
            continue;
        }
        moves.append({pageFilePath(dataDir, oldName, page), pageFilePath(dataDir, newName, page)});
    }
    return moves;
}

// The new group's project file exists and is not the old one itself (a rename that changes only
// the letter case on a system that ignores it).
bool refuseExistingTarget(const QString& dataDir, const QString& oldName, const QString& newName,
                          Messages& messages)
{
    const QString target = projectFilePath(dataDir, newName);
    // An existing target alone is no reason to refuse: where letter case is ignored, renaming
    // "haus" to "Haus" finds the old project file under the new name. Comparing the two QFileInfo
    // objects recognises it as the same file and lets the rename go on.
    if (!QFileInfo::exists(target) || QFileInfo(target) == QFileInfo(projectFilePath(dataDir, oldName)))
        return false;
    messages.error(rs::format(rs::FileExists, {target}));
    return true;
}

} // namespace

bool isPageFileName(const QString& page)
{
    return !isBlank(page) && !forbiddenCharacter(page, PageText::PageName);
}

bool RenameGroupFiles(const QString& dataDir, const QString& oldName, const QString& newName,
                      const QStringList& pages, Messages& messages)
{
    if (refuseExistingTarget(dataDir, oldName, newName, messages))
        return false;
    // Comes after the refusal check, which lets equal names pass because target and old file are
    // then the same. Nothing has to move, and that is a success.
    if (oldName == newName)
        return true;

    QList<FileMove> moves{{projectFilePath(dataDir, oldName), projectFilePath(dataDir, newName)}};
    moves += pageMoves(dataDir, oldName, newName, pages, messages);
    moves.append({usersFilePath(dataDir, oldName), usersFilePath(dataDir, newName)});

    QStringList notMoved;
    for (const FileMove& move : moves) {
        // QFile::rename does not overwrite an existing target but returns false, so a page file
        // already lying under the new name stays intact. Asking for the source first keeps files
        // that were never written, such as a missing users file, out of the failure list.
        if (QFileInfo::exists(move.from) && !QFile::rename(move.from, move.to))
            notMoved.append(move.from);
    }
    if (!notMoved.isEmpty())
        messages.error(rs::format(rs::RenameFailed, {notMoved.join(u'\n')}));
    // True even when some files stayed behind: the result only says that the rename was not
    // refused, and the message names what is still under the old name.
    return true;
}

bool CopyGroupFiles(const QString& dataDir, const QString& oldName, const QString& newName,
                    const QStringList& pages, Messages& messages)
{
    // There is no exception for the same file here as there is in renaming: copying a stored group
    // onto its own name is refused, because its project file is found as the target.
    if (QFileInfo::exists(projectFilePath(dataDir, newName))) {
        messages.error(rs::format(rs::FileExists, {projectFilePath(dataDir, newName)}));
        return false;
    }
    QList<FileMove> copies{{projectFilePath(dataDir, oldName), projectFilePath(dataDir, newName)},
                           {usersFilePath(dataDir, oldName), usersFilePath(dataDir, newName)}};
    copies += pageMoves(dataDir, oldName, newName, pages, messages);
    for (const FileMove& copy : copies) {
        // QFile::copy never replaces an existing target.
        if (!QFile::copy(copy.from, copy.to))
            messages.error(rs::format(rs::CopyFailed, {copy.from}));
    }
    return true;
}

bool DeletePageFile(const QString& dataDir, const QString& groupName, const QString& page)
{
    // The name is tested first because the path is built from it, and a separator in it could make
    // the removal hit a file in another folder.
    if (!isPageFileName(page))
        return false;
    const QString path = pageFilePath(dataDir, groupName, page);
    // A page that was never written counts as deleted, so calling this twice for the same page
    // succeeds both times.
    return !QFileInfo::exists(path) || QFile::remove(path);
}

} // namespace vexo
