// A settings store shaped like the registry: keys named by hive and path, typed values
// (text, 32-bit number, raw bytes), open with or without creating, presence tests.
// Windows keeps it in the registry of the current user; other systems in one JSON file.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace vexo::platform {

enum class Hive { CurrentUser, ClassesRoot };
enum class ValueType { String, DWord, Binary };

// How a typed read ended. WrongType and Failed are errors; Missing is not.
enum class ReadStatus { Ok, Missing, WrongType, Failed };

QString hiveName(Hive hive); // "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT"

// An open key. Closing it is destroying it; it must not outlive its store. Writes take effect at
// once and return false when the value could not be kept.
class SettingsKey {
public:
    virtual ~SettingsKey() = default;

    virtual bool valueExists(const QString& name) const = 0;
    // The default value of a key has the empty name.
    virtual ReadStatus readString(const QString& name, QString& out) const = 0;
    virtual ReadStatus readDWord(const QString& name, quint32& out) const = 0;
    virtual ReadStatus readBinary(const QString& name, QByteArray& out) const = 0;

    virtual bool writeString(const QString& name, const QString& value) = 0;
    virtual bool writeDWord(const QString& name, quint32 value) = 0;
    virtual bool writeBinary(const QString& name, const QByteArray& value) = 0;
    virtual bool deleteValue(const QString& name) = 0;
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // Key paths use "\" between their parts and are compared without regard to letter case.
    // Without create a missing key gives nullptr.
    virtual std::unique_ptr<SettingsKey> openKey(Hive hive, const QString& path, bool create) = 0;
    virtual bool keyExists(Hive hive, const QString& path) = 0;
    // How long a write may wait for another program that holds the store; 0 tries once. A
    // program that waits from its event loop instead keeps its window live. Stores that other
    // programs never hold ignore it.
    virtual void setLockWait(int milliseconds) { static_cast<void>(milliseconds); }
};

// Told once when the settings file turns out to be damaged: the file and the backup it was moved
// to. An empty backup means it could not be moved aside; the store then refuses to write.
using DamagedSettingsHandler = std::function<void(const QString& file, const QString& backup)>;

// The current user's settings: on Windows the registry (RegistrySettingsStore) unless
// $VEXO_SETTINGS_FILE names a file; elsewhere the JSON file (defaultSettingsFilePath()).
std::unique_ptr<SettingsStore> openUserSettings(DamagedSettingsHandler onDamaged = {});

} // namespace vexo::platform
