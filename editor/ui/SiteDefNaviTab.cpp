// The tabs "Navigation" (the links of the navigation bar, their editor and their font) and
// "HTML-Einfügungen" (two blocks of free HTML).
#include "editor/page/PageTextRules.h"
#include "editor/ui/SiteDef.h"
#include "editor/ui/SiteDefWidgets.h"
#include "platform/Desktop.h"
#include "shared/ExtFuncs.h"
#include "shared/ResourceStrings.h"
#include "widgets/UiMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vexo {

using namespace sitedef;

// Creates the controls in dependency order: a list or edit field has to exist before label() or a
// layout receives its pointer, and the connections come last because they need both senders and
// layouts complete. The returned tab has no parent yet, so the caller has to place it.
QWidget* TSiteDefF::buildNaviTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("NaviTab"));

    // Seitenauswahl
    SeitenLB = new QListWidget(tab);
    SeitenLB->setObjectName(QStringLiteral("SeitenLB"));
    // The list re-sorts itself, so a row number says nothing lasting about a page.
    // SelectNaviBtnClick therefore works with the item's text and not its row.
    SeitenLB->setSortingEnabled(true);
    auto* left = new QVBoxLayout;
    left->addWidget(label(tab, QStringLiteral("Seiten&auswahl"), SeitenLB));
    left->addWidget(SeitenLB, 1);

    SelectNaviBtn = button(tab, "SelectNaviBtn", QStringLiteral("→"));
    SelectNaviBtn->setToolTip(QStringLiteral("Ausgewählte Seite als Link hinzufügen"));
    SelectNaviBtn->setFixedWidth(40);

    // Links der Navigationsleiste, with the link editor lying over the list
    NaviLB = new QListWidget(tab);
    NaviLB->setObjectName(QStringLiteral("NaviLB"));
    LinkNamPnl = new QFrame(tab);
    LinkNamPnl->setObjectName(QStringLiteral("LinkNamPnl"));
    LinkNamPnl->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    LinkNamPnl->setAutoFillBackground(true);
    LinkNamEdt = new QLineEdit(LinkNamPnl);
    LinkNamEdt->setObjectName(QStringLiteral("LinkNamEdt"));
    LinkTargetEdt = new QLineEdit(LinkNamPnl);
    LinkTargetEdt->setObjectName(QStringLiteral("LinkTargetEdt"));
    SelectLinkBt = button(LinkNamPnl, "SelectLinkBt", QStringLiteral("&Im Browser zeigen"));
    OKLinkBtn = button(LinkNamPnl, "OKLinkBtn", QStringLiteral("OK"));
    CancelLinkBtn = button(LinkNamPnl, "CancelLinkBtn", QStringLiteral("Abbruch"));
    auto* editor = new QGridLayout(LinkNamPnl);
    editor->addWidget(label(LinkNamPnl, QStringLiteral("Na&me"), LinkNamEdt), 0, 0);
    editor->addWidget(LinkNamEdt, 0, 1, 1, 2);
    editor->addWidget(label(LinkNamPnl, QStringLiteral("&Ziel"), LinkTargetEdt), 1, 0);
    editor->addWidget(LinkTargetEdt, 1, 1);
    editor->addWidget(SelectLinkBt, 1, 2);
    auto* editorButtons = new QHBoxLayout;
    editorButtons->addStretch();
    editorButtons->addWidget(OKLinkBtn);
    editorButtons->addWidget(CancelLinkBtn);
    editor->addLayout(editorButtons, 2, 0, 1, 3);
    editor->setColumnStretch(1, 1);
    // The editor starts explicitly hidden. linkEditorShown() reads exactly this state, so show and
    // hide calls on the panel are what open and close the editor for the rest of the form.
    LinkNamPnl->hide();

    NavMoveUpBt = arrowButton(tab, "NavMoveUpBt", Qt::UpArrow, QStringLiteral("Link nach oben"));
    NavMoveDownBt = arrowButton(tab, "NavMoveDownBt", Qt::DownArrow, QStringLiteral("Link nach unten"));
    NewLinkBtn = button(tab, "NewLinkBtn", QStringLiteral("Neuer e&xterner Link"));
    LinkNamBtn = button(tab, "LinkNamBtn", QStringLiteral("Link bearbei&ten"));
    DelLinkBtn = button(tab, "DelLinkBtn", QStringLiteral("Link l&öschen"));

    auto* listArea = new QGridLayout;
    listArea->addWidget(NaviLB, 0, 0);
    // Same grid cell as NaviLB, which makes the panel overlap the list instead of pushing it
    // aside. AlignTop keeps the panel at its own height, and the handlers call raise() so that it
    // is drawn above the list.
    listArea->addWidget(LinkNamPnl, 0, 0, Qt::AlignTop);
    auto* moveButtons = new QVBoxLayout;
    moveButtons->addWidget(NavMoveUpBt);
    moveButtons->addWidget(NavMoveDownBt);
    moveButtons->addStretch();
    listArea->addLayout(moveButtons, 0, 1);
    auto* linkButtons = new QHBoxLayout;
    linkButtons->addWidget(NewLinkBtn);
    linkButtons->addWidget(LinkNamBtn);
    linkButtons->addWidget(DelLinkBtn);
    linkButtons->addStretch();

    // Schriftdarstellung für alle Links
    auto* font = new QGroupBox(QStringLiteral("Schrift&darstellung für alle Links"), tab);
    font->setObjectName(QStringLiteral("SchriftdarstellungGB"));
    NaviFontlBtn = button(font, "NaviFontlBtn", QStringLiteral("Schrift…"));
    NaviBGColBtn = button(font, "NaviBGColBtn", QStringLiteral("Hintergrund…"));
    // Sample of the link font. It shows "home" until a link becomes current and NaviLBClick puts
    // that link's name in.
    NaviFontPnl = new SiteDefSample(QStringLiteral("NaviFontPnl"), font);
    NaviFontPnl->setText(QStringLiteral("home"));
    auto* fontLayout = new QHBoxLayout(font);
    fontLayout->addWidget(NaviFontlBtn);
    fontLayout->addWidget(NaviBGColBtn);
    fontLayout->addSpacing(12);
    fontLayout->addWidget(NaviFontPnl, 0, Qt::AlignVCenter);
    fontLayout->addStretch();

    auto* right = new QVBoxLayout;
    right->addWidget(label(tab, QStringLiteral("&Links der Navigationsleiste"), NaviLB));
    right->addLayout(listArea, 1);
    right->addLayout(linkButtons);
    right->addWidget(font);

    auto* layout = new QHBoxLayout(tab);
    layout->addLayout(left, 1);
    layout->addWidget(SelectNaviBtn, 0, Qt::AlignVCenter);
    layout->addLayout(right, 2);

    // Handlers
    for (QWidget* w : {static_cast<QWidget*>(LinkNamEdt), static_cast<QWidget*>(LinkTargetEdt),
                       static_cast<QWidget*>(SeitenLB), static_cast<QWidget*>(NaviLB)})
        w->installEventFilter(this);
    connect(SelectNaviBtn, &QPushButton::clicked, this, &TSiteDefF::SelectNaviBtnClick);
    // The current page is the chosen one, by mouse or arrow keys alike, so that Enter adds it;
    // the arrow is enabled only while there is one to add.
    SeitenLB->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(SeitenLB, &QListWidget::currentItemChanged, this, [](QListWidgetItem* current) {
        if (current)
            current->setSelected(true);
    });
    // The button follows the selection and not the current item, since a list can have a current
    // item that is not selected.
    connect(SeitenLB, &QListWidget::itemSelectionChanged, this,
            [this] { SelectNaviBtn->setEnabled(!SeitenLB->selectedItems().isEmpty()); });
    // A new list has no selection and sends no signal about it, so the first state is set by hand.
    SelectNaviBtn->setEnabled(false);
    connect(NewLinkBtn, &QPushButton::clicked, this, &TSiteDefF::NewLinkBtnClick);
    connect(LinkNamBtn, &QPushButton::clicked, this, &TSiteDefF::LinkNamBtnClick);
    // Double click and button share one handler. It takes no item, so it looks up the current one
    // itself.
    connect(NaviLB, &QListWidget::itemDoubleClicked, this, &TSiteDefF::LinkNamBtnClick);
    // Passes on changes made by mouse, keyboard and setCurrentRow() alike. The signal is silent
    // when the row stays the same, which OKLinkBtnClick has to make up for.
    connect(NaviLB, &QListWidget::currentRowChanged, this, &TSiteDefF::NaviLBClick);
    connect(OKLinkBtn, &QPushButton::clicked, this, &TSiteDefF::OKLinkBtnClick);
    connect(CancelLinkBtn, &QPushButton::clicked, this, &TSiteDefF::CancelLinkBtnClick);
    connect(SelectLinkBt, &QPushButton::clicked, this, &TSiteDefF::SelectLinkBtClick);
    connect(DelLinkBtn, &QPushButton::clicked, this, &TSiteDefF::DelLinkBtnClick);
    connect(NavMoveUpBt, &QToolButton::clicked, this, &TSiteDefF::NavMoveUpBtClick);
    connect(NavMoveDownBt, &QToolButton::clicked, this, &TSiteDefF::NavMoveDownBtClick);
    // The member pointer tells the shared font and colour handlers which font of the page to
    // change. Both buttons name NaviFont, so they edit one and the same setting.
    connect(NaviFontlBtn, &QPushButton::clicked, this, [this] { fontButton(&PageDefinition::NaviFont); });
    connect(NaviBGColBtn, &QPushButton::clicked, this, [this] { colorButton(&PageDefinition::NaviFont); });

    // Has to come after the sample exists and has its text, because the size is worked out from
    // that text.
    ResizeNaviPnl();
    return tab;
}

