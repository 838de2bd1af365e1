/*
 * Finds the rows of page files whose object or macro the project lacks, and carries out what is
 * decided about them. A survey takes in the pages one by one, gathers equal missing rows under one
 * key and then asks for proposals. Decisions are stored under the same key, so one decision covers
 * every row of that name on all pages. Applying them to a page and counting their effect in
 * advance use the same rules, which have to be changed together.
 */
#include "editor/project/MissingObjects.h"

#include "editor/page/PageFile.h"
#include "editor/project/GroupFiles.h"
#include "shared/ExtFuncs.h"

#include <algorithm>

namespace vexo {

namespace {

QList<PageObjectRow>& rowsOf(PageDefinition& page, RowKind kind)
{
    return kind == RowKind::Object ? page.Objects : page.Macros;
}

const QList<PageObjectRow>& rowsOf(const PageDefinition& page, RowKind kind)
{
    return kind == RowKind::Object ? page.Objects : page.Macros;
}

QString keyOfRow(const PageObjectRow& row, RowKind kind)
{
    return MissingName::keyOf(kind, row.fileSource, row.name);
}

// What a row will do under the decisions when nothing is decided for it.
bool goesUndecided(MissingDecisions::Undecided undecided, bool otherSource)
{
    switch (undecided) {
    case MissingDecisions::Undecided::Drop: return true;
    case MissingDecisions::Undecided::AsRead: return !otherSource;
    case MissingDecisions::Undecided::Hold: return false;
    }
    return false;
}

} // namespace

// A row without a name is empty, not missing. An object row can be missing although it has an
// entry: a row stored with 'V' that was resolved to an entry of letter 'O' points to something
// else of the same name. Rows with any other letter or none, and macro rows, are judged by the
// entry alone.
bool isMissingRow(const PageObjectRow& row, RowKind kind)
{
    if (isBlank(row.name))
        return false;
    if (!row.entry)
        return true;
    return kind == RowKind::Object && (row.fileSource == u'O' || row.fileSource == u'V')
        && referenceLetter(*row.entry) != row.fileSource;
}

// The letter in front keeps equal names of different sources apart, and case folding joins
// spellings. "Licht" gives "Olicht" for source 'O', "-licht" without a source and "Mlicht" as a
// macro.
QString MissingName::keyOf(RowKind kind, QChar source, const QString& name)
{
    // Macro rows keep a number alone: their letter tells nothing.
    const QChar letter = kind == RowKind::Macro ? QChar(u'M') : (source.isNull() ? QChar(u'-') : source);
    return QString(letter) + name.toCaseFolded();
}

QString MissingName::key() const
{
    return keyOf(kind, source, name);
}

QStringList MissingName::pages() const
{
    QStringList names;
    for (const MissingRow& row : rows)
        if (!names.contains(row.page))
            names.append(row.page);
    return names;
}

// A later decision for the same key takes the place of the earlier one. The entry is kept as a
// bare pointer, so the project's objects must outlive the decisions.
void MissingDecisions::replace(const MissingName& missing, const QString& name, TPSObj* entry)
{
    byKey_.insert(missing.key(), {MissingDecision::Action::Replace, name, entry});
}

void MissingDecisions::remove(const MissingName& missing)
{
    byKey_.insert(missing.key(), {MissingDecision::Action::Remove, {}, nullptr});
}

void MissingDecisions::forget(const MissingName& missing)
{
    byKey_.remove(missing.key());
}

// The result points into the stored decisions, so it should not be kept across a replace, remove
// or forget.
const MissingDecision* MissingDecisions::find(const QString& key) const
{
    const auto it = byKey_.constFind(key);
    return it == byKey_.constEnd() ? nullptr : &it.value();
}

MissingDecisions MissingDecisions::asRead()
{
    MissingDecisions decisions;
    decisions.undecided = Undecided::AsRead;
    return decisions;
}

// Changes the page in place, objects first, then macros. Rows that stay undecided are listed in
// the result whether they are dropped or kept, once per row, so a name can appear there several
// times.
AppliedDecisions applyMissingDecisions(PageDefinition& page, const MissingDecisions& decisions)
{
    AppliedDecisions applied;
    for (const RowKind kind : {RowKind::Object, RowKind::Macro}) {
        QList<PageObjectRow>& rows = rowsOf(page, kind);
        QStringList& removedNames = kind == RowKind::Object ? applied.removedObjects : applied.removedMacros;
        // No step in the loop head: after removeAt the next row stands at the same i, and
        // advancing would skip it.
        for (qsizetype i = 0; i < rows.size();) {
            PageObjectRow& row = rows[i];
            if (!isMissingRow(row, kind)) {
                ++i;
                continue;
            }
            const MissingDecision* decision = decisions.find(keyOfRow(row, kind));
            if (decision && decision->action == MissingDecision::Action::Replace && decision->entry) {
                row.name = decision->name;
                row.entry = decision->entry;
                // Whether input is possible depends on the new entry. An entry that cannot take
                // input gives NotPossible. Otherwise On stays On, and everything else, a former
                // NotPossible included, becomes Off, so a replacement never switches input on by
                // itself.
                if (kind == RowKind::Object) {
                    row.input = !canTakeInput(*row.entry) ? RowInput::NotPossible
                                : row.input == RowInput::On   ? RowInput::On
                                                              : RowInput::Off;
                }
                ++applied.replaced;
                ++i;
                continue;
            }
            // Any decision that gets here removes the row, also a Replace without an entry.
            // Without a decision the row is known to be missing, so an existing entry can only be
            // one of another source.
            const bool goes = decision ? true : goesUndecided(decisions.undecided, row.entry != nullptr);
            if (!decision)
                applied.undecided.append(row.name);
            if (goes) {
                ++applied.removed;
                removedNames.append(row.name);
                rows.removeAt(i);
            } else {
                ++i;
            }
        }
    }
    return applied;
}

void MissingSurvey::addPage(const QString& pageName, const PageDefinition& page)
{
    for (const RowKind kind : {RowKind::Object, RowKind::Macro}) {
        const QList<PageObjectRow>& rows = rowsOf(page, kind);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const PageObjectRow& row = rows[i];
            if (isBlank(row.name))
                continue;
            // Counts found rows as well as missing ones, because removesMostRows measures against
            // all named rows.
            ++rows_;
            if (!isMissingRow(row, kind))
                continue;
            const QString key = keyOfRow(row, kind);
            auto it = byKey_.constFind(key);
            if (it == byKey_.constEnd()) {
                MissingName name;
                name.name = row.name;
                name.kind = kind;
                name.source = row.fileSource;
                name.number = row.fileNumber;
                // The key leads to a position and not to a pointer, since appending to names_ may
                // move its elements.
                it = byKey_.insert(key, names_.size());
                names_.append(name);
            }
            MissingName& name = names_[it.value()];
            // Macro rows share a key whatever their letter, so the first row may have come without
            // one. The first row that has a letter then supplies source and number, both from the
            // same row.
            if (name.source.isNull() && !row.fileSource.isNull()) {
                name.source = row.fileSource;
                name.number = row.fileNumber;
            }
            name.rows.append({pageName, i, row.description, row.input, row.entry != nullptr});
        }
    }
}

