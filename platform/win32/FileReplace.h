// Replacing a file whole on Windows: the bytes go to a new file beside the target, which then
// takes the target's place in one move. Plain Win32, no Qt; errors are GetLastError numbers.
#pragma once

#include <string>
#include <string_view>

namespace vexo::platform::win32 {

// Writes the bytes into a new file beside the target and leaves its name in temp. Returns 0 or
// the error; after an error no new file is left.
unsigned long writeBeside(const std::wstring& target, std::string_view bytes, bool flush,
                          std::wstring& temp);
// Moves temp over the target, flushing temp's bytes first when asked (MOVEFILE_WRITE_THROUGH
// covers only the move). Returns 0 or the error; after an error temp is removed and the target
// is as it was.
unsigned long replaceWith(const std::wstring& temp, const std::wstring& target, bool flush);
// Both steps for one file.
unsigned long writeFileAtomically(const std::wstring& target, std::string_view bytes,
                                  bool flush = true);

// Returns 0 or the error.
unsigned long readWholeFile(const std::wstring& path, std::string& bytes);
void removeFile(const std::wstring& path);

} // namespace vexo::platform::win32
