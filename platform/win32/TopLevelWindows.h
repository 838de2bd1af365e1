// Other programs' top-level windows: lookup by exact title, raising, close requests. Plain
// Win32, no Qt.
#pragma once

#include <cstdint>
#include <string>

namespace vexo::platform::win32 {

using WindowHandle = std::uintptr_t; // an HWND; 0 is no window

// The first top-level window, of any class, shown or hidden, whose title is exactly this text,
// letter case included (FindWindowW would ignore the case). An empty title finds nothing.
WindowHandle findTopLevelWindow(const std::wstring& title);
// Restores the window when it is minimised and brings it to the front; true when Windows let it
// become the foreground window.
bool raiseWindow(WindowHandle window);
// Posts WM_CLOSE with both parameters 1, as the programs of this system expect it, and does not
// wait; false when there is no such window.
bool postCloseRequest(WindowHandle window);

} // namespace vexo::platform::win32
