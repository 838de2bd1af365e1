// An ordered list of (name, entry) pairs that owns its entries: insertion order kept, duplicate
// names allowed, lookup by exact name finds the first in constant time. The name index is built
// at the first lookup: reading a large project appends hundreds of thousands of entries that are
// rarely looked up by name, and hashing each one as it comes would cost more than the reading.
#pragma once

#include <QHash>
#include <QString>

#include <deque>

namespace vexo {

template <typename T>
class NamedList {
public:
    struct Item {
        QString name;
        T entry;
    };

    // Not copied: a copy's entries would have other addresses, and the handles that the
    // editor holds would point into the wrong list.
    NamedList() = default;
    NamedList(const NamedList&) = delete;
    NamedList& operator=(const NamedList&) = delete;
    NamedList(NamedList&&) = default;
    NamedList& operator=(NamedList&&) = default;

    // The entry stays where it is until the list is cleared: the deque never moves what it
    // holds when it grows, so the address returned is the entry's handle.
    T* append(const QString& name, T entry)
    {
        if (indexed_ && !firstByName_.contains(name))
            firstByName_.insert(name, qsizetype(items_.size()));
        items_.push_back({name, std::move(entry)});
        return &items_.back().entry;
    }

    qsizetype count() const { return qsizetype(items_.size()); }
    bool isEmpty() const { return items_.empty(); }
    const QString& name(qsizetype i) const { return items_[size_t(i)].name; }
    T* at(qsizetype i) { return &items_[size_t(i)].entry; }
    const T* at(qsizetype i) const { return &items_[size_t(i)].entry; }

    // Position of the first entry of that name, or -1.
    qsizetype indexOf(const QString& name) const
    {
        if (!indexed_) {
            firstByName_.reserve(qsizetype(items_.size()));
            for (qsizetype i = 0; i < qsizetype(items_.size()); ++i)
                if (!firstByName_.contains(items_[size_t(i)].name))
                    firstByName_.insert(items_[size_t(i)].name, i);
            indexed_ = true;
        }
        return firstByName_.value(name, -1);
    }
    T* find(const QString& name)
    {
        const qsizetype i = indexOf(name);
        return i < 0 ? nullptr : at(i);
    }
    const T* find(const QString& name) const
    {
        const qsizetype i = indexOf(name);
        return i < 0 ? nullptr : at(i);
    }

    void clear()
    {
        items_.clear();
        firstByName_.clear();
        indexed_ = false;
    }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    // A deque, not a vector: a list that grows to hundreds of thousands of entries never holds
    // twice its size while it moves to a larger block, nor keeps room it does not use, and its
    // entries keep their addresses. Held in place, an entry costs no block of its own.
    std::deque<Item> items_;
    mutable QHash<QString, qsizetype> firstByName_;
    mutable bool indexed_ = false;
};

} // namespace vexo
