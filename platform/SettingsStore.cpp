#include "platform/SettingsStore.h"

#include "platform/JsonSettingsStore.h"
#ifdef Q_OS_WIN
#include "platform/RegistrySettingsStore.h"
#endif

namespace vexo::platform {

QString hiveName(Hive hive)
{
    return hive == Hive::ClassesRoot ? QStringLiteral("HKEY_CLASSES_ROOT")
                                     : QStringLiteral("HKEY_CURRENT_USER");
}

std::unique_ptr<SettingsStore> openUserSettings(DamagedSettingsHandler onDamaged)
{
#ifdef Q_OS_WIN
    // A file named in the environment stands in for the registry (tests, portable installs).
    if (qEnvironmentVariableIsEmpty("VEXO_SETTINGS_FILE"))
        return std::make_unique<RegistrySettingsStore>();
#endif
    return std::make_unique<JsonSettingsStore>(defaultSettingsFilePath(), std::move(onDamaged));
}

} // namespace vexo::platform
