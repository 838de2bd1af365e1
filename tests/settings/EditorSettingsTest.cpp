// The editor's settings sequences over a store in memory: reading at start-up, writing, the
// execution engine's file, the update clean-up and the default browser.
#include "editor/settings/EditorSettings.h"
#include "editor/settings/BrowserPath.h"
#include "platform/MemorySettingsStore.h"
#include "shared/DateTimeValue.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>

using namespace vexo;
using namespace vexo::platform;

namespace {

// Runs the editor's settings functions against a MemorySettingsStore, filled anew in each test or
// table row, and compares the resulting EditorValues or store contents. Most tests follow one
// path: put helpers seed registry-like keys, ReadSettings or LoadStartSettings fills the values,
// and the fields are checked. Where writing matters, WriteSettings takes the values back to the
// store, which textOf or RecordingStore then inspects. File lookups and the update clean-up work
// in a temporary folder, and the damaged-file test goes through openEditorSettings and an
// environment variable instead.
const QString kEditor = QStringLiteral("Software\\Tavemark\\WEBSERVERVEXO\\INITALL");
const QString kOrvanis = QStringLiteral("Software\\Tavemark\\OrvanisVexo\\INITALL");
// Consulted only while the kOrvanis key is absent. An OrvanisVexo key hides this one even when it
// lacks the wanted value.
const QString kQuadrimo = QStringLiteral("Software\\Tavemark\\Quadrimo\\INITALL");
const QString kEngine = QStringLiteral("Software\\Tavemark\\TaktorWin\\FILES");

// Opening with create set means that seeding a value also brings its key into being, which matters
// where the mere existence of a key changes the result. ASSERT_TRUE needs a void function and on
// failure leaves only this helper, so the calling test runs on.
void putText(SettingsStore& store, const QString& key, const QString& name, const QString& value)
{
    ASSERT_TRUE(store.openKey(Hive::CurrentUser, key, true)->writeString(name, value));
}

void putNumber(SettingsStore& store, const QString& key, const QString& name, quint32 value)
{
    ASSERT_TRUE(store.openKey(Hive::CurrentUser, key, true)->writeDWord(name, value));
}

void putBytes(SettingsStore& store, const QString& key, const QString& name, const QByteArray& b)
{
    ASSERT_TRUE(store.openKey(Hive::CurrentUser, key, true)->writeBinary(name, b));
}

QString textOf(SettingsStore& store, const QString& key, const QString& name)
{
    QString s;
    auto k = store.openKey(Hive::CurrentUser, key, false);
    return k && k->readString(name, s) == ReadStatus::Ok ? s : QStringLiteral("<none>");
}

// Forwards to a store in memory and notes every write, in order.
class RecordingStore : public SettingsStore {
public:
    std::unique_ptr<SettingsKey> openKey(Hive hive, const QString& path, bool create) override
    {
        auto key = inner.openKey(hive, path, create);
        // A key that could not be opened stays null instead of being wrapped, so callers still see
        // it as missing.
        return key ? std::make_unique<Key>(std::move(key), writes) : nullptr;
    }
    bool keyExists(Hive hive, const QString& path) override { return inner.keyExists(hive, path); }

    MemorySettingsStore inner;
    QStringList writes;

private:
    // Wraps one opened key. Reads pass straight through, while the three write calls first add
    // their type and value name to the store's list. The key path is not noted, so equal names
    // under different keys look the same.
    class Key : public SettingsKey {
    public:
        Key(std::unique_ptr<SettingsKey> k, QStringList& log)
            : k_(std::move(k))
            , log_(log)
        {
        }
        bool valueExists(const QString& n) const override { return k_->valueExists(n); }
        ReadStatus readString(const QString& n, QString& o) const override
        {
            return k_->readString(n, o);
        }
        ReadStatus readDWord(const QString& n, quint32& o) const override
        {
            return k_->readDWord(n, o);
        }
        ReadStatus readBinary(const QString& n, QByteArray& o) const override
        {
            return k_->readBinary(n, o);
        }
        bool writeString(const QString& n, const QString& v) override
        {
            // Noted before the inner write, so the entry appears even if that write reports
            // failure.
            log_.append(QStringLiteral("text ") + n);
            return k_->writeString(n, v);
        }
        bool writeDWord(const QString& n, quint32 v) override
        {
            log_.append(QStringLiteral("number ") + n);
            return k_->writeDWord(n, v);
        }
        bool writeBinary(const QString& n, const QByteArray& v) override
        {
            log_.append(QStringLiteral("bytes ") + n);
            return k_->writeBinary(n, v);
        }
        // Deletions are forwarded but leave no entry in the list.
        bool deleteValue(const QString& n) override { return k_->deleteValue(n); }