// Both HTML fields go through one loop, so a setting added there applies to both. The digits in
// the captions are the shortcuts, Alt+1 and Alt+2 on most desktops.
QWidget* TSiteDefF::buildHtmlTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("HtmlTab"));
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    HTMLCode1MB = new QPlainTextEdit(tab);
    HTMLCode1MB->setObjectName(QStringLiteral("HTMLCode1MB"));
    HTMLCode2MB = new QPlainTextEdit(tab);
    HTMLCode2MB->setObjectName(QStringLiteral("HTMLCode2MB"));
    auto* layout = new QVBoxLayout(tab);
    const std::pair<QString, QPlainTextEdit*> memos[] = {
        {QStringLiteral("HTML-Einfügung &1"), HTMLCode1MB},
        {QStringLiteral("HTML-Einfügung &2"), HTMLCode2MB},
    };
    for (const auto& [caption, memo] : memos) {
        memo->setFont(fixed);
        // Long lines wrap at the field's edge. The scroll bar below is permanent so that the
        // usable width, and with it the wrapping, does not jump when the text outgrows the field.
        memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Tab moves on to the next control instead of putting a tab character into the HTML.
        memo->setTabChangesFocus(true);
        layout->addWidget(label(tab, caption, memo));
        layout->addWidget(memo, 1);
    }
    return tab;
}

