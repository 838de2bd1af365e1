// The main window's commands on whole file groups (new, open, save, rename, copy) and on the
// group's pages (new, edit, delete, refresh all). The work on disk lies in editor/project.
#include "editor/ui/MainWindow.h"

#include "editor/project/GroupFiles.h"
#include "editor/project/RefreshAllPages.h"
#include "editor/project/RestorePoints.h"
#include "editor/page/PageFile.h"
#include "editor/settings/EditorSettings.h"
#include "editor/ui/Eingabe.h"
#include "editor/ui/SiteDef.h"
#include "editor/ui/VersionsDialog.h"
#include "shared/ExtFuncs.h"
#include "shared/ResourceStrings.h"
#include "widgets/UiMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>

namespace vexo {

namespace {

const QString kDefaultGroupName = QStringLiteral("VEXOWEBSERVER");

// Up to this many pages the rewriting is over before a progress window would be worth seeing.
constexpr int kPagesWithoutProgress = 20;

int selectedRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

void reportNothingSelected()
{
    uiMessages().error(QString::fromUtf16(rs::NothingSelected));
}

} // namespace

std::pair<bool, QString> TWEBServerDefMainF::AskGroupName(const QString& proposal)
{
    if (!input_)
        return {false, QString()};
    TEingabeF& dialog = *input_;
    InputRequest request;
    request.InpStr = proposal.left(TEingabeF::kShortTextLength);
    request.InpArt = InputKind::GroupName;
    request.InpAnz = 32;
    request.ACaption = QStringLiteral("Eingabe");
    request.InpBez = QStringLiteral("Neuer Name der Dateigruppe");
    dialog.setRequest(request);
    if (execInputDialog(dialog) != QDialog::Accepted)
        return {false, QString()};
    return {true, TrimTrailingBlanks(dialog.answer().InpStr)};
}

void TWEBServerDefMainF::Neu1Click()
{
    if (!changesSavedOrDropped())
        return;
    if (isBlank(values_.GroupName))
        values_.GroupName = kDefaultGroupName;
    const auto [confirmed, name] = AskGroupName(values_.GroupName);
    if (confirmed && !lockGroup(values_.DataDir, isBlank(name) ? kDefaultGroupName : name))
        return;
    if (confirmed) {
        values_.GroupName = name;
        clearGroupControls();
        IsChanged = false;
    }
    if (isBlank(values_.GroupName))
        values_.GroupName = kDefaultGroupName;
    // A cancelled prompt leaves the group shown as it was, its users included.
    if (confirmed) {
        clearUserCells();
        history_.clear(); // the steps of the group before are no steps of this one
    }
    ReadCurExecFile(values_, settings_);
    loadExecFile();
    showGroupName(values_.GroupName);
    if (pageEditor_)
        pageEditor_->FillPagePosLB();
}

void TWEBServerDefMainF::ffnen1Click()
{
    if (!changesSavedOrDropped())
        return;
    const QString path = chooseOpenFile(dialogFolder(),
                                        QString::fromUtf16(rs::WebPages) + QStringLiteral(" (*.VWS)"),
                                        QStringLiteral("VWS"), QString());
    if (!path.isEmpty())
        openGroupFile(path);
}

bool TWEBServerDefMainF::openGroupFile(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        uiMessages().error(rs::format(rs::FileNotFoundNamed, {path}));
        return false;
    }
    const QFileInfo chosen(path);
    QString dataDir = QDir::toNativeSeparators(chosen.absolutePath());
    if (!dataDir.endsWith(QDir::separator()))
        dataDir += QDir::separator();
    if (!lockGroup(dataDir, chosen.completeBaseName()))
        return false;
    clearGroupControls();
    showProjectFile(path);
    loadExecFile();
    values_.GroupName = chosen.completeBaseName();
    showGroupName(values_.GroupName);
    values_.DataDir = dataDir;
    DirDatEdt->setText(values_.DataDir);
    clearUserCells();
    showUsersFile();
    history_.clear();
    IsChanged = false;
    return true;
}

