// GroupDocument, the open file group: its name and data folder, project settings, pages, users
// and password-free addresses, whether it has unsaved changes, and the group commands on its
// files. The main window shows it and vexoweb works on it; both go through these operations.
#pragma once

#include "editor/page/ObjectIndex.h"
#include "editor/page/PageLayout.h"
#include "editor/page/PageSearch.h"
#include "editor/project/CrossReference.h"
#include "editor/project/MissingObjects.h"
#include "editor/project/ProjectFile.h"
#include "editor/project/RefreshAllPages.h"
#include "editor/project/UsersFile.h"
#include "editor/settings/EditorValues.h"
#include "shared/Messages.h"

#include <QObject>

namespace vexo {

class GroupDocument : public QObject {
    Q_OBJECT

public:
    // The user rows a group starts with: rows to fill in, not users (a row without a name is none).
    static constexpr int kFirstUserRows = 6;
    inline static const QString kDefaultName = QStringLiteral("VEXOWEBSERVER");

    // The group's name, data folder and execution file live in values (the settings store keeps
    // them between runs); the document is the one that changes them. Both must outlive it.
    GroupDocument(EditorValues& values, Messages& messages, QObject* parent = nullptr);

    const QString& name() const { return values_.GroupName; }
    const QString& dataDir() const { return values_.DataDir; }
    QString projectFile() const { return projectFilePath(dataDir(), name()); }
    // The settings as the project file gets them: the data folder is DirDat, the execution file
    // VEXFile.
    ProjectSettings project() const;
    const QStringList& pages() const { return project_.pages; }
    // The rows of the users grid, empty ones included.
    const QList<WebUser>& users() const { return users_; }
    const QStringList& freeIPs() const { return project_.FreeIPs; }

    // IsChanged: something differs from the files. Part of it is the window's undo history,
    // which tells the document whether it stands at its saved step (setHistoryClean).
    bool isChanged() const { return changed_ || !historyClean_; }
    // true: a change outside the history. false: the group shown is the stored one; the history
    // is told to take its present step as the saved one (savedStateReached).
    void setChanged(bool changed);
    void setHistoryClean(bool clean);

    // The group is open in another editor too: shown, never written.
    bool isReadOnly() const { return readOnly_; }
    // False after telling the user that a read-only group writes nothing.
    bool writable();
    void setReadOnly(bool readOnly);

    // Plain edits of the settings. They do not mark the group changed by themselves: which
    // edit counts as a change is the caller's rule (the window marks on entering a field).
    void setName(const QString& name);
    void setDataDir(const QString& dataDir);
    void setAuthMsg(const QString& text);
    void setStartPage(const QString& page);
    void setFreeIPs(const QStringList& addresses);
    void setBrowserWidth(qint32 width);
    void setAutoHandyDetect(bool on);
    void setNoAutoScale(bool on);
    // Written into the project file for the web server, never read back.
    void setTestMode(bool on);
    // The whole settings at once, pages included (DirDat and ExecFileName are not taken).
    void setProject(const ProjectSettings& settings);

    void setUsers(const QList<WebUser>& rows);
    void setUser(int row, const WebUser& user);
    void insertUser(int row, const WebUser& user);
    void removeUser(int row);

    // New: the group of this name (blank: VEXOWEBSERVER), its pages, prompt text, start page
    // and users emptied, the addresses and display settings kept; nothing on disk until Save.
    void startNew(const QString& name);
    // The group of this project file, as Open reads it: name and data folder from the path
    // (groupPathOfProjectFile), the project file read over emptied fields, the users file into
    // emptied rows, nothing unsaved. False, after saying so, when the path is no file.
    bool open(const QString& projectFile);
    // The project file only, for commands that need no users: false when it could not be read.
    bool openProjectFile(const QString& projectFile);
    // The group's users file into the emptied rows, reporting through messages.
    bool readUsersFile(Messages& messages);
    // The group named by the settings at start-up: read when either of its files exists; a
    // group named at its first start but never saved starts again as the new group it was.
    void openLast();

    // Creates the data folder with its parents when it is not there (CreateDataDir).
    bool createDataDir();
    // Writes the project file and the users file, creating the data folder first. What could
    // not be written stays unsaved. False when anything failed (reported) or read-only.
    bool save();
    // Moves every file of the group to the new name (RenameGroupFiles); the group then has
    // unsaved changes, since the project file names it. False when refused (reported).
    bool rename(const QString& newName);
    // Copies every stored file of the group to the new name and goes on with the copy.
    bool copyTo(const QString& newName);

    // The page whose look new pages take ("Vorlage für neue Seiten"); empty: none, a new page
    // takes the look of the page opened before. It follows its page's renaming and goes with its
    // deletion; another group starts without one (the session keeps it per group).
    const QString& newPageTemplate() const { return newPageTemplate_; }
    // False for a name that is no page of the group; empty clears it.
    bool setNewPageTemplate(const QString& page);
    // The template page as its file reads, for the page editor's new page; none without a
    // template or when its file cannot be read whole (reported: the new page then starts as
    // without one).
    std::optional<PageDefinition> readNewPageTemplate() const;

