// Shortening a path to the width of a label: the leading folders give way to "..." first, then
// the front of the file name.
#pragma once

#include <QString>

#include <functional>

namespace vexo {

// The path itself when it fits; otherwise the part up to its first separator, "...", and as much
// of the end as fits, dropping whole folders first. "\" and "/" both separate.
QString shortenedPath(const QString& path, const std::function<bool(const QString&)>& fits);

} // namespace vexo
