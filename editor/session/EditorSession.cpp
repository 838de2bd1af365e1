#include "editor/session/EditorSession.h"

#include "editor/model/ReadExecFile.h"
#include "editor/project/GroupPath.h"
#include "editor/settings/EditorSettings.h"
#include "editor/settings/PreviewFolders.h"
#include "shared/ExtFuncs.h"
#include "shared/ResourceStrings.h"

#include <QFileInfo>

namespace vexo {

EditorSession::EditorSession(EditorValues& values, platform::SettingsStore& settings, Messages& messages,
                             const QString& lockFolder, QObject* parent)
    : QObject(parent), values_(values), settings_(settings), messages_(messages), lock_(lockFolder),
      group_(values, messages)
{
}

EditorSession::~EditorSession()
{
    objBox_.clear();
    values_.Model.ClearProjectModel();
}

void EditorSession::start()
{
    group_.setChanged(false);
    // The group may name its own execution file, which then is the one read: the host product's
    // current file may be another home's.
    LoadStartSettings(values_, settings_);
    if (!values_.GroupName.isEmpty() && !lockGroup(values_.DataDir, values_.GroupName))
        values_.GroupName.clear();
    if (!values_.GroupName.isEmpty())
        group_.openLast();
    loadExecFile();
    CleanUpUpdate(values_.ProgramDir);
    CleanUpPreviewFolders();
}

void EditorSession::loadExecFile(bool chosen)
{
    Q_EMIT modelAboutToChange();
    values_.Model.ClearProjectModel();
    values_.ModelFile.clear();
    const QString path = values_.ExecFileName;
    // A file the group names but that is not there is said by the label; one the user chose is
    // reported by the reader.
    if (chosen || QFileInfo(path).isFile()) {
        if (ReadExecFile(path, values_.Model, messages_))
            values_.ModelFile = path;
        else
            values_.Model.ClearProjectModel(); // part of a project would drop the rows it lacks
    }
    objBox_.FillObjBox(values_.Model);
    Q_EMIT modelChanged();
}

void EditorSession::readChosenExecFile(const QString& path)
{
    const QString before = values_.ExecFileName;
    values_.ExecFileName = path;
    loadExecFile(true);
    if (values_.ModelFile != path) {
        values_.ExecFileName = before;
        loadExecFile();
    }
}

EditorSession::ExecFileState EditorSession::execFileState() const
{
    const QString& path = values_.ExecFileName;
    if (path.isEmpty())
        return ExecFileState::NoneNamed;
    if (values_.ModelFile == path)
        return ExecFileState::Read;
    return QFileInfo(path).isFile() ? ExecFileState::Unreadable : ExecFileState::Missing;
}

bool EditorSession::execFileChanged() const
{
    return values_.StoredExecFileDate != 0.0 && values_.StoredExecFileDate != values_.Model.ExecFileDate;
}

bool EditorSession::lockGroup(const QString& dataDir, const QString& groupName)
{
    if (lock_.acquire(projectFilePath(dataDir, groupName))) {
        group_.setReadOnly(false);
        return true;
    }
    if (messages_.ask(rs::format(rs::GroupOpenElsewhere, {groupName}), Messages::Buttons::YesNo)
        != Messages::Answer::Yes)
        return false;
    lock_.release();
    group_.setReadOnly(true);
    return true;
}

bool EditorSession::newGroup(bool confirmed, const QString& name)
{
    if (confirmed && !lockGroup(values_.DataDir, isBlank(name) ? GroupDocument::kDefaultName : name))
        return false;
    // A cancelled prompt leaves the group shown as it was, its users included.
    if (confirmed)
        group_.startNew(name);
    else if (isBlank(group_.name()))
        group_.setName(GroupDocument::kDefaultName);
    ReadCurExecFile(values_, settings_);
    loadExecFile();
    return true;
}

bool EditorSession::openGroup(const QString& projectFile)
{
    if (!QFileInfo(projectFile).isFile()) {
        messages_.error(rs::format(rs::FileNotFoundNamed, {projectFile}));
        return false;
    }
    const GroupPath group = groupPathOfProjectFile(projectFile);
    if (!lockGroup(group.dataDir, group.groupName))
        return false;
    group_.openProjectFile(projectFile);
    loadExecFile();
    group_.readUsersFile(messages_);
    group_.setChanged(false);
    return true;
}

bool EditorSession::renameGroup(const QString& name)
{
    if (!group_.rename(name))
        return false;
    lock_.acquire(group_.projectFile());
    return true;
}

bool EditorSession::copyGroup(const QString& name)
{
    if (!group_.copyTo(name))
        return false;
    // The copy is a group of its own, written here whether or not its original was.
    group_.setReadOnly(!lock_.acquire(group_.projectFile()));
    return true;
}

bool EditorSession::writeSettings()
{
    return WriteSettings(values_, settings_);
}

bool EditorSession::changesSavedOrDropped(const std::function<bool()>& save)
{
    // Read-only, nothing can be saved: asking would only lead to a refusal.
    if (!group_.isChanged() || group_.isReadOnly())
        return true;
    switch (messages_.ask(QString::fromUtf16(rs::UnsavedGroup), Messages::Buttons::YesNoCancel)) {
    case Messages::Answer::Yes:
        // A save that failed has been reported; going on now would drop the changes.
        return save();
    case Messages::Answer::No:
        return true;
    default:
        return false;
    }
}

bool EditorSession::close(const std::function<void()>& refreshPages, const std::function<bool()>& save)
{
    if (execFileChanged() && !group_.isReadOnly())
        refreshPages();
    writeSettings();
    return changesSavedOrDropped(save);
}

} // namespace vexo
