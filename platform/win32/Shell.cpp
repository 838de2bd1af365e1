// CreateProcessW with a quoted command line, ShellExecuteExW, HtmlHelpW and MessageBeep.
#include "platform/win32/Shell.h"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include <cstdlib>

namespace vexo::platform::win32 {

namespace {

// From htmlhelp.h, which names its structure per character set; only the wide form is used.
constexpr UINT kHelpDisplayTopic = 0x0000; // HH_DISPLAY_TOPIC
constexpr UINT kHelpKeywordLookup = 0x000D; // HH_KEYWORD_LOOKUP
constexpr UINT kHelpCloseAll = 0x0012; // HH_CLOSE_ALL
struct HelpKeywordLink { // HH_AKLINK
    int cbStruct;
    BOOL fReserved;
    LPCWSTR pszKeywords;
    LPCWSTR pszUrl;
    LPCWSTR pszMsgText;
    LPCWSTR pszMsgTitle;
    LPCWSTR pszWindow;
    BOOL fIndexOnFail;
};
using HtmlHelpFunction = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);

HtmlHelpFunction g_htmlHelp = nullptr;

// The viewer's windows belong to this process, so the library stays loaded once it is, and its
// windows are closed before the program ends: the viewer must not outlive the code it runs.
HtmlHelpFunction htmlHelp()
{
    static const bool loaded = [] {
        const HMODULE library = LoadLibraryW(L"hhctrl.ocx");
        if (!library)
            return false;
        g_htmlHelp = reinterpret_cast<HtmlHelpFunction>(
            reinterpret_cast<void*>(GetProcAddress(library, "HtmlHelpW")));
        if (g_htmlHelp)
            std::atexit([] { g_htmlHelp(nullptr, nullptr, kHelpCloseAll, 0); });
        return g_htmlHelp != nullptr;
    }();
    return loaded ? g_htmlHelp : nullptr;
}

std::wstring folderOf(const std::wstring& path)
{
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

} // namespace

std::wstring quoteArgument(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count as escapes only before a double quote.
        if (c == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        quoted += c;
        backslashes = 0;
    }
    // Those at the end stand before the closing quote.
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}

std::wstring commandLine(const std::wstring& program, const std::vector<std::wstring>& arguments)
{
    // The program name is read up to the next quote, without escapes.
    std::wstring line = L"\"" + program + L"\"";
    for (const std::wstring& argument : arguments) {
        line += L' ';
        line += quoteArgument(argument);
    }
    return line;
}

bool startProgram(const std::wstring& program, const std::vector<std::wstring>& arguments,
                  const std::wstring& workingFolder)
{
    std::wstring line = commandLine(program, arguments);
    const bool hasFolder = program.find_first_of(L"\\/") != std::wstring::npos;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(hasFolder ? program.c_str() : nullptr, line.data(), nullptr, nullptr,
                        FALSE, 0, nullptr, workingFolder.empty() ? nullptr : workingFolder.c_str(),
                        &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

bool shellOpen(const std::wstring& file, const std::wstring& workingFolder)
{
    // Verbs may be carried out by shell extensions, which need COM on this thread.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // NOASYNC: the updater ends right after handing over to the installer.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.lpDirectory = workingFolder.empty() ? nullptr : workingFolder.c_str();
    info.nShow = SW_SHOWNORMAL;
    const bool opened = ShellExecuteExW(&info) != FALSE;
    if (SUCCEEDED(com))
        CoUninitialize();
    return opened;
}

bool openHelp(const std::wstring& helpFile, const std::wstring& keyword)
{
    if (const HtmlHelpFunction help = htmlHelp()) {
        // Opening the file first tells whether it opens at all, which the lookup's result does
        // not, and gives the lookup a viewer to show its topic in.
        if (help(nullptr, helpFile.c_str(), kHelpDisplayTopic, 0)) {
            HelpKeywordLink link{};
            link.cbStruct = sizeof link;
            link.pszKeywords = keyword.c_str();
            link.fIndexOnFail = TRUE;
            help(nullptr, helpFile.c_str(), kHelpKeywordLookup, reinterpret_cast<DWORD_PTR>(&link));
            return true;
        }
    }
    return shellOpen(helpFile, folderOf(helpFile));
}

void errorBeep()
{
    MessageBeep(MB_ICONHAND);
}

} // namespace vexo::platform::win32