    // A page the page editor has written: appended, and the start page when there is none.
    void addPage(const QString& page);
    // What follows a renamed page besides its file.
    struct PageRenameFollow {
        bool links = true;          // the links to it on the group's pages
        bool userStartPages = true; // the users' start pages that name it
        bool groupStartPage = true; // the group's start page when it names it
    };
    // The page at row now written under newName. The file of its old name goes with the next
    // save, which writes a project file that no longer lists it: until then the stored group is
    // whole, whatever the user answers at closing.
    void renamePage(int row, const QString& newName);
    // The same, and what follow names leads to the new name: the links are written at once, all
    // pages together after one restore point; the start pages are saved with the group. False
    // when a page's links could not be changed (reported); the rename itself is done then too.
    bool renamePage(int row, const QString& newName, const PageRenameFollow& follow);
    // The page at row; its file goes with the next save, as after a rename.
    bool deletePage(int row);
    // A copy of the page at row under newName: its file with only the name line changed,
    // written at once (a restore point records the new file as absent before), and appended to
    // the pages. False when refused (reported): a name the rules refuse or that is taken, a
    // source without its file.
    bool copyPage(int row, const QString& newName);
    // The same, with removeLinks also the links to it on the group's pages, in one restore point
    // with the page's file. The start pages that name it stay (usesOfPage names them).
    bool deletePage(int row, bool removeLinks);

    // The chosen parts of the page at sourceRow carried onto the pages at targetRows (the
    // source among them is skipped): only the lines of those parts change in each target file,
    // all written after one restore point. False when the source could not be read, a target
    // could not be changed (reported, the others are written) or nothing could be written;
    // written names the pages whose files changed.
    bool applyLayout(int sourceRow, const QList<int>& targetRows, LayoutParts parts, QStringList* written = nullptr);

    // Every hit of the options in the group's pages (findInPages); unreadable pages are reported.
    QList<TextHit> findText(const SearchOptions& options) const;
    // The text of the chosen hits replaced, every page changed after one restore point; all or
    // nothing: false, after a message, when a page refuses (replacementRewrites) or a file could
    // not be written. written names the pages whose files changed.
    bool replaceText(const QList<TextHit>& hits, const QString& replacement, QStringList* written = nullptr);

    // What leads to the page: the links on the group's page files, the users' start pages and
    // the group's start page as the document holds them. Asked before a page is deleted or
    // renamed.
    PageUses usesOfPage(const QString& page) const;
    // Where every object and macro name is used and what leads to each page, from the page files
    // and the document's users and start page; objBox tells which rows the project still has.
    CrossReference crossReference(const ObjectIndex& objBox) const;
    // The rows of the group's pages whose object or macro objBox no longer has, with proposals
    // for each name. Pages that cannot be read are reported and left out.
    MissingSurvey missingObjects(const ObjectIndex& objBox) const;

    // Rewrites every page file against the host project (RefreshAllPages), each row whose object
    // or macro is missing as the reader resolved it.
    RefreshReport refreshAllPages(const ObjectIndex& objBox, const RefreshProgress& progress = {},
                                  RefreshMode mode = RefreshMode::Guarded);
    // The same with the user's decisions on the missing names (missingObjects): nothing is
    // written while a missing row is left undecided under MissingDecisions::Undecided::Hold.
    RefreshReport refreshAllPages(const ObjectIndex& objBox, const MissingDecisions& decisions,
                                  const RefreshProgress& progress = {}, RefreshMode mode = RefreshMode::Guarded);

Q_SIGNALS:
    void changed(); // any of the below
    void nameChanged();
    void dataDirChanged();
    void pagesChanged();
    void usersChanged();
    void settingsChanged(); // prompt text, start page, addresses, display settings, test mode
    void modifiedChanged(bool changed);
    void readOnlyChanged(bool readOnly);
    // Another group took the place of the one before (New, Open): its steps are no steps of
    // this one.
    void replaced();
    void savedStateReached();
    // Told by the edits of the template, not by replaced.
    void newPageTemplateChanged();

private:
    // ReadProjectFile over the fields as they stand; a "VEXFile" line sets the execution file.
    bool readProjectFileInPlace(const QString& path);
    void emptyUserRows();
    // The pages whose files the group has on disk: its pages and those of left files.
    QStringList pagesOnDisk() const;
    // After the project file was written without them: the files of renamed and deleted pages.
    void removeLeftPageFiles();
    void tellModified();
    void tellPages();
    void tellUsers();
    void tellSettings();

    EditorValues& values_;
    Messages& messages_;
    ProjectSettings project_; // DirDat and ExecFileName are taken from values_
    QList<WebUser> users_ = QList<WebUser>(kFirstUserRows);
    QStringList leftPages_; // renamed or deleted since the last save; their files still there
    QString newPageTemplate_;
    bool changed_ = false;
    bool historyClean_ = true;
    bool shownChanged_ = false;
    bool readOnly_ = false;
};

} // namespace vexo
