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
    qsizetype primaryUnits = 0;
    qsizetype foldedUnits = 0;
    const bool byTable = std::all_of(name.begin(), name.end(), [&](QChar c) {
        if (c.unicode() >= kTableEnd || table[c.unicode()].foldedLength < 0)
            return false;
        primaryUnits += table[c.unicode()].primaryLength;
        foldedUnits += table[c.unicode()].foldedLength;
        return true;
    });
    if (byTable) {
        // Written in place, the lengths known from the check above: no append per character.
        const size_t start = text.size();
        text.resize(start + size_t(primaryUnits + foldedUnits));
        char16_t* outPrimary = text.data() + start;
        char16_t* outFolded = outPrimary + primaryUnits;
        for (const QChar c : name) {
            const CharKey& k = table[c.unicode()];
            outPrimary = std::copy_n(k.primary.data(), k.primaryLength, outPrimary);
            outFolded = std::copy_n(k.folded.data(), k.foldedLength, outFolded);
        }
        primaryLength = primaryUnits;
        foldedLength = foldedUnits;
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

std::vector<quint32> ObjectIndex::displayOrder(const std::vector<KeyRef>& keys) const
{
    // The names of a home share long starts ("Licht Küche Süd 1", "Licht Küche Süd 2"), which a
    // sort comparing whole keys reads again in every comparison, each a miss of the caches.
    // Sorted instead three units of the key at a time, as numbers held beside the positions,
    // and only the entries that are still equal go on to the next three: each entry's key is
    // read a few times in all. An entry's key here is its primary part, a mark, then its folded
    // part, so the primary part decides first, as in a comparison of the two.
    struct Pending {
        quint64 chunk;
        quint32 position;
    };
    constexpr int kUnits = 3;
    constexpr int kBits = 17; // a code unit + 2; 1 marks the end of the primary part, 0 the end
    const auto chunkAt = [this](const KeyRef& ref, qsizetype depth) {
        const char16_t* key = keyText_.data() + ref.at;
        quint64 chunk = 0;
        for (qsizetype at = depth; at < depth + kUnits; ++at) {
            quint64 unit = 0;
            if (at < ref.primary)
                unit = quint64(key[at]) + 2;
            else if (at == ref.primary)
                unit = 1;
            else if (at <= ref.primary + ref.folded)
                unit = quint64(key[at - 1]) + 2;
            chunk = (chunk << kBits) | unit;
        }
        return chunk;
    };
    std::vector<Pending> order(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        order[i].position = quint32(i);
    struct Range {
        size_t begin;
        size_t end;
        qsizetype depth;
    };
    std::vector<Range> ranges;
    if (order.size() > 1)
        ranges.push_back({0, order.size(), 0});
    while (!ranges.empty()) {
        const Range range = ranges.back();
        ranges.pop_back();
        const auto first = order.begin() + qsizetype(range.begin);
        const auto last = order.begin() + qsizetype(range.end);
        for (auto it = first; it != last; ++it)
            it->chunk = chunkAt(keys[it->position], range.depth);
        std::sort(first, last, [](const Pending& a, const Pending& b) { return a.chunk < b.chunk; });
        for (auto run = first; run != last;) {
            const auto runEnd = std::find_if(run + 1, last, [&](const Pending& p) { return p.chunk != run->chunk; });
            if (runEnd - run > 1) {
                if ((run->chunk & ((quint64(1) << kBits) - 1)) == 0) {
                    // Keys that ended within these units are equal: the order of adding decides.
                    std::sort(run, runEnd, [](const Pending& a, const Pending& b) { return a.position < b.position; });
                } else {
                    ranges.push_back({size_t(run - order.begin()), size_t(runEnd - order.begin()), range.depth + kUnits});
                }
            }
            run = runEnd;
        }
    }
    std::vector<quint32> positions(order.size());
    std::transform(order.begin(), order.end(), positions.begin(), [](const Pending& p) { return p.position; });
    return positions;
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

    // Keys made once, all in one text, not in every comparison.
    size_t nameChars = 0;
    for (const ObjBoxItem& item : added)
        nameChars += size_t(item.name.size());
    keyText_.reserve(2 * nameChars);
    std::vector<KeyRef> made(added.size());
    qsizetype foldedSize = 0;
    for (size_t i = 0; i < added.size(); ++i) {
        KeyRef& ref = made[i];
        ref.at = qsizetype(keyText_.size());
        appendSortKey(keyText_, added[i].name, ref.primary, ref.folded);
        foldedSize += ref.folded + 1;
    }
    const std::vector<quint32> order = displayOrder(made);

    items_.reserve(added.size());
    keys_.reserve(added.size());
    nameEnds_.reserve(added.size());
    // Sized once and filled in place: appending one short name at a time was a tenth of the whole.
    foldedNames_.resize(foldedSize);
    char16_t* const begin = reinterpret_cast<char16_t*>(foldedNames_.data());
    char16_t* out = begin;
    for (const quint32 position : order) {
        items_.push_back(std::move(added[position]));
        const KeyRef& ref = made[position];
        const std::u16string_view folded = keyOf(ref).folded;
        out = std::copy(folded.begin(), folded.end(), out);
        nameEnds_.push_back(out - begin);
        *out++ = u'\n';
        keys_.push_back(ref);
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
