// Starting programs: arguments reach the started program unchanged, the working folder is the
// one asked for, and the shell's "open" verb starts a program in its folder.
#include "platform/win32/Shell.h"
#include "tests/platform/win32/Win32TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <cstring>

using namespace vexo::platform::win32;
using namespace vexo::test::win32;

namespace {

// Arguments that a careless quoting breaks: blanks, quotes, backslashes before quotes and at
// the end, empty ones, and text outside Latin-1.
const std::vector<std::wstring> kHardArguments = {
    L"m;2.2;200910",
    L"",
    L"two words",
    L"tab\there",
    L"say \"hi\"",
    L"\"",
    L"C:\\Program Files\\Vexo\\",
    L"C:\\Daten\\",
    L"\\\\server\\share\\",
    L"back\\\\\"quote",
    L"a\\\\b c",
    L"Gr\u00fc\u00dfe \u20ac \u4e2d",
    L"line\nbreak",
    L"  ",
};

std::vector<std::wstring> parsed(const std::wstring& line)
{
    int count = 0;
    wchar_t** args = CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::wstring> result(args, args + count);
    LocalFree(args);
    return result;
}

// What the helper program wrote: its arguments, each ended by a NUL.
std::vector<std::wstring> reportedArguments(const fs::path& report)
{
    const std::string bytes = readBytes(report);
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    std::vector<std::wstring> args;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find(L'\0', start);
        args.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return args;
}

TEST(QuoteArgument, QuotesOnlyWhatNeedsItAndDoublesOnlyBackslashesBeforeQuotes)
{
    const struct {
        const wchar_t* argument;
        const wchar_t* quoted;
    } cases[] = {
        {L"plain", L"plain"},
        {L"C:\\Daten\\", L"C:\\Daten\\"},
        {L"", L"\"\""},
        {L"two words", L"\"two words\""},
        {L"C:\\Program Files\\", L"\"C:\\Program Files\\\\\""},
        {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
        {L"a\\\\\"b", L"\"a\\\\\\\\\\\"b\""},
        {L"a\\\\b c", L"\"a\\\\b c\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quoteArgument(c.argument), c.quoted);
}

TEST(QuoteArgument, CommandLineReadsBackAsTheArguments)
{
    const std::wstring program = L"C:\\Program Files\\Vexo\\WebVexoUpdate.exe";
    std::vector<std::wstring> expected = {program};
    expected.insert(expected.end(), kHardArguments.begin(), kHardArguments.end());
    EXPECT_EQ(parsed(commandLine(program, kHardArguments)), expected);
}

TEST(StartProgram, PassesEachArgumentUnchangedInTheWorkingFolder)
{
    // Blanks and umlauts in both the program's path and the working folder.
    TempFolder root;
    const fs::path programFolder = root.path() / L"Program Files" / L"Vexo \u00dcbung";
    const fs::path workFolder = root.path() / L"Daten mit Leerzeichen";
    fs::create_directories(programFolder);
    fs::create_directories(workFolder);
    const fs::path program = programFolder / L"Web Vexo Update.exe";
    fs::copy_file(helperProgram(), program);

    ASSERT_TRUE(startProgram(program.wstring(), kHardArguments, workFolder.wstring()));
    const fs::path report = workFolder / L"args.out";
    ASSERT_TRUE(waitUntil([&] { return fs::exists(report); }));
    EXPECT_EQ(reportedArguments(report), kHardArguments);

    EXPECT_FALSE(startProgram((programFolder / L"missing.exe").wstring(), {}, workFolder.wstring()));
    EXPECT_FALSE(startProgram(program.wstring(), {}, (root.path() / L"no folder").wstring()));
}

TEST(ShellOpen, StartsAProgramInTheGivenFolder)
{
    TempFolder root;
    const fs::path workFolder = root.path() / L"_updatetemp";
    fs::create_directories(workFolder);
    const fs::path installer = root.path() / L"Update WEBServerVexo.exe";
    fs::copy_file(helperProgram(), installer);

    ASSERT_TRUE(shellOpen(installer.wstring(), workFolder.wstring()));
    const fs::path report = workFolder / L"args.out";
    ASSERT_TRUE(waitUntil([&] { return fs::exists(report); }));
    EXPECT_TRUE(reportedArguments(report).empty());

    // No error box of the shell's own: the caller reports.
    EXPECT_FALSE(shellOpen((root.path() / L"missing.exe").wstring(), workFolder.wstring()));
}

} // namespace
