// Registry keys and typed values over the Win32 registry functions.
#include "platform/win32/Registry.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace vexo::platform::win32 {

namespace {

// The registry refuses a leading "\" and ignores none at the end; both are dropped here so that
// every spelling of a path names the same key.
std::wstring trimmedPath(const std::wstring& path)
{
    // Only the ends are trimmed, separators inside stay: "\A\B\" has first 1 and last 3, which
    // gives the three characters "A\B". A path of nothing but "\" becomes empty.
    const auto first = path.find_first_not_of(L'\\');
    if (first == std::wstring::npos)
        return {};
    return path.substr(first, path.find_last_not_of(L'\\') - first + 1);
}

// A value's type and raw bytes. A value can grow between asking for its size and reading it,
// hence the loop.
LSTATUS queryValue(HKEY key, const std::wstring& name, DWORD& type, std::vector<BYTE>& data)
{
    DWORD size = 0;
    // Without a buffer this call reports only the size. An error here, such as a missing value,
    // skips the loop and is returned as it is.
    LSTATUS status = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
    while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        data.resize(size);
        DWORD got = size;
        status = RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &got);
        if (status == ERROR_SUCCESS) {
            // The value may also have shrunk since the size was asked, so the buffer is cut to
            // what was delivered.
            data.resize(got);
            return status;
        }
        // After ERROR_MORE_DATA got holds the size now needed. If a value grows from 10 to 24
        // bytes in between, the next pass reads with 24.
        size = got;
    }
    return status;
}

ReadStatus failure(LSTATUS status)
{
    // Expects a status other than ERROR_SUCCESS. Callers can thus tell an absent value from one
    // that could not be read.
    return status == ERROR_FILE_NOT_FOUND ? ReadStatus::Missing : ReadStatus::Failed;
}

bool setValue(HKEY key, const std::wstring& name, DWORD type, const void* data, size_t size)
{
    // The registry takes the size as a DWORD; a larger one would be cut off by the cast and store
    // only part of the data.
    if (size > MAXDWORD)
        return false;
    return RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data),
                          DWORD(size))
        == ERROR_SUCCESS;
}

} // namespace

RegistryKey::~RegistryKey()
{
    // The object owns the handle that openKey gave it, so the key stays open exactly as long as
    // the object lives.
    RegCloseKey(key_);
}

bool RegistryKey::valueExists(const std::wstring& name) const
{
    return RegQueryValueExW(key_, name.c_str(), nullptr, nullptr, nullptr, nullptr)
        == ERROR_SUCCESS;
}

ReadStatus RegistryKey::readString(const std::wstring& name, std::wstring& out) const
{
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    if (const LSTATUS status = queryValue(key_, name, type, data); status != ERROR_SUCCESS)
        return failure(status);
    // Text of type REG_EXPAND_SZ is returned as stored, with names such as %PATH% not expanded.
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return ReadStatus::WrongType;
    // Other programs may store the text without its closing NUL, or with an odd byte count.
    std::wstring text(data.size() / sizeof(wchar_t), L'\0');
    // The division above drops an odd last byte: 7 bytes give 3 characters. Empty data is skipped
    // because its pointer may be null.
    if (!text.empty())
        std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
    // The text ends at its first NUL, which removes the stored terminator and anything behind it.
    if (const auto nul = text.find(L'\0'); nul != std::wstring::npos)
        text.resize(nul);
    out = std::move(text);
    return ReadStatus::Ok;
}

ReadStatus RegistryKey::readDWord(const std::wstring& name, std::uint32_t& out) const
{
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    if (const LSTATUS status = queryValue(key_, name, type, data); status != ERROR_SUCCESS)
        return failure(status);
    if (type != REG_DWORD)
        return ReadStatus::WrongType;
    // The registry does not enforce that a REG_DWORD holds four bytes, so the length is checked
    // before the copy into out.
    if (data.size() != sizeof(std::uint32_t))
        return ReadStatus::Failed;
    std::memcpy(&out, data.data(), sizeof out);
    return ReadStatus::Ok;
}

ReadStatus RegistryKey::readBinary(const std::wstring& name, std::string& out) const
{
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    if (const LSTATUS status = queryValue(key_, name, type, data); status != ERROR_SUCCESS)
        return failure(status);
    if (type != REG_BINARY)
        return ReadStatus::WrongType;
    // The bytes are taken unchanged, zero bytes included; a value without data gives an empty
    // string and Ok.
    out.assign(data.begin(), data.end());
    return ReadStatus::Ok;
}

bool RegistryKey::writeString(const std::wstring& name, const std::wstring& value)
{
    // The size is in bytes and includes the closing NUL, as REG_SZ expects: "ab" is stored as 6
    // bytes. A NUL inside the text is stored too, but readString stops there.
    return setValue(key_, name, REG_SZ, value.c_str(), (value.size() + 1) * sizeof(wchar_t));
}

