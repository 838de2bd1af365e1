// The updater's decisions: markers, versions, addresses, the installer and its digest, the
// progress bar's numbers and the settings values.
#include "updater/UpdateLogic.h"

#include "editor/settings/EditorSettings.h"
#include "shared/Cp1252.h"
#include "shared/ExtFuncs.h"
#include "shared/ResourceStrings.h"
#include "updater/UpdateDefaults.h"

#include <QStringDecoder>

#include <algorithm>
#include <limits>

namespace vexo::updater {

using platform::Hive;
using platform::ReadStatus;

namespace {

// Value names under the Editor settings key. RDUR and NOUPDATE are read and written back here; the
// others are only read, and of HOSTIP only the presence counts.
const QString kRefreshDuration = QStringLiteral("RDUR");
const QString kNoUpdate = QStringLiteral("NOUPDATE");
const QString kHostIp = QStringLiteral("HOSTIP");
const QString kUpdateUrl = QStringLiteral("UPDATEURL");
const QString kDownloadPage = QStringLiteral("DOWNLOADURL");
const QString kUpdateQuery = QStringLiteral("UPDATEQUERY");

// Counted in characters after the equals sign. The closing mark is searched within this stretch,
// so a value that runs longer is cut here.
constexpr qsizetype kMarkerValueLimit = 1024;
constexpr qint64 kDownloadMargin = 1024 * 1024;

QString field(int n, const QString& text)
{
    return SemicolonField(n, text, QuoteRule::Updater);
}

// Returns the name in lower case, or an empty text when none is given. text/html; charset="UTF-8"
// gives utf-8; the loop starts at 1 because part 0 is the media type.
QString charsetOf(const QString& contentType)
{
    const QStringList parts = contentType.split(u';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString part = parts[i].trimmed();
        if (part.startsWith(QStringLiteral("charset="), Qt::CaseInsensitive)) {
            QString name = part.mid(8).trimmed();
            // The size test keeps a lone quote, which is both first and last character, from
            // counting as a pair.
            if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
                name = name.mid(1, name.size() - 2);
            return name.toLower();
        }
    }
    return {};
}

QString decodeUtf8(const QByteArray& body, bool* valid = nullptr)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(body);
    // Ask for errors only after the text exists: decode() returns a proxy, and the bytes are
    // converted when it is assigned to the QString.
    if (valid)
        *valid = !decoder.hasError();
    return text;
}

bool isIpv4Loopback(const QString& host)
{
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok);
        // toInt also accepts a sign, so the first character must be a digit: "+127" is turned
        // down.
        if (!ok || n < 0 || n > 255 || part.isEmpty() || !part.front().isDigit())
            return false;
    }
    return parts[0].toInt() == 127;
}

// Windows reserves these names whatever the extension, so only the part before the first dot is
// compared: nul.exe is reserved, COM10.exe is not.
bool isReservedDeviceName(const QString& name)
{
    const QString base = name.section(u'.', 0, 0).toUpper();
    static const QStringList fixed = {QStringLiteral("CON"), QStringLiteral("PRN"),
                                      QStringLiteral("AUX"), QStringLiteral("NUL")};
    if (fixed.contains(base))
        return true;
    return base.size() == 4 && (base.startsWith(QStringLiteral("COM")) || base.startsWith(QStringLiteral("LPT")))
        && base[3] >= u'1' && base[3] <= u'9';
}

// A null key, a failed read and a blank value all give the fallback. A stored value comes back
// trimmed, the fallback as it is.
QString textOrDefault(const platform::SettingsKey* key, const QString& name, const QString& fallback)
{
    QString value;
    if (key && key->readString(name, value) == ReadStatus::Ok && !value.trimmed().isEmpty())
        return value.trimmed();
    return fallback;
}

} // namespace

CommandLine parseCommandLine(const QString& argument)
{
    return CommandLine{field(1, argument), field(2, argument), field(3, argument)};
}

bool isAutomaticMode(const QString& mode)
{
    return mode == u"a";
}

QString versionText(const QString& version, const QString& release)
{
    return version + QStringLiteral(" / ") + release;
}

// Takes the first match, case-sensitive: with key VER, <!VER=2.1!> gives 2.1. A missing marker
// gives an empty text; a missing closing mark gives what follows, up to the limit.
QString markerValue(const QString& page, const QString& key)
{
    const QString opening = QStringLiteral("<!") + key + u'=';
    const qsizetype at = page.indexOf(opening);
    if (at < 0)
        return {};
    const QString value = page.mid(at + opening.size(), kMarkerValueLimit);
    const qsizetype end = value.indexOf(QStringLiteral("!>"));
    return end < 0 ? value : value.left(end);
}

