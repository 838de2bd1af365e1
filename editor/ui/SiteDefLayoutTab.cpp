// The tab "Seitenlayout": page name, background, headline, object fonts, table sizes, build
// order and the general settings.
#include "editor/page/PageTextRules.h"
#include "editor/ui/SiteDef.h"
#include "editor/ui/SiteDefWidgets.h"
#include "widgets/UiMessages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vexo {

using namespace sitedef;

// Builds the controls group by group, arranges them in three columns and connects the handlers
// last, when the widgets they use exist. The controls are kept in members because the other
// methods here read and change them later. The tab is created without a parent and returned, so
// the caller has to place it in a parent that will own it.
QWidget* TSiteDefF::buildLayoutTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("LayoutTab"));

    // Page name
    PageNameEdt = new QLineEdit(tab);
    PageNameEdt->setObjectName(QStringLiteral("PageNameEdt"));
    auto* nameRow = new QHBoxLayout;
    // The label gets the field as its partner, so the letter marked with & in the caption moves
    // the focus there. The same pairing is used for the other labels that are given a control.
    nameRow->addWidget(label(tab, QStringLiteral("Seitenna&me"), PageNameEdt));
    nameRow->addWidget(PageNameEdt, 1);

    // Hintergrund
    auto* background = new QGroupBox(QStringLiteral("Hintergrund"), tab);
    background->setObjectName(QStringLiteral("HintergrundGB"));
    ColBGPnl = new SiteDefColorPanel(QStringLiteral("ColBGPnl"), background);
    ColBGPnl->setToolTip(QStringLiteral("Hintergrundfarbe der Seite wählen"));
    // This field is in no layout. A visible child without a layout would sit in the top left
    // corner of the group box and cover other controls, so it is hidden.
    BGPictEdt = new QLineEdit(background);
    BGPictEdt->setObjectName(QStringLiteral("BGPictEdt"));
    BGPictEdt->hide();
    auto* backgroundLayout = new QHBoxLayout(background);
    backgroundLayout->addWidget(label(background, QStringLiteral("Hintergrund&farbe"), ColBGPnl));
    backgroundLayout->addWidget(ColBGPnl);
    backgroundLayout->addStretch();

    // Überschrift
    auto* head = new QGroupBox(QStringLiteral("Überschr&ift"), tab);
    head->setObjectName(QStringLiteral("UeberschriftGB"));
    PageHeadEdt = new QLineEdit(head);
    PageHeadEdt->setObjectName(QStringLiteral("PageHeadEdt"));
    HeadFontBtn = button(head, "HeadFontBtn", QStringLiteral("Schrift…"));
    HeadBGColBtn = button(head, "HeadBGColBtn", QStringLiteral("Hintergrund…"));
    HeadFontPnl = new SiteDefSample(QStringLiteral("HeadFontPnl"), head);
    LeftMarginHeadlineSE = spinEdit(head, "LeftMarginHeadlineSE", {}, 0);
    auto* headLayout = new QGridLayout(head);
    headLayout->addWidget(PageHeadEdt, 0, 0, 1, 3);
    headLayout->addWidget(HeadFontBtn, 1, 0);
    headLayout->addWidget(HeadBGColBtn, 1, 1);
    headLayout->addWidget(HeadFontPnl, 2, 0, 1, 3, Qt::AlignLeft | Qt::AlignVCenter);
    // Keeps the row at 24 pixels or more, so that a small sample font does not pull the margin row
    // below it upwards.
    headLayout->setRowMinimumHeight(2, 24);
    auto* headMargin = new QHBoxLayout;
    headMargin->addWidget(LeftMarginHeadlineSE);
    headMargin->addWidget(label(head, QStringLiteral("mm linker Rand 0=zentriert")));
    headMargin->addStretch();
    headLayout->addLayout(headMargin, 3, 0, 1, 3);
    headLayout->setColumnStretch(2, 1);

    // Objekte
    auto* objects = new QGroupBox(QStringLiteral("&Objekte"), tab);
    objects->setObjectName(QStringLiteral("ObjekteGB"));
    ObjektFontBtn = button(objects, "ObjektFontBtn", QStringLiteral("Schrift…"));
    ObjektBGColBtn = button(objects, "ObjektBGColBtn", QStringLiteral("Hintergrund…"));
    ObjektFontPnl = new SiteDefSample(QStringLiteral("ObjektFontPnl"), objects);
    ObjektFontPnl->setText(QStringLiteral("Objektbezeichnung"));
    ObjBreiteSE = spinEdit(objects, "ObjBreiteSE", limits::ObjBreite, 180);
    ValueFontBtn = button(objects, "ValueFontBtn", QStringLiteral("Schrift…"));
    ValueBGColBtn = button(objects, "ValueBGColBtn", QStringLiteral("Hintergrund…"));
    ValueFontPnl = new SiteDefSample(QStringLiteral("ValueFontPnl"), objects);
    ValueFontPnl->setText(QStringLiteral("Objektwert"));
    WertBreiteSE = spinEdit(objects, "WertBreiteSE", {}, 50);
    InputWidthSE = spinEdit(objects, "InputWidthSE", limits::InputWidth, 40);
    // The picture width and the check box after it exist as members but are hidden and left out of
    // the grid below, as with BGPictEdt.
    BildbreiteSE = spinEdit(objects, "BildbreiteSE", limits::Bildbreite, 10);
    BildbreiteSE->hide();
    PictStretch = new QCheckBox(QStringLiteral("Bildgrösse anpassen"), objects);
    PictStretch->setObjectName(QStringLiteral("PictStretch"));
    PictStretch->hide();
    LeftMarginObjSE = spinEdit(objects, "LeftMarginObjSE", {}, 0);

    auto* objLayout = new QGridLayout(objects);
    objLayout->addWidget(ObjektFontBtn, 0, 0);
    objLayout->addWidget(ObjektBGColBtn, 0, 1);
    objLayout->addWidget(label(objects, QStringLiteral("Breite"), ObjBreiteSE), 0, 2, Qt::AlignRight);
    objLayout->addWidget(ObjBreiteSE, 0, 3);
    objLayout->addWidget(ObjektFontPnl, 1, 0, 1, 4, Qt::AlignLeft | Qt::AlignVCenter);
    objLayout->setRowMinimumHeight(1, 22);
    objLayout->addWidget(ValueFontBtn, 2, 0);
    objLayout->addWidget(ValueBGColBtn, 2, 1);
    objLayout->addWidget(ValueFontPnl, 3, 0, 1, 4, Qt::AlignLeft | Qt::AlignVCenter);
    objLayout->setRowMinimumHeight(3, 22);
    // "Breite" with the columns "Textspalte" and "Eingabe" above their spin edits
    auto* widths = new QGridLayout;
    widths->addWidget(label(objects, QStringLiteral("Textspalte"), WertBreiteSE), 0, 1);
    widths->addWidget(label(objects, QStringLiteral("Eingabe"), InputWidthSE), 0, 2);
    widths->addWidget(label(objects, QStringLiteral("Breite")), 1, 0);
    widths->addWidget(WertBreiteSE, 1, 1);
    widths->addWidget(InputWidthSE, 1, 2);
    widths->setColumnStretch(3, 1);
    objLayout->addLayout(widths, 4, 0, 1, 4);
    auto* objMargin = new QHBoxLayout;
    objMargin->addWidget(LeftMarginObjSE);
    objMargin->addWidget(label(objects, QStringLiteral("mm linker Rand 0=zentriert")));
    objMargin->addStretch();
    objLayout->addLayout(objMargin, 5, 0, 1, 4);

    // Objekttabelle
    auto* table = new QGroupBox(QStringLiteral("Objekt&tabelle"), tab);
    table->setObjectName(QStringLiteral("ObjekttabelleGB"));
    PageWidthSE = spinEdit(table, "PageWidthSE", {}, 0);
    RahmenbreiteSE = spinEdit(table, "RahmenbreiteSE", limits::Rahmenbreite, 0);
    TextabstandSE = spinEdit(table, "TextabstandSE", limits::Textabstand, 0);
    ZellenabstandSE = spinEdit(table, "ZellenabstandSE", limits::Zellenabstand, 0);
    LeftMarginMacroSE = spinEdit(table, "LeftMarginMacroSE", {}, 0);
    RowHeightMacroSE = spinEdit(table, "RowHeightMacroSE", limits::RowHeightMacro, 0);
    auto* tableLayout = new QGridLayout(table);
    // Caption and spin box stand together here, and their order is the order on screen. A new row
    // needs only a new entry, since the loop counts the rows itself.
    const std::pair<QString, QSpinBox*> tableRows[] = {
        {QStringLiteral("Seitenbr&eite 0=variabel"), PageWidthSE},
        {QStringLiteral("Rahmenbreite"), RahmenbreiteSE},
        {QStringLiteral("Abstand Te&xt/Rahmen"), TextabstandSE},
        {QStringLiteral("&Zellenabstand"), ZellenabstandSE},
        {QStringLiteral("&linker Rand bei Makros"), LeftMarginMacroSE},
        {QStringLiteral("Zeilenhöhe Makros"), RowHeightMacroSE},
    };
    int row = 0;
    for (const auto& [caption, spin] : tableRows) {
        tableLayout->addWidget(label(table, caption, spin), row, 0);
        tableLayout->addWidget(spin, row, 1);
        ++row;
    }
    // After the loop, row is one past the last entry, 6 for the six rows here. That empty row
    // takes up spare height, so the filled ones stay together at the top.
    tableLayout->setRowStretch(row, 1);

    // Reihenfolge des Seitenaufbaus
    auto* order = new QGroupBox(QStringLiteral("&Reihenfolge des Seitenaufbaus"), tab);
    order->setObjectName(QStringLiteral("SeitenaufbauGB"));
    PagePosLB = new QListWidget(order);
    PagePosLB->setObjectName(QStringLiteral("PagePosLB"));
    // Room for six lines plus a margin: a font 14 pixels high gives 6 * 18 + 8 = 116. Using the
    // value as both minimum and maximum fixes the height, whatever the column has to spare.
    const int listHeight = 6 * (PagePosLB->fontMetrics().height() + 4) + 8;
    PagePosLB->setMinimumHeight(listHeight);
    PagePosLB->setMaximumHeight(listHeight);
    PagePosUpBtn = arrowButton(order, "PagePosUpBtn", Qt::UpArrow, QStringLiteral("Nach oben"));
    PagePosDownBtn = arrowButton(order, "PagePosDownBtn", Qt::DownArrow, QStringLiteral("Nach unten"));
    auto* orderLayout = new QGridLayout(order);
    // The list spans three rows beside the arrows, which take the first two; the third stretches
    // and keeps the arrows at the top.
    orderLayout->addWidget(PagePosLB, 0, 0, 3, 1);
    orderLayout->addWidget(PagePosUpBtn, 0, 1);
    orderLayout->addWidget(PagePosDownBtn, 1, 1);
    orderLayout->setRowStretch(2, 1);

    // Allgemein
    auto* general = new QGroupBox(QStringLiteral("&Allgemein"), tab);
    general->setObjectName(QStringLiteral("AllgemeinGB"));
    AutoHandyDetectCB = new QCheckBox(QStringLiteral("A&utomatische Seitenanpassung für mobile Geräte"), general);
    AutoHandyDetectCB->setObjectName(QStringLiteral("AutoHandyDetectCB"));
    NoAutoScaleCB = new QCheckBox(QStringLiteral("S&kalierung deaktivieren"), general);
    NoAutoScaleCB->setObjectName(QStringLiteral("NoAutoScaleCB"));
    BrowserWidthSE = spinEdit(general, "BrowserWidthSE", {}, 0);
    FixWidthLb = label(general, QStringLiteral("feste &Darstellungsbreite des Browsers in Pixeln"), BrowserWidthSE);
    FixWidthLb->setObjectName(QStringLiteral("FixWidthLb"));
    AutoAktCB = new QCheckBox(QStringLiteral("Automatische Aktualisierun&g nach  "), general);
    AutoAktCB->setObjectName(QStringLiteral("AutoAktCB"));
    AutoAktSecSE = spinEdit(general, "AutoAktSecSE", limits::AutoAktSec, 10);
    auto* generalLayout = new QGridLayout(general);
    generalLayout->addWidget(AutoHandyDetectCB, 0, 0, 1, 3);
    generalLayout->addWidget(NoAutoScaleCB, 1, 0, 1, 3);
    generalLayout->addWidget(FixWidthLb, 2, 0, 1, 3);
    generalLayout->addWidget(BrowserWidthSE, 3, 0, Qt::AlignLeft);
    generalLayout->addWidget(AutoAktCB, 4, 0);
    generalLayout->addWidget(AutoAktSecSE, 4, 1);
    generalLayout->addWidget(label(general, QStringLiteral("Sekunden")), 4, 2);
    generalLayout->setColumnStretch(2, 1);

    // Three columns: page and headline; objects; table, build order and general settings.
    auto* left = new QVBoxLayout;
    left->addLayout(nameRow);
    left->addWidget(background);
    left->addWidget(head);
    left->addStretch();
    auto* middle = new QVBoxLayout;
    middle->addWidget(objects);
    middle->addWidget(table);
    middle->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(order);
    right->addWidget(general);
    right->addStretch();
    // Giving the tab as parent installs this as its layout, and that also places the nested column
    // layouts under the tab's ownership. Equal stretch factors share out spare width evenly, and
    // the stretch at the end of each column keeps its groups at the top.
    auto* columns = new QHBoxLayout(tab);
    columns->addLayout(left, 1);
    columns->addLayout(middle, 1);
    columns->addLayout(right, 1);

    // Handlers
    PageNameEdt->installEventFilter(this);
    PageHeadEdt->installEventFilter(this);
    connect(ColBGPnl, &QPushButton::clicked, this, &TSiteDefF::ColBGPnlClick);
    // The three samples differ only in which member of the page they belong to, so each button
    // passes a pointer to that member and shares one handler for fonts and one for colours.
    connect(HeadFontBtn, &QPushButton::clicked, this, [this] { fontButton(&PageDefinition::HeadFont); });
    connect(ObjektFontBtn, &QPushButton::clicked, this, [this] { fontButton(&PageDefinition::ObjFont); });
    connect(ValueFontBtn, &QPushButton::clicked, this, [this] { fontButton(&PageDefinition::ValueFont); });
    connect(HeadBGColBtn, &QPushButton::clicked, this, [this] { colorButton(&PageDefinition::HeadFont); });
    connect(ObjektBGColBtn, &QPushButton::clicked, this, [this] { colorButton(&PageDefinition::ObjFont); });
    connect(ValueBGColBtn, &QPushButton::clicked, this, [this] { colorButton(&PageDefinition::ValueFont); });
    connect(PagePosUpBtn, &QToolButton::clicked, this, &TSiteDefF::PagePosUpBtnClick);
    connect(PagePosDownBtn, &QToolButton::clicked, this, &TSiteDefF::PagePosDownBtnClick);
    // toggled also fires when code sets the box, so the width field follows a page being shown as
    // well as a click. AutoAktCB uses clicked instead: its handler changes the document, and
    // setting the box from the page must not do that.
    connect(AutoHandyDetectCB, &QCheckBox::toggled, this, &TSiteDefF::AutoHandyDetectCBChange);
    connect(AutoAktCB, &QCheckBox::clicked, this, &TSiteDefF::AutoAktCBClick);

    // These two samples have had their fixed captions since they were created and can be fitted
    // now. The headline sample depends on the typed text and is fitted by ResizeHeadPnl.
    ResizeObjektPnl();
    ResizeValuePnl();
    return tab;
}

