// The JSON settings file: its layout, damaged files, and programs writing it at the same time.
#include "platform/JsonSettingsStore.h"
#include "tests/support/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSysInfo>

#include <gtest/gtest.h>

using namespace vexo::platform;

namespace {

// Checks the file side of JsonSettingsStore: the JSON layout, what becomes of a damaged file, and
// how several stores or processes share one path. The fixture gives each test its own folder and
// builds stores whose callback appends to damages, so a test can tell how often damage was
// reported and where the backup went. Tests either write through a store and look at the raw file,
// or plant raw content and look at it through a store. The tests of lock takeover, links and write
// protection are not built on Windows.
const QString kKey = QStringLiteral("Software\\Tavemark\\WEBSERVERVEXO\\INITALL");

// One call of the store's damage callback; backup is empty when the damaged file could not be set
// aside.
struct Damage {
    QString file;
    QString backup;
};

class JsonSettingsFile : public ::testing::Test {
protected:
    // Each call gives a separate store on the same path, and all of them report into the one
    // damages list. The callback holds this, so a store must not outlive the fixture.
    std::unique_ptr<JsonSettingsStore> makeStore()
    {
        return std::make_unique<JsonSettingsStore>(
            path, [this](const QString& f, const QString& b) {
                damages.append({f, b});
            });
    }

    // Reads the file with Qt's parser instead of the store's own, so the layout is checked
    // independently. Content that is not a JSON object yields an empty object.
    QJsonObject fileObject() const
    {
        return QJsonDocument::fromJson(dir.read(QStringLiteral("settings.json"))).object();
    }

    // dir must come before path, whose initialiser uses it.
    vexo::test::TempDir dir;
    QString path = dir.file(QStringLiteral("settings.json"));
    QList<Damage> damages;
};

TEST_F(JsonSettingsFile, LayoutNamesFullKeyPathsAndTypedValues)
{
    auto store = makeStore();
    {
        auto key = store->openKey(Hive::CurrentUser, kKey, true);
        ASSERT_TRUE(key);
        ASSERT_TRUE(key->writeString(QStringLiteral("LASTFILE"), QStringLiteral("Haus")));
        ASSERT_TRUE(key->writeDWord(QStringLiteral("NOUPDATE"), 1));
        ASSERT_TRUE(
            key->writeBinary(QStringLiteral("VEXDATE"), QByteArray::fromHex("0000000010f9e540")));
        auto http
            = store->openKey(Hive::ClassesRoot, QStringLiteral("http\\shell\\open\\command"), true);
        ASSERT_TRUE(http);
        // A null or empty name means the key's default value, which the file keeps under the name
        // "".
        ASSERT_TRUE(http->writeString(QString(), QStringLiteral("\"C:\\b.exe\" %1")));
        // A key without values must still reach the file, as an empty object.
        ASSERT_TRUE(store->openKey(Hive::CurrentUser, QStringLiteral("Software\\Empty"), true));
    }
    // QJsonObject compares by name and not by position, so the order written here does not matter.
    const QJsonObject expected = QJsonDocument::fromJson(R"({
        "HKEY_CURRENT_USER\\Software\\Tavemark\\WEBSERVERVEXO\\INITALL": {
            "LASTFILE": {"type": "REG_SZ", "data": "Haus"},
            "NOUPDATE": {"type": "REG_DWORD", "data": 1},
            "VEXDATE": {"type": "REG_BINARY", "data": "0000000010f9e540"}
        },
        "HKEY_CLASSES_ROOT\\http\\shell\\open\\command": {
            "": {"type": "REG_SZ", "data": "\"C:\\b.exe\" %1"}
        },
        "HKEY_CURRENT_USER\\Software\\Empty": {}
    })")
                                     .object();
    EXPECT_EQ(fileObject(), expected);

