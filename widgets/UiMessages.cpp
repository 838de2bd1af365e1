/*
 * Turns message calls into modal Qt boxes and lets one global pointer redirect them. Callers get
 * the current target from uiMessages(), and a box blocks its caller until the user answers. The
 * pointer is read at each fetch, so a reference kept from earlier still reaches the old target.
 */
#include "widgets/UiMessages.h"

#include "platform/Desktop.h"

#include <QApplication>
#include <QMessageBox>

namespace vexo {

namespace {

// Not owned: it must outlive its use here; null selects the message boxes.
Messages* g_replacement = nullptr;

// An open modal dialog comes first, so that a new box belongs to it; without any active window the
// box gets no parent.
QWidget* activeParent()
{
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                             : QApplication::activeWindow();
}

} // namespace

void MessageBoxMessages::error(const QString& text)
{
    QMessageBox::critical(activeParent(), QApplication::applicationDisplayName(), text);
}

void MessageBoxMessages::warning(const QString& text)
{
    QMessageBox::warning(activeParent(), QApplication::applicationDisplayName(), text);
}

Messages::Answer MessageBoxMessages::ask(const QString& text, Buttons buttons)
{
    QMessageBox::StandardButtons standard = QMessageBox::Ok;
    // NoButton leaves the default to Qt; with YesNoDefaultNo, pressing Enter at once answers No.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    switch (buttons) {
    case Buttons::Ok: break;
    case Buttons::OkCancel: standard = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNo: standard = QMessageBox::Yes | QMessageBox::No; break;
    case Buttons::YesNoCancel: standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case Buttons::YesNoDefaultNo:
        standard = QMessageBox::Yes | QMessageBox::No;
        defaultButton = QMessageBox::No;
        break;
    }
    switch (QMessageBox::warning(activeParent(), QApplication::applicationDisplayName(), text, standard,
                                 defaultButton)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Ok: return Answer::Ok;
    default: return Answer::Cancel;
    }
}

void MessageBoxMessages::beep()
{
    platform::desktop().errorBeep();
}

Messages& uiMessages()
{
    static MessageBoxMessages boxes;
    return g_replacement ? *g_replacement : boxes;
}

void setUiMessages(Messages* replacement)
{
    g_replacement = replacement;
}

} // namespace vexo
