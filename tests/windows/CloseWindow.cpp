// close_window TITLE [SECONDS]: waits until a top-level window of exactly that title exists, asks
// it to close as the updater asks the editor (WM_CLOSE with both parameters 1) and waits until
// its program has ended. Exit code 0 when it ended, 1 when no such window came within the time
// (30 s unless given), 2 when its program still ran after the time.
#include "platform/win32/TopLevelWindows.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 3;
    const std::wstring title = argv[1];
    const DWORD limitMs = argc > 2 ? DWORD(std::wcstoul(argv[2], nullptr, 10) * 1000) : 30000;
    const ULONGLONG start = GetTickCount64();

    vexo::platform::win32::WindowHandle window = 0;
    while (!(window = vexo::platform::win32::findTopLevelWindow(title))) {
        if (GetTickCount64() - start > limitMs) {
            std::printf("no window titled \"%ls\"\n", title.c_str());
            return 1;
        }
        Sleep(100);
    }
    DWORD processId = 0;
    GetWindowThreadProcessId(HWND(window), &processId);
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    vexo::platform::win32::postCloseRequest(window);
    const ULONGLONG left = limitMs - std::min<ULONGLONG>(limitMs, GetTickCount64() - start);
    const bool ended = process && WaitForSingleObject(process, DWORD(left) + 5000) == WAIT_OBJECT_0;
    if (process)
        CloseHandle(process);
    std::printf("\"%ls\" %s\n", title.c_str(), ended ? "closed" : "still running");
    return ended ? 0 : 2;
}
