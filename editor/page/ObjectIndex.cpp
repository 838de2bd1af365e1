#include "editor/page/ObjectIndex.h"

#include <algorithm>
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

    // Keys made once, not in every comparison. The stable sort keeps equal names in the order in
    // which they were added.
    struct Keyed {
        SortKey key;
        size_t position;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(added.size());
    for (size_t i = 0; i < added.size(); ++i)
        keyed.push_back({sortKey(added[i].name), i});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });

    items_.reserve(keyed.size());
    keys_.reserve(keyed.size());
    for (Keyed& k : keyed) {
        items_.push_back(std::move(added[k.position]));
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

std::vector<qsizetype> ObjectIndex::positionsContaining(const QString& text) const
{
    // The folded names were made one after the other and lie together; the names themselves lie
    // all over the model. On 120,000 entries the search takes a few milliseconds here and several
    // times as long through the names, where nearly every entry misses the caches.
    const QString folded = text.toCaseFolded();
    std::vector<qsizetype> positions;
    for (size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i].folded.contains(folded))
            positions.push_back(qsizetype(i));
    return positions;
}

} // namespace vexo