bool RegistryKey::writeDWord(const std::wstring& name, std::uint32_t value)
{
    const DWORD v = value;
    return setValue(key_, name, REG_DWORD, &v, sizeof v);
}

bool RegistryKey::writeBinary(const std::wstring& name, const std::string& bytes)
{
    return setValue(key_, name, REG_BINARY, bytes.data(), bytes.size());
}

bool RegistryKey::deleteValue(const std::wstring& name)
{
    // A value that is not there gives false, unlike deleteKeyTree, which counts a missing key as
    // success.
    return RegDeleteValueW(key_, name.c_str()) == ERROR_SUCCESS;
}

// These are the system's predefined handles; they are not opened here and the destructor must not
// close them.
Registry::Registry() : currentUser_(HKEY_CURRENT_USER), classesRoot_(HKEY_CLASSES_ROOT) {}

Registry::~Registry()
{
    if (ownsRoots_) {
        RegCloseKey(currentUser_);
        RegCloseKey(classesRoot_);
    }
}

std::unique_ptr<Registry> Registry::below(const std::wstring& base)
{
    // Both roots become ordinary keys under the given base in HKEY_CURRENT_USER. With the base
    // "A\B", paths of the ClassesRoot hive lie below "A\B\HKEY_CLASSES_ROOT", so the real classes
    // are not touched.
    const std::wstring prefix = trimmedPath(base) + L'\\';
    HKEY user = nullptr;
    HKEY classes = nullptr;
    const REGSAM access = KEY_READ | KEY_WRITE;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, (prefix + L"HKEY_CURRENT_USER").c_str(), 0, nullptr, 0,
                        access, nullptr, &user, nullptr)
        != ERROR_SUCCESS)
        return nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, (prefix + L"HKEY_CLASSES_ROOT").c_str(), 0, nullptr, 0,
                        access, nullptr, &classes, nullptr)
        != ERROR_SUCCESS) {
        // No Registry object owns the first key yet, so it has to be closed by hand.
        RegCloseKey(user);
        return nullptr;
    }
    std::unique_ptr<Registry> registry(new Registry);
    registry->currentUser_ = user;
    registry->classesRoot_ = classes;
    // From here on the destructor closes both keys. The flag is set only once both handles have
    // replaced the predefined ones.
    registry->ownsRoots_ = true;
    return registry;
}

HKEY__* Registry::root(Hive hive) const
{
    // The handle is only lent and must not be closed by the caller.
    return hive == Hive::ClassesRoot ? classesRoot_ : currentUser_;
}

std::unique_ptr<RegistryKey> Registry::openKey(Hive hive, const std::wstring& path,
                                               bool create) const
{
    const std::wstring sub = trimmedPath(path);
    HKEY key = nullptr;
    LSTATUS status = ERROR_SUCCESS;
    if (create) {
        // Missing keys along the path are created as well; an existing key is simply opened.
        status = RegCreateKeyExW(root(hive), sub.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE,
                                 nullptr, &key, nullptr);
    } else {
        status = RegOpenKeyExW(root(hive), sub.c_str(), 0, KEY_READ | KEY_WRITE, &key);
        // A key the user may only read is opened for reading. Its read methods work as usual,
        // while writes and deletions through it return false.
        if (status == ERROR_ACCESS_DENIED)
            status = RegOpenKeyExW(root(hive), sub.c_str(), 0, KEY_READ, &key);
    }
    if (status != ERROR_SUCCESS)
        return nullptr;
    return std::unique_ptr<RegistryKey>(new RegistryKey(key));
}

bool Registry::keyExists(Hive hive, const std::wstring& path) const
{
    HKEY key = nullptr;
    // Asks for the least access needed, so that a key without write permission is still found.
    const LSTATUS status =
        RegOpenKeyExW(root(hive), trimmedPath(path).c_str(), 0, KEY_QUERY_VALUE, &key);
    if (status == ERROR_SUCCESS)
        RegCloseKey(key);
    // A key the user may not read is there all the same.
    return status == ERROR_SUCCESS || status == ERROR_ACCESS_DENIED;
}

bool Registry::deleteKeyTree(Hive hive, const std::wstring& path) const
{
    const std::wstring sub = trimmedPath(path);
    // With an empty subkey RegDeleteTreeW would delete everything below the root handle, and a
    // path such as "\" is empty after trimming.
    if (sub.empty())
        return false; // never a whole hive
    const LSTATUS status = RegDeleteTreeW(root(hive), sub.c_str());
    // The aim is that the key is gone, so one that never existed counts as deleted.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

} // namespace vexo::platform::win32
