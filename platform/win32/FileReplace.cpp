// Temporary file, flush and MoveFileExW; reading a whole file.
#include "platform/win32/FileReplace.h"

#include <windows.h>

#include <atomic>

namespace vexo::platform::win32 {

namespace {

// A name beside the target that no other writer picks: the process, then time and a counter
// in six hexadecimal digits (a name taken already is tried again with the next count).
std::wstring tempNameFor(const std::wstring& target)
{
    // The counter is shared by all threads of the process, and its atomic increment gives each
    // call its own count.
    static std::atomic<unsigned> counter{0};
    std::wstring name = target + L".~vexo-" + std::to_wstring(GetCurrentProcessId()) + L"-";
    // The low 8 bits come from the counter and the bits above from the tick count in milliseconds,
    // so calls within one tick still differ. With tick 0x12345 and count 3 the value is 0x1234503;
    // the loop takes its low 24 bits, highest digit first, and appends "234503".
    const unsigned long long mixed = (GetTickCount64() << 8) ^ counter++;
    for (int shift = 20; shift >= 0; shift -= 4)
        name += L"0123456789abcdef"[(mixed >> shift) & 0xF];
    return name + L".tmp";
}

HANDLE openForReading(const std::wstring& path)
{
    // All three sharing flags are given so that this reader does not stop another program from
    // writing, renaming or deleting the file meanwhile.
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

unsigned long writeAll(HANDLE file, std::string_view bytes)
{
    // WriteFile counts in a DWORD, so larger data goes out in pieces of at most 1 GiB. The view
    // moves on by what was really written, so a partial write continues where it ended.
    while (!bytes.empty()) {
        const DWORD chunk = DWORD(bytes.size() < (1u << 30) ? bytes.size() : (1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr))
            return GetLastError();
        bytes.remove_prefix(written);
    }
    return 0;
}

unsigned long flushFile(const std::wstring& path)
{
    // FlushFileBuffers needs a handle with write access, hence GENERIC_WRITE although nothing is
    // written here.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError();
    // The error is fetched before CloseHandle, which could overwrite it.
    const unsigned long err = FlushFileBuffers(file) ? 0 : GetLastError();
    CloseHandle(file);
    return err;
}

} // namespace

unsigned long writeBeside(const std::wstring& target, std::string_view bytes, bool flush,
                          std::wstring& temp)
{
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temp = tempNameFor(target);
        // CREATE_NEW fails when the name is taken, so another writer's file is never opened or
        // truncated. Only that failure leads to a new name; a missing folder or a refused access
        // returns at once.
        file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return GetLastError();
    }
    if (file == INVALID_HANDLE_VALUE)
        return ERROR_FILE_EXISTS;

    unsigned long err = writeAll(file, bytes);
    if (!err && flush && !FlushFileBuffers(file))
        err = GetLastError();
    // A failed close counts as a failed write, but does not hide an earlier error. The file was
    // opened without sharing, so it must be closed before DeleteFileW can remove it.
    if (!CloseHandle(file) && !err)
        err = GetLastError();
    if (err)
        DeleteFileW(temp.c_str());
    return err;
}

unsigned long replaceWith(const std::wstring& temp, const std::wstring& target, bool flush)
{
    // When the flush fails, the loop below is not entered and the target stays untouched; only
    // temp is deleted.
    unsigned long err = flush ? flushFile(temp) : 0;
    // A file that another program has open, if only for a moment (a reader of the settings, a
    // virus scanner, the indexer), cannot be replaced: tried again for a second before giving up.
    for (int attempt = 0; !err; ++attempt) {
        if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            break;
        err = GetLastError();
        // Setting err back to 0 keeps the loop going. Attempts 0 to 49 each wait 20 ms, about one
        // second in total; if the 51st move fails too, its error stays and ends the loop.
        if ((err == ERROR_ACCESS_DENIED || err == ERROR_SHARING_VIOLATION) && attempt < 50) {
            err = 0;
            Sleep(20);
        }
    }
    if (err)
        DeleteFileW(temp.c_str());
    return err;
}

unsigned long writeFileAtomically(const std::wstring& target, std::string_view bytes, bool flush)
{
    std::wstring temp;
    const unsigned long err = writeBeside(target, bytes, flush, temp);
    // writeBeside has already flushed through its own handle if asked to, so replaceWith need not
    // open the file again for that.
    return err ? err : replaceWith(temp, target, false);
}

unsigned long checkRegularFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set and would pass for a folder, so it is ruled out
    // first. A folder is caught here because CreateFileW, opened this way, would report only a
    // denied access. For a missing file the open below supplies the error.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return kNotARegularFile;
    const HANDLE file = openForReading(path);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError();
    const unsigned long err = GetFileType(file) == FILE_TYPE_DISK ? 0 : kNotARegularFile;
    CloseHandle(file);
    return err;
}

unsigned long readWholeFile(const std::wstring& path, std::string& bytes, unsigned long long maxBytes)
{
    if (const unsigned long err = checkRegularFile(path))
        return err;
    const HANDLE file = openForReading(path);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError();
    std::string content;
    LARGE_INTEGER size{};
    // The size serves to refuse a large file early and to reserve memory. If it cannot be had, the
    // loop still keeps the limit.
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0) {
        if ((unsigned long long)(size.QuadPart) > maxBytes) {
            CloseHandle(file);
            return kFileTooLarge;
        }
        content.reserve(size_t(size.QuadPart));
    }
    unsigned long err = 0;
    char chunk[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
            err = GetLastError();
            break;
        }
        if (got == 0)
            break;
        content.append(chunk, got);
        // The file may grow while it is read, since writers are not shut out, so the limit is
        // checked again after each chunk. Exactly maxBytes is still accepted.
        if (content.size() > maxBytes) {
            err = kFileTooLarge;
            break;
        }
    }
    CloseHandle(file);
    // The caller's bytes change only after a complete read; on an error they keep their old
    // content.
    if (!err)
        bytes = std::move(content);
    return err;
}

void removeFile(const std::wstring& path)
{
    DeleteFileW(path.c_str());
}

bool isReadOnly(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A folder gives false even with the attribute set, because on folders it does not mean write
    // protection. A missing path gives false as well.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)
           && (attributes & FILE_ATTRIBUTE_READONLY);
}

bool processRuns(unsigned long processId)
{
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED; // there, but not ours to look at
    DWORD code = 0;
    // A process that has ended can still be opened while someone holds a handle to it, so opening
    // it proves nothing; the exit code decides.
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

unsigned long lastError()
{
    // Meaningful only directly after the failed call, since later system calls may overwrite the
    // number.
    return GetLastError();
}

} // namespace vexo::platform::win32
