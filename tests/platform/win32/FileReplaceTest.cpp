// Replacing a file whole: the new bytes or the old file, never a mix, no temporary file left
// behind, and the system's error number when it fails.
#include "platform/win32/FileReplace.h"
#include "tests/platform/win32/Win32TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

using namespace vexo::platform::win32;
using namespace vexo::test::win32;

namespace {

TEST(FileReplace, ReplacesWholeOrReportsTheErrorAndLeavesTheOldFile)
{
    TempFolder dir;
    const std::wstring target = dir.file(L"Gr\u00fc\u00dfe_\u20ac.SHT");
    writeBytes(target, "old");
    const std::string bytes("new\0\r\n\xff", 7);
    EXPECT_EQ(writeFileAtomically(target, bytes), 0u);
    EXPECT_EQ(readBytes(target), bytes);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::wstring>{L"Gr\u00fc\u00dfe_\u20ac.SHT"});

    EXPECT_EQ(writeFileAtomically(dir.file(L"missing\\a.txt"), "x"), unsigned(ERROR_PATH_NOT_FOUND));

    // A file that another program holds open without sharing its deletion (a web server
    // reading it, say) is not replaced, and neither is a folder in the target's place.
    const std::wstring busy = dir.file(L"busy.txt");
    writeBytes(busy, "old");
    const HANDLE reader = CreateFileW(busy.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_NE(writeFileAtomically(busy, "new"), 0u);
    CloseHandle(reader);
    EXPECT_EQ(readBytes(busy), "old");
    fs::create_directory(dir.path() / L"folder");
    EXPECT_NE(writeFileAtomically(dir.file(L"folder"), "new"), 0u);

    EXPECT_EQ(namesIn(dir.path()),
              (std::vector<std::wstring>{L"Gr\u00fc\u00dfe_\u20ac.SHT", L"busy.txt", L"folder"}));
}

// The two steps that a batch of files takes apart: all new contents first, then all moves.
TEST(FileReplace, TheTargetStaysUntilTheMoveAndAnAbandonedFileGoesAway)
{
    TempFolder dir;
    const std::wstring target = dir.file(L"a.txt");
    writeBytes(target, "old");

    std::wstring temp;
    ASSERT_EQ(writeBeside(target, "new", false, temp), 0u);
    EXPECT_EQ(readBytes(target), "old");
    EXPECT_EQ(readBytes(temp), "new");
    std::wstring second;
    ASSERT_EQ(writeBeside(target, "newer", false, second), 0u);
    EXPECT_NE(second, temp);
    removeFile(second);

    EXPECT_EQ(replaceWith(temp, target, true), 0u);
    EXPECT_EQ(readBytes(target), "new");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::wstring>{L"a.txt"});

    std::wstring stray;
    EXPECT_EQ(writeBeside(dir.file(L"no\\b.txt"), "b", false, stray), unsigned(ERROR_PATH_NOT_FOUND));
    ASSERT_EQ(writeBeside(target, "c", false, stray), 0u);
    EXPECT_EQ(replaceWith(stray, dir.file(L"no\\b.txt"), true), unsigned(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::wstring>{L"a.txt"});
}

// Temporary files carry the pattern of every system, with this process in it, so that a later
// write can tell a stale one; a read-only file is seen as such.
TEST(FileReplace, TemporaryNamesAndWhatTellsAWriteApart)
{
    TempFolder dir;
    const std::wstring target = dir.file(L"G.VWS");
    std::wstring temp;
    ASSERT_EQ(writeBeside(target, "x", false, temp), 0u);
    const std::wstring prefix = target + L".~vexo-" + std::to_wstring(GetCurrentProcessId()) + L"-";
    EXPECT_EQ(temp.substr(0, prefix.size()), prefix);
    EXPECT_EQ(temp.size(), prefix.size() + 6 + 4);
    EXPECT_EQ(temp.substr(temp.size() - 4), L".tmp");
    removeFile(temp);

    EXPECT_TRUE(processRuns(GetCurrentProcessId()));
    writeBytes(target, "old");
    EXPECT_FALSE(isReadOnly(target));
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(isReadOnly(target));
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(isReadOnly(dir.file(L"missing.txt")));
}

TEST(FileReplace, ReadsAWholeFileOrTellsWhyNot)
{
    TempFolder dir;
    std::string big(200000, '\0'); // more than one read
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i % 251);
    writeBytes(dir.file(L"big.bin"), big);
    writeBytes(dir.file(L"empty.bin"), "");

    const unsigned long long limit = 1 << 20;
    std::string bytes = "stale";
    EXPECT_EQ(readWholeFile(dir.file(L"big.bin"), bytes, limit), 0u);
    EXPECT_EQ(bytes, big);
    EXPECT_EQ(readWholeFile(dir.file(L"empty.bin"), bytes, limit), 0u);
    EXPECT_TRUE(bytes.empty());
    bytes = "kept";
    EXPECT_EQ(readWholeFile(dir.file(L"missing.bin"), bytes, limit), unsigned(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(readWholeFile(dir.file(L"big.bin"), bytes, big.size() - 1), kFileTooLarge);
    EXPECT_EQ(readWholeFile(dir.path().wstring(), bytes, limit), kNotARegularFile);
    EXPECT_EQ(bytes, "kept");
}

} // namespace