    private:
        std::unique_ptr<SettingsKey> k_;
        // Refers to the writes list of the RecordingStore that opened the key, so a key must not
        // outlive its store.
        QStringList& log_;
    };
};

TEST(ReadSettings, FirstRunFindsNothingAndClosingWritesTheFourValues)
{
    RecordingStore store;
    EditorValues values;
    ReadSettings(values, store);
    EXPECT_TRUE(values.GroupName.isEmpty());
    EXPECT_TRUE(values.DataDir.isEmpty());
    EXPECT_TRUE(values.ExecFileName.isEmpty());
    EXPECT_EQ(values.StoredExecFileDate, 0.0);
    EXPECT_TRUE(store.writes.isEmpty());
    EXPECT_FALSE(store.keyExists(Hive::CurrentUser, kEditor)); // reading creates nothing

    values.GroupName = QStringLiteral("Haus");
    values.DataDir = QStringLiteral("/daten");
    values.ProgramDir = QStringLiteral("/programm/");
    // The date to be stored comes from the model, whereas reading puts it in StoredExecFileDate.
    // The two fields are separate, so a read does not by itself change what the next write stores.
    values.Model.ExecFileDate = 45000.5;
    ASSERT_TRUE(WriteSettings(values, store));
    // Comparing the whole list fixes both the order and the absence of further writes;
    // ExecFileName, for one, is not stored.
    EXPECT_EQ(store.writes,
        (QStringList{"text LASTFILE", "text DIRDAT", "text DIRPGM", "bytes VEXDATE"}));
    EXPECT_EQ(textOf(store, kEditor, QStringLiteral("LASTFILE")), u"Haus");
    EXPECT_EQ(textOf(store, kEditor, QStringLiteral("DIRDAT")), u"/daten");
    EXPECT_EQ(textOf(store, kEditor, QStringLiteral("DIRPGM")), u"/programm/");
    QByteArray date;
    ASSERT_EQ(store.openKey(Hive::CurrentUser, kEditor, false)
                  ->readBinary(QStringLiteral("VEXDATE"), date),
        ReadStatus::Ok);
    // As a 64-bit number the double is 0x40E5F91000000000: 45000.5 is hex AFC8.8, or 1.373...
    // times 2 to the 15th. Lowest byte first, that gives 00 00 00 00 10 f9 e5 40.
    EXPECT_EQ(date.toHex(), "0000000010f9e540"); // 45000.5 as a little-endian double

    EditorValues next;
    ReadSettings(next, store);
    EXPECT_EQ(next.GroupName, u"Haus");
    EXPECT_EQ(next.DataDir, u"/daten");
    EXPECT_EQ(next.StoredExecFileDate, 45000.5);
}

TEST(ReadSettings, DataFolderFromTheHostProduct)
{
    const struct {
        const char* what;
        // Unset leaves DIRDAT out, while an empty text is really written as an empty DIRDAT. Both
        // let the host folder in, but two blanks do not: that row expects an empty result although
        // the host offers /o.
        std::optional<QString> editorDir;
        std::optional<QString> orvanisDir; // the key exists when set, "" for a key without DIRDAT
        std::optional<QString> quadrimoDir;
        const char* expected;
    } cases[] = {
        {"editor's own folder first", QStringLiteral("/e"), QStringLiteral("/o"), std::nullopt,
            "/e"},
        {"host folder when the editor has none", QString(), QStringLiteral("/o"), std::nullopt,
            "/o"},
        {"OrvanisVexo hides Quadrimo", std::nullopt, QString(), QStringLiteral("/q"), ""},
        {"Quadrimo without OrvanisVexo", std::nullopt, std::nullopt, QStringLiteral("/q"), "/q"},
        {"a blank folder counts as one, then becomes empty", QStringLiteral("  "),
            QStringLiteral("/o"), std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemorySettingsStore store;
        if (c.editorDir)
            putText(store, kEditor, QStringLiteral("DIRDAT"), *c.editorDir);
        if (c.orvanisDir) {
            // Creates the key without any value, the state in which OrvanisVexo has no folder to
            // give yet still hides Quadrimo's /q.
            store.openKey(Hive::CurrentUser, kOrvanis, true);
            if (!c.orvanisDir->isEmpty())
                putText(store, kOrvanis, QStringLiteral("DIRDAT"), *c.orvanisDir);
        }
        if (c.quadrimoDir)
            putText(store, kQuadrimo, QStringLiteral("DIRDAT"), *c.quadrimoDir);
        EditorValues values;
        ReadSettings(values, store);
        EXPECT_EQ(values.DataDir, QString::fromUtf8(c.expected));
    }

    // The borrowed folder becomes the editor's own at the next write.
    MemorySettingsStore store;
    putText(store, kOrvanis, QStringLiteral("DIRDAT"), QStringLiteral("/o"));
    EditorValues values;
    ReadSettings(values, store);
    ASSERT_TRUE(WriteSettings(values, store));
    EXPECT_EQ(textOf(store, kEditor, QStringLiteral("DIRDAT")), u"/o");
}

// The engine's CUREXECFILE wins if that file exists in the data folder. Otherwise the base name of
// the host's LOADFILE is tried with VEX and then VEP, whatever its own extension: House.xyz still
// finds House.VEX. Without the engine key the result is empty, even when a matching project file
// exists.
TEST(ReadSettings, ExecutionFileFromEngineOrHostProject)
{
    test::TempDir dir;
    const struct {
        const char* what;
        bool engineKey;
        const char* curExecFile; // nullptr: no such value
        const char* loadFile; // in OrvanisVexo; nullptr: no such value
        QStringList existing; // files in the data folder
        const char* expected; // in the data folder, or empty
    } cases[] = {
        {"engine's file exists", true, "Cur.vex", "House.VEP", {"Cur.vex", "House.VEX"}, "Cur.vex"},
        {"VEX before VEP", true, "Cur.vex", "House.VEP", {"House.VEX", "House.VEP"}, "House.VEX"},
        {"VEP when no VEX", true, "Cur.vex", "House.VEP", {"House.VEP"}, "House.VEP"},
        {"neither", true, "Cur.vex", "House.VEP", {}, ""},
        {"engine key without CUREXECFILE", true, nullptr, "House.xyz", {"House.VEX"}, "House.VEX"},
        {"no LOADFILE", true, "Cur.vex", nullptr, {"House.VEX"}, ""},
        {"engine key missing", false, nullptr, "House.VEP", {"House.VEX", "House.VEP"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one folder, so files of the row before must go first. House.VEX left from
        // the second row would otherwise be found in the third, which expects House.VEP.
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.file(name));
        for (const QString& name : c.existing)
            dir.write(name, "x");
        MemorySettingsStore store;
        putText(store, kEditor, QStringLiteral("DIRDAT"), dir.nativePath());
        if (c.engineKey)
            store.openKey(Hive::CurrentUser, kEngine, true);
        if (c.curExecFile)
            putText(
                store, kEngine, QStringLiteral("CUREXECFILE"), QString::fromUtf8(c.curExecFile));
        if (c.loadFile)
            putText(store, kOrvanis, QStringLiteral("LOADFILE"),
                dir.nativeFile(QString::fromUtf8(c.loadFile)));
        EditorValues values;
        ReadSettings(values, store);
        // The first character of expected tells an empty text from a name. An empty one must
        // compare with an empty string, not with the path of the folder itself.
        EXPECT_EQ(
            values.ExecFileName, *c.expected ? dir.nativeFile(QString::fromUtf8(c.expected)) : QString());
    }

    // The host project named by Quadrimo counts only when OrvanisVexo is absent.
    dir.write(QStringLiteral("House.VEX"), "x");
    MemorySettingsStore store;
    store.openKey(Hive::CurrentUser, kEngine, true);
    // The key has no LOADFILE, yet its presence is enough to keep Quadrimo's from being used.
    store.openKey(Hive::CurrentUser, kOrvanis, true);
    putText(store, kQuadrimo, QStringLiteral("LOADFILE"), dir.file(QStringLiteral("House.VEP")));
    EditorValues values;
    ReadSettings(values, store);
    EXPECT_TRUE(values.ExecFileName.isEmpty());
}

// A wrong type leaves the three text fields empty, even those whose stored values were good. The
// date shows how far reading got: it stays 0.0 when DIRDAT, LASTFILE or VEXDATE itself is wrong,
// but keeps 100.25 when the failure comes later, in LOADFILE or CUREXECFILE.
TEST(ReadSettings, ValueOfWrongTypeEndsTheReading)
{
    // 100.25 has an exact binary form, so the value can be compared for equality after its trip
    // through bytes.
    const double stored = 100.25;
    const struct {
        const char* what;
        QString key;
        const char* name;
        bool asText; // the wrong value is a text, else a number
        double expectedStored;
    } cases[] = {
        {"DIRDAT", kEditor, "DIRDAT", false, 0.0},
        {"LASTFILE", kEditor, "LASTFILE", false, 0.0},
        {"VEXDATE as text", kEditor, "VEXDATE", true, 0.0},
        {"host LOADFILE after VEXDATE", kOrvanis, "LOADFILE", false, stored},
        {"CUREXECFILE after VEXDATE", kEngine, "CUREXECFILE", false, stored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemorySettingsStore store;
        // Each row starts from a complete set of well-typed values and then spoils one, so the
        // failure can be put down to that value alone.
        putText(store, kEditor, QStringLiteral("DIRDAT"), QStringLiteral("/e"));
        putText(store, kEditor, QStringLiteral("LASTFILE"), QStringLiteral("Haus"));
        putBytes(store, kEditor, QStringLiteral("VEXDATE"), dateTimeValueBytes(stored));
        putText(store, kEngine, QStringLiteral("CUREXECFILE"), QStringLiteral("Haus.VEX"));
        const QString name = QString::fromUtf8(c.name);
        if (c.asText)
            putText(store, c.key, name, QStringLiteral("1"));
        else
            putNumber(store, c.key, name, 1);

        EditorValues values;
        ReadSettings(values, store);
        EXPECT_TRUE(values.GroupName.isEmpty());
        EXPECT_TRUE(values.DataDir.isEmpty());
        EXPECT_TRUE(values.ExecFileName.isEmpty());
        EXPECT_EQ(values.StoredExecFileDate, c.expectedStored);
    }

    // A date of another length is as wrong as another type.
    MemorySettingsStore store;
    putText(store, kEditor, QStringLiteral("LASTFILE"), QStringLiteral("Haus"));
    // Four bytes instead of the eight of a double. The good LASTFILE is dropped with it.
    putBytes(store, kEditor, QStringLiteral("VEXDATE"), QByteArray(4, '\0'));
    EditorValues values;
    ReadSettings(values, store);
    EXPECT_TRUE(values.GroupName.isEmpty());

    // A host folder that is not needed is not read, so its type does not matter.
    MemorySettingsStore quiet;
    putText(quiet, kEditor, QStringLiteral("DIRDAT"), QStringLiteral("/e"));
    putText(quiet, kEditor, QStringLiteral("LASTFILE"), QStringLiteral("Haus"));
    putNumber(quiet, kOrvanis, QStringLiteral("DIRDAT"), 1);
    EditorValues kept;
    ReadSettings(kept, quiet);
    EXPECT_EQ(kept.GroupName, u"Haus");
    EXPECT_EQ(kept.DataDir, u"/e");
}

TEST(ReadCurExecFile, TakesTheEngineFileWhetherItExistsOrNot)
{
    const struct {
        const char* what;
        bool key;
        std::optional<quint32> asNumber;
        const char* value;
        const char* expected;
    } cases[] = {
        {"value", true, std::nullopt, "Neu.VEX", "/daten/Neu.VEX"},
        {"key missing", false, std::nullopt, nullptr, "old"},
        {"value missing", true, std::nullopt, nullptr, "old"},
        {"value of wrong type", true, 5u, nullptr, "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemorySettingsStore store;
        if (c.key)
            store.openKey(Hive::CurrentUser, kEngine, true);
        if (c.value)
            putText(store, kEngine, QStringLiteral("CUREXECFILE"), QString::fromUtf8(c.value));
        if (c.asNumber)
            putNumber(store, kEngine, QStringLiteral("CUREXECFILE"), *c.asNumber);
        EditorValues values;
        values.DataDir = QDir::toNativeSeparators(QStringLiteral("/daten"));
        // A recognisable earlier name, so that an untouched field can be told from a cleared one.
        values.ExecFileName = QStringLiteral("old");
        ReadCurExecFile(values, store);
        EXPECT_EQ(values.ExecFileName, QDir::toNativeSeparators(QString::fromUtf8(c.expected)));
    }
}

TEST(CleanUpUpdate, RemovesTheInstallersAndAnEmptiedFolder)
{
    test::TempDir dir;
    // Ends in a separator, the same form that LoadStartSettings gives ProgramDir.
    const QString programDir = dir.path() + u'/';
    CleanUpUpdate(programDir); // no folder: nothing happens

    QDir().mkpath(dir.file(QStringLiteral("_updatetemp")));
    dir.write(QStringLiteral("_updatetemp/UpdateWEBServerVexo.exe"), "x");
    dir.write(QStringLiteral("_updatetemp/UpdateWEBServerVexoPC.exe"), "x");
    // A file that is not an installer must survive, and it keeps the folder from being removed in
    // this pass.
    dir.write(QStringLiteral("_updatetemp/other.txt"), "x");
    CleanUpUpdate(programDir);
    EXPECT_FALSE(dir.exists(QStringLiteral("_updatetemp/UpdateWEBServerVexo.exe")));
    EXPECT_FALSE(dir.exists(QStringLiteral("_updatetemp/UpdateWEBServerVexoPC.exe")));
    EXPECT_TRUE(dir.exists(QStringLiteral("_updatetemp/other.txt")));

    // One installer already gone does not stop the rest.
    QFile::remove(dir.file(QStringLiteral("_updatetemp/other.txt")));
    // Only the second installer is put back. The clean-up must pass over the missing first one,
    // delete this one and then remove the folder, which is now empty.
    dir.write(QStringLiteral("_updatetemp/UpdateWEBServerVexoPC.exe"), "x");
    CleanUpUpdate(programDir);
    EXPECT_FALSE(dir.exists(QStringLiteral("_updatetemp")));
}

// With a leading quote the program is the text up to the next quote, and a missing closing quote
// gives nothing. Without a leading quote the whole command is returned, arguments included, as the
// browser.exe row shows.
TEST(DefaultBrowserPath, ProgramOfTheOpenCommand)
{
    // Counting from 0, the opening quote is at 0, the name fills 1 to 1022 and the closing quote
    // stands at 1023, the last position still accepted. One more letter moves it to 1024 and the
    // result is empty.
    const QString longName(1022, u'a');
    const struct {
        QString command;
        QString program;
    } cases[] = {
        {QStringLiteral(R"("C:\Program Files\Firefox\firefox.exe" -osint -url "%1")"),
            QStringLiteral(R"(C:\Program Files\Firefox\firefox.exe)")},
        {QStringLiteral(R"(C:\Browser\browser.exe "%1")"),
            QStringLiteral(R"(C:\Browser\browser.exe "%1")")},
        {QStringLiteral(R"("C:\unterminated.exe %1)"), QString()},
        {QStringLiteral(R"("")"), QString()}, {QString(), QString()},
        {u'"' + longName + u'"', longName},
        {u'"' + longName + u'a' + u'"', QString()}, // the closing quote lies beyond 1023
    };
    for (const auto& c : cases)
        EXPECT_EQ(browserProgramOfCommand(c.command), c.program)
            << c.command.left(60).toStdString();
}

TEST(DefaultBrowserPath, StoreFirstThenDesktop)
{
    test::TempDir dir;
    QDir().mkpath(dir.file(QStringLiteral("bin")));
    dir.write(QStringLiteral("bin/xdg-open"), "#!/bin/sh\n");
    QFile::setPermissions(dir.file(QStringLiteral("bin/xdg-open")),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    DesktopEnvironment desktop;
    desktop.searchPath = {dir.file(QStringLiteral("bin"))};
    const QString command = QStringLiteral("http\\shell\\open\\command");

    MemorySettingsStore store;
#ifndef Q_OS_WIN // the desktop's lookup is X11's; on Windows only the registry names a browser
    EXPECT_EQ(DefaultBrowserPath(store, desktop), dir.file(QStringLiteral("bin/xdg-open")));
#endif
    desktop.searchPath = {dir.file(QStringLiteral("nothing"))};
    EXPECT_EQ(DefaultBrowserPath(store, desktop), QString());

    // The desktop lookup could succeed again from here on, so the empty results below show that an
    // existing key rules it out.
    desktop.searchPath = {dir.file(QStringLiteral("bin"))};
    auto key = store.openKey(Hive::ClassesRoot, command, true);
    EXPECT_EQ(DefaultBrowserPath(store, desktop), QString()); // key without value: no fallback
    // An empty name addresses the key's default value, where Windows keeps the open command.
    key->writeString(QString(), QStringLiteral(R"("C:\b\browser.exe" -- "%1")"));
    EXPECT_EQ(DefaultBrowserPath(store, desktop), u"C:\\b\\browser.exe");
    // A number in place of the text gives an empty path, again without turning to the desktop.
    key->writeDWord(QString(), 1);
    EXPECT_EQ(DefaultBrowserPath(store, desktop), QString());
}

TEST(StartSettings, EmptyDataFolderBecomesTheUsersOwn)
{
    MemorySettingsStore store;
    // With a command in the store the result does not depend on which browser the test machine
    // has. The text has no quotes, so it comes back whole.
    store.openKey(Hive::ClassesRoot, QStringLiteral("http\\shell\\open\\command"), true)
        ->writeString(QString(), QStringLiteral("browser"));
    EditorValues values;
    // The store holds no engine key, so only a reset during loading can empty this field.
    values.ExecFileName = QStringLiteral("left over");
    LoadStartSettings(values, store);
    EXPECT_TRUE(values.ExecFileName.isEmpty());
    EXPECT_TRUE(values.ProgramDir.endsWith(QDir::separator()));
    EXPECT_EQ(values.DataDir, defaultDataDir());
    EXPECT_TRUE(values.DataDir.endsWith(u"Vexo WEB-Server"));
    EXPECT_EQ(values.BrowserPath, u"browser");

    // The second load reuses values that still hold the default folder, and the stored one must
    // replace it.
    putText(store, kEditor, QStringLiteral("DIRDAT"), QStringLiteral("/e"));
    LoadStartSettings(values, store);
    EXPECT_EQ(values.DataDir, u"/e");
}

TEST(StartSettings, DamagedSettingsFileIsReportedInGerman)
{
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("s.json"));
    dir.write(QStringLiteral("s.json"), "{");
    // A null array means the variable was not set, as distinct from set but empty; the restoring
    // code below relies on this.
    const QByteArray saved = qgetenv("VEXO_SETTINGS_FILE");
    qputenv("VEXO_SETTINGS_FILE", file.toLocal8Bit());
    RecordingMessages messages;
    {
        // The inner block ends the store's life before the variable is restored, and messages,
        // declared outside, outlives the store that reports to it.
        auto store = openEditorSettings(messages);
        EditorValues values;
        ReadSettings(values, *store);
        // The second read must not repeat the warning; exactly one entry is expected below.
        ReadSettings(values, *store);
    }
    // Restored ahead of the assertions, because a failing ASSERT leaves the test at once and would
    // pass the changed variable on to later tests.
    if (saved.isNull())
        qunsetenv("VEXO_SETTINGS_FILE");
    else
        qputenv("VEXO_SETTINGS_FILE", saved);
    // Must be an ASSERT, as the next lines index the first entry. In the expected text, the single
    // arg call fills both %1 places with the same path.
    ASSERT_EQ(messages.entries.size(), 1);
    EXPECT_EQ(messages.entries[0].kind, RecordingMessages::Entry::Warning);
    EXPECT_EQ(messages.entries[0].text,
        QStringLiteral("Die Einstellungsdatei %1 ist beschädigt und wird als leer behandelt. "
                       "Sie wurde als %1.damaged gesichert.")
            .arg(QDir::toNativeSeparators(file)));
}

} // namespace