// Text that parseInt32 rejects becomes 0, which downloadLimit treats as no size and gaugeRange
// turns into a maximum of 1.
qint32 sizeValue(const QString& text)
{
    return parseInt32(text).value_or(0);
}

// An announced UTF-8 is taken at its word, even for faulty bytes. Any charset not handled before
// the end, a UTF-16 name unknown to Qt included, is read as Windows-1252.
QString decodePage(const QByteArray& body, const QString& contentType)
{
    const QString charset = charsetOf(contentType);
    if (charset == u"utf-8" || charset == u"utf8")
        return decodeUtf8(body);
    if (charset.startsWith(QStringLiteral("utf-16"))) {
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    // Only a page without a charset is probed. Byte E9 followed by a space is not UTF-8, so such a
    // page falls through and shows é.
    if (charset.isEmpty()) {
        bool valid = false;
        QString text = decodeUtf8(body, &valid);
        if (valid)
            return text;
    }
    // Latin-1 and Windows-1252 alike: browsers read both as Windows-1252, and so do we.
    return cp1252::decode(body);
}

bool isNewerVersion(const QString& available, const QString& installed)
{
    return QString::compare(available, installed, Qt::CaseSensitive) > 0;
}

// HttpTransfer asks this for each redirect too, so loosening it also widens where a running
// request may be sent.
bool isAllowedAddress(const QUrl& address)
{
    if (!address.isValid() || address.isRelative() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == u"https")
        return true;
    if (scheme != u"http")
        return false;
    const QString host = address.host().toLower();
    // QUrl::host() gives an IPv6 address without its brackets, hence the bare ::1.
    return host == u"localhost" || host == u"::1" || isIpv4Loopback(host);
}

QString scriptPath(bool pcInstallation)
{
    return pcInstallation ? QStringLiteral("/updates/UpdateWSVexoPC.php")
                          : QStringLiteral("/updates/UpdateWSVexo.php");
}

QUrl updateRequestAddress(const QString& base, bool pcInstallation, const QString& query,
                          const QString& version, const QString& release)
{
    QString text = base.trimmed();
    // scriptPath begins with a slash, so those at the end of the base go first.
    while (text.endsWith(u'/'))
        text.chop(1);
    text += scriptPath(pcInstallation);
    if (!query.isEmpty()) {
        QString filled = query;
        // Encoding keeps a space or & in the value from breaking the query: "1 2" becomes 1%202.
        // It also turns braces into %7B and %7D, so a version containing {release} is not filled
        // in by the next step.
        filled.replace(QStringLiteral("{version}"), QString::fromLatin1(QUrl::toPercentEncoding(version)));
        filled.replace(QStringLiteral("{release}"), QString::fromLatin1(QUrl::toPercentEncoding(release)));
        text += u'?' + filled;
    }
    return QUrl(text);
}

// No slash is put between the two; the link has to bring its own.
QUrl downloadAddress(const QString& updateLink, const QString& installerName)
{
    return QUrl(updateLink.trimmed() + installerName);
}

// The semicolon in updateFile decides for both texts, so name and digest come from the same
// position. With "a.exe;b.exe" and "d1;d2", PC mode picks b.exe and d2, otherwise a.exe and d1.
InstallerChoice chooseInstaller(const QString& updateFile, const QString& sha256, bool pcMode)
{
    InstallerChoice choice;
    if (pcMode)
        choice = {field(2, updateFile), field(2, sha256)};
    else if (updateFile.contains(u';'))
        choice = {field(1, updateFile), field(1, sha256)};
    else
        choice = {updateFile, sha256};
    choice.name = choice.name.trimmed();
    choice.digest = choice.digest.trimmed();
    return choice;
}

// An empty result means the name is usable. Outer blanks are a problem here, so pass the name as
// chooseInstaller trimmed it.
QString installerNameProblem(const QString& name)
{
    if (name.trimmed().isEmpty())
        return QString::fromUtf16(rs::DownloadNoInstaller);
    const QString bad = rs::format(rs::DownloadBadName, {name});
    // Windows drops dots and blanks at the end of a file name, so such a name would refer to a
    // different file than it says.
    if (name != name.trimmed() || name == u"." || name.contains(QStringLiteral("..")) || name.endsWith(u'.'))
        return bad;
    for (const QChar c : name) {
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c))
            return bad;
    }
    return isReservedDeviceName(name) ? bad : QString();
}

