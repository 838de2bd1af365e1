// The registry backend against the contract every settings store keeps (the portable stores
// pass the same cases in tests/platform/SettingsStoreTest.cpp), and the registry's own cases:
// values that other programs wrote with other types, and the real hives. Each test works in a
// stand-in registry below HKEY_CURRENT_USER\Software\VexoTest\<run>, removed afterwards.
#include "platform/win32/Registry.h"
#include "tests/platform/win32/Win32TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

using namespace vexo::platform::win32;

namespace {

// Checks that typed values, keys and deletions behave as the settings code expects, mostly in a
// throwaway part of the registry. The fixture makes a unique base path and a Registry rooted
// there; tests open keys through it by ordinary paths such as kKey, then read and write through
// the key objects. TearDown removes the whole base through a second Registry that is not
// redirected. Raw API writes supply values that the typed writers would not produce. One last test
// uses the real hives and only reads.
const std::wstring kKey = L"Software\\Tavemark\\WEBSERVERVEXO\\INITALL";
const std::wstring kTestRoot = L"Software\\VexoTest";

// GoogleTest builds a new fixture object for each test, so each test gets its own base path and
// starts with no keys below it. A null registry fails the assertion in SetUp, which skips the test
// body but not TearDown.
class RegistryContract : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(registry) << "the test key cannot be created"; }

    void TearDown() override
    {
        // base is a full path below HKEY_CURRENT_USER, so it needs a Registry that reaches the
        // real hive. The fixture's own registry would look for that path below base itself.
        const Registry real;
        EXPECT_TRUE(real.deleteKeyTree(Hive::CurrentUser, base));
        // RegDeleteKeyW refuses a key that still has subkeys, so the shared root survives while
        // another run has its base there. That failure is expected, hence the unchecked result.
        RegDeleteKeyW(HKEY_CURRENT_USER, kTestRoot.c_str()); // only when no other run uses it
    }

    // Gives null when the key cannot be opened, so callers test the result before using it. The
    // defaults create kKey; pass false to see whether a key is already there.
    std::unique_ptr<RegistryKey> open(const std::wstring& path = kKey, bool create = true)
    {
        return registry->openKey(Hive::CurrentUser, path, create);
    }

    // A value as another program may have stored it, of any type and with any bytes.
    static void writeRaw(RegistryKey& key, const wchar_t* name, DWORD type, const void* data,
                         DWORD size)
    {
        // Goes past the typed writers through the native handle. The size counts bytes and is
        // stored as given, so a terminating NUL is there only if the caller counted it. A failed
        // assertion leaves this helper only, not the calling test.
        ASSERT_EQ(RegSetValueExW(key.handle(), name, 0, type, static_cast<const BYTE*>(data), size),
                  ERROR_SUCCESS);
    }

    // Must stay declared before registry: members are initialised in declaration order, and the
    // initialiser of registry reads base.
    const std::wstring base = kTestRoot + L'\\' + vexo::test::win32::uniqueSuffix();
    std::unique_ptr<Registry> registry = Registry::below(base);
};

