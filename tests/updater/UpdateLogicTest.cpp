// The updater's decisions without a window or a network: markers, versions, the installer and
// its digest, addresses, the progress bar and the settings values.
#include "updater/UpdateLogic.h"

#include "platform/MemorySettingsStore.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <limits>

using namespace vexo;
using namespace vexo::updater;
using platform::Hive;
using platform::MemorySettingsStore;

namespace {

// Checks the updater's decisions as plain calls, mostly as a table of inputs and expected results
// with a loop that names the input of a failing row. The settings tests build registry keys in a
// MemorySettingsStore, run the reading or writing function on it and look at the outcome. The
// updater's values lie under the editor key, while the two product keys matter by their mere
// existence.
const QString kEditor = QStringLiteral("Software\\Tavemark\\WEBSERVERVEXO\\INITALL");
const QString kOrvanis = QStringLiteral("Software\\Tavemark\\OrvanisVexo\\INITALL");
const QString kQuadrimo = QStringLiteral("Software\\Tavemark\\Quadrimo\\INITALL");

// Reads UTF-8 because some rows hold umlauts; as Latin-1 the ü of Grüße would become two
// characters.
QString q(const char* s)
{
    return QString::fromUtf8(s);
}

TEST(MarkerValue, FirstMarkerUpToItsEndAtMost1024Characters)
{
    const QString longTail = QString(2000, u'x');
    // The name has to follow the opening mark directly, in the same letter case, and be followed
    // by the equals sign, so VERSIONX does not pass for VERSION. The value is taken as it stands,
    // with its blanks and entities. A missing marker and an empty one both give an empty text.
    const struct {
        QString page;
        const char* key;
        QString value;
    } cases[] = {
        {q("<p><!VERSION=2.3 / 200910!></p>"), "VERSION", q("2.3 / 200910")},
        {q("<!INFO=erste!><!INFO=zweite!>"), "INFO", q("erste")},
        {q("<!INFO= mit Blanks &auml; !>"), "INFO", q(" mit Blanks &auml; ")},
        {q("<!SIZE=!>"), "SIZE", q("")},
        {q("<!info=klein!>"), "INFO", q("")},
        {q("<! INFO=blank!>"), "INFO", q("")},
        {q("<!VERSIONX=1!><!VERSION=2!>"), "VERSION", q("2")},
        {q("<!UFILE=a.exe;b.exe!>"), "UFILE", q("a.exe;b.exe")},
        {q("kein Marker"), "INFO", q("")},
        {q("<!INFO=ohne Ende"), "INFO", q("ohne Ende")},
        {q("<!INFO=") + longTail, "INFO", QString(1024, u'x')},
        // the closing mark beyond the 1024 characters does not count
        {q("<!INFO=") + longTail + q("!>"), "INFO", QString(1024, u'x')},
        {q("<!INFO=") + QString(1022, u'y') + q("!>z"), "INFO", QString(1022, u'y')},
    };
    // The limit covers the closing mark: 1022 characters and the two of the mark make exactly
    // 1024, so the mark still ends the value. After 2000 characters it lies outside, and the first
    // 1024 are returned.
    for (const auto& c : cases)
        EXPECT_EQ(markerValue(c.page, q(c.key)), c.value) << c.page.left(60).toStdString();
}

TEST(VersionComparison, TextsCompareCodeByCode)
{
    // The first differing character decides: in 2.10 against 2.9 the 1 has code 49 and the 9 has
    // 57, so 2.10 is not newer. An empty text comes before any other, so a page without a version
    // offers no update.
    const struct {
        const char* available;
        const char* installed;
        bool newer;
    } cases[] = {
        {"2.3 / 200910", "2.2 / 200910", true},
        {"2.2 / 200911", "2.2 / 200910", true},
        {"2.2 / 200910", "2.2 / 200910", false},
        {"2.1 / 201001", "2.2 / 200910", false},
        {"2.10 / 200910", "2.9 / 200910", false}, // as texts, not as numbers
        {"2.2 / 200910a", "2.2 / 200910", true},  // a longer text that begins with the other
        {"", "2.2 / 200910", false},
        {"a", "B", true},                          // letter case counts by code
    };
    for (const auto& c : cases)
        EXPECT_EQ(isNewerVersion(q(c.available), q(c.installed)), c.newer) << c.available;
}

TEST(CommandLineArgument, ThreeFieldsModeAOnlyIsAutomatic)
{
    // Fields are separated by semicolons, but not within quotes: x;"2;2";1 has three fields, and
    // the quotes stay part of the version. Missing fields are empty. The mode is kept as given, so
    // a capital A is stored but is not automatic.
    const struct {
        const char* argument;
        const char* mode;
        const char* version;
        const char* release;
        bool automatic;
    } cases[] = {
        {"m;2.2;200910", "m", "2.2", "200910", false},
        {"a;2.2;200910", "a", "2.2", "200910", true},
        {"A;2.2;200910", "A", "2.2", "200910", false},
        {"m;2.2", "m", "2.2", "", false},
        {"", "", "", "", false},
        {"x;\"2;2\";1", "x", "\"2;2\"", "1", false},
    };
    for (const auto& c : cases) {
        const CommandLine line = parseCommandLine(q(c.argument));
        EXPECT_EQ(line.mode, q(c.mode)) << c.argument;
        EXPECT_EQ(line.version, q(c.version)) << c.argument;
        EXPECT_EQ(line.release, q(c.release)) << c.argument;
        EXPECT_EQ(isAutomaticMode(line.mode), c.automatic) << c.argument;
    }
    // This is the form the VERSION marker uses, so the installed version can be compared with it
    // as text.
    EXPECT_EQ(versionText(q("2.2"), q("200910")), q("2.2 / 200910"));
}

TEST(Installer, NameAndDigestFollowTheSameField)
{
    // Position 0 is for the normal installation and position 1 for the PC one, in both lists, so a
    // digest stays with its own file. Blanks around an entry are dropped.
    const struct {
        const char* ufile;
        const char* sha;
        bool pc;
        const char* name;
        const char* digest;
    } cases[] = {
        {"Up.exe", "d1", false, "Up.exe", "d1"},
        {"Up.exe;UpPC.exe", "d1;d2", false, "Up.exe", "d1"},
        {"Up.exe;UpPC.exe", "d1;d2", true, "UpPC.exe", "d2"},
        {"Up.exe", "d1", true, "", ""}, // one name only: nothing for the PC installation
        {"Up.exe; UpPC.exe ", "d1 ; d2", true, "UpPC.exe", "d2"},
        {"Up.exe", "d1;d2", false, "Up.exe", "d1;d2"}, // one name, two digests: no usable digest
        {"", "", false, "", ""},
    };
    for (const auto& c : cases) {
        // With one name but two digests the digest text stays whole, d1;d2. Such a pair is no
        // SHA-256 digest, as the last check on digests shows, so it cannot match a download.
        const InstallerChoice choice = chooseInstaller(q(c.ufile), q(c.sha), c.pc);
        EXPECT_EQ(choice.name, q(c.name)) << c.ufile << " pc=" << c.pc;
        EXPECT_EQ(choice.digest, q(c.digest)) << c.ufile << " pc=" << c.pc;
    }
}

TEST(Installer, OnlyPlainFileNamesPass)
{
    // An empty text means no problem. CONSOLE.exe only begins like the device name CON and has to
    // pass, and letters outside ASCII are allowed.
    for (const char* good : {"UpdateWEBServerVexo.exe", "UpdateWEBServerVexoPC.exe", "setup-2.3.msi",
                             "Grüße.exe", "CONSOLE.exe"})
        EXPECT_EQ(installerNameProblem(q(good)), QString()) << good;
    // Covers names that lead to another folder or drive, characters Windows forbids, a blank at
    // the start, a dot at the end and doubled dots. Device names are refused in any letter case
    // and with an extension too, as nul.exe and COM1.exe show.
    for (const char* bad : {"", "   ", "../evil.exe", "..\\evil.exe", "sub/x.exe", "sub\\x.exe",
                            "/etc/passwd", "C:evil.exe", "C:\\Windows\\x.exe", "..", ".", "a..exe",
                            "x.exe.", " x.exe", "x?.exe", "x*.exe", "a<b.exe", "a|b.exe", "a\"b.exe",
                            "tab\t.exe", "NUL", "nul.exe", "COM1.exe", "lpt9"})
        EXPECT_NE(installerNameProblem(q(bad)), QString()) << bad;
    // A name of blanks alone gets the message for a missing file, not the one for a bad name.
    EXPECT_EQ(installerNameProblem(q("  ")), q("die Update-Information nennt keine Installationsdatei"));
}

TEST(Installer, DigestMustBeSha256OfTheBytes)
{
    const QByteArray bytes = "MZ installer bytes";
    const QByteArray actual = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    const QString hex = QString::fromLatin1(actual.toHex());
    EXPECT_TRUE(digestMatches(actual, hex));
    EXPECT_TRUE(digestMatches(actual, hex.toUpper()));
    EXPECT_TRUE(digestMatches(actual, q(" ") + hex + q(" ")));
    // Changes the last digit only, 0 to 1 and anything else to 0, so the text is still 64 hex
    // digits but surely another digest.
    EXPECT_FALSE(digestMatches(actual, hex.left(63) + (hex.endsWith(u'0') ? q("1") : q("0"))));
    EXPECT_FALSE(digestMatches(actual, hex.left(62)));
    EXPECT_FALSE(digestMatches(actual, QString()));
    // Both sides agree here, but MD5 has 16 bytes and 32 hex digits: equality alone is not enough,
    // the length has to be that of SHA-256.
    EXPECT_FALSE(digestMatches(QCryptographicHash::hash(bytes, QCryptographicHash::Md5),
                               QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex())));
    // The right length, but g is not a hex digit.
    EXPECT_FALSE(isSha256Digest(QString(64, u'g')));
    EXPECT_FALSE(isSha256Digest(hex + q(";") + hex));
}

