// Which page of a group new pages take their look from ("Vorlage für neue Seiten"): an editor
// setting, not part of the group's files, which the web server reads and must not see changed.
// Kept per group under the editor's key, one value per project file.
#pragma once

#include "platform/SettingsStore.h"

#include <QString>

namespace vexo {

namespace settingskeys {
inline constexpr char16_t NewPageTemplates[] = u"Software\\Tavemark\\WEBSERVERVEXO\\TEMPLATES";
} // namespace settingskeys

// The page stored for the group of that project file; empty when none is or it cannot be read.
QString readNewPageTemplate(platform::SettingsStore& store, const QString& projectFile);
// Stores the page for the group; an empty page removes the value. False when it was not kept.
bool writeNewPageTemplate(platform::SettingsStore& store, const QString& projectFile, const QString& page);

} // namespace vexo
