// The main window's controls and its life: start-up, first show, closing and destruction, and
// the mapping of its controls to the plain data of the project and users files.
#include "editor/ui/MainWindow.h"

#include "editor/page/PageTextRules.h"
#include "editor/ui/Eingabe.h"
#include "editor/ui/Info.h"
#include "editor/ui/MissingObjectsDialog.h"
#include "editor/ui/MainWindowPasswords.h"
#include "editor/ui/MainWindowStartPage.h"
#include "editor/ui/MainWindowUserCell.h"
#include "editor/ui/NamedWidget.h"
#include "editor/ui/SiteDef.h"
#include "editor/ui/VersionsDialog.h"
#include "editor/ui/WhereUsedDialog.h"
#include "shared/ExtFuncs.h"
#include "shared/ResourceStrings.h"
#include "widgets/UiMessages.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QProxyStyle>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>
#include <utility>

namespace vexo {

namespace {

// Size in pixels of the area between menu bar and status bar; the constructor adds the height of
// both bars to it.
constexpr int kClientWidth = 497;
constexpr int kClientHeight = 350;
constexpr int kFirstUserRows = GroupDocument::kFirstUserRows; // below the header

QLabel* caption(QWidget* parent, const QString& text)
{
    return new QLabel(text, parent);
}

// A row of widgets and stretches (nullptr), left to right.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets, int spacing = -1)
{
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    // The default of -1 leaves the spacing to the style.
    if (spacing >= 0)
        layout->setSpacing(spacing);
    for (QWidget* w : widgets) {
        if (w)
            layout->addWidget(w);
        else
            layout->addStretch(1);
    }
    return layout;
}

// Focus that comes or goes with the whole window (another window, a menu) is no entering or
// leaving of a control.
bool movesWithinWindow(const QEvent* event)
{
    // The cast holds for focus events only; eventFilter calls this for FocusIn and FocusOut and
    // nothing else.
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// Passes every question on to the underlying style except the one whether Alt alone moves to the
// menu bar, which it answers with yes.
class MenuKeyStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

// Builds the window in an order that matters: first the tabs, menu and undo keys, then the
// connections to the document, then the first drawing of it, since the last two use controls of
// all tabs. The document belongs to the session, so the session must outlive the window.
TWEBServerDefMainF::TWEBServerDefMainF(EditorSession& session, QWidget* parent)
    : QMainWindow(parent), session_(session), group_(session.group()), values_(session.values())
{
    setObjectName(QStringLiteral("WEBServerDefMainF"));
    // A member that also has a parent: it is destroyed before the window deletes its children and
    // takes itself off their list, so it is not deleted twice.
    history_.setParent(this);
    history_.setObjectName(QStringLiteral("GroupHistory"));
    // The updater finds the editor by this title, with or without the mark of unsaved changes.
    setWindowTitle(QStringLiteral("Web-Server Vexo[*]"));
    setFont(QFont(QStringLiteral("Arial"), 8));

    auto* client = new QWidget(this);
    setCentralWidget(client);
    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(2);

    HeadPnl = named(new QLabel(client), "HeadPnl");
    HeadPnl->setFixedHeight(23);
    HeadPnl->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    HeadPnl->setAlignment(Qt::AlignCenter);
    QFont headFont(QStringLiteral("Arial"), 10);
    headFont.setBold(true);
    HeadPnl->setFont(headFont);

    clientLayout->addWidget(HeadPnl);
    PageControl = named(new QTabWidget(client), "PageControl");
    clientLayout->addWidget(PageControl, 1);
    PageControl->setDocumentMode(true);
    // Every tab in sight: with Windows' wider fonts the last one hid behind scroll arrows.
    PageControl->setUsesScrollButtons(false);
    PageControl->addTab(buildPagesTab(), QStringLiteral("Seitendefinitionen"));
    PageControl->addTab(buildUsersTab(), QStringLiteral("Benutzer und Startseiten"));
    PageControl->addTab(buildAddressesTab(), QStringLiteral("IPs ohne Kennwortabfrage"));
    PageControl->addTab(buildGeneralTab(), QStringLiteral("Allgemein"));
    buildMenu();
    buildUndoKeys();
    // The designed size to start with, larger where the system's fonts need more room; the
    // lists and the users' grid take what the window grows by.
    const QSize designed = QSize(kClientWidth, kClientHeight).expandedTo(client->minimumSizeHint());
    // The designed height covers the client area alone. With a menu bar of 22 and a status bar of
    // 20, a client height of 350 gives a window of 392.
    resize(designed.width(), designed.height() + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());

    installModalSteps();
    readOnlyLb_ = new QLabel(QStringLiteral("schreibgeschützt geöffnet"), this);
    readOnlyLb_->setObjectName(QStringLiteral("ReadOnlyLb"));
    readOnlyLb_->hide();
    statusBar()->addPermanentWidget(readOnlyLb_);

    // From here on changes in the document reach the controls by signal; showDocument then draws
    // the state it already has, for which no signal will come.
    watchDocument();
    showDocument();
}

TWEBServerDefMainF::~TWEBServerDefMainF() = default;

// Fills the callable members through which dialogs are run and paths chosen. Assigning another
// callable replaces a step, for instance to answer a dialog without showing it. Both choosers
// return an empty string when the user cancels, so an empty path has to be taken as no choice.
void TWEBServerDefMainF::installModalSteps()
{
    execInputDialog = [](TEingabeF& dialog) { return dialog.exec(); };
    execPageEditor = [](TSiteDefF& dialog) { return dialog.exec(); };
    execInfo = [](TInfoF& dialog) { return dialog.exec(); };
    execVersions = [](VersionsDialog& dialog) { return dialog.exec(); };
    execMissingObjects = [](MissingObjectsDialog& dialog) { return dialog.exec(); };
    execWhereUsed = [](WhereUsedDialog& dialog) { return dialog.exec(); };
    chooseOpenFile = [this](const QString& folder, const QString& filter, const QString& suffix,
                            const QString& preset) {
        QFileDialog dialog(this, QString(), folder, filter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(suffix);
        if (!preset.isEmpty())
            dialog.selectFile(preset);
        // In the system's own form, as the folder below: the path may go into the project file.
        return dialog.exec() == QDialog::Accepted ? QDir::toNativeSeparators(dialog.selectedFiles().value(0))
                                                  : QString();
    };
    chooseFolder = [this](const QString& folder) {
        const QString chosen =
            QFileDialog::getExistingDirectory(this, QString(), folder, QFileDialog::ShowDirsOnly);
        return chosen.isEmpty() ? chosen : QDir::toNativeSeparators(chosen);
    };
}

// Any of the dialogs may be nullptr as far as this method goes. It connects the page editor anew
// on each call, so it is meant to be called once per page editor; a second call with the same one
// would run its slots twice.
void TWEBServerDefMainF::setDialogs(TEingabeF* input, TSiteDefF* pageEditor, TInfoF* info)
{
    input_ = input;
    pageEditor_ = pageEditor;
    info_ = info;
    if (pageEditor_) {
        // Handed over as a function, so that the page editor asks for the names when it needs them
        // and sees pages added or renamed since.
        pageEditor_->setPageNames([this] { return group_.pages(); });
        // The page editor's object list and rows point into the model.
        connect(&session_, &EditorSession::modelAboutToChange, pageEditor_, &TSiteDefF::beginModelChange);
        connect(&session_, &EditorSession::modelChanged, pageEditor_, &TSiteDefF::InitAll);
    }
}

void TWEBServerDefMainF::buildMenu()
{
    // Makes a menu entry with object name and shortcut; an empty key sequence means no shortcut.
    // The handler is a member function of any return type, as with Speichern1Click, whose result
    // is dropped here. The small lambda also swallows the checked flag that triggered carries.
    auto action = [this](QMenu* menu, const char* name, const QString& text,
                         const QKeySequence& shortcut, auto handler) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(shortcut);
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return a;
    };
    // Alt alone and F10 reach the menus as on Windows, whatever the style of this desktop.
    auto* keys = new MenuKeyStyle;
    // setStyle does not take ownership, so the menu bar is made the parent and deletes the style
    // with itself.
    keys->setParent(menuBar());
    menuBar()->setStyle(keys);
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] {
        menuBar()->setActiveAction(menuBar()->actions().value(0));
    });