    // A file written by hand in that layout reads back, also through another store.
    dir.write(QStringLiteral("settings.json"), R"({
        "hkey_current_user\\software\\tavemark\\webservervexo\\initall": {
            "DirDat": {"type": "REG_SZ", "data": "D:\\Daten"},
            "VEXDATE": {"type": "REG_BINARY", "data": "00000000001059AB"}
        }
    })");
    // Letter case differs between file and lookup: the path is all lower case in the file, DirDat
    // is read as DIRDAT, and the hex digits AB must give the same bytes as ab.
    auto other = makeStore();
    auto key = other->openKey(Hive::CurrentUser, kKey, false);
    ASSERT_TRUE(key);
    QString s;
    QByteArray b;
    EXPECT_EQ(key->readString(QStringLiteral("DIRDAT"), s), ReadStatus::Ok);
    EXPECT_EQ(s, u"D:\\Daten");
    EXPECT_EQ(key->readBinary(QStringLiteral("VEXDATE"), b), ReadStatus::Ok);
    EXPECT_EQ(b, QByteArray::fromHex("00000000001059ab"));
    EXPECT_TRUE(damages.isEmpty());
}

TEST_F(JsonSettingsFile, DamagedFileIsKeptAsBackupAndReportedOnce)
{
    // Each content must be refused as a whole, even where only one value is wrong. 4294967296 is
    // 2^32, one more than 32 bits hold; "abc" has three hex digits and so no whole number of
    // bytes; A and a are the same key because paths ignore case. The last case carries 5 << 20
    // characters, 5 MiB.
    const struct {
        const char* what;
        QByteArray content;
    } cases[] = {
        {"not JSON", "{\"HKEY_CURRENT_USER\\\\A\": {"},
        {"not an object", "[]"},
        {"key not an object", R"({"HKEY_CURRENT_USER\\A": 5})"},
        {"unknown type",
            R"({"HKEY_CURRENT_USER\\A": {"V": {"type": "REG_EXPAND_SZ", "data": "x"}}})"},
        {"text as number", R"({"HKEY_CURRENT_USER\\A": {"V": {"type": "REG_SZ", "data": 1}}})"},
        {"odd hex", R"({"HKEY_CURRENT_USER\\A": {"V": {"type": "REG_BINARY", "data": "abc"}}})"},
        {"bad hex", R"({"HKEY_CURRENT_USER\\A": {"V": {"type": "REG_BINARY", "data": "0g"}}})"},
        {"negative number",
            R"({"HKEY_CURRENT_USER\\A": {"V": {"type": "REG_DWORD", "data": -1}}})"},
        {"number too big",
            R"({"HKEY_CURRENT_USER\\A": {"V": {"type": "REG_DWORD", "data": 4294967296}}})"},
        {"fraction", R"({"HKEY_CURRENT_USER\\A": {"V": {"type": "REG_DWORD", "data": 1.5}}})"},
        {"no data", R"({"HKEY_CURRENT_USER\\A": {"V": {"type": "REG_SZ"}}})"},
        {"key twice", R"({"HKEY_CURRENT_USER\\A": {}, "HKEY_CURRENT_USER\\a": {}})"},
        {"value twice", R"({"HKEY_CURRENT_USER\\A": {"V": {"type": "REG_SZ", "data": ""},
                                                    "v": {"type": "REG_SZ", "data": ""}}})"},
        // Written twice alike: the parser alone would keep the last and drop the first unseen.
        {"key twice alike", R"({"HKEY_CURRENT_USER\\A": {"V": {"type": "REG_SZ", "data": "1"}},
                                "HKEY_CURRENT_USER\\A": {}})"},
        {"value twice alike", R"({"HKEY_CURRENT_USER\\A": {"V": {"type": "REG_SZ", "data": "1"},
                                                          "V": {"type": "REG_SZ", "data": "2"}}})"},
        {"value twice, once escaped", R"({"HKEY_CURRENT_USER\\A": {"V": {"type": "REG_SZ", "data": "1"},
                                                                  "\u0056": {"type": "REG_SZ", "data": "2"}}})"},
        {"a field twice", R"({"HKEY_CURRENT_USER\\A": {"V": {"type": "REG_SZ", "type": "REG_SZ", "data": ""}}})"},
        {"larger than any settings file", "{\"x\": \"" + QByteArray(5 << 20, 'x') + "\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        damages.clear();
        QFile::remove(path);
        // With the last round's backup still there, the next one would go to ".damaged-2" and the
        // check of the backup's name would fail.
        QFile::remove(path + QStringLiteral(".damaged"));
        dir.write(QStringLiteral("settings.json"), c.content);

        auto store = makeStore();
        EXPECT_FALSE(store->keyExists(Hive::CurrentUser, QStringLiteral("A")));
        EXPECT_FALSE(store->openKey(Hive::CurrentUser, QStringLiteral("A"), false));
        // Two calls have looked at the store by now, yet the damage may be reported only once.
        ASSERT_EQ(damages.size(), 1);
        EXPECT_EQ(damages[0].file, path);
        EXPECT_EQ(damages[0].backup, path + QStringLiteral(".damaged"));
        EXPECT_EQ(dir.read(QStringLiteral("settings.json.damaged")), c.content);

        // Work goes on with an empty store; the backup stays as it is.
        auto key = store->openKey(Hive::CurrentUser, QStringLiteral("A"), true);
        ASSERT_TRUE(key);
        ASSERT_TRUE(key->writeString(QStringLiteral("V"), QStringLiteral("new")));
        EXPECT_EQ(damages.size(), 1);
        EXPECT_EQ(dir.read(QStringLiteral("settings.json.damaged")), c.content);
        // The new file must parse and hold just the key written above, with nothing carried over
        // from the damaged content.
        EXPECT_EQ(JsonSettingsStore::parse(dir.read(QStringLiteral("settings.json")))
                      .value()
                      .keys()
                      .size(),
            1);
    }
}

