// The input dialog: kinds, edit and list mode, buttons and the notices of its input field.
#include "editor/ui/Eingabe.h"

#include "editor/ui/ExtInpEdt.h"
#include "shared/Cp1252.h"
#include "shared/ResourceStrings.h"
#include "widgets/TitleBar.h"

#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>

namespace vexo {

namespace {

struct FieldSettings {
    InputMode mode;
    qint16 maxLength;
};

// What Init gives the input field for a kind that takes notices.
FieldSettings fieldSettingsFor(InputKind kind, qint16 callerLength)
{
    // Alphanumeric, Integer and Name ignore the caller's length: a request for 10 characters still
    // gets 32. The other kinds pass it on, and 0 or less then means no limit, since
    // TExtInpEdt::correctText cuts only when its maximum is above 0.
    switch (kind) {
    case InputKind::Alphanumeric: return {InputMode::LettersDigits, 32};
    case InputKind::Integer: return {InputMode::Integer, 32};
    case InputKind::Decimal: return {InputMode::Decimal, callerLength};
    case InputKind::Name: return {InputMode::LetterThenWords, 32};
    case InputKind::GroupName: return {InputMode::LettersDigitsUmlauts, callerLength};
    default: return {InputMode::Free, callerLength};
    }
}

} // namespace

TEingabeF::TEingabeF(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("EingabeF"));
    setWindowTitle(QStringLiteral("Eingabe"));
    setFont(QFont(QStringLiteral("Arial"), 8));
    setFixedSize(264, 168);

    constexpr int kStatusHeight = 19;
    EingPnl = new QFrame(this);
    EingPnl->setObjectName(QStringLiteral("EingPnl"));
    EingPnl->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    EingPnl->setGeometry(0, 0, 264, 168 - kStatusHeight);

    BezLb = new QLabel(QStringLiteral("."), EingPnl);
    BezLb->setObjectName(QStringLiteral("BezLb"));
    BezLb->setWordWrap(true);
    BezLb->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    BezLb->setGeometry(16, 12, 231, 29);

    EingFeld = new TExtInpEdt(EingPnl);
    EingFeld->setObjectName(QStringLiteral("EingFeld"));
    EingFeld->setGeometry(16, 46, 231, 21);
    BezLb->setBuddy(EingFeld);

    CancelBtn = new QPushButton(QStringLiteral("Abbruch"), EingPnl);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(16, 110, 75, 25);
    // A push button in a QDialog is auto-default and would take over Enter while it has the focus.
    // With that off, Enter stays with OK.
    CancelBtn->setAutoDefault(false);

    OKBt = new QPushButton(QStringLiteral("OK"), EingPnl);
    OKBt->setObjectName(QStringLiteral("OKBt"));
    OKBt->setGeometry(172, 110, 75, 25);
    OKBt->setDefault(true);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setGeometry(0, 168 - kStatusHeight, 264, kStatusHeight);

    // Over the prompt and the field; only list mode shows it.
    UsrInpLBox = new QListWidget(this);
    UsrInpLBox->setObjectName(QStringLiteral("UsrInpLBox"));
    UsrInpLBox->setGeometry(0, 0, 263, 103);
    UsrInpLBox->setSelectionMode(QAbstractItemView::SingleSelection);
    UsrInpLBox->hide();
    UsrInpLBox->installEventFilter(this);
    // Key presses reach the list itself but mouse events its viewport, so eventFilter has to watch
    // both.
    UsrInpLBox->viewport()->installEventFilter(this);

    setTabOrder(EingFeld, OKBt);
    setTabOrder(OKBt, CancelBtn);

    connect(OKBt, &QPushButton::clicked, this, &TEingabeF::OKBtClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TEingabeF::CancelBtnClick);
}

QString TEingabeF::shortText(const QString& text)
{
    // Cuts before converting, so of 100 characters the first 64 are converted. A text already in
    // this form comes back unchanged, which lets Init, FormShow and OKBtClick each apply it again.
    return cp1252::decode(cp1252::encode(QStringView(text).left(kShortTextLength)));
}

void TEingabeF::setRequest(const InputRequest& request)
{
    InpStr = request.InpStr;
    InpArt = request.InpArt;
    InpAnz = request.InpAnz;
    // Init reads the three fields set above and empties InpBez, so the prompt must be assigned
    // after it or it would be lost.
    Init();
    ACaption = request.ACaption;
    InpBez = request.InpBez;
}

