// The page editor as a whole: creation, opening, confirming, closing, the change flag and the
// mapping between its controls and a page definition. The tabs live in SiteDef*Tab.cpp.
#include "editor/ui/SiteDef.h"

#include "editor/page/PageFile.h"
#include "editor/page/PageLayout.h"
#include "editor/page/PageTextRules.h"
#include "editor/project/GroupFiles.h"
#include "editor/project/RestorePoints.h"
#include "editor/ui/FontColorDialog.h"
#include "editor/ui/Help.h"
#include "editor/ui/MissingObjectsDialog.h"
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
#include <QTreeView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace vexo {

namespace {

// The values are the tab indexes and follow from the order of the addTab calls in the constructor;
// both have to change together.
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

// Not the opposite of movedBySystem: focus set by code without a reason counts as neither.
// eventFilter relies on this to treat only a real step of the user as leaving the page name.
bool movedByUser(Qt::FocusReason reason)
{
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason
           || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

// Each item is in the list before its flags and check state are set, so the list reports changes
// while it is filled. Callers need showing_ set, or the filling would be taken for the user's
// ticks.
void fillCheckList(QListWidget* list, const QList<CheckedName>& entries)
{
    list->clear();
    for (const CheckedName& entry : entries) {
        auto* item = new QListWidgetItem(entry.name, list);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(entry.checked ? Qt::Checked : Qt::Unchecked);
    }
}

// A memo's lines as the page file stores them: an empty memo has none, and the empty line after
// a final line break does not count.
QStringList memoLines(const QPlainTextEdit* memo)
{
    // "a\nb\n" gives the two lines "a" and "b", a lone "\n" gives one empty line, and an empty
    // text gives none.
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
    // One empty line becomes "\n", which memoLines splits into two empty lines and cuts back to
    // one. "a" followed by an empty line becomes "a\n\n" and comes back as the same two lines.
    QString text = lines.join(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        text += u'\n';
    return text;
}

} // namespace

TSiteDefF::TSiteDefF(EditorValues& values, const ObjectIndex& objBox, PageDocument& document, QWidget* parent)
    : QDialog(parent), doc_(document), values_(values), objBox_(objBox)
{
    setObjectName(QStringLiteral("SiteDefF"));
    // Qt shows its mark for unsaved changes in place of [*]; setWindowModified below needs that
    // placeholder in the title.
    setWindowTitle(QStringLiteral("WEB-Seite definieren[*]"));
    connect(&doc_, &PageDocument::historyChanged, this, [this] { setWindowModified(doc_.isModified()); });
    chooseFont = [this](FontSample& font) { return FontColorDialog::choose(this, font); };
    execMissingObjects = [](MissingObjectsDialog& dialog) { return dialog.exec(); };
    chooseColor = [this](qint32& color) {
        const QColor chosen = QColorDialog::getColor(toQColor(color), this);
        // A cancelled dialog returns an invalid colour; the caller's colour then stays as it was,
        // and false says so.
        if (!chosen.isValid())
            return false;
        color = fromQColor(chosen);
        return true;
    };

    objBoxModel_ = new ObjBoxModel(objBox_, this);
    // The callback reads uses_ when it is asked, so the cross reference that prepareToShow builds
    // for each opening is used without setting the callback again.
    objBoxModel_->setPagesUsing([this](const QString& name) { return uses_.pagesUsing(name); });

    SiteNamPnl = new QLabel(this);
    SiteNamPnl->setObjectName(QStringLiteral("SiteNamPnl"));
    QFont bold = SiteNamPnl->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    SiteNamPnl->setFont(bold);
    QPalette blue = SiteNamPnl->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    SiteNamPnl->setPalette(blue);
    // A page name is shown as typed; left to itself, the label could take one with tags in it for
    // rich text.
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
    // Otherwise this button would become the default while it has the focus, and Enter there would
    // cancel instead of confirming.
    CancelBtn->setAutoDefault(false);

    // The preview fetches the page through this callback and gets the document's present state,
    // under the name of the request.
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
    connect(&doc_, &PageDocument::changed, this, &TSiteDefF::showPage);
    // The controls are connected before the first page is set. The values that showPage then puts
    // into them do not come back as edits, because it sets showing_ meanwhile.
    forwardFields();
    AutoAktCB->setEnabled(true);
    InitAll();
    clearPageContent();
    // Connected last: the first fills above do not reach the preview, and since slots run in the
    // order of their connection, the controls show a change before the preview hears of it.
    connect(&doc_, &PageDocument::changed, preview_, [this] { preview_->pageChanged(); });
}

TSiteDefF::~TSiteDefF()
{
    // The controls go after this part of the window and signal as they go (a field left, the
    // focus moved, a tab changed): nothing of that may reach it or the page document then.
    disconnect(focusWatch_);
    doc_.disconnect(this); // the page stays with the session
    // Both directions are cut for every child: its signals to the window, and the document's
    // signals to it. The preview, for one, is itself the receiver of the document's changed
    // signal.
    for (QObject* child : findChildren<QObject*>()) {
        child->disconnect(this);
        doc_.disconnect(child);
    }
}

void TSiteDefF::setPageNames(std::function<QStringList()> source)
{
    // The source is asked anew at each opening and each check of the name, so it has to stay
    // callable as long as the window is used. Without one, the window works as if the group had no
    // pages.
    pageNames_ = std::move(source);
}

void TSiteDefF::buildUndoButtons(QHBoxLayout* row)
{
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
    // The keys start disabled like the buttons and follow the history together with them, in the
    // historyChanged slot below.
    for (QAction* keys : {undoKeys, redoKeys}) {
        keys->setEnabled(false);
        addAction(keys);
    }
    for (QPushButton* b : {UndoBtn, RedoBtn}) {
        b->setAutoDefault(false);
        b->setEnabled(false);
        row->addWidget(b);
    }
    // A change still being typed is a step of its own before it is taken back.
    const auto undo = [this] {
        doc_.endStep();
        doc_.undo();
    };
    const auto redo = [this] {
        doc_.endStep();
        doc_.redo();
    };
    connect(UndoBtn, &QPushButton::clicked, this, undo);
    connect(undoKeys, &QAction::triggered, this, undo);
    connect(RedoBtn, &QPushButton::clicked, this, redo);
    connect(redoKeys, &QAction::triggered, this, redo);
    connect(&doc_, &PageDocument::historyChanged, this, [this, undoKeys, redoKeys] {
        UndoBtn->setEnabled(doc_.canUndo());
        undoKeys->setEnabled(doc_.canUndo());
        RedoBtn->setEnabled(doc_.canRedo());
        redoKeys->setEnabled(doc_.canRedo());
        UndoBtn->setToolTip(doc_.canUndo() ? QStringLiteral("Rückgängig: ") + doc_.undoText() : QString());
        RedoBtn->setToolTip(doc_.canRedo() ? QStringLiteral("Wiederholen: ") + doc_.redoText() : QString());
    });
}

void TSiteDefF::setRequest(const PageEditorRequest& request)
{
    request_ = request;
    // Only a new page takes these values from the request, as prepareToShow starts it from the
    // document's present page. An existing page is read from its file there.
    if (request.NewPage) {
        PageDefinition p = doc_.page();
        p.BrowserWidth = request.BrowserWidth;
        p.NoAutoScale = request.NoAutoScale;
        p.AutoHandyDetect = request.AutoHandyDetect;
        setPage(p);
    }
}

void TSiteDefF::clearPageContent()
{
    // InitData works on a copy of the present page, so whatever it leaves alone carries over to
    // the next page. The list of the group's pages is no part of the page and is emptied
    // separately; prepareToShow fills it again.
    PageDefinition p = page();
    p.InitData();
    setPage(p);
    SeitenLB->clear();
}

// The first half of a change to the object index: call it before the index changes and InitAll
// afterwards, which ends the refill. In between, the list model must not be used as if its rows
// were valid.
void TSiteDefF::beginModelChange()
{
    objBoxModel_->beginRefill();
    refilling_ = true;
}

void TSiteDefF::InitAll()
{
    // beginRefill has to run exactly once for each endRefill. After beginModelChange it has run
    // already; when InitAll is called alone, it is done here. The flag is cleared in the same
    // step, so the next call starts afresh.
    if (!std::exchange(refilling_, false))
        objBoxModel_->beginRefill();
    objBoxModel_->endRefill();
    // The rows are joined to the entries of the refilled index before the page is copied. A copy
    // taken earlier would put the old entries back with setPage.
    doc_.resolveEntries(objBox_, false);
    PageDefinition p = doc_.page();
    // Only the colours are reset; the other properties of the four fonts stay.
    for (FontSample* sample : {&p.HeadFont, &p.ObjFont, &p.ValueFont, &p.NaviFont}) {
        sample->color = kBlack;
        sample->background = kWhite;
    }
    setPage(p);
}

void TSiteDefF::FillPagePosLB()
{
    // The defaults go into the document rather than into the two lists, which follow through
    // showPage.
    PageDefinition p = doc_.page();
    p.PagePos = defaultPagePositions();
    p.ObjSeq = defaultObjectColumns();
    setPage(p);
}

PageDefinition TSiteDefF::page() const
{
    // The document's own SiteName does not count here: the name comes from the request, which
    // OKBtnClick updates on saving.
    PageDefinition p = doc_.page();
    p.SiteName = request_.SiteName;
    return p;
}

void TSiteDefF::setPage(const PageDefinition& p)
{
    // Starts the document anew with this page instead of recording an edit, so what is set here is
    // the ground for later steps and not a step itself. The name comes from the field, which
    // therefore has to be right before the call.
    doc_.start(p, PageNameEdt->text());
}

namespace {

// Set only what differs: a field being typed in keeps its cursor and its own undo.
void showText(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

void showLines(QPlainTextEdit* memo, const QStringList& lines)
{
    // Lines are compared, not texts: after the user types a line break at the end, "a\n" still
    // reads as the one line "a". Comparing texts would set the memo again and swallow that break
    // under the cursor.
    if (memoLines(memo) != lines)
        memo->setPlainText(memoText(lines));
}

void showChecks(QListWidget* list, const QList<CheckedName>& entries)
{
    const int current = list->currentRow();
    fillCheckList(list, entries);
    // Refilling loses the current row. It is restored as far as the list reaches: row 5 of a list
    // that now has 4 entries becomes row 3.
    if (current >= 0)
        list->setCurrentRow(std::min(current, list->count() - 1));
}

QString shownInput(const PageObjectRow& row)
{
    // Comes before the input state, which means nothing for a row without an entry in the project.
    if (!row.entry)
        return QStringLiteral("Fehler");
    switch (row.input) {
    case RowInput::On:
        return QStringLiteral("ja");
    case RowInput::Off:
        return QStringLiteral("nein");
    case RowInput::NotPossible:
        break;
    }
    return QStringLiteral("###");
}

void showRows(SiteDefGrid* grid, const QList<PageObjectRow>& rows, bool withInput)
{
    // Read before the reset, which drops the current cell. Afterwards the row is limited to those
    // that exist, and a missing column (-1) becomes 0.
    const int row = grid->currentRow();
    const int column = grid->currentColumn();
    grid->setUpdatesEnabled(false);
    grid->reset();
    for (const PageObjectRow& r : rows) {
        QStringList cells{r.name, r.description};
        if (withInput)
            cells.append(shownInput(r));
        grid->addRow(cells, r.entry, false);
    }
    grid->setUpdatesEnabled(true);
    if (row >= 0)
        grid->selectCell(std::min(row, grid->rowCount() - 1), std::max(column, 0));
}

} // namespace

// Carries the document's changes to the controls; forwardFields carries the user's changes back.
// Only the named parts are refreshed, so typing in one field does not rebuild the grids. showing_
// breaks the circle between the two.
void TSiteDefF::showPage(PageDocument::Parts parts)
{
    const bool wasShowing = std::exchange(showing_, true);
    const PageDefinition& p = doc_.page();
    if (parts & PageDocument::Name) {
        showText(PageNameEdt, doc_.name());
    }
    if (parts & PageDocument::Settings) {
        AutoHandyDetectCB->setChecked(p.AutoHandyDetect);
        // Called directly because setChecked signals nothing when the box already has the wanted
        // state.
        AutoHandyDetectCBChange();
        NoAutoScaleCB->setChecked(p.NoAutoScale);
        // A spin box limits the value to its range. As showing_ is set, a limited value is only
        // displayed and the document keeps its own until the user changes the box.
        BrowserWidthSE->setValue(p.BrowserWidth);
        ColBGPnl->setColor(p.Background);
        showText(BGPictEdt, p.BGPict);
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
        showChecks(PagePosLB, p.PagePos);
        showText(PageHeadEdt, p.PageHead);
        ResizeHeadPnl();
        ResizeObjektPnl();
        ResizeValuePnl();
    }
    if (parts & PageDocument::Columns)
        showChecks(ObjSeqLB, p.ObjSeq);
    if (parts & PageDocument::Objects)
        showRows(SG, p.Objects, true);
    if (parts & PageDocument::Macros)
        showRows(MG, p.Macros, false);
    if (parts & PageDocument::Links) {
        const int current = NaviLB->currentRow();
        NaviLB->clear();
        for (const PageLink& link : p.Links)
            NaviLB->addItem(link.name + QStringLiteral(" : ") + link.target);
        if (current >= 0 && NaviLB->count() > 0)
            NaviLB->setCurrentRow(std::min(current, NaviLB->count() - 1));
    }
    // The sample depends on the link's name and on the navigation font, which belongs to the
    // settings, so either part renews it. It is done after the list is refilled, when the current
    // row is right again.
    if (parts & (PageDocument::Links | PageDocument::Settings)) {
        // No current row means the first link; when the page has no link at that index, the sample
        // shows "home".
        const int link = std::max(NaviLB->currentRow(), 0);
        // Not the link of the page shown before.
        showNaviSample(link < p.Links.size() ? p.Links[link].name : QStringLiteral("home"));
    }
    if (parts & PageDocument::Html) {
        showLines(HTMLCode1MB, p.Html1);
        showLines(HTMLCode2MB, p.Html2);
    }
    showing_ = wasShowing;
}

// Turns the changes of the controls into edits of the document. Spin boxes, text fields and memos
// also pass themselves to edit, since their typing goes on until fieldLeft ends the step; a tick
// is finished with the click and passes no control.
void TSiteDefF::forwardFields()
{
    using Part = PageDocument::Part;
    const QString number = QStringLiteral("Zahl ändern");
    const QString typed = QStringLiteral("Text ändern");
    // The helpers may capture by reference, as they run only within this method. The slots they
    // connect live on and have to hold the control, the member pointer and the texts by value.
    const auto spin = [&](QSpinBox* box, int PageDefinition::*member) {
        connect(box, &QSpinBox::valueChanged, this, [this, box, member, number](int value) {
            if (!showing_)
                doc_.edit(number, Part::Settings, [&](PageDefinition& p) { p.*member = value; }, box);
        });
    };
    spin(BrowserWidthSE, &PageDefinition::BrowserWidth);
    spin(AutoAktSecSE, &PageDefinition::AutoAktSec);
    spin(ObjBreiteSE, &PageDefinition::ObjBreite);
    spin(WertBreiteSE, &PageDefinition::WertBreite);
    spin(BildbreiteSE, &PageDefinition::Bildbreite);
    spin(LeftMarginHeadlineSE, &PageDefinition::LeftMarginHeadline);
    spin(LeftMarginObjSE, &PageDefinition::LeftMarginObj);
    spin(LeftMarginMacroSE, &PageDefinition::LeftMarginMacro);
    spin(PageWidthSE, &PageDefinition::PageWidth);
    spin(RowHeightMacroSE, &PageDefinition::RowHeightMacro);
    spin(RahmenbreiteSE, &PageDefinition::Rahmenbreite);
    spin(ZellenabstandSE, &PageDefinition::Zellenabstand);
    spin(TextabstandSE, &PageDefinition::Textabstand);
    spin(InputWidthSE, &PageDefinition::InputWidth);
    const auto box = [&](QCheckBox* check, bool PageDefinition::*member) {
        // The caption serves as the name of the undo step, so the mark of its shortcut key is
        // taken out: "&Text" becomes "Text".
        QString caption = check->text();
        caption.remove(u'&');
        connect(check, &QCheckBox::toggled, this, [this, member, caption](bool on) {
            if (!showing_)
                doc_.edit(caption, Part::Settings, [&](PageDefinition& p) { p.*member = on; });
        });
    };
    box(AutoHandyDetectCB, &PageDefinition::AutoHandyDetect);
    box(NoAutoScaleCB, &PageDefinition::NoAutoScale);
    box(PictStretch, &PageDefinition::PictStretch);
    // A text the page file cannot keep stays in its field to be mended and never reaches the
    // page: the step goes from the text before it to the mended one.
    const auto line = [&](QLineEdit* edit, QString PageDefinition::*member, std::optional<PageText> rules) {
        // Without rules any text passes. With them, the document keeps the last accepted text
        // while the field shows the refused one; that is why refusing() and checkTexts read the
        // field.
        connect(edit, &QLineEdit::textChanged, this, [this, edit, member, typed, rules](const QString& text) {
            if (!showing_ && !(rules && forbiddenCharacter(text, *rules)))
                doc_.edit(typed, Part::Settings, [&](PageDefinition& p) { p.*member = text; }, edit);
        });
        connect(edit, &QLineEdit::editingFinished, this, &TSiteDefF::fieldLeft);
    };
    line(PageHeadEdt, &PageDefinition::PageHead, PageText::PlainText);
    line(BGPictEdt, &PageDefinition::BGPict, std::nullopt);
    connect(PageNameEdt, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Only the characters are judged while typing. An empty or already used name may occur on
        // the way to the final one, and CheckPageName refuses it at OK.
        if (!showing_ && !forbiddenCharacter(text, PageText::PageName))
            doc_.setName(text, PageNameEdt);
    });
    connect(PageNameEdt, &QLineEdit::editingFinished, this, &TSiteDefF::fieldLeft);
    const auto memo = [&](QPlainTextEdit* edit, QStringList PageDefinition::*member) {
        connect(edit, &QPlainTextEdit::textChanged, this, [this, edit, member, typed] {
            if (!showing_)
                doc_.edit(typed, Part::Html, [&](PageDefinition& p) { p.*member = memoLines(edit); }, edit);
        });
    };
    memo(HTMLCode1MB, &PageDefinition::Html1);
    memo(HTMLCode2MB, &PageDefinition::Html2);
    const auto checks = [&](QListWidget* list, PageDocument::Order order) {
        connect(list, &QListWidget::itemChanged, this, [this, list, order](QListWidgetItem* item) {
            // The row in the list is also the index in the document's order, as showChecks fills
            // the list in that order.
            if (!showing_)
                doc_.setOrderChecked(order, list->row(item), item->checkState() == Qt::Checked);
        });
    };
    checks(PagePosLB, PageDocument::Order::Blocks);
    checks(ObjSeqLB, PageDocument::Order::Columns);
    const auto descriptions = [&](SiteDefGrid* grid, PageDocument::Rows rows) {
        connect(grid, &QTableWidget::itemChanged, this, [this, grid, rows](QTableWidgetItem* item) {
            // Only the description in column 1 is taken over. Rows from dataRowCount on hold no
            // row of the page, so an index past them must not reach the document.
            if (!showing_ && item->column() == 1 && item->row() < grid->dataRowCount())
                doc_.setDescription(rows, item->row(), item->text());
        });
    };
    descriptions(SG, PageDocument::Rows::Objects);
    descriptions(MG, PageDocument::Rows::Macros);
    // Leaving a spin box or a memo ends its step too.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
        // The signal covers the whole application: old is null when no control had the focus, and
        // controls of other windows are none of this window's concern.
        if (old && isAncestorOf(old))
            fieldLeft();
    });
}