TEST_F(JsonSettingsFile, SecondDamageGoesToANewBackupAndEmptyFileIsNoDamage)
{
    dir.write(QStringLiteral("settings.json.damaged"), "older backup");
    dir.write(QStringLiteral("settings.json"), "garbage");
    auto store = makeStore();
    EXPECT_FALSE(store->keyExists(Hive::CurrentUser, kKey));
    ASSERT_EQ(damages.size(), 1);
    // The plain backup name is already taken, so the next free one gets a number and the older
    // backup is left alone.
    EXPECT_EQ(damages[0].backup, path + QStringLiteral(".damaged-2"));
    EXPECT_EQ(dir.read(QStringLiteral("settings.json.damaged")), "older backup");
    EXPECT_EQ(dir.read(QStringLiteral("settings.json.damaged-2")), "garbage");

    // The same store looks at the file again here: content of nothing but white space counts as
    // empty, so the number of reports stays at one.
    dir.write(QStringLiteral("settings.json"), " \n");
    EXPECT_FALSE(store->keyExists(Hive::CurrentUser, kKey));
    EXPECT_EQ(damages.size(), 1);
}

TEST_F(JsonSettingsFile, DamagedFileThatCannotBeKeptIsNeverOverwritten)
{
    dir.write(QStringLiteral("settings.json"), "garbage");
    // Without write permission on the folder, no file in it can be created or renamed, so the
    // store has no way to set the damaged file aside.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    // A user such as root can write despite the permissions; the probe finds that out, because the
    // test would prove nothing then.
    const bool folderLocked = !QFile(dir.file(QStringLiteral("probe"))).open(QIODevice::WriteOnly);
    if (!folderLocked) {
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "permissions do not bind this user";
    }

    auto store = makeStore();
    EXPECT_FALSE(store->keyExists(Hive::CurrentUser, kKey));
    EXPECT_FALSE(store->keyExists(Hive::CurrentUser, kKey)); // reported once only
    // Even with create the open must fail: starting over with an empty store would overwrite the
    // only copy of the damaged content.
    EXPECT_FALSE(store->openKey(Hive::CurrentUser, kKey, true));
    // Comes before the ASSERT, which leaves the test at once when it fails; the temporary folder
    // could not be emptied while it is locked.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(damages.size(), 1);
    EXPECT_TRUE(damages[0].backup.isEmpty());
    EXPECT_EQ(dir.read(QStringLiteral("settings.json")), "garbage");
}

