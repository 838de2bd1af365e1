// The updater's decisions without a window: the command line, the markers of the update
// information page, the version comparison, which installer to fetch and whether it may be
// fetched and started, the progress bar's numbers and the updater's values in the settings store.
#pragma once

#include "platform/SettingsStore.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <limits>

namespace vexo::updater {

// ---- Command line -------------------------------------------------------------------------

// The one argument "mode;version;release"; missing fields are empty.
struct CommandLine {
    QString mode;
    QString version;
    QString release;
};
CommandLine parseCommandLine(const QString& argument);

// Only "a" (started automatically) changes behaviour; every other letter is "m".
bool isAutomaticMode(const QString& mode);

// The installed version as the window shows it and as VERSION must be written: "2.2 / 200910".
QString versionText(const QString& version, const QString& release);

// ---- Update information page --------------------------------------------------------------

inline constexpr qint64 kPageLimit = 1024 * 1024;

// The value of the first marker "<!" key "=" ... "!>": what follows the "=" up to "!>", at most
// 1024 characters, unchanged. Empty when the page has no such marker.
QString markerValue(const QString& page, const QString& key);

// SIZE as a whole number, 0 when it is not one.
qint32 sizeValue(const QString& text);

// The page's bytes as text: the charset the server names, else UTF-8 when the bytes are valid
// UTF-8, else Windows-1252 (what older scripts send).
QString decodePage(const QByteArray& body, const QString& contentType);

// Texts compared code by code; a longer text that begins with the other is greater.
bool isNewerVersion(const QString& available, const QString& installed);

// ---- Addresses ----------------------------------------------------------------------------

// https anywhere; plain http only to this machine (127.0.0.0/8, ::1, localhost).
bool isAllowedAddress(const QUrl& address);

// The script that answers this installation: the PC installation has its own.
QString scriptPath(bool pcInstallation);

// base + script path + "?" + query, where "{version}" and "{release}" in the query stand for
// the installed version and release (percent-encoded). A base ending in "/" loses it.
QUrl updateRequestAddress(const QString& base, bool pcInstallation, const QString& query,
                          const QString& version, const QString& release);

// ULINK and the installer name joined without a separator, as the page promises.
QUrl downloadAddress(const QString& updateLink, const QString& installerName);

// ---- Installer ----------------------------------------------------------------------------

// The installer to fetch and its SHA-256 digest as the page states them: field 2 of UFILE (and of
// SHA256) for the PC installation, field 1 when UFILE names two, else both whole.
struct InstallerChoice {
    QString name;
    QString digest;
};
InstallerChoice chooseInstaller(const QString& updateFile, const QString& sha256, bool pcMode);

// Why the name may not be used as a file in the update folder, or empty when it may: it must be
// a plain file name, no folder part, no drive, no "..", nothing Windows refuses in a name.
QString installerNameProblem(const QString& name);

// 64 hexadecimal digits (blanks around them allowed).
bool isSha256Digest(const QString& digest);
bool digestMatches(const QByteArray& actualSha256, const QString& expectedHex);

// The most bytes an installer may bring when the page gives no SIZE: what a 32-bit SIZE could
// announce.
inline constexpr qint64 kUnsizedDownloadLimit = std::numeric_limits<qint32>::max();

// The most bytes an installer download may bring: SIZE and a margin when SIZE is given, else
// the bound for an installer without SIZE.
qint64 downloadLimit(qint32 size, qint64 withoutSize = kUnsizedDownloadLimit);

// A bound in bytes as the messages name it: "64 MB".
QString megabytesText(qint64 bytes);

// ---- Progress bar -------------------------------------------------------------------------

struct GaugeRange {
    int minimum = 0;
    int maximum = 0;
    friend bool operator==(const GaugeRange&, const GaugeRange&) = default;
};
// 0..SIZE; a negative SIZE gives the busy bar (0..0); SIZE 0 a bar that stays empty.
GaugeRange gaugeRange(qint32 size);

// The byte count's lower 32 bits, kept within 0 and the maximum.
int progressPosition(qint64 bytes, int maximum);

// ---- Settings store -----------------------------------------------------------------------

struct UpdaterSettings {
    QString refreshDuration;   // RDUR
    bool pcMode = false;       // HOSTIP is there
    bool noUpdateHint = false; // NOUPDATE
    QString updateUrl;         // UPDATEURL: where the update scripts lie
    QString downloadPage;      // DOWNLOADURL: the manual download page
    QString updateQuery;       // UPDATEQUERY: the query string that names the installation
};

// The build's defaults for the three addresses.
QString defaultUpdateUrl();
QString defaultDownloadPage();
QString defaultUpdateQuery();

// RDUR, HOSTIP and NOUPDATE only when the host product is installed (one of its keys exists);
// the addresses from the editor's key when set there, else the build's defaults.
UpdaterSettings ReadUpdaterSettings(platform::SettingsStore& store);

enum class SettingsWrite {
    Written,
    NoKey,  // the editor's key is missing: nothing is written, and nothing is wrong
    Failed, // a value could not be written (another program holds the store, no rights)
};

// Into the editor's key when it exists (never created): RDUR when not empty, NOUPDATE always.
SettingsWrite writeUpdaterSettings(platform::SettingsStore& store, const QString& refreshDuration,
                                   bool noUpdateHint);

} // namespace vexo::updater
