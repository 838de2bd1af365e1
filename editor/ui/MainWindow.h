// TWEBServerDefMainF, the editor's main window "Web-Server Vexo": shows the open file group of
// the session (pages, users, password-free addresses, display settings) and runs the commands on
// whole groups. The group lives in GroupDocument; the window redraws from its signals.
#pragma once

#include "editor/project/GroupDocument.h"
#include "editor/project/MissingObjectsQuestion.h"
#include "editor/session/EditorSession.h"

#include <QMainWindow>
#include <QUndoStack>

#include <functional>
#include <map>
#include <optional>
#include <utility>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace vexo {

class MissingObjectsDialog;
class PasswordDelegate;
class TEingabeF;
class TInfoF;
class TSiteDefF;
class VersionsDialog;
class WhereUsedDialog;
struct PageEditorRequest;

class TWEBServerDefMainF : public QMainWindow {
    Q_OBJECT

public:
    // Shows the session as its start-up has left it; reads no file. The session must outlive
    // the window.
    explicit TWEBServerDefMainF(EditorSession& session, QWidget* parent = nullptr);
    ~TWEBServerDefMainF() override;

    // The dialogs exist only after the main window (they are created in that order); the
    // program hands them over before the window is shown.
    void setDialogs(TEingabeF* input, TSiteDefF* pageEditor, TInfoF* info);

    // The modal steps, each replaceable so that tests answer them without a modal loop. Each
    // returns what the dialog's exec() returns (QDialog::Accepted for OK); a file or folder
    // chooser returns the chosen path, empty on Cancel.
    std::function<int(TEingabeF&)> execInputDialog;
    std::function<int(TSiteDefF&)> execPageEditor;
    std::function<int(TInfoF&)> execInfo;
    std::function<int(VersionsDialog&)> execVersions;
    std::function<int(MissingObjectsDialog&)> execMissingObjects;
    std::function<int(WhereUsedDialog&)> execWhereUsed;
    std::function<QString(const QString& folder, const QString& filter,
                          const QString& defaultSuffix, const QString& preset)> chooseOpenFile;
    std::function<QString(const QString& folder)> chooseFolder;

    // The group-name prompt: (confirmed, name without trailing blanks).
    std::pair<bool, QString> AskGroupName(const QString& proposal);
    // Puts the path into the label, shortened to the label's width.
    static void ShowShortPath(const QString& path, QLabel* label);
    void StartUpdater(const QString& mode);
    // Rewrites every page file of the group (RefreshAllPages); with many pages a progress
    // window shows how far. Rows whose object the project lacks are decided first in
    // "Objekte nicht mehr im Projekt"; false when the user cancelled there: nothing was written.
    bool refreshGroupPages(RefreshOccasion occasion = RefreshOccasion::Always);

    // "Datei" menu
    void Neu1Click();
    void ffnen1Click();
    // Opens the group of this project file (data folder and group name from the path), as Open
    // does after its file chooser; also for a file named on the command line. False when there
    // is no such file.
    bool openGroupFile(const QString& path);
    // False when the project file or the users file could not be written.
    bool Speichern1Click();
    void ChangeNameClick();
    void KopierenClick();
    // The restore points of the group ("Versionen..."); a restored project or users file is shown.
    void VersionenMnClick();
    void ReadVEXMnClick();
    void UpdateMpClick();
    // "Hilfe" menu
    void Hilfetexte1Click();
    void Info1Click();

    // Tab "Seitendefinitionen"
    void NewSiteBtnClick();
    void WorkSiteBtnClick();
    void DelSiteBtnClick();
    void CopySiteBtnClick();
    void LayoutSiteBtnClick();
    void SearchSiteBtnClick();
    void RefreshBtClick();
    // "Verwendung…": where each entry of the project is used; a page chosen there is opened.
    void WhereUsedBtnClick();
    // "Als Vorlage für neue Seiten": the selected page becomes the group's template, or none.
    void TemplateCBClick(bool on);
    void TakePageClick();
    void DirDatEdtExit();
    void SearchDirBtnClick();

    // Tab "Benutzer und Startseiten"
    void UGEnter();
    void UGSelectCell(int row);
    // A cell left after editing: a text that the users file would give back otherwise is
    // refused, and the cell opened again with it.
    void UGCellEdited(int row, int column);
    void btAddUserClick();
    void DeleteUserBtClick();
    void AuthMsgEdtEnter();

    // Tab "IPs ohne Kennwortabfrage"
    void AddToListBtClick();
    void DeleteIPBtClick();

    // Tab "Allgemein"
    void AutoHandyDetectCBClick();
    void FixWidthLbDblClick();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The modal steps as the program runs them; tests put their answers in place.
    void installModalSteps();
    void buildMenu();
    void buildUndoKeys();
    QWidget* buildPagesTab();
    QWidget* buildUsersTab();
    QWidget* buildAddressesTab();
    QWidget* buildGeneralTab();
    // The views: each redraws its controls from the document, the controls' own signals held
    // back meanwhile.
    void watchDocument();
    void showDocument(); // all of it, as the window opens
    void showReadOnly(bool readOnly);
    void showPages();
    void showNewPageTemplate();
    void showSettings();
    void showUsers();
    void showDataDir();
    void showGroupName();
    void showTestMode();
    // The label says which file the model is.
    void showExecFileLabel();
    void FormShow();

