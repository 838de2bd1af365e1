// Keys and values of the registry-shaped store, kept in a SettingsTree; the in-memory backend.
#include "platform/MemorySettingsStore.h"

namespace vexo::platform {

namespace {

// Finds and edits registry-style values in a two-level map: folded full path to key, then folded
// name to value. openKey joins hive and path into one full path and hands out a key object that
// holds just this path and a reference to the store. Reads then ask current() for the tree, and
// writes pass an edit to change(). Lookups and insertions must fold alike, or an entry written
// under one spelling is missed under another.
QString folded(const QString& s)
{
    return s.toCaseFolded();
}

// An open key of a TreeSettingsStore: every call goes to the store, so a key sees what other
// keys (and, for a file, other programs) wrote since it was opened.
class TreeKey : public SettingsKey {
public:
    TreeKey(TreeSettingsStore& store, QString path) : store_(store), path_(std::move(path)) {}

    bool valueExists(const QString& name) const override
    {
        const SettingsTree* tree = store_.current();
        return tree && tree->value(path_, name);
    }

    ReadStatus readString(const QString& name, QString& out) const override
    {
        return read(name, ValueType::String, [&](const SettingsValue& v) { out = v.string; });
    }
    ReadStatus readDWord(const QString& name, quint32& out) const override
    {
        return read(name, ValueType::DWord, [&](const SettingsValue& v) { out = v.dword; });
    }
    ReadStatus readBinary(const QString& name, QByteArray& out) const override
    {
        return read(name, ValueType::Binary, [&](const SettingsValue& v) { out = v.binary; });
    }

    bool writeString(const QString& name, const QString& value) override
    {
        return write(name, SettingsValue::ofString(value));
    }
    bool writeDWord(const QString& name, quint32 value) override
    {
        return write(name, SettingsValue::ofDWord(value));
    }
    bool writeBinary(const QString& name, const QByteArray& value) override
    {
        return write(name, SettingsValue::ofBinary(value));
    }

    bool deleteValue(const QString& name) override
    {
        // Carries the edit's result out of the lambda, since change() reports only whether the
        // tree was kept. Deleting a value that isn't there therefore gives false.
        bool removed = false;
        const bool kept = store_.change([&](SettingsTree& tree) {
            removed = tree.removeValue(path_, name);
            return removed;
        });
        return kept && removed;
    }

private:
    // take runs only on a value of the wanted type, so with any other status the caller's variable
    // keeps what it held.
    template <typename Take>
    ReadStatus read(const QString& name, ValueType type, Take take) const
    {
        const SettingsTree* tree = store_.current();
        if (!tree)
            return ReadStatus::Failed;
        const SettingsValue* v = tree->value(path_, name);
        if (!v)
            return ReadStatus::Missing;
        if (v->type != type)
            return ReadStatus::WrongType;
        take(*v);
        return ReadStatus::Ok;
    }

    bool write(const QString& name, const SettingsValue& value)
    {
        return store_.change([&](SettingsTree& tree) {
            const SettingsValue* old = tree.value(path_, name);
            // An equal value of the same type counts as no change: DWord 5 over DWord 5 stops
            // here, while String "5" over DWord 5 goes on to setValue.
            if (old && *old == value)
                return false;
            tree.setValue(path_, name, value);
            return true;
        });
    }