bool TWEBServerDefMainF::Speichern1Click()
{
    if (!writable())
        return false;
    // Ctrl+S leaves the focus where it is; a folder typed just before is meant all the same.
    if (DirDatEdt->hasFocus())
        DirDatEdtExit();
    // A grid cell still being edited holds text the users below have not seen yet.
    // It is checked with the others below, and told once.
    if (QWidget* editor = QApplication::focusWidget(); editor && UG->isAncestorOf(editor)) {
        const QSignalBlocker checkedBelow(UG);
        UG->setFocus();
    }
    const bool textsStorable = storableText(AuthMsgEdt) && storableText(StartPageEdt) && storableText(DirDatEdt);
    if (!textsStorable || !checkUsers() || !CreateDataDir(values_.DataDir, uiMessages())) {
        IsChanged = true; // nothing was written: closing has to ask
        return false;
    }
    // The files as they were before this save stay within reach.
    if (!RestoreStore(values_.DataDir, values_.GroupName, {}, values_.Restore)
             .keepFiles(rs::format(rs::GroupSavedAction, {values_.GroupName}),
                        {projectFilePath(values_.DataDir, values_.GroupName), usersFilePath(values_.DataDir, values_.GroupName)},
                        uiMessages())) {
        IsChanged = true;
        return false;
    }
    ProjectSettings project = projectSettings();
    bool saved = WriteProjectFile(values_.DataDir, values_.GroupName, project, uiMessages());
    if (saved) {
        AuthMsgEdt->setText(project.AuthMsg);
        DirDatEdt->setText(project.DirDat);
    }
    saved = WriteUsersFile(values_.DataDir, values_.GroupName, users(), uiMessages()) && saved;
    showGroupName(values_.GroupName);
    // What could not be written is still unsaved, and closing has to ask for it again.
    IsChanged = !saved;
    WriteSettings(values_, settings_);
    if (execFileChanged())
        refreshGroupPages();
    return saved;
}

void TWEBServerDefMainF::ChangeNameClick()
{
    const QString old = values_.GroupName;
    const auto [confirmed, name] = AskGroupName(values_.GroupName);
    if (!confirmed || isBlank(name))
        return;
    if (!writable())
        return;
    QStringList files{projectFilePath(values_.DataDir, old), usersFilePath(values_.DataDir, old)};
    for (const QString& page : pageNames())
        if (isPageFileName(page))
            files.append(pageFilePath(values_.DataDir, old, page));
    if (!RestoreStore(values_.DataDir, old, {}, values_.Restore).keepFiles(rs::format(rs::GroupRenamedAction, {old, name}), files, uiMessages())
        || !RenameGroupFiles(values_.DataDir, old, name, pageNames(), uiMessages()))
        return;
    groupLock_.acquire(projectFilePath(values_.DataDir, name));
    IsChanged = true;
    values_.GroupName = name;
    showGroupName(values_.GroupName);
}

void TWEBServerDefMainF::KopierenClick()
{
    const QString old = values_.GroupName;
    const auto [confirmed, name] = AskGroupName(values_.GroupName);
    if (!confirmed || isBlank(name))
        return;
    if (!CopyGroupFiles(values_.DataDir, old, name, pageNames(), uiMessages()))
        return;
    // The copy is a group of its own, written here whether or not its original was.
    setReadOnly(!groupLock_.acquire(projectFilePath(values_.DataDir, name)));
    values_.GroupName = name;
    showGroupName(values_.GroupName);
}

void TWEBServerDefMainF::VersionenMnClick()
{
    VersionsDialog dialog(RestoreStore(values_.DataDir, values_.GroupName, {}, values_.Restore), readOnly_, this);
    execVersions(dialog);
    const QString project = QFileInfo(projectFilePath(values_.DataDir, values_.GroupName)).fileName();
    const QString users = QFileInfo(usersFilePath(values_.DataDir, values_.GroupName)).fileName();
    if (dialog.restored().contains(project) || dialog.restored().contains(users))
        openGroupFile(projectFilePath(values_.DataDir, values_.GroupName));
}

