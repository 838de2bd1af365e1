// The page editor "WEB-Seite definieren": one web page of the current file group with its
// layout, objects and macros, navigation links and HTML inserts. The page and its history are
// a PageDocument; the controls show it (showPage) and hand each action of the user to one of
// its operations.
#pragma once

#include "editor/page/ObjectIndex.h"
#include "editor/page/PageDefinition.h"
#include "editor/page/PageDocument.h"
#include "editor/page/PageSearch.h"
#include "editor/project/CrossReference.h"
#include "editor/settings/EditorValues.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTreeView;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace vexo {

class MissingObjectsDialog;
class ObjBoxModel;
class SiteDefColorPanel;
class SiteDefGrid;
class SiteDefPreview;
class SiteDefSample;

// What the main window hands the page editor to open one page of the group, and gets back.
struct PageEditorRequest {
    QString SiteName; // the page; empty for a new page. After OK: the name it was written under
    QString MainName; // the group
    QString DirDat;   // the group's data folder
    bool NewPage = false;
    bool ReadOnly = false; // the group is open in another editor: the page is shown, not written
    // A new page starts with the main window's settings of the same names.
    qint32 BrowserWidth = 0;
    bool NoAutoScale = false;
    bool AutoHandyDetect = false;
    // The group's template for new pages (newPageLook), read when the new page is asked for.
    std::optional<PageDefinition> TemplatePage;
    // A hit of the search across the site: the page opens at its text, the text selected.
    std::optional<TextHit> ShowText;
};

class TSiteDefF : public QDialog {
    Q_OBJECT
public:
    // objBox: the host project's entries, filled from values.Model by whoever reads the model
    // (the session); document: the page the dialog shows and edits. All must outlive the dialog.
    TSiteDefF(EditorValues& values, const ObjectIndex& objBox, PageDocument& document, QWidget* parent = nullptr);
    ~TSiteDefF() override;

    // The main window's page list (SiteBox): name checks and the pages to link to.
    void setPageNames(std::function<QStringList()> source);

    // The page to open next; a new page takes its settings from the request at once.
    void setRequest(const PageEditorRequest& request);
    const PageEditorRequest& request() const { return request_; }

    // Empties the per-page content (InitData) and the list of other pages.
    void clearPageContent();
    // The model and its index are about to be emptied: the object list lets go of them.
    void beginModelChange();
    // Resets the samples and shows the object list of the index filled anew. Every reference
    // into the model that the grids hold is taken anew by name, so none outlives a clearing.
    void InitAll();
    // Default build order and column order.
    void FillPagePosLB();

    // The opening sequence: page name, emptied content, other pages, the page file of an
    // existing page, first tab, change flag cleared. exec() runs it before the modal loop.
    void prepareToShow();
    int exec() override;

    bool CheckPageName();
    void ResizeHeadPnl();
    void ResizeObjektPnl();
    void ResizeValuePnl();
    void ResizeNaviPnl();

    // The font and colour dialogs; tests put answers in place. chooseFont starts with the
    // sample's font and on OK sets name, size, style and colour; chooseColor starts with the
    // current colour.
    std::function<bool(FontSample& font)> chooseFont;
    std::function<bool(qint32& color)> chooseColor;
    // "Objekte nicht mehr im Projekt" before a page with rows of missing objects is written;
    // returns what exec() returns.
    std::function<int(MissingObjectsDialog&)> execMissingObjects;

public Q_SLOTS:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The page as written: the document's page under the request's name.
    PageDefinition page() const;
    // Starts editing this page: no history, unchanged.
    void setPage(const PageDefinition& page);
    // Reads the page file into the controls (LoadHTMLSourcePage), starting from a fresh page
    // definition. Returns true when the whole file was read; when it could not be opened the
    // controls stay as they were.
    bool loadPageFile(const QString& DatNam);
    // Writes the page the controls hold under SiteName (CreateHTMLSourcePage); false when the
    // file could not be written (the user has been told).
    // previousName: the page's name before this opening, whose file goes after a rename.
    bool writePageFile(const QString& DatNam, const QString& previousName);

