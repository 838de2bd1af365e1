// A page definition as JSON: the page file's own keys where it has them, plus "SiteName",
// "fonts", "PAGEPOS", "OBJCOLS", "links", "objects" and "macros". Colours as RRGGBB text.
#pragma once

#include "editor/page/PageDefinition.h"

#include <QJsonObject>
#include <QStringList>

namespace vexo::cli {

QJsonObject pageToJson(const PageDefinition& page);

// Fills the page from the JSON, starting from what it holds; keys that are missing keep their
// value. Returns the problems found (wrong types, unknown keys, bad colours); empty when none.
// Object and macro rows come without entries: the caller resolves them.
QStringList pageFromJson(const QJsonObject& json, PageDefinition& page);

} // namespace vexo::cli
