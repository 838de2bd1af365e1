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

// The distinct pieces of three characters of the name's words, case-folded, each word with a
// blank before and after, so that the starts and ends of words count too. Made in one pass over
// the name: a project of 100,000 entries makes it for every entry.
void gramsOf(const QString& name, std::vector<quint64>& grams)
{
    grams.clear();
    char16_t window[3] = {u' ', 0, 0};
    int filled = 1;
    const auto push = [&](char16_t c) {
        if (filled < 3) {
            window[filled++] = c;
            if (filled < 3)
                return;
        } else {
            window[0] = window[1];
            window[1] = window[2];
            window[2] = c;
        }
        grams.push_back((quint64(window[0]) << 32) | (quint64(window[1]) << 16) | window[2]);
    };
    bool inWord = false;
    const QString folded = name.toCaseFolded();
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool letter = c.isLetterOrNumber();
        const bool split = letter && inWord && c.isUpper() && name[i - 1].isLower();
        if ((!letter && inWord) || split)
            push(u' ');
        inWord = letter;
        if (letter)
            push(i < folded.size() ? folded[i].unicode() : c.unicode());
    }
    if (inWord)
        push(u' ');
    std::sort(grams.begin(), grams.end());
    grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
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
    std::vector<quint64> ga, gb, shared;
    gramsOf(a, ga);
    gramsOf(b, gb);
    std::set_intersection(ga.begin(), ga.end(), gb.begin(), gb.end(), std::back_inserter(shared));
    const size_t total = ga.size() + gb.size();
    const double dice = total == 0 ? 0 : 2.0 * double(shared.size()) / double(total);
    return combined(dice, wordShare(wordsOf(a), wordsOf(b)));
}

ReplacementIndex::Features ReplacementIndex::featuresOf(const QString& name) const
{
    Features features;
    features.words = wordsOf(name);
    std::vector<quint64> grams;
    gramsOf(name, grams);
    features.gramCount = qsizetype(grams.size());
    for (const quint64 gram : grams)
        if (const auto it = gramIds_.constFind(gram); it != gramIds_.constEnd())
            features.grams.push_back(it.value());
    // Rarest first: the candidates come from the rare pieces (see propose).
    std::sort(features.grams.begin(), features.grams.end(), [&](quint32 x, quint32 y) {
        return postings_[x].size() < postings_[y].size() || (postings_[x].size() == postings_[y].size() && x < y);
    });
    return features;
}

ReplacementIndex::ReplacementIndex(const ObjectIndex& objBox) : objBox_(objBox)
{
    const size_t count = size_t(objBox.count());
    kinds_.resize(count);
    gramStarts_.reserve(count + 1);
    entryGrams_.reserve(count * 16);
    gramIds_.reserve(4096);
    std::vector<quint64> grams;
    for (size_t i = 0; i < count; ++i) {
        const ObjBoxItem& item = objBox.at(qsizetype(i));
        gramsOf(item.name, grams);
        gramStarts_.push_back(quint32(entryGrams_.size()));
        const size_t first = entryGrams_.size();
        for (const quint64 gram : grams) {
            auto it = gramIds_.constFind(gram);
            if (it == gramIds_.constEnd()) {
                it = gramIds_.insert(gram, quint32(postings_.size()));
                postings_.emplace_back();
            }
            postings_[it.value()].push_back(quint32(i));
            entryGrams_.push_back(it.value());
        }
        std::sort(entryGrams_.begin() + qsizetype(first), entryGrams_.end());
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
    gramStarts_.push_back(quint32(entryGrams_.size()));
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

    // Candidates are the entries that share one of the name's rarer pieces, counted along the
    // lists of the entries that hold each piece; a piece that a sixteenth of the project holds
    // ("lic" of every Licht) finds nothing that the rarer ones do not, at a cost of thousands of
    // entries a name. The three rarest always count, so that a name of common pieces only still
    // finds its candidates.
    const Features query = featuresOf(missing);
    const size_t common = std::max<size_t>(256, kinds_.size() / 16);
    std::vector<quint16> hits(kinds_.size(), 0);
    std::vector<quint32> touched;
    for (size_t g = 0; g < query.grams.size(); ++g) {
        const std::vector<quint32>& holders = postings_[query.grams[g]];
        if (g >= 3 && holders.size() > common)
            break;
        for (const quint32 position : holders)
            if (hits[position]++ == 0)
                touched.push_back(position);
    }

    struct Candidate {
        double dice;
        quint32 position;
    };
    const auto better = [](const Candidate& a, const Candidate& b) {
        return a.dice > b.dice || (a.dice == b.dice && a.position < b.position);
    };
    // The short list by the pieces counted; then each scored on all its pieces.
    std::vector<Candidate> shortList;
    shortList.reserve(kShortList + 1);
    for (const quint32 position : touched) {
        if (!eligible(position, kind))
            continue;
        const quint32 size = gramStarts_[position + 1] - gramStarts_[position];
        const Candidate candidate{2.0 * hits[position] / double(query.gramCount + size), position};
        if (shortList.size() == kShortList && !better(candidate, shortList.front()))
            continue;
        shortList.push_back(candidate);
        std::push_heap(shortList.begin(), shortList.end(), better);
        if (shortList.size() > kShortList) {
            std::pop_heap(shortList.begin(), shortList.end(), better);
            shortList.pop_back();
        }
    }
    std::vector<quint32> queryGrams = query.grams; // sorted by id for the merge below
    std::sort(queryGrams.begin(), queryGrams.end());
    for (Candidate& c : shortList) {
        const auto begin = entryGrams_.begin() + gramStarts_[c.position];
        const auto end = entryGrams_.begin() + gramStarts_[c.position + 1];
        size_t shared = 0;
        auto e = begin;
        for (auto q = queryGrams.cbegin(); q != queryGrams.cend() && e != end;) {
            if (*q < *e)
                ++q;
            else if (*e < *q)
                ++e;
            else {
                ++shared;
                ++q;
                ++e;
            }
        }
        c.dice = 2.0 * double(shared) / double(query.gramCount + (end - begin));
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