void TSiteDefF::HTMLTabEnter()
{
    // A page that takes input cannot refresh itself, or the refresh would wipe what a visitor
    // types; the box stays so until the tab is entered again.
    if (anyInputOn()) {
        // Edits only when the flag is really set; otherwise merely entering the tab would send a
        // change to the document that changes nothing.
        if (doc_.page().AutoAkt)
            doc_.edit(QStringLiteral("Automatische Aktualisierung"), PageDocument::Settings,
                      [](PageDefinition& p) { p.AutoAkt = false; });
        AutoAktCB->setEnabled(false);
    } else {
        // Only makes the box usable again. A refresh that was switched off above is not switched
        // back on.
        AutoAktCB->setEnabled(true);
    }
    HTMLCode1MB->setFocus();
}

bool TSiteDefF::linkEditorShown() const
{
    // Not isVisible(), which is also false while another tab lies in front. isHidden() reports
    // only whether the panel itself was hidden, so an open editor counts as open on a tab in the
    // background.
    return !LinkNamPnl->isHidden();
}

void TSiteDefF::SelectNaviBtnClick()
{
    const QListWidgetItem* page = SeitenLB->currentItem();
    // A current item may be deselected, so both are required before anything is added.
    if (!page || !page->isSelected()) {
        uiMessages().error(QString::fromUtf16(rs::NothingSelected));
        return;
    }
    // The page's text serves as caption and target: "start" gives the link {"start", "start"}.
    // Without a leading '>' it counts as a link to a page when it is edited later. The row that
    // addLink returns becomes current.
    NaviLB->setCurrentRow(doc_.addLink({page->text(), page->text()}));
}