    // The closing question when the group has unsaved changes (save, don't save, cancel); false
    // when the user cancels or the save failed, and the group shown has to stay.
    bool changesSavedOrDropped();
    // Where the file and folder choosers start: the data folder when it exists, else the
    // documents folder; never the working folder of the process.
    QString dialogFolder() const;
    // What the page editor needs to open a page of the group shown.
    PageEditorRequest pageEditorRequest(const QString& siteName, bool newPage) const;
    // Opens the page at row in the page editor; after OK, a new name is followed as the user says.
    // showText: a hit of the site search, where the page opens.
    void editPage(int row, const std::optional<TextHit>& showText = std::nullopt);

    // False after telling the user of the first row the users file cannot keep.
    bool checkUsers();
    // False after telling the user of a character in the field that the project file cannot
    // keep; the field has the focus again, its text kept for mending.
    bool storableText(QLineEdit* field);
    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString& text);
    // One field of a user in the document (0 name, 1 password, 2 start page).
    void setUserField(int row, int column, const QString& text);
    // The tab of a step taken back or done again comes to the front, so that it is seen.
    void showUsersTab();
    void showFreeIPs(const QStringList& addresses);
    // Takes the address list's change since before into the history, when there is one.
    void keepAddressStep(const QString& text, const QStringList& before, const QStringList& after);
    QStringList addTypedAddress(QStringList addresses);
    QStringList deleteSelectedAddress(QStringList addresses);

    static constexpr int kMostUserRows = 63; // "+" adds user rows up to this many

    // The steps of the users grid and the address list; the saved state is its clean state,
    // which the document's IsChanged takes in.
    QUndoStack history_;
    QLabel* readOnlyLb_ = nullptr;
    bool startPageEdited_ = false; // typed in since the start page field was entered
    bool redrawing_ = false; // the controls are being set from the document
    // A refused cell's text from before the refusal, for the step of its mending: a refused
    // text is no step of its own.
    struct CellBefore {
        std::map<std::pair<int, int>, QString> cells;
        void insert(std::pair<int, int> cell, const QString& text) { cells.try_emplace(cell, text); }
        std::optional<QString> take(std::pair<int, int> cell)
        {
            const auto it = cells.find(cell);
            if (it == cells.end())
                return std::nullopt;
            QString text = std::move(it->second);
            cells.erase(it);
            return text;
        }
        void clear() { cells.clear(); }
    } refusedCellBefore_;

    EditorSession& session_;
    GroupDocument& group_;
    EditorValues& values_;
    TEingabeF* input_ = nullptr;
    TSiteDefF* pageEditor_ = nullptr;
    TInfoF* info_ = nullptr;
    PasswordDelegate* passwordDelegate_ = nullptr;
    bool shown_ = false;
    bool painted_ = false;
    bool askAfterReading_ = false; // an execution file the user chose is being read

public:
    // Controls, by the names the help and the tests find them under.
    QLabel* HeadPnl = nullptr;
    QTabWidget* PageControl = nullptr;

    QListWidget* SiteBox = nullptr;
    QPushButton* NewSiteBtn = nullptr;
    QPushButton* WorkSiteBtn = nullptr;
    QPushButton* DelSiteBtn = nullptr;
    QCheckBox* TemplateCB = nullptr; // the selected page is the template for new pages
    QPushButton* CopySiteBtn = nullptr; // "Seite kopieren…"
    QPushButton* LayoutSiteBtn = nullptr; // "Layout übertragen…"
    QPushButton* SearchSiteBtn = nullptr; // "Suchen und Ersetzen…"
    QPushButton* RefreshBt = nullptr;
    QPushButton* WhereUsedBtn = nullptr; // "Verwendung…"
    QPushButton* TakePage = nullptr;
    QLineEdit* StartPageEdt = nullptr;
    QLineEdit* DirDatEdt = nullptr;
    QPushButton* SearchDirBtn = nullptr;
    QLabel* VEXFileLb = nullptr;

    QLineEdit* AuthMsgEdt = nullptr;
    QTableWidget* UG = nullptr;
    QPushButton* DeleteUserBt = nullptr;
    QPushButton* btAddUser = nullptr;
    QCheckBox* ShowPasswordsCB = nullptr;

    QLabel* DescIPListLb = nullptr;
    QLineEdit* NewIPEd = nullptr;
    QListWidget* FreeIPsLB = nullptr;
    QToolButton* AddToListBt = nullptr;
    QToolButton* DeleteIPBt = nullptr;

    QCheckBox* AutoHandyDetectCB = nullptr;
    QCheckBox* NoAutoScaleCB = nullptr;
    QLabel* FixWidthLb = nullptr;
    QSpinBox* BrowserWidthSE = nullptr;

    QAction* Neu1 = nullptr;
    QAction* ffnen1 = nullptr;
    QAction* Speichern1 = nullptr;
    QAction* ChangeName = nullptr;
    QAction* Kopieren = nullptr;
    QAction* VersionenMn = nullptr;
    QAction* ReadVEXMn = nullptr;
    QAction* UpdateMp = nullptr;
    QAction* Beenden1 = nullptr;
    QAction* Hilfetexte1 = nullptr;
    QAction* Info1 = nullptr;
    QAction* UndoAct = nullptr; // Ctrl+Z, outside the text fields, which keep their own
    QAction* RedoAct = nullptr; // Ctrl+Y and Ctrl+Shift+Z
};

} // namespace vexo
