// Reading, locking and replacing the JSON settings file; the layout is in docs/settings-store.md.
#include "platform/JsonSettingsStore.h"

#include "platform/AtomicFile.h"
#include "platform/JsonNames.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>

#include <cmath>

namespace vexo::platform {

namespace {

const QString kString = QStringLiteral("REG_SZ");
const QString kDWord = QStringLiteral("REG_DWORD");
const QString kBinary = QStringLiteral("REG_BINARY");

// A lock file that names no holder (empty: its program was killed in the instant of taking it)
// may also be a lock being taken this very moment, so QLockFile waits until it is this old before
// it takes it over.
constexpr int kStaleLockMs = 5000;

// Far above any settings file of the system (a few kilobytes); a larger file is not ours.
constexpr qint64 kMaxSettingsBytes = qint64(1) << 20;

bool isHexText(const QString& s)
{
    if (s.size() % 2 != 0)
        return false;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
            return false;
    }
    return true;
}

std::optional<SettingsValue> valueFromJson(const QJsonValue& json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    if (object.size() != 2 || !object.contains(u"type") || !object.contains(u"data"))
        return std::nullopt;
    const QString type = object.value(u"type").toString();
    const QJsonValue data = object.value(u"data");
    if (type == kString && data.isString())
        return SettingsValue::ofString(data.toString());
    if (type == kDWord && data.isDouble()) {
        const double d = data.toDouble();
        if (d < 0 || d > 4294967295.0 || std::floor(d) != d)
            return std::nullopt;
        return SettingsValue::ofDWord(quint32(d));
    }
    if (type == kBinary && data.isString() && isHexText(data.toString()))
        return SettingsValue::ofBinary(QByteArray::fromHex(data.toString().toLatin1()));
    return std::nullopt;
}

QJsonObject valueToJson(const SettingsValue& value)
{
    switch (value.type) {
    case ValueType::String:
        return {{QStringLiteral("type"), kString}, {QStringLiteral("data"), value.string}};
    case ValueType::DWord:
        return {{QStringLiteral("type"), kDWord}, {QStringLiteral("data"), qint64(value.dword)}};
    case ValueType::Binary:
        break;
    }
    return {{QStringLiteral("type"), kBinary},
            {QStringLiteral("data"), QString::fromLatin1(value.binary.toHex())}};
}

// Waits for the lock in short random steps: QLockFile's own wait doubles its pauses up to
// seconds, which lets one busy writer starve the other.
bool acquire(QLockFile& lock, int waitMs)
{
    lock.setStaleLockTime(kStaleLockMs);
    QDeadlineTimer deadline(waitMs);
    while (!lock.tryLock(0)) {
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        QThread::msleep(QRandomGenerator::global()->bounded(1, 8));
    }
    return true;
}

QString lockPath(const QString& path)
{
    return path + QStringLiteral(".lock");
}

} // namespace

QString defaultSettingsFilePath()
{
    const QString fromEnvironment = qEnvironmentVariable("VEXO_SETTINGS_FILE");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Tavemark/vexo-settings.json");
}

JsonSettingsStore::JsonSettingsStore(QString filePath, DamagedSettingsHandler onDamaged)
    : path_(std::move(filePath)), onDamaged_(std::move(onDamaged))
{
}

std::optional<SettingsTree> JsonSettingsStore::parse(const QByteArray& json)
{
    SettingsTree tree;
    if (json.trimmed().isEmpty())
        return tree;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    // The parser keeps only the last of two equal names; the next write would lose the others.
    if (namesAMemberTwice(json))
        return std::nullopt;
    const QJsonObject root = document.object();
    for (auto key = root.begin(); key != root.end(); ++key) {
        // Two spellings of one key or value would merge silently and lose one of them.
        if (!key.value().isObject() || key.key().isEmpty() || tree.hasOwnKey(key.key()))
            return std::nullopt;
        tree.addKey(key.key());
        const QJsonObject values = key.value().toObject();
        for (auto v = values.begin(); v != values.end(); ++v) {
            const std::optional<SettingsValue> value = valueFromJson(v.value());
            if (!value || tree.value(key.key(), v.key()))
                return std::nullopt;
            tree.setValue(key.key(), v.key(), *value);
        }
    }
    return tree;
}