// Each store re-reads the file before it writes, so an older picture of the file in one store
// does not wipe out what another store wrote meanwhile.
TEST_F(JsonSettingsFile, TwoStoresKeepEachOthersValues)
{
    auto editor = makeStore();
    auto updater = makeStore();
    auto editorKey = editor->openKey(Hive::CurrentUser, kKey, true);
    // Opened without create, so this succeeds only if the updater finds in the file the key that
    // the editor has just made there.
    auto updaterKey = updater->openKey(Hive::CurrentUser, kKey, false);
    ASSERT_TRUE(editorKey && updaterKey);
    ASSERT_TRUE(editorKey->writeString(QStringLiteral("LASTFILE"), QStringLiteral("Haus")));
    ASSERT_TRUE(updaterKey->writeString(QStringLiteral("RDUR"), QStringLiteral("7")));
    // The decisive write: the editor's last own write was before RDUR was added, so writing from
    // that older picture would drop RDUR.
    ASSERT_TRUE(editorKey->writeString(QStringLiteral("DIRDAT"), QStringLiteral("/d")));

    const QJsonObject values
        = fileObject().value(QStringLiteral("HKEY_CURRENT_USER\\") + kKey).toObject();
    // keys() returns the names sorted, hence this order and not the order of writing.
    EXPECT_EQ(values.keys(), (QStringList{"DIRDAT", "LASTFILE", "RDUR"}));
    QString s;
    EXPECT_EQ(updaterKey->readString(QStringLiteral("DIRDAT"), s), ReadStatus::Ok);
    EXPECT_EQ(s, u"/d");
}

TEST_F(JsonSettingsFile, TwoProgramsWritingAtOnceLoseNothing)
{
    constexpr int kWrites = 200;
    QProcess first;
    QProcess second;
    const QString count = QString::number(kWrites);
    // Each process writes under its own prefix into the same key, a0 to a199 and b0 to b199, so
    // 400 values must be there afterwards. The writer exits with 1 when a write fails and with 3
    // when it was told of damage.
    first.start(QStringLiteral(VEXO_SETTINGS_WRITER), {path, QStringLiteral("a"), count});
    second.start(QStringLiteral(VEXO_SETTINGS_WRITER), {path, QStringLiteral("b"), count});
    ASSERT_TRUE(first.waitForFinished(120000));
    ASSERT_TRUE(second.waitForFinished(120000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(second.exitCode(), 0);

    auto store = makeStore();
    auto key = store->openKey(Hive::CurrentUser, QStringLiteral("Software\\Shared\\Key"), false);
    ASSERT_TRUE(key);
    int missing = 0;
    for (const char* prefix : {"a", "b"}) {
        for (int i = 0; i < kWrites; ++i) {
            quint32 n = 0;
            const QString name = QString::fromLatin1(prefix) + QString::number(i);
            // Each value equals its own index, so a value stored under the wrong name counts as
            // missing too.
            if (key->readDWord(name, n) != ReadStatus::Ok || n != quint32(i))
                ++missing;
        }
    }
    EXPECT_EQ(missing, 0);
    EXPECT_TRUE(damages.isEmpty());
    EXPECT_FALSE(dir.exists(QStringLiteral("settings.json.lock")));
}

#ifndef Q_OS_WIN
// A lock file whose program has died is taken over at once; one that names no program (empty) is
// taken over once it is older than five seconds, since it might be a lock being taken just now.
TEST_F(JsonSettingsFile, LockOfADeadProgramOrOfNobodyIsTakenOver)
{
    const QString lockPath = path + QStringLiteral(".lock");
    QProcess finished;
    finished.start(QStringLiteral("true"));
    ASSERT_TRUE(finished.waitForStarted());
    // Must be read before waitForFinished, because QProcess returns 0 as the id once the process
    // has ended. After that wait the id belongs to a program that is gone.
    const qint64 deadPid = finished.processId();
    ASSERT_TRUE(finished.waitForFinished());
    // The first lock is brand new, so only its dead process id can justify taking it over. The
    // last one is 4500 ms old and passes the five seconds after about 500 ms more, so the store
    // has to keep waiting for it instead of giving up.
    const struct {
        const char* what;
        QByteArray content;
        int ageMs;
    } cases[] = {
        {"dead program", QByteArray::number(deadPid) + "\nvexo\n" + QSysInfo::machineHostName().toUtf8() + "\n", 0},
        {"empty, old", "", 60000},
        {"empty, nearly stale", "", 4500},
    };
    auto store = makeStore();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write(QStringLiteral("settings.json.lock"), c.content);
        QFile lock(lockPath);
        ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
        // The modification time stands for the lock's age, so it is set back after the content has
        // been written; setFileTime needs the file open.
        ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addMSecs(-c.ageMs),
                                     QFileDevice::FileModificationTime));
        lock.close();
        auto key = store->openKey(Hive::CurrentUser, kKey, true);
        ASSERT_TRUE(key);
        EXPECT_TRUE(key->writeString(QStringLiteral("V"), QString::fromLatin1(c.what)));
        // The key is still open here, so the lock is held for a write and not for the life of a
        // key.
        EXPECT_FALSE(dir.exists(QStringLiteral("settings.json.lock")));
    }
}

