// The manual page of vexoweb in roff, from the same table as the help: its command list cannot
// fall behind the program. German for /usr/share/man/de, English for /usr/share/man.
#pragma once

#include "cli/CommandLine.h"

namespace vexo::cli {

enum class ManLanguage { German, English };

// version: as the page's header names it ("2.2.0").
QString manPage(const QList<Command>& commands, ManLanguage language, const QString& version);

// Text as one roff line: backslashes kept, the hyphens of options as minus signs, and a line
// that roff would take for a request ('.' or '\'' first) kept as text.
QString roffText(const QString& text);

} // namespace vexo::cli
