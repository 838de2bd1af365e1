/*
 * Puts a question before the write that would drop rows of missing objects. For a whole group the
 * survey comes from the group document and the answer goes straight into its refresh; for a single
 * page the survey is built here and the answer is handed back to the caller. The two functions at
 * the top turn a survey into decisions without asking anyone.
 */
#include "editor/project/MissingObjectsQuestion.h"

#include "editor/project/GroupDocument.h"

namespace vexo {

MissingDecisions removeAllMissing(const MissingSurvey& survey)
{
    MissingDecisions decisions;
    for (const MissingName& name : survey.names())
        decisions.remove(name);
    return decisions;
}

MissingDecisions replaceByBestProposals(const MissingSurvey& survey)
{
    MissingDecisions decisions;
    for (const MissingName& name : survey.names()) {
        // Proposals are sorted best first; a name without one has nothing to take, so its rows are
        // removed.
        if (name.proposals.isEmpty())
            decisions.remove(name);
        else
            decisions.replace(name, name.proposals.first());
    }
    return decisions;
}

DecidedRefresh refreshAllPagesDecided(GroupDocument& group, const ObjectIndex& objBox, MissingObjectsQuestion& question,
                                      const RefreshProgress& progress, RefreshOccasion occasion)
{
    DecidedRefresh result;
    // Against an empty index no name could be found, and every row would be surveyed as missing.
    if (objBox.count() == 0 || group.name().isEmpty())
        return result;
    const MissingSurvey survey = group.missingObjects(objBox);
    if (survey.isEmpty()) {
        // Default decisions carry Undecided::Hold, so a name that goes missing after the survey
        // still blocks the write.
        if (occasion == RefreshOccasion::Always)
            result.report = group.refreshAllPages(objBox, MissingDecisions(), progress);
        return result;
    }
    result.asked = true;
    std::optional<MissingDecisions> decisions = question.decide(survey);
    if (!decisions) {
        result.cancelled = true;
        return result;
    }
    // A page changed between the survey and the refresh may miss a name the user never saw: it
    // holds the refresh rather than lose its rows.
    decisions->undecided = MissingDecisions::Undecided::Hold;
    result.report = group.refreshAllPages(objBox, *decisions, progress, RefreshMode::Forced);
    return result;
}

std::optional<MissingDecisions> decideMissingRows(const QString& pageName, const PageDefinition& page,
                                                  const ObjectIndex& objBox, MissingObjectsQuestion& question)
{
    MissingSurvey survey;
    survey.addPage(pageName, page);
    if (survey.isEmpty())
        return MissingDecisions();
    survey.propose(ReplacementIndex(objBox));
    std::optional<MissingDecisions> decisions = question.decide(survey);
    // Overrides whatever the question set: a name left without a decision holds the page instead
    // of losing its rows.
    if (decisions)
        decisions->undecided = MissingDecisions::Undecided::Hold;
    return decisions;
}

} // namespace vexo
