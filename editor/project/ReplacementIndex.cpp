#include "editor/project/ReplacementIndex.h"

#include <algorithm>

namespace vexo {

namespace {

constexpr quint8 kObjectRow = 1;
constexpr quint8 kMacroRow = 2;
// Candidates scored in full after the count of shared pieces: enough that a name with more
// shared words but fewer shared pieces is not lost.
constexpr size_t kShortList = 48;

quint64 referenceKey(QChar letter, qint32 number)
{
    return (quint64(letter.unicode()) << 32) | quint32(number);
}

QStringList wordsOf(const QString& name)
{
    QStringList words;
    QString word;
    const auto flush = [&] {
        if (word.isEmpty())
            return;
        const QString folded = word.toCaseFolded();
        if (!words.contains(folded))
            words.append(folded);
        word.clear();
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (!c.isLetterOrNumber()) {
            flush();
            continue;
        }
        if (c.isUpper() && i > 0 && name[i - 1].isLower())
            flush();
        word += c;
    }
    flush();
    return words;
}

// The pieces of three characters of the words, each word with a blank before and after, so that
// the starts and ends of words count too.
template <typename F>
void forEachGram(const QStringList& words, F f)
{
    QString text(1, u' ');
    for (const QString& word : words)
        text += word + u' ';
    for (qsizetype i = 0; i + 3 <= text.size(); ++i)
        f((quint64(text[i].unicode()) << 32) | (quint64(text[i + 1].unicode()) << 16) | text[i + 2].unicode());
}

double wordShare(const QStringList& a, const QStringList& b)
{
    const qsizetype most = std::max(a.size(), b.size());
    if (most == 0)
        return 0;
    qsizetype shared = 0;
    for (const QString& word : a)
        shared += b.contains(word) ? 1 : 0;
    return double(shared) / double(most);
}

double combined(double dice, double words)
{
    return (dice + words) / 2;
}

} // namespace

bool canBeObjectRow(const TPSObj& entry)
{
    return entry.ObjKind != u'B' && entry.ObjKind != u'M';
}

bool canBeMacroRow(const QString& name, const TPSObj& entry)
{
    const QChar kind = entry.ObjKind;
    return entry.Source != u'V' && kind != u'N' && kind != u'S' && (kind != u'U' || entry.HdwTyp == 2)
        && !name.contains(u'.');
}

QChar referenceLetter(const TPSObj& entry)
{
    return entry.Source == u'O' ? u'O' : u'V';
}

double nameSimilarity(const QString& a, const QString& b)
{
    const QStringList wa = wordsOf(a);
    const QStringList wb = wordsOf(b);
    std::vector<quint64> ga, gb;
    forEachGram(wa, [&](quint64 g) { ga.push_back(g); });
    forEachGram(wb, [&](quint64 g) { gb.push_back(g); });
    for (auto* grams : {&ga, &gb}) {
        std::sort(grams->begin(), grams->end());
        grams->erase(std::unique(grams->begin(), grams->end()), grams->end());
    }
    std::vector<quint64> shared;
    std::set_intersection(ga.begin(), ga.end(), gb.begin(), gb.end(), std::back_inserter(shared));
    const size_t total = ga.size() + gb.size();
    const double dice = total == 0 ? 0 : 2.0 * double(shared.size()) / double(total);
    return combined(dice, wordShare(wa, wb));
}

std::vector<quint64> ReplacementIndex::distinctGrams(const QStringList& words)
{
    std::vector<quint64> grams;
    forEachGram(words, [&](quint64 gram) { grams.push_back(gram); });
    std::sort(grams.begin(), grams.end());
    grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
    return grams;
}

ReplacementIndex::Features ReplacementIndex::featuresOf(const QString& name) const
{
    Features features;
    features.words = wordsOf(name);
    const std::vector<quint64> grams = distinctGrams(features.words);
    features.gramCount = qsizetype(grams.size());
    for (const quint64 gram : grams)
        if (const auto it = gramIds_.constFind(gram); it != gramIds_.constEnd())
            features.grams.push_back(it.value());
    std::sort(features.grams.begin(), features.grams.end());
    return features;
}

ReplacementIndex::ReplacementIndex(const ObjectIndex& objBox) : objBox_(objBox)
{
    const size_t count = size_t(objBox.count());
    gramCounts_.resize(count);
    kinds_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const ObjBoxItem& item = objBox.at(qsizetype(i));
        const std::vector<quint64> grams = distinctGrams(wordsOf(item.name));
        gramCounts_[i] = quint16(std::min<size_t>(grams.size(), 0xFFFF));
        for (const quint64 gram : grams) {
            auto it = gramIds_.constFind(gram);
            if (it == gramIds_.constEnd()) {
                it = gramIds_.insert(gram, quint32(postings_.size()));
                postings_.emplace_back();
            }
            postings_[it.value()].push_back(quint32(i));
        }
        if (!item.entry)
            continue;
        const TPSObj& entry = *item.entry;
        if (canBeObjectRow(entry)) {
            kinds_[i] |= kObjectRow;
            byReference_[referenceKey(referenceLetter(entry), entry.VarIdx)].push_back(quint32(i));
        }
        if (canBeMacroRow(item.name, entry)) {
            kinds_[i] |= kMacroRow;
            byReference_[referenceKey(u'M', entry.ObjIdx)].push_back(quint32(i));
        }
    }
}

