// The page editor as a whole: creation, opening, confirming, closing, the change flag and the
// mapping between its controls and a page definition. The tabs live in SiteDef*Tab.cpp.
#include "editor/ui/SiteDef.h"

#include "editor/page/PageFile.h"
#include "editor/page/PageTextRules.h"
#include "editor/project/GroupFiles.h"
#include "editor/project/RestorePoints.h"
#include "editor/ui/FontColorDialog.h"
#include "editor/ui/Help.h"
#include "editor/ui/SiteDefGrid.h"
#include "editor/ui/SiteDefObjectList.h"
#include "editor/ui/SiteDefPreview.h"
#include "editor/ui/SiteDefWidgets.h"
#include "shared/ExtFuncs.h"
#include "shared/ResourceStrings.h"
#include "widgets/UiMessages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace vexo {

namespace {

enum Tab { LayoutTab = 0, ObjectsTab = 1, NaviTab = 2, HtmlTab = 3 };

QString text(const char16_t* resource)
{
    return QString::fromUtf16(resource);
}

// Focus that the window system moves (activation, a message box or menu opening and closing) is
// no step of the user's.
bool movedBySystem(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
           || reason == Qt::MenuBarFocusReason;
}

bool movedByUser(Qt::FocusReason reason)
{
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason
           || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

void fillCheckList(QListWidget* list, const QList<CheckedName>& entries)
{
    list->clear();
    for (const CheckedName& entry : entries) {
        auto* item = new QListWidgetItem(entry.name, list);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(entry.checked ? Qt::Checked : Qt::Unchecked);
    }
}

QList<CheckedName> readCheckList(const QListWidget* list)
{
    QList<CheckedName> entries;
    for (int i = 0; i < list->count(); ++i)
        entries.append({list->item(i)->text(), list->item(i)->checkState() == Qt::Checked});
    return entries;
}

// A memo's lines as the page file stores them: an empty memo has none, and the empty line after
// a final line break does not count.
QStringList memoLines(const QPlainTextEdit* memo)
{
    QString all = memo->toPlainText();
    all.remove(u'\r');
    if (all.isEmpty())
        return {};
    QStringList lines = all.split(u'\n');
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The text that memoLines reads back as these lines: a last line that is empty needs the line
// break after it, or a memo of one empty line would read back as none.
QString memoText(const QStringList& lines)
{
    QString text = lines.join(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        text += u'\n';
    return text;
}

} // namespace

TSiteDefF::TSiteDefF(EditorValues& values, const ObjectIndex& objBox, QWidget* parent)
    : QDialog(parent),
      history_([this] { return shownState(); },
               [this](const SiteDefHistory::State& state) { showState(state); }),
      values_(values), objBox_(objBox)
{
    setObjectName(QStringLiteral("SiteDefF"));
    setWindowTitle(QStringLiteral("WEB-Seite definieren[*]"));
    IsChanged.onChange([this](bool changed) { setWindowModified(changed); });
    chooseFont = [this](FontSample& font) { return FontColorDialog::choose(this, font); };
    chooseColor = [this](qint32& color) {
        const QColor chosen = QColorDialog::getColor(toQColor(color), this);
        if (!chosen.isValid())
            return false;
        color = fromQColor(chosen);
        return true;
    };

    objBoxModel_ = new ObjBoxModel(objBox_, this);

    SiteNamPnl = new QLabel(this);
    SiteNamPnl->setObjectName(QStringLiteral("SiteNamPnl"));
    QFont bold = SiteNamPnl->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    SiteNamPnl->setFont(bold);
    QPalette blue = SiteNamPnl->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    SiteNamPnl->setPalette(blue);
    SiteNamPnl->setTextFormat(Qt::PlainText);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(buildLayoutTab(), QStringLiteral("&Seitenlayout"));
    PageControl->addTab(buildObjectsTab(), QStringLiteral("O&bjekte"));
    PageControl->addTab(buildNaviTab(), QStringLiteral("&Navigation"));
    PageControl->addTab(buildHtmlTab(), QStringLiteral("&HTML-Einfügungen"));

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Abbrechen"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);

    preview_ = new SiteDefPreview(values_, [this] { return page(); }, this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(preview_->toggleButton());
    buildUndoButtons(buttons);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SiteNamPnl);
    layout->addWidget(preview_->besideTabs(PageControl), 1);
    layout->addLayout(buttons);

    auto* help = new QAction(this);
    help->setObjectName(QStringLiteral("HelpAct"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(help);
    connect(help, &QAction::triggered, this,
            [this] { showHelp(values_.ProgramDir, this, QStringLiteral("seiteneditor")); });

    connect(OKBtn, &QPushButton::clicked, this, &TSiteDefF::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TSiteDefF::reject);
    connect(PageControl, &QTabWidget::currentChanged, this, &TSiteDefF::PageControlChange);

    // The window is at least as large as it was designed, and larger where the system's fonts
    // need more room than the controls had there.
    const QSize designed(869, 471);
    setMinimumSize(minimumSizeHint().expandedTo(designed));
    resize(sizeHint().expandedTo(designed));

    // Creation: the fonts a page starts with; later new pages keep those of the page before.
    fileVersion_ = 0;
    const PageDefinition fresh;
    HeadFontPnl->setSample(fresh.HeadFont);
    ObjektFontPnl->setSample(fresh.ObjFont);
    ValueFontPnl->setSample(fresh.ValueFont);
    NaviFontPnl->setSample(fresh.NaviFont);
    FillPagePosLB();
    AutoAktCB->setEnabled(true);
    InitAll();
    clearPageContent();
    preview_->watch(this);
    history_.watch(this);
    history_.setRefusing([this] {
        return pendingRefusals_ > 0 || forbiddenCharacter(PageNameEdt->text(), PageText::PageName)
            || forbiddenCharacter(PageHeadEdt->text(), PageText::PlainText);
    });
}

TSiteDefF::~TSiteDefF() = default;

void TSiteDefF::setPageNames(std::function<QStringList()> source)
{
    pageNames_ = std::move(source);
}

void TSiteDefF::buildUndoButtons(QHBoxLayout* row)
{
    QUndoStack& steps = history_.stack();
    UndoBtn = new QPushButton(QStringLiteral("Rückgängig"), this);
    UndoBtn->setObjectName(QStringLiteral("UndoBtn"));
    RedoBtn = new QPushButton(QStringLiteral("Wiederholen"), this);
    RedoBtn->setObjectName(QStringLiteral("RedoBtn"));
    // The keys act at once, not with a button's animated click; a text field with the focus
    // takes them for its own typing first.
    auto* undoKeys = new QAction(this);
    undoKeys->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    auto* redoKeys = new QAction(this);
    redoKeys->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    for (QAction* keys : {undoKeys, redoKeys}) {
        keys->setEnabled(false);
        addAction(keys);
    }
    for (QPushButton* b : {UndoBtn, RedoBtn}) {
        b->setAutoDefault(false);
        b->setEnabled(false);
        row->addWidget(b);
    }
    const auto undo = [this] { history_.undo(); };
    const auto redo = [this] { history_.redo(); };
    connect(UndoBtn, &QPushButton::clicked, this, undo);
    connect(undoKeys, &QAction::triggered, this, undo);
    connect(RedoBtn, &QPushButton::clicked, this, redo);
    connect(redoKeys, &QAction::triggered, this, redo);
    connect(&steps, &QUndoStack::canUndoChanged, UndoBtn, &QPushButton::setEnabled);
    connect(&steps, &QUndoStack::canUndoChanged, undoKeys, &QAction::setEnabled);
    connect(&steps, &QUndoStack::canRedoChanged, RedoBtn, &QPushButton::setEnabled);
    connect(&steps, &QUndoStack::canRedoChanged, redoKeys, &QAction::setEnabled);
    connect(&steps, &QUndoStack::undoTextChanged, UndoBtn, [this](const QString& step) {
        UndoBtn->setToolTip(QStringLiteral("Rückgängig: ") + step);
    });
    connect(&steps, &QUndoStack::redoTextChanged, RedoBtn, [this](const QString& step) {
        RedoBtn->setToolTip(QStringLiteral("Wiederholen: ") + step);
    });
}

SiteDefHistory::State TSiteDefF::shownState() const
{
    return {page(), PageNameEdt->text()};
}

void TSiteDefF::showState(const SiteDefHistory::State& state)
{
    setPage(state.page);
    PageNameEdt->setText(state.pageName);
    // The rows take their objects anew by name, as after reading a page; a row keeps the entry
    // it held where several answer to its name.
    SG->resolveEntries(objBox_, true);
    MG->resolveEntries(objBox_, true);
    markMissingObjects();
}

void TSiteDefF::setRequest(const PageEditorRequest& request)
{
    request_ = request;
    if (request.NewPage) {
        BrowserWidthSE->setValue(request.BrowserWidth);
        NoAutoScaleCB->setChecked(request.NoAutoScale);
        AutoHandyDetectCB->setChecked(request.AutoHandyDetect);
    }
}

void TSiteDefF::clearPageContent()
{
    PageDefinition p = page();
    p.InitData();
    setPage(p);
    SeitenLB->clear();
}

void TSiteDefF::beginModelChange()
{
    objBoxModel_->beginRefill();
    refilling_ = true;
}

void TSiteDefF::InitAll()
{
    HeadFontPnl->fitText(QStringLiteral("Überschrift"), 240);
    if (!std::exchange(refilling_, false))
        objBoxModel_->beginRefill();
    objBoxModel_->endRefill();
    SG->resolveEntries(objBox_, false);
    MG->resolveEntries(objBox_, false);
    markMissingObjects();
    for (SiteDefSample* sample : {HeadFontPnl, ObjektFontPnl, ValueFontPnl, NaviFontPnl}) {
        FontSample s = sample->sample();
        s.color = kBlack;
        s.background = kWhite;
        sample->setSample(s);
    }
}

void TSiteDefF::FillPagePosLB()
{
    fillCheckList(PagePosLB, defaultPagePositions());
    fillCheckList(ObjSeqLB, defaultObjectColumns());
}

PageDefinition TSiteDefF::page() const
{
    PageDefinition p;
    p.SiteName = request_.SiteName;
    p.FileVersion = fileVersion_;
    p.AutoHandyDetect = AutoHandyDetectCB->isChecked();
    p.NoAutoScale = NoAutoScaleCB->isChecked();
    p.BrowserWidth = BrowserWidthSE->value();
    p.Background = ColBGPnl->color();
    p.BGPict = BGPictEdt->text();
    p.AutoAkt = AutoAktCB->isChecked();
    p.AutoAktSec = AutoAktSecSE->value();
    p.HeadFont = HeadFontPnl->sample();
    p.ObjFont = ObjektFontPnl->sample();
    p.ValueFont = ValueFontPnl->sample();
    p.NaviFont = NaviFontPnl->sample();
    p.ObjBreite = ObjBreiteSE->value();
    p.WertBreite = WertBreiteSE->value();
    p.Bildbreite = BildbreiteSE->value();
    p.LeftMarginHeadline = LeftMarginHeadlineSE->value();
    p.LeftMarginObj = LeftMarginObjSE->value();
    p.LeftMarginMacro = LeftMarginMacroSE->value();
    p.PageWidth = PageWidthSE->value();
    p.RowHeightMacro = RowHeightMacroSE->value();
    p.Rahmenbreite = RahmenbreiteSE->value();
    p.Zellenabstand = ZellenabstandSE->value();
    p.Textabstand = TextabstandSE->value();
    p.InputWidth = InputWidthSE->value();
    p.PictStretch = PictStretch->isChecked();
    p.PagePos = readCheckList(PagePosLB);
    p.ObjSeq = readCheckList(ObjSeqLB);
    p.PageHead = PageHeadEdt->text();
    for (int i = 0; i < NaviLB->count(); ++i)
        p.Links.append(NaviLB->item(i)->text());
    for (int row = 0; row < SG->dataRowCount(); ++row)
        p.Objects.append({SG->cell(row, 0), SG->cell(row, 1), SG->cell(row, 2), SG->entry(row), {}});
    for (int row = 0; row < MG->dataRowCount(); ++row)
        p.Macros.append({MG->cell(row, 0), MG->cell(row, 1), {}, MG->entry(row), {}});
    p.Html1 = memoLines(HTMLCode1MB);
    p.Html2 = memoLines(HTMLCode2MB);
    return p;
}

void TSiteDefF::setPage(const PageDefinition& p)
{
    AutoHandyDetectCB->setChecked(p.AutoHandyDetect);
    NoAutoScaleCB->setChecked(p.NoAutoScale);
    BrowserWidthSE->setValue(p.BrowserWidth);
    ColBGPnl->setColor(p.Background);
    BGPictEdt->setText(p.BGPict);
    AutoAktCB->setChecked(p.AutoAkt);
    AutoAktSecSE->setValue(p.AutoAktSec);
    HeadFontPnl->setSample(p.HeadFont);
    ObjektFontPnl->setSample(p.ObjFont);
    ValueFontPnl->setSample(p.ValueFont);
    NaviFontPnl->setSample(p.NaviFont);
    ObjBreiteSE->setValue(p.ObjBreite);
    WertBreiteSE->setValue(p.WertBreite);
    BildbreiteSE->setValue(p.Bildbreite);
    LeftMarginHeadlineSE->setValue(p.LeftMarginHeadline);
    LeftMarginObjSE->setValue(p.LeftMarginObj);
    LeftMarginMacroSE->setValue(p.LeftMarginMacro);
    PageWidthSE->setValue(p.PageWidth);
    RowHeightMacroSE->setValue(p.RowHeightMacro);
    RahmenbreiteSE->setValue(p.Rahmenbreite);
    ZellenabstandSE->setValue(p.Zellenabstand);
    TextabstandSE->setValue(p.Textabstand);
    InputWidthSE->setValue(p.InputWidth);
    PictStretch->setChecked(p.PictStretch);
    fillCheckList(PagePosLB, p.PagePos);
    fillCheckList(ObjSeqLB, p.ObjSeq);
    PageHeadEdt->setText(p.PageHead);
    NaviLB->clear();
    NaviLB->addItems(p.Links);
    SG->setUpdatesEnabled(false);
    SG->reset();
    for (const PageObjectRow& row : p.Objects)
        SG->addRow({row.name, row.description, row.entry ? row.input : QStringLiteral("Fehler")},
                   row.entry, false);
    SG->setUpdatesEnabled(true);
    MG->reset();
    for (const PageObjectRow& row : p.Macros)
        MG->addRow({row.name, row.description}, row.entry, false);
    HTMLCode1MB->setPlainText(memoText(p.Html1));
    HTMLCode2MB->setPlainText(memoText(p.Html2));

    ResizeHeadPnl();
    ResizeObjektPnl();
    ResizeValuePnl();
    if (!p.Links.isEmpty()) {
        showNaviSample(p.Links.first());
    } else {
        // Not the link of the page shown before.
        NaviFontPnl->setText(QStringLiteral("home"));
        ResizeNaviPnl();
    }
}

bool TSiteDefF::loadPageFile(const QString& DatNam)
{
    PageDefinition fresh;
    const PageReadResult result = LoadHTMLSourcePage(DatNam, fresh, objBox_, uiMessages());
    if (result == PageReadResult::NotOpened)
        return false;
    setPage(fresh);
    fileVersion_ = fresh.FileVersion;
    return result == PageReadResult::Complete;
}

bool TSiteDefF::writePageFile(const QString& DatNam, const QString& previousName)
{
    if (!CreateDataDir(request_.DirDat, uiMessages()))
        return false;
    // The page as it was, and under its old name too when it was renamed (the main window removes
    // that file after OK): one restore point.
    QStringList kept{DatNam};
    if (!request_.NewPage && !previousName.isEmpty() && previousName != PageNameEdt->text())
        kept.append(pageFilePath(request_.DirDat, request_.MainName, previousName));
    if (!RestoreStore(request_.DirDat, request_.MainName, {}, values_.Restore)
             .keepFiles(rs::format(rs::PageSavedAction, {PageNameEdt->text()}), kept, uiMessages()))
        return false;
    return CreateHTMLSourcePage(DatNam, page(), values_.Model.TypeList, uiMessages());
}

void TSiteDefF::prepareToShow()
{
    const PageEditorRequest& r = request_;
    PageNameEdt->setText(r.SiteName);
    clearPageContent();
    if (linkEditorShown())
        CancelLinkBtnClick();
    const QStringList pages = pageNames_ ? pageNames_() : QStringList();
    for (const QString& name : pages)
        if (name.compare(r.SiteName, Qt::CaseInsensitive) != 0)
            SeitenLB->addItem(name);
    if (r.NewPage) {
        for (SiteDefSample* sample : {HeadFontPnl, ObjektFontPnl, ValueFontPnl, NaviFontPnl})
            sample->setBackground(kWhite);
        ColBGPnl->setColor(kWhite);
        ResizeHeadPnl();
    } else {
        loadPageFile(pageFilePath(r.DirDat, r.MainName, r.SiteName));
    }
    SiteNamPnl->setText(r.SiteName);
    PageControl->setCurrentIndex(LayoutTab);
    PageNameEdt->setFocus(Qt::ActiveWindowFocusReason);
    OKBtn->setEnabled(!r.ReadOnly);
    OKBtn->setToolTip(r.ReadOnly ? text(rs::GroupReadOnly) : QString());
    history_.start(); // each opening has a history of its own
    IsChanged = false;
}

int TSiteDefF::exec()
{
    prepareToShow();
    return QDialog::exec();
}

bool TSiteDefF::anyInputOn() const
{
    for (int row = 0; row < SG->dataRowCount(); ++row)
        if (SG->cell(row, 2) == u"ja")
            return true;
    return false;
}

void TSiteDefF::showAutoRefreshMessage()
{
    uiMessages().error(text(rs::AutoRefreshInputs) + u'\n' + text(rs::AutoRefreshOff));
}

bool TSiteDefF::CheckPageName()
{
    PageNameEdt->setText(trimControl(PageNameEdt->text()).toString());
    const QString name = PageNameEdt->text();
    QString message;
    if (name.isEmpty()) {
        message = text(rs::NameRequired);
    } else {
        message = checkPageText(name, PageText::PageName, QStringLiteral("Seitenname"));
        if (message.isEmpty()) {
            const QStringList pages = pageNames_ ? pageNames_() : QStringList();
            for (const QString& other : pages)
                if (other.compare(name, Qt::CaseInsensitive) == 0 && (request_.NewPage || name != request_.SiteName))
                    message = text(rs::NameTaken);
        }
    }
    if (!message.isEmpty()) {
        PageControl->setCurrentIndex(LayoutTab);
        PageNameEdt->setFocus();
        uiMessages().error(message);
        return false;
    }
    SiteNamPnl->setText(name);
    return true;
}

// The texts that the page file cannot keep are refused where they are typed; a text that came
// in otherwise (a description from the project, a page read from an older file) is caught here,
// before anything is written.
bool TSiteDefF::checkTexts()
{
    if (const QString message = checkPageText(PageHeadEdt->text(), PageText::PlainText, QStringLiteral("Überschrift"));
        !message.isEmpty()) {
        PageControl->setCurrentIndex(LayoutTab);
        PageHeadEdt->setFocus();
        uiMessages().error(message);
        return false;
    }
    const QString descriptionField = QStringLiteral("Bezeichnung");
    for (SiteDefGrid* grid : {SG, MG}) {
        for (int row = 0; row < grid->dataRowCount(); ++row) {
            if (!grid->entry(row))
                continue; // not written
            const QString message =
                checkPageText(grid->cell(row, 1), PageText::Description, descriptionField);
            if (!message.isEmpty()) {
                PageControl->setCurrentIndex(ObjectsTab);
                grid->selectCell(row, 1);
                grid->setFocus();
                uiMessages().error(message);
                return false;
            }
        }
    }
    for (int i = 0; i < NaviLB->count(); ++i) {
        QString name;
        QString target;
        splitLink(NaviLB->item(i)->text(), name, target);
        QString message = checkPageText(name, PageText::LinkName, QStringLiteral("Name"));
        if (message.isEmpty())
            message = checkPageText(target, PageText::LinkTarget, QStringLiteral("Ziel"));
        if (!message.isEmpty()) {
            PageControl->setCurrentIndex(NaviTab);
            NaviLB->setCurrentRow(i);
            NaviLB->setFocus();
            uiMessages().error(message);
            return false;
        }
    }
    return true;
}

void TSiteDefF::OKBtnClick()
{
    if (request_.ReadOnly)
        return;
    if (AutoAktCB->isChecked() && anyInputOn()) {
        showAutoRefreshMessage();
        AutoAktCB->setChecked(false);
    }
    // A description refused on the way to this button is shown first; nothing is written.
    if (pendingRefusals_ > 0 || !CheckPageName() || !checkTexts())
        return;
    // Without a project every row is unresolved, and writing would drop them all.
    if (values_.Model.isEmpty() && (SG->dataRowCount() > 0 || MG->dataRowCount() > 0)) {
        uiMessages().error(text(rs::NoExecFileRead));
        return;
    }
    const QString path = pageFilePath(request_.DirDat, request_.MainName, PageNameEdt->text());
    if (!mayReplacePageFile(path, uiMessages()))
        return;
    const QString previous = request_.SiteName;
    request_.SiteName = PageNameEdt->text();
    if (!writePageFile(path, previous)) {
        request_.SiteName = previous; // the caller keeps the name it gave until a page was written
        return;
    }
    IsChanged = false;
    accept();
}

void TSiteDefF::reject()
{
    if (IsChanged
        && uiMessages().ask(text(rs::UnsavedPage), Messages::Buttons::YesNo) == Messages::Answer::No)
        return;
    QDialog::reject();
}

void TSiteDefF::PageControlChange(int index)
{
    if (currentTab_ == NaviTab && index != NaviTab && linkEditorShown())
        CancelLinkBtnClick();
    currentTab_ = index;
    if (index == HtmlTab)
        HTMLTabEnter();
}

void TSiteDefF::FormResize()
{
    const int w = SG->width();
    SG->setColumnWidth(0, std::max(w / 2 - 100, 20));
    SG->setColumnWidth(1, std::max(w / 2, 20));
    const int m = MG->width();
    MG->setColumnWidth(0, std::max((m - 295) / 2 + 75, 20));
    MG->setColumnWidth(1, std::max((m - 295) / 2 + 195, 20));
}

bool TSiteDefF::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (movedBySystem(reason))
            break;
        if (watched == PageNameEdt) {
            // OK and Abbrechen decide themselves; a message on the way to them would only stand
            // in the way.
            const QWidget* next = QApplication::focusWidget();
            PageNameEdtExit(movedByUser(reason) && next != OKBtn && next != CancelBtn);
        } else if (watched == PageHeadEdt) {
            PageHeadEdtExit();
        }
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == LinkNamEdt || watched == LinkTargetEdt) {
            if (enter) {
                OKLinkBtnClick();
                return true;
            }
            if (key == Qt::Key_Escape) {
                CancelLinkBtnClick();
                return true;
            }
        } else if (watched == ObjFilterEdt && (enter || key == Qt::Key_Down)) {
            // From the filter into the list, not to OK: the user goes on choosing.
            if (!ObjBox->currentIndex().isValid() && ObjBox->model()->rowCount() > 0)
                ObjBox->setCurrentIndex(ObjBox->model()->index(0, 0));
            ObjBox->setFocus(Qt::TabFocusReason);
            return true;
        } else if (enter && watched == ObjBox) {
            ObjBoxDblClick();
            return true;
        } else if (enter && watched == SeitenLB) {
            SelectNaviBtnClick();
            return true;
        } else if (enter && watched == NaviLB) {
            LinkNamBtnClick();
            return true;
        }
        break;
    }
    case QEvent::Resize:
        if (watched == SG || watched == MG)
            FormResize();
        break;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vexo