void TSiteDefF::NewLinkBtnClick()
{
    LinkNamEdt->clear();
    LinkTargetEdt->clear();
    LinkNamPnl->show();
    LinkNamPnl->raise();
    // newLink_ makes OK append instead of replacing a row, and extLink_ makes it put '>' before
    // the target. Links to pages are added by SelectNaviBtnClick, so a new one from here is
    // external.
    newLink_ = true;
    extLink_ = true;
    LinkTargetEdt->setEnabled(true);
    LinkNamEdt->setFocus();
}

void TSiteDefF::LinkNamBtnClick()
{
    // Stays off unless the link turns out to be external and a browser path is set, both checked
    // further down.
    SelectLinkBt->setEnabled(false);
    const QListWidgetItem* link = NaviLB->currentItem();
    if (!link || !link->isSelected()) {
        uiMessages().error(QString::fromUtf16(rs::NothingSelected));
        return;
    }
    newLink_ = false;
    // The row is remembered because the list's current row can change while the editor is open. OK
    // writes to this row and not to the current one.
    editedLinkRow_ = NaviLB->row(link);
    LinkNamPnl->show();
    LinkNamPnl->raise();
    const PageLink& shown = doc_.page().Links.at(editedLinkRow_);
    LinkNamEdt->setText(trimControl(shown.name).toString());
    const QString target = trimControl(shown.target).toString();
    // A leading '>' marks an external target. ">ziel" is shown as "ziel" and can be edited;
    // "start" is a page, so its target is shown but locked and only the name can be changed.
    if (!target.startsWith(u'>')) {
        extLink_ = false;
        LinkTargetEdt->setText(target);
        LinkTargetEdt->setEnabled(false);
    } else {
        extLink_ = true;
        LinkTargetEdt->setText(target.mid(1));
        LinkTargetEdt->setEnabled(true);
        SelectLinkBt->setEnabled(!values_.BrowserPath.isEmpty());
    }
    LinkNamEdt->setFocus();
}

void TSiteDefF::OKLinkBtnClick()
{
    const QString name = LinkNamEdt->text();
    const QString target = LinkTargetEdt->text();
    // An empty message means the text is accepted. The target is checked only once the name has
    // passed, so one error is reported at a time and the focus goes to the field it belongs to.
    // The panel stays open with the typed text.
    QString message = checkPageText(name, PageText::LinkName, QStringLiteral("Name"));
    QLineEdit* wrong = LinkNamEdt;
    if (message.isEmpty()) {
        message = checkPageText(target, PageText::LinkTarget, QStringLiteral("Ziel"));
        wrong = LinkTargetEdt;
    }
    if (!message.isEmpty()) {
        uiMessages().error(message);
        wrong->setFocus();
        return;
    }
    LinkNamPnl->hide();
    // Puts back the '>' that the editor does not show: "ziel" is stored as ">ziel" when external
    // and unchanged when it is a page.
    const PageLink link{name, extLink_ ? QString(u'>' + target) : target};
    if (newLink_) {
        NaviLB->setCurrentRow(doc_.addLink(link));
    } else if (doc_.setLink(editedLinkRow_, link)) {
        NaviLB->setCurrentRow(editedLinkRow_);
        // When the edited row is already current, setCurrentRow() sends no signal and the sample
        // would keep the old name, hence the direct call.
        NaviLBClick();
    }
    // The target field may have been locked for a page link; it is released so that the lock does
    // not outlast this edit.
    LinkTargetEdt->setEnabled(true);
    extLink_ = false;
    NaviLB->setFocus();
}

