// vexoweb refresh and check: whole file groups, given by their project file.
#include "cli/Commands.h"
#include "cli/JsonWriter.h"
#include "cli/RenameMap.h"

#include "editor/model/ReadExecFile.h"
#include "editor/project/GroupCheck.h"
#include "editor/project/GroupDocument.h"
#include "shared/ExtFuncs.h"

#include <QDir>
#include <QFileInfo>

namespace vexo::cli {

// These two are declared here and not in Commands.h. The parameters must match the definitions in
// PageCommands.cpp, or the link fails with an unresolved symbol.
bool readModelForPages(const QString& execPath, ProjectModel& model, ObjectIndex& objBox,
                       Messages& messages); // PageCommands.cpp
bool applyLocaleOption(const Arguments& arguments); // PageCommands.cpp

namespace {

// The group named by its project file, as the editor opens it.
struct GroupOnDisk {
    // The document is constructed from values, so values must stay declared before it: members are
    // built in the order of declaration and destroyed in reverse.
    explicit GroupOnDisk(Messages& messages) : document(values, messages) {}
    EditorValues values;
    GroupDocument document;
};

// --exec wins over the path in the group's values, even when its value is blank. Both commands
// call this after openProjectFile and test the result with isBlank.
QString execFileOf(const Arguments& arguments, const GroupOnDisk& group)
{
    return arguments.has(QStringLiteral("--exec")) ? arguments.value(QStringLiteral("--exec"))
                                                   : group.values.ExecFileName;
}

// A line of the report on stdout; names in it show their control characters as messages do.
QByteArray utf8Line(const QString& text)
{
    // The line end is added after the conversion, so it stays a real newline while one inside a
    // name is made visible.
    return withVisibleControls(text).toUtf8() + '\n';
}

} // namespace

// Runs in stages that each may end the command: arguments, renames, project file, execution file,
// decisions on missing names, then the refresh itself. Up to refreshAllPages the pages are only
// surveyed, so an error in an earlier stage can say that nothing was written.
int runRefresh(const Arguments& arguments)
{
    if (!applyLocaleOption(arguments))
        return usageError(QStringLiteral("refresh"), QStringLiteral("unbekannte Regionaleinstellung"));
    for (const QString& rename : arguments.valuesOf(QStringLiteral("--rename")))
        if (rename.indexOf(u'=') <= 0 || rename.endsWith(u'='))
            return usageError(QStringLiteral("refresh"), QStringLiteral("--rename erwartet ALT=NEU: %1").arg(rename));
    StderrMessages messages;
    Renames renames;
    if (!readRenames(arguments, renames, messages))
        return kExitFailed;
    GroupOnDisk group(messages);
    if (!group.document.openProjectFile(arguments.positional[0]))
        return kExitFailed;
    const QString execPath = execFileOf(arguments, group);
    if (isBlank(execPath)) {
        messages.error(QStringLiteral("Keine Ausführungsdatei: weder --exec noch die Zeile \"VEXFile\" der Projektdatei nennt eine."));
        return kExitFailed;
    }
    ObjectIndex objBox;
    // Fills the model inside the group's own values as well as objBox, which the survey, the
    // decisions and the refresh below all use.
    if (!readModelForPages(execPath, group.values.Model, objBox, messages))
        return kExitFailed;
    const bool dryRun = arguments.has(QStringLiteral("--dry-run"));
    // --dry-run takes precedence: given together with --force it still yields DryRun.
    const RefreshMode mode = dryRun ? RefreshMode::DryRun
                                    : (arguments.has(QStringLiteral("--force")) ? RefreshMode::Forced : RefreshMode::Guarded);

    // The missing names first, so that the renames can be matched to them; the refresh reports
    // what it cannot read.
    RecordingMessages surveyMessages;
    const MissingSurvey survey = surveyMissingObjects(group.document.dataDir(), group.document.name(),
                                                      group.document.pages(), objBox, surveyMessages);
    QStringList errors, warnings;
    // Errors and warnings are collected first, so that all of them can be shown in one run.
    // Warnings are printed even if an error then ends the command.
    MissingDecisions decisions = decisionsFromRenames(survey, renames, objBox, errors, warnings);
    for (const QString& warning : warnings)
        messages.warning(warning);
    if (!errors.isEmpty()) {
        for (const QString& error : errors)
            messages.error(error);
        messages.error(QStringLiteral("Es wurde nichts geschrieben."));
        return kExitFailed;
    }
    // A dry run tells what a refresh with --drop-missing would remove.
    decisions.undecided = dryRun || arguments.has(QStringLiteral("--drop-missing")) ? MissingDecisions::Undecided::Drop
                                                                                   : MissingDecisions::Undecided::Hold;
    const RefreshReport report = group.document.refreshAllPages(objBox, decisions, {}, mode);
    // The report is tested from the outside in: whether the refresh ran at all, whether it waits
    // for decisions, whether it was held back for the number of rows. The page list is printed
    // only after all three.
    if (!report.ran) {
        messages.error(QStringLiteral("Die Ausführungsdatei %1 enthält keine Objekte; es wurde nichts neu geschrieben.").arg(execPath));
        return kExitFailed;
    }
    if (report.heldForDecisions) {
        QString text = QStringLiteral("Es wurde nichts geschrieben: diese Objekte und Makros gibt es im Projekt nicht mehr.");
        // Lists just the names the renames left open, each with the pages it is on and the
        // proposals for it, so that the user can build the next --rename from the message.
        for (const MissingName* missing : survey.undecided(decisions)) {
            text += QStringLiteral("\n  %1 \"%2\" auf %3: %4")
                        .arg(missingKindText(*missing), missing->name,
                             (missing->pages().size() == 1 ? QStringLiteral("der Seite ") : QStringLiteral("den Seiten "))
                                 + missing->pages().join(QStringLiteral(", ")),
                             missing->proposals.isEmpty() ? QStringLiteral("kein Vorschlag") : proposalsText(missing->proposals));
        }
        text += QStringLiteral("\n--rename ALT=NEU ersetzt einen Namen, --drop-missing entfernt die übrigen Zeilen.");
        messages.error(text);
        return kExitFailed;
    }
    // Unlike the stop above, this one concerns the amount: removedRows() of rows() would go, which
    // may mean that the execution file is incomplete. --force selects the mode meant to get past
    // it.
    if (report.heldBack) {
        messages.error(QStringLiteral("Es wurde nichts geschrieben: %1 von %2 Zeilen wären entfernt worden. "
                                      "Ist die Ausführungsdatei vollständig? --force schreibt trotzdem.")
                           .arg(report.removedRows())
                           .arg(report.rows()));
        return kExitFailed;
    }
    QByteArray out;
    bool allDone = true;
    qsizetype updated = 0;
    for (const PageRefresh& page : report.pages) {
        // A dry run writes no page, so there a page counts as done if it could be rewritten;
        // otherwise it must really have been written.
        const bool done = dryRun ? page.rewritable : page.written;
        // One page that is not done makes the whole command return kExitFailed, although other
        // pages may already have been written. The report names both kinds, so a caller should
        // read it and not rely on the exit code alone.
        allDone = allDone && done;
        updated += page.updatedRows;
        if (!done)
            out += utf8Line(QStringLiteral("nicht geschrieben: %1").arg(page.page));
        else
            out += utf8Line((dryRun ? QStringLiteral("würde neu geschrieben: %1 (%2)") : QStringLiteral("neu geschrieben: %1 (%2)"))
                                .arg(page.page, page.path));
        // The details follow a page whether or not it was done, indented by two spaces to set them
        // apart from the page lines.
        for (const QString& name : page.droppedObjects)
            out += utf8Line(QStringLiteral("  entfernt: Objekt %1").arg(name));
        for (const QString& name : page.droppedMacros)
            out += utf8Line(QStringLiteral("  entfernt: Makro %1").arg(name));
        if (page.replacedRows > 0)
            out += utf8Line(QStringLiteral("  ersetzt: %1 Zeilen").arg(page.replacedRows));
        if (page.updatedRows > 0)
            out += utf8Line(QStringLiteral("  Verweise aktualisiert: %1").arg(page.updatedRows));
    }
    if (dryRun) {
        out += utf8Line(QStringLiteral("Probelauf, nichts geschrieben: %1 von %2 Zeilen würden entfernt, %3 Verweise aktualisiert.")
                            .arg(report.removedRows())
                            .arg(report.rows())
                            .arg(updated));
        // Here the dry run says in advance that a real run without --force would stop, as its own
        // result does not show this.
        if (report.removesMostRows())
            out += utf8Line(QStringLiteral("Mehr als die Hälfte der Zeilen: eine Aktualisierung hielte vor dem Schreiben an "
                                           "(--force schreibt trotzdem)."));
    }
    printOut(out);
    return allDone ? kExitDone : kExitFailed;
}

// Gathers what can be read of the group and lets CheckGroup judge it. Only an unreadable project
// file ends the command early; an unreadable users or execution file becomes a finding, so the
// remaining checks still run.
int runCheck(const Arguments& arguments)
{
    StderrMessages messages;
    GroupOnDisk disk(messages);
    if (!disk.document.openProjectFile(arguments.positional[0]))
        return kExitFailed;

    GroupToCheck group;
    group.dataDir = disk.document.dataDir();
    group.groupName = disk.document.name();
    group.project = disk.document.project();
    // The messages are recorded instead of printed, because the first of them becomes the text of
    // a finding below. The execution file is handled the same way.
    RecordingMessages usersMessages;
    // Must come before users() is taken over. The list is passed on even when this returns false,
    // and the finding added below tells of the failure.
    const bool usersRead = disk.document.readUsersFile(usersMessages);
    group.users = disk.document.users();

    ObjectIndex objBox;
    RecordingMessages execMessages;
    const QString execPath = execFileOf(arguments, disk);
    bool execRead = false;
    // A group without an execution file gets a warning on stderr but no finding, so the exit code
    // can still be kExitDone.
    if (isBlank(execPath))
        messages.warning(QStringLiteral("Ohne Ausführungsdatei werden Objekte und Makros nicht geprüft."));
    else
        execRead = readModelForPages(execPath, disk.values.Model, objBox, execMessages);
    // The check gets the index only after a successful read. It is a plain pointer to the local
    // objBox, which therefore has to live until CheckGroup has returned.
    if (execRead)
        group.objBox = &objBox;

    QList<GroupFinding> findings;
    // value(0) gives an empty text if nothing was recorded, where indexing would fail. The
    // findings on unreadable files come before those of CheckGroup.
    if (!usersRead)
        findings.append({QStringLiteral("missing-users-file"), {}, usersMessages.texts().value(0)});
    if (!isBlank(execPath) && !execRead)
        findings.append({QStringLiteral("unreadable-exec"), {}, execMessages.texts().value(0)});
    findings += CheckGroup(group);

    if (arguments.has(QStringLiteral("--json"))) {
        // The members in the order of their names, as in every other JSON output, so that
        // scripts can compare outputs as text.
        JsonWriter out;
        out.beginObject().key("findings").beginArray();
        for (const GroupFinding& f : findings)
        {
            out.beginObject().member("kind", f.kind).member("message", f.message).member("page", f.page);
            // The key is left out when there are no proposals, so a reader of the JSON must not
            // expect it in each finding.
            if (!f.proposals.isEmpty()) {
                out.key("proposals").beginArray();
                for (const QString& name : f.proposals)
                    out.string(name);
                out.end();
            }
            out.end();
        }
        out.end().end();
    } else {
        QByteArray out;
        for (const GroupFinding& f : findings)
            out += utf8Line(f.message);
        // Goes to the text output only; in JSON the same result is an empty "findings" array.
        if (findings.isEmpty())
            out += utf8Line(QStringLiteral("Keine Auffälligkeiten."));
        printOut(out);
    }
    // A single finding is enough for kExitFailed, in both output forms, so a script can test the
    // exit code without reading the report.
    return findings.isEmpty() ? kExitDone : kExitFailed;
}

} // namespace vexo::cli
