// Replacing a file whole on Windows: the bytes go to a new file beside the target, which then
// takes the target's place in one move. Plain Win32, no Qt; errors are GetLastError numbers.
#pragma once

#include <string>
#include <string_view>

namespace vexo::platform::win32 {

// Writes the bytes into a new file beside the target and leaves its name in temp:
// "<target>.~vexo-<process id>-<six hexadecimal digits>.tmp", as on every system. Returns 0 or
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

// Refusals of the readers, in the numbers of the system's own errors of that meaning.
inline constexpr unsigned long kNotARegularFile = 222; // ERROR_BAD_FILE_TYPE: a device or a pipe
inline constexpr unsigned long kFileTooLarge = 223;    // ERROR_FILE_TOO_LARGE

// 0 for a file on a disk, kNotARegularFile for a device, a pipe or a folder, else the error.
unsigned long checkRegularFile(const std::wstring& path);
// Reads a file on a disk of at most maxBytes. Returns 0 or the error (kFileTooLarge beyond it).
unsigned long readWholeFile(const std::wstring& path, std::string& bytes, unsigned long long maxBytes);
void removeFile(const std::wstring& path);

// Whether the file exists and carries the read-only attribute.
bool isReadOnly(const std::wstring& path);
// Whether a process of that id is running.
bool processRuns(unsigned long processId);
unsigned long lastError();

} // namespace vexo::platform::win32