// The name and the headline are judged by their fields, since a refused text never gets into the
// document; pendingRefusals_ counts refusals that the two fields do not show.
bool TSiteDefF::refusing() const
{
    return pendingRefusals_ > 0 || forbiddenCharacter(PageNameEdt->text(), PageText::PageName)
           || forbiddenCharacter(PageHeadEdt->text(), PageText::PlainText);
}

void TSiteDefF::fieldLeft()
{
    // A refused text stays in its field to be mended; the mending is part of the same step.
    if (!refusing())
        doc_.endStep();
}

bool TSiteDefF::loadPageFile(const QString& DatNam)
{
    // A page read only in part counts as not loaded here. prepareToShow does not use the result,
    // so the window opens either way.
    return doc_.load(DatNam, PageNameEdt->text(), objBox_, uiMessages()) == PageReadResult::Complete;
}

// The order matters: the folder has to exist, and the restore point has to hold the old files
// before save replaces one. If either step fails, the method returns before the page file is
// written.
bool TSiteDefF::writePageFile(const QString& DatNam, const QString& previousName)
{
    if (!CreateDataDir(request_.DirDat, uiMessages()))
        return false;
    // The page as it was, and under its old name too when it was renamed (the main window removes
    // that file after OK): one restore point.
    QStringList kept{DatNam};
    if (!request_.NewPage && !previousName.isEmpty() && previousName != doc_.name())
        kept.append(pageFilePath(request_.DirDat, request_.MainName, previousName));
    if (!RestoreStore(request_.DirDat, request_.MainName, {}, values_.Restore)
             .keepFiles(rs::format(rs::PageSavedAction, {doc_.name()}), kept, uiMessages()))
        return false;
    return doc_.save(DatNam, values_.Model.TypeList, uiMessages());
}