TEST_F(RegistryContract, EachValueTypeComesBackAsWritten)
{
    const std::wstring text = L"D:\\Daten\\Gr\u00fc\u00dfe \"x\" ;= \u20ac";
    // The explicit length keeps the leading zero byte; without it the constructor would stop there
    // and give an empty string.
    const std::string bytes("\x00\xff\x10\x80", 4);
    const std::wstring longText(100000, L'\u00e4');
    std::string manyBytes(1 << 20, '\0');
    // Since 7 is odd, each run of 256 bytes holds every byte value once: index 36 gives 252, index
    // 37 gives 259, stored as 3.
    for (size_t i = 0; i < manyBytes.size(); ++i)
        manyBytes[i] = char(i * 7);
    {
        auto key = open();
        ASSERT_TRUE(key);
        ASSERT_TRUE(key->writeString(L"TEXT", text));
        ASSERT_TRUE(key->writeString(L"EMPTY", L""));
        ASSERT_TRUE(key->writeString(L"LONG", longText));
        ASSERT_TRUE(key->writeDWord(L"ZERO", 0));
        ASSERT_TRUE(key->writeDWord(L"MAX", 0xFFFFFFFFu));
        ASSERT_TRUE(key->writeBinary(L"BYTES", bytes));
        ASSERT_TRUE(key->writeBinary(L"NOBYTES", std::string()));
        ASSERT_TRUE(key->writeBinary(L"MANYBYTES", manyBytes));
    }
    // The writing key went out of scope with the block above, so these reads go through a newly
    // opened key, and passing false proves that the key itself was kept.
    auto key = open(kKey, false);
    ASSERT_TRUE(key);
    // Starting values that differ from the expected ones expose a read that reports Ok without
    // assigning anything.
    std::wstring s = L"stale";
    std::uint32_t n = 7;
    std::string b = "stale";
    EXPECT_EQ(key->readString(L"TEXT", s), ReadStatus::Ok);
    EXPECT_EQ(s, text);
    // s still holds the text of the previous read, so this also shows that an empty value clears
    // the caller's string.
    EXPECT_EQ(key->readString(L"EMPTY", s), ReadStatus::Ok);
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(key->readString(L"LONG", s), ReadStatus::Ok);
    EXPECT_EQ(s, longText);
    EXPECT_EQ(key->readDWord(L"ZERO", n), ReadStatus::Ok);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(key->readDWord(L"MAX", n), ReadStatus::Ok);
    EXPECT_EQ(n, 0xFFFFFFFFu);
    EXPECT_EQ(key->readBinary(L"BYTES", b), ReadStatus::Ok);
    EXPECT_EQ(b, bytes);
    EXPECT_EQ(key->readBinary(L"NOBYTES", b), ReadStatus::Ok);
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(key->readBinary(L"MANYBYTES", b), ReadStatus::Ok);
    EXPECT_EQ(b, manyBytes);

    // A value written again with another type takes the new type.
    ASSERT_TRUE(key->writeDWord(L"TEXT", 5));
    EXPECT_EQ(key->readDWord(L"TEXT", n), ReadStatus::Ok);
    EXPECT_EQ(n, 5u);
}

TEST_F(RegistryContract, ReadingWithAnotherTypeFails)
{
    auto key = open();
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->writeString(L"S", L"1"));
    ASSERT_TRUE(key->writeDWord(L"D", 1));
    ASSERT_TRUE(key->writeBinary(L"B", "1"));
    // What other programs leave in the registry.
    const wchar_t expand[] = L"%TEMP%\\x";
    // The literal adds its own NUL after the written one, giving five characters: a, NUL, b, NUL,
    // NUL. That is the double ending a REG_MULTI_SZ list needs.
    const wchar_t multi[] = L"a\0b\0";
    const unsigned long long qword = 1;
    // Two bytes where a REG_DWORD has four. The type matches but the size does not, so the table
    // expects Failed for the number read, not WrongType.
    const char shortNumber[2] = {1, 0};
    const wchar_t unterminated[] = L"abc"; // stored without its NUL and with one stray byte
    writeRaw(*key, L"EXPAND", REG_EXPAND_SZ, expand, sizeof expand);
    writeRaw(*key, L"MULTI", REG_MULTI_SZ, multi, sizeof multi);
    writeRaw(*key, L"QWORD", REG_QWORD, &qword, sizeof qword);
    writeRaw(*key, L"NONE", REG_NONE, nullptr, 0);
    writeRaw(*key, L"SHORTDWORD", REG_DWORD, shortNumber, sizeof shortNumber);
    // With two-byte characters this stores 7 bytes: 6 for abc and the first half of the NUL. The
    // string read must drop the odd byte and still return abc.
    writeRaw(*key, L"UNTERMINATED", REG_SZ, unterminated, 3 * sizeof(wchar_t) + 1);

    const struct {
        const wchar_t* name;
        ReadStatus asString, asDWord, asBinary;
    } cases[] = {
        {L"S", ReadStatus::Ok, ReadStatus::WrongType, ReadStatus::WrongType},
        {L"D", ReadStatus::WrongType, ReadStatus::Ok, ReadStatus::WrongType},
        {L"B", ReadStatus::WrongType, ReadStatus::WrongType, ReadStatus::Ok},
        {L"MISSING", ReadStatus::Missing, ReadStatus::Missing, ReadStatus::Missing},
        {L"EXPAND", ReadStatus::Ok, ReadStatus::WrongType, ReadStatus::WrongType},
        {L"MULTI", ReadStatus::WrongType, ReadStatus::WrongType, ReadStatus::WrongType},
        {L"QWORD", ReadStatus::WrongType, ReadStatus::WrongType, ReadStatus::WrongType},
        {L"NONE", ReadStatus::WrongType, ReadStatus::WrongType, ReadStatus::WrongType},
        {L"SHORTDWORD", ReadStatus::WrongType, ReadStatus::Failed, ReadStatus::WrongType},
        {L"UNTERMINATED", ReadStatus::Ok, ReadStatus::WrongType, ReadStatus::WrongType},
    };
    // Reads each name as all three types. The variables are set afresh for each row, so a value
    // left by one row cannot hide a fault in the next.
    for (const auto& c : cases) {
        // Names the row in failure messages. Narrowing character by character is enough because
        // the names are plain ASCII.
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        std::wstring s = L"kept";
        std::uint32_t n = 42;
        std::string b = "kept";
        EXPECT_EQ(key->readString(c.name, s), c.asString);
        EXPECT_EQ(key->readDWord(c.name, n), c.asDWord);
        EXPECT_EQ(key->readBinary(c.name, b), c.asBinary);
        // A failed read leaves the caller's value alone.
        if (c.asDWord != ReadStatus::Ok) {
            EXPECT_EQ(n, 42u);
        }
        if (c.asBinary != ReadStatus::Ok) {
            EXPECT_EQ(b, "kept");
        }
    }

    std::wstring s;
    ASSERT_EQ(key->readString(L"EXPAND", s), ReadStatus::Ok);
    EXPECT_EQ(s, L"%TEMP%\\x"); // as stored, not expanded
    ASSERT_EQ(key->readString(L"UNTERMINATED", s), ReadStatus::Ok);
    EXPECT_EQ(s, L"abc");
}

