// EditorSession: what the editor holds from start to end, apart from its windows: the
// editor-wide values, the host project model and its object index, the settings store, the open
// file group with its mark against a second editor, the page being edited, and the start-up and
// closing sequences. The program builds it first and the windows over it.
#pragma once

#include "editor/page/ObjectIndex.h"
#include "editor/page/PageDocument.h"
#include "editor/project/GroupDocument.h"
#include "editor/project/GroupLock.h"
#include "editor/settings/EditorValues.h"
#include "platform/SettingsStore.h"
#include "shared/Messages.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace vexo {

class EditorSession : public QObject {
    Q_OBJECT

public:
    // What the label of the execution file tells.
    enum class ExecFileState { NoneNamed, Read, Missing, Unreadable };

    // values, settings and messages must outlive the session; lockFolder holds the marks of open
    // groups (empty: the user's application data).
    EditorSession(EditorValues& values, platform::SettingsStore& settings, Messages& messages,
                  const QString& lockFolder = {}, QObject* parent = nullptr);
    // The model read by the session goes with it.
    ~EditorSession() override;

    EditorValues& values() { return values_; }
    const EditorValues& values() const { return values_; }
    platform::SettingsStore& settings() { return settings_; }
    GroupDocument& group() { return group_; }
    const GroupDocument& group() const { return group_; }
    // The host project's entries as the page editor's object list shows them; filled anew
    // with every reading of the model.
    const ObjectIndex& objectIndex() const { return objBox_; }
    // The page open in the page editor, with its history since the opening.
    PageDocument& page() { return page_; }

    // The start-up, in this order: settings (LoadStartSettings), the mark of the last group
    // (a group the user does not want open twice: the start goes on as a first start), the
    // last group's files, its execution file, the update clean-up. The editor's window is
    // drawn first and the reading begins when it has been (windowShown): on a machine of two
    // cores the reading would otherwise take the core the first drawing needs. The model comes
    // that much later, a few milliseconds against the reading's hundreds.
    enum class ModelReading { AtOnce, AfterFirstPaint };
    void start(ModelReading reading = ModelReading::AtOnce);
    // The main window has been drawn once: a reading held back by start() begins.
    void windowShown();

    // Makes the model the execution file that ExecFileName names, read anew. A file that is
    // missing or cannot be read leaves the model empty: pages are then not rewritten at all,
    // rather than against another home's objects. chosen: the user picked it, so a failure is
    // reported by the reader even when the file is missing.
    // The file is read on a thread of its own, so that the windows answer meanwhile: the model
    // is emptied at once (modelAboutToChange) and handed over whole, with its object index made
    // there too, when the reading ends (modelChanged), with its messages. A reading still going
    // is given up for the new one.
    void loadExecFile(bool chosen = false);
    // The file the user chose becomes the execution file; one that cannot be read (the reader
    // has said why) leaves the one read before, read anew.
    void readChosenExecFile(const QString& path);
    ExecFileState execFileState() const;
    // The execution file has changed since the pages were last rewritten against it; waits for
    // a reading in progress, which decides that.
    bool execFileChanged();

    // Whether the execution file is being read, and what the status area says about it (empty
    // when nothing is being read).
    bool isReadingModel() const { return reading_ != nullptr; }
    QString modelStatus() const;
    // Everything that works on the model waits here for a reading in progress to end; the model
    // is there (or known to be missing) when it returns.
    void waitForModel();

    // Takes the mark of the group in that folder and of that name. Held by another editor, the
    // user chooses to open the group read-only (true) or not at all (false).
    bool lockGroup(const QString& dataDir, const QString& groupName);

    // The group commands with the editor's part around them (the mark, the execution file).
    // confirmed/name: the answer to the name prompt; cancelled, the group stays as it was. New
    // takes the host product's current execution file either way; false only when the user
    // would not open the named group a second time.
    bool newGroup(bool confirmed, const QString& name);
    bool openGroup(const QString& projectFile);
    bool renameGroup(const QString& name);
    bool copyGroup(const QString& name);

    bool writeSettings();

    // The closing question when the group has unsaved changes: save asks the window to save
    // (false when that failed), and false is also Cancel: the group shown has to stay.
    bool changesSavedOrDropped(const std::function<bool()>& save);
    // The closing: the pages rewritten when the execution file changed, the settings written,
    // then the question. False: the editor stays open; so it does when refreshPages returns false
    // (the user cancelled the decisions on missing objects), and nothing is written then.
    bool close(const std::function<bool()>& refreshPages, const std::function<bool()>& save);

Q_SIGNALS:
    // The model and the index are about to be emptied and read anew, and after that.
    void modelAboutToChange();
    void modelChanged();
    // A reading began or ended; the status text changed (the share of the file read so far).
    void modelReadingChanged(bool reading);
    void modelStatusChanged(const QString& status);

private:
    struct Reading;
    void startReading(bool chosen, const std::optional<QString>& fallback);
    void finishReading(quint64 generation);
    void giveUpReading();
    // A reading held back begins, and none is held any more.
    void beginReading();
    // The group's template for new pages is kept in the settings per group: read with the
    // group, stored whenever the group's document changes it (the user's choice, its page renamed
    // or deleted), taken along when the group is renamed, copied or given another folder.
    void readNewPageTemplate();
    void storeNewPageTemplate(const QString& projectFile);

    EditorValues& values_;
    platform::SettingsStore& settings_;
    Messages& messages_;
    ObjectIndex objBox_;
    GroupLock lock_;
    GroupDocument group_;
    PageDocument page_;
    std::unique_ptr<Reading> reading_;
    quint64 readings_ = 0;
    bool changeAnnounced_ = false; // modelAboutToChange is out, modelChanged not yet
    bool holdReading_ = false; // until the window has been drawn
};

} // namespace vexo
