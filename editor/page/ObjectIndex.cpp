#include "editor/page/ObjectIndex.h"


#include <algorithm>
#include <array>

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

void ObjectIndex::clear()
{
    items_.clear();
    firstByFoldedName_.clear();
}

void ObjectIndex::FillObjBox(ProjectModel& model)
{
    clear();
    const qsizetype walked = model.ObjectList.count();
    QList<ObjBoxItem> added;
    added.reserve(walked);
    for (qsizetype i = 0; i < walked; ++i) {
        TPSObj* entry = model.ObjectList.at(i);
        added.append({model.ObjectList.name(i), entry});
        for (const qint32 position : systemVariablePositions(*entry))
            if (TPSObj* derived = model.PSObjFromVar(position))
                added.append({derived->ObjName, derived});
    }

    // Sort keys made once. Letters with accents sort with their base letter (Ä with A), so the
    // order does not depend on the collation the system happens to offer. The first sixteen
    // characters of each key are packed into integers beside each other, so that most
    // comparisons of a large list stay in that one array instead of visiting two strings
    // somewhere in the heap.
    struct SortKey {
        QString primary;
        QString folded;
    };
    using Prefix = std::array<quint64, 4>;
    const qsizetype n = added.size();
    std::vector<SortKey> keys;
    std::vector<Prefix> prefixes;
    std::vector<qsizetype> order;
    keys.reserve(size_t(n));
    prefixes.reserve(size_t(n));
    order.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        const QString folded = added[i].name.toCaseFolded();
        SortKey key{baseLetters(folded), folded};
        Prefix prefix{};
        for (qsizetype c = 0; c < 16 && c < key.primary.size(); ++c)
            prefix[size_t(c / 4)] |= quint64(key.primary[c].unicode()) << (48 - 16 * (c % 4));
        keys.push_back(std::move(key));
        prefixes.push_back(prefix);
        order.push_back(i);
    }
    // Equal names keep the order in which they were added: the position decides last.
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (prefixes[size_t(a)] != prefixes[size_t(b)])
            return prefixes[size_t(a)] < prefixes[size_t(b)];
        if (const int c = QString::compare(keys[size_t(a)].primary, keys[size_t(b)].primary))
            return c < 0;
        if (const int c = QString::compare(keys[size_t(a)].folded, keys[size_t(b)].folded))
            return c < 0;
        return a < b;
    });

    items_.reserve(added.size());
    firstByFoldedName_.reserve(added.size());
    for (const qsizetype i : order) {
        const ObjBoxItem& item = added[i];
        items_.append(item);
        const QString& folded = keys[size_t(i)].folded;
        if (!firstByFoldedName_.contains(folded))
            firstByFoldedName_.insert(folded, item.entry);
    }
}

TPSObj* ObjectIndex::find(const QString& name) const
{
    return firstByFoldedName_.value(name.toCaseFolded(), nullptr);
}

} // namespace vexo