    // Tabs, each built and handled in its own file.
    QWidget* buildLayoutTab();
    QWidget* buildObjectsTab();
    QWidget* buildNaviTab();
    QWidget* buildHtmlTab();
    // The tab and control of the text a hit stands in, the hit selected.
    void showTextAt(const TextHit& hit);

    // Whole window
    void OKBtnClick();
    void PageControlChange(int index);
    void FormResize();
    bool checkTexts();
    bool anyInputOn() const { return doc_.anyInputOn(); }
    bool IsChanged() const { return doc_.isModified(); }
    void showAutoRefreshMessage();
    // Redraws the controls of these parts from the document.
    void showPage(PageDocument::Parts parts);
    // Each field, box and list hands its changes to the document.
    void forwardFields();
    // A field was left: its typing is one step, unless its text was refused and is mended.
    void fieldLeft();
    bool refusing() const;
    void buildUndoButtons(QHBoxLayout* row);

    // Seitenlayout
    void PageNameEdtExit(bool checkCharacters);
    void PageHeadEdtExit();
    void ColBGPnlClick();
    void fontButton(FontSample PageDefinition::*font);
    void colorButton(FontSample PageDefinition::*font);
    void PagePosUpBtnClick();
    void PagePosDownBtnClick();
    void AutoHandyDetectCBChange();
    void AutoAktCBClick();

    // Objekte
    void ObjBoxClick();
    void ObjFilterEdtChange(const QString& text);
    void ObjBoxDblClick();
    const ObjBoxItem* selectedObjBoxItem() const;
    // All chosen entries, in the list's order.
    QList<const ObjBoxItem*> selectedObjBoxItems() const;
    void SelectObjBtnClick();
    void SelectMakroBtnClick();
    void SGSelectCell(int row, int column);
    void MoveUpBtnClick();
    void MoveDownBtnClick();
    void DelActRowBtnClick();
    void MakroMoveUpBtnClick();
    void MakroMoveDownBtnClick();
    void DelMakroBtnClick();
    void ObjColUpBtnClick();
    void ObjColDownBtnClick();

    // Navigation
    void SelectNaviBtnClick();
    void NewLinkBtnClick();
    void LinkNamBtnClick();
    void OKLinkBtnClick();
    void CancelLinkBtnClick();
    void SelectLinkBtClick();
    void DelLinkBtnClick();
    void NavMoveUpBtClick();
    void NavMoveDownBtClick();
    void NaviLBClick();
    void showNaviSample(const QString& linkName);
    bool linkEditorShown() const;

    // HTML-Einfügungen
    void HTMLTabEnter();

    PageEditorRequest request_;
    PageDocument& doc_;    // the page, the name typed for it and the steps since the opening
    bool showing_ = false; // the controls are being set from the document, not by the user
    QMetaObject::Connection focusWatch_; // fields left end their step
    bool extLink_ = false; // the link being edited leads outside the group
    bool newLink_ = false; // the link being edited is a new one

    EditorValues& values_;
    const ObjectIndex& objBox_;
    ObjBoxModel* objBoxModel_ = nullptr;
    CrossReference uses_; // of the group's pages as stored, read once per opening
    std::function<QStringList()> pageNames_;
    int currentTab_ = 0;
    int editedLinkRow_ = -1;
    int pendingRefusals_ = 0; // refused descriptions whose message is still to come
    bool refilling_ = false;  // beginModelChange has let go of the object list

    QLabel* SiteNamPnl = nullptr;
    QTabWidget* PageControl = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* UndoBtn = nullptr; // "Rückgängig", Ctrl+Z outside the text fields
    QPushButton* RedoBtn = nullptr; // "Wiederholen", Ctrl+Y and Ctrl+Shift+Z

