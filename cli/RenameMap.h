// The renames a refresh follows without a window: --rename ALT=NEU, as often as needed, and
// --rename-map DATEI, a JSON object {"ALT": "NEU", ...} or a CSV file of two columns.
#pragma once

#include "cli/CommandLine.h"
#include "shared/Messages.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace vexo::cli {

using Renames = QList<std::pair<QString, QString>>;

// The renames of a CSV text: one a line, the columns separated by ";" (or by "," in a line
// without ";"), a field in double quotes where it holds the separator ("" for a quote itself);
// UTF-8, else Windows-1252. Empty lines and a first line "ALT;NEU" are skipped. False after a
// message naming the line that has not two names.
bool parseRenameCsv(const QByteArray& bytes, const QString& path, Renames& renames, Messages& messages);

// The renames of the map file and then of every --rename, in order. False after a message.
bool readRenames(const Arguments& arguments, Renames& renames, Messages& messages);

} // namespace vexo::cli
