/*
 * Keeps the bytes of a group's files before they change and puts them back on request. keep writes
 * the contents under their digests, then a JSON point that names them, then calls prune to apply
 * the limits. restore runs the other way: it loads and checks the contents of a point, keeps the
 * present files through keepFiles, and only then writes. A RestoreStore holds no list of points;
 * points() reads the folder again on each call.
 */
#include "editor/project/RestorePoints.h"

#include "editor/settings/EditorValues.h"
#include "platform/AtomicFile.h"
#include "shared/FileLimits.h"
#include "shared/ResourceStrings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>

namespace vexo {

namespace {

// A page file is far below this; anything larger in a point is no file of ours.
constexpr qint64 kMostKeptBytes = 256LL * 1024 * 1024;

const QString kObjects = QStringLiteral("objects");
const QString kPoints = QStringLiteral("points");

// Separates groups of the same name in different data folders. The path is made absolute and
// cleaned first, so "data" and "./data/" give one key. A change to these steps renames the folder,
// and points kept before are no longer found.
QString folderKey(const QString& dataDir)
{
    QString key = QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(dataDir)).absoluteFilePath());
#ifdef Q_OS_WIN
    key = key.toLower(); // Windows does not tell letter case apart
#endif
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

QByteArray digestOf(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// A name of a point's file that can only mean a file in the data folder itself: a point file that
// was tampered with must not reach into another folder.
bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\')
        && !name.contains(u':') && !name.contains(QChar(0));
}

// Exactly 64 lower-case hex digits, the 32 bytes of a SHA-256. A digest from a point file becomes
// a file name below objects, so this test also keeps separators and dots out of that path.
bool isDigest(const QByteArray& digest)
{
    return digest.size() == 64
        && std::all_of(digest.begin(), digest.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The time stands first so that sorting names sorts points by age, which points() relies on. The
// process id keeps two programs apart and the counter two points of one millisecond, as in
// "20261216-103015-123-4711-0001".
QString newPointId()
{
    static std::atomic<int> sequence{0};
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + u'-'
        + QString::number(QCoreApplication::applicationPid()) + u'-'
        + QStringLiteral("%1").arg(++sequence, 4, 10, QChar(u'0'));
}

bool makeOwnFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    // The users file with its passwords is among the kept files.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

// Takes the id from the caller, who has it from the file name, not from the JSON. One unusable
// entry refuses the whole point, so no entry is dropped silently.
std::optional<RestorePoint> parsePoint(const QString& id, const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    RestorePoint point;
    point.id = id;
    point.time = QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    point.action = o.value(QStringLiteral("action")).toString();
    for (const QJsonValue& v : o.value(QStringLiteral("files")).toArray()) {
        const QJsonObject f = v.toObject();
        RestoreFile file{f.value(QStringLiteral("name")).toString(), f.value(QStringLiteral("sha256")).toString().toLatin1(),
                         qint64(f.value(QStringLiteral("size")).toDouble())};
        // The flag and the digest must agree. RestoreFile::absent() looks at the digest alone, so
        // an entry that lost its "sha256" would otherwise count as a file that was not there, and
        // restore would delete the present one.
        const bool absent = f.value(QStringLiteral("absent")).toBool();
        if (!isPlainFileName(file.name) || (absent ? !file.digest.isEmpty() : !isDigest(file.digest)))
            return std::nullopt;
        point.files.append(file);
    }
    if (!point.time.isValid())
        return std::nullopt;
    return point;
}

} // namespace

const RestoreFile* RestorePoint::file(const QString& name) const
{
    for (const RestoreFile& f : files)
        if (f.name == name)
            return &f;
    return nullptr;
}

RestoreStore::RestoreStore(const QString& dataDir, const QString& groupName, const QString& root,
                           RestoreLimits limits)
    : dataDir_(dataDir), limits_(limits)
{
    folder_ = (root.isEmpty() ? restoreRoot() : root) + u'/' + groupName + u'-' + folderKey(dataDir);
}

QString RestoreStore::restoreRoot()
{
    const QString set = qEnvironmentVariable("VEXO_RESTORE_DIR");
    if (!set.isEmpty())
        return set;
    // The editor's own application data, whichever program of the system keeps a point.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Webserver/Versionen");
}

// Must run before the caller changes the files, since it reads them as they are now. A file that
// cannot be read leads to a question; on yes it is left out of the point, so restoring that point
// later does not touch it.
bool RestoreStore::keepFiles(const QString& action, const QStringList& paths, Messages& messages)
{
    QList<KeptFile> files;
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path)) {
            files.append(KeptFile{path, {}, true});
            continue;
        }
        KeptFile kept{path, {}};
        if (const int err = platform::readWholeFile(path, kept.bytes, kMostKeptBytes)) {
            const bool goOn = messages.ask(rs::format(rs::RestorePointFailed, {QDir::toNativeSeparators(path), writeFailureMessage(err, path)}),
                                           Messages::Buttons::YesNoDefaultNo)
                == Messages::Answer::Yes;
            if (!goOn)
                return false;
            continue;
        }
        files.append(std::move(kept));
    }
    return keep(action, files, messages);
}

