// The main window's controls and its life: start-up, first show, closing and destruction, and
// the mapping of its controls to the plain data of the project and users files.
#include "editor/ui/MainWindow.h"

#include "editor/model/ReadExecFile.h"
#include "editor/page/PageTextRules.h"
#include "editor/settings/EditorSettings.h"
#include "editor/settings/PreviewFolders.h"
#include "editor/ui/Eingabe.h"
#include "editor/ui/Info.h"
#include "editor/ui/MainWindowPasswords.h"
#include "editor/ui/MainWindowUserCell.h"
#include "editor/ui/SiteDef.h"
#include "editor/ui/VersionsDialog.h"
#include "shared/ExtFuncs.h"
#include "shared/ResourceStrings.h"
#include "widgets/UiMessages.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QProxyStyle>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <climits>

namespace vexo {

namespace {

constexpr int kClientWidth = 497;
constexpr int kClientHeight = 350;
constexpr int kFirstUserRows = 6; // the grid starts with its header and six user rows

template <typename W>
W* place(W* widget, const char* name, int x, int y, int w, int h)
{
    if (name)
        widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

QLabel* caption(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// The name part of a group name without its extension, as the header shows it at start-up.
QString fileBaseName(const QString& name)
{
    const qsizetype slash = qMax(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'));
    QString base = name.mid(slash + 1);
    const qsizetype dot = base.lastIndexOf(u'.');
    if (dot >= 0)
        base.truncate(dot);
    return base;
}

// Focus that comes or goes with the whole window (another window, a menu) is no entering or
// leaving of a control.
bool movesWithinWindow(const QEvent* event)
{
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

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

TWEBServerDefMainF::TWEBServerDefMainF(EditorValues& values, platform::SettingsStore& settings,
                                       QWidget* parent)
    : QMainWindow(parent), values_(values), settings_(settings)
{
    setObjectName(QStringLiteral("WEBServerDefMainF"));
    // The updater finds the editor by this title, with or without the mark of unsaved changes.
    setWindowTitle(QStringLiteral("Web-Server Vexo[*]"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Arial"), 8));

    auto* client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);

    HeadPnl = place(new QLabel(client), "HeadPnl", 0, 0, kClientWidth, 23);
    HeadPnl->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    HeadPnl->setAlignment(Qt::AlignCenter);
    QFont headFont(QStringLiteral("Arial"), 10);
    headFont.setBold(true);
    HeadPnl->setFont(headFont);

    PageControl = place(new QTabWidget(client), "PageControl", 0, 25, kClientWidth, kClientHeight - 25);
    PageControl->setDocumentMode(true);
    PageControl->addTab(buildPagesTab(), QStringLiteral("Seitendefinitionen"));
    PageControl->addTab(buildUsersTab(), QStringLiteral("Benutzer und Startseiten"));
    PageControl->addTab(buildAddressesTab(), QStringLiteral("IPs ohne Kennwortabfrage"));
    PageControl->addTab(buildGeneralTab(), QStringLiteral("Allgemein"));
    buildMenu();
    buildUndoKeys();
    IsChanged.onChange([this](bool changed) { setWindowModified(changed); });
    statusBar()->setSizeGripEnabled(false);
    setFixedSize(kClientWidth,
                 kClientHeight + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());

    execInputDialog = [](TEingabeF& dialog) { return dialog.exec(); };
    execPageEditor = [](TSiteDefF& dialog) { return dialog.exec(); };
    execInfo = [](TInfoF& dialog) { return dialog.exec(); };
    execVersions = [](VersionsDialog& dialog) { return dialog.exec(); };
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

    // Creation: settings, execution file, the last group, the clean-up of updates and previews,
    // in this order.
    testMode_ = false;
    IsChanged = false;
    // The group may name its own execution file, which then is the one read: the host product's
    // current file may be another home's.
    LoadStartSettings(values_, settings_);
    readOnlyLb_ = new QLabel(QStringLiteral("schreibgeschützt geöffnet"), this);
    readOnlyLb_->setObjectName(QStringLiteral("ReadOnlyLb"));
    readOnlyLb_->hide();
    statusBar()->addPermanentWidget(readOnlyLb_);
    // A group the user does not want to open twice: the start goes on as a first start.
    if (!values_.GroupName.isEmpty() && !lockGroup(values_.DataDir, values_.GroupName))
        values_.GroupName.clear();
    if (!values_.GroupName.isEmpty())
        loadLastGroup();
    loadExecFile();
    DirDatEdt->setText(values_.DataDir);
    showGroupName(fileBaseName(values_.GroupName));
    CleanUpUpdate(values_.ProgramDir);
    CleanUpPreviewFolders();
}

TWEBServerDefMainF::~TWEBServerDefMainF()
{
    values_.Model.ClearProjectModel();
}

void TWEBServerDefMainF::setDialogs(TEingabeF* input, TSiteDefF* pageEditor, TInfoF* info)
{
    input_ = input;
    pageEditor_ = pageEditor;
    info_ = info;
    if (pageEditor_)
        pageEditor_->setPageNames([this] { return pageNames(); });
}

void TWEBServerDefMainF::buildMenu()
{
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
    addAction(UndoAct);
    addAction(RedoAct);
}

QWidget* TWEBServerDefMainF::buildPagesTab()
{
    auto* tab = new QWidget;
    caption(tab, QStringLiteral("Seitenliste"), 8, 6);
    SiteBox = place(new QListWidget(tab), "SiteBox", 8, 22, 185, 192);
    SiteBox->setFont(QFont(QStringLiteral("Arial"), 10));
    connect(SiteBox, &QListWidget::itemDoubleClicked, this, [this] { WorkSiteBtnClick(); });

    NewSiteBtn = place(new QPushButton(QStringLiteral("&Neue Seite"), tab), "NewSiteBtn", 204, 22, 160, 25);
    WorkSiteBtn = place(new QPushButton(QStringLiteral("Seite &bearbeiten"), tab), "WorkSiteBtn", 204, 52, 160, 25);
    DelSiteBtn = place(new QPushButton(QStringLiteral("Seite &löschen"), tab), "DelSiteBtn", 204, 82, 160, 25);
    RefreshBt = place(new QPushButton(QStringLiteral("Alle Seiten &aktualisieren"), tab), "RefreshBt", 204, 124, 160, 25);
    connect(NewSiteBtn, &QPushButton::clicked, this, [this] { NewSiteBtnClick(); });
    connect(WorkSiteBtn, &QPushButton::clicked, this, [this] { WorkSiteBtnClick(); });
    connect(DelSiteBtn, &QPushButton::clicked, this, [this] { DelSiteBtnClick(); });
    connect(RefreshBt, &QPushButton::clicked, this, [this] { RefreshBtClick(); });

    caption(tab, QStringLiteral("Startseite ohne Benutzeranmeldung"), 204, 172);
    TakePage = place(new QPushButton(QStringLiteral("->"), tab), "TakePage", 204, 190, 25, 21);
    StartPageEdt = place(new QLineEdit(tab), "StartPageEdt", 233, 190, 190, 21);
    StartPageEdt->installEventFilter(this);
    connect(TakePage, &QPushButton::clicked, this, [this] { TakePageClick(); });

    caption(tab, QStringLiteral("Ordner für Seitendefinitionen"), 8, 222);
    DirDatEdt = place(new QLineEdit(tab), "DirDatEdt", 8, 238, 415, 21);
    DirDatEdt->installEventFilter(this);
    SearchDirBtn = place(new QPushButton(QStringLiteral("..."), tab), "SearchDirBtn", 427, 239, 23, 19);
    connect(SearchDirBtn, &QPushButton::clicked, this, [this] { SearchDirBtnClick(); });

    caption(tab, QStringLiteral("Aktuelle Taktor-Datei:"), 8, 268);
    VEXFileLb = place(new QLabel(QStringLiteral("..."), tab), "VEXFileLb", 130, 268, 302, 16);
    VEXFileLb->setFixedWidth(302);
    QPalette blue = VEXFileLb->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    VEXFileLb->setPalette(blue);

    setTabOrder(SiteBox, NewSiteBtn);
    setTabOrder(NewSiteBtn, WorkSiteBtn);
    setTabOrder(WorkSiteBtn, DelSiteBtn);
    setTabOrder(DelSiteBtn, RefreshBt);
    setTabOrder(RefreshBt, TakePage);
    setTabOrder(TakePage, StartPageEdt);
    setTabOrder(StartPageEdt, DirDatEdt);
    setTabOrder(DirDatEdt, SearchDirBtn);
    return tab;
}

QWidget* TWEBServerDefMainF::buildUsersTab()
{
    auto* tab = new QWidget;
    caption(tab, QStringLiteral("Text für Kennwortabfrage"), 8, 6);
    AuthMsgEdt = place(new QLineEdit(tab), "AuthMsgEdt", 8, 22, 474, 21);
    AuthMsgEdt->installEventFilter(this);

    caption(tab, QStringLiteral("Benutzerkennwörter und Startseiten"), 8, 50);
    UG = place(new QTableWidget(kFirstUserRows, 3, tab), "UG", 8, 66, 458, 182);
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
    UG->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    UG->setSelectionMode(QAbstractItemView::SingleSelection);
    // No editing on a click into the current cell: its delayed start would open the cell a
    // second time over the text typed right after the click.
    UG->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                        | QAbstractItemView::AnyKeyPressed);
    UG->installEventFilter(this);
    UG->setItemPrototype(new UserCell);
    passwordDelegate_ = new PasswordDelegate(UG);
    UG->setItemDelegateForColumn(1, passwordDelegate_);
    connect(UG, &QTableWidget::currentCellChanged, this, [this](int row) { UGSelectCell(row); });
    connect(UG, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { UGCellEdited(item->row(), item->column()); });
    clearUserCells();

    DeleteUserBt = place(new QPushButton(QStringLiteral("Zeile &löschen"), tab), "DeleteUserBt", 8, 256, 120, 25);
    DeleteUserBt->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    connect(DeleteUserBt, &QPushButton::clicked, this, [this] { DeleteUserBtClick(); });
    ShowPasswordsCB = place(new QCheckBox(QStringLiteral("Kennwörter anzeigen"), tab), "ShowPasswordsCB", 140, 259, 200, 19);
    connect(ShowPasswordsCB, &QCheckBox::toggled, this, [this](bool on) {
        passwordDelegate_->setShown(on);
        UG->viewport()->update();
    });
    btAddUser = place(new QPushButton(QStringLiteral("+"), tab), "btAddUser", 457, 256, 25, 25);
    btAddUser->hide();
    connect(btAddUser, &QPushButton::clicked, this, [this] { btAddUserClick(); });
    return tab;
}

QWidget* TWEBServerDefMainF::buildAddressesTab()
{
    auto* tab = new QWidget;
    DescIPListLb = place(new QLabel(tab), "DescIPListLb", 8, 6, 474, 56);
    DescIPListLb->setWordWrap(true);
    DescIPListLb->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DescIPListLb->setText(QStringLiteral(
        "Für die IPs, die in dieser Liste eingetragen werden, wird keine Kennwortprüfung "
        "durchgeführt. Hier können die IP-Adressen der Geräte eines lokalen Netzwerks "
        "eingetragen werden um für diese den Kennwortschutz zu deaktivieren."));

    caption(tab, QStringLiteral("neue IP"), 8, 70);
    NewIPEd = place(new QLineEdit(tab), "NewIPEd", 8, 86, 170, 21);
    AddToListBt = place(new QToolButton(tab), "AddToListBt", 186, 85, 26, 23);
    AddToListBt->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    AddToListBt->setToolTip(QStringLiteral("IP zu Liste zufügen"));
    connect(AddToListBt, &QToolButton::clicked, this, [this] { AddToListBtClick(); });

    caption(tab, QStringLiteral("Liste der IPs ohne Kennwortabfrage"), 220, 70);
    FreeIPsLB = place(new QListWidget(tab), "FreeIPsLB", 220, 86, 220, 190);
    DeleteIPBt = place(new QToolButton(tab), "DeleteIPBt", 446, 86, 26, 23);
    DeleteIPBt->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    DeleteIPBt->setToolTip(QStringLiteral("IP entfernen"));
    connect(DeleteIPBt, &QToolButton::clicked, this, [this] { DeleteIPBtClick(); });
    connect(NewIPEd, &QLineEdit::returnPressed, this, [this] { AddToListBtClick(); });
    return tab;
}

QWidget* TWEBServerDefMainF::buildGeneralTab()
{
    auto* tab = new QWidget;
    AutoHandyDetectCB = place(new QCheckBox(QStringLiteral("Automatische Seitenanpassung für mobile Geräte"), tab),
                              "AutoHandyDetectCB", 12, 14, 400, 19);
    connect(AutoHandyDetectCB, &QCheckBox::toggled, this, [this] { AutoHandyDetectCBClick(); });
    NoAutoScaleCB = place(new QCheckBox(QStringLiteral("Skalierung deaktivieren"), tab),
                          "NoAutoScaleCB", 12, 40, 400, 19);
    FixWidthLb = place(new QLabel(QStringLiteral("feste Darstellungsbreite des Browsers in Pixeln"), tab),
                       "FixWidthLb", 12, 74, 250, 16);
    FixWidthLb->installEventFilter(this);
    // Only the enabled look is coloured, so that a disabled label still looks disabled.
    QPalette black = FixWidthLb->palette();
    black.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
    black.setColor(QPalette::Inactive, QPalette::WindowText, Qt::black);
    FixWidthLb->setPalette(black);
    BrowserWidthSE = place(new QSpinBox(tab), "BrowserWidthSE", 270, 71, 80, 21);
    BrowserWidthSE->setRange(INT_MIN, INT_MAX);
    BrowserWidthSE->setValue(0);
    return tab;
}

void TWEBServerDefMainF::loadLastGroup()
{
    const QString project = projectFilePath(values_.DataDir, values_.GroupName);
    // A group named at its first start but never saved has no file yet: it starts again as the
    // new group it was.
    if (!QFileInfo::exists(project) && !QFileInfo::exists(usersFilePath(values_.DataDir, values_.GroupName)))
        return;
    showProjectFile(project);
    showUsersFile();
}

bool TWEBServerDefMainF::lockGroup(const QString& dataDir, const QString& groupName)
{
    if (groupLock_.acquire(projectFilePath(dataDir, groupName))) {
        setReadOnly(false);
        return true;
    }
    if (uiMessages().ask(rs::format(rs::GroupOpenElsewhere, {groupName}), Messages::Buttons::YesNo)
        != Messages::Answer::Yes)
        return false;
    groupLock_.release();
    setReadOnly(true);
    return true;
}

void TWEBServerDefMainF::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    readOnlyLb_->setVisible(readOnly);
    for (QWidget* w : {static_cast<QWidget*>(NewSiteBtn), static_cast<QWidget*>(DelSiteBtn),
                       static_cast<QWidget*>(RefreshBt)})
        w->setEnabled(!readOnly);
    for (QAction* a : {Speichern1, ChangeName})
        a->setEnabled(!readOnly);
}

bool TWEBServerDefMainF::writable()
{
    if (!readOnly_)
        return true;
    uiMessages().error(QString::fromUtf16(rs::GroupReadOnly));
    return false;
}

void TWEBServerDefMainF::loadExecFile(bool chosen)
{
    values_.Model.ClearProjectModel();
    values_.ModelFile.clear();
    const QString path = values_.ExecFileName;
    // A file the group names but that is not there is said by the label; one the user chose is
    // reported by the reader.
    if (chosen || QFileInfo(path).isFile()) {
        if (ReadExecFile(path, values_.Model, uiMessages()))
            values_.ModelFile = path;
        else
            values_.Model.ClearProjectModel(); // part of a project would drop the rows it lacks
    }
    showExecFileLabel();
    // The page editor's object list points into the model.
    if (pageEditor_)
        pageEditor_->InitAll();
}

void TWEBServerDefMainF::showExecFileLabel()
{
    const QString& path = values_.ExecFileName;
    if (path.isEmpty())
        VEXFileLb->setText(QStringLiteral("..."));
    else if (values_.ModelFile == path)
        ShowShortPath(path, VEXFileLb);
    else if (!QFileInfo(path).isFile())
        ShowShortPath(QStringLiteral("nicht gefunden: ") + path, VEXFileLb);
    else
        ShowShortPath(QStringLiteral("nicht gelesen: ") + path, VEXFileLb);
    VEXFileLb->setToolTip(path);
}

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
}

void TWEBServerDefMainF::FormShow()
{
    if (isBlank(values_.GroupName))
        Neu1Click();
}

bool TWEBServerDefMainF::execFileChanged() const
{
    return values_.StoredExecFileDate != 0.0
        && values_.StoredExecFileDate != values_.Model.ExecFileDate;
}

void TWEBServerDefMainF::closeEvent(QCloseEvent* event)
{
    values_.DataDir = DirDatEdt->text();
    if (execFileChanged() && !readOnly_)
        refreshGroupPages();
    WriteSettings(values_, settings_);
    if (!changesSavedOrDropped()) {
        event->ignore();
        return;
    }
    event->accept();
}

bool TWEBServerDefMainF::changesSavedOrDropped()
{
    // Read-only, nothing can be saved: asking would only lead to a refusal.
    if (!IsChanged || readOnly_)
        return true;
    switch (uiMessages().ask(QString::fromUtf16(rs::UnsavedGroup), Messages::Buttons::YesNoCancel)) {
    case Messages::Answer::Yes:
        // A save that failed has been reported; going on now would drop the changes.
        return Speichern1Click();
    case Messages::Answer::No:
        return true;
    default:
        return false;
    }
}

QString TWEBServerDefMainF::dialogFolder() const
{
    if (QFileInfo(values_.DataDir).isDir())
        return values_.DataDir;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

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

bool TWEBServerDefMainF::storableText(QLineEdit* field)
{
    const QString caption = field == AuthMsgEdt ? QStringLiteral("Text für Kennwortabfrage")
                            : field == StartPageEdt ? QStringLiteral("Startseite ohne Benutzeranmeldung")
                                                    : QStringLiteral("Ordner für Seitendefinitionen");
    const QString message = checkPageText(field->text(), PageText::PlainText, caption);
    if (message.isEmpty())
        return true;
    uiMessages().error(message);
    PageControl->setCurrentWidget(field->parentWidget());
    field->setFocus();
    return false;
}

// Mapping between the controls and the plain data.

QStringList TWEBServerDefMainF::pageNames() const
{
    QStringList names;
    names.reserve(SiteBox->count());
    for (int i = 0; i < SiteBox->count(); ++i)
        names.append(SiteBox->item(i)->text());
    return names;
}

ProjectSettings TWEBServerDefMainF::projectSettings() const
{
    ProjectSettings s;
    s.pages = pageNames();
    s.AuthMsg = AuthMsgEdt->text();
    s.StartPage = StartPageEdt->text();
    s.FreeIPs = listedAddresses();
    s.DirDat = DirDatEdt->text();
    s.BrowserWidth = BrowserWidthSE->value();
    s.ExecFileName = values_.ExecFileName;
    s.AutoHandyDetect = AutoHandyDetectCB->isChecked();
    s.NoAutoScale = NoAutoScaleCB->isChecked();
    s.TestMode = testMode_;
    return s;
}

void TWEBServerDefMainF::setProjectSettings(const ProjectSettings& s)
{
    if (s.pages != pageNames()) {
        SiteBox->clear();
        SiteBox->addItems(s.pages);
    }
    AuthMsgEdt->setText(s.AuthMsg);
    StartPageEdt->setText(s.StartPage);
    FreeIPsLB->clear();
    FreeIPsLB->addItems(s.FreeIPs);
    DirDatEdt->setText(s.DirDat);
    BrowserWidthSE->setValue(s.BrowserWidth);
    AutoHandyDetectCB->setChecked(s.AutoHandyDetect);
    NoAutoScaleCB->setChecked(s.NoAutoScale);
    testMode_ = s.TestMode;
}

void TWEBServerDefMainF::showProjectFile(const QString& path)
{
    ProjectSettings s = projectSettings();
    // A "VEXFile" line sets the execution file and its label; without one both stay. No file
    // can hold this character, so it tells whether the line was there.
    const QString absent(QChar(0xFFFF));
    s.ExecFileName = absent;
    if (!ReadProjectFile(path, s, uiMessages()))
        return;
    if (s.ExecFileName != absent)
        values_.ExecFileName = s.ExecFileName;
    setProjectSettings(s);
}

QString TWEBServerDefMainF::cellText(int row, int column) const
{
    const QTableWidgetItem* item = UG->item(row, column);
    return item ? item->text() : QString();
}

void TWEBServerDefMainF::setCellText(int row, int column, const QString& text)
{
    const QSignalBlocker notEdited(UG);
    if (QTableWidgetItem* item = UG->item(row, column))
        item->setText(text);
    else
        UG->setItem(row, column, new UserCell(text));
}

QList<WebUser> TWEBServerDefMainF::users() const
{
    QList<WebUser> rows;
    rows.reserve(UG->rowCount());
    for (int r = 0; r < UG->rowCount(); ++r)
        rows.append(WebUser{cellText(r, 0), cellText(r, 1), cellText(r, 2)});
    return rows;
}

void TWEBServerDefMainF::setUsers(const QList<WebUser>& rows)
{
    UG->setRowCount(int(rows.size()));
    for (int r = 0; r < UG->rowCount(); ++r) {
        setCellText(r, 0, rows[r].name);
        setCellText(r, 1, rows[r].password);
        setCellText(r, 2, rows[r].startPage);
    }
}

void TWEBServerDefMainF::showUsersFile()
{
    QList<WebUser> rows = users();
    if (ReadUsersFile(values_.DataDir, values_.GroupName, rows, uiMessages()))
        setUsers(rows);
}

void TWEBServerDefMainF::clearGroupControls()
{
    ProjectSettings s = projectSettings();
    ClearGroupFields(s);
    setProjectSettings(s);
}

void TWEBServerDefMainF::clearUserCells()
{
    refusedCellBefore_.clear();
    for (int r = 0; r < UG->rowCount(); ++r)
        for (int c = 0; c < 3; ++c)
            setCellText(r, c, QString());
}

void TWEBServerDefMainF::showGroupName(const QString& text)
{
    HeadPnl->setText(text);
}

QString TWEBServerDefMainF::headGroupName() const
{
    return HeadPnl->text();
}

} // namespace vexo
