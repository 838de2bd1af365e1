// Messages shown to the user of a window: modal message boxes with the German texts, error and
// warning icons, the buttons the question needs. Windows report through uiMessages(), so that
// tests put a RecordingMessages in place (setUiMessages), answer questions before they are
// asked and read what was shown, and no test ever blocks on a modal box.
#pragma once

#include "shared/Messages.h"

class QWidget;

namespace vexo {

class MessageBoxMessages : public Messages {
public:
    void error(const QString& text) override;
    void warning(const QString& text) override;
    Answer ask(const QString& text, Buttons buttons) override;
    void beep() override;
};

// The messages of the windows; setUiMessages(nullptr) restores the message boxes.
Messages& uiMessages();
void setUiMessages(Messages* replacement);

} // namespace vexo