TEST(Addresses, HttpsEverywherePlainHttpOnlyOnThisMachine)
{
    const struct {
        const char* address;
        bool allowed;
    } cases[] = {
        {"https://updates.example.org/updates/x.php", true},
        {"HTTPS://updates.example.org/", true},
        {"http://127.0.0.1:8080/updates/", true},
        {"http://127.5.6.7/", true},
        {"http://localhost:1234/", true},
        {"http://[::1]:1234/", true},
        {"http://updates.example.org/", false},
        {"http://127.0.0.1.example.org/", false},
        {"http://128.0.0.1/", false},
        {"http://10.0.0.1/", false},
        {"ftp://updates.example.org/x.exe", false},
        {"file:///tmp/x.exe", false},
        {"https://", false},
        {"UpdateWEBServerVexo.exe", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isAllowedAddress(QUrl(q(c.address))), c.allowed) << c.address;
}

TEST(Addresses, RequestNamesScriptAndInstallation)
{
    // {version} and {release} are places to be filled in; the rest of the query goes into the
    // address as it is.
    const QString query = q("program=WEBServerVexo&version={version}&release={release}");
    EXPECT_EQ(updateRequestAddress(q("https://updates.example.org"), false, query, q("2.2"), q("200910")),
              QUrl(q("https://updates.example.org/updates/UpdateWSVexo.php"
                     "?program=WEBServerVexo&version=2.2&release=200910")));
    // The slash at the end of the base is not doubled, and true selects the PC script. The values
    // are percent-encoded: a&b becomes a%26b, as a bare & would begin another parameter.
    EXPECT_EQ(updateRequestAddress(q("https://updates.example.org/base/"), true, query, q("2 2"), q("a&b")),
              QUrl(q("https://updates.example.org/base/updates/UpdateWSVexoPC.php"
                     "?program=WEBServerVexo&version=2%202&release=a%26b")));
    // An empty query leaves the question mark out too.
    EXPECT_EQ(updateRequestAddress(q("https://u.example.org"), false, QString(), q("2.2"), q("1")),
              QUrl(q("https://u.example.org/updates/UpdateWSVexo.php")));
    EXPECT_EQ(downloadAddress(q("https://u.example.org/files/"), q("Up.exe")),
              QUrl(q("https://u.example.org/files/Up.exe")));
}

TEST(Progress, RangeAndPositionWithinIt)
{
    EXPECT_EQ(gaugeRange(5000), (GaugeRange{0, 5000}));
    // A range of 0 to 0 is the busy bar, so an empty file gets 0 to 1 instead; -1, an unknown
    // size, gets the busy bar.
    EXPECT_EQ(gaugeRange(0), (GaugeRange{0, 1}));
    EXPECT_EQ(gaugeRange(-1), (GaugeRange{0, 0})); // busy bar

    // The count is cut to its lower 32 bits, read as signed and then kept within 0 and the
    // maximum. 0x1'0000'0010 leaves 0x10, which is 16; 0xFFFF'FFFF becomes -1 and ends at 0; 7000
    // of 5000 stays at 5000.
    const struct {
        qint64 bytes;
        int maximum;
        int position;
    } cases[] = {
        {0, 5000, 0},
        {2500, 5000, 2500},
        {5000, 5000, 5000},
        {7000, 5000, 5000},
        {123, 0, 0},
        {0x1'0000'0010LL, 5000, 16}, // the lower 32 bits
        {0xFFFF'FFFFLL, 5000, 0},    // which are negative as a signed number
    };
    for (const auto& c : cases)
        EXPECT_EQ(progressPosition(c.bytes, c.maximum), c.position) << c.bytes;
}

TEST(Progress, SizeAndLimit)
{
    // The whole text has to be a number that fits into 32 signed bits, apart from a blank in
    // front; anything else gives 0. 99999999999 is beyond 2147483647, while -5 is kept as it is.
    const struct {
        const char* text;
        qint32 size;
    } cases[] = {{"123456", 123456}, {" 42", 42}, {"-5", -5}, {"12 KB", 0}, {"", 0}, {"99999999999", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(sizeValue(q(c.text)), c.size) << c.text;
    // A stated size leaves some room above itself, so a slightly larger file still passes, but
    // less than 8 MiB in all here.
    EXPECT_GT(downloadLimit(1000), 1000);
    EXPECT_LT(downloadLimit(1000), 8 * 1024 * 1024);
    // Zero and negative sizes both count as unknown and share one limit, at least the largest
    // 32-bit number.
    EXPECT_EQ(downloadLimit(0), downloadLimit(-1));
    EXPECT_GE(downloadLimit(0), qint64(std::numeric_limits<qint32>::max()));
    // The second argument replaces the limit for an unknown size.
    EXPECT_EQ(downloadLimit(0, 5000), 5000);
    EXPECT_EQ(megabytesText(downloadLimit(0)), q("2048 MB"));
}

TEST(PageText, CharsetOfTheAnswerElseUtf8ElseWindows1252)
{
    const QByteArray utf8 = QString::fromUtf8("<!INFO=Grüße!>").toUtf8();
    // The literal is split because a hex escape takes all hex digits that follow, and the e would
    // become part of \xdf.
    const QByteArray ansi = QByteArray("<!INFO=Gr\xfc\xdf" "e \x80!>");
    EXPECT_EQ(decodePage(utf8, q("text/html; charset=UTF-8")), q("<!INFO=Grüße!>"));
    EXPECT_EQ(decodePage(utf8, q("text/html")), q("<!INFO=Grüße!>"));
    // 0xfc cannot occur in UTF-8, so the bytes are read as Windows-1252, where 0x80 is the euro
    // sign.
    EXPECT_EQ(decodePage(ansi, q("text/html")), q("<!INFO=Grüße €!>"));
    // A page that names ISO-8859-1 is read as Windows-1252 too; strictly, 0x80 would be a control
    // character there. Quotes around the charset name do not matter.
    EXPECT_EQ(decodePage(ansi, q("text/html; charset=\"ISO-8859-1\"")), q("<!INFO=Grüße €!>"));
    // The UTF-8 byte order mark is not part of the text.
    EXPECT_EQ(decodePage("\xef\xbb\xbf<!A=1!>", QString()), q("<!A=1!>"));
}

// Gives each test a new, empty store. put and putNumber create the key if it does not exist yet,
// which matters to tests where the existence of a key decides.
class UpdaterSettingsStore : public ::testing::Test {
protected:
    void put(const QString& key, const QString& name, const QString& value)
    {
        // A failed ASSERT leaves this helper only; the test that called it runs on with its
        // failure recorded.
        ASSERT_TRUE(store.openKey(Hive::CurrentUser, key, true)->writeString(name, value));
    }
    void putNumber(const QString& key, const QString& name, quint32 value)
    {
        ASSERT_TRUE(store.openKey(Hive::CurrentUser, key, true)->writeDWord(name, value));
    }
    const platform::SettingsValue* value(const QString& name) const
    {
        // Looks into the stored tree itself, under the editor key, so a check on writing does not
        // depend on ReadUpdaterSettings.
        return store.tree().value(platform::SettingsTree::fullPath(Hive::CurrentUser, kEditor), name);
    }
    MemorySettingsStore store;
};

TEST(UpdaterSettingsValues, ReadOnlyWhenTheHostProductIsInstalled)
{
    const struct {
        QString hostKey;
        bool read;
    } cases[] = {{QString(), false}, {kOrvanis, true}, {kQuadrimo, true}};
    for (const auto& c : cases) {
        // A new store for each row with the same editor values, so only the product key can make
        // the difference.
        MemorySettingsStore store;
        auto editor = store.openKey(Hive::CurrentUser, kEditor, true);
        editor->writeString(q("RDUR"), q("30"));
        editor->writeString(q("HOSTIP"), q("192.168.0.5"));
        editor->writeDWord(q("NOUPDATE"), 1);
        if (!c.hostKey.isEmpty())
            store.openKey(Hive::CurrentUser, c.hostKey, true);
        const UpdaterSettings s = ReadUpdaterSettings(store);
        EXPECT_EQ(s.refreshDuration, c.read ? q("30") : QString()) << c.hostKey.toStdString();
        // pcMode comes from HOSTIP, which is set in all three rows and still counts for nothing
        // without a product key.
        EXPECT_EQ(s.pcMode, c.read) << c.hostKey.toStdString();
        EXPECT_EQ(s.noUpdateHint, c.read) << c.hostKey.toStdString();
    }
}

TEST_F(UpdaterSettingsStore, HostIpOfAnyTypeCountsAndNoUpdateZeroIsUnticked)
{
    store.openKey(Hive::CurrentUser, kOrvanis, true);
    // The number 0 under HOSTIP still switches pcMode on: the value has to exist, its type and
    // content do not matter. NOUPDATE goes by its number instead.
    putNumber(kEditor, q("HOSTIP"), 0);
    putNumber(kEditor, q("NOUPDATE"), 0);
    const UpdaterSettings s = ReadUpdaterSettings(store);
    EXPECT_TRUE(s.pcMode);
    EXPECT_FALSE(s.noUpdateHint);
    EXPECT_EQ(s.refreshDuration, QString());
}

TEST_F(UpdaterSettingsStore, AddressesFromTheEditorsKeyElseTheBuildDefaults)
{
    // No product key exists in this test. Unlike the duration and the two flags, the addresses and
    // the query are read all the same.
    UpdaterSettings s = ReadUpdaterSettings(store);
    EXPECT_EQ(s.updateUrl, defaultUpdateUrl());
    EXPECT_EQ(s.downloadPage, defaultDownloadPage());
    EXPECT_EQ(s.updateQuery, defaultUpdateQuery());
    // The build names real addresses or none: never one that only looks like one.
    for (const QString& address : {defaultUpdateUrl(), defaultDownloadPage()})
        EXPECT_TRUE(address.isEmpty() || address.startsWith(q("https://"))) << address.toStdString();

    put(kEditor, q("UPDATEURL"), q("https://mirror.example.net"));
    // A value of blanks alone counts as not set, so the default stays, while the values beside it
    // take effect.
    put(kEditor, q("DOWNLOADURL"), q("  "));
    put(kEditor, q("UPDATEQUERY"), q("v={version}"));
    s = ReadUpdaterSettings(store);
    EXPECT_EQ(s.updateUrl, q("https://mirror.example.net"));
    EXPECT_EQ(s.downloadPage, defaultDownloadPage());
    EXPECT_EQ(s.updateQuery, q("v={version}"));
}

TEST_F(UpdaterSettingsStore, WrittenOnlyIntoAnExistingEditorKey)
{
    // Without the editor key the call reports NoKey, and the next check shows that it did not
    // create the key either.
    EXPECT_EQ(writeUpdaterSettings(store, q("30"), true), SettingsWrite::NoKey);
    EXPECT_FALSE(store.keyExists(Hive::CurrentUser, kEditor));

    // Creates the editor key. No product key is needed for writing, though reading these values
    // back asks for one.
    put(kEditor, q("RDUR"), q("10"));
    EXPECT_EQ(writeUpdaterSettings(store, QString(), true), SettingsWrite::Written);
    EXPECT_EQ(value(q("RDUR"))->string, q("10")); // an empty duration keeps the stored one
    // The flag is written even when the duration was left out: true becomes the number 1, false 0.
    EXPECT_EQ(*value(q("NOUPDATE")), platform::SettingsValue::ofDWord(1));

    EXPECT_EQ(writeUpdaterSettings(store, q("45"), false), SettingsWrite::Written);
    EXPECT_EQ(value(q("RDUR"))->string, q("45"));
    EXPECT_EQ(*value(q("NOUPDATE")), platform::SettingsValue::ofDWord(0));
}

} // namespace
