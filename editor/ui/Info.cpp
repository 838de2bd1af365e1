// The info dialog: fixed texts, and a link label that opens the maker's home page.
#include "editor/ui/Info.h"

#include "editor/ui/EditorVersion.h"
#include "platform/Desktop.h"
#include "widgets/TitleBar.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>

namespace vexo {

namespace {

// The geometry counts from the parent's top left corner, not the dialog's. The parent owns the
// label, so nobody has to delete it.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                  int pointSize, bool bold)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font(QStringLiteral("Arial"), pointSize);
    font.setBold(bold);
    label->setFont(font);
    label->setGeometry(geometry);
    return label;
}

void makeBlue(QLabel* label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
}

} // namespace

// The window flags ask for a title bar without the system's buttons. The controls are placed by
// fixed coordinates instead of a layout, so a longer text or another font needs its rectangle
// changed by hand.
TInfoF::TInfoF(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("InfoF"));
    setWindowTitle(QStringLiteral("Info"));
    setFont(QFont(QStringLiteral("Arial"), 8));
    // Fits the fixed coordinates below with a margin of 8: the panel ends at 8 + 251 = 259 of 267
    // across, the button row at 186 + 28 = 214 of 222 down.
    setFixedSize(267, 222);

    InfoPnl = new QFrame(this);
    InfoPnl->setObjectName(QStringLiteral("InfoPnl"));
    InfoPnl->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    InfoPnl->setGeometry(8, 8, 251, 170);

    TitleLb = makeLabel(InfoPnl, "TitleLb", QStringLiteral("Vexo-WEB-Server"), {0, 14, 251, 24}, 12, true);
    TitleLb->setAlignment(Qt::AlignCenter);
    makeBlue(TitleLb);
    VersionCaptionLb =
        makeLabel(InfoPnl, "VersionCaptionLb", QStringLiteral("Version"), {48, 54, 80, 20}, 10, true);
    VersionLb = makeLabel(InfoPnl, "VersionLb", QString(), {140, 54, 80, 20}, 10, true);
    ReleaseCaptionLb =
        makeLabel(InfoPnl, "ReleaseCaptionLb", QStringLiteral("Release"), {48, 82, 80, 18}, 8, false);
    ReleaseLb = makeLabel(InfoPnl, "ReleaseLb", QString(), {140, 82, 80, 18}, 8, false);

    TavemarkLinkLb = makeLabel(InfoPnl, "TavemarkLinkLb", QString(), {8, 128, 235, 20}, 8, true);
    QFont linkFont = TavemarkLinkLb->font();
    linkFont.setUnderline(true);
    TavemarkLinkLb->setFont(linkFont);
    TavemarkLinkLb->setAlignment(Qt::AlignCenter);
    TavemarkLinkLb->setCursor(Qt::PointingHandCursor);
    makeBlue(TavemarkLinkLb);
    // A QLabel has no clicked signal; eventFilter makes one out of the mouse release.
    TavemarkLinkLb->installEventFilter(this);

    // The platform's own OK button: its caption and glyph.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setCenterButtons(true);
    buttons->setGeometry(8, 186, 251, 28);
    OKBtn = buttons->button(QDialogButtonBox::Ok);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &TInfoF::OKBtnClick);

    // Comes last, because it writes into labels created above.
    FormCreate();
}

void TInfoF::FormCreate()
{
    showHomePage(homePageAddress());
    VersionLb->setText(QString::fromLatin1(kEditorVersion));
    ReleaseLb->setText(QString::fromLatin1(kEditorRelease));
}

// The label's text is also the address that TavemarkLinkLbClick opens, so it must stay a bare
// address without any caption around it.
void TInfoF::showHomePage(const QString& address)
{
    TavemarkLinkLb->setText(address);
    TavemarkLinkLb->setVisible(!address.isEmpty());
}

void TInfoF::TavemarkLinkLbClick()
{
    if (!TavemarkLinkLb->text().isEmpty())
        platform::desktop().openUrl(TavemarkLinkLb->text());
}

void TInfoF::OKBtnClick()
{
    accept();
}

bool TInfoF::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TavemarkLinkLb && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The label still gets the release when the button was pressed on it and the mouse then
        // moved away. The check of the rectangle lets the user call off a click that way, as with
        // a button.
        if (mouse->button() == Qt::LeftButton && TavemarkLinkLb->rect().contains(mouse->position().toPoint())) {
            TavemarkLinkLbClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TInfoF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimized window is
    // restored, and needs no second pass.
    if (!event->spontaneous())
        keepTitleBarWithoutButtons(this);
}

} // namespace vexo