// Belongs after the last addPage: names added later would have no proposals, and source and number
// may still be filled in until then.
void MissingSurvey::propose(const ReplacementIndex& index)
{
    for (MissingName& name : names_)
        name.proposals = index.propose(name.name, name.kind, name.source, name.number);
}

qsizetype MissingSurvey::missingRows() const
{
    qsizetype count = 0;
    for (const MissingName& name : names_)
        count += name.rows.size();
    return count;
}

// Foretells what applyMissingDecisions would remove without touching a page. A Replace without an
// entry counts as a removal here too, and undecided names are counted row by row, as their rows
// may differ in otherSource.
qsizetype MissingSurvey::removedRows(const MissingDecisions& decisions) const
{
    qsizetype count = 0;
    for (const MissingName& name : names_) {
        const MissingDecision* decision = decisions.find(name);
        if (decision) {
            count += decision->action == MissingDecision::Action::Remove || !decision->entry ? name.rows.size() : 0;
            continue;
        }
        for (const MissingRow& row : name.rows)
            count += goesUndecided(decisions.undecided, row.otherSource) ? 1 : 0;
    }
    return count;
}

bool MissingSurvey::removesMostRows(const MissingDecisions& decisions) const
{
    // More than half, not exactly half: of 10 rows, 5 removed give 10 > 10, which is false, and 6
    // give 12 > 10. A survey without rows gives false.
    return 2 * removedRows(decisions) > rows_;
}

