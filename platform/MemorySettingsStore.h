// The key and value logic that every file-less or file-backed store shares (SettingsTree,
// TreeSettingsStore), and the store that keeps everything in memory, for tests.
#pragma once

#include "platform/SettingsStore.h"

#include <QMap>

#include <functional>

namespace vexo::platform {

struct SettingsValue {
    ValueType type = ValueType::String;
    QString string;
    quint32 dword = 0;
    QByteArray binary;

    static SettingsValue ofString(const QString& s);
    static SettingsValue ofDWord(quint32 n);
    static SettingsValue ofBinary(const QByteArray& b);
    friend bool operator==(const SettingsValue&, const SettingsValue&) = default;
};

// Keys by full path with the hive ("HKEY_CURRENT_USER\Software\..."), each with its named values.
// Paths and names are matched without regard to letter case and keep the case they were first
// written with, as the registry does. A key exists when it was created or when a key below it
// exists.
class SettingsTree {
public:
    struct NamedValue {
        QString name;
        SettingsValue value;
    };
    struct Key {
        QString path;
        QMap<QString, NamedValue> values; // by folded name
    };

    static QString fullPath(Hive hive, const QString& path);

    bool hasKey(const QString& fullPath) const;
    // Whether this very path was created, ignoring keys below it.
    bool hasOwnKey(const QString& fullPath) const;
    Key& addKey(const QString& fullPath);

    const SettingsValue* value(const QString& fullPath, const QString& name) const;
    void setValue(const QString& fullPath, const QString& name, const SettingsValue& value);
    bool removeValue(const QString& fullPath, const QString& name);

    const QMap<QString, Key>& keys() const { return keys_; }
    bool isEmpty() const { return keys_.isEmpty(); }

private:
    const Key* findKey(const QString& fullPath) const;
    QMap<QString, Key> keys_; // by folded path
};

// A store over a SettingsTree: the keys it hands out read through current() and write through
// change(), so a backend only decides where the tree lives.
class TreeSettingsStore : public SettingsStore {
public:
    std::unique_ptr<SettingsKey> openKey(Hive hive, const QString& path, bool create) override;
    bool keyExists(Hive hive, const QString& path) override;

    // The tree as it stands now; nullptr when it cannot be read.
    virtual const SettingsTree* current() = 0;
    // Applies an edit and keeps the result; false when it could not be kept. The edit returns
    // whether it changed anything; an edit that changed nothing needs no keeping.
    virtual bool change(const std::function<bool(SettingsTree&)>& edit) = 0;
};

class MemorySettingsStore : public TreeSettingsStore {
public:
    const SettingsTree* current() override { return &tree_; }
    bool change(const std::function<bool(SettingsTree&)>& edit) override;

    const SettingsTree& tree() const { return tree_; }

private:
    SettingsTree tree_;
};

} // namespace vexo::platform
