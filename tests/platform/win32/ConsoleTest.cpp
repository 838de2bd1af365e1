// Text for a console: a stream redirected into a file is no console and gets nothing through it;
// a console gets the text itself, whatever its code page, also more than one write of it takes.
#include "platform/win32/Console.h"
#include "tests/platform/win32/Win32TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

using namespace vexo::platform::win32;
using namespace vexo::test::win32;

namespace {

std::wstring readConsole(HANDLE buffer, COORD from, std::size_t length)
{
    std::wstring text(length, L'\0');
    DWORD read = 0;
    if (!ReadConsoleOutputCharacterW(buffer, text.data(), DWORD(length), from, &read))
        return L"(unreadable)";
    text.resize(read);
    return text;
}

constexpr wchar_t kChildMark[] = L"VEXO_TEST_CONSOLE_CHILD";

TEST(Console, ARedirectedStreamIsNoConsole)
{
    // The test's output goes into a file.
    EXPECT_FALSE(isConsole(StdStream::Output));
    EXPECT_FALSE(isConsole(StdStream::Error));
    EXPECT_FALSE(writeConsole(StdStream::Output, L"x"));
}

// In a second run of this program: under wine, giving up the console a process was given takes
// its redirected output with it, and the rest of the tests would go unseen.
TEST(Console, AConsoleGetsTheTextWhateverItsCodePage)
{
    if (!_wgetenv(kChildMark)) {
        TempFolder dir;
        const std::wstring report = dir.file(L"console.xml");
        wchar_t self[MAX_PATH * 4];
        const DWORD n = GetModuleFileNameW(nullptr, self, DWORD(std::size(self)));
        std::wstring command = L"\"" + std::wstring(self, n)
            + L"\" --gtest_filter=Console.AConsoleGetsTheTextWhateverItsCodePage --gtest_output=xml:" + report;
        SetEnvironmentVariableW(kChildMark, L"1");
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                            nullptr, &startup, &process);
        SetEnvironmentVariableW(kChildMark, nullptr);
        ASSERT_TRUE(started) << GetLastError();
        EXPECT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
        DWORD code = 1;
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        const std::string result = readBytes(report);
        if (code == 0 && result.find("result=\"skipped\"") != std::string::npos)
            GTEST_SKIP() << result;
        EXPECT_EQ(code, 0u) << result;
        return;
    }

    // A console of this process's own (in place of any it was given), with a screen buffer of its
    // own as standard output and the code page of a German console.
    const HANDLE savedOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE savedError = GetStdHandle(STD_ERROR_HANDLE);
    FreeConsole();
    const bool allocated = AllocConsole();
    const auto restore = [&] {
        SetStdHandle(STD_OUTPUT_HANDLE, savedOutput);
        SetStdHandle(STD_ERROR_HANDLE, savedError);
        if (allocated)
            FreeConsole();
    };
    const HANDLE buffer = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                    nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (buffer == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        restore();
        GTEST_SKIP() << "no console to be had here (" << (allocated ? "" : "AllocConsole failed, ")
                     << "error " << error << ")";
    }
    EXPECT_TRUE(SetConsoleScreenBufferSize(buffer, COORD{200, 200}));
    SetStdHandle(STD_OUTPUT_HANDLE, buffer);
    SetConsoleOutputCP(850);

    EXPECT_TRUE(isConsole(StdStream::Output));
    const std::wstring umlauts = L"pr\u00fcfen Haus_K\u00fcche.SHT \u20ac";
    // Longer than one write takes.
    std::wstring many;
    for (int i = 0; i < 20000; ++i)
        many += wchar_t(L'a' + i % 26);
    EXPECT_TRUE(writeConsole(StdStream::Output, umlauts + L"\n"));
    EXPECT_TRUE(writeConsole(StdStream::Output, many));
    EXPECT_EQ(readConsole(buffer, COORD{0, 0}, umlauts.size()), umlauts);
    EXPECT_EQ(readConsole(buffer, COORD{0, 1}, many.size()), many);

    CloseHandle(buffer);
    restore();
}

} // namespace
