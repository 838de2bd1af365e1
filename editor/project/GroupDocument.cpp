/*
 * Keeps the open file group in memory and carries out what is done to it: opening, saving,
 * renaming and the work on its pages. Most edits change only the fields and emit signals, and
 * save() brings the project and users files up to date. Copying a page, following links, applying
 * a layout and replacing text write page files at once, with a restore point for the earlier
 * bytes. Pages renamed or deleted in the list leave their old files in place, remembered in
 * leftPages_, until a save has stored the new list. Group name, data directory and execution file
 * live in the shared values_, not in project_.
 */
#include "editor/project/GroupDocument.h"

#include "editor/project/GroupFiles.h"
#include "editor/project/GroupPath.h"
#include "editor/project/LayoutTransfer.h"
#include "editor/project/PageLinks.h"
#include "editor/project/RestorePoints.h"
#include "editor/project/SiteSearch.h"
#include "editor/page/PageFile.h"
#include "editor/page/PageTextRules.h"
#include "platform/AtomicFile.h"
#include "shared/FileLimits.h"
#include "shared/ExtFuncs.h"
#include "shared/FileLimits.h"
#include "shared/ResourceStrings.h"

#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vexo {

GroupDocument::GroupDocument(EditorValues& values, Messages& messages, QObject* parent)
    : QObject(parent), values_(values), messages_(messages)
{
}

// The complete settings are put together here. The directory and execution file in project_ itself
// are not kept current, so code that needs them has to take this copy.
ProjectSettings GroupDocument::project() const
{
    ProjectSettings s = project_;
    s.DirDat = values_.DataDir;
    s.ExecFileName = values_.ExecFileName;
    return s;
}

// Reaching the saved state is told before the modified flag, so a receiver that updates the
// history flag in answer is already counted when the flag is worked out.
void GroupDocument::setChanged(bool changed)
{
    changed_ = changed;
    if (!changed)
        Q_EMIT savedStateReached();
    tellModified();
}

// The edit history's state is kept apart from changed_, so neither flag overwrites the other.
void GroupDocument::setHistoryClean(bool clean)
{
    historyClean_ = clean;
    tellModified();
}

void GroupDocument::tellModified()
{
    // Told every time: the title mark follows even a flag set to what it was.
    shownChanged_ = isChanged();
    Q_EMIT modifiedChanged(shownChanged_);
}

void GroupDocument::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    Q_EMIT readOnlyChanged(readOnly);
}

// Tells the user itself when the group is read-only; callers just give up without a message of
// their own.
bool GroupDocument::writable()
{
    if (!readOnly_)
        return true;
    messages_.error(QString::fromUtf16(rs::GroupReadOnly));
    return false;
}

// The particular signal goes out before the general one, here and in the two methods below.
void GroupDocument::tellPages()
{
    Q_EMIT pagesChanged();
    Q_EMIT changed();
}

void GroupDocument::tellUsers()
{
    Q_EMIT usersChanged();
    Q_EMIT changed();
}

void GroupDocument::tellSettings()
{
    Q_EMIT settingsChanged();
    Q_EMIT changed();
}

// Changes the name only and moves no files; rename() and copyTo() call it after the files are
// done.
void GroupDocument::setName(const QString& name)
{
    if (values_.GroupName == name)
        return;
    values_.GroupName = name;
    Q_EMIT nameChanged();
    Q_EMIT changed();
}

void GroupDocument::setDataDir(const QString& dataDir)
{
    if (values_.DataDir == dataDir)
        return;
    values_.DataDir = dataDir;
    Q_EMIT dataDirChanged();
    Q_EMIT changed();
}

// Like the setters below, tells only a real difference, so a field that writes back what it was
// just shown starts no further round of signals. None of them sets changed_.
void GroupDocument::setAuthMsg(const QString& text)
{
    if (project_.AuthMsg != text) {
        project_.AuthMsg = text;
        tellSettings();
    }
}

void GroupDocument::setStartPage(const QString& page)
{
    if (project_.StartPage != page) {
        project_.StartPage = page;
        tellSettings();
    }
}