TEST_F(RegistryContract, OpeningWithoutCreateLeavesAMissingKeyMissing)
{
    const std::wstring parent = L"Software\\Tavemark";
    EXPECT_FALSE(open(kKey, false));
    EXPECT_FALSE(registry->keyExists(Hive::CurrentUser, kKey));
    EXPECT_FALSE(open(kKey, false)); // the failed open created nothing
    // A failed open must not leave the upper levels of the path behind either.
    EXPECT_FALSE(registry->keyExists(Hive::CurrentUser, parent));

    ASSERT_TRUE(open(kKey, true));
    EXPECT_TRUE(registry->keyExists(Hive::CurrentUser, kKey));
    EXPECT_TRUE(registry->keyExists(Hive::CurrentUser, parent));
    EXPECT_TRUE(open(parent, false));
    EXPECT_FALSE(registry->keyExists(Hive::CurrentUser, kKey + L"\\Below"));
    // The beginning of an existing key's name is not a key: only whole path components count.
    EXPECT_FALSE(registry->keyExists(Hive::CurrentUser, L"Software\\Tave"));
    // The hives are separate trees.
    EXPECT_FALSE(registry->keyExists(Hive::ClassesRoot, kKey));
    EXPECT_FALSE(registry->openKey(Hive::ClassesRoot, kKey, false));
}

TEST_F(RegistryContract, HostProductKeysAreReadButNeverCreated)
{
    const std::wstring hostKeys[] = {L"Software\\Tavemark\\OrvanisVexo\\INITALL",
                                     L"Software\\Tavemark\\Quadrimo\\INITALL",
                                     L"Software\\Tavemark\\TaktorWin\\FILES"};
    for (const std::wstring& path : hostKeys) {
        EXPECT_FALSE(open(path, false));
        EXPECT_FALSE(registry->keyExists(Hive::CurrentUser, path));
    }
    // The three paths share this parent, so its absence shows that none of the failed opens
    // created even part of a path.
    EXPECT_FALSE(registry->keyExists(Hive::CurrentUser, L"Software\\Tavemark"));

    // Once the host product has written its key, the editor reads it and may leave it as it is.
    {
        // Stands for the host product: open creates the key here because its create argument
        // defaults to true.
        auto host = open(hostKeys[2]);
        ASSERT_TRUE(host);
        ASSERT_TRUE(host->writeString(L"CUREXECFILE", L"Haus.VEX"));
    }
    auto key = open(hostKeys[2], false);
    ASSERT_TRUE(key);
    std::wstring s;
    EXPECT_EQ(key->readString(L"CUREXECFILE", s), ReadStatus::Ok);
    EXPECT_EQ(s, L"Haus.VEX");
    // Creating the third key also created the shared parent, but its siblings must still be
    // missing.
    EXPECT_FALSE(registry->keyExists(Hive::CurrentUser, hostKeys[0]));
    EXPECT_FALSE(registry->keyExists(Hive::CurrentUser, hostKeys[1]));
}