void TSiteDefF::CancelLinkBtnClick()
{
    // Asked before hiding, since hiding the panel takes the focus away from its fields. The list
    // gets the focus only if it was in the panel, so closing the editor does not pull it from
    // another control.
    const bool hadFocus = LinkNamPnl->isAncestorOf(QApplication::focusWidget());
    LinkNamPnl->hide();
    LinkTargetEdt->setEnabled(true);
    if (hadFocus)
        NaviLB->setFocus();
}

void TSiteDefF::SelectLinkBtClick()
{
    // The button is normally disabled without a browser path; the handler checks again because it
    // cannot start anything with an empty one.
    if (values_.BrowserPath.isEmpty())
        return;
    // As an address, never as an option of the browser: a target that is no address is not
    // handed over.
    const QUrl url = QUrl::fromUserInput(LinkTargetEdt->text().trimmed());
    // fromUserInput completes an address typed without a scheme. The encoded form replaces blanks
    // and non-ASCII characters, and it is this form that is tested and handed over.
    const QString address = url.toString(QUrl::FullyEncoded);
    if (!url.isValid() || url.scheme().isEmpty() || address.startsWith(u'-')) {
        uiMessages().error(rs::format(rs::AddressNotShown, {LinkTargetEdt->text()}));
        return;
    }
    if (!platform::desktop().startProgram(values_.BrowserPath, {address}, QString()))
        uiMessages().error(rs::format(rs::ProgramNotStarted, {values_.BrowserPath}));
}

void TSiteDefF::DelLinkBtnClick()
{
    const QListWidgetItem* link = NaviLB->currentItem();
    if (!link || !link->isSelected()) {
        uiMessages().error(QString::fromUtf16(rs::NothingSelected));
        return;
    }
    // The list's row doubles as the position in the page's Links, so both have to keep the same
    // order.
    doc_.removeLink(NaviLB->row(link));
}

void TSiteDefF::NavMoveUpBtClick()
{
    // The new row is made current so that the selection travels with the link and repeated clicks
    // carry it further. A negative result leaves the selection alone.
    const int to = doc_.moveLink(NaviLB->currentRow(), -1);
    if (to >= 0)
        NaviLB->setCurrentRow(to);
}

void TSiteDefF::NavMoveDownBtClick()
{
    const int to = doc_.moveLink(NaviLB->currentRow(), +1);
    if (to >= 0)
        NaviLB->setCurrentRow(to);
}

void TSiteDefF::NaviLBClick()
{
    const int row = NaviLB->currentRow();
    // The current row is -1 when nothing is current, and the list may briefly hold a row the page
    // has no link for. In both cases the sample keeps its text.
    if (row >= 0 && row < doc_.page().Links.size())
        showNaviSample(doc_.page().Links[row].name);
}

void TSiteDefF::showNaviSample(const QString& linkName)
{
    // Text first, then size: ResizeNaviPnl measures the text the sample holds at that moment.
    NaviFontPnl->setText(linkName);
    ResizeNaviPnl();
}

void TSiteDefF::ResizeNaviPnl()
{
    NaviFontPnl->fitText(NaviFontPnl->text(), 440);
}

} // namespace vexo