void GroupDocument::setFreeIPs(const QStringList& addresses)
{
    if (project_.FreeIPs != addresses) {
        project_.FreeIPs = addresses;
        tellSettings();
    }
}

void GroupDocument::setBrowserWidth(qint32 width)
{
    if (project_.BrowserWidth != width) {
        project_.BrowserWidth = width;
        tellSettings();
    }
}

void GroupDocument::setAutoHandyDetect(bool on)
{
    if (project_.AutoHandyDetect != on) {
        project_.AutoHandyDetect = on;
        tellSettings();
    }
}

void GroupDocument::setNoAutoScale(bool on)
{
    if (project_.NoAutoScale != on) {
        project_.NoAutoScale = on;
        tellSettings();
    }
}

void GroupDocument::setTestMode(bool on)
{
    if (project_.TestMode != on) {
        project_.TestMode = on;
        tellSettings();
    }
}

// Takes over everything but the directory and the execution file, which do not belong to the
// settings edited here.
void GroupDocument::setProject(const ProjectSettings& settings)
{
    ProjectSettings next = settings;
    next.DirDat = project_.DirDat;
    next.ExecFileName = project_.ExecFileName;
    // Has to be compared before the assignment; afterwards both lists would be equal and
    // pagesChanged would never be sent.
    const bool pages = next.pages != project_.pages;
    project_ = next;
    if (pages)
        Q_EMIT pagesChanged();
    tellSettings();
}

void GroupDocument::setUsers(const QList<WebUser>& rows)
{
    users_ = rows;
    tellUsers();
}

// A row past the end makes the list longer: with 3 users, row 5 gives 6 rows, of which 3 and 4 are
// empty. Negative rows are ignored.
void GroupDocument::setUser(int row, const WebUser& user)
{
    if (row < 0)
        return;
    if (row >= users_.size())
        users_.resize(row + 1);
    users_[row] = user;
    tellUsers();
}

// The position is pulled into range: with 3 users, -1 inserts at the front and 9 at the end.
void GroupDocument::insertUser(int row, const WebUser& user)
{
    users_.insert(qBound(0, row, int(users_.size())), user);
    tellUsers();
}

void GroupDocument::removeUser(int row)
{
    if (row < 0 || row >= users_.size())
        return;
    users_.removeAt(row);
    tellUsers();
}

void GroupDocument::emptyUserRows()
{
    // The rows stay; only what they held goes, as the reader fills them in place.
    for (WebUser& user : users_)
        user = WebUser{};
}

// Empties the group in memory and touches no file. The data directory stays as it is.
void GroupDocument::startNew(const QString& name)
{
    newPageTemplate_.clear(); // replaced tells it
    setName(isBlank(name) ? kDefaultName : name);
    ClearGroupFields(project_);
    leftPages_.clear();
    emptyUserRows();
    Q_EMIT replaced();
    tellPages();
    tellSettings();
    tellUsers();
    // Comes last, so that a change marked by a receiver during the signals above does not leave
    // the new group unsaved.
    setChanged(false);
}

// Reads into a copy, so that a failed read leaves project_ and the execution file untouched. What
// the file does not name keeps its present value.
bool GroupDocument::readProjectFileInPlace(const QString& path)
{
    // A "VEXFile" line names the group's execution file; without one it stays. No file can
    // hold this character, so it tells whether the line was there.
    const QString absent(QChar(0xFFFF));
    ProjectSettings read = project_;
    read.ExecFileName = absent;
    if (!ReadProjectFile(path, read, messages_))
        return false;
    if (read.ExecFileName != absent)
        values_.ExecFileName = read.ExecFileName;
    // The name belongs in values_; this also keeps the marker out of project_ when the line was
    // missing.
    read.ExecFileName.clear();
    project_ = read;
    return true;
}

// Moves to the new group even if reading fails: the old fields are cleared first, and the result
// only tells how the read went. The users are not read here.
bool GroupDocument::openProjectFile(const QString& projectFile)
{
    const GroupPath group = groupPathOfProjectFile(projectFile);
    newPageTemplate_.clear(); // replaced tells it
    ClearGroupFields(project_);
    leftPages_.clear();
    const bool ok = readProjectFileInPlace(projectFile);
    setName(group.groupName);
    setDataDir(group.dataDir);
    Q_EMIT replaced();
    tellPages();
    tellSettings();
    setChanged(false);
    return ok;
}

