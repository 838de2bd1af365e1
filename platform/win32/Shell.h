// Starting programs and documents, the help viewer and the error beep. Plain Win32, no Qt.
#pragma once

#include <string>
#include <vector>

namespace vexo::platform::win32 {

// One argument written so that the C runtime's parser and CommandLineToArgvW (which Qt
// programs use) both read it back unchanged: quoted when empty or when it holds a blank, tab,
// line break or double quote, with the backslashes before a quote doubled.
std::wstring quoteArgument(const std::wstring& argument);
// The program in double quotes, then each argument after one blank.
std::wstring commandLine(const std::wstring& program, const std::vector<std::wstring>& arguments);

// Starts a program without a shell (CreateProcessW) and does not wait. A program named without
// a folder is searched the way CreateProcessW searches; an empty working folder keeps this
// process's one.
bool startProgram(const std::wstring& program, const std::vector<std::wstring>& arguments,
                  const std::wstring& workingFolder);

// The shell's "open" verb on a program, a document or an address, in a normal window, with
// this working folder (empty: this process's one). Shows no error box of its own.
bool shellOpen(const std::wstring& file, const std::wstring& workingFolder);

// Opens an HTML Help file at a keyword of its index, through HtmlHelpW of hhctrl.ocx, loaded
// when first needed. A keyword the index lacks leaves the viewer on the index. When the viewer
// cannot be had the file goes to the shell's "open" verb, which shows its first page.
bool openHelp(const std::wstring& helpFile, const std::wstring& keyword);

// The system's error sound, the one of a stop message box.
void errorBeep();

} // namespace vexo::platform::win32
