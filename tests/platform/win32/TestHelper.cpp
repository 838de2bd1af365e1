// The second program of the Win32 tests. With "--window TITLE" it keeps a minimised window of
// that title until it is asked to close and writes the request's parameters to window.out;
// otherwise it writes its arguments, read as a Qt program reads them, to args.out. Both files go
// into its working folder, so that the tests see that folder too.
#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

constexpr UINT_PTR kGiveUpTimer = 1;

// Written under another name and renamed, so that a waiting test never reads half a file.
void publish(const wchar_t* name, const void* data, DWORD size)
{
    const std::wstring part = std::wstring(name) + L".part";
    const HANDLE file = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, data, size, &written, nullptr);
    CloseHandle(file);
    MoveFileExW(part.c_str(), name, MOVEFILE_REPLACE_EXISTING);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE: {
        const std::string text =
            "WM_CLOSE " + std::to_string(wParam) + ' ' + std::to_string(lParam);
        publish(L"window.out", text.data(), DWORD(text.size()));
        DestroyWindow(window);
        return 0;
    }
    case WM_TIMER: // a test that died never asks; do not outlive it for long
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

int showWindow(const wchar_t* title)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VexoTestHelperWindow";
    if (!RegisterClassExW(&windowClass))
        return 2;
    const HWND window = CreateWindowExW(0, windowClass.lpszClassName, title, WS_OVERLAPPEDWINDOW,
                                        CW_USEDEFAULT, CW_USEDEFAULT, 320, 200, nullptr, nullptr,
                                        windowClass.hInstance, nullptr);
    if (!window)
        return 3;
    ShowWindow(window, SW_SHOWMINNOACTIVE);
    SetTimer(window, kGiveUpTimer, 120000, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

int writeArguments(int argc, wchar_t** argv)
{
    std::wstring out; // each argument followed by a NUL
    for (int i = 1; i < argc; ++i) {
        out += argv[i];
        out += L'\0';
    }
    publish(L"args.out", out.data(), DWORD(out.size() * sizeof(wchar_t)));
    return 0;
}

} // namespace

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv)
        return 1;
    const int result = argc == 3 && std::wstring(argv[1]) == L"--window"
        ? showWindow(argv[2])
        : writeArguments(argc, argv);
    LocalFree(argv);
    return result;
}
