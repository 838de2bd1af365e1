// The main window's commands on whole file groups (new, open, save, rename, copy) and on the
// group's pages (new, edit, delete, refresh all): each asks what only the user can say and hands
// the rest to the session and its GroupDocument, which do the work on disk.
#include "editor/ui/MainWindow.h"

#include "editor/project/GroupFiles.h"
#include "editor/project/RefreshAllPages.h"
#include "editor/project/RestorePoints.h"
#include "editor/page/PageFile.h"
#include "editor/settings/EditorSettings.h"
#include "editor/ui/Eingabe.h"
#include "editor/ui/LayoutTransferDialog.h"
#include "editor/ui/SiteSearchDialog.h"
#include "editor/ui/MissingObjectsDialog.h"
#include "editor/ui/SiteDef.h"
#include "editor/ui/VersionsDialog.h"
#include "editor/ui/WhereUsedDialog.h"
#include "shared/ExtFuncs.h"
#include "shared/ResourceStrings.h"
#include "widgets/UiMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTableWidget>

#include <memory>

namespace vexo {

namespace {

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

// The selected row; -1 once the user has been told that nothing is selected.
int selectedOrSaid(const QListWidget* list)
{
    const int row = selectedRow(list);
    if (row < 0)
        reportNothingSelected();
    return row;
}

// What leads to a page, one line each, for the questions before it is renamed or deleted.
QString pageUsesText(const PageUses& uses)
{
    QStringList lines;
    for (const LinkUse& link : uses.links)
        lines.append(QStringLiteral("– ") + rs::format(rs::PageUseLink, {link.linkName, link.page}));
    for (const QString& user : uses.users)
        lines.append(QStringLiteral("– ") + rs::format(rs::PageUseUser, {user}));
    if (uses.groupStartPage)
        lines.append(QStringLiteral("– ") + QString::fromUtf16(rs::PageUseGroup));
    return lines.join(u'\n');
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
    if (isBlank(group_.name()))
        group_.setName(GroupDocument::kDefaultName);
    const auto [confirmed, name] = AskGroupName(group_.name());
    if (!session_.newGroup(confirmed, name))
        return;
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
    return session_.openGroup(path);
}

bool TWEBServerDefMainF::Speichern1Click()
{
    if (!group_.writable())
        return false;
    // Ctrl+S leaves the focus where it is; a folder typed just before is meant all the same.
    if (DirDatEdt->hasFocus())
        DirDatEdtExit();
    // A grid cell still being edited holds text the users below have not seen yet.
    // It is checked with the others below, and told once.
    if (QWidget* editor = QApplication::focusWidget(); editor && UG->isAncestorOf(editor)) {
        const QSignalBlocker checkedBelow(UG);
        UG->setFocus();
        for (int r = 0; r < UG->rowCount(); ++r)
            group_.setUser(r, WebUser{cellText(r, 0), cellText(r, 1), cellText(r, 2)});
    }
    const bool textsStorable = storableText(AuthMsgEdt) && storableText(StartPageEdt) && storableText(DirDatEdt);
    if (!textsStorable || !checkUsers()) {
        group_.setChanged(true); // nothing was written: closing has to ask
        return false;
    }
    // The pages are rewritten first, so that "Abbrechen" in the decisions on missing objects
    // leaves every file as it was.
    if (session_.execFileChanged() && !refreshGroupPages())
        return false;
    if (!group_.createDataDir()) {
        group_.setChanged(true);
        return false;
    }
    const bool saved = group_.save();
    session_.writeSettings();
    return saved;
}

void TWEBServerDefMainF::ChangeNameClick()
{
    const auto [confirmed, name] = AskGroupName(group_.name());
    if (!confirmed || isBlank(name))
        return;
    session_.renameGroup(name);
}

void TWEBServerDefMainF::KopierenClick()
{
    const auto [confirmed, name] = AskGroupName(group_.name());
    if (!confirmed || isBlank(name))
        return;
    session_.copyGroup(name);
}

void TWEBServerDefMainF::VersionenMnClick()
{
    VersionsDialog dialog(RestoreStore(group_.dataDir(), group_.name(), {}, values_.Restore), group_.isReadOnly(), this);
    execVersions(dialog);
    const QString project = group_.projectFile();
    const QString users = QFileInfo(usersFilePath(group_.dataDir(), group_.name())).fileName();
    if (dialog.restored().contains(QFileInfo(project).fileName()) || dialog.restored().contains(users))
        openGroupFile(project);
}

PageEditorRequest TWEBServerDefMainF::pageEditorRequest(const QString& siteName, bool newPage) const
{
    PageEditorRequest request;
    request.SiteName = siteName;
    request.DirDat = group_.dataDir();
    request.MainName = group_.name();
    request.NewPage = newPage;
    request.ReadOnly = group_.isReadOnly();
    return request;
}

void TWEBServerDefMainF::NewSiteBtnClick()
{
    if (!group_.writable())
        return;
    if (!pageEditor_)
        return;
    PageEditorRequest request = pageEditorRequest(QString(), true);
    const ProjectSettings settings = group_.project();
    request.BrowserWidth = settings.BrowserWidth;
    request.NoAutoScale = settings.NoAutoScale;
    request.AutoHandyDetect = settings.AutoHandyDetect;
    request.TemplatePage = group_.readNewPageTemplate();
    session_.waitForModel(); // the page editor lists and resolves the model's objects
    pageEditor_->setRequest(request);
    if (execPageEditor(*pageEditor_) != QDialog::Accepted)
        return;
    group_.addPage(pageEditor_->request().SiteName);
}

void TWEBServerDefMainF::showNewPageTemplate()
{
    const QString& chosen = group_.newPageTemplate();
    // Only the items whose mark changes are touched: every change of an item makes the list
    // lay itself out again.
    for (int i = 0; i < SiteBox->count(); ++i) {
        QListWidgetItem* item = SiteBox->item(i);
        const bool isTemplate = !chosen.isEmpty() && item->text() == chosen;
        if (isTemplate == item->data(Qt::FontRole).isValid())
            continue;
        if (isTemplate) {
            QFont font = SiteBox->font();
            font.setBold(true);
            item->setFont(font);
            item->setToolTip(QStringLiteral("Vorlage für neue Seiten"));
        } else {
            item->setData(Qt::FontRole, QVariant());
            item->setData(Qt::ToolTipRole, QVariant());
        }
    }
    const int row = selectedRow(SiteBox);
    TemplateCB->setEnabled(row >= 0);
    TemplateCB->setChecked(row >= 0 && !chosen.isEmpty() && SiteBox->item(row)->text() == chosen);
}

void TWEBServerDefMainF::TemplateCBClick(bool on)
{
    const int row = selectedRow(SiteBox);
    if (row < 0)
        return;
    group_.setNewPageTemplate(on ? group_.pages().at(row) : QString());
    showNewPageTemplate(); // also when nothing changed: the box shows the document, not the click
}

void TWEBServerDefMainF::WorkSiteBtnClick()
{
    if (selectedRow(SiteBox) < 0 && SiteBox->count() > 0)
        SiteBox->setCurrentRow(0);
    const int row = selectedOrSaid(SiteBox);
    if (row < 0)
        return;
    editPage(row);
}

void TWEBServerDefMainF::editPage(int row, const std::optional<TextHit>& showText)
{
    const QString old = group_.pages().at(row);
    if (!isPageFileName(old)) {
        uiMessages().error(rs::format(rs::PageNameNotFileName, {old}));
        return;
    }
    if (!pageEditor_)
        return;
    session_.waitForModel();
    PageEditorRequest request = pageEditorRequest(old, false);
    request.ShowText = showText;
    pageEditor_->setRequest(request);
    if (execPageEditor(*pageEditor_) != QDialog::Accepted)
        return;
    // The page editor has written the page under its new name; the old file goes. What led to
    // the old name follows when the user wants it, which is the default answer.
    const QString renamed = pageEditor_->request().SiteName;
    const PageUses uses = renamed == old ? PageUses() : group_.usesOfPage(old);
    if (uses.isEmpty()) {
        group_.renamePage(row, renamed);
        return;
    }
    const bool follow = uiMessages().ask(rs::format(rs::RenamePageFollowQuestion, {old, pageUsesText(uses), renamed}),
                                         Messages::Buttons::YesNo)
        == Messages::Answer::Yes;
    group_.renamePage(row, renamed, GroupDocument::PageRenameFollow{follow, follow, follow});
}

void TWEBServerDefMainF::DelSiteBtnClick()
{
    if (!group_.writable())
        return;
    const int row = selectedOrSaid(SiteBox);
    if (row < 0)
        return;
    const QString page = group_.pages().at(row);
    // The question names what would lead nowhere; the links go with the page.
    const PageUses uses = group_.usesOfPage(page);
    const QString question = uses.isEmpty() ? rs::format(rs::DeletePageQuestion, {page})
                                            : rs::format(rs::DeletePageUsedQuestion, {page, pageUsesText(uses)});
    if (uiMessages().ask(question, Messages::Buttons::YesNoDefaultNo) != Messages::Answer::Yes)
        return;
    group_.deletePage(row, !uses.links.isEmpty());
    // Nothing selected now, so that a second click cannot take the next page along.
    SiteBox->clearSelection();
}

void TWEBServerDefMainF::CopySiteBtnClick()
{
    if (!group_.writable() || !input_)
        return;
    const int row = selectedOrSaid(SiteBox);
    if (row < 0)
        return;
    TEingabeF& dialog = *input_;
    InputRequest request;
    request.InpStr = group_.pages().at(row).left(TEingabeF::kShortTextLength - 7) + QStringLiteral(" Kopie");
    request.InpArt = InputKind::Cancelled; // free text: the page name rules are checked on OK
    request.InpAnz = TEingabeF::kShortTextLength;
    request.ACaption = QStringLiteral("Seite kopieren");
    request.InpBez = QStringLiteral("Name der neuen Seite");
    dialog.setRequest(request);
    if (execInputDialog(dialog) != QDialog::Accepted)
        return;
    const QString name = trimControl(dialog.answer().InpStr).toString();
    if (!group_.copyPage(row, name))
        return;
    SiteBox->setCurrentRow(int(group_.pages().size()) - 1);
}

void TWEBServerDefMainF::LayoutSiteBtnClick()
{
    if (!group_.writable())
        return;
    const int row = selectedOrSaid(SiteBox);
    if (row < 0)
        return;
    LayoutTransferDialog dialog(group_.pages(), row, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QList<int> targets = dialog.targetRows();
    const QString source = group_.pages().at(dialog.sourceRow());
    if (uiMessages().ask(rs::format(rs::LayoutQuestion, {source, QString::number(targets.size())}),
                         Messages::Buttons::YesNoDefaultNo)
        != Messages::Answer::Yes)
        return;
    QStringList written;
    group_.applyLayout(dialog.sourceRow(), targets, dialog.parts(), &written);
    statusBar()->showMessage(QStringLiteral("Layout auf %1 Seiten übertragen").arg(written.size()));
}

void TWEBServerDefMainF::SearchSiteBtnClick()
{
    SiteSearchDialog dialog(group_, [this](const TextHit& hit) {
        const int row = int(group_.pages().indexOf(hit.page));
        if (row < 0)
            return;
        SiteBox->setCurrentRow(row);
        editPage(row, hit);
    }, this);
    dialog.exec();
}

void TWEBServerDefMainF::WhereUsedBtnClick()
{
    session_.waitForModel();
    const CrossReference reference = group_.crossReference(session_.objectIndex());
    WhereUsedDialog dialog(session_.objectIndex(), reference, this);
    if (execWhereUsed(dialog) != QDialog::Accepted || dialog.pageToOpen().isEmpty())
        return;
    const int row = int(group_.pages().indexOf(dialog.pageToOpen()));
    if (row < 0)
        return;
    SiteBox->setCurrentRow(row);
    editPage(row);
}

void TWEBServerDefMainF::RefreshBtClick()
{
    if (!group_.writable())
        return;
    refreshGroupPages();
}

bool TWEBServerDefMainF::refreshGroupPages(RefreshOccasion occasion)
{
    session_.waitForModel();
    if (values_.Model.isEmpty() || group_.name().isEmpty())
        return true;
    MissingObjectsWindowQuestion question(session_.objectIndex(), this, execMissingObjects);
    // One call for all pages: they are replaced after a single flush of the disk. Cancelled, the
    // pages done so far are replaced and the next Save or closing refreshes them all again. The
    // progress window comes after the question, with the writing.
    std::unique_ptr<QProgressDialog> progress;
    RefreshProgress step;
    if (group_.pages().size() > kPagesWithoutProgress) {
        step = [this, &progress](qsizetype done, qsizetype total) {
            if (!progress) {
                progress = std::make_unique<QProgressDialog>(QStringLiteral("Alle Seiten werden aktualisiert..."),
                                                             QStringLiteral("Abbrechen"), 0, int(total), this);
                progress->setWindowModality(Qt::WindowModal);
                progress->setMinimumDuration(0);
            }
            progress->setValue(int(done));
            return !progress->wasCanceled();
        };
    }
    const DecidedRefresh result = refreshAllPagesDecided(group_, session_.objectIndex(), question, step, occasion);
    if (result.cancelled) {
        statusBar()->showMessage(QString::fromUtf16(rs::RefreshCancelled));
        return false;
    }
    if (result.report.ran)
        statusBar()->showMessage(refreshSummaryText(result.report));
    return true;
}

} // namespace vexo
