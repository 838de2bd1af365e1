// The input of the ...-write commands: a JSON file, read within the limit of text files.
#pragma once

#include "shared/Messages.h"

#include <QJsonValue>

#include <optional>

namespace vexo::cli {

// The top-level value of the file, or nothing after a reported error.
std::optional<QJsonValue> readJsonFile(const QString& path, Messages& messages);

} // namespace vexo::cli
