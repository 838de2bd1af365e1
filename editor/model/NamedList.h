// An ordered list of (name, entry) pairs that owns its entries: insertion order kept, duplicate
// names allowed, lookup by exact name finds the first in constant time.
#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace vexo {

template <typename T>
class NamedList {
public:
    struct Item {
        QString name;
        std::unique_ptr<T> entry;
    };

    T* append(const QString& name, std::unique_ptr<T> entry)
    {
        T* raw = entry.get();
        if (!firstByName_.contains(name))
            firstByName_.insert(name, qsizetype(items_.size()));
        items_.push_back({name, std::move(entry)});
        return raw;
    }

    qsizetype count() const { return qsizetype(items_.size()); }
    bool isEmpty() const { return items_.empty(); }
    const QString& name(qsizetype i) const { return items_[size_t(i)].name; }
    T* at(qsizetype i) const { return items_[size_t(i)].entry.get(); }

    // Position of the first entry of that name, or -1.
    qsizetype indexOf(const QString& name) const { return firstByName_.value(name, -1); }
    T* find(const QString& name) const
    {
        const qsizetype i = indexOf(name);
        return i < 0 ? nullptr : at(i);
    }

    void clear()
    {
        items_.clear();
        firstByName_.clear();
    }

    void reserve(qsizetype n)
    {
        items_.reserve(size_t(n));
        firstByName_.reserve(n);
    }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<Item> items_;
    QHash<QString, qsizetype> firstByName_;
};

} // namespace vexo