void TSiteDefF::prepareToShow()
{
    const PageEditorRequest& r = request_;
    // The name goes in first, because clearPageContent and loadPageFile below take the page's name
    // from this field.
    PageNameEdt->setText(r.SiteName);
    clearPageContent();
    // A link still being edited when the window was last closed is given up, so that it cannot get
    // into the page opened now.
    if (linkEditorShown())
        CancelLinkBtnClick();
    const QStringList pages = pageNames_ ? pageNames_() : QStringList();
    // The page itself is left out of the possible link targets, whatever the case of its letters.
    for (const QString& name : pages)
        if (name.compare(r.SiteName, Qt::CaseInsensitive) != 0)
            SeitenLB->addItem(name);
    // How many pages use each entry, for the object list; a page that cannot be read counts
    // what was read of it, without a word here.
    RecordingMessages quiet;
    uses_ = buildCrossReference(r.DirDat, r.MainName, pages, {}, {}, ObjectIndex(), quiet);
    if (r.NewPage) {
        // A new page takes its look from a template if the request has one; the null pointer
        // stands for none, leaving the page shown before.
        setPage(newPageLook(doc_.page(), r.TemplatePage ? &*r.TemplatePage : nullptr));
    } else {
        loadPageFile(pageFilePath(r.DirDat, r.MainName, r.SiteName));
    }
    SiteNamPnl->setText(r.SiteName);
    PageControl->setCurrentIndex(LayoutTab);
    // The reason is one that movedBySystem accepts, so a field that loses the focus here is not
    // treated as left by the user and shows no message.
    PageNameEdt->setFocus(Qt::ActiveWindowFocusReason);
    OKBtn->setEnabled(!r.ReadOnly);
    OKBtn->setToolTip(r.ReadOnly ? text(rs::GroupReadOnly) : QString());
    doc_.start(doc_.page(), PageNameEdt->text()); // each opening has a history of its own
    // Last, because it chooses its own tab and focus over the ones set above.
    if (r.ShowText)
        showTextAt(*r.ShowText);
}

