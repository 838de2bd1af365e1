// A settings store shaped like the registry: keys named by hive and path, typed values
// (text, 32-bit number, raw bytes), open with or without creating, presence tests.
// Windows keeps it in the registry of the current user; other systems in one JSON file.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace vexo::platform {

enum class Hive { CurrentUser, ClassesRoot };
enum class ValueType { String, DWord, Binary };

// How a typed read ended. WrongType and Failed are errors; Missing is not.
enum class ReadStatus { Ok, Missing, WrongType, Failed };

QString hiveName(Hive hive); // "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT"

// An open key. Closing it is destroying it. Writes take effect at once.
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
};

} // namespace vexo::platform
