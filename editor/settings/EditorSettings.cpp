// Reading and writing the editor's settings, the update clean-up and the default data folder.
#include "editor/settings/EditorSettings.h"

#include "editor/settings/BrowserPath.h"
#include "shared/DateTimeValue.h"
#include "shared/ResourceStrings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace vexo {

using platform::Hive;
using platform::ReadStatus;
using platform::SettingsKey;
using platform::SettingsStore;

namespace {

const QString kLastFile = QStringLiteral("LASTFILE");
const QString kDirDat = QStringLiteral("DIRDAT");
const QString kDirPgm = QStringLiteral("DIRPGM");
const QString kVexDate = QStringLiteral("VEXDATE");
const QString kLoadFile = QStringLiteral("LOADFILE");
const QString kCurExecFile = QStringLiteral("CUREXECFILE");

std::unique_ptr<SettingsKey> openExisting(SettingsStore& store, const char16_t* path)
{
    return store.openKey(Hive::CurrentUser, QString::fromUtf16(path), false);
}

// A missing value is no error and reads as absent; any other failure is an error.
struct TextRead {
    bool ok = true;
    bool present = false;
    QString text;
};

TextRead readText(const SettingsKey& key, const QString& name)
{
    TextRead r;
    switch (key.readString(name, r.text)) {
    case ReadStatus::Ok:
        r.present = true;
        break;
    case ReadStatus::Missing:
        r.text.clear();
        break;
    case ReadStatus::WrongType:
    case ReadStatus::Failed:
        r.ok = false;
        break;
    }
    return r;
}

bool isExistingFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// The stored values of the editor and of the host product. False at the first value that cannot
// be read: the caller then starts from no settings at all rather than from half of them.
bool readSettingsValues(EditorValues& values, SettingsStore& store)
{
    if (const auto key = openExisting(store, settingskeys::Editor)) {
        const TextRead dir = readText(*key, kDirDat);
        if (!dir.ok)
            return false;
        values.DataDir = dir.text;
        const TextRead last = readText(*key, kLastFile);
        if (!last.ok)
            return false;
        values.GroupName = last.text;
        values.StoredExecFileDate = 0.0;
        if (key->valueExists(kVexDate)) {
            QByteArray bytes;
            if (key->readBinary(kVexDate, bytes) != ReadStatus::Ok)
                return false;
            // Anything but the 8 bytes of a date-time is as wrong as a value of another type.
            const std::optional<double> date = dateTimeValueFromBytes(bytes);
            if (!date)
                return false;
            values.StoredExecFileDate = *date;
        }
    }

    // The host product: Quadrimo is its older name and counts only when the current one is absent.
    QString loadFile;
    auto host = openExisting(store, settingskeys::OrvanisVexo);
    if (!host)
        host = openExisting(store, settingskeys::Quadrimo);
    if (host) {
        if (values.DataDir.isEmpty() && host->valueExists(kDirDat)) {
            const TextRead dir = readText(*host, kDirDat);
            if (!dir.ok)
                return false;
            values.DataDir = dir.text;
        }
        const TextRead load = readText(*host, kLoadFile);
        if (!load.ok)
            return false;
        loadFile = load.text;
        host.reset();
    }

    const auto engine = openExisting(store, settingskeys::ExecutionEngine);
    if (!engine)
        return true;
    const TextRead current = readText(*engine, kCurExecFile);
    if (!current.ok)
        return false;
    if (current.present)
        values.ExecFileName = pathInDataDir(values.DataDir, current.text);
    if (!isExistingFile(values.ExecFileName)) {
        // The execution file that belongs to the host project last loaded.
        values.ExecFileName.clear();
        if (!loadFile.isEmpty()) {
            const QString stem = loadFile.left(qMax<qsizetype>(0, loadFile.size() - 3));
            for (const QString& ext : {QStringLiteral("VEX"), QStringLiteral("VEP")}) {
                if (isExistingFile(stem + ext)) {
                    values.ExecFileName = stem + ext;
                    break;
                }
            }
        }
    }
    return true;
}

} // namespace

void ReadSettings(EditorValues& values, SettingsStore& store)
{
    values.DataDir.clear();
    if (!readSettingsValues(values, store)) {
        values.GroupName.clear();
        values.DataDir.clear();
        return;
    }
    if (values.DataDir.trimmed().isEmpty())
        values.DataDir.clear();
}

bool WriteSettings(const EditorValues& values, SettingsStore& store)
{
    const auto key =
        store.openKey(Hive::CurrentUser, QString::fromUtf16(settingskeys::Editor), true);
    return key && key->writeString(kLastFile, values.GroupName)
        && key->writeString(kDirDat, values.DataDir)
        && key->writeString(kDirPgm, values.ProgramDir)
        && key->writeBinary(kVexDate, dateTimeValueBytes(values.Model.ExecFileDate));
}

void ReadCurExecFile(EditorValues& values, SettingsStore& store)
{
    const auto engine = openExisting(store, settingskeys::ExecutionEngine);
    QString current;
    if (engine && engine->readString(kCurExecFile, current) == ReadStatus::Ok)
        values.ExecFileName = pathInDataDir(values.DataDir, current);
}

void CleanUpUpdate(const QString& programDir)
{
    const QString folder = programDir + QStringLiteral("_updatetemp");
    if (!QFileInfo(folder).isDir())
        return;
    QFile::remove(folder + QStringLiteral("/UpdateWEBServerVexo.exe"));
    QFile::remove(folder + QStringLiteral("/UpdateWEBServerVexoPC.exe"));
    QDir().rmdir(folder); // fails, as it should, while anything else is left in it
}

QString runningProgramDir()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + QDir::separator();
}

QString defaultDataDir()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    return QDir::toNativeSeparators(documents + QStringLiteral("/Vexo WEB-Server"));
}

void LoadStartSettings(EditorValues& values, SettingsStore& store)
{
    values.ExecFileName.clear();
    values.ProgramDir = runningProgramDir();
    ReadSettings(values, store);
    if (values.DataDir.isEmpty())
        values.DataDir = defaultDataDir();
    // The limits of the restore points; a value that is missing, zero or no number keeps the default.
    if (const auto key = store.openKey(Hive::CurrentUser, QString::fromUtf16(settingskeys::Editor), false)) {
        quint32 n = 0;
        if (key->readDWord(QStringLiteral("RESTOREPOINTS"), n) == ReadStatus::Ok && n > 0)
            values.Restore.points = int(std::min<quint32>(n, 100000));
        if (key->readDWord(QStringLiteral("RESTOREMB"), n) == ReadStatus::Ok && n > 0)
            values.Restore.bytes = qint64(n) * 1024 * 1024;
    }
    values.BrowserPath = DefaultBrowserPath(store);
}

std::unique_ptr<SettingsStore> openEditorSettings(Messages& messages)
{
    return platform::openUserSettings([&messages](const QString& file, const QString& backup) {
        const QString shownFile = QDir::toNativeSeparators(file);
        if (backup.isEmpty())
            messages.warning(rs::format(rs::SettingsDamagedNotKept, {shownFile}));
        else
            messages.warning(
                rs::format(rs::SettingsDamaged, {shownFile, QDir::toNativeSeparators(backup)}));
    });
}

} // namespace vexo
