// Which entries of the host project could stand in for a page row whose name the project no
// longer has: first the entry the row's stored reference designates (a device renamed in the host
// project keeps its number), then the entries of the most similar names.
#pragma once

#include "editor/page/ObjectIndex.h"

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

namespace vexo {

enum class RowKind { Object, Macro };

// Whether an entry may stand on a page as an object row, or as a macro row (the page editor's
// rules for its two add buttons).
bool canBeObjectRow(const TPSObj& entry);
bool canBeMacroRow(const QString& name, const TPSObj& entry);

// The source letter a row's reference gives an entry: "O" for objects, "V" for the rest.
QChar referenceLetter(const TPSObj& entry);

struct Proposal {
    QString name;            // as the project's list shows it
    TPSObj* entry = nullptr;
    bool sameReference = false; // the row's stored reference designates it: a rename
    double score = 0;        // 1 for sameReference, else the similarity, 0 to 1
};

// The similarity of two names, 0 to 1: half the share of three-letter pieces the case-folded
// names have in common (Dice), half the share of whole words they have in common (of the name with
// more words). Words are split at anything but letters and digits and where a small letter is
// followed by a capital ("LichtKüche").
double nameSimilarity(const QString& a, const QString& b);

class ReplacementIndex {
public:
    // Proposals below this similarity are left out: they name another device, not this one.
    static constexpr double kMinimumScore = 0.35;
    static constexpr int kProposals = 5;

    // objBox must outlive the index and not be refilled meanwhile.
    explicit ReplacementIndex(const ObjectIndex& objBox);

    // Best first, at most kProposals, each entry once. source and number are the row's stored
    // reference (PageObjectRow::fileSource, fileNumber); no source when it had none. The
    // designated entry is proposed only when exactly one entry that may stand in the row answers to
    // it: objects written without a number of their own all share the number 0.
    QList<Proposal> propose(const QString& missing, RowKind kind, QChar source, qint32 number) const;

    // The entry that a stored reference designates, or null (see propose).
    const ObjBoxItem* designated(RowKind kind, QChar source, qint32 number) const;

private:
    struct Features {
        std::vector<quint32> grams; // ids of the pieces the index knows, rarest first, each once
        qsizetype gramCount = 0;    // all pieces, each once
        QStringList words;          // folded, each once
    };
    Features featuresOf(const QString& name) const;
    bool eligible(qsizetype position, RowKind kind) const;

    const ObjectIndex& objBox_;
    QHash<quint64, quint32> gramIds_;
    std::vector<std::vector<quint32>> postings_; // by gram id: positions in objBox_
    std::vector<quint32> entryGrams_;            // the piece ids of each entry, sorted
    std::vector<quint32> gramStarts_;            // by position, where its ids begin; one more at the end
    std::vector<quint8> kinds_;                  // by position: bit 0 object row, bit 1 macro row
    // Positions by reference: letter and number for objects, "M" and the ObjIdx for macros.
    QHash<quint64, std::vector<quint32>> byReference_;
};

} // namespace vexo
