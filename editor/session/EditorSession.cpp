#include "editor/session/EditorSession.h"

#include "editor/model/ReadExecFile.h"
#include "editor/project/GroupPath.h"
#include "editor/settings/EditorSettings.h"
#include "editor/settings/NewPageTemplates.h"
#include "editor/settings/PreviewFolders.h"
#include "shared/ExtFuncs.h"
#include "shared/ResourceStrings.h"

#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <optional>
#include <utility>

namespace vexo {

namespace {

// From this size on the status area tells how much of the file has been read.
constexpr qint64 kFileWithProgress = qint64(4) << 20;

} // namespace

// One reading of the execution file. The thread fills model and messages alone; the session
// looks at them only after the thread has ended, so nothing is shared while it runs.
struct EditorSession::Reading {
    quint64 generation = 0;
    QString path;
    bool chosen = false;
    std::optional<QString> fallback; // read instead when the chosen file fails
    ProjectModel model;
    ObjectIndex index; // of model, made with it: the window's thread never sorts 100,000 names
    RecordingMessages messages;
    bool read = false;
    std::atomic<bool> stop{false};
    std::atomic<int> percent{-1};
    std::unique_ptr<QThread> thread;
};

EditorSession::EditorSession(EditorValues& values, platform::SettingsStore& settings, Messages& messages,
                             const QString& lockFolder, QObject* parent)
    : QObject(parent), values_(values), settings_(settings), messages_(messages), lock_(lockFolder),
      group_(values, messages)
{
    connect(&group_, &GroupDocument::newPageTemplateChanged, this,
            [this] { storeNewPageTemplate(group_.projectFile()); });
    // A group renamed, copied or given another folder keeps its template under its new file.
    // Opening another group empties the template before the name changes: nothing is stored then.
    const auto follow = [this] {
        if (!group_.newPageTemplate().isEmpty())
            storeNewPageTemplate(group_.projectFile());
    };
    connect(&group_, &GroupDocument::nameChanged, this, follow);
    connect(&group_, &GroupDocument::dataDirChanged, this, follow);
}

void EditorSession::readNewPageTemplate()
{
    // A page no longer in the group (removed by another editor, or the file edited by hand)
    // is no template.
    group_.setNewPageTemplate(vexo::readNewPageTemplate(settings_, group_.projectFile()));
}

void EditorSession::storeNewPageTemplate(const QString& projectFile)
{
    // A setting that could not be kept costs the user a choice, not a file: no question.
    writeNewPageTemplate(settings_, projectFile, group_.newPageTemplate());
}

EditorSession::~EditorSession()
{
    giveUpReading();
    objBox_.clear();
    values_.Model.ClearProjectModel();
}

void EditorSession::start(ModelReading reading)
{
    holdReading_ = reading == ModelReading::AfterFirstPaint;
    group_.setChanged(false);
    // The group may name its own execution file, which then is the one read: the host product's
    // current file may be another home's.
    LoadStartSettings(values_, settings_);
    if (!values_.GroupName.isEmpty() && !lockGroup(values_.DataDir, values_.GroupName))
        values_.GroupName.clear();
    if (!values_.GroupName.isEmpty()) {
        group_.openLast();
        readNewPageTemplate();
    }
    loadExecFile();
    CleanUpUpdate(values_.ProgramDir);
    CleanUpPreviewFolders();
}

void EditorSession::loadExecFile(bool chosen)
{
    startReading(chosen, std::nullopt);
}

void EditorSession::readChosenExecFile(const QString& path)
{
    const QString before = values_.ExecFileName;
    values_.ExecFileName = path;
    startReading(true, before);
}

void EditorSession::startReading(bool chosen, const std::optional<QString>& fallback)
{
    // A reading going on has announced the change already and is given up: its file is no
    // longer the one wanted.
    if (!std::exchange(changeAnnounced_, true))
        Q_EMIT modelAboutToChange();
    giveUpReading();
    values_.Model.ClearProjectModel();
    objBox_.clear();
    values_.ModelFile.clear();

    auto reading = std::make_unique<Reading>();
    Reading* r = reading.get();
    r->generation = ++readings_;
    r->path = values_.ExecFileName;
    r->chosen = chosen;
    r->fallback = fallback;
    reading_ = std::move(reading);
    // A file the group names but that is not there is said by the label; one the user chose is
    // reported by the reader.
    const QFileInfo file(r->path);
    if (!chosen && !file.isFile()) {
        finishReading(r->generation);
        return;
    }
    const bool withProgress = file.size() >= kFileWithProgress;
    r->thread.reset(QThread::create([this, r, withProgress] {
        r->read = ReadExecFile(r->path, r->model, r->messages, [this, r, withProgress](qint64 done, qint64 total) {
            if (r->stop.load(std::memory_order_relaxed))
                return false;
            const int percent = total > 0 ? int(done * 100 / total) : -1;
            if (withProgress && percent != r->percent.exchange(percent)) {
                QMetaObject::invokeMethod(this, [this, generation = r->generation] {
                    if (reading_ && reading_->generation == generation)
                        Q_EMIT modelStatusChanged(modelStatus());
                }, Qt::QueuedConnection);
            }
            return true;
        });
        if (r->read && !r->stop.load(std::memory_order_relaxed))
            r->index.FillObjBox(r->model, ObjectIndex::Descriptions::Searchable);
        QMetaObject::invokeMethod(this, [this, generation = r->generation] { finishReading(generation); },
                                  Qt::QueuedConnection);
    }));
    if (!holdReading_)
        r->thread->start();
    Q_EMIT modelReadingChanged(true);
    Q_EMIT modelStatusChanged(modelStatus());
}

void EditorSession::finishReading(quint64 generation)
{
    if (!reading_ || reading_->generation != generation)
        return; // given up, or already taken over by waitForModel
    const std::unique_ptr<Reading> r = std::move(reading_);
    const bool announced = r->thread != nullptr;
    if (r->thread)
        r->thread->wait();
    if (r->read) {
        values_.Model = std::move(r->model); // the entries stay where they are: the index's handles hold
        objBox_ = std::move(r->index);
        values_.ModelFile = r->path;
    } // else part of a project would drop the rows it lacks: the model stays empty
    // The chosen file could not be read: the one before comes back, read anew.
    const bool fallBack = !r->read && r->fallback;
    if (fallBack) {
        values_.ExecFileName = *r->fallback;
        startReading(false, std::nullopt);
    } else {
        changeAnnounced_ = false;
    }
    if (announced && !isReadingModel()) {
        Q_EMIT modelReadingChanged(false);
        Q_EMIT modelStatusChanged({});
    }
    if (!fallBack)
        Q_EMIT modelChanged();
    // Told once everything is in place: a message box lets the user go on meanwhile.
    for (const RecordingMessages::Entry& entry : r->messages.entries) {
        if (entry.kind == RecordingMessages::Entry::Error)
            messages_.error(entry.text);
        else if (entry.kind == RecordingMessages::Entry::Warning)
            messages_.warning(entry.text);
    }
}

void EditorSession::giveUpReading()
{
    if (!reading_)
        return;
    reading_->stop = true;
    if (reading_->thread)
        reading_->thread->wait();
    reading_.reset();
}

void EditorSession::windowShown()
{
    beginReading();
}

void EditorSession::beginReading()
{
    holdReading_ = false;
    if (reading_ && reading_->thread && !reading_->thread->isRunning() && !reading_->thread->isFinished())
        reading_->thread->start();
}

void EditorSession::waitForModel()
{
    beginReading(); // whoever needs the model cannot wait for a window
    while (reading_)
        finishReading(reading_->generation);
}

QString EditorSession::modelStatus() const
{
    if (!reading_)
        return {};
    const int percent = reading_->percent.load();
    if (percent < 0)
        return QString::fromUtf16(rs::ProjectReading);
    return QString::fromUtf16(rs::ProjectReading) + u' ' + QString::number(percent) + QStringLiteral(" %");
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

bool EditorSession::execFileChanged()
{
    waitForModel();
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
    readNewPageTemplate();
    loadExecFile();
    group_.readUsersFile(messages_);
    group_.setChanged(false);
    return true;
}

bool EditorSession::renameGroup(const QString& name)
{
    const QString before = group_.projectFile();
    if (!group_.rename(name))
        return false;
    writeNewPageTemplate(settings_, before, {}); // the new name has it already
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

bool EditorSession::close(const std::function<bool()>& refreshPages, const std::function<bool()>& save)
{
    // Closed while the execution file is still being read, the editor does not wait for it: the
    // pages keep their files, and the stored date, which stays, has them rewritten next time.
    if (!isReadingModel() && execFileChanged() && !group_.isReadOnly() && !refreshPages())
        return false;
    writeSettings();
    return changesSavedOrDropped(save);
}

} // namespace vexo