TEST_F(JsonSettingsFile, WritesThroughALinkAndLeavesAWriteProtectedFile)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
    const QString real = dir.file(QStringLiteral("real/settings.json"));
    // A relative target is resolved from the link's own folder. real/settings.json does not exist
    // yet, so the first write has to create the file through a dangling link.
    ASSERT_TRUE(QFile::link(QStringLiteral("real/settings.json"), path));
    auto store = makeStore();
    auto key = store->openKey(Hive::CurrentUser, kKey, true);
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->writeString(QStringLiteral("LASTFILE"), QStringLiteral("Haus")));
    // Putting a new file in place at path itself, and not at the link's target, would have
    // replaced the link with a plain file.
    EXPECT_TRUE(QFileInfo(path).isSymbolicLink());
    EXPECT_TRUE(JsonSettingsStore::parse(dir.read(QStringLiteral("real/settings.json"))).has_value());
    EXPECT_TRUE(dir.read(QStringLiteral("real/settings.json")).contains("Haus"));

    const QByteArray before = dir.read(QStringLiteral("real/settings.json"));
    // Only the file is protected and its folder stays writable, so replacing the file by a rename
    // would still work; the store must refuse by itself.
    ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_FALSE(key->writeString(QStringLiteral("LASTFILE"), QStringLiteral("Garten")));
    EXPECT_EQ(dir.read(QStringLiteral("real/settings.json")), before);
    // The failed write may leave no temporary file, lock or backup beside the real file.
    EXPECT_EQ(QDir(dir.file(QStringLiteral("real"))).entryList(QDir::Files), QStringList{QStringLiteral("settings.json")});
    QString value;
    // The key must not keep "Garten" in memory after the write failed.
    EXPECT_EQ(key->readString(QStringLiteral("LASTFILE"), value), ReadStatus::Ok);
    EXPECT_EQ(value, u"Haus");
    EXPECT_TRUE(damages.isEmpty());
}
#endif

TEST(JsonSettingsPath, EnvironmentVariableNamesTheFile)
{
    const QByteArray saved = qgetenv("VEXO_SETTINGS_FILE");
    qputenv("VEXO_SETTINGS_FILE", "/tmp/elsewhere/s.json");
    EXPECT_EQ(defaultSettingsFilePath(), u"/tmp/elsewhere/s.json");
    qunsetenv("VEXO_SETTINGS_FILE");
    EXPECT_TRUE(defaultSettingsFilePath().endsWith(u"/Tavemark/vexo-settings.json"));
    EXPECT_TRUE(QDir::isAbsolutePath(defaultSettingsFilePath()));
    // qgetenv gives a null array for a variable that was not set, and then it stays unset as
    // before.
    if (!saved.isNull())
        qputenv("VEXO_SETTINGS_FILE", saved);
}

} // namespace