    // Seitenlayout
    QSpinBox* BrowserWidthSE = nullptr;
    QCheckBox* NoAutoScaleCB = nullptr;
    QCheckBox* AutoHandyDetectCB = nullptr;
    QLineEdit* PageNameEdt = nullptr;
    SiteDefColorPanel* ColBGPnl = nullptr;
    QLineEdit* BGPictEdt = nullptr;
    QLineEdit* PageHeadEdt = nullptr;
    QPushButton* HeadFontBtn = nullptr;
    QPushButton* HeadBGColBtn = nullptr;
    SiteDefSample* HeadFontPnl = nullptr;
    QSpinBox* LeftMarginHeadlineSE = nullptr;
    QPushButton* ObjektFontBtn = nullptr;
    QPushButton* ObjektBGColBtn = nullptr;
    SiteDefSample* ObjektFontPnl = nullptr;
    QSpinBox* ObjBreiteSE = nullptr;
    QPushButton* ValueFontBtn = nullptr;
    QPushButton* ValueBGColBtn = nullptr;
    SiteDefSample* ValueFontPnl = nullptr;
    QSpinBox* WertBreiteSE = nullptr;
    QSpinBox* InputWidthSE = nullptr;
    QSpinBox* BildbreiteSE = nullptr;
    QCheckBox* PictStretch = nullptr;
    QSpinBox* LeftMarginObjSE = nullptr;
    QSpinBox* PageWidthSE = nullptr;
    QSpinBox* RahmenbreiteSE = nullptr;
    QSpinBox* TextabstandSE = nullptr;
    QSpinBox* ZellenabstandSE = nullptr;
    QSpinBox* LeftMarginMacroSE = nullptr;
    QSpinBox* RowHeightMacroSE = nullptr;
    QListWidget* PagePosLB = nullptr;
    QToolButton* PagePosUpBtn = nullptr;
    QToolButton* PagePosDownBtn = nullptr;
    QLabel* FixWidthLb = nullptr;
    QCheckBox* AutoAktCB = nullptr;
    QSpinBox* AutoAktSecSE = nullptr;

    // Objekte
    QLineEdit* ObjFilterEdt = nullptr;
    QTreeView* ObjBox = nullptr;
    QPushButton* SelectObjBtn = nullptr;
    QPushButton* SelectMakroBtn = nullptr;
    SiteDefGrid* SG = nullptr;
    QToolButton* MoveUpBtn = nullptr;
    QToolButton* MoveDownBtn = nullptr;
    QPushButton* DelActRowBtn = nullptr;
    SiteDefGrid* MG = nullptr;
    QToolButton* MakroMoveUpBtn = nullptr;
    QToolButton* MakroMoveDownBtn = nullptr;
    QPushButton* DelMakroBtn = nullptr;
    QListWidget* ObjSeqLB = nullptr;
    QToolButton* ObjColUpBtn = nullptr;
    QToolButton* ObjColDownBtn = nullptr;

    // Navigation
    QListWidget* SeitenLB = nullptr;
    QPushButton* SelectNaviBtn = nullptr;
    QListWidget* NaviLB = nullptr;
    QToolButton* NavMoveUpBt = nullptr;
    QToolButton* NavMoveDownBt = nullptr;
    QPushButton* NewLinkBtn = nullptr;
    QPushButton* DelLinkBtn = nullptr;
    QPushButton* LinkNamBtn = nullptr;
    QPushButton* NaviFontlBtn = nullptr;
    QPushButton* NaviBGColBtn = nullptr;
    SiteDefSample* NaviFontPnl = nullptr;
    QFrame* LinkNamPnl = nullptr;
    QLineEdit* LinkNamEdt = nullptr;
    QLineEdit* LinkTargetEdt = nullptr;
    QPushButton* SelectLinkBt = nullptr;
    QPushButton* OKLinkBtn = nullptr;
    QPushButton* CancelLinkBtn = nullptr;

    // HTML-Einfügungen
    QPlainTextEdit* HTMLCode1MB = nullptr;
    QPlainTextEdit* HTMLCode2MB = nullptr;

    SiteDefPreview* preview_ = nullptr; // follows every change of the controls above
};

} // namespace vexo