void TEingabeF::Init()
{
    InpBez.clear();
    InpStr = shortText(InpStr);
    // Keeps the low 16 bits and reads them as signed: 70000 becomes 4464 and 40000 becomes -25536.
    const auto maxLength = qint16(quint16(quint32(InpAnz) & 0xFFFFu));
    // Outside the kinds that take notices, the kind's number is the field's mode.
    EingFeld->setInputMode(InputMode(quint8(InpArt)));
    EingFeld->setLengthLimit(maxLength);
    // For these kinds the field's own Init replaces the mode and length just set and makes this
    // dialog the receiver of the notices.
    if (takesNotices(InpArt)) {
        const FieldSettings field = fieldSettingsFor(InpArt, maxLength);
        EingFeld->Init(1, field.maxLength, field.mode, 0, this);
    }
}

void TEingabeF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Running FormShow then would put the initial value back over what the user has
    // typed.
    if (!event->spontaneous()) {
        keepTitleBarWithoutButtons(this);
        FormShow();
    }
}

void TEingabeF::FormShow()
{
    InpBez = shortText(InpBez);
    InpStr = shortText(InpStr);
    ACaption = shortText(ACaption);
    if (listMode()) {
        EingFeld->hide();
        BezLb->hide();
        UsrInpLBox->show();
        UsrInpLBox->raise();
        UsrInpLBox->clearSelection();
        UsrInpLBox->setCurrentRow(-1);
        UsrInpLBox->setFocus();
        setWindowTitle(InpBez);
    } else {
        EingFeld->show();
        BezLb->show();
        UsrInpLBox->hide();
        EingFeld->setFocus();
        setWindowTitle(ACaption);
        BezLb->setText(InpBez);
        // Runs the field's rules: an initial value that breaks them is corrected here.
        EingFeld->setText(InpStr);
    }
    // Caret at the start and the whole text selected, so that typing replaces it.
    const int length = int(EingFeld->text().size());
    // The negative length selects backwards from the end: "Halle" gives setSelection(5, -5), which
    // leaves the caret at 0.
    if (length > 0)
        EingFeld->setSelection(length, -length);
}

void TEingabeF::OKBtClick()
{
    // A kind that neither takes notices nor is a list leaves InpStr and InpWert as they were.
    if (takesNotices(InpArt))
        InpStr = shortText(EingFeld->text());
    else if (InpArt == InputKind::List || InpArt == InputKind::ListToo)
        InpWert = selectedEntry();
    accept();
}

void TEingabeF::CancelBtnClick()
{
    // The kind itself tells the caller of the cancel through answer(). InpStr still holds the
    // initial value, because only OKBtClick copies the field's text into it.
    InpArt = InputKind::Cancelled;
    reject();
}

void TEingabeF::UsrInpLBoxClick()
{
    InpWert = selectedEntry();
}

void TEingabeF::UsrInpLBoxKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        InpWert = selectedEntry();
}

void TEingabeF::EingAnf()
{
    // Must precede show(): Qt does not apply a change of modality to a window that is already
    // visible.
    setModal(false);
    show();
    raise();
    activateWindow();
}

// TExtInpEdt::Init finds this slot by its name at run time. Renaming it, or moving it out of the
// slots section, would still compile but end the notices.
void TEingabeF::onInputNotice(qint16 /*inpId*/, InputNotice code)
{
    if (code != InputNotice::Clear)
        StatusBar->showMessage(QString::fromUtf16(rs::InvalidCharacter));
    else
        StatusBar->clearMessage();
}

int TEingabeF::selectedEntry() const
{
    // Goes by the selection, not the current row, because a list can have a current row while
    // nothing is selected.
    const QList<QListWidgetItem*> selected = UsrInpLBox->selectedItems();
    return selected.isEmpty() ? -1 : UsrInpLBox->row(selected.first());
}

void TEingabeF::keyPressEvent(QKeyEvent* event)
{
    // Esc is the cancel button's key: it goes through CancelBtnClick like a click.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog's own answer to Esc is reject() alone, which would leave InpArt at the kind
        // asked, as after OK.
        CancelBtn->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TEingabeF::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == UsrInpLBox && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        UsrInpLBoxKeyDown(key);
        // Enter chooses the entry and keeps the dialog open instead of pressing OK.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return true;
    } else if (watched == UsrInpLBox->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // The press before the double click has already selected the entry under the mouse.
        UsrInpLBoxClick();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vexo
