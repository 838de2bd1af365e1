// What every settings store must do the way the registry does it, run against each backend.
#include "platform/JsonSettingsStore.h"
#include "platform/MemorySettingsStore.h"
#include "tests/support/TempDir.h"

#ifdef Q_OS_WIN
#include "platform/RegistrySettingsStore.h"
#include "platform/win32/Registry.h"

#include <QUuid>
#endif

#include <gtest/gtest.h>

#include <functional>

using namespace vexo::platform;

namespace {

// Runs one set of tests over each settings backend, so that code using a SettingsStore can rely on
// the same behaviour whichever one is behind it. kBackends pairs a name with a factory; gtest
// makes each pair a test parameter, and the fixture calls the factory with its temporary folder to
// get a new store for every test. The tests then work through the store and key interfaces alone.
// Memory and Json take part on every platform, Registry on Windows only.
struct Backend {
    const char* name;
    std::function<std::unique_ptr<SettingsStore>(const QString& folder)> make;
};

#ifdef Q_OS_WIN
// The registry below a test key of its own, which goes with the store.
class TestRegistryStore : public RegistrySettingsStore {
public:
    explicit TestRegistryStore(const std::wstring& base)
        : RegistrySettingsStore(win32::Registry::below(base)), base_(base)
    {
    }
    ~TestRegistryStore() override
    {
        // Done in the destructor so that the tree also goes after a failed assertion, since gtest
        // destroys the fixture, and the store with it, in either case.
        win32::Registry().deleteKeyTree(win32::Hive::CurrentUser, base_);
    }

private:
    std::wstring base_;
};
#endif

const Backend kBackends[] = {
    {"Memory", [](const QString&) { return std::make_unique<MemorySettingsStore>(); }},
    {"Json",
     [](const QString& folder) {
         // No such file exists in the new folder, so the store starts out empty, as the tests on
         // missing keys need.
         return std::make_unique<JsonSettingsStore>(folder + QStringLiteral("/settings.json"));
     }},
#ifdef Q_OS_WIN
    {"Registry",
     [](const QString&) -> std::unique_ptr<SettingsStore> {
         // A random id in the path gives each store a key of its own, so test runs at the same
         // time do not meet and nothing from an earlier run is found.
         return std::make_unique<TestRegistryStore>(
             (QStringLiteral("Software\\VexoTest\\") + QUuid::createUuid().toString(QUuid::WithoutBraces))
                 .toStdWString());
     }},
#endif
};

const QString kKey = QStringLiteral("Software\\Tavemark\\WEBSERVERVEXO\\INITALL");

class SettingsStoreContract : public ::testing::TestWithParam<Backend> {
protected:
    // Yields null when the key is missing and create is false, which tests use to check for
    // absence.
    std::unique_ptr<SettingsKey> open(const QString& path = kKey, bool create = true)
    {
        return store->openKey(Hive::CurrentUser, path, create);
    }

