#include "editor/page/ObjectIndex.h"

#include "shared/WorkSharing.h"

#include <QHashFunctions>

#include <algorithm>
#include <array>
#include <bit>
#include <future>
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
    bool single = false; // one unit each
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
            k.single = k.foldedLength == 1 && k.primaryLength == 1;
        }
        return t;
    }();
    return table;
}

// Puts the element at from[i] to place i, for every i, within the list itself: each cycle of
// the arrangement is followed once. Leaves from[i] == i, ready to be filled again.
template<typename T>
void arrangeInPlace(std::vector<T>& list, std::vector<quint32>& from)
{
    for (size_t start = 0; start < list.size(); ++start) {
        if (from[start] == start)
            continue;
        T carried = std::move(list[start]);
        size_t at = start;
        while (from[at] != start) {
            const size_t next = from[at];
            list[at] = std::move(list[next]);
            from[at] = quint32(at);
            at = next;
        }
        list[at] = std::move(carried);
        from[at] = quint32(at);
    }
}

// Appends the text folded as a name's key is: written in place where every letter folds to one
// unit by the table, the usual case, else folded as a whole.
void appendFolded(std::u16string& out, const QString& text)
{
    const auto& table = charKeys();
    const size_t at = out.size();
    const qsizetype length = text.size();
    out.resize(at + size_t(length));
    char16_t* const folded = out.data() + at;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= kTableEnd || table[c].foldedLength != 1) {
            out.resize(at);
            const QString whole = text.toCaseFolded();
            out.append(reinterpret_cast<const char16_t*>(whole.utf16()), size_t(whole.size()));
            return;
        }
        folded[i] = table[c].folded[0];
    }
}

// Marks the display position of every text of `texts` (each ended by a line feed, where ends
// says) that holds `folded` once or more; one search through all of them.
void markFound(const std::u16string& texts, const std::vector<qsizetype>& ends, const std::vector<quint32>& shownAt,
               const QString& folded, std::vector<bool>& hit)
{
    const QStringView all(texts.data(), qsizetype(texts.size()));
    for (qsizetype at = all.indexOf(folded); at >= 0;) {
        const auto end = std::upper_bound(ends.begin(), ends.end(), at);
        hit[shownAt[size_t(end - ends.begin())]] = true;
        at = all.indexOf(folded, *end + 1);
    }
}

// Marks found at positions of a list, read back ascending.
std::vector<qsizetype> marked(const std::vector<bool>& hit)
{
    std::vector<qsizetype> positions;
    for (size_t i = 0; i < hit.size(); ++i)
        if (hit[i])
            positions.push_back(qsizetype(i));
    return positions;
}

// A second thread pays for its start from some thousands of entries on; below, the work of
// both halves is done on the calling thread.
constexpr size_t kEntriesForASecondThread = 4096;

std::launch besideFor(size_t entries)
{
    return entries >= kEntriesForASecondThread ? std::launch::async : std::launch::deferred;
}

// Calls work(begin, end) for the first and for the second half of count entries, the second
// beside this thread.
template<typename Work>
void inHalves(size_t count, const Work& work)
{
    const size_t half = count / 2;
    auto second = std::async(besideFor(count), [&] { work(half, count); });
    work(0, half);
    second.get();
}

size_t hashOfFolded(std::u16string_view folded)
{
    // Any fixed seed but 0: Qt hashes with a seed through the processor's AES units where it
    // has them, without one always by its slower portable hash.
    return qHash(QStringView(folded.data(), qsizetype(folded.size())), 1);
}

} // namespace

bool canTakeInput(const TPSObj& entry)
{
    if (entry.Source == u'O')
        return entry.HdwTyp == 0 || entry.HdwTyp == 1 || entry.HdwTyp == 3;
    return entry.Source == u'V' && entry.VarKind == 3;
}

