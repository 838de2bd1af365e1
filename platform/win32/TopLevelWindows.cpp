// Window lookup over EnumWindows, so that the title compares exactly.
#include "platform/win32/TopLevelWindows.h"

#include <windows.h>

namespace vexo::platform::win32 {

namespace {

struct Search {
    const std::wstring& title;
    std::wstring buffer;
    HWND found = nullptr;
};

BOOL CALLBACK visit(HWND window, LPARAM param)
{
    Search& search = *reinterpret_cast<Search*>(param);
    // A buffer one character longer than the title cuts a longer title to a length that cannot
    // match. GetWindowTextLengthW is avoided: it sends a message that a hung program never
    // answers, while GetWindowTextW reads other programs' titles without asking them.
    search.buffer.assign(search.title.size() + 2, L'\0');
    const int length = GetWindowTextW(window, search.buffer.data(), int(search.buffer.size()));
    if (size_t(length) == search.title.size()
        && search.buffer.compare(0, search.title.size(), search.title) == 0) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

HWND toHandle(WindowHandle window)
{
    return reinterpret_cast<HWND>(window);
}

} // namespace

WindowHandle findTopLevelWindow(const std::wstring& title)
{
    if (title.empty())
        return 0;
    Search search{title, {}};
    EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
    return reinterpret_cast<WindowHandle>(search.found);
}

bool raiseWindow(WindowHandle window)
{
    const HWND w = toHandle(window);
    if (!window || !IsWindow(w))
        return false;
    // SW_RESTORE on a window that is not minimised would take a maximised one back to its
    // normal size.
    ShowWindow(w, IsIconic(w) ? SW_RESTORE : SW_SHOW);
    return SetForegroundWindow(w) != FALSE;
}

bool postCloseRequest(WindowHandle window)
{
    // A null window would post to this thread's own queue.
    if (!window || !IsWindow(toHandle(window)))
        return false;
    return PostMessageW(toHandle(window), WM_CLOSE, 1, 1) != FALSE;
}

} // namespace vexo::platform::win32
