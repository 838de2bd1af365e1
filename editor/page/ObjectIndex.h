// The page editor's list "Objekte des Projekts" (ObjBox) as data: every entry that can be placed
// on a page, in display order, with the lookup by name that the page file reader uses.
#pragma once

#include "editor/model/GlobalDefs.h"
#include "platform/LargePages.h"

#include <QString>

#include <span>
#include <string_view>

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
    // PSObjFromVar, the entries of the variables the entry names. Derived entries are appended
    // to ObjectList, so filling again without clearing the model appends a second set.
    void FillObjBox(ProjectModel& model);
    void clear();

    // Display order: by name without regard to letter case; equal names keep the order in which
    // they were added.
    qsizetype count() const { return qsizetype(items_.size()); }
    const ObjBoxItem& at(qsizetype i) const { return items_[size_t(i)]; }
    std::span<const ObjBoxItem> items() const { return items_; }

    // The first entry in display order whose name equals the text without regard to letter case.
    TPSObj* find(const QString& name) const;

private:
    // The sort key of an entry: its name folded to lower case and, where that differs, the
    // folded name without accents, which decides first. Accented letters thus sort beside their
    // base letter (Ä with A) whatever collation the system happens to offer. Both stand in one
    // buffer for all entries, so a large list's keys lie beside each other instead of all over
    // the heap.
    struct SortKey {
        quint32 primary = 0;
        quint32 primarySize = 0;
        quint32 folded = 0;
        quint32 foldedSize = 0;
    };
    SortKey appendKey(const QString& name);
    TPSObj* findFolded(std::u16string_view primary, std::u16string_view folded) const;
    std::u16string_view primaryOf(const SortKey& key) const;
    std::u16string_view foldedOf(const SortKey& key) const;

    platform::LargeVector<ObjBoxItem> items_;
    platform::LargeVector<SortKey> keys_; // in display order, beside items_
    platform::LargeU16String keyText_;
};

} // namespace vexo