    QMenu* file = menuBar()->addMenu(QStringLiteral("&Datei"));
    file->setObjectName(QStringLiteral("Datei1"));
    Neu1 = action(file, "Neu1", QStringLiteral("&Neu..."), QKeySequence(Qt::CTRL | Qt::Key_N),
                  &TWEBServerDefMainF::Neu1Click);
    ffnen1 = action(file, "ffnen1", QStringLiteral("Ö&ffnen..."), QKeySequence(Qt::CTRL | Qt::Key_O),
                    &TWEBServerDefMainF::ffnen1Click);
    Speichern1 = action(file, "Speichern1", QStringLiteral("&Speichern"), QKeySequence(Qt::CTRL | Qt::Key_S),
                        &TWEBServerDefMainF::Speichern1Click);
    ChangeName = action(file, "ChangeName", QStringLiteral("N&amen ändern..."), {},
                        &TWEBServerDefMainF::ChangeNameClick);
    Kopieren = action(file, "Kopieren", QStringLiteral("&Kopieren.."), {},
                      &TWEBServerDefMainF::KopierenClick);
    VersionenMn = action(file, "VersionenMn", QStringLiteral("&Versionen..."), {},
                         &TWEBServerDefMainF::VersionenMnClick);
    file->addSeparator();
    ReadVEXMn = action(file, "ReadVEXMn", QStringLiteral("Ausführung&dsdatei lesen..."), {},
                       &TWEBServerDefMainF::ReadVEXMnClick);
    UpdateMp = action(file, "UpdateMp", QStringLiteral("&Update..."), {},
                      &TWEBServerDefMainF::UpdateMpClick);
    file->addSeparator();
    // Goes to close() and so through closeEvent, like the window's own close button; there is no
    // second way out that could pass by the question about unsaved changes.
    Beenden1 = file->addAction(QStringLiteral("B&eenden"));
    Beenden1->setObjectName(QStringLiteral("Beenden1"));
    connect(Beenden1, &QAction::triggered, this, &QWidget::close);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Hilfe"));
    help->setObjectName(QStringLiteral("Hilfe1"));
    Hilfetexte1 = action(help, "Hilfetexte1", QStringLiteral("&Hilfetexte..."), QKeySequence(Qt::Key_F1),
                         &TWEBServerDefMainF::Hilfetexte1Click);
    Info1 = action(help, "Info1", QStringLiteral("&Info"), {}, &TWEBServerDefMainF::Info1Click);
}

void TWEBServerDefMainF::buildUndoKeys()
{
    // On the window, not in a menu: a text field with the focus takes these keys for its own
    // typing first, as Qt's fields do.
    UndoAct = new QAction(QStringLiteral("Rückgängig"), this);
    UndoAct->setObjectName(QStringLiteral("UndoAct"));
    UndoAct->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // An empty history has nothing to undo, and canUndoChanged reports only later changes, so the
    // starting state is set by hand. The same goes for redo.
    UndoAct->setEnabled(false);
    connect(UndoAct, &QAction::triggered, &history_, &QUndoStack::undo);
    connect(&history_, &QUndoStack::canUndoChanged, UndoAct, &QAction::setEnabled);
    RedoAct = new QAction(QStringLiteral("Wiederholen"), this);
    RedoAct->setObjectName(QStringLiteral("RedoAct"));
    RedoAct->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y),
                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    RedoAct->setEnabled(false);
    connect(RedoAct, &QAction::triggered, &history_, &QUndoStack::redo);
    connect(&history_, &QUndoStack::canRedoChanged, RedoAct, &QAction::setEnabled);
    // Shortcuts work only for actions that belong to a widget; being a child of the window is not
    // enough.
    addAction(UndoAct);
    addAction(RedoAct);
}