// Finds the file by the document's present name and directory, so after a change of group it has
// to come after openProjectFile().
bool GroupDocument::readUsersFile(Messages& messages)
{
    emptyUserRows();
    const bool ok = ReadUsersFile(dataDir(), name(), users_, messages);
    tellUsers();
    return ok;
}

// False means that there is no such file and the old group is still open. Once the file is there
// the group is switched, and the results of the two reads do not alter the answer.
bool GroupDocument::open(const QString& projectFile)
{
    if (!QFileInfo(projectFile).isFile()) {
        messages_.error(rs::format(rs::FileNotFoundNamed, {projectFile}));
        return false;
    }
    openProjectFile(projectFile);
    readUsersFile(messages_);
    // Once more after openProjectFile(), because reading the users has sent signals since.
    setChanged(false);
    return true;
}

// Takes up the group named in values_. With neither file there it returns silently, since a group
// never saved is no error.
void GroupDocument::openLast()
{
    const QString project = projectFile();
    if (!QFileInfo::exists(project) && !QFileInfo::exists(usersFilePath(dataDir(), name())))
        return;
    // Read over the fields as they are: the reader keeps what the file does not name.
    if (readProjectFileInPlace(project)) {
        tellPages();
        tellSettings();
    }
    ReadUsersFile(dataDir(), name(), users_, messages_);
    tellUsers();
}

bool GroupDocument::createDataDir()
{
    return CreateDataDir(dataDir(), messages_);
}

// The order matters: the restore point comes before the first write, and without it nothing is
// written. If one of the two files fails, the other is still tried.
bool GroupDocument::save()
{
    if (!writable())
        return false;
    if (!createDataDir()) {
        setChanged(true); // nothing was written: closing has to ask
        return false;
    }
    // The files as they were before this save stay within reach.
    if (!RestoreStore(dataDir(), name(), {}, values_.Restore)
             .keepFiles(rs::format(rs::GroupSavedAction, {name()}),
                        {projectFilePath(dataDir(), name()), usersFilePath(dataDir(), name())}, messages_)) {
        setChanged(true);
        return false;
    }
    // A copy, because writing may alter it; the comparison below finds what was altered.
    ProjectSettings written = project();
    bool saved = WriteProjectFile(dataDir(), name(), written, messages_);
    // Only after the new list is stored. Deleted earlier, the files would be missing for the pages
    // the old project file still lists if writing it failed.
    if (saved)
        removeLeftPageFiles();
    // The call stands before "&& saved" so that the users are written even when the project file
    // failed.
    saved = WriteUsersFile(dataDir(), name(), users_, messages_) && saved;
    if (written.AuthMsg != project_.AuthMsg || written.DirDat != dataDir()) {
        // Written trimmed: the fields show what the file holds.
        project_.AuthMsg = written.AuthMsg;
        setDataDir(written.DirDat);
        tellSettings();
    }
    // What could not be written is still unsaved, and closing has to ask for it again.
    setChanged(!saved);
    return saved;
}

// Moves the files on disk first and takes the new name only when that worked. If the restore point
// cannot be made, the "||" ends it before any file is moved.
bool GroupDocument::rename(const QString& newName)
{
    if (!writable())
        return false;
    // The stored project file moves as it is: the files of the pages it lists move with it.
    const QStringList onDisk = pagesOnDisk();
    QStringList files{projectFilePath(dataDir(), name()), usersFilePath(dataDir(), name())};
    // A name that cannot be a file name has no file, and no path may be built from it.
    for (const QString& page : onDisk)
        if (isPageFileName(page))
            files.append(pageFilePath(dataDir(), name(), page));
    if (!RestoreStore(dataDir(), name(), {}, values_.Restore)
             .keepFiles(rs::format(rs::GroupRenamedAction, {name(), newName}), files, messages_)
        || !RenameGroupFiles(dataDir(), name(), newName, onDisk, messages_))
        return false;
    setName(newName);
    // Only the stored files were moved; edits in memory still wait for a save.
    setChanged(true);
    return true;
}

