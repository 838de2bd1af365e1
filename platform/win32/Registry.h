// The registry as the settings store sees it: keys of the current user and of the classes root,
// opened with or without creating, and text, 32-bit and byte values. Plain Win32, no Qt.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct HKEY__; // HKEY, so that users of this header need not include <windows.h>

namespace vexo::platform::win32 {

enum class Hive { CurrentUser, ClassesRoot };

// How a typed read ended. WrongType and Failed are errors; Missing is not.
enum class ReadStatus { Ok, Missing, WrongType, Failed };

// An open key; destroying it closes it. Writes take effect at once and return false when the
// registry refused them (for example on a key that could only be opened for reading).
class RegistryKey {
public:
    ~RegistryKey();
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // The default value of a key has the empty name.
    bool valueExists(const std::wstring& name) const;
    // REG_SZ, or REG_EXPAND_SZ as it stands (unexpanded); the text ends at its first NUL.
    ReadStatus readString(const std::wstring& name, std::wstring& out) const;
    // REG_DWORD.
    ReadStatus readDWord(const std::wstring& name, std::uint32_t& out) const;
    // REG_BINARY; the bytes are held in a std::string.
    ReadStatus readBinary(const std::wstring& name, std::string& out) const;

    bool writeString(const std::wstring& name, const std::wstring& value);
    bool writeDWord(const std::wstring& name, std::uint32_t value);
    bool writeBinary(const std::wstring& name, const std::string& bytes);
    // False when there was no such value.
    bool deleteValue(const std::wstring& name);

    // The key itself, for what this class does not offer (tests write values of other types).
    HKEY__* handle() const { return key_; }

private:
    friend class Registry;
    explicit RegistryKey(HKEY__* key) : key_(key) {}

    HKEY__* key_;
};

// The two hives. Paths use "\" between their parts, are compared without regard to letter case
// (the registry's own rule) and may carry a leading or trailing "\".
class Registry {
public:
    // The real HKEY_CURRENT_USER and HKEY_CLASSES_ROOT.
    Registry();
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // A stand-in registry whose two hives are the keys "HKEY_CURRENT_USER" and
    // "HKEY_CLASSES_ROOT" below HKEY_CURRENT_USER\base, created when missing. For tests, which
    // must not touch the real keys; nullptr when base cannot be created.
    static std::unique_ptr<Registry> below(const std::wstring& base);

    // Without create a missing key gives nullptr and nothing is created. A key is opened for
    // reading and writing; one that the user may only read (HKEY_CLASSES_ROOT entries of the
    // machine, for example) opens for reading alone rather than not at all.
    std::unique_ptr<RegistryKey> openKey(Hive hive, const std::wstring& path, bool create) const;
    bool keyExists(Hive hive, const std::wstring& path) const;
    // Removes the key with everything below it; true when it is gone afterwards.
    bool deleteKeyTree(Hive hive, const std::wstring& path) const;

private:
    HKEY__* root(Hive hive) const;

    HKEY__* currentUser_;
    HKEY__* classesRoot_;
    bool ownsRoots_ = false;
};

} // namespace vexo::platform::win32