// Copies the name to SiteNamPnl in every case, even a name that is then refused. With
// checkCharacters false it stops there, so a caller can leave the field without a message
// appearing.
void TSiteDefF::PageNameEdtExit(bool checkCharacters)
{
    SiteNamPnl->setText(PageNameEdt->text());
    if (!checkCharacters || !forbiddenCharacter(PageNameEdt->text(), PageText::PageName))
        return;
    // After the focus change has settled: the message box takes the focus itself.
    QTimer::singleShot(0, this, [this] {
        // The text is read and checked again, as it may have changed between the leaving of the
        // field and this call. If it is acceptable by now, nothing is shown. The timer is bound to
        // the form, so the call is dropped if the form is destroyed first.
        const QString message =
            checkPageText(PageNameEdt->text(), PageText::PageName, QStringLiteral("Seitenname"));
        if (message.isEmpty())
            return;
        uiMessages().error(message);
        // The tab comes to the front before the focus is set, because a field on a tab that is not
        // showing cannot take the focus.
        PageControl->setCurrentIndex(0);
        PageNameEdt->setFocus();
    });
}

// Works like PageNameEdtExit, but under the PlainText rule and without a way to skip the check.
// The sample is refitted first, so it shows the typed headline even when the text is refused.
void TSiteDefF::PageHeadEdtExit()
{
    ResizeHeadPnl();
    if (!forbiddenCharacter(PageHeadEdt->text(), PageText::PlainText))
        return;
    // Delayed and checked a second time for the same reasons as the page name.
    QTimer::singleShot(0, this, [this] {
        const QString message = checkPageText(PageHeadEdt->text(), PageText::PlainText, QStringLiteral("Überschrift"));
        if (message.isEmpty())
            return;
        uiMessages().error(message);
        PageControl->setCurrentIndex(0);
        PageHeadEdt->setFocus();
    });
}