// The document stands on the copy afterwards. changed_ stays as it was, so edits not yet saved
// still count as unsaved.
bool GroupDocument::copyTo(const QString& newName)
{
    if (!CopyGroupFiles(dataDir(), name(), newName, pagesOnDisk(), messages_))
        return false;
    setName(newName);
    return true;
}

// An empty name clears the template. A page that is not in the list is refused and the present
// template stays.
bool GroupDocument::setNewPageTemplate(const QString& page)
{
    if (!page.isEmpty() && !project_.pages.contains(page))
        return false;
    if (newPageTemplate_ != page) {
        newPageTemplate_ = page;
        Q_EMIT newPageTemplateChanged();
    }
    return true;
}

// Gives nothing both without a template and when its file was not read completely, so a new page
// never gets half a look.
std::optional<PageDefinition> GroupDocument::readNewPageTemplate() const
{
    if (newPageTemplate_.isEmpty())
        return std::nullopt;
    PageDefinition look;
    // Its look only: rows are not taken, so the project's objects do not matter here.
    if (LoadHTMLSourcePage(pageFilePath(dataDir(), name(), newPageTemplate_), look, ObjectIndex(), messages_)
        != PageReadResult::Complete)
        return std::nullopt;
    return look;
}

// Adds to the list only and does not test for a name already taken; copyPage() does that before it
// calls this. The first page of a group without a start page becomes the start page.
void GroupDocument::addPage(const QString& page)
{
    project_.pages.append(page);
    tellPages();
    if (isBlank(project_.StartPage))
        setStartPage(page);
    setChanged(true);
}

// Renames in the list only. Links and start pages keep the old name; the overload with
// PageRenameFollow takes them along.
void GroupDocument::renamePage(int row, const QString& newName)
{
    if (row < 0 || row >= project_.pages.size())
        return;
    const QString old = project_.pages.at(row);
    if (old == newName)
        return;
    project_.pages[row] = newName;
    leftPages_.append(old);
    tellPages();
    // After the list has changed, because setNewPageTemplate() refuses a name that is not in it.
    if (newPageTemplate_ == old)
        setNewPageTemplate(newName);
    setChanged(true);
}

// The pages whose files may be there now. With "Flur" renamed to "Diele" and not yet saved, both
// are given, as the stored project file still lists "Flur". Names differing in case only are given
// once.
QStringList GroupDocument::pagesOnDisk() const
{
    QStringList onDisk = pages();
    for (const QString& page : leftPages_)
        if (!onDisk.contains(page, Qt::CaseInsensitive))
            onDisk.append(page);
    return onDisk;
}

void GroupDocument::removeLeftPageFiles()
{
    // A name taken again meanwhile (a page renamed back, a new page of that name) keeps its
    // file; names differing in case only are one file where the system ignores case.
    for (const QString& page : std::exchange(leftPages_, {}))
        if (!pages().contains(page, Qt::CaseInsensitive))
            DeletePageFile(dataDir(), name(), page);
}

// The new name stands even when this returns false after a valid row; false then means that some
// page's links could not be brought along.
bool GroupDocument::renamePage(int row, const QString& newName, const PageRenameFollow& follow)
{
    if (row < 0 || row >= project_.pages.size())
        return false;
    const QString old = project_.pages.at(row);
    renamePage(row, newName);
    if (old == newName)
        return true;
    bool ok = true;
    if (follow.links && writable()) {
        QStringList failed;
        const QList<PageRewrite> rewrites = linksFollowingPage(dataDir(), name(), pages(), old, newName, messages_, &failed);
        ok = failed.isEmpty();
        // The write comes before "&& ok", so the pages that could be read are rewritten even if
        // others failed. This goes to disk at once, without waiting for save().
        if (!rewrites.isEmpty())
            ok = writePageRewrites(rewrites, {}, RestoreStore(dataDir(), name(), {}, values_.Restore),
                                   rs::format(rs::PageLinksFollowedAction, {old, newName}), messages_)
                && ok;
    }
    if (follow.userStartPages) {
        bool users = false;
        for (WebUser& user : users_) {
            // Rows without a name are no users and keep what they hold.
            if (!isBlank(user.name) && user.startPage == old) {
                user.startPage = newName;
                users = true;
            }
        }
        if (users)
            tellUsers();
    }
    if (follow.groupStartPage && project_.StartPage == old)
        setStartPage(newName);
    setChanged(true);
    return ok;
}

