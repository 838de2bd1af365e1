// The page editor's list "Objekte des Projekts" (ObjBox) as data: every entry that can be placed
// on a page, in display order, with the lookup by name that the page file reader uses.
#pragma once

#include "editor/model/GlobalDefs.h"

#include <QString>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vexo {

// Whether a page object of this entry can show an input field: objects of hardware type 0, 1 or
// 3, and variables of kind 3.
bool canTakeInput(const TPSObj& entry);

struct ObjBoxItem {
    QString name;
    TPSObj* entry = nullptr;
};

class ObjectIndex {
public:
    // Walks ObjectList up to the count it has at the start; after each entry it derives, with
    // PSObjFromVar, the entries of the variables the entry names that no earlier entry named.
    // Derived entries are appended to ObjectList, so filling again without clearing the model
    // appends a second set.
    // Searchable: the entries' descriptions are kept folded for the list's filter as well, a
    // part of the filling that only the window's list needs.
    enum class Descriptions { Left, Searchable };
    void FillObjBox(ProjectModel& model, Descriptions descriptions = Descriptions::Left);
    void clear();

    // Display order: by name without regard to letter case; equal names keep the order in which
    // they were added.
    qsizetype count() const { return qsizetype(items_.size()); }
    const ObjBoxItem& at(qsizetype i) const { return items_[size_t(i)]; }
    std::span<const ObjBoxItem> items() const { return items_; }

    // The first entry in display order whose name equals the text without regard to letter case.
    TPSObj* find(const QString& name) const;

    // The entry a page row names. Several entries may answer to the row's name (an object and a
    // variable of one name, names differing in letter case only); the row keeps the entry its
    // stored reference designates, else the one of exactly its name, else the first, so that
    // rewriting a page never re-points a row at another device.
    TPSObj* find(const QString& name, const std::function<bool(const TPSObj&)>& designated) const;

    // For each name, the display position of the first entry of its folded name, or -1: many
    // names looked up together, one step for all of them before the next, so that the reads of
    // the index for different names overlap instead of each waiting for the one before. A page
    // resolves its rows so; findFrom goes on from each position as find does.
    std::vector<qsizetype> firstPositions(std::span<const QStringView> names) const;
    TPSObj* findFrom(qsizetype first, QStringView name,
                     const std::function<bool(const TPSObj&)>& designated) const;

    // The display positions, ascending, of the entries whose name contains the text without
    // regard to letter case.
    std::vector<qsizetype> positionsContaining(const QString& text) const;
    // The display positions, ascending, of the entries whose description contains the text
    // without regard to letter case; an entry described by its very name may be left out, as
    // positionsContaining finds it. One search where the descriptions are searchable, else a
    // look at every entry.
    std::vector<qsizetype> positionsDescribing(const QString& text) const;

    // An entry's sort key: its name folded to lower case and without accents, which decides
    // first (accented letters sort beside their base letter, Ä with A, whatever collation the
    // system happens to offer), then folded with its accents. Both are compared as plain code
    // units, so a comparison needs no collation.
    struct SortKey {
        std::u16string_view primary;
        std::u16string_view folded;
    };

private:
    // Where a key lies: its primary part at primaryAt of one text, its folded part at foldedAt of
    // another or the same, or, where the two are alike (a name without accents, most of all),
    // only the folded part, which serves as both.
    struct KeyRef {
        qsizetype primaryAt = 0;
        qsizetype foldedAt = 0;
        quint32 primary = 0;
        quint32 folded : 31 = 0;
        quint32 plain : 1 = 0;
        SortKey in(const char16_t* primaryText, const char16_t* foldedText) const
        {
            const char16_t* foldedBegin = foldedText + foldedAt;
            return {{plain ? foldedBegin : primaryText + primaryAt, primary}, {foldedBegin, folded}};
        }
    };
    // Appends the key of the name to text: its primary part, then its folded part where that
    // differs.
    static KeyRef appendSortKey(std::u16string& text, QStringView name);
    SortKey keyOf(const KeyRef& ref) const;
    // An entry on its way to its place in display order.
    struct Pending {
        quint64 chunk;     // the part of its key it is being sorted by
        quint32 key;       // its key's place in the keys being sorted
        quint32 position;  // in adding order
    };
    // Sorts the entries with their keys, made in `made`, into display order. Lays the keys out
    // anew on the way, in the order of their first units, into foldedText_ and primaryText_;
    // `made` is given up then.
    std::vector<Pending> displayOrder(std::vector<KeyRef>& keys, std::u16string made);
    // The first position in display order of the entries whose folded name is that of the name,
    // or -1; and the name's folded form, made in queryText.
    qsizetype firstNamed(const QString& name, std::u16string& queryText, std::u16string_view& folded) const;
    // For each key in display order, the slot of firstOf_ its folded name hashes to, or kNoHome
    // where the key before is of the same name; the names hashed in two halves at once.
    static constexpr quint32 kNoHome = ~quint32(0);
    std::vector<quint32> homeSlots() const;
    // Fills firstOf_ from those slots.
    void indexFirstPositions(const std::vector<quint32>& homes);

    std::vector<ObjBoxItem> items_;
    // The keys, for each entry in display order, and where they lie: the folded names, each
    // ended by a line feed, in one text that the filter searches as it is; the primary parts
    // that differ from them in another. In the order of the keys' first units, which is nearly
    // display order: one block for all keys instead of two texts per entry.
    std::vector<KeyRef> keys_;
    std::u16string foldedText_;
    std::u16string primaryText_;
    // For each folded name, the display position of its first entry plus one, at the name's
    // hash (the next free slot on); 0 marks a free slot, at least half of them are. A refresh
    // looks up every row of every page: one slot and one key read for each, where a search
    // through the sorted keys read a dozen keys scattered over megabytes.
    std::vector<quint32> firstOf_;
    // Where each folded name in foldedText_ ends, and the display position of its entry.
    std::vector<qsizetype> nameEnds_;
    std::vector<quint32> shownAt_;
    // The same for the descriptions that are not the name, folded, in the order of adding.
    bool descriptionsSearchable_ = false;
    std::u16string descriptionText_;
    std::vector<qsizetype> descriptionEnds_;
    std::vector<quint32> describedAt_;
};

} // namespace vexo
