// The updater's window: its controls, and how each state of the session looks in them.
#include "updater/UpdateWindow.h"

#include "platform/Desktop.h"
#include "shared/ResourceStrings.h"
#include "updater/BoundedLabel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace vexo {

using updater::UpdateSession;
using State = UpdateSession::State;

namespace {

// Every text of the window is plain text: the update page's values come from the network and
// must not become markup or links.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // QLabel's default format guesses from the text whether it is markup, so plain text has to be
    // set explicitly.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The texts that come from the network, or name an address or a file, keep to this many lines.
BoundedLabel* makeBoundedLabel(QWidget* parent, const char* name, const QString& text, int lines)
{
    auto* label = new BoundedLabel(lines, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setText(text);
    return label;
}

constexpr int kInfoLines = 2;
constexpr int kMessageLines = 3;

const QString kNoConnection =
    QStringLiteral("Da keine Verbindung zum Internet besteht, ist ein automatischer Update nicht mögllich.");
// Begins with a blank because showDownloadPage() appends it to the sentence above when there is an
// address to show.
const QString kDownloadPageFollows =
    QStringLiteral(" Auf folgender Internetseite finden Sie Downloaddateien zum manuellen Update: ");

// The columns of the headings and of the panel below them share these widths.
constexpr int kColumnStretch[] = {3, 2, 2, 1};

// A hidden widget normally gives up its space in a layout. Keeping it means that showing the bar,
// the box or the offline panel moves nothing else, and that the window height worked out while
// they are hidden already counts them.
void keepPlaceWhenHidden(QWidget* widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

} // namespace

// The controls are created before the signals are connected, since the slots use them. The session
// reports changes only, so the two calls at the end draw what it holds already. It is kept by
// reference and must outlive the window.
TOVWSVexoUpdateF::TOVWSVexoUpdateF(UpdateSession& session, QWidget* parent)
    : QWidget(parent)
    , session_(session)
{
    setObjectName(QStringLiteral("TOVWSVexoUpdateF"));
    createControls();
    showDownloadPage(session_.settings().downloadPage);
    NoUpdateHintCB->setChecked(session_.settings().noUpdateHint);
    connect(&session_, &UpdateSession::stateChanged, this, &TOVWSVexoUpdateF::showState);
    // showState() takes no text and reads the message from the session, so one function serves
    // both signals.
    connect(&session_, &UpdateSession::messageChanged, this, &TOVWSVexoUpdateF::showState);
    connect(&session_, &UpdateSession::gaugeChanged, this, &TOVWSVexoUpdateF::showGauge);
    // The result is not looked at: the window closes after a failure too, which the session has
    // reported by then. During closeEvent() the close is already under way and goes on by itself,
    // so close() is called only when the answer comes later.
    connect(&session_, &UpdateSession::settingsStored, this, [this] {
        settings_ = Settings::Stored;
        if (!inCloseEvent_)
            close();
    });
    showState();
    showGauge(session_.gaugeState());
}

void TOVWSVexoUpdateF::createControls()
{
    setWindowTitle(QStringLiteral("Update WEB-Server Vexo"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    InfoLb = makeBoundedLabel(this, "InfoLb", QString(), kInfoLines);
    QFont bold = InfoLb->font();
    bold.setBold(true);
    InfoLb->setFont(bold);
    QPalette red = InfoLb->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    InfoLb->setPalette(red);

    // Headings and panel in one grid cell pair; the offline panel lies over both.
    auto* middle = new QWidget(this);
    // Row 0 holds the headings in columns 1 to 3, as the program name has none; row 1 holds the
    // panel across all four columns.
    auto* grid = new QGridLayout(middle);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    Label1 = makeLabel(middle, "Label1", QStringLiteral("aktuelle Version"));
    Label2 = makeLabel(middle, "Label2", QStringLiteral("verfügbare Version"));
    Label5 = makeLabel(middle, "Label5", QStringLiteral("Grössse "));
    Label5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(Label1, 0, 1);
    grid->addWidget(Label2, 0, 2);
    grid->addWidget(Label5, 0, 3);

    Panel1 = new QFrame(middle);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(0, 6, 0, 6);
    // The same spacing as the grid, and no side margins, so that the values stand below their
    // headings.
    row->setSpacing(grid->horizontalSpacing());
    PgmNameLb = makeBoundedLabel(Panel1, "PgmNameLb", QStringLiteral("VersionLb"), 1);
    PgmNameLb->setAlignment(Qt::AlignCenter);
    ActVersLb = makeBoundedLabel(Panel1, "ActVersLb", QStringLiteral("..."), 1);
    NewVersLb = makeBoundedLabel(Panel1, "NewVersLb", QStringLiteral("..."), 1);
    SizeLb = makeBoundedLabel(Panel1, "SizeLb", QStringLiteral("..."), 1);
    SizeLb->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel* const cells[] = {PgmNameLb, ActVersLb, NewVersLb, SizeLb};
    // Panel and grid get the same stretches: of 8 parts the name takes 3, each version 2 and the
    // size 1.
    for (int c = 0; c < 4; ++c) {
        QLabel* cell = cells[c];
        row->addWidget(cell, kColumnStretch[c]);
        grid->setColumnStretch(c, kColumnStretch[c]);
    }
    // The width of a heading's text is ignored, so that a long one cannot widen its column away
    // from the value below it.
    for (QLabel* heading : {Label1, Label2, Label5})
        heading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    grid->addWidget(Panel1, 1, 0, 1, 4);

    // Created after the headings and Panel1, so it is stacked above them, and it covers both grid
    // rows.
    DownloadPn = new QFrame(middle);
    DownloadPn->setObjectName(QStringLiteral("DownloadPn"));
    DownloadPn->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Without a filled background the headings and values underneath would show through.
    DownloadPn->setAutoFillBackground(true);
    auto* offline = new QVBoxLayout(DownloadPn);
    offline->setContentsMargins(6, 4, 6, 4);
    Label6 = makeLabel(DownloadPn, "Label6", kNoConnection + kDownloadPageFollows);
    Label6->setWordWrap(true);
    auto* address = makeBoundedLabel(DownloadPn, "UpdateSeiteLb", QString(), 1);
    // Cutting a long address in the middle keeps both its host and its end readable.
    address->setElideMode(Qt::ElideMiddle);
    UpdateSeiteLb = address;
    QFont link = UpdateSeiteLb->font();
    link.setUnderline(true);
    UpdateSeiteLb->setFont(link);
    QPalette blue = UpdateSeiteLb->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    UpdateSeiteLb->setPalette(blue);
    UpdateSeiteLb->setCursor(Qt::PointingHandCursor);
    // A label has no click signal; eventFilter() turns the mouse release into
    // UpdateSeiteLbClick().
    UpdateSeiteLb->installEventFilter(this);
    offline->addWidget(Label6);
    offline->addWidget(UpdateSeiteLb);
    grid->addWidget(DownloadPn, 0, 0, 2, 4);
    keepPlaceWhenHidden(DownloadPn);
    DownloadPn->hide();

    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    QPalette gaugeColours = Gauge->palette();
    gaugeColours.setColor(QPalette::Highlight, Qt::blue);
    Gauge->setPalette(gaugeColours);
    keepPlaceWhenHidden(Gauge);
    Gauge->hide();

    MsgPn = makeBoundedLabel(this, "MsgPn", QStringLiteral("..."), kMessageLines);
    MsgPn->setAlignment(Qt::AlignCenter);

    NoUpdateHintCB = new QCheckBox(
        QStringLiteral("Automatische Meldungen über neue Versionen nicht anzeigen"), this);
    NoUpdateHintCB->setObjectName(QStringLiteral("NoUpdateHintCB"));
    keepPlaceWhenHidden(NoUpdateHintCB);
    // Stays hidden until showState() finds that the session offers it.
    NoUpdateHintCB->hide();

    UpdateBt = new QPushButton(QStringLiteral("Update starten"), this);
    UpdateBt->setObjectName(QStringLiteral("UpdateBt"));
    CloseBt = new QPushButton(QStringLiteral("Abbrechen"), this);
    CloseBt->setObjectName(QStringLiteral("CloseBt"));
    connect(UpdateBt, &QPushButton::clicked, this, &TOVWSVexoUpdateF::UpdateBtClick);
    connect(CloseBt, &QPushButton::clicked, this, &TOVWSVexoUpdateF::CloseBtClick);
    // The cancel button answers Escape, as a dialog's would.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &TOVWSVexoUpdateF::CloseBtClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(UpdateBt);
    buttons->addStretch(1);
    buttons->addWidget(CloseBt);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(InfoLb);
    layout->addWidget(middle);
    layout->addWidget(Gauge);
    layout->addWidget(MsgPn);
    layout->addWidget(NoUpdateHintCB);
    // Takes up the height left over, which keeps the buttons at the bottom edge.
    layout->addStretch(1);
    layout->addLayout(buttons);

    // Room for every control at its most, found once: no text changes the window's size, so none
    // can push the buttons out of it.
    const int height = std::max({195, layout->totalMinimumSize().height(), layout->totalHeightForWidth(478)});
    // The height is the largest of 195, the layout's minimum and what wrapped text needs at a
    // width of 478: if these were 195, 180 and 210, the window would be 210 high.
    setFixedSize(478, height);
}

// The address comes from the settings, not from the update page, so the panel can be filled before
// the check has run.
void TOVWSVexoUpdateF::showDownloadPage(const QString& address)
{
    // Without a download page the offline panel says only why there is no update.
    UpdateSeiteLb->setText(address);
    UpdateSeiteLb->setVisible(!address.isEmpty());
    Label6->setText(address.isEmpty() ? kNoConnection : kNoConnection + kDownloadPageFollows);
}

// Redraws from the session's current values and may be called at any time. A step that changes
// both message and state runs it twice, the first time still with the old state.
void TOVWSVexoUpdateF::showState()
{
    const State state = session_.state();
    if (state == State::Finished) {
        // This leads to closeEvent(), where cancel() does nothing in this state and the settings
        // are stored. Cancelled needs no such step, because closeEvent() is what cancels the
        // session here.
        close();
        return;
    }
    DownloadPn->setVisible(state == State::Offline);
    UpdateBt->setEnabled(state == State::Ready);
    // The offer is complete when Ready is announced. In other states the labels keep their texts,
    // so the versions stay readable during the download.
    if (state == State::Ready) {
        const UpdateSession::Offer& offer = session_.offer();
        InfoLb->setText(offer.info);
        PgmNameLb->setText(offer.programName);
        ActVersLb->setText(offer.installedVersion);
        NewVersLb->setText(offer.availableVersion);
        SizeLb->setText(offer.shownSize);
    }
    // The box is shown but not hidden again, so a choice the user has made does not vanish with a
    // later state.
    if (session_.offersHintBox())
        NoUpdateHintCB->show();
    MsgPn->setText(session_.message().isEmpty() ? QStringLiteral("...") : session_.message());
    MsgPn->show();
}

void TOVWSVexoUpdateF::showGauge(const UpdateSession::GaugeState& gauge)
{
    // The range comes before the value, because QProgressBar ignores a value outside its current
    // range. A range of 0 to 0 makes it a busy bar.
    Gauge->setRange(gauge.minimum, gauge.maximum);
    Gauge->setValue(gauge.value);
    Gauge->setVisible(gauge.visible);
}

void TOVWSVexoUpdateF::FormShow()
{
    // Brings the window up restored even when the program was started minimized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    showState();
}

void TOVWSVexoUpdateF::FormClose()
{
    // A box that was not shown still holds the stored setting, so that setting is written back
    // unchanged.
    session_.storeSettings(NoUpdateHintCB->isChecked());
}

void TOVWSVexoUpdateF::UpdateSeiteLbClick()
{
    const QString address = session_.settings().downloadPage;
    const QUrl page(address);
    const QString scheme = page.scheme().toLower();
    if (page.isValid() && (scheme == u"https" || scheme == u"http"))
        platform::desktop().openUrl(address);
}

// The button, Escape and the window's own close control all end in closeEvent(), which does the
// cancelling and saving.
void TOVWSVexoUpdateF::CloseBtClick()
{
    close();
}

void TOVWSVexoUpdateF::UpdateBtClick()
{
    // Needs no check here: the session ignores the call unless it is Ready.
    session_.startUpdate();
}

void TOVWSVexoUpdateF::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored; FormShow() is meant for the program's own show().
    if (!event->spontaneous())
        FormShow();
}

// May run twice. When the store is free, the settings are stored within the first event and the
// window closes at once. Otherwise that event is ignored, and the settingsStored handler calls
// close() again later, which then finds Stored and is accepted.
void TOVWSVexoUpdateF::closeEvent(QCloseEvent* event)
{
    // Closing stops whatever runs: a request ends, an unfinished installer is removed.
    session_.cancel();
    if (settings_ == Settings::Unsaved) {
        // Set before FormClose(), because the answer may arrive inside that call; setting it
        // afterwards would overwrite Stored and the window would stay open.
        settings_ = Settings::Saving;
        inCloseEvent_ = true;
        FormClose();
        inCloseEvent_ = false;
    }
    // A second attempt to close during the wait also ends here, without saving again.
    if (settings_ == Settings::Saving) {
        // Another program holds the settings: the window stays live until they are stored or
        // the session gives up, and closes then.
        event->ignore();
        // The session is already cancelled, so no state change enables this button again during
        // the wait.
        UpdateBt->setEnabled(false);
        CloseBt->setEnabled(false);
        MsgPn->setText(QString::fromUtf16(rs::UpdateSavingSettings));
        return;
    }
    event->accept();
}

// Only a left release on the address is taken and kept from the label; everything else goes on as
// usual.
bool TOVWSVexoUpdateF::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == UpdateSeiteLb && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        UpdateSeiteLbClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vexo
