#include "editor/page/ObjectIndex.h"

#include "shared/ByteRadixSort.h"

#include <QVarLengthArray>

#include <algorithm>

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

std::u16string_view viewOf(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())};
}

// Display order: accents count only between names that are otherwise equal, letter case only
// between names that are equal without it.
int compareKeys(std::u16string_view primaryA, std::u16string_view foldedA,
                std::u16string_view primaryB, std::u16string_view foldedB)
{
    if (const int c = primaryA.compare(primaryB))
        return c;
    return foldedA.compare(foldedB);
}

// Plain ASCII names, nearly all of them, fold by themselves and have no accents to take off:
// appends the folded name and says true, or appends part of it and says false for any other.
template <typename Text>
bool foldPlain(const QString& name, Text& out)
{
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return false;
        out.push_back(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
    }
    return true;
}

} // namespace

bool canTakeInput(const TPSObj& entry)
{
    if (entry.Source == u'O')
        return entry.HdwTyp == 0 || entry.HdwTyp == 1 || entry.HdwTyp == 3;
    return entry.Source == u'V' && entry.VarKind == 3;
}

void ObjectIndex::clear()
{
    items_.clear();
    keys_.clear();
    keyText_.clear();
}

std::u16string_view ObjectIndex::primaryOf(const SortKey& key) const
{
    return std::u16string_view(keyText_).substr(key.primary, key.primarySize);
}

std::u16string_view ObjectIndex::foldedOf(const SortKey& key) const
{
    return std::u16string_view(keyText_).substr(key.folded, key.foldedSize);
}

ObjectIndex::SortKey ObjectIndex::appendKey(const QString& name)
{
    const auto start = quint32(keyText_.size());
    if (foldPlain(name, keyText_))
        return {start, quint32(name.size()), start, quint32(name.size())};

    keyText_.resize(start);
    const QString folded = name.toCaseFolded();
    keyText_.append(viewOf(folded));
    SortKey key{start, quint32(folded.size()), start, quint32(folded.size())};
    const QString primary = baseLetters(folded);
    if (primary != folded) {
        key.primary = quint32(keyText_.size());
        key.primarySize = quint32(primary.size());
        keyText_.append(viewOf(primary));
    }
    return key;
}

void ObjectIndex::FillObjBox(ProjectModel& model)
{
    clear();
    // The sort key is made as each entry is added, while its name is at hand: visiting a large
    // list's names a second time costs a cache miss each.
    const qsizetype walked = model.ObjectList.count();
    platform::LargeVector<ObjBoxItem> added;
    platform::LargeVector<SortKey> keys;
    // Room for the entries derived from variables as well (a device names a few; in large
    // projects about one entry in six is derived): growing a large array midway costs a copy
    // of it and fresh memory for twice its size.
    const size_t expected = size_t(walked) + size_t(walked) / 4;
    added.reserve(expected);
    keys.reserve(expected);
    keyText_.reserve(size_t(walked) * 16);
    const auto add = [&](const QString& name, TPSObj* entry) {
        added.push_back({name, entry});
        keys.push_back(appendKey(name));
    };
    for (qsizetype i = 0; i < walked; ++i) {
        TPSObj* entry = model.ObjectList.at(i);
        add(model.ObjectList.name(i), entry);
        for (const qint32 position : systemVariablePositions(*entry))
            if (TPSObj* derived = model.PSObjFromVar(position))
                add(derived->ObjName, derived);
    }

    // The first twelve characters of each primary key, a byte each, stand beside the position
    // in the array that is sorted, sixteen bytes in all: most comparisons of a large list never
    // leave it. Characters from U+00FF on all count as 0xFF and end the packed part, so that
    // packed keys that differ order as the keys do and equal ones send the comparison on to the
    // whole keys.
    struct Sortable {
        quint64 head = 0; // characters 0 to 7
        quint32 tail = 0; // characters 8 to 11
        quint32 position = 0;
    };
    platform::LargeVector<Sortable> order(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::u16string_view primary = primaryOf(keys[i]);
        Sortable& s = order[i];
        s.position = quint32(i);
        for (size_t c = 0; c < 12 && c < primary.size(); ++c) {
            const quint64 byte = qMin<quint64>(primary[c], 0xFF);
            if (c < 8)
                s.head |= byte << (56 - 8 * c);
            else
                s.tail |= quint32(byte) << (24 - 8 * (c - 8));
            if (byte == 0xFF)
                break;
        }
    }
    // Equal names keep the order in which they were added: the position decides last.
    platform::LargeVector<Sortable> scratch(order.size());
    const auto byteAt = [](const Sortable& s, int i) {
        return i < 8 ? unsigned(s.head >> (56 - 8 * i)) & 0xFF : unsigned(s.tail >> (24 - 8 * (i - 8))) & 0xFF;
    };
    byteRadixSort<12>(std::span(order), std::span(scratch), byteAt, [&](const Sortable& a, const Sortable& b) {
        if (a.head != b.head)
            return a.head < b.head;
        if (a.tail != b.tail)
            return a.tail < b.tail;
        const SortKey& ka = keys[a.position];
        const SortKey& kb = keys[b.position];
        if (const int c = compareKeys(primaryOf(ka), foldedOf(ka), primaryOf(kb), foldedOf(kb)))
            return c < 0;
        return a.position < b.position;
    });

    items_.reserve(added.size());
    keys_.reserve(keys.size());
    for (const Sortable& s : order) {
        items_.push_back(std::move(added[s.position]));
        keys_.push_back(keys[s.position]);
    }
}

TPSObj* ObjectIndex::find(const QString& name) const
{
    // Looked up once per row of every page read: a plain name is folded without a copy.
    QVarLengthArray<char16_t, 64> plain;
    if (foldPlain(name, plain)) {
        const std::u16string_view folded(plain.constData(), size_t(plain.size()));
        return findFolded(folded, folded);
    }
    const QString folded = name.toCaseFolded();
    const QString primary = baseLetters(folded);
    return findFolded(viewOf(primary), viewOf(folded));
}

TPSObj* ObjectIndex::findFolded(std::u16string_view primary, std::u16string_view folded) const
{
    // Entries of equal folded names stand together in display order, the first of them first.
    const auto it = std::lower_bound(keys_.begin(), keys_.end(), 0, [&](const SortKey& key, int) {
        return compareKeys(primaryOf(key), foldedOf(key), primary, folded) < 0;
    });
    if (it == keys_.end() || foldedOf(*it) != folded)
        return nullptr;
    return items_[size_t(it - keys_.begin())].entry;
}

} // namespace vexo