void TSiteDefF::ResizeHeadPnl()
{
    // A headline not yet typed shows the word, so the font stays visible.
    const QString caption = PageHeadEdt->text().isEmpty() ? QStringLiteral("Überschrift")
                                                          : PageHeadEdt->text();
    HeadFontPnl->fitText(caption, 240);
}

// Hands the sample its own caption again, so only the fit is worked out anew and the wording set
// in buildLayoutTab stays. ResizeValuePnl does the same for the value sample.
void TSiteDefF::ResizeObjektPnl()
{
    ObjektFontPnl->fitText(ObjektFontPnl->text(), 175);
}

void TSiteDefF::ResizeValuePnl()
{
    ValueFontPnl->fitText(ValueFontPnl->text(), 175);
}

// Lets the user choose a font for one of the three samples. The dialog works on a copy, so
// cancelling leaves the page untouched, and without a chooseFont function the button does nothing.
// A confirmed choice reaches the page through doc_.edit, not by direct assignment.
void TSiteDefF::fontButton(FontSample PageDefinition::*sample)
{
    FontSample font = doc_.page().*sample;
    if (!chooseFont || !chooseFont(font))
        return;
    // The copy is written back whole, so the background is taken from the page once more. Whatever
    // the font dialog left in that member is dropped, and only colorButton changes the colour
    // behind a sample.
    font.background = (doc_.page().*sample).background;
    doc_.edit(QStringLiteral("Schrift"), PageDocument::Settings, [&](PageDefinition& p) { p.*sample = font; });
}