ObjectIndex::KeyRef ObjectIndex::appendSortKey(std::u16string& text, QStringView name)
{
    const auto& table = charKeys();
    const qsizetype at = qsizetype(text.size());
    // Nearly every letter of a name folds to one unit, with its accents and without: such a name
    // is written in one pass, its primary and folded parts side by side, and its folded part
    // given up again where it is the primary part once more.
    const qsizetype length = name.size();
    text.resize(size_t(at + 2 * length));
    char16_t* const singlePrimary = text.data() + at;
    char16_t* const singleFolded = singlePrimary + length;
    bool plain = true;
    qsizetype single = 0;
    for (; single < length; ++single) {
        const char16_t c = name[single].unicode();
        if (c >= kTableEnd || !table[c].single)
            break;
        singlePrimary[single] = table[c].primary[0];
        singleFolded[single] = table[c].folded[0];
        plain = plain && table[c].primary[0] == table[c].folded[0];
    }
    qsizetype primaryUnits = 0;
    qsizetype foldedUnits = 0;
    if (single == length) {
        primaryUnits = length;
        foldedUnits = length;
    } else {
        text.resize(size_t(at));
        const bool byTable = std::all_of(name.begin(), name.end(), [&](QChar c) {
            if (c.unicode() >= kTableEnd || table[c.unicode()].foldedLength < 0)
                return false;
            primaryUnits += table[c.unicode()].primaryLength;
            foldedUnits += table[c.unicode()].foldedLength;
            return true;
        });
        if (byTable) {
            // Written in place, the lengths known from the check above: no append per character.
            text.resize(size_t(at + primaryUnits + foldedUnits));
            char16_t* outPrimary = text.data() + at;
            char16_t* outFolded = outPrimary + primaryUnits;
            // Unit by unit, not std::copy_n: for one to three units a call of memmove each was
            // most of the key's making.
            for (const QChar c : name) {
                const CharKey& k = table[c.unicode()];
                for (qint8 u = 0; u < k.primaryLength; ++u)
                    *outPrimary++ = k.primary[size_t(u)];
                for (qint8 u = 0; u < k.foldedLength; ++u)
                    *outFolded++ = k.folded[size_t(u)];
            }
        } else {
            const QString folded = name.toString().toCaseFolded();
            const QString primary = baseLetters(folded);
            text.append(reinterpret_cast<const char16_t*>(primary.utf16()), size_t(primary.size()));
            text.append(reinterpret_cast<const char16_t*>(folded.utf16()), size_t(folded.size()));
            primaryUnits = primary.size();
            foldedUnits = folded.size();
        }
        plain = std::u16string_view(text).substr(size_t(at), size_t(primaryUnits))
            == std::u16string_view(text).substr(size_t(at + primaryUnits), size_t(foldedUnits));
    }
    KeyRef ref;
    ref.primaryAt = at;
    ref.foldedAt = plain ? at : at + primaryUnits;
    ref.primary = quint32(primaryUnits);
    ref.folded = quint32(foldedUnits);
    ref.plain = plain;
    if (plain)
        text.resize(size_t(at + primaryUnits));
    return ref;
}

ObjectIndex::SortKey ObjectIndex::keyOf(const KeyRef& ref) const
{
    return ref.in(primaryText_.data(), foldedText_.data());
}

void ObjectIndex::clear()
{
    items_.clear();
    keys_.clear();
    firstOf_.clear();
    foldedText_.clear();
    primaryText_.clear();
    nameEnds_.clear();
    shownAt_.clear();
    descriptionsSearchable_ = false;
    descriptionText_.clear();
    descriptionEnds_.clear();
    describedAt_.clear();
}

