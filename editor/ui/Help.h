// The editor's help: the help file at its keyword where a viewer for it exists, otherwise the
// HTML help page shipped beside the program, at the same place.
#pragma once

#include <QString>

class QWidget;

namespace vexo {

inline constexpr char kHelpFile[] = "WEBServerVexo.chm";
inline constexpr char kHelpPage[] = "WEBServerVexo.html";
inline constexpr char kHelpKeyword[] = "WEB-Server";

// Opens the help for the program in programDir (with or without a trailing separator).
// Reports a missing help page through uiMessages(). When no program on this system opens the
// page, it is shown in a window of the editor's own (object name "HelpBrowser"), over parent.
// section names a place of the HTML page (its anchor, e.g. "seiteneditor"); empty, the page
// opens at the keyword.
void showHelp(const QString& programDir, QWidget* parent = nullptr, const QString& section = {});

} // namespace vexo