bool GroupDocument::deletePage(int row)
{
    return deletePage(row, false);
}

// Takes the page out of the list once its bytes are in a restore point. The file itself goes with
// the next successful save.
bool GroupDocument::deletePage(int row, bool removeLinks)
{
    if (!writable() || row < 0 || row >= project_.pages.size())
        return false;
    const QString page = project_.pages.at(row);
    const QString action = rs::format(rs::PageDeletedAction, {page});
    RestoreStore store(dataDir(), name(), {}, values_.Restore);
    // True once nothing more has to be kept for the page; the last test before the removal relies
    // on it.
    bool pageKept = !isPageFileName(page); // no file to keep
    if (removeLinks) {
        QStringList others = pages();
        // The page's own links go with its file, so it is not rewritten.
        others.removeAt(row);
        // The empty new name asks for the links to be removed instead of renamed.
        const QList<PageRewrite> rewrites = linksFollowingPage(dataDir(), name(), others, page, {}, messages_);
        // One point for the page and the links that go with it, when its bytes can be had.
        QList<KeptFile> kept;
        if (!pageKept) {
            const QString path = pageFilePath(dataDir(), name(), page);
            QByteArray bytes;
            if (!QFileInfo::exists(path))
                kept.append({path, {}, true});
            else if (platform::readWholeFile(path, bytes, kMaxTextFileBytes) == 0)
                kept.append({path, bytes});
            // Stays false when the file is there but could not be read. Then keepFiles() below
            // tries it on its own, and if that fails too, the page stays in the list.
            pageKept = !kept.isEmpty();
        }
        // The links go first, so that nothing leads to a page that is gone.
        if (!writePageRewrites(rewrites, kept, store, action, messages_))
            return false;
    }
    if (!pageKept && !store.keepFiles(action, {pageFilePath(dataDir(), name(), page)}, messages_))
        return false;
    project_.pages.removeAt(row);
    // Remembered so that save() can delete the file and rename() can take it along until then.
    leftPages_.append(page);
    tellPages();
    if (newPageTemplate_ == page)
        setNewPageTemplate({});
    setChanged(true);
    return true;
}

// Writes the copy's file at once, but the project file lists it only after a save. The new name
// must be free without regard to case, since two such names can be one file.
bool GroupDocument::copyPage(int row, const QString& newName)
{
    if (!writable() || row < 0 || row >= project_.pages.size())
        return false;
    QString problem = isBlank(newName) ? QString::fromUtf16(rs::NameRequired)
                                       : checkPageText(newName, PageText::PageName, QStringLiteral("Seitenname"));
    if (problem.isEmpty() && project_.pages.contains(newName, Qt::CaseInsensitive))
        problem = QString::fromUtf16(rs::NameTaken);
    if (!problem.isEmpty()) {
        messages_.error(problem);
        return false;
    }
    const QString source = pageFilePath(dataDir(), name(), project_.pages.at(row));
    QFile file(source);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = renamedPageBytes(file.readAll(), newName);
    // A file that cannot be opened and one that yields no renamed bytes both end here.
    if (bytes.isEmpty()) {
        messages_.error(rs::format(rs::FileNotFoundNamed, {QDir::toNativeSeparators(source)}));
        return false;
    }
    const QString target = pageFilePath(dataDir(), name(), newName);
    // The target can exist although no page has the name: a page deleted and not yet saved still
    // has its file, and the copy would overwrite it.
    if (!RestoreStore(dataDir(), name(), {}, values_.Restore)
             .keepFiles(rs::format(rs::PageCopiedAction, {project_.pages.at(row), newName}), {target}, messages_))
        return false;
    // Before the page enters the list, so a failed write leaves no entry without a file.
    if (const int err = platform::writeFileAtomically(target, bytes); err != 0) {
        messages_.error(writeFailureMessage(err, target));
        return false;
    }
    addPage(newName);
    return true;
}

