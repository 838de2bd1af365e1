// Dialogs whose title bar has no buttons, as they are designed: the flags say so to Windows, and
// on X11 the window manager is asked as well, since many draw buttons whatever the flags say.
#pragma once

class QWidget;

namespace vexo {

// Call from the dialog's showEvent, before the window is mapped.
void keepTitleBarWithoutButtons(QWidget* dialog);

} // namespace vexo