void TSiteDefF::showTextAt(const TextHit& hit)
{
    switch (hit.place) {
    case TextPlace::Headline:
        PageControl->setCurrentIndex(LayoutTab);
        PageHeadEdt->setFocus(Qt::ActiveWindowFocusReason);
        PageHeadEdt->setSelection(hit.start, hit.length);
        return;
    case TextPlace::ObjectDescription:
    case TextPlace::MacroDescription: {
        SiteDefGrid* grid = hit.place == TextPlace::ObjectDescription ? SG : MG;
        PageControl->setCurrentIndex(ObjectsTab);
        // When the page no longer has the line of the hit, the tab still opens, but the selection
        // stays as it is. Links are handled in the same way below.
        if (hit.line < grid->dataRowCount())
            grid->selectCell(hit.line, 1);
        grid->setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    case TextPlace::LinkName:
    case TextPlace::LinkTarget:
        PageControl->setCurrentIndex(NaviTab);
        if (hit.line < NaviLB->count())
            NaviLB->setCurrentRow(hit.line);
        NaviLB->setFocus(Qt::ActiveWindowFocusReason);
        return;
    case TextPlace::Html1:
    case TextPlace::Html2: {
        QPlainTextEdit* edit = hit.place == TextPlace::Html1 ? HTMLCode1MB : HTMLCode2MB;
        PageControl->setCurrentIndex(HtmlTab);
        const QTextBlock block = edit->document()->findBlockByNumber(hit.line);
        if (block.isValid()) {
            QTextCursor cursor(block);
            // A block's length counts its closing separator, so the text ends at length - 1. In
            // "Hallo" (length 6) a hit from 3 with length 4 is marked from 3 to 5 and does not run
            // into the next line.
            cursor.setPosition(block.position() + qMin(hit.start, block.length() - 1));
            cursor.setPosition(block.position() + qMin(hit.start + hit.length, block.length() - 1),
                               QTextCursor::KeepAnchor);
            edit->setTextCursor(cursor);
        }
        edit->setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    }
}

int TSiteDefF::exec()
{
    // Runs at every opening, so one window can serve page after page; setRequest has to come
    // before it.
    prepareToShow();
    return QDialog::exec();
}

void TSiteDefF::showAutoRefreshMessage()
{
    uiMessages().error(text(rs::AutoRefreshInputs) + u'\n' + text(rs::AutoRefreshOff));
}

bool TSiteDefF::CheckPageName()
{
    // The trimmed name goes back into the field and reaches the document through textChanged.
    // OKBtnClick writes under the document's name, so trimming only the local copy would not be
    // enough.
    PageNameEdt->setText(trimControl(PageNameEdt->text()).toString());
    const QString name = PageNameEdt->text();
    QString message;
    if (name.isEmpty()) {
        message = text(rs::NameRequired);
    } else {
        message = checkPageText(name, PageText::PageName, QStringLiteral("Seitenname"));
        if (message.isEmpty()) {
            const QStringList pages = pageNames_ ? pageNames_() : QStringList();
            // Names are compared without regard to case, but an existing page may keep its exact
            // name. With a page "Start", "Start" passes and "start" is refused as taken; for a new
            // page both are refused.
            for (const QString& other : pages)
                if (other.compare(name, Qt::CaseInsensitive) == 0 && (request_.NewPage || name != request_.SiteName))
                    message = text(rs::NameTaken);
        }
    }
    if (!message.isEmpty()) {
        // The tab comes first: a control on a hidden tab cannot take the focus. checkTexts keeps
        // to the same order.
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
    // Read from the field, because a refused headline stays there while the document still holds
    // the one before it.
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
    // showPage lists the links in the document's order, so the index of a refused link is also its
    // row in NaviLB.
    for (int i = 0; i < doc_.page().Links.size(); ++i) {
        const PageLink& link = doc_.page().Links[i];
        QString message = checkPageText(link.name, PageText::LinkName, QStringLiteral("Name"));
        if (message.isEmpty())
            message = checkPageText(link.target, PageText::LinkTarget, QStringLiteral("Ziel"));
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
    // What is still being typed is closed as a step first, so the edits made below become steps of
    // their own.
    doc_.endStep();
    // Automatic refresh and input fields exclude each other. The user is told, the refresh is
    // switched off as a step that can be taken back, and saving goes on.
    if (doc_.page().AutoAkt && anyInputOn()) {
        showAutoRefreshMessage();
        doc_.edit(QStringLiteral("Automatische Aktualisierung"), PageDocument::Settings,
                  [](PageDefinition& p) { p.AutoAkt = false; });
    }
    // A description refused on the way to this button is shown first; nothing is written.
    if (pendingRefusals_ > 0 || !CheckPageName() || !checkTexts())
        return;
    // Without a project every row is unresolved, and writing would drop them all.
    if (values_.Model.isEmpty() && (!doc_.page().Objects.isEmpty() || !doc_.page().Macros.isEmpty())) {
        uiMessages().error(text(rs::NoExecFileRead));
        return;
    }
    // Rows whose object the project lacks would go with the writing: the user decides first,
    // and "Abbrechen" leaves the page unwritten and the window open.
    MissingObjectsWindowQuestion question(objBox_, this, execMissingObjects);
    // No value means the user cancelled; an empty set means there is nothing to change, and the
    // page is written as it is.
    const std::optional<MissingDecisions> decided = decideMissingRows(doc_.name(), doc_.page(), objBox_, question);
    if (!decided)
        return;
    // The decisions go into the page as one step before the writing. If the writing is refused or
    // fails, they stay in the open window and can be undone.
    if (!decided->isEmpty())
        doc_.edit(QStringLiteral("Fehlende Objekte"), PageDocument::Objects | PageDocument::Macros,
                  [&decided](PageDefinition& p) { applyMissingDecisions(p, *decided); });
    const QString path = pageFilePath(request_.DirDat, request_.MainName, doc_.name());
    if (!mayReplacePageFile(path, uiMessages()))
        return;
    // Kept for two uses: writePageFile adds the file under the old name to the restore point, and
    // a failed save puts the name back into the request.
    const QString previous = request_.SiteName;
    request_.SiteName = doc_.name();
    if (!writePageFile(path, previous)) {
        request_.SiteName = previous; // the caller keeps the name it gave until a page was written
        return;
    }
    accept();
}

void TSiteDefF::reject()
{
    // A change still being typed is closed before the question whether anything has changed. Only
    // the answer "No" keeps the window open.
    doc_.endStep();
    if (IsChanged()
        && uiMessages().ask(text(rs::UnsavedPage), Messages::Buttons::YesNo) == Messages::Answer::No)
        return;
    QDialog::reject();
}

void TSiteDefF::PageControlChange(int index)
{
    // currentTab_ still names the tab being left, as the signal brings only the new one; it must
    // not be overwritten before this test. A link editor left open is cancelled on leaving its
    // tab.
    if (currentTab_ == NaviTab && index != NaviTab && linkEditorShown())
        CancelLinkBtnClick();
    currentTab_ = index;
    if (index == HtmlTab)
        HTMLTabEnter();
}

void TSiteDefF::FormResize()
{
    // The widths follow the grids. SG at 600 gets columns of 200 and 300, MG at 595 gets 225 and
    // 345. In a narrow grid the subtraction may go below zero, so no column gets less than 20.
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
        // Only the handling of a left field is skipped; the event itself still goes on to the
        // control.
        if (movedBySystem(reason))
            break;
        if (watched == PageNameEdt) {
            // OK and Abbrechen decide themselves; a message on the way to them would only stand
            // in the way.
            const QWidget* next = QApplication::focusWidget();
            // The argument is true only when the user moved the focus and not to OK or Abbrechen.
            // The new holder of the focus is already set when this event arrives.
            PageNameEdtExit(movedByUser(reason) && next != OKBtn && next != CancelBtn);
        } else if (watched == PageHeadEdt) {
            PageHeadEdtExit();
        }
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Both keys are consumed here. Passed on, Enter would press the window's OK and Escape
        // would close the page editor, while the user only means to finish or drop the link.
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
            // The first entry is made current beforehand if none is, so that Enter in the list has
            // an entry to act on. The Tab reason marks this as the user's own move.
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
        // Either grid's resize sets the columns of both, as FormResize computes them together.
        if (watched == SG || watched == MG)
            FormResize();
        break;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vexo