    vexo::test::TempDir dir;
    // dir must be declared first: the factory needs its path, and members are destroyed in reverse
    // order, so the store is gone before the folder is.
    std::unique_ptr<SettingsStore> store = GetParam().make(dir.path());
};

TEST_P(SettingsStoreContract, EachValueTypeComesBackAsWritten)
{
    const QString text = QStringLiteral("D:\\Daten\\Grüße \"x\" ;=");
    // The length is given because the first byte is zero; without it the array would end there and
    // be empty.
    const QByteArray bytes("\x00\xff\x10\x80", 4);
    {
        // The writing key is closed at the end of this block, so the values are read back through
        // a newly opened one.
        auto key = open();
        ASSERT_TRUE(key);
        ASSERT_TRUE(key->writeString(QStringLiteral("TEXT"), text));
        ASSERT_TRUE(key->writeString(QStringLiteral("EMPTY"), QString()));
        ASSERT_TRUE(key->writeDWord(QStringLiteral("ZERO"), 0));
        ASSERT_TRUE(key->writeDWord(QStringLiteral("MAX"), 0xFFFFFFFFu));
        ASSERT_TRUE(key->writeBinary(QStringLiteral("BYTES"), bytes));
        ASSERT_TRUE(key->writeBinary(QStringLiteral("NOBYTES"), QByteArray()));
    }
    auto key = open(kKey, false);
    ASSERT_TRUE(key);
    // The variables start out filled so that a read which leaves them untouched is noticed. For
    // the same reason EMPTY is read while s still holds the text from TEXT.
    QString s = QStringLiteral("stale");
    quint32 n = 7;
    QByteArray b("stale");
    EXPECT_EQ(key->readString(QStringLiteral("TEXT"), s), ReadStatus::Ok);
    EXPECT_EQ(s, text);
    EXPECT_EQ(key->readString(QStringLiteral("EMPTY"), s), ReadStatus::Ok);
    EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(key->readDWord(QStringLiteral("ZERO"), n), ReadStatus::Ok);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(key->readDWord(QStringLiteral("MAX"), n), ReadStatus::Ok);
    EXPECT_EQ(n, 0xFFFFFFFFu);
    EXPECT_EQ(key->readBinary(QStringLiteral("BYTES"), b), ReadStatus::Ok);
    EXPECT_EQ(b, bytes);
    EXPECT_EQ(key->readBinary(QStringLiteral("NOBYTES"), b), ReadStatus::Ok);
    EXPECT_TRUE(b.isEmpty());

    // A value written again with another type takes the new type.
    ASSERT_TRUE(key->writeDWord(QStringLiteral("TEXT"), 5));
    EXPECT_EQ(key->readDWord(QStringLiteral("TEXT"), n), ReadStatus::Ok);
    EXPECT_EQ(n, 5u);
}

TEST_P(SettingsStoreContract, ReadingWithAnotherTypeFails)
{
    auto key = open();
    ASSERT_TRUE(key);
    // The three values hold "1", 1 and the byte "1", which could easily be converted into each
    // other, so WrongType below shows that the stored type decides and not the content.
    ASSERT_TRUE(key->writeString(QStringLiteral("S"), QStringLiteral("1")));
    ASSERT_TRUE(key->writeDWord(QStringLiteral("D"), 1));
    ASSERT_TRUE(key->writeBinary(QStringLiteral("B"), QByteArray("1")));

    QString s;
    quint32 n = 0;
    QByteArray b;
    // One row per value name. NONE was never written and must give Missing for each type, which
    // keeps an absent value apart from one of another type.
    const struct {
        const char* name;
        ReadStatus asString, asDWord, asBinary;
    } cases[] = {
        {"S", ReadStatus::Ok, ReadStatus::WrongType, ReadStatus::WrongType},
        {"D", ReadStatus::WrongType, ReadStatus::Ok, ReadStatus::WrongType},
        {"B", ReadStatus::WrongType, ReadStatus::WrongType, ReadStatus::Ok},
        {"NONE", ReadStatus::Missing, ReadStatus::Missing, ReadStatus::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(key->readString(name, s), c.asString);
        EXPECT_EQ(key->readDWord(name, n), c.asDWord);
        EXPECT_EQ(key->readBinary(name, b), c.asBinary);
    }
}

TEST_P(SettingsStoreContract, OpeningWithoutCreateLeavesAMissingKeyMissing)
{
    const QString parent = QStringLiteral("Software\\Tavemark");
    EXPECT_FALSE(open(kKey, false));
    EXPECT_FALSE(store->keyExists(Hive::CurrentUser, kKey));
    EXPECT_FALSE(open(kKey, false)); // the failed open created nothing
    EXPECT_FALSE(store->keyExists(Hive::CurrentUser, parent));

    // The returned key is dropped at once, and the checks that follow show that creating it lasts
    // beyond the handle.
    ASSERT_TRUE(open(kKey, true));
    EXPECT_TRUE(store->keyExists(Hive::CurrentUser, kKey));
    EXPECT_TRUE(store->keyExists(Hive::CurrentUser, parent)); // as the registry creates parents
    EXPECT_TRUE(open(parent, false));
    EXPECT_FALSE(store->keyExists(Hive::CurrentUser, kKey + QStringLiteral("\\Below")));
    // "Software\Tave" is the beginning of "Software\Tavemark" as text but not a parent of it. A
    // store that finds parents by comparing prefixes must therefore compare up to a backslash.
    EXPECT_FALSE(store->keyExists(Hive::CurrentUser, QStringLiteral("Software\\Tave")));
    // The hives are separate trees.
    EXPECT_FALSE(store->keyExists(Hive::ClassesRoot, kKey));
    EXPECT_FALSE(store->openKey(Hive::ClassesRoot, kKey, false));
}

TEST_P(SettingsStoreContract, PresenceAndDeletion)
{
    auto key = open();
    ASSERT_TRUE(key);
    EXPECT_FALSE(key->valueExists(QStringLiteral("LASTFILE")));
    ASSERT_TRUE(key->writeString(QStringLiteral("LASTFILE"), QString()));
    EXPECT_TRUE(key->valueExists(QStringLiteral("LASTFILE"))); // present though empty
    // The default value has the empty name and is a value of its own.
    EXPECT_FALSE(key->valueExists(QString()));
    ASSERT_TRUE(key->writeString(QString(), QStringLiteral("default")));
    EXPECT_TRUE(key->valueExists(QString()));

    EXPECT_TRUE(key->deleteValue(QStringLiteral("LASTFILE")));
    EXPECT_FALSE(key->valueExists(QStringLiteral("LASTFILE")));
    // Deleting again reports false, so the result tells whether there was a value to delete.
    EXPECT_FALSE(key->deleteValue(QStringLiteral("LASTFILE")));
    QString s;
    EXPECT_EQ(key->readString(QStringLiteral("LASTFILE"), s), ReadStatus::Missing);
    EXPECT_EQ(key->readString(QString(), s), ReadStatus::Ok);
    EXPECT_EQ(s, u"default");
    EXPECT_TRUE(store->keyExists(Hive::CurrentUser, kKey)); // a key without values stays
}

TEST_P(SettingsStoreContract, PathsAndNamesIgnoreLetterCase)
{
    auto writer = open(QStringLiteral("Software\\Tavemark\\WebServerVexo\\InitAll"));
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->writeString(QStringLiteral("LastFile"), QStringLiteral("A")));

    // Opened without create, so a store that minds letter case fails here instead of quietly
    // making a second key.
    auto reader = open(QStringLiteral("SOFTWARE\\tavemark\\WEBSERVERVEXO\\initall"), false);
    ASSERT_TRUE(reader);
    QString s;
    EXPECT_EQ(reader->readString(QStringLiteral("LASTFILE"), s), ReadStatus::Ok);
    EXPECT_EQ(s, u"A");

    // Another spelling writes the same value, and an open key sees it at once.
    ASSERT_TRUE(reader->writeString(QStringLiteral("lastfile"), QStringLiteral("B")));
    EXPECT_EQ(writer->readString(QStringLiteral("LastFile"), s), ReadStatus::Ok);
    EXPECT_EQ(s, u"B");
    // The value was created as LastFile, rewritten as lastfile and is now deleted as LASTFILE; the
    // other key must find it gone.
    EXPECT_TRUE(reader->deleteValue(QStringLiteral("LASTFILE")));
    EXPECT_FALSE(writer->valueExists(QStringLiteral("LastFile")));
}

INSTANTIATE_TEST_SUITE_P(Backends, SettingsStoreContract, ::testing::ValuesIn(kBackends),
                         [](const ::testing::TestParamInfo<Backend>& param) {
                             // Becomes the end of the test's name, as in PresenceAndDeletion/Json.
                             // gtest accepts only letters, digits and underscores here, and each
                             // name must be unique, which binds the names in kBackends.
                             return std::string(param.param.name);
                         });

} // namespace
