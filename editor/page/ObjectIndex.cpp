#include "editor/page/ObjectIndex.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace vexo {

namespace {

// The text without its combining marks: "äpfel" becomes "apfel".
QString baseLetters(const QString& text)
{
    bool plain = true;
    for (const QChar c : text)
        plain = plain && c.unicode() < 0x80;
    if (plain)
        return text;
    QString decomposed = text.normalized(QString::NormalizationForm_D);
    decomposed.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return decomposed;
}

} // namespace

bool canTakeInput(const TPSObj& entry)
{
    if (entry.Source == u'O')
        return entry.HdwTyp == 0 || entry.HdwTyp == 1 || entry.HdwTyp == 3;
    return entry.Source == u'V' && entry.VarKind == 3;
}

ObjectIndex::SortKey ObjectIndex::sortKey(const QString& name)
{
    QString folded = name.toCaseFolded();
    return {baseLetters(folded), std::move(folded)};
}

void ObjectIndex::clear()
{
    items_.clear();
    keys_.clear();
    foldedNames_.clear();
    nameEnds_.clear();
}

void ObjectIndex::FillObjBox(ProjectModel& model)
{
    clear();
    const qsizetype walked = model.ObjectList.count();
    std::vector<ObjBoxItem> added;
    added.reserve(size_t(walked));
    // A variable is derived once, after the first entry that names it: entries derived from one
    // variable are alike in every field, and a list that names one variable a million times
    // would otherwise make a million of them.
    std::vector<bool> derivedAlready(size_t(model.VariableList.count()), false);
    for (qsizetype i = 0; i < walked; ++i) {
        TPSObj* entry = model.ObjectList.at(i);
        added.push_back({model.ObjectList.name(i), entry});
        forEachSystemVariable(*entry, [&](qint32 position) {
            if (position < 0 || position >= qint32(derivedAlready.size()) || derivedAlready[size_t(position)])
                return;
            derivedAlready[size_t(position)] = true;
            if (TPSObj* derived = model.PSObjFromVar(position))
                added.push_back({derived->ObjName, derived});
        });
    }

    // Keys made once, not in every comparison. Equal names keep the order in which they were
    // added: the position decides last, so no second array is needed as for a stable sort. Fresh
    // memory is dear on a first fill; the text of folded names is reserved at once for that too.
    struct Keyed {
        SortKey key;
        size_t position;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(added.size());
    qsizetype foldedSize = 0;
    for (size_t i = 0; i < added.size(); ++i) {
        keyed.push_back({sortKey(added[i].name), i});
        foldedSize += keyed.back().key.folded.size() + 1;
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return std::tie(a.key, a.position) < std::tie(b.key, b.position);
    });

    items_.reserve(keyed.size());
    keys_.reserve(keyed.size());
    nameEnds_.reserve(keyed.size());
    foldedNames_.reserve(foldedSize);
    for (Keyed& k : keyed) {
        items_.push_back(std::move(added[k.position]));
        foldedNames_ += k.key.folded;
        nameEnds_.push_back(foldedNames_.size());
        foldedNames_ += u'\n';
        keys_.push_back(std::move(k.key));
    }
}

TPSObj* ObjectIndex::find(const QString& name) const
{
    // Entries of equal folded names stand together in display order, the first added first.
    const SortKey key = sortKey(name);
    const auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
    if (it == keys_.end() || it->folded != key.folded)
        return nullptr;
    return items_[size_t(it - keys_.begin())].entry;
}

TPSObj* ObjectIndex::find(const QString& name,
                          const std::function<bool(const TPSObj&)>& designated) const
{
    const SortKey key = sortKey(name);
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
    if (it == keys_.end() || it->folded != key.folded)
        return nullptr;
    TPSObj* first = items_[size_t(it - keys_.begin())].entry;
    TPSObj* exact = nullptr;
    for (; it != keys_.end() && it->folded == key.folded; ++it) {
        const ObjBoxItem& item = items_[size_t(it - keys_.begin())];
        if (designated && designated(*item.entry))
            return item.entry;
        if (!exact && item.name == name)
            exact = item.entry;
    }
    return exact ? exact : first;
}

std::vector<qsizetype> ObjectIndex::positionsContaining(const QString& text) const
{
    // One search through all folded names, which lie together: on 120,000 entries a few
    // milliseconds. Searching each name where it lies missed the caches at nearly every entry
    // and took 20 ms and more. A text without a line feed cannot match across two names.
    const QString folded = text.toCaseFolded();
    std::vector<qsizetype> positions;
    if (folded.isEmpty()) {
        positions.resize(items_.size());
        std::iota(positions.begin(), positions.end(), 0);
        return positions;
    }
    if (folded.contains(u'\n'))
        return positions; // no name of a project holds one
    for (qsizetype at = foldedNames_.indexOf(folded); at >= 0;) {
        const auto entry = std::upper_bound(nameEnds_.begin(), nameEnds_.end(), at);
        positions.push_back(entry - nameEnds_.begin());
        at = foldedNames_.indexOf(folded, *entry + 1);
    }
    return positions;
}

} // namespace vexo