// Builds the tab without a parent; addTab in the constructor takes it over. The buttons call their
// handlers through lambdas, which drop the checked flag of clicked. The order of the rows in the
// list is the order of the group's pages, which showPages keeps up.
QWidget* TWEBServerDefMainF::buildPagesTab()
{
    auto* tab = new QWidget;
    SiteBox = named(new QListWidget(tab), "SiteBox");
    SiteBox->setFont(QFont(QStringLiteral("Arial"), 10));
    // A thousand pages are measured a hundred at a time between other events: the window shows
    // with the first of them instead of after all (measuring each name took most of the
    // start-up of a large group). Every name keeps its own width.
    SiteBox->setLayoutMode(QListView::Batched);
    SiteBox->setMinimumSize(185, 150);
    connect(SiteBox, &QListWidget::itemDoubleClicked, this, [this] { WorkSiteBtnClick(); });

    NewSiteBtn = named(new QPushButton(QStringLiteral("&Neue Seite"), tab), "NewSiteBtn");
    WorkSiteBtn = named(new QPushButton(QStringLiteral("Seite &bearbeiten"), tab), "WorkSiteBtn");
    DelSiteBtn = named(new QPushButton(QStringLiteral("Seite &löschen"), tab), "DelSiteBtn");
    CopySiteBtn = named(new QPushButton(QStringLiteral("Seite &kopieren…"), tab), "CopySiteBtn");
    LayoutSiteBtn = named(new QPushButton(QStringLiteral("La&yout übertragen…"), tab), "LayoutSiteBtn");
    SearchSiteBtn = named(new QPushButton(QStringLiteral("Suchen und &ersetzen…"), tab), "SearchSiteBtn");
    RefreshBt = named(new QPushButton(QStringLiteral("Alle Seiten &aktualisieren"), tab), "RefreshBt");
    WhereUsedBtn = named(new QPushButton(QStringLiteral("&Verwendung…"), tab), "WhereUsedBtn");
    for (QPushButton* b : {NewSiteBtn, WorkSiteBtn, DelSiteBtn, CopySiteBtn, LayoutSiteBtn, SearchSiteBtn, RefreshBt,
                           WhereUsedBtn})
        b->setMinimumWidth(160);
    connect(NewSiteBtn, &QPushButton::clicked, this, [this] { NewSiteBtnClick(); });
    connect(WorkSiteBtn, &QPushButton::clicked, this, [this] { WorkSiteBtnClick(); });
    connect(DelSiteBtn, &QPushButton::clicked, this, [this] { DelSiteBtnClick(); });
    connect(CopySiteBtn, &QPushButton::clicked, this, [this] { CopySiteBtnClick(); });
    connect(LayoutSiteBtn, &QPushButton::clicked, this, [this] { LayoutSiteBtnClick(); });
    connect(SearchSiteBtn, &QPushButton::clicked, this, [this] { SearchSiteBtnClick(); });
    connect(RefreshBt, &QPushButton::clicked, this, [this] { RefreshBtClick(); });
    connect(WhereUsedBtn, &QPushButton::clicked, this, [this] { WhereUsedBtnClick(); });

    // The template is a setting of the selected page, shown on the list in bold.
    TemplateCB = named(new QCheckBox(QStringLiteral("Als Vorla&ge für neue Seiten"), tab), "TemplateCB");
    TemplateCB->setToolTip(QStringLiteral("Neue Seiten übernehmen Schriften, Farben, Größen, Aufbau, "
                                          "Navigationslinks und HTML-Einfügungen dieser Seite."));
    // clicked, not toggled: a check set by the program while the selection changes must not be
    // taken for the user's choice of a template.
    connect(TemplateCB, &QCheckBox::clicked, this, [this](bool on) { TemplateCBClick(on); });
    connect(SiteBox, &QListWidget::itemSelectionChanged, this, [this] { showNewPageTemplate(); });

    TakePage = named(new QPushButton(QStringLiteral("->"), tab), "TakePage");
    TakePage->setFixedWidth(25);
    StartPageEdt = named(new QLineEdit(tab), "StartPageEdt");
    StartPageEdt->setMinimumWidth(190);
    StartPageEdt->installEventFilter(this);
    // The names are fetched through a function, so that the offer follows the group's present
    // pages and not those at start-up.
    offerPages(StartPageEdt, [this] { return group_.pages(); });
    // textEdited is sent for the user's typing, not for setText. The flag thus stays off when
    // showSettings fills the field, and eventFilter warns about an unknown page only after the
    // user's own change.
    connect(StartPageEdt, &QLineEdit::textEdited, this, [this] { startPageEdited_ = true; });
    connect(TakePage, &QPushButton::clicked, this, [this] { TakePageClick(); });

    DirDatEdt = named(new QLineEdit(tab), "DirDatEdt");
    // Unlike the start page, this field has no connection in watchDocument that stores each
    // keystroke. Leaving it leads to DirDatEdtExit through the event filter, and closeEvent takes
    // over a text still being typed.
    DirDatEdt->installEventFilter(this);
    SearchDirBtn = named(new QPushButton(QStringLiteral("..."), tab), "SearchDirBtn");
    SearchDirBtn->setFixedWidth(23);
    connect(SearchDirBtn, &QPushButton::clicked, this, [this] { SearchDirBtnClick(); });

    VEXFileLb = named(new QLabel(QStringLiteral("..."), tab), "VEXFileLb");
    VEXFileLb->setFixedWidth(302); // the shortened path is made to fit this width
    QPalette blue = VEXFileLb->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    VEXFileLb->setPalette(blue);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(NewSiteBtn);
    buttons->addWidget(WorkSiteBtn);
    buttons->addWidget(DelSiteBtn);
    buttons->addWidget(CopySiteBtn);
    buttons->addWidget(LayoutSiteBtn);
    buttons->addWidget(SearchSiteBtn);
    buttons->addSpacing(12);
    buttons->addWidget(RefreshBt);
    buttons->addWidget(WhereUsedBtn);
    buttons->addStretch(1);
    buttons->addWidget(caption(tab, QStringLiteral("Startseite ohne Benutzeranmeldung")));
    buttons->addLayout(row({TakePage, StartPageEdt}, 4));

    auto* layout = new QGridLayout(tab);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(caption(tab, QStringLiteral("Seitenliste")), 0, 0);
    layout->addWidget(SiteBox, 1, 0);
    layout->addLayout(buttons, 1, 1);
    layout->addWidget(TemplateCB, 2, 0);
    layout->addWidget(caption(tab, QStringLiteral("Ordner für Seitendefinitionen")), 3, 0, 1, 2);
    layout->addLayout(row({DirDatEdt, SearchDirBtn}, 4), 4, 0, 1, 2);
    layout->addLayout(row({caption(tab, QStringLiteral("Aktuelle Taktor-Datei:")), VEXFileLb, nullptr}), 5, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(1, 1);

    // Each call puts the second widget right after the first, so the calls must form an unbroken
    // chain. A new control belongs between two of them, or Tab reaches it at the place where it
    // was created.
    setTabOrder(SiteBox, TemplateCB);
    setTabOrder(TemplateCB, NewSiteBtn);
    setTabOrder(NewSiteBtn, WorkSiteBtn);
    setTabOrder(WorkSiteBtn, DelSiteBtn);
    setTabOrder(DelSiteBtn, CopySiteBtn);
    setTabOrder(CopySiteBtn, LayoutSiteBtn);
    setTabOrder(LayoutSiteBtn, SearchSiteBtn);
    setTabOrder(SearchSiteBtn, RefreshBt);
    setTabOrder(RefreshBt, WhereUsedBtn);
    setTabOrder(WhereUsedBtn, TakePage);
    setTabOrder(TakePage, StartPageEdt);
    setTabOrder(StartPageEdt, DirDatEdt);
    setTabOrder(DirDatEdt, SearchDirBtn);
    return tab;
}

// Builds the tab with the password prompt's text and the table of users: column 0 name, 1
// password, 2 start page. These column numbers are used again by the delegates below and by
// showUsers and must change together.
QWidget* TWEBServerDefMainF::buildUsersTab()
{
    auto* tab = new QWidget;
    AuthMsgEdt = named(new QLineEdit(tab), "AuthMsgEdt");
    AuthMsgEdt->installEventFilter(this);
    UG = named(new QTableWidget(kFirstUserRows, 3, tab), "UG");
    UG->setMinimumSize(458, 120);
    UG->setHorizontalHeaderLabels(
        {QStringLiteral("Benutzer"), QStringLiteral("Kennwort"), QStringLiteral("Startseite")});
    UG->verticalHeader()->hide();
    UG->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    UG->verticalHeader()->setDefaultSectionSize(18);
    UG->horizontalHeader()->setFixedHeight(20);
    UG->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    UG->horizontalHeader()->setHighlightSections(false);
    UG->setColumnWidth(0, 142);
    UG->setColumnWidth(1, 146);
    UG->setColumnWidth(2, 150);
    UG->horizontalHeader()->setStretchLastSection(true);
    UG->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    UG->setSelectionMode(QAbstractItemView::SingleSelection);
    // No editing on a click into the current cell: its delayed start would open the cell a
    // second time over the text typed right after the click.
    UG->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                        | QAbstractItemView::AnyKeyPressed);
    UG->installEventFilter(this);
    // The table clones this item when the user types into a cell that has none yet, so such cells
    // are UserCell too, like those made in setCellText. The table owns the prototype.
    UG->setItemPrototype(new UserCell);
    // A view does not own its delegates; the table is their parent so that they go with it. The
    // one for passwords is also kept in a member for the check box that shows them.
    passwordDelegate_ = new PasswordDelegate(UG);
    UG->setItemDelegateForColumn(1, passwordDelegate_);
    UG->setItemDelegateForColumn(2, new StartPageDelegate([this] { return group_.pages(); }, UG));
    // Only the new row is taken from the signal's four numbers; it is -1 when no cell is current
    // any more.
    connect(UG, &QTableWidget::currentCellChanged, this, [this](int row) { UGSelectCell(row); });
    // itemChanged is sent for changes by the program as well. setCellText therefore blocks the
    // table's signals, and what arrives here is left to be the user's editing.
    connect(UG, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { UGCellEdited(item->row(), item->column()); });

    DeleteUserBt = named(new QPushButton(QStringLiteral("Zeile &löschen"), tab), "DeleteUserBt");
    DeleteUserBt->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    connect(DeleteUserBt, &QPushButton::clicked, this, [this] { DeleteUserBtClick(); });
    ShowPasswordsCB = named(new QCheckBox(QStringLiteral("Kennwörter anzeigen"), tab), "ShowPasswordsCB");
    connect(ShowPasswordsCB, &QCheckBox::toggled, this, [this](bool on) {
        passwordDelegate_->setShown(on);
        // No cell's data changes with the switch, so the table would not repaint by itself.
        UG->viewport()->update();
    });
    btAddUser = named(new QPushButton(QStringLiteral("+"), tab), "btAddUser");
    btAddUser->setFixedWidth(25);
    // Starts hidden; showUsers changes only whether it is enabled, not whether it is seen.
    btAddUser->hide();
    connect(btAddUser, &QPushButton::clicked, this, [this] { btAddUserClick(); });

    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(caption(tab, QStringLiteral("Text für Kennwortabfrage")));
    layout->addWidget(AuthMsgEdt);
    layout->addWidget(caption(tab, QStringLiteral("Benutzerkennwörter und Startseiten")));
    layout->addWidget(UG, 1);
    layout->addLayout(row({DeleteUserBt, ShowPasswordsCB, nullptr, btAddUser}, 12));
    return tab;
}

