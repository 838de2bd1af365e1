// Asking the user before rows of missing objects or macros go: the refresh of all pages (the
// button, Save and closing after the execution file changed, another execution file read) and a
// page written in the page editor survey what would go, ask once for all names, and write only
// what the user decided. "Abbrechen" writes nothing; the window supplies the question.
#pragma once

#include "editor/page/ObjectIndex.h"
#include "editor/page/PageDefinition.h"
#include "editor/project/MissingObjects.h"
#include "editor/project/RefreshAllPages.h"

#include <QList>

#include <optional>

namespace vexo {

class GroupDocument;

// The window "Objekte nicht mehr im Projekt" as the core sees it.
class MissingObjectsQuestion {
public:
    virtual ~MissingObjectsQuestion() = default;
    // The user's decision for every name of the survey, or none: "Abbrechen", nothing is written.
    virtual std::optional<MissingDecisions> decide(const MissingSurvey& survey) = 0;
};

// Answers from a queue (none left: "Abbrechen") and keeps the surveys it was shown. For tests.
class RecordingMissingObjectsQuestion : public MissingObjectsQuestion {
public:
    std::optional<MissingDecisions> decide(const MissingSurvey& survey) override
    {
        asked.append(survey);
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }

    QList<MissingSurvey> asked;
    QList<std::optional<MissingDecisions>> answers;
};

// Every name of the survey removed, or replaced by its best proposal.
MissingDecisions removeAllMissing(const MissingSurvey& survey);
MissingDecisions replaceByBestProposals(const MissingSurvey& survey);

// When the refresh runs at all.
enum class RefreshOccasion {
    Always,           // the button, Save and closing after the execution file changed
    WhenRowsWouldGo,  // another execution file was read: the pages are rewritten now only when
                      // the user decides about rows that would go, else at the next Save
};

struct DecidedRefresh {
    bool asked = false;     // rows would have gone and the user was asked
    bool cancelled = false; // and answered "Abbrechen": not a byte was written
    RefreshReport report;   // the refresh that ran, if any
};

// The refresh of every page of the group with the user's word on each missing name. Without a
// model or a group nothing happens. The pages are surveyed first; when a row would go, the
// question comes before any write, and its decisions carry the refresh (the question has shown
// how many rows would go, so the guard asks no second time). Cancelled, nothing is written and
// StoredExecFileDate stays, so that the next Save or closing asks again.
DecidedRefresh refreshAllPagesDecided(GroupDocument& group, const ObjectIndex& objBox, MissingObjectsQuestion& question,
                                      const RefreshProgress& progress = {},
                                      RefreshOccasion occasion = RefreshOccasion::Always);

// A page about to be written from the page editor, whose rows of missing objects would go or show
// another device: the user's decisions for them (applyMissingDecisions), empty when the page has
// none and nothing was asked; none when cancelled: the page must not be written.
std::optional<MissingDecisions> decideMissingRows(const QString& pageName, const PageDefinition& page,
                                                  const ObjectIndex& objBox, MissingObjectsQuestion& question);

} // namespace vexo
