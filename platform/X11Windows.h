// Other programs' top-level windows on an X11 display: lookup by title, raising, close requests
// and the bell. Every call opens its own short connection; without a display all of them return
// 0 or false.
#pragma once

#include "platform/Desktop.h"

#include <QString>

namespace vexo::platform::x11 {

// True when DISPLAY names a server that accepts a connection.
bool displayAvailable();

WindowId findTopLevelWindow(const QString& title);
bool raiseWindow(WindowId window);
bool postCloseRequest(WindowId window);
// Asks the window manager for a title bar with no buttons (and no resizing) on one of our own
// windows, through the Motif hints that window managers read before mapping it.
bool setTitleBarWithoutButtons(WindowId window);
// Rings the display's bell; false when there is no display to ring.
bool ringBell();

} // namespace vexo::platform::x11
