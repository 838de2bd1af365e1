#include "editor/page/ObjectIndex.h"

#include <algorithm>
#include <array>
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

// The folded and the primary form of each character below kTableEnd, taken once from the same
// folding and decomposition that a whole name goes through. Both work character by character
// there (a decomposition's marks are all dropped, so their order does not matter), so a name of
// such characters gets its key from the table alone, without a text of its own for each step.
constexpr char16_t kTableEnd = 0x250; // Latin letters up to Latin Extended-B
constexpr qsizetype kMaxPart = 3;

struct CharKey {
    std::array<char16_t, kMaxPart> folded{};
    std::array<char16_t, kMaxPart> primary{};
    qint8 foldedLength = -1; // -1: the character is left to the whole-name path
    qint8 primaryLength = -1;
};

const std::array<CharKey, kTableEnd>& charKeys()
{
    static const std::array<CharKey, kTableEnd> table = [] {
        std::array<CharKey, kTableEnd> t{};
        for (char16_t c = 0; c < kTableEnd; ++c) {
            const QString folded = QString(QChar(c)).toCaseFolded();
            const QString primary = baseLetters(folded);
            if (folded.size() > kMaxPart || primary.size() > kMaxPart)
                continue;
            CharKey& k = t[c];
            std::copy(folded.utf16(), folded.utf16() + folded.size(), k.folded.begin());
            std::copy(primary.utf16(), primary.utf16() + primary.size(), k.primary.begin());
            k.foldedLength = qint8(folded.size());
            k.primaryLength = qint8(primary.size());
        }
        return t;
    }();
    return table;
}

// Plain code units, compared by Qt's vectorised comparison: names that share long starts are
// told apart many characters in, where a loop over the characters took half as long again.
int compareUnits(std::u16string_view a, std::u16string_view b)
{
    return QStringView(a.data(), qsizetype(a.size())).compare(QStringView(b.data(), qsizetype(b.size())));
}

bool operator<(const ObjectIndex::SortKey& a, const ObjectIndex::SortKey& b)
{
    if (const int c = compareUnits(a.primary, b.primary))
        return c < 0;
    return compareUnits(a.folded, b.folded) < 0;
}

} // namespace

bool canTakeInput(const TPSObj& entry)
{
    if (entry.Source == u'O')
        return entry.HdwTyp == 0 || entry.HdwTyp == 1 || entry.HdwTyp == 3;
    return entry.Source == u'V' && entry.VarKind == 3;
}

void ObjectIndex::appendSortKey(std::u16string& text, QStringView name, qsizetype& primaryLength,
                                qsizetype& foldedLength)
{
    const auto& table = charKeys();
    const bool byTable = std::all_of(name.begin(), name.end(), [&](QChar c) {
        return c.unicode() < kTableEnd && table[c.unicode()].foldedLength >= 0;
    });
    const size_t start = text.size();
    if (byTable) {
        for (const QChar c : name) {
            const CharKey& k = table[c.unicode()];
            text.append(k.primary.data(), size_t(k.primaryLength));
        }
        primaryLength = qsizetype(text.size() - start);
        for (const QChar c : name) {
            const CharKey& k = table[c.unicode()];
            text.append(k.folded.data(), size_t(k.foldedLength));
        }
        foldedLength = qsizetype(text.size() - start) - primaryLength;
        return;
    }
    const QString folded = name.toString().toCaseFolded();
    const QString primary = baseLetters(folded);
    text.append(reinterpret_cast<const char16_t*>(primary.utf16()), size_t(primary.size()));
    text.append(reinterpret_cast<const char16_t*>(folded.utf16()), size_t(folded.size()));
    primaryLength = primary.size();
    foldedLength = folded.size();
}

ObjectIndex::SortKey ObjectIndex::keyOf(const KeyRef& ref) const
{
    const char16_t* at = keyText_.data() + ref.at;
    return {{at, size_t(ref.primary)}, {at + ref.primary, size_t(ref.folded)}};
}

void ObjectIndex::clear()
{
    items_.clear();
    keyText_.clear();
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

    // Keys made once, all in one text, not in every comparison. Equal names keep the order in
    // which they were added: the position decides last, so no second array is needed as for a
    // stable sort.
    size_t nameChars = 0;
    for (const ObjBoxItem& item : added)
        nameChars += size_t(item.name.size());
    keyText_.reserve(2 * nameChars);
    struct Keyed {
        KeyRef key;
        size_t position;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(added.size());
    qsizetype foldedSize = 0;
    for (size_t i = 0; i < added.size(); ++i) {
        KeyRef ref;
        ref.at = qsizetype(keyText_.size());
        appendSortKey(keyText_, added[i].name, ref.primary, ref.folded);
        keyed.push_back({ref, i});
        foldedSize += ref.folded + 1;
    }
    std::sort(keyed.begin(), keyed.end(), [this](const Keyed& a, const Keyed& b) {
        const SortKey ka = keyOf(a.key);
        const SortKey kb = keyOf(b.key);
        if (const int c = compareUnits(ka.primary, kb.primary))
            return c < 0;
        if (const int c = compareUnits(ka.folded, kb.folded))
            return c < 0;
        return a.position < b.position;
    });

    items_.reserve(keyed.size());
    keys_.reserve(keyed.size());
    nameEnds_.reserve(keyed.size());
    foldedNames_.reserve(foldedSize);
    for (const Keyed& k : keyed) {
        items_.push_back(std::move(added[k.position]));
        const std::u16string_view folded = keyOf(k.key).folded;
        foldedNames_.append(reinterpret_cast<const QChar*>(folded.data()), qsizetype(folded.size()));
        nameEnds_.push_back(foldedNames_.size());
        foldedNames_ += u'\n';
        keys_.push_back(k.key);
    }
}

qsizetype ObjectIndex::lowerBound(const QString& name, std::u16string& queryText, std::u16string_view& folded) const
{
    queryText.clear();
    KeyRef ref;
    appendSortKey(queryText, name, ref.primary, ref.folded);
    const SortKey key{{queryText.data(), size_t(ref.primary)}, {queryText.data() + ref.primary, size_t(ref.folded)}};
    folded = key.folded;
    const auto it = std::lower_bound(keys_.begin(), keys_.end(), key,
                                     [this](const KeyRef& a, const SortKey& b) { return keyOf(a) < b; });
    return it - keys_.begin();
}

TPSObj* ObjectIndex::find(const QString& name) const
{
    // Entries of equal folded names stand together in display order, the first added first.
    // A page of a thousand rows looks up a thousand names: one buffer serves them all.
    thread_local std::u16string queryText;
    std::u16string_view folded;
    const qsizetype at = lowerBound(name, queryText, folded);
    if (at == count() || keyOf(keys_[size_t(at)]).folded != folded)
        return nullptr;
    return items_[size_t(at)].entry;
}

TPSObj* ObjectIndex::find(const QString& name,
                          const std::function<bool(const TPSObj&)>& designated) const
{
    thread_local std::u16string queryText;
    std::u16string_view folded;
    qsizetype at = lowerBound(name, queryText, folded);
    if (at == count() || keyOf(keys_[size_t(at)]).folded != folded)
        return nullptr;
    TPSObj* first = items_[size_t(at)].entry;
    TPSObj* exact = nullptr;
    for (; at < count() && keyOf(keys_[size_t(at)]).folded == folded; ++at) {
        const ObjBoxItem& item = items_[size_t(at)];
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