PageEditorRequest TWEBServerDefMainF::pageEditorRequest(const QString& siteName, bool newPage) const
{
    PageEditorRequest request;
    request.SiteName = siteName;
    request.DirDat = values_.DataDir;
    request.MainName = headGroupName();
    request.NewPage = newPage;
    request.ReadOnly = readOnly_;
    return request;
}

void TWEBServerDefMainF::NewSiteBtnClick()
{
    if (!writable())
        return;
    if (!pageEditor_)
        return;
    PageEditorRequest request = pageEditorRequest(QString(), true);
    request.BrowserWidth = BrowserWidthSE->value();
    request.NoAutoScale = NoAutoScaleCB->isChecked();
    request.AutoHandyDetect = AutoHandyDetectCB->isChecked();
    pageEditor_->setRequest(request);
    if (execPageEditor(*pageEditor_) != QDialog::Accepted)
        return;
    const QString written = pageEditor_->request().SiteName;
    SiteBox->addItem(written);
    IsChanged = true;
    if (isBlank(StartPageEdt->text()))
        StartPageEdt->setText(written);
}

void TWEBServerDefMainF::WorkSiteBtnClick()
{
    if (selectedRow(SiteBox) < 0 && SiteBox->count() > 0)
        SiteBox->setCurrentRow(0);
    const int row = selectedRow(SiteBox);
    if (row < 0) {
        reportNothingSelected();
        return;
    }
    const QString old = SiteBox->item(row)->text();
    if (!isPageFileName(old)) {
        uiMessages().error(rs::format(rs::PageNameNotFileName, {old}));
        return;
    }
    if (!pageEditor_)
        return;
    pageEditor_->setRequest(pageEditorRequest(old, false));
    if (execPageEditor(*pageEditor_) != QDialog::Accepted)
        return;
    const QString written = pageEditor_->request().SiteName;
    SiteBox->item(row)->setText(written);
    if (written != old) {
        IsChanged = true;
        // The page editor has written the page under its new name.
        DeletePageFile(values_.DataDir, headGroupName(), old);
    }
}

void TWEBServerDefMainF::DelSiteBtnClick()
{
    if (!writable())
        return;
    const int row = selectedRow(SiteBox);
    if (row < 0) {
        reportNothingSelected();
        return;
    }
    const QString page = SiteBox->item(row)->text();
    if (uiMessages().ask(rs::format(rs::DeletePageQuestion, {page}), Messages::Buttons::YesNoDefaultNo)
        != Messages::Answer::Yes)
        return;
    if (!RestoreStore(values_.DataDir, headGroupName(), {}, values_.Restore)
             .keepFiles(rs::format(rs::PageDeletedAction, {page}),
                        {pageFilePath(values_.DataDir, headGroupName(), page)}, uiMessages()))
        return;
    DeletePageFile(values_.DataDir, headGroupName(), page);
    delete SiteBox->takeItem(row);
    // Nothing selected now, so that a second click cannot take the next page along.
    SiteBox->clearSelection();
    IsChanged = true;
}

void TWEBServerDefMainF::RefreshBtClick()
{
    if (!writable())
        return;
    refreshGroupPages();
}

void TWEBServerDefMainF::refreshGroupPages()
{
    if (!pageEditor_ || values_.Model.isEmpty() || values_.GroupName.isEmpty())
        return;
    const QStringList pages = pageNames();
    const ObjectIndex& objBox = pageEditor_->objectIndex();
    if (pages.size() <= kPagesWithoutProgress) {
        statusBar()->showMessage(
            refreshSummaryText(RefreshAllPages(values_, pages, objBox, uiMessages())));
        return;
    }
    // One call for all pages: they are replaced after a single flush of the disk. Cancelled, the
    // pages done so far are replaced and the next Save or closing refreshes them all again.
    QProgressDialog progress(QStringLiteral("Alle Seiten werden aktualisiert..."), QStringLiteral("Abbrechen"), 0,
                             int(pages.size()), this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    const RefreshReport report = RefreshAllPages(
        values_, pages, objBox, uiMessages(), QLocale(), [&progress](qsizetype done, qsizetype) {
            progress.setValue(int(done));
            return !progress.wasCanceled();
        });
    statusBar()->showMessage(refreshSummaryText(report));
}

} // namespace vexo