// True only if every target was done; targets that failed make it false although the others are
// written.
bool GroupDocument::applyLayout(int sourceRow, const QList<int>& targetRows, LayoutParts parts, QStringList* written)
{
    if (!writable() || sourceRow < 0 || sourceRow >= project_.pages.size())
        return false;
    // Rows out of range and repeated ones are dropped: with 4 pages, rows 1, 1 and 7 leave just
    // the page of row 1.
    QStringList targets;
    for (const int row : targetRows)
        if (row >= 0 && row < project_.pages.size() && !targets.contains(project_.pages.at(row)))
            targets.append(project_.pages.at(row));
    const QString source = project_.pages.at(sourceRow);
    QStringList failed;
    const auto rewrites = layoutRewrites(dataDir(), name(), source, targets, parts, messages_, &failed);
    if (!rewrites)
        return false;
    // Nothing to write is a success unless targets failed; no restore point is made for it.
    if (rewrites->isEmpty())
        return failed.isEmpty();
    const QString action = rs::format(rs::LayoutAppliedAction, {source, QString::number(rewrites->size())});
    return writePageRewrites(*rewrites, {}, RestoreStore(dataDir(), name(), {}, values_.Restore), action, messages_, written)
           && failed.isEmpty();
}

QList<TextHit> GroupDocument::findText(const SearchOptions& options) const
{
    return findInPages(dataDir(), name(), pages(), options, messages_);
}

// The hits come from an earlier search and are handed on as they are. No result from
// replacementRewrites() means failure, an empty one that no page changes.
bool GroupDocument::replaceText(const QList<TextHit>& hits, const QString& replacement, QStringList* written)
{
    if (!writable())
        return false;
    const auto rewrites = replacementRewrites(dataDir(), name(), hits, replacement, messages_);
    if (!rewrites)
        return false;
    if (rewrites->isEmpty())
        return true;
    // The first hit names the action, with the text as found: "Licht Flur" with start 6 and length
    // 4 gives "Flur". value(0) gives an empty hit instead of reading past an empty list.
    const QString action = rs::format(rs::ReplacedAction, {hits.value(0).text.mid(hits.value(0).start, hits.value(0).length),
                                                           replacement, QString::number(hits.size())});
    return writePageRewrites(*rewrites, {}, RestoreStore(dataDir(), name(), {}, values_.Restore), action, messages_, written);
}

// Links come from the page files on disk, start pages from memory, so user and start page edits
// not yet saved count. The empty index leaves the rows unresolved, which the answer does not use.
// Each call reads the pages again.
PageUses GroupDocument::usesOfPage(const QString& page) const
{
    RecordingMessages quiet; // a page that cannot be read leads nowhere
    CrossReference reference = buildCrossReference(dataDir(), name(), pages(), project_.StartPage, users_, ObjectIndex(), quiet);
    return reference.usesOfPage(page);
}

// Unlike usesOfPage(), this resolves the rows against the given project and lets the user see
// which pages could not be read.
CrossReference GroupDocument::crossReference(const ObjectIndex& objBox) const
{
    return buildCrossReference(dataDir(), name(), pages(), project_.StartPage, users_, objBox, messages_);
}

MissingSurvey GroupDocument::missingObjects(const ObjectIndex& objBox) const
{
    return surveyMissingObjects(dataDir(), name(), pages(), objBox, messages_);
}

// Works on the pages listed in memory, in the group that values_ names, and with the program's
// default locale.
RefreshReport GroupDocument::refreshAllPages(const ObjectIndex& objBox, const RefreshProgress& progress,
                                             RefreshMode mode)
{
    return RefreshAllPages(values_, pages(), objBox, messages_, QLocale(), progress, mode);
}

// The same run, with decisions on missing entries handed through.
RefreshReport GroupDocument::refreshAllPages(const ObjectIndex& objBox, const MissingDecisions& decisions,
                                             const RefreshProgress& progress, RefreshMode mode)
{
    return RefreshAllPages(values_, pages(), objBox, decisions, messages_, QLocale(), progress, mode);
}

} // namespace vexo