// The pointers lead into the survey's own list, so they hold only while the survey lives and no
// further page is added.
QList<const MissingName*> MissingSurvey::undecided(const MissingDecisions& decisions) const
{
    QList<const MissingName*> names;
    for (const MissingName& name : names_)
        if (!decisions.find(name))
            names.append(&name);
    return names;
}

MissingSurvey surveyMissingObjects(const QString& dataDir, const QString& groupName, const QStringList& pages,
                                   const ObjectIndex& objBox, Messages& messages)
{
    MissingSurvey survey;
    for (const QString& page : pages) {
        // Skipped without a message, and its rows count neither as missing nor in the total.
        if (!isPageFileName(page))
            continue;
        PageDefinition definition;
        definition.SiteName = page;
        if (LoadHTMLSourcePage(pageFilePath(dataDir, groupName, page), definition, objBox, messages)
            == PageReadResult::Complete)
            survey.addPage(page, definition);
    }
    // The replacement index is built only when something is missing.
    if (!survey.isEmpty())
        survey.propose(ReplacementIndex(objBox));
    return survey;
}

// One rename can decide several missing names, such as an object and a macro spelled alike, each
// with its own search for an entry. A failed search adds an error and leaves that name undecided,
// while the others go on. When two renames match the same missing name, the later one that finds
// an entry wins.
MissingDecisions decisionsFromRenames(const MissingSurvey& survey, const QList<std::pair<QString, QString>>& renames,
                                      const ObjectIndex& objBox, QStringList& errors, QStringList& warnings)
{
    MissingDecisions decisions;
    for (const auto& [from, to] : renames) {
        bool named = false;
        for (const MissingName& missing : survey.names()) {
            if (missing.name.compare(from, Qt::CaseInsensitive) != 0)
                continue;
            named = true;
            // Of the entries of the new name the one of the row's source, else the first that may
            // stand in the row.
            const ObjBoxItem* chosen = nullptr;
            for (const qsizetype position : objBox.positionsContaining(to)) {
                const ObjBoxItem& item = objBox.at(position);
                // The whole name has to match apart from letter case; merely containing the text
                // is not enough.
                if (item.name.compare(to, Qt::CaseInsensitive) != 0)
                    continue;
                const bool fits = missing.kind == RowKind::Object ? canBeObjectRow(*item.entry)
                                                                  : canBeMacroRow(item.name, *item.entry);
                if (!fits)
                    continue;
                const bool sameSource = missing.kind == RowKind::Macro || missing.source.isNull()
                    || referenceLetter(*item.entry) == missing.source;
                if (!chosen || (sameSource && referenceLetter(*chosen->entry) != missing.source))
                    chosen = &item;
                if (sameSource && item.name == to)
                    break;
            }
            if (!chosen) {
                errors.append(QStringLiteral("\"%1\" gibt es im Projekt nicht als %2.")
                                    .arg(to, missing.kind == RowKind::Object ? QStringLiteral("Objekt") : QStringLiteral("Makro")));
                continue;
            }
            // Takes the spelling of the project's entry, which may differ in letter case from what
            // was asked for.
            decisions.replace(missing, chosen->name, chosen->entry);
        }
        // Also said of a name that is used on pages but not missing there, since only the survey's
        // missing names are compared.
        if (!named)
            warnings.append(QStringLiteral("\"%1\" fehlt auf keiner Seite.").arg(from));
    }
    return decisions;
}

// An object row without a stored source is called "Objekt" as well; only the letter 'V' makes it
// "Variable".
QString missingKindText(const MissingName& missing)
{
    if (missing.kind == RowKind::Macro)
        return QStringLiteral("Makro");
    return missing.source == u'V' ? QStringLiteral("Variable") : QStringLiteral("Objekt");
}

// Each proposal gets one remark at most, and the same reference outranks being a variable. Two
// proposals read, for example, Vorschläge: "A" (gleicher Verweis), "B" (Variable).
QString proposalsText(const QList<Proposal>& proposals)
{
    if (proposals.isEmpty())
        return {};
    QStringList parts;
    for (const Proposal& p : proposals) {
        QString part = u'"' + p.name + u'"';
        if (p.sameReference)
            part += QStringLiteral(" (gleicher Verweis)");
        else if (p.entry && p.entry->Source == u'V')
            part += QStringLiteral(" (Variable)");
        parts.append(part);
    }
    return (proposals.size() == 1 ? QStringLiteral("Vorschlag: ") : QStringLiteral("Vorschläge: ")) + parts.join(QStringLiteral(", "));
}

} // namespace vexo
