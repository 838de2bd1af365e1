// GetConsoleMode and WriteConsoleW on the standard handles.
#include "platform/win32/Console.h"

#include <windows.h>

#include <algorithm>

namespace vexo::platform::win32 {

namespace {

HANDLE handleOf(StdStream stream)
{
    return GetStdHandle(stream == StdStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

// Older consoles refuse a single write of much more than 64 KiB.
constexpr std::size_t kChunk = 8192;

} // namespace

bool isConsole(StdStream stream)
{
    const HANDLE handle = handleOf(stream);
    DWORD mode = 0;
    return handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

bool writeConsole(StdStream stream, const std::wstring& text)
{
    const HANDLE handle = handleOf(stream);
    std::size_t done = 0;
    while (done < text.size()) {
        std::size_t chunk = std::min(text.size() - done, kChunk);
        // Both halves of a character beyond the basic plane go in the same write.
        if (done + chunk < text.size() && IS_HIGH_SURROGATE(text[done + chunk - 1]))
            --chunk;
        DWORD written = 0;
        if (!WriteConsoleW(handle, text.data() + done, DWORD(chunk), &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace vexo::platform::win32