// Builds the tab with the addresses that are let in without a password. Neither the input field
// nor the list writes to the document by a connection of its own; the two handlers for adding and
// deleting do the work, and showSettings fills the list from the document.
QWidget* TWEBServerDefMainF::buildAddressesTab()
{
    auto* tab = new QWidget;
    DescIPListLb = named(new QLabel(tab), "DescIPListLb");
    DescIPListLb->setWordWrap(true);
    DescIPListLb->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DescIPListLb->setText(QStringLiteral(
        "Für die IPs, die in dieser Liste eingetragen werden, wird keine Kennwortprüfung "
        "durchgeführt. Hier können die IP-Adressen der Geräte eines lokalen Netzwerks "
        "eingetragen werden um für diese den Kennwortschutz zu deaktivieren."));

    NewIPEd = named(new QLineEdit(tab), "NewIPEd");
    NewIPEd->setMinimumWidth(170);
    AddToListBt = named(new QToolButton(tab), "AddToListBt");
    AddToListBt->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    AddToListBt->setToolTip(QStringLiteral("IP zu Liste zufügen"));
    connect(AddToListBt, &QToolButton::clicked, this, [this] { AddToListBtClick(); });

    FreeIPsLB = named(new QListWidget(tab), "FreeIPsLB");
    FreeIPsLB->setMinimumSize(220, 120);
    DeleteIPBt = named(new QToolButton(tab), "DeleteIPBt");
    DeleteIPBt->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    DeleteIPBt->setToolTip(QStringLiteral("IP entfernen"));
    connect(DeleteIPBt, &QToolButton::clicked, this, [this] { DeleteIPBtClick(); });
    // Return in the field does the same as the arrow button.
    connect(NewIPEd, &QLineEdit::returnPressed, this, [this] { AddToListBtClick(); });

    auto* layout = new QGridLayout(tab);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(DescIPListLb, 0, 0, 1, 4);
    layout->addWidget(caption(tab, QStringLiteral("neue IP")), 1, 0);
    layout->addWidget(caption(tab, QStringLiteral("Liste der IPs ohne Kennwortabfrage")), 1, 2);
    layout->addWidget(NewIPEd, 2, 0, Qt::AlignTop);
    layout->addWidget(AddToListBt, 2, 1, Qt::AlignTop);
    layout->addWidget(FreeIPsLB, 2, 2);
    layout->addWidget(DeleteIPBt, 2, 3, Qt::AlignTop);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(2, 1);
    return tab;
}

