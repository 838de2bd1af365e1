#include "platform/SettingsStore.h"

#include "platform/JsonSettingsStore.h"

namespace vexo::platform {

QString hiveName(Hive hive)
{
    return hive == Hive::ClassesRoot ? QStringLiteral("HKEY_CLASSES_ROOT")
                                     : QStringLiteral("HKEY_CURRENT_USER");
}

std::unique_ptr<SettingsStore> openUserSettings(DamagedSettingsHandler onDamaged)
{
    return std::make_unique<JsonSettingsStore>(defaultSettingsFilePath(), std::move(onDamaged));
}

} // namespace vexo::platform