bool RestoreStore::keep(const QString& action, const QList<KeptFile>& files, Messages& messages)
{
    if (files.isEmpty()) {
        // Nothing to keep; what an earlier, killed write left goes all the same.
        if (QFileInfo(folder_).isDir())
            prune();
        return true;
    }
    const QString objects = folder_ + u'/' + kObjects;
    const QString pointsFolder = folder_ + u'/' + kPoints;
    // Every failure below ends here. True means the user wants to go on, not that a point exists;
    // contents already written then wait for a later prune.
    const auto failed = [&](const QString& reason) {
        return messages.ask(rs::format(rs::RestorePointFailed, {QDir::toNativeSeparators(folder_), reason}),
                            Messages::Buttons::YesNoDefaultNo)
            == Messages::Answer::Yes;
    };
    if (!makeOwnFolder(folder_) || !makeOwnFolder(objects) || !makeOwnFolder(pointsFolder))
        return failed(QString::fromUtf16(rs::FolderNotCreatedShort));

    // The contents first, with one flush for all of them; a content kept before is not written again.
    platform::AtomicFileBatch batch;
    platform::WriteOptions ownerOnly;
    ownerOnly.ownerOnly = true;
    QJsonArray list;
    QSet<QByteArray> added;
    for (const KeptFile& file : files) {
        if (file.absent) {
            QJsonObject entry;
            entry.insert(QStringLiteral("name"), QFileInfo(file.path).fileName());
            entry.insert(QStringLiteral("absent"), true);
            list.append(entry);
            continue;
        }
        const QByteArray digest = digestOf(file.bytes);
        const QString objectPath = objects + u'/' + QString::fromLatin1(digest);
        // The set catches the same bytes twice in one action: before the commit such a content
        // need not be visible under its final name, so the test on disk alone could queue it
        // twice.
        if (!added.contains(digest) && !QFileInfo::exists(objectPath)) {
            if (const int err = batch.add(objectPath, file.bytes, ownerOnly))
                return failed(writeFailureMessage(err, objectPath));
            added.insert(digest);
        }
        QJsonObject entry;
        entry.insert(QStringLiteral("name"), QFileInfo(file.path).fileName());
        entry.insert(QStringLiteral("sha256"), QString::fromLatin1(digest));
        entry.insert(QStringLiteral("size"), double(file.bytes.size()));
        list.append(entry);
    }
    // One failed content ends the call before the point is written, so no point names a content
    // that did not reach the disk.
    if (const QList<platform::AtomicFileBatch::Failure> failures = batch.commit(); !failures.isEmpty())
        return failed(writeFailureMessage(failures.first().error, failures.first().path));

    // Then the point itself, whole or not at all.
    QJsonObject point;
    point.insert(QStringLiteral("time"), QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
    point.insert(QStringLiteral("action"), action);
    point.insert(QStringLiteral("files"), list);
    const QString pointPath = pointsFolder + u'/' + newPointId() + QStringLiteral(".json");
    if (const int err = platform::writeFileAtomically(pointPath, QJsonDocument(point).toJson(QJsonDocument::Indented), ownerOnly))
        return failed(writeFailureMessage(err, pointPath));
    // Only now do the new point's contents count as referenced, among them reused ones that are
    // older than prune's ten minutes.
    prune();
    return true;
}

QList<RestorePoint> RestoreStore::points() const
{
    QList<RestorePoint> result;
    const QDir dir(folder_ + u'/' + kPoints);
    // Ids begin with the time, so descending names give the newest first; prune depends on this
    // order.
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name | QDir::Reversed)) {
        QByteArray json;
        if (platform::readWholeFile(dir.filePath(name), json, kMostKeptBytes) != 0)
            continue;
        if (auto point = parsePoint(name.chopped(5), json))
            result.append(std::move(*point));
    }
    return result;
}

std::optional<RestorePoint> RestoreStore::point(const QString& id) const
{
    for (RestorePoint& p : points())
        if (p.id == id)
            return std::move(p);
    return std::nullopt;
}

// Hashes the content again, so a damaged object gives nothing instead of wrong bytes. An absent
// file has an empty digest and gives nothing too; callers must ask absent() first to tell the two
// apart.
std::optional<QByteArray> RestoreStore::bytes(const RestoreFile& file) const
{
    if (!isDigest(file.digest))
        return std::nullopt;
    QByteArray content;
    if (platform::readWholeFile(folder_ + u'/' + kObjects + u'/' + QString::fromLatin1(file.digest), content, kMostKeptBytes) != 0
        || digestOf(content) != file.digest)
        return std::nullopt;
    return content;
}

std::optional<QByteArray> RestoreStore::present(const QString& name) const
{
    QByteArray content;
    if (!isPlainFileName(name) || platform::readWholeFile(pathInDataDir(dataDir_, name), content, kMostKeptBytes) != 0)
        return std::nullopt;
    return content;
}