bool ReplacementIndex::eligible(qsizetype position, RowKind kind) const
{
    return kinds_[size_t(position)] & (kind == RowKind::Object ? kObjectRow : kMacroRow);
}

const ObjBoxItem* ReplacementIndex::designated(RowKind kind, QChar source, qint32 number) const
{
    if (source.isNull())
        return nullptr;
    const auto it = byReference_.constFind(referenceKey(kind == RowKind::Macro ? QChar(u'M') : source, number));
    if (it == byReference_.constEnd() || it->size() != 1)
        return nullptr;
    return &objBox_.at(qsizetype(it->front()));
}

QList<Proposal> ReplacementIndex::propose(const QString& missing, RowKind kind, QChar source, qint32 number) const
{
    QList<Proposal> proposals;
    const ObjBoxItem* same = designated(kind, source, number);
    if (same)
        proposals.append({same->name, same->entry, true, 1.0});

    // The number of pieces each entry shares with the missing name, counted along the lists of
    // the entries that hold each piece: only entries that share a piece are ever looked at.
    const Features query = featuresOf(missing);
    std::vector<quint16> hits(gramCounts_.size(), 0);
    std::vector<quint32> touched;
    for (const quint32 gram : query.grams)
        for (const quint32 position : postings_[gram])
            if (hits[position]++ == 0)
                touched.push_back(position);

    struct Candidate {
        double dice;
        quint32 position;
    };
    std::vector<Candidate> shortList;
    shortList.reserve(kShortList + 1);
    const auto worse = [](const Candidate& a, const Candidate& b) {
        return a.dice > b.dice || (a.dice == b.dice && a.position < b.position);
    };
    for (const quint32 position : touched) {
        if (!eligible(position, kind))
            continue;
        const double dice = 2.0 * hits[position] / double(query.gramCount + gramCounts_[position]);
        if (shortList.size() == kShortList && !worse({dice, position}, shortList.front()))
            continue;
        shortList.push_back({dice, position});
        std::push_heap(shortList.begin(), shortList.end(), worse);
        if (shortList.size() > kShortList) {
            std::pop_heap(shortList.begin(), shortList.end(), worse);
            shortList.pop_back();
        }
    }

    struct Scored {
        double score;
        quint32 position;
    };
    std::vector<Scored> scored;
    for (const Candidate& c : shortList) {
        const double score = combined(c.dice, wordShare(query.words, wordsOf(objBox_.at(c.position).name)));
        if (score >= kMinimumScore)
            scored.push_back({score, c.position});
    }
    std::sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        return a.score > b.score || (a.score == b.score && a.position < b.position);
    });
    for (const Scored& s : scored) {
        if (proposals.size() >= kProposals)
            break;
        const ObjBoxItem& item = objBox_.at(s.position);
        // One entry once; entries alike in name and kind of source once, the first in the list.
        const bool seen = std::any_of(proposals.begin(), proposals.end(), [&](const Proposal& p) {
            return p.entry == item.entry
                || (p.name.compare(item.name, Qt::CaseInsensitive) == 0 && referenceLetter(*p.entry) == referenceLetter(*item.entry));
        });
        if (!seen)
            proposals.append({item.name, item.entry, false, s.score});
    }
    return proposals;
}

} // namespace vexo