// Builds the tab with the display settings. Its controls are connected twice over: here for their
// effect on other controls, and in watchDocument to store their values in the group.
QWidget* TWEBServerDefMainF::buildGeneralTab()
{
    auto* tab = new QWidget;
    AutoHandyDetectCB = named(new QCheckBox(QStringLiteral("Automatische Seitenanpassung für mobile Geräte"), tab),
                              "AutoHandyDetectCB");
    connect(AutoHandyDetectCB, &QCheckBox::toggled, this, [this] { AutoHandyDetectCBClick(); });
    NoAutoScaleCB = named(new QCheckBox(QStringLiteral("Skalierung deaktivieren"), tab), "NoAutoScaleCB");
    FixWidthLb = named(new QLabel(QStringLiteral("feste Darstellungsbreite des Browsers in Pixeln"), tab),
                       "FixWidthLb");
    // A label sends no double click as a signal; eventFilter passes it to FixWidthLbDblClick.
    FixWidthLb->installEventFilter(this);
    // Only the enabled look is coloured, so that a disabled label still looks disabled.
    QPalette black = FixWidthLb->palette();
    black.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
    black.setColor(QPalette::Inactive, QPalette::WindowText, Qt::black);
    FixWidthLb->setPalette(black);
    BrowserWidthSE = named(new QSpinBox(tab), "BrowserWidthSE");
    // A spin box goes from 0 to 99 unless told otherwise and would clamp a stored width: 800 would
    // be shown as 99. The full range shows whatever number the project holds.
    BrowserWidthSE->setRange(INT_MIN, INT_MAX);
    BrowserWidthSE->setValue(0);
    BrowserWidthSE->setMinimumWidth(80);

    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(12, 14, 12, 6);
    layout->setSpacing(8);
    layout->addWidget(AutoHandyDetectCB);
    layout->addWidget(NoAutoScaleCB);
    layout->addSpacing(8);
    layout->addLayout(row({FixWidthLb, BrowserWidthSE, nullptr}, 8));
    layout->addStretch(1);
    return tab;
}