// Works in three stages: load and check all, keep the present state, write. A missing content or
// an unknown name therefore ends the call before any file has changed.
bool RestoreStore::restore(const RestorePoint& point, const QStringList& names, Messages& messages)
{
    QList<std::pair<QString, std::optional<QByteArray>>> writes; // no bytes: the file goes
    for (const RestoreFile& file : point.files) {
        if (!names.isEmpty() && !names.contains(file.name))
            continue;
        const std::optional<QByteArray> content = file.absent() ? std::nullopt : bytes(file);
        if ((!file.absent() && !content) || !isPlainFileName(file.name)) {
            messages.error(rs::format(rs::RestoreContentMissing, {file.name}));
            return false;
        }
        writes.append({pathInDataDir(dataDir_, file.name), content});
    }
    // The loop above goes through point.files, so a requested name the point does not have would
    // go unnoticed without this.
    for (const QString& name : names) {
        if (!point.file(name)) {
            messages.error(rs::format(rs::RestoreContentMissing, {name}));
            return false;
        }
    }
    QStringList paths;
    for (const auto& w : writes)
        paths.append(w.first);
    const QString action = rs::format(rs::RestoredAction, {point.time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")), point.action});
    // This call can prune, and may drop the very point being restored or its contents. The restore
    // still works because writes already holds the bytes.
    if (!keepFiles(action, paths, messages))
        return false;
    // From here a failure does not stop the rest: the other files are still tried and the result
    // is false.
    bool allWritten = true;
    for (const auto& [path, content] : writes) {
        if (!content) {
            if (QFileInfo::exists(path) && !QFile::remove(path)) {
                messages.error(rs::format(rs::FileNotRemoved, {QDir::toNativeSeparators(path)}));
                allWritten = false;
            }
            continue;
        }
        platform::WriteOptions options;
        // The users file holds passwords, so it gets the same owner-only access that
        // writeUsersFileAt gives it.
        options.ownerOnly = path.endsWith(QStringLiteral(".USR"), Qt::CaseInsensitive);
        if (const int err = platform::writeFileAtomically(path, *content, options)) {
            messages.error(writeFailureMessage(err, path));
            allWritten = false;
        }
    }
    return allWritten;
}

// Walks from the newest point to the oldest and does not count again what a newer kept point
// holds. With a limit of 100 bytes and room for enough points: the newest adds 60; the next has
// 50, of which 40 are shared, and adds 10, making 70; the third would add 40, making 110, and
// goes. A fourth that adds 5 goes as well, since full stays set.
void RestoreStore::prune()
{
    const QList<RestorePoint> all = points(); // newest first
    QSet<QByteArray> kept;
    qint64 keptBytes = 0;
    int keptPoints = 0;
    const QDir pointsDir(folder_ + u'/' + kPoints);
    bool full = false; // once a point does not fit, it and every older one go
    for (const RestorePoint& point : all) {
        qint64 added = 0;
        for (const RestoreFile& f : point.files)
            if (!kept.contains(f.digest))
                added += f.size;
        // The newest point stays whatever its size: it is the way back from the last action.
        full = full || (keptPoints > 0 && (keptPoints >= limits_.points || keptBytes + added > limits_.bytes));
        if (full) {
            QFile::remove(pointsDir.filePath(point.id + QStringLiteral(".json")));
            continue;
        }
        ++keptPoints;
        keptBytes += added;
        for (const RestoreFile& f : point.files)
            kept.insert(f.digest);
    }
    // Contents no point names: of dropped points, or of a point whose writing was cut short.
    QDir objects(folder_ + u'/' + kObjects);
    for (const QString& name : objects.entryList(QDir::Files)) {
        const QByteArray digest = name.toLatin1();
        QString target;
        qint64 process = 0;
        if (platform::parseTemporaryName(name, target, process))
            continue; // a write under way or a stale one: the next write of its target removes it
        // A content of the last minutes may belong to a point another program is still writing.
        if (!kept.contains(digest)
            && QFileInfo(objects.filePath(name)).lastModified().secsTo(QDateTime::currentDateTime()) > 600)
            objects.remove(name);
    }
    // Point ids are not meant to recur, so no later write of the same target would clear away a
    // point's leftover temporary file.
    for (const QString& folder : {objects.path(), pointsDir.path()})
        for (const platform::TemporaryFile& stale : platform::staleTemporaryFiles(folder))
            QFile::remove(stale.path);
}

// With Haus.VWS and Haus_Alt.VWS in the folder, "Haus_Alt_Tor.SHT" fits both and the longer
// "Haus_Alt" wins. "Hausboot.SHT" fits neither, because the name must equal the group's or go on
// with "_"; the fallback then gives "Hausboot".
RestoreStore restoreStoreOfFile(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.completeBaseName();
    QString group;
    const QDir folder = info.absoluteDir();
    for (const QString& project : folder.entryList({QStringLiteral("*.VWS"), QStringLiteral("*.vws")}, QDir::Files)) {
        const QString candidate = QFileInfo(project).completeBaseName();
        if ((name == candidate || name.startsWith(candidate + u'_')) && candidate.size() > group.size())
            group = candidate;
    }
    if (group.isEmpty())
        group = name.section(u'_', 0, 0);
    return RestoreStore(QDir::toNativeSeparators(folder.absolutePath()), group);
}

} // namespace vexo