// The counterpart of fontButton: it writes the background alone and leaves the rest of the sample
// as the page has it. Here too a cancelled dialog or an unset chooseColor changes nothing.
void TSiteDefF::colorButton(FontSample PageDefinition::*sample)
{
    qint32 color = (doc_.page().*sample).background;
    if (chooseColor && chooseColor(color))
        doc_.edit(QStringLiteral("Hintergrundfarbe"), PageDocument::Settings,
                  [&](PageDefinition& p) { (p.*sample).background = color; });
}

// The page's own background is a plain colour and not part of a FontSample, so it cannot go
// through colorButton.
void TSiteDefF::ColBGPnlClick()
{
    qint32 color = doc_.page().Background;
    if (chooseColor && chooseColor(color))
        doc_.edit(QStringLiteral("Hintergrundfarbe"), PageDocument::Settings,
                  [&](PageDefinition& p) { p.Background = color; });
}

// The document does the move and returns the new position of the entry, or a negative number if
// nothing moved. If row 2 goes up and 1 comes back, row 1 becomes current, so that further clicks
// keep moving the same entry. Without a current row, -1 is passed on.
void TSiteDefF::PagePosUpBtnClick()
{
    const int to = doc_.moveOrder(PageDocument::Order::Blocks, PagePosLB->currentRow(), -1);
    if (to >= 0)
        PagePosLB->setCurrentRow(to);
}

void TSiteDefF::PagePosDownBtnClick()
{
    const int to = doc_.moveOrder(PageDocument::Order::Blocks, PagePosLB->currentRow(), +1);
    if (to >= 0)
        PagePosLB->setCurrentRow(to);
}

// A fixed browser width can be entered only while automatic adaptation is off, so the field and
// its label are enabled opposite to the box. The value in the field is kept while it is disabled.
void TSiteDefF::AutoHandyDetectCBChange()
{
    const bool fixed = !AutoHandyDetectCB->isChecked();
    BrowserWidthSE->setEnabled(fixed);
    FixWidthLb->setEnabled(fixed);
}

// The box has already flipped when clicked arrives, so isChecked gives the state the user wants.
// The document may refuse it; the box would then disagree with the page, and showing the settings
// again puts it back after the message. As that is no click, this handler does not run a second
// time.
void TSiteDefF::AutoAktCBClick()
{
    if (doc_.setAutoRefresh(AutoAktCB->isChecked()))
        return;
    // Refused: no step, the box as the page has it.
    showAutoRefreshMessage();
    showPage(PageDocument::Settings);
}

} // namespace vexo
