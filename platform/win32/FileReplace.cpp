// Temporary file, flush and MoveFileExW; reading a whole file.
#include "platform/win32/FileReplace.h"

#include <windows.h>

#include <atomic>

namespace vexo::platform::win32 {

namespace {

void appendHex(std::wstring& out, unsigned long long value)
{
    do {
        out += L"0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value);
}

// A name beside the target that no other writer picks: process, time and a counter.
std::wstring tempNameFor(const std::wstring& target)
{
    static std::atomic<unsigned> counter{0};
    std::wstring name = target + L".~";
    appendHex(name, GetCurrentProcessId());
    appendHex(name, GetTickCount64());
    appendHex(name, counter++);
    return name + L".tmp";
}

unsigned long writeAll(HANDLE file, std::string_view bytes)
{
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
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError();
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
    if (!CloseHandle(file) && !err)
        err = GetLastError();
    if (err)
        DeleteFileW(temp.c_str());
    return err;
}

unsigned long replaceWith(const std::wstring& temp, const std::wstring& target, bool flush)
{
    unsigned long err = flush ? flushFile(temp) : 0;
    if (!err
        && !MoveFileExW(temp.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        err = GetLastError();
    if (err)
        DeleteFileW(temp.c_str());
    return err;
}

unsigned long writeFileAtomically(const std::wstring& target, std::string_view bytes, bool flush)
{
    std::wstring temp;
    const unsigned long err = writeBeside(target, bytes, flush, temp);
    return err ? err : replaceWith(temp, target, false);
}

unsigned long readWholeFile(const std::wstring& path, std::string& bytes)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError();
    std::string content;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0)
        content.reserve(size_t(size.QuadPart));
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
    }
    CloseHandle(file);
    if (!err)
        bytes = std::move(content);
    return err;
}

void removeFile(const std::wstring& path)
{
    DeleteFileW(path.c_str());
}

} // namespace vexo::platform::win32