void TWEBServerDefMainF::showExecFileLabel()
{
    const QString& path = values_.ExecFileName;
    // The label tells the state of the execution file along with its path. As ShowShortPath fits
    // the text into the label's width, the tool tip set below carries the path in full; it is
    // empty when no file is named.
    switch (session_.execFileState()) {
    case EditorSession::ExecFileState::NoneNamed:
        VEXFileLb->setText(QStringLiteral("..."));
        break;
    case EditorSession::ExecFileState::Read:
        ShowShortPath(path, VEXFileLb);
        break;
    case EditorSession::ExecFileState::Missing:
        ShowShortPath(QStringLiteral("nicht gefunden: ") + path, VEXFileLb);
        break;
    case EditorSession::ExecFileState::Unreadable:
        ShowShortPath(QStringLiteral("nicht gelesen: ") + path, VEXFileLb);
        break;
    }
    VEXFileLb->setToolTip(path);
}

// Does its work on the first show only; later ones, such as after minimizing, must not move the
// window or prompt for a name again.
void TWEBServerDefMainF::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - frameGeometry().center() + pos());
    // After the window is on the screen, so that the name prompt stands over it.
    QMetaObject::invokeMethod(this, [this] { FormShow(); }, Qt::QueuedConnection);
    // A window that is not drawn soon (started minimized) holds the project's reading back
    // half a second at most.
    QTimer::singleShot(500, &session_, &EditorSession::windowShown);
}

// Tells the session once that the window is on the screen. The timer started in showEvent does the
// same after half a second, so windowShown usually gets two calls and has to cope with the second.
void TWEBServerDefMainF::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    if (std::exchange(painted_, true))
        return;
    // Once the whole window is drawn: the children paint after this one in the same pass.
    QMetaObject::invokeMethod(&session_, &EditorSession::windowShown, Qt::QueuedConnection);
}

// A group without a name is one not set up yet, so the editor begins by asking for a new one.
void TWEBServerDefMainF::FormShow()
{
    if (isBlank(group_.name()))
        Neu1Click();
}

void TWEBServerDefMainF::closeEvent(QCloseEvent* event)
{
    // Closing by keyboard or from the window's frame need not take the focus out of the folder
    // field, so its text is taken over before the session looks at what has changed.
    group_.setDataDir(DirDatEdt->text());
    // The session gets the refreshing of pages and the saving as functions, since both need this
    // window. If it returns false the event is ignored and the window stays open with everything
    // as it is.
    if (!session_.close([this] { return refreshGroupPages(); }, [this] { return Speichern1Click(); })) {
        event->ignore();
        return;
    }
    event->accept();
}

// Hands the session the saving step alone; unlike closeEvent it neither takes over the folder
// field nor offers to refresh the pages.
bool TWEBServerDefMainF::changesSavedOrDropped()
{
    return session_.changesSavedOrDropped([this] { return Speichern1Click(); });
}

