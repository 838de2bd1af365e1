// Rows whose object or macro the host project no longer has: which names are missing, on which
// pages, what could replace each, and the user's decision per name. Writing a page drops such rows
// (the web server must not get references to the wrong device); nothing here writes, it only
// tells what would go and carries out what the user decided, so that no row goes without their
// word.
#pragma once

#include "editor/page/PageDefinition.h"
#include "editor/project/ReplacementIndex.h"
#include "shared/Messages.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace vexo {

// A row that shows nothing of the current project: its name is not there, or only an entry of
// the other source is (the file's reference named an object, the project has only a variable of
// that name, or the other way round), which would show another device under the old name.
bool isMissingRow(const PageObjectRow& row, RowKind kind);

struct MissingRow {
    QString page;
    qsizetype row = 0;   // position among the page's object rows or macro rows
    QString description;
    RowInput input = RowInput::Off; // as the file gave it; objects only
    bool otherSource = false; // the reader found an entry of the other source under its name
};

struct MissingName {
    QString name;        // as the first row gives it
    RowKind kind = RowKind::Object;
    QChar source;        // the reference's letter of the first row ("O", "V", "M"), or none
    qint32 number = 0;
    QList<MissingRow> rows;
    QList<Proposal> proposals; // best first

    // The key of decisions: rows of one kind and source whose names differ only in letter case
    // are one missing name.
    QString key() const;
    static QString keyOf(RowKind kind, QChar source, const QString& name);
    QStringList pages() const; // each once, in the order of the rows
};

// What the user chose for one missing name.
struct MissingDecision {
    enum class Action { Replace, Remove };
    Action action = Action::Remove;
    QString name;           // Replace: the entry's name as the project's list shows it
    TPSObj* entry = nullptr; // Replace: the entry
};

class MissingDecisions {
public:
    // What happens to a missing row for which nothing was decided.
    enum class Undecided {
        AsRead, // as the reader resolved it: a row without an entry goes, one that found an entry of
                // the other source takes it (the behaviour without this window)
        Drop,   // it goes
        Hold,   // nothing is written while such a row is left
    };
    Undecided undecided = Undecided::Hold;

    void replace(const MissingName& missing, const QString& name, TPSObj* entry);
    void replace(const MissingName& missing, const Proposal& proposal) { replace(missing, proposal.name, proposal.entry); }
    void remove(const MissingName& missing);
    void forget(const MissingName& missing);
    const MissingDecision* find(const QString& key) const;
    const MissingDecision* find(const MissingName& missing) const { return find(missing.key()); }
    bool isEmpty() const { return byKey_.isEmpty(); }

    // The behaviour of a refresh without decisions: every missing row as the reader left it.
    static MissingDecisions asRead();

private:
    QHash<QString, MissingDecision> byKey_;
};

// What applying decisions did to one page.
struct AppliedDecisions {
    qsizetype replaced = 0;
    qsizetype removed = 0;   // decided so, or undecided under Drop, or without an entry under AsRead
    QStringList undecided;   // names of the rows left undecided (under Hold and AsRead)
    QStringList removedObjects; // names of the object rows removed
    QStringList removedMacros;
};

// Carries out the decisions on a page in memory. A replaced row keeps its position, description
// and input setting (as far as the new entry takes input: "ja" stays "ja", else "nein", "###"
// for an entry without input) and takes the entry's name and, when written, its reference; a
// removed row leaves the list. Under Hold the undecided rows stay as they are: the caller must
// not write the page while undecided is not empty.
AppliedDecisions applyMissingDecisions(PageDefinition& page, const MissingDecisions& decisions);

// The missing names of pages, gathered page by page.
class MissingSurvey {
public:
    // Adds the page's missing rows. The page must have been read against the current project.
    void addPage(const QString& pageName, const PageDefinition& page);
    // Fills in the proposals of every missing name.
    void propose(const ReplacementIndex& index);

    const QList<MissingName>& names() const { return names_; }
    bool isEmpty() const { return names_.isEmpty(); }
    // Object and macro rows of the pages added, and how many of them are missing.
    qsizetype rows() const { return rows_; }
    qsizetype missingRows() const;
    // The rows that would go under these decisions, and whether that is more than half of all
    // rows: what an execution file cut short looks like, so that a window offers to write nothing.
    qsizetype removedRows(const MissingDecisions& decisions) const;
    bool removesMostRows(const MissingDecisions& decisions) const;
    // The names for which nothing is decided.
    QList<const MissingName*> undecided(const MissingDecisions& decisions) const;

private:
    QList<MissingName> names_;
    QHash<QString, qsizetype> byKey_;
    qsizetype rows_ = 0;
};

// The missing names of the group's page files with their proposals; pages that cannot be read
// completely are reported and left out.
MissingSurvey surveyMissingObjects(const QString& dataDir, const QString& groupName, const QStringList& pages,
                                   const ObjectIndex& objBox, Messages& messages);

// Decisions from a list of renames, old name to new name (vexoweb refresh --rename): every missing
// name whose name equals an old name, without regard to letter case, is replaced by the entry of
// the new name that may stand in its row, preferring one of the same source. New names the
// project does not have (for that kind of row) are named in errors, old names that no page misses
// in warnings, as German lines.
MissingDecisions decisionsFromRenames(const MissingSurvey& survey, const QList<std::pair<QString, QString>>& renames,
                                      const ObjectIndex& objBox, QStringList& errors, QStringList& warnings);

// "Objekt", "Variable" or "Makro": what a missing name was, as its row's reference tells.
QString missingKindText(const MissingName& missing);
// The proposals as one German line: 'Vorschläge: "Licht Küche" (gleicher Verweis), "Licht Bad"';
// empty without proposals.
QString proposalsText(const QList<Proposal>& proposals);

} // namespace vexo
