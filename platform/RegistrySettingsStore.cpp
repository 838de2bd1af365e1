// QString and QByteArray to the registry's wide strings and bytes, and back. On Windows
// wchar_t is UTF-16, so texts pass unchanged.
#include "platform/RegistrySettingsStore.h"

#include "platform/win32/Registry.h"

#include <string>

namespace vexo::platform {

namespace {

// Passes settings calls on to the win32 registry classes, converting arguments on the way in and
// results on the way out. openKey wraps the native key it receives in a RegistrySettingsKey, which
// then owns it. Typed reads fill a local variable first and copy it to the caller only on Ok, so
// after any other status the caller's variable is unchanged.
std::wstring wide(const QString& text)
{
    return text.toStdWString();
}

win32::Hive win32Hive(Hive hive)
{
    return hive == Hive::ClassesRoot ? win32::Hive::ClassesRoot : win32::Hive::CurrentUser;
}

ReadStatus readStatus(win32::ReadStatus status)
{
    switch (status) {
    case win32::ReadStatus::Ok:
        return ReadStatus::Ok;
    case win32::ReadStatus::Missing:
        return ReadStatus::Missing;
    case win32::ReadStatus::WrongType:
        return ReadStatus::WrongType;
    case win32::ReadStatus::Failed:
        break;
    }
    // Failed ends up here, as would a value outside the enumerators, so an unknown outcome counts
    // as an error.
    return ReadStatus::Failed;
}

class RegistrySettingsKey : public SettingsKey {
public:
    // key must not be null: the methods use it unchecked, and openKey returns before getting here
    // when there is none.
    explicit RegistrySettingsKey(std::unique_ptr<win32::RegistryKey> key) : key_(std::move(key)) {}

    bool valueExists(const QString& name) const override { return key_->valueExists(wide(name)); }

    ReadStatus readString(const QString& name, QString& out) const override
    {
        std::wstring value;
        const ReadStatus status = readStatus(key_->readString(wide(name), value));
        if (status == ReadStatus::Ok)
            out = QString::fromStdWString(value);
        return status;
    }
    ReadStatus readDWord(const QString& name, quint32& out) const override
    {
        std::uint32_t value = 0;
        const ReadStatus status = readStatus(key_->readDWord(wide(name), value));
        if (status == ReadStatus::Ok)
            out = value;
        return status;
    }
    ReadStatus readBinary(const QString& name, QByteArray& out) const override
    {
        std::string value;
        const ReadStatus status = readStatus(key_->readBinary(wide(name), value));
        if (status == ReadStatus::Ok)
            out = QByteArray(value.data(), qsizetype(value.size()));
        return status;
    }

    bool writeString(const QString& name, const QString& value) override
    {
        return key_->writeString(wide(name), wide(value));
    }
    bool writeDWord(const QString& name, quint32 value) override
    {
        return key_->writeDWord(wide(name), value);
    }
    bool writeBinary(const QString& name, const QByteArray& value) override
    {
        return key_->writeBinary(wide(name), std::string(value.constData(), size_t(value.size())));
    }
    bool deleteValue(const QString& name) override { return key_->deleteValue(wide(name)); }

private:
    std::unique_ptr<win32::RegistryKey> key_;
};

} // namespace

RegistrySettingsStore::RegistrySettingsStore() : registry_(std::make_unique<win32::Registry>()) {}

// A null registry is accepted: openKey then gives nullptr and keyExists gives false.
RegistrySettingsStore::RegistrySettingsStore(std::unique_ptr<win32::Registry> registry)
    : registry_(std::move(registry))
{
}

// Defined here because the header only forward-declares win32::Registry, and unique_ptr needs the
// complete type to delete it.
RegistrySettingsStore::~RegistrySettingsStore() = default;

std::unique_ptr<SettingsKey> RegistrySettingsStore::openKey(Hive hive, const QString& path,
                                                            bool create)
{
    std::unique_ptr<win32::RegistryKey> key =
        registry_ ? registry_->openKey(win32Hive(hive), wide(path), create) : nullptr;
    if (!key)
        return nullptr;
    return std::make_unique<RegistrySettingsKey>(std::move(key));
}

bool RegistrySettingsStore::keyExists(Hive hive, const QString& path)
{
    return registry_ && registry_->keyExists(win32Hive(hive), wide(path));
}

} // namespace vexo::platform