TEST_F(RegistryContract, PresenceAndDeletion)
{
    auto key = open();
    ASSERT_TRUE(key);
    EXPECT_FALSE(key->valueExists(L"LASTFILE"));
    ASSERT_TRUE(key->writeString(L"LASTFILE", L""));
    EXPECT_TRUE(key->valueExists(L"LASTFILE")); // present though empty
    // The default value has the empty name and is a value of its own.
    EXPECT_FALSE(key->valueExists(L""));
    ASSERT_TRUE(key->writeString(L"", L"default"));
    EXPECT_TRUE(key->valueExists(L""));

    EXPECT_TRUE(key->deleteValue(L"LASTFILE"));
    EXPECT_FALSE(key->valueExists(L"LASTFILE"));
    // A second deletion returns false, so the result tells a removed value from one that was not
    // there.
    EXPECT_FALSE(key->deleteValue(L"LASTFILE"));
    std::wstring s;
    EXPECT_EQ(key->readString(L"LASTFILE", s), ReadStatus::Missing);
    EXPECT_EQ(key->readString(L"", s), ReadStatus::Ok);
    EXPECT_EQ(s, L"default");
    EXPECT_TRUE(registry->keyExists(Hive::CurrentUser, kKey)); // a key without values stays
}

TEST_F(RegistryContract, PathsAndNamesIgnoreLetterCaseAndOuterSeparators)
{
    // writer stays open to the end of the test, so that later changes made through another key
    // object can be checked against it.
    auto writer = open(L"Software\\Tavemark\\WebServerVexo\\InitAll");
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->writeString(L"LastFile", L"A"));

    for (const wchar_t* spelling : {L"SOFTWARE\\tavemark\\WEBSERVERVEXO\\initall",
                                    L"\\Software\\Tavemark\\WEBSERVERVEXO\\INITALL\\"}) {
        auto reader = open(spelling, false);
        ASSERT_TRUE(reader);
        std::wstring s;
        EXPECT_EQ(reader->readString(L"LASTFILE", s), ReadStatus::Ok);
        EXPECT_EQ(s, L"A");
    }

    // Another spelling writes the same value, and an open key sees it at once.
    auto reader = open(L"SOFTWARE\\tavemark\\WEBSERVERVEXO\\initall", false);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->writeString(L"lastfile", L"B"));
    std::wstring s;
    EXPECT_EQ(writer->readString(L"LastFile", s), ReadStatus::Ok);
    EXPECT_EQ(s, L"B");
    EXPECT_TRUE(reader->deleteValue(L"LASTFILE"));
    // The deletion went through reader under another spelling, and writer must notice it without
    // being opened again.
    EXPECT_FALSE(writer->valueExists(L"LastFile"));
}

// The real hives, read only: the stand-in above must not hide a fault in reaching them.
TEST(RealRegistry, ClassesRootOpensWithoutCreatingAndReadsTheBrowserCommand)
{
    const Registry real;
    // An empty path names the root of the hive itself.
    EXPECT_TRUE(real.keyExists(Hive::ClassesRoot, L""));
    EXPECT_TRUE(real.keyExists(Hive::CurrentUser, L"Software"));
    // The unique suffix keeps the name from matching a class that is really registered.
    const std::wstring missing = L"VexoTest.NoSuchClass." + vexo::test::win32::uniqueSuffix();
    EXPECT_FALSE(real.openKey(Hive::ClassesRoot, missing, false));
    EXPECT_FALSE(real.keyExists(Hive::ClassesRoot, missing));

    auto command = real.openKey(Hive::ClassesRoot, L"http\\shell\\open\\command", false);
    // Skipping returns from the test, so the null pointer is not used below.
    if (!command)
        GTEST_SKIP() << "this system names no program for http";
    std::wstring text;
    // The empty name reads the key's default value, which is where Windows keeps the command line
    // of a shell verb.
    EXPECT_EQ(command->readString(L"", text), ReadStatus::Ok);
    EXPECT_FALSE(text.empty());
}

} // namespace