QByteArray JsonSettingsStore::serialize(const SettingsTree& tree)
{
    QJsonObject root;
    for (const SettingsTree::Key& key : tree.keys()) {
        QJsonObject values;
        for (const SettingsTree::NamedValue& v : key.values)
            values.insert(v.name, valueToJson(v.value));
        root.insert(key.path, values);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool JsonSettingsStore::readBytes(QByteArray& bytes) const
{
    bytes.clear();
    if (!QFileInfo::exists(path_))
        return true;
    switch (readWholeFile(path_, bytes, kMaxSettingsBytes)) {
    case 0:
        return true;
    case FileTooLarge:
        // Stands for the file: not JSON, so damaged like any file that does not follow the
        // layout, moved aside and reported.
        bytes = QByteArrayLiteral("\0 larger than any settings file");
        return true;
    default:
        return false;
    }
}

void JsonSettingsStore::remember(const SettingsTree& tree, const QByteArray& bytes)
{
    cache_ = tree;
    cachedBytes_ = bytes;
    cacheValid_ = true;
}

// The damaged file goes to the first free "<file>.damaged", "<file>.damaged-2", ... beside it,
// so that nothing the user may still want is overwritten. The caller holds the lock.
bool JsonSettingsStore::setAside(const QByteArray& damaged)
{
    QString backup = path_ + QStringLiteral(".damaged");
    for (int n = 2; QFileInfo::exists(backup); ++n)
        backup = path_ + QStringLiteral(".damaged-") + QString::number(n);
    if (QFile::rename(path_, backup)) {
        stuckDamage_.clear();
        if (onDamaged_)
            onDamaged_(path_, backup);
        return true;
    }
    if (stuckDamage_ != damaged) {
        stuckDamage_ = damaged;
        if (onDamaged_)
            onDamaged_(path_, QString());
    }
    return false;
}

const SettingsTree* JsonSettingsStore::current()
{
    // Read every time: another program may have replaced the file since, and a time stamp
    // is too coarse to tell two quick writes apart.
    QByteArray bytes;
    if (!readBytes(bytes))
        return nullptr;
    if (cacheValid_ && bytes == cachedBytes_)
        return &cache_;
    if (std::optional<SettingsTree> tree = parse(bytes)) {
        remember(*tree, bytes);
        return &cache_;
    }

    // Damaged: look again under the lock, since another program may be handling it already.
    cache_ = SettingsTree();
    cacheValid_ = false;
    QLockFile lock(lockPath(path_));
    if (!acquire(lock, lockWaitMs_) && lock.error() == QLockFile::LockFailedError)
        return &cache_; // busy: try again at the next read
    // Without the right to lock, moving the file aside fails as well and reports that.
    if (!readBytes(bytes))
        return nullptr;
    if (std::optional<SettingsTree> tree = parse(bytes)) {
        remember(*tree, bytes);
        return &cache_;
    }
    setAside(bytes);
    // Either the file is gone now or it stays damaged and reported; both read as empty.
    remember(SettingsTree(), bytes);
    return &cache_;
}

bool JsonSettingsStore::change(const std::function<bool(SettingsTree&)>& edit)
{
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    QLockFile lock(lockPath(path_));
    if (!acquire(lock, lockWaitMs_))
        return false;

    // Re-read under the lock so that values another program wrote since are kept.
    QByteArray bytes;
    if (!readBytes(bytes))
        return false;
    SettingsTree tree;
    if (cacheValid_ && bytes == cachedBytes_) {
        tree = cache_;
    } else if (std::optional<SettingsTree> parsed = parse(bytes)) {
        tree = std::move(*parsed);
    } else {
        if (!setAside(bytes))
            return false; // never write over a damaged file that could not be kept
        bytes.clear();
    }

    if (!edit(tree)) {
        remember(tree, bytes);
        return true;
    }
    // Never a file that the next reading would refuse.
    const QByteArray out = serialize(tree);
    if (out.size() > kMaxSettingsBytes || writeFileAtomically(path_, out) != 0)
        return false;
    remember(tree, out);
    return true;
}

} // namespace vexo::platform
