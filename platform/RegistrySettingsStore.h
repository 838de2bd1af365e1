// The settings store in the registry, for Windows: the registry functions of win32/Registry
// behind the SettingsStore interface.
#pragma once

#include "platform/SettingsStore.h"

#include <memory>

namespace vexo::platform {

namespace win32 {
class Registry;
}

class RegistrySettingsStore : public SettingsStore {
public:
    // The registry of the current user.
    RegistrySettingsStore();
    // Another registry, such as a stand-in below a test key (win32::Registry::below).
    explicit RegistrySettingsStore(std::unique_ptr<win32::Registry> registry);
    ~RegistrySettingsStore() override;

    std::unique_ptr<SettingsKey> openKey(Hive hive, const QString& path, bool create) override;
    bool keyExists(Hive hive, const QString& path) override;

private:
    std::unique_ptr<win32::Registry> registry_;
};

} // namespace vexo::platform