    TreeSettingsStore& store_;
    QString path_;
};

} // namespace

// The fields of the other types stay at their defaults; the comparison in TreeKey::write relies on
// this, as it covers all fields.
SettingsValue SettingsValue::ofString(const QString& s)
{
    SettingsValue v;
    v.type = ValueType::String;
    v.string = s;
    return v;
}

SettingsValue SettingsValue::ofDWord(quint32 n)
{
    SettingsValue v;
    v.type = ValueType::DWord;
    v.dword = n;
    return v;
}

SettingsValue SettingsValue::ofBinary(const QByteArray& b)
{
    SettingsValue v;
    v.type = ValueType::Binary;
    v.binary = b;
    return v;
}

QString SettingsTree::fullPath(Hive hive, const QString& path)
{
    // Backslashes are trimmed at both ends and kept inside. For "\Software\" first stops at 1 and
    // last at 9, so mid(1, 8) gives "Software"; for "\" both end at 1 and the hive name alone is
    // returned.
    qsizetype first = 0;
    qsizetype last = path.size();
    while (first < last && path[first] == u'\\')
        ++first;
    while (last > first && path[last - 1] == u'\\')
        --last;
    if (first == last)
        return hiveName(hive);
    return hiveName(hive) + u'\\' + path.mid(first, last - first);
}

bool SettingsTree::hasKey(const QString& fullPath) const
{
    const QString f = folded(fullPath);
    if (!f.contains(u'\\') || keys_.contains(f))
        return true; // the root of a hive always exists
    // The trailing backslash keeps siblings apart: a stored "...\ab" must not make "...\a" exist.
    // The map is sorted, so if a key lies below, the first entry not less than this prefix starts
    // with it.
    const QString below = f + u'\\';
    const auto it = keys_.lowerBound(below);
    return it != keys_.end() && it.key().startsWith(below);
}

bool SettingsTree::hasOwnKey(const QString& fullPath) const
{
    return keys_.contains(folded(fullPath));
}

// Adds this one entry and none for its parents, which hasKey finds through it. An existing key
// keeps its path spelling.
SettingsTree::Key& SettingsTree::addKey(const QString& fullPath)
{
    const QString f = folded(fullPath);
    auto it = keys_.find(f);
    if (it == keys_.end())
        it = keys_.insert(f, Key{fullPath, {}});
    return *it;
}

const SettingsTree::Key* SettingsTree::findKey(const QString& fullPath) const
{
    const auto it = keys_.constFind(folded(fullPath));
    return it == keys_.constEnd() ? nullptr : &*it;
}

const SettingsValue* SettingsTree::value(const QString& fullPath, const QString& name) const
{
    const Key* key = findKey(fullPath);
    if (!key)
        return nullptr;
    const auto it = key->values.constFind(folded(name));
    return it == key->values.constEnd() ? nullptr : &it->value;
}

void SettingsTree::setValue(const QString& fullPath, const QString& name,
                            const SettingsValue& value)
{
    Key& key = addKey(fullPath);
    const QString f = folded(name);
    auto it = key.values.find(f);
    if (it == key.values.end())
        key.values.insert(f, NamedValue{name, value});
    else
        it->value = value; // the name keeps the case it was created with
}

bool SettingsTree::removeValue(const QString& fullPath, const QString& name)
{
    const auto key = keys_.find(folded(fullPath));
    return key != keys_.end() && key->values.remove(folded(name)) > 0;
}

std::unique_ptr<SettingsKey> TreeSettingsStore::openKey(Hive hive, const QString& path,
                                                        bool create)
{
    const QString full = SettingsTree::fullPath(hive, path);
    const SettingsTree* tree = current();
    if (!tree)
        return nullptr;
    if (!tree->hasKey(full)) {
        if (!create)
            return nullptr;
        const bool kept = change([&](SettingsTree& t) {
            // Tested again because the tree passed to the edit may be newer than the one read
            // above: another program may have created the key in between.
            if (t.hasKey(full))
                return false;
            t.addKey(full);
            return true;
        });
        if (!kept)
            return nullptr;
    }
    // A key that exists only through keys below it still has no entry of its own here; the first
    // setValue on it adds one.
    return std::make_unique<TreeKey>(*this, full);
}

bool TreeSettingsStore::keyExists(Hive hive, const QString& path)
{
    const SettingsTree* tree = current();
    return tree && tree->hasKey(SettingsTree::fullPath(hive, path));
}

// The edit works on the live tree, so nothing is left to keep and its result is ignored.
bool MemorySettingsStore::change(const std::function<bool(SettingsTree&)>& edit)
{
    edit(tree_);
    return true;
}

} // namespace vexo::platform
