#include "editor/page/ObjectIndex.h"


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
    // order does not depend on the collation the system happens to offer.
    struct SortKey {
        QString primary;
        QString folded;
        qsizetype index;
    };
    std::vector<SortKey> keys;
    keys.reserve(size_t(added.size()));
    for (qsizetype i = 0; i < added.size(); ++i) {
        const QString folded = added[i].name.toCaseFolded();
        keys.push_back({baseLetters(folded), folded, i});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
        const int c = QString::compare(a.primary, b.primary);
        return c != 0 ? c < 0 : QString::compare(a.folded, b.folded) < 0;
    });

    items_.reserve(added.size());
    firstByFoldedName_.reserve(added.size());
    for (const SortKey& key : keys) {
        const ObjBoxItem& item = added[key.index];
        items_.append(item);
        if (!firstByFoldedName_.contains(key.folded))
            firstByFoldedName_.insert(key.folded, item.entry);
    }
}

TPSObj* ObjectIndex::find(const QString& name) const
{
    return firstByFoldedName_.value(name.toCaseFolded(), nullptr);
}

} // namespace vexo