bool isSha256Digest(const QString& digest)
{
    const QString hex = digest.trimmed();
    // The length test comes first because all_of is true for an empty text.
    return hex.size() == 64 && std::all_of(hex.begin(), hex.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
}

// A missing or malformed expected digest does not match anything, nor does the empty hash of a
// failed transfer. toHex() writes lower case, so the expected text is lowered too.
bool digestMatches(const QByteArray& actualSha256, const QString& expectedHex)
{
    return isSha256Digest(expectedHex) && actualSha256.size() == 32
        && QString::fromLatin1(actualSha256.toHex()) == expectedHex.trimmed().toLower();
}

qint64 downloadLimit(qint32 size, qint64 withoutSize)
{
    // Widened before adding: 2147483647 plus the margin is 2148532223, beyond 32 bits. If
    // withoutSize is 0, TransferLimits takes that as no bound.
    return size > 0 ? qint64(size) + kDownloadMargin : withoutSize;
}

// Rounds to whole units of 1048576 bytes: 1572864 gives 2 MB, 500000 gives 0 MB.
QString megabytesText(qint64 bytes)
{
    return QString::number(qRound64(double(bytes) / (1024 * 1024))) + QStringLiteral(" MB");
}

GaugeRange gaugeRange(qint32 size)
{
    if (size < 0)
        return {0, 0};
    return {0, size == 0 ? 1 : size};
}

int progressPosition(qint64 bytes, int maximum)
{
    // Keeps the low 32 bits as a signed number: 3000000000 becomes -1294967296 and is then clamped
    // to 0.
    const auto low = static_cast<qint32>(static_cast<quint32>(static_cast<quint64>(bytes)));
    // std::clamp needs its upper bound at or above the lower one, so a negative maximum is raised
    // to 0.
    return std::clamp(low, 0, std::max(maximum, 0));
}

QString defaultUpdateUrl()
{
    return QString::fromUtf16(VEXO_UPDATE_URL_DEFAULT);
}

QString defaultDownloadPage()
{
    return QString::fromUtf16(VEXO_UPDATE_DOWNLOAD_PAGE_DEFAULT);
}

QString defaultUpdateQuery()
{
    return QString::fromUtf16(VEXO_UPDATE_QUERY_DEFAULT);
}

UpdaterSettings ReadUpdaterSettings(platform::SettingsStore& store)
{
    UpdaterSettings s;
    const bool hostInstalled = store.keyExists(Hive::CurrentUser, QString::fromUtf16(settingskeys::OrvanisVexo))
        || store.keyExists(Hive::CurrentUser, QString::fromUtf16(settingskeys::Quadrimo));
    const auto key = store.openKey(Hive::CurrentUser, QString::fromUtf16(settingskeys::Editor), false);
    // Without either host key these three keep their initial values, even if the Editor key holds
    // them. The addresses below are read regardless.
    if (key && hostInstalled) {
        QString rdur;
        if (key->readString(kRefreshDuration, rdur) == ReadStatus::Ok)
            s.refreshDuration = rdur;
        s.pcMode = key->valueExists(kHostIp);
        quint32 tick = 0;
        s.noUpdateHint = key->readDWord(kNoUpdate, tick) == ReadStatus::Ok && tick != 0;
    }
    s.updateUrl = textOrDefault(key.get(), kUpdateUrl, defaultUpdateUrl());
    s.downloadPage = textOrDefault(key.get(), kDownloadPage, defaultDownloadPage());
    s.updateQuery = textOrDefault(key.get(), kUpdateQuery, defaultUpdateQuery());
    return s;
}

// An empty refreshDuration leaves the stored one alone. The text is written first: if it fails,
// the hint is not touched; if the hint fails, the new text stays.
SettingsWrite writeUpdaterSettings(platform::SettingsStore& store, const QString& refreshDuration,
                                   bool noUpdateHint)
{
    const auto key = store.openKey(Hive::CurrentUser, QString::fromUtf16(settingskeys::Editor), false);
    if (!key)
        return SettingsWrite::NoKey;
    if (!refreshDuration.isEmpty() && !key->writeString(kRefreshDuration, refreshDuration))
        return SettingsWrite::Failed;
    return key->writeDWord(kNoUpdate, noUpdateHint ? 1 : 0) ? SettingsWrite::Written : SettingsWrite::Failed;
}

} // namespace vexo::updater