std::vector<ObjectIndex::Pending> ObjectIndex::displayOrder(std::vector<KeyRef>& keys, std::u16string made)
{
    // The keys where they are read: in `made` first, in the texts they are laid out in later.
    const char16_t* primaryText = made.data();
    const char16_t* foldedText = made.data();
    const auto keyAt = [&](const KeyRef& ref) { return ref.in(primaryText, foldedText); };
    // The names of a home share long starts ("Licht Küche Süd 1", "Licht Küche Süd 2"), which a
    // sort comparing whole keys reads again in every comparison, each a miss of the caches.
    // Sorted instead three units of the key at a time, as numbers held beside the positions,
    // and only the entries that are still equal go on to the next three, after the start they
    // all share. An entry's key here is its primary part, a mark, then its folded part, so the
    // primary part decides first, as in a comparison of the two.
    constexpr int kUnits = 3;
    constexpr int kBits = 17; // a code unit + 2; 1 marks the end of the primary part, 0 the end
    constexpr quint64 kUnitMask = (quint64(1) << kBits) - 1;
    const auto chunkAt = [&](const KeyRef& ref, qsizetype depth) {
        const SortKey key = keyAt(ref);
        const qsizetype primary = qsizetype(key.primary.size());
        const qsizetype end = primary + qsizetype(key.folded.size());
        quint64 chunk = 0;
        for (qsizetype at = depth; at < depth + kUnits; ++at) {
            quint64 unit = 0;
            if (at < primary)
                unit = quint64(key.primary[size_t(at)]) + 2;
            else if (at == primary)
                unit = 1;
            else if (at <= end)
                unit = quint64(key.folded[size_t(at - primary - 1)]) + 2;
            chunk = (chunk << kBits) | unit;
        }
        return chunk;
    };
    // How many units from `from` on the primary parts of entries equal up to there all share:
    // names of one room ("licht küche süd 1", "licht küche süd 2") skip their shared start at
    // once, not three units a round.
    const auto sharedPrimary = [&](auto first, auto last, qsizetype from) {
        const std::u16string_view reference = keyAt(keys[first->key]).primary;
        qsizetype shared = qsizetype(reference.size()) - from;
        for (auto it = first + 1; it != last && shared > 0; ++it) {
            const std::u16string_view primary = keyAt(keys[it->key]).primary;
            const qsizetype length = std::min(shared, qsizetype(primary.size()) - from);
            qsizetype same = 0;
            while (same < length && primary[size_t(from + same)] == reference[size_t(from + same)])
                ++same;
            shared = same;
        }
        return std::max(shared, qsizetype(0));
    };
    const auto primaryEndsIn = [](quint64 chunk) {
        for (int unit = 0; unit < kUnits; ++unit, chunk >>= kBits)
            if ((chunk & kUnitMask) == 1)
                return true;
        return false;
    };

    struct Range {
        size_t begin;
        size_t end;
        qsizetype depth;
    };
    std::vector<Pending> order(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        order[i] = {0, quint32(i), quint32(i)};
    std::vector<Range> ranges;
    const auto sortRange = [&](const Range& range, std::vector<Range>& pending) {
        const auto first = order.begin() + qsizetype(range.begin);
        const auto last = order.begin() + qsizetype(range.end);
        const qsizetype depth = range.depth + sharedPrimary(first, last, range.depth);
        for (auto it = first; it != last; ++it)
            it->chunk = chunkAt(keys[it->key], depth);
        std::sort(first, last, [](const Pending& a, const Pending& b) { return a.chunk < b.chunk; });
        for (auto run = first; run != last;) {
            const auto runEnd = std::find_if(run + 1, last, [&](const Pending& p) { return p.chunk != run->chunk; });
            if (runEnd - run > 1) {
                // Keys that ended within these units are equal, and so are keys of one primary
                // part whose folded parts are that part again (names without accents, most of
                // all): the order of adding decides, without reading their folded parts.
                const bool equal = (run->chunk & kUnitMask) == 0
                    || (primaryEndsIn(run->chunk)
                        && std::all_of(run, runEnd, [&](const Pending& p) { return keys[p.key].plain; }));
                if (equal)
                    std::sort(run, runEnd, [](const Pending& a, const Pending& b) { return a.position < b.position; });
                else
                    pending.push_back({size_t(run - order.begin()), size_t(runEnd - order.begin()), depth + kUnits});
            }
            run = runEnd;
        }
    };
    // The room the keys are laid out in below, made beside the first round: the texts' sizes
    // do not depend on the order, and their fresh memory costs as much as the round.
    auto room = std::async(besideFor(keys.size()), [&] {
        size_t foldedUnits = 0;
        size_t primaryUnits = 0;
        for (const KeyRef& ref : keys) {
            foldedUnits += ref.folded + 1;
            primaryUnits += ref.plain ? 0 : ref.primary;
        }
        foldedText_.resize(foldedUnits);
        primaryText_.resize(primaryUnits);
        nameEnds_.resize(keys.size());
    });
    if (order.size() > 1)
        sortRange({0, order.size(), 0}, ranges);
    room.get();

    // The keys laid out again in the order of their first units: the rounds that follow, and
    // the filter, read keys lying side by side, not each a miss of the caches. The folded names
    // go into the text the filter searches, each ended by a line feed, so that they need no
    // copy of their own; the primary parts that differ from them into a text beside it. The
    // keys' places are moved within `keys`: memory fresh from the system costs more than that.
    std::vector<quint32> from(order.size());
    std::transform(order.begin(), order.end(), from.begin(), [](const Pending& p) { return p.key; });
    arrangeInPlace(keys, from);
    // In two halves at once, each from where the keys before it end in each text.
    inHalves(keys.size(), [&](size_t begin, size_t end) {
        size_t foldedAt = 0;
        size_t primaryAt = 0;
        for (size_t i = 0; i < begin; ++i) {
            foldedAt += keys[i].folded + 1;
            primaryAt += keys[i].plain ? 0 : keys[i].primary;
        }
        for (size_t i = begin; i < end; ++i) {
            KeyRef& ref = keys[i];
            const SortKey key = keyAt(ref);
            std::copy(key.folded.begin(), key.folded.end(), foldedText_.data() + foldedAt);
            ref.foldedAt = qsizetype(foldedAt);
            foldedAt += key.folded.size();
            nameEnds_[i] = qsizetype(foldedAt);
            foldedText_[foldedAt++] = u'\n';
            if (!ref.plain) {
                std::copy(key.primary.begin(), key.primary.end(), primaryText_.data() + primaryAt);
                ref.primaryAt = qsizetype(primaryAt);
                primaryAt += key.primary.size();
            }
            order[i].key = quint32(i);
        }
    });
    primaryText = primaryText_.data();
    foldedText = foldedText_.data();
    made = {};

    // The groups of equal first units are sorted on, each on its own: half of them (by entries)
    // beside this thread.
    const auto sortAll = [&](std::vector<Range> pending) {
        while (!pending.empty()) {
            const Range range = pending.back();
            pending.pop_back();
            sortRange(range, pending);
        }
    };
    std::vector<Range> otherHalf;
    for (size_t inOther = 0; !ranges.empty() && 2 * inOther < order.size();) {
        inOther += ranges.back().end - ranges.back().begin;
        otherHalf.push_back(ranges.back());
        ranges.pop_back();
    }
    auto other = std::async(besideFor(order.size()), sortAll, std::move(otherHalf));
    sortAll(std::move(ranges));
    other.get();
    return order;
}

void ObjectIndex::FillObjBox(ProjectModel& model, Descriptions descriptions)
{
    clear();
    const size_t walked = size_t(model.ObjectList.count());
    // The model's own entries as they lie: the work below reads them from here while the
    // entries of the variables are appended to the model beside it. Room for those as well: a
    // list that grows is moved, each time into fresh memory.
    std::vector<ObjBoxItem> added;
    added.reserve(walked + size_t(model.VariableList.count()));
    for (size_t i = 0; i < walked; ++i)
        added.push_back({model.ObjectList.name(qsizetype(i)), model.ObjectList.at(qsizetype(i))});

    // The entries of the variables, each with the own entry it follows in the order of adding.
    // A variable is derived once, after the first entry that names it: entries derived from one
    // variable are alike in every field, and a list that names one variable a million times
    // would otherwise make a million of them.
    struct Derived {
        size_t after;
        ObjBoxItem item;
    };
    std::vector<Derived> derived;
    const auto derive = [&] {
        std::vector<bool> derivedAlready(size_t(model.VariableList.count()), false);
        for (size_t i = 0; i < walked; ++i) {
            forEachSystemVariable(*added[i].entry, [&](qint32 position) {
                if (position < 0 || position >= qint32(derivedAlready.size()) || derivedAlready[size_t(position)])
                    return;
                derivedAlready[size_t(position)] = true;
                if (TPSObj* entry = model.PSObjFromVar(position))
                    derived.push_back({i, {entry->ObjName, entry}});
            });
        }
    };

    // The descriptions of the own entries, in their order; an entry of a variable is described
    // by its very name, which the filter finds among the names.
    descriptionsSearchable_ = descriptions == Descriptions::Searchable;
    const auto describe = [&] {
        // Room for them all at once: a text that grows is copied, each time into fresh memory.
        size_t units = 0;
        for (size_t i = 0; i < walked; ++i)
            units += size_t(added[i].entry->ObjDescr.size()) + 1;
        descriptionText_.reserve(units);
        descriptionEnds_.reserve(walked);
        describedAt_.reserve(walked);
        for (size_t i = 0; i < walked; ++i) {
            const QString& description = added[i].entry->ObjDescr;
            if (description.isEmpty() || description == added[i].name)
                continue;
            appendFolded(descriptionText_, description);
            descriptionEnds_.push_back(qsizetype(descriptionText_.size()));
            descriptionText_.push_back(u'\n');
            describedAt_.push_back(quint32(i));
        }
    };

    // Keys made once, not in every comparison: the own entries' a part at a time, each part
    // into a text of its own, joined below.
    constexpr size_t kPart = 8192;
    std::vector<KeyRef> keys;
    keys.reserve(added.capacity());
    keys.resize(walked);
    std::vector<std::u16string> parts((walked + kPart - 1) / kPart);
    const auto makeKeys = [&](size_t part) {
        const size_t begin = part * kPart;
        const size_t end = std::min(begin + kPart, walked);
        size_t chars = 0;
        for (size_t i = begin; i < end; ++i)
            chars += size_t(added[i].name.size());
        parts[part].reserve(2 * chars);
        for (size_t i = begin; i < end; ++i)
            keys[i] = appendSortKey(parts[part], added[i].name);
    };

    // All of it on this thread and one beside it, each taking the next piece of work when free;
    // the variables' entries first, as they alone touch the model and take longest.
    const size_t firstPart = descriptionsSearchable_ ? 2 : 1;
    shareWork(firstPart + parts.size(), walked >= kEntriesForASecondThread ? 2 : 1, [&] {
        return [&](size_t piece) {
            if (piece == 0)
                derive();
            else if (piece < firstPart)
                describe();
            else
                makeKeys(piece - firstPart);
        };
    });

    // The parts joined, and the keys of the variables' entries after them.
    size_t units = 0;
    for (const std::u16string& part : parts)
        units += part.size();
    size_t derivedChars = 0;
    for (const Derived& d : derived)
        derivedChars += size_t(d.item.name.size());
    std::u16string made;
    made.reserve(units + 2 * derivedChars);
    for (size_t part = 0; part < parts.size(); ++part) {
        const qsizetype at = qsizetype(made.size());
        made.append(parts[part]);
        parts[part] = {};
        for (size_t i = part * kPart; i < std::min((part + 1) * kPart, walked); ++i) {
            keys[i].primaryAt += at;
            keys[i].foldedAt += at;
        }
    }
    std::vector<KeyRef> derivedKeys(derived.size());
    for (size_t k = 0; k < derived.size(); ++k)
        derivedKeys[k] = appendSortKey(made, derived[k].item.name);

    // Into the order of adding, from the back, so that nothing is overwritten before it moves:
    // each own entry followed by the variables' entries derived after it. The own entries
    // before the first of those stay where they are.
    const size_t count = walked + derived.size();
    added.resize(count);
    keys.resize(count);
    size_t to = count;
    size_t k = derived.size();
    for (size_t i = walked; k > 0;) {
        --i;
        for (; k > 0 && derived[k - 1].after == i; --k) {
            --to;
            added[to] = std::move(derived[k - 1].item);
            keys[to] = derivedKeys[k - 1];
        }
        if (k > 0) {
            --to;
            added[to] = std::move(added[i]);
            keys[to] = keys[i];
        }
    }
    // The described entries' places among them.
    k = 0;
    for (quint32& at : describedAt_) {
        while (k < derived.size() && derived[k].after < at)
            ++k;
        at += quint32(k);
    }
    const std::vector<Pending> order = displayOrder(keys, std::move(made));

    // The entries and their keys moved to their places within the lists they are in, not into
    // lists of their own: fresh memory costs more here than the moving.
    std::vector<quint32> from(order.size());
    std::transform(order.begin(), order.end(), from.begin(), [](const Pending& p) { return p.key; });
    arrangeInPlace(keys, from);
    keys_ = std::move(keys);
    // The name table needs the keys alone: filled beside the entries' arranging.
    const std::vector<quint32> homes = homeSlots();
    auto table = std::async(besideFor(keys_.size()), [&] { indexFirstPositions(homes); });
    std::transform(order.begin(), order.end(), from.begin(), [](const Pending& p) { return p.position; });
    arrangeInPlace(added, from);
    items_ = std::move(added);
    shownAt_.resize(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        shownAt_[order[i].key] = quint32(i);
    if (!describedAt_.empty()) {
        // `from` once more, now for each place of adding the place shown.
        for (size_t i = 0; i < order.size(); ++i)
            from[order[i].position] = quint32(i);
        for (quint32& at : describedAt_)
            at = from[at];
    }
    table.get();
}

std::vector<quint32> ObjectIndex::homeSlots() const
{
    const size_t mask = std::bit_ceil(2 * keys_.size() + 1) - 1;
    std::vector<quint32> homes(keys_.size());
    inHalves(keys_.size(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            // Entries of one folded name stand together in display order, the first added first.
            const std::u16string_view folded = keyOf(keys_[i]).folded;
            homes[i] = i > 0 && folded == keyOf(keys_[i - 1]).folded ? kNoHome : quint32(hashOfFolded(folded) & mask);
        }
    });
    return homes;
}

void ObjectIndex::indexFirstPositions(const std::vector<quint32>& homes)
{
    firstOf_.assign(std::bit_ceil(2 * keys_.size() + 1), 0);
    const size_t mask = firstOf_.size() - 1;
    for (size_t i = 0; i < homes.size(); ++i) {
        if (homes[i] == kNoHome)
            continue;
        size_t slot = homes[i];
        while (firstOf_[slot] != 0)
            slot = (slot + 1) & mask;
        firstOf_[slot] = quint32(i + 1);
    }
}

qsizetype ObjectIndex::firstNamed(const QString& name, std::u16string& queryText, std::u16string_view& folded) const
{
    queryText.clear();
    folded = appendSortKey(queryText, name).in(queryText.data(), queryText.data()).folded;
    if (firstOf_.empty())
        return -1;
    const size_t mask = firstOf_.size() - 1;
    for (size_t slot = hashOfFolded(folded) & mask; firstOf_[slot] != 0; slot = (slot + 1) & mask) {
        const qsizetype at = qsizetype(firstOf_[slot]) - 1;
        if (keyOf(keys_[size_t(at)]).folded == folded)
            return at;
    }
    return -1;
}

TPSObj* ObjectIndex::find(const QString& name) const
{
    // The folded name is made in a buffer of the call's own. A buffer kept for each thread
    // (thread_local) crashed the Windows build when a refresh's thread ended: the MinGW runtime
    // frees such objects wrongly then.
    std::u16string queryText;
    std::u16string_view folded;
    const qsizetype at = firstNamed(name, queryText, folded);
    return at < 0 ? nullptr : items_[size_t(at)].entry;
}

TPSObj* ObjectIndex::find(const QString& name,
                          const std::function<bool(const TPSObj&)>& designated) const
{
    std::u16string queryText;
    std::u16string_view folded;
    return findFrom(firstNamed(name, queryText, folded), name, designated);
}

TPSObj* ObjectIndex::findFrom(qsizetype first, QStringView name,
                              const std::function<bool(const TPSObj&)>& designated) const
{
    if (first < 0)
        return nullptr;
    // The entries of one folded name stand together from the first on.
    const std::u16string_view folded = keyOf(keys_[size_t(first)]).folded;
    TPSObj* exact = nullptr;
    for (qsizetype at = first; at < count() && (at == first || keyOf(keys_[size_t(at)]).folded == folded); ++at) {
        const ObjBoxItem& item = items_[size_t(at)];
        if (designated && designated(*item.entry))
            return item.entry;
        if (!exact && item.name == name)
            exact = item.entry;
    }
    return exact ? exact : items_[size_t(first)].entry;
}

std::vector<qsizetype> ObjectIndex::firstPositions(std::span<const QStringView> names) const
{
    std::vector<qsizetype> first(names.size(), -1);
    if (firstOf_.empty())
        return first;
    const size_t mask = firstOf_.size() - 1;
    // Each step below reads for every name what the step before found; a name's reads depend on
    // each other, different names' reads do not, and the processor overlaps those.
    struct Query {
        size_t foldedAt;
        size_t length;
        size_t slot;
        quint32 candidate; // a display position + 1, 0 for none
        KeyRef key;
    };
    std::u16string queryText;
    std::vector<Query> queries(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const KeyRef ref = appendSortKey(queryText, names[i]);
        queries[i].foldedAt = size_t(ref.foldedAt);
        queries[i].length = ref.folded;
    }
    const auto foldedOf = [&](const Query& q) { return std::u16string_view(queryText).substr(q.foldedAt, q.length); };
    for (Query& q : queries)
        q.slot = hashOfFolded(foldedOf(q)) & mask;
    for (Query& q : queries)
        q.candidate = firstOf_[q.slot];
    for (Query& q : queries)
        if (q.candidate != 0)
            q.key = keys_[q.candidate - 1];
    for (size_t i = 0; i < queries.size(); ++i) {
        Query& q = queries[i];
        const std::u16string_view folded = foldedOf(q);
        // A slot taken by another name: the table is searched on from there for this name alone.
        while (q.candidate != 0 && keyOf(q.key).folded != folded) {
            q.slot = (q.slot + 1) & mask;
            q.candidate = firstOf_[q.slot];
            if (q.candidate != 0)
                q.key = keys_[q.candidate - 1];
        }
        first[i] = qsizetype(q.candidate) - 1;
    }
    return first;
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
    // The names lie in nearly display order: the hits are marked, then read in that order.
    std::vector<bool> hit(items_.size(), false);
    markFound(foldedText_, nameEnds_, shownAt_, folded, hit);
    return marked(hit);
}

std::vector<qsizetype> ObjectIndex::positionsDescribing(const QString& text) const
{
    std::vector<bool> hit(items_.size(), false);
    if (!descriptionsSearchable_ || text.isEmpty()) {
        for (size_t i = 0; i < items_.size(); ++i) {
            const TPSObj* entry = items_[i].entry;
            hit[i] = entry && !entry->ObjDescr.isEmpty() && entry->ObjDescr.contains(text, Qt::CaseInsensitive);
        }
        return marked(hit);
    }
    // As the names: on 120,000 entries a look at every description took 50 ms a keystroke.
    const QString folded = text.toCaseFolded();
    if (folded.contains(u'\n'))
        return {};
    markFound(descriptionText_, descriptionEnds_, describedAt_, folded, hit);
    return marked(hit);
}

} // namespace vexo