// Picks a folder that exists for the file dialogs to start in: the project's data folder, else the
// user's documents, else the home folder. A project whose folder lay on a drive now missing thus
// opens in the documents.
QString TWEBServerDefMainF::dialogFolder() const
{
    if (QFileInfo(values_.DataDir).isDir())
        return values_.DataDir;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// Watches the users' table, three text fields and one label for events that have no signal. It
// takes no event away: each goes on to the base class after the handlers have run.
bool TWEBServerDefMainF::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (movesWithinWindow(event)) {
            if (watched == UG)
                UGEnter();
            else if (watched == AuthMsgEdt)
                AuthMsgEdtEnter();
        }
        break;
    case QEvent::FocusOut:
        if (watched == DirDatEdt && movesWithinWindow(event))
            DirDatEdtExit();
        // The flag is tested last on purpose, as testing also clears it. Switching to another
        // window fails the test before, so the flag stays set and the check is made when the user
        // really leaves the field. The warning is queued because its message box would take the
        // focus in the middle of this change of focus.
        if (watched == StartPageEdt && movesWithinWindow(event) && std::exchange(startPageEdited_, false)) {
            if (const QString warning = unknownStartPage(StartPageEdt->text(), group_.pages()); !warning.isEmpty())
                QMetaObject::invokeMethod(this, [warning] { uiMessages().warning(warning); }, Qt::QueuedConnection);
        }
        // Holds for all three watched text fields, not just one. storableText checks the text once
        // more when the queued call runs, so a text changed in the meantime is judged as it then
        // is.
        if (auto* field = qobject_cast<QLineEdit*>(watched); field && movesWithinWindow(event)
            && forbiddenCharacter(field->text(), PageText::PlainText)) {
            // After the focus has settled: the message box takes the focus itself.
            QMetaObject::invokeMethod(this, [this, field] { storableText(field); }, Qt::QueuedConnection);
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (watched == FixWidthLb)
            FixWidthLbDblClick();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Returns true when the field's text can be stored. Otherwise it reports the reason under the
// field's caption and brings the user back to the field, so a caller need only stop on false.
bool TWEBServerDefMainF::storableText(QLineEdit* field)
{
    // Any field other than the first two gets the folder's caption; a further field to be checked
    // needs a case of its own here.
    const QString caption = field == AuthMsgEdt ? QStringLiteral("Text für Kennwortabfrage")
                            : field == StartPageEdt ? QStringLiteral("Startseite ohne Benutzeranmeldung")
                                                    : QStringLiteral("Ordner für Seitendefinitionen");
    const QString message = checkPageText(field->text(), PageText::PlainText, caption);
    if (message.isEmpty())
        return true;
    uiMessages().error(message);
    // The field was created with its tab as parent, so the parent is the tab to open. This must
    // come before setFocus, which has no visible effect on a hidden tab.
    PageControl->setCurrentWidget(field->parentWidget());
    field->setFocus();
    return false;
}

// The views of the document.

void TWEBServerDefMainF::watchDocument()
{
    // The history and the document tell each other about the saved state: undoing back to it makes
    // the history clean and informs the group, and when the group reaches its saved state the
    // present step is marked as the clean one.
    connect(&history_, &QUndoStack::cleanChanged, &group_, &GroupDocument::setHistoryClean);
    connect(&group_, &GroupDocument::savedStateReached, &history_, &QUndoStack::setClean);
    // Connected before the views of the same signal, and Qt calls slots in the order of
    // connection: the old group's steps are gone before anything is drawn for the new one.
    connect(&group_, &GroupDocument::replaced, this, [this] {
        refusedCellBefore_.clear();
        history_.clear(); // the steps of the group before are no steps of this one
    });
    connect(&group_, &GroupDocument::modifiedChanged, this, &QWidget::setWindowModified);
    connect(&group_, &GroupDocument::readOnlyChanged, this, &TWEBServerDefMainF::showReadOnly);
    connect(&group_, &GroupDocument::nameChanged, this, &TWEBServerDefMainF::showGroupName);
    connect(&group_, &GroupDocument::dataDirChanged, this, &TWEBServerDefMainF::showDataDir);
    connect(&group_, &GroupDocument::pagesChanged, this, &TWEBServerDefMainF::showPages);
    connect(&group_, &GroupDocument::newPageTemplateChanged, this, &TWEBServerDefMainF::showNewPageTemplate);
    connect(&group_, &GroupDocument::replaced, this, &TWEBServerDefMainF::showNewPageTemplate);
    connect(&group_, &GroupDocument::settingsChanged, this, &TWEBServerDefMainF::showSettings);
    connect(&group_, &GroupDocument::usersChanged, this, &TWEBServerDefMainF::showUsers);
    connect(&session_, &EditorSession::modelChanged, this, &TWEBServerDefMainF::showExecFileLabel);
    // Another execution file the user chose: what it takes off the pages is decided now, once its
    // reader has said what it had to say.
    connect(&session_, &EditorSession::modelChanged, this, [this] {
        // The mark is taken back with the first model that arrives, whatever comes of it, so one
        // choice of a file leads to one question at most. The second test skips the question if
        // the model does not come from the execution file now named.
        if (!std::exchange(askAfterReading_, false) || values_.ModelFile != values_.ExecFileName)
            return;
        QMetaObject::invokeMethod(this, [this] {
            // Asked again here because the call is queued: by now another reading may have begun
            // or the group may be read-only.
            if (!session_.isReadingModel() && !group_.isReadOnly() && session_.execFileChanged())
                refreshGroupPages(RefreshOccasion::WhenRowsWouldGo);
        }, Qt::QueuedConnection);
    });
    connect(&session_, &EditorSession::modelStatusChanged, this,
            [this](const QString& status) { statusBar()->showMessage(status); });
    // The signal tells later changes only, so the status reached before the window existed is
    // fetched once.
    statusBar()->showMessage(session_.modelStatus());

    // What the user changes in a field goes into the document at once.
    auto edits = [this](auto apply) {
        return [this, apply](const auto& value) {
            if (!redrawing_)
                apply(value);
        };
    };
    connect(AuthMsgEdt, &QLineEdit::textChanged, this,
            edits([this](const QString& text) { group_.setAuthMsg(text); }));
    connect(StartPageEdt, &QLineEdit::textChanged, this,
            edits([this](const QString& text) { group_.setStartPage(text); }));
    connect(BrowserWidthSE, &QSpinBox::valueChanged, this, edits([this](int width) { group_.setBrowserWidth(width); }));
    connect(AutoHandyDetectCB, &QCheckBox::toggled, this, edits([this](bool on) { group_.setAutoHandyDetect(on); }));
    connect(NoAutoScaleCB, &QCheckBox::toggled, this, edits([this](bool on) { group_.setNoAutoScale(on); }));
}

// Draws the whole document once. Later changes come one by one through the connections in
// watchDocument, which call the same methods.
void TWEBServerDefMainF::showDocument()
{
    showGroupName();
    showDataDir();
    showPages();
    showSettings();
    showUsers();
    showReadOnly(group_.isReadOnly());
    showExecFileLabel();
    setWindowModified(group_.isChanged());
}

// Blocks what would alter the group: six page buttons, saving and renaming. Opening a page and the
// search for its uses stay enabled, so a read-only group can still be looked through.
void TWEBServerDefMainF::showReadOnly(bool readOnly)
{
    readOnlyLb_->setVisible(readOnly);
    for (QWidget* w : {static_cast<QWidget*>(NewSiteBtn), static_cast<QWidget*>(DelSiteBtn),
                       static_cast<QWidget*>(CopySiteBtn), static_cast<QWidget*>(LayoutSiteBtn),
                       static_cast<QWidget*>(SearchSiteBtn), static_cast<QWidget*>(RefreshBt)})
        w->setEnabled(!readOnly);
    for (QAction* a : {Speichern1, ChangeName})
        a->setEnabled(!readOnly);
}

void TWEBServerDefMainF::showGroupName()
{
    HeadPnl->setText(group_.name());
}

void TWEBServerDefMainF::showDataDir()
{
    // Set only when different: setText moves the cursor to the end and drops the field's own undo
    // steps, which would disturb a user who is typing.
    if (DirDatEdt->text() != group_.dataDir())
        DirDatEdt->setText(group_.dataDir());
}

// Fits the list to the group's pages by changing rows in place instead of filling it anew.
void TWEBServerDefMainF::showPages()
{
    const QStringList& pages = group_.pages();
    // Rows that stay keep their selection: a renamed page stays selected.
    const int kept = int(qMin(pages.size(), qsizetype(SiteBox->count())));
    // Works by row number. When B is deleted from A, B, C, row 1 is renamed to C and the last row
    // goes, so a selection on row 1 now stands on C.
    for (int i = 0; i < kept; ++i)
        if (SiteBox->item(i)->text() != pages[i])
            SiteBox->item(i)->setText(pages[i]);
    // takeItem hands the item over to the caller, who has to delete it.
    while (SiteBox->count() > pages.size())
        delete SiteBox->takeItem(SiteBox->count() - 1);
    if (SiteBox->count() < pages.size()) // in one insertion: the list is laid out once
        SiteBox->addItems(pages.mid(SiteBox->count()));
    showNewPageTemplate();
}

void TWEBServerDefMainF::showSettings()
{
    // Holds back the wrapped setters of watchDocument while the controls are filled, and puts the
    // old value back on every way out, so a nested call does not end the protection too early.
    const QScopedValueRollback redrawing(redrawing_, true);
    const ProjectSettings s = group_.project();
    if (AuthMsgEdt->text() != s.AuthMsg)
        AuthMsgEdt->setText(s.AuthMsg);
    if (StartPageEdt->text() != s.StartPage)
        StartPageEdt->setText(s.StartPage);
    // Compared as a whole and refilled only when different, because clear() would take away the
    // selected address each time any other setting changes.
    QStringList listed;
    for (int i = 0; i < FreeIPsLB->count(); ++i)
        listed.append(FreeIPsLB->item(i)->text());
    if (listed != s.FreeIPs) {
        FreeIPsLB->clear();
        FreeIPsLB->addItems(s.FreeIPs);
    }
    BrowserWidthSE->setValue(s.BrowserWidth);
    AutoHandyDetectCB->setChecked(s.AutoHandyDetect);
    // Called directly, since setChecked sends toggled only when the state changes; the controls
    // that depend on the box have to be right on the first drawing too.
    AutoHandyDetectCBClick();
    NoAutoScaleCB->setChecked(s.NoAutoScale);
    showTestMode();
}

// Brings the table in line with the document's users, row by row. Writing goes through
// setCellText, so nothing here counts as editing.
void TWEBServerDefMainF::showUsers()
{
    const QList<WebUser>& rows = group_.users();
    if (UG->rowCount() != rows.size()) {
        // The remembered cell belongs to a row number, which may mean another user once the number
        // of rows has changed.
        refusedCellBefore_.clear();
        UG->setRowCount(int(rows.size()));
        btAddUser->setEnabled(UG->rowCount() < kMostUserRows);
    }
    for (int r = 0; r < UG->rowCount(); ++r) {
        const WebUser& user = rows[r];
        // The test for a missing item matters: cellText gives an empty string for it, which equals
        // an empty name or password, and the cell would stay without an item. Cells already right
        // are left alone.
        for (const auto& [column, text] : {std::pair{0, &user.name}, std::pair{1, &user.password},
                                           std::pair{2, &user.startPage}})
            if (!UG->item(r, column) || cellText(r, column) != *text)
                setCellText(r, column, *text);
    }
}

// A cell without an item, or a position outside the table, reads as empty text.
QString TWEBServerDefMainF::cellText(int row, int column) const
{
    const QTableWidgetItem* item = UG->item(row, column);
    return item ? item->text() : QString();
}

void TWEBServerDefMainF::setCellText(int row, int column, const QString& text)
{
    // Stops itemChanged, so that UGCellEdited is not run for text the program writes. Only the
    // table's own signals are blocked; its model still tells the view to repaint the cell.
    const QSignalBlocker notEdited(UG);
    if (QTableWidgetItem* item = UG->item(row, column))
        item->setText(text);
    else
        UG->setItem(row, column, new UserCell(text));
}

} // namespace vexo
