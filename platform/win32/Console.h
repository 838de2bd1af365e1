// Text for a console window: a console shows UTF-16 text as it is, whatever its code page, so
// that "prüfen" never reaches a German console (code page 850) as "pr├╝fen". Plain Win32, no Qt.
#pragma once

#include <string>

namespace vexo::platform::win32 {

enum class StdStream { Output, Error };

// Whether the stream is a console window (GetConsoleMode succeeds on its handle), not a file,
// a pipe or nothing at all.
bool isConsole(StdStream stream);

// Writes the text into the stream's console (WriteConsoleW); false when it is no console or the
// write failed.
bool writeConsole(StdStream stream, const std::wstring& text);

} // namespace vexo::platform::win32
