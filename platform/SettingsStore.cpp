#include "platform/SettingsStore.h"

namespace vexo::platform {

QString hiveName(Hive hive)
{
    return hive == Hive::ClassesRoot ? QStringLiteral("HKEY_CLASSES_ROOT")
                                     : QStringLiteral("HKEY_CURRENT_USER");
}

} // namespace vexo::platform
