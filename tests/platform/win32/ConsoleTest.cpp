// Text for a console: a stream redirected into a file is no console and gets nothing through it;
// a console gets the text itself, whatever its code page, also more than one write of it takes.
#include "platform/win32/Console.h"

#include <gtest/gtest.h>

#include <windows.h>

using namespace vexo::platform::win32;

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

TEST(Console, ARedirectedStreamIsNoConsoleAndAConsoleGetsTheTextWhateverItsCodePage)
{
    // The test's output goes into a file.
    EXPECT_FALSE(isConsole(StdStream::Output));
    EXPECT_FALSE(isConsole(StdStream::Error));

    // A console of this process, with a screen buffer of its own as standard output and the code
    // page of a German console.
    const bool allocated = AllocConsole();
    const HANDLE buffer = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                    nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (buffer == INVALID_HANDLE_VALUE) {
        if (allocated)
            FreeConsole();
        GTEST_SKIP() << "no console to be had here (" << GetLastError() << ")";
    }
    ASSERT_TRUE(SetConsoleScreenBufferSize(buffer, COORD{200, 200}));
    const HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, buffer);
    SetConsoleOutputCP(850);

    EXPECT_TRUE(isConsole(StdStream::Output));
    EXPECT_FALSE(isConsole(StdStream::Error));
    const std::wstring umlauts = L"pr\u00fcfen Haus_K\u00fcche.SHT \u20ac";
    // Longer than one write takes.
    std::wstring many;
    for (int i = 0; i < 20000; ++i)
        many += wchar_t(L'a' + i % 26);
    EXPECT_TRUE(writeConsole(StdStream::Output, umlauts + L"\n"));
    EXPECT_TRUE(writeConsole(StdStream::Output, many));
    EXPECT_EQ(readConsole(buffer, COORD{0, 0}, umlauts.size()), umlauts);
    EXPECT_EQ(readConsole(buffer, COORD{0, 1}, many.size()), many);

    SetStdHandle(STD_OUTPUT_HANDLE, saved);
    CloseHandle(buffer);
    if (allocated)
        FreeConsole();
    EXPECT_FALSE(writeConsole(StdStream::Output, umlauts)); // a file again
}

} // namespace
