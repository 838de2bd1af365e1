// The file-group commands' work on disk: renaming and copying every file of a group, deleting a
// page file. The window asks for the names and shows the group; these only move files.
#pragma once

#include "shared/Messages.h"

#include <QString>
#include <QStringList>

namespace vexo {

// Whether a page name can stand in a page file's name in the data folder: not blank, and no
// character that a file name cannot hold (a separator would reach into another folder). Names
// from a project file are not checked on reading, so every path built from one goes through this.
bool isPageFileName(const QString& page);

// Creates the data folder with its parents when it is not there yet, so that the first page or
// save of a new installation has a place. A failure names the folder and the system's reason.
bool CreateDataDir(const QString& dataDir, Messages& messages);

// Moves the group's files from oldName to newName in dataDir: the project file, every page file
// in list order, then the users file. Refuses, reporting "Datei %s existiert schon...", when the
// new group's project file exists already (renaming over it would mix two groups); false then and
// nothing is moved. A file that is not there is nothing to move; every file that is there but
// could not be moved (a target of that name exists, no rights) stays under its old name and is
// named in one message. A page name that cannot be a file name is reported and skipped.
bool RenameGroupFiles(const QString& dataDir, const QString& oldName, const QString& newName,
                      const QStringList& pages, Messages& messages);

// Copies the group's files from oldName to newName in dataDir, never over an existing file: the
// project file, the users file, then every page file in list order. Refuses like the renaming
// when the new project file exists; false then and nothing is copied. Each copy that fails
// (source missing, target existing) reports "Datei %s konnte nicht kopiert werden!" with the
// source path, and the copying goes on.
bool CopyGroupFiles(const QString& dataDir, const QString& oldName, const QString& newName,
                    const QStringList& pages, Messages& messages);

// Deletes the page file of the group's page when it exists. False when a file is still there
// afterwards or the page name cannot be a file name (then nothing is touched).
bool DeletePageFile(const QString& dataDir, const QString& groupName, const QString& page);

} // namespace vexo
