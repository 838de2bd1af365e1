// An ordered list of (name, entry) pairs that owns its entries: insertion order kept, duplicate
// names allowed, lookup by exact name finds the first in constant time. The name index is built
// at the first lookup: reading a large project appends hundreds of thousands of entries that are
// rarely looked up by name, and hashing each one as it comes would cost more than the reading.
#pragma once

#include <QHash>
#include <QString>

#include <bit>
#include <memory>
#include <utility>
#include <vector>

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
    // Moved, the entries keep their addresses (the blocks go over whole) and the list moved from
    // is empty.
    NamedList(NamedList&& other) noexcept { *this = std::move(other); }
    NamedList& operator=(NamedList&& other) noexcept
    {
        blocks_ = std::move(other.blocks_);
        count_ = std::exchange(other.count_, 0);
        firstByName_ = std::move(other.firstByName_);
        indexed_ = std::exchange(other.indexed_, false);
        other.blocks_.clear();
        other.firstByName_.clear();
        return *this;
    }

    // The entry stays where it is until the list is cleared: a block never moves what it
    // holds, so the address returned is the entry's handle.
    T* append(const QString& name, T entry)
    {
        if (indexed_ && !firstByName_.contains(name))
            firstByName_.insert(name, count_);
        const Place p = placeOf(count_);
        if (p.offset == 0)
            blocks_.push_back(std::make_unique<Item[]>(size_t(blockSize(p.block))));
        Item& item = blocks_[size_t(p.block)][size_t(p.offset)];
        item.name = name;
        item.entry = std::move(entry);
        ++count_;
        return &item.entry;
    }

    qsizetype count() const { return count_; }
    bool isEmpty() const { return count_ == 0; }
    const QString& name(qsizetype i) const { return item(i).name; }
    T* at(qsizetype i) { return &item(i).entry; }
    const T* at(qsizetype i) const { return &item(i).entry; }

    // Position of the first entry of that name, or -1.
    qsizetype indexOf(const QString& name) const
    {
        if (!indexed_) {
            firstByName_.reserve(count_);
            for (qsizetype i = 0; i < count_; ++i)
                if (!firstByName_.contains(item(i).name))
                    firstByName_.insert(item(i).name, i);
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
        blocks_.clear();
        count_ = 0;
        firstByName_.clear();
        indexed_ = false;
    }

    class const_iterator {
    public:
        const_iterator(const NamedList* list, qsizetype i) : list_(list), i_(i) {}
        const Item& operator*() const { return list_->item(i_); }
        const Item* operator->() const { return &list_->item(i_); }
        const_iterator& operator++()
        {
            ++i_;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return i_ == other.i_; }

    private:
        const NamedList* list_;
        qsizetype i_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count_}; }

private:
    // Blocks, not one vector: a list that grows to hundreds of thousands of entries never holds
    // twice its size while it moves to a larger block, and its entries keep their addresses.
    // Held in place, an entry costs no block of its own. The blocks grow from kFirstBlock
    // entries to kLastBlock, so that a small list stays small and a large one needs a block
    // for a thousand entries (a deque took one for every two objects).
    static constexpr qsizetype kFirstBlock = 16;
    static constexpr int kGrowingBlocks = 7; // 16, 32, ..., 1024 entries
    static constexpr qsizetype kLastBlock = kFirstBlock << (kGrowingBlocks - 1);
    static constexpr qsizetype kGrowingEntries = kFirstBlock * ((qsizetype(1) << kGrowingBlocks) - 1);
    struct Place {
        qsizetype block;
        qsizetype offset;
    };
    static qsizetype blockSize(qsizetype block)
    {
        return block < kGrowingBlocks ? kFirstBlock << block : kLastBlock;
    }
    static Place placeOf(qsizetype i)
    {
        if (i >= kGrowingEntries)
            return {kGrowingBlocks + (i - kGrowingEntries) / kLastBlock, (i - kGrowingEntries) % kLastBlock};
        const qsizetype block = qsizetype(std::bit_width(quint64(i / kFirstBlock + 1))) - 1;
        return {block, i - kFirstBlock * ((qsizetype(1) << block) - 1)};
    }
    Item& item(qsizetype i)
    {
        const Place p = placeOf(i);
        return blocks_[size_t(p.block)][size_t(p.offset)];
    }
    const Item& item(qsizetype i) const
    {
        const Place p = placeOf(i);
        return blocks_[size_t(p.block)][size_t(p.offset)];
    }

    std::vector<std::unique_ptr<Item[]>> blocks_;
    qsizetype count_ = 0;
    mutable QHash<QString, qsizetype> firstByName_;
    mutable bool indexed_ = false;
};

} // namespace vexo
